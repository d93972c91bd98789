/*
 * Guards the binary layout of the timer, time manager and history chunks. An object is brought to
 * a known state, written, compared with its golden file, loaded back from that file and written
 * again, and both writes must give the same bytes. Older versions are read from golden files as
 * well, many of them laid out by hand through ReadOld, to show which fields each version holds and
 * what happens to the rest. Two tests announce far more records than their chunk holds and check
 * that existing data stays. A recording log tells expected errors from unexpected ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestSupport/tfFixedRandomDevice.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/sbSimTestFixture.h"
#include "scClockTestSupport.h"
#include "scGoldenSupport.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"

namespace
{
class scGoldenTest : public sbSimTest
{
protected:
    static std::string Golden(const char* file) { return scGoldenPath(file); }
    static std::shared_ptr<oxStreamBin> ReadGolden(const char* file) { return scReadGolden(file); }
    // Writes the golden of an older layout with the given writer, then reads it.
    template <class Reader>
    void ReadOld(const char* file, const std::function<void(oxStreamIO&)>& write, Reader read)
    {
        scReadOldGolden(file, write, read);
    }
    // Writes the text through oxFixedString's own Serialize, so it has the form the class reads
    // back. The stream must be in write mode, as the same call on a reader would fill value
    // instead.
    static void Fixed(oxStreamIO& stream, const char* text)
    {
        oxFixedString value;
        value = text;
        value.Serialize(stream);
    }
    // The game's own timer files; its settings (one sub-step a step) are reloaded with every chunk.
    static scTimerConfig Config()
    {
        return scTimerConfig("Sim", "Data/Config/Time/SimFunctions.cfg", "Data/Config/Time/SimTimer.cfg");
    }
    // A timer's chunk of version 4 (before the generator was kept), written by hand.
    static void TimerVersion4(oxStreamIO& s, const scTimer& timer)
    {
        cbSerializeTag chunk(s, 4);
        // The getters' results are copied into variables because the Serialize calls work in both
        // directions and fill their argument when reading.
        u32 subStep = timer.GetSubStep(), subSteps = timer.GetNbSubStepByStep(),
            dayNight = timer.GetDayAndNightDuration();
        u32 step = timer.GetStep(), turn = timer.GetTurn();
        f32 delta = timer.GetDeltaTime(), ellapsed = timer.GetEllapsedSecondsSinceCreate(),
            carried = timer.GetCarriedTime();
        // The order of these calls is the layout. The two sub-step values at the front are what
        // version 4 adds to version 3; the rest follows as in the version 3 chunk below.
        s.SerializeU32(subStep);
        s.SerializeU32(subSteps);
        s.SerializeF32(delta);
        s.SerializeF32(ellapsed);
        s.SerializeU32(dayNight);
        // The three texts are those of Config(), not taken from the timer, so the timer passed in
        // should have been given that configuration.
        Fixed(s, "Sim");
        Fixed(s, "Data/Config/Time/SimFunctions.cfg");
        Fixed(s, "Data/Config/Time/SimTimer.cfg");
        s.SerializeF32(carried);
        s.SerializeU32(step);
        s.SerializeU32(turn);
    }
    // The next draws of a timer's generator.
    static std::vector<u32> NextDraws(scTimer& timer, u32 count)
    {
        // Drawing moves the generator on, so each call changes the timer, and its place among the
        // writes and reads matters.
        std::vector<u32> draws;
        for (u32 i = 0; i < count; ++i)
            draws.push_back(timer.GetRandom());
        return draws;
    }
};
} // namespace

TEST_F(scGoldenTest, TimerConfigurationChunk)
{
    scTimerConfig config("Sim", "Data/Config/Time/SimFunctions.cfg", "Data/Config/Time/SimTimer.cfg");
    auto out = NewWriter();
    ASSERT_TRUE(config.Serialize(*out));
    tfExpectGolden(Golden("timer_config_v1.bin"), BytesOf(*out));
    scTimerConfig loaded;
    // The kept file is read, not the bytes just written, so a change made alike to writing and
    // reading still shows.
    auto in = ReadGolden("timer_config_v1.bin");
    ASSERT_TRUE(loaded.Serialize(*in));
    EXPECT_STREQ("Sim", loaded.m_Name.c_str());
    EXPECT_STREQ("Data/Config/Time/SimFunctions.cfg", loaded.m_SimFunctionFile.c_str());
    EXPECT_STREQ("Data/Config/Time/SimTimer.cfg", loaded.m_TimerSettingFile.c_str());
    auto again = NewWriter();
    loaded.Serialize(*again);
    EXPECT_EQ(BytesOf(*out), BytesOf(*again));
}

// Version 5 keeps the generator's state, so a loaded timer draws on as the saved one
// would have; version 4 leaves the loaded timer's own generator as it was.
TEST_F(scGoldenTest, TimerChunks)
{
    tfRecordingLog log;
    // The chunk holds the generator's state, so the bytes can match the golden file only if the
    // generator starts the same way on each run. The fixed device is therefore in place before the
    // timer is made.
    tfFixedRandomDevice device;
    cbSave save(E_SAVE_VERSION, 0);
    scTimer timer;
    timer.SetConfig(Config());
    // The arguments are turn, step and sub-step, while the chunk has the step before the turn; 12
    // and 34 differ, so a swap would show.
    timer.SetCounters(12, 34, 0);
    // Three draws move the generator off its starting point, so a load that merely started it
    // afresh would not give the expected numbers.
    NextDraws(timer, 3);
    auto out = NewWriter();
    ASSERT_TRUE(timer.SceneSerialize(*out, save));
    tfExpectGolden(Golden("timer_v5.bin"), BytesOf(*out));
    // Drawn after the write, so the chunk holds the state just before these five numbers and a
    // timer loaded from it must produce the same five.
    const std::vector<u32> expected = NextDraws(timer, 5);
    scTimer loaded;
    loaded.SetConfig(Config());
    // A different seed beforehand means the expected draws can come only from the loaded state.
    loaded.GetRandomGenerator().Seed(7);
    loaded.GetRandomGenerator().Reload();
    auto in = ReadGolden("timer_v5.bin");
    ASSERT_TRUE(loaded.SceneSerialize(*in, save));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(12u, loaded.GetTurn());
    EXPECT_EQ(34u, loaded.GetStep());
    EXPECT_EQ(0u, loaded.GetSubStep());
    EXPECT_EQ(1u, loaded.GetNbSubStepByStep());
    auto again = NewWriter();
    loaded.SceneSerialize(*again, save);
    EXPECT_EQ(BytesOf(*out), BytesOf(*again));
    // Compared last, since drawing before the second write would have changed the state in its
    // bytes.
    EXPECT_EQ(expected, NextDraws(loaded, 5));

    {
        scTimer old;
        old.SetConfig(Config());
        old.GetRandomGenerator().Seed(7);
        old.GetRandomGenerator().Reload();
        // A twin of the old timer's generator that loads nothing. Version 4 holds no generator
        // state, so after the load both must still draw the same numbers from seed 7.
        scTimer same;
        same.GetRandomGenerator().Seed(7);
        same.GetRandomGenerator().Reload();
        auto v4 = ReadGolden("timer_v4.bin");
        ASSERT_TRUE(old.SceneSerialize(*v4, save));
        EXPECT_EQ(v4->GetSize(), v4->Tell());
        EXPECT_EQ(12u, old.GetTurn());
        EXPECT_EQ(34u, old.GetStep());
        EXPECT_EQ(NextDraws(same, 5), NextDraws(old, 5));
    }
    {
        // A version-5 chunk too short for the generator's state is refused, reported.
        auto cut = NewWriter();
        {
            // The inner block ends the chunk before its bytes are handed to the reader.
            cbSerializeTag chunk(*cut, 5);
            u32 word = 1;
            cut->SerializeU32(word);
        }
        auto bytes = ReaderOf(*cut);
        scTimer refused;
        refused.SetConfig(Config());
        EXPECT_FALSE(refused.SceneSerialize(*bytes, save));
        // The chunk holds no name, so the one in the message comes from the configuration set
        // above.
        EXPECT_TRUE(log.Has(oxLogType_ERROR, "scTimer <Sim>: the generator state runs past the timer chunk"));
        // This error was wanted; it is cleared so that the count at the end of the test can demand
        // none.
        log.Clear();
    }

    // Versions 3 down to 1: the fields of each version, in their order.
    for (u16 version : {3, 2, 1})
    {
        // A new timer for each version, so a field the chunk lacks shows its starting value and
        // not one left by the version before.
        scTimer old;
        old.SetConfig(Config());
        const std::string file = "timer_v" + std::to_string(version) + ".bin";
        ReadOld(
            file.c_str(),
            [&](oxStreamIO& s) {
                cbSerializeTag chunk(s, version);
                f32 delta = 0.5f, ellapsed = 7.0f, carried = 0.25f;
                u32 dayNight = 600, step = 9, turn = 4;
                // Version 3 brought the delta time, version 2 the elapsed time and the day length;
                // version 1 begins with the three texts.
                if (version >= 3)
                    s.SerializeF32(delta);
                if (version >= 2)
                {
                    s.SerializeF32(ellapsed);
                    s.SerializeU32(dayNight);
                }
                Fixed(s, "Sim");
                Fixed(s, "Data/Config/Time/SimFunctions.cfg");
                Fixed(s, "Data/Config/Time/SimTimer.cfg");
                s.SerializeF32(carried);
                s.SerializeU32(step);
                s.SerializeU32(turn);
            },
            [&](oxStreamIO& s) {
                EXPECT_TRUE(old.SceneSerialize(s, save));
                EXPECT_EQ(4u, old.GetTurn());
                EXPECT_EQ(9u, old.GetStep());
                EXPECT_EQ(0.0f, old.GetCarriedTime()); // not kept
                EXPECT_EQ(version >= 3 ? 0.5f : 0.0f, old.GetDeltaTime());
                EXPECT_EQ(version >= 2 ? 600u : 0u, old.GetDayAndNightDuration());
            });
    }
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

TEST_F(scGoldenTest, TimeManagerChunks)
{
    tfRecordingLog log;
    tfFixedRandomDevice device;
    cbSave save(E_SAVE_VERSION, 0);
    std::vector<u8> written;
    {
        scTimeManager time;
        ASSERT_TRUE(time.Init()); // Data/Config/TimeManager.cfg: "Sim", "GemSki" and "GemBeach"
        time.GetActiveTimer()->SetCounters(3, 5, 0);
        // One frame of 2 seconds gives the manager an elapsed time to save. The counters stay at
        // turn 3 and step 5, as the loaded manager shows.
        time.Update(scFrame(2.0f, 0.0f));
        // The carried time is set to 0 so that whatever the frame left over does not reach the
        // golden bytes.
        time.GetActiveTimer()->SetCarriedTime(0.0f);
        auto out = NewWriter();
        ASSERT_TRUE(time.SceneSerialize(*out, save));
        written = BytesOf(*out);
        tfExpectGolden(Golden("time_manager_v2.bin"), written);
        time.Exit();
    }
    {
        // The first manager is gone by now, so what this one holds comes from its own Init or from
        // the chunk.
        scTimeManager loaded;
        ASSERT_TRUE(loaded.Init());
        auto in = ReadGolden("time_manager_v2.bin");
        ASSERT_TRUE(loaded.SceneSerialize(*in, save));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(3u, loaded.GetActiveTurn());
        EXPECT_EQ(5u, loaded.GetActiveStep());
        EXPECT_EQ(2.0f, loaded.GetEllapsedSecondsSinceCreate());
        auto again = NewWriter();
        loaded.SceneSerialize(*again, save);
        EXPECT_EQ(written, BytesOf(*again));

        // Version 1 (no elapsed time) and version 0 (three values for every timer).
        ReadOld(
            "time_manager_v1.bin",
            [&](oxStreamIO& s) {
                cbSerializeTag chunk(s, 1);
                u32 configs = 1, timers = 1;
                s.SerializeU32(configs);
                scTimerConfig("Sim", "Data/Config/Time/SimFunctions.cfg", "Data/Config/Time/SimTimer.cfg").Serialize(s);
                // Two names stand between the configurations and the timer count, at the same
                // place as in version 2.
                Fixed(s, "Sim");
                Fixed(s, "Sim");
                s.SerializeU32(timers);
                Fixed(s, "Sim");
                scTimer timer;
                timer.SetConfig(Config());
                timer.SetCounters(8, 1, 0);
                // The timer's chunk sits inside the manager's with a version of its own: 4 within
                // 1.
                TimerVersion4(s, timer);
            },
            [&](oxStreamIO& s) {
                EXPECT_TRUE(loaded.SceneSerialize(s, save));
                EXPECT_EQ(8u, loaded.GetActiveTurn());
                // The 2.0 is left from the version 2 chunk read above, so this check depends on
                // the same manager being used in that order.
                EXPECT_EQ(2.0f, loaded.GetEllapsedSecondsSinceCreate()); // kept
            });
        ReadOld(
            "time_manager_v0.bin",
            [&](oxStreamIO& s) {
                cbSerializeTag chunk(s, 0);
                f32 carried = 0.5f;
                u32 step = 6, turn = 11;
                s.SerializeF32(carried);
                s.SerializeU32(step);
                s.SerializeU32(turn);
            },
            [&](oxStreamIO& s) {
                EXPECT_TRUE(loaded.SceneSerialize(s, save));
                EXPECT_EQ(11u, loaded.GetActiveTurn());
                EXPECT_EQ(6u, loaded.GetActiveStep());
            });
        loaded.Exit();
    }
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, log.CountAsserts());
}

TEST_F(scGoldenTest, TimeManagerRefusesCountsBeyondItsChunk)
{
    tfRecordingLog log;
    cbSave save(E_SAVE_VERSION, 0);
    scTimeManager time;
    ASSERT_TRUE(time.Init());
    for (u32 which : {0u, 1u})
    {
        SCOPED_TRACE(which);
        log.Clear();
        auto out = NewWriter();
        {
            cbSerializeTag chunk(*out, 2);
            f32 ellapsed = 0.0f;
            // The first pass announces too many configurations; the second announces none, a count
            // that fits, and too many timers.
            u32 configs = which == 0 ? 0x10000000u : 0u;
            out->SerializeF32(ellapsed);
            out->SerializeU32(configs);
            Fixed(*out, "Sim");
            Fixed(*out, "Sim");
            u32 timers = 0x10000000u;
            out->SerializeU32(timers);
        }
        auto in = ReaderOf(*out);
        EXPECT_FALSE(time.SceneSerialize(*in, save));
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
        // Untouched: the shipped city, ski and beach clocks.
        EXPECT_EQ(3u, time.GetTimerConfigs().size());
        // In the second pass the configuration count of 0 was acceptable, yet the three
        // configurations must still be there: nothing may be replaced until the timer count has
        // been checked too.
        EXPECT_NE(nullptr, time.GetActiveTimer());
    }
    time.Exit();
}

TEST_F(scGoldenTest, HistoryChunks)
{
    tfRecordingLog log;
    cbSave save(E_SAVE_VERSION, 0);
    scHistoryManager history;
    ASSERT_TRUE(history.Init());
    // Two steps for the city and one for the gems, so histories read in the wrong order would show
    // in the counts.
    history.GetCityHistory().RecordStep(1, 2);
    history.GetCityHistory().RecordStep(1, 3);
    history.GetGemHistory().RecordStep(4, 5);
    auto out = NewWriter();
    ASSERT_TRUE(history.SceneSerialize(*out, save));
    tfExpectGolden(Golden("history_v2.bin"), BytesOf(*out));
    // Emptied first, so the records found afterwards come from the file.
    history.ClearHistory();
    auto in = ReadGolden("history_v2.bin");
    ASSERT_TRUE(history.SceneSerialize(*in, save));
    EXPECT_EQ(2u, history.GetCityHistory().GetRecords().size());
    ASSERT_EQ(1u, history.GetGemHistory().GetRecords().size());
    EXPECT_EQ(5u, history.GetGemHistory().GetRecords()[0].m_uStep);
    auto again = NewWriter();
    history.SceneSerialize(*again, save);
    EXPECT_EQ(BytesOf(*out), BytesOf(*again));

    // Version 1: the two histories' step records only.
    history.ClearHistory();
    auto v1 = ReadGolden("history_v1.bin");
    ASSERT_TRUE(history.SceneSerialize(*v1, save));
    EXPECT_EQ(v1->GetSize(), v1->Tell());
    EXPECT_EQ(2u, history.GetCityHistory().GetRecords().size());
    ASSERT_EQ(1u, history.GetGemHistory().GetRecords().size());
    EXPECT_EQ(5u, history.GetGemHistory().GetRecords()[0].m_uStep);

    ReadOld(
        "history_v0.bin",
        [&](oxStreamIO& s) {
            cbSerializeTag chunk(s, 0);
            // Three words the reader has no use for. It must still pass over them, as ReadOld
            // checks that every byte was used.
            u32 unknown[3] = {7, 8, 9};
            for (u32& value : unknown)
                s.SerializeU32(value);
        },
        [&](oxStreamIO& s) {
            EXPECT_TRUE(history.SceneSerialize(s, save));
            // The two records are those of the version 1 chunk, since nothing is cleared in
            // between.
            EXPECT_EQ(2u, history.GetCityHistory().GetRecords().size()); // skipped
        });
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    history.Exit();
}

TEST_F(scGoldenTest, HistoryRefusesRecordCountsBeyondItsChunk)
{
    tfRecordingLog log;
    cbSave save(E_SAVE_VERSION, 0);
    scHistoryManager history;
    ASSERT_TRUE(history.Init());
    history.GetCityHistory().RecordStep(2, 2);
    auto out = NewWriter();
    {
        cbSerializeTag chunk(*out, 1);
        // The city's chunk lies inside the history's; both end with this block, the inner one
        // first.
        cbSerializeTag city(*out, 0);
        // Times a record size that is a multiple of 4, this count wraps to 0 in 32 bits, so a size
        // check must not multiply in that width.
        u32 count = 0x40000000u;
        out->SerializeU32(count);
    }
    u32 marker = 0xBEEFu;
    // Written after both chunks have ended. Reading it back shows that the refused load still left
    // the stream at the end of its chunk, where the next one would begin.
    out->SerializeU32(marker);
    auto in = ReaderOf(*out);
    history.SceneSerialize(*in, save);
    u32 after = 0;
    in->SerializeU32(after);
    EXPECT_EQ(marker, after);
    EXPECT_EQ(1u, history.GetCityHistory().GetRecords().size()); // not resized
    EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "DodIvod"));
    history.Exit();
}
