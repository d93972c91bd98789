// The path renderer: its colour table and flow colours, the instances of a frame's paths, the
// flow records of a transport line's paths, and the flow lines drawn for real on the GL back end
// and read back.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "ceEntityManager.h"
#include "cmNameRegistry.h"
#include "dgInstancingCtrl.h"
#include "dgLineRendererFactory.h"
#include "dtLineBatch.h"
#include "dtrPathDraw.h"
#include "dtrPathRenderer.h"
#include "mgGlPixelFixture.h"
#include "mgRenderContext.h"
#include "mgShaderTestFixture.h"
#include "mmMatrix44.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "stCoPath.h"
#include "stoCoParkEntrance.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "strTrackManager.h"
#include "tfD3D11Control.h"

namespace
{
// Junctions placed where the test says.
class PlacedPathRenderer : public dtrPathRenderer
{
public:
    // Reads the position from the test's table. A junction that was not entered there lies at the
    // origin.
    P3f GetJunctionPosition(const smtMetaJunction* junction) const override
    {
        const auto found = m_Places.find(junction);
        return found == m_Places.end() ? P3f(0, 0, 0) : found->second;
    }
    std::map<const smtMetaJunction*, P3f> m_Places;
};

// A track from (0, 0) over (10, 0) to (10, 10), and a path over it with its nodes' vehicle type.
struct PathWorld
{
    PathWorld()
    {
        m_Renderer.m_Places = {
            {&m_aJunctions[0], P3f(0, 0, 0)}, {&m_aJunctions[1], P3f(10, 0, 0)}, {&m_aJunctions[2], P3f(10, 10, 0)}};
        // Both halves of the track are 10 long, so the middle junction lies at 0.5 of its length.
        // The flow tests rely on that fraction.
        m_Track.SetEnds(&m_aJunctions[0], &m_aJunctions[2]);
        m_Track.AddIntermediate(&m_aJunctions[1]);
    }
    // A path from junction a to junction b along the track.
    void Path(stPath& path, u32 a, u32 b, u16 vehicle)
    {
        // The track is set on the first node only, as the node the stretch starts from; the last
        // node has nothing after it and carries none.
        stPathNode2 first;
        first.m_pJunction = &m_aJunctions[a];
        first.m_pMetaTrack = &m_Track;
        first.m_uVehicleType = vehicle;
        stPathNode2 second;
        second.m_pJunction = &m_aJunctions[b];
        second.m_uVehicleType = vehicle;
        path.GetNodeList().push_back(first);
        path.GetNodeList().push_back(second);
    }
    smtMetaJunction m_aJunctions[3];
    smtMetaTrack m_Track;
    PlacedPathRenderer m_Renderer;
};
} // namespace

TEST(PathRenderer, TheColourTableHoldsTenColoursAndGivesTheRestIndexZero)
{
    tfStringTableLog log;
    dtrPathRenderer renderer;
    // The colours differ only in red, in steps of 20 from 0 to 180, so each one is new and gets
    // the next index.
    for (u32 i = 0; i < 10; ++i)
        EXPECT_EQ((s32)i, renderer.FindOrAddColor(mgColor((u8)(i * 20), 7, 9, 255)));
    // Red 60 is the colour entered at i = 3, so the lookup finds it again instead of adding an
    // entry.
    EXPECT_EQ(3, renderer.FindOrAddColor(mgColor(60, 7, 9, 255))) << "an equal colour";
    EXPECT_EQ(0, renderer.FindOrAddColor(mgColor(1, 2, 3, 255))) << "the eleventh colour";
    EXPECT_EQ(10u, renderer.GetColorCount());
    // Once the table is emptied, the colour refused above takes the first place. The 0 is then its
    // own index, not the fallback.
    renderer.ResetColors();
    EXPECT_EQ(0, renderer.FindOrAddColor(mgColor(1, 2, 3, 255)));
}

