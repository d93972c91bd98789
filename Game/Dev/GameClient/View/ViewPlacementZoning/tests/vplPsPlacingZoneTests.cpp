/*
 * Creates vplPsPlacingZone sections from short XML texts or from the world's prototype files and
 * checks their categories, candidates, merging and construction costs. Categories, tag searches
 * and prototypes are parallel lists: the same index in GetCategories, GetTagSearches and
 * GetPrototypes means the same category, and after Create index 0 is the unnamed default one.
 * Explicit files and tag-search results stay apart in the section and come together only when
 * candidates are asked for, which is why several tests look at both. Tags and prototypes are
 * compared by address, with the world as the common source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagSearch.h"
#include "mpBaseVariable.h"
#include "mpPropertySet.h"

namespace
{
struct PlacingZoneSection : ::testing::Test
{
    // Expected values are pointers from this call, so the tests depend on the world handing out
    // the same object for a file as it gave the section.
    ceEntityPrototype* Load(const char* file) { return world.m_oEntities.GetPrototype(file); }
    // A section created from the text of a section element.
    std::unique_ptr<vplPsPlacingZone> FromText(const std::string& text)
    {
        // The document ends with this function while the section lives on, so the section must
        // have taken what it needs by the time Create returns.
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str()));
        auto section = std::make_unique<vplPsPlacingZone>();
        EXPECT_TRUE(section->Create(&document, document.GetFirstChild()));
        return section;
    }
    // The placement options: the parsed text itself is the section element.
    std::unique_ptr<vplPsPlacingZone> FromOptions(const std::string& text)
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str()));
        auto section = std::make_unique<vplPsPlacingZone>();
        // With the document itself as the element, top-level elements such as DefaultPrototype
        // count as children of the section, and the text needs no enclosing element.
        EXPECT_TRUE(section->Create(&document, &document));
        return section;
    }
    ctTag* Tag(const char* name) { return world.m_oTags.GetTag(name); }
    ctTagSearch Search(std::vector<ctTagRequest> requests)
    {
        ctTagSearch search;
        for (const ctTagRequest& request : requests)
            search.m_vRequest.push_back(request);
        return search;
    }
    // A missing path, a missing variable or a value that is not a u32 records a failure naming the
    // path and returns 0; the calling test goes on.
    u32 Parameter(vplPsPlacingZone& section, const char* path)
    {
        mpProperty* node = section.GetParameters()->FindByPath(path);
        mpBaseVariable* variable = node ? node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
        u32 value = 0;
        EXPECT_TRUE(variable && variable->GetAsU32(value)) << path;
        return value;
    }
    std::vector<unsigned char> Write(vplPsPlacingZone& section)
    {
        auto out = vplPlacementWorld::Writer();
        EXPECT_TRUE(section.Serialize(*out));
        return vplPlacementWorld::Bytes(*out);
    }

    vplPlacementWorld world;
};

constexpr s32 INC = ctTagRequest::ctETagMode_INCLUDE;
constexpr s32 EXC = ctTagRequest::ctETagMode_EXCLUDE;
constexpr s32 OPT = ctTagRequest::ctETagMode_OPTIONAL;
} // namespace

// Create adds the unnamed category even when the element is empty, so index 0 can be used without
// a check. Asking for the first prototype gives null both for a category without candidates and
// for an unknown one.
TEST_F(PlacingZoneSection, EmptySectionHasTheDefaultCategoryOnly)
{
    auto section = FromText("<PlacingZone/>");
    ASSERT_EQ(1u, section->GetCategories().GetCount());
    EXPECT_STREQ("", section->GetCategories()[0].m_sCategory.c_str());
    EXPECT_TRUE(section->GetTagSearches()[0].empty());
    EXPECT_TRUE(section->GetPrototypes()[0].empty());
    EXPECT_EQ(nullptr, section->GetFirstPrototype(""));
    EXPECT_EQ(nullptr, section->GetFirstPrototype("Shops"));
}

TEST_F(PlacingZoneSection, DelegateOptionTextOffersItsPrototype)
{
    auto section = FromOptions("<DefaultPrototype>plain.class</DefaultPrototype>");
    ASSERT_EQ(1u, section->GetCategories().GetCount());
    EXPECT_EQ(Load("plain.class"), section->GetFirstPrototype(""));
}

TEST_F(PlacingZoneSection, DesignFileCategories)
{
    ceEntityPrototype* zone = Load("zone.class");
    ASSERT_NE(nullptr, zone);
    // GetSection returns the general section type; the cast also checks that the prototype holds a
    // section of the expected class under this id.
    auto* section = dynamic_cast<vplPsPlacingZone*>(zone->GetSection(sbEPrototypeSection_PLACINGZONE, false));
    ASSERT_NE(nullptr, section);
    const vplzResultList& categories = section->GetCategories();
    // "Shops" and "shops" are one category; the second element reset its record.
    ASSERT_EQ(3u, categories.GetCount());
    EXPECT_STREQ("", categories[0].m_sCategory.c_str());
    EXPECT_STREQ("shops", categories[1].m_sCategory.c_str());
    // The reset puts the priority back to its default, but the index stays: the category keeps its
    // place at 1, ahead of Parks.
    EXPECT_EQ(0u, categories[1].m_uPriority);
    EXPECT_STREQ("Parks", categories[2].m_sCategory.c_str());
    EXPECT_FALSE(categories[2].m_bAggregateTags);
    // The missing default prototype is left out.
    ASSERT_EQ(1u, section->GetPrototypes()[0].size());
    EXPECT_EQ(Load("plain.class"), section->GetPrototypes()[0][0]);
    ASSERT_EQ(2u, section->GetPrototypes()[1].size());
    EXPECT_EQ(Load("placed.class"), section->GetPrototypes()[1][0]);
    EXPECT_EQ(Load("numbered.class"), section->GetPrototypes()[1][1]);
    EXPECT_EQ(1u, section->GetTagSearches()[0].size());
    EXPECT_EQ(1u, section->GetTagSearches()[1].size());
    EXPECT_EQ(30u, Parameter(*section, "SnapDistance"));
    // The lookup ignores case and returns the index shared by the parallel lists, or -1 for an
    // unknown name.
    EXPECT_EQ(1, section->FindCategory("SHOPS"));
    EXPECT_EQ(-1, section->FindCategory("Gardens"));

    // Candidates: tag-search results first, then the explicit files, each once.
    vplzResultList result;
    section->FillAllResults(result);
    ASSERT_EQ(3u, result.GetCount());
    ASSERT_EQ(1u, result[0].m_vpPrototypes.size());
    EXPECT_EQ(Load("plain.class"), result[0].m_vpPrototypes[0]);
    // The explicit files are placed, then numbered. The tag search finds numbered, so that one
    // moves to the front and is not repeated when the files are added: numbered, placed.
    ASSERT_EQ(2u, result[1].m_vpPrototypes.size());
    EXPECT_EQ(Load("numbered.class"), result[1].m_vpPrototypes[0]);
    EXPECT_EQ(Load("placed.class"), result[1].m_vpPrototypes[1]);
    // Follows the candidate order and not the file list, whose first entry is placed.class.
    EXPECT_EQ(Load("numbered.class"), section->GetFirstPrototype("Shops"));
}

TEST_F(PlacingZoneSection, CategoryElementRules)
{
    // m_uCount includes the unnamed category, so 2 means one added by the text. The remaining
    // values describe that second category; a null m_pSecondName marks the row that has none.
    struct Case
    {
        const char* m_pName;
        const char* m_pText;
        u32 m_uCount;
        const char* m_pSecondName;
        u32 m_uMin, m_uMax;
        size_t m_uPrototypes;
    };
    // Min 5 with Max 2 gives 5 and 5, but Max 2 alone stays 2, so an unset minimum does not raise
    // the maximum. CategoryX still adds a category, yet neither its name Foo, its Min of 3 nor its
    // file ends up there.
    const Case cases[] = {
        {"max raised to min", "<Z><Category Min=\"5\" Max=\"2\">A</Category></Z>", 2, "A", 5, 5, 0},
        {"max alone kept", "<Z><Category Max=\"2\">A</Category></Z>", 2, "A", vplzCoZonePrototypeResult::E_NONE, 2, 0},
        {"other letters reset the record",
         "<Z><CategoryX Min=\"3\">Foo<PrototypeFile>plain.class</PrototypeFile></CategoryX></Z>", 2, "",
         vplzCoZonePrototypeResult::E_NONE, vplzCoZonePrototypeResult::E_NONE, 0},
        {"prototype files of a category",
         "<Z><Category>A<PrototypeFile>plain.class</PrototypeFile><PrototypeFile>gone.class</PrototypeFile></"
         "Category></Z>",
         2, "A", vplzCoZonePrototypeResult::E_NONE, vplzCoZonePrototypeResult::E_NONE, 1},
        {"an empty tag search still counts", "<Z><TagSearch/></Z>", 1, nullptr, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        auto section = FromText(c.m_pText);
        ASSERT_EQ(c.m_uCount, section->GetCategories().GetCount());
        if (!c.m_pSecondName)
        {
            // The search has no requests but takes up an entry in the list all the same.
            EXPECT_EQ(1u, section->GetTagSearches()[0].size());
            continue;
        }
        const vplzCoZonePrototypeResult& second = section->GetCategories()[1];
        EXPECT_STREQ(c.m_pSecondName, second.m_sCategory.c_str());
        EXPECT_EQ(c.m_uMin, second.m_uMin);
        EXPECT_EQ(c.m_uMax, second.m_uMax);
        EXPECT_EQ(c.m_uPrototypes, section->GetPrototypes()[1].size());
    }
}

// Each row merges one source request into a target search. When the two cancel out, the related
// target entry is removed and the source is not added either; otherwise the source is appended at
// the end.
TEST_F(PlacingZoneSection, MergeTagRequestTable)
{
    struct Entry
    {
        const char* m_pTag;
        s32 m_iMode;
    };
    struct Case
    {
        const char* m_pName;
        std::vector<Entry> m_Target;
        Entry m_Source;
        std::vector<Entry> m_Expected;
    };
    // House is a more specific tag under Building. The outcome depends on which side holds which:
    // House INC merged into Building INC leaves nothing, while Building INC merged into House INC
    // keeps both. The same goes for modes on one tag: OPT into INC keeps both, INC into OPT leaves
    // neither.
    const std::vector<Case> cases = {
        {"exclude over include leaves neither", {{"House", INC}}, {"House", EXC}, {}},
        {"optional over include keeps both", {{"House", INC}}, {"House", OPT}, {{"House", INC}, {"House", OPT}}},
        {"the same entry is appended again", {{"House", INC}}, {"House", INC}, {{"House", INC}, {"House", INC}}},
        {"include over exclude leaves neither", {{"House", EXC}}, {"House", INC}, {}},
        {"optional over optional", {{"House", OPT}}, {"House", OPT}, {{"House", OPT}, {"House", OPT}}},
        {"include over optional", {{"House", OPT}}, {"House", INC}, {}},
        {"specific include under an include", {{"Building", INC}}, {"House", INC}, {}},
        {"specific optional under an include",
         {{"Building", INC}},
         {"House", OPT},
         {{"Building", INC}, {"House", OPT}}},
        {"specific include under an optional",
         {{"Building", OPT}},
         {"House", INC},
         {{"Building", OPT}, {"House", INC}}},
        {"specific optional under an exclude",
         {{"Building", EXC}},
         {"House", OPT},
         {{"Building", EXC}, {"House", OPT}}},
        {"general include over a specific include",
         {{"House", INC}},
         {"Building", INC},
         {{"House", INC}, {"Building", INC}}},
        {"general exclude over a specific exclude", {{"House", EXC}}, {"Building", EXC}, {}},
        {"general include over a specific exclude",
         {{"House", EXC}},
         {"Building", INC},
         {{"House", EXC}, {"Building", INC}}},
        {"unrelated tags", {{"House", INC}}, {"Park", EXC}, {{"House", INC}, {"Park", EXC}}},
        {"empty target", {}, {"Park", OPT}, {{"Park", OPT}}},
        {"only the related entry goes", {{"Park", INC}, {"House", INC}}, {"House", EXC}, {{"Park", INC}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        std::vector<ctTagRequest> target;
        for (const Entry& e : c.m_Target)
            target.emplace_back(Tag(e.m_pTag), e.m_iMode, true);
        ctTagSearch t = Search(target);
        ctTagSearch s = Search({ctTagRequest(Tag(c.m_Source.m_pTag), c.m_Source.m_iMode, false)});
        // The first argument is changed in place; the second is the request being merged in.
        vplPsPlacingZone::MergeTagRequest(t, s);
        // An assertion, because the loop below indexes the merged requests by the expected count.
        // The order is compared too.
        ASSERT_EQ(c.m_Expected.size(), t.GetRequests().size());
        for (size_t i = 0; i < c.m_Expected.size(); ++i)
        {
            EXPECT_EQ(Tag(c.m_Expected[i].m_pTag), t.GetRequests()[i].m_pTag) << i;
            EXPECT_EQ(c.m_Expected[i].m_iMode, t.GetRequests()[i].m_eMode) << i;
        }
    }
}

// The first argument supplies the base and the second is laid over it, matched by category name
// and not by index.
TEST_F(PlacingZoneSection, MergeOfSections)
{
    auto zone =
        FromText("<Z><TagSearch><Request>House</Request></TagSearch>"
                 "<Category>Shops<TagSearch><Request>Shop</Request></TagSearch></Category>"
                 "<Category AggregateTags=\"false\">Parks<TagSearch><Request>Park</Request></TagSearch></Category>"
                 "<Parameters><SnapDistance Type=\"u32\">30</SnapDistance></Parameters></Z>");
    auto options = FromText("<Z><TagSearch><Request Type=\"EXCLUDE\">House</Request></TagSearch>"
                            "<Category>Parks<PrototypeFile>plain.class</PrototypeFile></Category>"
                            "<Category>Gardens</Category></Z>");
    vplPsPlacingZone merged;
    ASSERT_TRUE(merged.Merge(zone.get(), options.get()));
    // Unnamed, Shops and Parks come from the zone; Parks of the options joins the existing one and
    // Gardens is appended, giving 4 with Gardens at index 3.
    ASSERT_EQ(4u, merged.GetCategories().GetCount());
    EXPECT_STREQ("Gardens", merged.GetCategories()[3].m_sCategory.c_str());
    // The empty-named source category merges into every aggregating category.
    EXPECT_TRUE(merged.GetTagSearches()[0][0].GetRequests().empty());
    // The options have no Shops category, so the added request comes from their unnamed one: House
    // EXC is unrelated to Shop and is appended behind it.
    const auto& shops = merged.GetTagSearches()[1][0].GetRequests();
    ASSERT_EQ(2u, shops.size());
    EXPECT_EQ(Tag("Shop"), shops[0].m_pTag);
    EXPECT_EQ(Tag("House"), shops[1].m_pTag);
    EXPECT_EQ(EXC, shops[1].m_eMode);
    // Parks does not aggregate: its search is untouched and it takes no prototype.
    ASSERT_EQ(1u, merged.GetTagSearches()[2].size());
    EXPECT_EQ(1u, merged.GetTagSearches()[2][0].GetRequests().size());
    EXPECT_TRUE(merged.GetPrototypes()[2].empty());
    // The options define no parameters, so the zone's value of 30 remains.
    EXPECT_EQ(30u, Parameter(merged, "SnapDistance"));

    auto overriding = FromText("<Z><Parameters><SnapDistance Type=\"u32\">10</SnapDistance></Parameters></Z>");
    vplPsPlacingZone second;
    ASSERT_TRUE(second.Merge(zone.get(), overriding.get()));
    // Both sections set SnapDistance here, 30 and 10, and the second argument wins.
    EXPECT_EQ(10u, Parameter(second, "SnapDistance"));

    vplPsPlacingZone single;
    // With one side null the result equals the other side. It also shows that the earlier merges
    // left the zone unchanged: still 3 categories and 30.
    ASSERT_TRUE(single.Merge(nullptr, zone.get()));
    EXPECT_EQ(3u, single.GetCategories().GetCount());
    EXPECT_EQ(30u, Parameter(single, "SnapDistance"));
    vplPsPlacingZone none;
    EXPECT_TRUE(none.Merge(nullptr, nullptr));
    // Merging two nulls succeeds but does not add the unnamed category as Create does, so index 0
    // must not be used on such a section.
    EXPECT_EQ(0u, none.GetCategories().GetCount());
}

TEST_F(PlacingZoneSection, OptionalAndCollectedTags)
{
    auto section = FromText("<Z><TagSearch><Request>House</Request><Request>Park</Request>"
                            "<Request Type=\"EXCLUDE\">Shop</Request></TagSearch></Z>");
    ctTagContainer tags;
    section->CollectTags(tags);
    // Only the included tags are collected, in request order; the excluded Shop is left out.
    ASSERT_EQ(2u, tags.GetTags().size());
    EXPECT_EQ(Tag("House"), tags.GetTags()[0]);
    EXPECT_EQ(Tag("Park"), tags.GetTags()[1]);
    // Turns included requests for tags under the given one into optional ones. House lies under
    // Building and changes; Park does not, and the excluded Shop stays excluded.
    section->ApplyOptionalTags("Building");
    const auto& requests = section->GetTagSearches()[0][0].GetRequests();
    EXPECT_EQ(OPT, requests[0].m_eMode);
    EXPECT_EQ(INC, requests[1].m_eMode);
    EXPECT_EQ(EXC, requests[2].m_eMode);
}

TEST_F(PlacingZoneSection, ExplicitConstructionCostCountsFilesOnly)
{
    auto section = FromText("<Z><DefaultPrototype>cost_a.class</DefaultPrototype>"
                            "<DefaultPrototype>plain.class</DefaultPrototype>"
                            "<TagSearch><Request>House</Request></TagSearch>"
                            "<Category>Shops<PrototypeFile>cost_b.class</PrototypeFile>"
                            "<PrototypeFile>cost_a.class</PrototypeFile></Category></Z>");
    // cost_b is also found by the House search, which is not counted.
    EXPECT_DOUBLE_EQ(450.5, section->GetExplicitConstructionCost());
    EXPECT_DOUBLE_EQ(0.0,
                     FromText("<Z><TagSearch><Request>House</Request></TagSearch></Z>")->GetExplicitConstructionCost());
}

TEST_F(PlacingZoneSection, EstimatedConstructionCostCountsEveryCandidateOfEveryGroup)
{
    const struct
    {
        const char* what;
        const char* text;
        f64 cost;
    } rows[] = {
        {"explicit files of two groups, one without conditions",
         "<Z><DefaultPrototype>cost_a.class</DefaultPrototype><DefaultPrototype>plain.class</DefaultPrototype>"
         "<Category>Shops<PrototypeFile>cost_b.class</PrototypeFile></Category></Z>",
         350.5},
        // The House search finds cost_b (250.5) and plain (nothing) among the loaded prototypes.
        {"a tag search's results count too",
         "<Z><DefaultPrototype>cost_a.class</DefaultPrototype><DefaultPrototype>plain.class</DefaultPrototype>"
         "<TagSearch><Request>House</Request></TagSearch>"
         "<Category>Shops<PrototypeFile>cost_b.class</PrototypeFile></Category></Z>",
         601.0},
        {"a file that does not load adds nothing", "<Z><DefaultPrototype>missing.class</DefaultPrototype></Z>", 0.0},
        {"no candidate", "<Z/>", 0.0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_DOUBLE_EQ(row.cost, FromText(row.text)->GetEstimatedConstructionCost());
    }
}

TEST_F(PlacingZoneSection, TheSimulationsCostEntryAnswersForAPrototypeWithAPlacingZone)
{
    // Two groups costing 100 and 50, one candidate without conditions.
    f64 cost = -1.0;
    EXPECT_TRUE(vplPsPlacingZone::s_LinkEstimatedCost(Load("zone_cost.class"), cost));
    EXPECT_DOUBLE_EQ(150.0, cost);
    // Set back to a value no cost would have, so the last check can tell that neither failing call
    // wrote to it.
    cost = -1.0;
    // The answer is false for a prototype without a placing zone, even though cost_a has a cost of
    // its own, and for a null prototype.
    EXPECT_FALSE(vplPsPlacingZone::s_LinkEstimatedCost(Load("cost_a.class"), cost));
    EXPECT_FALSE(vplPsPlacingZone::s_LinkEstimatedCost(nullptr, cost));
    EXPECT_DOUBLE_EQ(-1.0, cost);
}
