// The parameter sets of the PLACEMENT section (layer constraints, terraforming,
// edition switches) with their property streams, the composite of landscape
// updates, the building update's tolerance check and the shore probe.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfStringTable.h"
#include "mpIterator.h"
#include "oxStreamBin.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "ssfCoSurfacePosition.h"
#include "ssfOrientedRect.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfacePart.h"
#include "vplLandscapeBuildingUpdate.h"
#include "vplLandscapePlaneUpdate.h"
#include "vplLandscapeRoadUpdate.h"
#include "vplLandscapeSurfaceUpdate.h"
#include "vplLandscapeTerraformUpdate.h"
#include "vplLandscapeUpdates.h"
#include "vplLandscapeWorld.h"
#include "vplPSPlacementEdition.h"
#include "vplPSPlacementTerraforming.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementWorld.h"
#include "vplPsPlacementLayer.h"
#include "vplTestFlatUpdate.h"

namespace
{
// A layer answering one value everywhere, counting its reads.
class vplParamsFixedLayer : public slaLayerBase
{
public:
    explicit vplParamsFixedLayer(f32 value) : m_fValue(value) {}
    // The layer claims the ARRAY kind and GetClassType gives the same one, so the two answers have
    // to be changed together.
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_ARRAY; }
    slaELayerType& GetClassType(slaELayerType& out) const override
    {
        out = slaELayerType_ARRAY;
        return out;
    }
    // The position is ignored, so the point handed to Check plays no part in the outcome. The
    // count lets a test tell how often a constraint really consulted its layer.
    f32 GetValueAt(const P3f&) override
    {
        ++m_iReads;
        return m_fValue;
    }
    f32 m_fValue;
    int m_iReads = 0;
};

// Owns a layer manager filled with fixed layers. Init runs in the constructor and Exit in the
// destructor, so a test body always starts with a working manager and no layers of its own.
struct PlacementLayer : ::testing::Test
{
    PlacementLayer()
    {
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
    }
    // The null test is needed because one test ends the manager itself and resets the pointer;
    // without it the destructor would call Exit through null.
    ~PlacementLayer() override
    {
        if (m_pLayers)
            m_pLayers->Exit();
    }
    // Registers a layer and then looks it up again by its name, instead of returning the new
    // pointer. A registration that did not take would come back as null, which the tests assert
    // against before they use the layer. The cast is unchecked, so the name must belong to a layer
    // made here.
    vplParamsFixedLayer* Layer(const char* name, f32 value)
    {
        auto* layer = new vplParamsFixedLayer(value);
        m_pLayers->AdoptLayer(layer, name);
        return static_cast<vplParamsFixedLayer*>(m_pLayers->FindLayerByName(name));
    }

    // Declared before the manager, so it is built first and destroyed last: the log outlives Exit
    // and the manager's own destruction.
    tfStringTableLog m_oLog;
    std::unique_ptr<slaLayerManager> m_pLayers;
};
} // namespace

// Fills the four constraints of a new set from a row and checks them at one point. The verdict and
// the reported layer are compared separately, since a failure without a layer to blame also
// reports null.
TEST_F(PlacementLayer, ConstraintsPassOrReportTheFirstFailingLayer)
{
    vplParamsFixedLayer* sixty = Layer("LandValue", 60.0f);
    vplParamsFixedLayer* ten = Layer("Noise", 10.0f);
    vplParamsFixedLayer* minusOne = Layer("Unset", -1.0f);
    ASSERT_TRUE(sixty && ten && minusOne);
    struct Constraint
    {
        const char* name;
        f32 min, defaultValue, max;
    };
    // The filler for slots a row does not use. Its maximum is the largest finite f32, so the upper
    // limit cannot be what decides.
    const Constraint none{"", 50.0f, -1.0f, 3.4028235e38f};
    // The limits are inclusive on both sides: 60 passes with a minimum of 60 and with a maximum of
    // 60, and fails at 59.5. A missing layer is judged by its default value, where -1 passes and
    // 10 under a minimum of 50 does not. With two failing constraints the lower slot is the one
    // reported.
    const struct
    {
        const char* label;
        Constraint constraints[4];
        bool passes;
        slaLayerBase* failing;
    } rows[] = {
        {"four empty names pass", {none, none, none, none}, true, nullptr},
        {"a missing layer with the default -1 passes",
         {{"Missing", 50.0f, -1.0f, 100.0f}, none, none, none},
         true,
         nullptr},
        {"a missing layer with default 10 under min 50 fails, no layer",
         {{"Missing", 50.0f, 10.0f, 100.0f}, none, none, none},
         false,
         nullptr},
        {"a value equal to MinValue passes", {{"LandValue", 60.0f, -1.0f, 100.0f}, none, none, none}, true, nullptr},
        {"a value equal to MaxValue passes", {{"LandValue", 0.0f, -1.0f, 60.0f}, none, none, none}, true, nullptr},
        {"just above MaxValue fails", {{"LandValue", 0.0f, -1.0f, 59.5f}, none, none, none}, false, sixty},
        {"exactly -1 passes whatever the range", {none, {"Unset", 50.0f, 10.0f, 60.0f}, none, none}, true, nullptr},
        {"Layer01 and Layer02 failing report Layer01",
         {{"Noise", 50.0f, -1.0f, 100.0f}, {"LandValue", 70.0f, -1.0f, 100.0f}, none, none},
         false,
         ten},
        {"a later constraint fails after earlier ones pass",
         {{"LandValue", 50.0f, -1.0f, 100.0f}, none, none, {"Noise", 20.0f, -1.0f, 100.0f}},
         false,
         ten},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplPsPlacementLayer set;
        for (u32 i = 0; i < vplPsPlacementLayer::E_CONSTRAINT_COUNT; ++i)
        {
            // Held by reference, so the assignments below change the set itself; a copy would
            // leave the set as constructed.
            vplLayerConstraint& constraint = set.GetConstraint(i);
            constraint.m_LayerName = oxFixedString(row.constraints[i].name);
            constraint.m_fMinValue = row.constraints[i].min;
            constraint.m_fDefaultValue = row.constraints[i].defaultValue;
            constraint.m_fMaxValue = row.constraints[i].max;
        }
        slaLayerBase* failing = sixty; // must be overwritten either way
        EXPECT_EQ(row.passes, set.Check(P3f(3.0f, 4.0f, 5.0f), &failing));
        EXPECT_EQ(row.failing, failing);
        // The out pointer is optional: passing null must give the same verdict as the call above.
        EXPECT_EQ(row.passes, set.Check(P3f(3.0f, 4.0f, 5.0f), nullptr));
    }
}

// Sets just the name and leaves the limits as constructed, so the outcome shows the minimum a new
// constraint carries: 49.5 fails and 50 passes.
TEST_F(PlacementLayer, ANewConstraintNamingALayerNeedsFifty)
{
    vplParamsFixedLayer* layer = Layer("LandValue", 49.5f);
    ASSERT_NE(nullptr, layer);
    vplPsPlacementLayer set;
    // Slot 2 rather than slot 0, so the check has to get past unnamed constraints before it meets
    // this one.
    set.GetConstraint(2).m_LayerName = oxFixedString("LandValue");
    slaLayerBase* failing = nullptr;
    EXPECT_FALSE(set.Check(P3f(0.0f, 0.0f, 0.0f), &failing));
    EXPECT_EQ(layer, failing);
    // Changes the registered layer in place. The next Check must read it again, as a remembered
    // value of 49.5 would still fail.
    layer->m_fValue = 50.0f;
    EXPECT_TRUE(set.Check(P3f(0.0f, 0.0f, 0.0f), &failing));
    // A passing check clears the pointer that the failing one had set.
    EXPECT_EQ(nullptr, failing);
    // Two checks have run, with one read for each.
    EXPECT_EQ(2, layer->m_iReads);
    // Without a layer manager every name is missing: the default value decides.
    m_pLayers->Exit();
    // Resetting the pointer after Exit makes the fixture's destructor skip its own Exit. The layer
    // pointer is not used from here on.
    m_pLayers.reset();
    EXPECT_TRUE(set.Check(P3f(0.0f, 0.0f, 0.0f), &failing));
    // The name now finds nothing, so 10 is compared with the minimum of 50 and fails. The
    // untouched default passed just before.
    set.GetConstraint(2).m_fDefaultValue = 10.0f;
    EXPECT_FALSE(set.Check(P3f(0.0f, 0.0f, 0.0f), &failing));
    EXPECT_EQ(nullptr, failing);
}

