// The freight step on the transport demo city: a city link beside a road's
// west end floods the grid's road lanes with the freight truck, and the
// consumers in rows beside the roads that are due receive a key-4 path from
// it, at most thirty a search, first-time consumers admitted by a draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "oxRandom.h"
#include "pesPathRulesDemoFreightWorld.h"

namespace
{
class PathRulesDemoFreight : public pesPathRulesDemoFreightWorld
{
protected:
    // Consumers on the first `count` spots, each last served at the turn.
    std::vector<scCoResourceAgent*> Consumers(u32 count, s32 lastTurn)
    {
        std::vector<scCoResourceAgent*> out;
        for (u32 spot = 0; spot < count; ++spot)
            out.push_back(ConsumerAt(spot, lastTurn));
        return out;
    }
    static u32 CountPaths(const std::vector<scCoResourceAgent*>& consumers)
    {
        u32 count = 0;
        for (scCoResourceAgent* consumer : consumers)
            count += FreightPathOf(consumer) ? 1 : 0;
        return count;
    }
    // The search of the city link at the turn, as its freight step runs it.
    void Search(scCoBudgetAgent* link, u32 turn)
    {
        SetTurn(turn);
        m_pRules->SetCurrentTurn(turn);
        ASSERT_TRUE(m_pRules->ComputeFreightPaths(link));
    }
};
} // namespace

