// The layer display strategies on a small city: the gradient's colours, the buildings tinted by the
// building highlight, and the circles of the shape displays, drawn directly or written as records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "dlaLayerBuildingHighlightDisplayStrategy.h"
#include "dlaLayerCircleRenderer.h"
#include "dlaLayerDisplayFactory.h"
#include "dlaLayerDisplayManager.h"
#include "dlaLayerGradient.h"
#include "dlaLayerRenderTarget.h"
#include "dlaLayerShapeDisplayStrategy.h"
#include "dlaLayerStrategyWorld.h"
#include "ggShaderSettings.h"
#include "ggSimInfoTextures.h"
#include "mgRenderTextureDx.h"
#include "oxMem.h"
#include "mgEngineTestFixture.h"
#include "oxLog.h"
#include "oxXML.h"
#include "cbGlobalSettings.h"
#include "dlaLayerTransportDisplayStrategy.h"
#include "gtTextEntryList.h"
#include "gtTextManager.h"
#include "slaLayerTransport.h"
#include "stCoTransportLine.h"
#include "stConnectorLine.h"
#include "strTrackManager.h"
#include <cstdint>
#include <string>
#include "slaLayerCombination.h"
#include "slaLayerManager.h"
#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "dbDisplayLinks.h"
#include "dbPlacementSnapshot.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "slaLayerTransportManager.h"
#include "sczCitizenManager.h"
#include "dtrLayerDisplayTarget.h"

namespace
{
// Widened to ints in one vector, so that a failed comparison checks all four channels together and
// prints them as numbers.
std::vector<int> Rgba(const mgColor& c) { return {c.r, c.g, c.b, c.a}; }

const dlaLayerGradient& FactoryGradient()
{
    // One factory serves every test that asks. It is a static, so the returned reference stays
    // valid until the program ends, and the check below keeps a second call from making the
    // palette again.
    static dlaLayerDisplayFactory factory;
    if (!factory.GetPalette())
        factory.CreatePalette();
    return *factory.GetPalette();
}
} // namespace

TEST(LayerGradient, TheSixStopsAreSampledAndValuesOutsideClampToTheEnds)
{
    const dlaLayerGradient& gradient = FactoryGradient();
    // An assertion that stops the test, because the rows below index stops 0 to 5.
    ASSERT_EQ(6u, gradient.GetStops().size());
    const oxVector<mgColor>& stops = gradient.GetStops();
    struct Row
    {
        f32 m_fX;
        mgColor m_Expected;
    };
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // Six evenly spaced stops lie at 0, 0.2, 0.4, 0.6, 0.8 and 1. So 0.2 falls exactly on stop 1,
    // 0.5 is halfway between stops 2 (0.4) and 3 (0.6), and 0.9 is halfway between stops 4 and 5.
    // Positions below 0 or above 1 take the nearest end, infinity included. A NaN has no nearest
    // end and must give the first stop.
    const Row rows[] = {{0.f, mgColor(255, 0, 0, 255)},
                        {1.f, mgColor(0, 255, 0, 255)},
                        {0.2f, stops[1]},
                        {0.5f, mgColor::Lerp(stops[2], stops[3], 0.5f)},
                        {0.9f, mgColor::Lerp(stops[4], stops[5], 0.5f)},
                        {1.7f, stops[5]},
                        {-3.f, stops[0]},
                        {nan, stops[0]},
                        {std::numeric_limits<f32>::infinity(), stops[5]}};
    for (const Row& row : rows)
        EXPECT_EQ(Rgba(row.m_Expected), Rgba(gradient.GetColor(row.m_fX))) << row.m_fX;
    // Two inner stops are also checked as plain bytes, since the rows above take their expected
    // colours from the stops themselves and would not notice a changed palette.
    EXPECT_EQ((std::vector<int>{255, 224, 0, 255}), Rgba(stops[2]));
    EXPECT_EQ((std::vector<int>{0, 255, 144, 255}), Rgba(stops[4]));

    // With no stop there is nothing to sample, and the answer is opaque magenta at each position,
    // NaN included.
    const dlaLayerGradient empty;
    for (f32 x : {0.f, 0.5f, 1.f, nan})
        EXPECT_EQ((std::vector<int>{255, 0, 255, 255}), Rgba(empty.GetColor(x))) << x;
    // A single stop forms no interval to blend in, so its colour comes back unchanged at both ends
    // and between them, with its alpha of 4.
    dlaLayerGradient one;
    one.AddStop(mgColor(1, 2, 3, 4));
    for (f32 x : {0.f, 0.5f, 1.f})
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Rgba(one.GetColor(x))) << x;
}

namespace
{
// The layer display with the building display of the small city, as the display manager ignites it.
class LayerBuildingHighlight : public mgEngineTest
{
protected:
    LayerBuildingHighlight() : mgEngineTest(u"LayerBuildingHighlight") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pCity = std::make_unique<dlaStrategyWorld>();
        ASSERT_TRUE(m_Layers.Init());
        // The city's building manager is passed in here and reaches the display from the layer
        // display manager, which the first test checks. The city must therefore exist before this
        // call.
        ASSERT_TRUE(m_Layers.IgniteWithBuildings(cmIgniteContext(), m_pCity->GetBuildings()));
        // Four buildings of values 0, 1/3, 2/3 and 1 of the range [0, 300].
        for (f32 x : {0.f, 100.f, 200.f, 300.f})
            m_vBuildings.push_back(m_pCity->AddBuilding(P3f(x, 50.f, 0.f)));
        // The value of this layer at a building is the building's x. With the range [0, 300], x =
        // 100 becomes (100 - 0) / 300 = 1/3.
        m_Layer.SetRange(0.f, 300.f);
        // Whatever the set-up logged is dropped, so the assert counts in the tests cover only
        // their own steps.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The displays point at the city's building manager, so the layer display is stopped and
        // closed before the city goes, and the engine is taken down last.
        m_Layers.Stop();
        m_Layers.Exit();
        m_pCity.reset();
        mgEngineTest::TearDown();
    }
    // Shows the layer through the manager, as the game would, then looks the display up by its
    // strategy. The cast relies on that strategy value belonging to this class. If nothing was
    // made the result is null, which the callers check.
    dlaLayerBuildingHighlightDisplayStrategy* Show()
    {
        m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerBuildingsHighlight"), true);
        return static_cast<dlaLayerBuildingHighlightDisplayStrategy*>(
            m_Layers.FindDisplayOfStrategy(dlaELayerDisplayStrategy_BuildingHighlight));
    }

    std::unique_ptr<dlaStrategyWorld> m_pCity;
    dlaLayerDisplayManager m_Layers;
    dlaXLayer m_Layer;
    std::vector<dbCoBuildingDisplay*> m_vBuildings;
};
} // namespace

