#pragma once
// The citizen rules' city, built in code on the citizen tests' world: four
// cultures (richness ids 1 to 4), the simulation parameters, the city records,
// a city account, and per richness two homes of four and two job providers, the
// first of which need not connect to a road. There are no roads: the world's
// city-link layer stands for road access. The city clock has 60 steps a turn.
#include <memory>
#include <string>
#include <vector>

#include "pesManagerCitizen.h"
#include "pesSimParams.h"
#include "sbSimLinks.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCityManager.h"
#include "sczCitizenWorld.h"
#include "stCoPath.h"

// Stands for the view's sim-info component: only its type matters. Bound to its
// pool like the real components, so that a rebuild in place finds it again.
class pesTestSimInfo : public ceComponent
{
public:
    pesTestSimInfo() { BindPool("VINCOSIMINFO"); }
};

class pesCitizenRulesWorld : public sczCitizenWorld
{
protected:
    static constexpr u32 k_StepsPerTurn = 60;

    void SetUp() override
    {
        sczCitizenWorld::SetUp();
        m_pParams = std::make_unique<pesSimParams>();
        m_pParams->m_fDividerPopImmigrants = 100.0f;
        m_pParams->m_fDividerPopEmmigrants = 200.0f;
        m_pCity = std::make_unique<scCityManager>(nullptr);
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        m_pWorld->AddPool<pesTestSimInfo>("VINCOSIMINFO", 11);
        m_pWorld->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE);
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("SIMINFOFIRM", {"SBCOENTITYPOSITION", "SCZCOJOBPROVIDER", "VINCOSIMINFO"}));
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("PATHCITIZEN", {"SCZCOCITIZEN", "STCOPATH"}));
        // The configured clocks: the city timer becomes the active one.
        ASSERT_TRUE(m_pClock->Init());
        ASSERT_NE(nullptr, m_pClock->GetCityTimer());
        Timer()->SetTurnStepCount(k_StepsPerTurn);
        Timer()->SetCounters(0, 0, 0);
        Timer()->GetRandomGenerator().Seed(82);
        m_pRules = std::make_unique<pesManagerCitizen>();
        m_pRules->Init();
        sbSimLinks::s_Get().m_pfnPostSimInfo = &pesCitizenRulesWorld::RecordIcon;
        s_vIcons.clear();
        m_pLog->Clear();
    }
    void TearDown() override
    {
        sbSimLinks::s_Get().m_pfnPostSimInfo = nullptr;
        m_pRules->Exit();
        m_pRules.reset();
        m_pEntities->DestroyAllEntities();
        m_pBudget->Exit();
        m_pBudget.reset();
        m_pCity.reset();
        m_pParams.reset();
        sczCitizenWorld::TearDown();
    }

    // The fixture city: per richness id two homes of four and two job providers of
    // two jobs, the first of them without the need of a road.
    void BuildCity()
    {
        for (u32 r = 1; r <= 4; ++r)
        {
            for (u32 k = 0; k < 2; ++k)
                m_vHomes.push_back(NewHome(4, r));
            m_vNoRoadFirms.push_back(NewJobSite(r, false));
            m_vRoadFirms.push_back(NewJobSite(r, true));
        }
    }
    // A job provider of two jobs for the richness id; kind "BAREFIRM" or "SIMINFOFIRM".
    sczCoJobProvider* NewJobSite(u32 richness, bool needsRoad, const char* kind = "BAREFIRM")
    {
        static const char* const names[] = {"Harbour", "Uplands", "Meadow", "Summit"};
        const char* culture = names[richness - 1];
        const std::string key =
            std::string("site_") + kind + "_" + std::to_string(richness) + (needsRoad ? "_road" : "_noroad");
        ceEntityPrototype* prototype = Prototype(
            key, std::string("<X><Entity><Type>") + kind +
                     "</Type></Entity><EntityPosition><EntityPosition><MustConnectToRoad>" +
                     (needsRoad ? "true" : "false") +
                     "</MustConnectToRoad></EntityPosition></EntityPosition><JobProvider>" + "<MaxJobPerCulture><" +
                     culture + ">2</" + culture + "></MaxJobPerCulture>" +
                     "<JobAttractivityPerCulture><Harbour>1</Harbour></JobAttractivityPerCulture></JobProvider></X>");
        ceEntity* entity = Place(prototype);
        auto* firm = static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
        if (firm)
            firm->OpenJobs();
        return firm;
    }
    // A citizen of the richness id living in the home (homeless for null).
    sczCoCitizen* NewResident(u32 richness, sczCoCitizenHome* home)
    {
        sczCoCitizen* citizen = NewCitizen(richness - 1);
        if (citizen && home)
            m_pManager->SetCitizenHome(citizen, home);
        return citizen;
    }
    // A citizen of richness id 1 with a path component, housed and employed.
    sczCoCitizen* NewCommuter(sczCoCitizenHome* home, sczCoJobProvider* job)
    {
        ceEntity* entity = Place(Prototype("pathcitizen", "<X><Entity><Type>PATHCITIZEN</Type></Entity></X>"));
        auto* citizen = static_cast<sczCoCitizen*>(entity->GetComponent(sczCoCitizen::E_COMPONENT_TYPE));
        citizen->SetCulture(0);
        m_pManager->SetCitizenHome(citizen, home);
        m_pManager->SetCitizenJob(citizen, job);
        return citizen;
    }
    // Housed citizens of every richness: count per richness id.
    void Populate(u32 perRichness)
    {
        for (u32 r = 1; r <= 4; ++r)
            for (u32 i = 0; i < perRichness; ++i)
                NewResident(r, m_vHomes[(r - 1) * 2 + (i / 4) % 2]);
    }
    scCityInfo& Info(u32 richness) { return *m_pCity->GetCityInfo(richness); }
    // Runs the step callback at a turn and step of the city clock.
    void RunAt(u32 turn, u32 step)
    {
        Timer()->SetCounters(turn, step, 0);
        m_pRules->ComputeCitizenProcess();
    }
    size_t CountAsserts(const std::string& text) const { return m_pLog->Count(oxLogType_ASSERT, text); }

    static void RecordIcon(ceComponent* simInfo, const char* message, f32 value)
    {
        s_vIcons.push_back({simInfo, std::string(message), value});
    }
    struct Icon
    {
        ceComponent* simInfo;
        std::string message;
        f32 value;
    };
    static inline std::vector<Icon> s_vIcons;

    std::unique_ptr<pesSimParams> m_pParams;
    std::unique_ptr<scCityManager> m_pCity;
    std::unique_ptr<scBudgetManager> m_pBudget;
    std::unique_ptr<pesManagerCitizen> m_pRules;
    std::vector<sczCoCitizenHome*> m_vHomes;
    std::vector<sczCoJobProvider*> m_vNoRoadFirms;
    std::vector<sczCoJobProvider*> m_vRoadFirms;
};
