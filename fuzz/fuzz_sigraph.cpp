// Scene-import files: the input is read as a whole import graph; a graph that reads has every
// node looked up by name and is written again, read back and rewritten to the same bytes.
#include <vector>

#include "oxStreamBin.h"
#include "siGraph.h"
#include "tfFuzzSupport.h"

namespace
{
std::vector<uint8_t> Write(siGraph& graph)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(graph.Serialize(out, true));
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

void LookUp(const siGraph& graph, const siNode& node, u32 depth)
{
    TF_FUZZ_CHECK(depth < siNode::k_MaxDepth);
    if (!node.m_Name.IsEmpty())
        TF_FUZZ_CHECK(graph.FindNode(node.m_Name) != nullptr);
    for (const siNode* child : node.m_vChildren)
        LookUp(graph, *child, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    oxStreamBin in;
    in.CopyFromBuffer(size ? (const void*)data : "", (u32)size);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    siGraph graph;
    if (!graph.Serialize(in, true))
    {
        TF_FUZZ_CHECK(graph.GetRoot() == nullptr);
        return 0;
    }
    LookUp(graph, *graph.GetRoot(), 0);
    const std::vector<uint8_t> written = Write(graph);
    oxStreamBin again;
    again.CopyFromBuffer(written.data(), (u32)written.size());
    again.SetSerializeMode(oxStreamIO::E_IO_READ);
    siGraph back;
    TF_FUZZ_CHECK(back.Serialize(again, true));
    TF_FUZZ_CHECK(Write(back) == written);
    return 0;
}
