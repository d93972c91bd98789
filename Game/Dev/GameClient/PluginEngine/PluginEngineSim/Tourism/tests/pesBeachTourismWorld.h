#pragma once
// The frame of the beach tourism rules tests: a seeded city clock, a tourism
// manager with the current set "GemBeach", an entity world whose tourism
// components join that set, the domain's settings file in a temporary data
// folder (the game's files, copied), a simulation messenger, a frame signal, and the rules manager of the
// domain (initialised, ignited by Start).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "ceEntity.h"
#include "cglTimerSignal.h"
#include "cmeMessage.h"
#include "pesManagerTourist.h"
#include "sbCoEntityPosition.h"
#include "sbSimMessenger.h"
#include "scCityManager.h"
#include "scSimFunction.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "stoPsTouristActivity.h"
#include "stoPsTouristHotel.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

// A job provider that counts the messages its entity hands it, by type.
class pesBeachJobProvider : public stoCoGemTourismJobProvider
{
public:
    void OnMessage(s32 code, const cmeMessage& message) override
    {
        if (message.GetType() == 17 && message.GetData() == GetEntity())
            ++m_iOwnBarrackMessages;
        stoCoGemTourismJobProvider::OnMessage(code, message);
    }
    s32 m_iOwnBarrackMessages = 0;
};