// The total width is LevelWidth + CutWidth and the squared one its square; a disabled set holds -1
// in both. A new set has 15 + 0 = 15 and 225, and with CutWidth 5 it has 20 and 400.
TEST(PlacementTerraform, DerivedWidthsFollowTheSetters)
{
    tfStringTableLog log;
    const struct
    {
        const char* label;
        bool enabled;
        f32 cut;
        f32 total, squared;
    } rows[] = {
        {"a new set", true, 0.0f, 15.0f, 225.0f},
        {"disabled", false, 0.0f, -1.0f, -1.0f},
        {"CutWidth 5", true, 5.0f, 20.0f, 400.0f},
        {"disabled with CutWidth 5", false, 5.0f, -1.0f, -1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplPSPlacementTerraforming set;
        // Zero stands for leaving the setter uncalled, so those rows see the widths as the
        // constructor left them.
        if (row.cut != 0.0f)
            set.SetCutWidth(row.cut);
        // Disabling comes after the width was set, so SetEnabled itself has to bring the derived
        // values to -1.
        if (!row.enabled)
            set.SetEnabled(false);
        EXPECT_EQ(row.total, set.m_fTotalWidth);
        EXPECT_EQ(row.squared, set.m_fTotalWidthSquared);
        // Through the property path: the setter runs.
        mpProperty* level = set.GetProperty("LevelWidth");
        ASSERT_NE(nullptr, level);
        // The text goes through the property's variable bound to this set. Writing the member
        // alone would leave the total at its old value.
        ASSERT_TRUE(level->GetVariable(&set)->FromString(oxString("25")));
        // Gives 25 + 0 = 25 and 25 + 5 = 30 for the enabled rows. A disabled set stays at -1 even
        // though its LevelWidth has just been changed.
        EXPECT_EQ(row.enabled ? 25.0f + row.cut : -1.0f, set.m_fTotalWidth);
    }
}

// An enabled target takes the smaller of both widths and the greater angle, height and type, but
// keeps its own dig depth and UseDefault flag. A disabled target becomes a copy of the other set,
// flags included.
TEST(PlacementTerraform, MergeKeepsTheLooserLimitsOrCopiesIntoADisabledSet)
{
    tfStringTableLog log;
    auto make = [](bool enabled, f32 level, f32 cut, f32 angle, f32 height, vplETerraformingType type, f32 dig) {
        vplPSPlacementTerraforming set;
        // Switched off so that the numbers given here are the ones in force; a set with UseDefault
        // on can read as the manager's default set instead.
        set.m_bUseDefault = false;
        set.m_bEnabled = enabled;
        set.m_fLevelWidth = level;
        set.m_fCutWidth = cut;
        set.m_fAngleMax = angle;
        set.m_fHeightMax = height;
        set.m_eType = type;
        set.m_fDigDepth = dig;
        // The members above are written directly, past the setters, so the derived widths have to
        // be computed by hand before the set is used.
        set.ComputeDerived();
        return set;
    };
    vplPSPlacementTerraforming other = make(true, 12, 6, 45, 8, vplETerraformingType_ONLYFILL, 2.0f);
    // Differs from both targets, so the flag shows which way Merge went: it stays false in the
    // enabled row and turns true in the disabled one. No terraforming manager is created in this
    // test, and the expected numbers are this set's own.
    other.m_bUseDefault = true;
    const struct
    {
        const char* label;
        vplPSPlacementTerraforming target;
        bool enabled, useDefault;
        f32 level, cut, angle, height, dig;
        vplETerraformingType type;
    } rows[] = {
        {"enabled: smaller widths, greater angle, height and type",
         make(true, 15, 4, 30, 10, vplETerraformingType_ONLYDIG, 0.5f), true, false, 12, 4, 45, 10, 0.5f,
         vplETerraformingType_ONLYFILL},
        {"disabled: the other whole", make(false, 15, 4, 30, 10, vplETerraformingType_ONLYDIG, 0.5f), true, true, 12, 6,
         45, 8, 2.0f, vplETerraformingType_ONLYFILL},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Merge changes its target and the rows are const, so the work is done on a copy.
        vplPSPlacementTerraforming set = row.target;
        set.Merge(other);
        EXPECT_EQ(row.enabled, set.m_bEnabled);
        EXPECT_EQ(row.useDefault, set.m_bUseDefault);
        EXPECT_EQ(row.level, set.m_fLevelWidth);
        EXPECT_EQ(row.cut, set.m_fCutWidth);
        EXPECT_EQ(row.angle, set.m_fAngleMax);
        EXPECT_EQ(row.height, set.m_fHeightMax);
        EXPECT_EQ(row.dig, set.m_fDigDepth);
        EXPECT_EQ(row.type, set.m_eType);
        // Merge must also renew the derived width: 12 + 4 = 16 for the enabled target and 12 + 6 =
        // 18 for the copied one.
        EXPECT_EQ(row.level + row.cut, set.m_fTotalWidth);
    }
}

// With UseDefault on, a set's own numbers are passed over in favour of the manager's default
// section, both when a descriptor is filled and when sets are merged.
TEST(PlacementTerraform, UseDefaultReadsAsTheManagersDefaultSet)
{
    // Declared before the manager, and so destroyed after it.
    vplPlacementWorld world;
    vplLandscapeTerraformingManager manager;
    const vplPSPlacement* defaults = manager.GetDefaultPlacementSection();
    ASSERT_NE(nullptr, defaults);
    // A reference into the section the manager hands out, so the manager has to stay alive while
    // the block is compared.
    const vplPSPlacementTerraforming& block = defaults->GetTerraformingBlock();
    vplPSPlacementTerraforming own;
    own.m_bUseDefault = true;
    // The own values are offset from the default block by +3, +7 and -5, so a comparison cannot
    // succeed by using the wrong source.
    own.m_fDigDepth = block.m_fDigDepth + 3.0f;
    own.SetLevelWidth(block.m_fLevelWidth + 7.0f);
    own.m_fAngleMax = block.m_fAngleMax - 5.0f;
    // The descriptor filled from the set is the default set's.
    vplTerraformingParams params;
    // Starts from a value of its own, so the HeightMax comparison below shows that the descriptor
    // was really filled.
    params.m_fHeightMax = -1.0f;
    EXPECT_TRUE(params.InitFromTerraform(&own, nullptr));
    EXPECT_EQ(block.m_fDigDepth, params.m_fDigDepth);
    EXPECT_EQ(block.m_fLevelWidth, params.m_fLevelWidth);
    EXPECT_EQ(block.m_fAngleMax, params.m_fAngleMax);
    EXPECT_EQ(block.m_fHeightMax, params.m_fHeightMax);
    // Merged with itself, the set becomes the default set.
    own.Merge(own);
    // Source and target are the same object here. The default values have been written into the
    // members, where the offsets of 3 and 7 stood before.
    EXPECT_EQ(block.m_fDigDepth, own.m_fDigDepth);
    EXPECT_EQ(block.m_fLevelWidth, own.m_fLevelWidth);
    // Turned off, the set's own values are used.
    vplPSPlacementTerraforming mine;
    mine.m_bUseDefault = false;
    mine.m_fDigDepth = 4.25f;
    // The same descriptor is filled a second time, so 4.25 has to replace the default dig depth
    // left by the first call.
    EXPECT_TRUE(params.InitFromTerraform(&mine, nullptr));
    EXPECT_EQ(4.25f, params.m_fDigDepth);
}

// Changes at most one property on a new set and compares the three members, so a property bound to
// the wrong member would show up as a change in another one.
TEST(PlacementEdition, DefaultsAndSeparateFlags)
{
    tfStringTableLog log;
    const struct
    {
        const char* label;
        const char* path;
        const char* text;
        bool overPickable, merge;
        const char* link;
    } rows[] = {
        {"nothing said", nullptr, nullptr, true, false, ""},
        {"Merge set leaves OverPickable", "Placement/Merge", "1", true, true, ""},
        {"OverPickable cleared leaves Merge", "Placement/OverPickable", "0", false, false, ""},
        {"the linked file", "Placement/LinkPrototypeFile", "linked.class", true, false, "linked.class"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplPSPlacementEdition set;
        // A null path leaves the set untouched, which makes the first row a check of the
        // constructor's values.
        if (row.path)
        {
            mpProperty* property = set.GetProperty(row.path);
            ASSERT_NE(nullptr, property);
            // Flags are given as the texts 1 and 0, and the file name as it stands; FromString
            // does the conversion for the variable's type.
            ASSERT_TRUE(property->GetVariable(&set)->FromString(oxString(row.text)));
        }
        EXPECT_EQ(row.overPickable, set.m_bOverPickable);
        EXPECT_EQ(row.merge, set.m_bMerge);
        EXPECT_STREQ(row.link, set.m_sLinkPrototypeFile.c_str());
    }
}

namespace
{
// Writes the three sets through their iterators into one stream (mode 3), or reads them back (mode 0).
bool ParamsStream(oxStreamBin& stream, vplPSPlacementTerraforming& terraform, vplPSPlacementEdition& edition,
                  vplPsPlacementLayer& layers)
{
    // The direction is taken from the stream itself, so one function serves both ways and the
    // order of the sets cannot differ between writing and reading.
    const s32 mode = stream.IsLoading() ? 0 : 3;
    mpIterator a, b, c;
    terraform.GetIterator(a);
    edition.GetIterator(b);
    layers.GetIterator(c);
    // The three iterators are tested before a byte is moved, so an invalid one leaves the stream
    // untouched. The order terraforming, edition, layers is the layout of the golden file:
    // swapping two calls would break reading it. The chain stops at the first failure.
    return a.IsValid() && b.IsValid() && c.IsValid() && a.SerializeAll(stream, mode) && b.SerializeAll(stream, mode) &&
           c.SerializeAll(stream, mode);
}
} // namespace

// Writes known values, compares the bytes with the golden file, reads that file into new sets and
// writes those once more. Both the stored layout and the completeness of the reading are covered.
TEST(PlacementTerraform, PropertyStreamsRoundTrip)
{
    vplPlacementWorld world;
    vplPSPlacementTerraforming terraform;
    terraform.SetEnabled(true);
    // The widths go through their setters to keep the derived members in step, while the plain
    // members below can be assigned directly.
    terraform.SetLevelWidth(9.5f);
    terraform.SetCutWidth(3.25f);
    terraform.m_bUseDefault = false;
    terraform.m_fDigDepth = 1.75f;
    terraform.m_fAngleMax = 42.0f;
    terraform.m_fHeightMax = 11.5f;
    terraform.m_eType = vplETerraformingType_ONLYFILL;
    vplPSPlacementEdition edition;
    edition.m_bOverPickable = false;
    edition.m_bMerge = true;
    edition.m_sLinkPrototypeFile = "data/design/linked.class";
    vplPsPlacementLayer layers;
    // Uses the first and the last slot and leaves the two between them as constructed, so values
    // shifted by a slot would be noticed on reading.
    layers.GetConstraint(0).m_LayerName = oxFixedString("LandValue");
    layers.GetConstraint(0).m_fMinValue = 12.5f;
    layers.GetConstraint(3).m_LayerName = oxFixedString("Noise");
    layers.GetConstraint(3).m_fMaxValue = 80.0f;
    layers.GetConstraint(3).m_fDefaultValue = 7.0f;

    auto out = vplPlacementWorld::Writer();
    ASSERT_TRUE(ParamsStream(*out, terraform, edition, layers));
    const std::vector<unsigned char> bytes = vplPlacementWorld::Bytes(*out);
    tfExpectGolden(tfGoldenPath("ViewPlacement", "placement_terraform_v0.bin"), bytes);

    // Reading starts from the stored file and not from the bytes just written, so a writer and
    // reader that changed together would still be caught.
    std::vector<unsigned char> golden;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("ViewPlacement", "placement_terraform_v0.bin"), golden));
    auto in = vplPlacementWorld::Reader(golden.data(), golden.size());
    vplPSPlacementTerraforming readTerraform;
    vplPSPlacementEdition readEdition;
    vplPsPlacementLayer readLayers;
    ASSERT_TRUE(ParamsStream(*in, readTerraform, readEdition, readLayers));
    // The reader must end exactly at the end of the stream: leftover bytes would mean that a
    // property was skipped.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_TRUE(readTerraform.m_bEnabled);
    EXPECT_EQ(9.5f, readTerraform.m_fLevelWidth);
    EXPECT_EQ(3.25f, readTerraform.m_fCutWidth);
    EXPECT_FALSE(readTerraform.m_bUseDefault);
    EXPECT_EQ(1.75f, readTerraform.m_fDigDepth);
    EXPECT_EQ(42.0f, readTerraform.m_fAngleMax);
    EXPECT_EQ(11.5f, readTerraform.m_fHeightMax);
    EXPECT_EQ(vplETerraformingType_ONLYFILL, readTerraform.m_eType);
    // The widths come back through their setters.
    EXPECT_EQ(12.75f, readTerraform.m_fTotalWidth);
    // The derived members are compared after loading because 9.5 + 3.25 = 12.75 comes out only if
    // both widths have been taken into account.
    EXPECT_EQ(12.75f * 12.75f, readTerraform.m_fTotalWidthSquared);
    EXPECT_FALSE(readEdition.m_bOverPickable);
    EXPECT_TRUE(readEdition.m_bMerge);
    EXPECT_STREQ("data/design/linked.class", readEdition.m_sLinkPrototypeFile.c_str());
    // Goes over the untouched slots too, which must come back with the values of a new constraint.
    for (u32 i = 0; i < vplPsPlacementLayer::E_CONSTRAINT_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const vplLayerConstraint& written = layers.GetConstraints()[i];
        const vplLayerConstraint& read = readLayers.GetConstraints()[i];
        EXPECT_STREQ(written.m_LayerName.c_str(), read.m_LayerName.c_str());
        EXPECT_EQ(written.m_fMinValue, read.m_fMinValue);
        EXPECT_EQ(written.m_fMaxValue, read.m_fMaxValue);
        EXPECT_EQ(written.m_fDefaultValue, read.m_fDefaultValue);
    }
    auto again = vplPlacementWorld::Writer();
    ASSERT_TRUE(ParamsStream(*again, readTerraform, readEdition, readLayers));
    // Writing what was read must reproduce the file byte for byte, which also covers properties
    // that are not compared one by one above.
    EXPECT_EQ(golden, vplPlacementWorld::Bytes(*again));
}

