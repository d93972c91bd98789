/*
 * Checks the command classes by posting labelled test commands, feeding chosen frame times to
 * Update and comparing what was executed and released. The test command writes "label@step" to the
 * journal when it executes, and the test manager notes the label and the wasQueued flag of what it
 * releases. Both write through static pointers that the fixture sets before a test and clears
 * after it. The 0.02 second command step decides the expected numbers, so the deltas are chosen
 * around it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ccmCommandTestSupport.h"
#include "cglTimeDesc.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxXML.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(ccmTestCommand, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(ccmTestCommand)

void ccmTestCommand::s_FillPropertySet(mpPropertySet<ccmTestCommand>& set)
{
    // Only the added property is named here; FrameID, StepID and Plugin come from the base set.
    // The label and the blocking flag are not properties, so they are not written to XML.
    set.AddVariable("Value", &ccmTestCommand::m_uValue, 0, "");
}

namespace
{
class ccmCommandFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        mpPropertyManager::Create(false);
        ccmTestCommand::s_pJournal = &m_Journal;
        ccmTestCommand::s_pReleases = &m_Releases;
        ccmTestCommand::s_OnExecute = nullptr;
    }
    void TearDown() override
    {
        // The statics outlive the fixture, but the journal and the release list are its members,
        // so the pointers must not stay set. The action is dropped too, because it may hold
        // references to locals of the finished test.
        ccmTestCommand::s_pJournal = nullptr;
        ccmTestCommand::s_pReleases = nullptr;
        ccmTestCommand::s_OnExecute = nullptr;
        mpPropertyManager::Destroy();
    }
    // Runs one update as a frame of the given length in seconds.
    static void Frame(ccmCommandManager& manager, f32 delta)
    {
        cglTimeDesc desc;
        desc.m_fDeltaTime = delta;
        manager.Update(desc);
    }

    tfRecordingLog m_Log;
    ccmTestCommand::Journal m_Journal;
    std::vector<std::pair<std::string, bool>> m_Releases;
};

TEST_F(ccmCommandFixture, FreshCommandWritesItsDefaultsAndReadsBackPresentValuesOnly)
{
    ccmCommandDesc desc(oxFixedString("T"), 0);
    ccmTestCommand command(&desc);
    oxXML doc;
    oxXMLElement* element = doc.AddChild("Command", "T");
    ASSERT_TRUE(command.Serialize(element, false));
    oxString frame, step, plugin, value;
    EXPECT_TRUE(element->GetChildText("FrameID", frame));
    EXPECT_TRUE(element->GetChildText("StepID", step));
    EXPECT_TRUE(element->GetChildText("Value", value));
    element->GetChildText("Plugin", plugin);
    EXPECT_STREQ("0", frame.c_str());
    // This is E_NO_STEP, 0x7fffffff, in decimal: the command waits for no simulation step.
    EXPECT_STREQ("2147483647", step.c_str());
    EXPECT_STREQ("\"\"", plugin.c_str()); // an empty name is written as two quotes
    EXPECT_STREQ("7", value.c_str());

    oxXML partial;
    ASSERT_TRUE(partial.Parse("<Command>T<StepID>-3</StepID></Command>"));
    ccmTestCommand read(&desc);
    // Differs from the default of 7, so a value left alone can be told from one reset to its
    // default.
    read.m_uValue = 99;
    EXPECT_TRUE(read.Serialize(partial.GetFirstChild(), true));
    EXPECT_EQ(-3, read.GetStepID());
    EXPECT_EQ(99u, read.m_uValue); // missing from the element: unchanged
    EXPECT_EQ(0u, read.GetFrameID());
}

TEST_F(ccmCommandFixture, GetPropertyFindsOwnAndBasePathsOnly)
{
    ccmCommandDesc desc(oxFixedString("T"), 0);
    ccmTestCommand command(&desc);
    EXPECT_NE(nullptr, command.GetProperty("FrameID"));
    EXPECT_NE(nullptr, command.GetProperty("Value"));
    EXPECT_EQ(nullptr, command.GetProperty("Nothing"));
    EXPECT_EQ(nullptr, command.GetProperty(nullptr));
}

TEST_F(ccmCommandFixture, StepsFollowTheFrameDelta)
{
    // With 16 ms frames the carried sums are about 0.016, 0.032, 0.028, 0.024, 0.020, 0.016 and
    // 0.032. The first and the sixth stay below a step, so the counter stands still there. In real
    // time each update is one step, whatever the delta, even zero.
    struct Case
    {
        const char* name;
        f32 delta;
        bool realTime;
        std::vector<u32> framesAfter; // m_uFrame after each update
    } cases[] = {
        {"16ms", 0.016f, false, {0, 1, 2, 3, 4, 4, 5}},
        {"100ms", 0.1f, false, {5, 10}},
        {"realtime", 0.5f, true, {1, 2, 3}},
        {"realtime-zero", 0.0f, true, {1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager for each case, so that neither the counter nor the carried time leaks into
        // the next one.
        ccmTestCommandManager manager(1);
        manager.SetRealTime(c.realTime);
        for (size_t i = 0; i < c.framesAfter.size(); ++i)
        {
            Frame(manager, c.delta);
            EXPECT_EQ(c.framesAfter[i], manager.GetFrame()) << "update " << i;
        }
    }
}

TEST_F(ccmCommandFixture, CommandsRunOnlyInFramesWithAStepAndAllAtOnce)
{
    ccmTestCommandManager manager(1);
    manager.Post("a");
    Frame(manager, 0.016f); // no step
    EXPECT_TRUE(m_Journal.empty());
    manager.Post("b");
    // The carried 0.016 plus 0.1 makes 0.116, which holds 5 whole steps. Both commands get number
    // 5, and numbers 1 to 4 are never stamped.
    Frame(manager, 0.1f); // several steps, one pass
    EXPECT_EQ((std::vector<std::string>{"a@5", "b@5"}), m_Journal);
    EXPECT_EQ(0u, manager.GetPendingCount());
}

TEST_F(ccmCommandFixture, BlockingCommandEndsTheFramesPass)
{
    ccmTestCommandManager manager(1);
    manager.Post("a");
    manager.Post("b", "block");
    manager.Post("c");
    // A delta of 0.02 is exactly one step and leaves no remainder. The blocking command itself
    // runs; only what stands behind it waits.
    Frame(manager, 0.02f);
    EXPECT_EQ((std::vector<std::string>{"a@1", "b@1"}), m_Journal);
    EXPECT_EQ(1u, manager.GetPendingCount());
    Frame(manager, 0.001f); // no step: still waiting
    EXPECT_EQ(2u, m_Journal.size());
    // With the 0.001 carried from the frame before, the sum is 0.021: one step, so the waiting
    // command gets number 2.
    Frame(manager, 0.02f);
    ASSERT_EQ(3u, m_Journal.size());
    EXPECT_EQ("c@2", m_Journal[2]);
}

TEST_F(ccmCommandFixture, CommandMadeWhileExecutingRunsInTheSameUpdateNotQueued)
{
    ccmTestCommandManager manager(1);
    // The label test keeps the child from posting another child, which would make the pass
    // endless.
    ccmTestCommand::s_OnExecute = [&](ccmTestCommand& c) {
        if (c.m_sLabel == "parent")
            manager.Post("child");
    };
    manager.Post("parent");
    manager.Post("second");
    Frame(manager, 0.02f);
    EXPECT_EQ((std::vector<std::string>{"parent@1", "second@1", "child@1"}), m_Journal);
    // The queue held two commands when the update began. The child was added at index 2, so its
    // flag is false although it ran in the same pass.
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"parent", true}, {"second", true}, {"child", false}}),
              m_Releases);
    EXPECT_EQ(0u, manager.GetPendingCount());
}

TEST_F(ccmCommandFixture, ShrinkingQueueIsReportedAndItsCulpritNotRunAgain)
{
    ccmTestCommandManager manager(1);
    // The lambda holds this by reference, since the victim is posted only after the lambda is
    // made.
    ccmTestCommand* victim = nullptr;
    ccmTestCommand::s_OnExecute = [&](ccmTestCommand& c) {
        if (c.m_sLabel != "culprit")
            return;
        std::vector<ccmCommand*>& q = manager.Pending();
        for (size_t i = 0; i < q.size(); ++i)
            if (q[i] == victim)
            {
                q.erase(q.begin() + (long)i);
                break;
            }
    };
    manager.Post("first");
    manager.Post("culprit");
    victim = static_cast<ccmTestCommand*>(manager.Post("victim"));
    manager.Post("last");
    // Four commands are queued at the start. The culprit leaves three, so the pass is reported and
    // ends after it, and once the executed entries are removed only "last" remains.
    Frame(manager, 0.02f);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "[ccmCommandManager] Corruption!"));
    EXPECT_EQ((std::vector<std::string>{"first@1", "culprit@1"}), m_Journal);
    ASSERT_EQ(1u, manager.GetPendingCount());
    Frame(manager, 0.02f);
    EXPECT_EQ((std::vector<std::string>{"first@1", "culprit@1", "last@2"}), m_Journal);
    OX_DELETE(victim); // the test took it out of the queue
}

TEST_F(ccmCommandFixture, CreateRejectsBadIdsAndRefusedTexts)
{
    // Valid ids run from 0 to 36, so the posts below try the first bad id and the last good one.
    ccmTestCommandManager manager(37);
    // Drops earlier messages, so that the count covers only the post that follows.
    m_Log.Clear();
    EXPECT_EQ(nullptr, manager.Post("x", nullptr, 37));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Command index out of range"));
    EXPECT_NE(nullptr, manager.Post("x", nullptr, 36));
    EXPECT_EQ(nullptr, manager.Post("refuse"));
    EXPECT_EQ(1u, manager.GetPendingCount());
    ASSERT_EQ(1u, m_Releases.size());
    EXPECT_EQ("refuse", m_Releases[0].first);
    EXPECT_FALSE(m_Releases[0].second); // destroyed, never counted as queued

    oxString a("fresh");
    // The clone is set up but never enters the queue, so the test owns it and has to delete it.
    ccmCommand* loose = manager.NewCommand(0, true, &a, nullptr);
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ("fresh", static_cast<ccmTestCommand*>(loose)->m_sLabel);
    EXPECT_EQ(1u, manager.GetPendingCount());
    OX_DELETE(loose);
    EXPECT_EQ(nullptr, manager.NewCommand(99, false, nullptr, nullptr));
}

TEST_F(ccmCommandFixture, StopReleasesQueuedCommands)
{
    ccmTestCommandManager manager(1);
    manager.Post("a");
    manager.Post("b");
    // Both commands are released without being executed. The manager's destructor calls Stop
    // again, which then finds an empty queue.
    manager.Stop();
    EXPECT_EQ(0u, manager.GetPendingCount());
    EXPECT_EQ(2u, m_Releases.size());
    EXPECT_TRUE(m_Journal.empty());
}

TEST_F(ccmCommandFixture, PluginSetsRegisterOncePerNameAndCloneTheirTypes)
{
    // The manager has no prototypes of its own, so the commands it queues here can come only from
    // the plug-in set.
    ccmTestCommandManager manager(0);
    ccmPluginCommandSet first, second;
    first.SetName(oxFixedString("Gem"));
    second.SetName(oxFixedString("Gem"));
    EXPECT_TRUE(first.RegisterCommand<ccmTestCommand>("SKI"));
    EXPECT_TRUE(first.RegisterCommand<ccmTestCommand>("LIFT"));
    EXPECT_TRUE(manager.RegisterPluginCommandSet(&first));
    EXPECT_FALSE(manager.RegisterPluginCommandSet(&second));
    EXPECT_EQ(&first, manager.FindPluginCommandSet(oxFixedString("Gem")));
    EXPECT_EQ(nullptr, manager.FindPluginCommandSet(oxFixedString("gem")));

    ccmCommandDesc* lift = first.FindDesc(oxFixedString("LIFT"));
    ASSERT_NE(nullptr, lift);
    // Ids count from 0 within the set, so the second type has id 1, and index 2 is the first one
    // out of range.
    EXPECT_EQ(1, lift->GetTypeId());
    EXPECT_EQ(nullptr, first.FindDesc(oxFixedString("lift")));
    EXPECT_EQ(nullptr, first.CreateCommand(2));

    ccmCommand* made = first.CreateCommand(1);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(lift, made->GetDesc());
    EXPECT_STREQ("Gem", made->GetPlugin().c_str());
    OX_DELETE(made);

    oxString a("p");
    // The set makes the clone, but the manager queues it and so owns it.
    manager.CreatePluginCommand(&first, 0, false, &a, nullptr);
    EXPECT_EQ(1u, manager.GetPendingCount());
    m_Log.Clear();
    manager.CreatePluginCommand(&first, 5, false, &a, nullptr);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Command index out of range"));
    EXPECT_EQ(1u, manager.GetPendingCount());

    manager.UnregisterPluginCommandSet(&first);
    EXPECT_EQ(nullptr, manager.FindPluginCommandSet(oxFixedString("Gem")));
    // The same set was turned away before; unregistering the first one has freed the name.
    EXPECT_TRUE(manager.RegisterPluginCommandSet(&second));
    // Releases the queued command while the set that owns its descriptor still exists, and empties
    // the map before the sets are destroyed.
    manager.Stop();
    EXPECT_EQ(nullptr, manager.FindPluginCommandSet(oxFixedString("Gem")));
}
} // namespace
