// The shipped transport class files (the road junction the transport manager
// places, a road, a house, an office, a hub building and its hub) read through
// the game's entity manager with no Error and give entities of the components
// the transport code looks for; the buildings' doors take the track patterns
// the transport code expects, the hub building's naming its hub.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aenEntityManager.h"
#include "agTagManager.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "sbCoEntityPosition.h"
#include "scuCultureManager.h"
#include "sltLayoutManager.h"
#include "stConnectorBuilding.h"
#include "stoCoGemTourismWorker.h"
#include "strPsPlug.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
const char* const kJunctionClass = "Data/Design/Buildings/Construction/Road/Special/r_RoadJunction.class";
const char* const kRoadClass = "Data/Design/Buildings/Construction/Road/r_Road.class";
const char* const kHouseClass = "Data/Design/Buildings/Residence/House.class";
const char* const kOfficeClass = "Data/Design/Buildings/Office/Office.class";
const char* const kHubBuildingClass = "Data/Design/Buildings/Hub/HubBuilding.class";
const char* const kHubClass = "Data/Design/Buildings/Hub/Hub.class";

// The managers the class files' sections and the doors' patterns read: tags,
// cultures, layouts and track patterns from the shipped configuration.
struct TransportClassFiles : ::testing::Test
{
    TransportClassFiles()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    }
    void SetUp() override
    {
        // The class property sets the files' sections make belong to it.
        ownsProperties = !mpPropertyManager::s_GetInstance();
        if (ownsProperties)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        registries = std::make_unique<cmRegistrySet>();
        const cmIgniteContext context;
        tags = std::make_unique<agTagManager>();
        tags->Init();
        tags->Ignite(context);
        cultures = std::make_unique<scuCultureManager>();
        cultures->Init();
        cultures->Ignite(context);
        layouts = std::make_unique<sltLayoutManager>();
        layouts->Init();
        layouts->Ignite(context);
        tracks = std::make_unique<strTrackManager>();
        tracks->Init();
        tracks->Ignite(context);
        entities = std::make_unique<aenEntityManager>();
        entities->Init();
        entities->Ignite(context);
        // Start-up complains of the managers this test does not make.
        log.Clear();
    }
    void TearDown() override
    {
        entities->Stop();
        entities->Exit();
        entities.reset();
        for (cmBaseManager* manager :
             std::initializer_list<cmBaseManager*>{tracks.get(), layouts.get(), cultures.get(), tags.get()})
        {
            manager->Stop();
            manager->Exit();
        }
        tracks.reset();
        layouts.reset();
        cultures.reset();
        tags.reset();
        registries.reset();
        if (ownsProperties)
            mpPropertyManager::Destroy();
    }
    ceEntity* Make(const char* file)
    {
        ceEntityPrototype* prototype = entities->GetPrototype(file);
        return prototype ? entities->CreateEntity(prototype, true) : nullptr;
    }
    // The track pattern the door of the building takes.
    static strTrackPattern* DoorPattern(ceEntity* entity)
    {
        auto* position =
            entity ? dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                   : nullptr;
        stConnectorBuilding* door = position ? position->GetPlug() : nullptr;
        return door ? door->FindTrackPattern(false) : nullptr;
    }
    // The Error lines logged since the last clear, one a line.
    std::string Errors() const
    {
        std::string out;
        for (const tfRecordingLog::Record& record : log.m_Records)
            if (record.m_iType == oxLogType_ERROR)
                out += record.m_sText + "\n";
        return out;
    }

    tfRecordingLog log;
    std::unique_ptr<cmRegistrySet> registries;
    std::unique_ptr<agTagManager> tags;
    std::unique_ptr<scuCultureManager> cultures;
    std::unique_ptr<sltLayoutManager> layouts;
    std::unique_ptr<strTrackManager> tracks;
    std::unique_ptr<aenEntityManager> entities;
    bool ownsProperties = false;
};
} // namespace

TEST_F(TransportClassFiles, EachFileLoadsAndGivesItsComponents)
{
    struct Row
    {
        const char* m_szFile;
        const char* m_szPattern;
        std::vector<const char*> m_vComponents;
    };
    const Row rows[] = {
        {kJunctionClass, "ROADJUNCTION", {"STCOTRANSPORTJUNCTION"}},
        {kRoadClass, "ROADLINE", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS"}},
        {kHouseClass, "RESIDENCE", {"SBCOENTITYPOSITION", "SCZCOCITIZENHOME"}},
        {kOfficeClass, "BUILDING", {"SBCOENTITYPOSITION", "SCZCOJOBPROVIDER"}},
        {kHubBuildingClass, "BUILDING", {"SBCOENTITYPOSITION", "SLTCOLAYOUTS"}},
        {kHubClass, "HUB", {"SBCOENTITYPOSITION", "SLACOLAYER", "STCOHUB"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szFile);
        log.Clear();
        ceEntity* entity = Make(row.m_szFile);
        ASSERT_NE(nullptr, entity);
        ASSERT_NE(nullptr, entity->GetPrototype()->GetPattern());
        EXPECT_STREQ(row.m_szPattern, entity->GetPrototype()->GetPattern()->GetName().c_str());
        for (const char* name : row.m_vComponents)
            EXPECT_NE(nullptr, entity->GetComponentByName(name)) << name;
        EXPECT_EQ("", Errors());
    }
}

TEST_F(TransportClassFiles, DoorsTakeTheAddressPatternAndTheHubBuildingsNamesItsHub)
{
    // The house and the office: the one-plug "SimpleAddress" pattern.
    for (const char* file : {kHouseClass, kOfficeClass})
    {
        SCOPED_TRACE(file);
        strTrackPattern* pattern = DoorPattern(Make(file));
        ASSERT_NE(nullptr, pattern);
        EXPECT_STREQ("simpleaddress", pattern->GetName().c_str());
        EXPECT_EQ(1u, pattern->GetPlugs().size());
    }
    // The hub building: its layout's plug names the hub class, which makes a hub.
    log.Clear();
    strTrackPattern* pattern = DoorPattern(Make(kHubBuildingClass));
    ASSERT_NE(nullptr, pattern);
    ASSERT_EQ(1u, pattern->GetPlugs().size());
    const std::string hub = pattern->GetPlugs()[0]->GetHubPrototype().c_str();
    EXPECT_EQ(std::string(kHubClass), hub);
    ceEntity* made = Make(hub.c_str());
    ASSERT_NE(nullptr, made);
    EXPECT_NE(nullptr, made->GetComponentByName("STCOHUB"));
    EXPECT_EQ("", Errors());
}

TEST_F(TransportClassFiles, TheTourismWorkerFilesGiveWorkersOfTheirType)
{
    for (u32 type = 1; type <= 4; ++type)
    {
        const std::string file = "Data/Design/Gem/GemTourismWorkerT" + std::to_string(type) + ".class";
        SCOPED_TRACE(file);
        ceEntity* entity = Make(file.c_str());
        ASSERT_NE(entity, nullptr);
        auto* worker =
            dynamic_cast<stoCoGemTourismWorker*>(entity->GetComponent(stoCoGemTourismWorker::E_COMPONENT_TYPE));
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(worker->GetTypeId(), type);
    }
    EXPECT_EQ(Errors(), "");
}
