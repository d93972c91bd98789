// The tourism statistics tables' activity, worker and tourist rows: sums and
// means, worker types over barracks, tourists by richness with the latched
// arrival counts, and what a removed component shows.
#include "pesInfoActivities.h"
#include "pesInfoTourists.h"
#include "pesInfoWorkers.h"
#include "pesTourismTablesWorld.h"
#include "stoTouristManager.h"

// Adds one helper to the shared tables world, so a test can state an activity's load directly
// instead of running the rules that produce it.
class TourismTablesRows : public pesTourismTablesWorld
{
protected:
    // An activity with its clients per day and frequentation as its rules set them.
    stoCoTouristActivity* NewRatedActivity(u32 touristsLastMonth, f32 rate)
    {
        // The tables take the fifth attractiveness value as the richness, so this activity has
        // richness 2.
        stoCoTouristActivity* activity = NewActivity({1, 2, 3, 4, 2});
        // Both figures are written by property path before the activity joins a table, so the
        // table's means start from known numbers.
        pesTablesForce<u32>(*activity, "Activity/TotalTouristsLastMonth", touristsLastMonth);
        pesTablesForce<f32>(*activity, "Activity/CustomerPercentage", rate);
        return activity;
    }
};

// The Total row mixes three kinds of result: a mean for clients per day and frequentation, a sum
// for capacity, and a constant 0 for the two prices even though the rows show 12.5.
TEST_F(TourismTablesRows, ActivityTotalsAverageRatesAndKeepPricesAtZero)
{
    pesInfoActivities activities;
    ASSERT_TRUE(activities.Init());
    // One slot: clients per day = tourists last month / 30 / 8.
    const u32 lastMonth[] = {2400, 7200, 12000};
    // The mean is (0.5 + 0.5 + 0.2) / 3 = 0.4. The nearest 32-bit float is about 0.40000000596,
    // hence the text 0.400000006 below.
    const f32 rates[] = {0.5f, 0.5f, 0.2f};
    for (u32 i = 0; i < 3; ++i)
    {
        stoCoTouristActivity* activity = NewRatedActivity(lastMonth[i], rates[i]);
        activities.AddActivity(activity);
    }
    // 2400 / 30 / 8 gives 10, 7200 gives 30 and 12000 gives 50, so the mean is 90 / 3 = 30, while
    // the capacities add up to 3 * 20 = 60. Paths count from 1 and Index from 0, so Activity03 has
    // Index 2. Activity04 is a slot in the tree with no row behind it, which reads as "no value".
    const struct
    {
        const char* path;
        const char* expected;
    } rows[] = {
        {"Activity01/AvgNbClientsPerDay", "10"},
        {"Activity03/AvgNbClientsPerDay", "50"},
        {"Total/AvgNbClientsPerDay", "30"},
        {"Total/FrequentationRate", "0.400000006"},
        {"Activity02/Price", "12.5"},
        {"Total/Price", "0"},
        {"Total/PropoPrice", "0"},
        {"Activity01/PropoPrice", "12.5"},
        {"Activity01/NbClientsCapacityMax", "20"},
        {"Total/NbClientsCapacityMax", "60"},
        {"Count", "3"},
        {"Activity03/Index", "2"},
        {"Activity01/IsDomainAttached", "0"},
        {"Activity04/Index", "<no value>"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, pesTablesText(activities, row.path)) << row.path;
}

// SalesR3 and the row's Sales show the previous month, TotalSales the current one. Without a
// company all of them read 0; with a company but no richness the sale is missing from SalesR3 yet
// still counts in the totals.
TEST_F(TourismTablesRows, ActivitySalesNeedACompanyAndARichness)
{
    pesInfoActivities activities;
    ASSERT_TRUE(activities.Init());
    struct Row
    {
        const char* name;
        std::vector<u32> attractiveness;
        bool company;
        const char* salesR3;
        const char* total;
        const char* lastMonth;
    };
    // Four values leave the fifth, the richness, unset. It then counts as 0, so the 8 reaches
    // LastMonth/TotalSales but not SalesR3.
    const Row rows[] = {
        {"richness 3", {0, 0, 0, 0, 3}, true, "8", "5", "8"},
        {"four attractiveness values: richness 0", {0, 0, 0, 3}, true, "0", "5", "8"},
        {"no company", {0, 0, 0, 0, 3}, false, "0", "0", "0"},
    };
    for (const Row& row : rows)
    {
        // The same table serves each case. Without the clear, sums would pile up and Activity01
        // would still be the first case's activity.
        activities.ResetInfos();
        stoCoTouristActivity* activity =
            NewActivity(row.attractiveness, row.company ? std::vector<std::string>{"STOCOGEMTOURISMSMALLCOMPANY"}
                                                        : std::vector<std::string>{});
        // An activity built without the company component has no figures to fill in, so the table
        // must cope with the missing company by itself.
        if (pesTablesCompany* company = CompanyOf(activity))
        {
            // Each amount is different so that the text shows which month and field it came from:
            // 5 is the current month, 8 the previous one, and 1000 would appear if hotel sales
            // leaked into the activity table.
            company->m_oCurrent.m_fActivitySales = 5.0f;
            company->m_oPrevious.m_fActivitySales = 8.0f;
            company->m_oPrevious.m_fHotelSales = 1000.0f;
        }
        activities.AddActivity(activity);
        EXPECT_EQ(row.salesR3, pesTablesText(activities, "SalesR3")) << row.name;
        EXPECT_EQ(row.total, pesTablesText(activities, "TotalSales")) << row.name;
        EXPECT_EQ(row.lastMonth, pesTablesText(activities, "LastMonth/TotalSales")) << row.name;
        EXPECT_EQ(row.company ? "8" : "0", pesTablesText(activities, "Activity01/Sales")) << row.name;
    }
}

// The property tree has a fixed number of activity slots, while the rows and the Lua array grow
// with the activities added.
TEST_F(TourismTablesRows, ActivityLuaTableKeepsRowsPastTheLastPath)
{
    pesInfoActivities activities;
    ASSERT_TRUE(activities.Init());
    // 1001 is one more than the last slot, Activity1000.
    for (u32 i = 0; i < 1001; ++i)
        activities.AddActivity(NewActivity({0, 0, 0, 0, 2}));
    ASSERT_TRUE(Export(activities));
    EXPECT_EQ("1001", Lua("return #T.pesInfoActivities.Activities"));
    // Lua arrays start at 1 and Index at 0, so entry 1001 holds Index 1000.
    EXPECT_EQ("1000", Lua("return T.pesInfoActivities.Activities[1001].Index"));
    EXPECT_EQ("2", Lua("return T.pesInfoActivities.Activities[1].Richness"));
    // Total describes no single activity: its name is empty and its identifier, richness and
    // position are 0. The bar keeps the empty name visible.
    EXPECT_EQ("|0 0 0", Lua("local t = T.pesInfoActivities.Total return '|' .. t.Name .. t.EntityID .. ' ' .. "
                            "t.Richness .. ' ' .. t.X"));
    // The last slot reaches a row, but the row after it has no path at all, which is a different
    // answer from a slot that is merely empty.
    EXPECT_NE("<no value>", pesTablesText(activities, "Activity1000/Index"));
    EXPECT_EQ("<no node>", pesTablesText(activities, "Activity1001/Index"));
}

TEST_F(TourismTablesRows, WorkerTypesAddUpOverBarracks)
{
    pesInfoWorkers workers;
    ASSERT_TRUE(workers.Init());
    // Each triple is a worker type, the places for it and the workers present. Type 5 is outside
    // the four known types, so its 10 workers enter neither a row nor Total.
    workers.AddBarrack(NewBarrack({{2, 5, 3}, {5, 10, 10}}));
    workers.AddBarrack(NewBarrack({{2, 4, 4}, {1, 6, 1}}));
    // A null barrack is ignored and leaves the sums as they were.
    workers.AddBarrack(nullptr);
    // Type 2 has 3 + 4 = 7 workers and (5 - 3) + (4 - 4) = 2 available; type 1 has 1 worker and 6
    // - 1 = 5 available. Count is the number of workers, 7 + 1 = 8, not the number of barracks.
    const struct
    {
        const char* path;
        const char* expected;
    } rows[] = {
        {"WorkerT2/NbWorkers", "7"}, {"WorkerT2/NbAvailableWorkers", "2"},
        {"WorkerT1/NbWorkers", "1"}, {"WorkerT1/NbAvailableWorkers", "5"},
        {"Total/NbWorkers", "8"},    {"Total/NbAvailableWorkers", "7"},
        {"Total/TypeID", "0"},       {"Count", "8"},
        {"WorkerT3/NbWorkers", "0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, pesTablesText(workers, row.path)) << row.path;
    ASSERT_TRUE(Export(workers));
    EXPECT_EQ("4 2 7 8", Lua("local w = T.pesInfoWorkers return #w.Type .. ' ' .. w.Type[2].TypeID .. ' ' .. "
                             "w.Type[2].NbWorkers .. ' ' .. w.Count"));
    // This clear zeroes the counts but keeps the type rows, so WorkerT2 still gives its TypeID
    // instead of becoming an empty slot.
    workers.ResetInfos(false);
    EXPECT_EQ("2", pesTablesText(workers, "WorkerT2/TypeID"));
    EXPECT_EQ("0", pesTablesText(workers, "WorkerT2/NbWorkers"));
    EXPECT_EQ("0", pesTablesText(workers, "Count"));
}

TEST_F(TourismTablesRows, TouristRowsAppearWithTheFirstTouristOrTheLuaTable)
{
    pesInfoTourists tourists;
    ASSERT_TRUE(tourists.Init());
    EXPECT_EQ("<no value>", pesTablesText(tourists, "Richness1/CurrentTotalTourists"));
    // Exporting has a side effect on the table: it creates the four standard richness rows, so the
    // path that had no value a moment ago now reads 0.
    ASSERT_TRUE(Export(tourists));
    EXPECT_EQ("0", pesTablesText(tourists, "Richness1/CurrentTotalTourists"));
    EXPECT_EQ("4", Lua("return #T.pesInfoTourists.Richness"));
    EXPECT_EQ("3", Lua("return T.pesInfoTourists.Richness[3].RichnessId"));

    // A second table takes the other route: the first tourist, of richness 2, creates the row for
    // richness 1 as well.
    pesInfoTourists fresh;
    ASSERT_TRUE(fresh.Init());
    fresh.AddTourist(NewTourist(2));
    EXPECT_EQ("0", pesTablesText(fresh, "Richness1/CurrentTotalTourists"));
    EXPECT_EQ("1", pesTablesText(fresh, "Richness2/CurrentTotalTourists"));
    // An unexpected richness gets a row of its own at the end.
    fresh.AddTourist(NewTourist(9));
    // Four standard rows plus the one for richness 9, which therefore sits at index 4.
    ASSERT_EQ(5u, fresh.GetRows().size());
    EXPECT_EQ(9u, fresh.GetRows()[4].m_uRichnessId);
    EXPECT_EQ("2", pesTablesText(fresh, "Global/CurrentTotalTourists"));
    fresh.AddTourist(nullptr);
    EXPECT_EQ("2", pesTablesText(fresh, "Global/CurrentTotalTourists"));
}

TEST_F(TourismTablesRows, TouristAveragesDivideOnlyWhatWasAdded)
{
    pesInfoTourists tourists;
    ASSERT_TRUE(tourists.Init());
    // With no tourists the averages stay 0 instead of dividing by zero.
    tourists.ComputeAverages();
    EXPECT_EQ("0", pesTablesText(tourists, "Global/AvgStayDuration"));
    EXPECT_EQ("0", pesTablesText(tourists, "Global/AvgStayStatisfaction"));

    // The stays add up to 13 days, and 13 / 3 is shown as 4: the average drops its fraction.
    const u32 days[] = {3, 4, 6};
    // Each tourist arrives with 500 and has 120 left, so 380 is spent. Three of them give 1140
    // spent, 360 left over and an average of 380.
    for (u32 stay : days)
        tourists.AddTourist(NewTourist(2, stay, 500.0, 120.0, 60.0f));
    tourists.ComputeAverages();
    const struct
    {
        const char* path;
        const char* expected;
    } rows[] = {
        {"Richness2/AvgStayDuration", "4"},
        {"Global/AvgStayDuration", "4"},
        {"Richness2/TotalSpentMoneySinceStart", "1140"},
        {"Richness2/TotalEndOfStayMoneySinceStart", "360"},
        {"Richness2/AvgSpentMoney", "380"},
        {"Richness2/AvgStayStatisfaction", "60"},
        {"Richness1/AvgStayDuration", "0"},
        {"Richness1/AvgSpentMoney", "0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, pesTablesText(tourists, row.path)) << row.path;

    // A refill after a clear averages over the new tourists only.
    tourists.ResetInfos();
    tourists.AddTourist(NewTourist(3, 10));
    tourists.ComputeAverages();
    // One stay of 10 days gives 10. Had the earlier stays survived the clear, the result would be
    // (13 + 10) / 4, shown as 5.
    EXPECT_EQ("10", pesTablesText(tourists, "Global/AvgStayDuration"));
    EXPECT_EQ("0", pesTablesText(tourists, "Richness2/CurrentTotalTourists"));
    EXPECT_EQ("2", pesTablesText(tourists, "Richness2/RichnessId"));
}

TEST_F(TourismTablesRows, ArrivalsOfATurnShowFromTheNextTurnsFirstStep)
{
    pesInfoTourists tourists;
    ASSERT_TRUE(tourists.Init());
    // This tourist creates the richness rows. Without them the arrivals below would count in
    // Global alone.
    tourists.AddTourist(NewTourist(2));
    // Steps 0, 1 and 2 bring 5 arrivals each, 15 for the turn.
    for (u32 step = 0; step < 3; ++step)
        tourists.AddIncomingTourists(step, 2, 5);
    tourists.AddFailedIncomingTourists(1, 2, 4);
    // The running counts stay hidden until a step 0 latches them, so the 15 arrivals do not show
    // yet.
    EXPECT_EQ("0", pesTablesText(tourists, "Global/TurnNbIncommingTourists"));
    // Step 0 first latches the finished turn's 15, then starts the new running count at 2.
    tourists.AddIncomingTourists(0, 2, 2);
    tourists.AddFailedIncomingTourists(0, 2, 0);
    EXPECT_EQ("15", pesTablesText(tourists, "Global/TurnNbIncommingTourists"));
    EXPECT_EQ("15", pesTablesText(tourists, "Richness2/DayNbIncommingTourists"));
    EXPECT_EQ("4", pesTablesText(tourists, "Richness2/DayNbFailedIncommingTourists"));
    EXPECT_EQ(2u, tourists.GetGlobal().m_uTurnIncoming);
    // A richness without a row counts in Global only.
    tourists.AddIncomingTourists(1, 7, 3);
    EXPECT_EQ(5u, tourists.GetGlobal().m_uTurnIncoming);

    // A clear hides the latched counts until the next first step; the running ones stay.
    tourists.ResetInfos();
    EXPECT_EQ("0", pesTablesText(tourists, "Global/TurnNbIncommingTourists"));
    EXPECT_EQ("0", pesTablesText(tourists, "Richness2/DayNbIncommingTourists"));
    // This step 0 latches what ran before it: 2 + 3 = 5 in Global, but 2 for richness 2, since the
    // other 3 had richness 7.
    tourists.AddIncomingTourists(0, 2, 1);
    EXPECT_EQ("5", pesTablesText(tourists, "Global/TurnNbIncommingTourists"));
    EXPECT_EQ("2", pesTablesText(tourists, "Richness2/DayNbIncommingTourists"));
}

TEST_F(TourismTablesRows, ARemovedComponentReadsAsEmpty)
{
    stoTouristManager tourism;
    ASSERT_TRUE(tourism.CreateTouristSet(oxFixedString("GemBeach")));
    ASSERT_TRUE(tourism.SetCurrentTouristSet(oxFixedString("GemBeach")));
    pesInfoActivities activities;
    ASSERT_TRUE(activities.Init());
    // The position component is optional and is requested here because X is read from it at the
    // end.
    stoCoTouristActivity* kept = NewActivity({0, 0, 0, 0, 1}, {"SBCOENTITYPOSITION"});
    stoCoTouristActivity* removed = NewActivity({0, 0, 0, 0, 1}, {"SBCOENTITYPOSITION"});
    for (stoCoTouristActivity* activity : {kept, removed})
    {
        tourism.AddComponentToWorld(activity->GetEntity(), activity);
        Of<sbCoEntityPosition>(activity)->SetPosition(P3f(4.0f, 5.0f, 6.0f));
        activities.AddActivity(activity);
    }
    // The name is copied out before the removal, so the empty text found later is proven to be a
    // change.
    const std::string name = activities.GetRows()[1].GetName().c_str();
    ASSERT_NE("", name);
    // Removal does not shorten the table. The second row keeps its place and index, but its
    // activity becomes null, its name empty and its X 0, while the first row is untouched.
    tourism.OnComponentRemoved(removed->GetEntity(), removed);
    EXPECT_EQ(kept, activities.GetRows()[0].GetActivity());
    EXPECT_EQ(nullptr, activities.GetRows()[1].GetActivity());
    EXPECT_EQ("", pesTablesText(activities, "Activity02/Name"));
    ASSERT_TRUE(Export(activities));
    EXPECT_EQ("4 0", Lua("local a = T.pesInfoActivities.Activities return a[1].X .. ' ' .. a[2].X"));
    EXPECT_EQ("|", Lua("return '|' .. T.pesInfoActivities.Activities[2].Name"));
}