TEST_F(LayerBuildingHighlight, ShowingTintsEveryPlacedBuildingAndHidingClearsThem)
{
    // The last argument leaves this building without a base position, so the layer cannot be read
    // for it. It gets a blue tint first, because an untouched building could not otherwise be told
    // from one that was cleared.
    dbCoBuildingDisplay* unplaced = m_pCity->AddBuilding(P3f(0.f, 0.f, 0.f), false);
    const mgColor blue(0, 0, 255, 255);
    unplaced->SetLayerHighlight(true, &blue);
    // The four buildings of the set-up and the unplaced one. The manager lists it as well, so it
    // is the display that has to pass over it.
    ASSERT_EQ(5u, m_pCity->GetBuildings()->GetDisplayComponents().size());

    dlaLayerBuildingHighlightDisplayStrategy* display = Show();
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(m_Layers.GetFactory()->GetPalette(), display->GetGradient());
    EXPECT_EQ(m_pCity->GetBuildings(), display->GetBuildingDisplayManager());
    const dlaLayerGradient& gradient = *display->GetGradient();
    // The shares of the range at x = 0, 100, 200 and 300. The two inner ones fall between stops,
    // so they also check the blending: 1/3 lies between the stops at 0.2 and 0.4.
    const f32 shares[] = {0.f, 1.f / 3.f, 2.f / 3.f, 1.f};
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(m_vBuildings[i]->IsLayerHighlighted()) << i;
        EXPECT_EQ(Rgba(gradient.GetColor(shares[i])), Rgba(m_vBuildings[i]->GetLayerHighlight())) << i;
    }
    // The two ends are checked as bytes too: red for the lowest value and green for the highest,
    // without going through the gradient.
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), Rgba(m_vBuildings[0]->GetLayerHighlight()));
    EXPECT_EQ((std::vector<int>{0, 255, 0, 255}), Rgba(m_vBuildings[3]->GetLayerHighlight()));
    // Without a base position the building keeps what it had.
    EXPECT_TRUE(unplaced->IsLayerHighlighted());
    EXPECT_EQ(Rgba(blue), Rgba(unplaced->GetLayerHighlight()));

    // A building added later is tinted at the next activation.
    dbCoBuildingDisplay* late = m_pCity->AddBuilding(P3f(300.f, 0.f, 0.f));
    EXPECT_FALSE(late->IsLayerHighlighted());
    // Activating a display that is already active applies the tints again, which is how buildings
    // that appeared in the meantime are picked up.
    display->SetActive(true);
    EXPECT_TRUE(late->IsLayerHighlighted());

    // Hiding goes over all the display components, not just the placed ones, so the blue tint set
    // by hand on the unplaced building is cleared as well.
    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerBuildingsHighlight"), false);
    for (const dbCoBuildingDisplay* building : m_pCity->GetBuildings()->GetDisplayComponents())
        EXPECT_FALSE(building->IsLayerHighlighted());
    EXPECT_EQ(0u, (u32)m_Log.CountAsserts());
}

TEST_F(LayerBuildingHighlight, ARangeOfNoWidthGivesTheFirstStopEverywhere)
{
    // A width of 0 would mean a division by zero. The buildings lie below, at and above 100, and
    // each must still get the first stop, red, instead of a colour computed from a NaN or an
    // infinity.
    m_Layer.SetRange(100.f, 100.f);
    ASSERT_NE(nullptr, Show());
    for (const dbCoBuildingDisplay* building : m_vBuildings)
        EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), Rgba(building->GetLayerHighlight()));
}

TEST_F(LayerBuildingHighlight, AMissingGradientOrManagerIsAssertedAndChangesNothing)
{
    // A strategy built by hand, outside the layer display manager, has neither gradient nor
    // building manager until they are set. Here only the manager is given.
    dlaLayerBuildingHighlightDisplayStrategy bare;
    bare.SetLayer(&m_Layer);
    bare.SetBuildingDisplayManager(m_pCity->GetBuildings());
    bare.ApplyHighlights();
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "no gradient or building display manager",
                          "m_pGradient != 0 && m_pBuildingDisplayManager != 0"));
    EXPECT_EQ(1u, (u32)m_Log.CountAsserts());
    for (const dbCoBuildingDisplay* building : m_vBuildings)
        EXPECT_FALSE(building->IsLayerHighlighted());

    // The opposite case, a gradient without a manager. Switching on and switching off both have to
    // look for the manager, and together they add two asserts to the one above, which makes 3.
    dlaLayerBuildingHighlightDisplayStrategy none;
    none.SetGradient(&FactoryGradient());
    none.SetActive(true);
    none.SetActive(false);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "no building display manager", "m_pBuildingDisplayManager != 0"));
    EXPECT_EQ(3u, (u32)m_Log.CountAsserts());
}

namespace
{
// The direct shape display with its discs kept instead of drawn.
class dlaRecordingShapeDisplay : public dlaLayerShapeDisplayStrategy
{
public:
    // The arguments of one DrawDisc call, copied by value so that they can be checked after the
    // drawing has ended.
    struct Disc
    {
        P3f m_Centre;
        f32 m_fRadius;
        mgColor m_Colour;
    };
    std::vector<Disc> m_vDiscs;

protected:
    // Replaces only the last step of the drawing. Which discs there are, with their radii, heights
    // and opacities, is still worked out by the base class, so the tests check that work without a
    // device drawing anything.
    void DrawDisc(const P3f& centre, f32 radius, const mgColor& colour) override
    {
        m_vDiscs.push_back({centre, radius, colour});
    }
};

class LayerShape : public mgEngineTest
{
protected:
    LayerShape() : mgEngineTest(u"LayerShape") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pCity = std::make_unique<dlaStrategyWorld>();
        // The name is given before Initialize, the order used for every shape layer in these
        // tests.
        m_Layer.SetLayerName("Crime");
        ASSERT_TRUE(m_Layer.Initialize());
        m_pCircles = std::make_unique<dlaLayerCircleRenderer>();
        m_pCircles->SetChunkCapacity(50);
        // Both displays look at the same layer, but only the texture display gets the circle
        // renderer. Its results are read from the batch, those of the direct display from
        // m_vDiscs.
        m_Texture.SetCircleRenderer(m_pCircles.get());
        m_Texture.SetLayer(&m_Layer);
        m_Direct.SetLayer(&m_Layer);
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The batch's buffers go before the device.
        m_pCircles.reset();
        m_pCity.reset();
        mgEngineTest::TearDown();
    }
    // The records written into the batch, in order.
    std::vector<const dgCircleQuad*> Written() const
    {
        // The pointers lead into the records held by the batches themselves, so they are to be
        // used before the next Reset or Render. Going through every chunk keeps the order even
        // when the records fill more than one.
        std::vector<const dgCircleQuad*> out;
        for (s32 c = 0; c < m_pCircles->GetChunkCount(); ++c)
            for (const dgCircleQuad& quad : m_pCircles->GetChunk(c)->GetBatch()->GetRecords())
                out.push_back(&quad);
        return out;
    }
    // The value byte of each written record.
    std::vector<int> WrittenValues() const
    {
        std::vector<int> out;
        // One vertex is enough to identify a record's value, which is read from the red channel.
        for (const dgCircleQuad* quad : Written())
            out.push_back(quad->m_aVertices[0].m_Color.r);
        return out;
    }
    // A degressive of 0 makes a flat circle, 1 one that falls to nothing at the rim. The check is
    // an EXPECT because GoogleTest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    slaCircleShape* AddCircle(const P3f& point, f32 radius, f32 influence, f32 degressive = 0.f)
    {
        slaCircleShape* shape = m_pCity->AddCircle(point, radius, influence, degressive);
        EXPECT_TRUE(m_Layer.AddShape(shape));
        return shape;
    }

