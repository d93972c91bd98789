// The consumption parameters: the consumption file's ranges, the two-range search,
// the interpolated table with its thresholds, the updates and the property views.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "cbXMLBank.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxXML.h"
#include "srsResourceParams.h"

namespace
{
// Filled in by IgniteFailed() with the path of the file; kNoRange below is compared as it stands.
constexpr const char* kIgniteFailed = "srsResourceParams::Ignite loading xml has FAILED for <%s>";
constexpr const char* kNoRange = "srsResourceParams::UpdateConsumption : can't find range for resources";

// One citizen range as text. The numbers are strings so that a case can hold malformed ones such
// as "5k". The pointers own nothing, so the strings behind them must live until the XML is built.
struct ParamsRange
{
    const char* min;
    const char* max;
    std::vector<std::pair<const char*, const char*>> entries;
    std::vector<std::pair<const char*, const char*>> thresholds;
    // False leaves the whole element out, which makes the range fail to load; an empty list still
    // writes an empty element, which is valid.
    bool withThreshold = true;
};

// Copies names and values into the XML without escaping, so they must not contain markup
// characters.
std::string ParamsRangeXML(const ParamsRange& range)
{
    std::string text = std::string("<citizenrange min=\"") + range.min + "\" max=\"" + range.max + "\"><resources>";
    for (const auto& entry : range.entries)
        text += std::string("<") + entry.first + ">" + entry.second + "</" + entry.first + ">";
    text += "</resources>";
    if (range.withThreshold)
    {
        text += "<threshold>";
        for (const auto& t : range.thresholds)
            text += std::string("<") + t.first + ">" + t.second + "</" + t.first + ">";
        text += "</threshold>";
    }
    return text + "</citizenrange>";
}

// An empty list still gives a consumption block, so such a file loads and leaves the parameters
// with no range.
std::string ParamsFileXML(const std::vector<ParamsRange>& ranges)
{
    std::string text = "<resources><consumption>";
    for (const ParamsRange& range : ranges)
        text += ParamsRangeXML(range);
    return text + "</consumption><pricelevels/></resources>";
}

// Ranges [0, 1000], [1001, 5000], [5001, 20000] with 100, 300 and 900 of food.
std::vector<ParamsRange> ParamsThreeRanges()
{
    return {{"0", "1000", {{"food", "100"}}, {}},
            {"1001", "5000", {{"food", "300"}}, {}},
            {"5001", "20000", {{"food", "900"}}, {}}};
}

class ResourceParamsTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // IgniteFile() reads through the bank, so it has to exist before the first load.
        ASSERT_TRUE(cbXMLBank::Create());
        // The test's name is part of the folder, so tests running side by side do not overwrite
        // each other's numbered files.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("srsparams_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        cbXMLBank::Destroy();
        std::error_code ignored;
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not break off the teardown before the base class has its turn.
        std::filesystem::remove_all(m_Folder, ignored);
        sbSimTest::TearDown();
    }

    // A new file each time: the bank keeps what it read.
    std::string Write(const std::string& text)
    {
        const std::string path = (m_Folder / ("file" + std::to_string(m_uFiles++) + ".xml")).string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    bool Load(srsResourceParams& params, const std::vector<ParamsRange>& ranges)
    {
        return params.IgniteFile(Write(ParamsFileXML(ranges)).c_str());
    }
    static u32 Food(const srsResourceParams& params)
    {
        // A marker that no case expects: if the lookup fails, the caller's comparison shows it
        // beside the failure reported here.
        u32 value = 0xDEADu;
        EXPECT_TRUE(params.GetCurrentConsumption(oxFixedString("food"), value));
        return value;
    }
    static std::string IgniteFailed(const std::string& path)
    {
        char text[512];
        // The buffer keeps at most 511 characters, so the comparison needs a temporary path that
        // fits with the message around it.
        std::snprintf(text, sizeof(text), kIgniteFailed, path.c_str());
        return text;
    }
    // Null has two sources: the path names no property, or the property exists but has no variable
    // for these parameters, as with a position past the end of a list.
    static mpBaseVariable* View(srsResourceParams& params, const char* path)
    {
        mpProperty* node = params.GetProperty(path);
        return node ? node->GetVariable(&params) : nullptr;
    }
    static std::string Text(srsResourceParams& params, const char* path)
    {
        mpBaseVariable* variable = View(params, path);
        oxString out;
        if (!variable || !variable->ToString(out))
            return "<none>";
        return out.c_str();
    }

    tfRecordingLog m_Log;
    std::filesystem::path m_Folder;
    u32 m_uFiles = 0;
};
} // namespace

