/*
 * Runs switch blocs over three probe cases and checks which case is current, started or stopped
 * after each update. A probe asks for another case from inside its own execution through the
 * static s_SwitchCase, which finds its target on a static stack of the switches being updated. The
 * fixture creates that stack before each test and destroys it after the blocs. Faulty requests are
 * checked by their exact text in the recording log.
 */
#include <gtest/gtest.h>

#include <string>

#include "cbPools.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBlocTestSupport.h"
#include "lenBloc_Switch.h"
#include "lsnSayneteManager.h"
#include "oxMem.h"

namespace
{
const char* const kNoCase = "[lenBloc_Switch] s_SwitchCase : no case found in expression '%s'";
const char* const kNoSwitch = "[lenBloc_Switch] s_SwitchCase : no matching switch bloc found in expression '%s'";
const char* const kOutOfRange = "[lenBloc_Switch] s_SwitchCase : switch case out of range in expression '%s'";

// Builds the expected log line by putting the expression in place of the first "%s". The format
// must contain one, since std::string::replace throws when find returns npos.
std::string Text(const char* format, const std::string& expression)
{
    std::string out(format);
    out.replace(out.find("%s"), 2, expression);
    return out;
}

class SwitchBloc : public lenBlocTest
{
protected:
    void SetUp() override
    {
        lenBlocTest::SetUp();
        lenBloc_Switch::s_CreateSwitchStack();
        for (u32 i = 0; i < 3; ++i)
            m_oCaseDefinitions[i].SetName(kNames[i]);
    }
    // The blocs go first, while the stack, the property manager and their definitions still exist.
    void TearDown() override
    {
        for (lenBloc_Switch* made : m_vMade)
            lenBloc::s_Destroy(made);
        lenBloc_Switch::s_DestroySwitchStack();
        lenBlocTest::TearDown();
    }

    // A switch of the definition with three probe cases named "first", "second", "third".
    lenBloc_Switch* MakeSwitch(lenBlocDefinition_Switch& definition, lenProbeBloc* cases[3])
    {
        // The switch owns the probes appended here, so the pointers in cases are valid only as
        // long as the switch is. The switch itself is not yet registered for cleanup; Started does
        // that.
        lenBloc_Switch* bloc = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
        bloc->Init(&definition);
        for (u32 i = 0; i < 3; ++i)
            cases[i] = AddProbe(*bloc, m_oCaseDefinitions[i]);
        return bloc;
    }
    // Starts the bloc and hands it to TearDown for destruction. A test that destroys it earlier
    // must also take it out of m_vMade, or it would be destroyed twice.
    lenBloc_Switch* Started(lenBloc_Switch* bloc)
    {
        bloc->Start(nullptr);
        m_vMade.push_back(bloc);
        return bloc;
    }

    static constexpr const char* kNames[3] = {"first", "second", "third"};
    // The probes are initialised with pointers to these definitions. As members they outlive the
    // blocs, which TearDown destroys.
    lenBlocDefinition m_oCaseDefinitions[3] = {lenBlocDefinition(lenEBlocType_DEFINITION),
                                               lenBlocDefinition(lenEBlocType_DEFINITION),
                                               lenBlocDefinition(lenEBlocType_DEFINITION)};
    lenBlocDefinition_Switch m_oDefinition;
    std::vector<lenBloc_Switch*> m_vMade;
};

// Index 5 does not exist among three children, so the switch logs one error and runs child 0
// instead of failing. The last check shows that a switch is on the stack only while it updates,
// not from its start to its end.
TEST_F(SwitchBloc, ACaseParameterOutOfBoundsStartsTheFirstChild)
{
    m_oDefinition.SetCase(5);
    lenProbeBloc* cases[3];
    lenBloc_Switch* bloc = Started(MakeSwitch(m_oDefinition, cases));
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime));
    EXPECT_EQ(1u,
              m_oLog.Count(oxLogType_ERROR, "[lenBloc_Switch] OnStart : 'case' parameter out of bounds. Reset to 0."));
    EXPECT_EQ(1, cases[0]->m_iExecutes);
    EXPECT_EQ(0, cases[1]->m_iStarts);
    EXPECT_EQ(0, cases[2]->m_iStarts);
    EXPECT_TRUE(lenBloc_Switch::s_GetSwitchStack()->empty());
}

