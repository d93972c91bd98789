// The firm statistics: the distribution graph, the firm types read from FIRMS.State,
// the statistics pass and the profit tax rates told to the scripts.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "TestSupport/tfRecordingLog.h"
#include "ceEntityManager.h"
#include "cmNotificationIds.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "scCityAccount.h"
#include "scFirmTestSupport.h"
#include "sbEPrototypeSection.h"
#include "scGraphFDR.h"
#include "scPsBudgetAgent.h"

namespace
{
// One firm type, "Farm", of the buildings tagged Crop, its zones tagged Zone.
const char* const k_FarmScript =
    "FIRMS = { State = { Farm = { TagRequest = '<TagSearch><Request>Crop</Request></TagSearch>',"
    " CompatibleZACTagRequest = '<TagSearch><Request>Zone</Request></TagSearch>',"
    " Taxes = { TaxeRateMin = 0, TaxeRateMax = 1, TaxeRateDefault = 0, TaxeRateCurrent = 0 } } } }";

// Writing a graph into a Lua table needs a running script manager, so that test gets a fixture;
// the FirmGraph tests use plain graph objects and need none.
class FirmGraphLua : public scFirmTest
{};
// The firm types' tests build prototypes through an entity manager of their own,
// whose tags are Crop (first family) and Zone (second family).
class FirmTypes : public scFirmTest
{
protected:
    // The base class goes first because m_pWorld is dereferenced here to hand its section pool to
    // the entity manager. Tests can call FirmPrototype as soon as this is done.
    void SetUp() override
    {
        scFirmTest::SetUp();
        m_oEntities.AddEntityPattern(m_pPattern);
        m_oEntities.AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        m_oEntities.AddPrototypeSectionPool(&m_oBudgetSections);
        for (const char* tag : {"Crop", "Zone"})
        {
            // Each tag is loaded from a one-element document such as <Crop/>; Load takes that
            // element, hence GetFirstChild.
            oxXML element;
            ASSERT_TRUE(element.Parse((std::string("<") + tag + "/>").c_str()));
            // The first letter picks the family bit: Crop gets the highest bit of the mask, Zone
            // the one below it. A further tag in the list that does not begin with C would join
            // Zone's family.
            m_oTags.DeclareTag(tag)->Load(*element.GetFirstChild(), nullptr, tag[0] == 'C' ? 0x80000000u : 0x40000000u);
        }
    }
    // Takes things down in the reverse order of their making: the buildings, then what the entity
    // manager holds, then the manager itself, and last the base class world whose section pool the
    // manager was given.
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_oEntities.DestroyAllEntities();
        m_oEntities.Stop();
        scFirmTest::TearDown();
    }
    // A building prototype with one tag and a budget agent section, named as its file.
    ceEntityPrototype* FirmPrototype(const char* name, const char* tag, bool isPublic)
    {
        oxXML document;
        const std::string text = std::string("<X><Entity><Type>BUILDING</Type></Entity><Tag>") + tag +
                                 "</Tag><BudgetAgent><IsPublicBuilding>" + (isPublic ? "1" : "0") +
                                 "</IsPublicBuilding></BudgetAgent></X>";
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so cannot
        // stand in a function that returns a pointer. A failed creation comes back as null, which
        // the callers assert on.
        EXPECT_TRUE(document.Parse(text.c_str()));
        ceEntityPrototype* prototype = m_oEntities.CreatePrototypeFromXML(name, &document);
        if (prototype)
            prototype->SetFilename(name);
        return prototype;
    }

    // Declared before the entity manager, so it is constructed earlier and destroyed later than
    // the manager.
    ctTagManager m_oTags;
    ceEntityManager m_oEntities;
};
// These tests mostly add their types by hand with AddType and run a pass directly, so they need
// scripts only where the result is read back from Lua.
class FirmPass : public scFirmTest
{};
class FirmTaxes : public scFirmTest
{};

// A graph from -100 to 100 in steps of 20, which makes 200 / 20 = 10 slices. Slice i begins at
// -100 + 20 * i, so slice 5 begins at 0 and slice 9 at 80.
scGraphFDR MarginGraph()
{
    scGraphFDR graph;
    graph.SetRange(-100.0f, 100.0f);
    graph.SetSpread(20.0f);
    graph.Reset();
    return graph;
}
} // namespace

TEST(FirmGraph, SamplesFallInTheirSlices)
{
    tfRecordingLog log;
    // The slice is the sample's distance from the minimum divided by the spread, rounded down: 55
    // gives 155 / 20 = 7.75, slice 7, and 0 gives exactly 5, so a lower edge belongs to its own
    // slice. The upper limit 100 would give 10 but goes to slice 9 and still counts as in range.
    // Samples beyond either limit go to the nearest end slice and are counted as out of range too.
    const struct
    {
        f32 sample;
        u32 slice;
        bool outOfRange;
    } cases[] = {
        {-100.0f, 0, false}, {100.0f, 9, false}, {0.0f, 5, false},
        {-150.0f, 0, true},  {150.0f, 9, true},  {55.0f, 7, false},
    };
    for (const auto& c : cases)
    {
        scGraphFDR graph = MarginGraph();
        // Asserted before the slices are indexed, since the cases reach up to index 9.
        ASSERT_EQ(10u, graph.GetNbSpreadSlices());
        graph.AddSample(c.sample);
        EXPECT_EQ(1u, graph.GetFDR()[c.slice]) << c.sample;
        EXPECT_EQ(c.outOfRange ? 1u : 0u, graph.GetNbSamplesOutOfRange()) << c.sample;
        // The sum over the slices shows that the sample was counted once and not in a neighbouring
        // slice as well.
        u32 total = 0;
        for (u32 count : graph.GetFDR())
            total += count;
        EXPECT_EQ(1u, total) << c.sample;
    }
    // A sample beyond the limits is an ordinary event for a graph that has slices: it is counted,
    // not asserted on.
    EXPECT_EQ(0u, log.CountAsserts());
}

