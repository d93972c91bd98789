/*
 * Builds a small game world for the gem history tests and takes it down again. SetUp makes the
 * log, cultures, clock, gem manager, tourism and entity world in that order, as later parts use
 * earlier ones. NewTourist and NewHotel then add entities through NewEntity, which keeps them in
 * one list for TearDown to destroy while the world still stands. The timer, the gem manager and
 * the tourist set all go by the name "GemSki", and the tests rely on the three agreeing.
 */
#pragma once
// The frame of the gem history tests: four cultures, a clock with the city's and
// a ski gem's timers, the city gems manager with a ski gem whose top-level
// company has an account, and a tourism manager whose current set lists the
// tourists and the company's hotels the tests make.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/sbTestCultures.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "scCompanyAccount.h"
#include "scHistoGemBase.h"
#include "scHistoGemTourism.h"
#include "scTimeManager.h"
#include "scTimerConfig.h"
#include "scuCultureManager.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "stoPsTouristHotel.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

// A gem manager of a given gem name.
class scHistoTestGem : public sgmGemManager
{
public:
    explicit scHistoTestGem(const char* gem) { m_GemName = gem; }
};

// A test that destroys the company or replaces the tourist set must bring m_pCompany and m_pSet up
// to date itself, because the helpers and TearDown go on using them.
class scGemHistoryWorld : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pLog = std::make_unique<tfRecordingLog>();
        m_Folder = sbWriteTestCultures("sc_gem_history_cultures_");
        m_pCultures = std::make_unique<scuCultureManager>();
        m_pCultures->SetCultureFolder(m_Folder.string().c_str());
        m_pCultures->Init();
        ASSERT_TRUE(m_pCultures->Ignite(cmIgniteContext()));
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("City", "", ""));
        m_pClock->CreateTimer(scTimerConfig("GemSki", "", ""));
        // The gem part follows the active timer: once a test switches to "City", the part dumps
        // nothing and the history manager leaves its records as they are.
        m_pClock->SetActiveTimer(oxFixedString("GemSki"));
        m_pGems = std::make_unique<sgmCityGemsManager>();
        m_pSki = std::make_unique<scHistoTestGem>("GemSki");
        m_pGems->RegisterGemManager(m_pSki.get());
        m_pCompany = m_pSki->CreateCompany(true);
        m_pTourism = std::make_unique<stoTouristManager>();
        m_pTourism->CreateTouristSet("GemSki");
        m_pSet = m_pTourism->GetTouristSet("GemSki");
        // The set is ignited before it is made current; a test that replaces the set goes through
        // the same steps again.
        m_pSet->Ignite(0);
        EXPECT_TRUE(m_pTourism->SetCurrentTouristSet("GemSki"));
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pHotelSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristHotel>>();
        ceTestWorld::InitSections(*m_pHotelSections, "TOURISTHOTEL", "TouristHotel", stoPsTouristHotel::E_SECTION_TYPE);
        // The patterns below name their components by these strings, so the pools come first and
        // the spelling must match.
        m_pWorld->AddPool<stoCoTourist>("STOCOTOURIST", stoCoTourist::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoTouristHotel>("STOCOTOURISTHOTEL", stoCoTouristHotel::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pTouristPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("TOURIST", {"STOCOTOURIST"}));
        // Only the pattern is kept for hotels, since NewHotel makes a prototype for each; tourists
        // share one prototype.
        m_pHotelPattern = m_pWorld->AddPattern("HOTEL", {"STOCOTOURISTHOTEL", "SGMCOCOMPANYAGENT"});
    }
    void TearDown() override
    {
        // The company first: its members' agents still stand.
        if (m_pCompany)
            m_pSki->DestroyCompany(m_pCompany);
        // The entities go before the world, whose pools serve their components.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pHotelSections->Exit();
        m_pWorld.reset();
        m_pTourism.reset();
        // The city manager was given a bare pointer, so the ski gem leaves its list before it is
        // destroyed.
        m_pGems->UnregisterGemManager(m_pSki.get());
        m_pSki.reset();
        m_pGems.reset();
        m_pClock.reset();
        m_pCultures->Stop();
        m_pCultures->Exit();
        m_pCultures.reset();
        std::filesystem::remove_all(m_Folder);
        m_pLog.reset();
        sbSimTest::TearDown();
    }

    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        // The list owns the entity through a pointer of its own, so the address handed out stays
        // good when the vector grows.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    // A tourist of the set with that richness id (any number) and stay value.
    stoCoTourist* NewTourist(u32 richness, f32 stay, f32 hotel = 0.0f)
    {
        ceEntity* entity = NewEntity(m_pTouristPrototype);
        auto* tourist = static_cast<stoCoTourist*>(entity->GetComponent(stoCoTourist::E_COMPONENT_TYPE));
        // Richness ids count from 1 and records from 0: id 1 goes to TouristRichness[0]. With four
        // cultures, ids 0, 5 or 99 have no record and count in the whole only.
        tourist->GetProfile().m_uRichnessId = richness;
        tourist->SetSatisfaction(stay, hotel);
        m_pSet->AddComponentToWorld(entity, tourist);
        return tourist;
    }
    // A hotel of the gem's company with that many beds and lodged tourists at a stay value.
    stoCoTouristHotel* NewHotel(u32 richness, u32 beds, u32 tourists, f32 stay)
    {
        // Richness and beds sit in a section of the prototype, not in the component, so hotels
        // sharing a prototype could not differ in them.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pHotelPattern);
        auto* section = new stoPsTouristHotel();
        section->m_uRichness = richness;
        section->m_uMaxTourist = beds;
        prototype->AddSection(section);
        ceEntity* entity = NewEntity(prototype);
        auto* hotel = static_cast<stoCoTouristHotel*>(entity->GetComponent(stoCoTouristHotel::E_COMPONENT_TYPE));
        auto* agent = static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
        // The link is made from both sides: the agent knows its company and the company lists the
        // agent.
        agent->SetCompany(m_pCompany);
        m_pCompany->AddMember(agent);
        m_pSet->AddComponentToWorld(entity, hotel);
        for (u32 i = 0; i < tourists; ++i)
        {
            // Guests join the hotel but not the set, so they count through the hotel alone. Ten
            // guests at 80 and thirty at 60 give (800 + 1800) / 40 = 65.
            ceEntity* guest = NewEntity(m_pTouristPrototype);
            auto* tourist = static_cast<stoCoTourist*>(guest->GetComponent(stoCoTourist::E_COMPONENT_TYPE));
            tourist->GetProfile().m_uRichnessId = richness;
            tourist->SetSatisfaction(stay, 0.0f);
            // The hotel may turn a guest away: one of richness 7 ends up with nobody, though its
            // beds still count.
            hotel->AddTourist(tourist);
        }
        return hotel;
    }
    scCompanyAccount* Account() const { return m_pCompany->GetAccount(); }
    static std::string GoldenPath(const char* file) { return tfGoldenPath("DodIvod", file); }

    std::unique_ptr<tfRecordingLog> m_pLog;
    std::filesystem::path m_Folder;
    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<scTimeManager> m_pClock;
    std::unique_ptr<sgmCityGemsManager> m_pGems;
    std::unique_ptr<scHistoTestGem> m_pSki;
    // Null once a test has destroyed the company; TearDown checks for that, Account() does not.
    sgmCompany* m_pCompany = nullptr;
    std::unique_ptr<stoTouristManager> m_pTourism;
    stoTouristSet* m_pSet = nullptr;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristHotel>> m_pHotelSections;
    ceEntityPrototype* m_pTouristPrototype = nullptr;
    ceEntityPattern* m_pHotelPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
