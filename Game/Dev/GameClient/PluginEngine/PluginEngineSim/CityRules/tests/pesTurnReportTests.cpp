// The turn report: one line per new turn of the city clock, its text from the
// figures, the figures read from the city's managers, and the setting that turns it on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "cbGlobalSettings.h"
#include "cmNotificationIds.h"
#include "pesFirmWorld.h"
#include "pesManager.h"
#include "pesTurnReport.h"
#include "scBudgetManager.h"

namespace
{
// One expected report line: the case name is printed when a line differs, so a failing row can be
// told from its neighbours.
struct TurnLineRow
{
    const char* m_szName;
    pesTurnFigures m_Figures;
    const char* m_szLine;
};

// Leaves income, expense, traffic and transit at the defaults of pesTurnFigures, which is why rows
// built from it alone expect 0.00 for both amounts and "traffic unknown".
pesTurnFigures Figures(u32 turn, u32 r1, u32 r2, u32 r3, u32 r4, u32 arrived, u32 left, u32 jobless, u32 residences,
                       u32 active, u32 bankrupt, f64 cash)
{
    pesTurnFigures f;
    f.m_uTurn = turn;
    f.m_auCitizens[0] = r1;
    f.m_auCitizens[1] = r2;
    f.m_auCitizens[2] = r3;
    f.m_auCitizens[3] = r4;
    f.m_uArrived = arrived;
    f.m_uLeft = left;
    f.m_uJobless = jobless;
    f.m_uResidences = residences;
    f.m_uFirmsActive = active;
    f.m_uFirmsBankrupt = bankrupt;
    f.m_dCash = cash;
    return f;
}

// Takes the figures by value and returns the changed copy, as do the two helpers below, so calls
// can be nested around Figures inside one table row.
pesTurnFigures WithAccount(pesTurnFigures f, f64 income, f64 expense)
{
    f.m_dIncome = income;
    f.m_dExpense = expense;
    return f;
}

// The known flag matters apart from the counts: five zeros with the flag set print "traffic 0
// total 0 green ...", while without the flag the line says "traffic unknown".
pesTurnFigures WithTraffic(pesTurnFigures f, u32 total, u32 green, u32 yellow, u32 red, u32 black)
{
    f.m_bTrafficKnown = true;
    // The array order is the order of the printed words: total, green, yellow, red, black. The
    // total is given and not summed from the other four.
    const u32 counts[5] = {total, green, yellow, red, black};
    for (u32 i = 0; i < 5; ++i)
        f.m_auTraffic[i] = counts[i];
    return f;
}

pesTurnFigures WithTransit(pesTurnFigures f, u32 lines, u32 inService, u32 length, u32 stops, u32 riders)
{
    f.m_bTransitKnown = true;
    f.m_uTransitLines = lines;
    f.m_uTransitLinesInService = inService;
    f.m_uTransitLength = length;
    f.m_uTransitStops = stops;
    f.m_uTransitRiders = riders;
    return f;
}
} // namespace

