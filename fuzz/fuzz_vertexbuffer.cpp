// The surface vertex buffer chunk and the surface-operation chunk of the surface
// manager (inline chunk layout). The first byte chooses the chunk and the
// tesselator; a chunk that reads has triangles over its own vertices, is written
// again and reads back to the same bytes.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "ssfSOPatternFill.h"
#include "ssfSurfaceManager.h"
#include "ssfVertexBuffer.h"
#include "tfFuzzSupport.h"

namespace
{
// Set again for every input, so a chunk and the copy written from it go through the same version's
// layout.
constexpr u32 kFuzzVertexChunkFile = 21;
// Larger inputs take the math library's triangulation: the split is cubic.
constexpr size_t kFuzzVertexSmallInput = 1024;

std::shared_ptr<oxStreamBin> FuzzVertexWriter()
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    return out;
}

std::string FuzzVertexBytes(oxStreamBin& out) { return std::string((const char*)out.GetBuffer(), out.GetSize()); }

// Holds for a buffer that has just been read. The triangle count rounds down, so 7 indices count
// as 2 triangles, and there is one part per triangle.
void FuzzVertexCheck(ssfVertexBuffer& buffer)
{
    const oxVector<u16>& indices = buffer.GetIndices();
    TF_FUZZ_CHECK(buffer.GetTriangleCount() == indices.size() / 3);
    for (u16 index : indices)
        TF_FUZZ_CHECK(index < buffer.GetVertices().size());
    TF_FUZZ_CHECK(buffer.GetParts().size() == (indices.empty() ? 0u : buffer.GetTriangleCount()));
    // The height lookup is run only to walk the loaded triangles; hit or miss are both fine, so
    // its result is dropped.
    P3f position, normal;
    (void)buffer.GetHeight(position, P2f(0.5f, 0.5f), normal);
}

void FuzzVertexBuffer(const uint8_t* data, size_t size)
{
    ssfVertexBuffer buffer;
    auto in = tfFuzzReadStream(data, size);
    if (!buffer.Serialize(*in, nullptr))
        return;
    // The input may differ from what the writer produces, so the comparison below is between the
    // first and second writes, never with the input.
    FuzzVertexCheck(buffer);
    auto out = FuzzVertexWriter();
    TF_FUZZ_CHECK(buffer.Serialize(*out, nullptr));
    const std::string first = FuzzVertexBytes(*out);
    ssfVertexBuffer back;
    auto again = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(back.Serialize(*again, nullptr));
    auto second = FuzzVertexWriter();
    TF_FUZZ_CHECK(back.Serialize(*second, nullptr));
    TF_FUZZ_CHECK(FuzzVertexBytes(*second) == first);
}

void FuzzOperation(ssfSurfaceManager& manager, const uint8_t* data, size_t size)
{
    ssfSurfaceOperation* slot = manager.CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
    auto in = tfFuzzReadStream(data, size);
    if (manager.SerializeSurfaceOperation(slot, *in, nullptr) && slot)
    {
        // Must come before the static_cast below, which does not check the type itself.
        TF_FUZZ_CHECK(slot->GetType() == ssfESurfaceType_SO_PATTERNFILL);
        FuzzVertexCheck(static_cast<ssfSOPatternFill*>(slot)->GetVertexBuffer());
        auto out = FuzzVertexWriter();
        TF_FUZZ_CHECK(manager.SerializeSurfaceOperation(slot, *out, nullptr));
    }
    // Runs after a failed read too: the manager outlives this input, so an operation left behind
    // would pile up in it.
    if (slot)
        slot->Destroy();
    manager.DestroySurfaceOperation(slot);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = kFuzzVertexChunkFile;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    static ssfSurfaceManager* s_pManager = new ssfSurfaceManager(nullptr);
    if (size < 1)
        return 0;
    const u8 selector = data[0];
    // The size includes the selector byte, so 1024 bytes of payload already force tesselator 2.
    // Otherwise selector 0x85 gives 66 % 3 = 0, with the OMP flag on and the operation chunk
    // chosen.
    s_pManager->SetTesselator(size > kFuzzVertexSmallInput ? 2u : (u32)(selector >> 1) % 3u);
    s_pManager->SetTesselatorOMP(selector & 0x80u);
    if (selector & 1u)
        FuzzOperation(*s_pManager, data + 1, size - 1);
    else
        FuzzVertexBuffer(data + 1, size - 1);
    return 0;
}
