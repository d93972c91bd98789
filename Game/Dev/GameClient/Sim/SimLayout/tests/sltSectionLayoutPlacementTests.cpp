// The placement table of the section layouts component, its availability and
// section count, and the faults it guards against.
#include "sltSectionLayoutWorld.h"

// Exercises the table that holds the layout placements of a road's sections: how slots are added,
// reused and emptied, and how they go when the road loses sections. Three plain layouts without
// tags or plugs serve as markers, so a slot is known by its definition alone. The tests change the
// table directly or through Rebuild, then read it as two parallel lists, the section and the
// definition of each slot. Faulty section indices, unavailable lines and the comparison of two
// placements are covered as well.
class SectionLayoutPlacements : public sltSectionLayoutWorld
{
protected:
    void SetUp() override
    {
        sltSectionLayoutWorld::SetUp();
        // No tags and no plug: nothing but the pointer tells these three apart.
        m_pA = Layout("a.layout", "", {sltELayoutEntryType_DUMMY});
        m_pB = Layout("b.layout", "", {sltELayoutEntryType_DUMMY});
        m_pC = Layout("c.layout", "", {sltELayoutEntryType_DUMMY});
    }
    // The definitions of the slots, in table order, null for emptied ones.
    static std::vector<sltLayoutDefinition*> SlotDefinitions(const sltCoSectionLayouts& layouts)
    {
        // An emptied slot keeps its place as a null, so the list lines up with the one
        // SlotSections gives.
        std::vector<sltLayoutDefinition*> out;
        for (const sltSectionPlacement& slot : layouts.GetAllSectionPlacements())
            out.push_back(slot.m_Placement.m_pDefinition);
        return out;
    }

    sltLayoutDefinition* m_pA = nullptr;
    sltLayoutDefinition* m_pB = nullptr;
    sltLayoutDefinition* m_pC = nullptr;
};

// Pins the order of slots, which depends on whether a list is appended, inserted or written over
// existing slots.
TEST_F(SectionLayoutPlacements, SetSectionPlacements)
{
    ceEntity* road = SectionRoad({"a.layout"}, 4);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    auto list = [](std::initializer_list<sltLayoutDefinition*> definitions) {
        oxVector<sltLayoutPlacement> out;
        for (sltLayoutDefinition* d : definitions)
            out.push_back(PlacementOf(d));
        return out;
    };
    struct Step
    {
        const char* name;
        u32 section;
        oxVector<sltLayoutPlacement> placements;
        // Must be as long as the definitions list of the same step, one element for each slot.
        std::vector<s32> sections;                     // of the slots, -2 for an emptied one
        std::vector<sltLayoutDefinition*> definitions; // of the slots
    };
    // The steps share one table, so each starts from what the step before left and cannot be moved
    // or dropped alone. In the replace step section 1 has two slots and gets C, B: the first slot
    // takes B, the second C. In the next, section 2 has two slots for the single B, so the second
    // slot is emptied but stays in the table. In the last step the emptied slots of section 1 are
    // passed over and a new slot goes in front, making six.
    const std::vector<Step> steps = {
        {"append in reverse order", 1, list({m_pA, m_pB}), {1, 1}, {m_pB, m_pA}},
        {"a later section is appended", 3, list({m_pC}), {1, 1, 3}, {m_pB, m_pA, m_pC}},
        {"insert before the next section, in list order",
         2,
         list({m_pA, m_pC}),
         {1, 1, 2, 2, 3},
         {m_pB, m_pA, m_pA, m_pC, m_pC}},
        {"replace: the slots take the list from its end",
         1,
         list({m_pC, m_pB}),
         {1, 1, 2, 2, 3},
         {m_pB, m_pC, m_pA, m_pC, m_pC}},
        {"a shorter list empties a slot", 2, list({m_pB}), {1, 1, 2, -2, 3}, {m_pB, m_pC, m_pB, nullptr, m_pC}},
        {"an emptied slot is reused first in order",
         2,
         list({m_pA, m_pC}),
         {1, 1, 2, 2, 3},
         {m_pB, m_pC, m_pC, m_pA, m_pC}},
        {"an empty list empties every slot of the section",
         1,
         list({}),
         {-2, -2, 2, 2, 3},
         {nullptr, nullptr, m_pC, m_pA, m_pC}},
        {"insert before the first section",
         0,
         list({m_pB}),
         {0, -2, -2, 2, 2, 3},
         {m_pB, nullptr, nullptr, m_pC, m_pA, m_pC}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        layouts->SetSectionPlacements(step.placements, step.section, false);
        EXPECT_EQ(step.sections, SlotSections(*layouts));
        EXPECT_EQ(step.definitions, SlotDefinitions(*layouts));
    }
    // Collected in table order, emptied slots left out.
    const oxVector<sltLayoutPlacement>& two = layouts->GetSectionPlacements(2);
    // Asserted, as the two lines below index the list.
    ASSERT_EQ(2u, two.size());
    // C comes before A although the list was given as A, C: the reused slots took it from its end.
    EXPECT_EQ(m_pC, two[0].m_pDefinition);
    EXPECT_EQ(m_pA, two[1].m_pDefinition);
    EXPECT_TRUE(layouts->GetSectionPlacements(1).empty());
    EXPECT_EQ(m_pC, layouts->GetFirstDefinition(2));
    // Section 1 has only emptied slots left, which counts as having no definition.
    EXPECT_EQ(nullptr, layouts->GetFirstDefinition(1));
}

// Shrinks the road between calls and checks that no path builds a section the road no longer has,
// with the error log as witness.
TEST_F(SectionLayoutPlacements, LostSectionsAreDroppedBeforeAnyBuild)
{
    ceEntity* road = SectionRoad({"a.layout"}, 5);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    layouts->Rebuild(false);
    ASSERT_EQ((std::vector<s32>{0, 1, 2, 3, 4}), SlotSections(*layouts));
    // The road loses two sections.
    SetSections(road, 3);
    // Nothing is rebuilt here: marking as applied is enough to drop the slots of sections 3 and 4
    // and cut the tag lists to 3.
    layouts->MarkApplied();
    EXPECT_EQ((std::vector<s32>{0, 1, 2}), SlotSections(*layouts));
    EXPECT_EQ(3u, layouts->GetSectionTagsSize());

    // Lost sections met by a full build are never instantiated.
    SetSections(road, 5);
    layouts->Rebuild(false);
    // The table has to be full again, or the next step would have no lost sections to meet.
    ASSERT_EQ(5u, layouts->GetAllSectionPlacements().size());
    SetSections(road, 2);
    // The errors so far are the base, so only those logged from here on can fail the checks.
    const size_t errors = m_Log.Count(oxLogType_ERROR);
    // Called directly while the table still holds five sections and the road has two.
    layouts->RebuildSections();
    EXPECT_EQ((std::vector<s32>{0, 1}), SlotSections(*layouts));
    // And a rebuild of changed sections meets only sections the road has.
    layouts->SetSectionTags(TagList({"Com"}), 1, false);
    SetSections(road, 1);
    layouts->Rebuild(false);
    EXPECT_EQ((std::vector<s32>{0}), SlotSections(*layouts));
    EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR));
    // Even with no section chosen again, the lost one leaves the instance.
    SetSections(road, 2);
    // Brings section 1 back, so that the next loss happens with no tag change pending.
    layouts->Rebuild(false);
    ASSERT_EQ((std::vector<s32>{0, 1}), SlotSections(*layouts));
    SetSections(road, 1);
    // The only difference now is the section count; the rebuild must still notice it.
    layouts->Rebuild(false);
    EXPECT_EQ((std::vector<s32>{0}), SlotSections(*layouts));
    ASSERT_NE(nullptr, layouts->GetLayoutInstance());
    for (sltLayoutEntryBinding* binding : layouts->GetLayoutInstance()->GetBindings())
    {
        // Bindings that stand on no section have nothing to compare and are passed over.
        const sltLayoutEntryBinding* section = sltLayoutEntryBinding::FindSectionBinding(binding);
        if (binding && section)
        {
            // Section 0 is the only one left, so any other index would be a binding of the lost
            // section.
            EXPECT_EQ(0, static_cast<const sltLayoutEntryBindingSection*>(section)->GetSectionIndex());
        }
    }
    EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR));
}