// Compares whole lines, so a change to a word, a comma or the order of the figures fails here as
// much as a wrong number.
TEST(CityLives, TurnLineShowsEveryFigureInItsPlace)
{
    // The second row gives every figure its own value, so two swapped fields can't cancel out. In
    // the debt row -0.125 lies exactly halfway between two printable values and is expected as
    // -0.12, not -0.13. The last row has transit known and traffic unknown, which shows that the
    // two parts don't depend on each other.
    const TurnLineRow rows[] = {
        {"an empty city", Figures(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0),
         "Turn 1: citizens R1 0 R2 0 R3 0 R4 0, arrived 0, left 0, jobless 0, residences 0, firms 0 active 0 "
         "bankrupt, cash 0.00 income 0.00 expenses 0.00, traffic unknown"},
        {"every figure distinct", WithAccount(Figures(20, 11, 12, 13, 14, 60, 9, 7, 5, 3, 2, 1234.5), 4590.0, 14400.0),
         "Turn 20: citizens R1 11 R2 12 R3 13 R4 14, arrived 60, left 9, jobless 7, residences 5, firms 3 active 2 "
         "bankrupt, cash 1234.50 income 4590.00 expenses 14400.00, traffic unknown"},
        {"debt and rounding", WithAccount(Figures(7, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, -0.125), 0.0, 0.5),
         "Turn 7: citizens R1 1 R2 0 R3 0 R4 0, arrived 1, left 0, jobless 1, residences 1, firms 0 active 1 "
         "bankrupt, cash -0.12 income 0.00 expenses 0.50, traffic unknown"},
        {"traffic counts", WithTraffic(Figures(3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10.0), 4, 3, 0, 1, 0),
         "Turn 3: citizens R1 0 R2 0 R3 0 R4 0, arrived 0, left 0, jobless 0, residences 0, firms 0 active 0 "
         "bankrupt, cash 10.00 income 0.00 expenses 0.00, traffic 4 total 3 green 0 yellow 1 red 0 black"},
        {"no roads", WithTraffic(Figures(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0), 0, 0, 0, 0, 0),
         "Turn 2: citizens R1 0 R2 0 R3 0 R4 0, arrived 0, left 0, jobless 0, residences 0, firms 0 active 0 "
         "bankrupt, cash 0.00 income 0.00 expenses 0.00, traffic 0 total 0 green 0 yellow 0 red 0 black"},
        {"transit lines",
         WithTransit(WithTraffic(Figures(9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0), 2, 2, 0, 0, 0), 3, 2, 1718, 7, 41),
         "Turn 9: citizens R1 0 R2 0 R3 0 R4 0, arrived 0, left 0, jobless 0, residences 0, firms 0 active 0 "
         "bankrupt, cash 0.00 income 0.00 expenses 0.00, traffic 2 total 2 green 0 yellow 0 red 0 black, transit lines "
         "3 in service 2 length "
         "1718 m stops 7 riders 41"},
        {"transit without traffic", WithTransit(Figures(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0), 0, 0, 0, 0, 0),
         "Turn 1: citizens R1 0 R2 0 R3 0 R4 0, arrived 0, left 0, jobless 0, residences 0, firms 0 active 0 "
         "bankrupt, cash 0.00 income 0.00 expenses 0.00, traffic unknown, transit lines 0 in service 0 length 0 m "
         "stops 0 riders 0"},
    };
    // A mismatch does not stop the loop, so one run lists every row that differs.
    for (const TurnLineRow& row : rows)
        EXPECT_STREQ(row.m_szLine, pesTurnReport::s_Format(row.m_Figures).c_str()) << row.m_szName;
}

// Uses plain TEST and not the firm world's fixture, so this case sets up no city. Collecting must
// then still give usable figures: the turn passed in, zeros for the rest, and traffic and transit
// marked unknown.
TEST(CityLives, TurnFiguresWithoutAnyCityManagerAreZeros)
{
    const pesTurnFigures f = pesTurnReport::s_Collect(5);
    EXPECT_EQ(5u, f.m_uTurn);
    for (u32 r = 0; r < pesTurnFigures::E_RICHNESS_COUNT; ++r)
        EXPECT_EQ(0u, f.m_auCitizens[r]);
    // The counts are unsigned, so a sum of zero stands for four zeros without a check for each.
    EXPECT_EQ(0u, f.m_uResidences + f.m_uJobless + f.m_uFirmsActive + f.m_uFirmsBankrupt);
    EXPECT_EQ(0.0, f.m_dCash);
    EXPECT_EQ(0.0, f.m_dIncome);
    EXPECT_EQ(0.0, f.m_dExpense);
    EXPECT_FALSE(f.m_bTrafficKnown);
    EXPECT_FALSE(f.m_bTransitKnown);
}

// The firm world's city: residences, residents per richness, firms in business and bankrupt.
class CityLivesFigures : public pesFirmWorld
{};

