// The snap point's searches for one point among 200 placed objects in the
// 80 x 80 square around it (160 building footprints and 40 drawn roads):
// the free plug, the nearest road, the road crossing at the query distance
// and the building edges; against a brute-force loop over the same objects
// that computes the same squared distances (line plugs, outline edges, road
// segments, grown footprint sides) and keeps the nearest of each kind. The
// ratio row times both in turn. A third row runs the same distances over
// plain vectors filled beforehand: the floor, with no object read.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "sbCoEntityPosition.h"
#include "sbPositionCollisionShape.h"
#include "sbPsEntityPosition.h"
#include "ssfOrientedRect.h"
#include "vplzSnapPoint.h"

namespace
{
constexpr u32 kSnapBenchBuildings = 160;
constexpr u32 kSnapBenchRoads = 40;

f32 SnapBenchSegmentSq(const P2f& p, const P2f& a, const P2f& b)
{
    const P2f v = b - a;
    const f32 lengthSq = v.LengthSq();
    f32 t = lengthSq > 0.f ? (p - a).Dot(v) / lengthSq : 0.f;
    t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    return (a + v * t - p).LengthSq();
}

struct vplzSnapBenchCity
{
    vplzSnapBenchCity()
    {
        tfEnsureStringTable();
        m_pRegistries = std::make_unique<cmRegistrySet>();
        m_bOpened = m_oCity.Open();
        if (!m_bOpened)
            return;
        m_oPositions.SetName("ENTITYPOSITION");
        m_oPositions.SetElementName("EntityPosition");
        m_oPositions.SetTypeId(sbPsEntityPosition::E_SECTION_TYPE);
        m_oPositions.Init();
        m_oCity.m_pEntities->AddPrototypeSectionPool(&m_oPositions);
        m_oCity.m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        ceEntityPattern* pattern = m_oCity.m_pWorld->AddPattern("BUILDING", {"SBCOENTITYPOSITION"});
        m_oCity.m_pEntities->AddEntityPattern(pattern);
        ceEntityPrototype* house = m_oCity.m_pWorld->AddPrototype(pattern);
        auto* section = new sbPsEntityPosition();
        section->SetShapeSize(P3f(3.f, 2.f, 5.f));
        house->AddSection(section);
        // A 16 x 10 grid of 3 x 2 houses over the square.
        for (u32 i = 0; i < kSnapBenchBuildings; ++i)
        {
            ceEntity* entity = m_oCity.m_pEntities->CreateEntity(house, true);
            auto* position =
                static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
            position->SetSection(section);
            position->CreateCollisionShape();
            position->SetPositionAndDirection(P3f(-37.5f + 5.f * (f32)(i % 16), -36.f + 8.f * (f32)(i / 16), 0.f),
                                              P2f(1.f, 0.f));
            m_vShapes.push_back(position->GetCollisionShape());
            ssfOrientedRect footprint;
            static_cast<sbPositionCollisionShape*>(position->GetCollisionShape())->GetFootprint(footprint);
            // The searches grow the footprint by half the prototype's width.
            footprint.Inflate(10.f);
            P2f corners[4];
            footprint.GetCorners(corners);
            m_vFootprints.push_back({corners[0], corners[1], corners[2], corners[3]});
        }
        // Short roads between the houses, in several directions.
        for (u32 i = 0; i < kSnapBenchRoads; ++i)
        {
            const f32 x = -36.f + 9.f * (f32)(i % 8), y = -34.f + 17.f * (f32)(i / 8);
            const f32 angle = 0.4f * (f32)i;
            ceEntity* road =
                m_oCity.Draw(P3f(x, y, 0.f), P3f(x + 8.f * std::cos(angle), y + 8.f * std::sin(angle), 0.f));
            auto* line = stNetworkUpdateWorld::LineOf(road);
            m_vShapes.push_back(line->GetShape());
            oxVector<P3f> polyline;
            const u32 start = vplzSnapPoint::GetSectionPolyline(line, polyline);
            Road plain;
            for (u32 k = start; k < polyline.size(); ++k)
                plain.points.push_back(P2f(polyline[k].x, polyline[k].y));
            plain.plugs[0] = P2f(line->GetPlug(0)->GetPosition().x, line->GetPlug(0)->GetPosition().y);
            plain.plugs[1] = P2f(line->GetPlug(1)->GetPosition().x, line->GetPlug(1)->GetPosition().y);
            sclTransportLineShape* shape = line->GetShape();
            for (s32 e = 0; e < shape->GetEdgeCount(); ++e)
            {
                sclSegment2D edge;
                shape->GetEdge(e, edge);
                plain.edges.push_back({edge.a, edge.b});
            }
            m_vRoads.push_back(plain);
        }
        m_oQuery.Origin = P2f(-30.f, -20.f);
        m_oQuery.Point = P2f(1.3f, 2.7f);
        const P2f d = m_oQuery.Point - m_oQuery.Origin;
        m_oQuery.Along = d.Length();
        m_oQuery.Direction = d / m_oQuery.Along;
    }
    ~vplzSnapBenchCity()
    {
        if (!m_bOpened)
            return;
        m_oCity.Close();
        m_oPositions.Exit();
    }