TEST_F(PathRulesDemoFreight, EveryBuildingIsPluggedAndTheTruckDrivesTheShippedRoads)
{
    ASSERT_NE(strTrackManager::E_NO_VEHICLE, m_uTruck);
    EXPECT_EQ(m_uTruck, m_pRules->GetFreightVehicleType());
    scCoBudgetAgent* link = CityLinkAt(1, scETransportInterCity_road);
    const std::vector<scCoResourceAgent*> consumers = Consumers(k_SideSpots, 0);
    EXPECT_TRUE(PositionOf(link)->GetPlug()->IsConnected(-1));
    for (u32 spot = 0; spot < k_SideSpots; ++spot)
        ASSERT_TRUE(PositionOf(consumers[spot])->GetPlug()->IsConnected(-1)) << spot;
    Search(link, 100);
    ASSERT_EQ(30u, CountPaths(consumers));
    for (scCoResourceAgent* consumer : consumers)
    {
        const stPath* path = FreightPathOf(consumer);
        if (!path)
            continue;
        EXPECT_EQ(stEPathKind_RESOURCE, path->GetKind());
        EXPECT_EQ(DoorOf(link), path->GetSource()->GetOwner());
        EXPECT_EQ(DoorOf(consumer), path->GetDestination()->GetOwner());
        EXPECT_GT(PathsOf(consumer)->ComputeTotalCost(), 0.0f);
    }
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(PathRulesDemoFreight, AConsumerIsDueFifteenTurnsAfterItsLastFreightTurn)
{
    scCoBudgetAgent* link = CityLinkAt(1, scETransportInterCity_road);
    const s32 excluded = scCoResourceAgent::E_FREIGHT_EXCLUDED;
    const struct
    {
        s32 last;
        u32 turn;
        bool served;
    } rows[] = {{40, 54, false}, {40, 55, true}, {40, 90, true}, {0, 14, false}, {0, 15, true}, {excluded, 500, false}};
    std::vector<scCoResourceAgent*> consumers;
    for (u32 i = 0; i < (u32)std::size(rows); ++i)
        consumers.push_back(ConsumerAt(24 + i, rows[i].last));
    for (u32 i = 0; i < (u32)std::size(rows); ++i)
    {
        SCOPED_TRACE(std::to_string(rows[i].last) + " at " + std::to_string(rows[i].turn));
        for (u32 j = 0; j < (u32)consumers.size(); ++j)
        {
            PathsOf(consumers[j])->ClearPaths();
            consumers[j]->SetLastFreightTurn(rows[j].last);
        }
        Search(link, rows[i].turn);
        EXPECT_EQ(rows[i].served, FreightPathOf(consumers[i]) != nullptr);
        EXPECT_EQ(rows[i].served ? (s32)rows[i].turn : rows[i].last, consumers[i]->GetLastFreightTurn());
    }
}

TEST_F(PathRulesDemoFreight, FirstTimeConsumersAreAdmittedByADrawAndARefusalIsFinal)
{
    scCoBudgetAgent* link = CityLinkAt(1, scETransportInterCity_road);
    const std::vector<scCoResourceAgent*> consumers = Consumers(k_SideSpots, -1);
    EXPECT_FLOAT_EQ(0.1f, m_pRules->GetPathComputedRatio());
    oxSeededRandom::s_GetGlobal().SetSeed(2026);
    Search(link, 3);
    // Every consumer reached was drawn for once, in the search's order: as
    // many admitted as the same seed's draws below 0.1, each admitted one
    // served now, each refused one kept out.
    u32 drawn = 0;
    u32 admitted = 0;
    for (scCoResourceAgent* consumer : consumers)
    {
        const s32 last = consumer->GetLastFreightTurn();
        if (last == -1)
            continue;
        ++drawn;
        const bool served = FreightPathOf(consumer) != nullptr;
        EXPECT_EQ(served ? 3 : scCoResourceAgent::E_FREIGHT_EXCLUDED, last);
        admitted += served ? 1 : 0;
    }
    EXPECT_EQ(k_SideSpots, drawn);
    oxSeededRandom replay(2026);
    u32 expected = 0;
    for (u32 i = 0; i < drawn; ++i)
        expected += replay.GetUnitFloat() < 0.1f ? 1 : 0;
    EXPECT_EQ(expected, admitted);
    EXPECT_GT(admitted, 0u);
    EXPECT_LT(admitted, 30u);
    // Due again much later: the admitted alone are served, no new draw.
    for (scCoResourceAgent* consumer : consumers)
        PathsOf(consumer)->ClearPaths();
    Search(link, 300);
    for (scCoResourceAgent* consumer : consumers)
    {
        const bool refused = consumer->GetLastFreightTurn() == scCoResourceAgent::E_FREIGHT_EXCLUDED;
        EXPECT_EQ(!refused, FreightPathOf(consumer) != nullptr);
        if (!refused)
        {
            EXPECT_EQ(300, consumer->GetLastFreightTurn());
        }
    }
    EXPECT_EQ(admitted, CountPaths(consumers));
}

TEST_F(PathRulesDemoFreight, ThirtyOfFiftyDueConsumersAreServedTheNearestFirst)
{
    scCoBudgetAgent* link = CityLinkAt(1, scETransportInterCity_road);
    const std::vector<scCoResourceAgent*> consumers = Consumers(50, 0);
    EXPECT_EQ(30u, m_pRules->GetMaxPathPerCollect());
    Search(link, 20);
    ASSERT_EQ(30u, CountPaths(consumers));
    // Those left out are due still; 15 turns later the thirty served are
    // not due, so the next search serves the twenty left and rebuilds none.
    f32 farthest = 0.0f;
    std::vector<bool> first;
    for (scCoResourceAgent* consumer : consumers)
    {
        first.push_back(FreightPathOf(consumer) != nullptr);
        EXPECT_EQ(first.back() ? 20 : 0, consumer->GetLastFreightTurn());
        if (first.back())
            farthest = std::max(farthest, PathsOf(consumer)->ComputeTotalCost());
    }
    Search(link, 30);
    for (u32 i = 0; i < (u32)consumers.size(); ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, FreightPathOf(consumers[i]));
        EXPECT_EQ(first[i] ? 20 : 30, consumers[i]->GetLastFreightTurn());
        // The first search took the nearest: none left out was nearer.
        if (!first[i])
        {
            EXPECT_GE(PathsOf(consumers[i])->ComputeTotalCost(), farthest - 1e-3f);
        }
    }
    // Fifty paths leave the link's door on the same lanes, past their jam
    // ratio (capacity 4, ratio 10): the twenty delivered are let go. At
    // turn 35 the thirty first served are due again and rebuilt in place.
    for (u32 i = 0; i < (u32)consumers.size(); ++i)
        if (!first[i])
            PathsOf(consumers[i])->ClearPaths();
    Search(link, 35);
    for (u32 i = 0; i < (u32)consumers.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i] ? 35 : 30, consumers[i]->GetLastFreightTurn());
        EXPECT_EQ(first[i], FreightPathOf(consumers[i]) != nullptr);
    }
}

TEST_F(PathRulesDemoFreight, TheSearchRangeIsTheFreightShapeOr3600)
{
    const struct
    {
        const char* layer;
        f32 radius;
        f32 range;
        bool everyoneReached;
    } rows[] = {{nullptr, 0.0f, 3600.0f, true}, {"LFRE_0", 1.0f, 1.0f, false}, {"LHEA_0", 1.0f, 3600.0f, true}};
    const std::vector<scCoResourceAgent*> consumers = Consumers(20, 0);
    u32 road = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.layer ? row.layer : "no LAYER section");
        for (scCoResourceAgent* consumer : consumers)
        {
            PathsOf(consumer)->ClearPaths();
            consumer->SetLastFreightTurn(0);
        }
        scCoBudgetAgent* link = CityLinkAt(road++, scETransportInterCity_road, row.layer, row.radius);
        EXPECT_FLOAT_EQ(row.range, m_pRules->FreightRange(*link));
        Search(link, 50);
        EXPECT_FLOAT_EQ(row.range, m_pRules->GetSearchParams().m_fMaxCost);
        ASSERT_EQ(1u, m_pRules->GetSearchParams().m_vuStartVehicles.size());
        EXPECT_EQ(m_uTruck, m_pRules->GetSearchParams().m_vuStartVehicles[0]);
        EXPECT_EQ(row.everyoneReached ? 20u : 0u, CountPaths(consumers));
    }
}

