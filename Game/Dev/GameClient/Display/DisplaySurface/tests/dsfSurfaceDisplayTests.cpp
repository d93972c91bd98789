// The surface and building-map displays over a started display: the ground geometry of a
// surface's parts under a surface group placed in the game scene, its box 20 above the highest
// point with heights that are not numbers taken from the reference, the same node and box for
// both display types, a surface without points left out; and the surface display manager: its
// settings created when missing, the outline lines and their colours, the list, the extra
// surfaces, the refresh of notification 8, the move notification and the save chunk.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "cbPools.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cmNotification.h"
#include "dbHighlightDesc.h"
#include "dsfCarpetGenerator.h"
#include "dsfCoSurfaceDisplay.h"
#include "dsfSurfaceManager.h"
#include "dsfSurfaceObjectList.h"
#include "doModelObject.h"
#include "ggNodeKinds.h"
#include "ggSurface.h"
#include "gsSceneGrid.h"
#include "sbMoveContext.h"
#include "suManager.h"
#include "suSurface.h"
#include "sltCoLayouts.h"
#include "ssfCoSurfacePosition.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "ssfPolygon.h"
#include "ssfSOPatternFill.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfacePart.h"

namespace
{
// Stands for a vertex without a height of its own.
const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

// A part that answers with its points and otherwise with constants. The points are public so that
// a test can change them under a display that is already built and then see whether a refresh
// picks them up.
class TestPart : public ssfSurfacePart
{
public:
    explicit TestPart(const oxVector<P3f>& points) : m_vPoints(points) {}
    const oxVector<P3f>& GetVertices() override { return m_vPoints; }
    const P3f& GetCentroid() override { return m_Zero; }
    const P3f& GetNormal() override { return m_Up; }
    bool GetHeight(P3f&, const P2f&, P3f&) override { return false; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    f32 ComputeArea() override { return 0.0f; }

    oxVector<P3f> m_vPoints;
    P3f m_Zero{0, 0, 0}, m_Up{0, 0, 1};
    ssfPolygon m_Outline;
};

// A surface (or, with operation, a surface operation) of given outline vertices and parts.
template <class Base>
class TestSurfaceOf : public Base
{
public:
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    ssfESurfaceType GetType() const override { return m_eType; }
    // An exact match on the type value: a surface here answers to its own type and to no broader
    // kind.
    bool IsKindOf(s32 type) const override { return type == (s32)m_eType; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }

    // The part is owned by m_vParts and listed a second time, as a bare pointer, for GetParts.
    // Each part has its own allocation, so the listed pointers stay valid when the vector grows.
    void AddPart(const oxVector<P3f>& points)
    {
        m_vParts.push_back(std::make_unique<TestPart>(points));
        m_vpParts.push_back(m_vParts.back().get());
    }

    std::vector<std::unique_ptr<TestPart>> m_vParts;
    oxVector<ssfSurfacePart*> m_vpParts;
    oxVector<P3f> m_vVertices;
    ssfPolygon m_Outline;
    ssfESurfaceType m_eType = ssfESurfaceType_PLANE;
};
using TestSurface = TestSurfaceOf<ssfSurface>;

class TestOperation : public TestSurfaceOf<ssfSurfaceOperation>
{
public:
    // The base starts as a plane. Changing the type here makes GetType and IsKindOf both report a
    // surface operation.
    TestOperation() { m_eType = ssfESurfaceType_SURFACEOPERATION; }
    u32 GetSubOperationCount() const override { return (u32)m_vpSubs.size(); }
    ssfSurfaceOperation* GetSubOperation(u32 index) const override { return m_vpSubs[index]; }
    // Not owned: a test pushes the addresses of its own operations, which have to live as long as
    // this one is outlined.
    std::vector<ssfSurfaceOperation*> m_vpSubs;
};

// The surface position of a test: its surface and reference position are the test's.
class TestPosition : public ssfCoSurfacePosition
{
public:
    // Does not call the base, so nothing is read from the entity or its prototype; the test sets
    // the surface and the reference itself after Init.
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    bool OnDestroy() override { return true; }
    ssfSurface* GetSurface() override { return m_pSurface; }
    void CopyPosition(P3f& out) const override { out = m_Reference; }
    ssfSurface* m_pSurface = nullptr;
    P3f m_Reference{0, 0, 0};
};

// A layouts component that announces its rebuild as the layouts do.
class AnnouncingLayouts : public sltCoLayouts
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    // The message carries no entity, only param 0 and null data, so the component set as
    // announcing is what tells a receiver whose layout was rebuilt. The earlier one is put back
    // afterwards, which keeps an announcement made inside another one from losing the outer
    // sender.
    void Announce()
    {
        sltCoLayouts* const outer = s_SetAnnouncing(this);
        cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, dsfSurfaceManager::E_NOTIFY_LAYOUT_REBUILT, 0, nullptr);
        s_SetAnnouncing(outer);
    }
};

class MoveListener : public ceComponentManager
{
public:
    MoveListener() { m_sName = "tdSurfaceMoveListener"; }
    // Records move broadcasts alone, so other notifications sent during a test do not disturb the
    // count.
    void OnNotify(s32 type, s32 param, void* data) override
    {
        if (type == dsfSurfaceManager::E_NOTIFY_ENTITY_MOVED)
            m_vHeard.push_back({param, data});
    }
    std::vector<std::pair<s32, void*>> m_vHeard;
};