    std::unique_ptr<dlaStrategyWorld> m_pCity;
    slaLayerShape m_Layer;
    std::unique_ptr<dlaLayerCircleRenderer> m_pCircles;
    dlaLayerShapeRenderToTextureDisplayStrategy m_Texture;
    dlaRecordingShapeDisplay m_Direct;
};
} // namespace

TEST_F(LayerShape, RecordsAreSortedByDecreasingValueAndEmptyOnesAreLeftOut)
{
    // Added in the order 30, 80, 50, so neither the order of adding nor its reverse would pass for
    // the sorted one.
    AddCircle(P3f(-100.f, 0.f, 0.f), 60.f, 30.f);
    AddCircle(P3f(0.f, 0.f, 0.f), 60.f, 80.f);
    AddCircle(P3f(100.f, 0.f, 0.f), 60.f, 50.f);
    AddCircle(P3f(200.f, 0.f, 0.f), 60.f, 0.f); // no value at the centre: no record
    AddCircle(P3f(300.f, 0.f, 0.f), 60.f, -20.f);
    m_Texture.Render();
    // 80, 50 and 30 x 0.01 as bytes.
    EXPECT_EQ((std::vector<int>{204, 128, 76}), WrittenValues());
    const std::vector<const dgCircleQuad*> written = Written();
    ASSERT_EQ(3u, written.size());
    // The first record is the 0.8 circle at the origin, 60 m wide, its alpha the value's byte.
    EXPECT_FLOAT_EQ(0.f, written[0]->m_aVertices[0].m_TexCoord0.x);
    EXPECT_FLOAT_EQ(60.f, written[0]->m_aVertices[0].m_TexCoord1.y);
    EXPECT_EQ(204, written[0]->m_aVertices[0].m_Color.a);
    // Green stands at 255 for a flat circle, while red and alpha both carry the value.
    EXPECT_EQ(255, written[0]->m_aVertices[0].m_Color.g) << "a flat circle keeps its value to the rim";
    // The next update writes the same records again, not twice as many.
    m_pCircles->Reset();
    m_Texture.Render();
    EXPECT_EQ(3u, Written().size());
    // Without a renderer nothing is written.
    m_pCircles->Reset();
    // Taking the renderer away is an accepted state: Render then writes nothing, and the assert
    // count below stays at 0.
    m_Texture.SetCircleRenderer(nullptr);
    m_Texture.Render();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(0u, (u32)m_Log.CountAsserts());
}

TEST_F(LayerShape, ACircleReachedTwiceIsOneRecordButTwoDirectDrawings)
{
    slaCircleShape* circle = AddCircle(P3f(0.f, 0.f, 0.f), 50.f, 40.f);
    // The first adjust shape wraps the circle and the second wraps the first, so the circle lies
    // two steps below the outer one.
    slaAdjustShape* adjust = m_pCity->AddAdjust(circle);
    slaAdjustShape* twice = m_pCity->AddAdjust(adjust);
    // The direct display: the circle by itself and through the two-deep adjust chain.
    m_Direct.DrawShape(&m_Layer, circle, 0);
    // The number of discs of one drawing is measured and not written down, so this test does not
    // depend on how a circle is cut into discs.
    const size_t once = m_Direct.m_vDiscs.size();
    ASSERT_GT(once, 0u);
    m_Direct.DrawShape(&m_Layer, twice, 1);
    EXPECT_EQ(2 * once, m_Direct.m_vDiscs.size());
    // With both adjust shapes in the layer, an update reaches the circle three times: the direct
    // display draws it each time, the texture display writes it once.
    ASSERT_TRUE(m_Layer.AddShape(adjust));
    ASSERT_TRUE(m_Layer.AddShape(twice));
    m_Direct.m_vDiscs.clear();
    m_Direct.Render();
    EXPECT_EQ(3 * once, m_Direct.m_vDiscs.size());
    m_Texture.Render();
    EXPECT_EQ(1u, Written().size());
    m_Layer.RemoveShape(twice);
    m_Layer.RemoveShape(adjust);
    // An adjust chain that ends in nothing draws nothing.
    const size_t before = m_Direct.m_vDiscs.size();
    // A chain may end in null without harm, while a null shape passed in directly, as two lines
    // below, is reported by an assert.
    m_Direct.DrawShape(&m_Layer, m_pCity->AddAdjust(nullptr), 2);
    EXPECT_EQ(before, m_Direct.m_vDiscs.size());
    m_Direct.DrawShape(&m_Layer, nullptr, 3);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "no shape", "_pShape != 0"));
}

