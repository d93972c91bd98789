/*
 * Adds up, balances, publishes and saves the money figures of one period. One table of keys and
 * member pointers drives both the summing and the Lua export, while the properties and the save
 * chunk name each figure themselves. The gross balance is a stored figure: it changes through
 * ComputeGrossBalance, Add, Clear or a load, and not by itself when a sale or cost changes.
 */
#include "stoCashFlowPeriod.h"

#include <lua.h>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "scHistoLua.h"
#include "stoRecordChunk.h"

namespace
{
// The figures with their keys, in the record's order.
struct stoPeriodField
{
    const char* m_szKey;
    f32 stoGemCashFlowRecord::*m_pField;
};
// A figure absent from this table would be left out of Add and of the Lua table without any error.
// The pointers are to members of the base record, so they work on a plain record as well as on a
// period.
constexpr stoPeriodField kPeriodFields[] = {
    {"GlobalUpkeeps", &stoGemCashFlowRecord::m_fGlobalUpkeeps},
    {"TimeSlotUpkeeps", &stoGemCashFlowRecord::m_fTimeSlotUpkeeps},
    {"HotelSalaries", &stoGemCashFlowRecord::m_fHotelSalaries},
    {"ActivitySalaries", &stoGemCashFlowRecord::m_fActivitySalaries},
    {"BarrackSalaries", &stoGemCashFlowRecord::m_fBarrackSalaries},
    {"MiscSalaries", &stoGemCashFlowRecord::m_fMiscSalaries},
    {"HotelSales", &stoGemCashFlowRecord::m_fHotelSales},
    {"ActivitySales", &stoGemCashFlowRecord::m_fActivitySales},
    {"BarrackSales", &stoGemCashFlowRecord::m_fBarrackSales},
    {"MiscSales", &stoGemCashFlowRecord::m_fMiscSales},
    {"GrossBalance", &stoGemCashFlowRecord::m_fGrossBalance},
};
} // namespace

MP_IMPLEMENT_PROPERTY_SET(stoCashFlowPeriod)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCashFlowPeriod, GetProperties)

void stoCashFlowPeriod::s_FillPropertySet(mpPropertySet<stoCashFlowPeriod>& set)
{
    using P = stoCashFlowPeriod;
    set.AddVariable("GlobalUpkeeps", &P::m_fGlobalUpkeeps, mpEFlag_READONLY);
    set.AddVariable("TimeSlotUpkeeps", &P::m_fTimeSlotUpkeeps, mpEFlag_READONLY);
    set.AddVariable("HotelSalaries", &P::m_fHotelSalaries, mpEFlag_READONLY);
    set.AddVariable("ActivitySalaries", &P::m_fActivitySalaries, mpEFlag_READONLY);
    set.AddVariable("BarrackSalaries", &P::m_fBarrackSalaries, mpEFlag_READONLY);
    set.AddVariable("MiscSalaries", &P::m_fMiscSalaries, mpEFlag_READONLY);
    set.AddVariable("HotelSales", &P::m_fHotelSales, mpEFlag_READONLY);
    set.AddVariable("ActivitySales", &P::m_fActivitySales, mpEFlag_READONLY);
    set.AddVariable("BarrackSales", &P::m_fBarrackSales, mpEFlag_READONLY);
    set.AddVariable("MiscSales", &P::m_fMiscSales, mpEFlag_READONLY);
    set.AddVariable("GrossBalance", &P::m_fGrossBalance, mpEFlag_READONLY);
}

// The other record's balance is added like any figure, so two periods with balances of 40 and -10
// give 30 without a new computation. That holds only if both balances were up to date before the
// call.
void stoCashFlowPeriod::Add(const stoGemCashFlowRecord& other)
{
    for (const stoPeriodField& field : kPeriodFields)
        this->*field.m_pField += other.*field.m_pField;
}

// Reads the ten other figures and overwrites the balance, so calling it twice gives the same
// result. Sales of 100 and 50 with costs of 30 and 20 give 100.
void stoCashFlowPeriod::ComputeGrossBalance()
{
    // The order of the additions can change the result in single precision: 16777216 plus 1 stays
    // 16777216, while small sums added together first would still count.
    f32 sales = m_fActivitySales;
    sales += m_fHotelSales;
    sales += m_fBarrackSales;
    sales += m_fMiscSales;
    f32 costs = m_fTimeSlotUpkeeps;
    costs += m_fGlobalUpkeeps;
    costs += m_fHotelSalaries;
    costs += m_fActivitySalaries;
    costs += m_fBarrackSalaries;
    costs += m_fMiscSalaries;
    m_fGrossBalance = sales - costs;
}

void stoCashFlowPeriod::FillLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    // A relative index such as -1 would name another slot as soon as a value is pushed, so it is
    // made absolute before the loop.
    const s32 table = scHistoAbsIndex(L, tableIndex);
    for (const stoPeriodField& field : kPeriodFields)
        scHistoSetNumber(L, table, field.m_szKey, (f64)(this->*field.m_pField));
}

bool stoCashFlowPeriod::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCashFlowPeriod::Serialize");
    // A newer chunk is refused before any figure is read, so the period keeps what it held.
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    const u16 version = io.GetVersion();
    if (version >= 1)
        stoFieldBlock()
            .F32(m_fGlobalUpkeeps, 0.0f)
            .F32(m_fTimeSlotUpkeeps, 0.0f)
            .F32(m_fHotelSalaries, 0.0f)
            .F32(m_fActivitySalaries, 0.0f)
            .F32(m_fHotelSales, 0.0f)
            .F32(m_fActivitySales, 0.0f)
            .Transfer(io);
    // Each version's figures follow those of the version before. A version 1 chunk stops here and
    // leaves these four and the gross balance as they were; the balance is not computed from the
    // figures loaded.
    if (version >= 2)
        stoFieldBlock()
            .F32(m_fBarrackSalaries, 0.0f)
            .F32(m_fMiscSalaries, 0.0f)
            .F32(m_fBarrackSales, 0.0f)
            .F32(m_fMiscSales, 0.0f)
            .Transfer(io);
    if (version >= 3)
        stoFieldBlock().F32(m_fGrossBalance, 0.0f).Transfer(io);
    return io.IsOk();
}