// The corners run from (x0, y0) along x first: Square(0, 0, 2, 2, 0) gives (0,0,0), (2,0,0),
// (2,2,0), (0,2,0). With x0 < x1 and y0 < y1 the first two edges point along +x and +y, so the
// normal is +z.
oxVector<P3f> Square(f32 x0, f32 y0, f32 x1, f32 y1, f32 z)
{
    return oxVector<P3f>{P3f(x0, y0, z), P3f(x1, y0, z), P3f(x1, y1, z), P3f(x0, y1, z)};
}

// One drawn line with its end colours packed. Comparing whole vectors of these checks the drawing
// order and the direction of each line as well as its place.
struct Line
{
    P3f m_From, m_To;
    u32 m_uStart, m_uEnd;
    bool operator==(const Line& o) const
    {
        return m_From == o.m_From && m_To == o.m_To && m_uStart == o.m_uStart && m_uEnd == o.m_uEnd;
    }
};
// Packed as GetARGB returns them, with alpha in the top byte, then red, green and blue; all five
// are opaque.
constexpr u32 kGreen = 0xFF00FF00u, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kCyan = 0xFF00FFFFu,
              kMagenta = 0xFFFF00FFu;

// A started display whose game scene has a 2 km grid, and surface entities in pools bound to its
// surface display manager.
class SurfaceDisplayWorld : public dbDisplayTest
{
protected:
    // The order matters: the display has to be started before its surface manager can be fetched,
    // and the pools need that manager when they are added. The log is cleared last, so errors
    // counted later come from the test itself.
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        Settings("<Render><DisplayMode Type=\"oxString\">NORMAL</DisplayMode></Render>");
        StartDisplay();
        m_pDisplay->GetSceneManager()->GetGameSceneGrid()->SetLandscapeExtent(2000.f, 2000.f);
        m_pSurfaces = m_pDisplay->GetSurfaceManager();
        ASSERT_NE(nullptr, m_pSurfaces);
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<TestPosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        // Each display pool is given the one before it as its base: surface on base display,
        // building map on surface. This chain lets a lookup by the surface display type find a
        // building map too, which Display relies on.
        ceComponentPool* base =
            m_pWorld->AddPool<dbCoBaseDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        ceComponentPool* surface = m_pWorld->AddPool<dsfCoSurfaceDisplay>(
            "DSFCOSURFACEDISPLAY", dsfCoSurfaceDisplay::E_COMPONENT_TYPE, 0, base, m_pSurfaces);
        m_pWorld->AddPool<dsfCoBuildingMapDisplay>("DSFCOBUILDINGMAPDISPLAY", dsfCoBuildingMapDisplay::E_COMPONENT_TYPE,
                                                   0, surface, m_pSurfaces);
        m_pPlain = m_pWorld->AddPattern("SURFACE", {"SSFCOSURFACEPOSITION", "DSFCOSURFACEDISPLAY"});
        m_pMap = m_pWorld->AddPattern("BUILDINGMAP", {"SSFCOSURFACEPOSITION", "DSFCOBUILDINGMAPDISPLAY"});
        m_Log.Clear();
    }
    // The reverse of the setup: entities go while their pools and the surface manager still exist,
    // then the pools, then the display.
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_vEntities.clear();
        m_pWorld.reset();
        dbDisplayTest::TearDown();
    }
    // The surface and the reference are filled in between Init and Enable, so the display finds
    // them when enabling builds it. With buildingMap the entity takes the other pattern, whose
    // display is of the derived type. The position merely points at the surface, which stays the
    // caller's.
    ceEntity* Make(ssfSurface* surface, const P3f& reference = P3f(0, 0, 0), bool buildingMap = false)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(buildingMap ? m_pMap : m_pPlain)));
        auto* position = static_cast<TestPosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
        position->m_pSurface = surface;
        position->m_Reference = reference;
        entity->Enable();
        return entity;
    }
    static dsfCoSurfaceDisplay* Display(const ceEntity* entity)
    {
        return static_cast<dsfCoSurfaceDisplay*>(entity->GetComponent(dsfCoSurfaceDisplay::E_COMPONENT_TYPE));
    }
    // Follows the display and its node without a check, so it is for entities whose display holds
    // a node.
    static const mmAABB& Box(const ceEntity* entity)
    {
        return static_cast<const sgGraphic&>(*Display(entity)->GetNode()).GetBoundingBox();
    }
    // Collects the lines through the callback instead of drawing them. The result is empty while
    // the outlines are switched off.
    std::vector<Line> Outlines()
    {
        std::vector<Line> lines;
        m_pSurfaces->DrawOutlines([&](const P3f& from, const P3f& to, const mgColor& a, const mgColor& b) {
            lines.push_back({from, to, a.GetARGB(), b.GetARGB()});
        });
        return lines;
    }
    std::vector<dsfCoSurfaceDisplay*> Listed() const
    {
        const auto& list = m_pSurfaces->GetSurfaceDisplays();
        return std::vector<dsfCoSurfaceDisplay*>(list.begin(), list.end());
    }

    // Belongs to the display, so it is valid from SetUp until the base TearDown.
    dsfSurfaceManager* m_pSurfaces = nullptr;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pPlain = nullptr;
    ceEntityPattern* m_pMap = nullptr;
    // Held by pointer, so an entity handed out by Make keeps its address when the next one is
    // added.
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

class SurfaceDisplay : public SurfaceDisplayWorld
{};

