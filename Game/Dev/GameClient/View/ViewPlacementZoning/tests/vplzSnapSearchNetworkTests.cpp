// The plug and crossing searches of a snap point on the straight road, its T
// junction and the curved road.
#include <cmath>

#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "vplzSnapNetworkWorld.h"

namespace
{
using SnapSearchNetwork = vplzSnapNetworkWorld;

f32 NetworkStepsAbove(f32 value, s32 n)
{
    for (s32 i = 0; i < n; ++i)
        value = std::nextafter(value, INFINITY);
    return value;
}

// The junction's centre plug is free; the lines' own end plugs carry no lane
// definition and so never count.
TEST_F(SnapSearchNetwork, NearestFreePlugWithinTheSnapDistance)
{
    const P3f at = centre->GetPosition();
    struct Row
    {
        const char* name;
        bool prototype;
        s32 mode;
        P2f point;
        s32 originUlps; // the query line's offset below the plug, in ulps of 0
        bool found;
    } rows[] = {
        {"beside the junction's centre", true, 0, P2f(at.x + 3.f, at.y + 2.f), 0, true},
        {"no prototype to connect", false, 0, P2f(at.x + 3.f, at.y + 2.f), 0, false},
        {"beyond the snap distance", true, 0, P2f(at.x + 8.f, at.y + 7.f), 0, false},
        {"at the stem's free end", true, 0, P2f(100.f, 148.f), 0, false},
        {"line mode, exactly on the query line", true, 1, P2f(at.x + 4.f, at.y), 0, true},
        {"line mode, 7 ulps off", true, 1, P2f(at.x + 4.f, at.y), 7, true},
        {"line mode, 8 ulps off", true, 1, P2f(at.x + 4.f, at.y), 8, true},
        {"line mode, 9 ulps off", true, 1, P2f(at.x + 4.f, at.y), 9, false},
    };
    for (const Row& row : rows)
    {
        vplzSnapQuery query;
        query.Mode = row.mode;
        query.Point = row.point;
        query.Origin = P2f(at.x - 50.f, at.y - NetworkStepsAbove(0.f, row.originUlps));
        query.Direction = P2f(1.f, 0.f);
        const stConnectorPlug* plug =
            vplzSnapPoint::FindNearestPlug(row.prototype ? m_pRoad : nullptr, Around(row.point), query, nullptr);
        EXPECT_EQ(row.found ? centre : nullptr, plug) << row.name;
    }
}

// Queries in line mode from an origin, Along units out (snap distance 10).
TEST_F(SnapSearchNetwork, RoadCrossingByCircleOrQueryLine)
{
    struct Case
    {
        const char* name;
        P2f origin, direction, point;
        f32 along;
        bool found, fromCircle;
        P2f result;
        stCoTransportLine* line;
    } rows[] = {
        // The circle of radius 60 only touches the road: the query line's crossing.
        {"square onto the straight road", P2f(50.f, 60.f), P2f(0.f, -1.f), P2f(50.f, 0.f), 60.f, true, false,
         P2f(50.f, 0.f), left},
        // Radius 75 meets the road 45 either side; the query line's own
        // crossing is 15 short of Along, beyond the tolerance.
        {"the circle meets the road", P2f(50.f, 60.f), P2f(0.f, -1.f), P2f(7.f, -2.f), 75.f, true, true, P2f(5.f, 0.f),
         left},
        // Radius 63 meets the road 19.21 to the left of the query line, but the
        // line's crossing on the next segment lies nearer the point.
        {"a nearer line crossing beats a circle hit", P2f(50.f, 60.f), P2f(0.f, -1.f), P2f(45.f, -3.f), 63.f, true,
         false, P2f(50.f, 0.f), left},
        {"short of the stem by more than the tolerance",
         P2f(50.f, 100.f),
         P2f(1.f, 0.f),
         P2f(70.f, 100.f),
         20.f,
         false,
         false,
         {},
         nullptr},
        {"onto the curved road's straight leg", P2f(380.f, 80.f), P2f(-1.f, 0.f), P2f(340.f, 80.f), 40.f, true, false,
         P2f(340.f, 80.f), curve},
    };
    for (const Case& row : rows)
    {
        vplzSnapQuery query;
        query.Mode = 1;
        query.Origin = row.origin;
        query.Direction = row.direction;
        query.Point = row.point;
        query.Along = row.along;
        bool fromCircle = !row.fromCircle;
        EXPECT_EQ(row.found, vplzSnapPoint::FindRoadCrossing(nullptr, Around(row.point), query, fromCircle))
            << row.name;
        if (!row.found)
        {
            EXPECT_FALSE(fromCircle) << row.name;
            EXPECT_EQ(nullptr, query.ResultRoad) << row.name;
            continue;
        }
        EXPECT_EQ(row.fromCircle, fromCircle) << row.name;
        EXPECT_EQ(row.line, query.ResultRoad) << row.name;
        EXPECT_GE(query.ResultSegment, 0) << row.name;
        EXPECT_NEAR(row.result.x, query.Result.x, 1e-3f) << row.name;
        EXPECT_NEAR(row.result.y, query.Result.y, 1e-3f) << row.name;
    }
}
} // namespace

