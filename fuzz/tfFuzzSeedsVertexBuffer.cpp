// Seeds of fuzz_vertexbuffer: a selector byte (bit 0: surface-operation chunk,
// bits 1-2: tesselator) before chunks written by the vertex buffer and the
// surface manager (inline chunk layout), and the older vertex buffer versions.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "ssfPolygon.h"
#include "ssfSurfaceManager.h"
#include "ssfSurfaceOperation.h"
#include "ssfVertexBuffer.h"

namespace
{
// The selector goes in first, so every seed starts with the byte that says how the rest is to be
// read.
std::shared_ptr<oxStreamBin> SeedWriter(u8 selector)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    out->SerializeU8(selector);
    return out;
}

// The size is passed explicitly because chunks contain zero bytes, which would end a plain C
// string early.
std::string SeedBytes(oxStreamBin& out) { return std::string((const char*)out.GetBuffer(), out.GetSize()); }
} // namespace

void tfFuzzVertexBufferSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    // Both settings are static, so they are set before the first chunk is written and stay in
    // force after the return.
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    ssfSurfaceManager manager(nullptr);
    const oxVector<P3f> outlines[] = {
        {},
        {P3f(0, 0, 0), P3f(0, 10, 2), P3f(10, 0, 1)},
        {P3f(0, 0, 0), P3f(0, 10, 0), P3f(10, 10, 0), P3f(10, 0, 8)},
        {P3f(0, 0, 0), P3f(0, 4, 1), P3f(2, 4, 2), P3f(2, 2, 3), P3f(4, 2, 4), P3f(4, 0, 5)},
    };
    int n = 0;
    u8 tesselator = 0;
    // Each outline, the empty one included, gives two seeds: even numbers hold a vertex buffer,
    // odd numbers a surface operation.
    for (const oxVector<P3f>& outline : outlines)
    {
        manager.SetTesselator(tesselator);
        ssfVertexBuffer buffer;
        buffer.Create(outline);
        auto out = SeedWriter((u8)(tesselator << 1));
        buffer.Serialize(*out, nullptr);
        seed("fuzz_vertexbuffer", n++, SeedBytes(*out));

        ssfSurfaceOperation* fill = manager.CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
        fill->Create(outline);
        // Bit 0 marks the operation chunk; tesselator 2 gives (2 << 1) | 1 = 5, against 4 for the
        // plain buffer.
        auto operation = SeedWriter((u8)((tesselator << 1) | 1u));
        manager.SerializeSurfaceOperation(fill, *operation, nullptr);
        seed("fuzz_vertexbuffer", n++, SeedBytes(*operation));
        manager.DestroySurfaceOperation(fill);
        // Cycles 0, 1, 2, 0 over the four outlines.
        tesselator = (u8)((tesselator + 1) % 3);
    }
    // A null operation is written as well, as seed 8.
    ssfSurfaceOperation* empty = nullptr;
    auto none = SeedWriter(1);
    manager.SerializeSurfaceOperation(empty, *none, nullptr);
    seed("fuzz_vertexbuffer", n++, SeedBytes(*none));

    // Version 1: the outline polygon, then the vertices.
    auto old = SeedWriter(0);
    {
        // The inner block destroys the tag before the bytes are copied out below.
        cbSerializeTag tag(*old, 1);
        ssfPolygon outline;
        outline.SetPoints(oxVector<P2f>{P2f(0, 0), P2f(0, 5), P2f(5, 0)});
        outline.Serialize(*old);
        u32 count = 3;
        old->SerializeU32(count);
        // Three floats per vertex: the outline's points again, with heights 1, 2 and 3.
        for (f32 v : {0.f, 0.f, 1.f, 0.f, 5.f, 2.f, 5.f, 0.f, 3.f})
            old->SerializeF32(v);
    }
    seed("fuzz_vertexbuffer", n++, SeedBytes(*old));
}
