/*
 * Builds the world in SetUp in dependency order and takes it apart in TearDown roughly in reverse,
 * so each test starts from a fresh city. Tests ask NewHome and NewFirm for entities; these compose
 * XML text, pass it through the cached Prototype and enable the result in Place, while NewCitizen
 * goes through the citizen manager instead. The pattern names registered in AddPools are the Type
 * texts in that XML, so the two have to change together. Messages sent through the messenger
 * collect in one shared list, which MessagesOf filters by type.
 */
#pragma once
// A small city for the citizen tests: four cultures (Harbour, Uplands, Meadow,
// Summit: culture indices 0 to 3, richness ids 1 to 4), the richness tags, a city
// clock, the history with its job statistics, the messenger, a road city-link layer,
// and an entity manager whose prototypes make citizens, homes and firms with the
// citizen manager bound to their pools.
#include <boost/signals2/connection.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/sbTestCultures.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmMessenger.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "sbSimMessenger.h"
#include "scCoBudgetAgent.h"
#include "scHistoJobStats.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scnCoConstructionState.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "strTrackManager.h"

// A road city-link layer answering one value at x >= 0 and none west of it: firms are
// linked to the city unless moved west.
class sczCityLinkLayer : public slaLayerBase
{
public:
    explicit sczCityLinkLayer(f32 value) : m_fValue(value) {}
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_SHAPE; }
    // Writes the kind into the caller's variable and returns that same reference, so nothing in
    // the layer itself is exposed.
    slaELayerType& GetClassType(slaELayerType& out) const override
    {
        out = slaELayerType_SHAPE;
        return out;
    }
    // The border belongs to the linked side: with a value of 1, x = -0.5 gives 0 while x = 0 gives
    // 1. Only x matters.
    f32 GetValueAt(const P3f& point) override { return point.x < 0.0f ? 0.0f : m_fValue; }

private:
    f32 m_fValue;
};

