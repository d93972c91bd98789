// Saves older than the tourism sets: the manager's own chunk (versions 1 to 10)
// read into its own lists, counters and worker statistics, byte for byte from
// golden files; newer saves read and write nothing.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport/tfGolden.h"
#include "ceSaveTag.h"
#include "ceEntityManager.h"
#include "cmNotificationIds.h"
#include "stoTourismLegacyChunk.h"
#include "stoTourismWorld.h"

namespace
{
class TourismManagerLegacy : public stoTourismWorld
{
protected:
    enum : s32
    {
        E_LEGACY_FILE_VERSION = 17,
    };
    void SetUp() override
    {
        stoTourismWorld::SetUp();
        m_pManager->Ignite(cmIgniteContext());
        // Ids 1 to 3 tourists, 4 a hotel, 5 a park entrance, 6 an activity, 7 a barrack,
        // 8 a small company, 9 a gem domain (no set is current: nothing is filed).
        for (size_t k : {0u, 0u, 0u, 1u, 2u, 3u, 4u, 7u, 8u})
            m_vpRegistered.push_back(NewEntity(k)->GetComponent(stoTourismKinds()[k].m_iType));
    }
    std::vector<u32> Ids() const
    {
        std::vector<u32> ids;
        for (u32 i = 1; i <= m_vpRegistered.size(); ++i)
            ids.push_back(i);
        return ids;
    }
    // Reads the bytes as a save of that file version; the relink pass follows.
    bool Load(const std::vector<u8>& bytes, s32 fileVersion = E_LEGACY_FILE_VERSION, bool withIds = true,
              const std::function<void()>& beforeRelink = nullptr)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(fileVersion, 0);
        load.SetStream(in);
        if (withIds)
            for (ceComponent* component : m_vpRegistered)
                load.RegisterObject(component, ceSaveTag::E_COMPONENT);
        const bool ok = m_pManager->SceneSerialize(*in, load);
        load.ResolvePointers(true);
        if (beforeRelink)
            beforeRelink();
        m_pManager->OnNotify(E_NOTIFY_POST_LOAD, 0, &load);
        m_uLeft = in->GetSize() - in->Tell();
        return ok;
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimTourist", file); }

    std::vector<ceComponent*> m_vpRegistered;
    u32 m_uLeft = 0;
};

stoLegacyTourism FullChunk(u16 version)
{
    stoLegacyTourism c;
    c.m_uVersion = version;
    c.m_vTownHalls = {};
    c.m_vDomains = {9};
    c.m_vCompanies = {8};
    c.m_vBarracks = {7};
    c.m_vActivities = {6};
    c.m_vWorkerInfos = {{2, 3, 5}, {0, 0, 0}, {12, 1, 10}, {0, 4, 4}, {14, 8, 19}};
    c.m_Profile = {7, 1, 2, 3, 4, 2};
    c.m_vImmigrants = {1, 2, 3, 4, 5};
    c.m_vEmigrants = {6, 7};
    c.m_vTourists = {1, 2, 3};
    c.m_vHotels = {4};
    c.m_vParkEntrances = {5};
    return c;
}
} // namespace