TEST(PathRenderer, TheFlowColourGrowsWithTheLogarithmOfThePaths)
{
    // On a scale of log(count) / log(100), 1 path lies at 0, 9 at about 0.48, 50 at about 0.85 and
    // 100 at 1. The row for 120 expects the same red as 100, so counts past the end of the scale
    // must not change the colour.
    const struct
    {
        u32 m_uCount;
        mgColor m_Color;
    } rows[] = {
        {1, mgColor(1, 211, 11, 255)},   {9, mgColor(187, 237, 3, 255)}, {20, mgColor(255, 246, 0, 255)},
        {50, mgColor(255, 138, 0, 255)}, {100, mgColor(255, 0, 0, 255)}, {120, mgColor(255, 0, 0, 255)},
    };
    for (const auto& row : rows)
    {
        const mgColor c = dtrPathRenderer::s_FlowColor(row.m_uCount);
        // About 20 and about 50 sit within a few units of yellow and orange.
        const s32 slack = row.m_uCount == 20 || row.m_uCount == 50 ? 12 : 0;
        EXPECT_NEAR(row.m_Color.r, c.r, slack) << row.m_uCount;
        EXPECT_NEAR(row.m_Color.g, c.g, slack) << row.m_uCount;
        EXPECT_NEAR(row.m_Color.b, c.b, slack) << row.m_uCount;
        EXPECT_EQ(255, c.a);
    }
}

