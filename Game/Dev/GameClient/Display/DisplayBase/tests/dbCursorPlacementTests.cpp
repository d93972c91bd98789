// The placement cursor display and its tool previews, read from what they hand the drawers: the
// engine's 3D shapes (device-less, so every cube, line, box and triangle batch is recorded) and the
// terraforming display's boxes. The placement is a test snapshot handed through the display links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cglTimeDesc.h"
#include "dbCursorManager.h"
#include "dbCursorPlacement.h"
#include "dbDisplayLinks.h"
#include "dbPlacementSnapshot.h"
#include "dbPlacementTestSurfaces.h"
#include "dbTerraformDisplayManager.h"
#include "dgBalloonManager.h"
#include "dgBillboardManager.h"
#include "dgBillboardRenderer.h"
#include "dgBoxRenderer.h"
#include "dtTransportRouteManager.h"
#include "gtTextManager.h"
#include "mgShape3D.h"
#include "mpProperty.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "oxXML.h"
#include "sbCoBasePosition.h"
#include "scnTransportFoundationRef.h"
#include "slaCoLayer.h"
#include "ssfCoSurfacePosition.h"
#include "stCoTransportLine.h"
#include "stTransportSection.h"

namespace
{
dbPlacementSnapshot s_Placement;
bool TestPlacement(dbPlacementSnapshot& out)
{
    out = s_Placement;
    return true;
}

using dbPlacementTest::TestPart;
using dbPlacementTest::TestSurface;

// The surface position of a test entity: its current surface is the test's.
class TestSurfacePosition : public ssfCoSurfacePosition
{
public:
    ssfSurface* GetSurface() override { return m_pSurface; }
    ssfSurface* m_pSurface = nullptr;
};

// What one drawing handed the drawers.
struct DrawLog
{
    std::vector<mgShape3D::Shape> m_vCubes;
    std::vector<u32> m_vTriangleBatches; // triangles per batch
    std::vector<mgShape3D::Line> m_vLines;
    std::vector<dgCubeGeometry> m_vMiniBoxes;
    size_t Total() const { return m_vCubes.size() + m_vTriangleBatches.size() + m_vLines.size() + m_vMiniBoxes.size(); }
};

// Whether a kept message names the text.
bool Mentions(const tfRecordingLog& log, const char* text)
{
    return log.CountIf([text](const tfRecordingLog::Record& r) { return r.m_sText.find(text) != std::string::npos; }) !=
           0;
}

mgColor MiniBoxColour(const dgCubeGeometry& box) { return box.m_aFaces[0].m_aVertices[0].m_Color; }
P3f MiniBoxCentre(const dgCubeGeometry& box)
{
    P3f sum(0.f, 0.f, 0.f);
    for (const dgCubeFace& face : box.m_aFaces)
        for (const dgCubeVertex& v : face.m_aVertices)
            sum = sum + v.m_Position;
    const f32 n = (f32)(6 * (sizeof(box.m_aFaces[0].m_aVertices) / sizeof(dgCubeVertex)));
    return P3f(sum.x / n, sum.y / n, sum.z / n);
}

class PlacementFixture : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<TestSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        m_pWorld->AddPool<slaCoLayer>("SLACOLAYER", slaCoLayer::E_COMPONENT_TYPE);
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        dbDisplayLinks::s_Get().m_pfnPlacement = &TestPlacement;
        s_Placement = dbPlacementSnapshot();
        m_pCursor = OX_NEW(2) dbCursorManager();
        m_pBoxes = OX_NEW(2) dbTerraformDisplayManager();
        m_pShapes = std::make_unique<mgShape3D>();
        m_Display.SetDrawers(m_pShapes.get(), m_pBoxes);
    }
    void TearDown() override
    {
        for (std::unique_ptr<ceEntity>& entity : m_vEntities)
            if (entity->IsValid())
                entity->Destroy();
        m_vEntities.clear();
        m_Display.SetDrawers(nullptr, nullptr);
        OX_DELETE(m_pBoxes);
        m_pShapes.reset();
        OX_DELETE(m_pCursor);
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // An entity with those components (pool names).
    ceEntity* NewEntity(const std::vector<std::string>& components)
    {
        ceEntityPattern* pattern = m_pWorld->AddPattern(("P" + std::to_string(m_vEntities.size())).c_str(), components);
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        return entity;
    }
    TestSurfacePosition* SurfacePositionOf(ceEntity* entity)
    {
        return dynamic_cast<TestSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    }
    // Empties both drawers.
    void Clear()
    {
        m_pShapes->ClearShapes();
        m_pShapes->ClearLines();
        m_pBoxes->GetRenderer()->Flush();
    }
    DrawLog Log() const
    {
        DrawLog log;
        for (const mgShape3D::Shape& shape : m_pShapes->GetShapes())
            if (shape.m_eKind == mgShape3D::Shape::E_CUBE)
                log.m_vCubes.push_back(shape);
            else if (shape.m_eKind == mgShape3D::Shape::E_TRIANGLES)
                log.m_vTriangleBatches.push_back((u32)shape.m_vPoints.size() / 3);
        log.m_vLines = m_pShapes->GetLines();
        const oxVector<dgCubeGeometry>& boxes = m_pBoxes->GetRenderer()->GetBoxes();
        log.m_vMiniBoxes.assign(boxes.begin(), boxes.end());
        return log;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    dbCursorManager* m_pCursor = nullptr;
    dbTerraformDisplayManager* m_pBoxes = nullptr;
    // Made in SetUp, once the string table exists.
    std::unique_ptr<mgShape3D> m_pShapes;
    dbCursorPlacement m_Display;
};

class PlacementPreview : public PlacementFixture
{};

class PlacementCursor : public PlacementFixture
{
protected:
    void SetUp() override
    {
        PlacementFixture::SetUp();
        dgBillboardManager::Create();
        dgBalloonManager::Create();
        dgBalloonManager::s_GetInstance()->Init();
    }
    void TearDown() override
    {
        dgBalloonManager::Destroy();
        dgBillboardManager::Destroy();
        PlacementFixture::TearDown();
    }
    u32 IconCount()
    {
        dgBillboardRendererBase* icons = m_Display.GetPlacementIcons();
        return icons && !icons->IsEmpty() ? 1u : 0u;
    }
    u32 BalloonCount() const
    {
        const dgBalloonRenderer* renderer = dgBalloonManager::s_GetInstance()->GetRenderer();
        return renderer && !renderer->IsEmpty() ? 1u : 0u;
    }
    void ClearAll()
    {
        dgBillboardManager::s_GetInstance()->ClearAll();
        dgBalloonManager::s_GetInstance()->Clear();
        m_pBoxes->GetRenderer()->Flush();
    }
};
} // namespace