TEST(FirmGraph, StatisticsOfTheSamples)
{
    // The variance divides by the number of samples, not by one less: 3 and 5 lie 1 away from
    // their mean 4, so it is (1 + 1) / 2 = 1. That is also why a single sample gives 0 and needs
    // no special divisor.
    const struct
    {
        std::vector<f32> samples;
        f32 mean, variance, deviation;
    } cases[] = {
        {{3.0f, 5.0f}, 4.0f, 1.0f, 1.0f},
        {{7.0f}, 7.0f, 0.0f, 0.0f},
        {{2.0f, 2.0f, 2.0f}, 2.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        scGraphFDR graph = MarginGraph();
        for (f32 sample : c.samples)
            graph.AddSample(sample);
        graph.ComputeStats();
        u32 n = 0, out = 0;
        f32 min = 0, max = 0, sum = 0, avg = 0, variance = 0, deviation = 0;
        EXPECT_TRUE(graph.GetStats(n, out, min, max, sum, avg, variance, deviation));
        EXPECT_EQ(c.samples.size(), n);
        EXPECT_FLOAT_EQ(c.mean, avg);
        EXPECT_FLOAT_EQ(c.variance, variance);
        EXPECT_FLOAT_EQ(c.deviation, deviation);
    }
    scGraphFDR empty = MarginGraph();
    // The outputs start at 9 so that the zeros checked below prove GetStats writes them even when
    // it returns false for a graph without samples.
    u32 n = 9, out = 9;
    f32 min = 9, max = 9, sum = 9, avg = 9, variance = 9, deviation = 9;
    EXPECT_FALSE(empty.GetStats(n, out, min, max, sum, avg, variance, deviation));
    EXPECT_EQ(0u, n + out);
    EXPECT_EQ(0.0f, min + max + sum + avg + variance + deviation);
}

TEST(FirmGraph, FaultsAreReportedWithoutACount)
{
    tfRecordingLog log;
    scGraphFDR graph;
    // The inverted range is reported but kept as given, so the minimum reads 10 afterwards; the
    // consequence shows later, when the graph ends up with no slices.
    graph.SetRange(10.0f, -10.0f);
    EXPECT_TRUE(log.Contains(oxLogType_ASSERT, "scGraphFDR invalid range"));
    EXPECT_EQ(10.0f, graph.GetRangeMin());
    graph.SetSpread(5.0f);
    graph.Reset();
    EXPECT_EQ(0u, graph.GetNbSpreadSlices()); // an inverted range serves no slice
    // With no slice to put it in, the sample still raises the sample count, and the out of range
    // assert is logged.
    graph.AddSample(3.0f);
    EXPECT_EQ(1u, graph.GetNbSamples());
    EXPECT_TRUE(log.Contains(oxLogType_ASSERT, "scGraphFDR out of range"));
    scGraphFDR flat = MarginGraph();
    // Ordered comparisons with NaN are false, so a check against the two limits alone would let it
    // through to the slice computation, where converting it to an integer is undefined.
    flat.AddSample(std::numeric_limits<f32>::quiet_NaN());
    u32 total = 0;
    for (u32 count : flat.GetFDR())
        total += count;
    EXPECT_EQ(0u, total); // a value that is no number goes to no slice
}

TEST_F(FirmGraphLua, ScriptTable)
{
    // The table has to exist beforehand, because WriteLua fills the object it is handed.
    StartScripts("G = {}");
    scGraphFDR graph = MarginGraph();
    graph.AddSample(55.0f);
    graph.ComputeStats();
    LuaPlus::LuaObject table = m_pScripts->GetLuaState()->GetLuaState()->GetGlobal("G");
    graph.WriteLua(table);
    EXPECT_EQ("10", Eval("G.NbSpreadSlices"));
    // Slices are keyed by R and a two-digit index from zero, so ten slices run from R00 to R09.
    // Eval returns tostring text: an empty slice reads "0", whereas a key that was never written
    // reads "nil", as R10 does.
    EXPECT_EQ("1", Eval("G.FDR.R07"));
    EXPECT_EQ("0", Eval("G.FDR.R00"));
    EXPECT_EQ("0", Eval("G.FDR.R09"));
    EXPECT_EQ("nil", Eval("G.FDR.R10"));
    EXPECT_EQ("55", Eval("G.SampleValueMax"));
    // The sum of squares of the one sample: 55 * 55 = 3025.
    EXPECT_EQ("3025", Eval("G.SampleValuesSumSquare"));
}

TEST_F(FirmTypes, FromTheScripts)
{
    StartScripts(scFirmsScript());
    m_pBudget->ReBuildFirmTypes();
    ASSERT_EQ(2u, m_pBudget->GetFirmTypeCount());
    // Collected in a set because Lua does not fix the order in which a table's string keys are
    // traversed, so either type may get index 0. What is fixed is that an index equals the
    // position in the list.
    std::set<std::string> names;
    for (u32 i = 0; i < 2; ++i)
    {
        EXPECT_EQ(i, Stats().GetFirmType(i)->m_uFirmTypeIndex);
        names.insert(Stats().GetFirmType(i)->m_strFirmType.c_str());
    }
    EXPECT_EQ((std::set<std::string>{"Farm", "Shop"}), names);
    // Mill has no Taxes table, so it is reported once and left out; that is why three scripted
    // types give a count of two and the indices stay without a gap.
    EXPECT_EQ(1u, Errors("Can't find LUA table FIRMS.State.Mill.Taxes"));
    // Found although the script spells it Shop: the lookup ignores case.
    EXPECT_EQ(20.0f, Stats().FindFirmType("shop")->m_fTaxeRateCurrent);
    // The script defines neither of these lists; the build adds them to each type's own table.
    EXPECT_EQ("table", Eval("type(FIRMS.State.Farm.Prototypes)"));
    EXPECT_EQ("table", Eval("type(FIRMS.State.Shop.ZACPrototypes)"));

    // A missing FIRMS or FIRMS.State keeps the types read before.
    const struct
    {
        // The order matters: with FIRMS already gone, the statement that clears FIRMS.State would
        // itself fail by indexing nil.
        const char* script;
        const char* error;
    } missing[] = {{"FIRMS.State = nil", "Can't find LUA table FIRMS.State"},
                   {"FIRMS = nil", "Can't find LUA table FIRMS"}};
    for (const auto& m : missing)
    {
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(m.script));
        m_pBudget->ReBuildFirmTypes();
        EXPECT_EQ(2u, m_pBudget->GetFirmTypeCount()) << m.script;
        EXPECT_LE(1u, Errors(m.error)) << m.script;
    }
}

