/*
 * Pins down how playlists are named, saved as M3U text, loaded back and stepped through, with no
 * sound playing. Manager tests act on the list that was last created or loaded and read the result
 * back from it. Tests that touch files run in a working folder of their own, because saving works
 * relative to it. The others build a list directly and compare its current title, playing flag and
 * return values, which can disagree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "oxRandom.h"
#include "sdpPlayList.h"
#include "sdpPlayListManager.h"

namespace
{
// Runs a test inside its own empty working folder (saving is relative to it).
class sdpInFolder : public ::testing::Test
{
protected:
    // The folder is named after the running test and wiped first, so files from an earlier run
    // cannot affect a check. The old working folder has to be read before the switch: it belongs
    // to the whole process, and TearDown restores it for the tests that follow.
    void SetUp() override
    {
        m_Old = std::filesystem::current_path();
        m_Dir = std::filesystem::path(tfTestTempRoot()) /
                ("sdp_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        std::filesystem::current_path(m_Dir);
    }
    void TearDown() override { std::filesystem::current_path(m_Old); }

    std::filesystem::path m_Old;
    std::filesystem::path m_Dir;
};

void AddThree(sdpPlayList& list)
{
    list.AddTrack("a", "a.ogg", 1, true);
    list.AddTrack("b", "b.ogg", 2, true);
    list.AddTrack("c", "c.ogg", 3, true);
}
} // namespace

TEST(sdpPlayListManager, CreateAppendsTheFirstFreeSuffix)
{
    tfRecordingLog log;
    sdpPlayListManager manager;
    const char* expected[] = {"Jazz", "Jazz_0", "Jazz_1"};
    for (const char* name : expected)
    {
        sdpPlayList* list = manager.Create("Jazz", "", "");
        EXPECT_EQ(name, list->GetName());
        EXPECT_EQ(list, manager.GetCurrentList());
    }
    EXPECT_EQ("Jazz;Jazz_0;Jazz_1", manager.GetList());
    EXPECT_EQ("PlayList", manager.Create("", "", "")->GetName());
    // Removal ignores case, so jazz_0 takes out Jazz_0. That frees the suffix, and the next Jazz
    // gets _0 again, not _2.
    manager.Remove("jazz_0");
    EXPECT_EQ("Jazz;Jazz_1;PlayList", manager.GetList());
    EXPECT_EQ("Jazz_0", manager.Create("Jazz", "", "")->GetName());
}

TEST(sdpPlayListManager, InstanceIsSilentAndASecondOneIsCorruption)
{
    tfRecordingLog log;
    // Has to come before any manager is constructed: the lookup must give null and log nothing.
    EXPECT_EQ(nullptr, sdpPlayListManager::s_GetInstance());
    EXPECT_TRUE(log.m_Records.empty());
    sdpPlayListManager first;
    EXPECT_EQ(&first, sdpPlayListManager::s_GetInstance());
    {
        sdpPlayListManager second;
    }
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Corruption!", "ms_pInstance == NULL"));
}

TEST_F(sdpInFolder, OneTrackSavesByteForByteAndReadsBack)
{
    tfRecordingLog log;
    sdpPlayListManager manager;
    sdpPlayList* list = manager.Create("Mine", "", "");
    list->AddTrack("Theme", "\\music\\theme.ogg", 180, true);
    // Save does not create folders, so Lists has to exist first. On success it also renames the
    // list, here from Mine to Mix.
    std::filesystem::create_directories("Lists");
    ASSERT_TRUE(manager.Save("Mix", "Lists/"));
    EXPECT_EQ("Mix", list->GetName());
    EXPECT_EQ("#EXTM3U\n#EXTINF:180,Theme\n\\music\\theme.ogg\n\n", tfReadBytes("Lists/Mix.m3u"));

    ASSERT_TRUE(manager.Load("Lists/Mix.m3u"));
    sdpPlayList* read = manager.GetCurrentList();
    EXPECT_EQ("Mix", read->GetName());
    ASSERT_EQ(1u, read->GetTrackCount());
    EXPECT_EQ("Theme", read->GetTrack(0)->GetTitle());
    EXPECT_EQ("\\music\\theme.ogg", read->GetTrack(0)->GetPath());
    EXPECT_EQ(180, read->GetTrack(0)->GetLength());
    // A backslash path is relative to the list's folder.
    EXPECT_EQ("Lists\\music\\theme.ogg", read->GetTrack(0)->GetFullPath(read->GetFile()));
    EXPECT_EQ("plain.ogg", sdpSoundFile("plain.ogg", "", 0).GetFullPath("Lists/Mix.m3u"));
}

TEST_F(sdpInFolder, SaveRefusesAnEmptyFolderAndLeavingTheInstallation)
{
    tfRecordingLog log;
    sdpPlayListManager manager;
    manager.Create("Mine", "", "")->AddTrack("t", "t.ogg", 1, true);
    EXPECT_FALSE(manager.Save("x", ""));
    EXPECT_TRUE(log.m_Records.empty());

    struct Case
    {
        const char* m_Name;
        const char* m_Folder;
    };
    // The folder a/../../ goes down one level and up two, so it ends above the working folder
    // although it starts inside. Names are refused as well as folders: ../x climbs, and a/b is
    // turned down although it stays below the working folder.
    const Case refused[] = {{"x", "../"},      {"../x", "Lists/"}, {"x", "/tmp/"},
                            {"x", "a/../../"}, {"a/b", "./"},      {"x", "C:\\"}};
    for (const Case& c : refused)
    {
        EXPECT_FALSE(manager.Save(c.m_Name, c.m_Folder)) << c.m_Folder << c.m_Name;
        EXPECT_EQ("Mine", manager.GetCurrent());
    }
    // One error per refusal, six in all. The count is taken before the missing-folder save below,
    // so nothing logged there can enter it.
    EXPECT_EQ(std::size(refused),
              log.CountIf([](const auto& r) { return r.m_iType == oxLogType_ERROR && r.m_sModule == "SOUNDPLAYER"; }));
    EXPECT_FALSE(std::filesystem::exists(m_Dir.parent_path() / "x.m3u"));
    // A folder that does not exist cannot be written.
    EXPECT_FALSE(manager.Save("x", "missing/"));
}

TEST_F(sdpInFolder, ReadingHandlesMissingAndOpenInfoLines)
{
    tfRecordingLog log;
    sdpPlayListManager manager;
    tfWriteBytes("odd.m3u", std::string("#EXTM3U\r\nfirst.ogg\n\n#EXTINF:42\nsecond.ogg\n#EXTINF:7,Seven\n"
                                        "third.ogg\nfourth.ogg\n"));
    ASSERT_TRUE(manager.Load("odd.m3u"));
    sdpPlayList* list = manager.GetCurrentList();
    ASSERT_EQ(4u, list->GetTrackCount());
    struct Row
    {
        const char* m_Title;
        const char* m_Path;
        s32 m_Length;
    };
    // An info line stays in force until the next one: first.ogg precedes them all and gets no
    // title and 0, second.ogg takes 42 from a line without a title, and fourth.ogg, with no line
    // of its own, repeats Seven and 7. The blank line adds no track.
    const Row rows[] = {
        {"", "first.ogg", 0}, {"", "second.ogg", 42}, {"Seven", "third.ogg", 7}, {"Seven", "fourth.ogg", 7}};
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(rows[i].m_Title, list->GetTrack(i)->GetTitle());
        EXPECT_EQ(rows[i].m_Path, list->GetTrack(i)->GetPath());
        EXPECT_EQ(rows[i].m_Length, list->GetTrack(i)->GetLength());
    }
}

TEST_F(sdpInFolder, LoadReplacesTheSameFileAndAMissingFileLeavesAnEmptyList)
{
    tfRecordingLog log;
    sdpPlayListManager manager;
    // This list has no file behind it, so neither load replaces it. The second load replaces only
    // the list made by the first, which leaves two entries instead of three.
    manager.Create("list", "", "");
    tfWriteBytes("list.m3u", std::string("a.ogg\n"));
    ASSERT_TRUE(manager.Load("list.m3u"));
    ASSERT_TRUE(manager.Load("list.m3u"));
    // Named after the file even with a list of that name already there.
    EXPECT_EQ("list;list", manager.GetList());

    // A failed load still adds a list named after the file and makes it current, so a caller that
    // gets false has lost its former selection.
    EXPECT_FALSE(manager.Load("gone.m3u"));
    EXPECT_EQ("gone", manager.GetCurrent());
    EXPECT_EQ(0u, manager.GetCurrentList()->GetTrackCount());
    EXPECT_TRUE(log.Has(oxLogType_ERROR, "sdpPlayList : can't read 'gone.m3u'."));
}

TEST(sdpPlayList, StepsEndOrLoop)
{
    for (bool loop : {false, true})
    {
        sdpPlayList list;
        AddThree(list);
        list.SetLoop(loop);
        list.Play();
        EXPECT_TRUE(list.IsPlaying());
        EXPECT_EQ("a", list.GetCurrentTitle());
        EXPECT_TRUE(list.Advance(true));
        EXPECT_TRUE(list.Advance(true));
        EXPECT_EQ("c", list.GetCurrentTitle());
        // The third step goes past c. Without looping it returns false, clears the playing flag
        // and leaves no current title; with looping it wraps to a. So the loop value doubles as
        // the expected result.
        EXPECT_EQ(loop, list.Advance(true));
        EXPECT_EQ(loop, list.IsPlaying());
        EXPECT_EQ(loop ? "a" : "", list.GetCurrentTitle());
    }
}

TEST(sdpPlayList, StepBackwardFromTheFirst)
{
    sdpPlayList list;
    AddThree(list);
    list.Play();
    EXPECT_FALSE(list.Advance(false));
    EXPECT_EQ("", list.GetCurrentTitle());
    // The failed step left nothing current, so Play has to start at a again before the looped step
    // can wrap back to c.
    list.Play();
    list.SetLoop(true);
    EXPECT_TRUE(list.Advance(false));
    EXPECT_EQ("c", list.GetCurrentTitle());
}

TEST(sdpPlayList, WithoutSoundTheFlagsStillChange)
{
    sdpPlayList list;
    AddThree(list);
    EXPECT_EQ("a;b;c", list.GetTrackNames());
    EXPECT_EQ("a;b;c", list.GetPlayOrderNames());
    std::string out = "unchanged";
    list.Pause(out);
    EXPECT_EQ("unchanged", out);
    // The selection sets the state but reports that nothing sounds.
    EXPECT_FALSE(list.SelectTrack("B"));
    EXPECT_TRUE(list.IsPlaying());
    EXPECT_EQ("b", list.GetCurrentTitle());
    EXPECT_FALSE(list.SelectTrack("none"));
    EXPECT_EQ("b", list.GetCurrentTitle());
    // No track operation works: the pause is refused and the list keeps playing.
    list.Pause(out);
    EXPECT_EQ("unchanged", out);
    EXPECT_TRUE(list.IsPlaying());
    // False means that no sound was stopped; the playing flag is cleared anyway. Track b stays
    // current, so the Resume below continues with it.
    EXPECT_FALSE(list.Stop());
    EXPECT_FALSE(list.IsPlaying());
    EXPECT_EQ("b", list.GetCurrentTitle());
    list.Resume(out);
    EXPECT_EQ("unchanged", out);
    EXPECT_TRUE(list.IsPlaying());
    list.GetCurrentTrackName(out);
    EXPECT_EQ("b", out);
}

TEST(sdpPlayList, StopWithNothingCurrentOrPlaying)
{
    sdpPlayList list;
    AddThree(list);
    EXPECT_FALSE(list.Stop());
    EXPECT_FALSE(list.IsPlaying());
}

TEST(sdpPlayList, RemoveTrackRefusedWhilePlaying)
{
    sdpPlayList list;
    AddThree(list);
    list.SelectTrack("b");
    EXPECT_FALSE(list.RemoveTrack("b"));
    EXPECT_EQ(3u, list.GetTrackCount());
    list.Stop();
    // Once stopped, the current track may go, and the selection is cleared with it. True means not
    // refused rather than removed: an unknown name gives true as well.
    EXPECT_TRUE(list.RemoveTrack("b"));
    EXPECT_TRUE(list.RemoveTrack("none"));
    EXPECT_EQ("a;c", list.GetTrackNames());
    EXPECT_EQ("a;c", list.GetPlayOrderNames());
    EXPECT_EQ("", list.GetCurrentTitle());
    list.Clear();
    EXPECT_EQ("", list.GetTrackNames());
    EXPECT_EQ("", list.GetPlayOrderNames());
}

TEST(sdpPlayList, FadeToUnknownLeavesNoneCurrentButPlaying)
{
    sdpPlayList list;
    AddThree(list);
    list.Play();
    // SelectTrack keeps the current track when the name is unknown, but a fade drops it. The list
    // still counts as playing, and a later fade can set a track again.
    list.FadeToTrack("x", 2.0f);
    EXPECT_EQ("", list.GetCurrentTitle());
    EXPECT_TRUE(list.IsPlaying());
    list.FadeToTrack("c", 2.0f);
    EXPECT_EQ("c", list.GetCurrentTitle());
}

TEST(sdpPlayList, ShuffleIsAPermutationFixedByTheSeed)
{
    sdpPlayList one;
    one.AddTrack("only", "only.ogg", 0, true);
    one.SetShuffle(true);
    EXPECT_EQ("only", one.GetPlayOrderNames());

    std::string orders[2];
    for (std::string& order : orders)
    {
        // Both passes start a new generator from the same seed, which makes the two orders
        // comparable. It is declared before the list that receives its address, so it outlives
        // that list.
        oxRandom random(1234u);
        sdpPlayList list;
        list.SetRandom(&random);
        for (char c = 'a'; c <= 'h'; ++c)
            list.AddTrack(std::string(1, c), "", 0, true);
        list.SetShuffle(true);
        order = list.GetPlayOrderNames();
        std::string sorted = order;
        std::erase(sorted, ';');
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ("abcdefgh", sorted);
    }
    EXPECT_EQ(orders[0], orders[1]);
    // Holds for this seed. The original order is one of 40320 possible for eight tracks, so
    // another seed could produce it.
    EXPECT_NE("a;b;c;d;e;f;g;h", orders[0]);
}
