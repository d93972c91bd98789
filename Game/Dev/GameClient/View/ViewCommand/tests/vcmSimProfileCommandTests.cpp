// The simulation profile command: its texts, the profile range it gives the time
// manager, and the scene drawing it stops and resumes.
#include <fstream>
#include <memory>
#include <string>

#include "TestSupport/tfTestSupport.h"
#include "ccmCommandDesc.h"
#include "ggRenderFlags.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "vcmCommandSimProfile.h"
#include "vcmViewTestReceivers.h"

namespace
{
// Runs the command on texts alone; the tests that execute it set up the time manager or render
// flags they need themselves.
class SimProfileCommand : public vcmViewCommandFixture
{
protected:
    bool Init(vcmCommandSimProfile& command, const char* first, const char* second)
    {
        return InitWith(command, first, second);
    }
    ccmCommandDesc m_Desc{oxFixedString("SIMPROFILE"), 30};
};
} // namespace

TEST_F(SimProfileCommand, TextsGiveTheKindTheRangeAndTheLoad)
{
    struct Row
    {
        const char* m_szFirst;
        const char* m_szSecond; // null: absent
        bool m_bAccepted;
        s32 m_iType;
        s32 m_iTurns;
        s32 m_iStep;
        s32 m_iStress; // -1: not looked at
    };
    // SETOPTIONS takes "turns;step": a piece that is no number keeps its default, 2 turns or step
    // -1, and a third piece is ignored, so "x;3;9" gives 2 and 3. The kind may also be a number,
    // as "0" shows, but words must match in letter case. STRESS needs an argument, by word or
    // number.
    const Row rows[] = {
        {"SETOPTIONS", nullptr, true, 0, 2, -1, -1},    {"SETOPTIONS", "5", true, 0, 5, -1, -1},
        {"SETOPTIONS", "5;3", true, 0, 5, 3, -1},       {"SETOPTIONS", "x;3;9", true, 0, 2, 3, -1},
        {"SETOPTIONS", "4;y", true, 0, 4, -1, -1},      {"0", "3", true, 0, 3, -1, -1},
        {"STRESS", "QUITJOB", true, 1, -1, -1, 1},      {"STRESS", "2", true, 1, -1, -1, 2},
        {"STRESS", "quitjob", false, -1, -1, -1, -1}, // letter case counts
        {"STRESS", nullptr, false, -1, -1, -1, -1},     {"RENDER", "0", true, 2, -1, -1, -1},
        {"setoptions", nullptr, false, -1, -1, -1, -1}, {"PROFILE", nullptr, false, -1, -1, -1, -1},
        {nullptr, nullptr, false, -1, -1, -1, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szFirst ? row.m_szFirst : "(none)") + " " +
                     (row.m_szSecond ? row.m_szSecond : "(none)"));
        vcmCommandSimProfile command(&m_Desc);
        EXPECT_EQ(row.m_bAccepted, Init(command, row.m_szFirst, row.m_szSecond));
        if (!row.m_bAccepted)
            continue;
        EXPECT_EQ(row.m_iType, (s32)command.GetType().GetValue());
        // A turn count of -1 marks rows where neither value is looked at. In the SETOPTIONS rows a
        // step of -1 is a real expectation: no single step was chosen.
        if (row.m_iTurns >= 0)
        {
            EXPECT_EQ(row.m_iTurns, command.GetTurnCount());
            EXPECT_EQ(row.m_iStep, command.GetStepToProfile());
        }
        if (row.m_iStress >= 0)
        {
            EXPECT_EQ(row.m_iStress, (s32)command.GetStressType().GetValue());
        }
    }
    // RENDER keeps the field when its argument is no number.
    vcmCommandSimProfile render(&m_Desc);
    // One command is set up three times, in this order: "0" makes the field false, "on" has to
    // leave it so, and "7" shows that a number other than 1 also switches it on.
    ASSERT_TRUE(Init(render, "RENDER", "0"));
    EXPECT_FALSE(render.GetRenderEnabled());
    ASSERT_TRUE(Init(render, "RENDER", "on"));
    EXPECT_FALSE(render.GetRenderEnabled());
    ASSERT_TRUE(Init(render, "RENDER", "7"));
    EXPECT_TRUE(render.GetRenderEnabled());
}

