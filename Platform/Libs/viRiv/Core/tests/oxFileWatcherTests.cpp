// File watcher: patterns, queued names dispatched once, and changes seen on disk.
#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "oxFileUtils.h"
#include "oxFileWatcher.h"
#include "oxHDFile.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Records the names each subscriber receives.
struct Calls
{
    // The returned callback copies who but keeps a pointer to this object, so Calls must stay
    // alive and in place for as long as the watcher may call it.
    oxFileWatcher::Callback Subscriber(const std::string& who)
    {
        return [this, who](const oxString& name) { m_Names[who].push_back(name.c_str()); };
    }
    // A subscriber that received nothing has no map entry. The lookup uses find, so asking gives
    // an empty list and adds no entry. The result is a copy and does not follow later dispatches.
    std::vector<std::string> Of(const std::string& who) const
    {
        const auto it = m_Names.find(who);
        return it == m_Names.end() ? std::vector<std::string>() : it->second;
    }
    std::map<std::string, std::vector<std::string>> m_Names;
};

// Replaces the whole content. The stream closes when the function returns, so the text has been
// handed to the system before the caller goes on to poll.
void WriteText(const std::string& path, const char* text)
{
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

class FileWatcherTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so watches, queued names and recorded calls
    // do not carry over from one test to the next.
    oxFileWatcher m_Watcher;
    Calls m_Calls;
    tfRecordingLog m_Log;
};

class FileWatcherDiskTest : public FileWatcherTest
{
protected:
    void SetUp() override
    {
        // The test's own name is part of the path, which keeps the files of one disk test out of
        // the folder another one watches.
        m_sFolder =
            std::string(tfTestTempRoot()) + "/watch/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left behind. A leftover file would turn a creation into a
        // mere change, or make the missing path exist.
        fs::remove_all(m_sFolder);
        fs::create_directories(m_sFolder);
    }

    // Polls and dispatches until done() holds or a generous deadline passes.
    template <class F>
    bool UpdateUntil(F&& done)
    {
        // A steady clock keeps the limit at ten seconds even if the system time is changed during
        // the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the deadline, so a state that already holds returns true
        // without any polling.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The result of the wait is ignored on purpose: whether the loop ends depends on what
            // the subscribers received, not on whether events arrived in this round.
            m_Watcher.WaitForDiskEvents(100);
            m_Watcher.Update();
        }
        return true;
    }

    // The queued form of a file of the folder.
    oxString Key(const std::string& relative) const
    {
        oxString key((m_sFolder + "/" + relative).c_str());
        // CleanPath rewrites the key in place. Expected names must go through it because disk
        // changes are queued in clean form, not in the form the test wrote.
        oxFileFunc::CleanPath(key);
        return key;
    }

    std::string m_sFolder;
};
} // namespace

TEST_F(FileWatcherTest, ExtensionPatternsShareOneWatch)
{
    m_Watcher.Connect(oxString("*.dds"), m_Calls.Subscriber("star"));
    m_Watcher.Connect(oxString(".DDS"), m_Calls.Subscriber("dot"));
    // Both spellings reduce to the pattern "dds": the star and the dot are dropped and the case is
    // folded. That gives one watch with two subscribers.
    ASSERT_EQ(1u, m_Watcher.GetWatchCount());
    EXPECT_EQ(oxFileWatcher::E_WATCH_EXTENSION, m_Watcher.GetWatchKind(0));
    EXPECT_STREQ("dds", m_Watcher.GetWatchPattern(0).c_str());

    // An extension subscriber gets the name just as it was queued, here with its forward slash.
    // The png name matches no watch and is dropped by the same dispatch, so the pending count ends
    // at 0.
    m_Watcher.NotifyChange(oxString("textures/x.dds"));
    m_Watcher.NotifyChange(oxString("textures/x.png"));
    m_Watcher.Dispatch();
    EXPECT_EQ(std::vector<std::string>{"textures/x.dds"}, m_Calls.Of("star"));
    EXPECT_EQ(std::vector<std::string>{"textures/x.dds"}, m_Calls.Of("dot"));
    EXPECT_EQ(0u, m_Watcher.GetPendingCount());
}

