// The tourism statistics tables: registration per domain, the class property
// trees and their read-only rows, the hotel and activity rows and sums, and the
// Lua form of each table.
#include "pesInfoActivities.h"
#include "pesInfoHotels.h"
#include "pesInfoTourists.h"
#include "pesInfoWorkers.h"
#include "pesTourismTablesWorld.h"
#include "cePrototypeSection.h"
#include "mpPropertySet.h"

namespace
{
// The view library's VIEW section as the tables read it: "View/NameKey" only.
class pesTablesViewSection : public cePrototypeSection
{
public:
    // The root must exist before a variable is added to the tree. The tree keeps the address of
    // m_sNameKey, so a key assigned after construction is what a later read finds, and the section
    // must stay at its address while the tree is in use.
    pesTablesViewSection()
    {
        BindPool("VIEW");
        m_oTree.CreateRoot();
        m_oTree.AddVariable("View/NameKey", &m_sNameKey, 0, "");
    }
    // Returns null for a path the tree does not know. The variable is bound to this section's own
    // member, so a placeholder is passed where a class-wide tree would need a real instance.
    mpBaseVariable* GetProperty(const char* path) override
    {
        mpProperty* node = m_oTree.FindByPath(path);
        return node ? node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
    }
    // Declared before the tree that points at it, so it is destroyed after the tree.
    oxString m_sNameKey;
    mpPropertyTree m_oTree;
};
} // namespace

// Adds nothing to the base world; it gives these tests a suite name of their own.
class TourismTables : public pesTourismTablesWorld
{};

// The registry name carries the domain while the Lua key does not. Several domains can thus be
// registered side by side, yet scripts find the same key whichever domain they export.
TEST_F(TourismTables, EachDomainRegistersItsOwnFourTables)
{
    pesInfoHotels hotelsA, hotelsB;
    pesInfoActivities activitiesA;
    pesInfoWorkers workersA;
    pesInfoTourists touristsA;
    // Set before Init, since Init uses the domain to build the registered name.
    hotelsA.SetDomainName("GemBeach");
    hotelsB.SetDomainName("GemSki");
    activitiesA.SetDomainName("GemBeach");
    workersA.SetDomainName("GemBeach");
    touristsA.SetDomainName("GemBeach");
    for (cmBaseManager* table : std::vector<cmBaseManager*>{&hotelsA, &hotelsB, &activitiesA, &workersA, &touristsA})
        ASSERT_TRUE(table->Init());
    cmManagerRegistry& registry = m_pRegistry->GetManagers();
    EXPECT_EQ(&hotelsA, registry.Find(oxFixedString("pesInfoHotelsGemBeach")));
    EXPECT_EQ(&hotelsB, registry.Find(oxFixedString("pesInfoHotelsGemSki")));
    EXPECT_EQ(&activitiesA, registry.Find(oxFixedString("pesInfoActivitiesGemBeach")));
    EXPECT_EQ(&workersA, registry.Find(oxFixedString("pesInfoWorkersGemBeach")));
    EXPECT_EQ(&touristsA, registry.Find(oxFixedString("pesInfoTouristsGemBeach")));
    // Once a domain is set, the bare class name finds nothing.
    EXPECT_EQ(nullptr, registry.Find(oxFixedString("pesInfoHotels")));

    // A hotel in one domain leaves the other's table empty.
    hotelsA.AddHotel(NewHotel(2));
    // Tables of the same class share no rows, so a count of 1 in one domain leaves the other at 0.
    EXPECT_EQ("1", pesTablesText(hotelsA, "Count"));
    EXPECT_EQ("0", pesTablesText(hotelsB, "Count"));

    // The Lua key is the bare class name, whatever the domain.
    const struct
    {
        cmBaseManager* table;
        const char* check;
    } rows[] = {{&hotelsB, "return T.pesInfoHotels.Count"},
                {&activitiesA, "return T.pesInfoActivities.Count"},
                {&workersA, "return #T.pesInfoWorkers.Type"},
                {&touristsA, "return #T.pesInfoTourists.Richness"}};
    // Matches the rows above by position. Hotels and activities start without rows, but the worker
    // table has its four types and the tourist table gets its four richness rows when exported.
    const char* const expected[] = {"0", "0", "4", "4"};
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        ASSERT_TRUE(Export(*rows[i].table));
        EXPECT_EQ(expected[i], Lua(rows[i].check)) << rows[i].check;
        // The full registered name must not turn up as a key beside the bare one.
        EXPECT_EQ("nil", Lua("return T.pesInfoHotelsGemBeach")) << rows[i].check;
    }
    // Exit takes the table out of the registry, so the full name finds nothing afterwards.
    for (cmBaseManager* table : std::vector<cmBaseManager*>{&hotelsA, &hotelsB, &activitiesA, &workersA, &touristsA})
        EXPECT_TRUE(table->Exit());
    EXPECT_EQ(nullptr, registry.Find(oxFixedString("pesInfoHotelsGemBeach")));
}

