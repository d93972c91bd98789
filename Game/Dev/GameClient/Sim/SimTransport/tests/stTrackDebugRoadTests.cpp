// The road network's debug drawing through the device-less 3D drawer, with
// the texts caught by the simulation links' debug-text entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mgShape3D.h"
#include "sbSimLinks.h"
#include "sclTransportLineShape.h"
#include "stConnectorJunction.h"
#include "stJunctionTestKit.h"
#include "stTransportManager.h"
#include "strTrackManager.h"

namespace
{
struct TrackDebugRoadText
{
    P3f m_Position;
    mgColor m_Color;
    // Holds its own copy, so the text stays readable after the caller's buffer has gone.
    std::string m_sText;
};
// Global because the debug-text entry is a plain function pointer and cannot carry a fixture with
// it. The fixture empties it before and after each test.
std::vector<TrackDebugRoadText> g_vTrackDebugRoadTexts;

void TrackDebugRoadWrite(const P3f& position, const mgColor& color, const char* text)
{
    // A null text is stored as an empty one, since a std::string must not be built from a null
    // pointer.
    g_vTrackDebugRoadTexts.push_back({position, color, text ? text : ""});
}

// Routes the debug texts into the global list and owns the transport manager that draws. Tests
// build the road with Network, switch render options on and then call DebugRender on an empty
// shape.
class TrackDebugRoad : public stJunctionTestKit
{
protected:
    void SetUp() override
    {
        stJunctionTestKit::SetUp();
        g_vTrackDebugRoadTexts.clear();
        // The links object is shared by the whole process. TearDown sets the entry back to null so
        // that later tests do not write into this list.
        sbSimLinks::s_Get().m_pfnDebugText = &TrackDebugRoadWrite;
        m_pTransport = std::make_unique<stTransportManager>(nullptr);
    }
    void TearDown() override
    {
        // The manager has the kit's junction and line registered, so it goes before the base class
        // tears the kit down.
        m_pTransport.reset();
        sbSimLinks::s_Get().m_pfnDebugText = nullptr;
        g_vTrackDebugRoadTexts.clear();
        stJunctionTestKit::TearDown();
    }
    // A junction at the origin with a three-section line out of it, both registered.
    stCoTransportLine& Network()
    {
        stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 2));
        stCoTransportLine& line = MakeLineOutOf(junction, P3f(120, 0, 2), 3);
        // These types decide the pattern tags the tests expect: BEGINBORDER gives INTERN0,
        // RUNBEGIN gives LIMIT0 and NONE gives no tag (-1).
        const stETransportSectionType types[3] = {stETransportSectionType_BEGINBORDER, stETransportSectionType_RUNBEGIN,
                                                  stETransportSectionType_NONE};
        for (u32 i = 0; i < 3; ++i)
            line.EditSections(false)[i].SetType(types[i]);
        // Only section 0 is reversed, so it alone shows "REV" while the other two show "-".
        line.EditSections(false)[0].SetReversed(true);
        m_pTransport->OnComponentAdded(nullptr, &junction);
        m_pTransport->OnComponentAdded(nullptr, &line);
        return line;
    }
    void SetAllFlags(bool on)
    {
        // The cast relies on the options being numbered from 0 without gaps up to E_RENDER_COUNT.
        for (u32 i = 0; i < stTransportManager::E_RENDER_COUNT; ++i)
            m_pTransport->SetRenderOption((stTransportManager::E_RENDER)i, on);
    }
    static size_t CountLines(const mgShape3D& shape, const mgColor& color)
    {
        size_t count = 0;
        for (const mgShape3D::Line& line : shape.GetLines())
            count += line.m_FromColor == color ? 1 : 0;
        return count;
    }

    std::unique_ptr<stTransportManager> m_pTransport;
};
} // namespace

