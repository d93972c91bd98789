/*
 * Plans ski paths over small networks of lines, junctions and buildings, with a Lua script making
 * the choices. One plan makes five walks: a draw picks the start connector, the script is offered
 * the connectors that come next, its scores are added up, and the best walk is kept in a level's
 * first record. The fixture owns the Lua state and swaps the global entity handle function for one
 * that gives small ids; two derived fixtures add junctions and domain buildings. The remaining
 * tests follow the finished records through saving, loading, tourist counting and clearing.
 */
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cePrototypeSection.h"
#include "oxXML.h"
#include "pesNewManagerTourist.h"
#include "pesPsGemTourismBuilding.h"
#include "pesPsGemTourismBuildingPool.h"
#include "pesSkiDomainPathsKit.h"
#include "pesSkiLineWorld.h"
#include "sbCoEntityPosition.h"
#include "sbSimLinks.h"
#include "stHubManager.h"

namespace
{
// Script handles of the walk tests' entities: 100 + their order of first sight.
std::vector<ceEntity*> s_vWalkHandles;
// The handle is the entity's position in the list plus 100, so the first entity seen gets 100 and
// the second 101. An entity keeps its handle for a whole test, because entries are only appended
// and the list is emptied only in SetUp.
u32 WalkHandle(ceEntity* entity)
{
    auto found = std::find(s_vWalkHandles.begin(), s_vWalkHandles.end(), entity);
    // Inserting may move the list's storage, so the search result is replaced by the iterator that
    // insert returns before the position is computed.
    if (found == s_vWalkHandles.end())
        found = s_vWalkHandles.insert(s_vWalkHandles.end(), entity);
    return 100u + (u32)(found - s_vWalkHandles.begin());
}

// The domain script: every call is logged (the offered types and ids, the ski
// level); it picks Domain.Pick (nil: nothing) and scores the next entry of
// Domain.Scores (1 when they run out).
const char* const kWalkScript = R"(
Domain = {Calls = {}, Scores = {}, Pick = 1, Next = 1}
function Domain:DomainConnectorSelection(data)
  local call = {Level = data.SkiInfo.SkiLevel, Offered = {}, Tables = data.Connectors, Plugs = data.Plugs}
  for i, c in ipairs(data.Connectors) do call.Offered[i] = c.ConnectorType .. " " .. c.ConnectorPointer end
  self.Calls[#self.Calls + 1] = call
  data.SelectedConnectorIndex = self.Pick
  data.Score = self.Scores[self.Next] or 1
  self.Next = self.Next + 1
end
)";

class SkiDomainPaths : public pesSkiLineTest
{
protected:
    void SetUp() override
    {
        pesSkiLineTest::SetUp();
        s_vWalkHandles.clear();
        // The handle function is global state shared with other tests, so the previous one is kept
        // here and put back in TearDown.
        m_pfnSavedHandle = sbSimLinks::s_Get().m_pfnEntityHandle;
        sbSimLinks::s_Get().m_pfnEntityHandle = &WalkHandle;
        m_pHubs = std::make_unique<stHubManager>();
        m_pLua = luaL_newstate();
        luaL_openlibs(m_pLua);
        ASSERT_EQ(0, luaL_dostring(m_pLua, kWalkScript)) << lua_tostring(m_pLua, -1);
        lua_getglobal(m_pLua, "Domain");
        // The table is handed over by its stack position and popped straight after, so the manager
        // has to hold a reference of its own for the later walks.
        m_Manager.SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
        // The records exist only from here on; Record indexes into them without a check.
        m_Manager.CreatePathLevels();
        // A chain of three lines A -> B -> C, each end linked to the next start.
        for (f32 x : {0.0f, 10.0f, 20.0f})
            m_vLines.push_back(NewSkiLine({P2f(x, 0.0f), P2f(x + 10.0f, 0.0f)}));
        // Only the forward links A to B and B to C exist. C's end leads nowhere, so a walk from A
        // that is always given a choice ends after two selections.
        Link(0, 1);
        Link(1, 2);
    }
    void TearDown() override
    {
        // The manager is a member and outlives this function, so it must let go of the Lua table
        // before the state is closed.
        m_Manager.SetDomain(nullptr, 0);
        lua_close(m_pLua);
        m_pHubs.reset();
        // Restored before the base class tears down, so nothing after this test still reaches the
        // test's handle function.
        sbSimLinks::s_Get().m_pfnEntityHandle = m_pfnSavedHandle;
        pesSkiLineTest::TearDown();
    }
    stConnectorBase* Line(u32 i) { return LineOf(m_vLines[i]->GetEntity())->GetConnector(); }
    // The end of line a linked to the start of line b.
    void Link(u32 a, u32 b)
    {
        // Plug 1 is the end of a line and plug 0 its start. The link is entered on both sides,
        // since each plug knows only its own partner.
        stConnectorPlug* end = Line(a)->GetPlug(1);
        stConnectorPlug* start = Line(b)->GetPlug(0);
        end->SetLinkedPlug(start);
        start->SetLinkedPlug(end);
    }
    u32 Id(u32 line) { return pesNewManagerTourist::s_ConnectorId(Line(line)); }
    void Lua(const std::string& chunk)
    {
        // A failed assertion here leaves only this helper, not the calling test, so a broken chunk
        // is reported and the test runs on.
        ASSERT_EQ(0, luaL_dostring(m_pLua, chunk.c_str())) << lua_tostring(m_pLua, -1);
    }
    // Every call's offers, one text per call.
    std::vector<std::string> Calls()
    {
        Lua("local t = {} for i, c in ipairs(Domain.Calls) do t[i] = c.Level .. ': ' .. table.concat(c.Offered, ', ') "
            "end Result = t");
        std::vector<std::string> out;
        lua_getglobal(m_pLua, "Result");
        // The results are read from index 1 until the first entry that is no text, which is the
        // nil after the last one. The loop pops each entry, also on the way out, so that only the
        // table is left for the final pop.
        for (s32 i = 1;; ++i)
        {
            lua_rawgeti(m_pLua, -1, i);
            if (!lua_isstring(m_pLua, -1))
            {
                lua_pop(m_pLua, 1);
                break;
            }
            out.push_back(lua_tostring(m_pLua, -1));
            lua_pop(m_pLua, 1);
        }
        lua_pop(m_pLua, 1);
        return out;
    }
    std::vector<stConnectorBase*> Steps(const gtbDomainPath& record)
    {
        return std::vector<stConnectorBase*>(record.m_vpConnectors.begin(), record.m_vpConnectors.end());
    }
    // True when no value reachable from the table at index is an address.
    bool NoAddress(s32 table, u32 depth)
    {
        bool clean = true;
        // lua_next starts from a nil key and then needs the previous key on top. The table's index
        // must be an absolute stack position, because keys and values are pushed above it.
        lua_pushnil(m_pLua);
        while (lua_next(m_pLua, table) != 0)
        {
            // Both kinds of userdata count as an address. Nested tables are searched too, down to
            // a fixed depth, so a table that contains itself cannot recurse for ever.
            const s32 type = lua_type(m_pLua, -1);
            if (type == LUA_TLIGHTUSERDATA || type == LUA_TUSERDATA)
                clean = false;
            else if (type == LUA_TTABLE && depth < 8)
                clean = NoAddress(lua_gettop(m_pLua), depth + 1) && clean;
            // Only the value is popped; the key stays for the next lua_next.
            lua_pop(m_pLua, 1);
        }
        return clean;
    }
    gtbDomainPath& Record(u32 level, u32 index) { return m_Manager.GetPathLevels()[level][index]; }
    void PlanWithDraws(std::vector<u32> draws)
    {
        // The draws are handed out in order and followed by zeros. An empty list therefore makes
        // every walk begin at the first start connector.
        u32 next = 0;
        m_Manager.PlanPaths([&]() { return next < draws.size() ? draws[next++] : 0u; });
    }

