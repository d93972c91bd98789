// The citizen parameters: the objectives file, the blend of the objectives by citizen
// count and their publication to the citizen manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cbXMLBank.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxXML.h"
#include "sczCitizenParams.h"
#include "sczCitizenWorld.h"

namespace
{
// A values element: r1 to r4, or the given texts.
std::string Values(const char* name, const std::vector<std::string>& values)
{
    std::string out = std::string("<") + name + ">";
    // The tags count from 1, so a list of three texts gives an element without r4, which a test
    // below uses as a broken one.
    for (size_t i = 0; i < values.size(); ++i)
        out += "<r" + std::to_string(i + 1) + ">" + values[i] + "</r" + std::to_string(i + 1) + ">";
    return out + "</" + name + ">";
}

// With one argument the other three levels are 0, which is enough for the tests that look at
// richness 1 alone.
std::vector<std::string> Four(u32 a, u32 b = 0, u32 c = 0, u32 d = 0)
{
    return {std::to_string(a), std::to_string(b), std::to_string(c), std::to_string(d)};
}

// A citizen range with its environment values, services and travel times.
std::string Range(const std::string& min, const std::string& max, const std::vector<std::string>& environment,
                  const std::string& services = "", const char* neighborhood = "neighborhood")
{
    // The neighborhood tag is a parameter so that a test can change its letter case.
    return "<citizenrange min=\"" + min + "\" max=\"" + max + "\"><" + neighborhood + ">" +
           Values("Environment", environment) + "</" + neighborhood + "><services>" + services + "</services><work>" +
           Values("TravelTime", Four(30, 25, 20, 15)) + "</work></citizenrange>";
}

std::string Document(const std::string& ranges, const std::string& services = "<service>Health</service>",
                     const std::string& groups = "")
{
    // The groups tag must stay letter for letter as written: the groups test expects the reader to
    // find its groups under it.
    return "<citizens><serviceslist>" + services + "</serviceslist><needs>" + ranges +
           "</needs><safisfactionservicesgroups>" + groups + "</safisfactionservicesgroups></citizens>";
}

class CitizenParams : public sczCitizenWorld
{
protected:
    // Reads the document into the parameters; the answer of Read.
    bool ReadText(sczCitizenParams& params, const std::string& text)
    {
        // A text that does not parse fails the test here without stopping it; the missing citizens
        // element then makes the answer false.
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str())) << text;
        const oxXMLElement* citizens = document.FindPath("citizens");
        return citizens && params.Read(*citizens);
    }
    static u32 Environment(const sczCitizenParams& params, u32 richness = 1)
    {
        const oxVector<u32>& values = params.Objectives.Environment.ScoreLayer.RiValues;
        // A list too short for the richness gives 0xFFFFFFFF, so a missing value cannot pass for a
        // real 0.
        return richness <= values.size() ? values[richness - 1] : 0xFFFFFFFFu;
    }
};
} // namespace

// The blend runs from the lower range's Max to the upper range's Max. Between 1000 and 5000, a
// count of 3000 is halfway, so 20 and 60 give 40, rising or falling. Between 1000 and 2000, a
// count of 1500 gives 1.5 from 1 and 2, which comes out as 2.
TEST_F(CitizenParams, ObjectivesBlendByCitizenCount)
{
    const struct
    {
        std::string ranges;
        u32 count, expected;
    } rows[] = {
        {Range("0", "1000", Four(20)) + Range("1001", "5000", Four(60)), 500, 20},
        {Range("0", "1000", Four(20)) + Range("1001", "5000", Four(60)), 1000, 20},
        {Range("0", "1000", Four(20)) + Range("1001", "5000", Four(60)), 3000, 40},
        {Range("0", "1000", Four(20)) + Range("1001", "5000", Four(60)), 8000, 60},
        {Range("0", "1000", Four(1)) + Range("1001", "2000", Four(2)), 1500, 2},
        {Range("0", "1000", Four(60)) + Range("1001", "5000", Four(20)), 3000, 40},
        {Range("100", "1000", Four(7)), 0, 7},
        {Range("100", "1000", Four(7)), 4000000000u, 7},
    };
    // Counts outside the ranges take the nearest end: 8000 gives the last range's 60, and 0 gives
    // the 7 of a range that starts at 100. The count of 4000000000 would be negative as a signed
    // 32-bit number.
    for (const auto& row : rows)
    {
        sczCitizenParams params;
        ASSERT_TRUE(ReadText(params, Document(row.ranges)));
        params.UpdateObjectives(row.count);
        EXPECT_EQ(row.expected, Environment(params)) << row.count;
        // The count is kept as given, even when it lies outside the ranges.
        EXPECT_EQ(row.count, params.LastCitizenCount);
    }
}

