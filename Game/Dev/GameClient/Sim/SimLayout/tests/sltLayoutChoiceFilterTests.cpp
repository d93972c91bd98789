// Binding filters: by entry kind, and by tags against the FilterType of the
// sub-layouts (ONLY_ONE, ALL_TAGS_PRESENT, ALL_TAGS_MISSING).
#include "sltLayoutChoiceWorld.h"
#include "sltLayoutTagFilter.h"
#include "sltLayoutTypeFilter.h"

namespace
{
constexpr sltELayoutDefinitionFilterType kTagOnlyOne = sltELayoutDefinitionFilterType_ONLY_ONE;
constexpr sltELayoutDefinitionFilterType kTagAllPresent = sltELayoutDefinitionFilterType_ALL_TAGS_PRESENT;
constexpr sltELayoutDefinitionFilterType kTagAllMissing = sltELayoutDefinitionFilterType_ALL_TAGS_MISSING;
constexpr s32 kTagOptional = ctTagRequest::ctETagMode_OPTIONAL;
constexpr s32 kTagExclude = ctTagRequest::ctETagMode_EXCLUDE;

// Writes one character per binding, '1' for accepted, so a whole tree compares as one string. The
// filter is asked by index, so it must have been prepared with this same vector. A null slot
// yields '0' without a call to the filter, so its refusal needs a separate check.
std::string KeptBindings(sltLayoutBindingFilter& filter, const oxVector<sltLayoutEntryBinding*>& bindings)
{
    std::string out;
    for (u32 i = 0; i < bindings.size(); ++i)
        out += bindings[i] && filter.IsAccepted(i) ? '1' : '0';
    return out;
}
} // namespace

// Adds to the shared layout world a fixed tree for the type filter and a way to fill the tag
// filter's request. Most tests here bind entries in a known order, set up a filter, call Prepare
// and then compare the kept string, whose positions are binding indices.
class LayoutChoiceFilter : public sltLayoutChoiceWorld
{
protected:
    // A sub-layout with a TREE and a FURNITURE child, a top-level TRACK,
    // JUNCTION, TREE and PLUG, and a null slot.
    oxVector<sltLayoutEntryBinding*> KindTree()
    {
        oxVector<sltLayoutEntryBinding*> bindings;
        sltLayoutEntryBinding* sub = Bind(bindings, SubLayout(sltELayoutDefinitionFilterType_MAXIMUM));
        Bind(bindings, Entry(sltELayoutEntryType_TREE), sub);
        Bind(bindings, Entry(sltELayoutEntryType_FURNITURE), sub);
        Bind(bindings, Entry(sltELayoutEntryType_TRACK));
        Bind(bindings, Entry(sltELayoutEntryType_JUNCTION));
        Bind(bindings, Entry(sltELayoutEntryType_TREE));
        Bind(bindings, Entry(sltELayoutEntryType_PLUG));
        // The null goes last, at index 7, so a loop over the real bindings can stop one short of
        // the size.
        bindings.push_back(nullptr);
        return bindings;
    }
    // Appends to whatever the request already holds, so a test can call it once per mode. It has
    // to run before Prepare. The last constructor argument leaves the record inexact, so it can
    // concern related tags as well as its own.
    void AddRecords(sltLayoutTagFilter& filter, const std::vector<const char*>& tags, s32 mode = kTagOptional)
    {
        for (const char* tag : tags)
            filter.GetRequest().push_back(ctTagRequest(Tag(tag), mode, false));
    }
};

