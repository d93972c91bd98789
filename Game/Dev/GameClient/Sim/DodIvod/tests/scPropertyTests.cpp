// The clocks' and the history's class property sets: paths, bindings,
// read-only flags, and the files read through them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxString.h"
#include "scClockTestSupport.h"
#include "scHistoryManager.h"
#include "scSimFunction.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"

namespace
{
class scPropertyTest : public sbSimTest
{
protected:
    // Two timers "City" and "Gem" over the same settings and one function "Each".
    std::string WriteClockFiles(const std::string& timeElements)
    {
        // The counter gives every call its own file names, so files from an earlier row or test
        // are not overwritten or picked up again.
        static u32 s_uPropertyFile = 0;
        ++s_uPropertyFile;
        const std::string n = std::to_string(s_uPropertyFile);
        const std::string settings =
            scWriteSettings("prop_settings" + n + ".cfg", "<StepTime>2</StepTime><TurnStepCount>3</TurnStepCount>");
        const std::string functions = scWriteTestFile(
            "prop_functions" + n + ".cfg",
            "<SimFunction>Each<ScriptTable>Tbl</ScriptTable><SimTriggerStep>1</SimTriggerStep></SimFunction>");
        std::string timers;
        // Both timers name the same function file, yet each loads its own function list, which is
        // why Timer01 and Timer02 can both be asked for function 01.
        for (const char* name : {"City", "Gem"})
            timers += std::string("<Timer><Name>") + name + "</Name><SimFunctionFile>" + functions +
                      "</SimFunctionFile><TimerSettingFile>" + settings + "</TimerSettingFile></Timer>";
        // timeElements goes into the Time element beside TimeManager, where the manager's own
        // settings such as ProfileByStep are read.
        return scWriteTestFile("prop_config" + n + ".cfg",
                               "<Time>" + timeElements +
                                   "</Time><TimeManager><Config><SimTimerName>City</SimTimerName>"
                                   "</Config><TimerList>" +
                                   timers + "</TimerList></TimeManager>");
    }
    static std::string TextOf(mpProperty* node, void* instance)
    {
        // The two failure texts are kept apart: "<no node>" means the path itself does not exist,
        // "<no value>" means the path exists but nothing stands behind it for this instance, such
        // as a third timer when there are two.
        if (!node)
            return "<no node>";
        mpBaseVariable* variable = node->GetVariable(instance);
        oxString text;
        if (!variable || !variable->ToString(text))
            return "<no value>";
        return text.c_str();
    }
};
} // namespace

