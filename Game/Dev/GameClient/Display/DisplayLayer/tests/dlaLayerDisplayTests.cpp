// The layer display manager and its working parts: displays shown and hidden by (layer, name),
// names without case, the overlay queries, the kinds the factory makes, the transport display
// drawn every frame; the layer target's size, placement and effect choice; the normalised value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "DeviceContext.h"
#include "dlaLayerDisplayCameraData.h"
#include "dlaLayerDisplayFactory.h"
#include "dlaLayerDisplayManager.h"
#include "dlaLayerDisplayStrategy.h"
#include "dlaLayerRenderTarget.h"
#include "dlaLayerTransportDisplayStrategy.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "ggSimInfoTextures.h"
#include "mgCamera.h"
#include "mpIterator.h"
#include "mpPropertySet.h"
#include "mpVariable.h"
#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "oxMem.h"
#include "slaLayerArray.h"
#include "TestSupport/tfRecordingLog.h"
#include "slaLayerShape.h"

namespace
{
// Gives a test an engine, a manager ignited without a building manager, and two shape layers to
// tell apart. The displays keep pointers to the layers shown, so a layer local to a test must have
// its displays cleared before it goes out of scope.
class LayerDisplay : public mgEngineTest
{
protected:
    LayerDisplay() : mgEngineTest(u"LayerDisplay") {}
    // The engine comes first, as the manager is ignited on top of it. A failed ASSERT here makes
    // gtest skip the test's body, but TearDown still runs.
    void SetUp() override
    {
        mgEngineTest::SetUp();
        ASSERT_TRUE(m_Manager.Init());
        ASSERT_TRUE(m_Manager.IgniteWithBuildings(cmIgniteContext(), nullptr));
    }
    // The reverse of SetUp: the manager is stopped and exited while the engine under it still
    // exists.
    void TearDown() override
    {
        m_Manager.Stop();
        m_Manager.Exit();
        mgEngineTest::TearDown();
    }
    // Showing adds to the list: a display of another name or layer stays until it is hidden or the
    // list is cleared.
    void Show(slaLayerBase& layer, const char* name, bool show = true)
    {
        m_Manager.SetLayerDisplay(&layer, oxString(name), show);
    }

    // Members are destroyed last to first, so both layers go before the manager; by then TearDown
    // has already stopped and exited it.
    dlaLayerDisplayManager m_Manager;
    slaLayerShape m_Layer;
    slaLayerShape m_Other;
};
} // namespace

TEST_F(LayerDisplay, ShowingThenHidingAnOverlayLeavesNoOverlay)
{
    struct Row
    {
        const char* m_szName;
        bool m_bIntensity, m_bRadii, m_bTexture;
    };
    const Row rows[] = {{"LayerIntensitySum", true, false, false},
                        {"LayerIntensityMax", true, false, false},
                        {"LayerBuildingsRadii", false, true, false},
                        {"LayerTexture", false, false, true}};
    // No clearing between rows: the hide at the end of one row must leave the list and the current
    // name empty for the next.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        Show(m_Layer, row.m_szName);
        EXPECT_STREQ(row.m_szName, m_Manager.GetCurrentDisplayName().c_str());
        EXPECT_EQ(row.m_bIntensity, m_Manager.IsIntensityShown());
        EXPECT_EQ(row.m_bRadii, m_Manager.IsBuildingsRadiiShown());
        EXPECT_EQ(row.m_bTexture, m_Manager.IsTextureShown());
        // Intensity and radii are drawn as circles into the layer target. "LayerTexture" is an
        // overlay too but needs no such target, so the row's two flags give false || false there.
        EXPECT_EQ(row.m_bIntensity || row.m_bRadii, m_Manager.NeedsCircleTarget());
        EXPECT_TRUE(m_Manager.HasOverlay());
        EXPECT_TRUE(m_Manager.IsLayerDisplayed(&m_Layer));
        EXPECT_FALSE(m_Manager.IsLayerDisplayed(&m_Other));
        Show(m_Layer, row.m_szName, false);
        EXPECT_STREQ("", m_Manager.GetCurrentDisplayName().c_str());
        EXPECT_FALSE(m_Manager.HasOverlay());
        EXPECT_TRUE(m_Manager.GetDisplays().empty());
        EXPECT_FALSE(m_Manager.IsLayerDisplayed(&m_Layer));
    }
}