    lua_State* m_pLua = nullptr;
    sbSimLinks::EntityHandleFn m_pfnSavedHandle = nullptr;
    std::unique_ptr<stHubManager> m_pHubs;
    pesNewManagerTourist m_Manager;
    std::vector<pesCoSkiLine*> m_vLines;
};
} // namespace

TEST_F(SkiDomainPaths, WithoutStartConnectorNothingChanges)
{
    // A record filled beforehand shows that a plan without any start connector neither asks the
    // script nor clears what is there.
    Record(0, 0).AddStep(Line(2), nullptr);
    Record(0, 0).m_fScore = 7.0f;
    PlanWithDraws({});
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(std::vector<stConnectorBase*>{Line(2)}, Steps(Record(0, 0)));
    EXPECT_EQ(7.0f, Record(0, 0).m_fScore);
}

TEST_F(SkiDomainPaths, WalksFollowTheScriptsChoices)
{
    m_Manager.GetStartConnectors().push_back(Line(0));
    const struct
    {
        const char* m_szWhat;
        const char* m_szSetUp;
        std::vector<u32> m_vSteps;
        f32 m_fScore;
        bool m_bValid;
        u32 m_uCallsPerWalk;
    } rows[] = {
        {"the script picks every time", "Domain.Pick = 1", {0, 1, 2}, 2.0f, true, 2},
        {"the script never picks: start only, Score 0, invalid", "Domain.Pick = nil", {0}, 0.0f, false, 1},
        {"an index past the offers is no selection", "Domain.Pick = 2", {0}, 0.0f, false, 1},
        {"a failing script is no selection",
         "function Domain:DomainConnectorSelection(d) error('no') end",
         {0},
         0.0f,
         false,
         0},
    };
    for (const auto& row : rows)
    {
        // Running the script again makes a new Domain table with empty calls. The manager still
        // refers to the old one, so it has to be given the new table before the plan.
        Lua(kWalkScript);
        lua_getglobal(m_pLua, "Domain");
        m_Manager.SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
        Lua(row.m_szSetUp);
        m_Manager.ClearPaths();
        PlanWithDraws({});
        std::vector<stConnectorBase*> expected;
        for (u32 i : row.m_vSteps)
            expected.push_back(Line(i));
        for (u32 level = 0; level < pesNewManagerTourist::E_PATH_LEVEL_COUNT; ++level)
        {
            // One record per level rebuilt, the others left cleared.
            EXPECT_EQ(expected, Steps(Record(level, 0))) << row.m_szWhat << " level " << level;
            EXPECT_EQ(row.m_fScore, Record(level, 0).m_fScore) << row.m_szWhat;
            EXPECT_EQ(row.m_bValid, Record(level, 0).m_bValid) << row.m_szWhat;
            EXPECT_TRUE(Record(level, 1).m_vpConnectors.empty()) << row.m_szWhat;
        }
        // A row with 0 calls is left out, because its failing function replaces the one that keeps
        // the log.
        if (row.m_uCallsPerWalk > 0)
        {
            EXPECT_EQ(pesNewManagerTourist::E_PATHS_PER_LEVEL * row.m_uCallsPerWalk, (u32)Calls().size())
                << row.m_szWhat;
        }
    }
    // The walk's frequencies: each connector's selection count.
    Lua(kWalkScript);
    lua_getglobal(m_pLua, "Domain");
    m_Manager.SetDomain(m_pLua, lua_gettop(m_pLua));
    lua_pop(m_pLua, 1);
    m_Manager.ClearPaths();
    PlanWithDraws({});
    // The start connector was never selected, so its count is 0. The counts belong to the one walk
    // kept: all five walks chose B, yet it reads 1 and not 5.
    EXPECT_EQ((oxVector<u32>{0, 1, 1}), Record(0, 0).m_vFrequencies);
    // Offers name the lines by id; the plugs are the ones entered through.
    const std::vector<std::string> calls = Calls();
    // Five walks with two selections each make ten calls for the whole plan, although every level
    // received a record.
    ASSERT_EQ(10u, calls.size());
    EXPECT_EQ("0: Line " + std::to_string(Id(1)), calls[0]);
    EXPECT_EQ("0: Line " + std::to_string(Id(2)), calls[1]);
    EXPECT_EQ(Line(1)->GetPlug(0), Record(0, 0).m_vpPlugs[1]);
    // The start connector was not entered from anywhere, yet its plug 0 is recorded, so the plugs
    // stay as many as the connectors.
    EXPECT_EQ(Line(0)->GetPlug(0), Record(0, 0).m_vpPlugs[0]);
}

