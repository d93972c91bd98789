#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "clSimpleton.h"
#include "cmNameRegistry.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnContextManager.h"
#include "lsnDBAnimation.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnFactory.h"
#include "lsnLayoutEntryActor.h"
#include "lsnPlaybackController.h"
#include "lsnPlaybackNotifier.h"
#include "lsnSaynete.h"
#include "lsnSayneteManager.h"
#include "lviLiveInfoPool.h"
#include "mktVehicleManager.h"
#include "oxStreamBin.h"
#include "sltLayoutManager.h"

namespace
{
// Whether the frame handler ran on one firing of the signal: the handler resets the context
// manager's counters first.
bool HandlerRuns(cglTimerSignal& signal)
{
    lsnContextManager::s_CountRoad();
    signal.GetSignal()(cglTimeDesc());
    return lsnContextManager::s_GetRoadCount() == 0;
}
} // namespace

// The manager makes and owns the databases, the factory and the vehicle manager, starts the
// databases at Ignite, registers the three live entry handlers while ignited and frees it all.
TEST(SayneteManager, OwnsTheActorServicesAndRegistersTheLiveEntryHandlers)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    sltLayoutManager layouts;
    ASSERT_TRUE(layouts.Init());
    EXPECT_EQ(nullptr, layouts.CreateEntry(sltELayoutEntryType_ACTOR));
    {
        lsnSayneteManager live;
        ASSERT_TRUE(live.Init());
        EXPECT_EQ(live.GetPrototypeDatabase(), lsnDBPrototype::s_GetInstance());
        ASSERT_NE(nullptr, live.GetAnimationDatabase());
        EXPECT_EQ(live.GetAnimationDatabase(), lsnDBAnimation::s_GetInstance());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetAnimationDatabase()->GetInternalState());
        ASSERT_NE(nullptr, live.GetSayneteDatabase());
        EXPECT_EQ(live.GetSayneteDatabase(), lsnDBSaynete::s_GetInstance());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetSayneteDatabase()->GetInternalState());
        EXPECT_EQ(live.GetFactory(), lsnFactory::s_GetInstance());
        EXPECT_EQ(live.GetVehicleManager(), mktVehicleManager::s_FindInstance());
        ASSERT_NE(nullptr, live.GetPlaybackController());
        EXPECT_TRUE(lsnPlaybackNotifier::IsActive());
        ASSERT_TRUE(live.Ignite(cmIgniteContext()));
        EXPECT_TRUE(live.GetPrototypeDatabase()->IsLoaded());
        EXPECT_EQ(clSimpleton::EState_STAGE2, live.GetAnimationDatabase()->GetInternalState());
        EXPECT_EQ(clSimpleton::EState_STAGE2, live.GetSayneteDatabase()->GetInternalState());
        const struct
        {
            sltELayoutEntryType type;
            const char* classFile;
        } rows[] = {
            {sltELayoutEntryType_ACTOR, "data/design/editor/actor.class"},
            {sltELayoutEntryType_SAYNETE, "data/design/editor/saynete.class"},
            {sltELayoutEntryType_BEACON, "data/design/editor/beacon.class"},
        };
        for (const auto& row : rows)
        {
            std::unique_ptr<sltLayoutEntry> entry(layouts.CreateEntry(row.type));
            ASSERT_NE(nullptr, entry);
            EXPECT_EQ(row.type, entry->GetType());
            EXPECT_STREQ(row.classFile, layouts.GetEntryClassFile(row.type).c_str());
        }
        std::unique_ptr<sltLayoutEntry> actor(layouts.CreateEntry(sltELayoutEntryType_ACTOR));
        EXPECT_NE(nullptr, dynamic_cast<lsnLayoutEntryActor*>(actor.get()));
        ASSERT_TRUE(live.Stop());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetAnimationDatabase()->GetInternalState());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetSayneteDatabase()->GetInternalState());
        for (const auto& row : rows)
            EXPECT_EQ(nullptr, layouts.GetEntryHandler(row.type)) << row.classFile;
        EXPECT_EQ(nullptr, layouts.CreateEntry(sltELayoutEntryType_SAYNETE));
        ASSERT_TRUE(live.Exit());
        EXPECT_FALSE(lsnDBPrototype::s_HasInstance());
        EXPECT_FALSE(lsnDBAnimation::s_HasInstance());
        EXPECT_FALSE(lsnDBSaynete::s_HasInstance());
        EXPECT_FALSE(lsnFactory::s_HasInstance());
        EXPECT_EQ(nullptr, mktVehicleManager::s_FindInstance());
        EXPECT_FALSE(lsnPlaybackController::s_HasInstance());
        EXPECT_FALSE(lsnPlaybackNotifier::IsActive());
        EXPECT_EQ(nullptr, lsnActor::s_GetTransformActors());
        EXPECT_EQ(nullptr, lsnSaynete::s_GetDeferredSaynetes());
        EXPECT_EQ(nullptr, lenBloc_Switch::s_GetSwitchStack());
    }
    layouts.Exit();
    EXPECT_EQ(0u, log.CountAsserts());
}

