#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "scGemHistoryTestSupport.h"
#include "scHistoTextWriter.h"
#include "scHistoryManager.h"

namespace
{
class GemHistory : public scGemHistoryWorld
{
protected:
    // A record of the ski gem, bound and sized.
    scHistoGemTourism Record() const
    {
        scHistoGemTourism record;
        record.Init();
        record.Bind(m_pSki.get());
        return record;
    }
    static std::string DumpText(const scHistoTourist& tourist)
    {
        scHistoTextWriter writer;
        tourist.Dump("T:", writer);
        return writer.GetText();
    }
};

// At step 0 the last values take the previous ones before the new are read; at
// any other step they stay.
TEST_F(GemHistory, StepZeroShiftsTheLastValues)
{
    scHistoGemTourism record = Record();
    Account()->SetMoney(100.0);
    Account()->SetCashFlow(10.0);
    ASSERT_TRUE(record.Update(1, 3));
    Account()->SetMoney(150.0);
    Account()->SetCashFlow(20.0);
    struct Row
    {
        u32 step;
        f64 cash, lastCash, lastCashFlow;
    };
    const Row rows[] = {{2, 150.0, 0.0, 0.0}, {0, 150.0, 150.0, 20.0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.step);
        ASSERT_TRUE(record.Update(1, row.step));
        EXPECT_EQ(row.cash, record.Cash);
        EXPECT_EQ(20.0, record.CashFlow);
        EXPECT_EQ(row.lastCash, record.LastCash);
        EXPECT_EQ(row.lastCashFlow, record.LastCashFlow);
    }
}

// Unrated tourists (a negative stay value) are not counted; with none rated the
// sums stay 0 and nothing is divided.
TEST_F(GemHistory, TouristAveragesSkipTheUnrated)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<u32, f32>> tourists; // richness, stay
        f32 allStay;
        f32 richness1Stay;
        f32 richness2Stay;
    };
    const std::vector<Row> rows = {
        {"one of three unrated", {{1, 60.0f}, {2, 30.0f}, {1, -1.0f}}, 45.0f, 60.0f, 30.0f},
        {"all unrated", {{1, -1.0f}, {2, -5.0f}}, 0.0f, 0.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (const auto& [richness, stay] : row.tourists)
            NewTourist(richness, stay, stay / 2.0f);
        scHistoGemTourism record = Record();
        ASSERT_TRUE(record.Update(1, 1));
        EXPECT_EQ(row.allStay, record.TouristAll.Satisfaction.Stay);
        EXPECT_EQ(row.allStay / 2.0f, record.TouristAll.Satisfaction.Hotel);
        ASSERT_EQ(4u, record.TouristRichness.size());
        EXPECT_EQ(row.richness1Stay, record.TouristRichness[0].Satisfaction.Stay);
        EXPECT_EQ(row.richness2Stay, record.TouristRichness[1].Satisfaction.Stay);
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pTourism->DestroyTouristSet(oxFixedString("GemSki"));
        m_pTourism->CreateTouristSet("GemSki");
        m_pSet = m_pTourism->GetTouristSet("GemSki");
        m_pSet->Ignite(0);
        ASSERT_TRUE(m_pTourism->SetCurrentTouristSet("GemSki"));
    }
}

// Hotels weight their satisfaction by their tourists; an empty hotel adds its beds only.
TEST_F(GemHistory, HotelsGiveATouristWeightedStay)
{
    NewHotel(1, 12, 10, 80.0f);
    NewHotel(2, 40, 30, 60.0f);
    NewHotel(1, 5, 0, 0.0f);
    scHistoGemTourism record = Record();
    ASSERT_TRUE(record.Update(1, 1));
    EXPECT_EQ(40u, record.TouristAll.NbTourist);
    EXPECT_EQ(65.0f, record.TouristAll.Satisfaction.Stay);
    EXPECT_EQ(57u, record.TouristAll.HotelSlotCount);
    EXPECT_EQ(10u, record.TouristRichness[0].NbTourist);
    EXPECT_EQ(80.0f, record.TouristRichness[0].Satisfaction.Stay);
    EXPECT_EQ(17u, record.TouristRichness[0].HotelSlotCount);
    EXPECT_EQ(60.0f, record.TouristRichness[1].Satisfaction.Stay);
}

// A tourist or hotel whose richness has no record counts in the whole only,
// reported once.
TEST_F(GemHistory, RichnessWithoutRecordCountsInTheWholeOnly)
{
    const u32 levels[] = {0, 5, 99};
    for (u32 level : levels)
        NewTourist(level, 40.0f);
    // Such a hotel lodges nobody, but its beds count.
    NewHotel(7, 8, 2, 50.0f);
    scHistoGemTourism record = Record();
    m_pLog->Clear();
    ASSERT_TRUE(record.Update(1, 1));
    ASSERT_TRUE(record.Update(1, 2));
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR));
    EXPECT_EQ(0u, record.TouristAll.NbTourist);
    EXPECT_EQ(40.0f, record.TouristAll.Satisfaction.Stay);
    EXPECT_EQ(8u, record.TouristAll.HotelSlotCount);
    for (const scHistoTourist& level : record.TouristRichness)
    {
        EXPECT_EQ(0u, level.NbTourist);
        EXPECT_EQ(0u, level.HotelSlotCount);
        EXPECT_EQ(0.0f, level.Satisfaction.Stay);
    }
}