TEST_F(TourismManagerLegacy, OldChunksAreReadKeptRepairedOrRebuilt)
{
    // Barrack 7 has 5 places for workers of type 1, barrack 10 has 4 for type 2.
    m_vpRegistered.push_back(NewEntity(4)->GetComponent(stoTourismKinds()[4].m_iType));
    stoFitBarrack(static_cast<stoCoWorkerBarrack*>(m_vpRegistered[6]), nullptr, {{1, 5}});
    stoFitBarrack(static_cast<stoCoWorkerBarrack*>(m_vpRegistered[9]), nullptr, {{2, 4}});
    struct Row
    {
        u16 version;
        const char* golden;
        std::vector<stoWorkerInfo> infos; // after the repair
        u32 activities, barracks, companies, domains;
        stoTouristProfileRequest profile;
    };
    const std::vector<Row> rows = {
        // Kept, and the record with Current above Max repaired.
        {10,
         "tourist_manager_legacy_v10.bin",
         {{2, 3, 5}, {0, 0, 0}, {12, 0, 12}, {0, 4, 4}, {14, 5, 19}},
         1,
         2,
         1,
         1,
         {7, 1, 2, 3, 4, 2}},
        {8,
         "tourist_manager_legacy_v8.bin",
         {{2, 3, 5}, {0, 0, 0}, {12, 0, 12}, {0, 4, 4}, {14, 5, 19}},
         1,
         2,
         1,
         1,
         {7, 1, 2, 3, 4, 2}},
        // Rebuilt from the barracks, which have no worker records of their own here.
        // Rebuilt from the places of the two barracks.
        {7, "tourist_manager_legacy_v7.bin", {{0, 5, 5}, {0, 4, 4}, {}, {}, {0, 9, 9}}, 1, 2, 1, 1, {7, 1, 2, 3, 4, 2}},
        // Older chunks keep the request as it was.
        {3, "tourist_manager_legacy_v3.bin", {{0, 5, 5}, {0, 4, 4}, {}, {}, {0, 9, 9}}, 1, 2, 0, 0, {7, 1, 2, 3, 4, 2}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.golden);
        stoLegacyTourism chunk = FullChunk(row.version);
        chunk.m_vBarracks = {7, 10};
        const std::vector<u8> bytes = stoLegacyTourismBytes(Ids(), chunk);
        tfExpectGolden(Golden(row.golden), bytes);
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(Golden(row.golden), golden));
        m_pManager->Reset(0);
        m_Log.Clear();
        ASSERT_TRUE(Load(golden));
        EXPECT_EQ(m_uLeft, 0u);
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
        EXPECT_EQ(m_pManager->GetNbTourists(), 3u);
        EXPECT_EQ(m_pManager->GetNbHotels(), 1u);
        EXPECT_EQ(m_pManager->GetNbActivities(), row.activities);
        EXPECT_EQ(m_pManager->GetNbBarracks(), row.barracks);
        EXPECT_EQ(m_pManager->GetNbSmallCompanies(), row.companies);
        EXPECT_EQ(m_pManager->GetNbGemDomains(), row.domains);
        EXPECT_EQ(m_pManager->GetOwnWorkerInfos(), oxVector<stoWorkerInfo>(row.infos.begin(), row.infos.end()));
        EXPECT_EQ(m_pManager->GetTouristProfileRequest(), row.profile);
        // The own counters keep their four levels and take the saved values as far as they go.
        // Immigrants come first, as in the tourism set's chunk.
        EXPECT_EQ(m_pManager->GetNbImmigrantSinceStartOfRichness(4), 4u);
        EXPECT_EQ(m_pManager->GetNbEmigrantSinceStartOfRichness(2), 7u);
        EXPECT_EQ(m_pManager->GetNbEmigrantSinceStartOfRichness(3), 0u);
        // The hotels were refreshed by the relink.
        EXPECT_GE(static_cast<stoTestHotel*>(m_vpRegistered[3])->m_iRefreshes, 1);
    }
}

TEST_F(TourismManagerLegacy, FromFileVersion18NothingIsReadOrWritten)
{
    const std::vector<u8> bytes = stoLegacyTourismBytes({}, FullChunk(10));
    ASSERT_TRUE(Load(bytes, 18, false));
    EXPECT_EQ(m_uLeft, (u32)bytes.size());
    EXPECT_EQ(m_pManager->GetNbTourists(), 0u);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    EXPECT_TRUE(m_pManager->SceneSerialize(*out, save));
    EXPECT_EQ(out->GetSize(), 0u);
}