TEST_F(FirmTypes, NamesAndFieldFaults)
{
    StartScripts(scFirmsScript());
    // Each entry tests one point. The first name holds a quote and a bracket, which would break a
    // Lua call put together as text, and its TagRequest is a number. The entry a;b shares Farm's
    // valid table, so its name alone can be the reason for refusal. NoTag borrows valid taxes and
    // lacks one field, and NoMax stops after the minimum rate.
    ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(
        "FIRMS.State['Bad\")x'] = { TagRequest = 3, CompatibleZACTagRequest = '', Taxes = { TaxeRateMin = 0,"
        " TaxeRateMax = 100, TaxeRateDefault = 1, TaxeRateCurrent = 1 } }\n"
        "FIRMS.State['a;b'] = FIRMS.State.Farm\n"
        "FIRMS.State.NoTag = { CompatibleZACTagRequest = '', Taxes = FIRMS.State.Farm.Taxes }\n"
        "FIRMS.State.NoMax = { TagRequest = '', CompatibleZACTagRequest = '', Taxes = { TaxeRateMin = 0 } }\n"));
    m_pBudget->ReBuildFirmTypes();
    // Farm, Shop and the oddly named type remain; Mill, a;b, NoTag and NoMax are dropped.
    EXPECT_EQ(3u, m_pBudget->GetFirmTypeCount());
    EXPECT_EQ(1u, Errors("Can't use the firm type name <a;b>"));
    EXPECT_EQ(1u, Errors("Can't find TagRequest field in LUA table FIRMS.State.NoTag.TagRequest"));
    EXPECT_EQ(1u, Errors("Can't find LUA table FIRMS.State.NoMax.Taxes.TaxeRateMax"));
    scFirmTypeStats* bad = Stats().FindFirmType("Bad\")x");
    ASSERT_NE(nullptr, bad);
    // A number in a text field is accepted and read as its text, as Lua itself converts it.
    EXPECT_STREQ("3", bad->m_strTagRequest.c_str());
    // The name reaches the scripts as one argument, never as Lua text.
    m_pBudget->SetFirmTypeProfitTaxPercent(5.0f, oxString("Bad\")x"));
    EXPECT_EQ("5.00|Bad\")x", Eval("FIRMS.Calls[1]"));
}

TEST_F(FirmTypes, PrototypeListsKeyedFromOne)
{
    // Two private Crop prototypes and a public one between them, so a build that counted the
    // public one would show a third entry or a gap. The Zone prototype must turn up in the other
    // list.
    const struct
    {
        const char* name;
        const char* tag;
        bool isPublic;
    } prototypes[] = {
        {"#wheat", "Crop", false}, {"#barn", "Crop", true}, {"#corn", "Crop", false}, {"#fields", "Zone", false}};
    for (const auto& p : prototypes)
        ASSERT_NE(nullptr, FirmPrototype(p.name, p.tag, p.isPublic)) << p.name;
    StartScripts(k_FarmScript);
    m_pBudget->ReBuildFirmTypes();
    ASSERT_EQ(1u, m_pBudget->GetFirmTypeCount());
    // The public barn belongs to no firm type.
    EXPECT_EQ("nil", Eval("FIRMS.State.Farm.Prototypes['3']"));
    // The keys are the strings '1' and '2', not numbers. Lua keeps the two apart, so a script that
    // indexes with a number, or walks the list with ipairs, finds nothing.
    EXPECT_EQ("nil", Eval("FIRMS.State.Farm.Prototypes[1]"));
    const std::string first = Eval("FIRMS.State.Farm.Prototypes['1']");
    const std::string second = Eval("FIRMS.State.Farm.Prototypes['2']");
    EXPECT_NE(first, second);
    // The order of the prototypes within the list is not promised, so both orders pass; the check
    // above has already ruled out the same name twice.
    EXPECT_TRUE(first + second == "#wheat#corn" || first + second == "#corn#wheat") << first << second;
    EXPECT_EQ("#fields", Eval("FIRMS.State.Farm.ZACPrototypes['1']"));
    EXPECT_EQ("nil", Eval("FIRMS.State.Farm.ZACPrototypes['2']"));
    EXPECT_EQ(2u, Stats().GetFirmType(0)->m_vPsBudgetAgents.size());
    // The link is kept on both sides: the type lists its sections, and each section lists the
    // indices of its types.
    for (scPsBudgetAgent* section : Stats().GetFirmType(0)->m_vPsBudgetAgents)
        EXPECT_EQ((std::vector<u32>{0}), section->m_vFirmTypeIndices);
    // A second build starts the lists afresh.
    m_pBudget->ReBuildFirmTypes();
    // A rebuild that appended to the old lists would leave {0, 0} here, and the firm would then be
    // counted twice in its type.
    for (scPsBudgetAgent* section : Stats().GetFirmType(0)->m_vPsBudgetAgents)
        EXPECT_EQ((std::vector<u32>{0}), section->m_vFirmTypeIndices);
}

