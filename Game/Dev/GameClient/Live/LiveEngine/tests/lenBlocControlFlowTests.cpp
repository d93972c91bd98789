/*
 * Builds small trees of bloc definitions, makes running blocs from them with lenRun and drives
 * those with a fixed live delta, then compares statuses, update counts, Lua globals and log
 * entries with values worked out by hand. Where an exact number of updates hangs on a timer, the
 * delta is a power of two such as 0.125, so the timer reaches zero without rounding. A tree is
 * declared before its bloc in each test and is therefore destroyed after it. Scripts leave their
 * tallies in globals of the fixture's Lua state, where Number reads them.
 */
#include <gtest/gtest.h>

#include <string>

#include "lenBloc.h"
#include "lenBloc_Flow.h"
#include "lenBloc_Function.h"
#include "lenFlowTestSupport.h"
#include "oxLog.h"

namespace
{
class ControlFlow : public lenScriptBlocTest
{
protected:
    // Updates until the bloc is DONE (at most limit updates); the number of updates.
    static int UpdatesUntilDone(lenBloc& bloc, const cglTimeDesc& time, int limit = 10000)
    {
        // Counts from 1, so the update that returns DONE is itself included: a bloc that ends in
        // its first update gives 1.
        for (int i = 1; i <= limit; ++i)
            if (bloc.Update(time) == lenEBlocStatus_DONE)
                return i;
        // No expected count is negative, so a bloc that never ends fails the comparison instead of
        // hanging the test.
        return -1;
    }
};

TEST_F(ControlFlow, ASerialOfLogLogTimerStartsAllThreeInTheFirstUpdate)
{
    // Each LOG ends in the update that starts it, so the SERIAL walks past both and reaches the
    // TIMER, which alone keeps it RUNNING with 0.9 s left.
    lenDefinitionPtr tree(
        lenMake(lenEBlocType_SERIAL, {lenMake(lenEBlocType_LOG), lenMake(lenEBlocType_LOG), lenTimer(1.0f)}));
    lenBlocPtr bloc = lenRun(*tree);
    ASSERT_NE(nullptr, bloc);
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(lenLiveFrame(0.1f)));
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->GetChild(0)->GetStatus());
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->GetChild(1)->GetStatus());
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->GetChild(2)->GetStatus());
}