TEST_F(PathRulesDemoFreight, CityLinksBankruptFirmsAndBuildingsWithoutNeedsGetNoFreightPath)
{
    scCoBudgetAgent* link = CityLinkAt(1, scETransportInterCity_road);
    scPsBudgetAgent otherLink;
    otherLink.m_IsCityLink = scETransportInterCity_highway;
    const struct
    {
        const char* name;
        bool firm;
        bool bankrupt;
        bool cityLink;
        bool required;
        bool served;
    } rows[] = {{"plain consumer", false, false, false, true, true},
                {"firm", true, false, false, true, true},
                {"bankrupt firm", true, true, false, true, false},
                {"city link", true, false, true, true, false},
                {"no required flow", false, false, false, false, false}};
    std::vector<scCoResourceAgent*> consumers;
    for (u32 i = 0; i < (u32)std::size(rows); ++i)
    {
        scCoResourceAgent* consumer = ConsumerAt(24 + i, 0, rows[i].firm, rows[i].required);
        if (rows[i].bankrupt)
            BudgetOf(consumer->GetEntity())->SetBankruptFlag(1);
        if (rows[i].cityLink)
            BudgetOf(consumer->GetEntity())->SetProto(&otherLink);
        consumers.push_back(consumer);
    }
    Search(link, 40);
    for (u32 i = 0; i < (u32)std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].served, FreightPathOf(consumers[i]) != nullptr);
        EXPECT_EQ(rows[i].served ? 40 : 0, consumers[i]->GetLastFreightTurn());
    }
    EXPECT_FALSE(pesManagerPathfinding::s_AcceptFreightDestination(nullptr, m_pPathfinder.get(), m_pRules.get()));
}