// GoogleTest constructs a new fixture object for each test, so the prototype cache, the message
// list and the city never carry over from one test to the next.
class sczCitizenWorld : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The recorder comes first and goes last, so it is there for whatever the other parts log
        // while starting and stopping.
        m_pLog = std::make_unique<tfRecordingLog>();
        m_pWorld = std::make_unique<ceTestWorld>();
        DeclareTags();
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile("");
        m_pTracks->Init();
        m_pTracks->Ignite(cmIgniteContext());
        // Has to run before the culture manager is given its folder: this call creates the culture
        // files and sets m_Folder.
        WriteCultures();
        m_pCultures = std::make_unique<scuCultureManager>();
        m_pCultures->SetCultureFolder(m_Folder.string().c_str());
        m_pCultures->Init();
        ASSERT_TRUE(m_pCultures->Ignite(cmIgniteContext()));
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("City", "", ""));
        // Timer() returns the active timer, so the timer must be created and chosen by the same
        // name before the two Timer() calls below.
        m_pClock->SetActiveTimer(oxFixedString("City"));
        // Ten steps make a turn, which fixes the arithmetic in the tests: from turn 10, step 0 to
        // turn 11, step 3 is 1 * 10 + 3 = 13 steps.
        Timer()->SetTurnStepCount(10);
        // The arguments start with the turn and then the step, so the city starts at turn 3, step
        // 4. Tests that check a stamp set other counters first, to tell a new stamp from one taken
        // at the start.
        Timer()->SetCounters(3, 4, 0);
        m_pHistory = std::make_unique<scHistoryManager>();
        m_pMessenger = std::make_unique<sbSimMessenger>();
        // Keeps only the type and the raw data pointer of each message, not its parameters. The
        // lambda holds the fixture's address, which stays valid because TearDown drops the
        // messenger while the fixture is still alive.
        m_pMessenger->Connect([this](const cmeMessage& m) { m_vMessages.push_back({m.GetType(), m.GetData()}); });
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        // The layer is found by this name, and the fixture keeps no pointer to it. A value of 1
        // links every point with x >= 0.
        m_pLayers->AdoptLayer(new sczCityLinkLayer(1.0f), "ActiveCityLinkInterCity_road");
        m_pManager = std::make_unique<sczCitizenManager>();
        m_pManager->Init();
        // Runs between the manager's Init and Ignite: the pools need the manager's address, and by
        // the time it ignites, the entity manager and its patterns exist.
        AddPools();
        m_pManager->Ignite(cmIgniteContext());
        // Drops whatever the setup logged, so that a test counting asserts sees only its own.
        m_pLog->Clear();
    }
    void TearDown() override
    {
        // Entities go first, while the manager their components are bound to and the pools in
        // m_pWorld still exist.
        m_pEntities->DestroyAllEntities();
        for (ceEntity* entity : m_vLoose)
            m_pEntities->DestroyEntity(entity, false);
        m_pEntities->Stop();
        m_pEntities.reset();
        // The entity manager was given pointers to these pools, so they exit only after it is
        // gone. They are plain members of the fixture and are not deleted here.
        for (auto* pool : m_vSectionPools)
            pool->Exit();
        // Undoes Ignite and Init in the opposite order, as the culture manager's Stop and Exit do
        // below.
        m_pManager->Stop();
        m_pManager->Exit();
        m_pManager.reset();
        m_pLayers->Exit();
        m_pLayers.reset();
        m_pMessenger.reset();
        m_pHistory.reset();
        // A test may already have dropped the clock to check behaviour without one; resetting an
        // empty pointer does nothing.
        m_pClock.reset();
        m_pCultures->Stop();
        m_pCultures->Exit();
        m_pCultures.reset();
        m_pTracks.reset();
        m_pTags.reset();
        m_pWorld.reset();
        m_pLog.reset();
        std::error_code ignored;
        // The overload with an error code does not throw if the folder cannot be removed, so
        // cleaning up cannot fail the test.
        std::filesystem::remove_all(m_Folder, ignored);
        sbSimTest::TearDown();
    }

    scTimer* Timer() { return m_pClock->GetActiveTimer(); }
    scHistoJobStats& Stats() { return m_pHistory->GetCityHistory().GetJobStats(); }
    // Turns a richness id from 1 to 4 into the record index 0 to 3. An id of 0 would wrap around
    // to the largest u32, so it must not be passed.
    scRichnessJobStats& Record(u32 richness) { return *Stats().GetRecord(richness - 1); }

    // A citizen of the culture, through the manager (homeless and jobless).
    sczCoCitizen* NewCitizen(u32 culture)
    {
        // The manager may return no entity, in which case the caller gets null rather than a crash
        // on GetComponent.
        ceEntity* entity = m_pManager->CreateCitizen(culture);
        return entity ? static_cast<sczCoCitizen*>(entity->GetComponent(sczCoCitizen::E_COMPONENT_TYPE)) : nullptr;
    }
    // A home for maxCitizen residents of the richness id; the tags name its richness.
    sczCoCitizenHome* NewHome(u32 maxCitizen, u32 richness, const char* tags = "")
    {
        // Each value that goes into the XML is also in the key, so equal arguments share a
        // prototype while each call still places a new home. For 8 residents of richness 1 without
        // tags the key is "home8_1".
        const std::string key = "home" + std::to_string(maxCitizen) + "_" + std::to_string(richness) + tags;
        ceEntityPrototype* prototype =
            Prototype(key, std::string("<X><Entity><Type>HOME</Type></Entity><Tag>") + tags +
                               "</Tag><CitizenHome><MaxCitizen>" + std::to_string(maxCitizen) +
                               "</MaxCitizen><Richness>" + std::to_string(richness) + "</Richness></CitizenHome></X>");
        ceEntity* entity = Place(prototype);
        return static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE));
    }
    // A firm offering the jobs per culture index; kind "FIRM" (with a budget agent),
    // "BAREFIRM" (without) or "SITE" (budget agent and construction state).
    sczCoJobProvider* NewFirm(const std::vector<u32>& jobs, const char* kind = "FIRM", bool open = true)
    {
        // The position in this list is the culture index, so the order must match the cultures'
        // indices.
        static const char* const names[] = {"Harbour", "Uplands", "Meadow", "Summit"};
        std::string table, key = std::string(kind);
        // Entries past the fourth are ignored, and a shorter list leaves the remaining cultures
        // out of the table. For example, {4} gives <Harbour>4</Harbour> and the key "FIRM_4".
        for (size_t i = 0; i < jobs.size() && i < 4; ++i)
        {
            table += std::string("<") + names[i] + ">" + std::to_string(jobs[i]) + "</" + names[i] + ">";
            key += "_" + std::to_string(jobs[i]);
        }
        ceEntityPrototype* prototype =
            Prototype(key, std::string("<X><Entity><Type>") + kind + "</Type></Entity><JobProvider><MaxJobPerCulture>" +
                               table + "</MaxJobPerCulture><JobAttractivityPerCulture><Harbour>1</Harbour>" +
                               "</JobAttractivityPerCulture></JobProvider></X>");
        ceEntity* entity = Place(prototype);
        auto* firm = static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
        // Opening acts on the placed firm, not on its prototype, so the flag is not part of the
        // key and open and closed firms can share one prototype.
        if (open && firm)
            firm->OpenJobs();
        return firm;
    }
    ceEntityPrototype* Prototype(const std::string& key, const std::string& text)
    {
        // The key alone decides: a known key returns the earlier prototype without looking at the
        // text. Two different texts therefore need two different keys.
        auto known = m_mapPrototypes.find(key);
        if (known != m_mapPrototypes.end())
            return known->second;
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str())) << text;
        ceEntityPrototype* prototype = m_pEntities->CreatePrototypeFromXML(("#" + key).c_str(), &document);
        EXPECT_NE(nullptr, prototype) << text;
        m_mapPrototypes[key] = prototype;
        return prototype;
    }
    ceEntity* Place(ceEntityPrototype* prototype)
    {
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        EXPECT_NE(nullptr, entity);
        // The entity is enabled before it is handed back, so the components that NewHome and
        // NewFirm fetch belong to an enabled entity.
        m_pEntities->EnableEntity(entity);
        return entity;
    }
    // The messages of one type, in order.
    std::vector<void*> MessagesOf(s32 type) const
    {
        // The list also holds messages from setup and from creating entities, so a test that wants
        // only later ones clears m_vMessages first. The pointers are the senders' data and are not
        // owned.
        std::vector<void*> out;
        for (const auto& m : m_vMessages)
            if (m.first == type)
                out.push_back(m.second);
        return out;
    }

    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<strTrackManager> m_pTracks;
    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<scTimeManager> m_pClock;
    std::unique_ptr<scHistoryManager> m_pHistory;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    std::unique_ptr<slaLayerManager> m_pLayers;
    std::unique_ptr<sczCitizenManager> m_pManager;
    std::unique_ptr<ceEntityManager> m_pEntities;
    // Points at the three section pools below. The order in which SetSectionPool fills it is the
    // order of registration and of Exit.
    std::vector<cePrototypeSectionPool*> m_vSectionPools;
    // Raw pointers to prototypes created by the entity manager, valid only as long as m_pEntities
    // lives.
    std::map<std::string, ceEntityPrototype*> m_mapPrototypes;
    std::vector<ceEntity*> m_vLoose;
    std::vector<std::pair<s32, void*>> m_vMessages;
    std::filesystem::path m_Folder;
    ceTypedPrototypeSectionPool<sczPsCitizenHome> m_oHomeSections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_oJobSections;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;