// A city's buildings load their prototypes after the firm types were built (at the
// new city, before its entities are made). The entity manager keeps the empty answer
// of that first search; the first building of a prototype loaded later still gets
// its firm type, and with it the type's profit tax rate.
TEST_F(FirmTypes, PrototypeLoadedAfterTheBuildGetsItsType)
{
    // A script of its own, because the shared one has a rate of 0, which is also the answer for an
    // agent without a type. With 12 the rate check can tell the two apart.
    StartScripts("FIRMS = { State = { Farm = { TagRequest = '<TagSearch><Request>Crop</Request></TagSearch>',"
                 " CompatibleZACTagRequest = '',"
                 " Taxes = { TaxeRateMin = 0, TaxeRateMax = 50, TaxeRateDefault = 12, TaxeRateCurrent = 12 } } } }");
    m_pBudget->ReBuildFirmTypes();
    ASSERT_EQ(1u, m_pBudget->GetFirmTypeCount());
    EXPECT_EQ("nil", Eval("FIRMS.State.Farm.Prototypes['1']"));

    ceEntityPrototype* prototype = FirmPrototype("#wheat", "Crop", false);
    ASSERT_NE(nullptr, prototype);
    // Making the building is the step that joins the prototype to its type; creating the prototype
    // alone leaves its index list empty, as the next test shows.
    scCoBudgetAgent* agent = AgentOf(NewBuilding(prototype));
    ASSERT_NE(nullptr, agent);
    ASSERT_NE(nullptr, agent->GetProto());
    EXPECT_EQ((std::vector<u32>{0}), agent->GetProto()->m_vFirmTypeIndices);
    EXPECT_EQ("#wheat", Eval("FIRMS.State.Farm.Prototypes['1']"));
    EXPECT_FLOAT_EQ(12.0f, scCityAccount::s_GetProfitTaxPercent(m_pBudget.get(), *agent));
    // A second building of the prototype keeps the one type.
    NewBuilding(prototype);
    EXPECT_EQ((std::vector<u32>{0}), agent->GetProto()->m_vFirmTypeIndices);
}

// A new city builds its firm types before its buildings are made: the prototypes
// made with the city's scene join their firm type once the scene stands (the
// notification of scene 0 created), not only after a save and load; another
// scene's notification leaves the lists as they are.
TEST_F(FirmTypes, PrototypesMadeWithTheCitySceneJoinTheirFirmType)
{
    StartScripts(k_FarmScript);
    m_pBudget->ReBuildFirmTypes();
    ASSERT_EQ(1u, m_pBudget->GetFirmTypeCount());
    ceEntityPrototype* wheat = FirmPrototype("#wheat", "Crop", false);
    ASSERT_NE(nullptr, wheat);
    // The section belongs to the prototype, so this one pointer shows the changes made by the
    // later notifications without another lookup.
    auto* section = static_cast<scPsBudgetAgent*>(wheat->GetSection(sbEPrototypeSection_BUDGETAGENT, false));
    ASSERT_NE(nullptr, section);
    EXPECT_TRUE(section->m_vFirmTypeIndices.empty());
    // The notification for the other scene has to come first: once scene 0 has filled the list, a
    // wrong reaction to scene 1 could no longer be seen.
    m_pBudget->OnNotify(E_NOTIFY_SCENE_CREATED, 1, nullptr);
    EXPECT_TRUE(section->m_vFirmTypeIndices.empty());
    m_pBudget->OnNotify(E_NOTIFY_SCENE_CREATED, 0, nullptr);
    EXPECT_EQ((std::vector<u32>{0}), section->m_vFirmTypeIndices);
    ASSERT_EQ(1u, Stats().GetFirmType(0)->m_vPsBudgetAgents.size());
    EXPECT_EQ(section, Stats().GetFirmType(0)->m_vPsBudgetAgents[0]);
    EXPECT_EQ("#wheat", Eval("FIRMS.State.Farm.Prototypes['1']"));
}

