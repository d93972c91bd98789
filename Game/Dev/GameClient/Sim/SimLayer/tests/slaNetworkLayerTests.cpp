// The network layers without a network: the value block's readings and writes,
// the TRANSPORT layer's batches, the diffusion layer's arithmetic, and both chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "slaLayerTestKit.h"
#include "slaErosion.h"
#include "slaLayerTransport.h"
#include "slaPsLayer.h"
#include "slaShape.h"
#include "slaTransportValues.h"

namespace
{
// A source whose influence the test sets.
class slaFixedInfluenceShape : public slaAllMapShape
{
public:
    // Only the record's group and radius and this fixed influence tell one such source from
    // another, which is what the batch tests vary.
    slaFixedInfluenceShape(slaPsLayerSection* record, f32 influence)
        : slaAllMapShape(nullptr, record)
        , m_fValue(influence)
    {}
    // The position is ignored: the same influence is answered at every point of the map.
    f32 GetInfluence(const P3f&) override { return m_fValue; }
    f32 m_fValue;
};

class NetworkLayerTest : public slaLayerTest
{
protected:
    // The children are pasted into the element behind the type, so a test states only the settings
    // it is about and leaves the rest at the layer's defaults.
    std::unique_ptr<slaLayerTransport> Transport(const std::string& children)
    {
        auto layer = std::make_unique<slaLayerTransport>();
        layer->LoadFromXML(Element("<Layer>Police<Type>TRANSPORT</Type>" + children + "</Layer>"));
        layer->SetLayerName("Police");
        return layer;
    }
    std::unique_ptr<slaLayerTransportDiffusion> Diffusion(const std::string& children)
    {
        auto layer = std::make_unique<slaLayerTransportDiffusion>();
        layer->LoadFromXML(Element("<Layer>Green<Type>TRANSPORTDIFFUSION</Type>" + children + "</Layer>"));
        layer->SetLayerName("Green");
        return layer;
    }
    // Groups of the given ids on slots 0, 1, ...
    static void SetGroups(slaLayerTransport& layer, const std::vector<s32>& ids)
    {
        // Earlier groups are dropped, so a call replaces the whole list. The slot is the index in
        // the list, not the id: ids {3, 7} get slots 0 and 1.
        layer.GetGroups().clear();
        for (u32 i = 0; i < ids.size(); ++i)
        {
            slaTransportGroup group;
            group.m_iId = ids[i];
            group.m_iSlot = (s32)i;
            layer.GetGroups().push_back(group);
        }
    }
    // A shape of that group, radius and influence, kept by the fixture.
    slaShape* Source(s32 group, f32 radius, f32 influence)
    {
        // The shape is given the bare pointer to the record, which stays valid when the unique_ptr
        // is moved into m_vRecords below: the move hands over ownership and leaves the record
        // where it is.
        auto record = std::make_unique<slaPsLayerSection>();
        record->m_uGroupID = (u32)group;
        record->m_fRadius = radius;
        m_vShapes.push_back(std::make_unique<slaFixedInfluenceShape>(record.get(), influence));
        m_vRecords.push_back(std::move(record));
        return m_vShapes.back().get();
    }
    // One quantisation step of the layer's range, the tolerance for a value that went through a
    // u16: for 0 to 10 about 0.00015.
    static f32 Step(const slaLayerBase& layer) { return (layer.GetRangeMax() - layer.GetRangeMin()) / 65535.0f; }

    // Declared before the shapes, as members are destroyed in reverse order: each shape goes
    // before the record it was built on.
    std::vector<std::unique_ptr<slaPsLayerSection>> m_vRecords;
    std::vector<std::unique_ptr<slaShape>> m_vShapes;
};

using NetworkLayerBlock = NetworkLayerTest;
using NetworkLayerBatches = NetworkLayerTest;
using NetworkLayerDiffusion = NetworkLayerTest;
using NetworkLayerGolden = NetworkLayerTest;
} // namespace

