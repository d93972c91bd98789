/*
 * Checks scTimer's clockwork: how frame time becomes sub-steps, steps and turns, and which sim
 * functions run in them. Make writes settings and function files and initialises the fixture's
 * timer from them; Reset then sets the counters just before turn 1, and each Update feeds one
 * frame of real and game time. RunsOf attaches a callback and records when it fires. Tests that
 * call Reset again start over, the others go on from the counters they find. The profiler's pause,
 * the script manager and the camera link are process-wide, so tests that touch them put them back.
 */
#include <gtest/gtest.h>

#include <cmath>

extern "C"
{
#include <lua.h>
}

#include "TestSupport/sbSimTestFixture.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "scClockTestSupport.h"
#include "sbSimLinks.h"
#include "scSimFunction.h"
#include "oxProbase.h"
#include "scTimer.h"
#include "scTimerConfig.h"

namespace
{
class scTimerTest : public sbSimTest
{
protected:
    // A configured and initialised timer over the given settings and functions.
    void Make(const std::string& settings, const std::string& functions = std::string())
    {
        // A new name each time: read files may be cached by path.
        static u32 s_uFile = 0;
        ++s_uFile;
        const std::string settingsPath = scWriteSettings("timer_settings" + std::to_string(s_uFile) + ".cfg", settings);
        const std::string functionsPath =
            scWriteTestFile("timer_functions" + std::to_string(s_uFile) + ".cfg", functions);
        m_oTimer.SetConfig(scTimerConfig("Test", functionsPath.c_str(), settingsPath.c_str()));
        m_oTimer.Init();
    }
    // Steps (as turn * 100 + step) at which the named function ran, over n frames of 1 s.
    std::vector<u32> RunsOf(const char* name, u32 frames)
    {
        // The timer is not reset here, so the recording continues from its current counters. An
        // entry of 105 means turn 1, step 5.
        std::vector<u32> runs;
        oxFixedString fixed;
        fixed = name;
        m_oTimer.RegisterSimFunction(fixed, [&] { runs.push_back(m_oTimer.GetTurn() * 100 + m_oTimer.GetStep()); });
        for (u32 i = 0; i < frames; ++i)
            m_oTimer.Update(scFrame(1.0f, 1.0f));
        // The callback holds a reference to the local vector, so it has to be taken off the timer
        // before this function returns.
        m_oTimer.RegisterSimFunction(fixed, scTimer::Callback());
        return runs;
    }
    scTimer m_oTimer;
};

// The trigger step is the first run within a turn and ModuloAfter the distance to the next;
// without it the function runs once a turn. The last entry is written in lower case to show that
// the element name is matched regardless of case.
const char* const k_Functions = "<SimFunction>Every3From2<SimTriggerStep>2</SimTriggerStep>"
                                "<ModuloAfter>3</ModuloAfter></SimFunction>"
                                "<SimFunction>Every4<SimTriggerStep>-1</SimTriggerStep>"
                                "<ModuloAfter>4</ModuloAfter></SimFunction>"
                                "<SimFunction>Once<SimTriggerStep>5</SimTriggerStep></SimFunction>"
                                "<simfunction>SubStepTwo<SimTriggerStep>1</SimTriggerStep>"
                                "<SimSubStep>2</SimSubStep></simfunction>";
} // namespace

TEST_F(scTimerTest, ZeroGameDeltaRunsNothingButCountsRealTime)
{
    Make("<StepTime>10</StepTime><TurnStepCount>6</TurnStepCount>");
    // Reset leaves turn 0 at its last step, 5 of 0 to 5, so that the next step rolls over into
    // turn 1, step 0.
    m_oTimer.Reset();
    m_oTimer.Update(scFrame(0.5f, 0.0f));
    EXPECT_EQ(0u, m_oTimer.GetTurn());
    EXPECT_EQ(5u, m_oTimer.GetStep());
    EXPECT_EQ(0.0f, m_oTimer.GetDeltaTime());
    EXPECT_EQ(0.5f, m_oTimer.GetEllapsedSecondsSinceCreate());
    // Paused: nothing at all.
    m_oTimer.SetPaused(true);
    // A paused timer ignores the real time too, unlike the frame with zero game time above, which
    // still added its 0.5 seconds.
    m_oTimer.Update(scFrame(0.5f, 30.0f));
    EXPECT_EQ(0.5f, m_oTimer.GetEllapsedSecondsSinceCreate());
    EXPECT_EQ(0u, m_oTimer.GetTurn());
}

