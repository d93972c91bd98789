// A camera record file read by the video recorder's record: a record that reads is written again
// and reads back to the same bytes; one that does not keeps only whole keys, with a span that
// covers them. Every record is sampled at its ends and in between without a crash, and one the
// video recorder takes plays to an end.
#include <cfloat>
#include <cmath>
#include <string>

#include "ggVideoRecorder.h"
#include "mgCamera.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"
#include "vrCameraRecord.h"
#include "vrCameraTrack.h"

namespace
{
std::string FuzzWrite(vrCameraRecord& record)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(record.Serialize(out));
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    vrCameraRecord record;
    auto in = tfFuzzReadStream(data, size);
    const bool read = record.Serialize(*in);
    const vrCameraTrack& track = record.GetTrack();
    TF_FUZZ_CHECK((u64)track.m_Keys.size() * vrCameraTrack::kStoredKeyBytes <= size);
    mgCamera camera;
    for (f32 t : {-1.0f, 0.0f, 0.5f, 1.0f, 1e9f})
        record.Play(camera, t);
    if (!read)
        return 0;
    // A record the video recorder takes has a playback that ends: a duration that is a number
    // and not endless (an empty record's is below zero).
    if (ggVideoRecorder::s_PlaysToItsEnd(record))
    {
        const f32 duration = record.GetDuration();
        TF_FUZZ_CHECK(!std::isnan(duration) && duration <= FLT_MAX);
    }
    const std::string first = FuzzWrite(record);
    vrCameraRecord back;
    auto again = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(back.Serialize(*again));
    TF_FUZZ_CHECK(back.GetTrack().m_Keys.size() == track.m_Keys.size());
    TF_FUZZ_CHECK(FuzzWrite(back) == first);
    return 0;
}