TEST_F(ControlFlow, ALoopRunsItsChildCountTimes)
{
    // Deltas of 1/8 s add up exactly. A TIMER of 1 s alone takes 8 updates; each pass after the
    // first begins in the update in which the previous one ended and takes its delta there.
    struct Case
    {
        s32 m_iCount;
        int m_iUpdates;
        // Status of the child once the loop is DONE; STARTING shows that it was never updated.
        lenEBlocStatus m_eChildAfter;
    };
    // Three passes end in updates 8, 15 and 22: the first takes eight deltas, the later ones seven
    // more each as they share one. A count of 0 still costs one update, the one in which the loop
    // reports DONE.
    const Case cases[] = {
        {3, 8 + 7 + 7, lenEBlocStatus_DONE},
        {2, 8 + 7, lenEBlocStatus_DONE},
        {1, 8, lenEBlocStatus_DONE},
        {0, 1, lenEBlocStatus_STARTING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iCount);
        lenDefinitionPtr tree(lenLoop(c.m_iCount, {lenTimer(1.0f)}));
        lenBlocPtr bloc = lenRun(*tree);
        ASSERT_NE(nullptr, bloc);
        EXPECT_EQ(c.m_iUpdates, UpdatesUntilDone(*bloc, lenLiveFrame(0.125f)));
        EXPECT_EQ(c.m_eChildAfter, bloc->GetChild(0)->GetStatus());
    }
    // With deltas of 0.1 s: three passes of 1 s of live time, two of its deltas shared.
    lenDefinitionPtr tree(lenLoop(3, {lenTimer(1.0f)}));
    lenBlocPtr bloc = lenRun(*tree);
    const int updates = UpdatesUntilDone(*bloc, lenLiveFrame(0.1f));
    // Ten deltas for the first pass and nine for each later one make 28. A delta of 0.1 has no
    // exact binary form, so rounding may ask for one more.
    EXPECT_GE(updates, 28);
    EXPECT_LE(updates, 29);
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(ControlFlow, ALoopKnowsItsFirstAndLastPass)
{
    lenDefinitionPtr tree(lenLoop(3, {lenTimer(1.0f)}));
    lenBlocPtr bloc = lenRun(*tree);
    auto* loop = static_cast<lenBloc_Loop*>(bloc.get());
    const cglTimeDesc frame = lenLiveFrame(0.5f);
    // Passes end in updates 2, 3 and 4 (each later pass begins where the previous ended).
    const bool first[] = {true, false, false};
    // The flags are read after the update, when the next pass has already begun: update 2 ends the
    // first pass at 1.0 s and leaves the loop in its second, which is neither first nor last.
    const bool last[] = {false, false, true};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(frame));
        EXPECT_EQ(first[i], loop->IsFirstPass());
        EXPECT_EQ(last[i], loop->IsLastPass());
    }
    // The third pass took its first 0.5 s in update 3 and ends with this delta.
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(frame));

    // With a count of -1 the flags don't follow the passes: from update 2 on each update ends one
    // pass and starts another, yet after all five the loop still reports a first pass and no last
    // one.
    lenDefinitionPtr endless(lenLoop(-1, {lenTimer(1.0f)}));
    lenBlocPtr other = lenRun(*endless);
    for (int i = 0; i < 5; ++i)
    {
        other->Update(frame);
        EXPECT_TRUE(static_cast<lenBloc_Loop*>(other.get())->IsFirstPass());
        EXPECT_FALSE(static_cast<lenBloc_Loop*>(other.get())->IsLastPass());
    }
}

TEST_F(ControlFlow, AnEndlessLoopOverAnInstantChildRunsOnePassPerUpdate)
{
    // The script ends in the update that starts it. If the loop chained passes here as it does for
    // a timer, Update would not return; a tally that grows by exactly one per update shows that it
    // stops after one.
    lenDefinitionPtr tree(lenLoop(-1, {lenLua("passes = (passes or 0) + 1")}));
    lenBlocPtr bloc = lenRun(*tree);
    ASSERT_NE(nullptr, bloc);
    for (int i = 1; i <= 100; ++i)
    {
        ASSERT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime));
        ASSERT_EQ(double(i), Number("passes"));
    }
}

TEST_F(ControlFlow, AnEndlessLoopStartsTheNextPassInTheUpdateThePreviousEnded)
{
    lenDefinitionPtr tree(
        lenLoop(-1, {lenMake(lenEBlocType_SERIAL, {lenTimer(0.25f), lenLua("ends = (ends or 0) + 1")})}));
    lenBlocPtr bloc = lenRun(*tree);
    const cglTimeDesc frame = lenLiveFrame(0.125f);
    bloc->Update(frame);
    // The 0.25 s timer takes two deltas, so this update ends it, runs the script behind it and
    // starts the next pass.
    bloc->Update(frame);
    EXPECT_EQ(1.0, Number("ends"));
    // The new pass began in that update: its timer has taken one delta already.
    auto* timer = static_cast<lenBloc_Timer*>(bloc->GetChild(0)->GetChild(0));
    EXPECT_EQ(lenEBlocStatus_RUNNING, timer->GetStatus());
    EXPECT_FLOAT_EQ(0.125f, timer->GetRemaining());
}