// The range's value is changed without the parameters being told, so the result shows whether an
// update recomputed. The 6 is ignored because the count is still 0, the 7 is taken because the
// count moves to 1, and the 8 is ignored again. After Ignite and a new read the 9 is taken,
// although the count is still 1.
TEST_F(CitizenParams, TheSameCountRecomputesOnlyWhenForced)
{
    sczCitizenParams params;
    const std::string text = Document(Range("0", "1000", Four(20)));
    ASSERT_TRUE(ReadText(params, text));
    const struct
    {
        u32 value; // the range's value set before the update
        u32 count;
        bool ignite;
        u32 expected;
    } steps[] = {{5, 0, false, 5}, {6, 0, false, 5}, {7, 1, false, 7}, {8, 1, false, 7}, {9, 1, true, 9}};
    for (const auto& step : steps)
    {
        if (step.ignite)
        {
            // Whatever the file gave, the same ranges are read again.
            params.Ignite();
            // The next line indexes the first range, so the ranges must be there again whatever
            // Ignite left.
            ASSERT_TRUE(ReadText(params, text));
        }
        params.m_vRange[0].Objectives.Environment.ScoreLayer.RiValues[0] = step.value;
        params.UpdateObjectives(step.count);
        EXPECT_EQ(step.expected, Environment(params)) << step.value;
    }
}

TEST_F(CitizenParams, ObjectivesArePublishedPerRichness)
{
    sczCitizenParams params;
    // The lower-case health must still find the document's Health service, while Parks has no
    // service to find.
    const std::string services = Values("health", Four(10, 20, 30, 40)) + Values("Parks", Four(1, 1, 1, 1));
    ASSERT_TRUE(ReadText(params, Document(Range("0", "1000", Four(21, 22, 23, 24), services))));
    // With a single range there is nothing to blend, so the published numbers are the file's own.
    params.UpdateObjectives(10);
    for (u32 r = 1; r <= 4; ++r)
    {
        // For richness 3 this expects 23, and 30 for Health on the next line.
        EXPECT_EQ((s32)(20 + r), m_pManager->GetObjective(oxFixedString("Environment"), r)) << r;
        EXPECT_EQ((s32)(10 * r), m_pManager->GetObjective(oxFixedString("Health"), r)) << r;
        // A service objective without its service is kept but not published.
        EXPECT_EQ(-1, m_pManager->GetObjective(oxFixedString("Parks"), r)) << r;
    }
    ASSERT_EQ(2u, params.Objectives.Services.Objectives.size());
    // The objectives keep the file's order, so the second one is Parks.
    EXPECT_EQ(nullptr, params.Objectives.Services.Objectives[1].Service);
    ASSERT_NE(nullptr, params.GetFirstRangeServices());
    EXPECT_EQ(2u, params.GetFirstRangeServices()->Objectives.size());
}

// Shows how strict the reader is. Values of +12 and an empty text are accepted, while 1a or a
// missing r4 fails the read. Letter case is ignored for the neighborhood tag, but it counts for
// the citizenrange and service tags and for the min attribute.
TEST_F(CitizenParams, TheFileIsReadAsWritten)
{
    const std::string good = Range("0", "1000", Four(20));
    const struct
    {
        std::string text;
        bool read;
        // Both counts are checked after a failed read too: the services and the ranges read before
        // the failure stay, so two good ranges followed by a bad one leave 2.
        u32 ranges, services, environment;
    } rows[] = {
        {Document(good), true, 1, 1, 20},
        {Document(Range("+12", "1000", {"+12", "", "3", "4"})), true, 1, 1, 12},
        {Document(Range("0", "1000", {"1a", "2", "3", "4"})), false, 0, 1, 0},
        {Document(Range("0", "1000", {"1", "2", "3"})), false, 0, 1, 0},
        {Document(Range("0", "1000", Four(20), "", "Neighborhood")), true, 1, 1, 20},
        {Document(good + "<CitizenRange min=\"0\" max=\"9\"/>"), true, 1, 1, 20},
        {Document(good + good), true, 2, 1, 20},
        {Document(good, "<service>Health</service><Service>Water</Service><service>Power</service>"), true, 1, 2, 20},
        {Document("<citizenrange Min=\"0\" max=\"1000\"/>"), false, 0, 1, 0},
        {Document(good + Range("1001", "2000", Four(30)) + Range("x", "1", Four(1))), false, 2, 1, 20},
        {"<citizens><needs/></citizens>", false, 0, 0, 0},
    };
    for (const auto& row : rows)
    {
        sczCitizenParams params;
        EXPECT_EQ(row.read, ReadText(params, row.text)) << row.text;
        EXPECT_EQ(row.ranges, params.m_vRange.size()) << row.text;
        EXPECT_EQ(row.services, params.GetServiceCount()) << row.text;
        // Without a range an update has nothing to compute from, so there is no value to compare.
        if (row.ranges)
        {
            // A count of 0 lies in the first range, so the value is that range's own even when a
            // second range follows.
            params.UpdateObjectives(0);
            EXPECT_EQ(row.environment, Environment(params)) << row.text;
        }
    }
}