TEST_F(scTimerTest, ProfilerRunsInsideTheStepsAndItsPauseComesBack)
{
    Make("<StepTime>1</StepTime><TurnStepCount>4</TurnStepCount>",
         "<SimFunction>Probe<SimTriggerStep>-1</SimTriggerStep><ModuloAfter>1</ModuloAfter></SimFunction>");
    // Inside a step the profiler must be running whatever its state was, and afterwards that state
    // must be back. The row without game time runs no sub-step, so the probe records nothing.
    const struct
    {
        bool pausedBefore;
        f32 gameDelta;
        std::vector<bool> pausedInside;
    } cases[] = {
        {true, 1.0f, {false}}, {false, 1.0f, {false}}, {true, 0.0f, {}}, // no sub-step: the pause is left alone
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pausedBefore);
        std::vector<bool> inside;
        oxFixedString probe;
        probe = "Probe";
        m_oTimer.RegisterSimFunction(probe, [&] { inside.push_back(oxProfileManager::IsPaused()); });
        m_oTimer.Reset();
        // Takes the timer through the start of turn 1 before the measured frame; what the probe
        // records here is thrown away.
        m_oTimer.Update(scFrame(1.0f, 1.0f)); // turn 1, step 0
        inside.clear();
        oxProfileManager::SetPaused(c.pausedBefore);
        m_oTimer.Update(scFrame(1.0f, c.gameDelta));
        EXPECT_EQ(c.pausedInside, inside);
        EXPECT_EQ(c.pausedBefore, oxProfileManager::IsPaused());
    }
    // The pause belongs to the whole process, so it is cleared for the tests that follow.
    oxProfileManager::SetPaused(false);
}

TEST_F(scTimerTest, SubStepsPerFrameAreCappedAndTheRemainderCarried)
{
    Make("<StepTime>4</StepTime><NbSubStepByStep>4</NbSubStepByStep><TurnStepCount>6</TurnStepCount>");
    EXPECT_EQ(1.0f, m_oTimer.GetSubStepTime());
    m_oTimer.Reset();
    // 10.5 seconds would be ten sub-steps of one second, but only four run, the length of one
    // step. The carry keeps just the fraction of 0.5; the six whole seconds above the cap are
    // dropped and not made up later. The delta time still reports the full frame.
    m_oTimer.Update(scFrame(0.1f, 10.5f));
    // Four sub-steps: the first starts turn 1 at step 0, the others follow within it.
    EXPECT_EQ(1u, m_oTimer.GetTurn());
    EXPECT_EQ(0u, m_oTimer.GetStep());
    EXPECT_EQ(3u, m_oTimer.GetSubStep());
    EXPECT_FLOAT_EQ(0.5f, m_oTimer.GetCarriedTime());
    EXPECT_EQ(10.5f, m_oTimer.GetDeltaTime());
}

TEST_F(scTimerTest, FirstSubStepAfterResetStartsTurnOne)
{
    scNoticeReceiver receiver("scNoticeReceiver");
    receiver.Init();
    // With three sub-steps a step, the first one after a reset must land on sub-step 0 of turn 1,
    // not somewhere within the step before it. Notice 10 must then come exactly once, with
    // parameter 1.
    for (u32 subSteps : {1u, 3u})
    {
        SCOPED_TRACE(subSteps);
        receiver.m_vNotices.clear();
        // One second a sub-step.
        Make("<StepTime>" + std::to_string(subSteps) + "</StepTime><NbSubStepByStep>" + std::to_string(subSteps) +
             "</NbSubStepByStep><TurnStepCount>5</TurnStepCount>");
        m_oTimer.Reset();
        m_oTimer.Update(scFrame(1.0f, 1.0f));
        EXPECT_EQ(1u, m_oTimer.GetTurn());
        EXPECT_EQ(0u, m_oTimer.GetStep());
        EXPECT_EQ(0u, m_oTimer.GetSubStep());
        EXPECT_EQ(std::vector<s32>{1}, receiver.ParamsOf(10));
    }
    receiver.Exit();
}