// Between two ranges the quantity is lower + (upper - lower) x (count - lower Min) / (upper Min -
// lower Min), rounded to the nearest. For 2000 citizens that is 300 + 600 x 999 / 4000 = 449.85,
// so 450. The first range is not interpolated: it gives 100 up to its last count, and the result
// then jumps to 300 at 1001.
TEST_F(ResourceParamsTest, ConsumptionFollowsTheCitizenCount)
{
    srsResourceParams params;
    ASSERT_TRUE(Load(params, ParamsThreeRanges()));
    const struct
    {
        u32 citizens;
        u32 food;
    } cases[] = {
        {500, 100},   // first range
        {1000, 100},  // its last count
        {1001, 300},  // the lower Min exactly
        {1002, 300},  // 300.15 rounds down
        {2000, 450},  // 449.85 rounds up
        {3001, 600},  // 300 + 600 x 2000 / 4000
        {4999, 900},  // 899.7
        {5001, 900},  // the upper Min exactly
        {25000, 900}, // above every range: the greatest Min
    };
    for (const auto& c : cases)
    {
        params.UpdateConsumption(c.citizens);
        EXPECT_EQ(Food(params), c.food) << c.citizens;
        EXPECT_EQ(params.GetCitizenCount(), c.citizens);
    }
    // A count above every range is served by the last one and is not an error.
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD), 0u);

    // A failed lookup must leave the caller's variable as it was, so it starts with a value that
    // appears nowhere in the ranges.
    u32 untouched = 77;
    EXPECT_FALSE(params.GetCurrentConsumption(oxFixedString("goods"), untouched));
    EXPECT_EQ(untouched, 77u);

    // A count below the first range's Min still takes the first range.
    srsResourceParams late;
    ASSERT_TRUE(Load(late, {{"100", "1000", {{"food", "100"}}, {}}, {"1001", "5000", {{"food", "300"}}, {}}}));
    late.UpdateConsumption(50);
    EXPECT_EQ(Food(late), 100u);
}

// Thresholds use the same fraction as the quantities. At 3001 it is (3001 - 1001) / 4000 = 0.5, so
// 0.5 and 0.7 give 0.6. A threshold the file leaves out counts as FLT_MAX and is interpolated like
// any other value.
TEST_F(ResourceParamsTest, ThresholdsFollowTheCitizenCount)
{
    const char* veryHigh = "resourceratethresholdveryhigh";
    srsResourceParams params;
    ASSERT_TRUE(
        Load(params, {{"0", "1000", {{"food", "100"}}, {{veryHigh, "0.4"}}},
                      {"1001", "5000", {{"food", "300"}}, {{veryHigh, "0.5"}, {"resourceratethresholdlow", "1.5"}}},
                      {"5001", "20000", {{"food", "900"}}, {{veryHigh, "0.7"}}}}));
    params.UpdateConsumption(3001);
    EXPECT_FLOAT_EQ(params.GetThresholdVeryHigh(), 0.6f);
    // Missing above: interpolated toward FLT_MAX, far above any given value.
    EXPECT_EQ(params.GetThresholdLow(), 1.5f + (FLT_MAX - 1.5f) * 0.5f);
    // Missing in both: stays unset.
    EXPECT_EQ(params.GetThresholdHigh(), FLT_MAX);
    // Exactly on the lower Min the fraction is 0, so the given values come back unchanged and
    // FLT_MAX from the range above has no influence.
    params.UpdateConsumption(1001);
    EXPECT_EQ(params.GetThresholdVeryHigh(), 0.5f);
    EXPECT_EQ(params.GetThresholdLow(), 1.5f);
    // The last range has no neighbour above, so its own values apply, and its missing low
    // threshold is unset again.
    params.UpdateConsumption(5001);
    EXPECT_EQ(params.GetThresholdVeryHigh(), 0.7f);
    EXPECT_EQ(params.GetThresholdLow(), FLT_MAX);

    // Equal Mins: the lower range's values unchanged.
    srsResourceParams equal;
    // The second and third ranges both start at 1001, so the divisor of the interpolation would be
    // 0. The count of 1500 falls within the second, which therefore decides both food and
    // threshold.
    ASSERT_TRUE(Load(equal, {{"0", "1000", {{"food", "100"}}, {{veryHigh, "0.3"}}},
                             {"1001", "2000", {{"food", "300"}}, {{veryHigh, "0.5"}}},
                             {"1001", "5000", {{"food", "700"}}, {{veryHigh, "0.9"}}}}));
    equal.UpdateConsumption(1500);
    EXPECT_EQ(Food(equal), 300u);
    EXPECT_EQ(equal.GetThresholdVeryHigh(), 0.5f);

    // "threshold" without children: all four unset.
    srsResourceParams bare;
    ASSERT_TRUE(Load(bare, {{"0", "1000", {{"food", "100"}}, {}}}));
    bare.UpdateConsumption(10);
    for (f32 threshold :
         {bare.GetThresholdVeryHigh(), bare.GetThresholdHigh(), bare.GetThresholdVeryLow(), bare.GetThresholdLow()})
        EXPECT_EQ(threshold, FLT_MAX);
}

