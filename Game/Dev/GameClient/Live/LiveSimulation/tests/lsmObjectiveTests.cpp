// The objective blocs over the game's Lua state: their checks and realisations, the rules that
// combine sub-objectives, volatile objectives, the mission table their chunks run in, the flag
// words, and the state chunk with its goldens and its damaged forms.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lsmBlocDefinition_Objective.h"
#include "lsmBloc_Objective.h"
#include "lsmLiveSimulationWorld.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "oxXML.h"

extern "C"
{
#include "lua.h"
}

namespace lsmObjectiveTests
{
// Definitions come from a factory, so they are released through the matching s_Destroy and not
// with delete. Only the root of a tree goes into such a pointer; the tests never destroy a child
// definition themselves.
struct DefinitionDeleter
{
    void operator()(lenBlocDefinition* definition) const { lenBlocDefinition::s_Destroy(definition); }
};
using DefinitionPtr = std::unique_ptr<lenBlocDefinition, DefinitionDeleter>;

// A bloc is created with a pointer to its definition, so each test declares the BlocPtr after the
// DefinitionPtr. Locals are destroyed in reverse order, and the bloc goes first.
struct BlocDeleter
{
    void operator()(lenBloc* bloc) const { lenBloc::s_Destroy(bloc); }
};
using BlocPtr = std::unique_ptr<lenBloc, BlocDeleter>;

// An objective definition through the factory.
lsmBlocDefinition_Objective* MakeObjective(const char* check = "", const char* realize = "",
                                           lsmEObjectiveRealisation rule = lsmEObjectiveRealisation_AND_R,
                                           std::initializer_list<lenBlocDefinition*> children = {})
{
    auto* objective =
        dynamic_cast<lsmBlocDefinition_Objective*>(lenBlocDefinition::s_Create(lenEBlocType_OBJECTIVE, nullptr));
    // EXPECT and not ASSERT, because the fatal gtest macros only compile in functions that return
    // void. The null return below ends the helper instead.
    EXPECT_NE(nullptr, objective);
    if (!objective)
        return nullptr;
    objective->SetFnCheck(check);
    objective->SetFnRealize(realize);
    objective->SetRealisation(rule);
    for (lenBlocDefinition* child : children)
        objective->AddChild(child);
    return objective;
}

// A leaf whose check counts its runs in the global of that name and answers the expression.
lsmBlocDefinition_Objective* Counted(const char* counter, const char* answer)
{
    // Counted("n1", "false") builds "n1 = (n1 or 0) + 1 return false". The "or 0" lets the first
    // run start from a global that is still nil.
    const std::string check = std::string(counter) + " = (" + counter + " or 0) + 1 return " + answer;
    return MakeObjective(check.c_str());
}

// Gives each test a live world, a raw lua_State to look into, and the two mission statics of
// lsmBloc_Objective in a known empty state. Scripts report back through Lua globals, which the
// helpers here read.
class Objective : public lsmLiveSimulationWorld
{
protected:
    void SetUp() override
    {
        lsmLiveSimulationWorld::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this test
        // the next line could use scripts that were not set up.
        if (HasFatalFailure())
            return;
        L = m_pScripts->GetLuaState()->GetCState();
        // These are statics, so they outlast a test. Cleared here, chunks run against the globals
        // unless a test opens an lsmObjectiveMissionScope.
        lsmBloc_Objective::ms_pMissionTable = nullptr;
        lsmBloc_Objective::ms_szMissionName = nullptr;
    }
    void TearDown() override
    {
        // Cleared before the base tears the world down, so the statics do not keep pointing at a
        // table of a Lua state that is going away.
        lsmBloc_Objective::ms_pMissionTable = nullptr;
        lsmBloc_Objective::ms_szMissionName = nullptr;
        lsmLiveSimulationWorld::TearDown();
    }
    // The runtime tree of the definition, started without a context.
    static BlocPtr Run(const lenBlocDefinition& definition)
    {
        BlocPtr bloc(lenBloc::s_Create(definition.GetType(), &definition));
        EXPECT_NE(nullptr, bloc);
        // Start has to come before the first Update; ExecutingBeforeTheStartIsReportedAndStops
        // shows what an objective does without it.
        if (bloc)
            bloc->Start(nullptr);
        return bloc;
    }
    static lsmBloc_Objective* At(lenBloc& root, u32 index)
    {
        return dynamic_cast<lsmBloc_Objective*>(root.GetChild(index));
    }
    static u32 State(lenBloc* bloc)
    {
        const lsmBloc_Objective* objective = dynamic_cast<const lsmBloc_Objective*>(bloc);
        // The states in these tests run from 0 to 2: 0 not checked yet, 1 checked and not met, 2
        // met. 99 lies outside them, so a null bloc or one of another type fails the comparison
        // instead of crashing.
        return objective ? objective->GetObjectiveState() : 99u;
    }
    // The states of the root and its sub-objectives.
    static std::vector<u32> States(lenBloc& root)
    {
        // The root comes first, then its direct children in order; deeper levels are not visited.
        // {1, 2, 1, 0} reads as an unmet root over a met, an unmet and an unchecked child.
        std::vector<u32> out{State(&root)};
        for (u32 i = 0; i < root.GetChildCount(); ++i)
            out.push_back(State(root.GetChild(i)));
        return out;
    }
    double Number(const char* name)
    {
        lua_getglobal(L, name);
        // lua_tonumber answers 0 for nil, so a counter whose chunk never ran reads as 0. Where nil
        // itself matters, the tests use lua_isnil instead.
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    std::vector<double> Numbers(std::initializer_list<const char*> names)
    {
        std::vector<double> out;
        for (const char* name : names)
            out.push_back(Number(name));
        return out;
    }
    // The oxLogType values are combined as bits, so one call counts all three kinds. Tests that
    // expect a particular error count that type by itself.
    size_t Errors() const { return m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT); }

