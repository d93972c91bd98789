// The combination, height-map and soil-map layers, and the saved chunks of the four
// small layer kinds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerCombination.h"
#include "slaLayerHeightmap.h"
#include "slaLayerShape.h"
#include "slaLayerSoilMap.h"
#include "slaShapeTestKit.h"

namespace
{
// Helpers for combinations over layers of constant value. The manager m_pLayers holds the
// sub-layers by name; the combinations made here belong to the test.
class GridLayerCombination : public slaShapeTest
{
protected:
    // An array layer of the manager filled with one value, range [0, 10].
    slaLayerArray* Constant(const char* name, f32 value)
    {
        // An existing layer is reused, so a table of cases can give it a new value each time. The
        // cast holds only for names that belong to array layers.
        slaLayerArray* layer = static_cast<slaLayerArray*>(m_pLayers->FindLayerByName(name));
        if (!layer)
        {
            // The manager takes ownership here. Two by two cells are enough, as every cell gets
            // the same value, and the range [0, 10] enters the normalisation checked in
            // ClampedWeightedSums.
            layer = new slaLayerArray();
            m_pLayers->AdoptLayer(layer, name);
            layer->SetCellCount(2, 2);
            layer->SetRange(0.0f, 10.0f);
            // An ASSERT cannot be used in a function that returns a value, hence EXPECT.
            EXPECT_TRUE(layer->Initialize());
        }
        layer->Fill(value, false);
        return layer;
    }
    // A combination read from the body of its Combination element and resolved.
    std::unique_ptr<slaLayerCombination> Combination(const std::string& body)
    {
        // LoadFromXML reads names and weights, Initialize looks the names up in the manager.
        // Sub-layers made with Constant should therefore exist before this call.
        auto layer = std::make_unique<slaLayerCombination>();
        EXPECT_TRUE(layer->LoadFromXML(Element("<Layer>C<Combination>" + body + "</Combination></Layer>")));
        EXPECT_TRUE(layer->Initialize());
        return layer;
    }
};
} // namespace

TEST_F(GridLayerCombination, FromTheFile)
{
    m_pLayers->SetConfigFile(Golden("GridLayers.cfg").c_str());
    tfRecordingLog log;
    cmIgniteContext context;
    ASSERT_TRUE(m_pLayers->Ignite(context));
    const slaELayerType kinds[] = {slaELayerType_HEIGHTMAP, slaELayerType_SOILMAP, slaELayerType_BITMAP,
                                   slaELayerType_COMBINATION};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(kinds[i], m_pLayers->GetLayer(i)->GetClassType());

    auto* mix = static_cast<slaLayerCombination*>(m_pLayers->FindLayerByName("Mix"));
    // Weights, names and sub-layers are parallel lists. The entry whose layer is missing keeps its
    // weight and its place, so the indices still match.
    EXPECT_EQ((std::vector<f32>{2.0f, 1.0f, 1.0f}),
              std::vector<f32>(mix->GetWeights().begin(), mix->GetWeights().end()));
    ASSERT_EQ(3u, mix->GetSubLayerNames().size());
    EXPECT_STREQ("B", mix->GetSubLayerNames()[1].c_str()); // "LAYER" counts, "Other" does not
    EXPECT_EQ(slaELayerCombinationRangeAdapt_CLAMP, mix->GetRangeAdapt());
    // Copied into a vector so that the whole list, null entries included, is compared at once.
    const std::vector<slaLayerBase*> subs(mix->GetSubLayers().begin(), mix->GetSubLayers().end());
    EXPECT_EQ((std::vector<slaLayerBase*>{m_pLayers->FindLayerByName("A"), m_pLayers->FindLayerByName("B"), nullptr}),
              subs); // named after it, found all the same; a missing name stays null

    // A loop through sub-layers is cut where it closes, reported.
    auto* loop = static_cast<slaLayerCombination*>(m_pLayers->FindLayerByName("Loop"));
    auto* back = static_cast<slaLayerCombination*>(m_pLayers->FindLayerByName("Back"));
    // Only the entries that lead back are null; the link to A survives.
    EXPECT_EQ((std::vector<slaLayerBase*>{nullptr, nullptr, m_pLayers->FindLayerByName("A")}),
              std::vector<slaLayerBase*>(loop->GetSubLayers().begin(), loop->GetSubLayers().end()));
    EXPECT_EQ(nullptr, back->GetSubLayers()[0]);
    EXPECT_TRUE(log.Has(oxLogType_ERROR, "Combination layer <Loop>: sub-layer <Loop> leads back to it, left out"));
    EXPECT_TRUE(log.Has(oxLogType_ERROR, "Combination layer <Back>: sub-layer <Loop> leads back to it, left out"));
    Constant("A", 3.0f);
    // The two null entries add nothing, so the value is that of A alone.
    EXPECT_EQ(3.0f, loop->GetValueAt(P3f(0.0f, 0.0f, 0.0f)));

    // Without a Combination element the element is refused.
    EXPECT_TRUE(static_cast<slaLayerCombination*>(m_pLayers->FindLayerByName("Bare"))->GetSubLayers().empty());
    slaLayerCombination bare;
    EXPECT_FALSE(bare.LoadFromXML(Element("<Layer>C<Range><max>5</max></Range></Layer>")));

    // A layer leaving the manager leaves the sub-layers too.
    m_pLayers->RemoveLayer("B");
    // The slot of a removed layer is set to null and not erased, which keeps the weights aligned.
    // What remains is 2 * 3 from A, the 6 expected next.
    EXPECT_EQ(nullptr, mix->GetSubLayers()[1]);
    EXPECT_EQ(6.0f, mix->GetValueAt(P3f(0.0f, 0.0f, 0.0f)));
}

