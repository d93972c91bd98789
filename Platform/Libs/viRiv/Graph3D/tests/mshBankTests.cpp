// The mesh bank (keys, first-come entries, the keep-alive after a find, the statistics file)
// and the mesh loader over a pack of mesh files (bank hits, forced and cancelled loads, low
// memory, listeners).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

#include <boost/make_shared.hpp>

#include "TestSupport/tfTestSupport.h"
#include "mgMeshTestFixture.h"
#include "mshBank.h"
#include "mshMeshLoader.h"
#include "oxSystem.h"
#include "sgJobLoadMesh.h"

namespace
{
// Fixture with its own bank and a hand-driven clock. Keep-alive times depend on m_iNow alone, so a
// test moves time by assigning it instead of sleeping.
class MeshBankTest : public mgMeshTest
{
protected:
    MeshBankTest() : mgMeshTest(u"MeshBankTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        // The bank asks this lambda for the time, and the lambda captures the fixture, so the bank
        // has to be deleted while the fixture still exists; TearDown does that.
        m_pBank = OX_NEW(22) mshBank([this] { return m_iNow; }, false);
    }
    void TearDown() override
    {
        OX_DELETE(m_pBank);
        // The proc root is static state. The low-memory test points it at a folder of its own, and
        // without this reset later tests would read that folder's meminfo.
        oxSystem::SetProcRoot(nullptr);
        mgMeshTest::TearDown();
    }
    mshMeshLoader& Loader() { return *m_pEngine->GetMeshLoader(); }
    // Waits until the loader's queued jobs have run.
    void Settle()
    {
        Loader().Drain();
        Loader().Resume();
    }
    void PackBox()
    {
        // Two meshes are packed so that the async test can keep one request and drop the other.
        RegisterPack({{"data/mesh/box.msh", Stored(*Built("data/mesh/box.msh", BoxMesh(1, 1, 1)))},
                      {"data/mesh/tall.msh", Stored(*Built("data/mesh/tall.msh", BoxMesh(1, 4, 1)))}});
    }

    mshBank* m_pBank = nullptr;
    // Milliseconds: the keep-alive test writes 5 s as 5000.
    s64 m_iNow = 0;
};

// Records what the loader reports. Calls arrive on a worker thread, so the recording is locked;
// tests read m_vCalls and m_Thread without the lock, which is sound only after Settle has waited
// for the jobs.
class RecordingListener : public mshMeshLoadListener
{
public:
    void OnMeshLoaded(const mshMeshIndirectPtr& indirection) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_vCalls.push_back(indirection);
        m_Thread = std::this_thread::get_id();
    }
    size_t Calls()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_vCalls.size();
    }
    std::mutex m_Lock;
    std::vector<mshMeshIndirectPtr> m_vCalls;
    std::thread::id m_Thread;
};
} // namespace

// A key is lower-cased but its separators are not unified, so a backslash or a doubled slash makes
// another entry. The first mesh given for a key stays, and a later GetOrAdd gets the existing
// indirection back.
TEST_F(MeshBankTest, KeysAreLowerCasedButSeparatorsStayApart)
{
    EXPECT_EQ(m_pBank, mshBank::GetInstance());
    mshMeshPtr first = NewMesh(), second = NewMesh();
    mshMeshIndirectPtr a = m_pBank->GetOrAdd(oxString("Data/Mesh/Box.msh"), first);
    struct Case
    {
        const char* m_szName;
        bool m_bShared;
    };
    const Case cases[] = {{"data/mesh/box.msh", true},
                          {"DATA/MESH/BOX.MSH", true},
                          {"Data\\Mesh\\Box.msh", false},
                          {"data//mesh/box.msh", false}};
    for (const Case& c : cases)
    {
        mshMeshIndirectPtr b = m_pBank->GetOrAdd(oxString(c.m_szName), second);
        EXPECT_EQ(c.m_bShared, a == b) << c.m_szName;
        // Example: "DATA/MESH/BOX.MSH" lower-cases to the existing key, so b holds first and
        // second is ignored; "data//mesh/box.msh" is a new key and holds second.
        EXPECT_EQ(c.m_bShared ? first : second, b->GetMesh()) << c.m_szName;
    }
    EXPECT_STREQ("data/mesh/box.msh", a->GetName().c_str());
    EXPECT_EQ(a, m_pBank->FindLower(oxString("DATA/mesh/Box.MSH")));
    // Find takes the key as it stands, so mixed case misses an entry that FindLower has just
    // found. Callers of Find must pass lower case.
    EXPECT_FALSE(m_pBank->Find(oxString("Data/Mesh/Box.msh")));
    m_pBank->Remove(oxString("data/mesh/box.msh"));
    // The pointer a still holds the indirection here, so the miss comes from Remove and not from
    // the entry expiring.
    EXPECT_FALSE(m_pBank->Find(oxString("data/mesh/box.msh")));
}

