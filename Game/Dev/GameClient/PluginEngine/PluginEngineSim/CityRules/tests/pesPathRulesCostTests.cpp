// The cost of a reached job for a culture: the culture's sensitivity to each
// vehicle of the path, the vehicles' time penalties (the car's not with the
// bus), and the destination job provider's attractivity.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "oxXML.h"
#include "pesManagerPathfinding.h"
#include "pesPathRulesWorld.h"
#include "scuConfigCulture.h"
#include "stGemRouteManager.h"
#include "stTransportRouteManager.h"
#include "stPFMetaValue.h"
#include "strTrackManager.h"

// Prices hand-made paths and merges search limits without running a path search. Chain stores
// linked labels on junctions, the tests write sensitivities, penalties and limits straight into
// the culture configs, and JobCostForCulture is then asked for the cost at the last junction. The
// per-vehicle tables are indexed by vehicle type id, so SetUp must add the bus and look up the ids
// before a test fills them. The merge is a static call that needs only candidates and the number
// of vehicle types.
class PathRulesCost : public pesPathRulesWorld
{
protected:
    void SetUp() override
    {
        pesPathRulesWorld::SetUp();
        // The world's vehicles are Pedestrian and Car; the bus joins them.
        oxXML document;
        ASSERT_TRUE(document.Parse("<Vehicle><Bus/></Vehicle>"));
        ctTag* vehicles = m_pTags->GetTag("Vehicle");
        ASSERT_NE(nullptr, vehicles);
        ASSERT_TRUE(vehicles->Load(*document.GetFirstChild(), nullptr, vehicles->GetFamily()));
        m_uCar = m_pTracks->GetVehicleTypeId("Car", false);
        m_uBus = m_pTracks->GetVehicleTypeId("Bus", false);
        // The id is used as a table index later on, so a failed lookup has to stop the test here.
        ASSERT_NE(strTrackManager::E_NO_VEHICLE, m_uBus);
        m_pManager = std::make_unique<pesManagerPathfinding>();
        ASSERT_TRUE(m_pManager->Init());
        m_pManager->Ignite(cmIgniteContext());
    }
    void TearDown() override
    {
        // The manager is shut down and released before the base class takes down the world it was
        // initialised in.
        m_pManager->Exit();
        m_pManager.reset();
        pesPathRulesWorld::TearDown();
    }
    // Returns the live config rather than a copy, so what a test writes here is what the cost
    // computation reads.
    scuConfigCulture& Culture(u32 index) { return *m_pCultures->GetConfigCultures()[index]; }
    // A job provider whose attractivity for the first culture is given.
    ceEntity* FirmWithAttractivity(f32 attractivity)
    {
        // std::to_string writes six decimals, so 2.0f becomes "2.000000" in both the prototype
        // name and the XML. Values that differ only beyond that would share a name.
        const std::string value = std::to_string(attractivity);
        return Place(Prototype("attractive_" + value,
                               "<X><Entity><Type>BAREFIRM</Type></Entity><JobProvider><MaxJobPerCulture><Harbour>2"
                               "</Harbour></MaxJobPerCulture><JobAttractivityPerCulture><Harbour>" +
                                   value + "</Harbour></JobAttractivityPerCulture></JobProvider></X>"));
    }
    // A chain of labels from a source: each hop (cost reached, vehicle of the
    // label), the last junction owned by the destination's connector.
    struct Hop
    {
        // Cost is cumulative from the source, not the length of the hop: 40 followed by 100 means
        // a last segment of 60.
        f32 cost;
        u32 vehicle;
    };
    // Returns the last junction, or null for an empty list. The junctions belong to m_vJunctions
    // through unique_ptr, so the raw predecessor pointers stay valid while that vector grows.
    smtMetaJunction* Chain(const std::vector<Hop>& hops, ceEntity* destination)
    {
        smtMetaJunction* previous = nullptr;
        u16 previousLabel = 0;
        for (size_t i = 0; i < hops.size(); ++i)
        {
            m_vJunctions.push_back(std::make_unique<smtMetaJunction>());
            smtMetaJunction* junction = m_vJunctions.back().get();
            const bool last = i + 1 == hops.size();
            // Only the last junction gets a connector, and only when a destination is given. With
            // a null destination the path ends at a junction without a job provider.
            junction->Init(nullptr, 0, last && destination ? Connect(FirmOf(destination)) : nullptr);
            stPFMetaValue label;
            label.m_fCost = hops[i].cost;
            label.m_uVehicle = (u16)hops[i].vehicle;
            // A predecessor is a junction plus the index of the label on it. The index must be
            // copied before StoreLabel's result replaces it below; the source keeps a null
            // junction and index 0.
            label.m_pPredJunction = previous;
            label.m_uPredIndex = previousLabel;
            previousLabel = junction->StoreLabel(k_Stamp, label, false);
            previous = junction;
        }
        return previous;
    }
    static constexpr u32 k_Stamp = 77;
    std::unique_ptr<pesManagerPathfinding> m_pManager;
    u32 m_uCar = 0;
    u32 m_uBus = 0;
};