    // No test advances this time; repeated updates differ only in what the scripts and the
    // objective states hold.
    cglTimeDesc m_Time;
    lua_State* L = nullptr;
};

TEST_F(Objective, AnEmptyCheckIsMetOnTheFirstCheckAndRealisedOnce)
{
    DefinitionPtr definition(MakeObjective("", "realised = (realised or 0) + 1"));
    BlocPtr bloc = Run(*definition);
    ASSERT_NE(nullptr, bloc);
    // Starting does not run the check. The state leaves 0 only with the first Update.
    EXPECT_EQ(0u, State(bloc.get()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(m_Time)) << "an objective never finishes by itself";
    EXPECT_EQ(2u, State(bloc.get()));
    EXPECT_EQ(1.0, Number("realised"));
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, TheCheckAnswerReadAsABooleanDecides)
{
    // Lua counts only nil and false as false, so 0, '' and {} all meet the objective. A chunk
    // without a return gives no value and is not met, and of several values the first decides:
    // "return false, true" is not met.
    const struct
    {
        const char* m_pCheck;
        bool m_bMet;
    } rows[] = {
        {"local x = 1", false}, {"return nil", false},    {"return false", false}, {"return 0", true},
        {"return ''", true},    {"return true", true},    {"return {}", true},     {"return false, true", false},
        {"return 'no'", true},  {"return 1 == 2", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pCheck);
        DefinitionPtr definition(MakeObjective(row.m_pCheck, "runs = (runs or 0) + 1"));
        // All rows share one Lua state, so the count of the row before must go. Left at nil, it
        // reads as 0 when the realisation does not run.
        lua_pushnil(L);
        lua_setglobal(L, "runs");
        BlocPtr bloc = Run(*definition);
        ASSERT_NE(nullptr, bloc);
        bloc->Update(m_Time);
        EXPECT_EQ(row.m_bMet ? 2u : 1u, State(bloc.get()));
        EXPECT_EQ(row.m_bMet ? 1.0 : 0.0, Number("runs"));
    }
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, AChunkThatDoesNotRunIsNotMetAndNamesTheMissionAndThePlace)
{
    // A chunk that does not compile, one that raises an error, one that fails in arithmetic on
    // nil, and one that never ends. The last must be cut off by the script side, or Update would
    // not return.
    const char* const broken[] = {"return (", "error('broken')", "return nil + 1", "while true do end"};
    // The null table leaves the chunks on the globals; only the name matters here, as it appears
    // in the expected message.
    const lsmObjectiveMissionScope scope(nullptr, "data/design/mission/harbour");
    for (const char* check : broken)
    {
        SCOPED_TRACE(check);
        m_Log.Clear();
        DefinitionPtr definition(MakeObjective("", "", lsmEObjectiveRealisation_AND_R,
                                               {MakeObjective("return true"), MakeObjective(check, "paid = true")}));
        BlocPtr bloc = Run(*definition);
        ASSERT_NE(nullptr, bloc);
        // Taken before the updates, so a failing chunk that left its error message or a function
        // on the Lua stack would show as a higher top.
        const int top = lua_gettop(L);
        bloc->Update(m_Time);
        bloc->Update(m_Time);
        EXPECT_EQ(top, lua_gettop(L));
        // The sibling before the broken check is still met, and the broken one counts as checked
        // and unmet, which keeps the AND_R root at 1.
        EXPECT_EQ((std::vector<u32>{1, 2, 1}), States(*bloc));
        lua_getglobal(L, "paid");
        EXPECT_TRUE(lua_isnil(L, -1)) << "no reward for a check that did not run";
        lua_pop(L, 1);
        // Two messages for two updates, since an unmet check is tried again each time. The path
        // "root/1" counts children from zero, so it names the second sub-objective.
        EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR,
                                  "[lsmBloc_Objective] RunScript : the fncheck of objective root/1 of mission "
                                  "data/design/mission/harbour did not run; not met."));
        EXPECT_GE(m_Log.CountFrom(oxLogType_ERROR, "SCRIPT"), 2u);
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    }
}

