#pragma once
// The frame of the tourism manager and set tests: an entity world whose tourism
// component pools (ids 46 to 68) are managed by one tourism manager, with test
// components that count their refreshes and cash-flow calls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "stoCoGemCompany.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoGemTourismWorker.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoPsTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "stoPsWorkerBarrack.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

// A tourism component of a test that counts its refreshes.
class stoTestRefreshed : public ceComponent
{
public:
    void PostLoad(cbSave*) override { ++m_iRefreshes; }
    s32 m_iRefreshes = 0;
};
class stoTestHotel : public stoCoTouristHotel
{
public:
    void PostLoad(cbSave*) override
    {
        ++m_iRefreshes;
        if (m_fnOnRefresh)
            m_fnOnRefresh();
    }
    s32 m_iRefreshes = 0;
    // Run by each refresh when set.
    std::function<void()> m_fnOnRefresh;
};
class stoTestParkEntrance : public stoCoParkEntrance
{
public:
    void PostLoad(cbSave*) override { ++m_iRefreshes; }
    s32 m_iRefreshes = 0;
};
class stoTestActivity : public stoCoTouristActivity
{
public:
    void PostLoad(cbSave*) override { ++m_iRefreshes; }
    s32 m_iRefreshes = 0;
};
// Counts the construction-state messages (type 3) it is handed.
class stoTestBarrack : public stoCoWorkerBarrack
{
public:
    void PostLoad(cbSave*) override { ++m_iRefreshes; }
    s32 m_iRefreshes = 0;
    void OnMessage(s32 code, const cmeMessage& message) override
    {
        m_iMessages += (code == 0 && message.GetType() == 3) ? 1 : 100;
    }
    s32 m_iMessages = 0;
};
// A small company that counts its cash-flow calls.
class stoTestCompany : public stoCoGemCompany
{
public:
    stoTestCompany() { BindPool("STOCOGEMTOURISMSMALLCOMPANY"); }
    void AddChildCashFlow(ceEntity*) override {}
    void UpdateCashFlow() override { ++m_iUpdates; }
    void ResetCashFlow() override { ++m_iResets; }
    void OnNewDay(bool) override {}
    s32 m_iUpdates = 0;
    s32 m_iResets = 0;
};

// One worker type of a test barrack: places, and workers hired into them.
struct stoBarrackPlaces
{
    u32 m_uType;
    u32 m_uPlaces;
    u32 m_uHoused = 0;
};
// Gives the barrack these types in order, links its records to the set and hires
// the housed workers with both coverages full; out of service, the electricity
// coverage is 0 afterwards.
inline void stoFitBarrack(stoCoWorkerBarrack* barrack, stoTouristSet* set, const std::vector<stoBarrackPlaces>& types,
                          bool inService = true)
{
    oxVector<stoBarrackTypeProto> protos;
    for (const stoBarrackPlaces& type : types)
        protos.push_back(stoBarrackTypeProto(type.m_uType, type.m_uPlaces));
    barrack->SetWorkerTypes(protos);
    barrack->SetElecCoverage(100.0f);
    barrack->SetWasteCoverage(100.0f);
    barrack->SetTouristSet(set);
    for (const stoBarrackPlaces& type : types)
        if (type.m_uHoused > 0)
        {
            EXPECT_TRUE(barrack->HireWorkers(type.m_uType, type.m_uHoused));
        }
    if (!inService)
        barrack->SetElecCoverage(0.0f);
}

// The member joins the domain as one that names it already (its parent domain set).
inline void stoJoinDomain(stoCoGemDomain* domain, ceComponent* member)
{
    if (auto* entrance = dynamic_cast<stoCoParkEntrance*>(member))
        entrance->SetParentDomain(domain);
    else if (auto* activity = dynamic_cast<stoCoTouristActivity*>(member))
        activity->SetParentDomain(domain);
    domain->OnChildAdded(nullptr, member, nullptr);
}

// The text of a path of the manager; "-" when the path or its value is missing.
inline std::string stoReadPath(stoTouristManager& manager, const char* path)
{
    mpProperty* node = manager.GetProperty(path);
    mpBaseVariable* variable = node ? node->GetVariable(&manager) : nullptr;
    oxString text;
    if (!variable || !variable->ToString(text))
        return "-";
    return text.c_str();
}

// The pool names and ids of the tourism components.
struct stoTourismKind
{
    const char* m_szPool;
    s32 m_iType;
};
inline const std::vector<stoTourismKind>& stoTourismKinds()
{
    static const std::vector<stoTourismKind> kinds = {
        {"STOCOTOURIST", 46},          {"STOCOTOURISTHOTEL", 47},           {"STOCOPARKENTRANCE", 48},
        {"STOCOTOURISTACTIVITY", 60},  {"STOCOWORKERBARRACK", 63},          {"STOCOGEMTOURISMJOBPROVIDER", 64},
        {"STOCOGEMTOURISMWORKER", 65}, {"STOCOGEMTOURISMSMALLCOMPANY", 66}, {"STOCOGEMDOMAIN", 68},
    };
    return kinds;
}

