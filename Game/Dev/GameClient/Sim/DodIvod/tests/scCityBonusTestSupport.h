/*
 * Sets up a small simulated world around one bonus manager and lets a test fill it with buildings.
 * A test gathers percents in scBonusPercents; Building copies them into a section, hangs it on a
 * new prototype, creates and enables the entity and then sets its construction state. The
 * component pool knows the manager, so bonuses join and leave its list as entities come and go.
 * Because the state is set after the arrival, a new building enters the totals with the next
 * computation. Entities have to be destroyed before the world and the manager they report to.
 */
#pragma once
// The frame of the city bonus tests: four cultures (richness 1 to 4), the citizen
// parameters' services, resource types, a bonus manager, and buildings whose
// prototype carries a CITYBONUS section and whose construction state is set by
// the tests.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/sbTestCultures.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "oxMem.h"
#include "oxXML.h"
#include "scBonusManager.h"
#include "scCoBonus.h"
#include "scPsBonus.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

// What a CITYBONUS section holds, filled table by table.
struct scBonusPercents
{
    using List = std::vector<std::pair<const char*, f32>>;
    scBonusPercents& CityConsumption(const List& list) { return Set(cityConsumption, list); }
    scBonusPercents& FirmProduction(const List& list) { return Set(firmProduction, list); }
    scBonusPercents& FirmConsumption(const List& list) { return Set(firmConsumption, list); }
    scBonusPercents& BuyPrice(const List& list) { return Set(buyPrice, list); }
    scBonusPercents& SellPrice(const List& list) { return Set(sellPrice, list); }
    scBonusPercents& Services(const List& list) { return Set(services, list); }
    scBonusPercents& Tokens(const List& list) { return Set(tokens, list); }
    scBonusPercents& Global(const std::vector<f32>& values)
    {
        global = values;
        return *this;
    }
    // Replaces the table rather than adding to it, and returns the object so that calls can be
    // chained.
    scBonusPercents& Set(List& table, const List& list)
    {
        table = list;
        return *this;
    }

    // The names are plain pointers and are not copied, so they must outlive the object; the tests
    // pass string literals.
    List cityConsumption, firmProduction, firmConsumption, buyPrice, sellPrice, services, tokens;
    std::vector<f32> global;
};

class scCityBonusTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Created ahead of the managers so that it is there for their messages. The Clear at the
        // end of SetUp lets a test count from zero.
        m_pLog = std::make_unique<tfRecordingLog>();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_Folder = sbWriteTestCultures("sc_bonus_cultures_");
        m_pCultures = std::make_unique<scuCultureManager>();
        m_pCultures->SetCultureFolder(m_Folder.string().c_str());
        m_pCultures->Init();
        ASSERT_TRUE(m_pCultures->Ignite(cmIgniteContext()));
        m_pCitizens = std::make_unique<sczCitizenManager>();
        // The manager's service totals follow this list and its order.
        for (const char* name : {"Health", "Police", "Education"})
        {
            sczCitizenService service;
            service.ServiceName = name;
            m_pCitizens->GetParams().ServiceList.push_back(service);
        }
        m_pResources = std::make_unique<srsResourceManager>();
        for (const char* name : {"Electricity", "Water"})
        {
            srsResourceType* type = OX_NEW(7) srsResourceType();
            type->GetProto().SetName(name);
            m_pResources->GetResourceTypes().push_back(type);
        }
        m_pManager = std::make_unique<scBonusManager>();
        m_pManager->Init();
        m_pManager->Ignite(cmIgniteContext());
        ceTestWorld::InitSections(m_oSections, "CITYBONUS", "CityBonus", scPsBonus::E_SECTION_TYPE);
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        // The pool is given a raw pointer to the manager, which therefore has to outlive the
        // entities.
        m_pWorld->AddPool<scCoBonus>("SCCOBONUS", scCoBonus::E_COMPONENT_TYPE, 0, nullptr, m_pManager.get());
        // A BUILDING gets its construction state from the pattern; a PLAIN entity has none, so its
        // bonus never becomes active.
        m_pPattern = m_pWorld->AddPattern("BUILDING", {"SCNCOCONSTRUCTIONSTATE"}, {"SCCOBONUS"});
        m_pPlain = m_pWorld->AddPattern("PLAIN", {}, {"SCCOBONUS"});
        m_pLog->Clear();
    }
    void TearDown() override
    {
        // Goes first: a leaving bonus makes the manager recompute its totals and write the price
        // bonuses into the resource types, so these must still exist.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        m_oSections.Exit();
        m_pManager->Stop();
        m_pManager->Exit();
        m_pManager.reset();
        m_pResources.reset();
        m_pCitizens.reset();
        m_pCultures->Stop();
        m_pCultures->Exit();
        m_pCultures.reset();
        std::filesystem::remove_all(m_Folder);
        m_pLog.reset();
        sbSimTest::TearDown();
    }

    static void Fill(scBonusTable& table, const std::vector<std::pair<const char*, f32>>& entries)
    {
        for (const auto& entry : entries)
            table.Set(entry.first, entry.second);
    }
    // The caller owns the result: the golden tests wrap it in a unique_ptr, and Building hands it
    // to the prototype. The tables are filled directly, without the checks Create makes on an XML
    // element.
    static scPsBonus* MakeSection(const scBonusPercents& p)
    {
        auto* section = new scPsBonus();
        Fill(section->m_mCityConsumption, p.cityConsumption);
        Fill(section->m_mFirmProduction, p.firmProduction);
        Fill(section->m_mFirmConsumption, p.firmConsumption);
        Fill(section->m_mFirmBuyPrice, p.buyPrice);
        Fill(section->m_mFirmSellPrice, p.sellPrice);
        Fill(section->m_mServices, p.services);
        Fill(section->m_mToken, p.tokens);
        section->m_vGlobal.assign(p.global.begin(), p.global.end());
        return section;
    }
    // A building with a bonus section in the given construction state.
    ceEntity* Building(const scBonusPercents& p, s32 state = scnEConstructionState_NORMAL, bool section = true)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern, {"SCCOBONUS"});
        // Leaving the section out makes the component report an Error when it is created.
        if (section)
            prototype->AddSection(MakeSection(p));
        ceEntity* entity = NewEntity(prototype);
        // Comes after the entity was enabled, so the computation made on its arrival does not
        // count it yet.
        SetState(entity, state);
        return entity;
    }
    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    static void SetState(ceEntity* entity, s32 state)
    {
        // An entity without a construction state is left as it is.
        if (auto* construction =
                static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE)))
            construction->SetState(state);
    }
    static scCoBonus* BonusOf(ceEntity* entity)
    {
        return static_cast<scCoBonus*>(entity->GetComponent(scCoBonus::E_COMPONENT_TYPE));
    }
    srsResourceType* Type(const char* name) const
    {
        // The key made from the name ignores case, so "water" finds the type set up as "Water".
        return m_pResources->FindResourceByName(srsResourceType::s_MakeName(name));
    }

    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::filesystem::path m_Folder;
    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<sczCitizenManager> m_pCitizens;
    std::unique_ptr<srsResourceManager> m_pResources;
    std::unique_ptr<scBonusManager> m_pManager;
    ceTypedPrototypeSectionPool<scPsBonus> m_oSections;
    ceEntityPattern* m_pPattern = nullptr;
    ceEntityPattern* m_pPlain = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