// Two answers for a missing figure are kept apart: "no value" is a slot in the property tree that
// has no row yet, and "no node" is a path that the tree does not contain. The fixed limits are 500
// hotels, 1000 activities and 4 worker types.
TEST_F(TourismTables, AfterInitEveryTableIsEmptyButTheWorkerTypes)
{
    pesInfoHotels hotels;
    pesInfoActivities activities;
    pesInfoWorkers workers;
    pesInfoTourists tourists;
    ASSERT_TRUE(hotels.Init() && activities.Init() && workers.Init() && tourists.Init());
    // The texts are read while the array is being built, so they all describe the tables directly
    // after Init.
    const struct
    {
        std::string text;
        const char* expected;
    } rows[] = {
        {pesTablesText(hotels, "Count"), "0"},
        {pesTablesText(hotels, "Total/NbClients"), "0"},
        {pesTablesText(hotels, "Total/Electricity"), "0"},
        {pesTablesText(hotels, "Hotel01/NbClients"), "<no value>"},
        {pesTablesText(hotels, "Hotel500/NbClients"), "<no value>"},
        {pesTablesText(hotels, "Hotel501/NbClients"), "<no node>"},
        {pesTablesText(activities, "Count"), "0"},
        {pesTablesText(activities, "Activity01/NbClients"), "<no value>"},
        {pesTablesText(activities, "Activity1000/NbClients"), "<no value>"},
        {pesTablesText(activities, "Activity1001/NbClients"), "<no node>"},
        {pesTablesText(workers, "Count"), "0"},
        {pesTablesText(workers, "WorkerT1/TypeID"), "1"},
        {pesTablesText(workers, "WorkerT4/TypeID"), "4"},
        {pesTablesText(workers, "WorkerT4/NbWorkers"), "0"},
        {pesTablesText(workers, "WorkerT5/TypeID"), "<no node>"},
        {pesTablesText(workers, "Total/TypeID"), "0"},
        {pesTablesText(tourists, "Richness1/CurrentTotalTourists"), "<no value>"},
        {pesTablesText(tourists, "Global/CurrentTotalTourists"), "0"},
    };
    // The failure message gives the index because a row keeps its text and not the path it was
    // read from.
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(rows[i].expected, rows[i].text) << "row " << i;
}

TEST_F(TourismTables, WritesThroughThePropertiesAreRefused)
{
    pesInfoHotels hotels;
    ASSERT_TRUE(hotels.Init());
    stoCoTouristHotel* hotel = NewHotel(1);
    hotel->SetSatisfactionGlobalHotel(50.0f);
    hotels.AddHotel(hotel);
    for (const char* path : {"Count", "Hotel01/NbClientsCapacity", "Total/NbClientsCapacity", "TotalSales",
                             "Hotel01/Name", "Hotel01/EntityID"})
    {
        const std::string before = pesTablesText(hotels, path);
        // The variable is fetched and written directly, without the script layer, so the refusal
        // is shown to lie in the property itself.
        mpProperty* node = hotels.GetProperty(path);
        ASSERT_NE(nullptr, node) << path;
        // The node belongs to the class and the instance is passed in, so the variable stands for
        // this table's value.
        mpBaseVariable* variable = node->GetVariable(&hotels);
        ASSERT_NE(nullptr, variable) << path;
        // FromString raises no error here; the refusal shows only in the unchanged text.
        variable->FromString(oxString("77"));
        EXPECT_EQ(before, pesTablesText(hotels, path)) << path;
    }
    // Fixes the value itself: the comparison in the loop would also hold if the capacity had been
    // wrong from the start.
    EXPECT_EQ("10", pesTablesText(hotels, "Hotel01/NbClientsCapacity"));
}

