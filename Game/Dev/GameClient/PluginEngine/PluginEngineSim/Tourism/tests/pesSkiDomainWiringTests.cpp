// The ski domain manager's life as it ties in resources, categories and paths:
// a building's add and removal, Ignite and Stop, Reset, notifications 17 and 28
// and the frame update's path list.
#include "cglTimeDesc.h"
#include "gtbCoResource.h"
#include "pesSkiDomainPathsKit.h"
#include "pesSkiDomainWorld.h"
#include "scTimer.h"
#include "stHubManager.h"

namespace
{
// A domain building of the flags consuming and producing some electricity.
std::string WiredDesign(const char* flags, u32 consumed, u32 produced)
{
    // Builds one electricity entry. WiredDesign leaves it out for a quantity of 0, so
    // WiredDesign(flags, 4, 0) has one entry of 4 under Consommation and an empty Production
    // element.
    const auto entry = [](u32 quantity) {
        return std::string("<Resource1><Type>GEMSKIRESOURCE</Type><Name>electricity</Name><Quantity>") +
               std::to_string(quantity) + "</Quantity></Resource1>";
    };
    return std::string("<Upgrades><Upgrade1><Base><Category>C</Category>") + flags + "</Base><Consommation>" +
           (consumed ? entry(consumed) : "") + "</Consommation><Production>" + (produced ? entry(produced) : "") +
           "</Production></Upgrade1></Upgrades>";
}

// Reads back the two places where a building leaves its trace: the manager's resource records and
// the counters in the Lua GemSki table.
class SkiDomainWiring : public pesSkiDomainTest
{
protected:
    // "consumed/produced" of the electricity record; "-" without one.
    std::string Electricity() const
    {
        for (const gtbCoResource& resource : m_pManager->GetResources())
            if (std::string(resource.GetName().c_str()) == "electricity")
                return std::to_string(resource.m_uConsommation) + "/" + std::to_string(resource.m_uProduction);
        // Keeps "no record" apart from a record whose totals went back to 0, which reads "0/0".
        return "-";
    }
    s32 LuaInteger(const char* chunk)
    {
        // Prefixing "return " turns an expression into a chunk whose value stays on the stack. If
        // the chunk fails, the error message lies there instead, so the pop below balances the
        // stack in both cases.
        EXPECT_EQ(0, luaL_dostring(m_pLua, (std::string("return ") + chunk).c_str())) << chunk;
        const s32 value = (s32)lua_tointeger(m_pLua, -1);
        lua_pop(m_pLua, 1);
        return value;
    }
};

TEST_F(SkiDomainWiring, AddingAndRemovingABuildingMovesItsResourcesAndCategories)
{
    // The counters must exist before the first building is listed. A building's type name selects
    // its entry: "Lift" counts under Lifts and "Hut" under Huts.
    ASSERT_EQ(0, luaL_dostring(m_pLua, "GemSki.Categories = {Lifts = {Lift = 0, Count = 0}, Huts = {Hut = 0, "
                                       "Count = 0}}"));
    struct Row
    {
        const char* flags;
        const char* name;
        u32 consumed;
        u32 produced;
        const char* totals;
        s32 lifts;
        s32 huts;
    };
    // "Office" appears in neither category, so its row expects both counters at 0 while its
    // production of 2 is still recorded.
    const Row rows[] = {
        {"<IsDomain>1</IsDomain>", "Lift", 3, 5, "3/5", 1, 0},
        {"<IsActivity>1</IsActivity>", "Hut", 4, 0, "4/0", 0, 1},
        {"<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain>", "Office", 0, 2, "0/2", 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        pesCoGemTourismBuilding* building = Site(WiredDesign(row.flags, row.consumed, row.produced), row.name);
        Listed(building);
        EXPECT_EQ(row.totals, Electricity());
        EXPECT_EQ(row.lifts, LuaInteger("GemSki.Categories.Lifts.Count"));
        EXPECT_EQ(row.huts, LuaInteger("GemSki.Categories.Huts.Hut"));
        Unlisted(building);
        // Removal subtracts the quantities but keeps the record, hence "0/0" and not "-".
        EXPECT_EQ("0/0", Electricity());
        EXPECT_EQ(0, LuaInteger("GemSki.Categories.Lifts.Count + GemSki.Categories.Huts.Count"));
        // A second removal finds it in no list and subtracts nothing more.
        pesCoGemTourismBuilding* again = Site(WiredDesign(row.flags, 1, 1), row.name);
        // The second building brings the totals to 1/1, so a repeated subtraction for the first
        // one, 3/5 in the Lift row, would show.
        Listed(again);
        Unlisted(building);
        EXPECT_EQ("1/1", Electricity());
        Unlisted(again);
        // Reset forgets the records themselves.
        EXPECT_EQ("0/0", Electricity());
        // Also gives the next row a start without records.
        m_pManager->Reset(0);
        EXPECT_TRUE(m_pManager->GetResources().empty());
    }
}

TEST_F(SkiDomainWiring, PathLevelsLiveFromIgniteToStop)
{
    EXPECT_TRUE(m_pManager->GetPathLevels().empty());
    cmIgniteContext context;
    ASSERT_TRUE(m_pManager->Ignite(context));
    // Ignite creates four levels of five paths, in the cleared state checked on the first and last
    // path of each level.
    ASSERT_EQ(4u, m_pManager->GetPathLevels().size());
    for (const std::vector<gtbDomainPath>& level : m_pManager->GetPathLevels())
    {
        ASSERT_EQ(5u, level.size());
        EXPECT_FALSE(level[0].m_bValid);
        EXPECT_EQ(gtbDomainPath::E_CLEARED_SCORE, level[4].m_fScore);
    }
    m_pManager->Stop();
    EXPECT_TRUE(m_pManager->GetPathLevels().empty());
}

TEST_F(SkiDomainWiring, Notification28ResolvesTheLoadedPlugs)
{
    cmIgniteContext context;
    ASSERT_TRUE(m_pManager->Ignite(context));
    pesPathTestConnector line(stEConnectorKind_LINE);
    // Refers into the manager's own vectors, so it must not be used once Stop has emptied them.
    gtbDomainPath& record = m_pManager->GetPathLevels()[2][3];
    record.m_vpConnectors = {&line, &line};
    record.m_vpPlugs = {nullptr, nullptr};
    // The load lists run parallel to the plugs: entry 0 asks for plug 2 of line, while entry 1 has
    // no connector and must leave its plug null.
    record.m_vpLoadConnectors = {&line, nullptr};
    record.m_vLoadPlugIndices = {2, 0};
    // Notification 17 comes first to show that it resolves nothing; the plug is filled in by 28,
    // which also empties the list of load connectors.
    m_pManager->OnNotify(17, 0, nullptr);
    EXPECT_EQ(nullptr, record.m_vpPlugs[0]);
    m_pManager->OnNotify(28, 0, nullptr);
    EXPECT_EQ((oxVector<stConnectorPlug*>{line.GetPlug(2), nullptr}), record.m_vpPlugs);
    EXPECT_TRUE(record.m_vpLoadConnectors.empty());
    // The record points at the local line, so the levels are emptied before it goes out of scope;
    // the manager itself lives until TearDown.
    m_pManager->Stop();
}

TEST_F(SkiDomainWiring, EachRunningFrameHandsTheValidPathsToTheHubManager)
{
    // No call here passes hubs to the manager, yet the frame update fills its list, so it has to
    // exist before the first frame.
    stHubManager hubs;
    cmIgniteContext context;
    ASSERT_TRUE(m_pManager->Ignite(context));
    pesPathTestConnector a(stEConnectorKind_LINE);
    pesPathTestConnector b(stEConnectorKind_JUNCTION);
    std::vector<std::vector<gtbDomainPath>>& levels = m_pManager->GetPathLevels();
    levels[0][1].m_vpConnectors = {&a, &b};
    levels[0][1].m_bValid = true;
    levels[3][4].m_vpConnectors = {&b};
    levels[3][4].m_bValid = true;
    // Has a connector but is not marked valid, so the frame update must skip it.
    levels[2][0].m_vpConnectors = {&a};
    m_pManager->OnFrameUpdate(cglTimeDesc());
    ASSERT_EQ(2u, hubs.GetDebugPaths().size());
    // Paths arrive in level order: level 0 slot 1 comes before level 3 slot 4.
    EXPECT_EQ((oxVector<stConnectorBase*>{&a, &b}), hubs.GetDebugPaths()[0]);
    EXPECT_EQ((oxVector<stConnectorBase*>{&b}), hubs.GetDebugPaths()[1]);
    // The next frame replaces them, so the list never grows.
    levels[0][1].m_bValid = false;
    m_pManager->OnFrameUpdate(cglTimeDesc());
    // Two frames with one valid path must still give one entry; appending without clearing would
    // give more.
    m_pManager->OnFrameUpdate(cglTimeDesc());
    ASSERT_EQ(1u, hubs.GetDebugPaths().size());
    EXPECT_EQ((oxVector<stConnectorBase*>{&b}), hubs.GetDebugPaths()[0]);
    levels[0][1].m_bValid = true;
    m_pManager->OnFrameUpdate(cglTimeDesc());
    // Paused: nothing is added.
    m_pManager->GetDomainTimer()->SetPaused(true);
    m_pManager->OnFrameUpdate(cglTimeDesc());
    // The two paths of the last running frame are still listed.
    EXPECT_EQ(2u, hubs.GetDebugPaths().size());
    m_pManager->GetDomainTimer()->SetPaused(false);
    // Notification 17 empties the list.
    m_pManager->OnNotify(17, 0, nullptr);
    EXPECT_TRUE(hubs.GetDebugPaths().empty());
    m_pManager->Stop();
}
} // namespace
