/*
 * Checks how a placement section gets its values: from prototype files, from XML text, through
 * property paths and setters, and from a binary chunk. The fixture's world supplies the entity
 * manager that loads prototypes, the pool that builds sections and holds the default one, and the
 * log whose errors are counted. A prototype name is kept as text and resolved to a pointer
 * separately, so a name can stay set while its pointer is null. The terraforming tests work on the
 * bare block, whose total width and its square are derived from other fields and have to be
 * recomputed when those change.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "ceEntityPrototype.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "vplPlacementWorld.h"

namespace
{
// GoogleTest builds a new fixture for each test, so one test's prototypes and log entries do not
// reach the next through this world.
struct PlacementSection : ::testing::Test
{
    // A null result can mean a missing prototype, a missing section or a section of another class;
    // only the first is reported here. Callers therefore assert the pointer before using it.
    vplPSPlacement* SectionOf(const char* file, bool useDefault = false)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        return prototype
                   ? dynamic_cast<vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, useDefault))
                   : nullptr;
    }
    // A section built by the pool from a design file's text.
    std::unique_ptr<vplPSPlacement> FromText(const std::string& text)
    {
        // The document lives only for this call while the returned section lives on with the
        // caller.
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str()));
        oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
        // A document without a root leaves the element null, and that null is what the pool then
        // receives.
        oxXMLElement* element = root ? root->FindPath("Placement") : nullptr;
        return std::unique_ptr<vplPSPlacement>(
            dynamic_cast<vplPSPlacement*>(world.m_oPlacements.CreateSection(&document, element)));
    }
    // The count covers what has been logged so far, so a test that repeats a name has to take the
    // difference between two counts.
    size_t Errors(const std::string& text) { return world.m_oLog.Count(oxLogType_ERROR, text); }

    vplPlacementWorld world;
};

// The ASSERT inside leaves only this helper when it fails; the calling test goes on.
void ExpectDefaultBlocks(const vplPSPlacement& section)
{
    const vplPSPlacementEdition& edition = section.GetEditionBlock();
    EXPECT_TRUE(edition.m_bOverPickable);
    EXPECT_FALSE(edition.m_bMerge);
    EXPECT_STREQ("", edition.m_sLinkPrototypeFile.c_str());
    const vplPSPlacementTerraforming& terraforming = section.GetTerraformingBlock();
    EXPECT_TRUE(terraforming.m_bEnabled);
    EXPECT_FLOAT_EQ(0.3f, terraforming.m_fDigDepth);
    EXPECT_FLOAT_EQ(15.0f, terraforming.m_fLevelWidth);
    EXPECT_FLOAT_EQ(0.0f, terraforming.m_fCutWidth);
    EXPECT_FLOAT_EQ(60.0f, terraforming.m_fAngleMax);
    EXPECT_FLOAT_EQ(20.0f, terraforming.m_fHeightMax);
    EXPECT_TRUE(terraforming.m_bUseDefault);
    EXPECT_EQ(vplETerraformingType_NORMAL, terraforming.m_eType);
    // Level width 15 plus cut width 0 gives 15, and 15 * 15 gives the 225 below.
    EXPECT_FLOAT_EQ(15.0f, terraforming.m_fTotalWidth);
    EXPECT_FLOAT_EQ(225.0f, terraforming.m_fTotalWidthSquared);
    const auto& constraints = section.GetLayerConstraints().GetConstraints();
    // A section has four constraint slots even when no layer is named, which is what lets other
    // tests index slot 1 directly.
    ASSERT_EQ(4u, constraints.size());
    for (const vplLayerConstraint& constraint : constraints)
    {
        EXPECT_STREQ("", constraint.m_LayerName.c_str());
        EXPECT_FLOAT_EQ(50.0f, constraint.m_fMinValue);
        EXPECT_FLOAT_EQ(-1.0f, constraint.m_fDefaultValue);
        EXPECT_EQ(FLT_MAX, constraint.m_fMaxValue);
    }
}
} // namespace

TEST_F(PlacementSection, PrototypeWithoutSectionAnswersTheDefaultInstance)
{
    vplPSPlacement* section = SectionOf("plain.class", true);
    ASSERT_NE(nullptr, section);
    // The pointer is the pool's own instance and not a copy, so writing through it would change
    // the defaults that others are given.
    EXPECT_EQ(world.m_oPlacements.GetDefaultSection(), section);
    // Without the default flag the same prototype answers null, so a caller can tell an absent
    // section from a default one.
    EXPECT_EQ(nullptr, SectionOf("plain.class", false));
    EXPECT_EQ(vplEPlacementType_NONE, section->GetType());
    EXPECT_EQ(vplEGroundType_TERRAIN, section->GetGroundType());
    EXPECT_EQ(nullptr, section->GetDelegatePrototype());
    EXPECT_EQ(nullptr, section->GetSubrogatedPrototype());
    EXPECT_FALSE(section->GetSnapPlugToPlug());
    EXPECT_FLOAT_EQ(0.0f, section->GetDefaultHeightOffset());
    EXPECT_EQ(scnEFoundationAltitudeInterpolation_NONE, section->GetForcedAltitudeInterpolation());
    EXPECT_FALSE(section->HasForcedAltitudeInterpolation());
    ExpectDefaultBlocks(*section);
}

TEST_F(PlacementSection, DesignFileSetsEveryPath)
{
    vplPSPlacement* section = SectionOf("placed.class");
    ASSERT_NE(nullptr, section);
    EXPECT_EQ(vplEPlacementType_ROAD, section->GetType());
    EXPECT_EQ(vplEGroundType_WATER, section->GetGroundType());
    EXPECT_STREQ("plain.class", section->GetDelegatePrototypeName().c_str());
    // Pointer equality: the delegate is the very object the entity manager hands out for that
    // name, not a second load of it.
    EXPECT_EQ(world.m_oEntities.GetPrototype("plain.class"), section->GetDelegatePrototype());
    EXPECT_STREQ("missing.class", section->GetSubrogatedPrototypeName().c_str());
    // The name survives a failed load; only the pointer stays null.
    EXPECT_EQ(nullptr, section->GetSubrogatedPrototype());
    // At least one, not exactly one: this test does not fix how often the load is tried.
    EXPECT_LE(1u, Errors("Cannot open SubrogatedPrototype <missing.class>"));
    EXPECT_TRUE(section->GetSnapPlugToPlug());
    EXPECT_STREQ("LandValue", section->GetLayerDisplay().c_str());
    EXPECT_FLOAT_EQ(2.5f, section->GetDefaultHeightOffset());
    EXPECT_EQ(scnEFoundationAltitudeInterpolation_SMOOTH, section->GetForcedAltitudeInterpolation());
    EXPECT_TRUE(section->HasForcedAltitudeInterpolation());
    EXPECT_TRUE(section->GetEditionBlock().m_bMerge);
    // Not changed by the merge flag, so it keeps its default of true.
    EXPECT_TRUE(section->GetEditionBlock().m_bOverPickable);
    const vplPSPlacementTerraforming& terraforming = section->GetTerraformingBlock();
    EXPECT_FLOAT_EQ(1.5f, terraforming.m_fDigDepth);
    EXPECT_FLOAT_EQ(5.0f, terraforming.m_fCutWidth);
    EXPECT_FALSE(terraforming.m_bUseDefault);
    EXPECT_EQ(vplETerraformingType_ONLYDIG, terraforming.m_eType);
    // Level width 15 plus the cut width 5 from the file gives 20, and 20 * 20 = 400. Loading must
    // therefore refresh the derived values too.
    EXPECT_FLOAT_EQ(20.0f, terraforming.m_fTotalWidth);
    EXPECT_FLOAT_EQ(400.0f, terraforming.m_fTotalWidthSquared);
    const auto& constraints = section->GetLayerConstraints().GetConstraints();
    EXPECT_STREQ("Noise", constraints[1].m_LayerName.c_str());
    EXPECT_FLOAT_EQ(7.0f, constraints[1].m_fMaxValue);
    // The slot's minimum stays at the default 50 although its name and maximum are set.
    EXPECT_FLOAT_EQ(50.0f, constraints[1].m_fMinValue);
    EXPECT_STREQ("", constraints[0].m_LayerName.c_str());
    // A property path starts at the section's own element, and nested blocks add their own parts
    // to it.
    ASSERT_NE(nullptr, section->GetProperty("Placement/LayerConstraint/Layer02/MaxValue"));
    ASSERT_NE(nullptr, section->GetProperty("Placement/Terraform/DigDepth"));
}

TEST_F(PlacementSection, EnumerationsReadByNameOrNumber)
{
    struct Case
    {
        const char* m_pGround;
        vplEGroundType m_eExpected;
    };
    // A name and its number must lead to the same value: "1" reads as WATER and "2" as ANY.
    const Case cases[] = {
        {"WATER", vplEGroundType_WATER},
        {"1", vplEGroundType_WATER},
        {"ANY", vplEGroundType_ANY},
        {"2", vplEGroundType_ANY},
        {"TERRAIN", vplEGroundType_TERRAIN},
        // Neither a name nor a number: the value stays the default.
        {"Lake", vplEGroundType_TERRAIN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pGround);
        // A new section for each case, so the fallback to TERRAIN for "Lake" cannot be a value
        // left over from the case before.
        auto section =
            FromText(std::string("<X><Placement><GroundType>") + c.m_pGround + "</GroundType></Placement></X>");
        ASSERT_NE(nullptr, section);
        EXPECT_EQ(c.m_eExpected, section->GetGroundType());
    }
    vplPSPlacement* numbered = SectionOf("numbered.class");
    ASSERT_NE(nullptr, numbered);
    EXPECT_EQ(vplEGroundType_WATER, numbered->GetGroundType());
    EXPECT_EQ(vplEPlacementType_NONE, numbered->GetType());
}

TEST_F(PlacementSection, PrototypeNamesResolveThroughTheSetters)
{
    struct Case
    {
        const char* m_pPath;
        const char* m_pName;
        bool m_bLoads;
        size_t m_uErrors;
    };
    // The two paths differ in how they fail: an unknown subrogated prototype logs one error, an
    // unknown delegate logs none of that message, and an empty name is no error for either.
    const Case cases[] = {
        {"Placement/SubrogatedPrototype", "plain.class", true, 0},
        {"Placement/SubrogatedPrototype", "", false, 0},
        {"Placement/SubrogatedPrototype", "gone.class", false, 1},
        {"Placement/DelegatePrototype", "plain.class", true, 0},
        {"Placement/DelegatePrototype", "gone.class", false, 0},
        {"Placement/DelegatePrototype", "", false, 0},
        // A name that leaves the data folder is refused by the entity manager's rules.
        {"Placement/DelegatePrototype", "../../etc/passwd", false, 0},
    };
    // One section serves all cases, so the order matters: an empty name after "plain.class" also
    // shows that the earlier pointer is dropped.
    vplPSPlacement section;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pPath) + " " + c.m_pName);
        // Needed because the log keeps growing: the delegate case for "gone.class" starts with the
        // error of the subrogated case already counted, and its own difference must be 0.
        const size_t before = Errors(std::string("Cannot open SubrogatedPrototype <") + c.m_pName + ">");
        mpBaseVariable* variable = section.GetProperty(c.m_pPath);
        ASSERT_NE(nullptr, variable);
        // Goes through the property's text form, so it also shows that setting a name this way
        // resolves the prototype as the setter does.
        ASSERT_TRUE(variable->FromString(oxString(c.m_pName)));
        const bool subrogated = std::string(c.m_pPath).find("Subrogated") != std::string::npos;
        ceEntityPrototype* pointer = subrogated ? section.GetSubrogatedPrototype() : section.GetDelegatePrototype();
        const oxString& name = subrogated ? section.GetSubrogatedPrototypeName() : section.GetDelegatePrototypeName();
        EXPECT_EQ(c.m_bLoads, pointer != nullptr);
        EXPECT_STREQ(c.m_pName, name.c_str());
        oxString read;
        // The property reads back the name and not the pointer, so a name that failed to load is
        // still returned unchanged.
        ASSERT_TRUE(variable->ToString(read));
        EXPECT_STREQ(c.m_pName, read.c_str());
        EXPECT_EQ(c.m_uErrors, Errors(std::string("Cannot open SubrogatedPrototype <") + c.m_pName + ">") - before);
    }
}

TEST_F(PlacementSection, DelegateLoopIsRefusedNotRecursed)
{
    // Loading the first prototype reaches the second through its delegate name, and the second
    // names the first while that one is still being loaded.
    ceEntityPrototype* a = world.m_oEntities.GetPrototype("loop_a.class");
    ASSERT_NE(nullptr, a);
    auto* sectionA = dynamic_cast<vplPSPlacement*>(a->GetSection(sbEPrototypeSection_PLACEMENT, false));
    ASSERT_NE(nullptr, sectionA);
    ceEntityPrototype* b = sectionA->GetDelegatePrototype();
    ASSERT_NE(nullptr, b);
    auto* sectionB = dynamic_cast<vplPSPlacement*>(b->GetSection(sbEPrototypeSection_PLACEMENT, false));
    ASSERT_NE(nullptr, sectionB);
    EXPECT_STREQ("loop_a.class", sectionB->GetDelegatePrototypeName().c_str());
    // The inner reference is cut by a null pointer while the name stays. Without that check the
    // two loads would call each other without end.
    EXPECT_EQ(nullptr, sectionB->GetDelegatePrototype());
    EXPECT_LE(1u, Errors("vplPSPlacement : <loop_a.class> names a prototype that is being loaded"));
    // Once loaded, the same name resolves.
    vplPSPlacement later;
    // The refusal belongs to the time of loading, not to the name: with the load finished, the
    // same name gives the first prototype.
    later.SetDelegatePrototypeName(oxString("loop_a.class"));
    EXPECT_EQ(a, later.GetDelegatePrototype());
}

TEST_F(PlacementSection, ChunkIsGoldenAndReadsBackEveryPath)
{
    vplPSPlacement* placed = SectionOf("placed.class");
    ASSERT_NE(nullptr, placed);
    // A copy, so that the change below does not touch the section that belongs to the prototype.
    vplPSPlacement section(*placed);
    // The file's own name does not load; one that does lets the test check that reading the chunk
    // restores this pointer as well.
    section.SetSubrogatedPrototypeName(oxString("plain.class"));
    auto out = vplPlacementWorld::Writer();
    ASSERT_TRUE(section.Serialize(*out));
    const std::vector<unsigned char> bytes = vplPlacementWorld::Bytes(*out);
    tfExpectGolden(tfGoldenPath("ViewPlacement", "placement_v0.bin"), bytes);

    std::vector<unsigned char> golden;
    // The read uses the golden's bytes and not those just written, so a matching error in writing
    // and reading cannot hide.
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("ViewPlacement", "placement_v0.bin"), golden));
    auto in = vplPlacementWorld::Reader(golden.data(), golden.size());
    vplPSPlacement read;
    ASSERT_TRUE(read.Serialize(*in));
    // The read must end exactly at the end of the chunk, with nothing left over.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(vplEPlacementType_ROAD, read.GetType());
    EXPECT_EQ(vplEGroundType_WATER, read.GetGroundType());
    EXPECT_STREQ("plain.class", read.GetDelegatePrototypeName().c_str());
    // The pointer is found again from the name during the read.
    EXPECT_EQ(world.m_oEntities.GetPrototype("plain.class"), read.GetDelegatePrototype());
    EXPECT_EQ(world.m_oEntities.GetPrototype("plain.class"), read.GetSubrogatedPrototype());
    EXPECT_TRUE(read.GetSnapPlugToPlug());
    EXPECT_STREQ("LandValue", read.GetLayerDisplay().c_str());
    EXPECT_FLOAT_EQ(2.5f, read.GetDefaultHeightOffset());
    EXPECT_EQ(scnEFoundationAltitudeInterpolation_SMOOTH, read.GetForcedAltitudeInterpolation());
    EXPECT_TRUE(read.GetEditionBlock().m_bMerge);
    EXPECT_FLOAT_EQ(1.5f, read.GetTerraformingBlock().m_fDigDepth);
    // The derived width is right after a read too: 15 + 5 = 20.
    EXPECT_FLOAT_EQ(20.0f, read.GetTerraformingBlock().m_fTotalWidth);
    EXPECT_EQ(vplETerraformingType_ONLYDIG, read.GetTerraformingBlock().m_eType);
    EXPECT_STREQ("Noise", read.GetLayerConstraints().GetConstraints()[1].m_LayerName.c_str());
    auto again = vplPlacementWorld::Writer();
    ASSERT_TRUE(read.Serialize(*again));
    EXPECT_EQ(golden, vplPlacementWorld::Bytes(*again));
}

TEST_F(PlacementSection, LaterChunkIsPassedOver)
{
    auto out = vplPlacementWorld::Writer();
    {
        // The inner braces end the tag before the marker 77 is written, so the marker lies outside
        // the chunk. The tag's version 1 is later than the version 0 of the golden chunk.
        cbSerializeTag tag(*out, 1);
        u32 junk = 0xDEADBEEFu;
        out->SerializeU32(junk);
    }
    u32 after = 77;
    out->SerializeU32(after);
    auto in = vplPlacementWorld::Reader(out->GetBuffer(), out->GetSize());
    vplPSPlacement read;
    // An unknown version is no failure: the read answers true, leaves the section at its defaults
    // and stops where the chunk ends, so 77 is the next value.
    EXPECT_TRUE(read.Serialize(*in));
    u32 next = 0;
    in->SerializeU32(next);
    EXPECT_EQ(77u, next);
    EXPECT_EQ(vplEPlacementType_NONE, read.GetType());
}

TEST(PlacementSectionTerraforming, DerivedValuesFollowTheSetters)
{
    // There is no fixture world here, so the test brings its own string table, declared before the
    // block so that it outlives it.
    ceTestStringTable strings;
    vplPSPlacementTerraforming block;
    EXPECT_FLOAT_EQ(15.0f, block.m_fTotalWidth);
    EXPECT_FLOAT_EQ(225.0f, block.m_fTotalWidthSquared);
    block.SetCutWidth(5.0f);
    EXPECT_FLOAT_EQ(20.0f, block.m_fTotalWidth);
    EXPECT_FLOAT_EQ(400.0f, block.m_fTotalWidthSquared);
    block.SetEnabled(false);
    // Disabled, both values become -1. The second is a marker like the first and not its square,
    // which would be 1.
    EXPECT_FLOAT_EQ(-1.0f, block.m_fTotalWidth);
    EXPECT_FLOAT_EQ(-1.0f, block.m_fTotalWidthSquared);
    mpProperty* level = block.GetProperty("LevelWidth");
    ASSERT_NE(nullptr, level);
    // Enabled again first, since a disabled block would answer -1 whatever its widths. The text
    // "10" then gives 10 + 5 = 15, so a change through the property recomputes as a setter does.
    block.SetEnabled(true);
    ASSERT_TRUE(level->GetVariable(&block)->FromString(oxString("10")));
    EXPECT_FLOAT_EQ(15.0f, block.m_fTotalWidth);
}

TEST(PlacementSectionTerraforming, MergeRules)
{
    ceTestStringTable strings;
    auto make = [](bool enabled, bool useDefault, f32 level, f32 cut, f32 angle, f32 height,
                   vplETerraformingType type) {
        vplPSPlacementTerraforming block;
        block.m_bEnabled = enabled;
        block.m_bUseDefault = useDefault;
        block.m_fLevelWidth = level;
        block.m_fCutWidth = cut;
        block.m_fAngleMax = angle;
        block.m_fHeightMax = height;
        block.m_eType = type;
        block.m_fDigDepth = 0.7f;
        // The fields above are assigned directly, past the setters, so the derived widths have to
        // be recomputed by hand.
        block.ComputeDerived();
        return block;
    };
    const vplPSPlacementTerraforming defaults =
        make(true, false, 9.0f, 1.0f, 50.0f, 30.0f, vplETerraformingType_NORMAL);
    struct Case
    {
        const char* m_pName;
        vplPSPlacementTerraforming m_Target;
        vplPSPlacementTerraforming m_Other;
        bool m_bEnabled;
        f32 m_fLevel, m_fCut, m_fAngle, m_fHeight;
        vplETerraformingType m_eType;
        f32 m_fTotal;
    };
    // A merge takes the smaller widths and the larger angle and height, with the type of the other
    // block: levels 15 and 12 give 12, cuts 4 and 6 give 4, angles 30 and 45 give 45, heights 10
    // and 8 give 10, total 12 + 4 = 16. A disabled target is replaced by the other block. A target
    // set to use the default becomes the default block before the merge: 9 against 12 stays 9, and
    // its own 99 plays no part.
    const Case cases[] = {
        {"looser limits kept", make(true, false, 15, 4, 30, 10, vplETerraformingType_ONLYDIG),
         make(true, false, 12, 6, 45, 8, vplETerraformingType_ONLYFILL), true, 12, 4, 45, 10,
         vplETerraformingType_ONLYFILL, 16},
        {"disabled takes the other whole", make(false, false, 15, 4, 30, 10, vplETerraformingType_ONLYDIG),
         make(true, true, 12, 6, 45, 8, vplETerraformingType_ONLYFILL), true, 12, 6, 45, 8,
         vplETerraformingType_ONLYFILL, 18},
        {"disabled other copied disabled", make(false, false, 15, 4, 30, 10, vplETerraformingType_ONLYDIG),
         make(false, false, 12, 6, 45, 8, vplETerraformingType_NORMAL), false, 12, 6, 45, 8,
         vplETerraformingType_NORMAL, -1},
        {"use default first", make(true, true, 99, 99, 1, 1, vplETerraformingType_ONLYFILL),
         make(true, false, 12, 6, 45, 8, vplETerraformingType_NORMAL), true, 9, 1, 50, 30, vplETerraformingType_NORMAL,
         10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        vplPSPlacementTerraforming block = c.m_Target;
        block.Merge(c.m_Other, &defaults);
        EXPECT_EQ(c.m_bEnabled, block.m_bEnabled);
        EXPECT_FLOAT_EQ(c.m_fLevel, block.m_fLevelWidth);
        EXPECT_FLOAT_EQ(c.m_fCut, block.m_fCutWidth);
        EXPECT_FLOAT_EQ(c.m_fAngle, block.m_fAngleMax);
        EXPECT_FLOAT_EQ(c.m_fHeight, block.m_fHeightMax);
        EXPECT_EQ(c.m_eType, block.m_eType);
        EXPECT_FLOAT_EQ(c.m_fTotal, block.m_fTotalWidth);
        // The negative total needs its own case, because squaring -1 would wrongly expect 1.
        EXPECT_FLOAT_EQ(c.m_fTotal < 0 ? -1.0f : c.m_fTotal * c.m_fTotal, block.m_fTotalWidthSquared);
    }
}

TEST_F(PlacementSection, MergeWithUseDefaultTakesThePoolsDefaultBlock)
{
    vplPSPlacementTerraforming block;
    block.m_fLevelWidth = 40.0f;
    block.m_fAngleMax = 10.0f;
    vplPSPlacementTerraforming other;
    other.m_fLevelWidth = 30.0f;
    other.m_fAngleMax = 70.0f;
    // No default block is passed, so the merge falls back on the pool's, which is why this test
    // needs the fixture. Without that step the level width would be the smaller of 40 and 30; from
    // the default it is the smaller of 15 and 30. The angle is the larger of 60 and 70.
    block.Merge(other);
    // The default section's block (15, 60), merged with the other.
    EXPECT_FLOAT_EQ(15.0f, block.m_fLevelWidth);
    EXPECT_FLOAT_EQ(70.0f, block.m_fAngleMax);
}

TEST_F(PlacementSection, EditionFlagsAreSeparate)
{
    // The text sets one flag only, so the other has to keep its default of true.
    auto section = FromText("<X><Placement><Merge>1</Merge></Placement></X>");
    ASSERT_NE(nullptr, section);
    EXPECT_TRUE(section->GetEditionBlock().m_bMerge);
    EXPECT_TRUE(section->GetEditionBlock().m_bOverPickable);
}