// Carpets: entries told apart by their normal-map intensity, which their material record keeps.
class SurfaceCarpets : public SurfaceDisplayWorld
{
protected:
    // With create false the entry stays in the definition but lays no carpet. The entry is
    // returned so that a test can change it further or hand it to the generator directly.
    static sltLayoutEntryCarpetPattern* Carpet(sltLayoutDefinition& definition, sltETesselationType type, f32 intensity,
                                               bool create = true)
    {
        auto* entry = new sltLayoutEntryCarpetPattern();
        entry->SetTesselationType(type);
        entry->SetNormalMapIntensity(intensity);
        entry->SetCreateTexture(create);
        definition.AddEntry(entry);
        return entry;
    }
    // A single null covers a missing object, a missing node, a node of another class and a ground
    // surface that was not built.
    static suSurface* SurfaceOf(const doSurface* object)
    {
        const sgNodePtr node = object ? object->GetNodePtr() : sgNodePtr();
        return node && node->IsClassCompatible(ggEClassID_SURFACE) ? static_cast<ggSurface&>(*node).GetSurface()
                                                                   : nullptr;
    }
    // The normal-map intensity of the object's material, -1 without one.
    static f32 Intensity(const doSurface* object)
    {
        const suSurface* surface = SurfaceOf(object);
        const suManager* manager = suManager::s_GetInstance();
        // A negative index means that the surface has no material, and it must not reach
        // GetMaterial. The -1 returned then cannot be mistaken for an entry, as the intensities
        // used in these tests lie between 0.1 and 0.75.
        const suMaterial* material = surface && manager && surface->GetMaterialIndex() >= 0
                                         ? manager->GetMaterial(surface->GetMaterialIndex())
                                         : nullptr;
        return material ? material->m_fNormalMapIntensity : -1.0f;
    }
    // Looks for the address alone and does not read the operation, so it can also be asked about
    // one that may be gone.
    bool Registered(ssfSurfaceOperation* operation) const
    {
        const auto& list = m_pSurfaces->GetRegisteredOperations();
        return std::find(list.begin(), list.end(), operation) != list.end();
    }
};
class SurfaceManager : public SurfaceDisplayWorld
{};
} // namespace

TEST_F(SurfaceDisplay, PartsBecomeSurfacesUnderAGroupWhoseBoxReachesTwentyAboveWithNaNHeightsAtTheReference)
{
    TestSurface surface;
    // The second vertex has no height. Read at the reference height 3 it becomes the lowest point
    // of the whole surface, below the 5 and 7 of the others, so the box shows whether it was
    // replaced.
    surface.AddPart(oxVector<P3f>{P3f(0, 0, 5), P3f(10, 0, kNaN), P3f(10, 10, 7)});
    surface.AddPart(oxVector<P3f>{P3f(10, 10, 7), P3f(0, 10, 5), P3f(0, 0, 5)});
    ceEntity* entity = Make(&surface, P3f(4, 4, 3));
    dsfCoSurfaceDisplay* display = Display(entity);
    const sgNodePtr node = display->GetNode();
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->IsClassCompatible(ggEClassID_SURFACE_GROUP));
    EXPECT_EQ(std::string("CoSurfaceDisplay"), node->GetName().c_str());
    // The user data leads from the node to the owner record, and the record to the component:
    // together they are the way back from a scene node to its display.
    EXPECT_EQ(&display->GetOwnerRecord(), node->GetUserData());
    EXPECT_EQ(display, display->GetOwnerRecord().GetComponent());
    EXPECT_TRUE(display->IsInScene());
    // The bottom is the replaced height 3; the top is the highest point 7 plus 20, which gives 27.
    EXPECT_EQ(P3f(0, 0, 3), Box(entity).p0);
    EXPECT_EQ(P3f(10, 10, 27), Box(entity).p1);
    // The sphere follows from the box: the centre height is (3 + 27) / 2 = 15, and the radius is
    // half the diagonal of a 10 by 10 by 24 box, about 13.93.
    const mmSphere& sphere = static_cast<const sgGraphic&>(*node).GetBoundingSphere();
    EXPECT_EQ(P3f(5, 5, 15), sphere.center);
    EXPECT_NEAR(0.5f * std::sqrt(100.f + 100.f + 576.f), sphere.radius, 1e-4f);
    // One surface object per part, each a ground surface built from its part with the owner record;
    // the group's children went into the surface grid's cells.
    ASSERT_EQ(2u, display->GetSurfaceObjects().GetCount());
    for (u32 i = 0; i < 2; ++i)
    {
        const sgNodePtr part = display->GetSurfaceObjects().GetObject(i)->GetNodePtr();
        ASSERT_TRUE(part);
        EXPECT_TRUE(part->IsClassCompatible(ggEClassID_SURFACE));
        EXPECT_EQ(&display->GetOwnerRecord(), part->GetUserData());
        EXPECT_NE(nullptr, static_cast<ggSurface&>(*part).GetSurface());
        // The cell number itself is not checked; that the lookup succeeds shows that the grid
        // holds the part's node.
        u16 cell = 0;
        EXPECT_TRUE(m_pDisplay->GetSceneManager()->GetGameSceneGrid()->GetSurfaceGrid().GetNodeCell(part.Get(), cell));
    }
    // A refresh builds the same again.
    display->Refresh();
    EXPECT_EQ(node, display->GetNode());
    EXPECT_EQ(2u, display->GetSurfaceObjects().GetCount());
    EXPECT_EQ(P3f(10, 10, 27), Box(entity).p1);
}