TEST_F(LayoutChoiceFilter, TypeFilterByKind)
{
    struct Case
    {
        const char* name;
        // Held as a plain number so the table can carry 2, which is neither of the two modes the
        // other cases use.
        s32 mode;
        std::vector<sltELayoutEntryType> types;
        const char* kept; // sub, tree, furniture, track, junction, tree, plug, null
    };
    // The sub-layout stays in each case, whether or not its kind is listed, so its children are
    // judged by their own kinds. INCLUDE [TREE] gives 11000100: index 0 is the sub-layout, 1 and 5
    // are the trees. Mode 2 refuses even the listed TREE, the same result as an empty INCLUDE.
    const std::vector<Case> cases = {
        {"INCLUDE [TREE]", sltELayoutTypeFilterMode_INCLUDE, {sltELayoutEntryType_TREE}, "11000100"},
        {"EXCLUDE [TRACK, JUNCTION]",
         sltELayoutTypeFilterMode_EXCLUDE,
         {sltELayoutEntryType_TRACK, sltELayoutEntryType_JUNCTION},
         "11100110"},
        {"EXCLUDE []", sltELayoutTypeFilterMode_EXCLUDE, {}, "11111110"},
        {"INCLUDE []", sltELayoutTypeFilterMode_INCLUDE, {}, "10000000"},
        {"mode 2", 2, {sltELayoutEntryType_TREE}, "10000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const oxVector<sltLayoutEntryBinding*> bindings = KindTree();
        sltLayoutTypeFilter filter((sltELayoutTypeFilterMode)c.mode, c.types);
        ASSERT_TRUE(filter.Prepare(bindings));
        EXPECT_EQ(c.kept, KeptBindings(filter, bindings));
        // Asking by pointer must agree with asking by index. The bound i + 1 < size skips the
        // final null and cannot wrap on an empty vector, as size - 1 would.
        for (u32 i = 0; i + 1 < bindings.size(); ++i)
            EXPECT_EQ(c.kept[i] == '1', filter.IsBindingAccepted(bindings[i])) << i;
        EXPECT_FALSE(filter.IsBindingAccepted(nullptr));
    }
}

TEST_F(LayoutChoiceFilter, OnlyOneKeepsTheFirstBestChild)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> requested;
        std::vector<std::vector<const char*>> children;
        const char* kept; // parent, then the children
    };
    // The best score wins and a tie goes to the child bound first, but if no child has a tag, all
    // of them stay. For a Res request, Res scores kZone + 1 and its parent Zone scores depth 0
    // plus 1, so they tie and the first wins. In the last case Com gets kZone - 1, as no record
    // concerns it, and loses to ResLow with kZone.
    const std::vector<Case> cases = {
        {"s, lower, higher: the third", {"ResLow"}, {{"Res"}, {"Com"}, {"ResLow", "Old"}}, "1001"},
        {"equal scores: the first", {"ResLow"}, {{"ResLow"}, {"ResLow"}}, "110"},
        {"no tags: all", {"ResLow"}, {{}, {}, {}}, "1111"},
        {"one tagged: that one", {}, {{}, {"Old"}, {}}, "1010"},
        {"lower, higher, equal: the second", {"Res"}, {{"Com"}, {"Res"}, {"Res"}}, "1010"},
        {"A against A's parent: the first", {"Res"}, {{"Res"}, {"Zone"}}, "110"},
        {"unconcerned against below-requested: the second", {"Res"}, {{"Com"}, {"ResLow"}}, "101"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        oxVector<sltLayoutEntryBinding*> bindings;
        sltLayoutEntryBinding* parent = Bind(bindings, SubLayout(kTagOnlyOne));
        for (const std::vector<const char*>& tags : c.children)
            Bind(bindings, Entry(sltELayoutEntryType_TREE, tags), parent);
        sltLayoutTagFilter filter;
        AddRecords(filter, c.requested);
        ASSERT_TRUE(filter.Prepare(bindings));
        EXPECT_EQ(c.kept, KeptBindings(filter, bindings));
    }
}

TEST_F(LayoutChoiceFilter, TagScoreOfEntries)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> requested;
        std::vector<const char*> tags;
        u32 score;
    };
    // A tag adds its family's weight unless the tag before it is of the same family. Old, X, New
    // therefore counts kStyle twice, while Old, New, X counts it once. Without a request, each of
    // the three tags is unconcerned and costs one, hence the - 3u.
    const std::vector<Case> cases = {
        {"[X, Y, X'] adds X's family twice", {}, {"Old", "X", "New"}, kStyle + kMisc + kStyle - 3u},
        {"[X, X', Y] adds it once", {}, {"Old", "New", "X"}, kStyle + kMisc - 3u},
        {"requested tag: its depth", {"ResLow"}, {"ResLow"}, kZone + 2u},
        {"above a requested tag: depth + 1", {"ResLow"}, {"Res"}, kZone + 2u},
        {"below a requested tag: nothing", {"ResLow"}, {"ResLowA"}, kZone},
        {"no record concerns it: one less", {"ResLow"}, {"Com"}, kZone - 1u},
        {"untagged", {"Res"}, {}, 0u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sltLayoutTagFilter filter;
        AddRecords(filter, c.requested);
        // Scoring an entry needs the request prepared but no bindings, so an empty vector will do.
        ASSERT_TRUE(filter.Prepare({}));
        EXPECT_EQ(c.score, filter.GetEntryScore(*Entry(sltELayoutEntryType_TREE, c.tags)));
    }
}