TEST(PathRenderer, PathsBecomeOneInstancePerSampleAndASingleNodeNone)
{
    tfStringTableLog log;
    PathWorld world;
    // The lone node has a junction and a track but no second node to lead to, so there is no
    // stretch to sample.
    stPath single;
    stPathNode2 lone;
    lone.m_pJunction = &world.m_aJunctions[0];
    lone.m_pMetaTrack = &world.m_Track;
    single.GetNodeList().push_back(lone);
    stPath whole;
    world.Path(whole, 0, 2, 0);
    stPath half;
    world.Path(half, 1, 2, 0);
    // All junctions lie at z = 0, so the record's height of 2 shows up as z = 2 at both ends of
    // each instance. The path from the corner starts at the middle junction and therefore yields
    // only the second of the two segments.
    const struct
    {
        const char* m_szCase;
        const stPath* m_pPath;
        std::vector<std::pair<P3f, P3f>> m_vSegments;
    } rows[] = {
        {"a single node", &single, {}},
        {"over the corner", &whole, {{P3f(0, 0, 2), P3f(10, 0, 2)}, {P3f(10, 0, 2), P3f(10, 10, 2)}}},
        {"from the corner", &half, {{P3f(10, 0, 2), P3f(10, 10, 2)}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        dtrPathRecord record;
        record.m_pPath = row.m_pPath;
        record.m_fHeight = 2.0f;
        record.m_iColorIndex = 4;
        world.m_Renderer.EmitPath(record);
        const auto& instances = world.m_Renderer.GetInstances();
        // An assertion that stops the test, because the loop below indexes the expected segments
        // by the instance count.
        ASSERT_EQ(row.m_vSegments.size(), instances.size());
        for (u32 i = 0; i < instances.size(); ++i)
        {
            EXPECT_EQ(row.m_vSegments[i].first, instances[i].m_vStart) << i;
            EXPECT_EQ(row.m_vSegments[i].second, instances[i].m_vEnd) << i;
            EXPECT_EQ(P2f(0.0f, 0.5f), instances[i].m_vRibbon);
            EXPECT_EQ(4u, instances[i].m_uColorIndex);
        }
        // The renderer is shared by the rows. Rendering, even without a context, empties its
        // instances, so the next row counts only its own.
        world.m_Renderer.Render(nullptr);
    }
}

TEST(PathRenderer, WithWireframePathAbsentNothingIsDrawn)
{
    tfStringTableLog log;
    cmRegistrySet registry;
    PathWorld world;
    stPath path;
    world.Path(path, 0, 2, 0);
    // Wireframe counts as on both without a settings object and without the key, and then no
    // instance is drawn. Only the explicit 0 switches it off, and the path over the corner gives
    // its 2 segments.
    const struct
    {
        const char* m_szCase;
        const char* m_szSettings;
        bool m_bWireframe;
        u32 m_uDrawn;
    } rows[] = {
        {"no settings at all", nullptr, true, 0},
        {"settings without the key", "<Render></Render>", true, 0},
        {"the key off", "<Render><WireframePath Type=\"oxBool\">0</WireframePath></Render>", false, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The first row runs without any settings object, so creating and destroying it both
        // depend on the row. The settings are loaded before the renderer goes through Init and
        // Ignite.
        if (row.m_szSettings)
        {
            cbGlobalSettings::Create();
            cbLoadSettingsBody("PathRenderer.cfg", row.m_szSettings);
        }
        PlacedPathRenderer renderer;
        renderer.m_Places = world.m_Renderer.m_Places;
        renderer.Init();
        renderer.Ignite(cmIgniteContext());
        EXPECT_EQ(row.m_bWireframe, renderer.IsWireframePath());
        EXPECT_FALSE(renderer.IsLineFlowPath());
        renderer.AddPath(&path, mgColor(9, 9, 9, 255));
        renderer.Render(nullptr);
        // The count is kept without a render context too, so this test needs no graphics device.
        EXPECT_EQ(row.m_uDrawn, renderer.GetInstancesDrawn());
        EXPECT_TRUE(renderer.GetRecords().empty()) << "the records last one frame";
        renderer.Stop();
        renderer.Exit();
        if (row.m_szSettings)
            cbGlobalSettings::Destroy();
    }
}

TEST(PathRenderer, FlowsCountEachDirectionOfTheChosenVehicleType)
{
    tfStringTableLog log;
    PathWorld world;
    // The vehicle type is chosen before the flows are added, since it decides which paths are
    // counted.
    world.m_Renderer.SetVehicleType(3);
    std::vector<std::unique_ptr<stPath>> paths;
    oxVector<const stPath*> list;
    // The list holds raw pointers, so each path is allocated on its own. Growth of the owning
    // vector then moves only the owners and the paths stay in place.
    auto add = [&](u32 count, u32 a, u32 b, u16 vehicle) {
        for (u32 i = 0; i < count; ++i)
        {
            paths.push_back(std::make_unique<stPath>());
            world.Path(*paths.back(), a, b, vehicle);
            list.push_back(paths.back().get());
        }
    };
    add(9, 0, 1, 3);   // forward over the first half
    add(120, 2, 0, 3); // reverse over the whole track
    add(5, 1, 2, 4);   // another vehicle type: not counted
    world.m_Renderer.AddFlows(list);
    // The 9 forward paths end at the middle junction, so their range is 0 to 0.5. The 120 reverse
    // paths run from 1 to 0, yet their range is stored with the smaller end first. Had the 5 paths
    // of type 4 been counted, they would have raised the forward count to 14 and stretched its
    // range to 1.
    const dtrFlowRecord* flow = world.m_Renderer.FindFlow(&world.m_Track);
    ASSERT_NE(nullptr, flow);
    EXPECT_EQ(9u, flow->m_uForward);
    EXPECT_EQ(120u, flow->m_uReverse);
    EXPECT_EQ(2, flow->m_iDirection);
    EXPECT_EQ(0.0f, flow->m_afForward[0]);
    EXPECT_EQ(0.5f, flow->m_afForward[1]);
    EXPECT_EQ(0.0f, flow->m_afReverse[0]);
    EXPECT_EQ(1.0f, flow->m_afReverse[1]);
    // No vehicle type chosen: no flow.
    PathWorld other;
    other.m_Renderer.AddFlows(list);
    EXPECT_EQ(nullptr, other.m_Renderer.FindFlow(&other.m_Track));
}

TEST(PathRenderer, ALinesPathsAreDrawnWithLineFlowPathAndCountedAsFlowsOfTheChosenType)
{
    tfStringTableLog log;
    cmRegistrySet registry;
    PathWorld world;
    std::vector<std::unique_ptr<stPath>> paths;
    oxVector<const stPath*> users;
    for (u32 i = 0; i < 3; ++i)
    {
        paths.push_back(std::make_unique<stPath>());
        // The first two paths are of vehicle type 3 and the last of type 4, so a choice of type 3
        // must count 2 of the 3.
        world.Path(*paths.back(), 0, 2, i == 2 ? 4 : 3);
        users.push_back(paths.back().get());
    }
    // The two columns of results vary independently: the setting alone decides whether the paths
    // are recorded for drawing, and the vehicle type alone decides what is counted as flow. With
    // both on there are 3 records, of either type, but only 2 forward flows.
    const struct
    {
        const char* m_szCase;
        const char* m_szLineFlowPath;
        s32 m_iVehicleType;
        u32 m_uRecords;
        u32 m_uForward;
    } rows[] = {
        {"line flow paths off, no vehicle type", "0", -1, 0, 0},
        {"line flow paths on", "1", -1, 3, 0},
        {"line flow paths on, vehicle type 3", "1", 3, 3, 2},
        {"line flow paths off, vehicle type 3", "0", 3, 0, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        cbGlobalSettings::Create();
        cbLoadSettingsBody("LinePaths.cfg", std::string("<Render><LineFlowPath Type=\"oxBool\">") +
                                                row.m_szLineFlowPath + "</LineFlowPath></Render>");
        PlacedPathRenderer renderer;
        renderer.m_Places = world.m_Renderer.m_Places;
        renderer.Init();
        renderer.Ignite(cmIgniteContext());
        renderer.SetVehicleType(row.m_iVehicleType);
        renderer.CollectLine(users);
        ASSERT_EQ(row.m_uRecords, (u32)renderer.GetRecords().size());
        for (u32 i = 0; i < row.m_uRecords; ++i)
        {
            EXPECT_EQ(users[i], renderer.GetRecords()[i].m_pPath);
            EXPECT_EQ(dtrPathRenderer::VehicleColor(*users[i]).GetARGB(), renderer.GetRecords()[i].m_Color.GetARGB());
        }
        const dtrFlowRecord* flow = renderer.FindFlow(&world.m_Track);
        // With no vehicle type chosen there may be no flow record at all, so a null one is read as
        // a count of 0.
        EXPECT_EQ(row.m_uForward, flow ? flow->m_uForward : 0u) << "the paths of vehicle type 3";
        renderer.Render(nullptr);
        renderer.Stop();
        renderer.Exit();
        cbGlobalSettings::Destroy();
    }
}

namespace
{
// The flow lines drawn into a 64 x 64 target seen from above, 4 pixels a world unit, the world
// origin at the centre.
class PathRendererPixels : public mgGlPixelTestOn<mgShaderTest>
{
protected:
    PathRendererPixels() : mgGlPixelTestOn<mgShaderTest>(u"PathRendererPixels") {}
    void TearDown() override
    {
        // The factory goes while the base fixture is still up. Doing it here also covers a test
        // that leaves early at a failed assertion.
        dgLineRendererFactory::Destroy();
        mgGlPixelTestOn<mgShaderTest>::TearDown();
    }
    // Clears a fresh target, runs the given drawing between the start and end of the scene, and
    // reads the pixels back as text, indexed by row and then column. The background is all zero,
    // so an untouched pixel reads "0,0,0,0".
    template <class TDraw>
    std::vector<std::vector<std::string>> Frame(TDraw draw)
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 0));
        target->BeginScene(nullptr, true, true, false);
        mmMatrix44 projection;
        projection.SetZero();
        projection.m[0] = 1.f / 8.f;  // clip x = x / 8
        projection.m[5] = -1.f / 8.f; // clip y = -y / 8 (pixel row 32 + 4 y)
        // Depth does not depend on the world height: with this term 0 and the offset below, each
        // point lands at 0.5. A line lifted above the ground is therefore not clipped, and x = 4
        // still falls on column 48.
        projection.m[10] = 0.f;
        projection.m[14] = 0.5f;
        projection.m[15] = 1.f;
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(projection);
        mgDevCtx()->ApplyRenderStates();
        draw();
        target->EndScene();
        return Read(*target);
    }
    mgRenderContext m_Context;
};
} // namespace

TEST_F(PathRendererPixels, NinePathsOneWayAndOneHundredTwentyTheOtherDrawBothSidesInTheirColours)
{
    dgLineRendererFactory::Create();
    smtMetaJunction ends[2];
    smtMetaTrack track;
    track.SetEnds(&ends[0], &ends[1]);
    PlacedPathRenderer renderer;
    // The track runs from x = -8 to x = 8, the full width of the target, so column 32 is its
    // middle.
    renderer.m_Places = {{&ends[0], P3f(-8, 0, 0)}, {&ends[1], P3f(8, 0, 0)}};
    renderer.Init();
    renderer.Ignite(cmIgniteContext());
    renderer.SetLineWidth(2.0f);
    renderer.SetShowDirections(true);
    const struct
    {
        const char* m_szCase;
        u32 m_uForward;
        u32 m_uReverse;
    } rows[] = {{"one path of 9 uses", 9, 0}, {"9 one way, 120 the other", 9, 120}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Each call stands for one path: 0 to 1 counts as forward and 1 to 0 as reverse. Nine
        // forward calls should thus give the colour of 9 in the flow colour test, and 120 reverse
        // ones its full red.
        for (u32 i = 0; i < row.m_uForward; ++i)
            renderer.AddFlowSegment(&track, 0.0f, 1.0f);
        for (u32 i = 0; i < row.m_uReverse; ++i)
            renderer.AddFlowSegment(&track, 1.0f, 0.0f);
        u32 chunks = 0;
        // The drawing runs inside Frame, which returns the pixels, so the chunk count comes out
        // through the captured variable.
        const auto pixels = Frame([&] { chunks = renderer.DrawFlowLines(&m_Context); });
        ASSERT_EQ(64u, pixels.size());
        EXPECT_EQ(row.m_uReverse ? 2u : 1u, chunks) << "the forward and reversed renderers";
        // The side axis of a line along +x facing up is -y: the forward lane (offset -1.2) lies
        // at y = +1.2 (row 32 + 4.8), the reverse lane (offset +1.2) at y = -1.2 (row 32 - 4.8),
        // each 2 wide (8 rows).
        EXPECT_EQ(Text(187, 237, 3, 255), pixels[37][32]) << "forward lane centre";
        EXPECT_EQ(row.m_uReverse ? Text(255, 0, 0, 255) : std::string("0,0,0,0"), pixels[27][32])
            << "reverse lane centre";
        EXPECT_EQ("0,0,0,0", pixels[32][2]) << "beyond the track's start";
        // Ends the frame and drops the counted flows. Without it the second row would start with 9
        // forward uses, reach 18 and miss the colour expected for 9.
        renderer.Render(nullptr);
    }
    renderer.Stop();
    renderer.Exit();
}

TEST(PathRenderer, AnEntitysOwnPathsFloatAboveEachOtherInTheirVehicleColour)
{
    ceTestStringTable strings;
    auto world = std::make_unique<ceTestWorld>();
    // The number given to each pool is the component type that GetComponentExact is asked for
    // further down, so the two have to agree.
    world->AddPool<stCoPath>("STCOPATH", 3);
    world->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", 45);
    world->AddPool<stoCoParkEntrance>("STOCOPARKENTRANCE", 48);
    world->AddPool<sgmCoCompany>("SGMCOCOMPANY", 58);
    ceEntityPattern* traveller =
        world->AddPattern("TRAVELLER", {}, {"STCOPATH", "SGMCOCOMPANYAGENT", "STOCOPARKENTRANCE", "SGMCOCOMPANY"});
    auto entities = std::make_unique<ceEntityManager>();
    entities->AddEntityPattern(traveller);
    entities->AddPrototypeSectionPool(world->GetEntitySectionPool());
    // The walker is a park entrance that belongs to a company: the company's entity shows its
    // paths; a company without a relevant member shows its own (none).
    ceEntity* walker = entities->CreateEntity(
        world->AddPrototype(traveller, {"STCOPATH", "SGMCOCOMPANYAGENT", "STOCOPARKENTRANCE"}), true);
    ceEntity* idle = entities->CreateEntity(world->AddPrototype(traveller, {}), true);
    ceEntity* office = entities->CreateEntity(world->AddPrototype(traveller, {"SGMCOCOMPANY"}), true);
    ceEntity* emptyOffice = entities->CreateEntity(world->AddPrototype(traveller, {"SGMCOCOMPANY"}), true);
    ASSERT_NE(nullptr, walker);
    ASSERT_NE(nullptr, office);
    sgmCompany company;
    sgmCompany emptyCompany;
    auto* coCompany = dynamic_cast<sgmCoCompany*>(office->GetComponentExact(58));
    auto* emptyCoCompany = dynamic_cast<sgmCoCompany*>(emptyOffice->GetComponentExact(58));
    ASSERT_NE(nullptr, coCompany);
    ASSERT_NE(nullptr, emptyCoCompany);
    coCompany->SetCompany(&company);
    emptyCoCompany->SetCompany(&emptyCompany);
    // Only the walker joins the first company and the other one stays without members, which gives
    // the office rows their 2 and 0 records.
    company.AddMember(dynamic_cast<sgmCoCompanyAgent*>(walker->GetComponentExact(45)));
    ASSERT_EQ(1u, company.GetMembers().size());
    auto* paths = dynamic_cast<stCoPath*>(walker->GetComponentExact(3));
    ASSERT_NE(nullptr, paths);
    smtMetaJunction junction;
    // Both paths use the same junction, so only their heights can tell them apart.
    paths->AddPath(&junction, 0);
    paths->AddPath(&junction, 0);
    const struct
    {
        const char* m_szCase;
        const ceEntity* m_pEntity;
        u32 m_uRecords;
    } rows[] = {{"no entity", nullptr, 0},
                {"no path component", idle, 0},
                {"two paths of its own", walker, 2},
                {"a company whose member has them", office, 2},
                {"a company without a relevant member", emptyOffice, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Each row takes a new renderer, because nothing is rendered here that would empty the
        // records of the row before.
        dtrPathRenderer renderer;
        renderer.CollectEntity(row.m_pEntity);
        ASSERT_EQ(row.m_uRecords, (u32)renderer.GetRecords().size());
        for (u32 i = 0; i < row.m_uRecords; ++i)
        {
            // In the office row these are still the walker's paths: the office has no path
            // component, and its records point at the paths of its member.
            EXPECT_EQ(paths->GetPaths()[i], renderer.GetRecords()[i].m_pPath);
            // The first path floats at 2 and the second at 3.5, so paths over the same track do
            // not coincide.
            EXPECT_EQ(2.0f + 1.5f * (f32)i, renderer.GetRecords()[i].m_fHeight);
            EXPECT_EQ(strTrackManager::s_DefaultVehicleColor.GetARGB(), renderer.GetRecords()[i].m_Color.GetARGB())
                << "no track manager: the default vehicle colour";
        }
    }
    // The companies are local objects that refer to components of the entities, so they let go of
    // their members before the entities are destroyed. The entity manager goes next, and last the
    // test world, whose pools and patterns it was given.
    company.DetachAll();
    emptyCompany.DetachAll();
    entities->DestroyAllEntities();
    entities->Stop();
    entities.reset();
    world.reset();
}

TEST_F(PathRendererPixels, ASelectedPathIsDrawnAsInstancedRibbonsInItsColour)
{
    cmRegistrySet registry;
    cbGlobalSettings::Create();
    // Wireframe has to be switched off explicitly; with the key absent no instance would be drawn.
    cbLoadSettingsBody("PathRibbons.cfg", "<Render><WireframePath Type=\"oxBool\">0</WireframePath></Render>");
    dgLineRendererFactory::Create();
    // A path along a track from (-4, 0) to (4, 0) over evenly spaced corners: one instance per
    // segment, drawn in one instanced draw under hardware instancing and 40 a draw otherwise.
    const struct
    {
        const char* m_szCase;
        bool m_bHardware;
        u32 m_uCorners;
        // The expected draws follow from the segment count, which is one more than the corners. 49
        // corners give 50 segments: a single instanced draw in hardware, or a batch of 40 and one
        // of 10 otherwise.
        u64 m_uInstancedDraws;
        u64 m_uIndexedDraws;
    } rows[] = {
        {"hardware, 4 segments", true, 3, 1, 0},
        {"hardware, 50 segments", true, 49, 1, 0},
        {"shader, 4 segments", false, 3, 0, 1},
        {"shader, 50 segments", false, 49, 0, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The instancing control exists only in the hardware rows. Without it the ribbons must
        // report that they are not drawn by hardware.
        if (row.m_bHardware)
        {
            dgInstancingCtrl::s_Create();
            dgInstancingCtrl::s_GetInstance()->SetPolicy(dgEInstancingPolicy_HARDWARE);
        }
        // The vector gets its full size at once, because the track and the table of places keep
        // the addresses of its elements.
        std::vector<smtMetaJunction> junctions(row.m_uCorners + 2);
        smtMetaTrack track;
        track.SetEnds(&junctions.front(), &junctions.back());
        PlacedPathRenderer renderer;
        for (u32 i = 0; i < junctions.size(); ++i)
        {
            if (i > 0 && i + 1 < junctions.size())
                track.AddIntermediate(&junctions[i]);
            // With 3 corners there are 5 junctions, at x = -4, -2, 0, 2 and 4. The first and last
            // are the track's ends and are not added as intermediates.
            renderer.m_Places[&junctions[i]] = P3f(-4.0f + 8.0f * (f32)i / (f32)(junctions.size() - 1), 0, 0);
        }
        renderer.Init();
        renderer.Ignite(cmIgniteContext());
        // Stops the test when there are no ribbons, since the next line calls through the pointer.
        ASSERT_NE(nullptr, renderer.GetRibbons()) << "the ribbons are drawn on the device";
        EXPECT_EQ(row.m_bHardware, renderer.GetRibbons()->IsHardware());
        renderer.SetLineWidth(2.0f);
        stPath path;
        stPathNode2 first;
        first.m_pJunction = &junctions.front();
        first.m_pMetaTrack = &track;
        stPathNode2 second;
        second.m_pJunction = &junctions.back();
        path.GetNodeList().push_back(first);
        path.GetNodeList().push_back(second);
        u64 instanced = 0;
        u64 indexed = 0;
        const auto pixels = Frame([&] {
            // The log is cleared inside the scene and counted before the scene ends, so calls made
            // by setting up or reading the target are left out.
            tfD3D11ClearCallLog();
            renderer.AddPath(&path, mgColor(40, 90, 200, 255));
            renderer.Render(&m_Context);
            instanced = tfD3D11CountCalls("DrawIndexedInstanced");
            indexed = tfD3D11CountCalls("DrawIndexed");
        });
        ASSERT_EQ(64u, pixels.size());
        // The instance count is the same with and without hardware instancing; only the way they
        // are split into draws differs.
        EXPECT_EQ(row.m_uCorners + 1, renderer.GetInstancesDrawn());
        EXPECT_EQ(row.m_uInstancedDraws, instanced);
        EXPECT_EQ(row.m_uIndexedDraws, indexed);
        // Column 32 + 4 x, row 32 + 4 y: the ribbon is 2 wide (rows 28 to 36).
        for (const u32 column : {20u, 32u, 44u})
            EXPECT_EQ(Text(40, 90, 200, 255), pixels[32][column]) << "over the path at column " << column;
        EXPECT_EQ("0,0,0,0", pixels[20][20]) << "beside the ribbon (y = -3)";
        EXPECT_EQ("0,0,0,0", pixels[32][12]) << "beyond the path's start (x = -5)";
        EXPECT_EQ("0,0,0,0", pixels[32][52]) << "beyond the path's end (x = 5)";
        renderer.Stop();
        renderer.Exit();
        // Removed after the renderer has exited, so that the following row decides afresh whether
        // hardware instancing is available.
        if (row.m_bHardware)
            dgInstancingCtrl::s_Destroy();
    }
    cbGlobalSettings::Destroy();
}