// What Render draws by cursor type, feedback type and switches; the preview is a terraforming
// tool's boxes (its points and centre box), the feedback one item with an icon.
TEST_F(PlacementCursor, RenderDrawsByCursorFeedbackAndSwitches)
{
    ceEntity* entity = NewEntity({});
    struct Row
    {
        const char* m_szWhat;
        s32 m_iCursor;
        s32 m_iTool;
        s32 m_iFeedback;
        bool m_bBalloons;
        bool m_bAlways;
        u32 m_uMiniBoxes;
        u32 m_uIcons;
        u32 m_uBalloons;
    };
    const Row rows[] = {
        {"placement cursor", dbCursorType_PLACEMENT, dbPlacementType_TERRAFORM, dbPlacementFeedback_ERROR, true, false,
         2, 1, 1},
        {"particles cursor draws all", dbCursorType_PARTICLES, dbPlacementType_TERRAFORM, dbPlacementFeedback_INFO,
         true, false, 2, 1, 1},
        {"play cursor draws nothing", dbCursorType_PLAY, dbPlacementType_TERRAFORM, dbPlacementFeedback_ERROR, true,
         false, 0, 0, 0},
        {"report NONE: preview only", dbCursorType_PLACEMENT, dbPlacementType_TERRAFORM, dbPlacementFeedback_NONE, true,
         false, 2, 0, 0},
        {"balloons off: icons only", dbCursorType_PLACEMENT, dbPlacementType_TERRAFORM, dbPlacementFeedback_WARNING,
         false, false, 2, 1, 0},
        {"always terraform, no tool", dbCursorType_PLACEMENT, dbPlacementType_NONE, dbPlacementFeedback_NONE, true,
         true, 2, 0, 0},
        {"always terraform, building tool", dbCursorType_PLACEMENT, dbPlacementType_BUILDING, dbPlacementFeedback_READY,
         false, true, 2, 1, 0},
        {"no tool, no switch", dbCursorType_PLACEMENT, dbPlacementType_NONE, dbPlacementFeedback_NONE, true, false, 0,
         0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        ClearAll();
        m_pCursor->SetCursorType(row.m_iCursor);
        s_Placement = dbPlacementSnapshot();
        s_Placement.m_bActive = true;
        s_Placement.m_iType = row.m_iTool;
        s_Placement.m_pEntity = entity;
        s_Placement.m_vTerraformPoints = {P3f(5.f, 0.f, 3.f)};
        s_Placement.m_iFeedbackType = row.m_iFeedback;
        s_Placement.m_vFeedbacks = {dbPlacementFeedbackItem{"FeedbackError", {P3f(1.f, 2.f, 3.f)}}};
        s_Placement.m_sMessage = "Not enough money";
        m_Display.m_bShowReportBalloon = row.m_bBalloons;
        m_Display.m_bAlwaysRenderTerraform = row.m_bAlways;
        m_Display.Render();
        EXPECT_EQ(row.m_uMiniBoxes, m_pBoxes->GetRenderer()->GetBoxCount());
        EXPECT_EQ(row.m_uIcons, IconCount());
        EXPECT_EQ(row.m_uBalloons, BalloonCount());
    }
    // An inactive or busy manager draws nothing.
    for (bool busy : {false, true})
    {
        ClearAll();
        m_pCursor->SetCursorType(dbCursorType_PLACEMENT);
        s_Placement.m_bActive = busy;
        s_Placement.m_bBusy = busy;
        m_Display.Render();
        EXPECT_EQ(0u, m_pBoxes->GetRenderer()->GetBoxCount());
    }
    ClearAll();
}

// Update collects the preview entity's layer component in the PLACEMENT cursor only.
TEST_F(PlacementCursor, UpdateCollectsLayersOnlyInThePlacementCursor)
{
    ceEntity* entity = NewEntity({"SLACOLAYER"});
    ASSERT_NE(nullptr, entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE));
    const struct
    {
        s32 m_iCursor;
        s32 m_iTool;
        size_t m_uLayers;
    } rows[] = {
        {dbCursorType_PLACEMENT, dbPlacementType_BUILDING, 1},
        {dbCursorType_PARTICLES, dbPlacementType_BUILDING, 0},
        {dbCursorType_PLACEMENT, dbPlacementType_NONE, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_iCursor * 100 + row.m_iTool);
        m_pCursor->SetCursorType(row.m_iCursor);
        s_Placement = dbPlacementSnapshot();
        s_Placement.m_bActive = true;
        s_Placement.m_iType = row.m_iTool;
        s_Placement.m_pEntity = entity;
        m_Display.Update(cglTimeDesc());
        EXPECT_EQ(row.m_uLayers, m_Display.m_vPreviewLayers.size());
    }
}

