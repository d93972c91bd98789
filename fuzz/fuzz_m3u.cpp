// Music play lists: the input is read as .m3u text, walked, written again and read back;
// then it goes through the play-list manager from a file, as scripts load and save it.
#include <string>

#include "sdpPlayList.h"
#include "sdpPlayListManager.h"
#include "tfFuzzSupport.h"

namespace
{
bool EndsInReturn(const std::string& text) { return !text.empty() && text.back() == '\r'; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    sdpPlayList first;
    first.ReadText(text);
    first.SetLoop(size % 2 == 0);
    first.Play();
    std::string title;
    for (u32 i = 0; i <= first.GetTrackCount(); ++i)
        first.NextTrack(title);
    first.SetShuffle(true);
    first.GetPlayOrderNames(title);

    // A line read back loses one carriage return before its line feed: only lines
    // without a trailing one must come back as they were written.
    bool plain = true;
    for (u32 i = 0; i < first.GetTrackCount(); ++i)
        plain = plain && !EndsInReturn(first.GetTrack(i)->GetTitle()) && !EndsInReturn(first.GetTrack(i)->GetPath());
    const std::string written = first.WriteText();
    sdpPlayList second;
    second.ReadText(written);
    if (plain)
    {
        TF_FUZZ_CHECK(second.GetTrackCount() == first.GetTrackCount());
        for (u32 i = 0; i < first.GetTrackCount(); ++i)
        {
            TF_FUZZ_CHECK(second.GetTrack(i)->GetTitle() == first.GetTrack(i)->GetTitle());
            TF_FUZZ_CHECK(second.GetTrack(i)->GetPath() == first.GetTrack(i)->GetPath());
            TF_FUZZ_CHECK(second.GetTrack(i)->GetLength() == first.GetTrack(i)->GetLength());
        }
        TF_FUZZ_CHECK(second.WriteText() == written);
    }

    tfFuzzWriteFile("in.m3u", data, size);
    sdpPlayListManager manager;
    manager.Load("in.m3u");
    manager.Shuffle(true);
    manager.Play();
    manager.NextTrack();
    manager.Save("out", "./");
    return 0;
}