// One definition given for the whole road goes to every section; null takes everything away.
TEST_F(SectionLayoutPlacements, SetDefinitionClearsOrFillsEverySection)
{
    ceEntity* road = SectionRoad({"a.layout"}, 3);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    // Gives section 0 a tag, so that the check for empty tags at the end has something to lose.
    layouts->SetSectionTags(TagList({"Res"}), 0, false);
    // The road's own list names a.layout only, so a given definition need not be among its
    // candidates.
    layouts->SetDefinition(m_pB);
    for (u32 i = 0; i < 3; ++i)
    {
        ASSERT_EQ(1u, layouts->GetSectionPlacements(i).size()) << i;
        EXPECT_EQ(m_pB, layouts->GetFirstDefinition(i)) << i;
    }
    // The instance is there without a call to Rebuild.
    EXPECT_NE(nullptr, layouts->GetLayoutInstance());
    layouts->SetDefinition(nullptr);
    EXPECT_TRUE(layouts->GetAllSectionPlacements().empty());
    EXPECT_EQ(nullptr, layouts->GetLayoutInstance());
    // Clearing the definition leaves no section tags either, not just an empty table.
    EXPECT_TRUE(layouts->GetSectionTags(0, false, false).empty());
}

// Ties the availability of the component to the state of its line, and covers a component without
// an entity.
TEST_F(SectionLayoutPlacements, AvailabilityAndSectionCount)
{
    ceEntity* road = SectionRoad({"a.layout"}, 3);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    EXPECT_TRUE(layouts->IsAvailable());
    EXPECT_FALSE(LineOf(road)->IsFlagged());
    // A preview line gets no section layouts.
    LineOf(road)->m_uPreviewStamp = 7;
    EXPECT_TRUE(LineOf(road)->IsFlagged());
    EXPECT_FALSE(layouts->IsAvailable());
    // Rebuilding while not available is allowed and leaves no placements and no instance.
    layouts->Rebuild(false);
    EXPECT_TRUE(layouts->GetAllSectionPlacements().empty());
    EXPECT_EQ(nullptr, layouts->GetLayoutInstance());
    LineOf(road)->m_uPreviewStamp = 0;
    // With the stamp back at 0 the same component builds all three sections, so the earlier idle
    // Rebuild did not mark them as done.
    layouts->Rebuild(false);
    EXPECT_EQ(3u, layouts->GetAllSectionPlacements().size());

    // A component on no entity has no sections and is available.
    sltCoSectionLayouts loose;
    // The count is 0 and not a fault, so loops over the sections simply do not run.
    EXPECT_EQ(0u, loose.GetSectionCount());
    EXPECT_TRUE(loose.IsAvailable());
}

