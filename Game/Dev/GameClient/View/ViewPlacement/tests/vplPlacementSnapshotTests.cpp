// The placement entry the cursor display draws from, described from the program's placement
// manager: with the road tool open over a small road network, its control points are the tool's
// path and its step the tool's drawing mode, so that after the second click the display draws
// the shaped road (the start cube, the guide lines, a cube at each section and the lines through
// them to the end) before the third click; the terraforming manager's influence view and its
// updates' influence segments reach the entry as the manager's update computed them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dbCursorPlacement.h"
#include "dbPlacementSnapshot.h"
#include "lndHeightMap.h"
#include "mgShape3D.h"
#include "ssfPolygon.h"
#include "stCoTransportLine.h"
#include "vplLandscapePlaneUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplLandscapeWorld.h"
#include "vplPlacementManagerFixture.h"
#include "vplPlacementSnapshot.h"
#include "vplRoadPlacementFixture.h"

namespace
{
using PlacementEntryRoad = vplRoadPlacementTest;
using PlacementEntryTerraforming = vplPlacementManagerFixture;

bool SameColour(const mgColor& a, const mgColor& b) { return a == b; }
} // namespace

// Three cursor passes of the road tool opened through the manager on free ground: before any
// click, after the first and after the second. Each entry is the ROAD tool's with its path as
// the control points (one, two, then four points) and the tool's drawing mode as its step; the
// display then draws the start cube always, the guide line from the first click on, and from
// the second click the line through the preview line's sections, in the valid edge colour, to
// the cursor's end point.
TEST_F(PlacementEntryRoad, TheRoadToolsPathAndDrawingModeAreTheEntrysControlPointsAndStep)
{
    ASSERT_TRUE(m_pPlacements->GetState().PrepareFromPrototype(m_pRoad));
    ASSERT_TRUE(m_pPlacements->OpenPlacement(vplEPlacementType_ROAD));
    // On the 20 m grid, far from the network's roads: the start, a point on the way, the end.
    const P2f start(200.f, 300.f), way(260.f, 300.f), end(320.f, 340.f);
    const struct
    {
        const char* m_szStep;
        P2f m_Cursor;
        bool m_bClick; // the cursor pass is followed by a click there
        size_t m_uPoints;
    } rows[] = {
        {"before the first click", start, true, 1},
        {"after the first click", way, true, 2},
        {"after the second click", end, false, 4},
    };
    auto shapes = std::make_unique<mgShape3D>();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szStep);
        const vplPlacementRay ray = RayAt(row.m_Cursor.x, row.m_Cursor.y);
        m_pPlacements->UpdatePlacement(&ray);
        dbPlacementSnapshot entry;
        ASSERT_TRUE(vplDescribePlacement(entry));
        if (row.m_bClick)
        {
            EXPECT_TRUE(m_pPlacements->Click(&ray));
        }
        EXPECT_TRUE(entry.m_bActive);
        EXPECT_EQ(dbPlacementType_ROAD, entry.m_iType);
        EXPECT_EQ(m_pPlacements->GetState().GetEntity(), entry.m_pEntity);
        EXPECT_EQ(vplPlacementRoad::s_iCurveMode, entry.m_iRoadStep);
        const oxVector<vplPathPoint>& path = m_pPlacements->GetState().GetPath();
        ASSERT_EQ(row.m_uPoints, path.size());
        ASSERT_EQ(row.m_uPoints, entry.m_vControlPoints.size());
        for (size_t i = 0; i < path.size(); ++i)
            EXPECT_EQ(path[i].m_Position, entry.m_vControlPoints[i]) << i;
        EXPECT_EQ(P3f(start.x, start.y, 0.f), entry.m_vControlPoints.front());

        // What the cursor display draws from the entry.
        shapes->ClearShapes();
        shapes->ClearLines();
        dbCursorPlacement display;
        display.SetDrawers(shapes.get(), nullptr);
        display.DrawToolPreview(entry);
        display.SetDrawers(nullptr, nullptr);
        std::vector<const mgShape3D::Shape*> cubes;
        for (const mgShape3D::Shape& shape : shapes->GetShapes())
            if (shape.m_eKind == mgShape3D::Shape::E_CUBE)
                cubes.push_back(&shape);
        ASSERT_FALSE(cubes.empty());
        EXPECT_EQ(10.f, cubes[0]->m_fSize) << "the start cube";
        EXPECT_EQ(entry.m_vControlPoints.front(), cubes[0]->m_vPoints.front());
        // The lines beside the cubes' own twelve edges each.
        std::vector<mgShape3D::Line> lines = shapes->GetLines();
        ASSERT_GE(lines.size(), 12 * cubes.size());
        const size_t own = lines.size() - 12 * cubes.size();
        const stCoTransportLine* line = vplPlacementRoad::s_GetLine(entry.m_pEntity);
        ASSERT_NE(nullptr, line);
        if (row.m_uPoints == 1)
        {
            EXPECT_EQ(1u, cubes.size());
            EXPECT_EQ(0u, own);
            continue;
        }
        if (row.m_uPoints == 2)
        {
            // The guide from the start to the cursor, in the light colour.
            EXPECT_EQ(1u, cubes.size());
            ASSERT_EQ(1u, own);
            continue;
        }
        // A small cube at each section of the shaped line, and the road's way in the edge colour
        // from the start through them to the end point.
        ASSERT_FALSE(line->GetSections().empty());
        EXPECT_EQ(1u + line->GetSections().size(), cubes.size());
        const mgColor edge(0, 0, 255, 255);
        size_t way = 0;
        bool reachesTheEnd = false;
        for (const mgShape3D::Line& drawn : lines)
            if (SameColour(edge, drawn.m_FromColor))
            {
                ++way;
                reachesTheEnd = reachesTheEnd || drawn.m_To == entry.m_vControlPoints.back();
            }
        EXPECT_GE(way, line->GetSections().size() + 1);
        EXPECT_TRUE(reachesTheEnd) << "the last line ends at the cursor's end point";
    }
}