TEST_F(SkiDomainPaths, ClosedAndRevertLinesAreNotOffered)
{
    m_Manager.GetStartConnectors().push_back(Line(0));
    const struct
    {
        const char* m_szWhat;
        bool m_bOpen;
        bool m_bUphill;
        std::vector<u32> m_vSteps;
    } rows[] = {
        {"open, skied from its first plug", true, false, {0, 1, 2}},
        {"closed", false, false, {0}},
        {"revert, entered through its first plug", true, true, {0}},
    };
    for (const auto& row : rows)
    {
        // In the uphill row B climbs from height 0 at x = 10 to 20 at x = 20. C then starts at 20
        // and falls to 0, and A stays level, so B alone becomes a revert line.
        m_fnHeight = [&](f32 x, f32) { return row.m_bUphill && x > 10.0f && x <= 20.0f ? x : 0.0f; };
        for (u32 i = 0; i < 3; ++i)
        {
            // Moving the ground alone does not move the plugs. Their heights are set first and the
            // line is refreshed after that, so that its direction is worked out from the new ends.
            const P3f a = Line(i)->GetPlug(0)->GetPosition();
            const P3f b = Line(i)->GetPlug(1)->GetPosition();
            Line(i)->GetPlug(0)->SetPosition(P3f(a.x, a.y, m_fnHeight(a.x, a.y)));
            Line(i)->GetPlug(1)->SetPosition(P3f(b.x, b.y, m_fnHeight(b.x, b.y)));
            m_vLines[i]->Refresh();
        }
        EXPECT_EQ(row.m_bUphill, m_vLines[1]->IsRevert()) << row.m_szWhat;
        // B is the only way on from A, so closing it leaves nothing to offer and the path is the
        // start alone.
        m_vLines[1]->SetOpen(row.m_bOpen);
        m_Manager.ClearPaths();
        PlanWithDraws({});
        std::vector<stConnectorBase*> expected;
        for (u32 i : row.m_vSteps)
            expected.push_back(Line(i));
        EXPECT_EQ(expected, Steps(Record(0, 0))) << row.m_szWhat;
    }
}

TEST_F(SkiDomainPaths, EqualScoresKeepTheEarlierCandidate)
{
    // Starts: A (draw 0) walks two steps, B (draw 1) one step.
    m_Manager.GetStartConnectors().push_back(Line(0));
    // A walk from A asks the script twice and so uses two entries of the score list, a walk from B
    // only one. This is how the lists below have to be split into walk totals.
    m_Manager.GetStartConnectors().push_back(Line(1));
    const struct
    {
        const char* m_szWhat;
        const char* m_szScores;
        std::vector<u32> m_vDraws;
        u32 m_uStart;
        f32 m_fScore;
    } rows[] = {
        // Walk totals 5 (B), 5 (A), 2 (A), 1 (B), 1 (B): the tie keeps B.
        {"a tie keeps the earlier", "{5, 2, 3, 1, 1, 1, 1}", {1, 0, 0, 1, 1}, 1, 5.0f},
        // Totals 1 (B), 5 (A), 9 (B), ...: each higher one replaces.
        {"a higher one replaces", "{1, 2, 3, 9, 1, 1, 1}", {1, 0, 1, 1, 1}, 1, 9.0f},
        {"the first higher one wins", "{1, 4, 4, 1, 1, 1, 1, 1, 1}", {1, 0, 0, 0, 0}, 0, 8.0f},
    };
    for (const auto& row : rows)
    {
        // Next is put back to 1, or the row would go on reading scores where the previous row
        // stopped.
        Lua(std::string("Domain.Next = 1 Domain.Scores = ") + row.m_szScores);
        m_Manager.ClearPaths();
        PlanWithDraws(row.m_vDraws);
        ASSERT_FALSE(Record(0, 0).m_vpConnectors.empty()) << row.m_szWhat;
        EXPECT_EQ(Line(row.m_uStart), Record(0, 0).m_vpConnectors[0]) << row.m_szWhat;
        EXPECT_EQ(row.m_fScore, Record(0, 0).m_fScore) << row.m_szWhat;
    }
}