TEST_F(SurfaceDisplay, ABuildingMapAndASurfaceDisplayOfOneSurfaceGiveTheSameNodeAndBox)
{
    TestSurface surface;
    surface.AddPart(Square(-5, -5, 5, 5, 2));
    ceEntity* plain = Make(&surface);
    ceEntity* map = Make(&surface, P3f(0, 0, 0), true);
    ASSERT_NE(nullptr, Display(map));
    // Shows that the second display really comes from the building-map pool. Otherwise the
    // comparisons below could pass with two plain surface displays.
    EXPECT_EQ(dsfCoBuildingMapDisplay::E_COMPONENT_TYPE, Display(map)->GetPool()->GetTypeId());
    for (ceEntity* entity : {plain, map})
    {
        ASSERT_TRUE(Display(entity)->GetNode());
        EXPECT_TRUE(Display(entity)->GetNode()->IsClassCompatible(ggEClassID_SURFACE_GROUP));
        EXPECT_EQ(std::string("CoSurfaceDisplay"), Display(entity)->GetNode()->GetName().c_str());
        EXPECT_TRUE(Display(entity)->IsInScene());
    }
    EXPECT_EQ(Box(plain).p0, Box(map).p0);
    EXPECT_EQ(Box(plain).p1, Box(map).p1);
    // The part lies at height 2, so the box ends at 2 + 20 = 22.
    EXPECT_EQ(P3f(5, 5, 22), Box(map).p1);
}

TEST_F(SurfaceDisplay, ASurfaceWithoutPointsStaysOutOfTheSceneUntilARefreshFindsSome)
{
    TestSurface surface;
    ceEntity* entity = Make(&surface);
    // The group node exists even without parts, but with no point to measure a box from it is not
    // placed in the scene.
    EXPECT_TRUE(Display(entity)->GetNode());
    EXPECT_FALSE(Display(entity)->IsInScene());
    surface.AddPart(Square(0, 0, 4, 4, 1));
    Display(entity)->Refresh();
    EXPECT_TRUE(Display(entity)->IsInScene());
    // Destroyed: out of the scene, no node, no objects, and the part's cell given back.
    const sgNodePtr part = Display(entity)->GetSurfaceObjects().GetObject(0)->GetNodePtr();
    // The node pointer taken above outlasts the display's objects, so the node can still be looked
    // up in the grid and asked for its user data afterwards.
    ceTestWorld::DestroyEntities(m_vEntities);
    u16 cell = 0;
    EXPECT_FALSE(m_pDisplay->GetSceneManager()->GetGameSceneGrid()->GetSurfaceGrid().GetNodeCell(part.Get(), cell));
    // Clearing the surface objects nulls the user data, so a node that outlives its display does
    // not point at an owner record that is gone.
    EXPECT_EQ(nullptr, part->GetUserData());
}

TEST_F(SurfaceManager, MissingSettingsAreCreatedWithTheirDefaultsAndOutlinesStayOff)
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    // Each variable starts as the opposite of the default expected below, so a read that reports
    // success but writes nothing is noticed.
    bool outline = true, triangle = true, carpet = false;
    EXPECT_TRUE(settings->GetBool("Render/Surface/Outline", outline));
    EXPECT_TRUE(settings->GetBool("Render/Surface/Triangle", triangle));
    EXPECT_TRUE(settings->GetBool("Render/Surface/Carpet", carpet));
    EXPECT_FALSE(outline);
    EXPECT_FALSE(triangle);
    EXPECT_TRUE(carpet);
    P3f axes;
    EXPECT_TRUE(settings->GetPoint("Render/Surface/CarpetMappingCoefAxes", axes));
    EXPECT_EQ(P3f(0.8f, 0.8f, -1.0f), axes);
    EXPECT_EQ(P3f(0.8f, 0.8f, -1.0f), *m_pSurfaces->GetCarpetMappingAxes());
    // The class initialises the carpet switch to false and the outline switch to true, the reverse
    // of what is expected here, so these two checks also show that the manager took its values
    // from the settings.
    EXPECT_TRUE(*m_pSurfaces->IsCarpetGenerated());
    EXPECT_FALSE(m_pSurfaces->IsOutlineDrawn());
    // The class property set names the two switches.
    ASSERT_NE(nullptr, m_pSurfaces->GetProperty("Draw Surface Outline"));
    ASSERT_NE(nullptr, m_pSurfaces->GetProperty("Generate Carpet"));

    TestSurface surface;
    // The surface has vertices to outline, so the empty result comes from the switch and not from
    // a lack of lines.
    surface.m_vVertices = Square(0, 0, 1, 1, 0);
    Make(&surface);
    EXPECT_TRUE(Outlines().empty());
}