TEST_F(LayerShape, DiscsStackTheValueGainedAndADiscThatGainsNothingIsNotDrawn)
{
    // A flat circle of 50: every disc inside the rim holds the whole value, the rim none, so only
    // the rim disc is empty and the second one gains everything.
    AddCircle(P3f(10.f, 20.f, 3.f), 50.f, 50.f);
    // The circle is cut into five discs of radius 50, 40, 30, 20 and 10. The rim disc holds 0 and
    // is left out. The one at 40 goes from 0 to 0.5 and is drawn, and the three inside it also
    // hold 0.5, gain nothing and are left out.
    m_Direct.Render();
    ASSERT_EQ(1u, m_Direct.m_vDiscs.size());
    EXPECT_FLOAT_EQ(40.f, m_Direct.m_vDiscs[0].m_fRadius);
    // The first disc would lie half a unit above the circle's z of 3, at 3.5, and each further one
    // a unit higher. A disc that is left out keeps its place in the stack, so this one is at 4.5.
    EXPECT_FLOAT_EQ(3.f + 1.5f, m_Direct.m_vDiscs[0].m_Centre.z) << "the second disc is one unit above the first";
    // The opacity is the value gained over the disc outside it, here 0.5, rounded to a byte. Red,
    // green and blue are not taken from the value: the colour is the layer's own.
    EXPECT_EQ(lround(0.5f * 255.f), m_Direct.m_vDiscs[0].m_Colour.a);
    EXPECT_EQ(m_Layer.GetColor().r, m_Direct.m_vDiscs[0].m_Colour.r);

    // A falling circle (to nothing at the rim): each disc gains a fifth of the value but the rim.
    m_Direct.m_vDiscs.clear();
    dlaLayerShapeRenderToTextureDisplayStrategy unused;
    slaLayerShape falling;
    falling.SetLayerName("Crime");
    ASSERT_TRUE(falling.Initialize());
    // Full value 1 at the centre, falling evenly to 0 at the radius of 50. The discs at 50, 40,
    // 30, 20 and 10 hold 0, 0.2, 0.4, 0.6 and 0.8.
    slaCircleShape* shape = m_pCity->AddCircle(P3f(0.f, 0.f, 0.f), 50.f, 100.f, 1.f);
    ASSERT_TRUE(falling.AddShape(shape));
    m_Direct.SetLayer(&falling);
    m_Direct.Render();
    ASSERT_EQ(4u, m_Direct.m_vDiscs.size());
    for (u32 i = 0; i < 4; ++i)
    {
        // The rim disc is missing, so entry 0 is the disc at 50 x 4 / 5 = 40 and entry 3 the one
        // at 10. Each gains 0.2 over the one outside it, and 0.2 x 255 = 51. Stacked on each other
        // they build up the value towards the centre.
        EXPECT_FLOAT_EQ(50.f * (f32)(4 - i) / 5.f, m_Direct.m_vDiscs[i].m_fRadius) << i;
        EXPECT_EQ(51, m_Direct.m_vDiscs[i].m_Colour.a) << i;
    }
    // This layer is a local and ends with the test, before the city that made the shape is taken
    // down, so the shape is taken out of it first.
    falling.RemoveShape(shape);
}

TEST_F(LayerShape, AnAdjustCycleIsReportedOnceAndTheUpdateEnds)
{
    // Two adjust shapes that adjust each other: the first is built in place once the second,
    // which points at its storage, exists.
    alignas(slaAdjustShape) unsigned char storage[sizeof(slaAdjustShape)];
    // Until the placement new below has run there is no object here, and only the address may be
    // used. It has to be known first because the second shape takes it in its constructor.
    auto* first = reinterpret_cast<slaAdjustShape*>(storage);
    slaAdjustShape second(nullptr, nullptr, first, 0.f, 1.f);
    new (storage) slaAdjustShape(nullptr, nullptr, &second, 0.f, 1.f);
    // The layer has no shapes here, so this draws nothing. It is called because Render opens an
    // update, and a cycle is reported once per update.
    m_Direct.Render(); // a new update
    m_Direct.DrawShape(&m_Layer, first, 0);
    // Entering the same cycle from its other member, in the same update, must neither run on
    // without end nor be reported again: the count stays at 1.
    m_Direct.DrawShape(&m_Layer, &second, 1);
    EXPECT_EQ(1u, m_Direct.GetCyclesReported());
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "DISPLAY"));
    EXPECT_TRUE(m_Direct.m_vDiscs.empty());
    // The next update reports it again, once.
    m_Direct.Render();
    // Now the cycle is entered from the other side first, which shows that the report does not
    // depend on where the walk starts. The count is not reset between updates, so it goes from 1
    // to 2.
    m_Direct.DrawShape(&m_Layer, &second, 0);
    m_Direct.DrawShape(&m_Layer, first, 1);
    EXPECT_EQ(2u, m_Direct.GetCyclesReported());
    // An object made by placement new is not destroyed by the end of its storage, so its
    // destructor is called by hand.
    first->~slaAdjustShape();
}

TEST_F(LayerShape, AShapeLayerInACombinationInACombinationIsDrawn)
{
    slaLayerManager layers(nullptr);
    slaLayerShape* shapes = new slaLayerShape();
    // The layers made with new are handed to the manager by name, and the test never deletes them.
    // The name is what the combinations refer to in their XML.
    layers.AdoptLayer(shapes, "Crime");
    ASSERT_TRUE(shapes->Initialize());
    ASSERT_TRUE(shapes->AddShape(m_pCity->AddCircle(P3f(0.f, 0.f, 0.f), 40.f, 70.f)));
    // Outer contains Inner, and Inner contains Crime, each with weight 1, so the value of the
    // circle should arrive unchanged through both levels.
    oxXML document;
    ASSERT_TRUE(document.Parse("<Layers><Layer>Inner<Combination><Layer>Crime<weight>1</weight></Layer>"
                               "</Combination></Layer><Layer>Outer<Combination><Layer>Inner<weight>1</weight>"
                               "</Layer></Combination></Layer></Layers>"));
    // The first child of the root is the node of Inner, and its next sibling is that of Outer.
    const oxXMLElement* innerNode = document.GetFirstChild()->GetFirstChild();
    auto* inner = new slaLayerCombination();
    ASSERT_TRUE(inner->LoadFromXML(innerNode));
    // Inner is adopted and initialised before Outer, which has to find it under its name. The two
    // assertions below make sure that it did, as the drawing checks would otherwise fail without a
    // clear cause.
    layers.AdoptLayer(inner, "Inner");
    ASSERT_TRUE(inner->Initialize());
    auto* outer = new slaLayerCombination();
    ASSERT_TRUE(outer->LoadFromXML(innerNode->GetNextSibling()));
    layers.AdoptLayer(outer, "Outer");
    ASSERT_TRUE(outer->Initialize());
    ASSERT_EQ(1u, outer->GetSubLayers().size());
    ASSERT_EQ(inner, outer->GetSubLayers()[0]);

    m_Texture.SetLayer(outer);
    m_Texture.Render();
    // 70 x 0.01 x 1 x 1 = 0.7. The expected byte is written as an expression because 0.7 x 255 is
    // about 178.5, on the edge between two bytes.
    EXPECT_EQ((std::vector<int>{lround(0.7f * 255.f)}), WrittenValues());
    m_Direct.SetLayer(outer);
    m_Direct.Render();
    EXPECT_FALSE(m_Direct.m_vDiscs.empty());
    // A layer of another class draws nothing.
    dlaXLayer other;
    m_Direct.m_vDiscs.clear();
    m_Direct.SetLayer(&other);
    m_Direct.Render();
    EXPECT_TRUE(m_Direct.m_vDiscs.empty());
}