TEST_F(SkiDomainPaths, AnEndlessWalkStopsAt256Steps)
{
    // C's end back to A's start: a ring the script can ride for ever.
    Link(2, 0);
    m_Manager.GetStartConnectors().push_back(Line(0));
    // The script keeps choosing the only offer, so each walk goes round the ring until the step
    // limit ends it.
    PlanWithDraws({});
    EXPECT_FALSE(Record(0, 0).m_bValid);
    // All five walks run to the limit, with one script call per step, so the calls number five
    // times 256.
    EXPECT_EQ(pesNewManagerTourist::E_PATHS_PER_LEVEL * pesNewManagerTourist::E_MAX_WALK_STEPS, (u32)Calls().size());
    // Five walks were dropped but only one error is logged, and the second plan below adds no
    // other.
    EXPECT_EQ(
        1u, m_Log.Count(oxLogType_ERROR, "pesNewManagerTourist::PlanPaths : a walk reached 256 steps and was dropped"));
    // The record is rebuilt at the next step, and stays invalid.
    PlanWithDraws({});
    EXPECT_FALSE(Record(0, 0).m_bValid);
    EXPECT_EQ(
        1u, m_Log.Count(oxLogType_ERROR, "pesNewManagerTourist::PlanPaths : a walk reached 256 steps and was dropped"));
}

TEST_F(SkiDomainPaths, TheScriptSeesIdsAndItsIdsAreChecked)
{
    m_Manager.GetStartConnectors().push_back(Line(0));
    PlanWithDraws({});
    // Every handle the script received is an id.
    lua_getglobal(m_pLua, "Domain");
    lua_getfield(m_pLua, -1, "Calls");
    // The script stored the offered connector and plug tables in its calls, so the search covers
    // everything it was handed and not just the logged texts.
    EXPECT_TRUE(NoAddress(lua_gettop(m_pLua), 0));
    lua_pop(m_pLua, 2);
    const struct
    {
        const char* m_szWhat;
        const char* m_szTamper;
        bool m_bValid;
    } rows[] = {
        {"ids as offered", "", true},
        {"another connector id", "data.Connectors[1].ConnectorPointer = 12345", false},
        {"a text for the connector", "data.Connectors[1].ConnectorPointer = 'A'", false},
        {"another plug id", "data.Plugs[1].PlugPointer = 77", false},
    };
    for (const auto& row : rows)
    {
        // Reloading the script first gives back the plain function; without it each row would wrap
        // the tampering of the row before.
        Lua(kWalkScript);
        // The original function is kept in a local and called first, so the data already holds a
        // choice and a score when the row's text changes it.
        Lua(std::string("local pick = Domain.DomainConnectorSelection function Domain:DomainConnectorSelection(data) "
                        "pick(self, data) ") +
            row.m_szTamper + " end");
        lua_getglobal(m_pLua, "Domain");
        m_Manager.SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
        m_Manager.ClearPaths();
        PlanWithDraws({});
        EXPECT_EQ(row.m_bValid, Record(0, 0).m_bValid) << row.m_szWhat;
    }
}

TEST_F(SkiDomainPaths, LoadedPlugsStayNullUntilResolved)
{
    m_Manager.GetStartConnectors().push_back(Line(0));
    PlanWithDraws({});
    ASSERT_TRUE(Record(0, 0).m_bValid);
    // A copy is taken as the reference, so the comparisons below do not depend on the live record.
    const gtbDomainPath before = Record(0, 0);
    std::vector<std::pair<const void*, u32>> objects;
    for (u32 i = 0; i < 3; ++i)
        objects.push_back({Line(i), (u32)strESaveTag_CONNECTOR});
    const std::vector<u8> bytes =
        Save(objects, [&](oxStreamIO& stream, cbSave& save) { return Record(0, 0).Serialize(stream, &save); });
    // The target is another level's record, which the plan has already filled with plugs. They
    // must be null after the load, not left over.
    gtbDomainPath& read = Record(1, 0);
    ASSERT_TRUE(Load(bytes, objects, [&](oxStreamIO& stream, cbSave& save) { return read.Serialize(stream, &save); }));
    EXPECT_EQ(Steps(before), Steps(read));
    for (stConnectorPlug* plug : read.m_vpPlugs)
        EXPECT_EQ(nullptr, plug);
    // The manager resolves the plugs of its records in one call, so the loaded record need not be
    // named.
    m_Manager.ResolvePathPlugs();
    EXPECT_EQ(before.m_vpPlugs, read.m_vpPlugs);
}