// Capacity depends on full coverage and not in proportion to it: 99.9 percent electricity gives 0
// places, not 9. NbClientsCapacityMax ignores coverage and stays at 10.
TEST_F(TourismTables, HotelRowsFollowCoverageAndSatisfaction)
{
    pesInfoHotels hotels;
    ASSERT_TRUE(hotels.Init());
    struct Row
    {
        const char* name;
        f32 electricity;
        f32 satisfaction;
        const char* capacity;
        const char* shownSatisfaction;
        const char* shownElectricity;
    };
    // In the first case the satisfaction of 70 is hidden as well, so missing coverage blanks both
    // figures. In the second, an unset satisfaction shows as 0 but does not close the hotel, which
    // keeps its 10 places. The nearest 32-bit float to 99.9 is about 99.90000153, hence the odd
    // digits.
    const Row rows[] = {
        {"99.9 percent electricity", 99.9f, 70.0f, "0", "0", "99.90000153"},
        {"satisfaction still -1", 100.0f, -1.0f, "10", "0", "100"},
        {"full coverage", 100.0f, 70.0f, "10", "70", "100"},
    };
    for (const Row& row : rows)
    {
        // Clearing makes the new hotel Hotel01 again, which the fixed paths below rely on.
        hotels.ResetInfos();
        stoCoTouristHotel* hotel = NewHotel(1);
        hotel->SetElecCoverage(row.electricity);
        // A fresh hotel's satisfaction is -1 until its rules set it.
        if (row.satisfaction >= 0.0f)
            hotel->SetSatisfactionGlobalHotel(row.satisfaction);
        hotels.AddHotel(hotel);
        EXPECT_EQ(row.capacity, pesTablesText(hotels, "Hotel01/NbClientsCapacity")) << row.name;
        EXPECT_EQ(row.shownSatisfaction, pesTablesText(hotels, "Hotel01/HotelSatisfaction")) << row.name;
        EXPECT_EQ(row.shownElectricity, pesTablesText(hotels, "Hotel01/Electricity")) << row.name;
        // The same in each case, which shows that the 0 in the first one comes from coverage and
        // not from a hotel without places.
        EXPECT_EQ("10", pesTablesText(hotels, "Hotel01/NbClientsCapacityMax")) << row.name;
    }
}

// Total adds capacities but averages satisfaction and electricity, so a large domain does not show
// more than 100 percent.
TEST_F(TourismTables, HotelTotalsSumCountsAndAverageRates)
{
    pesInfoHotels hotels;
    ASSERT_TRUE(hotels.Init());
    // Satisfactions are whole percents: 20, 40 and 90 stand for 0.2, 0.4 and 0.9.
    const f32 satisfactions[] = {20.0f, 40.0f, 90.0f};
    // (100 + 100 + 40) / 3 = 80, a mean that differs from each of the three inputs.
    const f32 electricity[] = {100.0f, 100.0f, 40.0f};
    for (u32 i = 0; i < 3; ++i)
    {
        stoCoTouristHotel* hotel = NewHotel(1, {}, 10);
        hotel->SetSatisfactionGlobalHotel(satisfactions[i]);
        hotels.AddHotel(hotel);
    }
    // (20 + 40 + 90) / 3 = 50, and three fully supplied hotels offer 3 * 10 = 30 places.
    EXPECT_EQ("50", pesTablesText(hotels, "Total/HotelSatisfaction"));
    EXPECT_EQ("30", pesTablesText(hotels, "Total/NbClientsCapacity"));
    EXPECT_EQ("2", pesTablesText(hotels, "Hotel03/Index"));

    // The second half starts from an empty table. Otherwise the first three hotels would enter the
    // electricity mean and the capacity sum.
    hotels.ResetInfos();
    for (u32 i = 0; i < 3; ++i)
    {
        stoCoTouristHotel* hotel = NewHotel(1);
        hotel->SetElecCoverage(electricity[i]);
        hotels.AddHotel(hotel);
    }
    EXPECT_EQ("80", pesTablesText(hotels, "Total/Electricity"));
    // The hotel at 40 percent adds no places, so the sum is 10 + 10 + 0 = 20.
    EXPECT_EQ("20", pesTablesText(hotels, "Total/NbClientsCapacity"));
    // Four hotels: the fifth slot exists but reaches no row.
    hotels.AddHotel(NewHotel(1));
    EXPECT_EQ("<no value>", pesTablesText(hotels, "Hotel05/NbClients"));
    hotels.ResetInfos();
    // After a clear the slot has no row again, as it had after Init.
    EXPECT_EQ("<no value>", pesTablesText(hotels, "Hotel01/NbClients"));
    EXPECT_EQ("0", pesTablesText(hotels, "Count"));
    // The mean over no hotels is 0 and not the result of a division by zero.
    EXPECT_EQ("0", pesTablesText(hotels, "Total/Electricity"));
}

