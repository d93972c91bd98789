/*
 * Checks how a bloc's status moves from none through starting to running or done, and what its
 * hooks, children and listeners see on the way. Single probes live on the test's stack and are
 * ended with Shutdown and Destroy, while trees live on the heap and end in s_Destroy. Published
 * status messages are gathered in one namespace-level list that is emptied before each test. The
 * order of calls matters: a bloc needs Init before Start, and Start before an update does any
 * work.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cbPools.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBlocStatusMessage.h"
#include "lenBlocTestSupport.h"
#include "lsnPlaybackNotifier.h"
#include "oxMem.h"

namespace
{
std::vector<lenBlocStatusMessage> g_Published;

void RecordStatus() { g_Published.push_back(*lsnTPlaybackNotifier<lenBlocStatusMessage>::GetMessage()); }

class BlocUpdate : public lenBlocTest
{
protected:
    void SetUp() override
    {
        lenBlocTest::SetUp();
        g_Published.clear();
    }
    void TearDown() override
    {
        // Runs after every test, including those that never created a registry, so that no
        // registry carries over to the next one.
        lsnPlaybackNotifier::s_DestroyRegistry();
        lenBlocTest::TearDown();
    }

    // A started probe on a plain definition.
    void StartProbe(lenProbeBloc& probe)
    {
        // The probe refers to the fixture's definition, which outlives it because probes are
        // locals of the test body.
        probe.Init(&m_oDefinition);
        probe.Start(nullptr);
    }
    static void StepDown(lenBloc& bloc)
    {
        bloc.Shutdown();
        bloc.Destroy();
    }

    // SERIAL(SERIAL(SERIAL), SERIAL): every bloc ends in its first update.
    void MakeTree(lenBlocDefinition& root)
    {
        lenBlocDefinition* first = lenBlocDefinition::s_Create(lenEBlocType_SERIAL, nullptr);
        first->AddChild(lenBlocDefinition::s_Create(lenEBlocType_SERIAL, nullptr));
        root.AddChild(first);
        root.AddChild(lenBlocDefinition::s_Create(lenEBlocType_SERIAL, nullptr));
    }
    static void ForEach(lenBloc& bloc, const std::function<void(lenBloc&)>& visit)
    {
        visit(bloc);
        for (u32 i = 0; i < bloc.GetChildCount(); ++i)
            ForEach(*bloc.GetChild(i), visit);
    }

    // This type has no runtime class for the factory to create, so the tests construct probes
    // directly and hand it to Init.
    lenBlocDefinition m_oDefinition{lenEBlocType_DEFINITION};
};

TEST_F(BlocUpdate, TheHooksDecideTheStatusOfTheFirstUpdates)
{
    // The first two fields are the answers given by the start and execute hooks; the rest are the
    // status and call counts expected after the first update.
    struct Row
    {
        bool start;
        bool execute;
        lenEBlocStatus first;
        int executes;
        int stops;
    };
    const Row rows[] = {
        {true, false, lenEBlocStatus_DONE, 1, 1},   // finishes in its first update, OnStop once
        {false, true, lenEBlocStatus_DONE, 0, 0},   // a refused start: neither execution nor stop
        {false, false, lenEBlocStatus_DONE, 0, 0},  // likewise
        {true, true, lenEBlocStatus_RUNNING, 1, 0}, // a base bloc runs and stays running
    };
    for (const Row& row : rows)
    {
        lenProbeBloc probe;
        probe.m_bStartAnswer = row.start;
        probe.m_bExecuteAnswer = row.execute;
        StartProbe(probe);
        EXPECT_EQ(row.first, probe.Update(m_oTime));
        EXPECT_EQ(1, probe.m_iStarts);
        EXPECT_EQ(row.executes, probe.m_iExecutes);
        EXPECT_EQ(row.stops, probe.m_iStops);
        // The second update: a finished bloc calls nothing more, a running one executes again.
        EXPECT_EQ(row.first, probe.Update(m_oTime));
        EXPECT_EQ(1, probe.m_iStarts);
        // Only the running row counts on, from 1 to 2; the finished rows keep the count of their
        // first update, 1 or 0.
        EXPECT_EQ(row.first == lenEBlocStatus_RUNNING ? 2 : row.executes, probe.m_iExecutes);
        EXPECT_EQ(row.stops, probe.m_iStops);
        StepDown(probe);
    }
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

TEST_F(BlocUpdate, ABlocNeverStartedStaysNone)
{
    lenProbeBloc probe;
    probe.Init(&m_oDefinition);
    EXPECT_EQ(lenEBlocStatus_NONE, probe.Update(m_oTime));
    EXPECT_EQ(0, probe.m_iStarts);
    EXPECT_EQ(0, probe.m_iExecutes);
    probe.Destroy();
}

TEST_F(BlocUpdate, ResetPutsAFinishedTreeBackToStarting)
{
    lenBlocDefinition root(lenEBlocType_SERIAL);
    MakeTree(root);
    lenBloc* tree = lenBloc::s_Create(lenEBlocType_SERIAL, &root);
    ASSERT_NE(nullptr, tree);
    EXPECT_TRUE(tree->Start(nullptr));
    // One update is enough for all four blocs: a serial bloc goes on to its next child within the
    // same update when a child is done.
    EXPECT_EQ(lenEBlocStatus_DONE, tree->Update(m_oTime));
    int blocs = 0;
    ForEach(*tree, [&](lenBloc& bloc) {
        ++blocs;
        EXPECT_EQ(lenEBlocStatus_DONE, bloc.GetStatus());
    });
    EXPECT_EQ(4, blocs);
    EXPECT_TRUE(tree->Reset());
    ForEach(*tree, [](lenBloc& bloc) { EXPECT_EQ(lenEBlocStatus_STARTING, bloc.GetStatus()); });
    // No second Start is needed after Reset; the next update runs the tree to its end again.
    EXPECT_EQ(lenEBlocStatus_DONE, tree->Update(m_oTime));
    lenBloc::s_Destroy(tree);
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

TEST_F(BlocUpdate, StartHandsTheContextToEveryBlocAndShutdownTakesItBack)
{
    lenBlocDefinition root(lenEBlocType_SERIAL);
    MakeTree(root);
    lenBloc* tree = lenBloc::s_Create(lenEBlocType_SERIAL, &root);
    ASSERT_NE(nullptr, tree);
    ForEach(*tree, [](lenBloc& bloc) {
        EXPECT_EQ(lenEBlocStatus_NONE, bloc.GetStatus());
        EXPECT_EQ(clSimpleton::EState_STAGE1, bloc.GetInternalState());
    });
    EXPECT_EQ(tree, tree->GetChild(0)->GetParent());
    EXPECT_EQ(tree->GetChild(0), tree->GetChild(0)->GetChild(0)->GetParent());
    // Only its address is compared; Shutdown clears the pointers and the tree is destroyed while
    // the context is still in scope.
    clSimpleton context;
    EXPECT_TRUE(tree->Start(&context));
    ForEach(*tree, [&](lenBloc& bloc) {
        EXPECT_EQ(&context, bloc.GetContext());
        EXPECT_EQ(lenEBlocStatus_STARTING, bloc.GetStatus());
        EXPECT_EQ(clSimpleton::EState_STAGE2, bloc.GetInternalState());
    });
    EXPECT_TRUE(tree->Shutdown());
    ForEach(*tree, [](lenBloc& bloc) { EXPECT_EQ(nullptr, bloc.GetContext()); });
    lenBloc::s_Destroy(tree);
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

TEST_F(BlocUpdate, ChildrenWithoutARuntimeClassAreLeftOut)
{
    lenBlocDefinition root(lenEBlocType_SERIAL);
    root.AddChild(lenBlocDefinition::s_Create(lenEBlocType_DEFINITION, nullptr));
    // The serial bloc under the left-out child is lost with it and not moved up to the root.
    root.GetChild(0)->AddChild(lenBlocDefinition::s_Create(lenEBlocType_SERIAL, nullptr));
    root.AddChild(lenBlocDefinition::s_Create(lenEBlocType_SWITCH, nullptr));
    root.AddChild(lenBlocDefinition::s_Create(lenEBlocType_SERIAL, nullptr));
    lenBloc* tree = lenBloc::s_Create(lenEBlocType_SERIAL, &root);
    ASSERT_NE(nullptr, tree);
    // Three child definitions give two blocs, so indices shift: the switch at definition index 1
    // becomes bloc 0 and the serial at index 2 becomes bloc 1.
    ASSERT_EQ(2u, tree->GetChildCount());
    EXPECT_EQ(lenEBlocType_SWITCH, tree->GetChild(0)->GetType());
    EXPECT_EQ(lenEBlocType_SERIAL, tree->GetChild(1)->GetType());
    EXPECT_EQ(nullptr, lenBloc::s_Create(lenEBlocType_DEFINITION, &root));
    EXPECT_EQ(nullptr, lenBloc::s_Create(lenEBlocType_V_END, &root));
    EXPECT_EQ(nullptr, lenBloc::s_Create(lenEBlocType_SERIAL, nullptr));
    EXPECT_EQ(1u, m_oLog.CountAsserts("[lenBloc] NULL pointer."));
    lenBloc::s_Destroy(tree);
}

TEST_F(BlocUpdate, DefinitionKindsAnswerThroughTheDefinition)
{
    // Without Init there is no definition to ask, so each answer is false, even for the undefined
    // type.
    lenProbeBloc bare;
    for (lenEBlocType type : {lenEBlocType_UNDEFINED, lenEBlocType_STRUCTURE, lenEBlocType_SERIAL})
        EXPECT_FALSE(bare.IsDefinitionKindOf(type));
    lenBlocDefinition serial(lenEBlocType_SERIAL);
    lenProbeBloc probe;
    probe.Init(&serial);
    EXPECT_TRUE(probe.IsDefinitionKindOf(lenEBlocType_STRUCTURE));
    EXPECT_TRUE(probe.IsDefinitionKindOf(lenEBlocType_SERIAL));
    EXPECT_FALSE(probe.IsDefinitionKindOf(lenEBlocType_SWITCH));
    probe.Destroy();
}

TEST_F(BlocUpdate, CollectAnimationsVisitsTheTreeInOrder)
{
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    lenBlocDefinition a(lenEBlocType_DEFINITION);
    lenBlocDefinition b(lenEBlocType_DEFINITION);
    a.SetName("a");
    b.SetName("b");
    lenBloc_Serial* tree = OX_NEW(E_POOL_LIVE) lenBloc_Serial();
    tree->Init(&root);
    // The probe for a is visited first, then b beneath it, then the second b, which gives a, b, b:
    // depth first, with repeated names kept.
    lenProbeBloc* first = AddProbe(*tree, a);
    AddProbe(*first, b);
    AddProbe(*tree, b);
    oxVString list;
    tree->CollectAnimations(list);
    ASSERT_EQ(3u, list.size());
    EXPECT_STREQ("a", list[0].c_str());
    EXPECT_STREQ("b", list[1].c_str());
    EXPECT_STREQ("b", list[2].c_str());
    lenBloc::s_Destroy(tree);
}

TEST_F(BlocUpdate, EachStatusChangeIsPublishedOnceAndPendingChangesWaitForTheRegistry)
{
    lenProbeBloc probe;
    StartProbe(probe);
    // No registry: nothing goes out, the change stays pending.
    EXPECT_EQ(lenEBlocStatus_RUNNING, probe.Update(m_oTime));
    EXPECT_TRUE(g_Published.empty());
    lsnPlaybackNotifier::s_CreateRegistry();
    ASSERT_EQ(&RecordStatus, lsnTPlaybackNotifier<lenBlocStatusMessage>::Register(&RecordStatus));
    // The status does not change in this update; the message is the pending one from before the
    // registry existed.
    probe.Update(m_oTime);
    ASSERT_EQ(1u, g_Published.size());
    EXPECT_EQ(lenEBlocStatus_RUNNING, g_Published[0].m_eStatus);
    EXPECT_EQ(&m_oDefinition, g_Published[0].m_pDefinition);
    probe.Update(m_oTime);
    EXPECT_EQ(1u, g_Published.size());
    probe.m_bExecuteAnswer = false;
    // Two updates after the change still give a single message, so the total goes from 1 to 2.
    probe.Update(m_oTime);
    probe.Update(m_oTime);
    ASSERT_EQ(2u, g_Published.size());
    EXPECT_EQ(lenEBlocStatus_DONE, g_Published[1].m_eStatus);
    // A reset tree publishes its way through again.
    probe.Reset();
    probe.m_bExecuteAnswer = true;
    probe.Update(m_oTime);
    // The count goes from 2 to 3 with running as the new entry, so the return to starting was not
    // published on its own.
    ASSERT_EQ(3u, g_Published.size());
    EXPECT_EQ(lenEBlocStatus_RUNNING, g_Published[2].m_eStatus);
    StepDown(probe);
}
} // namespace