// The ranges are searched in file order and are not sorted, and entries of two ranges are paired
// by their position in the list. Both rules show only with files that break the usual layout.
TEST_F(ResourceParamsTest, UnorderedAndUnevenRanges)
{
    // Descending: every count up to the first listed Max gives that range unchanged.
    srsResourceParams descending;
    ASSERT_TRUE(Load(descending, {{"5001", "20000", {{"food", "900"}}, {}},
                                  {"1001", "5000", {{"food", "300"}}, {}},
                                  {"0", "1000", {{"food", "100"}}, {}}}));
    // All four counts are within the Max of 20000 listed first, so the search stops there, and the
    // first range is used without interpolation.
    for (u32 citizens : {0u, 500u, 3001u, 20000u})
    {
        descending.UpdateConsumption(citizens);
        EXPECT_EQ(Food(descending), 900u) << citizens;
    }

    // The upper list is shorter: the missing position keeps the lower value.
    srsResourceParams uneven;
    ASSERT_TRUE(Load(uneven, {{"0", "1000", {{"food", "100"}}, {}},
                              {"1001", "5000", {{"food", "300"}, {"goods", "50"}}, {}},
                              {"5001", "20000", {{"food", "900"}}, {}}}));
    // At the fraction 0.5 food goes from 300 to 600, while goods is second in the lower list and
    // has no partner above, so it stays at 50.
    uneven.UpdateConsumption(3001);
    EXPECT_EQ(Food(uneven), 600u);
    u32 goods = 0;
    EXPECT_TRUE(uneven.GetCurrentConsumption(oxFixedString("goods"), goods));
    EXPECT_EQ(goods, 50u);
    // A longer upper list adds nothing: the table has the lower range's entries.
    uneven.UpdateConsumption(500);
    EXPECT_FALSE(uneven.GetCurrentConsumption(oxFixedString("goods"), goods));

    // Quantities near the top of u32 saturate instead of overflowing.
    srsResourceParams huge;
    // 4294967295 has no exact 32-bit float; the nearest one, 4294967296, is already one past the
    // largest u32, so a result near the top has to be limited before it is converted back.
    ASSERT_TRUE(Load(huge, {{"0", "10", {{"food", "4294967295"}}, {}}, {"20", "30", {{"food", "4294967295"}}, {}}}));
    huge.UpdateConsumption(11);
    EXPECT_EQ(Food(huge), 0xFFFFFFFFu);
}