// The frame handler is connected blocked at Ignite; leaving a state blocks it and entering one of
// the five live view states unblocks it.
TEST(SayneteManager, ViewStatesBlockAndUnblockTheFrameHandler)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    lsnSayneteManager live;
    ASSERT_TRUE(live.Init());
    ASSERT_TRUE(live.Ignite(context));
    EXPECT_FALSE(HandlerRuns(signal));
    EXPECT_FALSE(live.IsProcessRunning());

    // Leaving PLAY then entering LANDSCAPE keeps it blocked; VISIT unblocks it.
    live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_LEFT, 0, nullptr);
    live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 3, nullptr);
    EXPECT_FALSE(HandlerRuns(signal));
    live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 9, nullptr);
    EXPECT_TRUE(HandlerRuns(signal));

    const struct
    {
        s32 state;
        bool runs;
    } rows[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, false},  {5, true},
                {6, true}, {7, false}, {8, true},  {9, true},  {10, false}, {-1, false}};
    for (const auto& row : rows)
    {
        live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_LEFT, 0, nullptr);
        EXPECT_FALSE(HandlerRuns(signal)) << row.state;
        live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, row.state, nullptr);
        EXPECT_EQ(row.runs, HandlerRuns(signal)) << row.state;
        EXPECT_EQ(row.runs, live.IsProcessRunning()) << row.state;
    }
    EXPECT_EQ(0u, log.CountAsserts());

    // Once stopped the handler is gone: a notification reports it and nothing runs.
    ASSERT_TRUE(live.Stop());
    EXPECT_EQ(0u, signal.GetHandlerCount());
    live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 0, nullptr);
    EXPECT_FALSE(HandlerRuns(signal));
    EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "LIVE" && r.m_sText == "Corruption!" &&
               r.m_sCondition == "m_oProcessConnection.connected()";
    }));
    ASSERT_TRUE(live.Exit());
}

namespace
{
constexpr s32 kSaveVersion = 1;

// The log's records, one a line, for a failure's message.
std::string LogText(const tfRecordingLog& log)
{
    std::string text;
    for (const tfRecordingLog::Record& record : log.m_Records)
        text += record.m_sModule + ": " + record.m_sText + " [" + record.m_sCondition + "]\n";
    return text;
}

// The manager's chunk: version 1 holds the live-info lists' empty version-1 chunk and the
// container manager's own (empty, version 0) chunk.
std::vector<u8> ExpectedChunk()
{
    return sbChunkBytes(lsnSayneteManager::E_SCENE_CHUNK_VERSION, [](oxStreamIO& out) {
        {
            cbSerializeTag pool(out, 1);
        }
        {
            // The container manager's list, empty.
            cbSerializeTag containers(out, 0);
            u32 none = 0;
            out.Serialize(none);
        }
    });
}

struct ChunkWorld
{
    ChunkWorld() { m_Live.Init(); }
    ~ChunkWorld() { m_Live.Exit(); }

