// The beach rules' capacities and books: the layer values at a building with
// their force values, the hotels' satisfaction and free beds at full coverage,
// beds limited by weighted workers, clients of activities, the worker
// population, the coverage shares and the expenses of the small companies.
#include <array>
#include <string>
#include <vector>

#include "pesBeachRulesWorld.h"
#include "pesTourismTablesWorld.h"
#include "stoPsWorkerBarrack.h"

namespace
{
// Puts hotels, activities and barracks with known staff, services and guests into a world, runs
// one of the rules' update passes and reads the result from the building or from the manager. The
// force values carry most set-ups: SetUp puts all layers at 100, and a test then changes only the
// layers it is about. A pass has to run after the building is set up and before its figures are
// read, since beds, clients, satisfaction and shares are worked out there. The passes are tested
// apart from each other.
class BeachTourismCapacity : public pesBeachRulesWorld
{
protected:
    void SetUp() override
    {
        pesBeachRulesWorld::SetUp();
        ASSERT_TRUE(Start());
        ForceAllLayers(100.0f);
    }
    // A hotel at (x, 0) whose layers are read there.
    stoCoTouristHotel* PlacedHotel(f32 x)
    {
        stoCoTouristHotel* hotel = NewHotel(2, 10, {"SBCOENTITYPOSITION"});
        Place(hotel->GetEntity(), x, 0.0f);
        return hotel;
    }
    // A job provider's jobs of a type: (max, current).
    static void Jobs(stoCoGemTourismJobProvider* provider, u32 type, u32 max, u32 current)
    {
        stoGemTourismJob job;
        job.m_uTypeId = type;
        job.m_uMaxWorkers = max;
        job.m_uCurrentJobs = current;
        provider->m_vJobs.push_back(job);
    }
    template <class Component>
    stoCoGemTourismJobProvider* ProviderOf(Component* component)
    {
        // Looks the provider up on the same entity, so the building must have been created with
        // the job provider component. A template, since hotels and activities are both passed in.
        return Of<stoCoGemTourismJobProvider>(component->GetEntity());
    }
};
} // namespace

// The force value replaces a layer value of exactly 0 and nothing else, and the result is then
// held between 0 and 100. So 5 stays 5 despite a force of 30, 150 becomes 100, and -5 becomes 0
// instead of 30 because it is not 0.
TEST_F(BeachTourismCapacity, AForceValueStandsInOnlyWhereTheLayerGivesZero)
{
    pesBeachValueLayer* greenery =
        AddLayer(Params().m_asHotelLayersName[pesManagerTourist::E_LAYER_GREENERY].c_str(), 0.0f);
    // There is no entry at 200, so the layer gives its 0 there. A force of 30 then steps in, while
    // one of -1 leaves the value at 0.
    greenery->m_Values = {{100.0f, 5.0f}, {300.0f, 150.0f}, {400.0f, -5.0f}};
    struct Row
    {
        f32 x;
        f32 force;
        f32 value;
    };
    const std::vector<Row> rows = {
        {100.0f, 30.0f, 5.0f},   {200.0f, 30.0f, 30.0f}, {200.0f, -1.0f, 0.0f},
        {300.0f, 30.0f, 100.0f}, {400.0f, 30.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.x + row.force);
        Params().m_afHotelLayersForceValue[pesManagerTourist::E_LAYER_GREENERY] = row.force;
        stoCoTouristHotel* hotel = PlacedHotel(row.x);
        EXPECT_EQ(row.value, m_pRules->GetLayerValue(pesManagerTourist::E_LAYER_GREENERY, hotel->GetEntity()));
        m_pSet->RemoveComponentFromWorld(hotel->GetEntity(), hotel);
    }
}