TEST_F(CitizenParams, ServicesAndGroupsTakeWhatIsNamed)
{
    sczCitizenParams params;
    // Only this layer exists, so Health resolves, while Education falls back to its own name as
    // layer name and finds no layer.
    m_pLayers->AdoptLayer(new sczCityLinkLayer(1.0f), "HealthCover");
    // The first Care group also holds an empty service, and one group has no name. Neither the
    // empty service nor the nameless group may show up in the result.
    ASSERT_TRUE(ReadText(params, Document(Range("0", "1000", Four(20)),
                                          "<service pickinglayername=\"HealthCover\">Health</service>"
                                          "<service>Education</service>",
                                          "<group name=\"Care\"><service>Health</service><service></service>"
                                          "<service>Education</service></group><group><service>Health</service>"
                                          "</group><group name=\"Empty\"/><group name=\"Care\">"
                                          "<service>Education</service></group>")));
    ASSERT_EQ(2u, params.GetServiceCount());
    const struct
    {
        const char* find;
        const char* name;
        const char* layer;
        bool resolved;
    } rows[] = {{"health", "Health", "HealthCover", true}, {"EDUCATION", "Education", "Education", false}};
    // Services are found whatever the letter case, but they keep the spelling of the file.
    for (const auto& row : rows)
    {
        const sczCitizenService* service = params.FindService(row.find);
        ASSERT_NE(nullptr, service) << row.find;
        EXPECT_STREQ(row.name, service->ServiceName.c_str());
        EXPECT_STREQ(row.layer, service->PickingLayerName.c_str());
        EXPECT_EQ(row.resolved, service->Layer != nullptr) << row.find;
    }
    EXPECT_EQ(nullptr, params.FindService("Water"));
    // Care and Empty remain: the nameless group is dropped and the second Care does not count
    // again.
    ASSERT_EQ(2u, params.ServiceGroups.size());
    // The later group of a name replaces the earlier one.
    EXPECT_EQ(1u, params.ServiceGroups[oxString("Care")].size());
    EXPECT_TRUE(params.ServiceGroups[oxString("Empty")].empty());
}

// Neighbouring ranges of unequal length blend as far as the shorter one reaches; the
// rest keeps the lower range's values, and only values present are published.
TEST_F(CitizenParams, UnequalRangesBlendWithoutReadingPastEither)
{
    // A count of 2000 is halfway between the two Max values, 1000 and 3000. In the first row 20
    // and 60 give 40, 40 and 80 give 60, and the low range's 60 and 80 stay. In the second row the
    // result ends after two values, so richness 4 has nothing to publish.
    const struct
    {
        std::vector<u32> low, high;
        std::vector<u32> expected;
        s32 published4;
    } rows[] = {
        {{20, 40, 60, 80}, {60, 80}, {40, 60, 60, 80}, 80},
        {{20, 40}, {60, 80, 100, 120}, {40, 60}, -1},
        {{}, {60}, {}, -1},
    };
    for (const auto& row : rows)
    {
        sczCitizenParams params;
        sczCitizenRange lo, hi;
        lo.Max = 1000;
        hi.Min = 1001;
        hi.Max = 3000;
        lo.Objectives.Environment.ScoreLayer.RiValues.assign(row.low.begin(), row.low.end());
        hi.Objectives.Environment.ScoreLayer.RiValues.assign(row.high.begin(), row.high.end());
        sczServiceObjective objective;
        objective.Values.RiValues.assign(row.low.begin(), row.low.end());
        // The low range has two service objectives and the high range one: the first is blended,
        // and the second has no partner and keeps its low values.
        lo.Objectives.Services.Objectives = {objective, objective};
        hi.Objectives.Services.Objectives = {objective};
        hi.Objectives.Services.Objectives[0].Values.RiValues.assign(row.high.begin(), row.high.end());
        params.m_vRange = {lo, hi};
        // The manager is shared by the rows, so without this the 80 published by the first row
        // would still be found in the second.
        m_pManager->SetObjective(oxFixedString("Environment"), 4, -1);
        params.UpdateObjectives(2000);
        const oxVector<u32>& blended = params.Objectives.Environment.ScoreLayer.RiValues;
        EXPECT_EQ(row.expected, std::vector<u32>(blended.begin(), blended.end()));
        ASSERT_EQ(2u, params.Objectives.Services.Objectives.size());
        const oxVector<u32>& first = params.Objectives.Services.Objectives[0].Values.RiValues;
        const oxVector<u32>& second = params.Objectives.Services.Objectives[1].Values.RiValues;
        EXPECT_EQ(row.expected, std::vector<u32>(first.begin(), first.end()));
        EXPECT_EQ(row.low, std::vector<u32>(second.begin(), second.end()));
        EXPECT_EQ(row.published4, m_pManager->GetObjective(oxFixedString("Environment"), 4));
    }
}

