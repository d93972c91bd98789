// The hotel and activity statistics tables: filling 500 hotels and 1000
// activities and exporting both as Lua tables, against a plain loop reading the
// same component figures into arrays and writing the same Lua tables with the
// Lua C API. Entity identifiers come from one handle table on both sides.
// Before timing both must export the same totals and identifiers. The ratio printed
// is tables / plain loop, aimed at 2 or less.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <unordered_map>
#include <vector>

#include "pesInfoActivities.h"
#include "pesInfoHotels.h"
#include "pesTourismTablesWorld.h"
#include "sbSimLinks.h"

namespace
{
constexpr u32 k_BenchHotels = 500;
// The check in BenchCity reads row 1000 by a literal index, so a smaller count here would leave
// that row missing in both forms.
constexpr u32 k_BenchActivities = 1000;

// Entity handles as the entity manager gives them: one hash lookup, a new one on first request.
u32 pesBenchEntityHandle(ceEntity* entity)
{
    // Kept for the whole process. BenchCity runs the plain loop once before any timing, so every
    // row's entity is already known and the timed runs measure the lookup, not the insertion.
    static std::unordered_map<const ceEntity*, u32> s_Handles;
    auto known = s_Handles.find(entity);
    if (known != s_Handles.end())
        return known->second;
    // Taken before the insertion, so numbering starts at 1 and 0 is never handed out: with two
    // entities known, the next one gets 3.
    const u32 handle = (u32)s_Handles.size() + 1;
    s_Handles.emplace(entity, handle);
    return handle;
}

// One row type serves both kinds of building. A hotel leaves the price, the rate and the clients
// per day at 0, and PushRow still writes them, so hotel and activity rows have the same keys.
struct pesPlainRow
{
    u32 m_uWorkers = 0, m_uWorkersMax = 0, m_uClients = 0, m_uCapacity = 0, m_uCapacityMax = 0, m_uRichness = 0;
    u32 m_uEntityID = 0;
    f64 m_dBalance = 0.0, m_dSales = 0.0, m_dPrice = 0.0;
    f32 m_fSatisfaction = 0.0f, m_fElectricity = 0.0f, m_fWaste = 0.0f, m_fRate = 0.0f, m_fPerDay = 0.0f;
    P3f m_oPosition;
    oxString m_sName;
};

// Holds one set of buildings together with both ways of exporting them, so the two forms read the
// same components and write into the same Lua state. It reuses a test world as a plain object,
// outside any test run.
class pesTablesBenchCity : public pesTourismTablesWorld
{
public:
    // The empty body lets the fixture be created directly with new.
    void TestBody() override {}
    pesTablesBenchCity()
    {
        // No test runner drives this object, so the constructor and destructor call SetUp and
        // TearDown themselves.
        SetUp();
        // Set before the first export, so the tables draw identifiers from the same map as
        // ReadCommon. Otherwise the identifiers compared in BenchCity could not match.
        sbSimLinks::s_Get().m_pfnEntityHandle = &pesBenchEntityHandle;
        // Every building asks for these components, so the position, job and company reads find
        // data in both forms.
        const std::vector<std::string> optional = {"SBCOENTITYPOSITION", "STOCOGEMTOURISMJOBPROVIDER",
                                                   "STOCOGEMTOURISMSMALLCOMPANY"};
        for (u32 i = 0; i < k_BenchHotels; ++i)
        {
            // The remainders spread the figures in a fixed pattern, 1 to 4 and 10 to 16, the same
            // on every run: hotel 9 gets 2 and 12.
            stoCoTouristHotel* hotel = NewHotel(1 + i % 4, optional, 10 + i % 7);
            hotel->SetSatisfactionGlobalHotel((f32)(i % 100));
            // Sales go into the previous record because that is the one RunPlain totals. With all
            // 500 companies read, the hotels add up to 0 + 1 + ... + 499 = 124750, and the
            // activities below to 499500.
            CompanyOf(hotel)->m_oPrevious.m_fHotelSales = (f32)i;
            m_vHotels.push_back(hotel);
        }
        for (u32 i = 0; i < k_BenchActivities; ++i)
        {
            stoCoTouristActivity* activity = NewActivity({1, 2, 3, 4, 1 + i % 4}, optional);
            activity->SetElecCoverage(100.0f);
            activity->SetWasteCoverage(100.0f);
            CompanyOf(activity)->m_oPrevious.m_fActivitySales = (f32)i;
            m_vActivities.push_back(activity);
        }
        m_oHotels.Init();
        m_oActivities.Init();
    }
    ~pesTablesBenchCity() override
    {
        // The tables exit while the world still stands, and the handle function is withdrawn last,
        // so it stays in place through TearDown.
        m_oHotels.Exit();
        m_oActivities.Exit();
        TearDown();
        sbSimLinks::s_Get().m_pfnEntityHandle = nullptr;
    }