namespace
{
// The layer display over a shading state of the test's own.
class dlaShadedLayerDisplay : public dlaLayerDisplayManager
{
public:
    // The displays ask their manager for the shading state, so overriding this one method is
    // enough to let them write into the test's own state.
    ggShaderSettings* GetShading() const override { return m_pShading; }
    ggShaderSettings* m_pShading = nullptr;
};

class LayerTexture : public mgEngineTest
{
protected:
    LayerTexture() : mgEngineTest(u"LayerTexture") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pShading = oxRefPtr<ggShaderSettings>(OX_NEW(2) ggShaderSettings());
        // A raw pointer to the state that m_pShading keeps alive. It is set before Init, so the
        // displays find it from the start, and TearDown releases the state only after the layer
        // display has stopped.
        m_Layers.m_pShading = m_pShading.Get();
        ASSERT_TRUE(m_Layers.Init());
        ASSERT_TRUE(m_Layers.IgniteWithBuildings(cmIgniteContext(), nullptr));
        m_pTexture = MakeTexture();
        // The texture is held by the factory, which gives it to a display when the display is
        // shown.
        m_Layers.GetFactory()->SetTexture(m_pTexture);
    }
    void TearDown() override
    {
        m_Layers.Stop();
        m_Layers.Exit();
        // The test's references to the texture and the shading state are dropped while the engine
        // is still up.
        m_pTexture.reset();
        m_pShading = oxRefPtr<ggShaderSettings>();
        mgEngineTest::TearDown();
    }
    static WrapperDx11::TexturePtr MakeTexture()
    {
        // The object comes from OX_NEW, so the shared pointer gets a deleter that uses OX_DELETE.
        // The default deleter would call plain delete on memory from another allocator.
        boost::shared_ptr<mgRenderTextureDx> texture(OX_NEW(2) mgRenderTextureDx(),
                                                     [](mgRenderTextureDx* p) { OX_DELETE(p); });
        EXPECT_TRUE(texture->Create(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_UNKNOWN));
        return texture;
    }
    const WrapperDx11::TexturePtr& Shown() const { return m_pShading->m_pSimInfoTextures->GetGameLayerTexture(); }

    oxRefPtr<ggShaderSettings> m_pShading;
    dlaShadedLayerDisplay m_Layers;
    dlaXLayer m_Layer;
    WrapperDx11::TexturePtr m_pTexture;
};
} // namespace

TEST_F(LayerTexture, ShowingMakesItTheTerrainsLayerTextureAndHidingTakesItBack)
{
    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerTexture"), true);
    ASSERT_TRUE(m_Layers.IsTextureShown());
    EXPECT_EQ(m_pTexture, Shown());
    // Hiding empties the slot only if the texture in it is the one this display put there. This is
    // the plain case, and the next block has another texture in the slot.
    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerTexture"), false);
    EXPECT_FALSE(Shown());

    // Hiding leaves another owner's texture (the circle target's) in place.
    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerTexture"), true);
    const WrapperDx11::TexturePtr other = MakeTexture();
    m_pShading->m_pSimInfoTextures->SetGameLayerTexture(other);
    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerTexture"), false);
    EXPECT_EQ(other, Shown());

    // Shown again, a display without a texture sets none.
    m_pShading->m_pSimInfoTextures->SetGameLayerTexture(WrapperDx11::TexturePtr());
    m_Layers.GetFactory()->SetTexture(WrapperDx11::TexturePtr());
    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerTexture"), true);
    EXPECT_FALSE(Shown());
    // Asked again with the factory's texture back, the same display takes it.
    m_Layers.GetFactory()->SetTexture(m_pTexture);
    m_Layers.SetLayerDisplay(&m_Layer, oxString("LayerTexture"), true);
    // Showing the same layer with the same display a second time reuses the display there is
    // instead of adding another, and refreshes its texture.
    EXPECT_EQ(1u, m_Layers.GetDisplays().size());
    EXPECT_EQ(m_pTexture, Shown());
    EXPECT_EQ(0u, (u32)m_Log.CountAsserts());
}

namespace
{
// A network layer whose value on a line's section is given by the test, by section index.
class dlaSectionLayer : public slaLayerTransport
{
public:
    f32 GetValue(sbCoBasePosition*, void* section) override
    {
        // The section argument is not a pointer to anything but the section's index carried in a
        // void pointer. It must not be dereferenced, and section 0 arrives as a null pointer,
        // which is a valid index here. An index past the list reads as 0.
        const uintptr_t index = reinterpret_cast<uintptr_t>(section);
        return index < m_vfValues.size() ? m_vfValues[index] : 0.f;
    }
    // Every block reads the preview's slot as a tenth of the slot number.
    f32 GetPreviewBlockValue(slaTransportValues&, const slaTransportPreviewInfo& preview) const override
    {
        // Depends on the slot alone, so a previewed value can be told from a plain one at a
        // glance: slot 9 gives 0.9 for each section.
        return 0.1f * (f32)preview.m_iSlot;
    }
    // Makes the layer look newly computed without computing anything, since the displays compare
    // this counter with the one they last saw.
    void Stamp() { IncrementUpdateCounter(); }
    // Sets the flag that makes the display measure the layer's values against the citizens'
    // objective.
    void SetRelative(bool on) { m_bShowAsSatisfaction = on; }
    std::vector<f32> m_vfValues;
};

// Three lines of three sections in the track manager's list, the text manager, and the layer
// display that makes the transport displays.
class LayerTransport : public mgEngineTest
{
protected:
    LayerTransport() : mgEngineTest(u"LayerTransport") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        // The settings and the text manager are single instances that the displays use, so they
        // exist before the layer display and are destroyed after it.
        cbGlobalSettings::Create();
        gtTextManager::s_Create();
        gtTextManager::s_GetInstance()->CreateFonts();
        m_pTracks = std::make_unique<strTrackManager>();
        for (u32 l = 0; l < 3; ++l)
        {
            auto line = std::make_unique<stCoTransportLine>();
            ASSERT_TRUE(line->OnCreate(nullptr, nullptr));
            line->EditSections().resize(3);
            for (u32 s = 0; s < 3; ++s)
            {
                line->EditSections()[s].SetType(stETransportSectionType_NONE);
                line->EditSections()[s].SetStart(P3f(10.f * (f32)s, 100.f * (f32)l, 0.f));
            }
            // The track manager gets a plain pointer into the line. Moving the unique_ptr into the
            // vector afterwards leaves the line where it is, so the pointer stays good.
            m_pTracks->GetConnectors().push_back(line->GetLineConnector());
            m_vLines.push_back(std::move(line));
        }
        ASSERT_TRUE(m_Layers.Init());
        ASSERT_TRUE(m_Layers.IgniteWithBuildings(cmIgniteContext(), nullptr));
        m_Layer.m_vfValues = {0.126f, 1.f / 3.f, 2.5f};
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_Layers.Stop();
        m_Layers.Exit();
        // The list holds pointers into the lines, so it is emptied before the lines are destroyed.
        m_pTracks->GetConnectors().clear();
        m_vLines.clear();
        m_pTracks.reset();
        gtTextManager::s_Destroy();
        cbGlobalSettings::Destroy();
        mgEngineTest::TearDown();
    }
    dlaLayerTransportDisplayStrategy* Show(slaLayerBase& layer)
    {
        m_Layers.SetLayerDisplay(&layer, oxString("LayerTransport"), true);
        return static_cast<dlaLayerTransportDisplayStrategy*>(
            m_Layers.FindDisplayOfStrategy(dlaELayerDisplayStrategy_Transport));
    }
    // The texts queued for the frame, as "x,y:text".
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const gtTextEntry& entry : gtTextManager::s_GetInstance()->GetQueue(0)->GetEntries())
        {
            std::string text;
            for (u32 i = 0; i < entry.m_Text.GetLength(); ++i)
                text.push_back((char)entry.m_Text[i]);
            // The colour is checked here for each text, so every test that reads the texts also
            // checks that they are opaque blue.
            EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), Rgba(entry.m_Colour));
            out.push_back(std::to_string((int)entry.m_Position.x) + "," + std::to_string((int)entry.m_Position.y) +
                          ":" + text);
        }
        return out;
    }

    std::unique_ptr<strTrackManager> m_pTracks;
    std::vector<std::unique_ptr<stCoTransportLine>> m_vLines;
    dlaLayerDisplayManager m_Layers;
    dlaSectionLayer m_Layer;
};
} // namespace

