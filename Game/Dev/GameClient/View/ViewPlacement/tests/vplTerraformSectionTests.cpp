// Which PLACEMENT section's terraforming block applies to a collision shape,
// and the parameter records built from a prototype or an entity.
#include <gtest/gtest.h>

#include "sbPlacementRuler.h"
#include "sclTransportLineShape.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementWorld.h"
#include "vplTerraformingParams.h"

namespace
{
// A connector of plugs made here, each of which a test links to a line's end.
class vplTestPlugConnector : public stConnectorBase
{
public:
    // The connector owns the plugs that LinkTo made and frees them here. The plugs at the other
    // end belong to their lines and are left alone.
    ~vplTestPlugConnector() override
    {
        for (stConnectorPlug* plug : m_vpPlugs)
            delete plug;
    }
    u32 GetPlugCount() const override { return (u32)m_vpPlugs.size(); }
    // An index past the end gives null, so a caller can probe without checking the count first.
    stConnectorPlug* GetPlug(u32 index) const override { return index < m_vpPlugs.size() ? m_vpPlugs[index] : nullptr; }
    // The link is made on this side only: the new plug points at the other one, which is not told.
    // Each call adds a plug, so one connector can be joined to several lines.
    void LinkTo(stConnectorPlug* other)
    {
        auto* plug = new stConnectorPlug();
        plug->SetOwner(this);
        plug->SetLinkedPlug(other);
        m_vpPlugs.push_back(plug);
    }
    std::vector<stConnectorPlug*> m_vpPlugs;
};

// A component whose connector's plugs link to transport lines.
class vplTestConnected : public ceComponent, public stConnectorOwner
{
public:
    // The pool is registered under this type and GetComponent looks the component up by it, so
    // both have to use this constant.
    static constexpr s32 E_TYPE = 91;
    // The name must match the one given to AddPool in the fixture, and the pattern lists the
    // component by the same name.
    vplTestConnected() { BindPool("VPLCONNECTED"); }
    stConnectorBase* GetConnector() override { return &m_oConnector; }
    // No docking position is offered; the merging of terraforming blocks is tested through the
    // connector alone.
    bool ComputeEntryPosition(P3f&, const P3f&, s32, sbEDockingPos) override { return false; }
    vplTestPlugConnector m_oConnector;
};

// A small world with two kinds of entity, transport lines and components with a connector, plus
// the manager whose section lookups are tested. Sections are compared by address, so a test tells
// which one was chosen and not merely that the values agree.
struct TerraformingManagerSection : ::testing::Test
{
    // Each pool is added before the pattern that names its component, and the patterns have to be
    // known before a test creates an entity from a file.
    TerraformingManagerSection()
    {
        world.m_oWorld.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("LINE", {"STCOTRANSPORTLINE"}));
        world.m_oWorld.AddPool<vplTestConnected>("VPLCONNECTED", vplTestConnected::E_TYPE);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("CONNECTED", {"VPLCONNECTED"}));
    }
    // A line entity of the prototype with three sections.
    stCoTransportLine* Line(const char* file)
    {
        ceEntity* entity = Entity(file);
        auto* line = entity
                         ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                         : nullptr;
        EXPECT_NE(nullptr, line) << file;
        // Three sections give the valid indices 0 to 2, which the tests of lines rely on for their
        // cases past either end.
        if (line)
            line->EditSections(false).resize(3);
        return line;
    }
    ceEntity* Entity(const char* file) { return world.m_oEntities.CreateEntity(file, true); }
    // Reads the section from the prototype and not from an entity. The result is null when the
    // prototype is missing or has no section of this class.
    const vplPSPlacement* OwnSection(const char* file)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        return prototype
                   ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false))
                   : nullptr;
    }

    vplPlacementWorld world;
    vplLandscapeTerraformingManager manager;
    // Stands for the section a caller would offer. Only its address matters, since no test reads
    // its values.
    vplPSPlacement fallback;
};
} // namespace