TEST_F(GridLayerCombination, ClampedWeightedSums)
{
    struct Case
    {
        // The combination's body, the values of A and B, the combination's own range and enabled
        // flag, and the value expected everywhere.
        const char* body;
        f32 a, b;
        f32 rangeMin, rangeMax;
        bool enabled;
        f32 value;
    };
    // Sums are clamped to the combination's own range: 2 * 3 + 4 = 10 becomes 8 under a maximum of
    // 8, and -5 becomes 0 under a minimum of 0. A missing weight counts as 1 and an unknown layer
    // adds nothing. A disabled combination gives 0, still clamped, so a range of [2, 8] yields 2.
    const Case cases[] = {
        {"<Layer>A<weight>2</weight></Layer><Layer>B</Layer>", 3, 4, 0, 100, true, 10},
        {"<Layer>A<weight>2</weight></Layer><Layer>B</Layer>", 3, 4, 0, 8, true, 8},
        {"<Layer>A<weight>-1</weight></Layer>", 5, 0, 0, 100, true, 0},
        {"<Layer>A<weight>-1</weight></Layer>", 5, 0, -50, 100, true, -5},
        {"<Layer>Nowhere<weight>9</weight></Layer><Layer>B</Layer>", 0, 4, 0, 100, true, 4},
        {"<Layer>A</Layer>", 3, 0, 2, 8, false, 2},
        {"<Layer>A</Layer>", 3, 0, -2, 8, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        // Both constants are in place before the combination looks them up by name.
        Constant("A", c.a);
        Constant("B", c.b);
        auto layer = Combination(c.body);
        layer->SetRange(c.rangeMin, c.rangeMax);
        layer->SetEnabled(c.enabled);
        EXPECT_EQ(c.value, layer->GetValueAt(P3f(10.0f, -10.0f, 0.0f)));
        // The call with two null pointers has to agree with the one at a point, since the
        // sub-layers are constant.
        EXPECT_EQ(c.value, layer->GetValue(nullptr, nullptr));
    }

    // The normalisation: weights 2 and -1 over [0, 10], own range [0, 100].
    auto layer = Combination("<Layer>A<weight>2</weight></Layer><Layer>B<weight>-1</weight></Layer>");
    // A negative weight swaps the ends of its range: the low is 2 * 0 - 1 * 10 = -10, the high 2 *
    // 10 - 1 * 0 = 20.
    EXPECT_EQ(-10.0f, layer->GetLow());
    EXPECT_EQ(20.0f, layer->GetHigh());
    // The scale is the span of the sums over the combination's own span, (20 + 10) / 100 = 0.3.
    // The last figure is 1 / (2 * 2 + 1 * 1) = 0.2.
    EXPECT_FLOAT_EQ(0.3f, layer->GetScale());
    EXPECT_EQ(-10.0f, layer->GetOffset());
    EXPECT_FLOAT_EQ(0.2f, layer->GetInverseSumOfSquares());
}

TEST_F(GridLayerCombination, SpreadsShapes)
{
    oxXML document;
    // Mix is listed before its sub-layers, and Gone is never defined. S2 gets a minimum of -100 so
    // that its negative share is not cut off at zero.
    ASSERT_TRUE(document.Parse("<Layers><Layer>Mix<Type>COMBINATION</Type><Combination><Layer>S1<weight>2</weight>"
                               "</Layer><Layer>S2<weight>-1</weight></Layer><Layer>Gone</Layer></Combination></Layer>"
                               "<Layer>S1</Layer><Layer>S2<Range><min>-100</min></Range></Layer></Layers>"));
    tfRecordingLog log;
    m_pLayers->LoadLayers(&document);
    auto* mix = static_cast<slaLayerCombination*>(m_pLayers->FindLayerByName("Mix"));
    slaLayerBase* s1 = m_pLayers->FindLayerByName("S1");
    slaLayerBase* s2 = m_pLayers->FindLayerByName("S2");
    const P3f at(0.0f, 0.0f, 0.0f);

    // A map-wide shape of influence 5 on Mix, which passes it on by weight: 2 * 5 = 10 to S1 and
    // -1 * 5 = -5 to S2.
    m_vRecords.push_back({Record{0, "ALLMAP", "Mix", 0.0f, 0.0f, 0.0f, 5.0f}});
    ceEntity* entity = Building(Prototype(&m_vRecords.back()), 0.0f, 0.0f);
    ASSERT_NE(nullptr, entity);
    EXPECT_EQ(1u, mix->GetShapeCombinationCount());
    EXPECT_EQ(10.0f, s1->GetValueAt(at));
    EXPECT_EQ(-5.0f, s2->GetValueAt(at));
    // The missing sub-layer Gone must not raise an assert while the shape is spread.
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));

    // The same shape twice gives two combinations; removing it once takes back the first.
    slaShape* shape = CoLayerOf(entity)->GetShapes()[0];
    // Adding does not look for duplicates, so S1 now carries the influence twice, 10 + 10. Adds
    // and removals have to be balanced by the caller.
    EXPECT_TRUE(mix->AddShape(shape));
    EXPECT_EQ(2u, mix->GetShapeCombinationCount());
    EXPECT_EQ(20.0f, s1->GetValueAt(at));
    mix->RemoveShape(shape);
    EXPECT_EQ(1u, mix->GetShapeCombinationCount());
    EXPECT_EQ(10.0f, s1->GetValueAt(at));
    mix->RemoveShape(nullptr); // never added: nothing
    EXPECT_EQ(1u, mix->GetShapeCombinationCount());

    // Clearing takes the spread shapes back from the sub-layers before deleting them.
    EXPECT_TRUE(mix->Clear());
    EXPECT_EQ(0u, mix->GetShapeCombinationCount());
    EXPECT_EQ(0.0f, s1->GetValueAt(at));
    EXPECT_EQ(0.0f, s2->GetValueAt(at));
}

