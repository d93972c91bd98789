// Seeds of fuzz_polygon: polygon chunks written by the polygon itself (inline chunk
// layout), and one of the older version without a height range.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "ssfPolygon.h"

// Makes seven seeds: 0 to 4 from the outlines, 5 in the old layout and 6 from the ribbon. No kind
// byte is put in front, so the chunk starts at the first byte.
void tfFuzzPolygonSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    cbSave::s_uCurrentVersion = 21;
    // Static state like the version above; both must be set before the first polygon is
    // serialized.
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    // The shapes are an empty outline, a 10 by 10 square, a quad whose edges cross at (0.5, 0.5),
    // a concave L and an outline that repeats the point (0, 4).
    const oxVector<P2f> outlines[] = {
        {},
        {P2f(0, 0), P2f(0, 10), P2f(10, 10), P2f(10, 0)},
        {P2f(0, 0), P2f(1, 1), P2f(1, 0), P2f(0, 1)},
        {P2f(0, 0), P2f(0, 4), P2f(2, 4), P2f(2, 2), P2f(4, 2), P2f(4, 0)},
        {P2f(0, 0), P2f(0, 4), P2f(0, 4), P2f(4, 4), P2f(4, 0)},
    };
    int n = 0;
    for (const oxVector<P2f>& outline : outlines)
    {
        ssfPolygon polygon;
        polygon.SetPoints(outline);
        // Odd numbers get a height range, so outlines 1 and 3 have one while 0, 2 and 4 keep the
        // default.
        if (n % 2)
            polygon.SetHeightRange(P2f(-2, 8));
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        polygon.Serialize(*out);
        seed("fuzz_polygon", n++, std::string((const char*)out->GetBuffer(), out->GetSize()));
    }
    // Version 0: the points only.
    auto old = std::make_shared<oxStreamBin>();
    old->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        // The inner block ends the tag's lifetime before the buffer is read for the seed.
        cbSerializeTag tag(*old, 0);
        u32 count = 3;
        old->SerializeU32(count);
        // The six floats are the x and y of the points (0, 0), (0, 5) and (5, 0), and must stay at
        // twice the count written before them.
        for (f32 v : {0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 0.0f})
            old->SerializeF32(v);
    }
    seed("fuzz_polygon", n++, std::string((const char*)old->GetBuffer(), old->GetSize()));
    // A ribbon around a bent polyline.
    ssfPolygon ribbon;
    ribbon.SetRibbon(oxVector<P2f>{P2f(0, 0), P2f(10, 0), P2f(10, 10), P2f(0, 10)}, 1.5f);
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ribbon.Serialize(*out);
    seed("fuzz_polygon", n++, std::string((const char*)out->GetBuffer(), out->GetSize()));
}
