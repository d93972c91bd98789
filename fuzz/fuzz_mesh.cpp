// Mesh files (from packs and mods): the input is read as a mesh; every count and range is
// checked against the bytes and the mesh, so damage fails with a message, never a crash. A
// mesh that reads is written, read back and written again to as many bytes, not to the same
// bytes: they may move, since each write rescales what it stores (a skin's weights are normalised
// to their sum, packed positions are steps of their own bounds and unit vectors bytes), so a value
// can change in its last bits from one write to the next. Reading makes
// shaders and effects that the engine caches in its pools, which the leak checker does not
// scan: the leak check is off while a mesh is handled (memory errors are still caught).
#include <vector>

#include <sanitizer/lsan_interface.h>

#include "mshMesh.h"
#include "oxStreamBin.h"
#include "tfFuzzMesh.h"
#include "tfFuzzSupport.h"

namespace
{
mshMeshPtr NewMesh()
{
    return mshMeshPtr(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
}

std::vector<uint8_t> Write(mshMesh& mesh)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(mesh.Serialize(out));
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

bool Read(mshMesh& mesh, const uint8_t* data, size_t size)
{
    oxStreamBin in;
    in.CopyFromBuffer(size ? (const void*)data : "", (u32)size);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    return mesh.Serialize(in);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    __lsan::ScopedDisabler unseen;
    tfFuzzStartEngine();
    mshMeshPtr mesh = NewMesh();
    if (!Read(*mesh, data, size))
        return 0;
    const std::vector<uint8_t> first = Write(*mesh);
    mshMeshPtr back = NewMesh();
    TF_FUZZ_CHECK(Read(*back, first.data(), first.size()));
    const std::vector<uint8_t> second = Write(*back);
    mshMeshPtr again = NewMesh();
    TF_FUZZ_CHECK(Read(*again, second.data(), second.size()));
    TF_FUZZ_CHECK(Write(*again).size() == second.size());
    return 0;
}