TEST_F(LayoutChoiceFilter, AllTagsTestsTakeTheirChildrenAlong)
{
    struct Case
    {
        const char* name;
        sltELayoutDefinitionFilterType filter;
        std::vector<const char*> subTags;
        std::vector<const char*> optional;
        std::vector<const char*> excluded;
        const char* kept; // sub, its two children, a grandchild below the first (a sub-layout)
    };
    // An Optional record names a tag, an Exclude record does not. So when Old is merely excluded,
    // ALL_TAGS_PRESENT falls and ALL_TAGS_MISSING stays. An untagged sub-layout has no tag that
    // could be absent, so ALL_TAGS_PRESENT holds for it.
    const std::vector<Case> cases = {
        {"ALL_TAGS_PRESENT untagged stays", kTagAllPresent, {}, {}, {}, "1111"},
        {"ALL_TAGS_PRESENT all named stays", kTagAllPresent, {"Old", "X"}, {"X", "Old"}, {}, "1111"},
        {"ALL_TAGS_PRESENT named by Exclude only falls", kTagAllPresent, {"Old"}, {}, {"Old"}, "0000"},
        {"ALL_TAGS_PRESENT one unnamed falls", kTagAllPresent, {"Old", "X"}, {"Old"}, {}, "0000"},
        {"ALL_TAGS_MISSING named by the second of three falls",
         kTagAllMissing,
         {"Old"},
         {"Res", "Old", "X"},
         {},
         "0000"},
        {"ALL_TAGS_MISSING named by none stays", kTagAllMissing, {"Old"}, {"Res", "New", "X"}, {}, "1111"},
        {"ALL_TAGS_MISSING named by Exclude only stays", kTagAllMissing, {"Old"}, {}, {"Old"}, "1111"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        oxVector<sltLayoutEntryBinding*> bindings;
        // This parent puts the tested sub-layout below the top level. It must stay when that
        // sub-layout falls, hence the leading 1 in the expected string.
        sltLayoutEntryBinding* parent = Bind(bindings, Entry(sltELayoutEntryType_DUMMY));
        sltLayoutEntryBinding* sub = Bind(bindings, SubLayout(c.filter, c.subTags), parent);
        // A nested sub-layout with a child of its own shows that a fall reaches past the direct
        // children.
        sltLayoutEntryBinding* child = Bind(bindings, SubLayout(sltELayoutDefinitionFilterType_MAXIMUM), sub);
        // The New tag is requested in one case and not in the others, yet this child shares the
        // fate of the sub-layout above it.
        Bind(bindings, Entry(sltELayoutEntryType_FURNITURE, {"New"}), sub);
        Bind(bindings, Entry(sltELayoutEntryType_TREE), child);
        sltLayoutTagFilter filter;
        AddRecords(filter, c.optional);
        AddRecords(filter, c.excluded, kTagExclude);
        ASSERT_TRUE(filter.Prepare(bindings));
        EXPECT_EQ(std::string("1") + c.kept, KeptBindings(filter, bindings));
    }
}

TEST_F(LayoutChoiceFilter, TopLevelFallsOnlyByItsOwnTest)
{
    // Top-level bindings do not compete, so Com stays beside the better scoring Res. With Res
    // requested, index 3 falls because X is not named, index 4 falls because Res is, and index 5
    // stays because New is not: 111001.
    oxVector<sltLayoutEntryBinding*> bindings;
    Bind(bindings, Entry(sltELayoutEntryType_TREE, {"Com"}));
    Bind(bindings, SubLayout(kTagOnlyOne, {"Old"}));
    Bind(bindings, Entry(sltELayoutEntryType_TREE, {"Res"}));
    Bind(bindings, SubLayout(kTagAllPresent, {"X"}));
    Bind(bindings, SubLayout(kTagAllMissing, {"Res"}));
    Bind(bindings, SubLayout(kTagAllMissing, {"New"}));
    sltLayoutTagFilter filter;
    AddRecords(filter, {"Res"});
    ASSERT_TRUE(filter.Prepare(bindings));
    EXPECT_EQ("111001", KeptBindings(filter, bindings));
}

TEST_F(LayoutChoiceFilter, TagFilterRestoresCloneIndexAndRefusesNull)
{
    oxVector<sltLayoutEntryBinding*> bindings;
    sltLayoutEntryBinding* parent = Bind(bindings, SubLayout(kTagOnlyOne));
    Bind(bindings, Entry(sltELayoutEntryType_TREE, {"Res"}), parent);
    Bind(bindings, Entry(sltELayoutEntryType_TREE, {"ResLow"}), parent);
    bindings.push_back(nullptr);
    // Distinct values, 1000, 1007 and 1014, make an index that Prepare left changed or swapped
    // show up below. The bound of 3 leaves out the null slot.
    for (u32 i = 0; i < 3; ++i)
        bindings[i]->SetCloneIndex(1000u + i * 7u);
    sltLayoutTagFilter filter;
    AddRecords(filter, {"Res", "X"});
    ASSERT_TRUE(filter.Prepare(bindings));
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(1000u + i * 7u, bindings[i]->GetCloneIndex()) << i;
    // Res scores kZone + 1 as the requested tag, while ResLow lies below it and gets the bare
    // kZone.
    EXPECT_EQ("1100", KeptBindings(filter, bindings));
    // Asked directly, because KeptBindings does not pass a null slot on to the filter.
    EXPECT_FALSE(filter.IsAccepted(3));
    EXPECT_FALSE(filter.IsBindingAccepted(nullptr));
    // One match computation per distinct tag.
    EXPECT_EQ(2u, filter.GetMatchComputations());
    // Reset, then a new fill and Prepare: the other child wins.
    ASSERT_TRUE(filter.Reset());
    // Both children now lie above the requested tag, and the deeper one scores more: kZone + 3 for
    // ResLow against kZone + 2 for Res.
    AddRecords(filter, {"ResLowA"});
    ASSERT_TRUE(filter.Prepare(bindings));
    EXPECT_EQ("1010", KeptBindings(filter, bindings));
}