TEST(LayerTransportOpacity, ValuesBecomeOpacitiesClampedToTheByte)
{
    struct Row
    {
        f32 m_fValue;
        bool m_bRelative;
        f32 m_fMax;
        u8 m_uOpacity;
    };
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // Absolute values are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127. In the
    // relative rows a maximum of 0 or less means there is no measure, and 0.7 shows at the full
    // 255. With a maximum of 100, 0.25 gives 63.75, cut to 63, and 0.03 gives 7.65, cut to 7.
    // Values too large or negative stop at 255 and 0, and a NaN gives 0 wherever there is a
    // measure or none is needed.
    const Row rows[] = {
        {3.f, false, 0.f, 255},    {-1.f, false, 0.f, 0},   {0.5f, false, 0.f, 127},  {nan, false, 0.f, 0},
        {0.7f, true, 0.f, 255},    {0.7f, true, -4.f, 255}, {0.25f, true, 100.f, 63}, {0.03f, true, 100.f, 7},
        {500.f, true, 100.f, 255}, {-2.f, true, 100.f, 0},  {nan, true, 100.f, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.m_uOpacity,
                  dlaLayerTransportDisplayStrategy::s_Opacity(row.m_fValue, row.m_bRelative, row.m_fMax))
            << row.m_fValue << (row.m_bRelative ? " relative to " : " ") << row.m_fMax;
}

TEST_F(LayerTransport, WithLayerValuesOnEachSectionShowsItsValueWithTwoDecimals)
{
    // The setting is absent in a new settings object, so this call adds it as true and returns it.
    // It is done before the display is made.
    ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Render/LayerValues", true));
    dlaLayerTransportDisplayStrategy* display = Show(m_Layer);
    ASSERT_NE(nullptr, display);
    EXPECT_TRUE(display->IsShowingValues());
    m_Layers.Render(mgCamera());
    // Line by line, and section by section within each line. 0.126 is rounded to 0.13, and 2.5 is
    // filled up to two decimals. Sections of the same index read alike on all three lines because
    // the layer answers by index only.
    EXPECT_EQ((std::vector<std::string>{"0,0:0.13", "10,0:0.33", "20,0:2.50", "0,100:0.13", "10,100:0.33",
                                        "20,100:2.50", "0,200:0.13", "10,200:0.33", "20,200:2.50"}),
              Texts());
    EXPECT_EQ(0u, (u32)m_Log.CountAsserts());
}

// The traffic filter of the tracks, below the layer display, switches the displays through the
// target the layer display manager is while it is the instance.
TEST_F(LayerTransport, TheLayerDisplayManagerIsTheTrafficFiltersTarget)
{
    dtrLayerDisplayTarget* target = dtrLayerDisplayTarget::s_FindTarget();
    // The cast turns the manager's address into that of its target base, so that both sides of the
    // comparison are the same type of pointer.
    ASSERT_EQ(static_cast<dtrLayerDisplayTarget*>(&m_Layers), target);
    const f32 gradient = 0.75f;
    target->SetGradient(&gradient);
    EXPECT_EQ(0.75f, *m_Layers.GetGradient());
    // From here on the calls go through the target and the checks through the manager, which shows
    // that both are one object.
    target->SetLayerDisplay(&m_Layer, oxString("LayerTransport"), true);
    EXPECT_TRUE(m_Layers.IsLayerDisplayed(&m_Layer));
    EXPECT_NE(nullptr, m_Layers.FindDisplayOfStrategy(dlaELayerDisplayStrategy_Transport));
    target->SetLayerDisplay(&m_Layer, oxString("LayerTransport"), false);
    EXPECT_FALSE(m_Layers.IsLayerDisplayed(&m_Layer));
}

TEST(LayerDisplayTarget, NoneOnceTheManagerIsGone)
{
    {
        // Neither Init nor Ignite is called: being constructed is enough to become the target, and
        // the end of the scope must take the manager back out.
        dlaLayerDisplayManager layers;
        EXPECT_EQ(static_cast<dtrLayerDisplayTarget*>(&layers), dtrLayerDisplayTarget::s_FindTarget());
    }
    EXPECT_EQ(nullptr, dtrLayerDisplayTarget::s_FindTarget());
}

TEST_F(LayerTransport, ByDefaultNoValueIsWritten)
{
    dlaLayerTransportDisplayStrategy* display = Show(m_Layer);
    ASSERT_NE(nullptr, display);
    EXPECT_FALSE(display->IsShowingValues());
    m_Layers.Render(mgCamera());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(LayerTransport, ALayerOfAnotherClassShowsNothing)
{
    ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Render/LayerValues", true));
    dlaXLayer other;
    dlaLayerTransportDisplayStrategy* display = Show(other);
    // A display is still made for such a layer. It finds out by itself that the layer is not a
    // network layer, and then ignores even a direct request to refresh.
    ASSERT_NE(nullptr, display);
    EXPECT_FALSE(display->IsNetworkLayer());
    display->OnNotify(dlaLayerTransportDisplayStrategy::E_NOTIFY_REFRESH, 0, nullptr);
    m_Layers.Render(mgCamera());
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(0u, display->GetRefreshCount());
    // The layer is a local and is gone before TearDown stops the manager, so it is hidden here and
    // the manager does not keep its address.
    m_Layers.SetLayerDisplay(&other, oxString("LayerTransport"), false);
}

TEST_F(LayerTransport, ANewComputationOrNotification31RefreshesTheWholeNetworkAtTheNextUpdate)
{
    dlaLayerTransportDisplayStrategy* display = Show(m_Layer);
    ASSERT_NE(nullptr, display);
    // Shown: refreshed at once, so the first updates have nothing to do.
    EXPECT_FALSE(display->IsDirty());
    m_Layers.Render(mgCamera());
    m_Layers.Render(mgCamera());
    // The refresh done on showing is not counted, so the count below covers only those made by
    // updates.
    EXPECT_EQ(0u, display->GetRefreshCount());

    // The notification goes to the manager, which passes it on to its displays. It only marks the
    // display as dirty; the work waits for the next Render, so several notifications in a frame
    // would cost one refresh.
    m_Layers.OnNotify(dlaLayerTransportDisplayStrategy::E_NOTIFY_REFRESH, 0, nullptr);
    EXPECT_TRUE(display->IsDirty());
    EXPECT_EQ(0u, display->GetRefreshCount()) << "not before the update";
    m_Layers.Render(mgCamera());
    EXPECT_EQ(1u, display->GetRefreshCount());
    EXPECT_FALSE(display->IsDirty());
    m_Layers.Render(mgCamera());
    EXPECT_EQ(1u, display->GetRefreshCount());

    // Another notification changes nothing.
    m_Layers.OnNotify(30, 0, nullptr);
    m_Layers.Render(mgCamera());
    EXPECT_EQ(1u, display->GetRefreshCount());

    // The layer computed again.
    m_Layer.Stamp();
    m_Layers.Render(mgCamera());
    EXPECT_EQ(2u, display->GetRefreshCount());
    // The display remembers the counter it refreshed at. As long as the layer's counter stays
    // equal to it, further updates do nothing, which the last Render checks.
    EXPECT_EQ(m_Layer.GetUpdateCounter(), display->GetLayerStamp());
    m_Layers.Render(mgCamera());
    EXPECT_EQ(2u, display->GetRefreshCount());
}

TEST_F(LayerTransport, ARelativeLayerIsMeasuredAgainstTwiceTheCitizensObjectiveAtTheShownRichness)
{
    dlaSectionLayer police;
    police.SetLayerName("Police");
    police.SetRelative(true);
    dlaSectionLayer zero;
    zero.SetLayerName("Zero");
    dlaSectionLayer other;
    other.SetLayerName("Other");
    {
        // The citizen manager is found by the static function while it exists, so its scope ends
        // before the last check of this test.
        sczCitizenManager citizens;
        citizens.SetObjective(oxFixedString("Police"), 1, 25);
        citizens.SetObjective(oxFixedString("Police"), 3, 40);
        citizens.SetObjective(oxFixedString("Zero"), 1, 0);
        const struct
        {
            const char* label;
            const slaLayerBase* layer;
            s32 richness;
            f32 max;
        } rows[] = {
            {"richness 1", &police, 1, 50.f},        {"richness 3", &police, 3, 80.f},
            {"no objective at 2", &police, 2, 0.f},  {"richness 0", &police, 0, 0.f},
            {"richness 5", &police, 5, 0.f},         {"an objective of 0", &zero, 1, 0.f},
            {"no row of that name", &other, 1, 0.f},
        };
        for (const auto& row : rows)
            EXPECT_EQ(row.max, dlaLayerTransportDisplayStrategy::s_RelativeMax(*row.layer, row.richness)) << row.label;

        // The display measures against the richness the layer display shows.
        const s32 three = 3;
        m_Layers.SetRichness(&three);
        dlaLayerTransportDisplayStrategy* display = Show(police);
        ASSERT_NE(nullptr, display);
        EXPECT_EQ(80.f, display->GetRelativeMax());
        const s32 one = 1;
        m_Layers.SetRichness(&one);
        // The display keeps the maximum it computed at its last refresh. After the richness
        // changes, the notification and the Render make it compute 2 x 25 = 50 in place of 80.
        m_Layers.OnNotify(dlaLayerTransportDisplayStrategy::E_NOTIFY_REFRESH, 0, nullptr);
        m_Layers.Render(mgCamera());
        EXPECT_EQ(50.f, display->GetRelativeMax());
        // Show looks a display up by strategy, not by layer, so the one for the police layer is
        // taken away before the next is shown.
        m_Layers.SetLayerDisplay(&police, oxString("LayerTransport"), false);
        // A layer that is not relative is not measured.
        zero.SetRelative(false);
        // An objective of 30 would give 60 if the layer were measured, so the 0 expected below can
        // only come from the layer no longer being relative.
        citizens.SetObjective(oxFixedString("Zero"), 1, 30);
        display = Show(zero);
        ASSERT_NE(nullptr, display);
        EXPECT_EQ(0.f, display->GetRelativeMax());
        m_Layers.SetLayerDisplay(&zero, oxString("LayerTransport"), false);
    }
    // Without a citizen manager every relative layer shows at full opacity.
    EXPECT_EQ(0.f, dlaLayerTransportDisplayStrategy::s_RelativeMax(police, 1));
}

namespace
{
// The placement the display links describe: active or not, with its preview entity.
dbPlacementSnapshot s_Placement;
bool DescribeTestPlacement(dbPlacementSnapshot& out)
{
    // The snapshot is copied out at each call, so a test can change the placement between two
    // updates by writing to s_Placement. The function returns true even for an inactive placement;
    // the snapshot's own flag tells them apart.
    out = s_Placement;
    return true;
}

// The transport displays with a preview display beside them, a placement whose preview entity
// has a position, and a network layer manager whose preview computation records its calls and
// puts the preview into slot 9 of a layer of its own.
class LayerTransportPreview : public LayerTransport
{
protected:
    void SetUp() override
    {
        LayerTransport::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        ceTestWorld::InitSections(m_oSections, "ENTITYPOSITION", "EntityPosition", sbPsEntityPosition::E_SECTION_TYPE);
        // The entity gets its position component from the pattern and the data for it from the
        // prototype's section. The pools, the pattern and the section therefore all come before
        // the entity's Init.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("LOT", {"SBCOENTITYPOSITION"}));
        prototype->AddSection(new sbPsEntityPosition());
        ASSERT_TRUE(m_oEntity.Init(prototype));
        // The snapshot is shared by all tests of this file, so it is reset before it is filled.
        s_Placement = dbPlacementSnapshot();
        s_Placement.m_bActive = true;
        s_Placement.m_pEntity = &m_oEntity;
        dbDisplayLinks::s_Get().m_pfnPlacement = &DescribeTestPlacement;
        m_Network.SetPreviewFunction(
            [this](sbCoEntityPosition* position, slaLayerTransport* layer, slaTransportPreviewInfo& info) {
                m_vCalls.emplace_back(position, layer);
                // Each computed preview raises the counter of the layer that holds it. That is how
                // the transport display notices that there is a new preview to read.
                m_Holder.Stamp();
                info.m_iGroupId = 0;
                info.m_iSlot = 9;
                info.m_pLayer = &m_Holder;
            });
    }
    void TearDown() override
    {
        // The link goes first, so that no display can be told of an entity that is about to be
        // destroyed. The entity then goes before the world and the section pool it was built from.
        dbDisplayLinks::s_Get().m_pfnPlacement = nullptr;
        s_Placement = dbPlacementSnapshot();
        m_oEntity.Destroy();
        m_pWorld.reset();
        m_oSections.Exit();
        LayerTransport::TearDown();
    }
    dlaLayerTransportPreviewDisplayStrategy* ShowPreview(slaLayerBase& layer)
    {
        m_Layers.SetLayerDisplay(&layer, oxString("LayerTransportPreview"), true);
        return static_cast<dlaLayerTransportPreviewDisplayStrategy*>(
            m_Layers.FindDisplayOfStrategy(dlaELayerDisplayStrategy_TransportPreview));
    }
    // The values written for the first line's three sections by the last update.
    std::vector<std::string> FirstLine()
    {
        std::vector<std::string> texts = Texts();
        // Emptied after reading, so the next call returns only texts queued after this one. The
        // cut to three takes the smaller of the two sizes and so never pads a short list with
        // empty strings.
        gtTextManager::s_GetInstance()->GetQueue(0)->Clear();
        texts.resize(std::min<size_t>(texts.size(), 3));
        return texts;
    }
    sbCoEntityPosition* Position()
    {
        return dynamic_cast<sbCoEntityPosition*>(m_oEntity.GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oSections;
    ceEntity m_oEntity;
    slaLayerTransportManager m_Network;
    dlaSectionLayer m_Holder;
    std::vector<std::pair<sbCoEntityPosition*, slaLayerTransport*>> m_vCalls;
};
} // namespace

TEST_F(LayerTransportPreview, WhilePlacingThePreviewOfTheShownLayerIsWhatItShows)
{
    ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Render/LayerValues", true));
    // The order of these two calls matters: displays run in the order they were shown, so in each
    // update the transport display draws before the preview display computes.
    dlaLayerTransportDisplayStrategy* display = Show(m_Layer);
    dlaLayerTransportPreviewDisplayStrategy* preview = ShowPreview(m_Layer);
    ASSERT_NE(nullptr, display);
    ASSERT_NE(nullptr, preview);
    ASSERT_NE(nullptr, Position());
    const std::vector<std::string> plain = {"0,0:0.13", "10,0:0.33", "20,0:2.50"};
    const std::vector<std::string> previewed = {"0,0:0.90", "10,0:0.90", "20,0:0.90"};

    // The first update computes the preview (the transport display ran before it).
    m_Layers.Render(mgCamera());
    ASSERT_EQ(1u, m_vCalls.size());
    EXPECT_EQ(Position(), m_vCalls[0].first);
    EXPECT_EQ(&m_Layer, m_vCalls[0].second);
    EXPECT_EQ(9, preview->GetPreview().m_iSlot);
    EXPECT_EQ(plain, FirstLine());
    // A new preview refreshes the whole network, which then shows the previewed values.
    const u32 refreshes = display->GetRefreshCount();
    m_Layers.Render(mgCamera());
    EXPECT_EQ(refreshes + 1, display->GetRefreshCount());
    // In the second update the transport display took up the first preview, and after it the
    // preview display made a second. The holder's counter is therefore one ahead of the stamp the
    // transport display remembers.
    EXPECT_EQ(m_Holder.GetUpdateCounter() - 1, display->GetPreviewStamp());
    EXPECT_EQ(previewed, FirstLine());
    EXPECT_EQ(2u, m_vCalls.size());

    // No placement in progress: no new preview, the last one is still shown.
    s_Placement.m_bActive = false;
    m_Layers.Render(mgCamera());
    EXPECT_EQ(2u, m_vCalls.size());
    EXPECT_EQ(previewed, FirstLine());
    // Emptied (hidden and shown again), the preview gives the plain values back.
    preview->SetActive(true);
    // A slot of -1 marks an empty preview. The transport display sees the change at its next
    // update and reads the sections' own values again.
    EXPECT_EQ(-1, preview->GetPreview().m_iSlot);
    m_Layers.Render(mgCamera());
    EXPECT_EQ(plain, FirstLine());
    EXPECT_EQ(0u, (u32)m_Log.CountAsserts());
}

TEST_F(LayerTransportPreview, NoPreviewIsMadeOrReadWithoutItsConditions)
{
    ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Render/LayerValues", true));
    dlaLayerTransportDisplayStrategy* display = Show(m_Layer);
    ASSERT_NE(nullptr, display);
    const std::vector<std::string> plain = {"0,0:0.13", "10,0:0.33", "20,0:2.50"};
    // A preview of another layer is computed, but the shown layer does not read it.
    dlaSectionLayer other;
    ASSERT_NE(nullptr, ShowPreview(other));
    m_Layers.Render(mgCamera());
    m_Layers.Render(mgCamera());
    EXPECT_EQ(2u, m_vCalls.size());
    // The computation runs for the layer of the preview display, whichever layer is on view. The
    // transport display reads a preview only if it was made for its own layer, so its values stay
    // plain.
    EXPECT_EQ(&other, m_vCalls[0].second);
    EXPECT_EQ(plain, FirstLine());
    m_Layers.SetLayerDisplay(&other, oxString("LayerTransportPreview"), false);
    // Emptied, so that the loop below can require that no call was made at all.
    m_vCalls.clear();

    // Each row takes away exactly one condition and leaves the other three in place, with the
    // placement still active, so a row that fails names its cause.
    const struct
    {
        const char* label;
        bool transportLayer;
        bool entity;
        bool position;
        bool computation;
    } rows[] = {
        {"a layer of another class", false, true, true, true},
        {"no preview entity", true, false, true, true},
        {"an entity without a position", true, true, false, true},
        {"no preview computation", true, true, true, false},
    };
    dlaXLayer grid;
    // Never initialised from a prototype, so it has no components and no position to compute a
    // preview for.
    ceEntity bare;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        dlaLayerTransportPreviewDisplayStrategy strategy;
        // The cast gives both branches of the conditional the common base type; without it the two
        // pointer types have no conversion to each other.
        strategy.SetLayer(row.transportLayer ? static_cast<slaLayerBase*>(&m_Layer) : &grid);
        s_Placement.m_pEntity = row.entity ? (row.position ? &m_oEntity : &bare) : nullptr;
        // The computation is kept and put back after each row, so the row that removes it does not
        // change the conditions of another.
        slaLayerTransportManager::PreviewFn kept = m_Network.GetPreviewFunction();
        if (!row.computation)
            m_Network.SetPreviewFunction(nullptr);
        strategy.Render();
        m_Network.SetPreviewFunction(kept);
        EXPECT_TRUE(m_vCalls.empty());
        EXPECT_EQ(0u, strategy.GetPreviewCount());
        // With no preview made, the strategy keeps the empty slot it was constructed with.
        EXPECT_EQ(-1, strategy.GetPreview().m_iSlot);
    }
}
