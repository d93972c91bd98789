#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "lbLiveController.h"
#include "lmcMacroManager.h"
#include "lmdAmbianceManager.h"
#include "lmdLivePlaylistManager.h"
#include "lmdLiveRandom.h"
#include "lsmMissionManager.h"
#include "lsmReportManager.h"
#include "lsmSelectionManager.h"
#include "lsnSayneteManager.h"

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "oxMem.h"
#include "oxRandom.h"
#include "oxStreamBin.h"

namespace
{
const char* kWrongState = "wrong/corrupted internal state.";

const std::vector<std::string> kManagerNames = {
    "lmdLivePlaylistManager", "lmdAmbianceManager", "lmcMacroManager",     "lsnSayneteManager",
    "lsmMissionManager",      "lsmReportManager",   "lsmSelectionManager",
};

std::vector<std::string> Names(const std::vector<cmBaseManager*>& managers)
{
    std::vector<std::string> names;
    for (const cmBaseManager* manager : managers)
        names.push_back(manager->GetName().c_str());
    return names;
}

// The calls the live managers receive, as "<call> <manager name>", in order.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> s_vCalls;
    return s_vCalls;
}

// A live manager of its real class that records its steps and refuses Init or Ignite when told.
template <class Base>
class Recording : public Base
{
public:
    Recording(bool failInit, bool failIgnite) : m_bFailInit(failInit), m_bFailIgnite(failIgnite) {}

    void Log(const char* call) const { Journal().push_back(std::string(call) + " " + this->GetName().c_str()); }
    bool Init() override
    {
        Log("Init");
        return Base::Init() && !m_bFailInit;
    }
    bool Ignite(const cmIgniteContext& context) override
    {
        Log("Ignite");
        return Base::Ignite(context) && !m_bFailIgnite;
    }
    bool Stop() override
    {
        Log("Stop");
        return Base::Stop();
    }
    bool Exit() override
    {
        Log("Exit");
        return Base::Exit();
    }
    bool Reset(s32 arg) override
    {
        Log("Reset");
        return Base::Reset(arg);
    }
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override
    {
        Log(stream.IsLoading() ? "Read" : "Write");
        return Base::SceneSerialize(stream, save);
    }

private:
    bool m_bFailInit;
    bool m_bFailIgnite;
};

// Makes recording managers for the life of the object; the manager of index `failing` refuses
// the step named by `step`.
class RecordingManagers
{
public:
    RecordingManagers(s32 failing = -1, const std::string& step = "")
    {
        Journal().clear();
        lbLiveController::s_SetManagerMaker([failing, step](u32 index) -> cmBaseManager* {
            const bool init = (s32)index == failing && step == "Init";
            const bool ignite = (s32)index == failing && step == "Ignite";
            switch (index)
            {
            case 0:
                return OX_NEW(0) Recording<lmdLivePlaylistManager>(init, ignite);
            case 1:
                return OX_NEW(0) Recording<lmdAmbianceManager>(init, ignite);
            case 2:
                return OX_NEW(0) Recording<lmcMacroManager>(init, ignite);
            case 3:
                return OX_NEW(0) Recording<lsnSayneteManager>(init, ignite);
            case 4:
                return OX_NEW(0) Recording<lsmMissionManager>(init, ignite);
            case 5:
                return OX_NEW(0) Recording<lsmReportManager>(init, ignite);
            default:
                return OX_NEW(0) Recording<lsmSelectionManager>(init, ignite);
            }
        });
    }
    ~RecordingManagers() { lbLiveController::s_SetManagerMaker(nullptr); }
    RecordingManagers(const RecordingManagers&) = delete;
    RecordingManagers& operator=(const RecordingManagers&) = delete;

    // The managers' calls of one kind, as names.
    static std::vector<std::string> Of(const std::string& call)
    {
        std::vector<std::string> names;
        for (const std::string& line : Journal())
            if (line.rfind(call + " ", 0) == 0)
                names.push_back(line.substr(call.size() + 1));
        return names;
    }
};
} // namespace