    // The four searches of one placement, free and along the query line.
    f32 Searches()
    {
        vplzSnapQuery free = m_oQuery;
        free.Mode = 0;
        vplzSnapQuery line = m_oQuery;
        line.Mode = 1;
        f32 sum = 0.f;
        sum += vplzSnapPoint::FindNearestPlug(m_oCity.m_pRoad, m_vShapes, free, nullptr) ? 1.f : 0.f;
        if (vplzSnapPoint::FindNearestRoad(m_oCity.m_pRoad, m_vShapes, free))
            sum += free.Result.x;
        bool fromCircle = false;
        if (vplzSnapPoint::FindRoadCrossing(m_oCity.m_pRoad, m_vShapes, line, fromCircle))
            sum += line.Result.y;
        vplzSnapQuery edges = m_oQuery;
        edges.Mode = 0;
        if (vplzSnapPoint::SnapToBuildingEdges(m_oCity.m_pRoad, m_vShapes, edges, 0.f))
            sum += edges.Result.x;
        benchmark::DoNotOptimize(sum);
        return sum;
    }

    // The same squared distances read from the objects themselves: each
    // line's plugs, its outline edges and its segments, each house's grown
    // footprint sides; the nearest of each kind kept.
    f32 BruteForce()
    {
        const P2f p = m_oQuery.Point;
        f32 plug = 100.f, edge = 3.4e38f, segment = 400.f, side = 100.f;
        for (sclCollisionShape* shape : m_vShapes)
        {
            if (shape->IsType(sclECollisionType_TRANSPORTLINE))
            {
                auto* line = stNetworkUpdateWorld::LineOf(shape->GetEntity());
                for (u32 end = 0; end < 2; ++end)
                {
                    const P3f& at = line->GetPlug(end)->GetPosition();
                    plug = std::min(plug, (P2f(at.x, at.y) - p).LengthSq());
                }
                for (s32 e = 0; e < shape->GetEdgeCount(); ++e)
                {
                    sclSegment2D outline;
                    shape->GetEdge(e, outline);
                    edge = std::min(edge, SnapBenchSegmentSq(p, outline.a, outline.b));
                }
                const u32 start = vplzSnapPoint::GetSectionPolyline(line, m_vScratch);
                for (u32 k = start; k + 1 < m_vScratch.size(); ++k)
                    segment = std::min(segment, SnapBenchSegmentSq(p, P2f(m_vScratch[k].x, m_vScratch[k].y),
                                                                   P2f(m_vScratch[k + 1].x, m_vScratch[k + 1].y)));
            }
            else if (shape->IsType(sclECollisionType_ENTITYPOS))
            {
                ssfOrientedRect footprint;
                static_cast<sbPositionCollisionShape*>(shape)->GetFootprint(footprint);
                footprint.Inflate(10.f);
                P2f corners[4];
                footprint.GetCorners(corners);
                for (u32 k = 0; k < 4; ++k)
                    side = std::min(side, SnapBenchSegmentSq(p, corners[k], corners[(k + 1) % 4]));
            }
        }
        const f32 sum = plug + edge + segment + side;
        benchmark::DoNotOptimize(sum);
        return sum;
    }

