/*
 * Checks what strTrackManager::Render emits for each debug flag. TrackRenderWorld supplies a
 * graph, a hub connector, two lines and the manager; a test lists connectors in the manager, sets
 * a flag, renders and reads the lines and shapes recorded by mgShape3D. Speed labels take another
 * path, through a function pointer in sbSimLinks that the test must set and reset. The connectors
 * list objects made by the graph, so those lists are emptied before the connectors are destroyed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../SimTransport/tests/stTrafficTestGraph.h"
#include "mgShape3D.h"
#include "sbSimLinks.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
// A connector listing metajunctions and metatracks it does not own.
// Its three plugs: the first two its own, the third another's.
class TrackRenderConnector : public stConnectorBase
{
public:
    // The third plug gets no owner here, so a check of its owner against this connector fails
    // although GetPlug returns it.
    TrackRenderConnector()
    {
        plugs[0].SetOwner(this);
        plugs[1].SetOwner(this);
    }
    ~TrackRenderConnector() override
    {
        // The base destructor runs after this body and must find the lists empty, because the
        // graph made the objects in them.
        GetMetaTracks().clear();
        GetMetaJunctions().clear();
    }
    u32 GetPlugCount() const override { return 3; }
    stConnectorPlug* GetPlug(u32 i) const override { return i < 3 ? &plugs[i] : nullptr; }
    // Mutable because the const GetPlug hands out a non-const pointer to an element.
    mutable stConnectorPlug plugs[3];
};

// Three sections of four units each along the y axis.
class TrackRenderSections : public smtMetaTrackLineSections
{
public:
    u32 GetSectionCount() const override { return 3; }
    bool GetSectionSegment(u32 s, P3f& a, P3f& b) const override
    {
        // The height of 1 lets the raise by 0.5 show up as 1.5 in the line test. Section 2 runs
        // from y = 8 to y = 12.
        a = P3f(0.0f, 4.0f * (f32)s, 1.0f);
        b = P3f(0.0f, 4.0f * (f32)(s + 1), 1.0f);
        return s < 3;
    }
    f32 GetSectionLength(u32) const override { return 4.0f; }
    s32 GetSectionType(u32) const override { return 0; }
    bool StartsPatternPiece(u32) const override { return true; }
    bool IsSectionActive(u32) const override { return true; }
    bool IsJunctionEnd(u32) const override { return false; }
};

struct TrackRenderWorld
{
    // The lines are plain stConnectorLine objects that do not empty their own lists as the hub
    // connector does. This body runs before any member is destroyed, so the graph's metatracks
    // still exist.
    ~TrackRenderWorld()
    {
        for (stConnectorLine& line : lines)
            line.GetMetaTracks().clear();
    }
    // A metajunction of the hub connector joined to count others.
    smtMetaJunction* AddHub(u32 count)
    {
        // Each connection goes to a fresh metajunction, so the hub has exactly count metatracks.
        // Only the hub is listed in the connector, so one sphere is expected whatever the count.
        // The caller still has to add hubs to the manager.
        smtMetaJunction* hub = graph.AddJunction();
        hubs.GetMetaJunctions().push_back(hub);
        for (u32 i = 0; i < count; ++i)
            graph.Connect(hub, graph.AddJunction(), 1.0f, {stTrafficTestLane{}});
        return hub;
    }
    // Line i holding count metatracks over sections 0 to 2.
    void FillLine(u32 i, u32 count)
    {
        for (u32 k = 0; k < count; ++k)
        {
            // Three sections of 4 make the length 12; the end sections below are indices 0 and 2.
            smtMetaTrack* track = graph.Connect(graph.AddJunction(), graph.AddJunction(), 12.0f, {stTrafficTestLane{}});
            track->SetOwner(&lines[i]);
            track->SetEndSection(0, 0);
            track->SetEndSection(1, 2);
            track->SetLineSections(&sections);
            lines[i].GetMetaTracks().push_back(track);
        }
        // Unlike AddHub this registers the connector itself, so a second call for the same line
        // would list it twice.
        tracks.GetConnectors().push_back(&lines[i]);
    }
    // Declared first and therefore destroyed last, after the manager and the connectors that refer
    // to its objects.
    stTrafficTestGraph graph;
    TrackRenderConnector hubs;
    stConnectorLine lines[2];
    TrackRenderSections sections;
    strTrackManager tracks;
    mgShape3D shape;
};
} // namespace

TEST(TrackDebugRender, WithEveryFlagOffNothingIsDrawnAndTheSpawnPhaseStays)
{
    TrackRenderWorld world;
    world.AddHub(3);
    world.tracks.GetConnectors().push_back(&world.hubs);
    world.FillLine(0, 2);
    world.tracks.m_bRenderTrackConnection = true; // read by nothing here
    world.tracks.Render(world.shape);
    EXPECT_TRUE(world.shape.GetLines().empty());
    EXPECT_TRUE(world.shape.GetShapes().empty());
    EXPECT_EQ(0.0f, world.tracks.GetSpawnPhase());
    // The spawn flag only moves the phase.
    world.tracks.m_bRenderMetaTrackSpawn = true;
    world.tracks.Render(world.shape);
    EXPECT_FLOAT_EQ(0.2f, world.tracks.GetSpawnPhase());
    EXPECT_TRUE(world.shape.GetLines().empty());
    EXPECT_TRUE(world.shape.GetShapes().empty());
    // At 0.2 a call, 1001 calls would add up to 200.2, so the limit below holds only if the phase
    // is wrapped or held.
    for (u32 i = 0; i < 1000; ++i)
        world.tracks.Render(world.shape);
    EXPECT_LE(world.tracks.GetSpawnPhase(), 200.0f);
}

TEST(TrackDebugRender, MetaJunctionSecondAlphaCountsItsMetaTracks)
{
    struct Case
    {
        u32 m_uTracks;
        u8 m_uAlpha;
    };
    const Case cases[] = {{0, 0}, {1, 60}, {2, 120}, {3, 180}, {4, 255}, {7, 255}};
    for (const Case& c : cases)
    {
        TrackRenderWorld world;
        world.AddHub(c.m_uTracks);
        world.tracks.GetConnectors().push_back(&world.hubs);
        world.tracks.m_bRenderMetaJunction = true;
        world.tracks.Render(world.shape);
        ASSERT_EQ(1u, world.shape.GetShapes().size()) << c.m_uTracks;
        const mgShape3D::Shape& sphere = world.shape.GetShapes()[0];
        EXPECT_EQ(mgShape3D::Shape::E_SPHERE, sphere.m_eKind);
        EXPECT_EQ(1.0f, sphere.m_fSize);
        // The first colour keeps alpha 100 for each count; only the alpha of the second colour
        // follows the number of metatracks.
        EXPECT_EQ(mgColor(255, 0, 0, 100), sphere.m_Color) << c.m_uTracks;
        EXPECT_EQ(mgColor(255, 0, 0, c.m_uAlpha), sphere.m_SecondColor) << c.m_uTracks;
    }
}

TEST(TrackDebugRender, LineMetaTracksAreBlackUnlessTheLineHoldsOne)
{
    struct Case
    {
        u32 m_uTracks;
        mgColor m_Color;
    };
    const Case cases[] = {{1, mgColor(255, 0, 0, 100)}, {2, mgColor(0, 0, 0, 255)}};
    for (const Case& c : cases)
    {
        TrackRenderWorld world;
        world.FillLine(0, c.m_uTracks);
        world.tracks.m_bRenderMetaTrack = true;
        world.tracks.Render(world.shape);
        // Every metatrack draws its three sections, raised by 0.5.
        const std::vector<mgShape3D::Line>& lines = world.shape.GetLines();
        ASSERT_EQ(3u * c.m_uTracks, lines.size());
        for (u32 i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ(c.m_Color, lines[i].m_FromColor) << i;
            EXPECT_FLOAT_EQ(1.5f, lines[i].m_From.z);
            // Expects the sections in order, one metatrack after the other: for i = 4, 4 % 3 + 1 =
            // 2, so the second section of the second metatrack ends at y = 8.
            EXPECT_FLOAT_EQ(4.0f * (f32)(i % 3 + 1), lines[i].m_To.y);
        }
    }
}

TEST(TrackDebugRender, PlugSecondAlphaShowsHowThePlugIsLinked)
{
    TrackRenderWorld world;
    stConnectorPlug partner;
    // Plug 0 gets a linked connector and a linked plug and is expected at alpha 200; plug 1 gets
    // the plug alone and is expected at 100.
    world.hubs.plugs[0].SetLinkedConnector(&world.lines[0]);
    world.hubs.plugs[0].SetLinkedPlug(&partner);
    world.hubs.plugs[1].SetLinkedPlug(&partner);
    world.hubs.plugs[1].SetPosition(P3f(1, 2, 3));
    world.tracks.GetConnectors().push_back(&world.hubs);
    world.tracks.m_bRenderPlug = true;
    world.tracks.Render(world.shape);
    // The third plug belongs to another connector: not drawn here.
    const std::vector<mgShape3D::Shape>& shapes = world.shape.GetShapes();
    ASSERT_EQ(2u, shapes.size());
    EXPECT_EQ(0.6f, shapes[0].m_fSize);
    EXPECT_EQ(mgColor(0, 255, 0, 100), shapes[0].m_Color);
    EXPECT_EQ(mgColor(0, 255, 0, 200), shapes[0].m_SecondColor);
    EXPECT_EQ(mgColor(0, 255, 0, 100), shapes[1].m_SecondColor);
    EXPECT_TRUE(shapes[1].m_vPoints[0] == P3f(1, 2, 3));
    world.hubs.plugs[0].SetLinkedConnector(nullptr);
    world.hubs.plugs[0].SetLinkedPlug(nullptr);
    // Drops the shapes of the first call, so the count of two below belongs to the second call.
    world.shape.ClearShapes();
    world.tracks.Render(world.shape);
    ASSERT_EQ(2u, world.shape.GetShapes().size());
    // Without any link the plug is still drawn, with a second colour of alpha 0.
    EXPECT_EQ(0, world.shape.GetShapes()[0].m_SecondColor.a);
}

namespace
{
// Global because the hook is a plain function pointer and can carry no object to write into.
std::vector<std::string> g_vTrackRenderTexts;
void TrackRenderWrite(const P3f& at, const mgColor& color, const char* text)
{
    char where[64];
    // %g drops trailing zeros, so a midpoint prints as "(4, 2, 1)", the form the expected text
    // uses.
    std::snprintf(where, sizeof(where), "(%g, %g, %g) %d,%d,%d,%d ", at.x, at.y, at.z, color.r, color.g, color.b,
                  color.a);
    g_vTrackRenderTexts.push_back(std::string(where) + text);
}
} // namespace

TEST(TrackDebugRender, SpeedLabelsNameTheFastestLanesParametersAtTheMidpoint)
{
    TrackRenderWorld world;
    g_vTrackRenderTexts.clear();
    sbSimLinks::s_Get().m_pfnDebugText = &TrackRenderWrite;
    smtMetaJunction* a = world.graph.AddJunction();
    smtMetaJunction* b = world.graph.AddJunction();
    world.hubs.plugs[0].SetPosition(P3f(0, 0, 0));
    // Halfway between (0, 0, 0) and (8, 4, 2) lies (4, 2, 1), where the label is expected.
    world.hubs.plugs[1].SetPosition(P3f(8, 4, 2));
    a->Init(&world.hubs.plugs[0], smtMetaJunction::E_AT_PLUG, &world.hubs);
    b->Init(&world.hubs.plugs[1], smtMetaJunction::E_AT_PLUG, &world.hubs);
    // Vehicle type 2 goes 3 on the first lane and 7 on the second; the third does not carry it.
    smtMetaTrack* fast = world.graph.Connect(
        a, b, 9.0f, {stTrafficTestLane{{{2, 3.0f}}}, stTrafficTestLane{{{2, 7.0f}}}, stTrafficTestLane{{{0, 20.0f}}}});
    // A metatrack whose lanes do not carry type 2 gets no label.
    smtMetaTrack* slow = world.graph.Connect(b, a, 9.0f, {stTrafficTestLane{{{0, 5.0f}}}});
    world.hubs.GetMetaTracks() = {fast, slow};
    world.tracks.GetConnectors().push_back(&world.hubs);
    world.tracks.m_bRenderMetaTrackSpeed = true;
    world.tracks.Render(world.shape);
    // The hook sits in a shared object and would stay set for later tests. It is reset before the
    // first ASSERT, which could leave the test early.
    sbSimLinks::s_Get().m_pfnDebugText = nullptr;
    // Lane 1 wins with 7 against 3. The 20 on the third lane belongs to vehicle type 0 and must
    // not count.
    const strTrackParams* second = fast->GetLanes()[1].GetParams();
    ASSERT_NE(nullptr, second);
    char expected[128];
    std::snprintf(expected, sizeof(expected), "(4, 2, 1) 255,0,0,100 %s : 9.00 - 9.00", second->GetName().c_str());
    // Comparing the whole vector also proves that the second metatrack wrote no label.
    EXPECT_EQ(std::vector<std::string>{expected}, g_vTrackRenderTexts);
    EXPECT_TRUE(world.shape.GetShapes().empty());
}
