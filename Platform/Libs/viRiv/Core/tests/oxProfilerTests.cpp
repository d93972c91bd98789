/*
 * Drives the static oxProfileManager with a hand-moved clock and checks its call tree, CSV reports
 * and iterators against exact millisecond figures. A test opens and closes named sections while
 * advancing g_Now, counts frames with IncrementFrameCounter, then reads the results from nodes,
 * from an iterator or from a report file read back as text. The manager is global state shared by
 * the tests, so the fixture rebuilds it before each one and puts its settings back afterwards.
 * Sections are told apart by name pointer, so a test that returns to a section keeps its name in
 * one variable.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "oxPath.h"
#include "oxProbase.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"
#include "oxThread.h"

namespace
{
// The profiler reads this clock: one tick is one millisecond.
std::atomic<u64> g_Now{0};
// Worker threads call this while the main thread adds to g_Now, hence the atomic behind it.
u64 FakeClock() { return g_Now.load(); }

// Plain, not atomic: the one test that installs FakeCounter changes and reads it on a single
// thread.
u32 g_Counter = 0;
u32 FakeCounter() { return g_Counter; }

// Messages are appended, so an unexpected second one would break an exact comparison. Clear the
// string before each check.
std::string g_Debug;
void KeepDebug(void*, const char* text) { g_Debug += text; }

// Section names: node identity is the pointer, so every name is one object.
const char* const k_Names[] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7"};

// Takes the same relative name that was given to the dump call and resolves it under the local
// application data folder.
std::string ReadReport(const char* name)
{
    return tfReadBytes(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, name));
}

std::vector<std::string> Lines(const std::string& text)
{
    // A blank line in the middle stays as an empty string, which TreeLines depends on, while a
    // final newline adds no extra element: "a\n\nb\n" gives "a", "", "b".
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Lines of the tree part (before the profile points).
std::vector<std::string> TreeLines(const std::string& report)
{
    std::vector<std::string> out;
    for (const std::string& line : Lines(report))
    {
        // The blank line in front of the profile points heading ends the tree.
        if (line.empty())
            break;
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> PointLines(const std::string& report)
{
    // The first newline ends the last tree line and the second forms the blank line where
    // TreeLines stops. Without the marker the result is empty, so a size check in the caller
    // fails.
    const std::string marker = "\n\n--Profile points--\n";
    const size_t at = report.find(marker);
    if (at == std::string::npos)
        return {};
    return Lines(report.substr(at + marker.size()));
}

class ProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        // Must be read before Restart, which destroys and recreates the profiler and would make
        // the answer true every time.
        m_bWasCreated = oxProfileManager::IsCreated();
        oxProfileManager::SetClock(&FakeClock, 1.0);
        oxProfileManager::SetDebugOutput(&KeepDebug, nullptr);
        g_Debug.clear();
        g_Counter = 0;
        Restart();
        m_uMain = oxGetCurrentThreadId();
    }

    // Runs even when a test leaves early through an ASSERT, so the global switches are put back
    // here and not at the end of the tests that change them. A leftover s_bMaxMode or pause flag
    // would change the figures of later tests.
    void TearDown() override
    {
        oxProfileManager::Stop();
        oxProfileManager::Destroy();
        oxProfileManager::SetCounterCallback(nullptr);
        oxProfileManager::SetDebugOutput(nullptr, nullptr);
        oxProfileManager::SetPaused(false);
        oxProfileManager::SetPausedAtNextFrame(false);
        oxProfileManager::s_bMaxMode = false;
        if (m_bWasCreated)
            oxProfileManager::Create(); // as the core start left it
        oxProfileManager::SetClock(nullptr, 0.0);
    }

    // A fresh, started profiler with only the main thread registered.
    void Restart()
    {
        // Create answers false when a profiler already exists, so the old one has to go first. The
        // clock is rewound before Create and Start, so that elapsed times are counted from 1000.
        oxProfileManager::Destroy();
        g_Now = 1000;
        ASSERT_TRUE(oxProfileManager::Create());
        oxProfileManager::Start();
    }

    // Moves the clock between start and stop, so the section lasts exactly ms. The check on
    // StopProfile also holds while the profiler is paused, since a stop reports success then.
    static void Section(const char* name, u64 ms)
    {
        oxProfileManager::StartProfile(name);
        g_Now += ms;
        EXPECT_TRUE(oxProfileManager::StopProfile(name));
    }

    // Looks at direct children only and compares pointers, not text: pass the very pointer the
    // section was started with, because an equal literal elsewhere may have another address. A
    // null parent gives null.
    oxProfileNode* Child(oxProfileNode* parent, const char* name)
    {
        for (oxProfileNode* c = parent ? parent->GetChild() : nullptr; c; c = c->GetSibling())
            if (c->GetName() == name)
                return c;
        return nullptr;
    }

    bool m_bWasCreated = false;
    u32 m_uMain = 0;
};
} // namespace

TEST_F(ProfilerTest, ShortDumpKeepsTheFiveLargestDistinctTotals)
{
    struct Case
    {
        std::vector<u64> totals;   // per child, in the order the sections first ran
        std::vector<u64> expected; // totals listed by the short dump
        std::vector<int> sections; // which sections they are (of equal totals, the newest)
    };
    // In the first case S1 and S2 tie at 3 ms, so one line stands for both and names S2, which ran
    // later. In the second, seven distinct totals exceed the limit of five and the 1 and 2 ms
    // sections drop out. In the third, three equal totals shrink to the single line of S2.
    const Case cases[] = {
        {{5, 3, 3, 1}, {5, 3, 1}, {0, 2, 3}},
        {{1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3}, {6, 5, 4, 3, 2}},
        {{2, 2, 2}, {2}, {2}},
        {{4}, {4}, {0}},
    };
    for (const Case& c : cases)
    {
        Restart();
        // Section i gets its name from k_Names, so a case can hold at most eight totals.
        for (size_t i = 0; i < c.totals.size(); ++i)
            Section(k_Names[i], c.totals[i]);
        // One counted frame makes the per-frame figures in the report equal to the raw totals,
        // with 1.00 call each.
        oxProfileManager::IncrementFrameCounter();
        ASSERT_TRUE(oxProfileManager::DumpCSV("Profile/short.csv", m_uMain, false));

        const std::vector<std::string> tree = TreeLines(ReadReport("Profile/short.csv"));
        // The extra line is the thread's own, which comes first.
        ASSERT_EQ(c.expected.size() + 1, tree.size());
        EXPECT_EQ(0u, tree[0].rfind("MainThread;", 0)) << tree[0];
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            char tail[64];
            // The leading semicolon ties the number to the start of its column, so 5.00 can't
            // match inside 15.00.
            snprintf(tail, sizeof(tail), ";%.2f ms;1.00 call(s)", (double)c.expected[i]);
            // rfind with position 0 only matches at the start of the line, so this is a prefix
            // test that also covers the indentation.
            EXPECT_EQ(0u, tree[i + 1].rfind(std::string("  ") + k_Names[c.sections[i]] + ";", 0)) << tree[i + 1];
            EXPECT_NE(std::string::npos, tree[i + 1].find(tail)) << tree[i + 1] << " expected " << tail;
        }

        // The full tree lists every child, newest first.
        ASSERT_TRUE(oxProfileManager::DumpCSV("Profile/full.csv", m_uMain, true));
        const std::vector<std::string> full = TreeLines(ReadReport("Profile/full.csv"));
        ASSERT_EQ(c.totals.size() + 1, full.size());
        for (size_t i = 0; i < c.totals.size(); ++i)
        {
            // Turns the line index into the section index from last to first: with four totals the
            // lines are S3, S2, S1, S0.
            const size_t k = c.totals.size() - 1 - i;
            // Five characters cover two blanks of indentation, the two-character name and the
            // semicolon.
            EXPECT_EQ(std::string("  ") + k_Names[k] + ";", full[i + 1].substr(0, 5)) << full[i + 1];
        }
    }
}

// Enters A at 1000, again at 1002, leaves the inner call at 1005 and the outer at 1009. The total
// is 1009 - 1000 = 9 ms, not 9 + 3 = 12, while both entries count as calls.
TEST_F(ProfilerTest, RecursionCountsEveryCallButOneIntervalFromTheOuterEntry)
{
    oxProfileManager::StartProfile("A"); // t = 1000
    // The pointer is taken back from the node because a second "A" literal need not have the same
    // address, and another address would not count as recursion.
    const char* a = oxProfileManager::GetCurrentNode(m_uMain)->GetName();
    g_Now += 2;
    oxProfileManager::StartProfile(a); // same pointer: recursion, no new node
    g_Now += 3;
    EXPECT_TRUE(oxProfileManager::StopProfile(a));
    EXPECT_EQ(a, oxProfileManager::GetCurrentNode(m_uMain)->GetName()); // still inside the outer call
    g_Now += 4;
    EXPECT_TRUE(oxProfileManager::StopProfile(a));

    oxProfileThreadRoot* root = oxProfileManager::FindThreadRoot(m_uMain);
    EXPECT_EQ(root, oxProfileManager::GetCurrentNode(m_uMain));
    oxProfileNode* node = root->GetChild();
    ASSERT_NE(nullptr, node);
    // A recursive entry that opened a new node would show up here as a child of A.
    EXPECT_EQ(nullptr, node->GetChild());
    EXPECT_EQ(2, node->GetTotalCalls());
    EXPECT_FLOAT_EQ(9.0f, node->GetTotalTime());
    EXPECT_FLOAT_EQ(9.0f, node->GetMaxTime());
    // Minimum and maximum equal the total because only the outer stop records an interval.
    EXPECT_FLOAT_EQ(9.0f, node->GetMinTime());
    EXPECT_EQ(0, node->GetRecursionCounter());
}

TEST_F(ProfilerTest, MisplacedStopIsReportedAndKeepsTheCurrentSection)
{
    struct Case
    {
        const char* open;  // section left open, or null
        const char* stop;  // name given to StopProfile
        const char* debug; // expected debugger output
    };
    // With nothing open, the current node is the thread root, which is why MainThread appears as
    // the expected name in the second message.
    const Case cases[] = {
        {"A", "B", "Error in oxProfileManager::StopProfile : try to stop [B] whereas [A] was expected!\n"},
        {nullptr, "A", "Error in oxProfileManager::StopProfile : try to stop [A] whereas [MainThread] was expected!\n"},
        {nullptr, "",
         "Error in oxProfileManager::StopProfile : (oxProfileNode::Return but 0 call) try to stop "
         "[MainThread] !\n"},
    };
    for (const Case& c : cases)
    {
        Restart();
        g_Debug.clear();
        if (c.open)
            oxProfileManager::StartProfile(c.open);
        oxProfileNode* before = oxProfileManager::GetCurrentNode(m_uMain);
        EXPECT_FALSE(oxProfileManager::StopProfile(c.stop));
        EXPECT_EQ(c.debug, g_Debug);
        // A refused stop must leave the current node in place, otherwise the correct stop below
        // would no longer match. The single call counted afterwards shows that the refused stop
        // was not recorded as one.
        EXPECT_EQ(before, oxProfileManager::GetCurrentNode(m_uMain));
        if (c.open)
        {
            EXPECT_TRUE(oxProfileManager::StopProfile(c.open));
            EXPECT_EQ(1, before->GetTotalCalls());
        }
    }
}

TEST_F(ProfilerTest, ProfilePointsCountANameOncePerBranch)
{
    const char* frame = "Frame";
    // The expected result rests on equal text and on the position in the branch, not on the
    // pointers: a compiler may merge both literals into one object.
    const char* inner = "Frame"; // the same text from another site
    // Update lasts 2 + 4 = 6 ms and Draw 3 ms. With the 1 ms spent directly in the outer Frame
    // that makes 6 + 3 + 1 = 10.
    oxProfileManager::StartProfile(frame);
    oxProfileManager::StartProfile("Update");
    Section("X", 2);
    Section(inner, 4); // a second "Frame" deeper in the branch
    oxProfileManager::StopProfile("Update");
    oxProfileManager::StartProfile("Draw");
    Section("X", 3);
    oxProfileManager::StopProfile("Draw");
    g_Now += 1;
    oxProfileManager::StopProfile(frame);
    oxProfileManager::IncrementFrameCounter();

    ASSERT_TRUE(oxProfileManager::DumpCSV("Profile/points.csv", m_uMain, true));
    const std::vector<std::string> points = PointLines(ReadReport("Profile/points.csv"));
    // Frame 10 (the inner Frame is not added), the thread's 10 ms (equal times keep the names'
    // order), Update 6, X 2 + 3 from two branches, Draw 3.
    const std::vector<std::string> expected = {"Frame;10.00 ms;1.00 call(s)", "MainThread;10.00 ms;0.00 call(s)",
                                               "Update;6.00 ms;1.00 call(s)", "X;5.00 ms;2.00 call(s)",
                                               "Draw;3.00 ms;1.00 call(s)"};
    // Sizes are compared first because the loop below indexes points by the length of expected.
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], points[i]);
    // 14.00 would be the outer 10 ms plus the inner 4 ms, the same time counted twice.
    EXPECT_EQ(std::string::npos, ReadReport("Profile/points.csv").find("Frame;14.00"));
}

TEST_F(ProfilerTest, EleventhThreadIsRefused)
{
    // Made-up ids: registering needs only a number, not a running thread, so the table can be
    // filled from here.
    const u32 base = 0x7F000000u;
    ASSERT_NE(nullptr, oxProfileManager::GetThreadSlot(0)); // the main thread
    EXPECT_STREQ("MainThread", oxProfileManager::GetThreadSlot(0)->m_szName);
    // The main thread already holds slot 0, so ids base + 1 to base + 9 take the remaining nine of
    // the ten slots.
    for (u32 i = 1; i < E_OX_PROFILE_THREAD_SLOTS; ++i)
        EXPECT_TRUE(oxProfileManager::RegisterThread(base + i, i == 1 ? nullptr : "AVeryLongThreadNameBeyondTheLimit"));
    EXPECT_FALSE(oxProfileManager::RegisterThread(base + 100, "Eleventh"));
    EXPECT_EQ(nullptr, oxProfileManager::FindThreadRoot(base + 100));
    // Succeeds although the table is full, since a known id needs no new slot.
    EXPECT_TRUE(oxProfileManager::RegisterThread(base + 3, "Again")); // already known
    EXPECT_FALSE(oxProfileManager::RegisterThread(0, "NoId"));

    char expectedName[32];
    // A null name is replaced by one built from the id, printed as a signed number: 0x7F000001
    // gives Thread_2130706433.
    snprintf(expectedName, sizeof(expectedName), "Thread_%d", (s32)(base + 1));
    EXPECT_STREQ(expectedName, oxProfileManager::FindThreadRoot(base + 1)->GetName());
    // Longer names are cut to 24 characters.
    EXPECT_STREQ("AVeryLongThreadNameBeyon", oxProfileManager::FindThreadRoot(base + 2)->GetName());
    EXPECT_NE(nullptr, oxProfileManager::GetThreadSlot(9));
    EXPECT_EQ(nullptr, oxProfileManager::GetThreadSlot(10));
    EXPECT_EQ(nullptr, oxProfileManager::GetThreadSlot(-1));
}

// Twelve threads compete for nine slots while the main thread profiles too. Which workers win is
// left open, so the checks afterwards go by slot and not by worker number.
TEST_F(ProfilerTest, ThreadsRegisteringWhileOthersProfileGetTheirOwnSlots)
{
    const int k_Workers = 12; // more than the 9 slots left
    const int k_Sections = 2000;
    std::atomic<int> registered{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < k_Workers; ++w)
        workers.emplace_back([w, &registered] {
            char name[16];
            snprintf(name, sizeof(name), "Worker%d", w);
            // The three refused workers still run the loop below. Their calls have to be harmless
            // and leave no trace in the slots of the others.
            if (oxProfileManager::RegisterCurrentThread(name))
                ++registered;
            for (int i = 0; i < k_Sections; ++i)
            {
                // One literal at one place in the code keeps its pointer on each pass, so 2000
                // passes add up in one node per thread.
                oxProfileManager::StartProfile("Work");
                oxProfileManager::StartProfile("Step");
                oxProfileManager::StopProfile("Step");
                oxProfileManager::StopProfile("Work");
                // Counts on the calling thread's own root. If the roots shared a counter, the
                // check for exactly 2000 frames per slot would fail.
                oxProfileManager::IncrementFrameCounter();
            }
        });
    for (int i = 0; i < k_Sections; ++i)
        Section("MainWork", 0);
    // Joining first means the trees are read only when no worker is still writing, and that
    // registered outlives the lambdas that hold a reference to it.
    for (std::thread& t : workers)
        t.join();

    EXPECT_EQ(E_OX_PROFILE_THREAD_SLOTS - 1, registered.load());
    std::vector<u32> ids;
    for (s32 i = 0; i < E_OX_PROFILE_THREAD_SLOTS; ++i)
    {
        const oxProfileSlot* slot = oxProfileManager::GetThreadSlot(i);
        ASSERT_NE(nullptr, slot);
        const u32 id = slot->m_uThreadId.load();
        for (u32 other : ids)
            EXPECT_NE(other, id);
        ids.push_back(id);
        oxProfileThreadRoot* root = slot->m_pRoot;
        ASSERT_EQ(id, root->GetThreadId());
        EXPECT_EQ(root, oxProfileManager::GetCurrentNode(id)); // every section was closed
        oxProfileNode* work = root->GetChild();
        ASSERT_NE(nullptr, work);
        // With no sibling there is exactly one section directly under the root, so nothing from
        // another thread slipped in.
        EXPECT_EQ(nullptr, work->GetSibling());
        EXPECT_EQ(k_Sections, work->GetTotalCalls()) << slot->m_szName;
        // Slot 0 is the main thread, which ran MainWork without an inner section and counted no
        // frame.
        if (i > 0)
        {
            ASSERT_NE(nullptr, work->GetChild());
            EXPECT_EQ(k_Sections, work->GetChild()->GetTotalCalls());
            EXPECT_EQ(k_Sections, root->GetFrameCountSinceReset());
        }
    }
    // Every thread root hangs under the global root.
    int roots = 0;
    for (oxProfileNode* n = oxProfileManager::GetRoot()->GetChild(); n; n = n->GetSibling())
        ++roots;
    EXPECT_EQ(E_OX_PROFILE_THREAD_SLOTS, roots);
}

TEST_F(ProfilerTest, CounterDropMarksTheDeltaForGood)
{
    oxProfileManager::SetCounterCallback(&FakeCounter);
    struct Step
    {
        const char* name;
        u32 atEntry;
        u32 atExit;
    };
    // A falls from 10 to 5 on its first run, and its later rise from 20 to 30 must not repair the
    // mark. B rises by 5 and then by 3, which gives 8.
    const Step steps[] = {{"A", 10, 5}, {"B", 10, 15}, {"A", 20, 30}, {"B", 30, 33}};
    const char* a = "A";
    const char* b = "B";
    for (const Step& s : steps)
    {
        // Maps both runs of a letter to one pointer, so they meet in the same node whatever
        // addresses the literals in the table have.
        const char* name = s.name[0] == 'A' ? a : b;
        g_Counter = s.atEntry;
        oxProfileManager::StartProfile(name);
        g_Counter = s.atExit;
        oxProfileManager::StopProfile(name);
    }
    // Two frames make the per-frame value differ from the total: B shows 8 / 2 = 4 further down.
    oxProfileManager::IncrementFrameCounter();
    oxProfileManager::IncrementFrameCounter();

    oxProfileThreadRoot* root = oxProfileManager::FindThreadRoot(m_uMain);
    EXPECT_EQ(0xFFFFFFFFu, Child(root, a)->GetCounterDelta());
    EXPECT_EQ(8u, Child(root, b)->GetCounterDelta());

    oxProfileIterator* it = oxProfileManager::GetIterator(m_uMain);
    ASSERT_NE(nullptr, it);
    // A was started first, so the plain newest-first order would give B here.
    it->FirstSorted();
    ASSERT_STREQ("A", it->GetCurrentName());
    // The mark is passed on as it is and not divided by the two frames.
    EXPECT_EQ(0xFFFFFFFFu, it->GetCurrentCounterPerFrame());
    it->NextSorted();
    ASSERT_STREQ("B", it->GetCurrentName());
    EXPECT_EQ(4u, it->GetCurrentCounterPerFrame());
    oxProfileManager::ReleaseIterator(it);
}

TEST_F(ProfilerTest, DisabledOrPausedProfilerRecordsNothing)
{
    oxProfileManager::Stop();
    oxProfileManager::StartProfile("Off");
    EXPECT_TRUE(oxProfileManager::StopProfile("Off")); // reports success while disabled
    oxProfileThreadRoot* root = oxProfileManager::FindThreadRoot(m_uMain);
    EXPECT_EQ(nullptr, root->GetChild());

    oxProfileManager::Start();
    const char* work = "Work";
    // The request only takes effect at the next IncrementFrameCounter or ApplyPause, so the
    // section right after it is still recorded.
    oxProfileManager::SetPausedAtNextFrame(true);
    Section(work, 1); // the pause waits for the next frame
    oxProfileManager::IncrementFrameCounter();
    EXPECT_TRUE(oxProfileManager::IsPaused());
    Section(work, 1);
    oxProfileManager::SetPausedAtNextFrame(false);
    oxProfileManager::IncrementFrameCounter(); // unpauses, counts this frame
    Section(work, 1);
    oxProfileManager::IncrementFrameCounter();

    // Of the three Work sections the middle one fell into the pause. Of the three frame calls, the
    // one that switched the pause on isn't counted, which leaves two of each.
    EXPECT_EQ(2, Child(root, work)->GetTotalCalls());
    EXPECT_EQ(2, root->GetFrameCountSinceReset());

    oxProfileManager::SetPausedAtNextFrame(true);
    // Applies the pending request at once, without waiting for a frame.
    oxProfileManager::ApplyPause();
    EXPECT_TRUE(oxProfileManager::IsPaused());
    Section(work, 1);
    EXPECT_EQ(2, Child(root, work)->GetTotalCalls());

    // A thread that never registered is not profiled.
    oxProfileManager::SetPaused(false);
    oxProfileManager::SetPausedAtNextFrame(false);
    std::thread([] {
        oxProfileManager::StartProfile("Stranger");
        EXPECT_FALSE(oxProfileManager::StopProfile("Stranger"));
    }).join();
    EXPECT_EQ(nullptr, oxProfileNode::FindNode(oxProfileManager::GetRoot(), "Stranger"));
}

// Each frame spends 3 ms in B, 1 in A and 1 in the unnamed section, so Frame takes 5 ms per frame
// and 10 in all. The 10 ms added after the loop bring the thread to 20 ms, which makes Frame 50
// percent of it.
TEST_F(ProfilerTest, IteratorWalksSortedAndGivesPerFrameValues)
{
    const char* frame = "Frame";
    const char* b = "B";
    const char* a = "A";
    for (int f = 0; f < 2; ++f)
    {
        oxProfileManager::StartProfile(frame);
        Section(b, 3);
        Section(a, 1);
        // A null name is accepted and gets a node of its own.
        Section(nullptr, 1);
        oxProfileManager::StopProfile(frame);
        oxProfileManager::IncrementFrameCounter();
    }
    g_Now += 10; // 20 ms since the reset

    oxProfileIterator* it = oxProfileManager::GetIterator(m_uMain);
    ASSERT_NE(nullptr, it);
    // A new iterator has the thread root as parent and that root's first child as current node.
    EXPECT_STREQ("MainThread", it->GetParentName());
    EXPECT_STREQ("Frame", it->GetCurrentName());
    EXPECT_FLOAT_EQ(5.0f, it->GetCurrentTimePerFrame());
    EXPECT_FLOAT_EQ(1.0f, it->GetCurrentCallsPerFrame());
    EXPECT_FLOAT_EQ(50.0f, it->GetCurrentPercentOfThread());

    ASSERT_TRUE(it->EnterCurrentChild());
    it->FirstSorted();
    std::vector<std::string> order;
    // A std::string can't be built from a null pointer, so the unnamed section is given a
    // placeholder.
    for (; !it->IsDone(); it->NextSorted())
        order.push_back(it->GetCurrentName() ? it->GetCurrentName() : "(none)");
    EXPECT_EQ((std::vector<std::string>{"(none)", "A", "B"}), order);

    // Goes back from the sorted walk to the plain child order.
    it->First();
    EXPECT_EQ(nullptr, it->GetCurrentName()); // newest first: the unnamed section
    it->Next();
    EXPECT_STREQ("A", it->GetCurrentName());
    EXPECT_FLOAT_EQ(1.0f, it->GetCurrentTimePerFrame());
    // A has 2 ms in total: 2 / 10 of Frame is 20 percent and 2 / 20 of the thread is 10 percent.
    EXPECT_FLOAT_EQ(20.0f, it->GetCurrentPercentOfParent());
    EXPECT_FLOAT_EQ(10.0f, it->GetCurrentPercentOfThread());
    EXPECT_TRUE(it->HasSibling());
    EXPECT_FALSE(it->HasChild());
    EXPECT_FLOAT_EQ(5.0f, it->GetParentTimePerFrame());

    ASSERT_TRUE(it->EnterParent());
    EXPECT_STREQ("MainThread", it->GetParentName());
    EXPECT_FALSE(it->EnterParent()); // a thread's walk stays in its thread
    ASSERT_TRUE(it->EnterChild(0));
    EXPECT_STREQ("Frame", it->GetParentName());
    // Frame has three children, so 2 is the last valid index. The failed call leaves the iterator
    // inside Frame, as the following EnterParent shows.
    EXPECT_FALSE(it->EnterChild(3));
    ASSERT_TRUE(it->EnterParent());
    // The search ignores case and goes below the current level: B is a grandchild of the thread
    // root. A hit also moves the parent to Frame.
    ASSERT_TRUE(it->Find("b"));
    EXPECT_STREQ("B", it->GetCurrentName());
    EXPECT_STREQ("Frame", it->GetParentName());
    oxProfileManager::ReleaseIterator(it);

    // The global walk has no thread: per-frame values are 0.
    oxProfileIterator* global = oxProfileManager::GetIterator();
    ASSERT_NE(nullptr, global);
    EXPECT_STREQ("Root", global->GetParentName());
    EXPECT_STREQ("MainThread", global->GetCurrentName());
    EXPECT_FLOAT_EQ(0.0f, global->GetCurrentTimePerFrame());
    oxProfileManager::ReleaseIterator(global);
    EXPECT_EQ(nullptr, oxProfileManager::GetIterator(0x7F0000FFu));
}

TEST_F(ProfilerTest, CustomDumpAndNodeValuesInAverageAndMaximumMode)
{
    const char* render = "Render";
    const char* pass = "Pass";
    // Two frames: Pass takes 1 then 3 ms, Render 2 + 1 ms around it.
    const u64 passTimes[] = {1, 3};
    // Render lasts 1 + 1 + 1 = 3 ms in the first frame and 1 + 3 + 1 = 5 in the second: 8 / 2 = 4
    // on average, 5 at most.
    for (u64 t : passTimes)
    {
        oxProfileManager::StartProfile(render);
        g_Now += 1;
        Section(pass, t);
        g_Now += 1;
        oxProfileManager::StopProfile(render);
        oxProfileManager::IncrementFrameCounter();
    }

    struct Case
    {
        bool maxMode;
        const char* renderLine;
        const char* passLine;
        f32 passValue;
    };
    const Case cases[] = {
        {false, "Render;4.00 ms;1.00 call(s)", "  Pass;2.00 ms;1.00 call(s)", 2.0f},
        {true, "Render;5.00 ms;1.00 call(s)", "  Pass;3.00 ms;1.00 call(s)", 3.0f},
    };
    for (const Case& c : cases)
    {
        // The mode only matters when values are read, so both cases use the same recorded tree.
        oxProfileManager::s_bMaxMode = c.maxMode;
        oxProfileNameMap values;
        // The section is found regardless of case. The 2 is the frame count to divide by, and -1
        // lists the children without the cut that the limit of 0 makes below.
        ASSERT_TRUE(oxProfileManager::DumpCSVCustom("Profile/custom.csv", m_uMain, "render", 2, -1, &values));
        const std::string report = ReadReport("Profile/custom.csv");
        const std::vector<std::string> tree = TreeLines(report);
        // The chosen section becomes the unindented first line, with no thread line above it.
        ASSERT_EQ(2u, tree.size());
        EXPECT_EQ(c.renderLine, tree[0]);
        EXPECT_EQ(c.passLine, tree[1]);
        ASSERT_EQ(2u, values.size());
        EXPECT_FLOAT_EQ(c.passValue, values["Pass"]);

        // No children at all with a limit of 0.
        ASSERT_TRUE(oxProfileManager::DumpCSVCustom("Profile/custom0.csv", m_uMain, "Render", 2, 0));
        EXPECT_EQ(1u, TreeLines(ReadReport("Profile/custom0.csv")).size());

        oxProfileNameMap wanted;
        // Starting from 10 shows that values are added to the entry and don't replace it: 12 on
        // average, 13 at most. Render gets no entry, its value is the return value.
        wanted["Pass"] = 10.0f; // only names already present collect values
        const f32 own = oxProfileManager::GetNodeValue(wanted, m_uMain, "RENDER", 2);
        EXPECT_FLOAT_EQ(c.maxMode ? 5.0f : 4.0f, own);
        EXPECT_EQ(1u, wanted.size());
        EXPECT_FLOAT_EQ(10.0f + c.passValue, wanted["Pass"]);
    }
    EXPECT_FALSE(oxProfileManager::DumpCSVCustom("Profile/none.csv", m_uMain, "Missing", 2, -1));
    oxProfileNameMap none;
    EXPECT_FLOAT_EQ(0.0f, oxProfileManager::GetNodeValue(none, m_uMain, "Missing", 2));
}

// Report values are per frame, so a frame count of zero leaves nothing to divide by and the report
// is refused.
TEST_F(ProfilerTest, ReportsWithoutFramesAssertAndStayEmpty)
{
    tfRecordingLog log;
    Section("A", 1); // no frame counted
    EXPECT_FALSE(oxProfileManager::DumpCSV("Profile/noframe.csv", m_uMain, false));
    EXPECT_EQ("", ReadReport("Profile/noframe.csv"));
    const tfRecordingLog::Record* r = log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("CORE", r->m_sModule);
    EXPECT_EQ("CSV dump will fail, no process occured since the last reset.", r->m_sText);
    EXPECT_EQ("poThreadRoot->GetFrameCountSinceReset() != 0", r->m_sCondition);

    // Drops the first assert, so the count of two below belongs to the next two calls alone.
    log.Clear();
    // Here the zero is the frame count passed by the caller, hence another condition text than in
    // the plain dump.
    EXPECT_FALSE(oxProfileManager::DumpCSVCustom("Profile/noframe2.csv", m_uMain, "A", 0, -1));
    oxProfileNameMap values;
    EXPECT_FLOAT_EQ(0.0f, oxProfileManager::GetNodeValue(values, m_uMain, "A", 0));
    ASSERT_EQ(2u, log.Count(oxLogType_ASSERT));
    for (const tfRecordingLog::Record& rec : log.m_Records)
        EXPECT_EQ("_uNbCustomFrame != 0", rec.m_sCondition);

    EXPECT_FALSE(oxProfileManager::DumpCSV("Profile/nothread.csv", 0x7F0000FFu, true));
    EXPECT_FALSE(oxProfileManager::DumpCSV(nullptr, m_uMain, true));
}

TEST_F(ProfilerTest, StopFreezesTheTimeSinceResetAndStartClearsTheTree)
{
    const char* work = "Work";
    Section(work, 4);
    oxProfileThreadRoot* root = oxProfileManager::FindThreadRoot(m_uMain);
    // Idle time outside a section counts as well: 4 + 6 = 10 ms since the reset.
    g_Now += 6;
    EXPECT_FLOAT_EQ(10.0f, root->GetTimeSinceReset());
    oxProfileManager::Stop();
    // These 50 ms pass while the profiler is stopped and must not show up in either figure.
    g_Now += 50;
    EXPECT_FLOAT_EQ(10.0f, root->GetTimeSinceReset());
    EXPECT_FLOAT_EQ(10.0f, root->GetTotalTime());
    EXPECT_FALSE(oxProfileManager::IsEnabled());

    oxProfileManager::Start();
    oxProfileNode* node = Child(root, work);
    ASSERT_NE(nullptr, node); // nodes stay, their counters restart
    EXPECT_EQ(0, node->GetTotalCalls());
    // A maximum of -1 means that no interval has been recorded since the reset.
    EXPECT_FLOAT_EQ(-1.0f, node->GetMaxTime());
    EXPECT_FLOAT_EQ(0.0f, root->GetTimeSinceReset());
    EXPECT_FALSE(oxProfileManager::Create()); // already created
}