// Each file has a good first range with 7 of food and a second one under test. Quantities must be
// whole numbers that fit 32 bits: 4294967296 fails, while -1 is accepted and wraps to 0xFFFFFFFF,
// the same value as the largest allowed number.
TEST_F(ResourceParamsTest, ReadingTheFile)
{
    const struct
    {
        const char* name;
        ParamsRange bad;
        bool loads;
        u32 food; // of the second range, when it loads
    } cases[] = {
        {"fraction", {"1001", "5000", {{"food", "12.5"}}, {}}, false, 0},
        {"plus sign", {"1001", "5000", {{"food", "+12"}}, {}}, true, 12},
        {"digits", {"1001", "5000", {{"food", "12"}}, {}}, true, 12},
        {"minus one", {"1001", "5000", {{"food", "-1"}}, {}}, true, 0xFFFFFFFFu},
        {"largest", {"1001", "5000", {{"food", "4294967295"}}, {}}, true, 0xFFFFFFFFu},
        {"beyond 32 bits", {"1001", "5000", {{"food", "4294967296"}}, {}}, false, 0},
        {"empty quantity", {"1001", "5000", {{"food", ""}}, {}}, false, 0},
        {"sign alone", {"1001", "5000", {{"food", "-"}}, {}}, false, 0},
        {"no threshold", {"1001", "5000", {{"food", "12"}}, {}, false}, false, 0},
        {"empty min", {"", "5000", {{"food", "12"}}, {}}, false, 0},
        {"letters in max", {"1001", "5k", {{"food", "12"}}, {}}, false, 0},
        {"upper-case element", {"1001", "5000", {{"FOOD", "12"}}, {}}, true, 12},
    };
    for (const auto& c : cases)
    {
        // The log is shared by all passes, so an error from an earlier case would otherwise count
        // for this one.
        m_Log.Clear();
        srsResourceParams params;
        const std::string path = Write(ParamsFileXML({{"0", "1000", {{"food", "7"}}, {}}, c.bad}));
        EXPECT_EQ(params.IgniteFile(path.c_str()), c.loads) << c.name;
        EXPECT_EQ(m_Log.Has(oxLogType_ERROR, IgniteFailed(path)), !c.loads) << c.name;
        // The ranges before a bad one stay in use.
        ASSERT_EQ(params.GetRanges().size(), c.loads ? 2u : 1u) << c.name;
        // The count is the Min of the second range, so its quantity comes back without
        // interpolation. If that range failed to load, 1001 is above the remaining one, which
        // still serves with its 7.
        params.UpdateConsumption(1001);
        EXPECT_EQ(Food(params), c.loads ? c.food : 7u) << c.name;
    }

    // Element names of the blocks and thresholds match without case, "citizenrange" exactly.
    srsResourceParams mixed;
    // The first range has the wrong case in its element name and is passed over without failing
    // the load. The second mixes case inside and holds a threshold name with one letter too many,
    // which must not be taken for the real one.
    const std::string mixedPath =
        Write("<RESOURCES><Consumption><CitizenRange min=\"0\" max=\"5\"><resources><food>1</food></resources>"
              "<threshold/></CitizenRange><citizenrange min=\"0\" max=\"5\"><Resources><Gas>4</Gas></Resources>"
              "<THRESHOLD><resourceratethresholdhighx>9</resourceratethresholdhighx>"
              "<ResourceRateThresholdHigh>0.25</ResourceRateThresholdHigh></THRESHOLD></citizenrange></Consumption>"
              "</RESOURCES>");
    ASSERT_TRUE(mixed.IgniteFile(mixedPath.c_str()));
    ASSERT_EQ(mixed.GetRanges().size(), 1u);
    mixed.UpdateConsumption(3);
    u32 gas = 0;
    // The file says "Gas", so the lookup by "gas" also shows that resource names ignore case.
    EXPECT_TRUE(mixed.GetCurrentConsumption(oxFixedString("gas"), gas));
    EXPECT_EQ(gas, 4u);
    EXPECT_EQ(mixed.GetThresholdHigh(), 0.25f);
    EXPECT_EQ(mixed.GetThresholdVeryHigh(), FLT_MAX);

    // Missing blocks and a missing file.
    for (const std::string& path : {Write("<resources><pricelevels/></resources>"),
                                    Write("<other><consumption/></other>"), (m_Folder / "missing.xml").string()})
    {
        // Cleared on each pass, so after the loop the log holds just the reports for the missing
        // file, which the checks below depend on.
        m_Log.Clear();
        srsResourceParams params;
        EXPECT_FALSE(params.IgniteFile(path.c_str())) << path;
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, IgniteFailed(path))) << path;
    }
    // The file layer's own report comes first, then these two, in this order.
    const std::vector<tfRecordingLog::Record>& records = m_Log.m_Records;
    // Stops the test here if there are fewer than two records, since size() - 2 is unsigned and
    // would wrap to a huge index.
    ASSERT_GE(records.size(), 2u);
    const tfRecordingLog::Record& cantLoad = records[records.size() - 2];
    EXPECT_EQ(cantLoad.m_sText, "Can't load <" + (m_Folder / "missing.xml").string() + ">");
    EXPECT_EQ(cantLoad.m_sModule, "AppliMain");
    EXPECT_EQ(records.back().m_sModule, "AppliMain");

    // The game's own file.
    m_Log.Clear();
    srsResourceParams game;
    // Takes no path and so reads the file set by the class itself. The checks that follow are kept
    // loose, so quantities may be retuned, but the number of ranges is fixed at 3.
    ASSERT_TRUE(game.Ignite());
    EXPECT_EQ(game.GetRanges().size(), 3u);
    game.UpdateConsumption(100);
    for (const char* name : {"food", "goods", "energy"})
    {
        u32 value = 0;
        EXPECT_TRUE(game.GetCurrentConsumption(oxFixedString(name), value)) << name;
        EXPECT_GT(value, 0u) << name;
    }
    EXPECT_LT(game.GetThresholdVeryHigh(), FLT_MAX);
    // Stricter than the checks for errors above: loading the game's file and updating may not log
    // a line of any type.
    EXPECT_EQ(m_Log.m_Records.size(), 0u);
}