TEST_F(GridLayerCombination, HeightMapReadsTheLandscape)
{
    slaLayerHeightmap layer;
    EXPECT_FALSE(layer.HasLandscape());
    EXPECT_EQ(0.0f, layer.GetValueAt(P3f(5.0f, 7.0f, 100.0f)));
    EXPECT_EQ(0.0f, layer.GetLandscapeSize());
    layer.SetLandscape([](f32 x, f32 y) { return x + 2.0f * y; }, 2000.0f);
    // The height at (5, 7) is 5 + 2 * 7 = 19; the z of 100 plays no part.
    EXPECT_EQ(19.0f, layer.GetValueAt(P3f(5.0f, 7.0f, 100.0f)));
    EXPECT_EQ(19.0f, layer.GetHeight(5.0f, 7.0f));
    EXPECT_EQ(2000.0f, layer.GetLandscapeSize());
    // An empty source takes the landscape away, and the size reads 0 again although 2000 is
    // passed.
    layer.SetLandscape(slaLayerHeightmap::HeightSource(), 2000.0f);
    EXPECT_EQ(0.0f, layer.GetHeight(5.0f, 7.0f));
    EXPECT_EQ(0.0f, layer.GetLandscapeSize());
    slaLayerSoilMap soil;
    EXPECT_EQ(0.0f, soil.GetValueAt(P3f(5.0f, 7.0f, 0.0f)));
}

