// Layout search by tags: scores, thresholds, best-only answers and the
// request order that keys the search cache.
#include "ctTagContainer.h"
#include "sltLayoutChoiceWorld.h"
#include "sltLayoutSearch.h"

namespace
{
using SearchMode = ctTagRequest::ctETagMode;
constexpr SearchMode kSearchInclude = ctTagRequest::ctETagMode_INCLUDE;
constexpr SearchMode kSearchExclude = ctTagRequest::ctETagMode_EXCLUDE;
constexpr SearchMode kSearchOptional = ctTagRequest::ctETagMode_OPTIONAL;
} // namespace

// Builds search requests in two ways: Request takes hand-written records with their mode and
// exactness, while Built goes through a tag container and yields Optional, inexact records. The
// tests evaluate a request into a result and compare the answer with the candidates, or compare
// requests with each other.
class LayoutChoiceSearch : public sltLayoutChoiceWorld
{
protected:
    struct Record
    {
        const char* tag;
        SearchMode mode;
        bool exact;
    };
    sltLayoutSearchRequest Request(const std::vector<Record>& records, const oxVector<sltLayoutDefinition*>& candidates,
                                   bool bestOnly)
    {
        oxVector<ctTagRequest> list;
        for (const Record& r : records)
            list.push_back(ctTagRequest(Tag(r.tag), r.mode, r.exact));
        // Set receives a finished list, so the records are sorted first; otherwise two requests
        // with the same records could differ by order alone.
        sltLayoutSearchRequest::s_SortRecords(list);
        sltLayoutSearchRequest request;
        request.Set(list, candidates, bestOnly);
        return request;
    }
    sltLayoutSearchRequest Built(const std::vector<const char*>& tags, const oxVector<sltLayoutDefinition*>& candidates,
                                 bool bestOnly)
    {
        ctTagContainer container;
        container.SetTags(Tags(tags));
        sltLayoutSearchRequest request;
        // Tags can be passed in unsorted, as Build puts the records in order of family weight
        // itself.
        request.Build(container, candidates, bestOnly);
        return request;
    }
};

TEST_F(LayoutChoiceSearch, ScoresFollowFamiliesAndDepths)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> requested; // Optional, not exact
        // Tags are separated by semicolons; an empty string means untagged.
        const char* candidateTags;
        u32 score;
    };
    // In Style;Old;New the family weight counts once and each requested tag adds its depth of 1,
    // giving kStyle + 3. Res, as parent of the requested ResLow, adds its depth 1 plus 1, the same
    // 2 as ResLow itself. Unlike in the tag filter's entry scores, an unconcerned tag costs
    // nothing here: Com stays at kZone, not kZone - 1.
    const std::vector<Case> cases = {
        {"no records: the family weight", {}, "Old", kStyle},
        {"no records: two families", {}, "Res;Old", kZone + kStyle},
        {"no records: untagged", {}, "", 0u},
        {"requested tag of depth 2", {"ResLow"}, "ResLow", 2u + kZone},
        {"child of the requested tag", {"ResLow"}, "ResLowA", kZone},
        {"parent of the requested tag", {"ResLow"}, "Res", 2u + kZone},
        {"unrelated tag of the family", {"ResLow"}, "Com", kZone},
        {"three second-family tags", {"Old", "New", "Style"}, "Style;Old;New", kStyle + 3u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sltLayoutDefinition* definition = Definition(c.candidateTags);
        const sltLayoutSearchRequest request = Built(c.requested, {definition}, false);
        sltLayoutSearchResult result;
        result.Evaluate(request);
        EXPECT_EQ(c.score, result.ScoreDefinition(definition));
        // These requests hold neither Include nor Exclude records, so the candidate stays in the
        // answer even with a score of 0.
        ASSERT_EQ(1u, result.GetDefinitions().size());
    }
}