TEST_F(SimProfileCommand, SetOptionsProfilesTheNextTurns)
{
    const std::string root = tfTestTempRoot();
    // Two steps a turn, so the step numbers are 0 and 1 and the "3;1" below names the second one.
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // Init reads them.
    std::ofstream(root + "/spc_settings.cfg") << "<Time><StepTime>1</StepTime><TurnStepCount>2</TurnStepCount></Time>";
    std::ofstream(root + "/spc_functions.cfg") << "<SimFunction>Work</SimFunction>";
    // The config points to the other two files by full path and names the timer "Sim" both as the
    // simulation timer and in the list.
    std::ofstream(root + "/spc_config.cfg")
        << "<TimeManager><Config><SimTimerName>Sim</SimTimerName></Config><TimerList><Timer><Name>Sim</Name>"
           "<SimFunctionFile>"
        << root << "/spc_functions.cfg</SimFunctionFile><TimerSettingFile>" << root
        << "/spc_settings.cfg</TimerSettingFile></Timer></TimerList></TimeManager>";
    vcmCommandSimProfile command(&m_Desc);
    ASSERT_TRUE(Init(command, "SETOPTIONS", "3;1"));
    // Without a time manager nothing happens.
    EXPECT_TRUE(command.Execute());
    scTimeManager time;
    time.SetConfigFile((root + "/spc_config.cfg").c_str());
    ASSERT_TRUE(time.Init());
    // The range starts after the current turn: standing at turn 6, three turns cover 7, 8 and 9.
    time.GetActiveTimer()->SetCounters(6, 0, 0);
    EXPECT_EQ(0u, time.GetProfileTurnCount());
    EXPECT_TRUE(command.Execute());
    EXPECT_EQ(3u, time.GetProfileTurnCount());
    // Turns 7 to 9, step 1 only, once the filter is on.
    time.SetProfileFilter(true);
    struct Row
    {
        u32 m_uTurn, m_uStep;
        bool m_bProfiled;
    };
    // Turn 6 is the one the command ran in and 10 lies past the end; turn 7 at step 0 is inside
    // the range but has the wrong step.
    for (const Row& row : {Row{6, 1, false}, Row{7, 0, false}, Row{7, 1, true}, Row{9, 1, true}, Row{10, 1, false}})
    {
        time.GetActiveTimer()->SetCounters(row.m_uTurn, row.m_uStep, 0);
        EXPECT_EQ(row.m_bProfiled, time.IsStepProfiled()) << row.m_uTurn << " " << row.m_uStep;
    }
    // A count below one covers no turn, whatever the step.
    ASSERT_TRUE(Init(command, "SETOPTIONS", "-3;-7"));
    EXPECT_TRUE(command.Execute());
    // The negative count must come out as 0; kept as an unsigned number, -3 would be a huge range.
    EXPECT_EQ(0u, time.GetProfileTurnCount());
    EXPECT_FALSE(time.IsStepProfiled());
    time.Exit();
}

TEST_F(SimProfileCommand, RenderStopsAndResumesTheSceneDrawing)
{
    // The published flags are a local object, so the earlier pointer is kept and put back before
    // this one goes out of scope.
    ggRenderFlags flags;
    ggRenderFlags* previous = ggGetRenderFlags();
    ggPublishRenderFlags(&flags);
    // Drawing starts switched on, so "0" makes a real change first and "1" then has something to
    // resume.
    EXPECT_TRUE(flags.Get(ggERenderFlag_DisplayRender));
    for (const char* value : {"0", "1"})
    {
        vcmCommandSimProfile command(&m_Desc);
        ASSERT_TRUE(Init(command, "RENDER", value));
        EXPECT_TRUE(command.Execute());
        EXPECT_EQ(value[0] == '1', flags.Get(ggERenderFlag_DisplayRender)) << value;
    }
    ggPublishRenderFlags(previous);
}
