// The section layouts component on roads: the choice of each section, the
// rebuild of changed sections only, and the per-section tags.
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "sltSectionLayoutWorld.h"

// Drives the section layouts component on small test roads and checks which layout definition each
// section ends up with. Two registered layouts differ in tags and in plug height, so both the
// pointer and the height of a placement tell which candidate won. A test builds a road, takes its
// component, changes tags or section records, then rebuilds or asks for the choice directly. It
// reads the result twice over: from the placements, and from the bindings of the built instance,
// which are compared by address to see what a rebuild kept.
class SectionLayoutChoice : public sltSectionLayoutWorld
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the layouts below are registered through it.
        sltSectionLayoutWorld::SetUp();
        // The heights 1.5 and 0.5 come back negated as the placement heights -1.5 and -0.5 in the
        // tests.
        m_pFirst = PluggedLayout("first.layout", "Res", 1.5f);
        m_pSecond = PluggedLayout("second.layout", "Com", 0.5f);
    }
    // A definition whose plug stands at that height.
    sltLayoutDefinition* PluggedLayout(const char* path, const char* tags, f32 plugHeight)
    {
        // The plug has to stay the first entry, because entry 0 is the one moved below.
        sltLayoutDefinition* definition =
            Layout(path, tags, {sltELayoutEntryType_PLUG, sltELayoutEntryType_LINEAR, sltELayoutEntryType_DUMMY});
        // The x of 1 is there to be ignored: the tests expect a placement at x 0, so only the
        // height of the plug may count.
        definition->GetEntries()[0]->SetPosition(P3f(1.0f, 0.0f, plugHeight));
        // Runs after the plug has been moved, so that the height taken is the one given here.
        definition->ComputePlugHeight();
        return definition;
    }
    // The bindings of the instance that stand on that section.
    static std::vector<const sltLayoutEntryBinding*> BindingsOn(const sltCoSectionLayouts& layouts, s32 section)
    {
        // The pointers are not owned. After a rebuild replaces the instance, a list taken earlier
        // is good for comparing addresses only.
        std::vector<const sltLayoutEntryBinding*> out;
        // With no instance built the answer is an empty list, which the tests read as nothing
        // standing on the section.
        if (const sltLayoutInstance* instance = layouts.GetLayoutInstance())
            for (sltLayoutEntryBinding* binding : instance->GetBindings())
            {
                // Bindings that stand on no section are left out; the cast below relies on the
                // found binding being a section binding.
                const sltLayoutEntryBinding* at = sltLayoutEntryBinding::FindSectionBinding(binding);
                if (binding && at && static_cast<const sltLayoutEntryBindingSection*>(at)->GetSectionIndex() == section)
                    out.push_back(binding);
            }
        return out;
    }

    sltLayoutDefinition* m_pFirst = nullptr;
    sltLayoutDefinition* m_pSecond = nullptr;
};

// Covers the idle case: a second Rebuild with nothing changed must keep the instance and send no
// message.
TEST_F(SectionLayoutChoice, FirstRebuildPlacesEverySectionAndSecondChangesNothing)
{
    ceEntity* road = SectionRoad({"first.layout", "second.layout"}, 5);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    // Asserted, not expected, because the loops below index the sections up to 5.
    ASSERT_EQ(5u, layouts->GetSectionCount());
    layouts->Rebuild(false);
    ASSERT_NE(nullptr, layouts->GetLayoutInstance());
    for (u32 i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const oxVector<sltLayoutPlacement>& placed = layouts->GetSectionPlacements(i);
        ASSERT_EQ(1u, placed.size());
        // Without tags on the road both score alike: the first candidate.
        EXPECT_EQ(m_pFirst, placed[0].m_pDefinition);
        EXPECT_EQ(0, placed[0].m_iKey);
        EXPECT_EQ(0.0f, placed[0].m_Position.x);
        EXPECT_EQ(0.0f, placed[0].m_Position.y);
        // The plug height negated: a plug at 1.5 in the layout ends at 1.5 - 1.5 = 0 on the
        // section.
        EXPECT_EQ(-1.5f, placed[0].m_Position.z);
        // A placement is only a choice; this checks that the instance was really built with
        // bindings for it.
        EXPECT_FALSE(BindingsOn(*layouts, (s32)i).empty());
    }
    // On the first build every section counts as changed.
    EXPECT_EQ(5u, layouts->GetChangedSectionPlacements().size());
    const sltLayoutInstance* first = layouts->GetLayoutInstance();
    // Taken before the second Rebuild, so any message it sends would show as a larger count.
    const size_t messages = m_vMessages.size();
    layouts->Rebuild(false);
    EXPECT_TRUE(layouts->GetChangedSectionPlacements().empty());
    EXPECT_EQ(first, layouts->GetLayoutInstance());
    EXPECT_EQ(messages, m_vMessages.size());
    EXPECT_FALSE(layouts->IsDirty());
}