TEST(lbLiveController, LifeCycleAsTheMainControllerDrivesIt)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    {
        lbLiveController live;
        EXPECT_EQ(&live, clLiveController::s_GetInstance());
        EXPECT_STREQ("clLiveController", live.GetName().c_str());

        ASSERT_TRUE(live.Init());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetInternalState());
        EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, live.GetState());
        ASSERT_NE(nullptr, live.GetLiveManagers());
        EXPECT_EQ(kManagerNames, Names(*live.GetLiveManagers()));
        ASSERT_NE(nullptr, live.GetLiveRandom());
        EXPECT_EQ(live.GetLiveRandom(), lmdLiveRandom::s_GetInstance());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetLiveRandom()->GetInternalState());
        // Reachable as a domain manager while it lives.
        EXPECT_EQ(&live, registry.GetDomainManagers().Find(oxFixedString("clLiveController")));

        cmIgniteContext context;
        ASSERT_TRUE(live.Ignite(context));
        EXPECT_EQ(clSimpleton::EState_STAGE2, live.GetInternalState());
        EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, live.GetState());
        EXPECT_EQ(clSimpleton::EState_STAGE2, live.GetLiveRandom()->GetInternalState());
        for (cmBaseManager* manager : *live.GetLiveManagers())
            EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, manager->GetState()) << manager->GetName().c_str();
        EXPECT_TRUE(live.Reset(0));

        ASSERT_TRUE(live.Stop());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetInternalState());
        for (cmBaseManager* manager : *live.GetLiveManagers())
            EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, manager->GetState()) << manager->GetName().c_str();
        ASSERT_TRUE(live.Exit());
        EXPECT_EQ(clSimpleton::EState_INSTANCE, live.GetInternalState());
        EXPECT_EQ(nullptr, live.GetLiveManagers());
        EXPECT_EQ(nullptr, live.GetLiveRandom());
        EXPECT_FALSE(lmdLiveRandom::s_HasInstance());
        EXPECT_FALSE(lsmMissionManager::s_HasInstance());
        EXPECT_EQ(nullptr, sdpPlayListManager::s_GetInstance());
        EXPECT_EQ(nullptr, registry.GetDomainManagers().Find(oxFixedString("clLiveController")));
    }
    EXPECT_TRUE(log.m_Records.empty());
    EXPECT_FALSE(clLiveController::s_HasInstance());
}

TEST(lbLiveController, ExitWithoutInitIsCorruption)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    lbLiveController live;
    live.Init();
    live.Exit();
    log.Clear();
    live.Exit(); // no container any more, and the wrong stage
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Corruption!", "m_pCtManagers && m_pCtManagers->empty()"));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_STAGE1 == m_eInternalState)"));
    live.Init(); // back to STAGE1 so that the destruction is quiet
    live.Exit();
}

// Every step reaches the seven managers in list order, Exit included (creation order).
TEST(lbLiveController, EveryStepReachesTheManagersInListOrder)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    RecordingManagers managers;
    {
        lbLiveController live;
        ASSERT_TRUE(live.Init());
        EXPECT_EQ(kManagerNames, Names(*live.GetLiveManagers()));
        ASSERT_TRUE(live.Ignite(cmIgniteContext()));
        EXPECT_TRUE(live.Reset(3));
        ASSERT_TRUE(live.Stop());
        ASSERT_TRUE(live.Exit());
        EXPECT_EQ(nullptr, live.GetLiveManagers());
    }
    for (const char* call : {"Init", "Ignite", "Reset", "Stop", "Exit"})
        EXPECT_EQ(kManagerNames, RecordingManagers::Of(call)) << call;
    EXPECT_EQ(0u, log.CountAsserts());
}

// A manager refusing Init or Ignite makes the controller refuse; the managers after it still run.
TEST(lbLiveController, ARefusingManagerMakesTheAnswerFalseAndTheOthersStillRun)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    const struct
    {
        s32 m_iFailing;
        const char* m_szStep;
    } rows[] = {{0, "Init"}, {3, "Init"}, {6, "Init"}, {0, "Ignite"}, {4, "Ignite"}, {6, "Ignite"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_szStep << " refused by " << row.m_iFailing);
        RecordingManagers managers(row.m_iFailing, row.m_szStep);
        lbLiveController live;
        const bool init = live.Init();
        const bool ignite = live.Ignite(cmIgniteContext());
        EXPECT_EQ(std::string(row.m_szStep) != "Init", init);
        EXPECT_EQ(std::string(row.m_szStep) != "Ignite", ignite);
        EXPECT_EQ(kManagerNames, RecordingManagers::Of("Init"));
        EXPECT_EQ(kManagerNames, RecordingManagers::Of("Ignite"));
        // Stop answers the controller's own step, whatever the managers answer.
        EXPECT_TRUE(live.Stop());
        EXPECT_EQ(kManagerNames, RecordingManagers::Of("Stop"));
        EXPECT_TRUE(live.Exit());
    }
    EXPECT_EQ(0u, log.CountAsserts());
}