TEST_F(PathRulesCost, AttractivityDividesTheCostOfTheJob)
{
    // Sensitivity 1 and penalty 0 for all three vehicle types leave attractivity as the only
    // influence. The far job then costs 120 / 2 = 60 and beats the near one at 100 / 1, although
    // its raw cost is higher.
    Culture(0).m_vSensitivityByVehicle.assign(3, 1.0f);
    Culture(0).m_vTimePenaltyByVehicle.assign(3, 0.0f);
    smtMetaJunction* near = Chain({{0.0f, m_uCar}, {100.0f, m_uCar}}, FirmWithAttractivity(1.0f));
    smtMetaJunction* far = Chain({{0.0f, m_uCar}, {120.0f, m_uCar}}, FirmWithAttractivity(2.0f));
    EXPECT_FLOAT_EQ(100.0f, m_pManager->JobCostForCulture(near, 0, 0, true));
    EXPECT_FLOAT_EQ(60.0f, m_pManager->JobCostForCulture(far, 0, 0, true));
    // Without attractivity the raw costs stand.
    EXPECT_FLOAT_EQ(120.0f, m_pManager->JobCostForCulture(far, 0, 0, false));
}

TEST_F(PathRulesCost, SensitivitiesAndPenaltiesOfTheVehiclesUsed)
{
    // Expected costs divide each segment by its vehicle's sensitivity and then add the penalty. In
    // the half sensitivity row the first 40 count for the car, the remaining 60 / 0.5 = 120 for
    // the bus, and the bus penalty adds 5, giving 165. The car's 10 is left out there.
    const struct
    {
        const char* name;
        std::vector<Hop> hops;
        f32 carSensitivity, busSensitivity;
        f32 expected;
    } rows[] = {
        // Penalties: car 10, bus 5.
        {"car alone: the car's penalty", {{0, 1}, {100, 1}}, 1.0f, 1.0f, 110.0f},
        {"bus and car: the bus penalty only", {{0, 1}, {40, 2}, {100, 2}}, 1.0f, 1.0f, 105.0f},
        // The segment 100 - 40 is counted under the earlier label's vehicle (the bus).
        {"the bus at half sensitivity doubles its segment", {{0, 1}, {40, 2}, {100, 2}}, 1.0f, 0.5f, 165.0f},
        {"no sensitivity leaves the segment as it is", {{0, 1}, {100, 1}}, 0.0f, 1.0f, 110.0f},
        {"a source alone: no step, no penalty", {{30, 1}}, 0.5f, 0.5f, 30.0f},
    };
    for (const auto& row : rows)
    {
        std::vector<Hop> hops = row.hops;
        // The rows write 1 for the car and 2 for the bus, because the real ids are known only
        // after SetUp. They are translated in a copy, as the rows are const.
        for (Hop& hop : hops)
            hop.vehicle = hop.vehicle == 1 ? m_uCar : m_uBus;
        Culture(0).m_vSensitivityByVehicle.assign(3, 1.0f);
        Culture(0).m_vSensitivityByVehicle[m_uCar] = row.carSensitivity;
        Culture(0).m_vSensitivityByVehicle[m_uBus] = row.busSensitivity;
        Culture(0).m_vTimePenaltyByVehicle.assign(3, 0.0f);
        Culture(0).m_vTimePenaltyByVehicle[m_uCar] = 10.0f;
        Culture(0).m_vTimePenaltyByVehicle[m_uBus] = 5.0f;
        smtMetaJunction* destination = Chain(hops, FirmWithAttractivity(1.0f));
        EXPECT_FLOAT_EQ(row.expected, m_pManager->JobCostForCulture(destination, 0, 0, false)) << row.name;
        // Dividing by an attractivity of 1 changes nothing, so both modes must give the same cost.
        EXPECT_FLOAT_EQ(row.expected, m_pManager->JobCostForCulture(destination, 0, 0, true)) << row.name;
    }
}