TEST_F(SkiDomainPaths, LevelsAndSelectionsRoundTripByteForByte)
{
    m_Manager.GetStartConnectors().push_back(Line(0));
    PlanWithDraws({});
    Objects objects;
    for (u32 i = 0; i < 3; ++i)
        objects.push_back({Line(i), (u32)strESaveTag_CONNECTOR});
    // The levels are written before the selection counts, and every reader below has to follow the
    // same order. The counts are skipped if the levels fail.
    const auto write = [&](oxStreamIO& stream, cbSave& save) {
        return m_Manager.SerializePathLevels(stream, &save) && m_Manager.SerializeSelectionCounts(stream, &save);
    };
    const std::vector<u8> bytes = Save(objects, write);
    // A second save must match the first, which shows that saving changes neither the records nor
    // the counts.
    EXPECT_EQ(bytes, Save(objects, write));
    // The last walk selected B, then C: saved in that order.
    ASSERT_EQ(2u, (u32)m_Manager.GetSelectionCounts().size());
    // Each entry pairs a connector with its count. The order is that of selection and not of
    // addresses, so the bytes are the same from run to run.
    EXPECT_EQ(Line(1), m_Manager.GetSelectionCounts()[0].first);
    EXPECT_EQ(Line(2), m_Manager.GetSelectionCounts()[1].first);

    pesNewManagerTourist read;
    ASSERT_TRUE(Load(bytes, objects, [&](oxStreamIO& stream, cbSave& save) {
        return read.SerializePathLevels(stream, &save) && read.SerializeSelectionCounts(stream, &save);
    }));
    // The new manager never called CreatePathLevels, so its levels and their records come from the
    // load alone.
    ASSERT_EQ((size_t)pesNewManagerTourist::E_PATH_LEVEL_COUNT, read.GetPathLevels().size());
    read.ResolvePathPlugs();
    for (u32 level = 0; level < pesNewManagerTourist::E_PATH_LEVEL_COUNT; ++level)
    {
        ASSERT_EQ((size_t)pesNewManagerTourist::E_PATHS_PER_LEVEL, read.GetPathLevels()[level].size());
        EXPECT_EQ(Steps(Record(level, 0)), Steps(read.GetPathLevels()[level][0]));
        EXPECT_EQ(Record(level, 0).m_vpPlugs, read.GetPathLevels()[level][0].m_vpPlugs);
    }
    EXPECT_EQ(m_Manager.GetSelectionCounts(), read.GetSelectionCounts());
    EXPECT_EQ(bytes, Save(objects, [&](oxStreamIO& stream, cbSave& save) {
                  return read.SerializePathLevels(stream, &save) && read.SerializeSelectionCounts(stream, &save);
              }));

    // Counts past the bytes are refused.
    for (u32 at : {0u, 4u})
    {
        // Each round damages a new copy, so only one count is wrong at a time.
        std::vector<u8> damaged = bytes;
        // The byte at offset 3 is the highest of a little-endian 32-bit count, so 0x7F turns it
        // into more than two billion entries. The load has to refuse such a count instead of
        // trying to make room for it.
        damaged[at + 3] = 0x7F;
        pesNewManagerTourist refused;
        EXPECT_FALSE(Load(damaged, objects, [&](oxStreamIO& stream, cbSave& save) {
            return refused.SerializePathLevels(stream, &save);
        })) << at;
    }
}

namespace
{
class SkiDomainPathsJunction : public SkiDomainPaths
{
protected:
    stConnectorBase* Piece(stEConnectorKind kind)
    {
        // The pattern is added once, on first use, and shared by the pieces. Each piece still gets
        // an entity of its own, and with it an id of its own.
        if (!m_pPiecePattern)
            m_pPiecePattern = m_pWorld->AddPattern("WALKPIECE", {"SACOSIMALERT"});
        // The fixture owns the pieces and hands out plain pointers. These stay valid when the list
        // grows, because only the owning pointers move.
        m_vPieces.push_back(std::make_unique<pesPathTestConnector>(kind));
        m_vPieces.back()->Init(AlertsOf(NewEntity(m_pPiecePattern)));
        return m_vPieces.back().get();
    }
    static void Join(stConnectorPlug* a, stConnectorPlug* b)
    {
        a->SetLinkedPlug(b);
        b->SetLinkedPlug(a);
    }
    ceEntityPattern* m_pPiecePattern = nullptr;
    std::vector<std::unique_ptr<pesPathTestConnector>> m_vPieces;
};
} // namespace

TEST_F(SkiDomainPathsJunction, JunctionsOfSkiLinesAreOfferedWithTheirPlugs)
{
    // A's end -> junction J -> B or C (their starts); the script picks J, then C.
    stConnectorBase* j = Piece(stEConnectorKind_JUNCTION);
    // The straight links from SetUp are cut before the junction is put between the lines, so A can
    // reach B or C only through it.
    Line(1)->GetPlug(0)->SetLinkedPlug(nullptr);
    Line(0)->GetPlug(1)->SetLinkedPlug(nullptr);
    Line(2)->GetPlug(0)->SetLinkedPlug(nullptr);
    Join(Line(0)->GetPlug(1), j->GetPlug(0));
    Join(j->GetPlug(1), Line(1)->GetPlug(0));
    Join(j->GetPlug(2), Line(2)->GetPlug(0));
    m_Manager.GetStartConnectors().push_back(Line(0));
    // Choosing the last offer takes J, the single offer at A, and then C, the second of two offers
    // at J. The log holds the types only, so the expected texts carry no ids.
    Lua("function Domain:DomainConnectorSelection(data) "
        "  local call = {} for i, c in ipairs(data.Connectors) do call[i] = c.ConnectorType end "
        "  self.Calls[#self.Calls + 1] = {Level = 0, Offered = call} "
        "  data.SelectedConnectorIndex = #data.Connectors data.Score = 1 end");
    PlanWithDraws({});
    EXPECT_EQ((std::vector<stConnectorBase*>{Line(0), j, Line(2)}), Steps(Record(0, 0)));
    EXPECT_EQ((oxVector<stConnectorPlug*>{Line(0)->GetPlug(0), j->GetPlug(0), Line(2)->GetPlug(0)}),
              Record(0, 0).m_vpPlugs);
    const std::vector<std::string> calls = Calls();
    ASSERT_LE(2u, calls.size());
    EXPECT_EQ("0: Junction", calls[0]);
    // The lines appear in the order of the junction's plugs. The plug the walk came in through is
    // not offered, or A would be a third entry.
    EXPECT_EQ("0: Line, Line", calls[1]);
}