TEST_F(scTimerTest, SpeedTableFromTheSettings)
{
    // The table starts with the fixed entries 0 and 1, and the file's multipliers follow from
    // position 2. Negative ones become 0. In the third row index 2 would fit the finished table,
    // but it is applied while only the two fixed entries exist and so is limited to 1. In the last
    // row the missing Multiplier1 ends the reading, and 8 is not taken.
    const struct
    {
        const char* speed;
        std::vector<f32> table;
        u32 index; // after the first load
    } cases[] = {
        {"<Index>1</Index><Multiplier0>2</Multiplier0><Multiplier1>4</Multiplier1>", {0, 1, 2, 4}, 1},
        {"<Multiplier0>-1</Multiplier0><Multiplier1>0</Multiplier1><Multiplier2>3</Multiplier2>", {0, 1, 0, 0, 3}, 1},
        {"<Index>2</Index><Multiplier0>2</Multiplier0>", {0, 1, 2}, 1},             // applied before the multipliers
        {"<Multiplier0>2</Multiplier0><Multiplier2>8</Multiplier2>", {0, 1, 2}, 1}, // up to the first gap
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        scTimer timer;
        // c refers into the array, so the pointer difference is the row number and gives each row
        // its own file.
        const std::string path = scWriteSettings("speed" + std::to_string(&c - cases) + ".cfg",
                                                 std::string("<Speed>") + c.speed + "</Speed>");
        timer.SetConfig(scTimerConfig("Speed", "", path.c_str()));
        timer.Init();
        EXPECT_EQ(c.table, timer.GetSpeedTable());
        EXPECT_EQ(c.index, timer.GetSpeedIndex());
    }
    Make("<Speed><Multiplier0>2</Multiplier0><Multiplier1>4</Multiplier1></Speed>");
    // The table is 0, 1, 2, 4 here. An index past the end is limited to the last entry: both 99
    // and 4 give index 3 with multiplier 4.
    const struct
    {
        u32 set;
        u32 index;
        f32 multiplier;
    } indices[] = {{99, 3, 4.0f}, {2, 2, 2.0f}, {0, 0, 0.0f}, {4, 3, 4.0f}};
    for (const auto& i : indices)
    {
        m_oTimer.SetSpeedIndex(i.set);
        EXPECT_EQ(i.index, m_oTimer.GetSpeedIndex());
        EXPECT_EQ(i.multiplier, m_oTimer.GetSpeedMultiplier());
    }
    m_oTimer.SetSpeedIndex(2);
    // Pausing goes to index 0 and remembers 2. Restoring exchanges the current index with the
    // remembered one, so the first call returns to 2 and the second goes back to 0.
    m_oTimer.Pause();
    m_oTimer.RestoreSpeedIndex();
    EXPECT_EQ(2u, m_oTimer.GetSpeedIndex());
    m_oTimer.RestoreSpeedIndex();
    EXPECT_EQ(0u, m_oTimer.GetSpeedIndex());
}

