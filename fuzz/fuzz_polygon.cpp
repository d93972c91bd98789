// The polygon chunk of the ground-plane geometry (inline chunk layout). A chunk that
// reads is written again and reads back to the same bytes; an outline of at most 64
// vertices then goes through the offsets and the loop splitting, whose loop starts
// must stay ordered and inside the points they index.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "ssfPolygon.h"
#include "tfFuzzSupport.h"

namespace
{
constexpr u32 kFuzzPolygonChunkFile = 21;
constexpr u32 kFuzzPolygonMaxPoints = 64;

std::shared_ptr<oxStreamBin> FuzzPolygonReader(const void* data, size_t size)
{
    auto in = std::make_shared<oxStreamBin>();
    if (size > 0)
        in->CopyFromBuffer(data, (u32)size);
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    return in;
}

std::string FuzzPolygonWrite(ssfPolygon& polygon)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(polygon.Serialize(*out));
    return std::string((const char*)out->GetBuffer(), out->GetSize());
}

void FuzzPolygonCheckLoops(const oxVector<P2f>& points, const oxVector<u32>& starts)
{
    for (size_t k = 0; k < starts.size(); ++k)
    {
        TF_FUZZ_CHECK(starts[k] < points.size());
        TF_FUZZ_CHECK(k == 0 || starts[k - 1] < starts[k]);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = kFuzzPolygonChunkFile;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    ssfPolygon polygon;
    auto in = FuzzPolygonReader(data, size);
    if (!polygon.Serialize(*in))
    {
        TF_FUZZ_CHECK(polygon.GetPointCount() == 0);
        return 0;
    }
    const std::string first = FuzzPolygonWrite(polygon);
    ssfPolygon back;
    auto again = FuzzPolygonReader(first.data(), first.size());
    TF_FUZZ_CHECK(back.Serialize(*again));
    TF_FUZZ_CHECK(FuzzPolygonWrite(back) == first);

    const u32 n = polygon.GetPointCount();
    if (n > kFuzzPolygonMaxPoints)
        return 0;
    ssfPolygon grown;
    for (f32 distance : {1.5f, -0.75f})
    {
        polygon.Offset(distance, grown);
        TF_FUZZ_CHECK(grown.GetPointCount() == n);
    }
    oxVector<P2f> points;
    oxVector<u32> starts;
    polygon.OffsetByEdge(oxVector<f32>(n, 1.0f), points, starts);
    FuzzPolygonCheckLoops(points, starts);
    oxVector<u32> edges;
    for (u32 i = 0; i < n; ++i)
        edges.push_back(i);
    oxVector<P2f> loopPoints;
    oxVector<u32> loopStarts;
    ssfPolygon::SplitIntoSimpleLoops(polygon, polygon.GetPoints(), edges, loopPoints, loopStarts);
    FuzzPolygonCheckLoops(loopPoints, loopStarts);
    (void)polygon.IsSelfIntersecting();
    (void)polygon.Intersects(grown);
    return 0;
}
