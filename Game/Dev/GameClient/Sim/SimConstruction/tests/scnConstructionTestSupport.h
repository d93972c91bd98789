/*
 * Builds a small simulation for each test and takes it down again. SetUp creates the managers,
 * registers the component pools and entity patterns and connects the recorders. MakePrototype or
 * DesignPrototype then yields a prototype, and NewEntity turns it into an enabled entity owned by
 * the fixture. Tests change a state directly or through the manager's Update with a delta from
 * Frame, then read the recorded messages, refreshes and looks. The callbacks reach the fixture
 * through one static pointer, so it has to be set for as long as anything can call them.
 */
#pragma once
// The frame of the construction tests: the game's tag list, its cultures and
// clock, a simulation messenger whose messages are recorded, a construction
// manager, and an entity world whose buildings carry a construction state (or a
// gem one) with optional layouts, display, job provider, position, budget agent,
// home, satisfaction and company components. The display and the company members
// answer through recorders of the fixture; the job provider is the game's.
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSaveBench.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/sltEditorClassWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "ceEntityManager.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"
#include "scnCoConstructionState.h"
#include "scnConstructionManager.h"
#include "scnPsConstruction.h"
#include "scuCultureManager.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCoConstructionState.h"
#include "sgmCompany.h"
#include "sltCoLayouts.h"

// The states by their initials, for tables.
namespace scnTestStates
{
// Typed s32 and not as the enum, so the values go into the s32 columns of the test tables without
// a cast.
constexpr s32 E = scnEConstructionState_EMPTY;
constexpr s32 C = scnEConstructionState_CONSTRUCTING;
constexpr s32 N = scnEConstructionState_NORMAL;
constexpr s32 D = scnEConstructionState_DESTROYING;
constexpr s32 U = scnEConstructionState_UPGRADING;
} // namespace scnTestStates

// Components the tests only need to be there.
class scnTestDisplay : public ceComponent
{
public:
    // The name must be the one SetUp registers this pool under.
    scnTestDisplay() { BindPool("DBCOBUILDINGDISPLAY"); }
};
class scnTestSatisfaction : public ceComponent
{
public:
    // Like the display, this binds to its pool by name. It has no behaviour of its own; a
    // residence plot just carries it.
    scnTestSatisfaction() { BindPool("SCZCOSATISFACTION"); }
};

// A save on a memory stream, written or read at a file version.
using scnSaveBench = sbSaveBench;

class scnConstructionTest : public sbSimTest
{
protected:
    // What a building's prototype holds.
    struct Building
    {
        // Must be a key that SetUp has put into m_Patterns: the lookup there uses operator[],
        // which would insert a null pattern for an unknown name.
        const char* pattern = "BUILDING"; // BUILDING, ZAC_FIRM, ZAC_RESIDENCE or GEM
        bool construction = true;         // a CONSTRUCTION section
        // The construction time, which upgrades count down as well. With 0 the state has no
        // countdown and does not end by itself.
        f32 constructing = 5.0f;
        f32 destroying = 2.0f;
        bool layouts = false;
        bool display = false;
        bool jobs = false;
        bool position = false;
        // Used only together with position, as the x and y of the shape. Equal sides allow quarter
        // turns, unequal ones only half turns.
        P2f footprint{4.0f, 4.0f};
        bool budget = false; // a BUDGETAGENT section and agent
        // This and publicBuilding are written into the budget section, so they have no effect
        // unless budget is set.
        s32 upkeep = 0;
        bool publicBuilding = false;
        bool home = false;
        bool satisfaction = false;
    };