// Coverage is all or nothing: 99.5 in either service takes the satisfaction from 100 to 0 and the
// free beds from 10 to 0, with nothing in between.
TEST_F(BeachTourismCapacity, AHotelShortOfFullElectricityOrWasteTreatmentHasNoSatisfactionAndNoFreeBed)
{
    struct Row
    {
        f32 electricity, waste;
        f32 satisfaction;
        bool receives;
    };
    const std::vector<Row> rows = {
        {100.0f, 100.0f, 100.0f, true}, {99.5f, 100.0f, 0.0f, false}, {100.0f, 99.5f, 0.0f, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.electricity * 1000 + row.waste);
        Params().m_afHotelLayersForceValue[pesManagerTourist::E_LAYER_ELECTRICITY] = row.electricity;
        Params().m_afHotelLayersForceValue[pesManagerTourist::E_LAYER_WASTETREATMENT] = row.waste;
        stoCoTouristHotel* hotel = NewHotel(2, 10);
        // Has to run before the checks: it brings the forced values to the hotel as coverage, on
        // which its satisfaction and free beds depend.
        m_pRules->UpdateLayerSatisfactions();
        EXPECT_EQ(row.satisfaction, hotel->GetSatisfactionGlobalHotel());
        EXPECT_EQ(row.electricity, hotel->GetElecCoverage());
        EXPECT_EQ(row.receives ? 10u : 0u, hotel->GetNbAvailableBeds());
        EXPECT_EQ(row.receives ? hotel : nullptr, m_pRules->ChooseHotel(2));
        // The fully served hotel of the first row would otherwise still have beds, and ChooseHotel
        // would return it in the rows that expect none.
        m_pSet->RemoveComponentFromWorld(hotel->GetEntity(), hotel);
    }
}

TEST_F(BeachTourismCapacity, HotelSatisfactionBlendsItsGuestsAndTheDomainMeansKeepTheirLastValueWithoutHotels)
{
    // With no hotel in the world the two figures behave differently: the overall satisfaction
    // keeps its 42, while the nature mean drops from 7 to 0.
    m_pRules->m_fHotelSatisfaction = 42.0f;
    m_pRules->m_fHotelNatureSatisfaction = 7.0f;
    m_pRules->UpdateLayerSatisfactions();
    EXPECT_EQ(42.0f, m_pRules->m_fHotelSatisfaction);
    EXPECT_EQ(0.0f, m_pRules->m_fHotelNatureSatisfaction);

    Params().m_afHotelLayersForceValue[pesManagerTourist::E_LAYER_SUPPLY] = 50.0f;
    stoCoTouristHotel* hotel = NewHotel(2, 10);
    // Two guests with stays of 60 and 80 give the guest mean of 70 used in the blend below.
    for (f32 stay : {60.0f, 80.0f})
        m_pSet->SetTouristHotel(NewTourist(2, 10, 100.0, stay), hotel);
    m_pRules->UpdateLayerSatisfactions();
    // Layers (100 x 4 + 50) / 5 = 90; with guests (3 x 70 + 90) / 4 = 75.
    EXPECT_EQ(75.0f, hotel->GetSatisfactionGlobalHotel());
    EXPECT_EQ(50.0f, hotel->GetSatisfactionSupply());
    // The retail figure follows the supply layer, the only one lowered, so it shows the 50.
    EXPECT_EQ(50.0f, m_pRules->m_fHotelRetailSatisfaction);
    EXPECT_EQ(100.0f, m_pRules->m_fHotelLeisureSatisfaction);
    // The overall figure is the mean of the layers, 90, and leaves the guests out, although the
    // hotel's own satisfaction is 75 with them.
    EXPECT_EQ(90.0f, m_pRules->m_fHotelSatisfaction);
}