namespace
{
// The scene save's version the chunk tests give their save record.
constexpr s32 kSaveVersion = 1;
// Read after a chunk: the reader must leave the stream right after it.
constexpr u32 kMarker = 0xC0FFEE11u;

// An initialised live controller over recording managers, for the chunk's passes.
struct ChunkWorld
{
    ChunkWorld() { EXPECT_TRUE(m_Live.Init()); }
    ~ChunkWorld() { m_Live.Exit(); }

    // Reads the bytes (followed by the marker) into the controller; the marker must follow.
    bool Read(const std::vector<u8>& chunk)
    {
        std::vector<u8> bytes = chunk;
        const u8* marker = reinterpret_cast<const u8*>(&kMarker);
        bytes.insert(bytes.end(), marker, marker + sizeof(kMarker));
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(kSaveVersion, 0);
        Journal().clear();
        const bool ok = m_Live.SceneSerialize(*in, save);
        u32 after = 0;
        in->SerializeU32(after);
        EXPECT_EQ(kMarker, after) << "the stream is not right after the chunk";
        return ok;
    }

    cmRegistrySet m_Registry;
    RecordingManagers m_Managers;
    lbLiveController m_Live;
};

// The managers' scene data as a fresh game writes it: an empty chunk of version 0 each, but the
// macro traffic's (the third), a chunk of version 1 around an empty route list (version 0, count
// 0), and the mission manager's (the fifth), a chunk of version 1 holding a mission count of 0.
void PutManagerData(oxStreamIO& out, u32 managers)
{
    for (u32 i = 0; i < managers; ++i)
    {
        if (i == 2)
        {
            cbSerializeTag macro(out, 1);
            cbSerializeTag routes(out, 0);
            sbPut<u32>(out, 0u);
            continue;
        }
        if (i == 3)
        {
            // The saynete manager: the live-info lists' chunk and the container manager's.
            cbSerializeTag saynetes(out, 1);
            {
                cbSerializeTag pool(out, 1);
            }
            // The container manager's list, empty.
            cbSerializeTag containers(out, 0);
            sbPut<u32>(out, 0u);
            continue;
        }
        const bool missions = i == 4;
        cbSerializeTag tag(out, missions ? 1 : 0);
        u32 none = 0;
        if (missions)
            out.SerializeU32(none);
    }
}

// The log's records, one a line, for a failure's message.
std::string LogText(const tfRecordingLog& log)
{
    std::string t;
    for (const auto& r : log.m_Records)
        t += r.m_sModule + ": " + r.m_sText + "\n";
    return t;
}
std::vector<std::string> FirstNames(size_t count)
{
    return std::vector<std::string>(kManagerNames.begin(), kManagerNames.begin() + (std::ptrdiff_t)count);
}
} // namespace

// A fresh game writes the managers' data, seed 0, count 7 and the managers' data again.
TEST(LiveChunk, AFreshGameWritesTheVersionFourLayout)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    ChunkWorld world;
    auto out = sbNewWriter();
    cbSave save(kSaveVersion, 0);
    Journal().clear();
    ASSERT_TRUE(world.m_Live.SceneSerialize(*out, save)) << LogText(log);
    std::vector<std::string> twice = kManagerNames;
    twice.insert(twice.end(), kManagerNames.begin(), kManagerNames.end());
    EXPECT_EQ(twice, RecordingManagers::Of("Write"));
    const std::vector<u8> bytes = sbBytesOf(*out);
    // The same bytes, written by hand.
    const std::vector<u8> expected = sbChunkBytes(lbLiveController::E_SCENE_CHUNK_VERSION, [](oxStreamIO& o) {
        PutManagerData(o, 7);
        sbPut<u32>(o, 0u);
        sbPut<u32>(o, 7u);
        PutManagerData(o, 7);
    });
    EXPECT_EQ(expected, bytes);
    tfExpectGolden(tfGoldenPath("LiveBase", "live_chunk_v4.bin"), bytes);

    // Read back: both passes, and the seed taken.
    EXPECT_TRUE(world.Read(bytes));
    EXPECT_EQ(twice, RecordingManagers::Of("Read"));
    EXPECT_EQ(0u, world.m_Live.GetLiveRandom()->GetSeed());
    EXPECT_TRUE(log.m_Records.empty());
}