    // The order follows the dependencies: tags, cultures and clock first, then the messenger, the
    // construction manager, the pools that are handed the manager, the patterns that name the
    // pools, and last the entity manager that takes the patterns.
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Set before any callback is connected. The lambdas below capture nothing and find the
        // fixture through this pointer.
        s_pSelf = this;
        m_pLog = std::make_unique<tfRecordingLog>();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML tags;
        ASSERT_TRUE(tags.LoadFromFile("Data/Config/Tags.cfg"));
        sltEditorClassWorld::DeclareTagTree(*m_pTags, tags.GetFirstChild());
        m_pCultures = std::make_unique<scuCultureManager>();
        m_pCultures->Init();
        cmIgniteContext context;
        m_pCultures->Ignite(context);
        m_pTime = std::make_unique<scTimeManager>();
        m_pTime->Init();
        m_pMessenger = std::make_unique<sbSimMessenger>();
        m_pMessenger->Init();
        // Each message's data is recorded as an entity pointer. MessagesOf only compares these
        // pointers, so an entry may outlive its entity.
        m_pMessenger->Connect([](const cmeMessage& message) {
            s_pSelf->m_vMessages.push_back({message.GetType(), static_cast<ceEntity*>(message.GetData())});
        });
        // The manager has to exist before the state pools, which take a pointer to it.
        m_pManager = std::make_unique<scnConstructionManager>();
        ASSERT_TRUE(m_pManager->Init());
        m_pManager->Ignite(context);
        InitSections(m_oConstructionSections, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
        InitSections(m_oBudgetSections, "BUDGETAGENT", "BudgetAgent", 5);
        InitSections(m_oPositionSections, "ENTITYPOSITION", "EntityPosition", sbPsEntityPosition::E_SECTION_TYPE);
        InitSections(m_oJobSections, "JOBPROVIDER", "JobProvider", sczPsJobProvider::E_SECTION_TYPE);
        // The pointer is kept because the gem pool on the next statement is created with it.
        ceComponentPool* states = m_pWorld->AddPool<scnCoConstructionState>(
            "SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE, 0, nullptr, m_pManager.get());
        m_pWorld->AddPool<sgmCoConstructionState>(
            "SGMCOCONSTRUCTIONSTATE", sgmCoConstructionState::E_GEM_COMPONENT_TYPE, 0, states, m_pManager.get());
        m_pWorld->AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        m_pWorld->AddPool<scnTestDisplay>("DBCOBUILDINGDISPLAY", scnCoConstructionState::E_DISPLAY_COMPONENT);
        m_pWorld->AddPool<sczCoJobProvider>("SCZCOJOBPROVIDER", scnCoConstructionState::E_JOB_PROVIDER_COMPONENT);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sczCoCitizenHome>("SCZCOCITIZENHOME", sczCoCitizenHome::E_COMPONENT_TYPE);
        m_pWorld->AddPool<scnTestSatisfaction>("SCZCOSATISFACTION", scnConstructionManager::E_SATISFACTION_COMPONENT);
        m_pWorld->AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoConstructionState::E_COMPANY_COMPONENT);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        // The components a building may have but need not. A prototype can ask only for names its
        // pattern offers, so a new optional part goes here as well as into MakePrototype.
        const std::vector<std::string> optional = {"SLTCOLAYOUTS",       "DBCOBUILDINGDISPLAY", "SCZCOJOBPROVIDER",
                                                   "SBCOENTITYPOSITION", "SCCOBUDGETAGENT",     "SCZCOCITIZENHOME",
                                                   "SCZCOSATISFACTION",  "SGMCOCOMPANYAGENT"};
        // These three patterns hold the same components and differ in name alone.
        for (const char* name : {"BUILDING", "ZAC_FIRM", "ZAC_RESIDENCE"})
            m_Patterns[name] = m_pWorld->AddPattern(name, {"SCNCOCONSTRUCTIONSTATE"}, optional);
        // A gem carries its own kind of construction state and a company as fixed parts.
        m_Patterns["GEM"] = m_pWorld->AddPattern("GEM", {"SGMCOCONSTRUCTIONSTATE", "SGMCOCOMPANY"}, optional);
        // The pattern without a construction state, for entities that are not buildings.
        m_Patterns["PLAIN"] = m_pWorld->AddPattern("PLAIN", {}, {"SBCOENTITYPOSITION", "SGMCOCOMPANYAGENT"});
        m_pEntities = std::make_unique<ceEntityManager>();
        for (cePrototypeSectionPool* pool : std::initializer_list<cePrototypeSectionPool*>{
                 m_pWorld->GetEntitySectionPool(), &m_oConstructionSections, &m_oBudgetSections, &m_oPositionSections})
            m_pEntities->AddPrototypeSectionPool(pool);
        for (const auto& pattern : m_Patterns)
            m_pEntities->AddEntityPattern(pattern.second);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder carries the suite and test name, so tests running at the same time do not
        // touch each other's design files.
        m_Root = std::filesystem::path(tfTestTempRoot()) /
                 (std::string("construction_") + info->test_suite_name() + "_" + info->name());
        // An aborted run skips TearDown and leaves its folder behind; old design files must not
        // leak into this one.
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "data/design/test");
        m_pEntities->SetDataRoot(m_Root.string().c_str());
        // These hooks are shared by the whole process, not owned by the fixture, so TearDown has
        // to clear them.
        sbSimLinks& links = sbSimLinks::s_Get();
        links.m_pfnBuildingDisplayRefresh = [](ceComponent* display) { s_pSelf->m_vRefreshed.push_back(display); };
        links.m_pfnBuildingDeteriorated = [](ceComponent* display, bool deteriorated) {
            s_pSelf->m_vLooks.push_back({display, deteriorated});
        };
    }
    // Works from the users down to what they use: entities first, then the entity manager, the
    // world with its pools, and only then the managers those pools point to.
    void TearDown() override
    {
        // A test may have destroyed an entity itself, so only valid ones are taken down, in the
        // reverse of NewEntity's order: Disable before Destroy.
        for (auto& entity : m_vEntities)
            if (entity->IsValid())
            {
                entity->Disable();
                entity->Destroy();
            }
        m_vEntities.clear();
        m_vCompanies.clear();
        m_pEntities->Stop();
        m_pEntities.reset();
        std::filesystem::remove_all(m_Root);
        // The state pools hold a pointer to the construction manager, so the world has to go
        // before the manager does.
        m_pWorld.reset();
        m_oConstructionSections.Exit();
        m_oBudgetSections.Exit();
        m_oPositionSections.Exit();
        m_oJobSections.Exit();
        m_pManager->Exit();
        m_pManager.reset();
        m_pMessenger->Exit();
        m_pMessenger.reset();
        m_pTime->Exit();
        m_pTime.reset();
        m_pCultures->Stop();
        m_pCultures->Exit();
        m_pCultures.reset();
        m_pTags.reset();
        // Cleared only now, because taking down the entities may still call the hooks. Left set,
        // they would use the null fixture pointer after this test.
        sbSimLinks::s_Get().m_pfnBuildingDisplayRefresh = nullptr;
        sbSimLinks::s_Get().m_pfnBuildingDeteriorated = nullptr;
        m_pLog.reset();
        // Comes after everything that could still send a message or call a hook.
        s_pSelf = nullptr;
        sbSimTest::TearDown();
    }

    // A template because the four section pools are different types without a common call here.
    // Name, element name and type are set before Init runs.
    template <class Pool>
    static void InitSections(Pool& pool, const char* name, const char* element, s32 type)
    {
        pool.SetName(name);
        pool.SetElementName(element);
        pool.SetTypeId(type);
        pool.Init();
    }

    // Turns the flags into a list of optional components and adds the matching sections with their
    // figures. Each call makes a new prototype, so changing one building's prototype does not
    // touch another's.
    ceEntityPrototype* MakePrototype(const Building& b)
    {
        std::vector<std::string> optional;
        // Every building can be a company member: it carries a company agent, outside any company.
        optional.push_back("SGMCOCOMPANYAGENT");
        // Pairs each flag with the name of the pool SetUp registered. The construction state is
        // not among them, since the pattern brings it.
        const std::pair<bool, const char*> parts[] = {
            {b.layouts, "SLTCOLAYOUTS"},          {b.display, "DBCOBUILDINGDISPLAY"}, {b.jobs, "SCZCOJOBPROVIDER"},
            {b.position, "SBCOENTITYPOSITION"},   {b.budget, "SCCOBUDGETAGENT"},      {b.home, "SCZCOCITIZENHOME"},
            {b.satisfaction, "SCZCOSATISFACTION"}};
        for (const auto& part : parts)
            if (part.first)
                optional.push_back(part.second);
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_Patterns[b.pattern], optional);
        if (b.construction)
        {
            // The section is handed to the prototype; the fixture keeps no pointer to it and does
            // not delete it.
            auto* section = new scnPsConstruction();
            section->m_fConstructingTimeStep = b.constructing;
            section->m_fDestroyingTimeStep = b.destroying;
            prototype->AddSection(section);
        }
        if (b.budget)
        {
            auto* section = new scPsBudgetAgent();
            section->m_iUpkeepCost = b.upkeep;
            section->m_bIsPublicBuilding = b.publicBuilding;
            prototype->AddSection(section);
        }
        if (b.jobs)
        {
            // Two jobs of the first culture: the provider opens them when the building works.
            auto* section = new sczPsJobProvider();
            // The table has one entry, for one culture, and the total set next must agree with it:
            // 2 jobs in both.
            section->GetMaxJobTable().GetValues().assign({2u});
            section->SetMaxJob(2);
            prototype->AddSection(section);
        }
        if (b.position)
        {
            auto* section = new sbPsEntityPosition();
            // The footprint gives the ground size; the height is the same for all buildings.
            section->SetShapeSize(P3f(b.footprint.x, b.footprint.y, 10.0f));
            prototype->AddSection(section);
        }
        return prototype;
    }
    // A design file under the test's data root ("data/design/test/<name>.class"),
    // loaded through the entity manager: a pattern, optional components and tags.
    ceEntityPrototype* DesignPrototype(const char* name, const char* pattern, const char* tags,
                                       const std::vector<const char*>& optional = {}, const char* extra = "")
    {
        // Builds the class text in memory: the tags, then the entity with its pattern type and
        // components. The strings go in unescaped, so they must not contain characters special to
        // XML.
        std::string text = std::string("<Class><Tag>") + tags + "</Tag><Entity><Type>" + pattern + "</Type>";
        // The element names are numbered from 1: two components become WithOptional1 and
        // WithOptional2.
        for (size_t i = 0; i < optional.size(); ++i)
            text += "<WithOptional" + std::to_string(i + 1) + ">" + optional[i] + "</WithOptional" +
                    std::to_string(i + 1) + ">";
        // The extra text lands after the entity and inside the class, which is the place for
        // further sections.
        text += std::string("</Entity>") + extra + "</Class>";
        const std::string path = std::string("data/design/test/") + name + ".class";
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // named stream could still hold the text in its buffer when the prototype is loaded on the
        // next line.
        std::ofstream(m_Root / path) << text;
        return m_pEntities->GetPrototype(path.c_str());
    }
    // The fixture owns the entity until TearDown. It is held by pointer, so the address returned
    // stays valid when the vector grows.
    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        // Not fatal: after a failed Init the test goes on, with the failure on record.
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    // Makes a prototype for this one building; use MakePrototype and NewEntity where the test
    // needs the prototype itself.
    ceEntity* NewBuilding(const Building& b) { return NewEntity(MakePrototype(b)); }
    // The cast is unchecked and relies on the component type id. It also serves to show that an
    // alteration keeps the component, by comparing the pointer before and after.
    static scnCoConstructionState* StateOf(ceEntity* entity)
    {
        return static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    }
    static sczCoJobProvider* JobsOf(ceEntity* entity)
    {
        return static_cast<sczCoJobProvider*>(entity->GetComponent(scnCoConstructionState::E_JOB_PROVIDER_COMPONENT));
    }
    static sltCoLayouts* LayoutsOf(ceEntity* entity)
    {
        return static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    }
    static sbCoEntityPosition* PositionOf(ceEntity* entity)
    {
        return static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    }
    ctTag* Tag(const char* name) const { return m_pTags->GetTag(name); }
    // Counts the recorded messages of one type; without an entity it counts them for all entities
    // together.
    size_t MessagesOf(s32 type, ceEntity* entity = nullptr) const
    {
        size_t n = 0;
        for (const auto& m : m_vMessages)
            n += m.first == type && (!entity || m.second == entity) ? 1 : 0;
        return n;
    }
    // Counts logged errors whose text contains the part, so a test need not repeat the whole
    // message. Warnings and other records are left out.
    size_t Errors(const std::string& part) const
    {
        return m_pLog->CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find(part) != std::string::npos;
        });
    }
    // Older chunk layouts written by hand.
    template <class T>
    static void Put(oxStreamIO& out, T value)
    {
        // Writes the raw bytes of the value, so T must be a plain type whose size is the size in
        // the stream.
        out.Serialize(&value, sizeof(T), 1);
    }
    static void Text(oxStreamIO& out, const char* text)
    {
        // A named local, because the string is serialized through a member call on an object that
        // can be changed.
        oxString value(text);
        value.SerializeStr(out);
    }
    // A chunk of that version whose body the writer makes.
    static std::vector<u8> Chunk(u16 version, const std::function<void(oxStreamIO&)>& write)
    {
        scnSaveBench bench;
        bench.Writer();
        {
            // The inner block ends the tag's lifetime before the bytes are taken, so whatever the
            // tag writes on closing is part of the result.
            cbSerializeTag tag(*bench.m_pStream, version);
            write(*bench.m_pStream);
        }
        return bench.Written();
    }

    // A frame whose game delta, after the active timer's speed, is dt.
    cglTimeDesc Frame(f32 dt) const
    {
        cglTimeDesc time;
        const f32 speed = m_pTime->GetSpeedMultiplier();
        // The manager multiplies the delta by the speed again, so it is divided out here: at speed
        // 2, a dt of 2.0 becomes a game delta of 1.0. A stopped clock gives 0 instead of a
        // division by zero.
        time.m_fGameDeltaTime = speed > 0.0f ? dt / speed : 0.0f;
        return time;
    }

    // Only one fixture can be active at a time, which holds because the tests of one process run
    // one after another.
    static inline scnConstructionTest* s_pSelf = nullptr;
    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<scTimeManager> m_pTime;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    std::unique_ptr<scnConstructionManager> m_pManager;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::filesystem::path m_Root;
    // The section pools are members by value, so they outlive the entity manager that TearDown
    // resets while it still points to them.
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oConstructionSections;
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_oBudgetSections;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_oJobSections;
    // Filled by SetUp from the world, which hands out the patterns; the fixture does not delete
    // them.
    std::map<std::string, ceEntityPattern*> m_Patterns;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<sgmCompany>> m_vCompanies;
    // Message type and entity, in the order sent, so tests can compare the size before and after a
    // call.
    std::vector<std::pair<s32, ceEntity*>> m_vMessages;
    std::vector<ceComponent*> m_vRefreshed;
    // The display and whether it was shown as deteriorated, the latest at the back.
    std::vector<std::pair<ceComponent*, bool>> m_vLooks;
};