TEST_F(MeshBankTest, FindKeepsAnEntryEightSecondsAfterItsLastUse)
{
    // The returned pointer is dropped at once, which leaves the bank's own cache as the one thing
    // that can hold the entry.
    m_pBank->GetOrAdd(oxString("a.msh"), NewMesh());
    struct Step
    {
        s64 m_iTime;
        bool m_bFind;
        bool m_bKept;
    };
    // Found at 5 s, so kept until 13 s.
    const Step steps[] = {{5000, true, true}, {12000, false, true}, {13000, false, true}, {13001, false, false}};
    for (const Step& s : steps)
    {
        m_iNow = s.m_iTime;
        if (s.m_bFind)
        {
            // The find at 5000 starts the eight seconds: 5000 + 8000 = 13000. The purge at 13000
            // still keeps the entry and the one at 13001 drops it, so the end of the span is
            // inclusive.
            EXPECT_TRUE(m_pBank->Find(oxString("a.msh")));
        }
        m_pBank->GetCache().PurgeOnce();
        EXPECT_EQ(s.m_bKept, m_pBank->GetCache().GetKeptCount() == 1) << s.m_iTime;
    }
    // Once the cache lets go nobody owns the entry, and the bank no longer finds it.
    EXPECT_FALSE(m_pBank->Find(oxString("a.msh")));
}