// Between 80 and 100 the value is 10 * (100 - cost) / 20, so cost 90 gives 5 and 99 gives 0.5. At
// the maximum cost and beyond, nothing is written and the call answers false.
TEST_F(NetworkLayerBlock, WriteFadedKeepsTheLargestFadedInfluence)
{
    auto layer = Transport("<Range><min>0</min><max>10</max></Range><FadeTimeFactor>0.8</FadeTimeFactor>");
    struct Case
    {
        f32 cost;
        bool written;
        f32 value;
    };
    // Maximum cost 100, influence 10: full up to 80, then linearly down to 0 at 100.
    const Case cases[] = {{0.0f, true, 10.0f}, {79.0f, true, 10.0f},  {90.0f, true, 5.0f},
                          {99.0f, true, 0.5f}, {100.0f, false, 0.0f}, {250.0f, false, 0.0f}};
    for (const Case& c : cases)
    {
        // A new block for each case, since a block keeps its largest value and the 10 of the first
        // case would hide the smaller ones.
        slaTransportValues block;
        EXPECT_EQ(c.written, block.WriteFaded(*layer, 0, c.cost, 10.0f, 100.0f)) << c.cost;
        EXPECT_NEAR(c.value, slaTransportValues::s_Dequantize(*layer, block.GetQuantized(0)), Step(*layer)) << c.cost;
    }
    slaTransportValues block;
    // Cost 79 is still on the plateau, so slot 3 holds the full 10. The 5 offered at cost 90 and
    // the plain 9 are both smaller and must leave the stored number as it is.
    ASSERT_TRUE(block.WriteFaded(*layer, 3, 79.0f, 10.0f, 100.0f));
    const u16 stored = block.GetQuantized(3);
    EXPECT_FALSE(block.WriteFaded(*layer, 3, 90.0f, 10.0f, 100.0f));
    EXPECT_FALSE(block.WriteIfLarger(*layer, 3, 9.0f));
    EXPECT_EQ(stored, block.GetQuantized(3));
    // A slot below 0 (a group without slot) writes nothing.
    EXPECT_FALSE(block.WriteFaded(*layer, -1, 0.0f, 10.0f, 100.0f));
    // Writing slot 3 made the block four entries long (0 to 3); the refused slot -1 did not change
    // that.
    EXPECT_EQ(4u, block.m_vuQuantized.size());
}

// The three ranges are an empty one, a reversed one and one whose maximum is too large for an f32.
// Each is reported once on loading and then behaves as a range of no width at its minimum.
TEST_F(NetworkLayerBlock, RangesWithoutSpanStoreZeroAndReadTheMinimum)
{
    struct Case
    {
        const char* range;
        f32 min;
    };
    const Case cases[] = {{"<Range><min>5</min><max>5</max></Range>", 5.0f},
                          {"<Range><min>10</min><max>0</max></Range>", 10.0f},
                          {"<Range><min>0</min><max>1e39</max></Range>", 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.range);
        tfRecordingLog log;
        auto layer = Transport(c.range);
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
        // GetLayerValue combines the slots of the layer's groups, so the layer needs a group on
        // slot 0 for the written slot to be looked at.
        SetGroups(*layer, {0});
        slaTransportValues block;
        block.WriteIfLarger(*layer, 0, 7.0f);
        EXPECT_EQ(0u, block.GetQuantized(0));
        EXPECT_EQ(c.min, block.GetLayerValue(*layer));
        // Even a stored number that is not zero reads as the minimum, as there is no span to scale
        // it by.
        EXPECT_EQ(c.min, slaTransportValues::s_Dequantize(*layer, 40000));
    }
    // Values outside the range and NaN quantise within it.
    EXPECT_EQ(0u, slaTransportValues::s_Quantize(std::nanf(""), 0.0f, 10.0f));
    EXPECT_EQ(0u, slaTransportValues::s_Quantize(-3.0f, 0.0f, 10.0f));
    EXPECT_EQ(65535u, slaTransportValues::s_Quantize(30.0f, 0.0f, 10.0f));
    // 5 is half of the range, 0.5 * 65535 = 32767.5, and the fraction is cut off, not rounded up
    // to 32768.
    EXPECT_EQ(32767u, slaTransportValues::s_Quantize(5.0f, 0.0f, 10.0f));
}