TEST_F(SkiDomainPathsJunction, ABlockedJunctionLeavesWithItsPlug)
{
    // Start S: junction J first (a plain line D hangs on it), then line B.
    stConnectorBase* s = Piece(stEConnectorKind_JUNCTION);
    stConnectorBase* j = Piece(stEConnectorKind_JUNCTION);
    // D is a bare test connector without a ski line behind it, and that is what blocks the
    // junction.
    stConnectorBase* d = Piece(stEConnectorKind_LINE);
    Line(0)->GetPlug(1)->SetLinkedPlug(nullptr);
    Line(1)->GetPlug(0)->SetLinkedPlug(nullptr);
    Join(s->GetPlug(0), j->GetPlug(0));
    Join(s->GetPlug(1), Line(1)->GetPlug(0));
    Join(j->GetPlug(1), d->GetPlug(0));
    m_Manager.GetStartConnectors().push_back(s);
    PlanWithDraws({});
    ASSERT_LE(2u, (u32)Record(0, 0).m_vpConnectors.size());
    EXPECT_EQ(Line(1), Record(0, 0).m_vpConnectors[1]);
    // The plug has to be checked as well. If the junction left the offers but its plug stayed
    // behind, the first choice would pair line B with the junction's plug.
    EXPECT_EQ(Line(1)->GetPlug(0), Record(0, 0).m_vpPlugs[1]);
    EXPECT_EQ("0: Line " + std::to_string(Id(1)), Calls()[0]);
    // Without D the junction is offered first.
    j->GetPlug(1)->SetLinkedPlug(nullptr);
    d->GetPlug(0)->SetLinkedPlug(nullptr);
    Lua("Domain.Calls = {}");
    m_Manager.ClearPaths();
    PlanWithDraws({});
    EXPECT_EQ("0: Junction " + std::to_string(pesNewManagerTourist::s_ConnectorId(j)) + ", Line " +
                  std::to_string(Id(1)),
              Calls()[0]);
}

TEST_F(SkiDomainPaths, TouristsCountOnTheirPathsLinesUntilReset)
{
    m_Manager.GetStartConnectors().push_back(Line(0));
    PlanWithDraws({});
    pesCoGemTourist* green = NewTourist();
    pesCoGemTourist* other = NewTourist();
    pesCoGemTourist* revert = NewTourist();
    green->SetSkiLevel(pesESkiLevel_Green);
    other->SetSkiLevel(pesESkiLevel_Green);
    revert->SetSkiLevel(pesESkiLevel_Revert);
    // Draw 5 names the first record of five: the one the walk built.
    m_Manager.AssignTouristPath(*green, 5);
    // The same tourist is assigned twice on purpose: each assignment raises the use count, while
    // the unique count rises once per tourist.
    m_Manager.AssignTouristPath(*green, 0);
    // Draw 10 also lands on the first record, as 10 leaves no rest when divided by five.
    m_Manager.AssignTouristPath(*other, 10);
    // A level past the path levels is not assigned.
    m_Manager.AssignTouristPath(*revert, 0);
    // Two assignments of one tourist and one of the other make 3 uses by 2 tourists. The third
    // tourist has no path level and adds nothing to the record or the lines.
    EXPECT_EQ(3u, Record(0, 0).m_uCounter);
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(3u, m_vLines[i]->GetUseFrequency()) << i;
        EXPECT_EQ(2u, m_vLines[i]->GetUniqueFrequency()) << i;
    }
    // Records of other levels hold nothing, so a tourist there counts nowhere.
    pesCoGemTourist* blue = NewTourist();
    blue->SetSkiLevel(pesESkiLevel_Blue);
    m_Manager.AssignTouristPath(*blue, 1);
    // Draw 1 names the second record, which no walk filled. Its counter still rises, but without
    // connectors there is no line to count on.
    EXPECT_EQ(1u, Record(1, 1).m_uCounter);
    EXPECT_EQ(3u, m_vLines[0]->GetUseFrequency());
    m_Manager.ResetPathCounters();
    EXPECT_EQ(0u, Record(0, 0).m_uCounter);
    EXPECT_EQ(0u, Record(1, 1).m_uCounter);
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0u, m_vLines[i]->GetUseFrequency()) << i;
        // The reset also empties the lines' tourist lists; if a tourist stayed listed, the next
        // assignment would not count as unique.
        EXPECT_TRUE(m_vLines[i]->GetTourists().empty()) << i;
    }
}

TEST_F(SkiDomainPaths, ARecordWritesItsDescribedConnectorsForTheScript)
{
    // This connector is never initialised, so there is nothing to describe it with. It stands in
    // the middle so that leaving it out would show as a gap.
    pesPathTestConnector bare(stEConnectorKind_LINE);
    gtbDomainPath record;
    record.m_vpConnectors = {Line(0), &bare, Line(2)};
    record.m_vFrequencies = {1, 4, 2};
    record.m_uCounter = 3;
    // A negative fraction tells cutting from rounding: -2.7 is written as -2, where rounding or
    // flooring would give -3.
    record.m_fScore = -2.7f;
    record.m_bValid = true;
    lua_newtable(m_pLua);
    const s32 table = lua_gettop(m_pLua);
    record.WriteToLua(m_pLua, table);
    lua_setglobal(m_pLua, "Written");
    // The valid flag goes through tostring, because lua_tostring gives null for a boolean and the
    // loop below would then report "nil".
    Lua("local c = Written.Connectors Result = {Written.Counter, Written.Score, tostring(Written.Valid), #c, "
        "c[1].ConnectorType .. ' ' .. c[1].ConnectorPointer .. ' ' .. c[1].Frequency, "
        "c[2].ConnectorType .. ' ' .. c[2].ConnectorPointer .. ' ' .. c[2].Frequency}");
    std::vector<std::string> out;
    lua_getglobal(m_pLua, "Result");
    for (s32 i = 1; i <= 6; ++i)
    {
        lua_rawgeti(m_pLua, -1, i);
        out.push_back(lua_tostring(m_pLua, -1) ? lua_tostring(m_pLua, -1) : "nil");
        lua_pop(m_pLua, 1);
    }
    lua_pop(m_pLua, 1);
    // The bare line has no description: the entries stay numbered without a gap.
    EXPECT_EQ((std::vector<std::string>{"3", "-2", "true", "2", "Line " + std::to_string(Id(0)) + " 1",
                                        "Line " + std::to_string(Id(2)) + " 2"}),
              out);
    lua_getglobal(m_pLua, "Written");
    EXPECT_TRUE(NoAddress(lua_gettop(m_pLua), 0));
    lua_pop(m_pLua, 1);
}