namespace
{
// Makes a flat update with one height for its cells and a volume that is given, not derived from
// the ground. The tests pass the raw pointer on to a composite and never delete it themselves.
vplTestFlatUpdate* ParamsFlat(s32 x, s32 y, u32 width, u32 height, f32 level, f32 volume = 0.0f)
{
    return OX_NEW(2) vplTestFlatUpdate(x, y, width, height, level, volume);
}
} // namespace

namespace
{
// A landscape of 256 x 256 one-metre cells, flat at 1 m above the water at 0.
struct LandscapeUpdates : ::testing::Test
{
    // Remembers the OpenMP thread limit, because OutOfTolerance changes it on the calling thread
    // and the setting would otherwise carry over into later tests.
    LandscapeUpdates() : world(256, 1.0f) { m_iThreads = omp_get_max_threads(); }
    ~LandscapeUpdates() override { omp_set_num_threads(m_iThreads); }
    // A square footprint of the side centred on the origin, turned by the angle.
    static ssfOrientedRect Footprint(f32 side, f32 angle)
    {
        ssfOrientedRect rect;
        // The axis is the unit vector (cos, sin) of the angle, so an angle of 0 lays the first
        // side along x.
        rect.SetFromCentreAndAxis(P2f(0.0f, 0.0f), P2f(std::cos(angle), std::sin(angle)), side, side, 0.0f);
        return rect;
    }
    // Despite the name, this sets the cell under the point to an absolute height. Callers put the
    // ground back by setting 1 again.
    void Raise(f32 x, f32 y, f32 height)
    {
        const P2u32 cell = world.CellOf(x, y);
        world.Landscape().SetRawHeight((s32)cell.x, (s32)cell.y, height);
    }
    // Runs the tolerance check alone for a building whose base height is 1, matching the flat
    // ground. With HeightMax 20, a cell counts as out when it differs from the base by more than
    // 20: a height of 21 is still accepted and 21.5 is not.
    bool OutOfTolerance(const ssfOrientedRect& footprint, u32 step, bool parallel, int threads, u64* samples = nullptr)
    {
        // The manager's switch and the thread limit are set on each call, so a result never
        // depends on what an earlier call left behind.
        world.Manager().SetUpdateBuildingOMP(parallel);
        omp_set_num_threads(threads);
        vplTerraformingParams params;
        params.m_fLevelWidth = 0.0f;
        params.m_fHeightMax = 20.0f;
        vplLandscapeBuildingUpdate update(params);
        EXPECT_TRUE(update.BuildFromFootprint(footprint, 1.0f));
        update.SwitchOn();
        update.CheckTolerance(step);
        if (samples)
            *samples = update.GetToleranceSamples();
        // With the update built and switched on, validity has to be the exact opposite of the
        // tolerance flag.
        EXPECT_EQ(!update.IsOutOfTolerance(), update.IsValid());
        return update.IsOutOfTolerance();
    }

