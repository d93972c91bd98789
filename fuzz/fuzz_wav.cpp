// Sound files of the headless sound library: the input is read as a WAV image for its
// format, then given to a sample (WAV or Ogg), played and moved through.
#include "tfFuzzSupport.h"
#include "tfMiles.h"
#include "tfMilesControl.h"

// The system's Ogg Vorbis decoder keeps its stream description when libsndfile gives up
// on a damaged Ogg header: that loss is the library's, not a finding of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace
{
HDIGDRIVER Driver()
{
    static HDIGDRIVER s_hDriver = [] {
        tfMilesReset();
        AIL_startup();
        return AIL_open_digital_driver(22050, 16, 2, 0);
    }();
    return s_hDriver;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    HDIGDRIVER driver = Driver();
    TF_FUZZ_CHECK(driver != nullptr);
    const uint32_t bytes = static_cast<uint32_t>(size);

    AILSOUNDINFO info;
    if (AIL_WAV_info(data, bytes, &info))
    {
        TF_FUZZ_CHECK(info.data == data);
        TF_FUZZ_CHECK(info.data_len <= bytes);
        TF_FUZZ_CHECK(info.channels > 0 && info.rate > 0);
    }

    HSAMPLE sample = AIL_allocate_sample_handle(driver);
    TF_FUZZ_CHECK(sample != nullptr);
    if (AIL_set_sample_file(sample, data, 0, bytes))
    {
        AIL_start_sample(sample);
        tfMilesAdvance(20);
        AIL_set_sample_position(sample, bytes / 2);
        AIL_set_sample_playback_rate(sample, 44100);
        tfMilesAdvance(20);
        AIL_sample_position(sample);
        AIL_end_sample(sample);
    }
    AIL_release_sample_handle(sample);
    // The call log would grow for the whole run.
    tfMilesClearCalls();
    return 0;
}