namespace
{
// A building position whose access connector is a three-plug test connector.
class pesWalkTestPosition : public sbCoEntityPosition
{
public:
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override
    {
        // The connector is tied to this component before the base class runs, so it is complete by
        // the time the position is created.
        m_Access.Init(this);
        return sbCoEntityPosition::OnCreate(entity, prototype);
    }
    stConnectorBase* GetConnector() override { return &m_Access; }

private:
    // The connector lives inside the position, so pointers to it last only as long as the entity
    // does.
    pesPathTestConnector m_Access{stEConnectorKind_BUILDING};
};

// Domain buildings on connectors of their own around a start junction.
class SkiDomainPathsBuildings : public SkiDomainPathsJunction
{
protected:
    void SetUp() override
    {
        SkiDomainPathsJunction::SetUp();
        m_pSections = std::make_unique<pesPsGemTourismBuildingPool>();
        ASSERT_TRUE(m_pSections->Init());
        // Two patterns are needed: one whose buildings have no position and use a separate
        // connector, and one whose position supplies the connector itself.
        m_pBuildingPattern = m_pWorld->AddPattern("WALKBUILDING", {pesCoGemTourismBuilding::s_szPoolName});
        // The pool is added before the pattern below that names it.
        m_pWorld->AddPool<pesWalkTestPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pPlacedPattern =
            m_pWorld->AddPattern("WALKPLACED", {pesCoGemTourismBuilding::s_szPoolName, "SBCOENTITYPOSITION"});
    }
    void TearDown() override
    {
        // The entities go first, since their prototypes use sections from the pool that is closed
        // next, and their world is torn down last by the base class.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pSections->Exit();
        m_pSections.reset();
        SkiDomainPathsJunction::TearDown();
    }
    // A building connector whose entity's building has one upgrade of those flags.
    stConnectorBase* DomainBuilding(const char* flags, pesCoGemTourismBuilding** out = nullptr, bool placed = false)
    {
        oxXML document;
        const std::string text = std::string("<Class><GemTourismBuilding><Upgrades><Upgrade1><Base><Category>C"
                                             "</Category>") +
                                 flags +
                                 "</Base><Activity><TouristCapacityPerStep>5</TouristCapacityPerStep></Activity>"
                                 "</Upgrade1></Upgrades></GemTourismBuilding></Class>";
        // The section is built from the parsed text within this function, while the document is
        // still alive.
        EXPECT_TRUE(document.Parse(text.c_str()));
        oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(placed ? m_pPlacedPattern : m_pBuildingPattern);
        prototype->AddSection(m_pSections->CreateSection(&document, root->GetFirstChild()));
        auto entity = std::make_unique<ceEntity>();
        EXPECT_TRUE(entity->Init(prototype));
        auto* building =
            static_cast<pesCoGemTourismBuilding*>(entity->GetComponentByName(pesCoGemTourismBuilding::s_szPoolName));
        EXPECT_NE(nullptr, building);
        if (out)
            *out = building;
        // A placed building is reached through its position's connector, as the manager has to
        // find it when the building is added. An unplaced one gets a test connector that is
        // initialised with the building, which is enough for the walks.
        if (placed)
        {
            stConnectorBase* access =
                static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                    ->GetConnector();
            m_vEntities.push_back(std::move(entity));
            return access;
        }
        m_vPieces.push_back(std::make_unique<pesPathTestConnector>(stEConnectorKind_BUILDING));
        m_vPieces.back()->Init(building);
        // The entity is handed over last, because building and connector setup still use it; the
        // object itself does not move, so the pointers taken before stay good.
        m_vEntities.push_back(std::move(entity));
        return m_vPieces.back().get();
    }
    std::unique_ptr<pesPsGemTourismBuildingPool> m_pSections;
    ceEntityPattern* m_pBuildingPattern = nullptr;
    ceEntityPattern* m_pPlacedPattern = nullptr;
};
} // namespace