TEST_F(scTimerTest, BadStepTimesAndTurnLengthsAreRefused)
{
    tfRecordingLog log;
    // Refused values leave the defaults of 5 seconds and 60 steps in place, and Init still
    // succeeds. Not-a-number needs attention of its own when the check is changed: each ordered
    // comparison with it is false, so a test for "zero or less" alone would let it through.
    const struct
    {
        const char* settings;
        f32 stepTime;
        u32 turnSteps;
    } cases[] = {
        {"<StepTime>0</StepTime>", 5.0f, 60},
        {"<StepTime>-2</StepTime>", 5.0f, 60},
        {"<StepTime>nan</StepTime>", 5.0f, 60},
        {"<StepTime>inf</StepTime>", 5.0f, 60},
        {"<TurnStepCount>0</TurnStepCount>", 5.0f, 60},
        {"<StepTime>2</StepTime><TurnStepCount>3</TurnStepCount>", 2.0f, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        scTimer timer;
        const std::string path = scWriteSettings("bad" + std::to_string(&c - cases) + ".cfg", c.settings);
        timer.SetConfig(scTimerConfig("Bad", "", path.c_str()));
        EXPECT_TRUE(timer.Init());
        EXPECT_EQ(c.stepTime, timer.GetStepTime());
        EXPECT_EQ(c.turnSteps, timer.GetTurnStepCount());
        EXPECT_GT(timer.GetSubStepTime(), 0.0f);
        timer.Reset();
        // At the default step time 100 seconds would hold twenty steps.
        timer.Update(scFrame(1.0f, 100.0f)); // no division by zero, one step at most
        EXPECT_EQ(1u, timer.GetTurn());
    }
}

TEST_F(scTimerTest, TriggerStepsAndRepetitions)
{
    Make("<StepTime>1</StepTime><TurnStepCount>12</TurnStepCount>", k_Functions);
    // Twelve frames cover steps 0 to 11 of turn 1. Every3From2 runs at 2, 5, 8 and 11. A trigger
    // of -1 counts from the step before the turn, so Every4 first runs at -1 + 4 = 3. Registering
    // a name that the file lacks is accepted and has no effect.
    const struct
    {
        const char* name;
        std::vector<u32> runs;
    } cases[] = {
        {"Every3From2", {102, 105, 108, 111}},
        {"Every4", {103, 107, 111}},
        {"Once", {105}},
        {"SubStepTwo", {101}}, // one sub-step a step: the sub-step is not looked at
        {"NotInTheFile", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The timer is shared by the rows and stands at the end of turn 1 after each; without the
        // reset the next row would record turn 2.
        m_oTimer.Reset();
        EXPECT_EQ(c.runs, RunsOf(c.name, 12));
    }
}

TEST_F(scTimerTest, RunCountCountsOnlyCallsThatHadABody)
{
    Make("<StepTime>1</StepTime><TurnStepCount>4</TurnStepCount>",
         "<SimFunction>Tick<SimTriggerStep>0</SimTriggerStep><ModuloAfter>1</ModuloAfter></SimFunction>");
    oxFixedString tick;
    tick = "Tick";
    ASSERT_NE(nullptr, m_oTimer.FindSimFunction(tick));
    m_oTimer.Reset();
    // No callback and no script table: the step is scheduled but nothing runs.
    for (u32 i = 0; i < 4; ++i)
        m_oTimer.Update(scFrame(1.0f, 1.0f));
    // The four frames above went through all of turn 1 with the function due in each step, yet
    // none counted because there was nothing to call.
    EXPECT_EQ(0u, m_oTimer.FindSimFunction(tick)->GetRunCount());
    // No reset in between, so these four frames are turn 2, steps 0 to 3.
    EXPECT_EQ(std::vector<u32>({200, 201, 202, 203}), RunsOf("Tick", 4));
    EXPECT_EQ(4u, m_oTimer.FindSimFunction(tick)->GetRunCount());
    m_oTimer.Exit();
}

TEST_F(scTimerTest, UnreadablePropertyDisablesTheRestOfTheFile)
{
    // "zero" is not a number, so reading stops at the second function. First keeps its settings.
    // Broken and Later are still found by name but are disabled, so a lookup that succeeds does
    // not mean that the function will run.
    Make("<StepTime>1</StepTime><TurnStepCount>4</TurnStepCount>",
         "<SimFunction>First<SimTriggerStep>0</SimTriggerStep></SimFunction>"
         "<SimFunction>Broken<SimTriggerStep>zero</SimTriggerStep></SimFunction>"
         "<SimFunction>Later<SimTriggerStep>0</SimTriggerStep></SimFunction>");
    const struct
    {
        const char* name;
        bool enabled;
    } cases[] = {{"First", true}, {"Broken", false}, {"Later", false}};
    for (const auto& c : cases)
    {
        oxFixedString name;
        name = c.name;
        ASSERT_NE(nullptr, m_oTimer.FindSimFunction(name));
        EXPECT_EQ(c.enabled, m_oTimer.FindSimFunction(name)->IsEnabled()) << c.name;
    }
    // Init's result is not looked at in Make; loading the same file again shows that the failure
    // is reported to the caller.
    EXPECT_FALSE(m_oTimer.LoadSimFunctions());
}

TEST_F(scTimerTest, EmptyCallbackGivesTheCallBackToLua)
{
    csScriptManager* scripts = csScriptManager::s_CreateInstance();
    ASSERT_NE(nullptr, scripts);
    // The script's function has the same name as the sim function and sits in the table that the
    // file names as ScriptTable, which is how the timer finds it.
    ASSERT_TRUE(
        scripts->GetLuaState()->DoString("luaRuns = 0 Steps = { Tick = function(self) luaRuns = luaRuns + 1 end }"));
    Make("<StepTime>1</StepTime><TurnStepCount>2</TurnStepCount>",
         "<SimFunction>Tick<ScriptTable>Steps</ScriptTable><SimTriggerStep>0</SimTriggerStep></SimFunction>");
    auto luaRuns = [&] {
        lua_State* L = scripts->GetLuaState()->GetCState();
        lua_getglobal(L, "luaRuns");
        const int n = (int)lua_tointeger(L, -1);
        // Pops the value again so that the timer's own use of this Lua state finds the stack
        // unchanged.
        lua_pop(L, 1);
        return n;
    };
    oxFixedString tick;
    tick = "Tick";
    int native = 0;
    m_oTimer.Reset();
    m_oTimer.RegisterSimFunction(tick, [&] { ++native; });
    m_oTimer.Update(scFrame(1.0f, 1.0f)); // turn 1, step 0
    // An empty callback removes the native one without disabling the function, so the script's
    // version is next in line.
    m_oTimer.RegisterSimFunction(tick, scTimer::Callback());
    // Turn 1, step 1: nothing is due, because the function runs at step 0 only. Of the three
    // frames the first calls the native body and the third the script, which gives one run each
    // and a run count of 2.
    m_oTimer.Update(scFrame(1.0f, 1.0f));
    m_oTimer.Update(scFrame(1.0f, 1.0f)); // turn 2, step 0
    EXPECT_EQ(1, native);
    EXPECT_EQ(1, luaRuns());
    EXPECT_EQ(2u, m_oTimer.FindSimFunction(tick)->GetRunCount()); // the native call and the script's
    EXPECT_TRUE(m_oTimer.FindSimFunction(tick)->IsEnabled());
    // The timer is shut down while the script manager it calls into still exists.
    m_oTimer.Exit();
    csScriptManager::s_DestroyInstance();
}

TEST_F(scTimerTest, SavedPathsAreNotTrusted)
{
    tfRecordingLog log;
    // A data path begins with the data folder, in either case and with either kind of slash. A
    // parent step is refused anywhere in the path, even behind a valid beginning, and so are
    // absolute, drive and empty paths.
    EXPECT_TRUE(scTimer::s_IsDataPath("Data/Config/Time/SimTimer.cfg"));
    EXPECT_TRUE(scTimer::s_IsDataPath("data\\config\\x.cfg"));
    for (const char* bad : {"/etc/passwd", "Data/../../secret", "../Data/x.cfg", "C:/Data/x", "Other/x.cfg", ""})
        EXPECT_FALSE(scTimer::s_IsDataPath(bad)) << bad;

    scTimer saved;
    saved.SetConfig(scTimerConfig("Sim", "/tmp/functions.cfg", "/etc/evil.cfg"));
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    // The same method saves and loads; the stream it is given decides which.
    saved.SceneSerialize(*out, save);

    // An unconfigured timer refuses paths outside the data folder.
    scTimer loaded;
    auto in = ReaderOf(*out);
    // Drops what was logged while saving, so that the count below covers the load alone.
    log.Clear();
    // A refused path does not fail the load: the name is taken over, the path stays empty and one
    // error is logged.
    EXPECT_TRUE(loaded.SceneSerialize(*in, save));
    EXPECT_STREQ("Sim", loaded.GetName().c_str());
    EXPECT_STREQ("", loaded.GetTimerSettingFile().c_str());
    EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "TIMEMANAGER"));

    // A configured one keeps its own.
    scTimer configured;
    // Its own files win over the saved ones, so the same stream that left the first timer without
    // a path changes nothing here.
    configured.SetConfig(scTimerConfig("Sim", "Data/Config/Time/SimFunctions.cfg", "Data/Config/Time/SimTimer.cfg"));
    in = ReaderOf(*out);
    EXPECT_TRUE(configured.SceneSerialize(*in, save));
    EXPECT_STREQ("Data/Config/Time/SimTimer.cfg", configured.GetTimerSettingFile().c_str());
}