// Reads and writes tags with indices past the section count.
TEST_F(SectionLayoutPlacements, FaultsOfSectionIndices)
{
    ceEntity* road = SectionRoad({"a.layout"}, 3);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    // Without a component tag the merged reads below would be empty anyway and prove nothing.
    layouts->SetTags(TagsOf({"Res"}), false, false);
    layouts->SetSectionTags(TagList({"Com"}), 2, false);
    // An index past the count answers an empty list, with or without component tags.
    for (bool merged : {false, true})
        for (bool applied : {false, true})
            EXPECT_TRUE(layouts->GetSectionTags(3, merged, applied).empty()) << merged << applied;
    // Reading past the end must not grow the tag lists.
    EXPECT_EQ(3u, layouts->GetSectionTagsSize());
    // Setting one is refused with an error.
    const size_t errors = m_Log.Count(oxLogType_ERROR);
    // Refused with either value of the last argument, true here and false on the next line.
    layouts->SetSectionTags(TagList({"Old"}), 3, true);
    // The largest u32: adding one to it wraps to 0, so a bounds check that adds to the index would
    // let it through.
    layouts->SetSectionTags(TagList({"Old"}), 0xFFFFFFFFu, false);
    // One error for each refused call, so 2 more than before.
    EXPECT_EQ(errors + 2, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(3u, layouts->GetSectionTagsSize());
    // Section 2 still has its Com, so the refused calls did not touch the last valid section.
    EXPECT_EQ(1u, layouts->GetSectionTags(2, false, false).size());
}

// Checks that a section for which no layout can be read gets no placement at all, neither from the
// road nor from its foundation.
TEST_F(SectionLayoutPlacements, UnreadableFirstChoicePlacesNothing)
{
    // The prototype's only layout cannot be read: its candidate list is empty
    // and the foundation's list holds a null first.
    ceEntity* road = SectionRoad({"nowhere.layout"}, 2);
    ceEntityPrototype* broken = m_pWorld->AddPrototype(nullptr);
    auto* brokenLayouts = new sltPsLayouts();
    brokenLayouts->m_vLayoutFiles.push_back(oxString("missing.layout"));
    broken->AddSection(brokenLayouts);
    // Only section 0 has the foundation, so both ways to an empty result are met: section 0 with
    // it, section 1 without.
    LineOf(road)->GetSection(0)->SetFoundation(scnTransportFoundationRef{0, scnETransportFoundation_Deck, broken});
    sltCoSectionLayouts* layouts = SectionsOf(road);
    layouts->Rebuild(false);
    EXPECT_TRUE(layouts->GetAllSectionPlacements().empty());
    // A later Rebuild does not choose the sections again.
    layouts->Rebuild(false);
    // A section without placements is a finished result, not a change still to be made.
    EXPECT_TRUE(layouts->GetChangedSectionPlacements().empty());
}

// Tests the comparison of section, definition and key, where an unset section acts as a wildcard.
TEST_F(SectionLayoutPlacements, SectionPlacementEquality)
{
    auto at = [](s32 section, sltLayoutDefinition* definition, s32 key) {
        sltSectionPlacement placement;
        placement.m_iSectionIndex = section;
        // The height is 0 in every placement, so it never decides a case.
        placement.m_Placement = PlacementOf(definition, 0.0f, key);
        return placement;
    };
    struct Case
    {
        const char* name;
        sltSectionPlacement a;
        sltSectionPlacement b;
        bool same;
    };
    // Because -1 matches any section the relation does not carry over: 1 equals -1 and -1 equals
    // 2, yet 1 and 2 differ. It suits comparing pairs, not sorting or grouping.
    const std::vector<Case> cases = {
        {"same section and placement", at(1, m_pA, 0), at(1, m_pA, 0), true},
        {"both set and different sections", at(1, m_pA, 0), at(2, m_pA, 0), false},
        {"an unset section matches any", at(-1, m_pA, 0), at(2, m_pA, 0), true},
        {"other definition", at(1, m_pA, 0), at(1, m_pB, 0), false},
        {"other key", at(1, m_pA, 0), at(1, m_pA, 1), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.same, sltCoSectionLayouts::s_IsSameSectionPlacement(c.a, c.b));
        // Compared both ways round, so the unset section is tried on either side.
        EXPECT_EQ(c.same, sltCoSectionLayouts::s_IsSameSectionPlacement(c.b, c.a));
    }
}
