// The placement feedback summary: the status, status line and cost line it
// gives an open placement from the state's flags and its feedbacks, the
// feedback order, and the refresh at the end of every placement update.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "oxXML.h"
#include "scnFeedback.h"
#include "vplPlacementFeedbackSummary.h"
#include "vplPlacementManagerFixture.h"

namespace
{
// Widens byte by byte. Going through unsigned char stops bytes above 127 from being sign-extended:
// 0xE9 becomes 0x00E9 and not 0xFFE9. UTF-8 sequences are not decoded, so the test texts should
// stay plain ASCII.
std::u16string SummaryWide(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out.push_back((char16_t)(unsigned char)*p);
    return out;
}

// Builds a definition by parsing XML, as loaded data would be. The texts are inserted without
// escaping, so they must not contain "<" or "&". The caller owns the result and has to keep it
// until the placement holding its feedbacks is closed, since the feedbacks are made from the raw
// pointer.
std::unique_ptr<scnFeedbackDefinition> SummaryDefinition(scnFeedbackHandler* handler, const char* id, const char* type,
                                                         s32 priority, const char* longText, const char* shortText = "")
{
    const std::string body = std::string("<Feedback><ID>") + id + "</ID><Type>" + type + "</Type><Priority>" +
                             std::to_string(priority) + "</Priority><LongText>" + longText + "</LongText><ShortText>" +
                             shortText + "</ShortText></Feedback>";
    oxXML document;
    EXPECT_TRUE(document.Parse(body.c_str()));
    auto definition = std::make_unique<scnFeedbackDefinition>(handler);
    EXPECT_TRUE(definition->Parse(document.GetFirstChild()));
    return definition;
}

struct PlacementFeedbackSummary : vplPlacementManagerFixture
{
    PlacementFeedbackSummary()
    {
        // A key that is not in the map gives an empty text. The summary answers that by showing
        // the key itself behind an "&", as the LOC_UNKNOWN case expects.
        summary.SetLocalizer([this](const char* key) {
            const auto found = texts.find(key);
            return found == texts.end() ? std::u16string() : SummaryWide(found->second.c_str());
        });
    }
    scnFeedbackHandler* Handler()
    {
        EXPECT_FALSE(feedbacks.GetHandlers().empty());
        return feedbacks.GetHandlers().empty() ? nullptr : feedbacks.GetHandlers().front();
    }
    // Opens a placement, then gives the state the flags and the manager the feedbacks.
    void Prepare(bool valid, bool complete, u32 price,
                 std::initializer_list<std::pair<scnFeedbackDefinition*, const char*>> raised)
    {
        Open();
        // The state is filled after Open, and the summary is refreshed directly with no placement
        // update in between. An update would let the tool set the price and validity itself and
        // overwrite the values under test.
        vplPlacementState& state = manager->GetState();
        state.SetValid(valid);
        state.m_bComplete = complete;
        state.m_uPrice = price;
        for (const auto& [definition, text] : raised)
        {
            scnFeedback* feedback = feedbacks.CreateFeedback(definition);
            // On failure this leaves Prepare before the refresh, so the summary would still show
            // its earlier contents.
            ASSERT_NE(nullptr, feedback);
            // The text becomes the single argument of the short text: "%s" with "needs 42" gives
            // "needs 42". A null text leaves the feedback unformatted.
            if (text)
                feedback->Format(1, {scnFeedbackArg(text)});
            manager->AddFeedback(feedback, nullptr);
        }
        summary.Refresh(*manager);
    }

    // LOC_UNKNOWN and the keys LOC_A to LOC_E have no entry on purpose. The map is declared before
    // the summary and so outlives it, because the summary's localizer reads it.
    std::map<std::string, std::string> texts{{"PLCMNT_VALID", "Ready"},
                                             {"PLCMNT_ERROR", "Impossible"},
                                             {"PLCMNT_COST", "Cost %d"},
                                             {"LOC_NO_MONEY", "Not enough money"},
                                             {"LOC_SLOPE", "Steep"}};
    vplPlacementFeedbackSummary summary;
};
} // namespace