TEST_F(LayerDisplay, DisplaysAreFoundByLayerAndNameWithoutCase)
{
    Show(m_Layer, "LayerTexture");
    dlaLayerDisplayStrategy* texture = m_Manager.FindDisplay(&m_Layer, oxString("LayerTexture"));
    ASSERT_NE(nullptr, texture);
    // Comparing pointers, not names, proves that the lookup in another case reaches the same
    // display and not a second one.
    EXPECT_EQ(texture, m_Manager.FindDisplay(&m_Layer, oxString("layertexture")));
    EXPECT_TRUE(m_Manager.HasDisplay(&m_Layer, oxString("LAYERTEXTURE")));
    EXPECT_EQ(nullptr, m_Manager.FindDisplay(&m_Other, oxString("LayerTexture")));
    // The same pair twice: one display, reactivated.
    Show(m_Layer, "layertexture");
    // A second entry would mean the list compares names with case; the unchanged pointer below
    // shows the first display was kept rather than remade.
    ASSERT_EQ(1u, m_Manager.GetDisplays().size());
    EXPECT_EQ(texture, m_Manager.GetDisplays()[0]);
    // Hidden under another case, the current name goes with it.
    Show(m_Layer, "LAYERtexture", false);
    EXPECT_TRUE(m_Manager.GetDisplays().empty());
    EXPECT_FALSE(m_Manager.IsTextureShown());
    // Another layer's display of the same name is its own.
    Show(m_Layer, "LayerIntensitySum");
    Show(m_Other, "LayerIntensitySum");
    // The texture display was hidden above, so the list was empty and the two entries are one per
    // layer. The key is the pair, not the name alone.
    EXPECT_EQ(2u, m_Manager.GetDisplays().size());
}

TEST_F(LayerDisplay, EachNameMakesItsKindAndResetEmptiesTheList)
{
    struct Row
    {
        const char* m_szName;
        dlaELayerDisplayStrategy m_eKind;
    };
    // The name alone picks the kind: the same shape layer is used for all seven rows, even for the
    // transport names. Three names share the render-to-texture kind and differ in how their
    // circles are drawn.
    const Row rows[] = {{"LayerIntensitySum", dlaELayerDisplayStrategy_ShapeRenderToTexture},
                        {"LayerIntensityMax", dlaELayerDisplayStrategy_ShapeRenderToTexture},
                        {"LayerBuildingsRadii", dlaELayerDisplayStrategy_ShapeRenderToTexture},
                        {"LayerBuildingsHighlight", dlaELayerDisplayStrategy_BuildingHighlight},
                        {"LayerTexture", dlaELayerDisplayStrategy_Texture},
                        {"LayerTransport", dlaELayerDisplayStrategy_Transport},
                        {"LayerTransportPreview", dlaELayerDisplayStrategy_TransportPreview}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // Without this the display of the row before would still be listed and the count of 1
        // below would fail.
        m_Manager.ClearDisplays();
        Show(m_Layer, row.m_szName);
        ASSERT_EQ(1u, m_Manager.GetDisplays().size());
        const dlaLayerDisplayStrategy* display = m_Manager.GetDisplays()[0];
        EXPECT_TRUE(display->IsKindOf(row.m_eKind));
        EXPECT_TRUE(display->IsKindOf(dlaELayerDisplayStrategy_Base));
        // A display answers to its own kind and to its parents' kinds. Among these rows only the
        // render-to-texture displays also answer to the shape kind.
        EXPECT_EQ(row.m_eKind == dlaELayerDisplayStrategy_ShapeRenderToTexture,
                  display->IsKindOf(dlaELayerDisplayStrategy_Shape));
        EXPECT_EQ(display, m_Manager.FindDisplayOfStrategy(row.m_eKind));
        EXPECT_EQ(&m_Layer, display->GetLayer());
        EXPECT_STREQ(row.m_szName, display->GetName().c_str());
    }
    for (const Row& row : rows)
        Show(m_Layer, row.m_szName);
    // The first loop left "LayerTransportPreview" shown. Showing it again reuses that display, so
    // seven names give 7 entries, not 8.
    ASSERT_EQ((size_t)7, m_Manager.GetDisplays().size());
    EXPECT_TRUE(m_Manager.Reset(0));
    EXPECT_TRUE(m_Manager.GetDisplays().empty());
    EXPECT_STREQ("", m_Manager.GetCurrentDisplayName().c_str());
    // The loop takes in the base kind, which any display answers to, so a single one left behind
    // would be found.
    for (s32 kind = 0; kind < dlaELayerDisplayStrategy_COUNT; ++kind)
        EXPECT_EQ(nullptr, m_Manager.FindDisplayOfStrategy((dlaELayerDisplayStrategy)kind)) << kind;
}