// A record with no tourist dumps its four counters and no satisfaction.
TEST_F(GemHistory, DumpOfAnEmptyRecordHasNoSatisfaction)
{
    scHistoTourist empty;
    empty.HotelSlotCount = 4;
    EXPECT_EQ("T:NbTourist;0;T:HotelSlotCount;4;T:NbIncomingTourist;0;T:NbOutgoingTourist;0;", DumpText(empty));
    scHistoTourist one = empty;
    one.NbTourist = 1;
    one.Satisfaction.Stay = 12.5f;
    EXPECT_NE(std::string::npos, DumpText(one).find("T:Satisfaction:Stay;12.50;"));
}

// The gem part's dump and Lua table show the active gem's record twice: under its
// name and as "Active"; the figures are clamped to 32-bit integers.
TEST_F(GemHistory, PartDumpAndLuaTable)
{
    scHistoGemBase part;
    Account()->SetMoney(1e10);
    Account()->SetCashFlow(-1e12);
    ASSERT_TRUE(part.Update(1, 0));
    ASSERT_EQ(1u, part.GetGemRecords().size());
    scHistoTextWriter writer;
    part.Dump("", writer);
    EXPECT_NE(std::string::npos, writer.GetText().find("Gem:GemSki:Cash;10000000000.00;"));
    EXPECT_NE(std::string::npos, writer.GetText().find("Gem:Active:CashFlow;-1000000000000.00;"));
    EXPECT_NE(std::string::npos, writer.GetText().find("Gem:GemSki:TouristRichness3:NbTourist;0;"));

    lua_State* L = luaL_newstate();
    lua_newtable(L);
    part.PublishToLua(L, -1);
    lua_getfield(L, -1, "Gem");
    ASSERT_TRUE(lua_istable(L, -1));
    for (const char* name : {"GemSki", "Active"})
    {
        lua_getfield(L, -1, name);
        ASSERT_TRUE(lua_istable(L, -1)) << name;
        lua_getfield(L, -1, "Cash");
        EXPECT_EQ(2147483647, lua_tointeger(L, -1));
        lua_getfield(L, -2, "CashFlow");
        EXPECT_EQ(-2147483647 - 1, lua_tointeger(L, -1));
        lua_getfield(L, -3, "TouristRichness");
        EXPECT_EQ(4u, lua_objlen(L, -1));
        lua_pop(L, 4);
    }
    // Another gem's timer: neither dumped nor exported.
    m_pClock->SetActiveTimer(oxFixedString("City"));
    scHistoTextWriter other;
    part.Dump("", other);
    EXPECT_EQ("", other.GetText());
    lua_close(L);
}

// A gem without top-level company drops its record; it comes back once the
// company exists again.
TEST_F(GemHistory, RecordWithoutCompanyIsDroppedAndComesBack)
{
    scHistoGemBase part;
    ASSERT_TRUE(part.Update(1, 0));
    ASSERT_EQ(1u, part.GetGemRecords().size());
    m_pSki->DestroyCompany(m_pCompany);
    m_pCompany = nullptr;
    part.Update(1, 1);
    EXPECT_TRUE(part.GetGemRecords().empty());
    part.Update(1, 2);
    EXPECT_TRUE(part.GetGemRecords().empty());
    m_pCompany = m_pSki->CreateCompany(true);
    Account()->SetMoney(42.0);
    part.Update(1, 3);
    ASSERT_EQ(1u, part.GetGemRecords().size());
    EXPECT_EQ(42.0, part.GetGemRecords()[0].Cash);
}
// The history manager updates the gem part while a gem's timer is active, and
// leaves it alone on the city's.
TEST_F(GemHistory, ManagerUpdatesTheGemPartOnTheGemTimer)
{
    scHistoryManager history;
    ASSERT_TRUE(history.Init());
    Account()->SetMoney(12.0);
    history.UpdateHistory(2, 0);
    ASSERT_EQ(1u, history.GetGemHistory().GetGemRecords().size());
    EXPECT_EQ(12.0, history.GetGemHistory().GetGemRecords()[0].Cash);
    m_pClock->SetActiveTimer(oxFixedString("City"));
    Account()->SetMoney(30.0);
    history.UpdateHistory(2, 1);
    EXPECT_EQ(12.0, history.GetGemHistory().GetGemRecords()[0].Cash);
    history.Exit();
}
// A gem manager the city no longer lists is not followed: its record goes, and a
// new one comes when the manager is listed again.
TEST_F(GemHistory, RecordOfAnUnlistedGemManagerGoes)
{
    scHistoGemBase part;
    ASSERT_TRUE(part.Update(1, 0));
    ASSERT_EQ(1u, part.GetGemRecords().size());
    m_pGems->UnregisterGemManager(m_pSki.get());
    part.Update(1, 1);
    EXPECT_TRUE(part.GetGemRecords().empty());
    m_pGems->RegisterGemManager(m_pSki.get());
    part.Update(1, 2);
    ASSERT_EQ(1u, part.GetGemRecords().size());
    EXPECT_EQ(m_pSki.get(), part.GetGemRecords()[0].GemManager);
}
} // namespace