// The preview stands in for a group's new value before it is real: for a group the layer has, the
// larger of the stored and the preview value counts; for an unknown id such as 9 it counts as one
// more group.
TEST_F(NetworkLayerBlock, GroupsCombineByModeAndPreview)
{
    struct Case
    {
        const char* mode;
        // -1 means no preview, and the group id beside it then plays no part.
        s32 previewSlot;
        s32 previewGroup;
        f32 expected;
    };
    // Groups 1 and 2 hold 3 and 7 in slots 0 and 1; the preview slot 2 holds 5.
    const Case cases[] = {
        {"MAX", -1, 0, 7.0f}, {"SUM", -1, 0, 8.0f}, // 10 clamped to RangeMax
        {"MAX", 2, 1, 7.0f},  {"MAX", 2, 2, 7.0f},  // the preview below group 2's value
        {"SUM", 2, 1, 8.0f},  {"SUM", 2, 9, 8.0f},  // 12 and 15, clamped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.previewGroup));
        auto layer = Transport(std::string("<Mode>") + c.mode + "</Mode><Range><min>0</min><max>8</max></Range>");
        // Only slots 0 and 1 belong to groups. The 5 in slot 2 therefore counts only when the slot
        // is named as the preview.
        SetGroups(*layer, {1, 2});
        slaTransportValues block;
        block.WriteIfLarger(*layer, 0, 3.0f);
        block.WriteIfLarger(*layer, 1, 7.0f);
        block.WriteIfLarger(*layer, 2, 5.0f);
        // Each stored value may lose up to a step when quantised, so a sum of two may be off by
        // two.
        EXPECT_NEAR(c.expected, block.GetPreviewValue(*layer, c.previewSlot, c.previewGroup), 2 * Step(*layer));
    }
    // In a wider range the preview raises its group or adds a term.
    auto layer = Transport("<Range><min>0</min><max>20</max></Range>");
    SetGroups(*layer, {1, 2});
    slaTransportValues block;
    block.WriteIfLarger(*layer, 0, 3.0f);
    block.WriteIfLarger(*layer, 1, 7.0f);
    block.WriteIfLarger(*layer, 2, 5.0f);
    // The layer names no mode here and the values are added, 3 + 7, so summing is the default.
    EXPECT_NEAR(10.0f, layer->GetBlockValue(block), 2 * Step(*layer));
    // Group 1 rises from 3 to the preview's 5, and 5 + 7 = 12.
    EXPECT_NEAR(12.0f, block.GetPreviewValue(*layer, 2, 1), 2 * Step(*layer));
    // Group 9 is not in the layer, so 3 + 7 + 5 = 15; three stored values are added, hence three
    // steps of tolerance.
    EXPECT_NEAR(15.0f, block.GetPreviewValue(*layer, 2, 9), 3 * Step(*layer));
    EXPECT_NEAR(12.0f / 20.0f, layer->GetBlockValueNormalized(block, 2, 1), 1e-4f);
}

// Sources share a batch only if group, radius and influence all agree. In the last case group 0
// gives one batch and group 4, with influences 5 and 2, gives two.
TEST_F(NetworkLayerBatches, BatchesByInfluenceAndRadius)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<f32>> sources; // {group, radius, influence}
        u32 batches;
    };
    const Case cases[] = {
        {"influences 5 and 3", {{0, 100, 5}, {0, 100, 3}}, 2},
        {"radii 100 and 200", {{0, 100, 5}, {0, 200, 5}}, 2},
        {"one batch", {{0, 100, 5}, {0, 100, 5}}, 1},
        {"two groups", {{0, 100, 5}, {4, 100, 5}, {4, 100, 2}}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto layer = Transport("");
        for (const std::vector<f32>& s : c.sources)
            layer->AddShape(Source((s32)s[0], s[1], s[2]));
        layer->ResetComputation();
        EXPECT_EQ(c.batches, layer->CountBatches());
        u32 taken = 0;
        bool last = false;
        // The limit of 10, well above the three batches of the largest case, ends the loop even if
        // no batch is ever reported as the last.
        while (!last && taken < 10)
        {
            oxVector<slaShape*> shapes;
            s32 group = -1;
            ASSERT_TRUE(layer->TakeNextBatch(shapes, last, group));
            ASSERT_FALSE(shapes.empty());
            ++taken;
        }
        EXPECT_EQ(c.batches, taken);
        EXPECT_TRUE(layer->IsComputed());
        EXPECT_EQ(0u, layer->CountBatches());
        oxVector<slaShape*> none;
        s32 group = 0;
        // Once the last batch is taken the layer has nothing more to hand out and answers false
        // until it is reset.
        EXPECT_FALSE(layer->TakeNextBatch(none, last, group));
    }
}