// As in the activity table, SalesR2, LastMonth/TotalSales and the row's Sales come from the
// previous month and TotalSales from the current one. The row's Balance is the previous month's
// too.
TEST_F(TourismTables, HotelSalesGoByRichnessAndCompany)
{
    pesInfoHotels hotels;
    ASSERT_TRUE(hotels.Init());
    struct Row
    {
        const char* name;
        u32 richness;
        bool company;
        const char* salesR2;
        const char* total;
        const char* lastMonth;
        const char* rowSales;
    };
    // With richness 7 the sales still reach both totals and the hotel's own row, but SalesR2 stays
    // 0. Without a company the sales read 0, and so does the balance.
    const Row rows[] = {
        {"richness 2 with a company", 2, true, "30", "12", "30", "30"},
        {"richness 7 counts only in the totals", 7, true, "0", "12", "30", "30"},
        {"no company", 2, false, "0", "0", "0", "0"},
    };
    for (const Row& row : rows)
    {
        hotels.ResetInfos();
        // The job provider is present in each case but nothing has been set on it, so
        // NbWorkersCapacity reads 0 with or without a company.
        std::vector<std::string> optional = {"STOCOGEMTOURISMJOBPROVIDER"};
        if (row.company)
            optional.push_back("STOCOGEMTOURISMSMALLCOMPANY");
        stoCoTouristHotel* hotel = NewHotel(row.richness, optional);
        if (pesTablesCompany* company = CompanyOf(hotel))
        {
            // Different amounts reveal the source of each text: 12 is the current month and 30 the
            // previous one, while 99 would mean that activity sales had slipped into the hotel
            // table.
            company->m_oCurrent.m_fHotelSales = 12.0f;
            company->m_oPrevious.m_fHotelSales = 30.0f;
            // A negative balance checks that a loss keeps its sign and its fraction.
            company->m_oPrevious.m_fGrossBalance = -4.5f;
            company->m_oPrevious.m_fActivitySales = 99.0f;
        }
        hotels.AddHotel(hotel);
        EXPECT_EQ(row.salesR2, pesTablesText(hotels, "SalesR2")) << row.name;
        EXPECT_EQ(row.total, pesTablesText(hotels, "TotalSales")) << row.name;
        EXPECT_EQ(row.lastMonth, pesTablesText(hotels, "LastMonth/TotalSales")) << row.name;
        EXPECT_EQ(row.rowSales, pesTablesText(hotels, "Hotel01/Sales")) << row.name;
        EXPECT_EQ(row.company ? "-4.5" : "0", pesTablesText(hotels, "Hotel01/Balance")) << row.name;
        EXPECT_EQ("0", pesTablesText(hotels, "Hotel01/NbWorkersCapacity")) << row.name;
    }
    // A null hotel adds no row: Count stays at the 1 left by the last case.
    hotels.AddHotel(nullptr);
    EXPECT_EQ("1", pesTablesText(hotels, "Count"));
}