namespace
{
// One 30 x 20 building at (0, 500) facing x beside the network: its footprint
// spans x -15..15 and y 490..510.
struct SnapSearchBuildings : vplzSnapNetworkWorld
{
    void SetUp() override
    {
        vplzSnapNetworkWorld::SetUp();
        m_oPositionSections.SetName("ENTITYPOSITION");
        m_oPositionSections.SetElementName("EntityPosition");
        m_oPositionSections.SetTypeId(sbPsEntityPosition::E_SECTION_TYPE);
        m_oPositionSections.Init();
        m_pEntities->AddPrototypeSectionPool(&m_oPositionSections);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        ceEntityPattern* pattern = m_pWorld->AddPattern("BUILDING", {"SBCOENTITYPOSITION"});
        m_pEntities->AddEntityPattern(pattern);
        for (const bool allow : {true, false})
        {
            ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
            auto* section = new sbPsEntityPosition();
            section->SetShapeSize(P3f(30.f, 20.f, 10.f));
            section->m_bAllowSnapAround = allow;
            prototype->AddSection(section);
            ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
            ASSERT_NE(nullptr, entity);
            auto* position =
                static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
            ASSERT_NE(nullptr, position);
            // The pool made the component before the section was known to it.
            position->SetSection(section);
            position->CreateCollisionShape();
            position->SetPositionAndDirection(P3f(0.f, 500.f, 0.f), P2f(1.f, 0.f));
            ASSERT_NE(nullptr, position->GetCollisionShape());
            (allow ? snapping : closed).push_back(position->GetCollisionShape());
            ASSERT_EQ(entity, position->GetCollisionShape()->GetEntity());
            ASSERT_EQ(prototype, entity->GetPrototype());
            ASSERT_NE(nullptr, prototype->GetSection(sbPsEntityPosition::E_SECTION_TYPE, false));
        }
    }
    void TearDown() override
    {
        vplzSnapNetworkWorld::TearDown();
        m_oPositionSections.Exit();
    }
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    std::vector<sclCollisionShape*> snapping, closed;
};

// Snap distance 10, grid step 20; the road prototype grows the footprint by
// 10 (to x -25..25, y 480..520), no prototype by the grid step.
TEST_F(SnapSearchBuildings, NearestEdgeOfABuildingThatAllowsIt)
{
    struct Row
    {
        const char* name;
        bool prototype, allowed;
        s32 mode;
        P2f origin, direction, point;
        f32 along;
        bool found;
        P2f result;
    } rows[] = {
        {"free point: the side's grid crossing", true, true, 0, {}, {}, P2f(3.f, 524.f), 0.f, true, P2f(0.f, 520.f)},
        {"free point: a corner within the snap distance",
         true,
         true,
         0,
         {},
         {},
         P2f(22.f, 523.f),
         0.f,
         true,
         P2f(25.f, 520.f)},
        {"free point beyond the snap distance", true, true, 0, {}, {}, P2f(3.f, 545.f), 0.f, false, {}},
        {"line point: the side on the query line", true, true, 1, P2f(3.f, 600.f), P2f(0.f, -1.f), P2f(3.f, 522.f),
         78.f, true, P2f(3.f, 520.f)},
        {"line point too far along", true, true, 1, P2f(3.f, 600.f), P2f(0.f, -1.f), P2f(3.f, 530.f), 70.f, false, {}},
        {"a building that does not allow it", true, false, 0, {}, {}, P2f(3.f, 524.f), 0.f, false, {}},
        {"no prototype: grown by the grid step", false, true, 0, {}, {}, P2f(3.f, 534.f), 0.f, true, P2f(0.f, 530.f)},
    };
    for (const Row& row : rows)
    {
        vplzSnapQuery query;
        query.Mode = row.mode;
        query.Origin = row.mode ? row.origin : row.point;
        query.Direction = row.direction;
        query.Point = row.point;
        query.Along = row.along;
        EXPECT_EQ(row.found, vplzSnapPoint::SnapToBuildingEdges(row.prototype ? m_pRoad : nullptr,
                                                                row.allowed ? snapping : closed, query, 1.5f))
            << row.name;
        if (!row.found)
            continue;
        EXPECT_NEAR(row.result.x, query.Result.x, 1e-3f) << row.name;
        EXPECT_NEAR(row.result.y, query.Result.y, 1e-3f) << row.name;
        EXPECT_FLOAT_EQ(1.5f, query.Result.z) << row.name;
    }
}
} // namespace