TEST_F(PathRulesCost, ADestinationWithoutJobProviderCostsItsRawCostWithAttractivity)
{
    Culture(0).m_vSensitivityByVehicle.assign(3, 1.0f);
    Culture(0).m_vTimePenaltyByVehicle.assign(3, 7.0f);
    smtMetaJunction* destination = Chain({{0.0f, m_uCar}, {50.0f, m_uCar}}, nullptr);
    // The penalty of 7 tells the two modes apart: with attractivity and no job provider the raw 50
    // comes back untouched, without it the path costs 50 + 7.
    EXPECT_FLOAT_EQ(50.0f, m_pManager->JobCostForCulture(destination, 0, 0, true));
    EXPECT_FLOAT_EQ(57.0f, m_pManager->JobCostForCulture(destination, 0, 0, false));
    // Another culture's tables are its own.
    Culture(1).m_vSensitivityByVehicle.assign(3, 1.0f);
    Culture(1).m_vTimePenaltyByVehicle.assign(3, 0.0f);
    EXPECT_FLOAT_EQ(50.0f, m_pManager->JobCostForCulture(destination, 0, 1, false));
    // No label there: nothing to cost.
    EXPECT_FLOAT_EQ(0.0f, m_pManager->JobCostForCulture(destination, 3, 0, false));
}

TEST_F(PathRulesCost, SearchLimitsMergeTheCandidatesCultures)
{
    // The table lengths differ on purpose from the 3 vehicle types: two entries have to be padded
    // with 0, four have to be kept. Merging cultures 0 and 1 takes the larger value per entry,
    // max(600, 100) = 600 and max(300, 900) = 900, then 450 and 50 from the longer table.
    Culture(0).m_vMaxTimeSearchByVehicle = {600.0f, 300.0f};
    Culture(0).m_vAllowedStartVehicle = {m_uCar};
    Culture(1).m_vMaxTimeSearchByVehicle = {100.0f, 900.0f, 450.0f, 50.0f};
    // The car is also in culture 0's list, so the merged start vehicles must hold it once, in the
    // order first met.
    Culture(1).m_vAllowedStartVehicle = {0, m_uCar};
    Culture(2).m_vMaxTimeSearchByVehicle.clear();
    Culture(2).m_vAllowedStartVehicle.clear();
    const struct
    {
        const char* name;
        std::vector<u32> cultures;
        std::vector<f32> times;
        std::vector<u32> starts;
    } rows[] = {
        {"one culture, padded to the vehicle types", {0}, {600.0f, 300.0f, 0.0f}, {m_uCar}},
        {"raised entry by entry, longer tables kept", {0, 1}, {600.0f, 900.0f, 450.0f, 50.0f}, {m_uCar, 0}},
        {"the first candidate's start vehicles lead", {1, 0}, {600.0f, 900.0f, 450.0f, 50.0f}, {0, m_uCar}},
        {"empty tables: nothing searched, no start", {2}, {0.0f, 0.0f, 0.0f}, {}},
        {"no candidate", {}, {0.0f, 0.0f, 0.0f}, {}},
    };
    for (const auto& row : rows)
    {
        oxVector<sczCoCitizen*> candidates;
        for (u32 culture : row.cultures)
            candidates.push_back(NewCitizen(culture));
        // Both outputs start with leftover values, which shows that the merge replaces their
        // content instead of adding to it, even without candidates.
        oxVector<f32> times{1.0f};
        oxVector<u32> starts{9};
        pesManagerPathfinding::s_MergeCultureSearchLimits(candidates, 3, times, starts);
        EXPECT_EQ(oxVector<f32>(row.times.begin(), row.times.end()), times) << row.name;
        EXPECT_EQ(oxVector<u32>(row.starts.begin(), row.starts.end()), starts) << row.name;
    }
}

// The bus rides only with a line's key: a culture that may start in it walks or
// drives to a stop instead, where it boards the line.
TEST_F(PathRulesCost, RouteVehiclesAreNoStartVehicles)
{
    stGemRouteManager buses;
    buses.SetVehicleTypeIds({m_uBus});
    stTransportRouteManager routes;
    Culture(0).m_vAllowedStartVehicle = {0, m_uBus, m_uCar};
    oxVector<sczCoCitizen*> candidates{NewCitizen(0)};
    oxVector<f32> times;
    oxVector<u32> starts;
    // Without a gem that runs buses the bus is a vehicle like the others.
    pesManagerPathfinding::s_MergeCultureSearchLimits(candidates, 3, times, starts);
    EXPECT_EQ((oxVector<u32>{0, m_uBus, m_uCar}), starts);
    // The route manager is not passed to the merge, yet registering the bus gem with it changes
    // the result: the bus drops out and the other start vehicles keep their order.
    routes.AddGemRouteManager(&buses);
    pesManagerPathfinding::s_MergeCultureSearchLimits(candidates, 3, times, starts);
    EXPECT_EQ((oxVector<u32>{0, m_uCar}), starts);
    // The gem was registered by address, so it is withdrawn before the local objects go out of
    // scope.
    routes.RemoveGemRouteManager(&buses);
}