namespace
{
// The camera link is a plain function pointer that cannot carry state, so the tests set the
// position through this global.
f32 g_CameraX = 0.0f;
bool MovingCamera(f32 (&matrix)[16])
{
    for (f32& value : matrix)
        value = 0.0f;
    // Only this element differs from one frame to the next; a change in it is enough for the timer
    // to see the camera as moved.
    matrix[12] = g_CameraX;
    return true;
}
} // namespace

TEST_F(scTimerTest, NoStepInAFrameInWhichTheCameraMoved)
{
    Make("<StepTime>1</StepTime><TurnStepCount>10</TurnStepCount>");
    m_oTimer.Reset();
    sbSimLinks::s_Get().m_pfnCameraFrame = &MovingCamera;
    const struct
    {
        // A change of camera holds the timer for that one frame and the next frame at the same
        // place advances again. Neither turn nor elapsed time moves in a held frame, so its second
        // is lost and not caught up.
        f32 cameraX;
        u32 turn; // after the frame
        f32 ellapsed;
    } frames[] = {{0.0f, 1, 1.0f}, {5.0f, 1, 1.0f}, {5.0f, 1, 2.0f}, {6.0f, 1, 2.0f}, {6.0f, 1, 3.0f}};
    u32 step = 0;
    for (const auto& f : frames)
    {
        SCOPED_TRACE(f.cameraX);
        g_CameraX = f.cameraX;
        // Has to be read before the update: if the elapsed time already equals the value expected
        // after the frame, the frame is one that must be held.
        const bool moves = m_oTimer.GetEllapsedSecondsSinceCreate() == f.ellapsed;
        m_oTimer.Update(scFrame(1.0f, 1.0f));
        EXPECT_EQ(f.turn, m_oTimer.GetTurn());
        EXPECT_EQ(f.ellapsed, m_oTimer.GetEllapsedSecondsSinceCreate());
        EXPECT_EQ(moves ? 0.0f : 1.0f, m_oTimer.GetDeltaTime());
        if (!moves)
            ++step;
    }
    // Three frames advance, and the first of them only enters turn 1 at step 0, so the timer ends
    // at step 3 - 1 = 2.
    EXPECT_EQ(step - 1, m_oTimer.GetStep());
    // The link is shared by the whole process; left set, it would let this camera hold the timers
    // of other tests.
    sbSimLinks::s_Get().m_pfnCameraFrame = nullptr;
}