// The log is cleared between the calls so that each exact error count belongs to one call.
TEST_F(CitizenParams, AMissingFileIsReportedAndAReadReplacesTheRanges)
{
    sczCitizenParams params;
    m_pLog->Clear();
    EXPECT_FALSE(params.LoadFile("no/such/citizens.xml"));
    EXPECT_EQ(1u, m_pLog->CountFrom(oxLogType_ERROR, "PluginEngineSim"));
    m_pLog->Clear();
    // Ignite reports its failure from a second source as well, on top of the error a missing file
    // gives.
    EXPECT_FALSE(params.Ignite());
    EXPECT_EQ(1u, m_pLog->CountFrom(oxLogType_ERROR, "PluginEngineSim"));
    EXPECT_EQ(1u, m_pLog->CountFrom(oxLogType_ERROR, "AppliMain"));
    EXPECT_TRUE(params.m_vRange.empty());
    EXPECT_EQ(0u, params.GetServiceCount());
    // No range: the update is reported and keeps the objectives.
    params.UpdateObjectives(5);
    EXPECT_EQ(1u, m_pLog->CountFrom(oxLogType_ERROR, "Sim"));
    EXPECT_TRUE(params.Objectives.Environment.ScoreLayer.RiValues.empty());

    // Through the XML bank, twice: the ranges are replaced, not appended.
    const std::filesystem::path file = m_Folder / "citizens.xml";
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(file) << Document(Range("0", "1000", Four(20)) + Range("1001", "5000", Four(60)));
    const bool made = cbXMLBank::Create();
    for (u32 i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(params.LoadFile(file.string().c_str()));
        EXPECT_EQ(2u, params.m_vRange.size());
    }
    // Destroys the bank only if this test created it, so one that was already there stays.
    if (made)
        cbXMLBank::Destroy();
}

TEST_F(CitizenParams, PropertiesReachTheRangesAndTheCurrentObjectives)
{
    sczCitizenParams params;
    ASSERT_TRUE(ReadText(params, Document(Range("0", "1000", Four(20), Values("Health", Four(3))) +
                                          Range("1001", "5000", Four(60), Values("Health", Four(5))))));
    // Fills the current objectives from the first range, so that the Objectives paths below have a
    // service to reach.
    params.UpdateObjectives(0);
    // Numbers in the paths count from 1: Range1 is the first range and service1 its first service.
    // The document has two ranges with one service each, so Range3 and service2 must not resolve.
    const struct
    {
        const char* path;
        bool resolves;
    } rows[] = {
        {"CitizenParams/Range1/Min", true},
        {"CitizenParams/Range2/Environment/ScoreLayer/RiValues", true},
        {"CitizenParams/Range2/Services/service1/RiValues", true},
        {"CitizenParams/Range2/Services/service2/RiValues", false},
        {"CitizenParams/Range3/Max", false},
        {"Objectives/Work/TravelTime/RiValues", true},
        {"Objectives/Services/service1/RiValues", true},
    };
    for (const auto& row : rows)
    {
        mpProperty* node = params.GetProperty(row.path);
        mpBaseVariable* variable = node ? node->GetVariable(&params) : nullptr;
        EXPECT_EQ(row.resolves, variable != nullptr) << row.path;
    }
}
