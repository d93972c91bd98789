// The two filters of the section layouts: collision boxes that must lie on the
// entity, and the tag filter of each section.
#include <functional>

#include "sltCollisionBoxFilter.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutEntryTree.h"
#include "sltSectionLayoutWorld.h"
#include "sltSectionTagsFilter.h"

namespace
{
// A binding below an optional parent that answers valid for the points its
// test accepts, counting the points it is asked for.
class SectionFilterBinding : public sltLayoutEntryBinding
{
public:
    // The filter passes the point it asks about as the position of the extra transform. It is
    // handed back unmoved, so box corners reach the test in the box's own coordinates.
    mmTransform GetPRS(ceEntity*, bool* valid, const mmTransform* extra, const sltLayoutEntryBinding*,
                       s32) const override
    {
        const P3f point = extra ? extra->m_Position : P3f(0, 0, 0);
        // Counted even when the caller does not ask for validity, so each call is one point.
        ++m_uAsked;
        if (valid)
            *valid = m_fnValid(point);
        return extra ? *extra : mmTransform();
    }
    sltLayoutEntryBinding* GetParentBinding() const override { return m_pParent; }
    // Sets the entry pointer and nothing else, so a binding can be tested without going through
    // Bind.
    void SetEntryOnly(sltLayoutEntry* entry) { m_pEntry = entry; }

    // Not owned. Null for a binding without a parent.
    sltLayoutEntryBinding* m_pParent = nullptr;
    // Accepts every point unless a row of the test replaces it.
    std::function<bool(const P3f&)> m_fnValid = [](const P3f&) { return true; };
    // Mutable because GetPRS is const and still has to count.
    mutable u32 m_uAsked = 0;
};

// Gives one character per binding in list order: "01" means the first is rejected and the second
// kept. Prepare has to run on the same list before this.
std::string KeptByFilter(sltLayoutBindingFilter& filter, const oxVector<sltLayoutEntryBinding*>& bindings)
{
    std::string out;
    for (u32 i = 0; i < bindings.size(); ++i)
        out += filter.IsAccepted(i) ? '1' : '0';
    return out;
}
} // namespace

class SectionLayoutFilters : public sltSectionLayoutWorld
{
protected:
    struct BoxBinding
    {
        s32 parent; // place of the parent, -1 for none
        // When false the binding gets no entry, and the type and box of the row go unused.
        bool entry;
        sltELayoutEntryType type;
        sltELayoutCollisionBoxType box;
        bool entirelyInside;
        bool offGround; // the corner (max x, max y) cannot be placed
    };
    // The bindings of the rows, kept by the test.
    oxVector<sltLayoutEntryBinding*> BoxBindings(const std::vector<BoxBinding>& rows)
    {
        oxVector<sltLayoutEntryBinding*> out;
        for (const BoxBinding& row : rows)
        {
            // Held by pointer, so the addresses in the returned list stay good while the vector
            // grows over the cases.
            m_vpOwned.push_back(std::make_unique<SectionFilterBinding>());
            SectionFilterBinding* binding = m_vpOwned.back().get();
            if (row.entry)
            {
                m_vpOwnedEntries.push_back(MakeEntry(row.type));
                sltLayoutEntry* entry = m_vpOwnedEntries.back().get();
                // Entries without collision box information give null here; the box columns of
                // such a row have no effect.
                if (sltLayoutCollisionBoxInfo* info = sltLayoutCollisionBoxInfo::Get(entry))
                {
                    info->SetType(row.box);
                    // A unit box: its ground corners are (0,0), (1,0), (0,1) and (1,1), the four
                    // points the filter is expected to ask for.
                    mmAABB box;
                    box.p0 = P3f(0, 0, 0);
                    box.p1 = P3f(1, 1, 1);
                    info->SetBox(box);
                    info->SetEntirelyInside(row.entirelyInside);
                }
                binding->SetEntryOnly(entry);
            }
            // The limit of 0.5 refuses only the corner (1,1); the other three have an x or a y of
            // 0.
            if (row.offGround)
                binding->m_fnValid = [](const P3f& p) { return !(p.x > 0.5f && p.y > 0.5f); };
            out.push_back(binding);
        }
        // Parents are set after the loop above has made every binding, since a row may
        // name a parent that stands after it in the list.
        const size_t first = m_vpOwned.size() - rows.size();
        // The owned list also holds the bindings of earlier cases, so a row's place needs an
        // offset: with 2 from before and 3 rows, the size is 5 and the first row stands at 5 - 3 =
        // 2. The owned list is used because its pointers have the type that exposes the parent
        // field.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].parent >= 0)
                m_vpOwned[first + i]->m_pParent = out[(u32)rows[i].parent];
        return out;
    }