TEST(TrackDebugRoadTables, SectionBarColoursAndPatternTagNames)
{
    struct Row
    {
        s32 m_iTag;
        mgColor m_Color;
        const char* m_pName;
    };
    // Tags -1 to 6 have names. The rows for 7 and -2 lie just outside that range on either side
    // and expect white and a null name.
    const Row rows[] = {
        {-1, mgColor(255, 255, 255, 255), "NONE"}, {0, mgColor(0, 128, 0, 255), "INTERN0"},
        {1, mgColor(0, 128, 0, 255), "INTERN1"},   {2, mgColor(0, 0, 0, 255), "EXTERN0"},
        {3, mgColor(0, 0, 0, 255), "EXTERN1"},     {4, mgColor(0, 64, 255, 255), "LIMIT0"},
        {5, mgColor(0, 128, 255, 255), "LIMIT1"},  {6, mgColor(0, 0, 255, 255), "LIMIT"},
        {7, mgColor(255, 255, 255, 255), nullptr}, {-2, mgColor(255, 255, 255, 255), nullptr},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_Color, stTransportManager::s_GetSectionBarColor(row.m_iTag)) << row.m_iTag;
        const char* name = stTransportManager::s_GetPatternTagName(row.m_iTag);
        // A null name is turned into "(none)", which differs from the real name "NONE" of tag -1,
        // so the two cannot be mistaken for each other.
        EXPECT_EQ(std::string(row.m_pName ? row.m_pName : "(none)"), std::string(name ? name : "(none)"));
    }
}

TEST_F(TrackDebugRoad, WithEveryFlagOffOnlyTheSubManagersDraw)
{
    stCoTransportLine& line = Network();
    // This manager is not handed to m_pTransport. DebugRender finds it by itself, which is why it
    // has to be initialised before drawing and exited before the local ends.
    strTrackManager tracks;
    tracks.Init();
    tracks.GetConnectors().push_back(line.GetConnector());
    // This flag belongs to the track manager and is not one of the transport manager's render
    // options, so SetAllFlags(false) leaves it on.
    tracks.m_bRenderPlug = true;
    SetAllFlags(false);
    mgShape3D shape;
    m_pTransport->DebugRender(shape);
    // The track manager's plug spheres of the line's two end plugs, nothing else.
    ASSERT_EQ(2u, shape.GetShapes().size());
    for (const mgShape3D::Shape& sphere : shape.GetShapes())
        EXPECT_EQ(mgShape3D::Shape::E_SPHERE, sphere.m_eKind);
    EXPECT_TRUE(shape.GetLines().empty());
    EXPECT_TRUE(g_vTrackDebugRoadTexts.empty());
    tracks.Exit();
}

TEST_F(TrackDebugRoad, RoadShapeDrawsJunctionCubeOutlinesAndBarsByTag)
{
    stCoTransportLine& line = Network();
    m_pTransport->SetRenderOption(stTransportManager::E_RENDER_ROAD_SHAPE, true);
    mgShape3D shape;
    m_pTransport->DebugRender(shape);
    ASSERT_FALSE(shape.GetShapes().empty());
    // The junction's cube must be the first shape drawn, because it is picked by position and not
    // searched for.
    const mgShape3D::Shape& cube = shape.GetShapes()[0];
    EXPECT_EQ(mgShape3D::Shape::E_CUBE, cube.m_eKind);
    EXPECT_EQ(5.0f, cube.m_fSize);
    EXPECT_EQ(mgColor(0, 255, 0, 0), cube.m_SecondColor);
    // One bar per section, across the section at its start, half length 0.5 x 1 x 20.
    const mgColor barColors[3] = {mgColor(0, 128, 0, 255), mgColor(0, 64, 255, 255), mgColor(255, 255, 255, 255)};
    std::vector<const mgShape3D::Line*> bars;
    // A bar is recognised by its geometry: it runs from y -10 to 10 and lies 0.62 above the line's
    // z of 2. A bar drawn in the opposite direction would not be found.
    for (const mgShape3D::Line& drawn : shape.GetLines())
        if (drawn.m_From.y == -10.0f && drawn.m_To.y == 10.0f && std::fabs(drawn.m_From.z - 2.62f) < 1e-4f)
            bars.push_back(&drawn);
    ASSERT_EQ(3u, bars.size());
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(barColors[i], bars[i]->m_FromColor) << i;
        EXPECT_FLOAT_EQ(line.GetSections(false)[i].GetStart().x, bars[i]->m_From.x);
        EXPECT_FLOAT_EQ(2.62f, bars[i]->m_From.z);
    }
    // The line's outline is green, closed, at height 0.61 (the junction cube's edges are green too).
    size_t outline = 0;
    for (const mgShape3D::Line& drawn : shape.GetLines())
        outline += drawn.m_FromColor == mgColor(0, 255, 0, 255) && drawn.m_From.z == 0.61f && drawn.m_To.z == 0.61f;
    EXPECT_GE(outline, 4u);
    // Twelve is the number of a cube's edges. With them every green line is accounted for, so no
    // other part of the drawing may use this colour.
    EXPECT_EQ(outline + 12u, CountLines(shape, mgColor(0, 255, 0, 255)));
}