// The beds are scaled by weighted filled jobs over weighted jobs: 2 x 1 + 1 x 4 = 6 over 4 x 1 + 1
// x 4 = 8, so 10 beds become 7.5, cut to 7.
TEST_F(BeachTourismCapacity, BedsFollowTheWeightedShareOfWorkers)
{
    // The weights are indexed from 0 and the job types in the rows from 1, so type 1 weighs 1 and
    // type 4 weighs 4.
    for (u32 t = 0; t < 4; ++t)
        Params().m_auHotelWorkersWeight[t] = t + 1;
    struct Row
    {
        const char* name;
        bool influence;
        bool provider;
        std::vector<std::array<u32, 3>> jobs; // type, max, current
        u32 beds;
    };
    // A hotel without a job provider keeps all its beds, but one whose provider lists no jobs gets
    // none. With the influence switched off even unfilled jobs cost nothing.
    const std::vector<Row> rows = {
        {"2 of 4 type 1, 1 of 1 type 4: 10 x 6 / 8", true, true, {{1, 4, 2}, {4, 1, 1}}, 7},
        {"all jobs filled", true, true, {{1, 4, 4}, {4, 1, 1}}, 10},
        {"no job provider", true, false, {}, 10},
        {"no jobs: weighted maximum 0", true, true, {}, 0},
        {"influence off", false, true, {{1, 4, 0}}, 10},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Params().m_bHotelWorkersInfluence = row.influence;
        stoCoTouristHotel* hotel = NewHotel(
            2, 10, row.provider ? std::vector<std::string>{"STOCOGEMTOURISMJOBPROVIDER"} : std::vector<std::string>{});
        if (row.provider)
            for (const auto& job : row.jobs)
                Jobs(ProviderOf(hotel), job[0], job[1], job[2]);
        m_pRules->UpdateTouristHotelsCapacity();
        EXPECT_EQ(row.beds, hotel->GetNbMaxTouristBeds());
        m_pSet->RemoveComponentFromWorld(hotel->GetEntity(), hotel);
    }
}