TEST_F(MeshBankTest, GetOrCreateBuildsOnceAndKeepsFailedBuilds)
{
    mshMeshIndirectPtr a = m_pBank->GetOrCreate(oxString("Gen/Head"), Context(BoxMesh(1, 1, 1)));
    ASSERT_TRUE(a->GetMesh());
    EXPECT_EQ(12u, a->GetMesh()->GetTriangleCount());
    // The key differs in case alone, so the first build is returned and the larger box is never
    // built under it.
    EXPECT_EQ(a, m_pBank->GetOrCreate(oxString("gen/head"), Context(BoxMesh(2, 2, 2))));
    m_Log.Clear();
    // An empty context fails to build. The failure is logged once, and the caller still gets an
    // indirection with a mesh, one without geometries, so a null check does not reveal a failed
    // build.
    mshMeshIndirectPtr broken = m_pBank->GetOrCreate(oxString("gen/empty"), mshLoadContext());
    ASSERT_TRUE(broken->GetMesh());
    EXPECT_TRUE(broken->GetMesh()->GetGeometries().empty());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(MeshBankTest, StatisticsListLiveMeshesWithTheirTriangles)
{
    mshMeshIndirectPtr box = m_pBank->GetOrAdd(oxString("box"), Built("box", BoxMesh(1, 1, 1)));
    // A live entry without a mesh. It gets no row in the statistics, so the expected text holds
    // the box alone.
    mshMeshIndirectPtr empty = m_pBank->GetOrAdd(oxString("nothing"), mshMeshPtr());
    const oxString name = m_pBank->DumpStatistics();
    ASSERT_FALSE(name.IsEmpty());
    EXPECT_EQ(0u, std::string(name.c_str()).find("./CacheMesh_"));
    EXPECT_EQ(std::string(".csv"), std::string(name.c_str()).substr(name.GetLength() - 4));
    std::stringstream text;
    // The temporary stream closes the file at the end of this statement, before the file is
    // removed.
    text << std::ifstream(name.c_str()).rdbuf();
    std::remove(name.c_str());
    EXPECT_EQ("Name;Triangles;\nbox;12;\n", text.str());
}

TEST_F(MeshBankTest, LoaderReusesBankMeshesUnlessForced)
{
    PackBox();
    tfD3D11ClearCallLog();
    mshMeshIndirectPtr a = Loader().Load(oxString("Data/Mesh/Box.msh"), true, false);
    ASSERT_TRUE(a && a->GetMesh());
    EXPECT_EQ(a, m_pBank->Find(oxString("data/mesh/box.msh")));
    // A hit reads nothing: no buffer is made.
    tfD3D11ClearCallLog();
    // The last argument forces a fresh load. Without it, a key that differs in case alone is
    // served from the bank.
    EXPECT_EQ(a, Loader().Load(oxString("data/mesh/BOX.msh"), true, false));
    EXPECT_EQ(0u, tfD3D11CountCalls("CreateBuffer"));
    mshMeshIndirectPtr forced = Loader().Load(oxString("data/mesh/box.msh"), true, true);
    ASSERT_TRUE(forced && forced->GetMesh());
    // A forced load builds a second mesh under a new indirection and does not replace the bank's
    // entry: FindMesh below still returns the first one.
    EXPECT_NE(a, forced);
    EXPECT_NE(a->GetMesh(), forced->GetMesh());
    EXPECT_GT(tfD3D11CountCalls("CreateBuffer"), 0u);
    EXPECT_EQ(a, Loader().FindMesh(oxString("DATA/MESH/BOX.MSH")));
    m_Log.Clear();
    EXPECT_FALSE(Loader().Load(oxString("data/mesh/none.msh"), true, false));
    EXPECT_EQ(1u,
              m_Log.Count(oxLogType_ERROR, "Could not find this mesh : data/mesh/none.msh in current file system."));
}

TEST_F(MeshBankTest, AsyncLoadFillsTheIndirectionOrIsCancelledWhenNobodyWaits)
{
    PackBox();
    auto listener = boost::make_shared<RecordingListener>();
    // Jobs are held so that both requests are still queued when one is dropped. Otherwise a worker
    // could finish the second load before the reset.
    Loader().HoldJobs(true);
    mshMeshIndirectPtr kept = Loader().LoadAsync(oxString("data/mesh/box.msh"), oxString("data/mesh/box.msh"),
                                                 mshMeshIndirectPtr(), listener);
    mshMeshIndirectPtr dropped = Loader().LoadAsync(oxString("data/mesh/tall.msh"), oxString("data/mesh/tall.msh"),
                                                    mshMeshIndirectPtr(), listener);
    ASSERT_TRUE(kept && dropped);
    EXPECT_FALSE(kept->GetMesh());
    // The bank lists a request before its mesh exists. This find does not count as waiting for the
    // load, as the request is still cancelled after the reset below.
    EXPECT_EQ(dropped, m_pBank->Find(oxString("data/mesh/tall.msh")));
    dropped.reset();
    Loader().HoldJobs(false);
    Settle();
    ASSERT_TRUE(kept->GetMesh());
    EXPECT_STREQ("data/mesh/box.msh", kept->GetMesh()->GetKey().c_str());
    // Only the kept request was read and told.
    ASSERT_EQ(1u, listener->Calls());
    EXPECT_EQ(kept, listener->m_vCalls[0]);
    EXPECT_FALSE(m_pBank->Find(oxString("data/mesh/tall.msh")));
}

TEST_F(MeshBankTest, LoadedKeyWithAListenerIsToldFromAWorker)
{
    PackBox();
    mshMeshIndirectPtr a = Loader().Load(oxString("data/mesh/box.msh"), true, false);
    auto listener = boost::make_shared<RecordingListener>();
    // The key is already loaded, so the bank's indirection comes back and the second name, which
    // is not in the pack, does not matter. The listener is still told, later and from a worker.
    EXPECT_EQ(a, Loader().LoadAsync(oxString("Data/Mesh/Box.msh"), oxString("x"), mshMeshIndirectPtr(), listener));
    Settle();
    ASSERT_EQ(1u, listener->Calls());
    EXPECT_EQ(a, listener->m_vCalls[0]);
    EXPECT_NE(std::this_thread::get_id(), listener->m_Thread);
}

TEST_F(MeshBankTest, ReadinessComparesWholeKeys)
{
    mshMeshIndirect indirection;
    indirection.SetName(oxString("data/mesh/box.msh"));
    EXPECT_FALSE(sgJobLoadMeshCompleted::IsReady(indirection));
    struct Case
    {
        const char* m_szMeshKey;
        bool m_bReady;
    };
    // Case is ignored but the whole key must match. "h" is the last letter of the indirection's
    // name, so a comparison of the endings alone would wrongly accept it.
    for (const Case& c : {Case{"data/mesh/box.msh", true}, Case{"Data/Mesh/Box.msh", true},
                          Case{"data/mesh/cube.msh", false}, Case{"h", false}})
    {
        mshMeshPtr m = NewMesh();
        m->InitFromLoadContext(oxString(c.m_szMeshKey), Context(BoxMesh(1, 1, 1)));
        indirection.SetMesh(m);
        EXPECT_EQ(c.m_bReady, sgJobLoadMeshCompleted::IsReady(indirection)) << c.m_szMeshKey;
    }
}

TEST_F(MeshBankTest, LowMemoryReturnsTheCallersIndirectionWithOneReport)
{
    PackBox();
    // 0.09 GB available.
    const std::string root = (m_Dir / "proc").string();
    std::filesystem::create_directories(root);
    std::ofstream(root + "/meminfo") << "MemTotal: 8000000 kB\nMemAvailable: 94372 kB\n";
    oxSystem::SetProcRoot(root.c_str());
    // The low-memory report is made once and remembered in static state. Clearing it keeps an
    // earlier test from having used it up.
    mshMeshLoader::ResetMemoryReport();
    mshMeshIndirectPtr current = m_pBank->Insert(oxString("old"), NewMesh());
    m_Log.Clear();
    // Four threads make five calls each, so 20 calls must return the caller's own indirection
    // while they compete to write the single report.
    std::vector<std::thread> threads;
    std::atomic<int> same{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 5; ++k)
                if (Loader().LoadAsync(oxString("data/mesh/box.msh"), oxString("data/mesh/box.msh"), current,
                                       mshMeshLoadListenerPtr()) == current)
                    ++same;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(20, same.load());
    // With no indirection from the caller there is nothing to hand back, so the result is null.
    // This 21st call adds no second report either.
    EXPECT_FALSE(Loader().LoadAsync(oxString("data/mesh/box.msh"), oxString("data/mesh/box.msh"), mshMeshIndirectPtr(),
                                    mshMeshLoadListenerPtr()));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_FALSE(m_pBank->Find(oxString("data/mesh/box.msh")));
    // 94372 kB / 1048576 kB per GB is 0.09, so the function divides bytes by 1024 three times.
    EXPECT_NEAR(0.09f, mshMeshLoader::ToGigabytes(94372ull * 1024), 0.001f);
}