TEST_F(scPropertyTest, TimeManagerPathsReachItsTimersAndTheirFunctions)
{
    scTimeManager time;
    time.SetConfigFile(WriteClockFiles("<ProfileByStep>0</ProfileByStep>").c_str());
    ASSERT_TRUE(time.Init());
    // Index 1 in the vector is Timer02 in the paths, which count from 01. Turn 4 and step 2 should
    // therefore appear under Timer02.
    time.GetTimers()[1]->SetCounters(4, 2, 0);
    const struct
    {
        const char* path;
        const char* value;
    } cases[] = {
        {"Time/ProfileByStep", "0"},
        {"Time/GenerateProfileLog", "0"},
        {"Time/TurnStepCount", "3"},
        {"Time/Timer01/Time/StepTime", "2"},
        {"Time/Timer02/Time/TurnCount", "4"},
        {"Time/Timer02/Time/StepCount", "2"},
        {"Time/Timer01/SimFunction/01/Name", "Each"},
        {"Time/Timer02/SimFunction/01/ScriptTable", "Tbl"},
        {"Time/Timer01/SimFunction/01/SimTriggerStep", "1"},
        {"Time/Timer01/SimFunction/01/IsEnabled", "1"},
        {"Time/Timer01/SimFunction/02/Name", "<no value>"}, // one function only
        {"Time/Timer03/Time/StepTime", "<no value>"},       // two timers only
        {"Time/Timer21", "<no node>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // TextOf returns a std::string, so this compares contents; with two character pointers
        // EXPECT_EQ would compare addresses.
        EXPECT_EQ(c.value, TextOf(time.GetProperty(c.path), &time));
    }
    // Read-only paths carry the flag; the speed index goes to the active timer.
    for (const char* path : {"Time/TurnStepCount", "Time/StepCount", "Time/TurnCount", "Time/Timer01/Time/StepCount",
                             "Time/Timer01/SimFunction/01/IsCPPFunction"})
    {
        // The node and its variable are asserted before the flag is read, since a null pointer in
        // either place would crash the test instead of failing it.
        mpProperty* node = time.GetProperty(path);
        ASSERT_NE(nullptr, node) << path;
        ASSERT_NE(nullptr, node->GetVariable(&time)) << path;
        EXPECT_TRUE(node->GetVariable(&time)->HasFlag(mpEFlag_READONLY)) << path;
    }
    mpProperty* index = time.GetProperty("Time/Speed/Index");
    ASSERT_NE(nullptr, index);
    // The path belongs to the manager, but the value written through it is read back from the
    // active timer.
    ASSERT_TRUE(index->GetVariable(&time)->FromString(oxString("0")));
    EXPECT_EQ(0u, time.GetActiveTimer()->GetSpeedIndex());
    time.Exit();
}

TEST_F(scPropertyTest, TimeManagerConfigurationPropertiesMustRead)
{
    tfRecordingLog log;
    // Each row gives the Time elements, whether Init succeeds, and the two flags afterwards. With
    // no elements the defaults are true and false. The text "maybe" is not a boolean, so Init
    // fails and ProfileByStep keeps its default of true.
    const struct
    {
        const char* elements;
        bool init;
        bool profileByStep;
        bool generateLog;
    } cases[] = {
        {"", true, true, false},
        {"<ProfileByStep>false</ProfileByStep><GenerateProfileLog>1</GenerateProfileLog>", true, false, true},
        {"<ProfileByStep>maybe</ProfileByStep>", false, true, false},
        {"<TurnCount>9</TurnCount>", true, true, false}, // read-only: not taken from the file
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.elements);
        // A new manager per row means that flags set by one row cannot pass for the defaults of
        // the next.
        scTimeManager time;
        time.SetConfigFile(WriteClockFiles(c.elements).c_str());
        EXPECT_EQ(c.init, time.Init());
        EXPECT_EQ(c.profileByStep, time.GetProfileByStep());
        EXPECT_EQ(c.generateLog, time.GetGenerateProfileLog());
        if (c.init)
        {
            // For the TurnCount row this shows that the 9 in the file was ignored without making
            // Init fail. Rows whose Init fails are left out, as their active timer is not relied
            // on.
            EXPECT_EQ(0u, time.GetActiveTurn());
        }
        time.Exit();
    }
}

