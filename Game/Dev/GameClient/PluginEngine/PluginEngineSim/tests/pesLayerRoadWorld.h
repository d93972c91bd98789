#pragma once
// The layer rules' world with roads: the network layer tests' road kit on the
// same scene, a 3 x 3 grid of junctions 1000 apart around the origin joined by
// twelve roads of five sections laid out in the plane, each road with one lane
// of a set capacity whose vehicles the tests place.
#include <vector>

#include "pesLayerRulesWorld.h"
#include "slaNetworkTestKit.h"

class pesLayerRoadWorld : public pesLayerRulesWorld, public slaRoadNetworkKit
{
protected:
    static constexpr u32 k_GridSize = 3;
    static constexpr u32 k_Sections = 5;
    static constexpr f32 k_Spacing = 1000.0f;

    // The shape world's buildings; the road kit's are reached by their full name.
    using slaShapeTest::Building;

    struct GridRoad
    {
        u32 a, b;
        stCoTransportLine* line;
        smtMetaTrack* track;
    };

    void SetUp() override
    {
        pesLayerRulesWorld::SetUp();
        SetUpNetwork();
        m_oNetParams.m_uCapacity = 4;
    }
    void TearDown() override
    {
        TearDownNetwork();
        pesLayerRulesWorld::TearDown();
    }
    static P3f GridPoint(u32 j)
    {
        return P3f(((f32)(j % k_GridSize) - 1.0f) * k_Spacing, ((f32)(j / k_GridSize) - 1.0f) * k_Spacing, 0.0f);
    }
    // The junctions and roads; each road's sections start at equal steps from its
    // first junction to its second, where its end plug sits.
    void BuildGrid()
    {
        for (u32 i = 0; i < k_GridSize * k_GridSize; ++i)
            m_vpGridJunctions.push_back(&Junction());
        for (u32 y = 0; y < k_GridSize; ++y)
            for (u32 x = 0; x < k_GridSize; ++x)
            {
                const u32 j = y * k_GridSize + x;
                if (x + 1 < k_GridSize)
                    AddGridRoad(j, j + 1);
                if (y + 1 < k_GridSize)
                    AddGridRoad(j, j + k_GridSize);
            }
    }
    void AddGridRoad(u32 a, u32 b)
    {
        stCoTransportLine& line = Road(*m_vpGridJunctions[a], *m_vpGridJunctions[b], k_Sections, k_Spacing);
        const P3f from = GridPoint(a), to = GridPoint(b);
        for (u32 s = 0; s < k_Sections; ++s)
            line.GetSection(s)->SetStart(from + (to - from) * ((f32)s / (f32)k_Sections));
        line.GetLineConnector()->GetEndPlug(1)->SetPosition(to);
        m_vGridRoads.push_back({a, b, &line, line.GetLineConnector()->GetMetaTracks()[0]});
    }
    // The midpoint of a road's section.
    static P3f SectionMiddle(const GridRoad& road, u32 section)
    {
        const P3f from = GridPoint(road.a), to = GridPoint(road.b);
        return from + (to - from) * (((f32)section + 0.5f) / (f32)k_Sections);
    }
    static void SetVehicles(smtMetaLane& lane, u32 count)
    {
        lane.ResetCount();
        for (u32 i = 0; i < count; ++i)
            lane.IncrementCount();
    }

    std::vector<stCoTransportJunction*> m_vpGridJunctions;
    std::vector<GridRoad> m_vGridRoads;
};