// Groups come in the order their first source was added, so 6 is before 2. Influence orders
// batches only within a group, which is why the source of influence 1 still comes last.
TEST_F(NetworkLayerBatches, LowerInfluenceFirstAndGroupsInOrder)
{
    auto layer = Transport("");
    slaShape* strong = Source(6, 100, 5);
    slaShape* weak = Source(6, 100, 3);
    slaShape* other = Source(2, 100, 1);
    layer->AddShape(strong);
    layer->AddShape(weak);
    layer->AddShape(other);
    layer->AddShape(weak); // once only
    ASSERT_EQ(2u, layer->GetGroupCount());
    EXPECT_EQ(6, layer->GetGroupId(0));
    layer->ResetComputation();
    ASSERT_EQ(3u, layer->CountBatches());
    struct Expected
    {
        slaShape* shape;
        bool last;
        // A group's id is given only with the batch that completes it. The weak batch leaves group
        // 6 unfinished and gives -1; the strong one completes it and gives 6.
        s32 group;
    };
    const Expected steps[] = {{weak, false, -1}, {strong, false, 6}, {other, true, 2}};
    for (const Expected& e : steps)
    {
        oxVector<slaShape*> shapes;
        // Both outputs start at values the first step does not expect, so a call that left them
        // unset would show.
        bool last = true;
        s32 group = 0;
        ASSERT_TRUE(layer->TakeNextBatch(shapes, last, group));
        // The weak source was added twice, yet its batch holds it once.
        ASSERT_EQ(1u, shapes.size());
        EXPECT_EQ(e.shape, shapes[0]);
        EXPECT_EQ(e.last, last);
        EXPECT_EQ(e.group, group);
    }
    EXPECT_TRUE(layer->IsComputed());

    // A removed source leaves every group.
    layer->RemoveShape(weak);
    // Group 6 had the strong and the weak source, and only the strong one is left.
    EXPECT_EQ(1u, layer->GetGroups()[0].m_vSources.size());
}

// A group without sources still needs a batch, as its completion is reported through one; the
// caller must accept an empty shape list.
TEST_F(NetworkLayerBatches, EmptyGroupsGiveOneEmptyBatch)
{
    auto layer = Transport("");
    ASSERT_TRUE(layer->Initialize());
    layer->GetGroups()[0].m_iId = 12;
    layer->ResetComputation();
    EXPECT_EQ(1u, layer->CountBatches());
    oxVector<slaShape*> shapes;
    bool last = false;
    s32 group = -1;
    ASSERT_TRUE(layer->TakeNextBatch(shapes, last, group));
    EXPECT_TRUE(shapes.empty());
    EXPECT_TRUE(last);
    EXPECT_EQ(12, group);
    EXPECT_TRUE(layer->IsComputed());

    // Groups A then B, both empty: A completes with last false, B with last true.
    SetGroups(*layer, {3, 8});
    layer->ResetComputation();
    EXPECT_EQ(2u, layer->CountBatches());
    ASSERT_TRUE(layer->TakeNextBatch(shapes, last, group));
    EXPECT_EQ(3, group);
    EXPECT_FALSE(last);
    // The layer counts as computed only after the batch with last true, not after the first
    // completed group.
    EXPECT_FALSE(layer->IsComputed());
    ASSERT_TRUE(layer->TakeNextBatch(shapes, last, group));
    EXPECT_EQ(8, group);
    EXPECT_TRUE(last);
    EXPECT_TRUE(layer->IsComputed());

    // Without groups a layer still counts one batch, which computes it.
    layer->GetGroups().clear();
    layer->ResetComputation();
    EXPECT_EQ(1u, layer->CountBatches());
    ASSERT_TRUE(layer->TakeNextBatch(shapes, last, group));
    // With no group to name, the id is -1 as for an unfinished group, so last is what tells the
    // caller that the layer is done.
    EXPECT_EQ(-1, group);
    EXPECT_TRUE(last);
    EXPECT_TRUE(layer->IsComputed());
}

