/*
 * Builds the small world the hotel tests run in and hands out the hotels and tourists they work
 * on. SetUp registers the component pools, then the patterns that name them, then the clock, and
 * last points the global sim-info links at a recording component; TearDown puts the links back and
 * takes the rest down in reverse. A test makes its objects with NewHotel and NewTourist, changes
 * them, and reads what the components recorded through finders such as InfoOf and AlertsOf.
 */
#pragma once
// The frame of the hotel tests: an entity world with hotels (a TOURISTHOTEL
// section each), a sim-info component that records what it is given, alerts,
// construction states, job providers and small companies, tourists, and the
// city clock.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "saCoSimAlert.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "scTimeManager.h"
#include "sgmCoCompanyAgent.h"
#include "scTimer.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "stoCoGemCompany.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "stoPsTouristHotel.h"
#include "stoRecordTestSupport.h"

// A sim-info component that keeps its messages and icons; it defines every
// identifier but those beginning "UNDEFINED".
class stoTestSimInfo : public ceComponent
{
public:
    // The name must match the pool added in SetUp, as the hotel pattern lists its components by
    // these names.
    stoTestSimInfo() { BindPool("VINCOSIMINFO"); }
    std::vector<std::string> m_vMessages;
    std::vector<std::string> m_vIcons;
    // Counts the clears, which m_vMessages can't show once new messages have followed.
    s32 m_iClears = 0;

    // Static because sbSimLinks holds plain function pointers; the component comes in as the first
    // argument. Posted icons outlast a clear.
    static void s_Clear(ceComponent* simInfo)
    {
        auto* info = static_cast<stoTestSimInfo*>(simInfo);
        info->m_vMessages.clear();
        ++info->m_iClears;
    }
    // An identifier beginning with "UNDEFINED" is refused and not recorded, which lets a test play
    // a missing message. Searching backwards from position 0 matches at the start only.
    static bool s_Add(ceComponent* simInfo, const char* message)
    {
        if (std::string(message).rfind("UNDEFINED", 0) == 0)
            return false;
        static_cast<stoTestSimInfo*>(simInfo)->m_vMessages.push_back(message);
        return true;
    }
    static void s_Post(ceComponent* simInfo, const char* icon, f32 value)
    {
        // The value is cut to a whole number, so 12.9 is kept as "12" after the icon's name.
        static_cast<stoTestSimInfo*>(simInfo)->m_vIcons.push_back(std::string(icon) + " " + std::to_string((s32)value));
    }
    bool Has(const char* message) const
    {
        return std::find(m_vMessages.begin(), m_vMessages.end(), message) != m_vMessages.end();
    }
};

// Keeps the types of the messages its entity is handed.
class stoTestListener : public ceComponent
{
public:
    stoTestListener() { BindPool("TESTLISTENER"); }
    void OnMessage(s32, const cmeMessage& message) override
    {
        m_vTypes.push_back(message.GetType());
        m_vFirst.push_back(message.GetParam<void*>(0));
    }
    // Filled together: entry i of m_vFirst is the first parameter of the message whose type is
    // entry i of m_vTypes.
    std::vector<s32> m_vTypes;
    std::vector<void*> m_vFirst;
};

// A small company whose total period's gross balance the test sets.
class stoTestHotelCompany : public stoCoGemCompany
{
public:
    stoTestHotelCompany() { BindPool("STOCOGEMTOURISMSMALLCOMPANY"); }
    // The cash flow calls do nothing, so the balance stays what the test wrote to m_dBalance.
    void AddChildCashFlow(ceEntity*) override {}
    void UpdateCashFlow() override {}
    void ResetCashFlow() override {}
    void OnNewDay(bool) override {}
    bool GetTotalPeriodGrossBalance(f64& out) const override
    {
        out = m_dBalance;
        return true;
    }
    f64 m_dBalance = 0.0;
};