// The first camera the timer sees after a start (its Reset) or a load is taken as it stands:
// nothing has moved yet, so that frame advances wherever the camera is; a later change holds.
TEST_F(scTimerTest, TheFirstCameraAfterAStartOrALoadIsTakenAsItStands)
{
    Make("<StepTime>1</StepTime><TurnStepCount>10</TurnStepCount>");
    sbSimLinks::s_Get().m_pfnCameraFrame = &MovingCamera;
    enum EBefore
    {
        E_NOTHING,
        E_START,
        E_LOAD
    };
    // The rows are one continuous story on one timer, so their order matters: each is judged
    // against the camera that the row before left. The load row jumps from 8 to 20 and still
    // advances, because a load forgets the last camera seen.
    const struct
    {
        const char* name;
        EBefore before;
        f32 cameraX;
        bool advances;
    } frames[] = {
        {"started away from the origin", E_START, 7.0f, true},
        {"standing", E_NOTHING, 7.0f, true},
        {"moved", E_NOTHING, 8.0f, false},
        {"loaded with the camera elsewhere", E_LOAD, 20.0f, true},
        {"moved after the load", E_NOTHING, 21.0f, false},
        {"standing after the load", E_NOTHING, 21.0f, true},
        {"started again where the camera stands", E_START, 21.0f, true},
    };
    cbSave save(E_SAVE_VERSION, 0);
    for (const auto& f : frames)
    {
        SCOPED_TRACE(f.name);
        if (f.before == E_START)
            m_oTimer.Reset();
        else if (f.before == E_LOAD)
        {
            // The timer is loaded from its own saved state, so the only thing that can change the
            // outcome is how the load treats the remembered camera.
            auto out = NewWriter();
            ASSERT_TRUE(m_oTimer.SceneSerialize(*out, save));
            auto in = ReaderOf(*out);
            ASSERT_TRUE(m_oTimer.SceneSerialize(*in, save));
        }
        g_CameraX = f.cameraX;
        // Read after the reset or load, since these may change the elapsed time themselves; only
        // the growth during this one frame is compared.
        const f32 before = m_oTimer.GetEllapsedSecondsSinceCreate();
        m_oTimer.Update(scFrame(1.0f, 1.0f));
        EXPECT_EQ(f.advances ? before + 1.0f : before, m_oTimer.GetEllapsedSecondsSinceCreate());
        EXPECT_EQ(f.advances ? 1.0f : 0.0f, m_oTimer.GetDeltaTime());
    }
    sbSimLinks::s_Get().m_pfnCameraFrame = nullptr;
}