TEST_F(TrackDebugRoad, ALineWithoutCollisionShapeGetsOnlyItsTexts)
{
    stCoTransportLine& line = Network();
    SetAllFlags(true);
    mgShape3D shaped;
    m_pTransport->DebugRender(shaped);
    // The three bar colours are added up, one bar for each section. No other line may have one of
    // these colours even though every option is on.
    EXPECT_EQ(3u, CountLines(shaped, mgColor(0, 128, 0, 255)) + CountLines(shaped, mgColor(0, 64, 255, 255)) +
                      CountLines(shaped, mgColor(255, 255, 255, 255)));
    const size_t textsWithShape = g_vTrackDebugRoadTexts.size();
    g_vTrackDebugRoadTexts.clear();
    // Destroyed, the line keeps its sections but has no shape or connector.
    line.OnDestroy();
    // The line was not taken out of the transport manager, so the next DebugRender still visits it
    // and has to cope with the missing shape.
    ASSERT_EQ(nullptr, line.GetCollisionShape());
    mgShape3D bare;
    m_pTransport->DebugRender(bare);
    EXPECT_EQ(0u, CountLines(bare, mgColor(0, 128, 0, 255)) + CountLines(bare, mgColor(0, 64, 255, 255)) +
                      CountLines(bare, mgColor(255, 255, 255, 255)));
    for (const mgShape3D::Shape& drawn : bare.GetShapes())
        EXPECT_NE(mgShape3D::Shape::E_AXIS_BOX, drawn.m_eKind);
    EXPECT_EQ(textsWithShape, g_vTrackDebugRoadTexts.size());
    // Sections 0 and 1 have four texts each and section 2 has three, because without a tag it gets
    // no missing-pattern text: 4 + 4 + 3 = 11.
    EXPECT_EQ(11u, g_vTrackDebugRoadTexts.size());
}