// The fixture owns the entities, so the pointers NewHotel and NewTourist return are borrowed and
// end with TearDown.
class stoHotelWorld : public stoRecordTest
{
protected:
    void SetUp() override
    {
        stoRecordTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristHotel>>();
        ceTestWorld::InitSections(*m_pSections, "TOURISTHOTEL", "TouristHotel", stoPsTouristHotel::E_SECTION_TYPE);
        m_pWorld->AddPool<stoCoTourist>("STOCOTOURIST", stoCoTourist::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoTouristHotel>("STOCOTOURISTHOTEL", stoCoTouristHotel::E_COMPONENT_TYPE);
        // InfoOf, AlertsOf and ListenerOf ask for the types 11, 69 and 90 by number, so a change
        // here has to be made there too.
        m_pWorld->AddPool<stoTestSimInfo>("VINCOSIMINFO", 11);
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", 69);
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemTourismJobProvider>("STOCOGEMTOURISMJOBPROVIDER",
                                                      stoCoGemTourismJobProvider::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoTestHotelCompany>("STOCOGEMTOURISMSMALLCOMPANY", stoCoGemCompany::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoTestListener>("TESTLISTENER", 90);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pTouristPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("TOURIST", {"STOCOTOURIST", "TESTLISTENER"}));
        m_pMessenger = std::make_unique<sbSimMessenger>();
        // The components of the first list are on each hotel; those of the second come only when
        // NewHotel's optional argument names them.
        m_pHotelPattern = m_pWorld->AddPattern(
            "HOTEL", {"STOCOTOURISTHOTEL", "VINCOSIMINFO", "SACOSIMALERT", "SCNCOCONSTRUCTIONSTATE"},
            {"STOCOGEMTOURISMJOBPROVIDER", "STOCOGEMTOURISMSMALLCOMPANY", "SGMCOCOMPANYAGENT"});
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("City", "", ""));
        m_pClock->SetActiveTimer(oxFixedString("City"));
        // A turn has 8 steps here, and the clock starts at turn 1, step 0.
        m_pClock->GetActiveTimer()->SetTurnStepCount(8);
        m_pClock->GetActiveTimer()->SetCounters(1, 0, 0);
        sbSimLinks& links = sbSimLinks::s_Get();
        // The links are one global object, so the old ones are kept for TearDown; otherwise later
        // tests would go on calling the recorders.
        m_oSavedLinks = links;
        links.m_pfnClearSimInfo = &stoTestSimInfo::s_Clear;
        links.m_pfnAddSimInfoMessage = &stoTestSimInfo::s_Add;
        links.m_pfnPostSimInfo = &stoTestSimInfo::s_Post;
    }
    void TearDown() override
    {
        // Put back before the entities go, so that no call through the links reaches a recorder
        // being destroyed.
        sbSimLinks::s_Get() = m_oSavedLinks;
        // The entities go first, while the pools that hold their components still stand.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pClock.reset();
        m_pMessenger.reset();
        m_pSections->Exit();
        m_pSections.reset();
        m_pWorld.reset();
        stoRecordTest::TearDown();
    }

    void SetClock(u32 turn, u32 step) { m_pClock->GetActiveTimer()->SetCounters(turn, step, 0); }

    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        // A failed Init fails the test but doesn't stop it: the entity is still enabled and
        // returned.
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    // A hotel of that section; optional components named, built (NORMAL) unless told.
    stoCoTouristHotel* NewHotel(u32 richness = 1, u32 beds = 10, f64 price = 12.5,
                                const std::vector<std::string>& optional = {}, bool built = true)
    {
        // Each hotel gets a prototype of its own, so its section values don't reach the others.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pHotelPattern, optional);
        auto* section = new stoPsTouristHotel();
        section->m_uRichness = richness;
        section->m_uMaxTourist = beds;
        section->m_dDefaultPriceForTourist = price;
        prototype->AddSection(section);
        ceEntity* entity = NewEntity(prototype);
        if (built)
        {
            // Passes through CONSTRUCTING to NORMAL, as a building being finished does. With built
            // false the state is left as it was after Enable.
            StateOf(entity)->SetState(scnEConstructionState_CONSTRUCTING);
            StateOf(entity)->SetState(scnEConstructionState_NORMAL);
        }
        return Of<stoCoTouristHotel>(entity);
    }
    stoCoTourist* NewTourist() { return Of<stoCoTourist>(NewEntity(m_pTouristPrototype)); }
    static stoTestListener* ListenerOf(const ceComponent* component)
    {
        // For tourists only: the TOURIST pattern carries the listener, the HOTEL pattern doesn't.
        return static_cast<stoTestListener*>(component->GetEntity()->GetComponent(90));
    }
    // Full coverage and every term at 50: the hotel needs nothing.
    static void Serve(stoCoTouristHotel* hotel, f32 terms = 50.0f)
    {
        // Both coverages are 100 whatever the argument; only the five terms below follow it.
        hotel->SetElecCoverage(100.0f);
        hotel->SetWasteCoverage(100.0f);
        hotel->SetSatisfactionEntertainment(terms);
        hotel->SetSatisfactionGreenery(terms);
        hotel->SetSatisfactionHealthServices(terms);
        hotel->SetSatisfactionSecurity(terms);
        hotel->SetSatisfactionSupply(terms);
    }

    template <class Component>
    static Component* Of(ceEntity* entity)
    {
        // The cast is unchecked and relies on the pool of that type holding this class. The test
        // components declare no type constant of their own, hence the finders by number.
        return static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE));
    }
    static scnCoConstructionState* StateOf(ceEntity* entity) { return Of<scnCoConstructionState>(entity); }
    static stoTestSimInfo* InfoOf(const ceComponent* component)
    {
        return static_cast<stoTestSimInfo*>(component->GetEntity()->GetComponent(11));
    }
    static saCoSimAlert* AlertsOf(const ceComponent* component)
    {
        return static_cast<saCoSimAlert*>(component->GetEntity()->GetComponent(69));
    }
    static std::vector<std::string> AlertNames(const ceComponent* component)
    {
        std::vector<std::string> names;
        for (const saSimAlert& alert : AlertsOf(component)->GetAlerts())
            names.push_back(alert.GetName().c_str());
        return names;
    }
    // The turn goes in as the address of this call's argument, so the pointer is good only until
    // the call returns.
    void Pass(stoCoTouristHotel* hotel, u32 turn) { hotel->UpdateSimInfo(&turn); }
    // The lodged tourists' mean taken afresh from their stay satisfaction.
    static f32 FreshMean(const stoCoTouristHotel& hotel)
    {
        f64 sum = 0.0;
        u32 count = 0;
        for (const stoCoTourist* tourist : hotel.GetTourists())
            if (tourist)
            {
                sum += tourist->GetStaySatisfaction();
                ++count;
            }
        return count ? (f32)(sum / count) : 100.0f;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristHotel>> m_pSections;
    std::unique_ptr<scTimeManager> m_pClock;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    ceEntityPattern* m_pHotelPattern = nullptr;
    ceEntityPrototype* m_pTouristPrototype = nullptr;
    // Held by pointer, so an entity keeps its address while the vector grows.
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    sbSimLinks m_oSavedLinks;
};