// Erosion takes off 15 * (value / 100)^50 and a constant 0.03, and stops at 0. At 100 that is
// 15.03, leaving 84.97; at 50 the power is next to nothing and only 0.03 goes; 0.02 would fall
// below zero and becomes 0.
TEST_F(NetworkLayerDiffusion, ErosionAndDiffusionArithmetic)
{
    auto layer = Diffusion("");
    struct Case
    {
        f32 value;
        f32 eroded;
    };
    const Case cases[] = {{50.0f, 49.97f}, {100.0f, 84.97f}, {10.0f, 9.97f}, {0.02f, 0.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        slaTransportValues block;
        block.SetFloat(1, c.value);
        block.Erode(*layer, 1);
        EXPECT_NEAR(c.eroded, block.GetFloat(1), 1e-4f) << c.value;
    }

    slaTransportValues middle, left, right, alone;
    middle.SetFloat(0, 2.0f);
    middle.DiffuseFrom(0, 1, {&left, &right});
    // The result is the fourth root of the mean of fourth powers over the block and its
    // neighbours. The two neighbours were never written and count as 0: (2^4 + 0 + 0) / 3 = 16 /
    // 3, whose fourth root is about 1.52.
    EXPECT_NEAR(std::pow(16.0 / 3.0, 0.25), middle.GetFloat(1), 1e-6);
    // Diffusion reads one slot and writes the other. The old value has to survive, as neighbours
    // handled later still read it.
    EXPECT_EQ(2.0f, middle.GetFloat(0));
    alone.SetFloat(0, 3.5f);
    alone.DiffuseFrom(0, 1, {});
    // Without neighbours the mean is over the block alone, so the value passes through unchanged.
    EXPECT_EQ(3.5f, alone.GetFloat(1));

    alone.AddFloat(0, -10.0f);
    EXPECT_EQ(0.0f, alone.GetFloat(0));
    // The sum was held at 0, so this addition starts from 0 and not from -6.5.
    alone.AddFloat(0, 2.5f);
    EXPECT_EQ(2.5f, alone.GetFloat(0));
}

TEST_F(NetworkLayerDiffusion, PowersAsFloatsAsStdPowGivesThem)
{
    // Each as the float of std::pow in double precision: whole exponents by
    // squaring, fourth roots by square roots. The first three products by squaring
    // round to the float beside std::pow's; the rest are edges.
    const f32 inf = std::numeric_limits<f32>::infinity();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const struct
    {
        f32 x;
        f64 exponent;
    } powers[] = {
        {0x1.8e15fp-1f, 34.0},
        {0x1.eb290cp-1f, 37.0},
        {0x1.9c577ap-1f, 60.0},
        {0.5f, 50.0},
        {-0.75f, 51.0},
        {-0.75f, 50.0},
        {1e-30f, 50.0},
        {3e7f, 50.0},
        {-3e7f, 51.0},
        {inf, 50.0},
        {-inf, 3.0},
        {nan, 50.0},
        {0.0f, 2.0},
        {-0.0f, 3.0},
        {0.7f, 1.0},
        {0.7f, 64.0},
        {0.7f, 65.0},
        {0.7f, 50.5},
        {0.7f, 0.5},
        {0.7f, 0.0},
        {2.0f, -2.0},
    };
    for (const auto& c : powers)
    {
        const f32 expected = (f32)std::pow((f64)c.x, c.exponent);
        const f32 got = slaPowerAsFloat((f64)c.x, c.exponent);
        // The bytes are compared because == would fail for NaN against NaN and would not tell -0
        // from 0.
        EXPECT_EQ(0, std::memcmp(&expected, &got, sizeof(f32))) << c.x << " ^ " << c.exponent << ": " << got;
    }
    for (const f32 x : {0.0f, 1e-40f, 1e-30f, 0.3f, 16.0f / 3.0f, 1.0f, 1e30f, inf, nan})
    {
        const f32 expected = (f32)std::pow((f64)x, 0.25);
        const f32 got = slaFourthRootAsFloat((f64)x);
        EXPECT_EQ(0, std::memcmp(&expected, &got, sizeof(f32))) << x << ": " << got;
    }
    // A sweep over the floats of every exponent: one bit pattern in 4093.
    for (u32 bits = 1; bits < 0x7F800000u; bits += 4093u)
    {
        f32 x;
        std::memcpy(&x, &bits, sizeof(x));
        // The base has the form erosion uses, value / 100, and 50 is the default erosion power.
        const f32 quotient = x / 100.0f;
        for (const f64 exponent : {50.0, 3.0})
            ASSERT_EQ((f32)std::pow((f64)quotient, exponent), slaPowerAsFloat((f64)quotient, exponent))
                << quotient << " ^ " << exponent;
        ASSERT_EQ((f32)std::pow((f64)x, 0.25), slaFourthRootAsFloat((f64)x)) << x;
    }
    // The block's own fourth root of a mean and the free function must agree to the last bit, for
    // a zero and an infinite sum too.
    for (const f32 sum : {0.0f, 16.0f, 7.5e5f, inf})
        for (const u32 count : {1u, 3u, 5u})
            EXPECT_EQ(slaTransportValues::s_FourthRootOfMean(sum, count), slaFourthRootOfMean(sum, count)) << sum;
}

TEST_F(NetworkLayerDiffusion, ErosionSettingsAndValues)
{
    struct Case
    {
        const char* children;
        f32 factor;
        f32 power;
        f32 constant;
    };
    // A setting that is not in the XML keeps its default (15, 50, 0.03), whichever others are
    // given.
    const Case cases[] = {{"", 15.0f, 50.0f, 0.03f},
                          {"<ErosionFactor>2</ErosionFactor>", 2.0f, 50.0f, 0.03f},
                          {"<ErosionPower>3</ErosionPower><ErosionConstant>0.5</ErosionConstant>", 15.0f, 3.0f, 0.5f}};
    for (const Case& c : cases)
    {
        auto layer = Diffusion(c.children);
        EXPECT_EQ(c.factor, layer->GetErosionFactor()) << c.children;
        EXPECT_EQ(c.power, layer->GetErosionPower()) << c.children;
        EXPECT_EQ(c.constant, layer->GetErosionConstant()) << c.children;
    }
    auto layer = Diffusion("<Range><min>0</min><max>50</max></Range>");
    // The layer reads the block slot that its entry 0 names, here slot 1. The two are crossed so
    // that reading slot 0 directly would give 10 and fail.
    layer->SetSlot(0, 1);
    layer->SetSlot(1, 0);
    slaTransportValues block;
    block.SetFloat(1, 80.0f);
    block.SetFloat(0, 10.0f);
    // Floats are stored without being limited to the range; the 80 is cut to the maximum of 50
    // only when read.
    EXPECT_EQ(50.0f, layer->GetBlockValue(block));
    EXPECT_EQ(1.0f, layer->GetBlockValueNormalized(block, -1, 0));
    layer->SwapSlots();
    EXPECT_EQ(0, layer->GetSlot(0));
    // After the swap entry 0 names slot 0, so the same untouched block now reads 10, or 10 / 50 =
    // 0.2 normalized.
    EXPECT_EQ(10.0f, layer->GetBlockValue(block));
    EXPECT_EQ(0.2f, layer->GetBlockValueNormalized(block, -1, 0));
    EXPECT_EQ(1u, layer->GetUpdateCounter());

    // Sources are kept once each.
    slaShape* shape = Source(0, 0, 1);
    layer->AddShape(shape);
    layer->AddShape(shape);
    EXPECT_EQ(1u, layer->GetSources().size());
    layer->RemoveShape(shape);
    EXPECT_TRUE(layer->GetSources().empty());
}

TEST_F(NetworkLayerGolden, DiffusionChunk)
{
    auto layer = Diffusion("");
    layer->SetSlot(0, 4);
    layer->SetSlot(1, 5);
    // Two swaps bring the slots back to 4 and 5 but leave the update counter at 2, so the layer
    // written differs from a new one in its counter as well.
    layer->SwapSlots();
    layer->SwapSlots();
    ASSERT_EQ(2u, layer->GetUpdateCounter());
    cbSave save(E_SAVE_VERSION, 0);
    auto out = NewWriter();
    ASSERT_TRUE(layer->Serialize(*out, save));
    tfExpectGolden(Golden("layer_diffusion_v0.bin"), BytesOf(*out));

    // The stored bytes are read, not those just written, so a change made to writer and reader
    // alike still fails.
    const std::vector<u8> golden = ReadGoldenBytes("layer_diffusion_v0.bin");
    auto read = Diffusion("");
    auto in = ReaderOf(golden.data(), (u32)golden.size());
    ASSERT_TRUE(read->Serialize(*in, save));
    EXPECT_EQ(4, read->GetSlot(0));
    EXPECT_EQ(5, read->GetSlot(1));
    // The writing layer's count of 2 does not come back: the layer read starts at 0.
    EXPECT_EQ(0u, read->GetUpdateCounter());

    // A chunk cut inside the slots is reported and changes nothing.
    const std::vector<u8> cut = sbChunkBytes(0, [](oxStreamIO& s) { sbPut<s32>(s, 9); });
    tfRecordingLog log;
    auto bad = ReaderOf(cut.data(), (u32)cut.size());
    EXPECT_FALSE(read->Serialize(*bad, save));
    EXPECT_EQ(1u, log.CountAsserts("size_t w = Serialize(&_Object, sizeof(_Object), 1) has failed"));
    // The 9 that could still be read is not kept either: the slots change together or not at all.
    EXPECT_EQ(4, read->GetSlot(0));
    EXPECT_EQ(5, read->GetSlot(1));
}

TEST_F(NetworkLayerGolden, TransportChunkVersions)
{
    auto layer = Transport("");
    SetGroups(*layer, {3, 7});
    // The second group's slot is moved off its index, so that a reader filling slots in by
    // position would be caught.
    layer->SetGroupSlot(1, 2);
    cbSave save(E_SAVE_VERSION, 0);
    auto out = NewWriter();
    ASSERT_TRUE(layer->Serialize(*out, save));
    tfExpectGolden(Golden("layer_transport_v101.bin"), BytesOf(*out));

    const std::vector<u8> golden = ReadGoldenBytes("layer_transport_v101.bin");
    auto read = Transport("");
    auto in = ReaderOf(golden.data(), (u32)golden.size());
    ASSERT_TRUE(read->Serialize(*in, save));
    ASSERT_EQ(2u, read->GetGroupCount());
    EXPECT_EQ(3, read->GetGroupId(0));
    EXPECT_EQ(0, read->GetGroupSlot(0));
    EXPECT_EQ(7, read->GetGroupId(1));
    EXPECT_EQ(2, read->GetGroupSlot(1));
    // Groups and slots are restored, but not the state of being computed.
    EXPECT_FALSE(read->IsComputed());

    // The base part of the golden chunk: its bytes after the version-101 tag.
    auto basePart = [&](oxStreamIO& s) {
        auto base = Transport("");
        // The qualified call bypasses the transport layer's own Serialize, so only the base part
        // is written and each chunk below can add its own tail.
        base->slaLayerBase::Serialize(s, save);
    };
    // Version 100: the base part and one ignored word, then one group of id 0.
    const std::vector<u8> v100 = sbChunkBytes(100, [&](oxStreamIO& s) {
        basePart(s);
        sbPut<u32>(s, 0xDEADBEEFu);
    });
    auto old = ReaderOf(v100.data(), (u32)v100.size());
    auto fresh = std::make_unique<slaLayerTransport>();
    ASSERT_TRUE(fresh->Serialize(*old, save));
    ASSERT_EQ(1u, fresh->GetGroupCount());
    EXPECT_EQ(0, fresh->GetGroupId(0));
    // The old version brings no slot, so the group has -1, a slot to which block writes do
    // nothing.
    EXPECT_EQ(-1, fresh->GetGroupSlot(0));
    EXPECT_EQ(old->GetSize(), old->Tell());

    // Version 99 is skipped whole and answers false, the layer unchanged.
    SetGroups(*read, {5});
    const std::vector<u8> v99 = sbChunkBytes(99, [&](oxStreamIO& s) { sbPut<u32>(s, 1u); });
    auto older = ReaderOf(v99.data(), (u32)v99.size());
    EXPECT_FALSE(read->Serialize(*older, save));
    // Though refused, the chunk is read past to its end, which leaves the stream at the place
    // where a following chunk would start.
    EXPECT_EQ(older->GetSize(), older->Tell());
    ASSERT_EQ(1u, read->GetGroupCount());
    EXPECT_EQ(5, read->GetGroupId(0));

    // A group count past the chunk is refused.
    const std::vector<u8> huge = sbChunkBytes(101, [&](oxStreamIO& s) {
        basePart(s);
        // The count is followed by no group data at all, so it must be checked against what is
        // left of the chunk before groups are made for it.
        sbPut<u32>(s, 0x7FFFFFFFu);
    });
    tfRecordingLog log;
    auto bad = ReaderOf(huge.data(), (u32)huge.size());
    EXPECT_FALSE(read->Serialize(*bad, save));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
}