TEST_F(scPropertyTest, TimerSettingsSkipTheLiveCountersAndFunctionFilesTheirReadOnlyFields)
{
    // StepTime is a real setting and must be taken. The counters and the day-and-night duration
    // stand in the same file with values unlike the expected ones, so reading them by mistake
    // would show.
    const std::string settings = scWriteSettings(
        "prop_counters.cfg", "<StepTime>3</StepTime><StepCount>7</StepCount><TurnCount>5</TurnCount>"
                             "<CurrentSubStep>2</CurrentSubStep><DayAndNight><Duration>9</Duration></DayAndNight>");
    const std::string functions =
        scWriteTestFile("prop_readonly_functions.cfg", "<SimFunction>Kept<Name>Renamed</Name><IsCPPFunction>1</"
                                                       "IsCPPFunction><ModuloAfter>-1</ModuloAfter></SimFunction>"
                                                       "<SimFunction>Bad<SimSubStep>2x</SimSubStep></SimFunction>"
                                                       "<SimFunction>After<IsEnabled>1</IsEnabled></SimFunction>");
    scTimer timer;
    timer.SetConfig(scTimerConfig("Counters", functions.c_str(), settings.c_str()));
    // The counters are set before the file is read, so they would be overwritten with 5 and 7 if
    // the live counters were taken from it.
    timer.SetCounters(1, 2, 0);
    EXPECT_TRUE(timer.SerializeSettings(true));
    EXPECT_EQ(3.0f, timer.GetStepTime());
    EXPECT_EQ(1u, timer.GetTurn());
    EXPECT_EQ(2u, timer.GetStep());
    EXPECT_EQ(0u, timer.GetSubStep());
    EXPECT_EQ(0u, timer.GetDayAndNightDuration());

    // The result is false because of "2x" in the second entry, but loading goes on: all three
    // functions are found below.
    EXPECT_FALSE(timer.LoadSimFunctions());
    oxFixedString name;
    name = "Kept";
    // The lookup by "Kept" succeeds because the name comes from the element's own text; the Name
    // child is read-only and does not rename the function.
    scSimFunction* kept = timer.FindSimFunction(name);
    ASSERT_NE(nullptr, kept);
    EXPECT_FALSE(kept->IsCPPFunction());
    // Kept comes before the faulty entry and ends up enabled, while Bad and After are present but
    // disabled.
    EXPECT_TRUE(kept->IsEnabled());
    // -1 is accepted for this unsigned field and wraps to its largest value, 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, kept->GetModuloAfter());
    name = "Bad";
    ASSERT_NE(nullptr, timer.FindSimFunction(name));
    // "2x" is refused as a whole. The field stays 0 and does not take the leading 2.
    EXPECT_EQ(0u, timer.FindSimFunction(name)->GetSimSubStep());
    EXPECT_FALSE(timer.FindSimFunction(name)->IsEnabled());
    name = "After";
    ASSERT_NE(nullptr, timer.FindSimFunction(name));
    EXPECT_FALSE(timer.FindSimFunction(name)->IsEnabled()); // a file's IsEnabled is not taken
    timer.Exit();
}

TEST_F(scPropertyTest, HistoryPropertiesAggregateBothHistories)
{
    scHistoryManager history;
    ASSERT_TRUE(history.Init());
    // The city history is prepared, records turn 3, step 4 and completes one step, so Count and
    // CompletedSteps are both 1 here but come from different calls.
    history.GetCityHistory().Prepare();
    history.GetCityHistory().RecordStep(3, 4);
    history.GetCityHistory().CompleteStep();
    // Two records in the same turn are both kept. Count is 2, and Step shows the later one, 3.
    history.GetGemHistory().RecordStep(1, 2);
    history.GetGemHistory().RecordStep(1, 3);
    // Turn and Step describe the latest record. CompletedSteps exists for the city alone, so the
    // gem path has no node at all.
    const struct
    {
        const char* path;
        const char* value;
    } cases[] = {
        {"HistoCity/Count", "1"},
        {"HistoCity/Turn", "3"},
        {"HistoCity/Step", "4"},
        {"HistoCity/CompletedSteps", "1"},
        {"HistoGem/Count", "2"},
        {"HistoGem/Step", "3"},
        {"HistoGem/CompletedSteps", "<no node>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.value, TextOf(history.GetProperty(c.path), &history));
    }
    oxString state;
    history.GetSimState(state);
    const std::string text = state.c_str();
    EXPECT_NE(std::string::npos, text.find("<HistoCity>")) << text;
    EXPECT_NE(std::string::npos, text.find("<CompletedSteps>1</CompletedSteps>")) << text;
    EXPECT_NE(std::string::npos, text.find("<HistoGem>")) << text;
    // The order is checked after both elements were looked for, because a missing element would
    // give npos and make the comparison meaningless.
    EXPECT_LT(text.find("<HistoCity>"), text.find("<HistoGem>")) << text;
    history.Exit();
}