    // The same squared distances over the vectors: each road's plugs, its
    // outline edges and its segments, each house's grown sides; the nearest
    // of each kind kept (strict <, first wins).
    f32 PlainLoop()
    {
        const P2f p = m_oQuery.Point;
        f32 plug = 100.f, edge = 3.4e38f, segment = 400.f, side = 100.f;
        for (const Road& road : m_vRoads)
        {
            for (const P2f& end : road.plugs)
                plug = std::min(plug, (end - p).LengthSq());
            for (const auto& e : road.edges)
                edge = std::min(edge, SnapBenchSegmentSq(p, e[0], e[1]));
            for (size_t k = 0; k + 1 < road.points.size(); ++k)
                segment = std::min(segment, SnapBenchSegmentSq(p, road.points[k], road.points[k + 1]));
        }
        for (const std::array<P2f, 4>& corners : m_vFootprints)
            for (u32 k = 0; k < 4; ++k)
                side = std::min(side, SnapBenchSegmentSq(p, corners[k], corners[(k + 1) % 4]));
        const f32 sum = plug + edge + segment + side;
        benchmark::DoNotOptimize(sum);
        return sum;
    }

    struct Road
    {
        std::vector<P2f> points;
        P2f plugs[2];
        std::vector<std::array<P2f, 2>> edges;
    };
    std::unique_ptr<cmRegistrySet> m_pRegistries;
    stNetworkUpdateWorld m_oCity;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositions;
    std::vector<sclCollisionShape*> m_vShapes;
    std::vector<std::array<P2f, 4>> m_vFootprints;
    std::vector<Road> m_vRoads;
    oxVector<P3f> m_vScratch;
    vplzSnapQuery m_oQuery;
    bool m_bOpened = false;
};

void BM_SnapSearches(benchmark::State& state)
{
    vplzSnapBenchCity city;
    for (auto _ : state)
        city.Searches();
    state.counters["objects"] = (f64)city.m_vShapes.size();
}
BENCHMARK(BM_SnapSearches)->Unit(benchmark::kMicrosecond);

void BM_BruteForceSnapDistances(benchmark::State& state)
{
    vplzSnapBenchCity city;
    for (auto _ : state)
        city.BruteForce();
}
BENCHMARK(BM_BruteForceSnapDistances)->Unit(benchmark::kMicrosecond);

void BM_PlainSnapDistanceLoop(benchmark::State& state)
{
    vplzSnapBenchCity city;
    for (auto _ : state)
        city.PlainLoop();
}
BENCHMARK(BM_PlainSnapDistanceLoop)->Unit(benchmark::kMicrosecond);

// The searches' time over the brute-force loop's, the two run in turn.
void BM_SnapSearchesOverBruteForce(benchmark::State& state)
{
    vplzSnapBenchCity city;
    using Clock = std::chrono::steady_clock;
    f64 searches = 0.0, brute = 0.0;
    bool searchFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            const bool doSearch = (side == 0) == searchFirst;
            const auto start = Clock::now();
            if (doSearch)
                city.Searches();
            else
                city.BruteForce();
            (doSearch ? searches : brute) += std::chrono::duration<f64>(Clock::now() - start).count();
        }
        searchFirst = !searchFirst;
    }
    state.counters["ratio"] = brute > 0.0 ? searches / brute : 0.0;
}
BENCHMARK(BM_SnapSearchesOverBruteForce)->Unit(benchmark::kMicrosecond);
} // namespace