TEST_F(PlacementFeedbackSummary, WithoutAnOpenPlacementEverythingIsEmpty)
{
    summary.Refresh(*manager);
    EXPECT_EQ(vplEFeedbackType_NONE, summary.GetStatus());
    EXPECT_STREQ("NONE", summary.GetStatusName());
    EXPECT_EQ(0, summary.GetPrice());
    EXPECT_TRUE(summary.GetStatusText().empty());
    EXPECT_TRUE(summary.GetCostText().empty());
    EXPECT_TRUE(summary.GetKey().IsEmpty());
    EXPECT_TRUE(summary.GetDetail().IsEmpty());
    EXPECT_TRUE(summary.GetSortedGroups().empty());
}

TEST_F(PlacementFeedbackSummary, StatusAndLinesFromTheStateAndItsFeedbacks)
{
    auto money = SummaryDefinition(Handler(), "ERROR_NOT_ENOUGH_MONEY", "ERROR", 0, "LOC_NO_MONEY", "%s");
    auto slope = SummaryDefinition(Handler(), "WARNING_SLOPE", "WARNING", 1, "LOC_SLOPE");
    auto unknown = SummaryDefinition(Handler(), "WARNING_UNKNOWN", "WARNING", 3, "LOC_UNKNOWN");
    // The cost line joins the status text and the cost with " - ", where the cost is PLCMNT_COST
    // filled with the price: "Cost %d" and 42 give "Cost 42". Without a status text the separator
    // goes too. An invalid state is an ERROR even when no error was raised, and then takes
    // PLCMNT_ERROR as its key.
    const struct
    {
        const char* label;
        bool valid, complete;
        std::initializer_list<std::pair<scnFeedbackDefinition*, const char*>> raised;
        vplEFeedbackType status;
        const char* key;
        const char* statusText;
        const char* costText;
    } cases[] = {
        {"complete and valid", true, true, {}, vplEFeedbackType_READY, "PLCMNT_VALID", "Ready", "Ready - Cost 42"},
        {"the money error with its instance text",
         false,
         true,
         {{money.get(), "needs 42"}},
         vplEFeedbackType_ERROR,
         "LOC_NO_MONEY",
         "Not enough money needs 42",
         "Not enough money needs 42 - Cost 42"},
        {"an incomplete valid placement with a warning",
         true,
         false,
         {{slope.get(), nullptr}},
         vplEFeedbackType_WARNING,
         "LOC_SLOPE",
         "Steep",
         "Steep - Cost 42"},
        {"an incomplete valid placement without feedback", true, false, {}, vplEFeedbackType_INFO, "", "", "Cost 42"},
        {"a key without localisation",
         true,
         false,
         {{unknown.get(), nullptr}},
         vplEFeedbackType_WARNING,
         "LOC_UNKNOWN",
         "&LOC_UNKNOWN",
         "&LOC_UNKNOWN - Cost 42"},
        {"invalid without an error feedback",
         false,
         true,
         {},
         vplEFeedbackType_ERROR,
         "PLCMNT_ERROR",
         "Impossible",
         "Impossible - Cost 42"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        Prepare(row.valid, row.complete, 42, row.raised);
        EXPECT_EQ(row.status, summary.GetStatus());
        EXPECT_STREQ(row.key, summary.GetKey().c_str());
        EXPECT_EQ(SummaryWide(row.statusText), summary.GetStatusText());
        EXPECT_EQ(SummaryWide(row.costText), summary.GetCostText());
        EXPECT_EQ(42, summary.GetPrice());
        // Closing ends the row's placement and its feedbacks, so the next row starts from a fresh
        // one.
        manager->ClosePlacement();
    }
}

TEST_F(PlacementFeedbackSummary, ErrorsFirstThenGreaterPriority)
{
    auto info = SummaryDefinition(Handler(), "INFO_A", "INFO", 9, "LOC_A");
    auto low = SummaryDefinition(Handler(), "WARNING_LOW", "WARNING", 1, "LOC_B");
    auto high = SummaryDefinition(Handler(), "WARNING_HIGH", "WARNING", 5, "LOC_C");
    auto error = SummaryDefinition(Handler(), "ERROR_A", "ERROR", -4, "LOC_D");
    auto debug = SummaryDefinition(Handler(), "DEBUG_A", "DEBUG", 50, "LOC_E");
    // The feedbacks are raised out of order and `low` is raised twice. Six feedbacks therefore
    // make five groups.
    Prepare(false, true, 0,
            {{info.get(), nullptr},
             {debug.get(), nullptr},
             {low.get(), nullptr},
             {high.get(), nullptr},
             {low.get(), nullptr},
             {error.get(), nullptr}});
    const auto& sorted = summary.GetSortedGroups();
    ASSERT_EQ(5u, sorted.size());
    // The type outranks the priority: the error leads in spite of its -4, and debug comes last in
    // spite of its 50. Priority decides within a type, so the warning with 5 stands before the one
    // with 1, and both stand before the info with 9.
    const scnFeedbackDefinition* expected[] = {error.get(), high.get(), low.get(), info.get(), debug.get()};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], sorted[i]->first) << i;
    EXPECT_EQ(2u, sorted[2]->second.size()); // both instances in one group
    // The key comes from the first group in the sorted order, here the error's.
    EXPECT_STREQ("LOC_D", summary.GetKey().c_str());
    manager->ClosePlacement();
}