TEST_F(TourismManagerLegacy, AnOldSaveWithASkiSetIsReadByTheSet)
{
    m_pManager->CreateTouristSet("GemSki");
    // The chunk of an empty set.
    stoTouristSet written;
    written.Ignite(0);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(written.SceneSerialize(*out, save));
    const std::vector<u8> bytes = BytesOf(*out);
    ASSERT_TRUE(Load(bytes, E_LEGACY_FILE_VERSION, false));
    EXPECT_EQ(m_pManager->GetCurrentTouristSet(), m_pManager->GetTouristSet("GemSki"));
    EXPECT_EQ(m_uLeft, 0u);
}

TEST_F(TourismManagerLegacy, BadChunksFailWithAnErrorAndKeepToTheirKind)
{
    struct Row
    {
        const char* what;
        std::function<void(stoLegacyTourism&)> edit;
        std::function<void(std::vector<u8>&)> damage;
        bool ok;
        u32 tourists; // after the relink
        const char* error;
    };
    const u32 chunkStart = 9 * 4;
    const std::vector<Row> rows = {
        // A hotel and an id nobody registered among the tourists: dropped.
        {"foreign references",
         [](stoLegacyTourism& c) {
             c.m_vTourists = {1, 4, 77};
         },
         nullptr, true, 1, "stoTouristManager::Relink : 1 saved references name another kind; they are dropped"},
        // The tourist count claims more references than the chunk holds.
        {"count past the chunk", [](stoLegacyTourism& c) { c.m_vTownHalls = {}; },
         [chunkStart](std::vector<u8>& b) {
             // The town-hall count is the chunk's first field after its header.
             const size_t at = chunkStart + 4;
             b[at] = 0xFF;
             b[at + 1] = 0xFF;
             b[at + 2] = 0xFF;
             b[at + 3] = 0x0F;
         },
         false, 0, "stoTouristManager::SceneSerialize : the town-hall list runs past the chunk"},
        {"newer chunk", [](stoLegacyTourism& c) { c.m_uVersion = 11; }, nullptr, false, 0,
         "stoTouristManager::SceneSerialize : damaged tourism chunk"},
        {"cut off", nullptr, [](std::vector<u8>& b) { b.resize(b.size() - 30); }, false, 0,
         "stoTouristManager::SceneSerialize : damaged tourism chunk"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        stoLegacyTourism chunk = FullChunk(10);
        if (row.edit)
            row.edit(chunk);
        std::vector<u8> bytes = stoLegacyTourismBytes(Ids(), chunk);
        if (row.damage)
            row.damage(bytes);
        m_pManager->Reset(0);
        m_Log.Clear();
        EXPECT_EQ(Load(bytes), row.ok);
        EXPECT_EQ(m_pManager->GetNbTourists(), row.tourists);
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR, row.error), 1u);
    }
}

TEST_F(TourismManagerLegacy, NullEntriesArePassedOverOncePerRelink)
{
    stoLegacyTourism chunk = FullChunk(10);
    chunk.m_vHotels = {0, 4, 0};
    chunk.m_vActivities = {0};
    ASSERT_TRUE(Load(stoLegacyTourismBytes(Ids(), chunk)));
    EXPECT_EQ(m_Log.Count(oxLogType_WARNING, "stoTouristManager::Relink : 3 null entries passed over"), 1u);
    EXPECT_EQ(m_pManager->GetNbHotels(), 1u);
    EXPECT_EQ(m_pManager->GetNbActivities(), 0u);
}