    // Types with a class of their own get that class; the rest are plain entries that carry the
    // type.
    static std::unique_ptr<sltLayoutEntry> MakeEntry(sltELayoutEntryType type)
    {
        switch (type)
        {
        case sltELayoutEntryType_FURNITURE:
            return std::make_unique<sltLayoutEntryFurniture>();
        case sltELayoutEntryType_TREE:
            return std::make_unique<sltLayoutEntryTree>();
        case sltELayoutEntryType_SUBLAYOUT:
            return std::make_unique<sltLayoutEntrySubLayout>();
        default:
            return std::make_unique<sltLayoutEntry>(type);
        }
    }

    // Declared ahead of the bindings so that it is destroyed after them: members go in reverse
    // order, and the bindings point to these entries.
    std::vector<std::unique_ptr<sltLayoutEntry>> m_vpOwnedEntries;
    std::vector<std::unique_ptr<SectionFilterBinding>> m_vpOwned;
};

// Checks which bindings the box filter keeps and how many points it samples to decide. The point
// count proves that a case was settled without sampling, which the kept string alone could not
// show.
TEST_F(SectionLayoutFilters, CollisionBoxFilter)
{
    constexpr sltELayoutEntryType kFurniture = sltELayoutEntryType_FURNITURE;
    constexpr sltELayoutEntryType kTree = sltELayoutEntryType_TREE;
    constexpr sltELayoutEntryType kDummy = sltELayoutEntryType_DUMMY;
    constexpr sltELayoutCollisionBoxType kAabb = sltELayoutCollisionBoxType_FROMAABB;
    constexpr sltELayoutCollisionBoxType kNone = sltELayoutCollisionBoxType_NONE;
    constexpr sltELayoutCollisionBoxType kUndefined = sltELayoutCollisionBoxType_UNDEFINED;
    struct Case
    {
        const char* name;
        std::vector<BoxBinding> rows;
        const char* kept;
        // 0 means the last binding was decided by its parent, its type or its box settings; 4
        // means its corners were sampled.
        u32 asked; // points asked of the last binding
    };
    // The first two cases differ in how a rejected parent acts. One without an entry is rejected
    // but leaves its child to be judged, giving "01"; one rejected for its box takes child and
    // grandchild along, giving "000" without a point asked of the last. In the last case the
    // parent stands after its child, so the child is already kept when the parent fails: "10".
    const std::vector<Case> cases = {
        {"no entry rejected without mark; its child judged alone",
         {{-1, false, kDummy, kNone, true, false}, {0, true, kDummy, kNone, true, false}},
         "01",
         0},
        {"a parent marked 0 rejects its children and theirs",
         {{-1, true, kFurniture, kAabb, true, true},
          {0, true, kDummy, kNone, true, false},
          {1, true, kFurniture, kAabb, true, false}},
         "000",
         0},
        {"unlisted types kept, a box of no listed type untested",
         {{-1, true, kDummy, kNone, true, false}, {-1, true, sltELayoutEntryType_SUBLAYOUT, kAabb, true, true}},
         "11",
         0},
        {"NONE or UNDEFINED box kept",
         {{-1, true, kFurniture, kNone, true, true}, {-1, true, kTree, kUndefined, true, true}},
         "11",
         0},
        {"EntirelyInside false kept without sampling", {{-1, true, kTree, kAabb, false, true}}, "1", 0},
        {"one corner off the ground rejects", {{-1, true, kFurniture, kAabb, true, true}}, "0", 4},
        {"every corner placed keeps", {{-1, true, kFurniture, kAabb, true, false}}, "1", 4},
        {"a parent judged later rejects nothing",
         {{1, true, kDummy, kNone, true, false}, {-1, true, kFurniture, kAabb, true, true}},
         "10",
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const oxVector<sltLayoutEntryBinding*> bindings = BoxBindings(c.rows);
        // A new filter for each case, so neither types nor marks carry over.
        sltCollisionBoxFilter filter;
        ceEntity* road = SectionRoad({}, 1);
        filter.SetEntityFromComponent(SectionsOf(road));
        // A null component leaves the entity already set in place, as the next check shows.
        filter.SetEntityFromComponent(nullptr);
        EXPECT_EQ(road, filter.GetEntity());
        // Only these two types are tested against the ground, which is why the dummy and the
        // sub-layout rows are kept.
        filter.AddType(kFurniture);
        filter.AddType(kTree);
        ASSERT_TRUE(filter.Prepare(bindings));
        EXPECT_EQ(c.kept, KeptByFilter(filter, bindings));
        // The last owned binding is the last row of this case, since each case appends its rows at
        // the end.
        EXPECT_EQ(c.asked, m_vpOwned.back()->m_uAsked);
        // Asking by pointer must agree with asking by index.
        EXPECT_EQ(c.kept[0] == '1', filter.IsBindingAccepted(bindings[0]));
        // The index just past the list is answered with a rejection.
        EXPECT_FALSE(filter.IsAccepted((u32)bindings.size()));
    }
}

// Builds bindings on and off sections and checks that each is judged by the tags of the section it
// stands on.
TEST_F(SectionLayoutFilters, SectionTagsFilter)
{
    ceEntity* road = SectionRoad({}, 3);
    sltCoSectionLayouts* layouts = SectionsOf(road);
    layouts->SetSectionTags(TagList({"Res"}), 0, false);
    layouts->SetSectionTags(TagList({"Com"}), 1, false);
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> owned;
    std::vector<std::unique_ptr<sltLayoutEntry>> entries;
    std::vector<std::unique_ptr<sltLayoutDefinition>> definitions;
    // The places in this list are the numbers in the comments below and the positions in the kept
    // strings.
    oxVector<sltLayoutEntryBinding*> bindings;
    // Adds a section binding and returns it, so that later ones can be linked below it.
    auto section = [&](s32 index) {
        auto binding = std::make_unique<sltLayoutEntryBindingSection>();
        binding->SetSectionIndex(index);
        bindings.push_back(binding.get());
        owned.push_back(std::move(binding));
        return bindings.back();
    };
    // A sub-layout that stays only when its tag is requested.
    auto needs = [&](sltLayoutEntryBinding* parent, const char* tag) {
        auto entry = std::make_unique<sltLayoutEntrySubLayout>();
        definitions.push_back(std::make_unique<sltLayoutDefinition>());
        // With this type the entry's tags must all be among the section's: Res passes on section
        // 0, Com does not.
        definitions.back()->SetFilterType(sltELayoutDefinitionFilterType_ALL_TAGS_PRESENT);
        entry->SetIncludedDefinition(definitions.back().get());
        // A null tag leaves the entry with nothing to ask for, so if it is rejected the cause is
        // the section, not the tags.
        if (tag)
            entry->GetTags().SetTags(TagList({tag}));
        auto binding = std::make_unique<sltLayoutEntryBindingLink>();
        // The raw pointer is taken before the entry moves into its owner below; the entry itself
        // stays where it is.
        binding->Bind(nullptr, entry.get());
        // The link is the way from this binding to its section; with a null parent there is none
        // to find.
        binding->SetLinkedBinding(parent);
        entries.push_back(std::move(entry));
        bindings.push_back(binding.get());
        owned.push_back(std::move(binding));
    };
    sltLayoutEntryBinding* s0 = section(0);
    needs(s0, "Res"); // 1: section 0 holds Res
    needs(s0, "Com"); // 2: section 0 lacks Com
    sltLayoutEntryBinding* s1 = section(1);
    needs(s1, "Com"); // 4: section 1 holds Com
    // The road has three sections, so index 7 is past the end.
    sltLayoutEntryBinding* past = section(7);
    needs(past, nullptr);    // 6: on a section past the count
    needs(nullptr, nullptr); // 7: on no section
    sltLayoutEntryBinding* s2 = section(2);
    needs(s2, "Old");            // 9: only with the component's tags
    // A null binding takes up a place in the list and must come out as rejected.
    bindings.push_back(nullptr); // 10

    sltSectionTagsFilter filter;
    ASSERT_TRUE(filter.SetComponent(layouts));
    ASSERT_TRUE(filter.Prepare(bindings));
    // Kept are 0, 1, 3, 4 and 8: the sections the road has, and the sub-layouts whose tag their
    // section holds.
    EXPECT_EQ("11011000100", KeptByFilter(filter, bindings));
    // Binding 4 is not a section binding itself; its index 1 is found through the link.
    EXPECT_EQ(1u, filter.GetIndices()[4]);
    // An index past the section count is recorded as no section, the same as having none.
    EXPECT_EQ((u32)sltSectionTagsFilter::E_NO_SECTION, filter.GetIndices()[6]);
    EXPECT_EQ(1u, sltSectionTagsFilter::FindSectionIndex(bindings[4]));
    EXPECT_EQ((u32)sltSectionTagsFilter::E_NO_SECTION, sltSectionTagsFilter::FindSectionIndex(nullptr));
    // Each section is judged with the component's tags merged in.
    layouts->SetTags(TagsOf({"Old"}), false, false);
    // Prepared again, as the tags have changed since the first pass.
    ASSERT_TRUE(filter.Prepare(bindings));
    // Only place 9 differs from before: section 2 has no tags of its own and meets Old through the
    // component. Place 2 stays rejected, as Com is still missing on section 0.
    EXPECT_EQ("11011000110", KeptByFilter(filter, bindings));
    EXPECT_EQ(2u, filter.GetIndices()[9]);
    // The clone indices the tag filter borrows are given back.
    for (sltLayoutEntryBinding* binding : bindings)
        if (binding)
        {
            EXPECT_EQ(0u, binding->GetCloneIndex());
        }
    // Without a component no binding stands on a section.
    sltSectionTagsFilter bare;
    // Preparing succeeds even without a component; the rejection shows only in the answers.
    ASSERT_TRUE(bare.Prepare(bindings));
    // All eleven are rejected, the section bindings included.
    EXPECT_EQ("00000000000", KeptByFilter(bare, bindings));
}