namespace
{
class GridLayerChunks : public slaLayerTest
{};
} // namespace

TEST_F(GridLayerChunks, RoundTrips)
{
    struct Older
    {
        // Version written into the outer chunk tag.
        u16 version;
        std::vector<u8> body; // what the chunk holds
        bool nested;          // the body sits in a nested chunk of version 1
    };
    struct Case
    {
        const char* golden;
        // A factory, because one case needs several fresh layers: one to write, one to read back
        // and one for each older chunk.
        std::function<slaLayerBase*()> make;
        std::vector<Older> older;
    };
    // Filler for an old chunk body. What counts is that the reader ends exactly at the end of the
    // chunk.
    const std::vector<u8> twenty(20, 0xAB);
    const Case cases[] = {
        {"layer_bitmap_v2.bin", [] { return new slaLayerBitmap(); }, {{1, twenty, false}, {0, {}, false}}},
        {"layer_combination_v3.bin",
         [] { return new slaLayerCombination(); },
         {{2, {}, false}, {1, {1, 2, 3, 4, 5}, false}}},
        {"layer_heightmap_v1.bin", [] { return new slaLayerHeightmap(); }, {{0, {9, 9, 9}, true}}},
        {"layer_soilmap_v0.bin", [] { return new slaLayerSoilMap(); }, {}},
    };
    cbSave save(E_SAVE_VERSION, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.golden);
        std::unique_ptr<slaLayerBase> written(c.make());
        // Layers start enabled, so the golden bytes are taken with the flag off.
        written->SetEnabled(false);
        auto out = NewWriter();
        ASSERT_TRUE(written->Serialize(*out, save));
        tfExpectGolden(Golden(c.golden), BytesOf(*out));

        std::unique_ptr<slaLayerBase> read(c.make());
        auto in = ReaderOf(*out);
        EXPECT_TRUE(read->Serialize(*in, save));
        // Reading must use up the whole chunk; a few bytes too many or too few would shift
        // whatever follows it in a save.
        EXPECT_EQ(in->GetSize(), in->Tell());
        auto again = NewWriter();
        ASSERT_TRUE(read->Serialize(*again, save));
        // Writing the restored layer again shows that nothing written was lost on the way.
        EXPECT_EQ(BytesOf(*out), BytesOf(*again));

        for (const Older& o : c.older)
        {
            SCOPED_TRACE(o.version);
            auto old = NewWriter();
            {
                // Both tags live in this block and are destroyed at its end, the inner before the
                // outer, so the chunks are finished before the bytes are read.
                cbSerializeTag chunk(*old, o.version);
                std::unique_ptr<cbSerializeTag> inner;
                if (o.nested)
                    inner = std::make_unique<cbSerializeTag>(*old, 1);
                // The case is const, and this copy gives Serialize a buffer it may write to.
                std::vector<u8> body = o.body;
                if (!body.empty())
                    old->Serialize(body.data(), 1, (u32)body.size());
            }
            std::unique_ptr<slaLayerBase> fromOld(c.make());
            auto oldIn = ReaderOf(*old);
            EXPECT_TRUE(fromOld->Serialize(*oldIn, save));
            EXPECT_EQ(oldIn->GetSize(), oldIn->Tell());
            // An older chunk leaves the layer enabled, whatever its body holds.
            EXPECT_TRUE(fromOld->IsEnabled());
        }
    }
    // A combination keeps its enabled flag through its chunk.
    slaLayerCombination disabled, restored;
    disabled.SetEnabled(false);
    auto out = NewWriter();
    ASSERT_TRUE(disabled.Serialize(*out, save));
    auto in = ReaderOf(*out);
    ASSERT_TRUE(restored.Serialize(*in, save));
    // Comparing bytes alone would not show that the flag reaches the layer, so it is asked for
    // directly here.
    EXPECT_FALSE(restored.IsEnabled());
}