TEST_F(Objective, AndSUpdatesOnlyUpToTheFirstUnmetAndRealisesInOrder)
{
    DefinitionPtr blocked(MakeObjective("", "whole = true", lsmEObjectiveRealisation_AND_S,
                                        {Counted("n1", "false"), Counted("n2", "true"), Counted("n3", "true")}));
    BlocPtr bloc = Run(*blocked);
    ASSERT_NE(nullptr, bloc);
    bloc->Update(m_Time);
    // The first check fails, so the second and third are not run although both would answer true.
    EXPECT_EQ((std::vector<double>{1, 0, 0}), Numbers({"n1", "n2", "n3"}));
    bloc->Update(m_Time);
    EXPECT_EQ((std::vector<double>{2, 0, 0}), Numbers({"n1", "n2", "n3"}));
    // The blocked child is at 1 because it was checked; the two behind it are still at 0.
    EXPECT_EQ((std::vector<u32>{1, 1, 0, 0}), States(*bloc));
    EXPECT_EQ(lenEBlocStatus_STARTING, bloc->GetChild(1)->GetStatus()) << "never updated";
    lua_getglobal(L, "whole");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);

    // Each check lets one more sub-objective be met.
    DefinitionPtr ordered(MakeObjective("", "order = order .. 'R'", lsmEObjectiveRealisation_AND_S,
                                        {MakeObjective("return step >= 1", "order = order .. 'a'"),
                                         MakeObjective("return step >= 2", "order = order .. 'b'"),
                                         MakeObjective("return step >= 3", "order = order .. 'c'")}));
    // Both globals must exist before the first update: comparing a nil step or appending to a nil
    // order would be a script error, and the chunk would count as not run.
    ASSERT_TRUE(Lua("order = '' step = 0"));
    BlocPtr steps = Run(*ordered);
    ASSERT_NE(nullptr, steps);
    // With step = 1 the first is met, the second is checked and fails, and the third is not
    // reached: {1, 2, 1, 0}. With step = 3 the last child and the root are met in the same update.
    const std::vector<u32> expected[] = {{1, 2, 1, 0}, {1, 2, 2, 1}, {2, 2, 2, 2}};
    for (int step = 1; step <= 3; ++step)
    {
        ASSERT_TRUE(Lua(("step = " + std::to_string(step)).c_str()));
        steps->Update(m_Time);
        EXPECT_EQ(expected[step - 1], States(*steps)) << step;
    }
    lua_getglobal(L, "order");
    // Each letter appears once although Update ran three times, and the root's own R follows the
    // last child's c.
    EXPECT_STREQ("abcR", lua_tostring(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, OrIsMetByOneAndThenUpdatesNeither)
{
    DefinitionPtr definition(MakeObjective("", "won = (won or 0) + 1", lsmEObjectiveRealisation_OR,
                                           {Counted("c1", "false"), Counted("c2", "true")}));
    BlocPtr bloc = Run(*definition);
    ASSERT_NE(nullptr, bloc);
    bloc->Update(m_Time);
    EXPECT_EQ((std::vector<u32>{2, 1, 2}), States(*bloc));
    // c1 is 1 as well, since the failing first alternative was checked before the second one met
    // the rule.
    EXPECT_EQ((std::vector<double>{1, 1, 1}), Numbers({"c1", "c2", "won"}));
    bloc->Update(m_Time);
    bloc->Update(m_Time);
    // Once the root is met its children rest, including the one still unmet: c1 stays at 1 after
    // two more updates.
    EXPECT_EQ((std::vector<double>{1, 1, 1}), Numbers({"c1", "c2", "won"}));
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, AndRChecksEveryOneEachTimeAndIsMetWhenAllAre)
{
    DefinitionPtr definition(MakeObjective("", "won = (won or 0) + 1", lsmEObjectiveRealisation_AND_R,
                                           {Counted("c1", "a"), Counted("c2", "b")}));
    ASSERT_TRUE(Lua("a = false b = false"));
    BlocPtr bloc = Run(*definition);
    ASSERT_NE(nullptr, bloc);
    bloc->Update(m_Time);
    EXPECT_EQ((std::vector<u32>{1, 1, 1}), States(*bloc));
    ASSERT_TRUE(Lua("b = true"));
    bloc->Update(m_Time);
    EXPECT_EQ((std::vector<u32>{1, 1, 2}), States(*bloc));
    // Both checks ran in both updates. Unlike AND_S, the failing first one does not hold back the
    // second, which is met while the first still waits.
    EXPECT_EQ((std::vector<double>{2, 2, 0}), Numbers({"c1", "c2", "won"}));
    // b goes back to false to show that the second sub-objective is not checked again once met.
    ASSERT_TRUE(Lua("a = true b = false"));
    bloc->Update(m_Time);
    EXPECT_EQ((std::vector<u32>{2, 2, 2}), States(*bloc)) << "a met sub-objective stays met";
    // Only c1 moved on, from 2 to 3. c2 stays at 2 because its objective was already met, and the
    // root is realised once.
    EXPECT_EQ((std::vector<double>{3, 2, 1}), Numbers({"c1", "c2", "won"}));
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, UndefinedWithSubObjectivesIsNeverMet)
{
    DefinitionPtr definition(MakeObjective("return true", "won = true", lsmEObjectiveRealisation_UNDEFINED,
                                           {MakeObjective("return true"), MakeObjective("return true")}));
    BlocPtr bloc = Run(*definition);
    ASSERT_NE(nullptr, bloc);
    for (int i = 0; i < 3; ++i)
        bloc->Update(m_Time);
    // The sub-objectives are still updated and met, but neither they nor the root's own "return
    // true" meet the root, so its realisation does not run.
    EXPECT_EQ((std::vector<u32>{1, 2, 2}), States(*bloc));
    lua_getglobal(L, "won");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(Objective, AVolatileObjectiveIsCheckedAndRealisedAgainEachTime)
{
    // Each row makes three updates with ok true and a fourth with ok false. A volatile objective
    // is checked four times and rewarded three times; the others are met in the first update and
    // rest at one check and one reward.
    const struct
    {
        const char* m_pFlags;
        double m_dChecks;
        double m_dRewards;
    } rows[] = {{"volatile", 4, 3}, {"hidden", 1, 1}, {"", 1, 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pFlags);
        ASSERT_TRUE(Lua("checks = 0 rewards = 0 ok = true"));
        DefinitionPtr definition(MakeObjective("checks = checks + 1 return ok", "rewards = rewards + 1"));
        static_cast<lsmBlocDefinition_Objective*>(definition.get())->SetFlags(row.m_pFlags);
        BlocPtr bloc = Run(*definition);
        ASSERT_NE(nullptr, bloc);
        for (int i = 0; i < 3; ++i)
            bloc->Update(m_Time);
        ASSERT_TRUE(Lua("ok = false"));
        bloc->Update(m_Time);
        EXPECT_EQ((std::vector<double>{row.m_dChecks, row.m_dRewards}), Numbers({"checks", "rewards"}));
        // The first letter picks the volatile row out; for the empty flags it reads the
        // terminating zero, which is a valid read and not a 'v'.
        EXPECT_EQ(*row.m_pFlags == 'v' ? 1u : 2u, State(bloc.get())) << "a volatile one falls back when it fails";
    }
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, ChunksReadTheMissionTableAndThroughItTheGlobalMissionTable)
{
    // harbour has its own "where" that hides the global one, while "shared" is only found through
    // __index in mission. The global "where" lets a row tell which table its chunk saw.
    ASSERT_TRUE(Lua("where = 'globals' mission = { shared = 'mission' }\n"
                    "harbour = setmetatable({ where = 'harbour' }, { __index = mission })"));
    lua_getglobal(L, "harbour");
    // The LuaObject holds its own reference to the table, so the stack slot can be popped at once
    // and the table used to the end of the test.
    LuaPlus::LuaObject table(L, -1);
    lua_pop(L, 1);
    // Default-constructed, it holds no table. The last row expects a scope given this object to
    // run its chunk on the globals, just as with a null pointer.
    LuaPlus::LuaObject notTable;
    const struct
    {
        const char* m_pCheck;
        const LuaPlus::LuaObject* m_pTable;
        bool m_bMet;
    } rows[] = {
        {"return where == 'harbour'", &table, true},  {"return shared == 'mission'", &table, true},
        {"return where == 'globals'", &table, false}, {"return where == 'globals'", nullptr, true},
        {"return shared == nil", nullptr, true},      {"return where == 'globals'", &notTable, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pCheck);
        const lsmObjectiveMissionScope scope(row.m_pTable, "data/design/mission/harbour");
        DefinitionPtr definition(MakeObjective(row.m_pCheck, "written = 'here'"));
        BlocPtr bloc = Run(*definition);
        ASSERT_NE(nullptr, bloc);
        bloc->Update(m_Time);
        EXPECT_EQ(row.m_bMet ? 2u : 1u, State(bloc.get()));
    }
    // Each scope puts back what it found.
    EXPECT_EQ(nullptr, lsmBloc_Objective::ms_pMissionTable);
    {
        // Scopes nest: the inner one replaces both the table and the name, even with a null table,
        // and its end brings back the outer pair rather than clearing them.
        const lsmObjectiveMissionScope outer(&table, "outer");
        {
            const lsmObjectiveMissionScope inner(nullptr, "inner");
            EXPECT_EQ(nullptr, lsmBloc_Objective::ms_pMissionTable);
            EXPECT_STREQ("inner", lsmBloc_Objective::ms_szMissionName);
        }
        EXPECT_EQ(&table, lsmBloc_Objective::ms_pMissionTable);
        EXPECT_STREQ("outer", lsmBloc_Objective::ms_szMissionName);
    }
    EXPECT_EQ(nullptr, lsmBloc_Objective::ms_szMissionName);
    // A realisation writes into the mission's table, not into the globals.
    lua_getglobal(L, "written");
    // The global was set by the met rows with a null or non-table scope, the table's field below
    // by the met rows that ran with &table.
    EXPECT_STREQ("here", lua_tostring(L, -1)) << "written by the runs without a table";
    lua_pop(L, 1);
    EXPECT_STREQ("here", table.GetByName("written").ToString());
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, FlagWordsSetTheirBits)
{
    // hidden is 0x1, volatile 0x2, aetheral 0x4 and infinite 0x8, so "Hidden:Infinite" gives 0x1 +
    // 0x8 = 0x9. Case does not matter, but a word must match whole: "VOLATILES" sets nothing. A
    // repeated word sets its bit once, and an unknown one such as "x" is passed over without an
    // error.
    const struct
    {
        const char* m_pFlags;
        u32 m_uBits;
    } rows[] = {
        {"volatile, hidden", 0x3},  {"VOLATILES", 0x0},     {"", 0x0},
        {"aetheral|INFINITE", 0xC}, {"hidden/hidden", 0x1}, {"x;volatile.y", 0x2},
        {"Hidden:Infinite", 0x9},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pFlags);
        oxXML document;
        const std::string text = std::string("<bloc><type>OBJECTIVE</type><flags>") + row.m_pFlags + "</flags></bloc>";
        ASSERT_TRUE(document.Parse(text.c_str()));
        // A new definition for each row, so bits set by one row cannot carry over into the next.
        DefinitionPtr definition(MakeObjective());
        ASSERT_TRUE(definition->SerializeXML(document.GetFirstChild(), false));
        EXPECT_EQ(row.m_uBits, static_cast<lsmBlocDefinition_Objective*>(definition.get())->GetObjectiveFlags());
    }
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, TheRuleIsReadByNameOrNumberAndABadTextKeepsIt)
{
    // An unknown name and an empty element each log one error and leave the rule as it was. That
    // is AND_R, the default of MakeObjective, which is why those two rows expect it.
    const struct
    {
        const char* m_pText;
        lsmEObjectiveRealisation m_eRule;
        size_t m_uErrors;
    } rows[] = {
        {"OR", lsmEObjectiveRealisation_OR, 0},       {"AND_S", lsmEObjectiveRealisation_AND_S, 0},
        {"0", lsmEObjectiveRealisation_UNDEFINED, 0}, {"SOMETIMES", lsmEObjectiveRealisation_AND_R, 1},
        {"", lsmEObjectiveRealisation_AND_R, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pText);
        m_Log.Clear();
        oxXML document;
        const std::string text =
            std::string("<bloc><type>OBJECTIVE</type><realisation>") + row.m_pText + "</realisation></bloc>";
        ASSERT_TRUE(document.Parse(text.c_str()));
        DefinitionPtr definition(MakeObjective());
        // A bad rule does not make the load fail: SerializeXML still returns true and only the log
        // tells of it.
        ASSERT_TRUE(definition->SerializeXML(document.GetFirstChild(), false));
        EXPECT_EQ(row.m_eRule, static_cast<lsmBlocDefinition_Objective*>(definition.get())->GetRealisation());
        EXPECT_EQ(row.m_uErrors, m_Log.Count(oxLogType_ERROR));
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    }
}

TEST_F(Objective, ExecutingBeforeTheStartIsReportedAndStops)
{
    DefinitionPtr definition(MakeObjective("", "paid = true"));
    // Created directly and not through Run, so that Start is left out.
    BlocPtr bloc(lenBloc::s_Create(lenEBlocType_OBJECTIVE, definition.get()));
    ASSERT_NE(nullptr, dynamic_cast<lsmBloc_Objective*>(bloc.get()));
    // OnExecute is called itself, past Update, to reach the guard. It refuses with false, and the
    // state stays 0 even though the empty check would be met at once.
    EXPECT_FALSE(bloc->OnExecute(m_Time));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "[lsmBloc_Objective] corruption."));
    EXPECT_EQ(0u, State(bloc.get()));
    lua_getglobal(L, "paid");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