class stoTourismWorld : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pHotelSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristHotel>>();
        ceTestWorld::InitSections(*m_pHotelSections, "TOURISTHOTEL", "TouristHotel", stoPsTouristHotel::E_SECTION_TYPE);
        m_pManager = std::make_unique<stoTouristManager>();
        ceComponentManager* manager = m_pManager.get();
        m_pWorld->AddPool<stoCoTourist>("STOCOTOURIST", 46, 0, nullptr, manager);
        m_pWorld->AddPool<stoTestHotel>("STOCOTOURISTHOTEL", 47, 0, nullptr, manager);
        m_pWorld->AddPool<stoTestParkEntrance>("STOCOPARKENTRANCE", 48, 0, nullptr, manager);
        m_pWorld->AddPool<stoTestActivity>("STOCOTOURISTACTIVITY", 60, 0, nullptr, manager);
        m_pWorld->AddPool<stoTestBarrack>("STOCOWORKERBARRACK", 63, 0, nullptr, manager);
        m_pWorld->AddPool<stoCoGemTourismJobProvider>("STOCOGEMTOURISMJOBPROVIDER", 64, 0, nullptr, manager);
        m_pWorld->AddPool<stoCoGemTourismWorker>("STOCOGEMTOURISMWORKER", 65, 0, nullptr, manager);
        m_pWorld->AddPool<stoTestCompany>("STOCOGEMTOURISMSMALLCOMPANY", 66, 0, nullptr, manager);
        m_pWorld->AddPool<stoCoGemDomain>("STOCOGEMDOMAIN", 68, 0, nullptr, manager);
        for (const stoTourismKind& kind : stoTourismKinds())
            m_vPrototypes.push_back(m_pWorld->AddPrototype(m_pWorld->AddPattern(kind.m_szPool, {kind.m_szPool})));
        m_pActivityCompany = m_pWorld->AddPrototype(
            m_pWorld->AddPattern("ACTIVITYCOMPANY", {"STOCOTOURISTACTIVITY", "STOCOGEMTOURISMSMALLCOMPANY"}));
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pManager.reset();
        m_pHotelSections->Exit();
        m_pHotelSections.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }

    // A manager with an ignited set "GemSki" that is current.
    stoTouristSet* CurrentSkiSet()
    {
        m_pManager->CreateTouristSet("GemSki");
        stoTouristSet* set = m_pManager->GetTouristSet("GemSki");
        set->Ignite(0);
        EXPECT_TRUE(m_pManager->SetCurrentTouristSet("GemSki"));
        return set;
    }
    // An enabled entity holding the component of kind index k of stoTourismKinds.
    ceEntity* NewEntity(size_t k) { return NewEntityOf(m_vPrototypes[k]); }
    ceEntity* NewEntityOf(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    template <class T>
    T* NewComponent(size_t k)
    {
        return static_cast<T*>(NewEntity(k)->GetComponent(stoTourismKinds()[k].m_iType));
    }
    // A hotel of a TOURISTHOTEL section of its own.
    stoCoTouristHotel* NewSectionHotel(u32 richness, u32 beds)
    {
        if (!m_pSectionHotelPattern)
            m_pSectionHotelPattern = m_pWorld->AddPattern("SECTIONHOTEL", {"STOCOTOURISTHOTEL"});
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pSectionHotelPattern);
        auto* section = new stoPsTouristHotel();
        section->m_uRichness = richness;
        section->m_uMaxTourist = beds;
        prototype->AddSection(section);
        return static_cast<stoCoTouristHotel*>(NewEntityOf(prototype)->GetComponent(stoETourismComponent_HOTEL));
    }
    stoCoTourist* NewTourist(u32 richness, f32 stay = 0.0f, f32 hotel = 0.0f)
    {
        auto* tourist = NewComponent<stoCoTourist>(0);
        tourist->SetRichness(richness);
        tourist->SetSatisfaction(stay, hotel);
        return tourist;
    }
    static void Remove(ceEntity* entity)
    {
        entity->Disable();
        entity->Destroy();
    }

    tfRecordingLog m_Log;
    // Hotels without a section of their own take its default one (richness 1).
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristHotel>> m_pHotelSections;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<stoTouristManager> m_pManager;
    std::vector<ceEntityPrototype*> m_vPrototypes;
    ceEntityPrototype* m_pActivityCompany = nullptr;
    ceEntityPattern* m_pSectionHotelPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