TEST_F(ControlFlow, ACountBelowMinusOneCountsAsZeroWithOneError)
{
    lenDefinitionPtr tree(lenLoop(-5, {lenLua("ran = true")}));
    lenBlocPtr bloc = lenRun(*tree);
    ASSERT_NE(nullptr, bloc);
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
    // A second run after Reset ends the same way, and the count of one below shows that the error
    // is not logged again.
    bloc->Reset();
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "[lenBloc_Loop] OnStart : 'count' -5 below -1 counts as 0."));
    // Reading a global pushes it on the Lua stack, and nil means that the script never ran, so no
    // pass was made. The pop afterwards keeps the stack balanced.
    lua_getglobal(L, "ran");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(ControlFlow, AWhileRunsItsBodyWhileTheConditionHolds)
{
    // true, true, false: the body runs twice to its end, the third evaluation ends it.
    lenDefinitionPtr tree(lenMake(
        lenEBlocType_WHILE, {lenLua("n = (n or 0) + 1 return n < 3"),
                             lenMake(lenEBlocType_SERIAL, {lenTimer(0.25f), lenLua("bodies = (bodies or 0) + 1")})}));
    lenBlocPtr bloc = lenRun(*tree);
    ASSERT_NE(nullptr, bloc);
    // The two bodies need two deltas of 0.125 s each, which makes four updates, and one more goes
    // by in which no body advances. Passes of a WHILE thus don't overlap in one update as those of
    // a LOOP do.
    EXPECT_EQ(5, UpdatesUntilDone(*bloc, lenLiveFrame(0.125f)));
    EXPECT_EQ(3.0, Number("n"));
    EXPECT_EQ(2.0, Number("bodies"));
}

TEST_F(ControlFlow, AWhileWithoutBodyRunsOnAfterOneTrue)
{
    lenDefinitionPtr tree(lenMake(lenEBlocType_WHILE, {lenLua("n = (n or 0) + 1 return true")}));
    lenBlocPtr bloc = lenRun(*tree);
    // The WHILE stays RUNNING although it has no body to wait for, and its condition is not
    // evaluated again: n is still 1 after 50 updates.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime));
    EXPECT_EQ(1.0, Number("n"));
}

TEST_F(ControlFlow, AnIfEndsAtOnceWhenItsConditionTurnsFalse)
{
    // An IF evaluates its condition in each update, also while the body runs: k is 1 and 2 in the
    // first two and 3 in the third, where k < 3 fails and ends the bloc. The 10 s timer is far too
    // long to end it instead.
    lenDefinitionPtr tree(lenMake(lenEBlocType_IF, {lenLua("k = (k or 0) + 1 return k < 3"), lenTimer(10.0f)}));
    lenBlocPtr bloc = lenRun(*tree);
    const cglTimeDesc frame = lenLiveFrame(0.1f);
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(frame));
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(frame));
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(frame));
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->GetChild(1)->GetStatus()) << "the body is left unfinished";
    EXPECT_EQ(3.0, Number("k"));
}

TEST_F(ControlFlow, AnIfWithATimerConditionRunsItsBodyForTheTimer)
{
    lenDefinitionPtr tree(
        lenMake(lenEBlocType_IF,
                {lenTimer(2.0f),
                 lenLoop(-1, {lenMake(lenEBlocType_SERIAL, {lenTimer(0.125f), lenLua("steps = (steps or 0) + 1")})})}));
    lenBlocPtr bloc = lenRun(*tree);
    // 2 s at 0.125 s a step. A condition that is still running counts as holding, and one delta
    // uses up the inner timer of the body, which gives one step per update.
    EXPECT_EQ(16, UpdatesUntilDone(*bloc, lenLiveFrame(0.125f)));
    // The body advanced in each update while the timer ran, not in the one in which it ended.
    EXPECT_EQ(15.0, Number("steps"));
}

TEST_F(ControlFlow, AnIfEndsWithItsBody)
{
    lenDefinitionPtr tree(lenMake(lenEBlocType_IF, {lenLua("return true"), lenTimer(0.25f)}));
    lenBlocPtr bloc = lenRun(*tree);
    // The condition stays true, so only the body can end the bloc: its 0.25 s take two deltas.
    EXPECT_EQ(2, UpdatesUntilDone(*bloc, lenLiveFrame(0.125f)));
}

