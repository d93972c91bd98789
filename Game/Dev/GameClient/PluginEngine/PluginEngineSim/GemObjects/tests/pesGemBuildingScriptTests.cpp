/*
 * Runs tourism buildings against Lua tables like those the tourism script hands back, and checks
 * what the building stores, charges, shows and tells the script in return. Most tests make a
 * building with Site, give tourists an action there with Visitor, build the script's table with
 * Entry and pass it to UpdateFromLuaInfo. That one call sets the served tourists, noise, income,
 * ranking, comments and balloons, which the tests then read from the building. Balloons go through
 * the hooks of pesViewLinks, a shared object that the fixture points at its own log and puts back
 * afterwards. Entry and Table leave their result on the Lua stack, and the caller pops it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <lualib.h>

#include "LuaPlus.h"
#include "cmeMessage.h"
#include "gtbPsRecords.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "pesGemLuaHandle.h"
#include "pesGemTouristWorld.h"
#include "pesNewManagerTourist.h"
#include "pesViewLinks.h"
#include "scBudgetAccount.h"
#include "scBudgetCategory.h"

namespace
{
// An activity selling at 10 a tourist (noise 2 each, capacity 4, step cost 3) and a hotel.
const char* const kScriptSlope = "<Upgrades><Upgrade1><Base><Category>LEISURE</Category><StepCost>3</StepCost>"
                                 "<IsActivity>1</IsActivity></Base><Activity><TouristCapacityPerStep>4"
                                 "</TouristCapacityPerStep><PriceForTourist>10</PriceForTourist><NoisePerTourist>2"
                                 "</NoisePerTourist></Activity></Upgrade1><Upgrade2><Base><Category>LEISURE</Category>"
                                 "<StepCost>6</StepCost><IsActivity>1</IsActivity></Base></Upgrade2></Upgrades>";
const char* const kScriptHotel = "<Upgrades><Upgrade1><Base><Category>HOTEL</Category><IsHotel>1</IsHotel></Base>"
                                 "<Hotel><SleepQuality>9</SleepQuality></Hotel></Upgrade1></Upgrades>";

// The balloon hooks' record: one container for every entity.
struct GtbBalloonLog
{
    std::vector<pesGemBalloon> m_vBalloons;
    std::vector<bool> m_vClears;
    // A number standing for balloons that an ordinary clear leaves alone. It adds to the count
    // hook's answer and goes back to 0 when a clear is told to take the kept ones too.
    u32 m_uKept = 0;
    // Set to false, it makes the find hook answer null, as for an entity that has no container.
    bool m_bHasContainer = true;
};
// The hooks are lambdas without captures, stored as plain function pointers, so they cannot hold
// the fixture. They reach its log through this pointer, which is valid from SetUp to TearDown.
GtbBalloonLog* g_pBalloonLog = nullptr;

// Owns the manager, the balloon log and the prototypes of the buildings. Tests may change hooks,
// configuration and log freely, since SetUp prepares them again for the next one.
class GemBuildingScript : public pesGemTouristTest
{
protected:
    void SetUp() override
    {
        pesGemTouristTest::SetUp();
        g_pBalloonLog = &m_Balloons;
        pesViewLinks& links = pesViewLinks::s_Get();
        // The copy must be taken before a hook is replaced. TearDown writes it back, otherwise
        // later tests would call lambdas that read a null g_pBalloonLog.
        m_SavedLinks = links;
        links.m_pfnFindBalloonContainer = [](ceEntity*) -> void* {
            return g_pBalloonLog->m_bHasContainer ? g_pBalloonLog : nullptr;
        };
        links.m_pfnClearBalloons = [](void* container, bool keptToo) {
            auto* log = static_cast<GtbBalloonLog*>(container);
            log->m_vClears.push_back(keptToo);
            log->m_vBalloons.clear();
            if (keptToo)
                log->m_uKept = 0;
        };
        links.m_pfnBalloonCount = [](void* container) {
            auto* log = static_cast<GtbBalloonLog*>(container);
            return log->m_uKept + (u32)log->m_vBalloons.size();
        };
        links.m_pfnAddBalloon = [](void* container, const pesGemBalloon& balloon) {
            static_cast<GtbBalloonLog*>(container)->m_vBalloons.push_back(balloon);
        };
        // These settings show up as numbers in the tests: new comments live 3 steps, at most 2
        // balloons are shown, and the live time 4.9 reaches a balloon as 4.
        ASSERT_EQ(0, luaL_dostring(m_pLua, "Domain = {Configuration = {TouristCommentLifeTime = 3, "
                                           "BallonMaxMessages = 2, BallonMessageLiveTime = 4.9}}"));
        lua_getglobal(m_pLua, "Domain");
        m_Manager.SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
    }
    void TearDown() override
    {
        // Buildings go first, while their prototypes, the manager and the hooks still exist,
        // because destroying a building clears its balloons through the hooks. Index 0 is taken
        // again and again since the pool shrinks with each call.
        while (m_pBuildingComponents->GetComponentCount() > 0)
            m_pBuildingComponents->DestroyComponent(m_pBuildingComponents->GetComponent(0));
        m_vSites.clear();
        // The manager lets go of the domain before the base fixture is torn down, so it keeps no
        // hold on a Lua table past that point.
        m_Manager.SetDomain(nullptr, 0);
        pesViewLinks::s_Get() = m_SavedLinks;
        g_pBalloonLog = nullptr;
        pesGemTouristTest::TearDown();
    }
    // A building of that design attached to the manager, its prototype named "#" + name.
    pesCoGemTourismBuilding* Site(const char* design, const char* name = "#Slope")
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        auto* view = new pesTestViewSection();
        view->m_NameKey = name;
        prototype->AddSection(view);
        auto section = SectionFrom<pesPsGemTourismBuilding>(*m_pBuildings, std::string("<GemTourismBuilding>") +
                                                                               design + "</GemTourismBuilding>");
        // release() hands the section over to the prototype, which is why no smart pointer keeps
        // it here.
        prototype->AddSection(section.release());
        auto* building =
            static_cast<pesCoGemTourismBuilding*>(m_pBuildingComponents->CreateComponent(nullptr, prototype.get()));
        // The building was created with the raw prototype pointer, so the prototype has to outlive
        // it. Moving the unique_ptr into the list changes the owner but not the address, and the
        // pointer stays good.
        m_vSites.push_back(std::move(prototype));
        building->SetManager(&m_Manager);
        return building;
    }
    // A staying tourist with that budget whose current action is the named entry
    // of the action table on building at hour.
    pesCoGemTourist* Visitor(f32 budget, const char* action, pesCoGemTourismBuilding* building, s32 hour,
                             s32 priority = -1)
    {
        pesCoGemTourist* tourist = NewTourist();
        tourist->AddBudget(budget);
        const s32 entry = Table((std::string("{VisualActionName = '") + action +
                                 "', ActionVisualIndex = 1, Hour = " + std::to_string(hour + 1) + "}")
                                    .c_str());
        EXPECT_TRUE(tourist->GetAction().UpdateFromLuaInfo(m_pLua, entry, building));
        lua_pop(m_pLua, 1);
        if (priority >= 0)
            tourist->GetAction().m_iPriorityPoint = priority;
        return tourist;
    }
    // The building's script entry with tTourists listing the tourists' handles, then extra fields.
    s32 Entry(const std::vector<pesCoGemTourist*>& tourists, const std::string& fields)
    {
        std::string chunk = "{Open = true, Active = true, ResourceProblem = 0, MaintenanceState = 100, tTourists = {";
        for (pesCoGemTourist* tourist : tourists)
            chunk += "{Pointer = " + std::to_string(pesGemLuaHandleOf(tourist)) + "},";
        return Table((chunk + "}, " + fields + "}").c_str());
    }
    // True when no value reachable from the table at index is light or full user data.
    bool NoAddress(s32 index, u32 depth = 0)
    {
        bool clean = true;
        lua_pushnil(m_pLua);
        while (lua_next(m_pLua, index) != 0)
        {
            const s32 type = lua_type(m_pLua, -1);
            if (type == LUA_TLIGHTUSERDATA || type == LUA_TUSERDATA)
                clean = false;
            else if (type == LUA_TTABLE && depth < 8)
                clean = NoAddress(lua_gettop(m_pLua), depth + 1) && clean;
            // Removes the value and leaves the key, which the next lua_next needs.
            lua_pop(m_pLua, 1);
        }
        return clean;
    }
    // A missing key reads as 0, because lua_tointeger gives 0 for nil.
    s64 Integer(s32 table, const char* key)
    {
        lua_getfield(m_pLua, table, key);
        const s64 value = (s64)lua_tointeger(m_pLua, -1);
        lua_pop(m_pLua, 1);
        return value;
    }
    std::string Text(s32 table, const char* key)
    {
        lua_getfield(m_pLua, table, key);
        // The text is copied into a std::string before the pop, since Lua may free its own string
        // once it is off the stack. A missing key gives an empty text.
        std::string value = lua_isstring(m_pLua, -1) ? lua_tostring(m_pLua, -1) : "";
        lua_pop(m_pLua, 1);
        return value;
    }

    pesNewManagerTourist m_Manager;
    GtbBalloonLog m_Balloons;
    pesViewLinks m_SavedLinks;
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vSites;
};
} // namespace

TEST_F(GemBuildingScript, MaintenanceIsClampedAndZeroRefusesTourists)
{
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    // One building goes through all the rows, so a value of 0 is also shown not to stick: after -5
    // it refuses tourists, and 130, cut to 100, makes it accept them again. "0/0" is Lua's way to
    // write a value that is not a number, and it is stored as 0.
    const struct
    {
        const char* m_szValue;
        f32 m_fStored;
        bool m_bAccepts;
    } rows[] = {
        {"-5", 0.0f, false}, {"130", 100.0f, true}, {"42.5", 42.5f, true}, {"0", 0.0f, false}, {"0/0", 0.0f, false}};
    for (const auto& row : rows)
    {
        const s32 entry = Entry({}, std::string("MaintenanceState = ") + row.m_szValue);
        slope->UpdateFromLuaInfo(m_pLua, entry, 0);
        lua_pop(m_pLua, 1);
        EXPECT_EQ(row.m_fStored, slope->m_Activity.m_fMaintenanceState) << row.m_szValue;
        EXPECT_EQ(row.m_bAccepts, slope->CanAcceptTourist()) << row.m_szValue;
    }
}

TEST_F(GemBuildingScript, OnlyAnOpenActiveActivityEarnsButEveryOneServes)
{
    // Visitors hold 10, 25 and 9.5 against a price of 10. When the building earns, the first is
    // left with 0, the second with 15 and the third keeps 9.5, for an income of 20. Holding
    // exactly the price is enough to pay.
    const struct
    {
        const char* m_szState;
        f32 m_fIncome;
    } rows[] = {
        {"", 20.0f},
        {"Open = false", 0.0f},
        {"Active = false", 0.0f},
        {"ResourceProblem = 2", 0.0f},
    };
    for (const auto& row : rows)
    {
        pesCoGemTourismBuilding* slope = Site(kScriptSlope);
        // The third visitor holds less than the price and pays nothing.
        pesCoGemTourist* visitors[3] = {Visitor(10.0f, "SkiRun", slope, 2), Visitor(25.0f, "SkiRun", slope, 2),
                                        Visitor(9.5f, "SkiRun", slope, 2)};
        const s32 entry = Entry({visitors[0], visitors[1], visitors[2]}, row.m_szState);
        slope->UpdateFromLuaInfo(m_pLua, entry, 2);
        lua_pop(m_pLua, 1);
        EXPECT_EQ(row.m_fIncome, slope->m_CurrentBudgetTurn.m_fIncomes) << row.m_szState;
        // The cash flow equals the income because a read-back books no costs. The step cost
        // belongs to UpdateStep, which is not called here.
        EXPECT_EQ(row.m_fIncome, slope->m_CurrentBudgetTurn.m_fCashFlow) << row.m_szState;
        const bool paid = row.m_fIncome > 0.0f;
        EXPECT_EQ(paid ? 0.0f : 10.0f, visitors[0]->GetCurrentBudget()) << row.m_szState;
        EXPECT_EQ(paid ? 15.0f : 25.0f, visitors[1]->GetCurrentBudget()) << row.m_szState;
        EXPECT_EQ(9.5f, visitors[2]->GetCurrentBudget()) << row.m_szState;
        // Served all the same: list, noise, ranking and comments.
        EXPECT_EQ(3u, (u32)slope->GetTourists().size()) << row.m_szState;
        // Noise follows the tourists served, not those who paid: 3 x 2 = 6 in all four rows.
        EXPECT_EQ(6.0f, slope->m_Activity.m_fNoise) << row.m_szState;
        EXPECT_EQ(3u, (u32)slope->m_Activity.m_vpRanked.size()) << row.m_szState;
        EXPECT_EQ(3u, (u32)slope->m_Activity.m_vComments.size()) << row.m_szState;
    }
}

// The listed entries as the script writes them: each names a tourist by its
// handle or is something else; served keeps the first of each tourist, in order,
// while every listed entry pays.
TEST_F(GemBuildingScript, ListedEntriesResolveThroughTheTouristPoolAndServeEachTouristOnce)
{
    // In the first row A is listed three times and B once. Served is A, B with noise 2 x 2 = 4,
    // but the income is 4 x 10 = 40 and A is left with 970. In the second row eight entries name
    // nobody, and five of them are worth a warning.
    const struct
    {
        const char* m_szEntries; // A, B, C: the three visitors' handles; N: the pool's count
        const char* m_szServed;
        size_t m_uWarnings;
    } rows[] = {
        {"{Pointer = A}, {Pointer = A}, {Pointer = B}, {Pointer = A}", "AB", 0},
        {"{Pointer = C}, {}, {Pointer = 0}, {Pointer = N + 1}, {Pointer = 1.5}, {Pointer = '' .. A}, 5, "
         "{Pointer = {}}, {Pointer = -1}, {Pointer = B}",
         "CB", 5},
        {"", "", 0},
        // An entry's fields are read as the script reads them, through its metatable.
        {"setmetatable({}, {__index = {Pointer = B}}), {Pointer = A}", "BA", 0},
    };
    // setmetatable for the last row.
    lua_pushcfunction(m_pLua, luaopen_base);
    // Called with no arguments and no results kept: the point is that it registers the base
    // functions as globals in this Lua state.
    lua_call(m_pLua, 0, 0);
    for (const auto& row : rows)
    {
        pesCoGemTourismBuilding* slope = Site(kScriptSlope);
        pesCoGemTourist* visitors[3] = {Visitor(1000.0f, "SkiRun", slope, 2), Visitor(1000.0f, "SkiRun", slope, 2),
                                        Visitor(1000.0f, "SkiRun", slope, 2)};
        // Builds a line such as "local A, B, C, N = 4, 5, 6, 6 " in front of the table, so the
        // entries can use the letters as handles.
        std::string names = "local A, B, C, N = ";
        for (pesCoGemTourist* visitor : visitors)
            names += std::to_string(pesGemLuaHandleOf(visitor)) + ", ";
        names += std::to_string(m_pTourists->GetComponentCount()) + " ";
        ASSERT_EQ(0, luaL_dostring(m_pLua, (names +
                                            "return {Open = true, Active = true, ResourceProblem = 0, "
                                            "MaintenanceState = 100, tTourists = {" +
                                            row.m_szEntries + "}}")
                                               .c_str()))
            << row.m_szEntries;
        // Drops what the set-up logged, so the count below holds the warnings of this read-back.
        m_Log.Clear();
        slope->UpdateFromLuaInfo(m_pLua, lua_gettop(m_pLua), 2);
        lua_pop(m_pLua, 1);
        oxVector<pesCoGemTourist*> served;
        u32 listed = 0;
        // A letter of m_szServed is an index into visitors: 'A' is 0, 'C' is 2.
        for (const char* name = row.m_szServed; *name; ++name)
            served.push_back(visitors[*name - 'A']);
        for (u32 v = 0; v < 3; ++v)
        {
            // Each listing of a visitor charged the price once.
            const std::string entries = row.m_szEntries;
            // The closing brace in the search text matters: "Pointer = A}" does not match the
            // entry that gives the handle as a string, '' .. A, which must not be charged. The
            // entry read through a metatable does match and is charged.
            const std::string own = std::string("Pointer = ") + (char)('A' + v) + "}";
            u32 times = 0;
            for (size_t at = entries.find(own); at != std::string::npos; at = entries.find(own, at + 1))
                ++times;
            listed += times;
            EXPECT_EQ(1000.0f - 10.0f * (f32)times, visitors[v]->GetCurrentBudget()) << row.m_szEntries << v;
        }
        EXPECT_EQ(served, slope->GetTourists()) << row.m_szEntries;
        EXPECT_EQ(2.0f * (f32)served.size(), slope->m_Activity.m_fNoise) << row.m_szEntries;
        EXPECT_EQ(10.0f * (f32)listed, slope->m_CurrentBudgetTurn.m_fIncomes) << row.m_szEntries;
        EXPECT_EQ(row.m_uWarnings, m_Log.CountFrom(oxLogType_WARNING, "PluginEngineSim")) << row.m_szEntries;
    }
}

// More listed tourists than the small table of seen ones starts with, many
// listed several times: served is each tourist once, in order of first listing.
TEST_F(GemBuildingScript, ALongListWithRepeatsServesEachTouristOnceInFirstOrder)
{
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    std::vector<pesCoGemTourist*> visitors;
    for (u32 i = 0; i < 40; ++i)
        visitors.push_back(Visitor(1000.0f, "SkiRun", slope, 2));
    std::vector<pesCoGemTourist*> listed;
    oxVector<pesCoGemTourist*> served;
    for (u32 i = 0; i < 120; ++i)
    {
        // A walk over the visitors that comes back to earlier ones.
        pesCoGemTourist* visitor = visitors[(i * 7 + i / 9) % 40];
        listed.push_back(visitor);
        // The expected order is found by a plain search, independent of how the building remembers
        // whom it has seen.
        if (std::find(served.begin(), served.end(), visitor) == served.end())
            served.push_back(visitor);
    }
    const s32 entry = Entry(listed, "");
    slope->UpdateFromLuaInfo(m_pLua, entry, 2);
    lua_pop(m_pLua, 1);
    EXPECT_EQ(served, slope->GetTourists());
    EXPECT_EQ(40u, (u32)served.size());
    // 120 listed entries at 10 each. Repeats pay although they are served once, and 1000 a visitor
    // is enough for that.
    EXPECT_EQ(1200.0f, slope->m_CurrentBudgetTurn.m_fIncomes);
}

// Lists of every length around the read's batches of entries, mixing entries
// that are no table, that name nobody and that name their tourist through a
// metatable: each entry is read once, in order, and the stack is left as found.
TEST_F(GemBuildingScript, ListsOfAnyLengthAreReadEntryByEntryAndLeaveTheStack)
{
    lua_pushcfunction(m_pLua, luaopen_base);
    lua_call(m_pLua, 0, 0);
    // The visitors act at this building, yet the other slopes below serve them and take their
    // money: being listed is what counts, not where the action is.
    pesCoGemTourismBuilding* probe = Site(kScriptSlope);
    std::vector<pesCoGemTourist*> visitors;
    std::string handles = "local H = {";
    for (u32 i = 0; i < 40; ++i)
    {
        // The budget is large because the same 40 visitors pay in all seven lists. At 751 entries
        // and 10 each, even one visitor alone would spend no more than 7510.
        visitors.push_back(Visitor(1.0e6f, "SkiRun", probe, 2));
        handles += std::to_string(pesGemLuaHandleOf(visitors.back())) + ", ";
    }
    handles += "} ";
    // 63, 64, 65, 128 and 130 lie at or next to multiples of 64, where an entry could be lost or
    // read twice. 1 is the shortest list and 300 takes several rounds.
    for (u32 count : {1u, 63u, 64u, 65u, 128u, 130u, 300u})
    {
        pesCoGemTourismBuilding* slope = Site(kScriptSlope);
        // Entry i: a number when i % 7 == 0, else through a metatable when
        // i % 5 == 0, else empty when i % 11 == 0, else a plain handle.
        const std::string script = handles + "local list = {} for i = 1, " + std::to_string(count) +
                                   " do local h = H[(i * 7 + (i - i % 9) / 9) % 40 + 1] "
                                   "if i % 7 == 0 then list[i] = 5 "
                                   "elseif i % 5 == 0 then list[i] = setmetatable({}, {__index = {Pointer = h}}) "
                                   "elseif i % 11 == 0 then list[i] = {} else list[i] = {Pointer = h} end end "
                                   "return {Open = true, Active = true, ResourceProblem = 0, "
                                   "MaintenanceState = 100, tTourists = list}";
        oxVector<pesCoGemTourist*> served;
        u32 named = 0;
        for (u32 i = 1; i <= count; ++i)
        {
            // Follows the script's order of cases. 22 is an empty entry and is skipped, while 55
            // is also a multiple of 11 but is caught earlier by the test for 5 and names a
            // tourist.
            if (i % 7 == 0 || (i % 5 != 0 && i % 11 == 0))
                continue;
            ++named;
            pesCoGemTourist* visitor = visitors[(i * 7 + i / 9) % 40];
            if (std::find(served.begin(), served.end(), visitor) == served.end())
                served.push_back(visitor);
        }
        // Taken before the script runs. Its returned table is then the one extra value, so top + 1
        // after the read-back means that nothing was left behind and nothing was popped too far.
        const s32 top = lua_gettop(m_pLua);
        ASSERT_EQ(0, luaL_dostring(m_pLua, script.c_str())) << count;
        m_Log.Clear();
        slope->UpdateFromLuaInfo(m_pLua, lua_gettop(m_pLua), 2);
        EXPECT_EQ(top + 1, lua_gettop(m_pLua)) << count;
        lua_settop(m_pLua, top);
        EXPECT_EQ(served, slope->GetTourists()) << count;
        EXPECT_EQ(10.0f * (f32)named, slope->m_CurrentBudgetTurn.m_fIncomes) << count;
        // A number in place of a table and an entry without a Pointer are passed over without a
        // warning.
        EXPECT_EQ(0u, m_Log.CountFrom(oxLogType_WARNING, "PluginEngineSim")) << count;
    }
}

// A tourist served by one read-back is served again by the next, whichever
// building reads: each read-back keeps its own count of who it served.
TEST_F(GemBuildingScript, EveryReadBackServesItsListedTouristsAfresh)
{
    pesCoGemTourismBuilding* slopes[2] = {Site(kScriptSlope), Site(kScriptSlope)};
    pesCoGemTourist* skier = Visitor(1000.0f, "SkiRun", slopes[0], 2);
    pesCoGemTourist* boarder = Visitor(1000.0f, "SkiRun", slopes[1], 2);
    const oxVector<pesCoGemTourist*> served = {skier, boarder};
    // One table serves all four read-backs, so it stays on the stack until the loop is done.
    const s32 entry = Entry({skier, boarder, skier}, "");
    // The third read-back follows one by the other building, and the fourth follows one by the
    // same building. Neither may take the tourists for already served.
    for (u32 slope : {0u, 1u, 0u, 0u})
    {
        slopes[slope]->UpdateFromLuaInfo(m_pLua, entry, 2);
        EXPECT_EQ(served, slopes[slope]->GetTourists()) << slope;
    }
    lua_pop(m_pLua, 1);
    // Listed twice and once by each of the four read-backs.
    EXPECT_EQ(920.0f, skier->GetCurrentBudget());
    EXPECT_EQ(960.0f, boarder->GetCurrentBudget());
}

TEST_F(GemBuildingScript, AHotelKeepsItsGuestsAndAnActivityTakesTheListed)
{
    pesCoGemTourismBuilding* hotel = Site(kScriptHotel, "#Lodge");
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    pesCoGemTourist* guest = NewTourist();
    // A hotel's tourists come from this assignment. The script's list, which both buildings are
    // given, does not change them.
    guest->SetHotel(hotel);
    pesCoGemTourist* skier = Visitor(0.0f, "SkiRun", slope, 0);
    for (u32 step = 0; step < 2; ++step)
    {
        hotel->UpdateStep(step);
        slope->UpdateStep(step);
        // The skier is listed at step 0 and nobody at step 1. The slope's list is replaced by each
        // read-back and so becomes empty, while the hotel still has its guest.
        const s32 entry = Entry(step == 0 ? std::vector<pesCoGemTourist*>{skier} : std::vector<pesCoGemTourist*>{}, "");
        hotel->UpdateFromLuaInfo(m_pLua, entry, step);
        slope->UpdateFromLuaInfo(m_pLua, entry, step);
        lua_pop(m_pLua, 1);
        EXPECT_EQ((oxVector<pesCoGemTourist*>{guest}), hotel->GetTourists()) << step;
        EXPECT_EQ(step == 0 ? 1u : 0u, (u32)slope->GetTourists().size()) << step;
    }
    // Ends the stay before TearDown destroys the hotel the tourist refers to.
    guest->SetHotel(nullptr);
}

TEST_F(GemBuildingScript, SixCommentingTouristsLeaveTheFiveWeightiest)
{
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    pesCoGemTourismBuilding* other = Site(kScriptSlope, "#Other");
    std::vector<pesCoGemTourist*> visitors;
    // Priorities run from 10 to 15. Odd visitors ski, which gives an OK comment, and even ones
    // wait, which gives one that is not OK, so the kind of a comment tells whose it is.
    for (s32 i = 0; i < 6; ++i)
        visitors.push_back(Visitor(0.0f, i % 2 ? "SkiRun" : "WaitLift", slope, 1, 10 + i));
    // Acting elsewhere, and heaviest of all: no comment here.
    visitors.push_back(Visitor(0.0f, "SkiRun", other, 1, 99));
    const char* extra = "AdditionnalComments = {{VisualActionName = 'Sleep', ActionVisualIndex = 1, Hour = 2}}";
    const s32 entry = Entry(visitors, extra);
    slope->UpdateFromLuaInfo(m_pLua, entry, 1);
    lua_pop(m_pLua, 1);
    const oxVector<gtbMessage>& comments = slope->m_Activity.m_vComments;
    ASSERT_EQ(5u, (u32)comments.size());
    // Ranked 99, 15, 14, 13, 12, 11, 10: the comments of 15 down to 11, oldest first.
    EXPECT_EQ(visitors[6], slope->m_Activity.m_vpRanked[0]);
    for (u32 i = 0; i < 5; ++i)
    {
        // comments[i] comes from visitors[5 - i]: i = 0 is priority 15, a skier and OK, and i = 4
        // is priority 11, a skier too. Priority 10 finds no room, and neither does the additional
        // comment, since five are already there.
        const bool ok = (5 - i) % 2 == 1;
        EXPECT_STREQ(ok ? "#Bulle_SkiRun" : "#Bulle_Wait", comments[i].m_LocKey.c_str()) << i;
        EXPECT_EQ(ok, comments[i].m_bIsOK) << i;
        EXPECT_EQ(1, comments[i].m_iHour) << i;
        EXPECT_EQ(3, comments[i].m_iLifeTime) << i;
    }

    // With one commenting tourist the additional comment follows it.
    pesCoGemTourismBuilding* quiet = Site(kScriptSlope, "#Quiet");
    const s32 small = Entry({Visitor(0.0f, "SkiRun", quiet, 4)}, extra);
    quiet->UpdateFromLuaInfo(m_pLua, small, 4);
    lua_pop(m_pLua, 1);
    ASSERT_EQ(2u, (u32)quiet->m_Activity.m_vComments.size());
    EXPECT_STREQ("#Bulle_Sleep", quiet->m_Activity.m_vComments[1].m_LocKey.c_str());
    // The additional entry says Hour = 2, but its comment carries the step of the read-back, 4.
    EXPECT_EQ(4, quiet->m_Activity.m_vComments[1].m_iHour);
}

// Comments already listed make room for the new ones, oldest first: the five
// newest stay, in order.
TEST_F(GemBuildingScript, NewCommentsPushOutTheOldestOfTheFive)
{
    // The pairs cover one old comment pushed out, all five replaced, a partial overflow (3 + 3
    // drops one), no new ones at all, and room to spare. With 2 and 5 both old ones go and the
    // five new ones stay.
    const struct
    {
        u32 m_uOld;
        u32 m_uNew;
    } rows[] = {{5, 1}, {5, 5}, {3, 3}, {4, 0}, {0, 2}, {2, 5}, {4, 1}};
    for (const auto& row : rows)
    {
        pesCoGemTourismBuilding* slope = Site(kScriptSlope);
        std::vector<std::string> expected;
        for (u32 i = 0; i < row.m_uOld; ++i)
        {
            gtbMessage& old = slope->m_Activity.m_vComments.emplace_back();
            old.m_LocKey = ("#Old" + std::to_string(i)).c_str();
            old.m_iHour = 7;
            expected.push_back(old.m_LocKey.c_str());
        }
        std::vector<pesCoGemTourist*> visitors;
        for (u32 i = 0; i < row.m_uNew; ++i)
        {
            // Falling priorities from 50 give the visitors a fixed ranking. All new comments have
            // the same text, so the check is on which old ones remain and where the new ones
            // begin.
            visitors.push_back(Visitor(0.0f, "SkiRun", slope, 1, 50 - (s32)i));
            expected.push_back("#Bulle_SkiRun");
        }
        // Keeps the last five of old followed by new, the rule the building must follow.
        if (expected.size() > 5)
            expected.erase(expected.begin(), expected.end() - 5);
        const s32 entry = Entry(visitors, "");
        slope->UpdateFromLuaInfo(m_pLua, entry, 1);
        lua_pop(m_pLua, 1);
        const oxVector<gtbMessage>& comments = slope->m_Activity.m_vComments;
        ASSERT_EQ(expected.size(), comments.size()) << row.m_uOld << " " << row.m_uNew;
        for (u32 i = 0; i < (u32)expected.size(); ++i)
        {
            EXPECT_EQ(expected[i], comments[i].m_LocKey.c_str()) << row.m_uOld << " " << row.m_uNew << " " << i;
            // The second character tells the origin: 'O' in "#Old", 'B' in "#Bulle_SkiRun". Old
            // comments keep their hour 7, and new ones have the hour 1 of the read-back.
            EXPECT_EQ(expected[i][1] == 'O' ? 7 : 1, comments[i].m_iHour) << row.m_uOld << " " << row.m_uNew;
        }
    }
}

TEST_F(GemBuildingScript, CommentLifeTimesFromTheConfiguration)
{
    const struct
    {
        const char* m_szLifeTime;
        // A life time is at least 1, also when the setting is missing, and a value too large for
        // 32 bits stops at 2147483647.
        s32 m_iStored;
    } rows[] = {{"0", 1}, {"-4", 1}, {"2", 2}, {"1e12", 2147483647}, {"nil", 1}};
    for (const auto& row : rows)
    {
        // Changes the configuration inside the domain set in SetUp. SetDomain is not called again,
        // so the manager has to read the setting when it is needed and not keep an early copy.
        ASSERT_EQ(
            0, luaL_dostring(
                   m_pLua, (std::string("Domain.Configuration.TouristCommentLifeTime = ") + row.m_szLifeTime).c_str()));
        pesCoGemTourismBuilding* slope = Site(kScriptSlope);
        const s32 entry = Entry({Visitor(0.0f, "SkiRun", slope, 0)}, "");
        slope->UpdateFromLuaInfo(m_pLua, entry, 0);
        lua_pop(m_pLua, 1);
        ASSERT_EQ(1u, (u32)slope->m_Activity.m_vComments.size()) << row.m_szLifeTime;
        EXPECT_EQ(row.m_iStored, slope->m_Activity.m_vComments[0].m_iLifeTime) << row.m_szLifeTime;
        // A comment of one step goes with the next step.
        slope->UpdateStep(1);
        EXPECT_EQ(row.m_iStored == 1 ? 0u : 1u, (u32)slope->m_Activity.m_vComments.size()) << row.m_szLifeTime;
    }
}

TEST_F(GemBuildingScript, TheScriptSeesHoursOneToEightForAdviceAndZeroToSevenForComments)
{
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    slope->IncCounter("Engineer", 2);
    const s32 first = Entry({Visitor(0.0f, "SkiRun", slope, 0)}, "");
    slope->UpdateFromLuaInfo(m_pLua, first, 0);
    lua_pop(m_pLua, 1);
    // The script's Hour = 8 is stored as 7 and given back as 8 further down. Comments are not
    // shifted on the way out: the visitor's hour 7 is written to the script as 7.
    const s32 second =
        Entry({Visitor(0.0f, "WaitLift", slope, 7)}, "ManagerAdvise = {LocKey = '#Advice', Hour = 8, IsOK = true}");
    slope->UpdateFromLuaInfo(m_pLua, second, 7);
    lua_pop(m_pLua, 1);
    EXPECT_EQ(7, slope->m_Activity.m_ManagerAdvise.m_iHour);

    const s32 info = Table("{}");
    ASSERT_TRUE(slope->GetLuaInfo(m_pLua, info));
    EXPECT_EQ("Slope", Text(info, "Name"));
    // The script sees levels from 1, although the stored level of the same fresh building is 0.
    EXPECT_EQ(1, Integer(info, "UpgradeLevel"));
    // The second read-back replaced the first one's tourist, so the count is 1. The comments of
    // both are still listed.
    EXPECT_EQ(1, Integer(info, "TouristCount"));
    lua_getfield(m_pLua, info, "ManagerAdvise");
    EXPECT_EQ(8, Integer(lua_gettop(m_pLua), "Hour"));
    EXPECT_EQ("#Advice", Text(lua_gettop(m_pLua), "LocKey"));
    lua_pop(m_pLua, 1);
    lua_getfield(m_pLua, info, "TouristsComments");
    const s32 comments = lua_gettop(m_pLua);
    const struct
    {
        s32 m_iIndex;
        const char* m_szKey;
        s64 m_iHour;
    } rows[] = {{1, "#Bulle_Wait", 7}, {2, "#Bulle_SkiRun", 0}};
    for (const auto& row : rows)
    {
        lua_rawgeti(m_pLua, comments, row.m_iIndex);
        EXPECT_EQ(row.m_szKey, Text(lua_gettop(m_pLua), "LocKey")) << row.m_iIndex;
        EXPECT_EQ(row.m_iHour, Integer(lua_gettop(m_pLua), "Hour")) << row.m_iIndex;
        lua_pop(m_pLua, 1);
    }
    lua_pop(m_pLua, 1);
    lua_getfield(m_pLua, info, "Counters");
    EXPECT_EQ(2, Integer(lua_gettop(m_pLua), "Engineer"));
    lua_pop(m_pLua, 1);
    // Handles, never addresses.
    EXPECT_EQ((s64)pesGemLuaHandleOf(slope), Integer(info, "Pointer"));
    EXPECT_TRUE(NoAddress(info));
}

TEST_F(GemBuildingScript, TheEntityRequestFillsItsSubTable)
{
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    const s32 request = Table("{}");
    LuaPlus::LuaObject table(m_pLua, request);
    // Any other message id must leave the request alone, which the nil under "GemTourismBuilding"
    // shows. The message carries the address of the LuaObject, so table has to live until the
    // calls return.
    slope->OnMessage(0, cmeMessage(12, &table));
    lua_getfield(m_pLua, request, "GemTourismBuilding");
    EXPECT_TRUE(lua_isnil(m_pLua, -1));
    lua_pop(m_pLua, 1);
    slope->OnMessage(0, cmeMessage(pesCoGemTourismBuilding::E_MESSAGE_SCRIPT_TABLE, &table));
    lua_getfield(m_pLua, request, "GemTourismBuilding");
    // Fatal on purpose: the reads that follow index this value and need a table.
    ASSERT_TRUE(lua_istable(m_pLua, -1));
    EXPECT_EQ("Slope", Text(lua_gettop(m_pLua), "Name"));
    EXPECT_EQ(1, Integer(lua_gettop(m_pLua), "UpgradeLevel"));
    lua_pop(m_pLua, 1);
}

TEST_F(GemBuildingScript, TheManagerPricesChargesAndBooksTheDomainMoney)
{
    scBudgetAccount account;
    account.SetMoney(1000.0);
    const oxFixedString upkeep("UPKEEP"), sales("SALES"), unnamed;
    // As a design file leaves them: each category with its unnamed line.
    account.FindOrCreateCategory(upkeep).FindOrAddSubCategory(unnamed);
    account.FindOrCreateCategory(sales).FindOrAddSubCategory(unnamed);
    // The manager keeps a pointer to this local account, so it has to be taken away again before
    // the test ends, as the manager lives longer.
    m_Manager.SetAccount(&account);
    // The overrides are listed by building name without the "#", then by upgrade level. Level 1 of
    // Slope changes the price to 4, and level 2 changes the step cost. The building is at level 1,
    // so its price is 4 in place of 10 while the step cost stays 3.
    ASSERT_EQ(0, luaL_dostring(m_pLua, "Domain.PriceOverride = {Slope = {{PriceForTourist = 4}, {StepCost = 1}}}"));
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    pesCoGemTourismBuilding* plain = Site(kScriptSlope, "#Plain");
    EXPECT_EQ(4.0f, m_Manager.GetPrice(*slope, 10.0f));
    // Level 1 has no step-cost override, level 2 no price override; another name none.
    EXPECT_EQ(3.0f, m_Manager.GetStepCost(*slope, 3.0f));
    EXPECT_EQ(10.0f, m_Manager.GetPrice(*plain, 10.0f));
    const s32 entry = Entry({Visitor(50.0f, "SkiRun", slope, 0), Visitor(50.0f, "SkiRun", slope, 0)}, "");
    // The step books its cost of 3 and the read-back then books the sales. The account goes 1000 -
    // 3 + 8 = 1005, and the daily cash flow is the difference, 5.
    slope->UpdateStep(0);
    slope->UpdateFromLuaInfo(m_pLua, entry, 0);
    lua_pop(m_pLua, 1);
    // Step cost 3 out, 2 x 4 in.
    EXPECT_EQ(8.0f, slope->m_CurrentBudgetTurn.m_fIncomes);
    EXPECT_EQ(1005.0, account.GetMoney());
    EXPECT_EQ(5.0, m_Manager.GetDailyCashFlow());
    // Costs on upkeep as positive amounts, sales on sales.
    EXPECT_EQ(3.0, account.GetLine(upkeep, unnamed));
    EXPECT_EQ(8.0, account.GetLine(sales, unnamed));
    // Wages go out at the day start: none here.
    slope->StartNewDay(m_pLua, Table("{SalaryWorker1 = 10}"));
    EXPECT_EQ(1005.0, account.GetMoney());
    m_Manager.SetAccount(nullptr);
    // Another step would cost 3, but without an account the daily cash flow is not touched and
    // stays 5.
    slope->UpdateStep(1);
    EXPECT_EQ(5.0, m_Manager.GetDailyCashFlow());
}

TEST_F(GemBuildingScript, BalloonsForTheRankedTouristsActingHereNow)
{
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    pesCoGemTourismBuilding* other = Site(kScriptSlope, "#Other");
    // By priority the order is late 90, away 80, fall 40, wait 20, third 10. late acts at another
    // hour and away at another building, so fall and wait get the two balloons and third is left
    // out by the limit.
    pesCoGemTourist* fall = Visitor(0.0f, "SkiRun", slope, 3, 40);
    fall->GetAction().m_eWhere = gtEWhere_ON_ROAD;
    pesCoGemTourist* wait = Visitor(0.0f, "WaitLift", slope, 3, 20);
    pesCoGemTourist* late = Visitor(0.0f, "SkiRun", slope, 4, 90);
    pesCoGemTourist* away = Visitor(0.0f, "SkiRun", other, 3, 80);
    pesCoGemTourist* third = Visitor(0.0f, "SkiRun", slope, 3, 10);
    // Listed in an order unlike the ranking, so a building that took the tourists as listed would
    // show third first.
    const s32 entry = Entry({third, away, late, wait, fall}, "");
    slope->UpdateFromLuaInfo(m_pLua, entry, 3);
    lua_pop(m_pLua, 1);
    // The unkept ones cleared first; at most two ("BallonMaxMessages").
    ASSERT_EQ((std::vector<bool>{false}), m_Balloons.m_vClears);
    ASSERT_EQ(2u, (u32)m_Balloons.m_vBalloons.size());
    const pesGemBalloon& first = m_Balloons.m_vBalloons[0];
    const pesGemBalloon& second = m_Balloons.m_vBalloons[1];
    EXPECT_STREQ("#Bulle_SkiRun", first.m_Text.c_str());
    EXPECT_TRUE(first.m_bOnRoad);
    EXPECT_TRUE(first.m_bIsOK);
    // An OK comment is green and one that is not OK is red. The second colour is white.
    EXPECT_EQ(std::vector<u8>({0, 128, 0, 255}), std::vector<u8>(first.m_auColour, first.m_auColour + 4));
    EXPECT_EQ(std::vector<u8>({128, 0, 0, 255}), std::vector<u8>(second.m_auColour, second.m_auColour + 4));
    EXPECT_EQ(std::vector<u8>({255, 255, 255, 255}),
              std::vector<u8>(first.m_auSecondColour, first.m_auSecondColour + 4));
    EXPECT_STREQ("#Bulle_Wait", second.m_Text.c_str());
    EXPECT_EQ(4.0f, first.m_fLifeTime);
    EXPECT_EQ(0.0f, first.m_fElapsed);
    EXPECT_EQ(3, first.m_iIcon);
    EXPECT_EQ(1, first.m_iBalloon);
    EXPECT_EQ(1, first.m_iValue1);
    EXPECT_EQ(2, first.m_iValue2);
    EXPECT_EQ(0, first.m_iSection);
    // The delay is tested as a range because it is not a fixed value. The bounds follow the
    // priority, from half of it to all of it: 40 gives 20 to 40, and 20 gives 10 to 20.
    EXPECT_GE(first.m_iDelay, 20);
    EXPECT_LE(first.m_iDelay, 40);
    EXPECT_GE(second.m_iDelay, 10);
    EXPECT_LE(second.m_iDelay, 20);
    // Kept balloons count against the maximum.
    m_Balloons.m_uKept = 1;
    slope->UpdateBalloons(3);
    EXPECT_EQ(1u, (u32)m_Balloons.m_vBalloons.size());
    // Destroyed: every balloon goes.
    m_pBuildingComponents->DestroyComponent(slope);
    // One clear for the read-back, one for the direct update, and one for the destruction, which
    // alone takes the kept balloons too.
    EXPECT_EQ((std::vector<bool>{false, false, true}), m_Balloons.m_vClears);
    EXPECT_EQ(0u, m_Balloons.m_uKept);
}

TEST_F(GemBuildingScript, WithoutContainerOrHooksNoBalloons)
{
    const std::vector<std::function<void()>> cases = {
        [&] { m_Balloons.m_bHasContainer = false; },
        [] { pesViewLinks::s_Get().m_pfnAddBalloon = nullptr; },
        [] { pesViewLinks::s_Get() = pesViewLinks(); },
    };
    for (u32 i = 0; i < (u32)cases.size(); ++i)
    {
        cases[i]();
        pesCoGemTourismBuilding* slope = Site(kScriptSlope);
        const s32 entry = Entry({Visitor(0.0f, "SkiRun", slope, 0)}, "");
        slope->UpdateFromLuaInfo(m_pLua, entry, 0);
        lua_pop(m_pLua, 1);
        slope->ClearBalloons();
        EXPECT_TRUE(m_Balloons.m_vBalloons.empty()) << i;
        // The comment arrives all the same: the read-back does its other work whether or not
        // balloons can be shown.
        EXPECT_EQ(1u, (u32)slope->m_Activity.m_vComments.size()) << i;
    }
}

TEST_F(GemBuildingScript, PropertyPathsReachTheRecordsAndThePrototype)
{
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    // Set away from the initial values, so the texts below must come from this building's own
    // records.
    slope->m_BudgetTotal.m_fIncomes = 12.5f;
    slope->m_Base.m_bActive = false;
    const struct
    {
        const char* m_szPath;
        const char* m_szValue;
    } rows[] = {{"Base/Open", "1"},
                {"Base/Active", "0"},
                {"BudgetTotal/Incomes", "12.5"},
                {"UpgradeLevel", "0"},
                {"Activity/MaintenanceState", "100"},
                {"Prototype/Upgrades/Upgrade1/Base/StepCost", "3"}};
    for (const auto& row : rows)
    {
        mpProperty* property = slope->GetProperty(row.m_szPath);
        ASSERT_NE(nullptr, property) << row.m_szPath;
        // The variable is asked for with the building itself, also for nested paths: the property
        // found by the path leads on to the record or the prototype section.
        mpBaseVariable* variable = property->GetVariable(slope);
        ASSERT_NE(nullptr, variable) << row.m_szPath;
        oxString text;
        ASSERT_TRUE(variable->ToString(text)) << row.m_szPath;
        EXPECT_STREQ(row.m_szValue, text.c_str()) << row.m_szPath;
    }
}

TEST_F(GemBuildingScript, OpeningTellsTheManagerAndActionsTakeItsHour)
{
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    EXPECT_EQ(&m_Manager, slope->GetManager());
    // The building enters itself as the owner of its budget records, which a plain gtbCoBudget
    // does not have.
    EXPECT_EQ(slope, slope->m_PreviousBudgetTotal.m_pOwner);
    const bool opens[] = {true, false, false, true};
    // Counts real changes only. The building starts open, so opening it again adds nothing,
    // closing it twice adds one, and reopening it makes two.
    const u32 changes[] = {0, 1, 1, 2};
    for (u32 i = 0; i < 4; ++i)
    {
        slope->SetOpen(opens[i]);
        EXPECT_EQ(changes[i], m_Manager.GetOpenChangeCount()) << i;
    }
    // Without an hour from the script the action keeps the manager's.
    m_Manager.SetHour(13);
    gtAction action;
    const s32 entry = Table("{VisualActionName = 'SkiRun', ActionVisualIndex = 1}");
    EXPECT_TRUE(action.UpdateFromLuaInfo(m_pLua, entry, slope));
    // The manager's hour 13 reaches the action as 5, so the hour is converted to the action's
    // count and not copied.
    EXPECT_EQ(5, action.m_iHour);
    lua_pop(m_pLua, 1);
}

TEST_F(GemBuildingScript, AHotelsEntryHasItsSleepQualityAndNoActivityKeys)
{
    pesCoGemTourismBuilding* hotel = Site(kScriptHotel, "#Lodge");
    pesCoGemTourismBuilding* slope = Site(kScriptSlope);
    // The hotel runs a step before its entry is asked for, and the design's sleep quality of 9 is
    // then expected unchanged.
    hotel->UpdateStep(0);
    const struct
    {
        pesCoGemTourismBuilding* m_pBuilding;
        bool m_bActivityKeys;
        bool m_bSleepQuality;
    } rows[] = {{hotel, false, true}, {slope, true, false}};
    for (const auto& row : rows)
    {
        const s32 info = Table("{}");
        ASSERT_TRUE(row.m_pBuilding->GetLuaInfo(m_pLua, info));
        for (const char* key : {"TouristCount", "NoiseLevel", "MaintenanceState", "ManagerAdvise", "TouristsComments"})
        {
            lua_getfield(m_pLua, info, key);
            // Tests for the key itself and not its value. For an activity TouristCount is 0 here,
            // and it must still be present, while a hotel must not have it at all.
            EXPECT_EQ(row.m_bActivityKeys, !lua_isnil(m_pLua, -1)) << key;
            lua_pop(m_pLua, 1);
        }
        lua_getfield(m_pLua, info, "SleepQuality");
        EXPECT_EQ(row.m_bSleepQuality, !lua_isnil(m_pLua, -1));
        lua_pop(m_pLua, 1);
        // No layer manager: no noise, no security.
        if (row.m_bSleepQuality)
            EXPECT_EQ(9, Integer(info, "SleepQuality"));
        else
            EXPECT_EQ(0, Integer(info, "NoiseLevel"));
        lua_pop(m_pLua, 1);
    }
}