TEST_F(FileWatcherTest, PathPatternsCompareTheirCleanForm)
{
    // Connect cleans the pattern, but NotifyChange takes the name as given. Case is ignored when
    // they are compared while separators are not, so "data/textures/x.dds" does not fire even
    // though the pattern was typed with forward slashes.
    m_Watcher.Connect(oxString("Data/Textures/X.dds"), m_Calls.Subscriber("path"));
    EXPECT_STREQ("data\\textures\\x.dds", m_Watcher.GetWatchPattern(0).c_str());
    struct Case
    {
        const char* m_pQueued;
        bool m_bFires;
    };
    const Case cases[] = {
        {"data\\textures\\x.dds", true},  {"DATA\\Textures\\X.DDS", true},
        {"data/textures/x.dds", false}, // separators count as written
        {"data\\textures\\y.dds", false}, {"x.dds", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pQueued);
        // Without this reset the calls of earlier cases would add up, and the expected size could
        // not be simply 0 or 1.
        m_Calls.m_Names.clear();
        m_Watcher.NotifyChange(oxString(c.m_pQueued));
        m_Watcher.Dispatch();
        EXPECT_EQ(c.m_bFires ? 1u : 0u, m_Calls.Of("path").size());
    }
}

TEST_F(FileWatcherTest, NamesQueuedTwiceFireOnceInOrder)
{
    m_Watcher.Connect(oxString("*.txt"), m_Calls.Subscriber("txt"));
    m_Watcher.Connect(oxString("b.txt"), m_Calls.Subscriber("b"));
    for (const char* name : {"c.txt", "B.txt", "a.txt", "b.txt", "c.txt", "A.TXT"})
        m_Watcher.NotifyChange(oxString(name));
    // Six names collapse to three because case is ignored: c.txt twice, B.txt with b.txt, and
    // a.txt with A.TXT.
    EXPECT_EQ(3u, m_Watcher.GetPendingCount());
    m_Watcher.Dispatch();
    // Ascending without case; the first spelling queued is the one dispatched.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "B.txt", "c.txt"}), m_Calls.Of("txt"));
    EXPECT_EQ(std::vector<std::string>{"B.txt"}, m_Calls.Of("b"));
    // The first dispatch emptied the queue, so this one delivers nothing and the total stays at 3.
    m_Watcher.Dispatch();
    EXPECT_EQ(3u, m_Calls.Of("txt").size());
}

TEST_F(FileWatcherTest, DisconnectingEndsOnlyThatSubscription)
{
    boost::signals2::connection first = m_Watcher.Connect(oxString("*.fx"), m_Calls.Subscriber("first"));
    m_Watcher.Connect(oxString("*.fx"), m_Calls.Subscriber("second"));
    first.disconnect();
    m_Watcher.NotifyChange(oxString("shader.fx"));
    m_Watcher.Dispatch();
    EXPECT_TRUE(m_Calls.Of("first").empty());
    EXPECT_EQ(1u, m_Calls.Of("second").size());
    // The pattern stays listed after its subscribers leave.
    {
        // A scoped_connection disconnects in its destructor, so the subscription ends at the
        // closing brace while the watch itself remains.
        boost::signals2::scoped_connection scoped = m_Watcher.Connect(oxString("a/b.cfg"), m_Calls.Subscriber("cfg"));
    }
    // The two watches are the extension fx and the path a\b.cfg.
    EXPECT_EQ(2u, m_Watcher.GetWatchCount());
    // Queued with a backslash to match the clean pattern, so the silence that follows comes from
    // the disconnect and not from a mismatch.
    m_Watcher.NotifyChange(oxString("a\\b.cfg"));
    m_Watcher.Dispatch();
    EXPECT_TRUE(m_Calls.Of("cfg").empty());
}

TEST_F(FileWatcherTest, CallbacksMayQueueAndSubscribeWhileDispatching)
{
    // A reload that touches another file queues it for the next dispatch.
    m_Watcher.Connect(oxString("*.mat"), [this](const oxString& name) {
        m_Calls.m_Names["mat"].push_back(name.c_str());
        m_Watcher.NotifyChange(oxString("texture.dds"));
        // The new subscriber is added while the signal for *.mat is still running. It must not see
        // anything in this dispatch, but it does get texture.dds in the next one.
        m_Watcher.Connect(oxString("*.dds"), m_Calls.Subscriber("dds"));
    });
    m_Watcher.NotifyChange(oxString("stone.mat"));
    m_Watcher.Dispatch();
    EXPECT_EQ(1u, m_Calls.Of("mat").size());
    EXPECT_TRUE(m_Calls.Of("dds").empty());
    EXPECT_EQ(1u, m_Watcher.GetPendingCount());
    m_Watcher.Dispatch();
    EXPECT_EQ(std::vector<std::string>{"texture.dds"}, m_Calls.Of("dds"));
}