TEST_F(LayoutChoiceSearch, AnswersInScoreOrder)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> requested;
        std::vector<const char*> candidates;
        bool bestOnly;
        std::vector<u32> answer; // indices into candidates
    };
    // In the second case Com matches no record but still has kZone, which outweighs kStyle + 3.
    // With Res requested and best only, Res scores kZone + 1 and its parent Zone scores depth 0
    // plus 1, so both are answered, while Com and ResLowA stay at kZone and drop out. In the last
    // case Old's family weight lifts the third candidate above Res, as ResLow and Res add the
    // same.
    const std::vector<Case> cases = {
        {"no records: highest families first", {}, {"Old", "Res", "", "X"}, false, {1, 0, 3, 2}},
        {"one first-family tag beats three of the second",
         {"Old", "New", "Style"},
         {"Style;Old;New", "Com"},
         false,
         {1, 0}},
        {"equal scores keep candidate order", {}, {"Old", "Res", "New", "Com"}, false, {1, 3, 0, 2}},
        {"best only: ties in candidate order", {"Res"}, {"Com", "Res", "ResLowA", "Zone"}, true, {1, 3}},
        {"best only: one best", {"ResLow"}, {"Res", "ResLowA", "ResLow;Old"}, true, {2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        oxVector<sltLayoutDefinition*> candidates;
        for (const char* tags : c.candidates)
            candidates.push_back(Definition(tags));
        const sltLayoutSearchRequest request = Built(c.requested, candidates, c.bestOnly);
        sltLayoutSearchResult result;
        result.Evaluate(request);
        oxVector<sltLayoutDefinition*> answer;
        // Fills a vector owned by the caller; the other tests read the result's own list through
        // GetDefinitions.
        result.CopyDefinitions(answer);
        ASSERT_EQ(c.answer.size(), answer.size());
        for (size_t i = 0; i < answer.size(); ++i)
            EXPECT_EQ(candidates[c.answer[i]], answer[i]) << "position " << i;
    }
}

TEST_F(LayoutChoiceSearch, IncludeAndExcludeRecordsReject)
{
    struct Case
    {
        const char* name;
        std::vector<Record> records;
        std::vector<const char*> candidates;
        std::vector<u32> answer;
    };
    // Rejection comes before ranking. Including Res drops Com, and of the two left, Res;Old leads
    // by the weight of Old's family, hence 2, 1. Excluding Old drops Old;Res despite its higher
    // family. An inexact Exclude of Res also hits ResLowA below it, while an exact one hits Res
    // alone. An Optional record just ranks, so New stays behind Old.
    const std::vector<Case> cases = {
        {"missing Include tag", {{"Res", kSearchInclude, false}}, {"Com", "Res", "Res;Old"}, {2, 1}},
        {"Exclude of the tag itself", {{"Old", kSearchExclude, false}}, {"Old;Res", "New"}, {1}},
        {"Exclude of an ancestor", {{"Res", kSearchExclude, false}}, {"ResLowA", "Com"}, {1}},
        {"exact Exclude spares descendants", {{"Res", kSearchExclude, true}}, {"ResLowA", "Res"}, {0}},
        {"excluded required tag answers nothing",
         {{"Res", kSearchInclude, false}, {"Res", kSearchExclude, false}},
         {"Res", "Com", ""},
         {}},
        {"Optional only: every candidate", {{"Old", kSearchOptional, false}}, {"New", "Old"}, {1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        oxVector<sltLayoutDefinition*> candidates;
        for (const char* tags : c.candidates)
            candidates.push_back(Definition(tags));
        const sltLayoutSearchRequest request = Request(c.records, candidates, false);
        sltLayoutSearchResult result;
        result.Evaluate(request);
        const oxVector<sltLayoutDefinition*>& answer = result.GetDefinitions();
        ASSERT_EQ(c.answer.size(), answer.size());
        for (size_t i = 0; i < answer.size(); ++i)
            EXPECT_EQ(candidates[c.answer[i]], answer[i]) << "position " << i;
    }
}

TEST_F(LayoutChoiceSearch, SecondEvaluateComputesNothing)
{
    oxVector<sltLayoutDefinition*> candidates = {Definition("Res;Old"), Definition("Com")};
    const sltLayoutSearchRequest first = Built({"Res", "Old"}, candidates, false);
    // Differs in tags and in best only, so evaluating it afresh would shorten the answer.
    const sltLayoutSearchRequest other = Built({"Com"}, candidates, true);
    sltLayoutSearchResult result;
    result.Evaluate(first);
    // The count must be above zero after the first pass, or its staying the same after the second
    // would prove nothing.
    const u32 computed = result.GetComputedCount();
    EXPECT_GT(computed, 0u);
    // A copy, since a reference would later be compared with itself.
    const oxVector<sltLayoutDefinition*> answer = result.GetDefinitions();
    result.Evaluate(other);
    EXPECT_EQ(computed, result.GetComputedCount());
    EXPECT_EQ(answer, result.GetDefinitions());
    // Evaluating counts neither as a use nor as ageing, so both counters still stand at zero after
    // two calls.
    EXPECT_EQ(0u, result.GetUseCount());
    EXPECT_EQ(0u, result.GetAge());
}

TEST_F(LayoutChoiceSearch, RequestOrder)
{
    // Both definitions are made once and shared by the cases, so two requests differ in their
    // candidates just where the table says so.
    sltLayoutDefinition* a = Definition("Res");
    sltLayoutDefinition* b = Definition("Old");
    struct Case
    {
        const char* name;
        sltLayoutSearchRequest left, right;
        bool equal;
    };
    // In the first case the three tags belong to three families, so sorting by weight alone brings
    // both sides to the same record order. Candidate order, in contrast, is part of the key: a, b
    // and b, a are different requests, in line with ties being answered in candidate order.
    const std::vector<Case> cases = {
        {"tags of other families in another order", Built({"Old", "Res", "X"}, {a, b}, false),
         Built({"X", "Res", "Old"}, {a, b}, false), true},
        {"another candidate order", Built({"Res"}, {a, b}, false), Built({"Res"}, {b, a}, false), false},
        {"best only", Built({"Res"}, {a}, false), Built({"Res"}, {a}, true), false},
        {"fewer records", Built({}, {a, b}, true), Built({"Res"}, {a}, false), false},
        {"another mode", Request({{"Res", kSearchInclude, false}}, {a}, false),
         Request({{"Res", kSearchOptional, false}}, {a}, false), false},
        {"exactness", Request({{"Res", kSearchInclude, false}}, {a}, false),
         Request({{"Res", kSearchInclude, true}}, {a}, false), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.equal, c.left == c.right);
        // Two requests must not each come before the other, or a cache sorted by this order could
        // not find its entries.
        EXPECT_FALSE(c.left < c.right && c.right < c.left);
        // Unequal requests must be ordered one way or the other. If neither came first, a sorted
        // cache would take them for the same key and return the answer of the wrong request.
        if (!c.equal)
            EXPECT_NE(c.left < c.right, c.right < c.left);
        else
            EXPECT_FALSE(c.left < c.right || c.right < c.left);
    }
    // Records of a request are sorted by family weight, highest first.
    const sltLayoutSearchRequest built = Built({"X", "Old", "Res"}, {a}, false);
    ASSERT_EQ(3u, built.GetRecords().size());
    EXPECT_EQ(Tag("Res"), built.GetRecords()[0].m_pTag);
    EXPECT_EQ(Tag("Old"), built.GetRecords()[1].m_pTag);
    EXPECT_EQ(Tag("X"), built.GetRecords()[2].m_pTag);
    EXPECT_EQ(kSearchOptional, built.GetRecords()[0].m_eMode);
    EXPECT_FALSE(built.GetRecords()[0].m_bExact);
}
