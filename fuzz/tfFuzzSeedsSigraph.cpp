// Seeds of fuzz_sigraph: import graphs written by the graph writer (a skeleton with a mesh, a
// lone root) and the skeleton with version 100 node records.
#include <string>

#include "oxMem.h"
#include "oxStreamBin.h"
#include "siGraph.h"

namespace
{
std::string SigraphBytes(siGraph& graph)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    graph.Serialize(out, true);
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}

void SigraphAdd(siGraph& graph, const char* name, const char* parent, u32 kind)
{
    siNode* node = OX_NEW(0) siNode();
    node->m_Name = name;
    node->m_ParentName = parent;
    node->m_uKind = kind;
    node->m_uCastShadow = kind == 5 ? 1 : 0;
    node->m_Matrix.SetTranslation(P3f(0.f, 0.f, 1.f));
    graph.AddNode(node);
}
} // namespace

void tfFuzzSigraphSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    siGraph skeleton;
    SigraphAdd(skeleton, "Root", "", 2);
    SigraphAdd(skeleton, "Bip01", "Root", 2);
    SigraphAdd(skeleton, "Bip01 Pelvis", "Bip01", 2);
    SigraphAdd(skeleton, "Body", "Root", 5);
    SigraphAdd(skeleton, "Eye", "Root", 10);
    seed("fuzz_sigraph", 0, SigraphBytes(skeleton));

    siGraph lone;
    seed("fuzz_sigraph", 1, SigraphBytes(lone));

    // Graph version 101 with version 100 records: one node, no cast-shadow byte.
    std::string old = SigraphBytes(lone);
    old[0] = 101;
    old[4] = 100;
    old.pop_back();
    seed("fuzz_sigraph", 2, old);
}