TEST_F(SwitchBloc, TheSwitchEndsWithItsCase)
{
    m_oDefinition.SetCase(2);
    lenProbeBloc* cases[3];
    lenBloc_Switch* bloc = Started(MakeSwitch(m_oDefinition, cases));
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime));
    EXPECT_EQ(1, cases[2]->m_iExecutes);
    // The case now answers that it has finished, and the switch must report DONE in that same
    // update.
    cases[2]->m_bExecuteAnswer = false;
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
    EXPECT_EQ(0, cases[0]->m_iStarts);
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(SwitchBloc, ACaseChangedFromInsideTheCaseStartsAtTheNextUpdate)
{
    struct Row
    {
        const char* expression;
        bool askerEnds; // the asking case finishes in the same update
        u32 selected;
    };
    // By index, by name without regard to case, with a leading delimiter, an index with blanks
    // and a sign, no digits (0): the switch never ends in the update of the request.
    const Row rows[] = {
        {"#1", false, 1}, {"SECOND", false, 1}, {":third", true, 2}, {"# +2", false, 2}, {"#", true, 0}};
    for (const Row& row : rows)
    {
        lenProbeBloc* cases[3];
        lenBloc_Switch* bloc = Started(MakeSwitch(m_oDefinition, cases));
        // The request comes from inside the execution of case 0, when the switch is on the stack
        // and can be found.
        cases[0]->m_fDuringExecute = [&] { lenBloc_Switch::s_SwitchCase(row.expression); };
        cases[0]->m_bExecuteAnswer = !row.askerEnds;
        EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime)) << row.expression;
        EXPECT_EQ(row.selected, bloc->GetCurrentCase()) << row.expression;
        // The value -1 means that no request is waiting: it was already taken over into the
        // current case before Update returned.
        EXPECT_EQ(-1, bloc->GetPendingCase());
        EXPECT_EQ(lenEBlocStatus_STARTING, cases[0]->GetStatus()) << row.expression;
        // A case that ends by itself gets its OnStop. One that is still running when it is
        // replaced goes back to STARTING without that call, so its stop count stays 0.
        EXPECT_EQ(row.askerEnds ? 1 : 0, cases[0]->m_iStops) << row.expression;
        for (u32 i = 1; i < 3; ++i)
            EXPECT_EQ(0, cases[i]->m_iStarts) << row.expression;

        // Removes the request, otherwise case 0 would ask again when the row selects it once more.
        cases[0]->m_fDuringExecute = nullptr;
        cases[0]->m_bExecuteAnswer = true;
        EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime));
        // Case 0 has already started once in the first update. For the row "#" it has 2 starts in
        // total, and taking off 1 leaves the one start that every row expects.
        EXPECT_EQ(1, cases[row.selected]->m_iStarts - (row.selected == 0 ? 1 : 0)) << row.expression;
        EXPECT_EQ(lenEBlocStatus_RUNNING, cases[row.selected]->GetStatus()) << row.expression;
    }
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(SwitchBloc, NestedSwitchesAreChosenByName)
{
    struct Row
    {
        const char* expression;
        u32 outer;
        u32 inner;
    };
    // A name before the delimiter picks the switch, without regard to case; without one the
    // innermost switch answers. So "a/second" moves A to its case 1, while "#1" moves B to case 1
    // and leaves A at 0.
    const Row rows[] = {{"A:#1", 1, 0}, {"a/second", 1, 0}, {"#1", 0, 1}, {"B;third", 0, 2}};
    for (const Row& row : rows)
    {
        // A (outer) runs B as its case 0; B's case 0 asks.
        lenBlocDefinition_Switch outerDefinition;
        outerDefinition.SetName("A");
        lenBlocDefinition_Switch innerDefinition;
        innerDefinition.SetName("B");
        lenBloc_Switch* outer = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
        outer->Init(&outerDefinition);
        lenProbeBloc* innerCases[3];
        lenBloc_Switch* inner = MakeSwitch(innerDefinition, innerCases);
        // The inner switch must be added first to become case 0. The two probes after it take
        // indices 1 and 2, with the names "second" and "third".
        outer->AddChild(inner);
        AddProbe(*outer, m_oCaseDefinitions[1]);
        AddProbe(*outer, m_oCaseDefinitions[2]);
        Started(outer);
        innerCases[0]->m_fDuringExecute = [&] {
            EXPECT_EQ(2u, lenBloc_Switch::s_GetSwitchStack()->size());
            lenBloc_Switch::s_SwitchCase(row.expression);
        };
        EXPECT_EQ(lenEBlocStatus_RUNNING, outer->Update(m_oTime)) << row.expression;
        EXPECT_EQ(row.outer, outer->GetCurrentCase()) << row.expression;
        EXPECT_EQ(row.inner, inner->GetCurrentCase()) << row.expression;
        // The two definitions are locals of this pass, so the blocs must go before it ends.
        // Destroying the outer switch takes the inner one with it, and the pop keeps TearDown from
        // destroying it again.
        lenBloc::s_Destroy(outer);
        m_vMade.pop_back();
    }
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(SwitchBloc, BadExpressionsAreReportedAndKeepTheCurrentCase)
{
    struct Row
    {
        std::string expression;
        const char* report;
    };
    // With three cases "#3" is the first index past the end, and a name that fits no case counts
    // as out of range too. "#2147483648" is one more than a signed 32-bit integer holds. "C:#1"
    // names a switch that is not running, and an expression of delimiters alone holds no case at
    // all.
    const Row rows[] = {
        {"nothing", kOutOfRange},
        {"#7", kOutOfRange},
        {"#3", kOutOfRange},
        {"#-1", kOutOfRange},
        {"#4294967297", kOutOfRange}, // would wrap to 1
        {"#2147483648", kOutOfRange},
        {"#99999999999999999999999", kOutOfRange},
        {"C:#1", kNoSwitch},
        {"::;,./", kNoCase},
        {"", kNoCase},
    };
    for (const Row& row : rows)
    {
        // The counts below are per row, so reports of the row before must be gone.
        m_oLog.Clear();
        lenProbeBloc* cases[3];
        lenBloc_Switch* bloc = Started(MakeSwitch(m_oDefinition, cases));
        cases[0]->m_fDuringExecute = [&] {
            lenBloc_Switch::s_SwitchCase("#2"); // a request the bad one cancels when out of range
            lenBloc_Switch::s_SwitchCase(row.expression.c_str());
        };
        EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime)) << row.expression;
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR_BUILD, Text(row.report, row.expression))) << row.expression;
        // Together with the line above this proves that the expected report is the only one of its
        // type.
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR_BUILD)) << row.expression;
        // Out of range cancels the pending request; the other faults leave it.
        EXPECT_EQ(row.report == kOutOfRange ? 0u : 2u, bloc->GetCurrentCase()) << row.expression;
        // If the request for case 2 was cancelled, case 0 simply goes on running. If it survived,
        // case 0 was replaced and is back at STARTING.
        EXPECT_EQ(row.report == kOutOfRange ? lenEBlocStatus_RUNNING : lenEBlocStatus_STARTING, cases[0]->GetStatus())
            << row.expression;
    }
}