class pesBeachTourismWorld : public sbSimTest
{
protected:
    static constexpr u32 k_StepsPerTurn = 24;
    static constexpr u32 k_Seed = 1207;

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_Saved = std::filesystem::current_path();
        m_Root = std::filesystem::path(tfTestTempRoot()) / "beach_tourism";
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "Data/Config");
        std::filesystem::current_path(m_Root);
        // The game's beach settings and scenarios, which a test may replace.
        for (const char* name : {"GemBeachTourism.cfg", "GemBeachTourismScenarii.xml"})
            std::filesystem::copy_file(std::filesystem::path(TF_SOURCE_DIR) / "Data/Config" / name,
                                       m_Root / "Data/Config" / name);
        m_Frame.SetTimer(&m_GameTimer);
        m_pLog = std::make_unique<tfRecordingLog>();

        m_pCity = std::make_unique<scCityManager>(nullptr);
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("City", "", ""));
        // The domain's own timer, as the time manager's file lists it.
        m_pClock->CreateTimer(scTimerConfig("GemBeach", "", ""));
        m_pClock->SetActiveTimer(oxFixedString("City"));
        Timer()->SetTurnStepCount(k_StepsPerTurn);
        Timer()->SetCounters(0, 0, 0);
        Timer()->GetRandomGenerator().Seed(k_Seed);
        m_pMessenger = std::make_unique<sbSimMessenger>();
        m_pMessenger->Init();

        m_pTourism = std::make_unique<stoTouristManager>();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pHotelSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristHotel>>();
        ceTestWorld::InitSections(*m_pHotelSections, "TOURISTHOTEL", "TouristHotel", stoPsTouristHotel::E_SECTION_TYPE);
        m_pActivitySections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristActivity>>();
        ceTestWorld::InitSections(*m_pActivitySections, "TOURISTACTIVITY", "TouristActivity",
                                  stoPsTouristActivity::E_SECTION_TYPE);
        ceComponentManager* manager = m_pTourism.get();
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoTourist>("STOCOTOURIST", 46, 0, nullptr, manager);
        m_pWorld->AddPool<stoCoTouristHotel>("STOCOTOURISTHOTEL", 47, 0, nullptr, manager);
        m_pWorld->AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", 60, 0, nullptr, manager);
        m_pWorld->AddPool<stoCoWorkerBarrack>("STOCOWORKERBARRACK", 63, 0, nullptr, manager);
        m_pWorld->AddPool<pesBeachJobProvider>("STOCOGEMTOURISMJOBPROVIDER", 64, 0, nullptr, manager);
        const std::vector<std::string> optional = {"SBCOENTITYPOSITION", "STOCOGEMTOURISMJOBPROVIDER"};
        m_pHotelPattern = m_pWorld->AddPattern("HOTEL", {"STOCOTOURISTHOTEL"}, optional);
        m_pActivityPattern = m_pWorld->AddPattern("ACTIVITY", {"STOCOTOURISTACTIVITY"}, optional);
        m_pTouristPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("TOURIST", {"STOCOTOURIST"}));
        m_pBarrackPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("BARRACK", {"STOCOWORKERBARRACK"}));
        m_pProviderPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("PROVIDER", {"STOCOGEMTOURISMJOBPROVIDER"}));

        ASSERT_TRUE(m_pTourism->CreateTouristSet(oxFixedString("GemBeach")));
        m_pSet = m_pTourism->GetTouristSet(oxFixedString("GemBeach"));
        ASSERT_NE(nullptr, m_pSet);
        m_pSet->Ignite(0);
        ASSERT_TRUE(m_pTourism->SetCurrentTouristSet(oxFixedString("GemBeach")));

        m_pRules = std::make_unique<pesManagerTourist>();
        m_pRules->SetDomainName("GemBeach");
        m_pRules->SetRandom(&m_Random);
        ASSERT_TRUE(m_pRules->Init());
    }
    void TearDown() override
    {
        if (m_pRules)
        {
            if (m_pRules->GetState() == cmBaseManager::E_STATE_IGNITED)
                m_pRules->Stop();
            m_pRules->Exit();
            m_pRules.reset();
        }
        m_pSet->SetSceneTeardown(true);
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pTourism.reset();
        m_pActivitySections->Exit();
        m_pActivitySections.reset();
        m_pHotelSections->Exit();
        m_pHotelSections.reset();
        m_pWorld.reset();
        m_pMessenger->Exit();
        m_pMessenger.reset();
        m_pClock.reset();
        m_pCity.reset();
        m_pLog.reset();
        std::filesystem::current_path(m_Saved);
        std::filesystem::remove_all(m_Root);
        sbSimTest::TearDown();
    }

    // The domain's settings file, "Data/Config/GemBeachTourism.cfg".
    static void WriteSettings(const std::string& xml) { std::ofstream("Data/Config/GemBeachTourism.cfg") << xml; }
    // Ignites the rules with the frame signal; the settings file's answer.
    bool Start()
    {
        cmIgniteContext context;
        context.m_pFirstSignal = &m_Frame;
        return m_pRules->Ignite(context);
    }
    // One frame: the messenger ages its queue, then the frame handlers run.
    void Frame()
    {
        m_pMessenger->Update();
        m_Frame.Fire();
    }
    // Runs a named step of the time manager at a turn and step of the city clock.
    bool RunStep(const char* name, u32 turn, u32 step)
    {
        Timer()->SetCounters(turn, step, 0);
        scSimFunction* function = m_pClock->FindSimFunction(oxFixedString(name));
        if (!function || !function->IsCPPFunction())
            return false;
        function->Call();
        return true;
    }
    scTimer* Timer() { return m_pClock->GetActiveTimer(); }

    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    template <class Component>
    static Component* Of(const ceEntity* entity)
    {
        return static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE));
    }

    // A hotel of a richness with its beds, at full coverage.
    stoCoTouristHotel* NewHotel(u32 richness, u32 beds = 10, const std::vector<std::string>& optional = {})
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pHotelPattern, optional);
        auto* section = new stoPsTouristHotel();
        section->m_uRichness = richness;
        section->m_uMaxTourist = beds;
        prototype->AddSection(section);
        auto* hotel = Of<stoCoTouristHotel>(NewEntity(prototype));
        hotel->SetNbMaxTouristBeds(beds);
        hotel->SetElecCoverage(100.0f);
        hotel->SetWasteCoverage(100.0f);
        return hotel;
    }
    // An activity with slots (start, end), its capacity per slot, its price and
    // the five attractiveness values (the fifth its richness).
    stoCoTouristActivity* NewActivity(const std::vector<std::pair<u32, u32>>& slots,
                                      const std::vector<u32>& attractiveness, u32 capacity = 10, f32 price = 10.0f,
                                      const std::vector<std::string>& optional = {})
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pActivityPattern, optional);
        auto* section = new stoPsTouristActivity();
        for (const auto& hours : slots)
        {
            stTimeSlot slot;
            slot.m_uStartTime = hours.first;
            slot.m_uEndTime = hours.second;
            section->m_vTimeSlots.push_back(slot);
        }
        section->m_uCustomerCapacity = capacity;
        section->m_fCustomerPrice = price;
        section->m_vAttractiveness.assign(attractiveness.begin(), attractiveness.end());
        prototype->AddSection(section);
        return Of<stoCoTouristActivity>(NewEntity(prototype));
    }
    stoCoTourist* NewTourist(u32 richness, u32 days = 10, f64 money = 500.0, f32 stay = 50.0f)
    {
        auto* tourist = Of<stoCoTourist>(NewEntity(m_pTouristPrototype));
        tourist->GetProfile().m_uRichnessId = richness;
        stoStay& record = tourist->GetStay();
        record.m_uStayDayDuration = days;
        record.m_dInitialMoney = money;
        record.m_dCurrentMoney = money;
        record.m_Satisfaction.m_fStay = stay;
        return tourist;
    }
    stoCoWorkerBarrack* NewBarrack() { return Of<stoCoWorkerBarrack>(NewEntity(m_pBarrackPrototype)); }
    // A job provider of the set; with changed, its layer-change flag is raised
    // (a civic service that took a worker).
    pesBeachJobProvider* NewJobProvider(bool changed)
    {
        ceEntity* entity = NewEntity(m_pProviderPrototype);
        auto* provider = static_cast<pesBeachJobProvider*>(Of<stoCoGemTourismJobProvider>(entity));
        if (changed)
        {
            provider->m_bIsLayerModifier = true;
            stoGemTourismJob job;
            job.m_uTypeId = 1;
            job.m_uMaxWorkers = 1;
            provider->m_vJobs.push_back(job);
            EXPECT_TRUE(provider->AddWorker(1, provider));
            EXPECT_TRUE(provider->HasChanged());
        }
        return provider;
    }
    // Sends a message of the simulation messenger about an entity.
    void Send(s32 type, ceEntity* entity) { m_pMessenger->Send(cmeMessage(type, entity)); }

    std::filesystem::path m_Saved;
    std::filesystem::path m_Root;
    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<scCityManager> m_pCity;
    std::unique_ptr<scTimeManager> m_pClock;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    std::unique_ptr<stoTouristManager> m_pTourism;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristHotel>> m_pHotelSections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristActivity>> m_pActivitySections;
    ceEntityPattern* m_pHotelPattern = nullptr;
    ceEntityPattern* m_pActivityPattern = nullptr;
    ceEntityPrototype* m_pTouristPrototype = nullptr;
    ceEntityPrototype* m_pBarrackPrototype = nullptr;
    ceEntityPrototype* m_pProviderPrototype = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    stoTouristSet* m_pSet = nullptr;
    cglTimer m_GameTimer;
    cglTimerSignal m_Frame;
    // The draws of the rules: the gem manager's generator in the game.
    oxRandom m_Random{k_Seed};
    std::unique_ptr<pesManagerTourist> m_pRules;
};