TEST_F(SurfaceManager, OutlinesCloseOnTheFirstVertexInTheColoursOfTheirKind)
{
    TestSurface plain;
    plain.m_vVertices = oxVector<P3f>{P3f(0, 0, 0), P3f(1, 0, 0), P3f(0, 1, 0)};
    TestOperation operation;
    operation.m_vVertices = oxVector<P3f>{P3f(5, 0, 0), P3f(6, 0, 0), P3f(5, 1, 0)};
    TestOperation sub;
    // Two vertices still make a closed outline: one line there and one back, as subLines expects.
    sub.m_vVertices = oxVector<P3f>{P3f(7, 0, 0), P3f(8, 0, 0)};
    operation.m_vpSubs.push_back(&sub);
    const P3f p[] = {P3f(0, 0, 0), P3f(1, 0, 0), P3f(0, 1, 0)};
    const P3f o[] = {P3f(5, 0, 0), P3f(6, 0, 0), P3f(5, 1, 0)};
    const std::vector<Line> plainLines = {
        {p[0], p[1], kBlue, kBlue}, {p[1], p[2], kBlue, kBlue}, {p[2], p[0], kBlue, kBlue}};
    const std::vector<Line> operationLines = {
        {o[0], o[1], kGreen, kRed}, {o[1], o[2], kGreen, kRed}, {o[2], o[0], kGreen, kRed}};
    const std::vector<Line> subLines = {{P3f(7, 0, 0), P3f(8, 0, 0), kCyan, kMagenta},
                                        {P3f(8, 0, 0), P3f(7, 0, 0), kCyan, kMagenta}};
    std::vector<Line> withSubs = operationLines;
    withSubs.insert(withSubs.end(), subLines.begin(), subLines.end());
    // The triangles switch matters for operations alone: the plane gives the same three lines in
    // both rows, while the operation goes from three to five with its sub-surface.
    const struct
    {
        const char* name;
        ssfSurface* surface;
        bool triangles;
        std::vector<Line> expected;
    } rows[] = {
        {"a plane", &plain, false, plainLines},
        {"a plane with the triangles on", &plain, true, plainLines},
        {"an operation", &operation, false, operationLines},
        {"an operation with its sub-surfaces", &operation, true, withSubs},
    };
    m_pSurfaces->SetOutlineDrawn(true);
    for (const auto& row : rows)
    {
        m_pSurfaces->SetTrianglesDrawn(row.triangles);
        std::vector<Line> lines;
        m_pSurfaces->OutlineSurface(*row.surface, [&](const P3f& a, const P3f& b, const mgColor& s, const mgColor& e) {
            lines.push_back({a, b, s.GetARGB(), e.GetARGB()});
        });
        EXPECT_EQ(row.expected, lines) << row.name;
    }
    // The displays' surfaces in list order, then the extra surfaces; an extra one added twice is
    // drawn once.
    m_pSurfaces->SetTrianglesDrawn(false);
    // The operation becomes a display's surface here, while the plane is only an extra one, so the
    // order of the lines shows which list is drawn first.
    Make(&operation);
    m_pSurfaces->AddExtraSurface(&plain);
    m_pSurfaces->AddExtraSurface(&plain);
    EXPECT_EQ(1u, m_pSurfaces->GetExtraSurfaces().size());
    // Three green-to-red lines and then three blue ones, six in all. With the triangles off the
    // sub-surface adds nothing.
    std::vector<Line> both = operationLines;
    both.insert(both.end(), plainLines.begin(), plainLines.end());
    EXPECT_EQ(both, Outlines());
    m_pSurfaces->RemoveExtraSurface(&plain);
    EXPECT_EQ(operationLines, Outlines());
}