// Changes the tags of the middle section only and checks that its four neighbours keep the very
// same bindings.
TEST_F(SectionLayoutChoice, ChangedTagsRechooseOnlyThatSection)
{
    ceEntity* road = SectionRoad({"first.layout", "second.layout"}, 5);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    layouts->Rebuild(false);
    // The binding addresses of each section before the change, to be compared one by one
    // afterwards.
    std::vector<std::vector<const sltLayoutEntryBinding*>> before;
    for (u32 i = 0; i < 5; ++i)
        before.push_back(BindingsOn(*layouts, (s32)i));
    const sltLayoutInstance* old = layouts->GetLayoutInstance();

    // With false as the last argument the tags are only stored: the instance stays the old one
    // until Rebuild.
    layouts->SetSectionTags(TagList({"Com"}), 2, false);
    EXPECT_EQ(old, layouts->GetLayoutInstance());
    layouts->Rebuild(false);
    const oxVector<sltSectionPlacement>& changed = layouts->GetChangedSectionPlacements();
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(2, changed[0].m_iSectionIndex);
    EXPECT_EQ(m_pSecond, changed[0].m_Placement.m_pDefinition);
    // The second layout's plug stands at 0.5, hence -0.5 here.
    EXPECT_EQ(-0.5f, changed[0].m_Placement.m_Position.z);
    ASSERT_NE(nullptr, layouts->GetLayoutInstance());
    // Even a partial rebuild ends in a new instance, so a pointer to the old one must not be kept
    // across it.
    EXPECT_NE(old, layouts->GetLayoutInstance());
    for (u32 i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const std::vector<const sltLayoutEntryBinding*> now = BindingsOn(*layouts, (s32)i);
        EXPECT_FALSE(now.empty());
        // The other sections' bindings moved over as they were.
        if (i != 2)
        {
            EXPECT_EQ(before[i], now);
        }
        EXPECT_EQ(i == 2 ? m_pSecond : m_pFirst, layouts->GetFirstDefinition(i));
    }
    // Applied: nothing more to choose.
    layouts->Rebuild(false);
    EXPECT_TRUE(layouts->GetChangedSectionPlacements().empty());
    // Partial rebuilds keep one section entry per placement: the replaced
    // section's old entry goes with the old instance.
    for (const char* tag : {"Res", "Com", "Res"})
    {
        // Section 2 holds Com before the loop, so Res, Com, Res switches its definition on every
        // pass.
        layouts->SetSectionTags(TagList({tag}), 2, false);
        layouts->Rebuild(false);
        ASSERT_NE(nullptr, layouts->GetLayoutInstance());
        // One entry for each of the five sections. If replaced entries stayed behind, the passes
        // would count 6, 7 and 8.
        EXPECT_EQ(5u, layouts->GetLayoutInstance()->GetOwnDefinition().GetEntries().size()) << tag;
    }
}

// Calls the choice for one section directly, without a rebuild, over run start, active state and
// foundation.
TEST_F(SectionLayoutChoice, SectionCases)
{
    ceEntityPrototype* pier = m_pWorld->AddPrototype(nullptr);
    auto* pierLayouts = new sltPsLayouts();
    pierLayouts->m_vLayoutFiles.push_back(oxString("pier.layout"));
    pier->AddSection(pierLayouts);
    sltLayoutDefinition* pierLayout = Layout("pier.layout", "", {sltELayoutEntryType_DUMMY});
    // The unreadable layout stands first and a readable one second: the case below shows that the
    // second is not tried in its place.
    ceEntityPrototype* broken = m_pWorld->AddPrototype(nullptr);
    auto* brokenLayouts = new sltPsLayouts();
    brokenLayouts->m_vLayoutFiles.push_back(oxString("missing.layout"));
    brokenLayouts->m_vLayoutFiles.push_back(oxString("pier.layout"));
    broken->AddSection(brokenLayouts);

    struct Case
    {
        const char* name;
        f32 layoutStart;
        bool active;
        ceEntityPrototype* foundation;
        // Key 0 is the section's own layout, key 1 the one its foundation adds.
        std::vector<s32> keys; // of the placements, in order
    };
    const std::vector<Case> cases = {
        {"a section that starts a run gets its candidate", 0.0f, true, nullptr, {0}},
        {"a section inside a run gets none", 0.5f, true, nullptr, {}},
        {"an inactive section tries the surface path: none", 0.0f, false, nullptr, {}},
        {"a foundation with layouts adds a key 1 placement", 0.0f, true, pier, {0, 1}},
        {"a foundation whose first layout cannot be read adds none", 0.0f, true, broken, {0}},
    };
    // Each case gets a road of its own, so record changes do not reach the next case.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ceEntity* road = SectionRoad({"first.layout"}, 3);
        // Section 1 is the middle one of three, with a neighbour on both sides.
        stTransportSection* record = LineOf(road)->GetSection(1);
        record->SetLayoutStart(c.layoutStart);
        record->SetActive(c.active);
        record->SetFoundation(scnTransportFoundationRef{0, scnETransportFoundation_Pier, c.foundation});
        sltCoSectionLayouts* layouts = SectionsOf(road);
        oxVector<sltLayoutPlacement> out;
        const bool placed = layouts->ChooseSectionDefinitions(1, nullptr, out);
        // The return value follows the active state, not the number of placements: inside a run it
        // is true with an empty list.
        EXPECT_EQ(c.active, placed);
        std::vector<s32> keys;
        for (const sltLayoutPlacement& p : out)
        {
            keys.push_back(p.m_iKey);
            // The foundation's layout stands at the height of the section's own.
            EXPECT_EQ(-1.5f, p.m_Position.z);
            EXPECT_EQ(p.m_iKey == 0 ? m_pFirst : pierLayout, p.m_pDefinition);
        }
        EXPECT_EQ(c.keys, keys);
        // The same section with a given definition: that one at its plug height.
        out.clear();
        // Cleared first, so the count below is that of this call alone.
        layouts->ChooseSectionDefinitions(1, m_pSecond, out);
        // At most one placement even with the pier: a given definition brings no key 1 placement,
        // where the call above gave two.
        EXPECT_EQ(c.active && c.layoutStart == 0.0f ? 1u : 0u, out.size());
        if (!out.empty())
        {
            EXPECT_EQ(-0.5f, out[0].m_Position.z);
        }
    }
}