TEST_F(TerraformingManagerSection, TheBlockThatAppliesToAShape)
{
    const vplPSPlacement* defaults = manager.GetDefaultPlacementSection();
    ASSERT_NE(nullptr, defaults);
    EXPECT_EQ(vplPSPlacement::s_GetDefaultSection(), defaults);
    ceEntity* placed = Entity("placed.class");
    ceEntity* off = Entity("terra_off.class");
    ceEntity* useDefault = Entity("terra_default.class");
    ceEntity* plain = Entity("plain.class");
    ASSERT_TRUE(placed && off && useDefault && plain);
    const vplPSPlacement* placedSection = OwnSection("placed.class");
    ASSERT_NE(nullptr, placedSection);
    // Without this difference the rows could not tell a block of its own from the default one.
    ASSERT_NE(defaults, placedSection);
    // The order of the rules shows in the rows: the fallback is taken for a junction even though
    // its entity has an enabled block, and a disabled block gives null rather than the default.
    const struct
    {
        const char* label;
        sclECollisionType type;
        ceEntity* entity;
        const vplPSPlacement* expected;
    } cases[] = {
        {"a shape without entity", sclECollisionType_ENTITYPOS, nullptr, nullptr},
        {"an enabled block of its own", sclECollisionType_ENTITYPOS, placed, placedSection},
        {"a junction takes the fallback", sclECollisionType_TRANSPORTJUNCTION, placed, &fallback},
        {"a disabled block", sclECollisionType_ENTITYPOS, off, nullptr},
        {"a block asking for the default", sclECollisionType_ENTITYPOS, useDefault, defaults},
        {"no section: the default one", sclECollisionType_ENTITYPOS, plain, defaults},
        // A shape of the line kind that is no line's shape is looked up as any other.
        {"a line-typed shape of no line", sclECollisionType_TRANSPORTLINE, placed, placedSection},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        // The box shape is no transport line, so the three lookups must agree, whatever type it
        // claims and whichever index is passed.
        vplTestBoxShape shape(row.type, 0.0f, 0.0f, 1.0f, 1.0f, row.entity);
        EXPECT_EQ(row.expected, manager.FindTerraformSection(&shape, &fallback));
        EXPECT_EQ(row.expected, manager.FindLineTerraformSection(&shape, 0, &fallback));
        EXPECT_EQ(row.expected, manager.FindTerraformSectionAtPart(&shape, 0, &fallback));
    }
    // Without a shape the answer is null; the fallback is not used in its place.
    EXPECT_EQ(nullptr, manager.FindTerraformSection(nullptr, &fallback));
    EXPECT_EQ(nullptr, manager.FindLineTerraformSection(nullptr, 2, &fallback));
    EXPECT_EQ(nullptr, manager.FindTerraformSectionAtPart(nullptr, 2, &fallback));
}

TEST_F(TerraformingManagerSection, ParametersFromAPrototypeOrAnEntity)
{
    sbPlacementRuler ruler;
    // placed.class: DigDepth 1.5, CutWidth 5, its own block (UseDefault off).
    vplTerraformingParams fromPrototype;
    // Reads the block of the prototype itself, without an entity or connectors.
    EXPECT_TRUE(fromPrototype.InitFromPrototype(world.m_oEntities.GetPrototype("placed.class"), &ruler));
    EXPECT_EQ(1.5f, fromPrototype.m_fDigDepth);
    EXPECT_EQ(5.0f, fromPrototype.m_fCutWidth);
    // No own section, no prototype: the ruler's defaults, not the default section's.
    const struct
    {
        const char* label;
        ceEntityPrototype* prototype;
    } none[] = {
        {"no PLACEMENT section", world.m_oEntities.GetPrototype("plain.class")},
        {"no prototype", nullptr},
    };
    for (const auto& row : none)
    {
        SCOPED_TRACE(row.label);
        vplTerraformingParams params;
        // Set to the opposite of what is expected, so the check below proves that the call wrote
        // the flag.
        params.m_bEnabled = false;
        EXPECT_TRUE(params.InitFromPrototype(row.prototype, &ruler));
        EXPECT_TRUE(params.m_bEnabled);
        EXPECT_EQ(ruler.GetDefaultDigDepth(), params.m_fDigDepth);
        EXPECT_EQ(ruler.GetDefaultCutWidth(), params.m_fCutWidth);
        EXPECT_EQ(20.0f, params.m_fHeightMax);
    }
    // A disabled block is copied as it is.
    vplTerraformingParams disabled;
    // The call still answers true for a disabled block, so a caller has to look at m_bEnabled and
    // not at the result.
    EXPECT_TRUE(disabled.InitFromPrototype(world.m_oEntities.GetPrototype("terra_off.class"), &ruler));
    EXPECT_FALSE(disabled.m_bEnabled);
    EXPECT_EQ(4.0f, disabled.m_fDigDepth);

    // An entity without connectors: its own block; without a section, the default section's.
    const vplPSPlacementTerraforming* defaults = vplPSPlacementTerraforming::s_GetDefaultBlock();
    ASSERT_NE(nullptr, defaults);
    // Unlike the prototype path above, which turns to the ruler for plain.class, the entity path
    // takes the default section's dig depth.
    const struct
    {
        const char* label;
        const char* file;
        f32 digDepth;
    } entities[] = {
        {"its own block", "placed.class", 1.5f},
        {"the default section when it has none", "plain.class", defaults->m_fDigDepth},
        {"the default block when asked", "terra_default.class", defaults->m_fDigDepth},
    };
    for (const auto& row : entities)
    {
        SCOPED_TRACE(row.label);
        vplTerraformingParams params;
        EXPECT_TRUE(params.InitFromEntityAndConnections(Entity(row.file), &ruler));
        EXPECT_EQ(row.digDepth, params.m_fDigDepth);
    }
    // With neither entity nor ruler the call still succeeds and leaves a usable dig depth of 0.3,
    // so null arguments are allowed here.
    vplTerraformingParams nobody;
    EXPECT_TRUE(nobody.InitFromEntityAndConnections(nullptr, nullptr));
    EXPECT_EQ(0.3f, nobody.m_fDigDepth);
}