private:
    void DeclareTags()
    {
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        ASSERT_TRUE(document.Parse("<Tags><Vehicle><Pedestrian/><Car/></Vehicle><Richness><UnqualifiedWorker/>"
                                   "<QualifiedWorker/><Executive/><VeryRich/></Richness></Tags>"));
        // Each top-level tag gets its own single bit, moving down from the highest: Vehicle gets
        // 0x80000000 and Richness 0x40000000.
        u32 family = 0x80000000u;
        // The first GetFirstChild reaches Tags and the second its first child, so the loop walks
        // the families; the nested tags are left to Load.
        for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root; root = root->GetNextSibling())
        {
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
    }
    void WriteCultures() { m_Folder = sbWriteTestCultures("scz_cultures_"); }
    void AddPools()
    {
        // The citizen, home, job and satisfaction pools receive this pointer; the budget,
        // construction and position pools are made without it.
        sczCitizenManager* manager = m_pManager.get();
        ceComponentPool* citizens = m_pWorld->AddPool<sczCoCitizen>("SCZCOCITIZEN", 6, 0, nullptr, manager);
        ceComponentPool* homes = m_pWorld->AddPool<sczCoCitizenHome>("SCZCOCITIZENHOME", 4, 0, nullptr, manager);
        ceComponentPool* jobs = m_pWorld->AddPool<sczCoJobProvider>("SCZCOJOBPROVIDER", 5, 0, nullptr, manager);
        m_pWorld->AddPool<sczCoSatisfaction>("SCZCOSATISFACTION", 10, 0, nullptr, manager);
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", 7);
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", 14);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", 0);
        (void)citizens;
        (void)homes;
        (void)jobs;
        SetSectionPool(m_oHomeSections, "CITIZENHOME", "CitizenHome", sczPsCitizenHome::E_SECTION_TYPE);
        SetSectionPool(m_oJobSections, "JOBPROVIDER", "JobProvider", sczPsJobProvider::E_SECTION_TYPE);
        SetSectionPool(m_oPositionSections, "ENTITYPOSITION", "EntityPosition", sbPsEntityPosition::E_SECTION_TYPE);
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        for (auto* pool : m_vSectionPools)
            m_pEntities->AddPrototypeSectionPool(pool);
        // A pattern lists its components by the names given to AddPool above, so a renamed pool
        // must be renamed here too.
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("CITIZEN", {"SCZCOCITIZEN"}));
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("HOME", {"SCZCOSATISFACTION", "SBCOENTITYPOSITION", "SCZCOCITIZENHOME"}));
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("FIRM", {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT", "SCZCOJOBPROVIDER"}));
        // Differs from FIRM only in lacking the budget agent, which lets a test see how a job
        // provider behaves without one.
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("BAREFIRM", {"SBCOENTITYPOSITION", "SCZCOJOBPROVIDER"}));
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern(
            "SITE", {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT", "SCNCOCONSTRUCTIONSTATE", "SCZCOJOBPROVIDER"}));
    }
    template <class Pool>
    void SetSectionPool(Pool& pool, const char* name, const char* element, s32 type)
    {
        // Name, element and type are set before Init. The element is the XML tag the section is
        // read from, such as CitizenHome in the text NewHome builds.
        pool.SetName(name);
        pool.SetElementName(element);
        pool.SetTypeId(type);
        pool.Init();
        m_vSectionPools.push_back(&pool);
    }
};