TEST_F(PathRulesDemoFreight, EachStepHandlesOneCityLinkThatSendsFreight)
{
    // IsCityLink 1 (road), 2 (rail) and 5 (highway) at the three roads' west
    // ends; from cursor 0 the steps handle agents 0, 2, 2, 0.
    const std::vector<scCoBudgetAgent*> links = {CityLinkAt(0, scETransportInterCity_road),
                                                 CityLinkAt(1, scETransportInterCity_rail),
                                                 CityLinkAt(2, scETransportInterCity_highway)};
    ASSERT_EQ(3u, m_pBudget->GetCityLinkAgents().Size());
    ASSERT_EQ(0u, m_pRules->GetFreightCursor());
    const std::vector<scCoResourceAgent*> consumers = Consumers(k_SideSpots, 0);
    SetTurn(60);
    std::string handled;
    std::vector<u32> served;
    for (u32 step = 0; step < 4; ++step)
    {
        m_pRules->ComputePathFreightProcess();
        const stConnectorBase* source = m_pRules->GetSearchParams().m_pSrcConnector;
        for (u32 i = 0; i < (u32)links.size(); ++i)
            if (source == DoorOf(links[i]))
                handled += std::to_string(i);
        served.push_back(0);
        for (scCoResourceAgent* consumer : consumers)
            served.back() += consumer->GetLastFreightTurn() == 60 ? 1 : 0;
    }
    EXPECT_EQ("0220", handled);
    // Thirty a search at the clock's turn, the twelve left, then none due.
    EXPECT_EQ((std::vector<u32>{30, 60, 72, 72}), served);
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

namespace
{
// The seeded demo city over forty turns of two freight steps: a road city
// link west of the northern road and a highway one west of the southern,
// consumers on every spot, two in three served before, the others drawn
// for, every fourth a firm; the firm on spot 9, served before, goes bankrupt
// at turn 14, before it is due again. The turn-end list of the consumers
// served that turn (spot, source link, path cost) is golden; the whole city
// saved and loaded as turn 20 begins (buildings, roads, the budget manager's
// and the rules' chunks) gives the same list.
class PathRulesDemoFreightRun : public PathRulesDemoFreight
{
protected:
    // The list of turns 1 to 40; with reloadAt, the city saved and loaded
    // as that turn begins.
    std::string Run(u32 reloadAt)
    {
        oxSeededRandom::s_GetGlobal().SetSeed(7);
        CityLinkAt(0, scETransportInterCity_road);
        CityLinkAt(2, scETransportInterCity_highway);
        for (u32 spot = 0; spot < k_SideSpots; ++spot)
            ConsumerAt(spot, spot % 3 == 2 ? -1 : 0, spot % 4 == 1);
        std::string out;
        for (u32 turn = 1; turn <= 40; ++turn)
        {
            if (turn == reloadAt)
                Reload();
            if (turn == 14)
                BudgetOf(Consumer(9)->GetEntity())->SetBankruptFlag(1);
            SetTurn(turn);
            for (u32 step = 0; step < 2; ++step)
            {
                m_pRules->ComputePathFreightProcess();
                const stConnectorBase* source = m_pRules->GetSearchParams().m_pSrcConnector;
                const u32 from = source == DoorOf(m_vpBuildings[0]) ? 0 : 1;
                for (u32 spot = 0; spot < k_SideSpots; ++spot)
                {
                    scCoResourceAgent* consumer = Consumer(spot);
                    const stPath* path = FreightPathOf(consumer);
                    if (consumer->GetLastFreightTurn() != (s32)turn || !path || path->GetSource()->GetOwner() != source)
                        continue;
                    char line[120];
                    std::snprintf(line, sizeof line, "turn %u link %u spot %u cost %.3f\n", turn, from, spot,
                                  PathsOf(consumer)->ComputeTotalCost());
                    out += line;
                }
            }
        }
        u32 excluded = 0;
        for (u32 spot = 0; spot < k_SideSpots; ++spot)
            excluded += Consumer(spot)->GetLastFreightTurn() == scCoResourceAgent::E_FREIGHT_EXCLUDED ? 1 : 0;
        out += "refused " + std::to_string(excluded) + "\n";
        return out;
    }

    // The consumer on the spot: buildings are saved and loaded in the order
    // placed, the two city links first.
    scCoResourceAgent* Consumer(u32 spot) const
    {
        return static_cast<scCoResourceAgent*>(
            m_vpBuildings[2 + spot]->GetEntity()->GetComponent(scCoResourceAgent::E_COMPONENT_TYPE));
    }
    // The budget manager's chunk (its lists of agents), then the rules'.
    bool SerializeCityScene(oxStreamIO& stream, cbSave& save) override
    {
        const bool budgets = m_pBudget->SceneSerialize(stream, save);
        return m_pRules->SceneSerialize(stream, save) && budgets;
    }
    std::vector<cmBaseManager*> Managers() const override
    {
        std::vector<cmBaseManager*> managers = PathRulesDemoFreight::Managers();
        managers.push_back(m_pBudget.get());
        managers.push_back(m_pRules.get());
        return managers;
    }

private:
    // The whole city saved, then loaded into the emptied scene: the last
    // freight turns, bankrupt flags and freight paths come back with the
    // buildings, the freight cursor with the rules' chunk, and the budget
    // manager lists the city links again.
    void Reload()
    {
        const std::vector<u8> bytes = SaveCity();
        const u32 cursor = m_pRules->GetFreightCursor();
        const u32 jobCursor = m_pRules->GetJobCursor();
        for (stCoPath* paths : m_pPathfinder->GetPathComponents())
            paths->ClearPaths();
        // Cursors no step gives: the load must bring the saved ones back.
        m_pRules->SetCursors(7, 7);
        ASSERT_TRUE(LoadCity(bytes));
        // Required flows come from a consumer's resource section, which these
        // have not: they are given again as when placed.
        for (u32 spot = 0; spot < k_SideSpots; ++spot)
            Consumer(spot)->GetRequiredFlows().emplace_back();
        EXPECT_EQ(cursor, m_pRules->GetFreightCursor());
        EXPECT_EQ(jobCursor, m_pRules->GetJobCursor());
        EXPECT_EQ(2u, m_pBudget->GetCityLinkAgents().Size());
        EXPECT_EQ(2u + k_SideSpots, (u32)m_vpBuildings.size());
        EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
    }
};
} // namespace

TEST_F(PathRulesDemoFreightRun, FortyTurnsGiveTheGoldenList)
{
    const std::string run = Run(0);
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "pathrules_demo_freight_run.txt"),
                   std::vector<u8>(run.begin(), run.end()));
    // The bankrupt firm is never served; another firm served before is.
    EXPECT_EQ(std::string::npos, run.find("spot 9 cost"));
    EXPECT_NE(std::string::npos, run.find("spot 21 cost"));
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(PathRulesDemoFreightRun, TheCitySavedAndLoadedAtTurnTwentyGivesTheSameList)
{
    const std::string reloaded = Run(20);
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "pathrules_demo_freight_run.txt"),
                   std::vector<u8>(reloaded.begin(), reloaded.end()));
}