    std::string Eval(const char* chunk) { return Lua(chunk); }
    lua_State* State() const { return L; }

    void RunTables()
    {
        // The same buildings are added again on every run, so each run has to start from empty
        // tables.
        m_oHotels.ResetInfos();
        for (stoCoTouristHotel* hotel : m_vHotels)
            m_oHotels.AddHotel(hotel);
        m_oActivities.ResetInfos();
        for (stoCoTouristActivity* activity : m_vActivities)
            m_oActivities.AddActivity(activity);
        // Both exports address this table as -1, which holds only as long as each one leaves the
        // stack as it found it.
        lua_newtable(L);
        m_oHotels.ExportToLua(L, -1);
        m_oActivities.ExportToLua(L, -1);
        // Replacing the global drops the previous run's table, which the collection in the
        // benchmark loop can then free.
        lua_setglobal(L, "T");
    }

    // Fills what hotels and activities have in common. A missing job provider or position leaves
    // the row's defaults in place, but the entity must have a prototype.
    static void ReadCommon(const ceComponent* component, pesPlainRow& row)
    {
        ceEntity* entity = component->GetEntity();
        row.m_uEntityID = pesBenchEntityHandle(entity);
        // The lookup by exact type is what allows the static_cast, and a null result stays null
        // through it.
        if (auto* jobs = static_cast<stoCoGemTourismJobProvider*>(
                entity->GetComponentExact(stoCoGemTourismJobProvider::E_COMPONENT_TYPE)))
        {
            row.m_uWorkers = jobs->GetNbCurrentWorkers();
            row.m_uWorkersMax = jobs->GetNbMaxWorkers();
        }
        if (auto* position =
                static_cast<sbCoEntityPosition*>(entity->GetComponentExact(sbCoEntityPosition::E_COMPONENT_TYPE)))
            row.m_oPosition = position->GetPosition();
        row.m_sName = entity->GetPrototype()->GetFilename();
    }
    // Leaves the finished row on top of the stack for the caller to store. The index passed in
    // counts from 1 as Lua does, while the exported "Index" counts from 0, so the first row
    // carries 0.
    static void PushRow(lua_State* L, const pesPlainRow& row, s32 index)
    {
        lua_newtable(L);
        const s32 t = lua_gettop(L);
        pesInfoLuaString(L, t, "Name", row.m_sName.c_str());
        pesInfoLuaInteger(L, t, "Index", index - 1);
        pesInfoLuaInteger(L, t, "NbWorkers", row.m_uWorkers);
        pesInfoLuaInteger(L, t, "NbWorkersCapacity", row.m_uWorkersMax);
        pesInfoLuaInteger(L, t, "NbClients", row.m_uClients);
        pesInfoLuaInteger(L, t, "NbClientsCapacity", row.m_uCapacity);
        pesInfoLuaInteger(L, t, "NbClientsCapacityMax", row.m_uCapacityMax);
        pesInfoLuaNumber(L, t, "Balance", row.m_dBalance);
        pesInfoLuaNumber(L, t, "Sales", row.m_dSales);
        pesInfoLuaNumber(L, t, "Price", row.m_dPrice);
        pesInfoLuaNumber(L, t, "Satisfaction", row.m_fSatisfaction);
        pesInfoLuaNumber(L, t, "Electricity", row.m_fElectricity);
        pesInfoLuaNumber(L, t, "WasteTreatment", row.m_fWaste);
        pesInfoLuaNumber(L, t, "FrequentationRate", row.m_fRate);
        pesInfoLuaNumber(L, t, "AvgNbClientsPerDay", row.m_fPerDay);
        pesInfoLuaInteger(L, t, "EntityID", row.m_uEntityID);
        pesInfoLuaInteger(L, t, "Richness", row.m_uRichness);
        pesInfoLuaString(L, t, "NameKey", "");
        pesInfoLuaPosition(L, t, row.m_oPosition);
    }
    // Expects the parent table on top and leaves it there, so calls can follow one another. The
    // key is used twice, once for the group and once for its list, which is why the check reads
    // P.Hotels.Hotels.
    void PushRows(const std::vector<pesPlainRow>& rows, const char* key, f64 totalSales)
    {
        const s32 parent = lua_gettop(L);
        lua_newtable(L);
        // Absolute positions stay right while more values are pushed above them.
        const s32 info = lua_gettop(L);
        lua_newtable(L);
        const s32 list = lua_gettop(L);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            PushRow(L, rows[i], (s32)i + 1);
            lua_rawseti(L, list, (s32)i + 1);
        }
        // Pops the list, which leaves the group on top for the last setfield to store in the
        // parent.
        lua_setfield(L, info, key);
        pesInfoLuaInteger(L, info, "Count", (s64)rows.size());
        pesInfoLuaNumber(L, info, "LastTotalSales", totalSales);
        lua_setfield(L, parent, key);
    }
    void RunPlain()
    {
        // Clearing keeps the vector's capacity, so after the first run the row array no longer has
        // to grow.
        m_vPlainHotels.clear();
        f64 hotelSales = 0.0;
        for (stoCoTouristHotel* hotel : m_vHotels)
        {
            pesPlainRow row;
            ReadCommon(hotel, row);
            // Only the previous record is used. When the company cannot be read, balance and sales
            // stay 0 and the total is unchanged.
            stoGemCashFlowRecord current, previous;
            if (pesInfoReadCompany(hotel->GetEntity(), current, previous))
            {
                row.m_dBalance = previous.m_fGrossBalance;
                row.m_dSales = previous.m_fHotelSales;
                hotelSales += previous.m_fHotelSales;
            }
            row.m_uClients = hotel->GetNbTourists();
            row.m_uCapacity = hotel->GetNbAvailableBeds();
            row.m_uCapacityMax = hotel->GetMaxTourist();
            row.m_fSatisfaction = hotel->GetSatisfaction();
            row.m_fElectricity = hotel->GetElecCoverage();
            row.m_fWaste = hotel->GetWasteCoverage();
            row.m_uRichness = hotel->GetRichness();
            m_vPlainHotels.push_back(row);
        }
        m_vPlainActivities.clear();
        f64 activitySales = 0.0;
        for (stoCoTouristActivity* activity : m_vActivities)
        {
            pesPlainRow row;
            ReadCommon(activity, row);
            stoGemCashFlowRecord current, previous;
            if (pesInfoReadCompany(activity->GetEntity(), current, previous))
            {
                row.m_dBalance = previous.m_fGrossBalance;
                row.m_dSales = previous.m_fActivitySales;
                activitySales += previous.m_fActivitySales;
            }
            // The capacity limit and the richness come from the section, which must exist; the
            // day's figures come from the activity itself.
            const stoPsTouristActivity* proto = activity->GetSection();
            row.m_uClients = activity->GetNumberOfClientsToday();
            row.m_fPerDay = activity->GetAvgTouristsPerDayLastMonth();
            row.m_uCapacity = activity->GetTouristCapacityPerDay();
            row.m_uCapacityMax = proto->GetMaxCustomerCapacityPerDay();
            row.m_dPrice = activity->GetPrice();
            row.m_fSatisfaction = activity->GetSatisfaction();
            row.m_fRate = activity->GetCustomerPercentage();
            row.m_fElectricity = activity->GetElecCoverage();
            row.m_fWaste = activity->GetWasteCoverage();
            row.m_uRichness = proto->GetAttractiveness(4);
            m_vPlainActivities.push_back(row);
        }
        lua_newtable(L);
        PushRows(m_vPlainHotels, "Hotels", hotelSales);
        PushRows(m_vPlainActivities, "Activities", activitySales);
        lua_setglobal(L, "P");
    }