// The and_s tree of the mission tests: a root AND_S over three leaves.
DefinitionPtr AndSTree()
{
    // The middle leaf is never met, so one update brings the tree to rest at {1, 2, 1, 0}. That
    // gives the saved chunk all three states, and both a running and a starting status.
    return DefinitionPtr(
        MakeObjective("", "", lsmEObjectiveRealisation_AND_S,
                      {MakeObjective("return true"), MakeObjective("return false"), MakeObjective("return true")}));
}

std::vector<u8> WriteStates(lenBloc& root)
{
    auto out = sbNewWriter();
    // SerializeState serves both directions; the stream passed in decides whether it writes, as
    // here, or reads, as in ReadStates.
    EXPECT_TRUE(static_cast<lsmBloc_Objective&>(root).SerializeState(*out));
    return sbBytesOf(*out);
}

bool ReadStates(lenBloc& root, const std::vector<u8>& bytes)
{
    auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
    // The result is handed back unchecked, because the damaged chunks are expected to fail.
    return static_cast<lsmBloc_Objective&>(root).SerializeState(*in);
}

// The states and statuses of the root and its sub-objectives.
std::vector<u32> Snapshot(lenBloc& root)
{
    std::vector<u32> out;
    // Only for trees with three sub-objectives such as AndSTree: the children are used without a
    // null check. Each bloc adds its state and then its status, so the result has eight values.
    for (lenBloc* bloc : {&root, root.GetChild(0), root.GetChild(1), root.GetChild(2)})
    {
        out.push_back(dynamic_cast<lsmBloc_Objective*>(bloc)->GetObjectiveState());
        out.push_back((u32)bloc->GetStatus());
    }
    return out;
}