// The table is computed again when the count differs from the stored one or a load has come in
// between. Anyone editing a range through its property view has to change the count before the
// result moves.
TEST_F(ResourceParamsTest, UpdatesRecomputeOnlyWhenNeeded)
{
    srsResourceParams params;
    ASSERT_TRUE(Load(params, ParamsThreeRanges()));
    params.UpdateConsumption(3001);
    EXPECT_EQ(Food(params), 600u);
    // A change of a range is not seen while the count stays.
    ASSERT_TRUE(View(params, "ResourceParams/Range3/Resource/resource01/Value")->FromString(oxString("1300")));
    params.UpdateConsumption(3001);
    EXPECT_EQ(Food(params), 600u);
    params.UpdateConsumption(3002);
    EXPECT_EQ(Food(params), 800u); // 300 + 1000 x 2001 / 4000 = 800.25

    // After a load the same count recomputes.
    ASSERT_TRUE(Load(params, {{"0", "1000", {{"food", "10"}}, {}}, {"1001", "5000", {{"food", "30"}}, {}}}));
    params.UpdateConsumption(3002);
    EXPECT_EQ(Food(params), 30u);

    // No range: one report, the previous table kept, the count stored.
    ASSERT_TRUE(Load(params, {}));
    m_Log.Clear();
    params.UpdateConsumption(3002);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, kNoRange), 1u);
    EXPECT_EQ(m_Log.m_Records.back().m_sModule, "Sim");
    EXPECT_EQ(Food(params), 30u);
    // The failed update stored its count, so repeating it is skipped and the report does not come
    // again on every call. The new count of 40 below brings the second one.
    params.UpdateConsumption(3002);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, kNoRange), 1u);
    params.UpdateConsumption(40);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, kNoRange), 2u);
    EXPECT_EQ(params.GetCitizenCount(), 40u);
}

// Ranges and entries appear in a fixed tree of views numbered from 1: 15 ranges with 50 entries
// each. The tree does not limit the data, so a 16th range takes part in the calculation although
// it cannot be viewed.
TEST_F(ResourceParamsTest, PropertyViews)
{
    std::vector<ParamsRange> ranges;
    // Sized once for both ends of 16 ranges. The ranges keep raw pointers into these strings, so
    // the vector must not grow and must outlive the building of the XML.
    std::vector<std::string> texts(32);
    for (u32 i = 0; i < 16; ++i)
    {
        // Range i runs from i x 100 to i x 100 + 99, so index 14, seen as Range15, ends at 1499.
        texts[2 * i] = std::to_string(i * 100);
        texts[2 * i + 1] = std::to_string(i * 100 + 99);
        ranges.push_back({texts[2 * i].c_str(), texts[2 * i + 1].c_str(), {}, {}});
    }
    ranges[1].entries = {{"Food", "11"}, {"goods", "22"}, {"energy", "33"}};
    ranges[15].entries = {{"food", "1600"}};
    srsResourceParams params;
    ASSERT_TRUE(Load(params, ranges));
    EXPECT_EQ(Text(params, "ResourceParams/Range2/Resource/resource03/Value"), "33");
    // Written as "Food" in the range above, so the stored name is in lower case.
    EXPECT_EQ(Text(params, "ResourceParams/Range2/Resource/resource01/Name"), "food");
    EXPECT_EQ(Text(params, "ResourceParams/Range2/Min"), "100");
    EXPECT_EQ(Text(params, "ResourceParams/Range15/Max"), "1499");
    // Positions past a list have no value; the 16th range has no view at all.
    EXPECT_EQ(Text(params, "ResourceParams/Range2/Resource/resource04/Value"), "<none>");
    EXPECT_EQ(params.GetProperty("ResourceParams/Range16/Min"), nullptr);
    // The node exists although this range has three entries: the tree is there for 50 positions
    // whatever the data, and only position 51 gives no node. An empty position shows as a missing
    // value instead.
    EXPECT_NE(params.GetProperty("ResourceParams/Range2/Resource/resource50/Value"), nullptr);
    EXPECT_EQ(params.GetProperty("ResourceParams/Range2/Resource/resource51/Value"), nullptr);

    // 150 lies halfway between the Mins of the second and third range. The third has no entries to
    // pair with, so the second's quantities stay as they are.
    params.UpdateConsumption(150);
    EXPECT_EQ(Text(params, "CurrentResConsumption/Resource/resource01/Name"), "food");
    EXPECT_EQ(Text(params, "CurrentResConsumption/Resource/resource02/Value"), "22");
    // The 16th range is used.
    params.UpdateConsumption(1550);
    EXPECT_EQ(Food(params), 1600u);
}