TEST_F(TerraformingManagerSection, ALineAnswersForTheSectionOfAPart)
{
    const vplPSPlacement* defaults = manager.GetDefaultPlacementSection();
    stCoTransportLine* own = Line("line_own.class");
    stCoTransportLine* useDefault = Line("line_default.class");
    stCoTransportLine* plain = Line("line_plain.class");
    ASSERT_TRUE(own && useDefault && plain);
    const vplPSPlacement* ownSection = OwnSection("line_own.class");
    ASSERT_NE(nullptr, ownSection);
    // The rows below depend on this: a disabled block is returned for a part inside the line but
    // refused by the general lookup.
    ASSERT_FALSE(ownSection->GetTerraformingBlock().m_bEnabled);
    // Three sections: outline edges 0 to 7 lie along them, edge 8 and later on none.
    const struct
    {
        const char* label;
        stCoTransportLine* line;
        s32 index;
        s32 part;
        const vplPSPlacement* expected;
    } cases[] = {
        {"its own block, even disabled", own, 1, 4, ownSection},
        {"its own block asking for the default", useDefault, 2, 7, defaults},
        {"no own section: as any shape", plain, 0, 0, defaults},
        {"past its sections: as any shape, disabled", own, 3, 8, nullptr},
        {"before its sections: as any shape, disabled", own, -1, -1, nullptr},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        sclTransportLineShape shape(row.line);
        EXPECT_EQ(row.expected, manager.FindLineTerraformSection(&shape, row.index, &fallback));
        EXPECT_EQ(row.expected, manager.FindTerraformSectionAtPart(&shape, row.part, &fallback));
    }
    // The plain lookup of a line shape keeps the enabled rule.
    sclTransportLineShape shape(own);
    // The same line gave its own section for index 1 above. Without an index the disabled block
    // counts as none, so the two lookups cannot be swapped for each other.
    EXPECT_EQ(nullptr, manager.FindTerraformSection(&shape, &fallback));
}

TEST_F(TerraformingManagerSection, AnEntityMergesTheBlocksOfTheLinesAtItsConnectors)
{
    sbPlacementRuler ruler;
    // Widths merge to the smaller value and angles to the greater. For line_wide.class the level
    // width is min(15, 4) = 4 and the angle max(60, 80) = 80. For line_own.class the cut width is
    // min(5, 0) = 0, so a zero from a line wins.
    const struct
    {
        const char* label;
        const char* line; // null: no line at the connector
        u32 end;
        f32 levelWidth, cutWidth, angleMax;
    } cases[] = {
        // connected.class alone: LevelWidth 15, CutWidth 5, AngleMax 60.
        {"no line", nullptr, 0, 15.0f, 5.0f, 60.0f},
        {"a line's start: the smaller widths, the greater angle", "line_wide.class", 0, 4.0f, 5.0f, 80.0f},
        {"a line's end, the same", "line_wide.class", 1, 4.0f, 5.0f, 80.0f},
        {"a line without a section of its own: nothing merged", "line_plain.class", 1, 15.0f, 5.0f, 60.0f},
        // The entity's block is enabled, so a disabled line block (CutWidth 0) still merges by the rule.
        {"a disabled line block", "line_own.class", 0, 15.0f, 0.0f, 60.0f},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        // A new entity for each row, so its connector starts without plugs and an earlier row's
        // line cannot take part in the merge.
        ceEntity* entity = Entity("connected.class");
        ASSERT_NE(nullptr, entity);
        auto* connected = static_cast<vplTestConnected*>(entity->GetComponent(vplTestConnected::E_TYPE));
        ASSERT_NE(nullptr, connected);
        stCoTransportLine* line = row.line ? Line(row.line) : nullptr;
        if (row.line)
        {
            ASSERT_NE(nullptr, line);
            // Both ends of a line need a plug, since the rows join the connector to end 0 or end 1
            // and expect the same result from either.
            ASSERT_NE(nullptr, line->GetPlug(row.end));
            connected->m_oConnector.LinkTo(line->GetPlug(row.end));
        }
        vplTerraformingParams params;
        EXPECT_TRUE(params.InitFromEntityAndConnections(entity, &ruler));
        // The dig depth stays the entity's own 1.5 in each row, whichever line is connected.
        EXPECT_EQ(1.5f, params.m_fDigDepth);
        EXPECT_EQ(row.levelWidth, params.m_fLevelWidth);
        EXPECT_EQ(row.cutWidth, params.m_fCutWidth);
        EXPECT_EQ(row.angleMax, params.m_fAngleMax);
    }
}