TEST_F(Objective, TheStateChunkOfVersionTwoKeepsStatesAndStatuses)
{
    DefinitionPtr tree = AndSTree();
    BlocPtr played = Run(*tree);
    ASSERT_NE(nullptr, played);
    played->Update(m_Time);
    // The last pair is 0 and STARTING because AND_S stops at the second leaf and never updates the
    // third.
    const std::vector<u32> expected{1, lenEBlocStatus_RUNNING, 2, lenEBlocStatus_RUNNING,
                                    1, lenEBlocStatus_RUNNING, 0, lenEBlocStatus_STARTING};
    ASSERT_EQ(expected, Snapshot(*played));
    const std::vector<u8> bytes = WriteStates(*played);
    tfExpectGolden(tfGoldenPath("LiveSimulation", "objective_state_v2.bin"), bytes);
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("LiveSimulation", "objective_state_v2.bin"), golden));

    BlocPtr fresh = Run(*tree);
    ASSERT_NE(nullptr, fresh);
    // Read from the stored golden and not from the bytes just written, so writer and reader cannot
    // change the format together unnoticed.
    ASSERT_TRUE(ReadStates(*fresh, golden));
    EXPECT_EQ(expected, Snapshot(*fresh));
    EXPECT_EQ(golden, WriteStates(*fresh));
    // Read back, the tree goes on from there: the second check is still the blocked one.
    fresh->Update(m_Time);
    EXPECT_EQ((std::vector<u32>{1, 2, 1, 0}), States(*fresh));
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, AStateChunkOfVersionOneRestoresTheStatesOnly)
{
    // Version 1 held the state alone, with no status after it. SerializeState writes version 2, so
    // these chunks are put together by hand, sub-chunks following the root's state.
    const auto leaf = [](u32 state) { return sbChunkBytes(1, [state](oxStreamIO& out) { sbPut<u32>(out, state); }); };
    const std::vector<u8> bytes = sbChunkBytes(1, [&](oxStreamIO& out) {
        sbPut<u32>(out, 1u);
        for (u32 state : {2u, 2u, 1u})
        {
            const std::vector<u8> sub = leaf(state);
            // Serialize takes a non-const pointer since it can also read into it. This stream
            // writes, so the bytes are only read and the const_cast changes nothing.
            out.Serialize(const_cast<u8*>(sub.data()), 1, (u32)sub.size());
        }
    });
    tfExpectGolden(tfGoldenPath("LiveSimulation", "objective_state_v1.bin"), bytes);
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("LiveSimulation", "objective_state_v1.bin"), golden));
    DefinitionPtr tree = AndSTree();
    BlocPtr fresh = Run(*tree);
    ASSERT_NE(nullptr, fresh);
    ASSERT_TRUE(ReadStates(*fresh, golden));
    const u32 starting = lenEBlocStatus_STARTING;
    // The states come from the chunk; each status stays at STARTING, as Run left it, since version
    // 1 has none to restore.
    EXPECT_EQ((std::vector<u32>{1, starting, 2, starting, 2, starting, 1, starting}), Snapshot(*fresh));
    EXPECT_EQ(0u, Errors());
}