// The manager's update sets the influence point from the ray, the tool's update adds its
// landscape update (a plane update levelling a square at height 2) and computes it: the entry
// shows the influence cell at the height the updates give it and the update's segment, from the
// square's nearest edge point to the cell.
TEST_F(PlacementEntryTerraforming, TheInfluenceViewShowsTheCellAndTheSegmentsOfThePendingUpdates)
{
    oxRefPtr<lndHeightMap> landscape = vplTestHeightMap(32);
    vplLandscapeTerraformingManager* terraforming = manager->GetTerraformingManager();
    ASSERT_NE(nullptr, terraforming);
    terraforming->SetLandscape(landscape.Get());
    vplTerraformingParams params;
    params.m_fLevelWidth = 2.0f;
    params.m_fCutWidth = 2.0f;
    params.m_fDigDepth = 0.0f;
    params.m_fAngleMax = 80.0f;
    script.m_bRepeat = false;
    script.m_fnOnUpdate = [&](vplPlacementState*) {
        auto* plane = OX_NEW(2) vplLandscapePlaneUpdate(params);
        ssfPolygon square;
        square.SetPoints({P2f(-4.f, -4.f), P2f(0.f, -4.f), P2f(0.f, 0.f), P2f(-4.f, 0.f)});
        if (!plane->Build(P3f(-2.f, -2.f, 2.f), P3f(0.f, 0.f, 1.f), square))
        {
            OX_DELETE(plane);
            return;
        }
        plane->Compute();
        manager->GetTerraformingManager()->AddUpdate(plane);
    };
    Open();
    const struct
    {
        const char* m_szWhere;
        P2f m_Ray;
        size_t m_uSegments;
    } rows[] = {
        {"beside the square", P2f(2.3f, -1.7f), 1},
        {"far from it", P2f(12.3f, 12.3f), 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szWhere);
        vplPlacementRay ray;
        ray.m_Origin = P3f(row.m_Ray.x, row.m_Ray.y, 100.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        manager->UpdatePlacement(&ray);
        dbPlacementSnapshot entry;
        ASSERT_TRUE(vplDescribePlacement(entry));
        const P3f& at = terraforming->GetInfluencePoint();
        ASSERT_TRUE(entry.m_bInfluence);
        // The centre of the cell under the influence point.
        EXPECT_EQ(std::floor(at.x) + 0.5f, entry.m_InfluenceCell.x);
        EXPECT_EQ(std::floor(at.y) + 0.5f, entry.m_InfluenceCell.y);
        ASSERT_EQ(row.m_uSegments, entry.m_vInfluenceSegments.size());
        if (row.m_uSegments == 0)
        {
            EXPECT_EQ(0.f, entry.m_InfluenceCell.z) << "the terrain's height";
            continue;
        }
        EXPECT_EQ(P3f(0.f, std::floor(at.y), 2.f), entry.m_vInfluenceSegments[0].m_Start);
        EXPECT_EQ(std::floor(at.x), entry.m_vInfluenceSegments[0].m_End.x);
        EXPECT_EQ(entry.m_InfluenceCell.z, entry.m_vInfluenceSegments[0].m_End.z) << "the lowest height given there";
    }
    terraforming->SetLandscape(nullptr);
}