TEST_F(TourismManagerLegacy, NumberedPathsLeadToTheEntriesOfTheOwnLists)
{
    // Id 10: a second small company, the 500th entry after 499 times the first.
    ceEntity* last = NewEntityOf(m_pActivityCompany);
    m_vpRegistered.push_back(last->GetComponent(stoETourismComponent_SMALLCOMPANY));
    stoLegacyTourism chunk = FullChunk(10);
    chunk.m_vCompanies.assign(499, 8);
    chunk.m_vCompanies.push_back(10);
    ASSERT_TRUE(Load(stoLegacyTourismBytes(Ids(), chunk)));
    ASSERT_EQ(m_pManager->GetNbSmallCompanies(), 500u);
    const std::string first = m_vPrototypes[7]->GetFilename().c_str();
    const std::string second = m_pActivityCompany->GetFilename().c_str();
    struct Row
    {
        const char* path;
        bool exists;
        std::string value; // of the path, "-" without one
    };
    const std::vector<Row> rows = {
        {"Hotels/Hotel01/ComponentType", true, "47"},
        {"Hotels/Hotel01/Prototype", true, m_vPrototypes[1]->GetFilename().c_str()},
        {"Hotels/Hotel02/ComponentType", true, "-"}, // past the list
        {"Hotels/Hotel200", true, "-"},
        {"Hotels/Hotel201", false, "-"},
        {"Activities/Activity01/ComponentType", true, "60"},
        {"Activities/Activity200", true, "-"},
        {"Activities/Activity201", false, "-"},
        {"Barracks/Barrack01/ComponentType", true, "63"},
        {"Barracks/Barrack100", true, "-"},
        {"Barracks/Barrack101", false, "-"},
        {"Companies/Company01/Prototype", true, first},
        {"Companies/Company499/Prototype", true, first},
        {"Companies/Company500/Prototype", true, second},
        {"Companies/Company500/ComponentType", true, "66"},
        {"Companies/Company500/EntityIndex", true, std::to_string(last->GetIndex())},
        {"Companies/Company501", false, "-"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(m_pManager->GetProperty(row.path) != nullptr, row.exists);
        EXPECT_EQ(stoReadPath(*m_pManager, row.path), row.value);
    }
}

namespace
{
// Lists the entities of the components given and records the entities it is
// asked to release (the fixture owns them).
class stoReleaseRecorder : public ceEntityManager
{
public:
    explicit stoReleaseRecorder(const std::vector<ceComponent*>& listed)
    {
        for (ceComponent* component : listed)
            ListEntity(component->GetEntity());
    }
    void ReleaseEntity(ceEntity* entity) override { m_vpReleased.push_back(entity); }
    std::vector<ceEntity*> m_vpReleased;
};
} // namespace

TEST_F(TourismManagerLegacy, CorruptedTouristsAreCheckedOutByTheRelinkWhenASetIsCurrent)
{
    stoReleaseRecorder entities(m_vpRegistered);
    auto* corrupted = static_cast<stoCoTourist*>(m_vpRegistered[1]);
    corrupted->SetRichness(0);
    m_pManager->CreateTouristSet("GemBeach");
    stoTouristSet* beach = m_pManager->GetTouristSet("GemBeach");
    beach->Ignite(0);
    struct Row
    {
        bool current;
        u32 kept;      // own tourists after the relink
        u32 emigrants; // of the set, richness 1
        bool released; // the corrupted tourist's entity
    };
    const std::vector<Row> rows = {{false, 3, 0, false}, {true, 2, 1, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.current);
        m_pManager->Reset(0);
        entities.m_vpReleased.clear();
        ASSERT_TRUE(Load(stoLegacyTourismBytes(Ids(), FullChunk(10)), E_LEGACY_FILE_VERSION, true, [&] {
            if (row.current)
                m_pManager->SetCurrentTouristSet("GemBeach");
        }));
        EXPECT_EQ((u32)m_pManager->GetOwnTourists().size(), row.kept);
        EXPECT_EQ(beach->GetNbEmigrantSinceStart(1), row.emigrants);
        EXPECT_EQ(entities.m_vpReleased,
                  row.released ? std::vector<ceEntity*>{corrupted->GetEntity()} : std::vector<ceEntity*>{});
        EXPECT_EQ(std::count(m_pManager->GetOwnTourists().begin(), m_pManager->GetOwnTourists().end(), corrupted),
                  row.released ? 0 : 1);
    }
}