TEST_F(LayerDisplay, ANullLayerOrAnUnknownNameChangesNothing)
{
    m_Manager.SetLayerDisplay(nullptr, oxString("LayerIntensitySum"), true);
    // The null layer is reported by exactly one assert, and the call returns without a display
    // made.
    EXPECT_EQ(1u, (u32)m_Log.CountAsserts());
    EXPECT_FALSE(m_Manager.HasOverlay());
    // An unknown name allocates nothing in the displays' pool.
    oxMem* memory = oxMem::s_GetInstance();
    ASSERT_NE(nullptr, memory);
    // Allocator 2 is the displays' pool. Its count is taken before both attempts, the factory's
    // own and the one through the manager, so one comparison covers the two.
    const u64 before = memory->GetAllocatorAllocationCount(2);
    EXPECT_EQ(nullptr, m_Manager.GetFactory()->CreateDisplay(&m_Layer, oxString("LayerNothing")));
    Show(m_Layer, "LayerNothing");
    EXPECT_EQ(before, memory->GetAllocatorAllocationCount(2));
    EXPECT_TRUE(m_Manager.GetDisplays().empty());
    // The counter check: an equal count proves nothing if the counter never moves, so a known name
    // is made and the count must rise.
    const u64 known = memory->GetAllocatorAllocationCount(2);
    dlaLayerDisplayStrategy* made = m_Manager.GetFactory()->CreateDisplay(&m_Layer, oxString("LayerTransport"));
    EXPECT_LT(known, memory->GetAllocatorAllocationCount(2)) << "the counter sees a made display";
    // This display was made by the factory directly and is not in the manager's list, so clearing
    // or stopping the manager would not free it.
    m_Manager.GetFactory()->DestroyDisplay(made);
}

TEST_F(LayerDisplay, TheTransportDisplayIsDrawnEveryFrameWithoutCircles)
{
    Show(m_Layer, "LayerTransport");
    // The cast relies on the lookup by kind: only a display that answers to the transport kind is
    // returned, or null, which the next line catches.
    const auto* transport = static_cast<const dlaLayerTransportDisplayStrategy*>(
        m_Manager.FindDisplayOfStrategy(dlaELayerDisplayStrategy_Transport));
    ASSERT_NE(nullptr, transport);
    mgCamera camera;
    for (u32 frame = 1; frame <= 3; ++frame)
    {
        m_Manager.Render(camera);
        // The count starts at 0 and must equal the frame number, so both a skipped and a doubled
        // update fail. The shape layer is no network layer, yet its updates are counted.
        EXPECT_EQ(frame, transport->GetFramesDrawn());
    }
    EXPECT_FALSE(m_Manager.NeedsCircleTarget());
    EXPECT_FALSE(m_Manager.GetRenderTarget()->HasTargets()) << "no circle display: no layer target";
}