TEST_F(ControlFlow, AParallelUpdatesAllItsChildrenUntilAllAreDone)
{
    lenDefinitionPtr tree(lenMake(lenEBlocType_PARALLEL, {lenTimer(0.25f), lenTimer(0.5f)}));
    lenBlocPtr bloc = lenRun(*tree);
    const cglTimeDesc frame = lenLiveFrame(0.125f);
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(frame));
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(frame));
    // The timers end in updates 2 and 4. The shorter one is finished here, but the bloc waits for
    // the longer.
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->GetChild(0)->GetStatus());
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->GetChild(1)->GetStatus());
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(frame));
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(frame));

    lenDefinitionPtr empty(lenMake(lenEBlocType_PARALLEL));
    lenBlocPtr none = lenRun(*empty);
    // With no child there is nothing to wait for. Unlike an empty LOOP, WHILE or IF, an empty
    // PARALLEL logs no error.
    EXPECT_EQ(lenEBlocStatus_DONE, none->Update(frame));
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(ControlFlow, BadChildCountsAreReported)
{
    struct Case
    {
        lenEBlocType m_eType;
        int m_iChildren;
        s32 m_iLogType;
        const char* m_szText;
        lenEBlocStatus m_eAfterFirstUpdate;
    };
    // With no child the bloc ends at once. With too many the error is logged, but the bloc runs on
    // with those it can use: one for a LOOP, two for a WHILE or an IF.
    const Case cases[] = {
        {lenEBlocType_LOOP, 0, oxLogType_ERROR, "[lenBloc_Loop] OnStart : empty bloc!", lenEBlocStatus_DONE},
        {lenEBlocType_LOOP, 2, oxLogType_ERROR,
         "[lenBloc_Loop] OnStart : too many blocs! will only execute the first one.", lenEBlocStatus_RUNNING},
        {lenEBlocType_WHILE, 0, oxLogType_ERROR, "[lenBloc_While] OnStart : empty bloc!", lenEBlocStatus_DONE},
        {lenEBlocType_WHILE, 3, oxLogType_ERROR,
         "[lenBloc_While] OnStart : too many blocs! will only use the first two.", lenEBlocStatus_RUNNING},
        {lenEBlocType_IF, 0, oxLogType_ERROR, "[lenBloc_If] OnStart : empty bloc!", lenEBlocStatus_DONE},
        {lenEBlocType_IF, 3, oxLogType_ERROR, "[lenBloc_If] OnStart : too many blocs! will only use the first two.",
         lenEBlocStatus_RUNNING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szText);
        // The log gathers entries across the rows, while the counts below are meant for one row.
        m_oLog.Clear();
        lenDefinitionPtr tree(lenMake(c.m_eType));
        // Conditions that hold; timers that outlast the first update.
        for (int i = 0; i < c.m_iChildren; ++i)
            tree->AddChild(i == 0 && c.m_eType != lenEBlocType_LOOP ? lenLua("return true") : lenTimer(1.0f));
        lenBlocPtr bloc = lenRun(*tree);
        ASSERT_NE(nullptr, bloc);
        EXPECT_EQ(c.m_eAfterFirstUpdate, bloc->Update(lenLiveFrame(0.1f)));
        EXPECT_EQ(1u, m_oLog.Count(c.m_iLogType, c.m_szText));
        // Counting by type as well shows that the expected text is the only error of the row.
        EXPECT_EQ(1u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
        // The children past the used ones are never updated.
        for (u32 i = c.m_eType == lenEBlocType_LOOP ? 1u : 2u; i < bloc->GetChildCount(); ++i)
            EXPECT_EQ(lenEBlocStatus_STARTING, bloc->GetChild(i)->GetStatus());
    }
}
} // namespace
