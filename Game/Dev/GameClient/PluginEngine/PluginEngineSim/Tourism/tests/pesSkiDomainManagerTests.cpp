// The ski domain manager: its lists by upgrade flags, the timer filter, the
// building events, the counters, HotelRoomsMax and the cheat cash.
#include <climits>

#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "pesSkiDomainWorld.h"
#include "scBudgetAccount.h"
#include "scTimer.h"

namespace
{
class SkiDomainManager : public pesSkiDomainTest
{
protected:
    // Which of the manager's lists hold building, as a string of list initials.
    std::string ListsOf(pesCoGemTourismBuilding* building)
    {
        // The order of this table fixes the order of the letters in the expected strings, so an
        // office of the domain reads "ACDTO" and not "AOTDC".
        const std::pair<char, const oxVector<pesCoGemTourismBuilding*>*> lists[] = {
            {'A', &m_pManager->GetAllBuildings()},    {'H', &m_pManager->GetHotels()},
            {'C', &m_pManager->GetActivities()},      {'U', &m_pManager->GetUtilities()},
            {'D', &m_pManager->GetDomainBuildings()}, {'T', &m_pManager->GetTourismOffices()},
            {'S', &m_pManager->GetDomainShuttles()},  {'O', &m_pManager->GetDomainOffices()}};
        std::string found;
        // The search does not stop at the first hit, so a building held twice by one list adds its
        // letter twice and a duplicate shows up as a mismatch.
        for (const auto& [initial, list] : lists)
            for (pesCoGemTourismBuilding* listed : *list)
                if (listed == building)
                    found += initial;
        return found;
    }
};

TEST_F(SkiDomainManager, EachBuildingEntersTheListsItsUpgradeSelectsAndLeavesThemAll)
{
    struct Row
    {
        const char* flags;
        const char* lists;
        bool office;
    };
    // The rows pin which flag wins when several are set. An office flag displaces the utility
    // list, the domain flag displaces the activity list, and the shuttle flag moves a domain
    // building from D to S. Office and domain together also add C and O, and only those rows
    // expect the building to be named as the domain office.
    const Row rows[] = {
        {"<IsActivity>1</IsActivity>", "AC", false},
        {"<IsHotel>1</IsHotel>", "AH", false},
        {"<IsTourismOffice>1</IsTourismOffice>", "AT", false},
        {"<IsDomain>1</IsDomain>", "AD", false},
        {"<IsDomain>1</IsDomain><IsShuttle>1</IsShuttle>", "AS", false},
        {"<IsUtility>1</IsUtility>", "AU", false},
        {"<IsUtility>1</IsUtility><IsTourismOffice>1</IsTourismOffice>", "AT", false},
        {"<IsActivity>1</IsActivity><IsDomain>1</IsDomain>", "AD", false},
        {"<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain>", "ACDTO", true},
        {"<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain><IsShuttle>1</IsShuttle>", "ACTSO", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.flags);
        pesCoGemTourismBuilding* building = Site(pesSkiDomainDesign(row.flags));
        Listed(building);
        // Listing the same building again must change nothing; a duplicate entry would turn "AC"
        // into "AACC".
        Listed(building);
        EXPECT_EQ(row.lists, ListsOf(building));
        EXPECT_EQ(m_pManager.get(), building->GetManager());
        EXPECT_EQ(row.office ? building : nullptr, m_pManager->GetDomainOfficeBuilding());
        // One removal has to be enough, although the building was listed twice.
        Unlisted(building);
        EXPECT_EQ("", ListsOf(building));
        // The removed office is no longer named, so neither saved nor published.
        EXPECT_EQ(nullptr, m_pManager->GetDomainOfficeBuilding());
        EXPECT_TRUE(m_pManager->GetOfficeConnectors().empty());
    }
}

TEST_F(SkiDomainManager, ComponentsAreTakenOnlyWhileTheDomainTimerIsActive)
{
    pesCoGemTourismBuilding* kept = Site(pesSkiDomainDesign("<IsActivity>1</IsActivity>"));
    pesCoGemTourist* tourist = NewTourist();
    // With another domain active, additions of a building and of a tourist are both ignored, so
    // the two lists stay empty.
    Activate("City");
    EXPECT_FALSE(m_pManager->IsDomainActive());
    Listed(kept);
    Listed(tourist);
    EXPECT_TRUE(m_pManager->GetAllBuildings().empty());
    EXPECT_TRUE(m_pManager->GetTourists().empty());
    Activate("GemSki");
    Listed(kept);
    Listed(tourist);
    // Removals obey the same filter: while the other domain is active the building and the tourist
    // stay listed, and both counts remain 1.
    Activate("City");
    Unlisted(kept);
    Unlisted(tourist);
    EXPECT_EQ(1u, m_pManager->GetAllBuildings().size());
    EXPECT_EQ(1u, m_pManager->GetTourists().size());
    Activate("GemSki");
    // A building never added leaves everything as it is.
    Unlisted(Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>"), "Lodge"));
    EXPECT_EQ(1u, m_pManager->GetAllBuildings().size());
    Unlisted(tourist);
    EXPECT_TRUE(m_pManager->GetTourists().empty());
}

TEST_F(SkiDomainManager, BuildingEventsCallOnlyNamedFunctionsOfTheDomainTable)
{
    struct Row
    {
        const char* events;
        std::vector<std::string> calls;
        size_t errors;
    };
    // Each row gives the event table, the functions that must have run in order, and the number of
    // errors logged. A text that names no callable function, or a function that fails, counts as
    // one error, while a value of the wrong type, such as the number 12 or a bare string in place
    // of the table, is passed over silently.
    const Row rows[] = {
        {"{AddBuildingToWorld = 'OnAdd', RemoveBuildingFromWorld = 'OnRemove'}", {"OnAdd", "OnRemove"}, 0},
        {"{AddBuildingToWorld = 'OnAdd'}", {"OnAdd"}, 0},
        // Text that is no name runs nothing.
        {"{AddBuildingToWorld = \"OnAdd() GemSki.Calls[9] = 'injected'\"}", {}, 1},
        {"{AddBuildingToWorld = 'OnAdd()'}", {}, 1},
        {"{AddBuildingToWorld = 'NoSuchFunction'}", {}, 1},
        {"{AddBuildingToWorld = 'Fails', RemoveBuildingFromWorld = 'OnRemove'}", {"OnRemove"}, 1},
        {"{AddBuildingToWorld = 12}", {}, 0},
        {"'OnAdd'", {}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.events);
        // Calls and Events are replaced for each row, so a call recorded by an earlier row cannot
        // satisfy a later one. The row's text becomes the Chalet entry of the event table.
        ASSERT_EQ(
            0, luaL_dostring(m_pLua,
                             (std::string("GemSki.Calls = {} GemSki.Events = {Chalet = ") + row.events + "}").c_str()));
        m_Log.Clear();
        pesCoGemTourismBuilding* building = Site(pesSkiDomainDesign("<IsActivity>1</IsActivity>"));
        Listed(building);
        // The building is listed even when its add event fails; the script has no say in the
        // bookkeeping.
        EXPECT_EQ(1u, m_pManager->GetActivities().size());
        Unlisted(building);
        EXPECT_EQ(row.calls, Calls());
        EXPECT_EQ(row.errors, m_Log.Count(oxLogType_ERROR));
        // The Lua stack must be empty again after every row, including those whose function raised
        // an error, or repeated events would slowly fill it.
        EXPECT_EQ(0, lua_gettop(m_pLua));
    }
}

TEST_F(SkiDomainManager, CountersStartAtZeroAndWrapAround)
{
    EXPECT_EQ(0, m_pManager->GetCounterValue("Made"));
    // Reading an unknown counter creates it: the query above returned 0 and left an entry behind.
    EXPECT_EQ(1u, m_pManager->GetCounters().count(oxFixedString("Made")));
    EXPECT_EQ(INT_MAX, m_pManager->IncCounter("Lifts", INT_MAX));
    // INT_MAX + 1 must come out as INT_MIN. Signed overflow is undefined in C++, so the manager
    // cannot rely on a plain int addition here, and the step back below has to wrap the other way.
    EXPECT_EQ(INT_MIN, m_pManager->IncCounter("Lifts", 1));
    EXPECT_EQ(INT_MAX, m_pManager->DecCounter("Lifts", 1));
    // Decrementing a counter that does not exist yet starts from zero, so 0 - 3 gives -3.
    EXPECT_EQ(-3, m_pManager->DecCounter("Fresh", 3));
}

TEST_F(SkiDomainManager, HotelRoomsMaxIsASumFromTheFirstHotelOn)
{
    cmIgniteContext context;
    ASSERT_TRUE(m_pManager->Ignite(context));
    // The value -1 means that no hotel has been counted yet. It is not part of the sum: the first
    // hotel with 3 rooms gives 3, not 2, and the second with 4 gives 7.
    EXPECT_EQ(-1, m_pManager->GetHotelRoomsMax());
    pesCoGemTourismBuilding* small = Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>", 3), "Inn");
    pesCoGemTourismBuilding* large = Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>", 4), "Lodge");
    Listed(small);
    EXPECT_EQ(3, m_pManager->GetHotelRoomsMax());
    Listed(large);
    EXPECT_EQ(7, m_pManager->GetHotelRoomsMax());
    // Notification 17 leaves a sum alone.
    m_pManager->OnNotify(17, 0, nullptr);
    EXPECT_EQ(7, m_pManager->GetHotelRoomsMax());
    Unlisted(small);
    // Removal subtracts the hotel's own rooms, 7 - 3 = 4.
    EXPECT_EQ(4, m_pManager->GetHotelRoomsMax());
    m_pManager->Stop();

    // Without a hotel, 17 replaces the -1 by the empty sum.
    pesNewManagerTourist other;
    other.SetDomain("GemSki");
    ASSERT_TRUE(other.Ignite(context));
    other.OnNotify(17, 0, nullptr);
    EXPECT_EQ(0, other.GetHotelRoomsMax());
    other.Stop();
}

TEST_F(SkiDomainManager, CheatCashReachesTheAccountAtTheNextRunningFrameWhenAllowed)
{
    struct Row
    {
        bool allowed;
        bool paused;
        f64 money;
        f64 left;
    };
    // The cash is 50 and the account holds 100. Only the allowed and unpaused row pays, giving 150
    // and no cash left; in the other two the account stays at 100 and the 50 remain pending.
    const Row rows[] = {{true, false, 150.0, 0.0}, {true, true, 100.0, 50.0}, {false, false, 100.0, 50.0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.allowed << row.paused);
        // The settings are rebuilt for each row, since the permission added by an earlier row
        // would otherwise still hold in the last one, which expects none.
        cbGlobalSettings::Destroy();
        ASSERT_TRUE(cbGlobalSettings::Create());
        if (row.allowed)
            cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Debug/AllowCheatCash", true);
        scBudgetAccount account;
        account.SetMoney(100.0);
        pesNewManagerTourist manager;
        manager.SetDomain("GemSki");
        manager.SetAccount(&account);
        // The signal is declared after the manager and is therefore destroyed before it, so the
        // manager has to be stopped, and its handler gone, before the row ends.
        cglTimerSignal frames;
        cmIgniteContext context;
        context.m_pFirstSignal = &frames;
        ASSERT_TRUE(manager.Ignite(context));
        EXPECT_EQ(1u, frames.GetHandlerCount());
        ASSERT_NE(nullptr, manager.GetDomainTimer());
        manager.GetDomainTimer()->SetPaused(row.paused);
        mpProperty* node = manager.GetProperty("Stats/CheatCash");
        ASSERT_NE(nullptr, node);
        // The amount enters as text through the property, as an editor of the value would supply
        // it, and not through a setter.
        ASSERT_TRUE(node->GetVariable(&manager)->FromString("50"));
        EXPECT_EQ(50.0, manager.GetCheatCash());
        // Setting the cash alone moves no money; the transfer waits for the frame update below.
        EXPECT_EQ(100.0, account.GetMoney());
        manager.OnFrameUpdate(cglTimeDesc());
        EXPECT_EQ(row.money, account.GetMoney());
        EXPECT_EQ(row.left, manager.GetCheatCash());
        // The pause is lifted again so that the row leaves the domain timer running.
        manager.GetDomainTimer()->SetPaused(false);
        manager.Stop();
        EXPECT_EQ(0u, frames.GetHandlerCount());
    }
    cbGlobalSettings::Destroy();
}

TEST_F(SkiDomainManager, ClearAllEmptiesAllButTheDomainShuttlesAndOffices)
{
    // These flags put the building into A, C, T, S and O at once, so one building shows both the
    // lists that are emptied and the two that are kept.
    pesCoGemTourismBuilding* office =
        Site(pesSkiDomainDesign("<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain><IsShuttle>1</IsShuttle>"));
    Listed(office);
    Listed(NewTourist());
    m_pManager->IncCounter("Lifts", 2);
    m_pManager->ClearAll();
    EXPECT_TRUE(m_pManager->GetAllBuildings().empty());
    EXPECT_TRUE(m_pManager->GetActivities().empty());
    EXPECT_TRUE(m_pManager->GetTourismOffices().empty());
    EXPECT_TRUE(m_pManager->GetTourists().empty());
    EXPECT_TRUE(m_pManager->GetCounters().empty());
    // The named domain office is forgotten although the list of domain offices still holds the
    // building.
    EXPECT_EQ(nullptr, m_pManager->GetDomainOfficeBuilding());
    EXPECT_EQ(1u, m_pManager->GetDomainShuttles().size());
    EXPECT_EQ(1u, m_pManager->GetDomainOffices().size());
}
} // namespace