TEST_F(LayerDisplay, TheNormalisedValueIsZeroForARangeOfNoWidth)
{
    struct Row
    {
        f32 m_fMin, m_fMax, m_fCell, m_fExpected;
    };
    const f32 inf = std::numeric_limits<f32>::infinity();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // The first row is the plain case: (25 - 0) / (100 - 0) = 0.25. For the reversed range 20 to
    // 10 a bare division would give (15 - 20) / (10 - 20) = 0.5, but 0 is expected. With a minimum
    // of -infinity it would be infinity over infinity, a NaN.
    const Row rows[] = {{0.f, 100.f, 25.f, 0.25f}, {10.f, 10.f, 10.f, 0.f}, {20.f, 10.f, 15.f, 0.f},
                        {0.f, inf, 5.f, 0.f},      {-inf, 0.f, 5.f, 0.f},   {nan, 1.f, 0.5f, 0.f}};
    slaLayerArray grid;
    grid.SetCellCount(2, 2);
    ASSERT_TRUE(grid.Initialize());
    Show(grid, "LayerIntensitySum");
    // One display serves all rows, so a range changed after the layer was shown must take effect
    // at the next read.
    dlaLayerDisplayStrategy* display = m_Manager.GetDisplays().at(0);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_fMin << " .. " << row.m_fMax);
        grid.SetRange(row.m_fMin, row.m_fMax);
        // In this grid two cells wide, column 1 of row 0 is the cell the display reads as index 1.
        grid.SetValue(1, 0, row.m_fCell);
        EXPECT_FLOAT_EQ(row.m_fCell, display->GetValue(1));
        EXPECT_FLOAT_EQ(row.m_fExpected, display->GetNormalizedValue(1));
    }
    // The 2 x 2 grid has cells 0 to 3, so 4 is the first index outside; it reads as 0.
    EXPECT_FLOAT_EQ(0.f, display->GetValue(4)) << "past the last cell";
    // The grid is local and dies before TearDown stops the manager, so the display that points to
    // it has to go first.
    m_Manager.ClearDisplays();
}

namespace
{
class LayerRenderTarget : public mgEngineTest
{
protected:
    LayerRenderTarget() : mgEngineTest(u"LayerRenderTarget") {}
    // Sets the size that a target made afterwards takes its own from, with the full depth range 0
    // to 1.
    void SetViewport(f32 width, f32 height)
    {
        m_pEngine->GetDeviceContext()->SetViewport(mgViewport(0.f, 0.f, width, height, 0.f, 1.f));
    }
};
} // namespace

TEST_F(LayerRenderTarget, TheTargetIsTheViewportsShortSideUpTo1024)
{
    struct Row
    {
        f32 m_fWidth, m_fHeight;
        u32 m_uSize;
    };
    // In turn: the short side 1080 is capped at 1024; 600 is taken as it is; 600.5 loses its
    // fraction; a width of 0 gives size 0 and no texture.
    const Row rows[] = {{1920.f, 1080.f, 1024u}, {800.f, 600.f, 600u}, {600.5f, 900.f, 600u}, {0.f, 600.f, 0u}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_fWidth << " x " << row.m_fHeight);
        SetViewport(row.m_fWidth, row.m_fHeight);
        // A new target for each row, made after the viewport is set, so no size is carried over
        // from the row before.
        dlaLayerRenderTarget target;
        EXPECT_EQ(row.m_uSize, target.GetTextureSize());
        const auto texture = target.GetTexture();
        ASSERT_EQ(row.m_uSize != 0, texture != nullptr);
        if (texture)
        {
            EXPECT_EQ(row.m_uSize, texture->GetWidth());
            EXPECT_EQ(row.m_uSize, texture->GetHeight());
        }
        // A target of no size draws nothing and reports the missing target at the end.
        target.BeginRender();
        target.EndRender();
        EXPECT_EQ(row.m_uSize == 0 ? 1u : 0u, (u32)m_Log.CountAsserts());
        // The count above is per row, so the log is emptied; otherwise an assert from one row
        // would be counted in the next.
        m_Log.Clear();
    }
}