TEST_F(Objective, ADamagedStateChunkFailsAndTheTreeKeepsItsFreshStates)
{
    // Builds a version 2 chunk: state, status, then the complete sub-chunks one after another.
    // Values are not checked, so it can make impossible ones too.
    const auto chunk = [](u32 state, u32 status, std::vector<std::vector<u8>> subs) {
        return sbChunkBytes(2, [&](oxStreamIO& out) {
            sbPut<u32>(out, state);
            sbPut<u32>(out, status);
            for (const std::vector<u8>& sub : subs)
                out.Serialize(const_cast<u8*>(sub.data()), 1, (u32)sub.size());
        });
    };
    const std::vector<u8> good = chunk(2, 2, {});
    std::vector<u8> truncated = chunk(1, 2, {good, good, good});
    // The cut comes at the very end, after the root and the first leaves could be read. A reader
    // that stored values as it went would be caught by the Snapshot comparison below.
    truncated.resize(truncated.size() - 3);
    // Marked version 2 but with the state alone, which would only be enough for version 1.
    const std::vector<u8> shortLeaf = sbChunkBytes(2, [](oxStreamIO& out) { sbPut<u32>(out, 2u); });
    // Besides missing bytes, values are refused too: a state above 2, a status of 4, an unknown
    // version, and state 0 together with status 2, since an objective that has been updated is at
    // least at state 1.
    const struct
    {
        const char* m_pLabel;
        std::vector<u8> m_vBytes;
    } rows[] = {
        {"state 3 in a leaf", chunk(1, 2, {good, chunk(3, 2, {}), good})},
        {"status 4 at the root", chunk(1, 4, {good, good, good})},
        {"a missing sub-objective", chunk(1, 2, {good, good})},
        {"a leaf too short", chunk(1, 2, {good, shortLeaf, good})},
        {"cut short", truncated},
        {"nothing", {}},
        {"running but never started", chunk(0, 2, {good, good, good})},
        {"version 3", sbChunkBytes(3,
                                   [](oxStreamIO& out) {
                                       sbPut<u32>(out, 1u);
                                       sbPut<u32>(out, 2u);
                                   })},
    };
    DefinitionPtr tree = AndSTree();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pLabel);
        m_Log.Clear();
        BlocPtr fresh = Run(*tree);
        ASSERT_NE(nullptr, fresh);
        const std::vector<u32> before = Snapshot(*fresh);
        EXPECT_FALSE(ReadStates(*fresh, row.m_vBytes));
        // All or nothing: in the first row the root and first leaf are valid, yet they too must
        // keep their fresh values when the second leaf is refused.
        EXPECT_EQ(before, Snapshot(*fresh));
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    }
    // Extra sub-chunks past the tree's sub-objectives are not read as objectives.
    BlocPtr fresh = Run(*tree);
    ASSERT_NE(nullptr, fresh);
    m_Log.Clear();
    // Five sub-chunks for three sub-objectives are accepted, while two were refused above: too
    // many is tolerated, too few is not.
    EXPECT_TRUE(ReadStates(*fresh, chunk(1, 2, {good, good, good, good, good})));
    EXPECT_EQ((std::vector<u32>{1, 2, 2, 2}), States(*fresh));
}
} // namespace lsmObjectiveTests
