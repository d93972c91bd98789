// The building highlight layer shown on four sample depots through the display's own layer
// display, drawn by the display frame on the GL back end and read back from a PNG file: each
// depot's roof goes half way from the model's yellow to the gradient's colour at its value
// (0, 1/3, 2/3 and 1 of the layer's range); hidden again, every roof is yellow.
#include <cmath>
#include <string>

#include "../../DisplayObject/tests/doSampleDepotPixelFixture.h"
#include "cglTimeDesc.h"
#include "dlaLayerBuildingHighlightDisplayStrategy.h"
#include "dlaLayerDisplayManager.h"
#include "dlaLayerGradient.h"
#include "dlaLayerStrategyWorld.h"

namespace
{
class LayerBuildingHighlightPixels : public doSampleDepotPixelTest
{
protected:
    LayerBuildingHighlightPixels() : doSampleDepotPixelTest(u"LayerBuildingHighlightPixels", 128) {}
    // The model's colour half way to the highlight colour by its alpha, the shaders' rule.
    static std::string Tinted(const mgColor& model, const mgColor& highlight)
    {
        const f32 share = 0.5f * (f32)highlight.a / 255.f;
        auto mix = [share](u8 from, u8 to) { return (u32)std::lround((f32)from + ((f32)to - (f32)from) * share); };
        return Text(mix(model.r, highlight.r), mix(model.g, highlight.g), mix(model.b, highlight.b), 255);
    }
    // Each channel within one of the expected text's.
    static bool Near(const std::string& pixel, const std::string& expected)
    {
        int a[4] = {}, b[4] = {};
        if (std::sscanf(pixel.c_str(), "%d,%d,%d,%d", &a[0], &a[1], &a[2], &a[3]) != 4 ||
            std::sscanf(expected.c_str(), "%d,%d,%d,%d", &b[0], &b[1], &b[2], &b[3]) != 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (std::abs(a[i] - b[i]) > 1)
                return false;
        return true;
    }
    std::string Roof(f32 x) const { return m_Rows[64][(u32)(64.f + x)]; }

    dlaXLayer m_Layer;
};
} // namespace

TEST_F(LayerBuildingHighlightPixels, EachRoofGoesHalfWayToTheGradientColourOfItsValue)
{
    if (!m_bGl)
        return;
    ASSERT_TRUE(StartDisplay());
    dbBuildingDisplayManager* buildings = m_pDisplay->GetBuildingDisplay();
    ASSERT_NE(nullptr, buildings);
    m_pBuildingManager = buildings;
    // The depots carry the base position the layer strategy reads.
    m_fnMorePools = [](ceTestWorld& world, std::vector<std::string>& components) {
        world.AddPool<dlaStrategyPosition>("SBCOBASEPOSITION", 26);
        components.push_back("SBCOBASEPOSITION");
    };
    const f32 places[] = {-45.f, -15.f, 15.f, 45.f};
    for (f32 x : places)
    {
        ceEntity* depot = PlaceSampleDepot(P3f(x, 0.f, 0.f));
        ASSERT_NE(nullptr, depot);
        auto* base = static_cast<dlaStrategyPosition*>(depot->GetComponent(26));
        ASSERT_NE(nullptr, base);
        base->m_Point = P3f(x, 0.f, 0.f);
    }
    ASSERT_EQ(4u, buildings->GetDisplayComponents().size());
    m_Layer.SetRange(-45.f, 45.f);
    dlaLayerDisplayManager* layers = m_pDisplay->GetLayerDisplayManager();
    ASSERT_NE(nullptr, layers);
    layers->SetLayerDisplay(&m_Layer, oxString("LayerBuildingsHighlight"), true);
    auto* strategy = static_cast<dlaLayerBuildingHighlightDisplayStrategy*>(
        layers->FindDisplayOfStrategy(dlaELayerDisplayStrategy_BuildingHighlight));
    ASSERT_NE(nullptr, strategy);
    ASSERT_NE(nullptr, strategy->GetGradient());

    // From above, a metre a pixel: world x = column - 64, the roofs' centres on row 64.
    LookFromAbove();
    m_Camera.m_fOrthoHeight = 128.f;
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_TRUE(ThroughPng("LayerBuildingHighlightPixels.png"));
    const mgColor yellow(230, 190, 40, 255);
    const f32 values[] = {0.f, 1.f / 3.f, 2.f / 3.f, 1.f};
    for (u32 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(values[i]);
        const std::string expected = Tinted(yellow, strategy->GetGradient()->GetColor(values[i]));
        EXPECT_TRUE(Near(Roof(places[i]), expected)) << Roof(places[i]) << " instead of " << expected;
        EXPECT_FALSE(Near(Roof(places[i]), m_sYellow)) << Roof(places[i]);
    }

    layers->SetLayerDisplay(&m_Layer, oxString("LayerBuildingsHighlight"), false);
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_TRUE(ThroughPng("LayerBuildingHighlightPixelsOff.png"));
    for (f32 x : places)
        EXPECT_EQ(m_sYellow, Roof(x)) << x;
}