// Version 3: the seed, the count and one pass; the generator restarts from the seed.
TEST(LiveChunk, VersionThreeReadsTheSeedTheCountAndOnePass)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    ChunkWorld world;
    const u32 seed = 4242u;
    const std::vector<u8> chunk = sbChunkBytes(3, [&](oxStreamIO& o) {
        sbPut<u32>(o, seed);
        sbPut<u32>(o, 7u);
        PutManagerData(o, 7);
    });
    EXPECT_TRUE(world.Read(chunk));
    EXPECT_EQ(kManagerNames, RecordingManagers::Of("Read"));
    lmdLiveRandom* random = world.m_Live.GetLiveRandom();
    EXPECT_EQ(seed, random->GetSeed());
    oxRandom alike(seed);
    for (u32 n : {1u, 5u, 100u, 1000000u, 7u})
        EXPECT_EQ(alike.GetInt(n - 1), random->RandomInt(n)) << n;
    EXPECT_TRUE(log.m_Records.empty());
}

// Version 2: no seed stored: seed 0 and the generator restarted from 0, then the count and one pass.
TEST(LiveChunk, VersionTwoSetsSeedZeroWithoutReadingIt)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    ChunkWorld world;
    world.m_Live.GetLiveRandom()->Reseed(99u);
    const std::vector<u8> chunk = sbChunkBytes(2, [](oxStreamIO& o) {
        sbPut<u32>(o, 7u);
        PutManagerData(o, 7);
    });
    EXPECT_TRUE(world.Read(chunk));
    EXPECT_EQ(kManagerNames, RecordingManagers::Of("Read"));
    EXPECT_EQ(0u, world.m_Live.GetLiveRandom()->GetSeed());
    oxRandom alike(0u);
    EXPECT_EQ(alike.GetInt(9u), world.m_Live.GetLiveRandom()->RandomInt(10u));
    EXPECT_TRUE(log.m_Records.empty());
}

// Versions 0 and 1 are skipped with the error; a later game's version 5 too, with its own.
TEST(LiveChunk, OlderAndLaterVersionsAreSkippedAndTheLoadGoesOn)
{
    const struct
    {
        u16 m_uVersion;
        const char* m_szError;
    } rows[] = {
        {0, "[lbLiveController] scene serialization was skipped due to an older version."},
        {1, "[lbLiveController] scene serialization was skipped due to an older version."},
        {5, "[lbLiveController] scene chunk of version 5 is newer than 4: skipped."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uVersion);
        tfRecordingLog log;
        tfEnsureStringTable();
        ChunkWorld world;
        world.m_Live.GetLiveRandom()->Reseed(31u);
        const std::vector<u8> chunk = sbChunkBytes(row.m_uVersion, [](oxStreamIO& o) {
            sbPut<u32>(o, 77u);
            sbPut<u32>(o, 7u);
            PutManagerData(o, 7);
            PutManagerData(o, 7);
        });
        EXPECT_TRUE(world.Read(chunk));
        EXPECT_TRUE(RecordingManagers::Of("Read").empty());
        EXPECT_EQ(31u, world.m_Live.GetLiveRandom()->GetSeed());
        // One error of the live layer (a later version also has the save layer's own).
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "LIVE"));
        EXPECT_TRUE(log.Has(oxLogType_ERROR, row.m_szError)) << LogText(log);
    }
}

// The stored count only bounds the second pass: fewer managers than seven, or seven at most.
TEST(LiveChunk, TheStoredCountBoundsTheSecondPass)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    const struct
    {
        u32 m_uStored;
        u32 m_uPassed;
    } rows[] = {{0, 0}, {3, 3}, {7, 7}, {9, 7}, {0xFFFFFFFFu, 7}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uStored);
        ChunkWorld world;
        const std::vector<u8> chunk = sbChunkBytes(4, [&](oxStreamIO& o) {
            PutManagerData(o, 7);
            sbPut<u32>(o, 5u);
            sbPut<u32>(o, row.m_uStored);
            PutManagerData(o, row.m_uPassed);
        });
        EXPECT_TRUE(world.Read(chunk));
        std::vector<std::string> expected = kManagerNames;
        const std::vector<std::string> second = FirstNames(row.m_uPassed);
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(expected, RecordingManagers::Of("Read"));
    }
    EXPECT_TRUE(log.m_Records.empty());
}

// A chunk that ends before its seed or count answers false with an error; nothing is left half read.
TEST(LiveChunk, AChunkCutBeforeItsFieldsIsAnError)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    for (u16 version : {2, 3, 4})
    {
        SCOPED_TRACE(version);
        ChunkWorld world;
        const std::vector<u8> chunk = sbChunkBytes(version, [&](oxStreamIO& o) {
            if (version == 4)
                PutManagerData(o, 7);
            sbPut<u8>(o, 1u);
        });
        log.Clear();
        EXPECT_FALSE(world.Read(chunk));
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "LIVE")) << LogText(log);
    }
}