TEST_F(LayerRenderTarget, TheCameraLooksDownAtTheBoxWithItsLargerSide)
{
    dlaLayerRenderTarget target;
    // The box is 4000 by 2000 and reaches from 10 to 110 in height. The view takes the larger
    // side, 4000, and stands over the middle, ((-1000 + 3000) / 2, (-500 + 1500) / 2) = (1000,
    // 500), at the box's top.
    target.SetBounds(mmAABB(P3f(-1000.f, -500.f, 10.f), P3f(3000.f, 1500.f, 110.f)));
    EXPECT_FLOAT_EQ(4000.f, target.GetOrthoSize());
    EXPECT_EQ(P3f(1000.f, 500.f, 110.f), target.GetCameraPosition());
    EXPECT_EQ(P3f(1000.f, 500.f, 10.f), target.GetCamera().m_Target);
    // From a height of 110, a far distance of 110 reaches down to height 0, below the box's bottom
    // at 10.
    EXPECT_FLOAT_EQ(110.f, target.GetCamera().m_fFar);
    EXPECT_TRUE(target.GetCamera().m_bOrtho);
}

TEST_F(LayerRenderTarget, RadiiTurnTheBlurOffAndIntensityBackOn)
{
    dlaLayerDisplayManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(manager.IgniteWithBuildings(cmIgniteContext(), nullptr));
    slaLayerShape layer;
    struct Row
    {
        const char* m_szName;
        bool m_bBlur;
        const char* m_szTechnique;
    };
    // Radii and intensity alternate, so a blur switch or technique left over from the row before
    // would show up as a wrong value.
    const Row rows[] = {{"LayerIntensitySum", true, "tCircleLayerSum"},
                        {"LayerBuildingsRadii", false, "tCircleSelection"},
                        {"LayerIntensityMax", true, "tCircleLayerMax"},
                        {"LayerBuildingsRadii", false, "tCircleSelection"},
                        {"LayerIntensitySum", true, "tCircleLayerSum"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        manager.ClearDisplays();
        manager.SetLayerDisplay(&layer, oxString(row.m_szName), true);
        EXPECT_EQ(row.m_bBlur, manager.GetRenderTarget()->IsBlurOn());
        EXPECT_STREQ(row.m_szTechnique, manager.GetRenderTarget()->GetTechniqueName());
        EXPECT_TRUE(manager.GetRenderTarget()->HasEffects());
    }
    manager.Stop();
    // Read between Stop and Exit, to show that it is Stop that releases the effects.
    EXPECT_FALSE(manager.GetRenderTarget()->HasEffects());
    manager.Exit();
    EXPECT_EQ(0u, (u32)m_Log.Count(oxLogType_ERROR));
}

TEST_F(LayerDisplay, EveryCameraCarriesTheLayerSettingsOnce)
{
    ggManagerPtr graphics(OX_NEW(0) ggManager());
    // SetUp ignited the manager before this graphics root existed, so it has to be ignited again
    // to register its camera data there.
    m_Manager.Stop();
    // Ignited twice with no Stop between: the second time must not add the creator again, or a
    // camera would get two entries.
    for (u32 ignite = 0; ignite < 2; ++ignite)
        ASSERT_TRUE(m_Manager.IgniteWithBuildings(cmIgniteContext(), nullptr));
    const auto& creators = graphics->GetCameraDataCreators();
    EXPECT_EQ(1, std::count(creators.begin(), creators.end(), &dlaLayerDisplayCameraData::s_Create));
    // The camera's entry registers both flags under its prefix, with their defaults, and writes
    // through to the entry.
    oxRefPtr<oxRefCounted> entry = dlaLayerDisplayCameraData::s_Create();
    auto* data = dynamic_cast<dlaLayerDisplayCameraData*>(entry.Get());
    ASSERT_NE(nullptr, data);
    mpPropertyTree tree;
    data->RegisterProperties(&tree, oxString("Camera0"));
    struct Row
    {
        const char* m_szPath;
        const char* m_szDefault;
        // A pointer to the getter lets one loop check that each path is bound to its own flag.
        bool (dlaLayerDisplayCameraData::*m_pGet)() const;
    };
    const Row rows[] = {
        {"Camera0/Layer/DisplayTrafficTrack", "0", &dlaLayerDisplayCameraData::GetDisplayTrafficTrack},
        {"Camera0/Layer/DisplayTrafficBySection", "1", &dlaLayerDisplayCameraData::GetDisplayTrafficBySection}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szPath);
        mpIterator it;
        tree.GetIterator(it);
        ASSERT_TRUE(it.MoveToPath(row.m_szPath));
        ASSERT_NE(nullptr, it.GetVariable());
        oxString text;
        it.GetVariable()->ToString(text);
        EXPECT_STREQ(row.m_szDefault, text.c_str());
        const bool before = (data->*row.m_pGet)();
        // Writes the opposite of the current value: the track flag starts at "0", takes "1" and
        // must then read true through the getter.
        EXPECT_TRUE(it.GetVariable()->FromString(oxString(before ? "0" : "1")));
        EXPECT_NE(before, (data->*row.m_pGet)());
    }
    // The list may hold entries of other kinds, so all are searched for one of this type.
    bool shown = false;
    const ggCameraDataListPtr list = graphics->CreateCameraAdditionalData();
    ASSERT_TRUE(list);
    for (const oxRefPtr<oxRefCounted>& made : list->GetEntries())
        shown = shown || dynamic_cast<dlaLayerDisplayCameraData*>(made.Get()) != nullptr;
    EXPECT_TRUE(shown) << "the graphics root makes the entry for a camera";
}