// Staff and services both limit the clients: full electricity with one of two workers gives 10 x 1
// / 2 = 5, and without electricity the staff no longer matters and the result is 0.
TEST_F(BeachTourismCapacity, ActivityClientsFollowTheirStaffAndServices)
{
    struct Row
    {
        const char* name;
        bool provider;
        f32 electricity;
        u32 clients;
    };
    // Game weights 1, 1, 2, 3: one of two type-1 workers halves the 10 places.
    const std::vector<Row> rows = {{"no staff to count", false, 100.0f, 10},
                                   {"half the staff", true, 100.0f, 5},
                                   {"staffed but no electricity", true, 0.0f, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoTouristActivity* activity = NewActivity(
            {{8, 12}}, {0, 0, 0, 0, 0}, 10, 10.0f,
            row.provider ? std::vector<std::string>{"STOCOGEMTOURISMJOBPROVIDER"} : std::vector<std::string>{});
        Serve(activity, 10);
        // Set after Serve, so that nothing done there can replace the row's electricity.
        activity->SetElecCoverage(row.electricity);
        if (row.provider)
            Jobs(ProviderOf(activity), 1, 2, 1);
        m_pRules->UpdateTouristActivityCapacity();
        EXPECT_EQ(row.clients, activity->GetEffectiveMaxClients());
        m_pSet->RemoveComponentFromWorld(activity->GetEntity(), activity);
    }
}

// The workers present count, not the 5 and 4 the types are created with: 3 + 4 workers and 2
// tourists make 9.
TEST_F(BeachTourismCapacity, ThePopulationCountsTouristsAndTheWorkersOfTheBarracks)
{
    stoCoWorkerBarrack* barrack = NewBarrack();
    oxVector<stoBarrackTypeProto> types;
    types.push_back(stoBarrackTypeProto(1, 5));
    types.push_back(stoBarrackTypeProto(2, 4));
    barrack->SetWorkerTypes(types);
    barrack->FindWorkerType(1)->m_uCurrentWorkers = 3;
    barrack->FindWorkerType(2)->m_uCurrentWorkers = 4;
    NewTourist(2);
    NewTourist(3);
    m_pRules->UpdateWorkerPopulation();
    EXPECT_EQ(9u, m_pRules->m_uTotalPopulation);
}

// The manager's shares run from 0 to 1, unlike the 0 to 100 of a building. Each service reaches
// the two hotels and one of the two activities, so 3 of 4 are served and both shares are 0.75.
TEST_F(BeachTourismCapacity, CoverageIsTheShareOfHotelsAndActivitiesServed)
{
    stoCoTouristActivity* lit = NewActivity({{8, 12}}, {0, 0, 0, 0, 0});
    lit->SetElecCoverage(100.0f);
    lit->SetWasteCoverage(0.0f);
    stoCoTouristActivity* clean = NewActivity({{8, 12}}, {0, 0, 0, 0, 0});
    clean->SetElecCoverage(0.0f);
    clean->SetWasteCoverage(100.0f);
    NewHotel(2);
    NewHotel(3);
    // A value unlike the result, to show that the former share is moved to the last month before
    // the new one replaces it.
    m_pRules->m_fElecCoverage = 0.25f;
    m_pRules->UpdateCoverageRequirement();
    EXPECT_FLOAT_EQ(0.75f, m_pRules->m_fElecCoverage);
    EXPECT_FLOAT_EQ(0.75f, m_pRules->m_fWasteCoverage);
    EXPECT_FLOAT_EQ(0.25f, m_pRules->m_LastMonth.m_fElecCoverage);
}

// Only the first hotel counts: the second has a price below 0 and the third has no company. The
// sums are therefore 10 and 5, and their total 15, in each of the three passes.
TEST_F(BeachTourismCapacity, ExpensesAreSummedAfreshAndTheirLastMonthMovesOnlyOnANewDay)
{
    m_pWorld->AddPool<pesTablesCompany>("STOCOGEMTOURISMSMALLCOMPANY", stoCoGemCompany::E_COMPONENT_TYPE);
    ceEntityPattern* companyHotels =
        m_pWorld->AddPattern("COMPANYHOTEL", {"STOCOTOURISTHOTEL", "STOCOGEMTOURISMSMALLCOMPANY"});
    auto companyHotel = [&](f64 price, f32 salaries, f32 upkeep) {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(companyHotels);
        prototype->AddSection(new stoPsTouristHotel());
        ceEntity* entity = NewEntity(prototype);
        Of<stoCoTouristHotel>(entity)->SetPriceForTourist(price);
        // The cast is right only because the pool above was added with pesTablesCompany for this
        // component type.
        auto* company = static_cast<pesTablesCompany*>(entity->GetComponent(stoCoGemCompany::E_COMPONENT_TYPE));
        company->m_oCurrent.m_fHotelSalaries = salaries;
        company->m_oCurrent.m_fGlobalUpkeeps = upkeep;
    };
    companyHotel(20.0, 10.0f, 5.0f);
    companyHotel(-1.0, 100.0f, 100.0f); // a hotel offered to nobody is left out
    NewHotel(2);                        // no company
    struct Row
    {
        bool newDay;
        f64 lastSalaries;
    };
    // A leftover that must vanish: adding to it would give 13. It must not reach the last month
    // either, as the first pass is not on a new day.
    m_pRules->m_dSalaries = 3.0;
    // The new-day flag is the only thing that changes. Last month's salaries stay 0 in the first
    // pass, become 10 in the second and are kept in the third.
    for (const Row& row : {Row{false, 0.0}, Row{true, 10.0}, Row{false, 10.0}})
    {
        SCOPED_TRACE(row.newDay);
        m_pRules->m_bNewDay = row.newDay;
        m_pRules->UpdateExpenses();
        EXPECT_DOUBLE_EQ(10.0, m_pRules->m_dSalaries);
        EXPECT_DOUBLE_EQ(5.0, m_pRules->m_dHotelsUpkeep);
        EXPECT_DOUBLE_EQ(15.0, m_pRules->m_dTotalExpenses);
        EXPECT_DOUBLE_EQ(row.lastSalaries, m_pRules->m_LastMonth.m_dSalaries);
    }
}