TEST_F(SurfaceManager, DisplaysOfBothTypesAreListedOnceAndLeaveInOrder)
{
    TestSurface surface;
    ceEntity* a = Make(&surface);
    ceEntity* b = Make(&surface, P3f(0, 0, 0), true);
    ceEntity* c = Make(&surface);
    EXPECT_EQ((std::vector<dsfCoSurfaceDisplay*>{Display(a), Display(b), Display(c)}), Listed());
    // Enabling has already listed the display, so this second call has to leave the count at
    // three.
    m_pSurfaces->OnComponentAdded(a, Display(a));
    EXPECT_EQ(3u, Listed().size());
    // Disabling takes one display out and keeps the others in order. Filling the gap with the last
    // entry would give c before b and fail here.
    a->Disable();
    EXPECT_EQ((std::vector<dsfCoSurfaceDisplay*>{Display(b), Display(c)}), Listed());
    // The argument decides: 1 leaves the two remaining displays listed and 0 empties the list,
    // even though their entities are still enabled.
    m_pSurfaces->Reset(1);
    EXPECT_EQ(2u, Listed().size());
    m_pSurfaces->Reset(0);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(SurfaceManager, ALayoutRebuildRefreshesItsEntitysDisplayAndMovesAreAnnounced)
{
    TestSurface surface;
    surface.AddPart(Square(0, 0, 2, 2, 0));
    ceEntity* entity = Make(&surface);
    EXPECT_EQ(P3f(2, 2, 20), Box(entity).p1);
    // Changing the points does nothing by itself; the box follows when the display refreshes. The
    // highest point is then at 1, so the new top is 1 + 20 = 21.
    surface.m_vParts[0]->m_vPoints = Square(0, 0, 6, 6, 1);
    // Created by hand on the entity, outside any pool and without a prototype: for the
    // announcement it only has to know which entity it belongs to.
    AnnouncingLayouts layouts;
    layouts.Create(entity, nullptr);
    layouts.Announce();
    EXPECT_EQ(P3f(6, 6, 21), Box(entity).p1);
    // Other notifications change nothing.
    surface.m_vParts[0]->m_vPoints = Square(0, 0, 9, 9, 1);
    // The points were changed first, so a refresh by mistake would show as a box reaching to 9
    // instead of 6.
    m_pSurfaces->OnNotify(9, 0, nullptr);
    EXPECT_EQ(P3f(6, 6, 21), Box(entity).p1);

    MoveListener listener;
    ASSERT_TRUE(listener.Init());
    m_pSurfaces->OnEntityMoved(entity, sbMoveContext());
    // This entity has no surface display, so its move must not be broadcast; of the two calls only
    // the first is heard.
    ceEntity other;
    m_pSurfaces->OnEntityMoved(&other, sbMoveContext());
    ASSERT_EQ(1u, listener.m_vHeard.size());
    EXPECT_EQ(0, listener.m_vHeard[0].first);
    EXPECT_EQ(entity, listener.m_vHeard[0].second);
    // The listener is a local of the test, so it has to exit before it goes out of scope.
    listener.Exit();
}

TEST_F(SurfaceManager, TheChunkHoldsTheListOnlyForTheGameAndRefusesForgedCounts)
{
    TestSurface surface;
    ceEntity* a = Make(&surface);
    ceEntity* b = Make(&surface, P3f(0, 0, 0), true);
    // Registers a and then b, which makes them the references 1 and 2. Writing and reading both go
    // through this, so the numbers in the chunk agree.
    auto number = [&](cbSave& save) {
        for (ceEntity* entity : {a, b})
            save.RegisterObject(static_cast<const ceComponent*>(Display(entity)), ceSaveTag::E_COMPONENT,
                                (u32)Display(entity)->GetPool()->GetTypeId());
    };
    auto write = [&](s32 header) {
        auto out = sbNewWriter();
        cbSave save(21, header);
        // The registrations go to a stream that is thrown away, so out holds the manager's chunk
        // and nothing else.
        save.SetStream(sbNewWriter());
        number(save);
        save.SetStream(out);
        EXPECT_TRUE(m_pSurfaces->SceneSerialize(*out, save));
        return sbBytesOf(*out);
    };
    auto read = [&](const std::vector<u8>& bytes, s32 header) {
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(21, header);
        load.SetStream(in);
        const bool ok = m_pSurfaces->SceneSerialize(*in, load);
        // On loading, the ids 1 and 2 for a and b come from a stream of their own. The list was
        // read before either display was registered, so its references become pointers only in
        // ResolvePointers.
        const u32 ids[] = {1, 2};
        load.SetStream(sbReaderOf(ids, sizeof(ids)));
        number(load);
        load.ResolvePointers(true);
        // Success also requires that the chunk was read to its last byte.
        return ok && in->Tell() == in->GetSize();
    };
    // With the header value 1 the manager still writes its chunk, at version 0, but without a
    // count or references.
    EXPECT_EQ(sbChunkBytes(0, [](oxStreamIO&) {}), write(1));
    const std::vector<u8> game = write(0);
    // The body is the count 2 followed by the references 1 and 2, in list order.
    EXPECT_EQ(sbChunkBytes(0,
                           [](oxStreamIO& out) {
                               u32 values[] = {2, 1, 2};
                               for (u32& v : values)
                                   out.SerializeU32(v);
                           }),
              game);
    m_pSurfaces->Reset(0);
    ASSERT_TRUE(read(game, 0));
    EXPECT_EQ((std::vector<dsfCoSurfaceDisplay*>{Display(a), Display(b)}), Listed());
    // The empty chunk of older saves holds no list.
    m_pSurfaces->Reset(0);
    EXPECT_TRUE(read(sbChunkBytes(0, [](oxStreamIO&) {}), 0));
    EXPECT_TRUE(Listed().empty());
    // The count claims fifty million references and none follow. The load has to fail and leave
    // the list empty instead of making room for them.
    const std::vector<u8> forged = sbChunkBytes(0, [](oxStreamIO& out) {
        u32 count = 50000000;
        out.SerializeU32(count);
    });
    EXPECT_FALSE(read(forged, 0));
    EXPECT_TRUE(Listed().empty());
    // One error over the whole test: the refused count is reported, while the chunk with no body
    // is read without a complaint.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(SurfaceCarpets, EntriesWithoutNewPointsSplitTheirTrianglesByNormalIntoThreeMeshesVerticalFirst)
{
    ASSERT_NE(nullptr, suManager::s_GetInstance());
    sltLayoutDefinition definition;
    sltLayoutEntryCarpetPattern* entry = Carpet(definition, sltETesselationType_NONEWPOINTS, 0.25f);
    sltLayoutEntryCarpetPattern* fundament = Carpet(definition, sltETesselationType_FUNDAMENT, 0.75f);
    // A floor (normal z), a wall facing x sharing two floor corners, a wall facing y, and a slope
    // whose normal (-0.6, 0, -0.8) is below the x coefficient 0.8 and so goes to z.
    const oxVector<P3f> points{P3f(0, 0, 0), P3f(4, 0, 0), P3f(4, 4, 0),  P3f(4, 0, 3),  P3f(0, 8, 0),
                               P3f(4, 8, 0), P3f(0, 8, 3), P3f(10, 0, 0), P3f(10, 4, 0), P3f(14, 0, -3)};
    // The winding gives the normals: floor (0, 0, 1), x wall (1, 0, 0), y wall (0, -1, 0). The y
    // wall still goes to the y mesh, so the sign of a normal does not decide its axis.
    const oxVector<u16> floor{0, 1, 2}, wallX{1, 2, 3}, wallY{4, 5, 6}, slope{7, 8, 9};
    const struct
    {
        const char* name;
        std::vector<oxVector<u16>> triangles;
        // The meshes come in the order z, y, x, numbered 2, 1, 0. An axis without triangles gets
        // no object, so the floor alone makes one.
        std::vector<u32> axes;   // of the objects, in list order
        // Floor and slope share the z mesh: six different points and the closing one make 7. Each
        // wall has 3 + 1 = 4, with its own copies of the corners it shares with the floor.
        std::vector<u32> counts; // their vertex counts (the surface closes its point list)
    } rows[] = {
        {"floor, walls and slope", {floor, wallX, wallY, slope}, {2, 1, 0}, {7, 4, 4}},
        {"the floor only", {floor}, {2}, {4}},
        {"a wall facing x only", {wallX}, {0}, {4}},
    };
    for (const auto& row : rows)
    {
        oxVector<u16> triangles;
        for (const oxVector<u16>& triangle : row.triangles)
            triangles.insert(triangles.end(), triangle.begin(), triangle.end());
        dsfCarpetGenerator carpets;
        carpets.CreateEntryObjects(*entry, *fundament, points, triangles, sltETesselationType_NONEWPOINTS);
        ASSERT_EQ(row.axes.size(), carpets.GetCount()) << row.name;
        for (u32 i = 0; i < carpets.GetCount(); ++i)
        {
            const suSurface* surface = SurfaceOf(carpets.GetObject(i));
            ASSERT_NE(nullptr, surface) << row.name << " " << i;
            EXPECT_EQ(row.axes[i], surface->GetTexCoordMode()) << row.name << " " << i;
            EXPECT_EQ((u32)suEKind_FLAT, surface->GetKind()) << row.name << " " << i;
            EXPECT_EQ(row.counts[i], surface->GetVertices().size()) << row.name << " " << i;
            // The vertical mesh wears the entry, the two others the fundament.
            EXPECT_FLOAT_EQ(row.axes[i] == 2 ? 0.25f : 0.75f, Intensity(carpets.GetObject(i))) << row.name << " " << i;
        }
        EXPECT_TRUE(carpets.Clear());
        EXPECT_EQ(0u, carpets.GetCount());
    }

    // An entry that adds points lays one outline surface with its tessellation, tiling and the
    // outline axis, in its own material.
    entry->SetTilingType(sltETextureTilingType_ORIENTEDANDSCALED);
    dsfCarpetGenerator carpets;
    // The tessellation passed as the last argument decides, not the entry's own, which is still
    // the one without new points. The triangle list may be empty, since the outline points are all
    // that this way needs.
    carpets.CreateEntryObjects(*entry, *fundament, Square(0, 0, 4, 4, 0), oxVector<u16>(), sltETesselationType_TERRAIN);
    ASSERT_EQ(1u, carpets.GetCount());
    const suSurface* outline = SurfaceOf(carpets.GetObject(0));
    ASSERT_NE(nullptr, outline);
    EXPECT_EQ((u32)sltETesselationType_TERRAIN, outline->GetKind());
    EXPECT_EQ((u32)sltETextureTilingType_ORIENTEDANDSCALED, outline->GetTechniqueKind());
    // Mode 3 is the outline's, beside 0, 1 and 2 for the x, y and z meshes.
    EXPECT_EQ(3u, outline->GetTexCoordMode());
    EXPECT_FLOAT_EQ(0.25f, Intensity(carpets.GetObject(0)));
    EXPECT_TRUE(carpets.Clear());
}

TEST_F(SurfaceCarpets, APatternFillLaysItsCreatedEntriesAndIsRegisteredUnlessAPreviewOrWithoutPoints)
{
    sltLayoutDefinition withFundament, plainOnly, notCreated;
    Carpet(withFundament, sltETesselationType_NONEWPOINTS, 0.1f);
    // Present but not created, so 0.2 must not turn up among the intensities of any row.
    Carpet(withFundament, sltETesselationType_TERRAIN, 0.2f, false);
    Carpet(withFundament, sltETesselationType_FUNDAMENT, 0.3f);
    Carpet(plainOnly, sltETesselationType_NONEWPOINTS, 0.4f);
    Carpet(notCreated, sltETesselationType_NONEWPOINTS, 0.5f, false);
    struct Row
    {
        const char* name;
        sltLayoutDefinition* definition; // null: no link
        // The three switches of a row: preview goes into the fill's flag, generate into the
        // manager's carpet switch, and without points the fill is never created.
        bool preview, generate, points;
        std::vector<f32> intensities; // of the objects, in list order
        // Does not depend on whether anything was laid: with the carpets off, without a source or
        // with an entry that is not created, the list of objects is empty and the fill is
        // registered all the same.
        bool registered;
    };
    const Row rows[] = {
        // The flat fill lays one vertical mesh per entry without new points; the fundament lays
        // its outline.
        {"an entry and a fundament", &withFundament, false, true, true, {0.1f, 0.3f}, true},
        {"no fundament: the first entry once more as one", &plainOnly, false, true, true, {0.4f, 0.4f}, true},
        {"the main entry not created", &notCreated, false, true, true, {}, true},
        {"no source", nullptr, false, true, true, {}, true},
        {"carpets switched off", &withFundament, false, false, true, {}, true},
        {"a preview", &withFundament, true, true, true, {}, false},
        {"no points", &withFundament, false, true, false, {}, false},
    };
    for (const Row& row : rows)
    {
        ssfSOPatternFill fill;
        if (row.points)
        {
            ASSERT_TRUE(fill.Create(Square(0, 0, 6, 6, 0))) << row.name;
        }
        if (row.definition)
        {
            ASSERT_TRUE(fill.LinkTo(row.definition)) << row.name;
        }
        fill.SetFlag(row.preview);
        *m_pSurfaces->IsCarpetGenerated() = row.generate;
        // A new generator for each row, so its counts start at zero and nothing carries over from
        // the row before.
        dsfCarpetGenerator carpets;
        oxVector<ssfSurfaceOperation*> operations{&fill};
        EXPECT_TRUE(carpets.Generate(operations)) << row.name;
        ASSERT_EQ(row.intensities.size(), carpets.GetCount()) << row.name;
        for (u32 i = 0; i < carpets.GetCount(); ++i)
            EXPECT_FLOAT_EQ(row.intensities[i], Intensity(carpets.GetObject(i))) << row.name << " " << i;
        EXPECT_EQ(row.registered, Registered(&fill)) << row.name;
        // The generator keeps a list of what it registered beside the manager's; the two have to
        // agree for each row.
        EXPECT_EQ(row.registered ? 1u : 0u, carpets.GetRegisteredOperations().size()) << row.name;
        // Clear comes before the fill is destroyed: it takes the fill out of the manager's list,
        // which holds a bare pointer that the outlines would otherwise still follow.
        EXPECT_TRUE(carpets.Clear());
        EXPECT_FALSE(Registered(&fill)) << row.name;
        fill.Destroy();
    }

    // An operation that is not a pattern fill is passed over.
    TestOperation other;
    // The operation has points and the carpets are switched on, so its kind is the only reason
    // left for nothing being laid.
    other.m_vVertices = Square(0, 0, 1, 1, 0);
    *m_pSurfaces->IsCarpetGenerated() = true;
    dsfCarpetGenerator carpets;
    carpets.GenerateOperation(other);
    EXPECT_EQ(0u, carpets.GetCount());
    EXPECT_FALSE(Registered(&other));
}

TEST_F(SurfaceCarpets, TheDisplayTakesItsCarpetsAndOutlinesTheirOperationOnlyWhileItHoldsThem)
{
    sltLayoutDefinition definition;
    Carpet(definition, sltETesselationType_NONEWPOINTS, 0.4f);
    // The surface position owns its operations.
    auto* fill = OX_NEW(E_POOL_SIM) ssfSOPatternFill();
    ASSERT_TRUE(fill->Create(Square(0, 0, 6, 6, 0)));
    ASSERT_TRUE(fill->LinkTo(&definition));
    TestSurface surface;
    surface.AddPart(Square(0, 0, 6, 6, 0));
    surface.m_vVertices = Square(0, 0, 6, 6, 0);
    // Assembled by hand and not through Make, because the operation has to be in the position's
    // list before Enable, which is when the display generates its carpets.
    m_vEntities.push_back(std::make_unique<ceEntity>());
    ceEntity* entity = m_vEntities.back().get();
    ASSERT_TRUE(entity->Init(m_pWorld->AddPrototype(m_pPlain)));
    auto* position = static_cast<TestPosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    position->m_pSurface = &surface;
    position->GetSurfaces().push_back(fill);
    entity->Enable();

    dsfCoSurfaceDisplay* display = Display(entity);
    // The definition has no fundament, so its single entry is laid twice: once as itself and once
    // in the fundament's place.
    ASSERT_EQ(2u, display->GetCarpets().GetCount());
    for (u32 i = 0; i < 2; ++i)
    {
        const sgNodePtr node = display->GetCarpets().GetObject(i)->GetNodePtr();
        ASSERT_TRUE(node);
        // The carpets have to hang under a parent node and carry the display's owner record, just
        // like the surface objects of the parts.
        EXPECT_NE(nullptr, node->GetParent()) << i;
        EXPECT_EQ(&display->GetOwnerRecord(), node->GetUserData()) << i;
    }
    // A refresh lays them again, no more.
    display->Refresh();
    EXPECT_EQ(2u, display->GetCarpets().GetCount());
    EXPECT_TRUE(Registered(fill));
    m_pSurfaces->SetOutlineDrawn(true);
    // The surface's own outline and the operation's.
    EXPECT_EQ(4u + 4u, Outlines().size());
    // The highlight reaches every carpet.
    dbHighlightDesc highlight;
    highlight.m_bEnabled = true;
    display->SetHighlight(highlight);
    for (u32 i = 0; i < 2; ++i)
        EXPECT_EQ((u32)suETechnique_DEFAULT_HIGHLIGHTED,
                  SurfaceOf(display->GetCarpets().GetObject(i))->GetTechniqueKind());

    // The entity let go of its operation: it is no longer read for the outlines, though the display
    // has not refreshed yet.
    position->GetSurfaces().clear();
    // Down from eight lines to four with no refresh in between, so whether the entity still holds
    // the operation has to be checked at the time of drawing.
    EXPECT_EQ(4u, Outlines().size());
    // Given back to its owner before the entity is destroyed; until then only the local pointer
    // holds the fill.
    position->GetSurfaces().push_back(fill);
    ceTestWorld::DestroyEntities(m_vEntities);
    // Destroying the entity has to withdraw the registration as well. From here on the fill may be
    // gone, so only its address is used.
    EXPECT_FALSE(Registered(fill));
}