// Follows one section's tags through the merge with the component's and through the applied copy.
TEST_F(SectionLayoutChoice, SectionTagsMergeWithTheComponentTags)
{
    ceEntity* road = SectionRoad({"first.layout"}, 2);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    layouts->SetTags(TagsOf({"Res"}), false, false);
    layouts->SetSectionTags(TagList({"Old", "Res", "Com"}), 0, false);
    auto names = [](const oxVector<ctTag*>& tags) {
        // Tags are compared by name, and their order counts.
        std::vector<std::string> out;
        for (const ctTag* tag : tags)
            out.push_back(tag->GetName().c_str());
        return out;
    };
    // Own tags are sorted by family: Zone's before Style's.
    EXPECT_EQ((std::vector<std::string>{"Res", "Com", "Old"}), names(layouts->GetSectionTags(0, false, false)));
    // Res is held by both the component and the section but appears once in the merged list.
    EXPECT_EQ((std::vector<std::string>{"Res", "Com", "Old"}), names(layouts->GetSectionTags(0, true, false)));
    layouts->SetTags(TagsOf({"New"}), false, false);
    // The new component tag replaces Res there and stands ahead of the section's tags; Res now
    // comes from the section alone.
    EXPECT_EQ((std::vector<std::string>{"New", "Res", "Com", "Old"}), names(layouts->GetSectionTags(0, true, false)));
    oxVector<ctTag*> copy;
    // Section 1 has no tags of its own, so the merged copy holds the component's tag only.
    layouts->CopySectionTags(1, copy, true);
    EXPECT_EQ((std::vector<std::string>{"New"}), names(copy));
    // Applied tags are those of the last build.
    EXPECT_TRUE(layouts->GetSectionTags(0, false, true).empty());
    layouts->MarkApplied();
    // Three, not four: the applied list was asked for without merging, so New is not in it.
    EXPECT_EQ(3u, layouts->GetSectionTags(0, false, true).size());
}

// The text form holds one quoted word per section, tags joined by semicolons, with a space after
// each word.
TEST_F(SectionLayoutChoice, SectionsTagsText)
{
    ceEntity* road = SectionRoad({"first.layout"}, 2);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    layouts->SetSectionTags(TagList({"Res", "Old"}), 0, false);
    layouts->SetSectionTags(TagList({"Com"}), 1, false);
    EXPECT_STREQ("\"Res;Old\" \"Com\" ", layouts->GetSectionsTagsText().c_str());
    mpProperty* node = layouts->GetProperty("SectionsTags");
    // The property is looked up by name, so a missing one gives null here and stops the test at
    // the assert.
    mpBaseVariable* property = node ? node->GetVariable(layouts) : nullptr;
    ASSERT_NE(nullptr, property);
    ASSERT_NE(nullptr, layouts->GetProperty("Tag"));

    struct Case
    {
        const char* name;
        const char* text;
        const char* expected;
        bool rebuilt;
    };
    // The cases run in order on one component, each starting from the text the last one left. The
    // third gives a word for section 0 only, so section 1 keeps the Res;Com of the second case.
    // That case also shows that a word without quotes is read and comes back quoted.
    const std::vector<Case> cases = {
        {"the same text in other case does nothing", "\"res;old\" \"COM\" ", "\"Res;Old\" \"Com\" ", false},
        {"more words than sections: the rest ignored", "\"New\" Res;Com \"Old\"", "\"New\" \"Res;Com\" ", true},
        {"fewer words keep the later sections", "\"Old\"", "\"Old\" \"Res;Com\" ", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t messages = m_vMessages.size();
        layouts->SetSectionsTagsText(oxString(c.text));
        EXPECT_STREQ(c.expected, layouts->GetSectionsTagsText().c_str());
        // Any growth of the message count stands for a rebuild; the exact number is left open.
        EXPECT_EQ(c.rebuilt, m_vMessages.size() > messages);
    }
}