TEST_F(SwitchBloc, OutsideAnySwitchNothingMatches)
{
    // No switch is updating here, so the stack is empty and even a plain index finds no target.
    lenBloc_Switch::s_SwitchCase("#1");
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR_BUILD, Text(kNoSwitch, "#1")));
    // A switch that ran is off the stack again once its update returned.
    lenProbeBloc* cases[3];
    lenBloc_Switch* bloc = Started(MakeSwitch(m_oDefinition, cases));
    bloc->Update(m_oTime);
    lenBloc_Switch::s_SwitchCase("first");
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR_BUILD, Text(kNoSwitch, "first")));
    EXPECT_EQ(-1, bloc->GetPendingCase());
}

// A switch without children has no case to fall back to. It logs the error and is done in its
// first update, so it cannot hold up its parent.
TEST_F(SwitchBloc, AnEmptySwitchIsAnErrorAndEnds)
{
    lenBloc_Switch* bloc = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
    bloc->Init(&m_oDefinition);
    Started(bloc);
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "[lenBloc_Switch] OnStart : empty bloc!"));
}

TEST_F(SwitchBloc, WithoutAStackTheCaseStillRuns)
{
    // Takes away the stack made by SetUp. The case must run all the same; only the request from
    // inside it fails, with the report for no matching switch. TearDown destroys the stack a
    // second time, so that call has to accept a missing one.
    lenBloc_Switch::s_DestroySwitchStack();
    lenProbeBloc* cases[3];
    lenBloc_Switch* bloc = Started(MakeSwitch(m_oDefinition, cases));
    cases[0]->m_fDuringExecute = [] { lenBloc_Switch::s_SwitchCase("#1"); };
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_oTime));
    EXPECT_EQ(0u, bloc->GetCurrentCase());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR_BUILD, Text(kNoSwitch, "#1")));
}
TEST_F(SwitchBloc, TheSayneteManagerMakesAndDeletesTheStack)
{
    lenBloc_Switch::s_DestroySwitchStack();
    {
        lsnSayneteManager manager;
        // Constructing the manager is not enough: the stack appears with Init and is gone after
        // Exit.
        EXPECT_EQ(nullptr, lenBloc_Switch::s_GetSwitchStack());
        EXPECT_TRUE(manager.Init());
        const oxVector<lenBloc_Switch*>* stack = lenBloc_Switch::s_GetSwitchStack();
        ASSERT_NE(nullptr, stack);
        EXPECT_TRUE(stack->empty());
        // Init must reserve room for at least 8 nested switches.
        EXPECT_LE(8u, stack->capacity());
        EXPECT_TRUE(manager.Exit());
        EXPECT_EQ(nullptr, lenBloc_Switch::s_GetSwitchStack());
    }
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}
} // namespace