TEST_F(PlacementFeedbackSummary, TheManagerRefreshesItsSummaryOnEveryUpdate)
{
    script.m_fBuildCost = 7.f;
    Open();
    vplPlacementFeedbackSummary& own = manager->GetFeedbackSummary();
    // This is the manager's own summary and not the fixture's, so it needs a localizer of its own.
    own.SetLocalizer([this](const char* key) {
        const auto found = texts.find(key);
        return found == texts.end() ? std::u16string() : SummaryWide(found->second.c_str());
    });
    manager->UpdatePlacement(nullptr);
    EXPECT_EQ(7, own.GetPrice());
    EXPECT_EQ(vplEFeedbackType_INFO, own.GetStatus()); // valid, not yet complete
    // A tool that refuses the ray leaves no stale status behind.
    script.m_bFromRay = false;
    // The refused ray must also take the price from 7 back to 0, since the tool no longer has a
    // valid placement to charge for.
    manager->UpdatePlacement(nullptr);
    EXPECT_EQ(vplEFeedbackType_ERROR, own.GetStatus());
    EXPECT_EQ(0, own.GetPrice());
    manager->ClosePlacement();
    // No refresh is called here, so closing the placement has to bring the summary up to date by
    // itself.
    EXPECT_EQ(vplEFeedbackType_NONE, own.GetStatus());
}

TEST(PlacementFeedbackSummaryFormat, CostFormatTakesTheFirstNumber)
{
    // Only the first number placeholder is replaced: "%i$ %d" with -3 gives "-3$ %d", the second
    // one staying as text. "%%" turns into a single percent sign and does not use up the number,
    // so "100%% %u" with 5 gives "100% 5". A lone "%" at the end is kept, and a format without a
    // placeholder comes back unchanged.
    const struct
    {
        const char* format;
        s32 value;
        const char* out;
    } cases[] = {
        {"Cost %d", 42, "Cost 42"},    {"%i$ %d", -3, "-3$ %d"}, {"100%% %u", 5, "100% 5"},
        {"no number", 5, "no number"}, {"end %", 5, "end %"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(SummaryWide(row.out), vplPlacementFeedbackSummary::s_FormatNumber(SummaryWide(row.format), row.value))
            << row.format;
}