TEST_F(SkiDomainPathsBuildings, DomainOfficesAreOfferedOnlyAsShuttles)
{
    pesCoGemTourismBuilding* office = nullptr;
    pesCoGemTourismBuilding* shuttle = nullptr;
    pesCoGemTourismBuilding* closed = nullptr;
    stConnectorBase* s = Piece(stEConnectorKind_JUNCTION);
    stConnectorBase* o = DomainBuilding("<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain>", &office);
    stConnectorBase* os =
        DomainBuilding("<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain><IsShuttle>1</IsShuttle>", &shuttle);
    stConnectorBase* d = DomainBuilding("<IsDomain>1</IsDomain>");
    stConnectorBase* c = DomainBuilding("<IsDomain>1</IsDomain>", &closed);
    // This building differs from the offered one only in being closed, so nothing else can explain
    // its absence from the offers.
    closed->SetOpen(false);
    Join(s->GetPlug(0), o->GetPlug(0));
    Join(s->GetPlug(1), os->GetPlug(0));
    Join(s->GetPlug(2), d->GetPlug(0));
    // A second start with the closed building and a plain building (no domain) beside it.
    stConnectorBase* t = Piece(stEConnectorKind_JUNCTION);
    Join(t->GetPlug(0), c->GetPlug(0));
    Join(t->GetPlug(1), DomainBuilding("<IsActivity>1</IsActivity>")->GetPlug(0));
    // The buildings were never added through the manager, so its list of domain offices is filled
    // by hand.
    m_Manager.GetDomainOffices().push_back(office);
    m_Manager.GetDomainOffices().push_back(shuttle);
    m_Manager.GetStartConnectors().push_back(s);
    m_Manager.GetStartConnectors().push_back(t);
    // Without a pick each walk ends after its first question, so a walk leaves one call at most.
    Lua("Domain.Pick = nil");
    // The two draws name s and t, and the zeros that follow name s for the other three walks.
    PlanWithDraws({0, 1});
    // Five walks from s, t, s, s, s: the walk from t is offered nothing and asks nothing.
    const std::string offered = "0: Building " + std::to_string(pesNewManagerTourist::s_ConnectorId(os)) +
                                ", Building " + std::to_string(pesNewManagerTourist::s_ConnectorId(d));
    // From s only the shuttle office and the plain domain building are offered; the office without
    // the shuttle flag is left out. Four of the five walks ask, so the same text appears four
    // times.
    EXPECT_EQ(std::vector<std::string>(4, offered), Calls());
}

TEST_F(SkiDomainPathsBuildings, DomainBuildingsNextToAnOfficeBecomeStartConnectors)
{
    const char* kOffice = "<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain>";
    pesCoGemTourismBuilding* office = nullptr;
    pesCoGemTourismBuilding* lift = nullptr;
    pesCoGemTourismBuilding* far = nullptr;
    pesCoGemTourismBuilding* hut = nullptr;
    stConnectorBase* o = DomainBuilding(kOffice, &office, true);
    stConnectorBase* l = DomainBuilding("<IsDomain>1</IsDomain>", &lift, true);
    stConnectorBase* f = DomainBuilding("<IsDomain>1</IsDomain>", &far, true);
    stConnectorBase* h = DomainBuilding("<IsActivity>1</IsActivity>", &hut, true);
    // The office touches the lift and the hut, and the far building touches only the lift. Each
    // case of neighbour and kind is thus covered once.
    Join(o->GetPlug(0), l->GetPlug(0));
    Join(o->GetPlug(1), h->GetPlug(0));
    Join(l->GetPlug(1), f->GetPlug(0));
    // This record is marked valid by hand and serves as a probe: if it turns invalid, the records
    // were cleared, and if it stays valid, they were left alone.
    gtbDomainPath& record = Record(1, 2);
    record.m_bValid = true;
    // The office has to be known first, since a building looks for a neighbouring office at the
    // moment it is added.
    m_Manager.AddTourismBuilding(office);
    EXPECT_EQ(oxVector<stConnectorBase*>{o}, m_Manager.GetOfficeConnectors());
    // Next to the office: a start connector, and every record is cleared.
    m_Manager.AddTourismBuilding(lift);
    EXPECT_EQ(oxVector<stConnectorBase*>{l}, m_Manager.GetStartConnectors());
    EXPECT_FALSE(record.m_bValid);
    // Next to the lift only, or no domain building: no start connector.
    record.m_bValid = true;
    m_Manager.AddTourismBuilding(far);
    // The hut stands next to the office but is no domain building, so neither it nor the far
    // building may clear the probe.
    m_Manager.AddTourismBuilding(hut);
    EXPECT_EQ(oxVector<stConnectorBase*>{l}, m_Manager.GetStartConnectors());
    EXPECT_TRUE(record.m_bValid);
    // Removal: the far building was none; the lift's connector leaves the starts.
    m_Manager.RemoveTourismBuilding(far);
    EXPECT_EQ(oxVector<stConnectorBase*>{l}, m_Manager.GetStartConnectors());
    m_Manager.RemoveTourismBuilding(lift);
    EXPECT_TRUE(m_Manager.GetStartConnectors().empty());
    // The office leaves the domain offices with its connector.
    m_Manager.RemoveTourismBuilding(office);
    // All three traces of the office have to go together: its connector, its place among the
    // domain offices and its role as the named one.
    EXPECT_TRUE(m_Manager.GetOfficeConnectors().empty());
    EXPECT_TRUE(m_Manager.GetDomainOffices().empty());
    EXPECT_EQ(nullptr, m_Manager.GetDomainOfficeBuilding());
    // A domain building placed after the office left finds no office.
    m_Manager.AddTourismBuilding(lift);
    EXPECT_TRUE(m_Manager.GetStartConnectors().empty());
}

TEST_F(SkiDomainPaths, ALineOrBuildingOpenedOrClosedClearsEveryPath)
{
    m_Manager.GetStartConnectors().push_back(Line(0));
    PlanWithDraws({});
    // The plan must have produced a real path first, or the cleared records below would prove
    // nothing.
    ASSERT_TRUE(Record(0, 0).m_bValid);
    ASSERT_FALSE(Record(0, 0).m_vpConnectors.empty());
    const u32 changes = m_Manager.GetOpenChangeCount();
    m_Manager.OnBuildingOpenChanged();
    // The change counter rises by one per notice, so others can tell from it that something opened
    // or closed.
    EXPECT_EQ(changes + 1, m_Manager.GetOpenChangeCount());
    for (const std::vector<gtbDomainPath>& level : m_Manager.GetPathLevels())
        for (const gtbDomainPath& record : level)
        {
            EXPECT_FALSE(record.m_bValid);
            EXPECT_TRUE(record.m_vpConnectors.empty());
        }
}