// The rules node: its values replace the constructor's; a node without the terraform box size
// leaves 1.0 with an Error naming the key. Reached through the cursor manager's paths too.
TEST_F(PlacementCursor, RulesNodeGivesTheValuesAndAMissingBoxSizeIsReported)
{
    struct Row
    {
        const char* m_szWhat;
        const char* m_szText;
        f32 m_fBoxSize;
        bool m_bError;
        mgColor m_ValidBox;
        bool m_bShow;
    };
    const Row rows[] = {
        {"given",
         "<PlacementRules><DisplayPlacement><TerraformColors><BoxSize>2.5</BoxSize></TerraformColors>"
         "<SurfaceColors><ValidColors><Box>1,2,3,4</Box></ValidColors></SurfaceColors>"
         "<ReportBalloons><Show>1</Show></ReportBalloons></DisplayPlacement></PlacementRules>",
         2.5f, false, mgColor(1, 2, 3, 4), true},
        {"box size missing", "<PlacementRules><DisplayPlacement/></PlacementRules>", 1.0f, true,
         mgColor(255, 255, 0, 100), false},
        {"no node at all", "<PlacementRules/>", 1.0f, true, mgColor(255, 255, 0, 100), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        tfRecordingLog log;
        dbCursorPlacement display;
        display.m_fTerraformBoxSize = 7.f;
        oxXML document;
        ASSERT_TRUE(document.Parse(row.m_szText));
        display.ReadRules(&document);
        EXPECT_EQ(row.m_fBoxSize, display.m_fTerraformBoxSize);
        EXPECT_EQ(row.m_bError, Mentions(log, "DisplayPlacement/TerraformColors/BoxSize"));
        EXPECT_EQ(row.m_ValidBox, display.m_vSurfaceColors[dbCursorPlacement::E_SURFACE_VALID].m_Box);
        EXPECT_EQ(row.m_bShow, display.m_bShowReportBalloon);
        // Untouched values keep the constructor's.
        EXPECT_EQ(mgColor(0, 150, 255, 100), display.m_vSurfaceColors[dbCursorPlacement::E_SURFACE_CONNECTED].m_Box);
    }
    // The shipped file gives every value; the cursor manager reaches them by the same paths.
    tfRecordingLog log;
    ASSERT_TRUE(m_pCursor->Init());
    const dbCursorPlacement* placement = m_pCursor->GetPlacementDisplay();
    ASSERT_NE(nullptr, placement);
    EXPECT_EQ(1.5f, placement->m_fTerraformBoxSize);
    EXPECT_FALSE(Mentions(log, "BoxSize"));
    EXPECT_NE(nullptr, m_pCursor->GetProperty("DisplayPlacement/AlwaysRenderTerraform"));
    m_pCursor->Exit();
}

// No preview entity: no tool draws anything.
TEST_F(PlacementPreview, WithoutEntityDrawsNothingForEveryTool)
{
    for (s32 type = dbPlacementType_BUILDING; type < dbPlacementType_COUNT; ++type)
    {
        SCOPED_TRACE(type);
        Clear();
        dbPlacementSnapshot context;
        context.m_iType = type;
        context.m_vControlPoints = {P3f(0, 0, 0), P3f(10, 0, 0), P3f(20, 0, 0)};
        context.m_iRoadStep = 2;
        context.m_vTerraformPoints = {P3f(1, 1, 1)};
        context.m_iParticleState = 2;
        m_Display.DrawToolPreview(context);
        EXPECT_EQ(0u, Log().Total());
    }
}

// The road: the first point's cube, then with step 2 the guide lines, a cube per section and
// the section lines.
TEST_F(PlacementPreview, RoadDrawsItsStepsPoints)
{
    ceEntity* entity = NewEntity({"STCOTRANSPORTLINE"});
    auto* line = dynamic_cast<stCoTransportLine*>(entity->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, line);
    stTransportSection section;
    section.SetStart(P3f(5.f, 0.f, 0.f));
    line->EditSections().push_back(section);
    struct Row
    {
        const char* m_szWhat;
        std::vector<P3f> m_vPoints;
        s32 m_iStep;
        size_t m_uCubes;
        size_t m_uLines;
    };
    const Row rows[] = {
        {"one point, step 2", {P3f(0, 0, 0)}, 2, 1, 0},
        {"three points, step 1", {P3f(0, 0, 0), P3f(5, 0, 0), P3f(10, 0, 0)}, 1, 1, 0},
        {"two points, step 2", {P3f(0, 0, 0), P3f(10, 0, 0)}, 2, 1, 1},
        // two guides, one line to the section, one from it to the last point
        {"three points, step 2", {P3f(0, 0, 0), P3f(5, 0, 0), P3f(10, 0, 0)}, 2, 2, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        Clear();
        dbPlacementSnapshot context;
        context.m_iType = dbPlacementType_ROAD;
        context.m_pEntity = entity;
        context.m_bValid = true;
        context.m_vControlPoints = row.m_vPoints;
        context.m_iRoadStep = row.m_iStep;
        m_Display.DrawToolPreview(context);
        const DrawLog log = Log();
        ASSERT_EQ(row.m_uCubes, log.m_vCubes.size());
        EXPECT_EQ(10.f, log.m_vCubes[0].m_fSize);
        EXPECT_EQ(mgColor(0, 0, 255, 255), log.m_vCubes[0].m_Color);
        // Each cube's 12 edges are lines of their own.
        EXPECT_EQ(row.m_uLines + 12 * row.m_uCubes, log.m_vLines.size());
    }
}

// A zone surface draws itself filled with its vertex boxes, then its children (not the routes) as
// outlines; a MULTIBUS zone only its children.
TEST_F(PlacementPreview, ZoneDrawsItsChildrenAndMultibusOnlyThem)
{
    ceEntity* entity = NewEntity({"SSFCOSURFACEPOSITION"});
    TestSurfacePosition* position = SurfacePositionOf(entity);
    ASSERT_NE(nullptr, position);
    const oxVector<P3f> square = {P3f(0, 0, 0), P3f(10, 0, 0), P3f(10, 10, 0), P3f(0, 10, 0)};
    TestSurface child({ssfESurfaceType_PLANE}, square);
    child.m_vParts.push_back(new TestPart(square));
    TestSurface route({ssfESurfaceType_PLACEMENTROUTE}, square);
    struct Row
    {
        const char* m_szWhat;
        std::vector<s32> m_Kinds;
        size_t m_uMiniBoxes;
        size_t m_uBatches;
    };
    const Row rows[] = {
        {"zone", {ssfESurfaceType_ZONE}, 4, 1},
        {"multibus zone", {ssfESurfaceType_ZONE, ssfESurfaceType_MULTIBUS}, 0, 0},
        {"plain surface", {ssfESurfaceType_PLANE}, 4, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        Clear();
        TestSurface zone(row.m_Kinds, square);
        zone.m_vParts.push_back(new TestPart(square));
        zone.m_vChildren = {&child, &route};
        position->m_pSurface = &zone;
        dbPlacementSnapshot context;
        context.m_iType = dbPlacementType_PLAZA;
        context.m_pEntity = entity;
        m_Display.DrawToolPreview(context);
        const DrawLog log = Log();
        EXPECT_EQ(row.m_uMiniBoxes, log.m_vMiniBoxes.size());
        EXPECT_EQ(row.m_uBatches, log.m_vTriangleBatches.size());
        position->m_pSurface = nullptr;
    }
}

// A zone's children are drawn with their own placements' contexts, each listed under the child
// surface it belongs to: a child whose own placement is invalid marks its last vertex in the
// invalid colour while the zone is valid; a child no tool of its own drives takes the zone's.
TEST_F(PlacementPreview, AZonesChildrenAreDrawnInTheirOwnPlacementsColours)
{
    ceEntity* entity = NewEntity({"SSFCOSURFACEPOSITION"});
    ceEntity* childEntity = NewEntity({});
    TestSurfacePosition* position = SurfacePositionOf(entity);
    ASSERT_NE(nullptr, position);
    const oxVector<P3f> square = {P3f(0, 0, 0), P3f(30, 0, 0), P3f(30, 30, 0), P3f(0, 30, 0)};
    // The children's last vertices stand 2 above the ground: each draws its ground marker.
    TestSurface own({ssfESurfaceType_PLACEMENTBUILDING}, {P3f(5, 5, 0), P3f(10, 5, 2)});
    TestSurface shared({ssfESurfaceType_PLACEMENTBUILDING}, {P3f(20, 5, 0), P3f(25, 5, 2)});
    TestSurface zone({ssfESurfaceType_ZONE}, square);
    zone.m_vChildren = {&own, &shared};
    position->m_pSurface = &zone;
    dbPlacementSnapshot context;
    context.m_iType = dbPlacementType_SURFACE;
    context.m_pEntity = entity;
    context.m_bValid = true;
    dbPlacementSnapshot child;
    child.m_iType = dbPlacementType_BUILDING;
    child.m_pSurface = &own;
    child.m_pEntity = childEntity;
    child.m_bValid = false;
    context.m_vChildPlacements.push_back(child);
    m_Display.DrawToolPreview(context);
    // Each marker's 12 edges, in child order, in the colour of its context with the alpha halved.
    const DrawLog log = Log();
    ASSERT_EQ(24u, log.m_vLines.size());
    mgColor invalid = m_Display.m_vSurfaceColors[dbCursorPlacement::E_SURFACE_INVALID].m_Box;
    mgColor valid = m_Display.m_vSurfaceColors[dbCursorPlacement::E_SURFACE_VALID].m_Box;
    invalid.a = (u8)(invalid.a >> 1);
    valid.a = (u8)(valid.a >> 1);
    for (size_t i = 0; i < log.m_vLines.size(); ++i)
        EXPECT_EQ(i < 12 ? invalid : valid, log.m_vLines[i].m_FromColor) << i;
    // The zone itself keeps its own context: its four vertex boxes in the valid colour over 3.
    ASSERT_EQ(4u, log.m_vMiniBoxes.size());
    const mgColor box = m_Display.m_vSurfaceColors[dbCursorPlacement::E_SURFACE_VALID].m_Box;
    EXPECT_EQ(mgColor(box.r / 3, box.g / 3, box.b / 3, box.a), MiniBoxColour(log.m_vMiniBoxes[0]));
    position->m_pSurface = nullptr;
}

// A zone plot (PLACEMENTZONE) whose zone placement the snapshot lists draws that placement's
// surfaces filled in the context's colour, without vertex boxes, while
// "DisplayPlacement/DrawSubPlacementSurfaces" is set and the context has a preview entity; a plot
// the snapshot lists no placement for (its owner is no zone) draws none.
TEST_F(PlacementPreview, ZonePlotsDrawTheirZonePlacementsSurfacesWhenAsked)
{
    ceEntity* entity = NewEntity({"SSFCOSURFACEPOSITION"});
    TestSurfacePosition* position = SurfacePositionOf(entity);
    ASSERT_NE(nullptr, position);
    const oxVector<P3f> square = {P3f(0, 0, 0), P3f(30, 0, 0), P3f(30, 30, 0), P3f(0, 30, 0)};
    const oxVector<P3f> left = {P3f(2, 2, 0), P3f(12, 2, 0), P3f(12, 12, 0), P3f(2, 12, 0)};
    const oxVector<P3f> right = {P3f(18, 2, 0), P3f(28, 2, 0), P3f(28, 12, 0)};
    TestSurface zone({ssfESurfaceType_ZONE}, square);
    TestSurface plot({ssfESurfaceType_PLACEMENTZONE, ssfESurfaceType_PLACEMENTSURFACE}, square);
    TestSurface other({ssfESurfaceType_PLACEMENTZONE, ssfESurfaceType_PLACEMENTSURFACE}, square);
    TestSurface subLeft({ssfESurfaceType_PLACEMENTBUILDING}, left);
    subLeft.m_vParts.push_back(new TestPart(left)); // two triangles
    TestSurface subRight({ssfESurfaceType_PLACEMENTBUILDING}, right);
    subRight.m_vParts.push_back(new TestPart(right)); // one triangle
    zone.m_vChildren = {&plot};
    position->m_pSurface = &zone;
    const mgColor valid = m_Display.m_vSurfaceColors[dbCursorPlacement::E_SURFACE_VALID].m_Box;
    struct Row
    {
        const char* m_szWhat;
        bool m_bSetting;
        bool m_bEntity;
        const ssfSurface* m_pListed;
        std::vector<ssfSurface*> m_vSubSurfaces;
        std::vector<u32> m_vBatches;
    };
    const Row rows[] = {
        {"setting on", true, true, &plot, {&subLeft, &subRight}, {2, 1}},
        {"setting off", false, true, &plot, {&subLeft, &subRight}, {}},
        {"plot not listed: its owner is no zone", true, true, &other, {&subLeft, &subRight}, {}},
        {"the zone listed, not its plot", true, true, &zone, {&subLeft, &subRight}, {}},
        {"no preview entity", true, false, &plot, {&subLeft, &subRight}, {}},
        {"a null sub-surface is passed over", true, true, &plot, {nullptr, &subRight}, {1}},
        // A placement that lists the plot again stops at the dispatch's depth.
        {"the plot inside its own placement", true, true, &plot, {&plot, &subRight}, std::vector<u32>(8, 1)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        Clear();
        m_Display.m_bDrawSubPlacementSurfaces = row.m_bSetting;
        dbPlacementSnapshot context;
        context.m_iType = dbPlacementType_SURFACE;
        context.m_pEntity = entity;
        context.m_bValid = true;
        context.m_vZoneSurfaces.push_back(dbPlacementZoneSurfaces{row.m_pListed, row.m_vSubSurfaces});
        if (row.m_bEntity)
            m_Display.DrawToolPreview(context);
        else
        {
            context.m_pEntity = nullptr;
            m_Display.DrawSurface(context, plot, false, false);
        }
        const DrawLog log = Log();
        EXPECT_EQ(row.m_vBatches, log.m_vTriangleBatches);
        for (const mgShape3D::Shape& shape : m_pShapes->GetShapes())
            if (shape.m_eKind == mgShape3D::Shape::E_TRIANGLES)
            {
                EXPECT_EQ(row.m_bEntity ? valid
                                        : m_Display.m_vSurfaceColors[dbCursorPlacement::E_SURFACE_EXISTING].m_Box,
                          shape.m_Color);
                // Raised by 1 above the sub-surface.
                EXPECT_EQ(1.f, shape.m_vPoints.front().z);
            }
        // Only the zone's own four vertex boxes: the sub-surfaces draw none.
        EXPECT_EQ(row.m_bEntity ? 4u : 0u, log.m_vMiniBoxes.size());
    }
    m_Display.m_bDrawSubPlacementSurfaces = false;
    position->m_pSurface = nullptr;
}

// The vertex boxes take the context's colour divided by 3 (connected zone vertices the connected
// colour); the fill is cut in batches of 101 triangles; the ground marker needs more than 0.01.
TEST_F(PlacementPreview, SurfaceColoursBatchesAndGroundMarker)
{
    // 252 fan points: 250 triangles.
    oxVector<P3f> fan;
    for (u32 i = 0; i < 252; ++i)
        fan.push_back(P3f((f32)i, (f32)(i % 2), 0.f));
    {
        TestSurface surface({ssfESurfaceType_PLANE}, {P3f(0, 0, 0)});
        surface.m_vParts.push_back(new TestPart(fan));
        dbPlacementSnapshot context;
        m_Display.DrawSurface(context, surface, true, false);
        EXPECT_EQ((std::vector<u32>{101, 101, 48}), Log().m_vTriangleBatches);
    }
    struct Row
    {
        const char* m_szWhat;
        bool m_bValid;
        bool m_bReady;
        bool m_bEntity;
        mgColor m_Box;
    };
    ceEntity* entity = NewEntity({});
    const Row colours[] = {
        {"ready", true, true, true, mgColor(0, 85, 0, 100)},
        {"valid", true, false, true, mgColor(85, 85, 0, 100)},
        {"invalid", false, false, true, mgColor(85, 0, 0, 100)},
        {"existing", false, false, false, mgColor(0, 0, 85, 100)},
    };
    for (const Row& row : colours)
    {
        SCOPED_TRACE(row.m_szWhat);
        Clear();
        TestSurface zone({ssfESurfaceType_ZONE}, {P3f(0, 0, 0), P3f(5, 0, 0)});
        zone.m_vConnected = {false, true};
        dbPlacementSnapshot context;
        context.m_bValid = row.m_bValid;
        context.m_bReady = row.m_bReady;
        context.m_pEntity = row.m_bEntity ? entity : nullptr;
        m_Display.DrawSurface(context, zone, false, true);
        const DrawLog log = Log();
        ASSERT_EQ(2u, log.m_vMiniBoxes.size());
        EXPECT_EQ(row.m_Box, MiniBoxColour(log.m_vMiniBoxes[0]));
        EXPECT_EQ(mgColor(0, 50, 85, 100), MiniBoxColour(log.m_vMiniBoxes[1])); // connected
    }
    const struct
    {
        f32 m_fHeight;
        size_t m_uMarkers;
    } markers[] = {{0.01f, 0}, {-0.01f, 0}, {0.f, 0}, {0.5f, 1}, {-3.f, 1}};
    for (const auto& row : markers)
    {
        SCOPED_TRACE(row.m_fHeight);
        Clear();
        TestSurface surface({ssfESurfaceType_PLANE}, {P3f(0, 0, 0), P3f(4, 4, row.m_fHeight)});
        m_Display.DrawSurface(dbPlacementSnapshot(), surface, false, false);
        // The marker box's 12 edges.
        const DrawLog log = Log();
        ASSERT_EQ(row.m_uMarkers * 12, log.m_vLines.size());
        if (row.m_uMarkers)
        {
            f32 low = 1e9f, high = -1e9f;
            for (const mgShape3D::Line& line : log.m_vLines)
            {
                low = std::min({low, line.m_From.z, line.m_To.z});
                high = std::max({high, line.m_From.z, line.m_To.z});
                EXPECT_EQ(50u, line.m_FromColor.a); // the existing colour's alpha halved
            }
            EXPECT_NEAR(std::min(0.f, row.m_fHeight), low, 1e-5f);
            EXPECT_NEAR(std::max(0.f, row.m_fHeight), high, 1e-5f);
        }
    }
}

// Terraform colours from the height difference: under 0.5 it counts as 0 (Down's minimum); a
// range end of 0 gives the minimum colour.
TEST_F(PlacementPreview, TerraformColours)
{
    ceEntity* entity = NewEntity({});
    struct Row
    {
        const char* m_szWhat;
        f32 m_fAbove;
        P2f m_Range;
        mgColor m_Colour;
    };
    const Row rows[] = {
        {"0.4 above", 0.4f, P2f(-20.f, 20.f), mgColor(255, 255, 0, 255)},
        {"0.4 below", -0.4f, P2f(-20.f, 20.f), mgColor(255, 255, 0, 255)},
        {"half way up", 10.f, P2f(-20.f, 20.f), mgColor(0, 128, 128, 255)},
        {"beyond the top", 40.f, P2f(-20.f, 20.f), mgColor(0, 0, 255, 255)},
        {"beyond the bottom", -40.f, P2f(-20.f, 20.f), mgColor(255, 0, 0, 255)},
        {"top 0", 10.f, P2f(-20.f, 0.f), mgColor(0, 255, 0, 255)},
        {"bottom 0", -10.f, P2f(0.f, 20.f), mgColor(255, 255, 0, 255)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        Clear();
        m_Display.m_TerraformRange = row.m_Range;
        dbPlacementSnapshot context;
        context.m_iType = dbPlacementType_TERRAFORM;
        context.m_pEntity = entity;
        context.m_Centre = P3f(0.f, 0.f, 2.f);
        context.m_vTerraformPoints = {P3f(3.f, 0.f, 2.f + row.m_fAbove)};
        m_Display.DrawToolPreview(context);
        const DrawLog log = Log();
        ASSERT_EQ(2u, log.m_vMiniBoxes.size());
        EXPECT_EQ(row.m_Colour, MiniBoxColour(log.m_vMiniBoxes[0]));
        EXPECT_EQ(mgColor(0, 210, 255, 255), MiniBoxColour(log.m_vMiniBoxes[1])); // the centre box
    }
}

// The bulldozer: one box at the centre without surfaces; along each active surface edge a box
// every interpolation length, one at the first end of a shorter edge.
TEST_F(PlacementPreview, BulldozerBoxesAlongEdges)
{
    {
        ceEntity* bare = NewEntity({});
        dbPlacementSnapshot context;
        context.m_iType = dbPlacementType_BULLDOZER;
        context.m_pEntity = bare;
        context.m_Centre = P3f(7.f, 8.f, 0.f);
        m_Display.DrawToolPreview(context);
        const DrawLog log = Log();
        ASSERT_EQ(1u, log.m_vMiniBoxes.size());
        const P3f centre = MiniBoxCentre(log.m_vMiniBoxes[0]);
        EXPECT_NEAR(7.f, centre.x, 1e-4f);
        EXPECT_NEAR(8.f, centre.y, 1e-4f);
    }
    ceEntity* entity = NewEntity({"SSFCOSURFACEPOSITION"});
    TestSurfacePosition* position = SurfacePositionOf(entity);
    ASSERT_NE(nullptr, position);
    struct Row
    {
        const char* m_szWhat;
        f32 m_fLength; // of the one edge there and back
        bool m_bActive;
        size_t m_uBoxes;
    };
    const Row rows[] = {
        {"shorter than the interpolation", 10.f, true, 2}, // one box per edge, at its first end
        {"three lengths long", 45.f, true, 6},
        {"inactive", 45.f, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        Clear();
        TestSurface surface({ssfESurfaceType_SURFACEOPERATION}, {P3f(0, 0, 5), P3f(row.m_fLength, 0, 5)});
        surface.m_bActive = row.m_bActive;
        position->GetSurfaces().push_back(&surface);
        dbPlacementSnapshot context;
        context.m_iType = dbPlacementType_BULLDOZER;
        context.m_pEntity = entity;
        m_Display.DrawToolPreview(context);
        position->GetSurfaces().clear();
        const DrawLog log = Log();
        ASSERT_EQ(row.m_uBoxes, log.m_vMiniBoxes.size());
        if (row.m_uBoxes == 2)
        {
            const P3f first = MiniBoxCentre(log.m_vMiniBoxes[0]);
            EXPECT_NEAR(0.f, first.x, 1e-4f);
            EXPECT_NEAR(0.f, first.z, 1e-4f); // on the ground
        }
    }
}

// The particle preview draws its two boxes in state 2 only.
TEST_F(PlacementPreview, ParticleBoxesInState2)
{
    ceEntity* entity = NewEntity({});
    for (s32 state : {0, 1, 2})
        for (s32 type : {dbPlacementType_PARTICLE, dbPlacementType_ENTITY_PARTICLE})
        {
            SCOPED_TRACE(state * 100 + type);
            Clear();
            dbPlacementSnapshot context;
            context.m_iType = type;
            context.m_pEntity = entity;
            context.m_iParticleState = state;
            context.m_Cursor = P3f(10.f, 0.f, 0.f);
            context.m_ParticleMin = P3f(-2.f, -2.f, 0.f);
            context.m_ParticleMax = P3f(2.f, 2.f, 3.f);
            m_Display.DrawToolPreview(context);
            const DrawLog log = Log();
            // Two boxes of 12 edges each: the cursor marker, then the bounds.
            ASSERT_EQ(state == 2 ? 24u : 0u, log.m_vLines.size());
            if (state == 2)
            {
                EXPECT_EQ(P3f(9.f, -1.f, 0.f), log.m_vLines[0].m_From);
                EXPECT_EQ(mgColor(0, 0, 255, 128), log.m_vLines[0].m_FromColor);
                EXPECT_EQ(P3f(8.f, -2.f, 0.f), log.m_vLines[12].m_From);
                EXPECT_EQ(mgColor(0, 0, 0, 255), log.m_vLines[12].m_FromColor);
            }
        }
}

// A road surface's foundation labels follow "Render/RoadFoundation": each founded section's kind
// name, between its point and the next one's (the last at its own point), 10 above.
TEST_F(PlacementPreview, RoadSurfaceLabelsItsFoundationsWhenAsked)
{
    ceEntity* entity = NewEntity({"STCOTRANSPORTLINE"});
    auto* line = dynamic_cast<stCoTransportLine*>(entity->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, line);
    ceEntityPrototype* pier = m_pWorld->AddPrototype(nullptr);
    const P3f starts[] = {P3f(0, 0, 0), P3f(10, 0, 0), P3f(20, 0, 4)};
    for (u32 i = 0; i < 3; ++i)
    {
        stTransportSection section;
        section.SetStart(starts[i]);
        scnTransportFoundationRef foundation;
        foundation.m_eKind = i == 0 ? scnETransportFoundation_Begin : scnETransportFoundation_Deck;
        foundation.m_pPrototype = i == 1 ? nullptr : pier; // the middle one stands on the ground
        section.SetFoundation(foundation);
        line->EditSections().push_back(section);
    }
    cbGlobalSettings::Create();
    gtTextManager::s_Create();
    gtTextManager::s_GetInstance()->CreateFonts();
    gtTextEntryList* labels = gtTextManager::s_GetInstance()->GetQueue(0);
    ASSERT_NE(nullptr, labels);
    TestSurface road({ssfESurfaceType_PLACEMENTROAD}, {});
    dbPlacementSnapshot context;
    context.m_pEntity = entity;
    for (bool on : {false, true})
    {
        SCOPED_TRACE(on);
        cbLoadSettingsBody("PlacementCursor.cfg", std::string("<Render><RoadFoundation Type=\"oxBool\">") +
                                                      (on ? "1" : "0") + "</RoadFoundation></Render>");
        labels->Clear();
        m_Display.DrawSurface(context, road, false, false);
        ASSERT_EQ(on ? 2u : 0u, labels->GetEntries().size());
        if (!on)
            continue;
        EXPECT_EQ(P3f(5.f, 0.f, 10.f), labels->GetEntries()[0].m_Position);
        EXPECT_EQ("Begin", oxStringUtil::WideToUtf8(labels->GetEntries()[0].m_Text));
        EXPECT_EQ(P3f(20.f, 0.f, 14.f), labels->GetEntries()[1].m_Position);
        EXPECT_EQ("Deck", oxStringUtil::WideToUtf8(labels->GetEntries()[1].m_Text));
    }
    // Not a road surface: no label.
    labels->Clear();
    TestSurface plain({ssfESurfaceType_PLANE}, {});
    m_Display.DrawSurface(context, plain, false, false);
    EXPECT_TRUE(labels->GetEntries().empty());
    gtTextManager::s_Destroy();
    cbGlobalSettings::Destroy();
}

namespace
{
// A stop building's base position at a fixed point.
class PreviewStop : public sbCoBasePosition
{
public:
    explicit PreviewStop(const P3f& at) : m_At(at) {}
    void CopyPosition(P3f& out) const override { out = m_At; }
    P3f m_At;
};
} // namespace

// The route tool's stops and legs become, each frame the placement cursor is up, the route
// display's placement preview in the placement's valid colours while both its context and the
// manager's own context are valid, else in the invalid ones: its stops drawn as numbered
// PLACEMENT icons, its legs as placement lines coloured by their state.
TEST_F(PlacementCursor, TheRouteToolsStopsAndLegsAreTheRouteDisplaysPlacementPreview)
{
    dtTransportRouteManager routes;
    dtTransportRouteCameraSettings settings;
    settings.m_vBusStopIconSize = {16, 16};
    settings.m_vPlacementIconSize = {14, 14};
    settings.m_fBusLineWidth = 2.0f;
    settings.m_fPlacementLineWidth = 3.0f;
    routes.SetBusSettings(settings);
    PreviewStop building(P3f(40, 0, 0));
    ceEntity* road = NewEntity({"STCOTRANSPORTLINE"});
    const ceComponent* line = road->GetComponent(stCoTransportLine::E_COMPONENT_TYPE);
    ASSERT_NE(nullptr, line);
    m_pCursor->SetCursorType(dbCursorType_PLACEMENT);
    const struct
    {
        const char* m_szCase;
        s32 m_iTool;
        bool m_bValid;
        bool m_bManagerValid;
        size_t m_uQueued;
    } rows[] = {
        {"a valid route", dbPlacementType_ROUTE, true, true, 1},
        {"an invalid route", dbPlacementType_ROUTE, false, true, 1},
        {"a valid route in an invalid placement", dbPlacementType_ROUTE, true, false, 1},
        {"another tool", dbPlacementType_ROAD, true, true, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        s_Placement = dbPlacementSnapshot();
        s_Placement.m_bActive = true;
        s_Placement.m_iType = row.m_iTool;
        s_Placement.m_pEntity = road;
        s_Placement.m_bValid = row.m_bValid;
        s_Placement.m_bManagerValid = row.m_bManagerValid;
        dbPlacementRouteStop first;
        first.m_pBuilding = &building;
        dbPlacementRouteStop second;
        second.m_pLine = line;
        second.m_iSection = 0;
        s_Placement.m_vRouteStops = {first, second};
        // The building's stop is one other routes call at already.
        s_Placement.m_vRouteUsedStops = {first};
        s_Placement.m_vRoutePieces = {{{P3f(0, 0, 0), P3f(40, 0, 0)}, 0}, {{P3f(40, 0, 0), P3f(80, 0, 0)}, 1}};
        m_Display.Update(cglTimeDesc());
        ASSERT_EQ(row.m_uQueued, routes.GetPlacementRoutes().size());
        if (row.m_uQueued == 0)
            continue;
        const dtTransportRoutePlacementEntry entry = routes.GetPlacementRoutes()[0];
        const bool valid = row.m_bValid && row.m_bManagerValid;
        for (u32 i = 0; i < 3; ++i)
            EXPECT_EQ(valid ? m_Display.m_vRouteColors[i].m_Valid : m_Display.m_vRouteColors[i].m_Invalid,
                      entry.m_aColors[i])
                << i;
        ASSERT_EQ(2u, entry.m_vStops.size());
        EXPECT_EQ(&building, entry.m_vStops[0].m_pBuilding);
        EXPECT_EQ(line, entry.m_vStops[1].m_pLine);
        ASSERT_EQ(1u, entry.m_vExistingStops.size()) << "the reused stop's key";
        EXPECT_EQ(&building, entry.m_vExistingStops[0].m_pAnchor);
        EXPECT_EQ(0, entry.m_vExistingStops[0].m_iIndex);
        EXPECT_EQ(nullptr, entry.m_vExistingStops[0].m_pSide);
        // The route display's frame: its update starts the draw list afresh.
        routes.Update(cglTimeDesc());
        routes.Render(nullptr);
        EXPECT_TRUE(routes.GetPlacementRoutes().empty()) << "one frame's preview";
        // Both stops are numbered PLACEMENT icons in the second colour.
        const dtTransportRouteDrawList::StopIcons& icons = routes.GetDrawList().GetStopIcons();
        ASSERT_EQ(2u, icons.size());
        const oxVector<dtTransportRouteStopEntry>& atBuilding = icons.at({&building, 0, nullptr, 0});
        const oxVector<dtTransportRouteStopEntry>& onRoad = icons.at({line, 0, nullptr, 0});
        ASSERT_EQ(1u, atBuilding.size());
        ASSERT_EQ(1u, onRoad.size());
        EXPECT_EQ(dtETransportRouteIconType_PLACEMENT, atBuilding[0].m_eType);
        EXPECT_EQ(dtETransportRouteIconType_PLACEMENT, onRoad[0].m_eType);
        EXPECT_EQ(1, atBuilding[0].m_iNumber);
        EXPECT_EQ(2, onRoad[0].m_iNumber);
        EXPECT_EQ(entry.m_aColors[1], atBuilding[0].m_Color);
        ASSERT_EQ(2u, routes.GetFrameIcons().size());
        EXPECT_EQ(1, std::count_if(routes.GetFrameIcons().begin(), routes.GetFrameIcons().end(),
                                   [](const dtTransportRouteIcon& icon) { return icon.m_Position.x == 40.0f; }))
            << "the building's icon at its position";
        // Each leg one placement line in its state's colour.
        ASSERT_EQ(2u, routes.GetFrameQuads().size());
        for (u32 i = 0; i < 2; ++i)
        {
            EXPECT_EQ(entry.m_aColors[i], routes.GetFrameQuads()[i].m_StartColor) << i;
            EXPECT_EQ(3.0f, routes.GetFrameQuads()[i].m_fWidth);
        }
    }
}

// The surface tool's zone hands each child surface's own placement to the update dispatch, in
// child order: the route child of a bus lines zone queues its route preview in its own context's
// colours, and a plot the surface tool drives goes down to the route of its own zone. A child
// placement without a preview entity, a current surface that is no zone and a zone held by
// another tool queue nothing; a building child has nothing to update.
TEST_F(PlacementCursor, TheSurfaceToolsZoneHandsItsChildPlacementsToTheUpdateDispatch)
{
    ceEntity* zoneEntity = NewEntity({"SSFCOSURFACEPOSITION"});
    ceEntity* plotEntity = NewEntity({"SSFCOSURFACEPOSITION"});
    ceEntity* routeEntity = NewEntity({});
    const oxVector<P3f> square = {P3f(0, 0, 0), P3f(30, 0, 0), P3f(30, 30, 0), P3f(0, 30, 0)};
    TestSurface house({ssfESurfaceType_PLACEMENTBUILDING, ssfESurfaceType_PLACEMENTSURFACE}, square);
    TestSurface route({ssfESurfaceType_PLACEMENTROUTE, ssfESurfaceType_PLACEMENTSURFACE}, square);
    TestSurface plot({ssfESurfaceType_PLACEMENTZONE, ssfESurfaceType_PLACEMENTSURFACE}, square);
    TestSurface innerRoute({ssfESurfaceType_PLACEMENTROUTE, ssfESurfaceType_PLACEMENTSURFACE}, square);
    TestSurface innerZone({ssfESurfaceType_ZONE, ssfESurfaceType_MULTIBUS}, square);
    innerZone.m_vChildren = {&innerRoute};
    TestSurface busZone({ssfESurfaceType_ZONE, ssfESurfaceType_MULTIBUS}, square);
    busZone.m_vChildren = {&house, &route, &plot};
    TestSurface plane({ssfESurfaceType_PLANE}, square);
    plane.m_vChildren = {&house, &route, &plot};
    SurfacePositionOf(plotEntity)->m_pSurface = &innerZone;
    m_pCursor->SetCursorType(dbCursorType_PLACEMENT);
    // A route placement of a child surface: one leg from x to 40 further east.
    const auto routeOf = [&](const ssfSurface* surface, bool entity, bool valid, f32 x) {
        dbPlacementSnapshot child;
        child.m_iType = dbPlacementType_ROUTE;
        child.m_pSurface = surface;
        child.m_pEntity = entity ? routeEntity : nullptr;
        child.m_bValid = valid;
        child.m_bManagerValid = true;
        child.m_vRoutePieces = {{{P3f(x, 0, 0), P3f(x + 40.f, 0, 0)}, 1}};
        return child;
    };
    dbPlacementSnapshot building;
    building.m_iType = dbPlacementType_BUILDING;
    building.m_pSurface = &house;
    building.m_pEntity = routeEntity;
    dbPlacementSnapshot plotPlacement;
    plotPlacement.m_iType = dbPlacementType_SURFACE;
    plotPlacement.m_pSurface = &plot;
    plotPlacement.m_pEntity = plotEntity;
    plotPlacement.m_vChildPlacements = {routeOf(&innerRoute, true, true, 100.f)};
    const struct
    {
        const char* m_szCase;
        s32 m_iTool;
        ssfSurface* m_pCurrent;
        std::vector<dbPlacementSnapshot> m_vChildren;
        std::vector<f32> m_vQueued; // the first leg's start of each queued preview
        bool m_bValidColours;
    } rows[] = {
        {"the bus lines zone's route",
         dbPlacementType_SURFACE,
         &busZone,
         {building, routeOf(&route, true, true, 0.f)},
         {0.f},
         true},
        {"its route invalid",
         dbPlacementType_SURFACE,
         &busZone,
         {building, routeOf(&route, true, false, 0.f)},
         {0.f},
         false},
        {"a plot's own zone's route", dbPlacementType_SURFACE, &busZone, {building, plotPlacement}, {100.f}, true},
        {"both, in child order",
         dbPlacementType_SURFACE,
         &busZone,
         {plotPlacement, routeOf(&route, true, true, 0.f)},
         {0.f, 100.f},
         true},
        {"a route without preview entity",
         dbPlacementType_SURFACE,
         &busZone,
         {routeOf(&route, false, true, 0.f)},
         {},
         true},
        {"a current surface that is no zone",
         dbPlacementType_SURFACE,
         &plane,
         {routeOf(&route, true, true, 0.f)},
         {},
         true},
        {"a zone of the plaza tool", dbPlacementType_PLAZA, &busZone, {routeOf(&route, true, true, 0.f)}, {}, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        dtTransportRouteManager routes;
        dtTransportRouteCameraSettings settings;
        settings.m_fBusLineWidth = 2.0f; // the route display keeps placement previews only with a line width
        routes.SetBusSettings(settings);
        SurfacePositionOf(zoneEntity)->m_pSurface = row.m_pCurrent;
        s_Placement = dbPlacementSnapshot();
        s_Placement.m_bActive = true;
        s_Placement.m_iType = row.m_iTool;
        s_Placement.m_pEntity = zoneEntity;
        s_Placement.m_bValid = true;
        s_Placement.m_bManagerValid = true;
        s_Placement.m_vChildPlacements = row.m_vChildren;
        m_Display.Update(cglTimeDesc());
        const auto& queued = routes.GetPlacementRoutes();
        ASSERT_EQ(row.m_vQueued.size(), queued.size());
        for (size_t i = 0; i < queued.size(); ++i)
        {
            ASSERT_EQ(1u, queued[i].m_vPieces.size());
            EXPECT_EQ(row.m_vQueued[i], queued[i].m_vPieces[0].m_vPoints.front().x) << i;
            for (u32 k = 0; k < 3; ++k)
                EXPECT_EQ(row.m_bValidColours ? m_Display.m_vRouteColors[k].m_Valid
                                              : m_Display.m_vRouteColors[k].m_Invalid,
                          queued[i].m_aColors[k])
                    << i << ", " << k;
        }
    }
    SurfacePositionOf(zoneEntity)->m_pSurface = nullptr;
    SurfacePositionOf(plotEntity)->m_pSurface = nullptr;
}