    std::vector<stoCoTouristHotel*> m_vHotels;
    std::vector<stoCoTouristActivity*> m_vActivities;
    std::vector<pesPlainRow> m_vPlainHotels;
    std::vector<pesPlainRow> m_vPlainActivities;
    pesInfoHotels m_oHotels;
    pesInfoActivities m_oActivities;
};

pesTablesBenchCity& BenchCity()
{
    // Built on the first call and shared by both benchmarks. Each of them calls BenchCity ahead of
    // its loop, so the building work is not timed.
    static pesTablesBenchCity* s_pCity = [] {
        auto* city = new pesTablesBenchCity();
        // Both forms run once here because the chunks below read the globals T and P that they
        // set.
        city->RunTables();
        city->RunPlain();
        // Both forms give the same row counts and last month's sales.
        const std::string tables = city->Eval("return #T.pesInfoHotels.Hotels .. ' ' .. #T.pesInfoActivities.Activities"
                                              " .. ' ' .. T.pesInfoHotels.LastTotalSales .. ' ' .. "
                                              "T.pesInfoActivities.LastTotalSales .. ' ' .. "
                                              "T.pesInfoActivities.Activities[1000].EntityID");
        // The five figures stand in the same order as above, since the results are compared as
        // text. Of the identifiers, only the last activity's is compared.
        const std::string plain = city->Eval("return #P.Hotels.Hotels .. ' ' .. #P.Activities.Activities .. ' ' .. "
                                             "P.Hotels.LastTotalSales .. ' ' .. P.Activities.LastTotalSales .. ' ' .. "
                                             "P.Activities.Activities[1000].EntityID");
        // A difference is reported on stderr and the benchmarks still run, so read that output
        // before relying on the ratio.
        if (tables != plain)
            std::fprintf(stderr, "the two forms differ: <%s> <%s>\n", tables.c_str(), plain.c_str());
        return city;
    }();
    return *s_pCity;
}
} // namespace

static void TourismTablesFillAndExport(benchmark::State& state)
{
    pesTablesBenchCity& city = BenchCity();
    for (auto _ : state)
    {
        city.RunTables();
        // Each run leaves the table it replaced as garbage. Collecting inside the loop charges
        // that cost to the form that caused it, and keeps the heap from growing between
        // iterations.
        lua_gc(city.State(), LUA_GCCOLLECT, 0);
    }
}

static void PlainArraysAndLuaTables(benchmark::State& state)
{
    pesTablesBenchCity& city = BenchCity();
    for (auto _ : state)
    {
        city.RunPlain();
        // The same full collection as in the other benchmark, so it weighs on both sides of the
        // ratio.
        lua_gc(city.State(), LUA_GCCOLLECT, 0);
    }
}

BENCHMARK(TourismTablesFillAndExport)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainArraysAndLuaTables)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The two names must match the registered functions, with the tables first as the numerator.
    reporter.PrintRatio("TourismTablesFillAndExport", "PlainArraysAndLuaTables",
                        "the tables' fill and export over a plain loop into arrays and Lua tables, at most 2 wanted");
    return 0;
}
