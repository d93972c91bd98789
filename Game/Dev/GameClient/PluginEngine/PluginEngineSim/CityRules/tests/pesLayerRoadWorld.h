#pragma once
// The layer rules' world with roads: the network layer tests' road kit on the
// same scene, a square grid of junctions 1000 apart (3 x 3 around the origin
// unless a benchmark asks for more) joined by roads of five sections laid out in
// the plane, each road with one lane of a set capacity whose vehicles the tests
// place.
#include <vector>

#include "pesLayerRulesWorld.h"
#include "slaNetworkTestKit.h"

class pesLayerRoadWorld : public pesLayerRulesWorld, public slaRoadNetworkKit
{
protected:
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
    P3f GridPoint(u32 j) const
    {
        return P3f(((f32)(j % m_uGridSize) - 1.0f) * k_Spacing, ((f32)(j / m_uGridSize) - 1.0f) * k_Spacing, 0.0f);
    }
    // The junctions and roads; each road's sections start at equal steps from its
    // first junction to its second, where its end plug sits.
    void BuildGrid(u32 size = 3)
    {
        m_uGridSize = size;
        for (u32 i = 0; i < size * size; ++i)
            m_vpGridJunctions.push_back(&Junction());
        for (u32 y = 0; y < size; ++y)
            for (u32 x = 0; x < size; ++x)
            {
                const u32 j = y * size + x;
                if (x + 1 < size)
                    AddGridRoad(j, j + 1);
                if (y + 1 < size)
                    AddGridRoad(j, j + size);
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
    P3f SectionMiddle(const GridRoad& road, u32 section) const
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

    u32 m_uGridSize = 3;
    std::vector<stCoTransportJunction*> m_vpGridJunctions;
    std::vector<GridRoad> m_vGridRoads;
};