TEST_F(FileWatcherTest, TheInstanceIsMadeOnceAndRegistered)
{
    oxFileWatcher* instance = oxFileWatcher::GetInstance();
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(instance, oxFileWatcher::GetInstance());
    bool registered = false;
    const oxGlobalObjectList* objects = oxGlobals::GetObjects();
    // The list pointer is tested in the loop condition, so a core without an object list fails the
    // expectation below instead of crashing.
    for (s32 i = 0; objects && i < objects->GetCount(); ++i)
        registered = registered || objects->GetAt(i) == instance;
    EXPECT_TRUE(registered);
}

TEST_F(FileWatcherDiskTest, WrittenFilesAreDispatchedOncePerName)
{
    // The folder has to be watched before the files are written, since the test relies on the
    // changes and not on a scan of existing files.
    ASSERT_TRUE(m_Watcher.WatchFolder(oxString(m_sFolder.c_str())));
    m_Watcher.Connect(oxString("*.txt"), m_Calls.Subscriber("txt"));
    // The pattern is typed in upper case while the file is b.txt, which checks that case is
    // ignored for names coming from the disk too.
    m_Watcher.Connect(oxString((m_sFolder + "/B.TXT").c_str()), m_Calls.Subscriber("b"));
    WriteText(m_sFolder + "/a.txt", "1");
    WriteText(m_sFolder + "/a.txt", "2");
    WriteText(m_sFolder + "/b.txt", "3");
    WriteText(m_sFolder + "/c.dat", "4");
    ASSERT_TRUE(UpdateUntil([&] { return m_Calls.Of("txt").size() >= 2; }));
    m_Watcher.Update(); // nothing more is waiting
    // The order is that of the names, not of the writes, and c.dat is absent because no pattern
    // covers it.
    const std::vector<std::string> expected = {Key("a.txt").c_str(), Key("b.txt").c_str()};
    EXPECT_EQ(expected, m_Calls.Of("txt"));
    EXPECT_EQ(std::vector<std::string>{Key("b.txt").c_str()}, m_Calls.Of("b"));
}

TEST_F(FileWatcherDiskTest, ReplacedAndNewFoldersAreSeen)
{
    fs::create_directories(m_sFolder + "/old");
    // With true as the last argument, changes below the folder count as well: both files of this
    // test lie in subfolders.
    ASSERT_TRUE(m_Watcher.WatchFolder(oxString(m_sFolder.c_str()), 0, true));
    m_Watcher.Connect(oxString("*.cfg"), m_Calls.Subscriber("cfg"));
    // Saved the engine's way: a temporary file renamed over the target.
    {
        oxHDFile file;
        ASSERT_TRUE(file.Open(oxString((m_sFolder + "/old/x.cfg").c_str()), oxString("wb")));
        ASSERT_EQ(1u, file.Write("x", 1, 1));
        ASSERT_TRUE(file.Close());
    }
    // A folder made after the watch started, with a file in it.
    fs::create_directories(m_sFolder + "/new/deeper");
    WriteText(m_sFolder + "/new/deeper/y.cfg", "y");
    ASSERT_TRUE(UpdateUntil([&] { return m_Calls.Of("cfg").size() >= 2; }));
    m_Watcher.Update();
    // Ascending order puts new/deeper/y.cfg ahead of old/x.cfg, although the latter was written
    // first. The temporary file of the save must not show up under *.cfg.
    const std::vector<std::string> expected = {Key("new/deeper/y.cfg").c_str(), Key("old/x.cfg").c_str()};
    EXPECT_EQ(expected, m_Calls.Of("cfg"));
}

TEST_F(FileWatcherDiskTest, OnlyFoldersCanBeWatched)
{
    WriteText(m_sFolder + "/file", "");
    EXPECT_FALSE(m_Watcher.WatchFolder(oxString((m_sFolder + "/file").c_str())));
    EXPECT_FALSE(m_Watcher.WatchFolder(oxString((m_sFolder + "/missing").c_str())));
    // One error for the plain file and one for the missing path.
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
    // With no folder accepted there is nothing to wait for, so the wait reports false and the poll
    // finds 0 changes.
    EXPECT_FALSE(m_Watcher.WaitForDiskEvents(0));
    EXPECT_EQ(0u, m_Watcher.PollDisk());
}