    vplLandscapeWorld world;
    int m_iThreads = 1;
};
} // namespace

// The composite's rectangle is the smallest one holding its children. From (0, 0) size 4 and (10,
// 10) size 5 it runs up to 15, gaps included. Volumes are added without regard to overlap, and a
// child volume of -1 makes the whole -1 instead of entering the sum.
TEST_F(LandscapeUpdates, UnionRectangleLaterChildAndVolume)
{
    struct Child
    {
        s32 x, y;
        u32 width, height;
        f32 level, volume;
    };
    const struct
    {
        const char* label;
        std::vector<Child> children;
        P2s32 origin;
        P2u32 size;
        P2s32 probe;
        f32 height;
        f32 volume;
    } rows[] = {
        {"the first child's rectangle is copied",
         {{3, 5, 4, 6, 1.0f, 2.0f}},
         P2s32(3, 5),
         P2u32(4, 6),
         P2s32(3, 5),
         1.0f,
         2.0f},
        {"a child at (10, 10) size 5 into (0, 0) size 4",
         {{0, 0, 4, 4, 1.0f, 2.0f}, {10, 10, 5, 5, 2.0f, 3.0f}},
         P2s32(0, 0),
         P2u32(15, 15),
         P2s32(12, 12),
         2.0f,
         5.0f},
        {"the later child wins on a shared cell",
         {{0, 0, 4, 4, 1.0f, 2.0f}, {2, 2, 4, 4, 7.0f, 1.0f}},
         P2s32(0, 0),
         P2u32(6, 6),
         P2s32(3, 3),
         7.0f,
         3.0f},
        {"no children: valid, volume 0",
         {},
         P2s32(0, 0),
         P2u32(0, 0),
         P2s32(0, 0),
         vplLandscapeUpdate::s_fNoHeight,
         0.0f},
        {"one child -1 gives -1 however large the others",
         {{0, 0, 4, 4, 1.0f, 1.0e6f}, {1, 1, 2, 2, 1.0f, -1.0f}, {8, 8, 2, 2, 1.0f, 5.0e5f}},
         P2s32(0, 0),
         P2u32(10, 10),
         P2s32(9, 9),
         1.0f,
         -1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // The braces matter: with round brackets this line would declare a function taking a
        // function, and not a composite.
        vplLandscapeUpdates composite{vplTerraformingParams()};
        for (const Child& child : row.children)
            composite.AddUpdate(ParamsFlat(child.x, child.y, child.width, child.height, child.level, child.volume));
        // A null child must be ignored; the count compared next would otherwise be one too high.
        composite.AddUpdate(nullptr);
        EXPECT_EQ(row.children.size(), composite.GetChildren().size());
        EXPECT_EQ(row.origin, composite.GetOrigin());
        EXPECT_EQ(row.size, composite.GetSize());
        // The probe (3, 3) lies in both children of the shared-cell row, [0, 4) and [2, 6), and
        // must give the later child's 7. Without children the answer is the no-height value.
        EXPECT_EQ(row.height, composite.GetHeight(row.probe.x, row.probe.y));
        EXPECT_EQ(row.volume, composite.GetVolume());
        // Holds in the row with volume -1 as well, so for this composite a volume of -1 alone does
        // not mean invalid.
        EXPECT_TRUE(composite.IsValid());
        EXPECT_TRUE(composite.Clear());
    }
}

// Compares the serial path, the parallel path on one thread and the parallel path on four. A
// single bad cell among some 40000 must not get lost when the threads' findings are joined.
TEST_F(LandscapeUpdates, OneCellOutOfToleranceGivesTheSameFlagOnOneAndFourThreads)
{
    const ssfOrientedRect square = Footprint(200.0f, 0.0f);
    const struct
    {
        const char* label;
        P2f at;
        f32 height;
        // The base is 1 and the tolerance 20, so 26 is out by 25 - 20 = 5, 21 is just inside and
        // 21.5 just outside. The cell at -24 would be out too, but it lies under the water level
        // of 0 and is not judged. The last cell sits 1 m from the footprint's edges.
        bool out;
    } rows[] = {
        {"flat ground", P2f(0.0f, 0.0f), 1.0f, false},
        {"one cell 25 m up", P2f(37.0f, -61.0f), 26.0f, true},
        {"one cell 25 m down, under the water: left out", P2f(-80.0f, 90.0f), -24.0f, false},
        {"one cell exactly at the tolerance", P2f(12.0f, 12.0f), 21.0f, false},
        {"one cell just past the tolerance", P2f(-99.0f, -99.0f), 21.5f, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Raise(row.at.x, row.at.y, row.height);
        EXPECT_EQ(row.out, OutOfTolerance(square, 1, false, 1));
        EXPECT_EQ(row.out, OutOfTolerance(square, 1, true, 1));
        EXPECT_EQ(row.out, OutOfTolerance(square, 1, true, 4));
        // Back to flat ground, or the next row would still see this row's cell.
        Raise(row.at.x, row.at.y, 1.0f);
    }
}

// The sample count shows which cells were looked at, and raised cells at chosen places show which
// ones could influence the flag.
TEST_F(LandscapeUpdates, OnlyCellsNearTheFootprintCountAndStepZeroSamplesOne)
{
    // Turned by 45 degrees: the corners of its bounding box lie far from it.
    const ssfOrientedRect turned = Footprint(40.0f, 0.785398163f);
    u64 samples = 0;
    EXPECT_FALSE(OutOfTolerance(turned, 1, true, 4, &samples));
    // Saved because the later calls write their own counts into the same variable.
    const u64 every = samples;
    // About the rectangle's area of 1600 cells, well short of the box's 3200.
    EXPECT_GT(every, 1500u);
    EXPECT_LT(every, 1800u);
    // The box of the turned square reaches 40 / sqrt(2) = 28.3 m each way, so (-27, -27) is in it.
    // Measured along the diagonal the point is 38.2 m from the centre, and the square ends at 20
    // m.
    Raise(-27.0f, -27.0f, 40.0f); // in the box, outside the rectangle
    EXPECT_FALSE(OutOfTolerance(turned, 1, true, 4));
    // Inside, since the turned square holds the points with |x| + |y| up to 28.3. A height of 40
    // is 39 above the base, well past the 20 allowed.
    Raise(0.0f, 20.0f, 40.0f); // inside the rectangle
    EXPECT_TRUE(OutOfTolerance(turned, 1, true, 4));
    EXPECT_TRUE(OutOfTolerance(turned, 1, false, 1));
    // The cell has to be flat again: it lies on the edge of the unturned square sampled next,
    // which would otherwise be out of tolerance.
    Raise(0.0f, 20.0f, 1.0f);
    // Square: 41 x 41 grid points; every second one on both axes reads 20 x 20.
    EXPECT_FALSE(OutOfTolerance(Footprint(40.0f, 0.0f), 1, true, 4, &samples));
    // From -20 to 20 in steps of one metre with both ends included gives 41 points on an axis.
    EXPECT_EQ(41u * 41u, samples);
    EXPECT_FALSE(OutOfTolerance(Footprint(40.0f, 0.0f), 2, true, 4, &samples));
    EXPECT_EQ(400u, samples);
    // Step 0: the origin cell alone.
    EXPECT_FALSE(OutOfTolerance(Footprint(40.0f, 0.0f), 0, true, 4, &samples));
    // A step of 0 must still end: a loop that simply advanced by the step would never get past its
    // first cell.
    EXPECT_EQ(1u, samples);
    // Under the water level, a cell far out of tolerance is left out.
    world.SetWater(50.0f);
    EXPECT_FALSE(OutOfTolerance(turned, 1, true, 4));
}

namespace
{
// A surface that is only its outline points, as a zone's building placement surface is.
class vplOutlineSurface : public ssfSurface
{
public:
    // Fills the vertices and leaves the parts and the outline polygon empty. An update built from
    // this surface can therefore get its footprint from GetVertices alone.
    explicit vplOutlineSurface(const oxVector<P3f>& points) : m_vPoints(points) {}
    bool Create(const oxVector<P3f>& points) override
    {
        m_vPoints = points;
        return true;
    }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vPoints; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTBUILDING; }
    // Answers to its own type and to no base kind, so a caller asking for anything broader is told
    // no.
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLACEMENTBUILDING; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }

private:
    oxVector<P3f> m_vPoints;
    oxVector<ssfSurfacePart*> m_vpParts;
    ssfPolygon m_Outline;
};

// The corners of a rectangle of length x width centred at (x, y, z), its length along the angle.
oxVector<P3f> TurnedRectangle(const P3f& centre, f32 length, f32 width, f32 angle)
{
    // u runs along the length and n is u turned a quarter counterclockwise, so the offsets below
    // are half lengths along u and half widths along n.
    const P2f u(std::cos(angle), std::sin(angle)), n(-u.y, u.x);
    oxVector<P3f> corners;
    // The order starts with an edge across the length. For 20 x 10 at the origin and angle 0 the
    // corners are (-10, -5), (-10, 5), (10, 5) and (10, -5), so the first edge is 10 long. The
    // building test relies on this.
    for (const P2f& k : {P2f(-1.0f, -1.0f), P2f(-1.0f, 1.0f), P2f(1.0f, 1.0f), P2f(1.0f, -1.0f)})
        corners.push_back(P3f(centre.x + 0.5f * (k.x * length * u.x + k.y * width * n.x),
                              centre.y + 0.5f * (k.x * length * u.y + k.y * width * n.y), centre.z));
    return corners;
}
} // namespace