// The Lua table has no upper limit of rows, unlike the property paths, which end at Hotel500.
TEST_F(TourismTables, HotelLuaTableHoldsEveryRowAndAnEmptyTotal)
{
    pesInfoHotels hotels;
    ASSERT_TRUE(hotels.Init());
    // One hotel more than there are paths, so the last row can be reached through Lua alone.
    for (u32 i = 0; i < 501; ++i)
        hotels.AddHotel(NewHotel(3, {"SBCOENTITYPOSITION"}));
    // The position is set after the hotel was added and still appears in the export, so the row
    // looks it up when it is read instead of copying it on AddHotel.
    Of<sbCoEntityPosition>(hotels.GetRows()[0].m_pHotel)->SetPosition(P3f(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(Export(hotels));
    EXPECT_EQ("501", Lua("return #T.pesInfoHotels.Hotels"));
    EXPECT_EQ("501", Lua("return T.pesInfoHotels.Count"));
    // The Lua entry number is one above the zero-based Index.
    EXPECT_EQ("500", Lua("return T.pesInfoHotels.Hotels[501].Index"));
    EXPECT_EQ("3", Lua("return T.pesInfoHotels.Hotels[1].Richness"));
    EXPECT_EQ("1 2 3", Lua("local h = T.pesInfoHotels.Hotels[1] return h.X .. ' ' .. h.Y .. ' ' .. h.Z"));
    EXPECT_EQ(hotels.GetRows()[0].GetName().c_str(), Lua("return T.pesInfoHotels.Hotels[1].Name"));
    EXPECT_NE("", Lua("return T.pesInfoHotels.Hotels[1].Name"));
    // Total stands for no single hotel, so its name and name key are empty and its identifier,
    // richness and coordinates are 0. A script can thus read the same fields there without meeting
    // nil.
    EXPECT_EQ("|| 0 0 0 0 0", Lua("local t = T.pesInfoHotels.Total return '|' .. t.Name .. '|' .. t.NameKey .. ' ' "
                                  ".. t.EntityID .. ' ' .. t.Richness .. ' ' .. t.X .. ' ' .. t.Y .. ' ' .. t.Z"));
    // 501 * 10 = 5010, so the hotel beyond the last path is counted in the sum as well.
    EXPECT_EQ("5010", Lua("return T.pesInfoHotels.Total.NbClientsCapacity"));
    EXPECT_EQ("0", Lua("return T.pesInfoHotels.LastTotalSales"));
    EXPECT_NE("<no value>", pesTablesText(hotels, "Hotel500/NbClients"));
    EXPECT_EQ("<no node>", pesTablesText(hotels, "Hotel501/NbClients"));
    // Export reports failure for a null Lua state instead of using it.
    EXPECT_FALSE(hotels.ExportToLua(nullptr, 0));
    // The value at index -1 is now a number and not a table, so there is nothing to export into
    // and the call must return false. The number is popped afterwards to leave the stack as it
    // was.
    lua_pushinteger(L, 3);
    EXPECT_FALSE(hotels.ExportToLua(L, -1));
    lua_pop(L, 1);
}

TEST_F(TourismTables, NameKeysComeFromTheViewSection)
{
    pesInfoHotels hotels;
    pesInfoActivities activities;
    ASSERT_TRUE(hotels.Init() && activities.Init());
    // Without a VIEW section pool there is no key to read.
    hotels.AddHotel(NewHotel(1));
    // The row holds its name key as soon as the hotel is added. With no pool registered yet, it
    // stays empty and adding the hotel still works.
    EXPECT_EQ("", std::string(hotels.GetRows()[0].m_sNameKey.c_str()));

    // The pool is created only now, so that the check above ran without one.
    ceTypedPrototypeSectionPool<pesTablesViewSection> views;
    ceTestWorld::InitSections(views, "VIEW", "View", 32);
    // Three cases: a section with a key, no section at all, and a section whose key is empty. The
    // last two must look alike in the table.
    const struct
    {
        const char* key; // null: the prototype has no VIEW section of its own
        const char* expected;
    } rows[] = {{"HOTEL_BEACH_SMALL", "HOTEL_BEACH_SMALL"}, {nullptr, ""}, {"", ""}};
    // Drops the hotel added before the pool existed, so h[1] below is the first of these cases.
    // The activity table is still empty and needs no clear.
    hotels.ResetInfos();
    for (const auto& row : rows)
    {
        stoCoTouristHotel* hotel = NewHotel(2);
        stoCoTouristActivity* activity = NewActivity({0, 0, 0, 0, 2});
        // This tests for null and not for empty text, so the third case does get a section, one
        // with an empty key.
        if (row.key)
            for (ceComponent* component : std::vector<ceComponent*>{hotel, activity})
            {
                // The hotel and the activity each need a section of their own, because each is
                // added to that component's own prototype.
                auto* view = new pesTablesViewSection();
                view->m_sNameKey = row.key;
                // The section is attached before the components join the tables, where the row
                // takes its key.
                component->GetEntity()->GetPrototype()->AddSection(view);
            }
        hotels.AddHotel(hotel);
        activities.AddActivity(activity);
    }
    ASSERT_TRUE(Export(hotels));
    EXPECT_EQ("HOTEL_BEACH_SMALL||", Lua("local h = T.pesInfoHotels.Hotels return h[1].NameKey .. '|' .. "
                                         "h[2].NameKey .. '|' .. h[3].NameKey"));
    // Total stays without a key even when a hotel in the table has one.
    EXPECT_EQ("|", Lua("return '|' .. T.pesInfoHotels.Total.NameKey"));
    ASSERT_TRUE(Export(activities));
    // The activity table follows the same rule: the key when there is a section, and an empty
    // text, not nil, when there is none.
    EXPECT_EQ("HOTEL_BEACH_SMALL|", Lua("local a = T.pesInfoActivities.Activities return a[1].NameKey .. '|' .. "
                                        "a[2].NameKey"));
    // The key reaches the interface through the Lua table only.
    EXPECT_EQ("<no node>", pesTablesText(hotels, "Hotel01/NameKey"));
    views.Exit();
}