// Scripts without a FIRMS table: a scene with no firms (the plain start-up's) and the
// creation of an empty scene need none and report nothing, nor does the pass that tells
// the scripts; once the scene has a firm, the missing table is reported.
TEST_F(FirmTypes, AMissingFirmScriptIsReportedOnlyForAScenesFirms)
{
    StartScripts("CITIZENS = {}");
    EXPECT_TRUE(m_pBudget->CanSave(0));
    m_pBudget->OnNotify(E_NOTIFY_SCENE_CREATED, 0, nullptr);
    m_pBudget->UpdateFirmsStats();
    EXPECT_EQ(0u, Errors("Can't find LUA table FIRMS"));
    // Wider than the check above: no error mentioning FIRMS in any wording is accepted.
    EXPECT_EQ(0u, Errors("FIRMS"));
    EXPECT_FALSE(scFirmsStats::s_HasFirmsTable());

    // A firm without a type is enough to make the missing table worth reporting, since it is the
    // presence of a firm that counts.
    NewFirm({}, 0, 10.0, 0.1f);
    m_pBudget->OnNotify(E_NOTIFY_SCENE_CREATED, 0, nullptr);
    EXPECT_LE(1u, Errors("Can't find LUA table FIRMS"));

    ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(k_FarmScript));
    // The answer follows the script state at once, with no rebuild of the firm types in between.
    EXPECT_TRUE(scFirmsStats::s_HasFirmsTable());
}

TEST_F(FirmTypes, BeyondTheTwentiethHasNoPropertyPath)
{
    // Indices 0 to 20, so that Index19 is the twentieth type and Index20 the first without a path.
    for (u32 i = 0; i < 21; ++i)
        AddType(("T" + std::to_string(i)).c_str());
    // Taken after the last AddType, since a push_back into the list may move the records and leave
    // an earlier reference dangling.
    scFirmTypeStats& last = Stats().GetFirmTypes()[20];
    last.m_uNbFirm = 7;
    Stats().GetFirmTypes()[19].m_uNbFirm = 5;
    EXPECT_NE(nullptr, Stats().GetProperty("FirmType/Index19/NbFirm"));
    EXPECT_EQ(nullptr, Stats().GetProperty("FirmType/Index20/NbFirm"));
    EXPECT_NE(nullptr, Stats().GetProperty("AllFirms/GraphFDR_AvgMargin/GraphFDR/Spread"));
    EXPECT_NE(nullptr, m_pBudget->GetProperty("FirmsStats/FirmType/Index19/NbFirm"));
    // Just the last type has a table here; the twenty before it have none, and writing must still
    // get as far as T20. The limit of twenty applies to the property paths, not to what the
    // scripts are told.
    StartScripts("FIRMS = { State = { T20 = {} } }");
    Stats().WriteLuaState();
    EXPECT_EQ("7", Eval("FIRMS.State.T20.NbFirm"));
}