// Texts come section by section, and within a section in a fixed order: reversed, missing pattern,
// tag name, foundation. The table below depends on that order, as entries are compared by index.
TEST_F(TrackDebugRoad, TheFourTextsOfASectionShareItsStart)
{
    stCoTransportLine& line = Network();
    for (stTransportManager::E_RENDER text :
         {stTransportManager::E_RENDER_ROAD_REVERT_TEXT, stTransportManager::E_RENDER_ROAD_MISSING_PATTERN_PTR,
          stTransportManager::E_RENDER_ROAD_PATTERN_TAG_TEXT, stTransportManager::E_RENDER_ROAD_FOUNDATION_TEXT})
        m_pTransport->SetRenderOption(text, true);
    mgShape3D shape;
    m_pTransport->DebugRender(shape);
    EXPECT_TRUE(shape.GetLines().empty());
    // Section 2 has no pattern tag, so no missing-pattern text.
    const struct
    {
        u32 m_uSection;
        const char* m_pText;
        mgColor m_Color;
    } expected[] = {
        {0, "REV", mgColor(0, 255, 0, 200)},     {0, "NULL", mgColor(0, 255, 0, 200)},
        {0, "INTERN0", mgColor(0, 255, 0, 200)}, {0, "-", mgColor(0, 0, 255, 200)},
        {1, "-", mgColor(0, 255, 0, 200)},       {1, "NULL", mgColor(0, 255, 0, 200)},
        {1, "LIMIT0", mgColor(0, 255, 0, 200)},  {1, "-", mgColor(0, 0, 255, 200)},
        {2, "-", mgColor(0, 255, 0, 200)},       {2, "NONE", mgColor(0, 255, 0, 200)},
        {2, "-", mgColor(0, 0, 255, 200)},
    };
    // Must stop the test on a difference, since the loop uses the number of caught texts to index
    // the expected table.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), g_vTrackDebugRoadTexts.size());
    for (size_t i = 0; i < g_vTrackDebugRoadTexts.size(); ++i)
    {
        const TrackDebugRoadText& got = g_vTrackDebugRoadTexts[i];
        EXPECT_EQ(expected[i].m_pText, got.m_sText) << i;
        EXPECT_EQ(expected[i].m_Color, got.m_Color) << i;
        EXPECT_TRUE(got.m_Position == line.GetSections(false)[expected[i].m_uSection].GetStart()) << i;
    }
}

TEST_F(TrackDebugRoad, CollisionDrawsVolumesAndEndPlugsAndBoundsBoxes)
{
    stCoTransportLine& line = Network();
    sclTransportLineShape* collision = line.GetShape();
    ASSERT_NE(nullptr, collision);
    // The drawing and the counts below both read the collision volumes, so these are brought up to
    // date with the sections first.
    collision->RefreshFromSections();
    m_pTransport->SetRenderOption(stTransportManager::E_RENDER_ROAD_COLLISION, true);
    m_pTransport->SetRenderOption(stTransportManager::E_RENDER_ROAD_COLLISION_BOUND_BOX, true);
    mgShape3D shape;
    m_pTransport->DebugRender(shape);
    size_t triangles = 0, plugCubes = 0, boxes = 0;
    for (const mgShape3D::Shape& drawn : shape.GetShapes())
    {
        if (drawn.m_eKind == mgShape3D::Shape::E_TRIANGLES)
        {
            // Each volume box is drawn as one shape of 18 points, which is six triangles of three
            // points.
            EXPECT_EQ(18u, drawn.m_vPoints.size());
            EXPECT_EQ(mgColor(0, 0, 255, 60), drawn.m_Color);
            ++triangles;
        }
        // The kind alone would also count other cubes, so the plugs' cubes are told apart by their
        // colour.
        plugCubes += drawn.m_eKind == mgShape3D::Shape::E_CUBE && drawn.m_Color == mgColor(0, 0, 255, 150) ? 1 : 0;
        boxes += drawn.m_eKind == mgShape3D::Shape::E_AXIS_BOX ? 1 : 0;
    }
    size_t volumeBoxes = 0;
    for (u32 i = 0; i < collision->GetVolumeCount(); ++i)
        volumeBoxes += collision->GetVolume(i)->GetBoxes().size();
    EXPECT_EQ(volumeBoxes, triangles);
    EXPECT_EQ(collision->GetVolumeCount(), boxes);
    EXPECT_EQ(2u, plugCubes);
    // Each end plug: a red line along its direction and a green one along its side, 20 long.
    EXPECT_EQ(2u, CountLines(shape, mgColor(255, 0, 0, 255)));
    const stConnectorPlug* end = line.GetPlug(E_END);
    bool found = false;
    // The line ends at x = 120 and the direction line is 20 long, so it must reach x = 140. Only
    // one of the two red lines starts at the end plug, so found is set once.
    for (const mgShape3D::Line& drawn : shape.GetLines())
        if (drawn.m_FromColor == mgColor(255, 0, 0, 255) && drawn.m_From == end->GetPosition())
            found = drawn.m_To == P3f(140, 0, 2);
    EXPECT_TRUE(found);
}