// Collects from a small city whose numbers can be worked out by hand. Populate(3) gives each
// richness three citizens; the homeless one makes richness 2 four, and the two staff make richness
// 1 five. Richness counts from 1 and the array from 0, so the expected list is 5, 4, 3, 3.
TEST_F(CityLivesFigures, TurnFiguresCountTheManagersLists)
{
    BuildCity(); // two homes of four per richness
    Populate(3);
    NewResident(2, nullptr); // homeless, counted with its richness
    scCoBudgetAgent* working = NewFirm();
    scCoBudgetAgent* failed = NewFirm(nullptr, 2.0f);
    // Both lists are emptied first, so each holds exactly the one firm pushed below, whatever
    // creating the firms put there.
    m_pBudget->GetFirmsInBusiness().Clear();
    m_pBudget->GetBankruptFirms().Clear();
    ASSERT_TRUE(m_pBudget->GetFirmsInBusiness().PushBack(working));
    ASSERT_TRUE(m_pBudget->GetBankruptFirms().PushBack(failed));
    Staff(working, 2); // two more citizens of richness 1, employed
    m_pBudget->SetCash(2500.25);

    const pesTurnFigures f = pesTurnReport::s_Collect(4);
    EXPECT_EQ(5u, f.m_auCitizens[0]);
    EXPECT_EQ(4u, f.m_auCitizens[1]);
    EXPECT_EQ(3u, f.m_auCitizens[2]);
    EXPECT_EQ(3u, f.m_auCitizens[3]);
    // Homes and jobless are compared with the manager's own lists, since the world may hold more
    // homes than BuildCity adds; the lower bound of 8 is two homes for each of four richness
    // levels.
    EXPECT_EQ((u32)m_pManager->GetHomes().size(), f.m_uResidences);
    EXPECT_LE(8u, f.m_uResidences);
    EXPECT_EQ((u32)m_pManager->GetJoblessCitizens().size(), f.m_uJobless);
    EXPECT_EQ(1u, f.m_uFirmsActive);
    EXPECT_EQ(1u, f.m_uFirmsBankrupt);
    // The amount has an exact binary form, so plain equality holds without a tolerance.
    EXPECT_EQ(2500.25, f.m_dCash);
    EXPECT_EQ(m_pManager->GetNbImmigrantSinceStart(), f.m_uArrived);
    EXPECT_EQ(m_pManager->GetNbEmigrantSinceStart(), f.m_uLeft);
    // The world's main manager's traffic counts.
    pesManager* main = pesManager::s_FindInstance();
    // Must stop the test on null, because the pointer is used on the next line.
    ASSERT_NE(nullptr, main);
    main->GetTraficStats().m_uTotalCount = 4;
    main->GetTraficStats().m_uGreenCount = 3;
    main->GetTraficStats().m_uRedCount = 1;
    // Collected again because the first figures are a copy taken before the counts were set.
    // Yellow and black were left alone and are expected as 0, so 4 total is 3 green and 1 red.
    const pesTurnFigures counted = pesTurnReport::s_Collect(4);
    ASSERT_TRUE(counted.m_bTrafficKnown);
    const u32 expected[5] = {4, 3, 0, 1, 0};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], counted.m_auTraffic[i]) << i;
}

// A line per turn the budget closed, none as a turn begins: the line of a month tells its close.
TEST_F(CityLivesFigures, TurnReportLogsOneLinePerClosedTurnWhileOn)
{
    // One broadcast sent to a new report: the setting in force, the notification type and the
    // number of lines it must leave.
    struct Row
    {
        const char* m_szName;
        const char* m_szSetting; // null: no settings
        s32 m_iType;
        size_t m_uLines;
    };
    // The first three rows vary the setting with the right notification, the last two vary the
    // notification with the setting on. A line therefore needs both.
    const Row rows[] = {
        {"no settings: off", nullptr, E_NOTIFY_TURN_CLOSED, 0},
        {"setting 0", "0", E_NOTIFY_TURN_CLOSED, 0},
        {"setting 1", "1", E_NOTIFY_TURN_CLOSED, 1},
        {"setting 1, a turn begins", "1", E_NOTIFY_NEW_TURN, 0},
        {"setting 1, another broadcast", "1", E_NOTIFY_SCENE_CREATED, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // For the null row no settings object is created at all, which differs from a setting
        // stored as 0; the report must come up disabled in both.
        if (row.m_szSetting)
        {
            ASSERT_TRUE(cbGlobalSettings::Create());
            // The settings were created just above, so the row's value is the one added under this
            // key. It has to be there before the report is built and initialised below.
            cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("PluginEngineSim/TurnReport", row.m_szSetting[0] == '1');
        }
        tfRecordingLog log;
        pesTurnReport report;
        EXPECT_TRUE(report.Init());
        // The null check comes first, so the row without settings never reads through the pointer.
        EXPECT_EQ(row.m_szSetting && row.m_szSetting[0] == '1', report.IsEnabled());
        // The notification is handed over directly, with 9 as the turn that the line must then
        // name.
        report.OnNotify(row.m_iType, 9, nullptr);
        ASSERT_EQ(row.m_uLines, report.GetLines().size());
        if (row.m_uLines)
        {
            // With a start position of 0, rfind can match only at the very beginning, so the
            // result is 0 for a line that starts with "Turn 9: " and npos for any other.
            EXPECT_EQ(0u, std::string(report.GetLines()[0].c_str()).rfind("Turn 9: ", 0));
        }
        report.Exit();
        // Destroyed after the report has exited, and only where this row created it, so the next
        // row starts without settings.
        if (row.m_szSetting)
            cbGlobalSettings::Destroy();
    }
}