TEST_F(LayerDisplay, TheTargetGoesWithTheDeviceAndComesBackToTheTerrain)
{
    ggManagerPtr graphics(OX_NEW(0) ggManager());
    ggSimInfoTextures& terrain = *graphics->GetShaderSettings()->m_pSimInfoTextures;
    // The short side of 256 x 128 makes a target of 128, the width expected again after the reset.
    m_pEngine->GetDeviceContext()->SetViewport(mgViewport(0.f, 0.f, 256.f, 128.f, 0.f, 1.f));
    ASSERT_TRUE(m_Manager.GetRenderTarget()->GetTexture());
    m_Manager.OnLostDevice();
    EXPECT_FALSE(m_Manager.GetRenderTarget()->HasTargets());
    m_Manager.OnResetDevice();
    ASSERT_TRUE(m_Manager.GetRenderTarget()->HasTargets());
    EXPECT_EQ(128u, m_Manager.GetRenderTarget()->GetTexture()->GetWidth());
    // The terrain must hold the texture made after the reset, not the one lost with the device.
    EXPECT_EQ(m_Manager.GetRenderTarget()->GetTexture(), terrain.GetGameLayerTexture());
    // Shown, the layer selects the data-layer gradient of the terrain.
    Show(m_Layer, "LayerIntensityMax");
    EXPECT_EQ(terrain.GetSimInfoGradient(), terrain.GetCurrentGradient());
    // The graphics root is local and goes before TearDown, so the display is removed while the
    // terrain's textures still exist.
    m_Manager.ClearDisplays();
}

// Uses no fixture, because a fixture's manager would be the instance and nothing would be
// reported. The log is created before the call so that it catches the assert, and the getter is
// called once, to match the count of 1.
TEST(LayerDisplayInstance, AMissingManagerIsReportedOnTheUnknownChannel)
{
    tfRecordingLog log;
    EXPECT_EQ(nullptr, dlaLayerDisplayManager::s_GetInstance());
    EXPECT_EQ(1u, (u32)log.CountFrom(oxLogType_ASSERT, "UNKNOWN"));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "NULL pointer!", "ms_pInstance"));
}