    // Reads the bytes passes times in a row, as the live controller's two passes do; the answer
    // of each pass, and whether the stream was read to its end.
    std::vector<bool> Read(const std::vector<u8>& bytes, u32 passes, bool* atEnd)
    {
        std::vector<u8> all;
        for (u32 i = 0; i < passes; ++i)
            all.insert(all.end(), bytes.begin(), bytes.end());
        auto in = sbReaderOf(all.data(), (u32)all.size());
        cbSave save(kSaveVersion, 0);
        std::vector<bool> answers;
        for (u32 i = 0; i < passes; ++i)
            answers.push_back(m_Live.SceneSerialize(*in, save));
        *atEnd = in->Tell() == (u32)all.size();
        return answers;
    }

    // The string table comes before the registries that name themselves in it.
    bool m_bStrings = (tfEnsureStringTable(), true);
    cmRegistrySet m_Registry;
    lsnSayneteManager m_Live;
};
} // namespace

TEST(SayneteManagerChunk, VersionOneWritesTheLiveInfoListsAndTheContainerManager)
{
    tfRecordingLog log;
    ChunkWorld world;
    auto out = sbNewWriter();
    cbSave save(kSaveVersion, 0);
    ASSERT_TRUE(world.m_Live.SceneSerialize(*out, save));
    const std::vector<u8> bytes = sbBytesOf(*out);
    EXPECT_EQ(ExpectedChunk(), bytes);
    tfExpectGolden(tfGoldenPath("LiveSaynete", "saynete_manager_v1.bin"), bytes);

    // Read once and twice in a row: every pass takes its whole chunk and the records stay empty.
    for (u32 passes : {1u, 2u})
    {
        bool atEnd = false;
        EXPECT_EQ(std::vector<bool>(passes, true), world.Read(bytes, passes, &atEnd)) << passes;
        EXPECT_TRUE(atEnd) << passes;
        for (s32 kind = 1; kind <= 3; ++kind)
            EXPECT_EQ(0u, world.m_Live.GetLiveInfoPool()->GetCount(kind)) << passes << " " << kind;
    }
    EXPECT_EQ(0u, log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT)) << LogText(log);
}

// A version-0 chunk is read as empty: neither inner chunk is looked for.
TEST(SayneteManagerChunk, AVersionZeroChunkSkipsBothLiveInfoParts)
{
    tfRecordingLog log;
    ChunkWorld world;
    bool atEnd = false;
    EXPECT_EQ(std::vector<bool>{true}, world.Read(sbChunkBytes(0, [](oxStreamIO&) {}), 1, &atEnd));
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(0u, log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT)) << LogText(log);
}

// A damaged chunk is reported and the load goes on.
TEST(SayneteManagerChunk, ADamagedChunkIsReportedAndTheLoadGoesOn)
{
    const std::vector<u8> whole = ExpectedChunk();
    const struct
    {
        const char* name;
        std::vector<u8> bytes;
    } rows[] = {
        {"cut in its header", std::vector<u8>(whole.begin(), whole.begin() + 3)},
        {"cut in its body", std::vector<u8>(whole.begin(), whole.end() - 1)},
    };
    for (const auto& row : rows)
    {
        tfRecordingLog log;
        ChunkWorld world;
        bool atEnd = false;
        EXPECT_EQ(std::vector<bool>{true}, world.Read(row.bytes, 1, &atEnd)) << row.name;
        EXPECT_LE(1u, log.CountTypes(oxLogType_ERROR)) << row.name;
        EXPECT_EQ(0u, log.CountAsserts()) << row.name << LogText(log);
    }
}
