/*
 * Takes clSimpleton through its stages in order, then takes each step from the stages it does not
 * expect. The second test crosses a table of steps with a table of paths: the path brings a new
 * object to a stage, the step is taken, and its answer, target and single report are checked.
 * Clearing the log in between ties each count to one event.
 */
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "clSimpleton.h"

#include <vector>

namespace
{
const char* kWrongState = "wrong/corrupted internal state.";
}

TEST(clSimpleton, StepsFromTheWrongStageAreReportedButTaken)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    {
        // The inner scope ends the object before the log is read, so the destructor's check is
        // covered too.
        clSimpleton s;
        EXPECT_EQ(clSimpleton::EState_INSTANCE, s.GetInternalState());
        EXPECT_TRUE(s.Init());
        EXPECT_TRUE(s.Start());
        EXPECT_TRUE(s.Shutdown());
        EXPECT_TRUE(s.Destroy());
        EXPECT_EQ(clSimpleton::EState_INSTANCE, s.GetInternalState());
    }
    EXPECT_TRUE(log.m_Records.empty());

    {
        clSimpleton s;
        EXPECT_TRUE(s.Start());
        EXPECT_EQ(clSimpleton::EState_STAGE2, s.GetInternalState());
        EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_STAGE1 == m_eInternalState)"));
        log.Clear();
    } // destroyed in STAGE2
    // Only the destructor can have left this record, as the log was cleared just before the scope
    // ended.
    EXPECT_EQ(1u, log.m_Records.size());
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_INSTANCE == m_eInternalState)"));
    EXPECT_EQ("LIVE", log.m_Records[0].m_sModule);
}

// Every step taken from each stage it does not expect: one report naming the expected
// stage, the step's target stage reached and the answer true.
TEST(clSimpleton, EachStepFromEachWrongStage)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    using Step = bool (clSimpleton::*)();
    // The condition text depends on the expected stage alone, so Start and Destroy share one text
    // and differ in their target.
    const struct
    {
        const char* m_szStep;
        Step m_pStep;
        s32 m_iExpected;
        s32 m_iTarget;
        const char* m_szCondition;
    } steps[] = {
        {"Init", &clSimpleton::Init, clSimpleton::EState_INSTANCE, clSimpleton::EState_STAGE1,
         "( EState_INSTANCE == m_eInternalState)"},
        {"Start", &clSimpleton::Start, clSimpleton::EState_STAGE1, clSimpleton::EState_STAGE2,
         "( EState_STAGE1 == m_eInternalState)"},
        {"Shutdown", &clSimpleton::Shutdown, clSimpleton::EState_STAGE2, clSimpleton::EState_STAGE1,
         "( EState_STAGE2 == m_eInternalState)"},
        {"Destroy", &clSimpleton::Destroy, clSimpleton::EState_STAGE1, clSimpleton::EState_INSTANCE,
         "( EState_STAGE1 == m_eInternalState)"},
    };
    // The steps that bring a new object to each stage.
    const struct
    {
        s32 m_iStage;
        std::vector<Step> m_vPath;
    } stages[] = {
        {clSimpleton::EState_INSTANCE, {}},
        {clSimpleton::EState_STAGE1, {&clSimpleton::Init}},
        {clSimpleton::EState_STAGE2, {&clSimpleton::Init, &clSimpleton::Start}},
    };
    for (const auto& step : steps)
        for (const auto& stage : stages)
        {
            // Skips the one right stage of each step: 4 steps by 3 stages less 4 leaves 8 cases.
            if (stage.m_iStage == step.m_iExpected)
                continue;
            SCOPED_TRACE(testing::Message() << step.m_szStep << " from " << stage.m_iStage);
            clSimpleton s;
            for (Step p : stage.m_vPath)
                (s.*p)();
            // Leaves the step below as the only source of the record counted afterwards.
            log.Clear();
            EXPECT_TRUE((s.*step.m_pStep)());
            // Destroy from STAGE2, for example, ends in INSTANCE without passing STAGE1, and Start
            // from STAGE2 stays there but is reported all the same.
            EXPECT_EQ(step.m_iTarget, s.GetInternalState());
            EXPECT_EQ(1u, log.m_Records.size());
            EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, step.m_szCondition));
            // Back to INSTANCE so that the destruction is quiet.
            if (s.GetInternalState() == clSimpleton::EState_STAGE2)
                s.Shutdown();
            // Comes second on purpose of order: an object in STAGE2 has just dropped to STAGE1 and
            // is taken on to INSTANCE here.
            if (s.GetInternalState() == clSimpleton::EState_STAGE1)
                s.Destroy();
            log.Clear();
        }
    EXPECT_TRUE(log.m_Records.empty());
}