// Builds one update from two outlines of the same building that start at different corners. The
// plane and the base height must agree, while length and width trade places with the first edge.
TEST_F(LandscapeUpdates, ABuildingSurfaceGivesTheLevelPlaneAndTheFootprintOfItsOutline)
{
    // Ground at 1 m; a 20 x 10 building at 3 m turned by 30 degrees.
    vplTerraformingParams params;
    // These widths give the 6 m margin used below: 2 + 3 plus a cell of 1.
    params.m_fLevelWidth = 2.0f;
    params.m_fCutWidth = 3.0f;
    params.m_fHeightMax = 20.0f;
    const P3f centre(4.0f, -6.0f, 3.0f);
    const f32 angle = 0.523598776f;
    const oxVector<P3f> corners = TurnedRectangle(centre, 20.0f, 10.0f, angle);
    // The same corners in the same sense of rotation, started one later, so the first edge is now
    // the 20 m one.
    const oxVector<P3f> turned = {corners[1], corners[2], corners[3], corners[0]};
    const struct
    {
        const char* label;
        oxVector<P3f> outline;
        f32 length, width;
    } rows[] = {
        // The rectangle runs along the outline's first edge: across the building here.
        {"the surface's corners", corners, 10.0f, 20.0f},
        {"from the next corner on: along the building", turned, 20.0f, 10.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplOutlineSurface surface(row.outline);
        vplLandscapeBuildingUpdate update(params);
        ASSERT_TRUE(update.BuildFromBuilding(surface));
        // A plane update, level, through the outline's centre at the building's height.
        const vplLandscapePlaneUpdate& plane = update;
        EXPECT_NEAR(centre.x, plane.GetPoint().x, 1e-4f);
        EXPECT_NEAR(centre.y, plane.GetPoint().y, 1e-4f);
        // The height is compared exactly, as the corners share one z, while x and y are sums of
        // rounded products and get a small tolerance.
        EXPECT_EQ(3.0f, plane.GetPoint().z);
        EXPECT_EQ(1.0f, plane.GetNormal().z);
        EXPECT_EQ(0.0f, plane.GetNormal().x);
        EXPECT_EQ(0.0f, plane.GetNormal().y);
        ASSERT_EQ(4u, plane.GetFootprint().GetPointCount());
        for (u32 i = 0; i < 4; ++i)
        {
            // The footprint must keep the outline's points and their order unchanged, so exact
            // comparison is right here.
            EXPECT_EQ(row.outline[i].x, plane.GetFootprint().GetPoint(i).x) << i;
            EXPECT_EQ(row.outline[i].y, plane.GetFootprint().GetPoint(i).y) << i;
        }
        // A level plane gives its height anywhere, even far outside the footprint.
        EXPECT_EQ(3.0f, plane.GetPlaneHeight(-40.0f, 60.0f));
        // The footprint rectangle holds the outline.
        const ssfOrientedRect& rect = update.GetFootprintRect();
        EXPECT_NEAR(row.length, rect.GetLength(), 1e-3f);
        EXPECT_NEAR(row.width, rect.GetWidth(), 1e-3f);
        EXPECT_NEAR(centre.x, rect.GetCentre().x, 1e-3f);
        EXPECT_NEAR(centre.y, rect.GetCentre().y, 1e-3f);
        EXPECT_EQ(3.0f, update.GetBaseHeight());
        // The plane update's rectangle: the outline's box and LevelWidth + CutWidth + a cell each way.
        f32 low = 1e9f, high = -1e9f;
        for (const P3f& p : row.outline)
        {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
        // The low side of the box moved out by the 6 m margin, with one cell of play for rounding
        // to the grid.
        EXPECT_NEAR((f32)world.CellOf(low - 6.0f, 0.0f).x, (f32)update.GetOrigin().x, 1.0f);
        // The margin counts on both sides, hence 12, and rounding can act at both ends, hence two
        // cells of play.
        EXPECT_NEAR((f32)(high - low) + 12.0f, (f32)update.GetSize().x, 2.0f);
        // Levelled: the footprint at the base height, ground beyond LevelWidth of its box untouched.
        update.SwitchOn();
        // Compute fills the heights and the volume, and CheckTolerance sets the flag that IsValid
        // takes into account; both have run before the update is judged.
        update.Compute();
        update.CheckTolerance(1);
        EXPECT_TRUE(update.IsValid());
        const P2u32 middle = world.CellOf(centre.x, centre.y);
        EXPECT_EQ(3.0f, update.GetHeight((s32)middle.x, (s32)middle.y));
        // This point is 4 m past the box's greatest x: more than LevelWidth 2 but less than
        // LevelWidth + CutWidth 5. Having no height there shows that the building's levelled
        // ground is not widened by CutWidth at this point.
        const P2u32 beyond = world.CellOf(high + 4.0f, centre.y);
        EXPECT_EQ(vplLandscapeUpdate::s_fNoHeight, update.GetHeight((s32)beyond.x, (s32)beyond.y));
        // Ground at 1 brought to 3 has to count as a positive volume.
        EXPECT_GT(update.GetVolume(), 0.0f);
        // Ground 25 m up beside the footprint: out of tolerance against the plane's height.
        Raise(centre.x, centre.y, 28.5f);
        // The raised cell is the one at the building's centre: 28.5 - 3 = 25.5 exceeds HeightMax
        // 20. Repeating the check alone, without Compute, is enough to turn the update invalid.
        update.CheckTolerance(1);
        EXPECT_FALSE(update.IsValid());
        // The second outline needs the same flat ground, or its first tolerance check would fail.
        Raise(centre.x, centre.y, 1.0f);
    }
    // Refused: fewer than three points, points that give no edge, a point that is no
    // number, a descriptor switched off.
    const f32 nan = std::nanf("");
    // Apart from the last row, where the outline is good and just the descriptor is off, the
    // descriptor is enabled and the points are at fault.
    const struct
    {
        const char* label;
        oxVector<P3f> outline;
        bool enabled;
    } refusals[] = {
        {"two points", {P3f(0.0f, 0.0f, 1.0f), P3f(5.0f, 0.0f, 1.0f)}, true},
        {"one place three times", {P3f(2.0f, 2.0f, 1.0f), P3f(2.0f, 2.0f, 1.0f), P3f(2.0f, 2.0f, 1.0f)}, true},
        {"no number", {P3f(0.0f, 0.0f, 1.0f), P3f(5.0f, 0.0f, nan), P3f(5.0f, 5.0f, 1.0f)}, true},
        {"switched off", corners, false},
    };
    for (const auto& row : refusals)
    {
        SCOPED_TRACE(row.label);
        // A copy, so switching it off does not reach the parameters shared by the rows.
        vplTerraformingParams off = params;
        off.m_bEnabled = row.enabled;
        vplOutlineSurface surface(row.outline);
        vplLandscapeBuildingUpdate update(off);
        EXPECT_FALSE(update.BuildFromBuilding(surface));
        // Switching on must not make an update valid whose build was refused.
        update.SwitchOn();
        EXPECT_FALSE(update.IsValid());
    }
}

// The probe samples heights on circles around the centre and gives a direction when it finds both
// land and water. The count of reads pins down how much work each outcome costs.
TEST_F(LandscapeUpdates, ShoreProbeTurnsTowardsTheWater)
{
    const P3f centre(100.0f, -40.0f, 0.0f);
    const struct
    {
        const char* label;
        std::function<bool(f32 x, f32 y)> wet;
        f32 radius1, radius2;
        bool found;
        P2f direction;
        // The counts fit one sample per 5 m of the radius2 circle: 2 pi 50 / 5 = 62.8 gives 63,
        // and 2 pi 30 / 5 = 37.7 gives 38. A found direction takes two such rounds. A first round
        // that is all land or all water ends the search after 63 reads, and radii of 0 read
        // nothing.
        int reads;
    } rows[] = {
        {"sea to the east, radius2 50: 63 samples a circle", [&](f32 x, f32) { return x > centre.x + 30.0f; }, 75.0f,
         50.0f, true, P2f(1.0f, 0.0f), 126},
        {"sea to the south", [&](f32, f32 y) { return y < centre.y - 20.0f; }, 45.0f, 30.0f, true, P2f(0.0f, -1.0f),
         2 * 38},
        {"all land", [](f32, f32) { return false; }, 75.0f, 50.0f, false, P2f(9.0f, 9.0f), 63},
        {"all water", [](f32, f32) { return true; }, 75.0f, 50.0f, false, P2f(9.0f, 9.0f), 63},
        {"water reached by the radius1 circle only", [&](f32 x, f32) { return x > centre.x + 60.0f; }, 75.0f, 50.0f,
         false, P2f(9.0f, 9.0f), 63},
        {"no radius", [](f32, f32) { return true; }, 0.0f, 0.0f, false, P2f(9.0f, 9.0f), 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        int reads = 0;
        // Counts the reads and turns the row's yes or no into a height 5 below or 5 above the
        // water level of 0 passed to the probe.
        const auto height = [&](f32 x, f32 y) {
            ++reads;
            return row.wet(x, y) ? -5.0f : 5.0f;
        };
        // A value no direction can have, since a direction here has length 1. The rows without a
        // result expect it back unchanged, so a failed probe must not write to the output.
        P2f direction(9.0f, 9.0f);
        EXPECT_EQ(row.found, vplComputeShoreDirection(height, 0.0f, centre, row.radius1, row.radius2, direction));
        EXPECT_NEAR(row.direction.x, direction.x, 1e-4f);
        EXPECT_NEAR(row.direction.y, direction.y, 1e-4f);
        EXPECT_EQ(row.reads, reads);
    }
}

namespace
{
// A planar surface part with a given centroid, normal and outline.
class vplParamsPart : public ssfSurfacePart
{
public:
    // The part is described by centroid, normal and outline alone. Its vertex list stays empty and
    // GetHeight reports no result, so an update can only get the plane from the centroid and the
    // normal.
    vplParamsPart(const P3f& centroid, const P3f& normal, const oxVector<P2f>& outline)
        : m_Centroid(centroid)
        , m_Normal(normal)
    {
        m_Outline.SetPoints(outline);
    }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    const P3f& GetCentroid() override { return m_Centroid; }
    const P3f& GetNormal() override { return m_Normal; }
    bool GetHeight(P3f&, const P2f&, P3f&) override { return false; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    f32 ComputeArea() override { return m_Outline.GetArea(); }

private:
    oxVector<P3f> m_vVertices;
    P3f m_Centroid;
    P3f m_Normal;
    ssfPolygon m_Outline;
};

// A surface whose parts are the given ones, active or not.
class vplParamsSurface : public ssfSurfaceOperation
{
public:
    // The active flag is fixed for the surface as a whole, so its parts are either all usable or
    // all left out.
    explicit vplParamsSurface(bool active) : m_bActive(active) {}
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_SURFACEOPERATION; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
    bool IsActive() const override { return m_bActive; }
    // Keeps two lists in step: one owns the parts, the other holds the raw pointers GetParts must
    // return. The parts live on the heap, so those pointers stay good when the owning list grows.
    void Add(const P3f& centroid, const P3f& normal, const oxVector<P2f>& outline)
    {
        m_vParts.push_back(std::make_unique<vplParamsPart>(centroid, normal, outline));
        m_vpParts.push_back(m_vParts.back().get());
    }

private:
    bool m_bActive;
    std::vector<std::unique_ptr<vplParamsPart>> m_vParts;
    oxVector<ssfSurfacePart*> m_vpParts;
    ssfPolygon m_Outline;
    oxVector<P3f> m_vVertices;
};

// Counterclockwise from the lower left corner. Point 0 therefore has the square's smallest x,
// which the road children's check uses as the left edge.
oxVector<P2f> ParamsSquare(f32 x, f32 y, f32 side)
{
    return {P2f(x, y), P2f(x + side, y), P2f(x + side, y + side), P2f(x, y + side)};
}
} // namespace

// Separates two outcomes that both leave no children: a surface without active parts makes Build
// fail, while active parts that are all unusable give a successful build with an empty composite.
TEST_F(LandscapeUpdates, SurfaceUpdateMakesOnePlaneChildPerUsablePart)
{
    vplTerraformingParams params;
    params.m_fLevelWidth = 2.0f;
    params.m_fCutWidth = 3.0f;
    params.m_fAngleMax = 35.0f;
    // The slope limit as a tangent, about 0.700. With z = 1 the horizontal part of a normal is the
    // slope itself, so 0.705 is still accepted and 0.720 is not: the limit has a small tolerance
    // between these two.
    const f32 tangent = std::tan(35.0f * 0.0174532924f);
    // Two points enclose no area, so a plane child built over this outline is refused although its
    // normal is fine.
    const oxVector<P2f> triangleLess = {P2f(0.0f, 0.0f), P2f(4.0f, 0.0f)};
    struct Part
    {
        P3f normal;
        bool buildable;
    };
    const struct
    {
        const char* label;
        bool active;
        std::vector<Part> parts;
        bool built;
        size_t children;
    } rows[] = {
        {"a flat part", true, {{P3f(0.0f, 0.0f, 1.0f), true}}, true, 1},
        {"normal z 0.0005: no child", true, {{P3f(1.0f, 0.0f, 0.0005f), true}}, true, 0},
        {"upside down: no child", true, {{P3f(0.0f, 0.0f, -1.0f), true}}, true, 0},
        {"slope past tan(AngleMax) by 0.005: a child", true, {{P3f(tangent + 0.005f, 0.0f, 1.0f), true}}, true, 1},
        {"slope past tan(AngleMax) by 0.02: none", true, {{P3f(0.0f, tangent + 0.02f, 1.0f), true}}, true, 0},
        {"every part inactive", false, {{P3f(0.0f, 0.0f, 1.0f), true}}, false, 0},
        {"every child failing: built, empty",
         true,
         {{P3f(0.0f, 0.0f, 1.0f), false}, {P3f(0.0f, 0.0f, 1.0f), false}},
         true,
         0},
        {"two parts, one too steep", true, {{P3f(0.0f, 0.0f, 1.0f), true}, {P3f(5.0f, 0.0f, 1.0f), true}}, true, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto surface = std::make_unique<vplParamsSurface>(row.active);
        f32 x = -20.0f;
        for (const Part& part : row.parts)
        {
            surface->Add(P3f(x + 5.0f, 5.0f, 1.0f), part.normal,
                         part.buildable ? ParamsSquare(x, 0.0f, 10.0f) : triangleLess);
            // The squares are 10 m wide and start 30 m apart, leaving 20 m between them, so their
            // bands of 5 m cannot meet.
            x += 30.0f;
        }
        ssfCoSurfacePosition position;
        position.GetSurfaces().push_back(surface.get());
        vplLandscapeSurfaceUpdate update(params);
        EXPECT_EQ(row.built, update.Build(position, false));
        EXPECT_EQ(row.children, update.GetChildren().size());
        // The position holds a raw pointer to a surface owned by this function, so the list is
        // emptied once the build is done.
        position.GetSurfaces().clear();
        update.Clear();
    }
}

// Builds the same three parts as plane children and as road children. Plane children whose bands
// meet store each other's inflated outline; road children store no neighbours and carry their own
// widened outline instead.
TEST_F(LandscapeUpdates, PlaneChildrenMeetingKeepEachOthersInflatedFootprintsAndRoadChildrenTheirOwn)
{
    vplTerraformingParams params;
    params.m_fLevelWidth = 2.0f;
    params.m_fCutWidth = 3.0f;
    vplParamsSurface surface(true);
    // Two squares 6 m apart (their 5 m bands meet), a third far away.
    surface.Add(P3f(5.0f, 5.0f, 1.0f), P3f(0.0f, 0.0f, 1.0f), ParamsSquare(0.0f, 0.0f, 10.0f));
    surface.Add(P3f(21.0f, 5.0f, 1.0f), P3f(0.0f, 0.0f, 1.0f), ParamsSquare(16.0f, 0.0f, 10.0f));
    surface.Add(P3f(85.0f, 5.0f, 1.0f), P3f(0.0f, 0.0f, 1.0f), ParamsSquare(80.0f, 0.0f, 10.0f));
    ssfCoSurfacePosition position;
    position.GetSurfaces().push_back(&surface);
    // The gap between the first two squares is 16 - 10 = 6 m, less than their two bands of 5 m
    // together, so each has one neighbour. The third starts 54 m after the second ends and has
    // none.
    const struct
    {
        bool asRoad;
        size_t neighbours[3];
    } rows[] = {{false, {1, 1, 0}}, {true, {0, 0, 0}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.asRoad ? "road children" : "plane children");
        vplLandscapeSurfaceUpdate update(params);
        ASSERT_TRUE(update.Build(position, row.asRoad));
        ASSERT_EQ(3u, update.GetChildren().size());
        for (size_t i = 0; i < 3; ++i)
        {
            auto* child = dynamic_cast<vplLandscapePlaneUpdate*>(update.GetChildren()[i]);
            ASSERT_NE(nullptr, child) << i;
            // A road child passes both casts, so this second one is what tells the two kinds
            // apart.
            const auto* road = dynamic_cast<const vplLandscapeRoadShapeUpdate*>(child);
            EXPECT_EQ(row.asRoad, road != nullptr) << i;
            EXPECT_EQ(row.neighbours[i], child->GetNeighbourFootprints().size()) << i;
            // Every child levels its own part's plane over the part's outline.
            EXPECT_EQ(1.0f, child->GetPoint().z) << i;
            EXPECT_EQ(4u, child->GetFootprint().GetPointCount()) << i;
            // A road child's shape is its part inflated by LevelWidth + CutWidth.
            if (road)
            {
                const f32 x0 = child->GetFootprint().GetPoint(0).x;
                // The widened outline must end 2 + 3 = 5 m left of the part: 4.9 m is inside and
                // 5.1 m outside.
                EXPECT_TRUE(road->GetWidenedOutline().Contains(P2f(x0 - 4.9f, 5.0f))) << i;
                EXPECT_FALSE(road->GetWidenedOutline().Contains(P2f(x0 - 5.1f, 5.0f))) << i;
            }
        }
        if (!row.asRoad)
        {
            // The inflated neighbour of the first reaches 5 m to the left of the second square.
            auto* first = static_cast<vplLandscapePlaneUpdate*>(update.GetChildren()[0]);
            // The second square starts at x = 16, and inflated by 5 m it starts at 11. So 11.5 is
            // inside and 10.5 outside.
            EXPECT_TRUE(first->GetNeighbourFootprints()[0].Contains(P2f(11.5f, 5.0f)));
            EXPECT_FALSE(first->GetNeighbourFootprints()[0].Contains(P2f(10.5f, 5.0f)));
        }
        update.Clear();
    }
    // The surface is a local object that the list merely points to, so the pointer is taken out
    // before the end of the test.
    position.GetSurfaces().clear();
}

// Follows a plane update from inside its footprint to beyond the band, then makes the same ground
// fail on the slope limit, and finally goes through the refused builds.
TEST_F(LandscapeUpdates, PlaneUpdateLevelsTheBandAndBlendsBeyondIt)
{
    // Ground at 1 m; a flat footprint at 3 m: within LevelWidth it goes to 3 - DigDepth,
    // in the blending band it rises towards it, farther out nothing changes.
    vplTerraformingParams params;
    params.m_fLevelWidth = 2.0f;
    params.m_fCutWidth = 4.0f;
    params.m_fDigDepth = 0.5f;
    // Steep enough that the band's slopes are accepted in the first half of the test; the second
    // half lowers it to 10.
    params.m_fAngleMax = 80.0f;
    vplLandscapePlaneUpdate plane(params);
    ssfPolygon footprint;
    footprint.SetPoints(ParamsSquare(-5.0f, -5.0f, 10.0f));
    ASSERT_TRUE(plane.Build(P3f(0.0f, 0.0f, 3.0f), P3f(0.0f, 0.0f, 1.0f), footprint));
    plane.Compute();
    const auto height = [&](f32 x, f32 y) {
        const P2u32 cell = world.CellOf(x, y);
        return plane.GetHeight((s32)cell.x, (s32)cell.y);
    };
    const struct
    {
        const char* label;
        P2f at;
        f32 height; // no-height when nothing changes
    } rows[] = {
        {"inside", P2f(0.0f, 0.0f), 2.5f},
        {"within LevelWidth", P2f(7.0f, 0.0f), 2.5f},
        // d = 4: 1 + sin((4 - 2) pi / 8) (2.5 - 1)
        {"in the band", P2f(9.0f, 0.0f), 1.0f + std::sin(3.14159265f / 4.0f) * 1.5f},
        {"beyond the band", P2f(13.0f, 0.0f), vplLandscapeUpdate::s_fNoHeight},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_NEAR(row.height, height(row.at.x, row.at.y), 1e-4f);
    }
    EXPECT_TRUE(plane.IsValid());
    EXPECT_GT(plane.GetVolume(), 0.0f);
    oxVector<P3f> markers;
    // A valid update adds no marker.
    plane.AddInvalidMarkers(markers);
    EXPECT_TRUE(markers.empty());
    // Too steep for a 10 degree AngleMax: the band's cells make the volume -1.
    params.m_fAngleMax = 10.0f;
    // The band climbs 1.5 m over 4 m, an average slope of 0.375, while tan(10 degrees) is 0.176,
    // so some cells must be too steep.
    vplLandscapePlaneUpdate steep(params);
    ASSERT_TRUE(steep.Build(P3f(0.0f, 0.0f, 3.0f), P3f(0.0f, 0.0f, 1.0f), footprint));
    steep.Refresh();
    // Here -1 marks a failed computation and is no amount of earth, and for a plane update it also
    // makes IsValid false.
    EXPECT_EQ(-1.0f, steep.GetVolume());
    EXPECT_FALSE(steep.IsValid());
    steep.AddInvalidMarkers(markers);
    ASSERT_EQ(1u, markers.size());
    // The marker stands at the plane's own height of 3, not at the dug level of 2.5.
    EXPECT_EQ(3.0f, markers[0].z);
    // Refusals: a disabled descriptor, two points, a normal in the ground plane.
    params.m_bEnabled = false;
    EXPECT_FALSE(vplLandscapePlaneUpdate(params).Build(P3f(0, 0, 3), P3f(0, 0, 1), footprint));
    // Enabled again, so the two refusals that follow can be due to the outline and the normal
    // alone.
    params.m_bEnabled = true;
    ssfPolygon two;
    two.SetPoints({P2f(0.0f, 0.0f), P2f(1.0f, 0.0f)});
    EXPECT_FALSE(vplLandscapePlaneUpdate(params).Build(P3f(0, 0, 3), P3f(0, 0, 1), two));
    // A normal without a z part describes a vertical plane, which has no single height over a
    // point of the ground.
    EXPECT_FALSE(vplLandscapePlaneUpdate(params).Build(P3f(0, 0, 3), P3f(1, 0, 0), footprint));
}

// On Refresh the update asks the manager's shape query once per child and keeps the shapes with a
// placed object as candidates. A candidate is marked when the child really changes a cell under
// it.
TEST_F(LandscapeUpdates, TerraformUpdateMarksTheObjectsOverChangedCells)
{
    // The buildings serve as identities for the shapes. The shapes' boxes are given separately and
    // do not follow the buildings' positions.
    ceEntity* first = world.AddBuilding(50.0f, 50.0f, 1.0f, 4.0f, 0.5f);
    ceEntity* second = world.AddBuilding(60.0f, 60.0f, 1.0f, 4.0f, 0.5f);
    ASSERT_TRUE(first && second);
    // Cell (128, 128) is the world origin; cells are 1 m.
    std::vector<std::unique_ptr<vplTestBoxShape>> shapes;
    // The vector owns the shapes and the returned raw pointers stay valid as it grows, because the
    // shapes themselves do not move.
    const auto add = [&](f32 x0, f32 y0, f32 x1, f32 y1, ceEntity* entity) {
        shapes.push_back(std::make_unique<vplTestBoxShape>(sclECollisionType_ENTITYPOS, x0, y0, x1, y1, entity));
        return shapes.back().get();
    };
    vplTestBoxShape* under = add(2.0f, 2.0f, 4.0f, 4.0f, first);   // over changed cells, both children
    vplTestBoxShape* hole = add(6.0f, 6.0f, 9.5f, 9.5f, second);   // over cells left as they are
    vplTestBoxShape* corner = add(1.0f, 7.0f, 2.0f, 8.0f, second); // over changed cells
    add(20.0f, 20.0f, 22.0f, 22.0f, first);                        // beyond every child
    add(3.0f, 3.0f, 3.5f, 3.5f, nullptr);                          // no placed object
    int queries = 0;
    // Stands in for the manager's search. It captures the counter and the shapes by reference, so
    // it must be removed before these locals go.
    world.Manager().SetShapeQuery([&](const sclBox2D& box, std::vector<sclCollisionShape*>& out) {
        ++queries;
        for (auto& shape : shapes)
        {
            sclBox2D own;
            shape->GetBoundingBox(own, 0.0f);
            // Strict comparisons: boxes that merely touch do not count. The hole shape begins at
            // 6, where the second child ends, and the corner shape ends at 2, where that child
            // begins, so neither is reported for it.
            if (own.x0 < box.x1 && own.x1 > box.x0 && own.y0 < box.y1 && own.y1 > box.y0)
                out.push_back(shape.get());
        }
    });
    vplLandscapeTerraformUpdate update{vplTerraformingParams()};
    // World [0, 10] x [0, 10], without heights on [5, 10) x [5, 10); then [2, 6] x [2, 6].
    auto* wide = ParamsFlat(128, 128, 10, 10, 2.0f, 1.0f);
    // Cells 133 to 137 are the metres from 5 to 10, since cell 128 is at 0. Having no height there
    // means the child's rectangle covers the ground without changing it.
    for (s32 y = 133; y < 138; ++y)
        for (s32 x = 133; x < 138; ++x)
            wide->SetHeight(x, y, vplLandscapeUpdate::s_fNoHeight);
    // The order of adding decides the order of the candidates compared below.
    update.AddUpdate(wide);
    update.AddUpdate(ParamsFlat(130, 130, 4, 4, 2.0f, 1.0f));
    // Runs twice because Refresh must start its candidate list afresh: a list that kept growing
    // would hold eight entries after the second pass.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        update.Refresh();
        // One query for each of the two children per pass, so 2 and then 4.
        EXPECT_EQ(2 * (pass + 1), queries);
        // The first child's three objects, then the one the second meets too: rebuilt on each pass.
        const std::vector<sclCollisionShape*> expected = {under, hole, corner, under};
        EXPECT_EQ(expected, update.GetCandidates());
        EXPECT_TRUE(update.IsMarked(0));
        // The hole shape spans 6 to 9.5 on both axes, entirely within the cells without heights.
        // It is a candidate through the child's rectangle but stays unmarked.
        EXPECT_FALSE(update.IsMarked(1));
        EXPECT_TRUE(update.IsMarked(2));
        EXPECT_TRUE(update.IsMarked(3));
        // Starts with an id already present. The marked shapes give 7, 9 and 7 again, and the
        // result {9, 7} shows that CollectTouched keeps existing entries and adds an id just once.
        oxVector<u32> ids = {9};
        update.CollectTouched(ids,
                              [&](const sclCollisionShape& shape) { return shape.GetEntity() == first ? 7u : 9u; });
        EXPECT_EQ(oxVector<u32>({9, 7}), ids);
    }
    // The query refers to locals of this test, so it is taken out of the manager before they are
    // destroyed.
    world.Manager().SetShapeQuery(nullptr);
    update.Clear();
}