TEST_F(FirmPass, Counts)
{
    // Ages are counted from here, with 3 turns as the limit for being too young: firms created in
    // turns 19 and 18 are 1 and 2 turns old and young, and one created in turn 1 is 19 turns old
    // and past the economic check's limit as well.
    SetTurn(20);
    // Every firm of a case stands on a building site, except the job provider of the
    // vacancy case: a site has its jobs closed.
    Building site;
    site.construction = scnEConstructionState_CONSTRUCTING;
    // The function make places the firms, then one pass runs, then check receives the record of
    // type 0 and the record of all firms. Types 0 and 1 are added again before each case, so the
    // indices given to NewFirm can be written as constants.
    struct Case
    {
        const char* what;
        std::function<void()> make;
        std::function<void(const scFirmTypeStats& type, const scFirmTypeStats& all)> check;
    };
    const Case cases[] = {
        {"no creation turn: too young, in construction, balance in AvgBalance only",
         [&] { NewFirm({0}, -1, 30.0, 10.0f, 1, site); },
         [](const scFirmTypeStats& type, const scFirmTypeStats& all) {
             EXPECT_EQ(1u, type.m_uNbFirmsTooYoungToDie);
             EXPECT_EQ(1u, type.m_uNbFirmsInConstruction);
             EXPECT_EQ(1u, all.m_uNbFirmsInConstruction);
             EXPECT_DOUBLE_EQ(30.0, type.m_dAvgBalance);
             EXPECT_DOUBLE_EQ(0.0, type.m_dAvgBalanceNotYoung);
         }},
        {"only young firms: NotYoung averages 0",
         [&] {
             NewFirm({0}, 19, 30.0, 10.0f, 1, site);
             NewFirm({0}, 18, 50.0, 30.0f, 1, site);
         },
         [](const scFirmTypeStats& type, const scFirmTypeStats&) {
             // (30 + 50) / 2 = 40 for the balance and (10 + 30) / 2 = 20 for the health indicator.
             // No firm is old enough for the NotYoung averages, which must then be 0 and not the
             // result of a division by zero.
             EXPECT_DOUBLE_EQ(40.0, type.m_dAvgBalance);
             EXPECT_FLOAT_EQ(20.0f, type.m_fAvgHealthIndicator);
             EXPECT_DOUBLE_EQ(0.0, type.m_dAvgBalanceNotYoung);
             EXPECT_EQ(0.0f, type.m_fAvgHealthIndicatorNotYoung);
         }},
        {"old and young firms: NotYoung over the old ones",
         [&] {
             NewFirm({0}, 19, 30.0, 10.0f, 1, site);
             NewFirm({0}, 1, 50.0, 30.0f, 1, site);
         },
         [](const scFirmTypeStats& type, const scFirmTypeStats&) {
             EXPECT_DOUBLE_EQ(50.0, type.m_dAvgBalanceNotYoung);
             EXPECT_FLOAT_EQ(30.0f, type.m_fAvgHealthIndicatorNotYoung);
             EXPECT_EQ(1u, type.m_uNbFirmsTooYoungToDie);
             EXPECT_EQ(1u, type.m_uNbFirmsInConstruction);
         }},
        {"net balance 0 counts in neither",
         [&] {
             NewFirm({0}, 1, 0.0, 0.0f, 1, site);
             NewFirm({0}, 1, 5.0, 0.0f, 1, site);
             NewFirm({0}, 1, -5.0, 0.0f, 1, site);
         },
         [](const scFirmTypeStats& type, const scFirmTypeStats& all) {
             EXPECT_EQ(1u, type.m_uNbBenefitFirms);
             EXPECT_EQ(1u, type.m_uNbDeficitFirms);
             EXPECT_EQ(1u, all.m_uNbBenefitFirms);
             EXPECT_EQ(1u, all.m_uNbDeficitFirms);
         }},
        {"a bankrupt firm adds only NbFirm and NbFirmsInBankruptcy",
         [&] { NewFirm({0}, 1, 70.0, 40.0f, 1, site)->SetBankruptFlag(1); },
         [](const scFirmTypeStats& type, const scFirmTypeStats& all) {
             // The counters are unsigned, so adding up a few small ones gives 0 only if each of
             // them is 0.
             for (const scFirmTypeStats* r : {&type, &all})
             {
                 EXPECT_EQ(1u, r->m_uNbFirm);
                 EXPECT_EQ(1u, r->m_uNbFirmsInBankruptcy);
                 EXPECT_EQ(0u, r->m_uNbFirmsInActivity + r->m_uNbBenefitFirms + r->m_uNbFirmsTooYoungToDie);
                 EXPECT_DOUBLE_EQ(0.0, r->m_dAvgBalance);
             }
         }},
        {"a prototype of no type counts in all firms only", [&] { NewFirm({}, 1, 70.0, 40.0f, 1, site); },
         [](const scFirmTypeStats& type, const scFirmTypeStats& all) {
             // The benefit count and the balance reach the record of all firms by way of the
             // firm's types. Without a type they stay 0 despite a net balance of 70, while the
             // firm and its activity are counted directly.
             EXPECT_EQ(0u, type.m_uNbFirm);
             EXPECT_EQ(1u, all.m_uNbFirm);
             EXPECT_EQ(1u, all.m_uNbFirmsInActivity);
             EXPECT_EQ(0u, all.m_uNbBenefitFirms);
             EXPECT_DOUBLE_EQ(0.0, all.m_dAvgBalance);
         }},
        {"a prototype of two types adds its balance to all firms twice",
         [&] {
             NewFirm({0, 1}, 1, 70.0, 40.0f, 1, site);
         },
         [](const scFirmTypeStats& type, const scFirmTypeStats& all) {
             // The balance is added once for each type, 70 + 70 = 140, but the firm itself and its
             // benefit are counted once, so the average over one firm is 140.
             EXPECT_EQ(1u, type.m_uNbFirm);
             EXPECT_EQ(1u, all.m_uNbFirm);
             EXPECT_EQ(1u, all.m_uNbBenefitFirms);
             EXPECT_DOUBLE_EQ(140.0, all.m_dAvgBalance);
         }},
        {"a job provider with vacancies: a workers problem in the type only",
         [this] {
             LinkBuildingsToCity();
             Building b;
             // One job category with three places and nobody hired, on a finished building: 3 jobs
             // in total and 3 available, which makes the workers problem.
             b.jobs = {3};
             b.position = true;
             NewFirm({0}, 1, 5.0, 1.0f, 1, b);
         },
         [](const scFirmTypeStats& type, const scFirmTypeStats& all) {
             EXPECT_EQ(1u, type.m_uNbFirmsWithWorkersProblems);
             EXPECT_EQ(0u, all.m_uNbFirmsWithWorkersProblems);
             EXPECT_EQ(3u, type.m_uNbTotalJobs);
             EXPECT_EQ(3u, type.m_uNbAvailableJobs);
             EXPECT_EQ(3u, all.m_uNbTotalJobs);
         }},
        {"a prototype changed to fewer jobs than its workers leaves no job free",
         [this] {
             LinkBuildingsToCity();
             Building b;
             b.jobs = {3};
             b.position = true;
             scCoBudgetAgent* agent = NewFirm({0}, 1, 5.0, 1.0f, 1, b);
             // The hiring must come before the jobs are reduced, so that three workers hold what
             // are then two jobs.
             Hire(agent, 0, 3);
             sczPsJobProvider* section = JobsOf(agent)->FindPrototype();
             section->GetMaxJobTable().GetValues().assign({2});
             section->SetMaxJob(2);
         },
         [](const scFirmTypeStats& type, const scFirmTypeStats&) {
             EXPECT_EQ(2u, type.m_uNbTotalJobs);
             EXPECT_EQ(3u, type.m_uNbOccupiedJobs);
             // 2 jobs less 3 workers would wrap around to a huge number in unsigned arithmetic and
             // would also report a workers problem; the result has to stop at 0.
             EXPECT_EQ(0u, type.m_uNbAvailableJobs);
             EXPECT_EQ(0u, type.m_uNbFirmsWithWorkersProblems);
         }},
        {"the economic check after E turns of losses, and the resource problems",
         [&] {
             // One produced flow of a heavily over-produced type and two flagged flows each.
             SetHealth("glut", srsERessourceHealth_HeavyOverProduction);
             Building b = site;
             b.produces = {"glut", "food"};
             // Both firms have the same flows and differ only in the sign of balance and margin.
             // The resource counters therefore reach 2, while the economic problem is counted for
             // the losing firm alone.
             FlagFlows(NewFirm({0}, 1, -10.0, -5.0f, 3, b)->GetEntity(), 2);
             FlagFlows(NewFirm({0}, 1, 10.0, 5.0f, 3, b)->GetEntity(), 2);
         },
         [](const scFirmTypeStats& type, const scFirmTypeStats& all) {
             EXPECT_EQ(1u, type.m_uNbFirmsWithEconomicProblems);
             EXPECT_EQ(1u, all.m_uNbFirmsWithEconomicProblems);
             EXPECT_EQ(2u, type.m_uNbFirmsWithResourceProblems);
             EXPECT_EQ(2u, type.m_uNbFirmsWithFlagResourceProblems);
             EXPECT_EQ(2u, type.m_uNbFirmsWithSellResourceProblems);
             // The over-produced resource is one the firms produce, so it counts as a problem of
             // selling and not of buying.
             EXPECT_EQ(0u, type.m_uNbFirmsWithBuyResourceProblems);
             EXPECT_EQ(2u, all.m_uNbFirmsWithResourceProblems);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stats().ClearFirmTypes();
        AddType("Farm");
        AddType("Shop");
        // Pass visits every agent of the manager, so firms left from the case before would be
        // counted again.
        ceTestWorld::DestroyEntities(m_vEntities);
        c.make();
        Pass();
        c.check(*Stats().GetFirmType(0), Stats().GetAllFirms());
    }
    EXPECT_EQ(0u, m_pLog->CountAsserts());
}

TEST_F(FirmPass, AgeLimits)
{
    // The firm is created in turn 10, so the turns stand for ages 2, 3, 5 and 6. It is too young
    // below 3 turns, and the economic check begins only after more than 5: age 5 is still spared,
    // age 6 is checked.
    const struct
    {
        u32 turn;
        bool young;
        bool ecoChecked;
    } cases[] = {{12, true, false}, {13, false, false}, {15, false, false}, {16, false, true}};
    scCoBudgetAgent* agent = nullptr;
    for (const auto& c : cases)
    {
        SetTurn(c.turn);
        Stats().ClearFirmTypes();
        AddType("Farm");
        // One firm lives through all the cases and only the turn moves on. Its type index 0 stays
        // valid because Farm is added again as the first type each time.
        if (!agent)
            agent = NewFirm({0}, 10, -10.0, -5.0f, 3);
        EXPECT_EQ(c.young, m_pBudget->IsFirmTooYoungToDie(agent)) << c.turn;
        Pass();
        const scFirmTypeStats& farm = *Stats().GetFirmType(0);
        EXPECT_EQ(c.young ? 1u : 0u, farm.m_uNbFirmsTooYoungToDie) << c.turn;
        EXPECT_EQ(c.ecoChecked ? 1u : 0u, farm.m_uNbFirmsWithEconomicProblems) << c.turn;
    }
    // Taken as a number, -1 would make the firm 17 turns old; it stands for no creation turn, and
    // such a firm counts as too young.
    agent->SetCreationTurn(-1);
    EXPECT_TRUE(m_pBudget->IsFirmTooYoungToDie(agent));
}

TEST_F(FirmPass, OpensOnceAndCheckedIndices)
{
    AddType("Farm");
    // Figures are refused while no pass is open, even for a valid index.
    EXPECT_FALSE(Stats().AddFirmStats(0, 1.0, 1.0f, false, false));
    ASSERT_TRUE(Stats().BeginPass());
    EXPECT_FALSE(Stats().BeginPass());
    // There is one type, so index 3 does not exist. The call still returns true, as the pass is
    // open, but it logs an assert and leaves the record of all firms untouched.
    EXPECT_TRUE(Stats().AddFirmStats(3, 1.0, 1.0f, false, false));
    EXPECT_TRUE(m_pLog->Contains(oxLogType_ASSERT, "scFirmsStats::AddFirmStats invalid index"));
    EXPECT_DOUBLE_EQ(0.0, Stats().GetAllFirms().m_dAvgBalance);
    EXPECT_TRUE(Stats().EndPass());
    EXPECT_FALSE(Stats().EndPass());
}

TEST_F(FirmPass, SensitivitiesInTheScripts)
{
    SetTurn(20);
    StartScripts(scFirmsScript());
    m_pBudget->ReBuildFirmTypes();
    // Looked up by name, because the index depends on the order in which Lua hands out the types.
    const u32 farm = Stats().FindFirmType("Farm")->m_uFirmTypeIndex;
    scCoBudgetAgent* agent = NewFirm({farm}, 1, 5.0, 5.0f);
    scBudgetAgentLayerEffect effect;
    effect.m_Layer = oxFixedString("noise");
    effect.m_fPercent = 3.0f;
    effect.m_fThresholdPercent = 10.0f;
    agent->GetLayerEffects().push_back(effect);
    effect.m_Layer = oxFixedString("pollution");
    effect.m_fPercent = -3.0f;
    effect.m_fThresholdPercent = 0.0f;
    agent->GetLayerEffects().push_back(effect);
    m_pBudget->UpdateFirmsStats();
    // The percentage of 3 with a threshold of 10 is filed as a bonus, and the one of -3 with a
    // threshold of 0 under NoMalus. Nothing falls under a malus, so that sub-table is never
    // created.
    EXPECT_EQ("1", Eval("FIRMS.State.Farm.SensivityBonus.noise"));
    EXPECT_EQ("1", Eval("FIRMS.State.Farm.SensivityNoMalus.pollution"));
    EXPECT_EQ("nil", Eval("FIRMS.State.Farm.SensivityMalus"));
    EXPECT_EQ("1", Eval("FIRMS.State.Farm.NbFirmsWithSensivityBonus"));
    EXPECT_EQ("1", Eval("FIRMS.Updates"));
    // A pass without effects leaves the sub-tables written before.
    agent->GetLayerEffects().clear();
    // The scripts set the counters when told of the new figures.
    ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(
        "function FIRMS:OnUpdateFirmsStats() self.State.Farm.ImmigrationCounter = 2.5 end"));
    // The redefined function sets the counter during this call, and the value is read back into
    // the record afterwards; reading it before the scripts are told would miss the 2.5.
    m_pBudget->UpdateFirmsStats();
    // The old sub-table entry remains while the counter beside it drops to 0, so the counter is
    // the one that tells whether the last pass found a bonus.
    EXPECT_EQ("1", Eval("FIRMS.State.Farm.SensivityBonus.noise"));
    EXPECT_EQ("0", Eval("FIRMS.State.Farm.NbFirmsWithSensivityBonus"));
    scFirmTypeStats* record = Stats().FindFirmType("Farm");
    EXPECT_EQ(2.5f, record->m_fImmigrationCounter);
    // The counter is kept as a fraction but handed out as a whole number: 2.5 reads as 2, and as 1
    // after one decrement.
    EXPECT_EQ(2, scBudgetManager::GetImmigrationCounter(record));
    scBudgetManager::DecrementImmigrationCounter(record);
    EXPECT_EQ(1, scBudgetManager::GetImmigrationCounter(record));
}

TEST_F(FirmTaxes, ProfitTaxRates)
{
    StartScripts(scFirmsScript());
    m_pBudget->ReBuildFirmTypes();
    const struct
    {
        const char* what;
        f32 rate;
        const char* name;
        std::vector<const char*> calls; // in FIRMS.Calls order, "" for any name
        f32 farm, shop;
        const char* error;
    } cases[] = {
        {"out of range: logged, stored, told",
         150.0f,
         "Farm",
         {"150.00|Farm"},
         150.0f,
         20.0f,
         "SetFirmTypeProfitTaxPercent : set tax rate (150.00) out of range [0.00 ; 100.00]for firm type <Farm>"},
        {"every type for an empty name", 12.345f, "", {"12.35|", "12.35|"}, 12.345f, 12.345f, nullptr},
        {"an unknown name changes nothing",
         5.0f,
         "Quarry",
         {},
         10.0f,
         20.0f,
         "SetFirmTypeProfitTaxPercent : unknowed firm type <Quarry>"},
        {"names compared without case", 7.0f, "shop", {"7.00|Shop"}, 10.0f, 7.0f, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count of one error belongs to this case and not to an
        // earlier one.
        m_pLog->Clear();
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("FIRMS.Calls = {}"));
        // Both rates go back to known values, so a type that the call should not touch must still
        // read 10 or 20 afterwards.
        Stats().FindFirmType("Farm")->m_fTaxeRateCurrent = 10.0f;
        Stats().FindFirmType("Shop")->m_fTaxeRateCurrent = 20.0f;
        m_pBudget->SetFirmTypeProfitTaxPercent(c.rate, oxString(c.name));
        EXPECT_EQ(std::to_string(c.calls.size()), Eval("#FIRMS.Calls"));
        for (size_t i = 0; i < c.calls.size(); ++i)
        {
            const std::string call = Eval("FIRMS.Calls[" + std::to_string(i + 1) + "]");
            // The call must begin with the expected text. "12.35|" therefore matches either type's
            // name, whose order is not fixed, and it also shows 12.345 rounded to two places by
            // the script.
            EXPECT_EQ(0u, call.find(c.calls[i])) << call;
        }
        EXPECT_FLOAT_EQ(c.farm, Stats().FindFirmType("Farm")->m_fTaxeRateCurrent);
        EXPECT_FLOAT_EQ(c.shop, Stats().FindFirmType("Shop")->m_fTaxeRateCurrent);
        if (c.error)
            EXPECT_EQ(1u, Errors(c.error));
        else
            EXPECT_EQ(0u, Errors("SetFirmTypeProfitTaxPercent"));
    }
    // The rate of an agent's firm type, 0 without a type or an agent.
    Stats().FindFirmType("Shop")->m_fTaxeRateCurrent = 20.0f;
    scCoBudgetAgent* shop = NewFirm({Stats().FindFirmType("Shop")->m_uFirmTypeIndex}, 1, 0.0, 0.0f);
    EXPECT_FLOAT_EQ(20.0f, m_pBudget->GetFirmTypeProfitTaxPercent(shop));
    EXPECT_EQ(0.0f, m_pBudget->GetFirmTypeProfitTaxPercent(NewFirm({}, 1, 0.0, 0.0f)));
    // Checked before the next call, because passing no agent is answered with 0 as well but logs
    // an assert, whereas an agent without a type gets 0 silently.
    EXPECT_EQ(0u, m_pLog->CountAsserts());
    EXPECT_EQ(0.0f, m_pBudget->GetFirmTypeProfitTaxPercent(nullptr));
    EXPECT_TRUE(m_pLog->Contains(oxLogType_ASSERT, "NULL pointer!"));
}
