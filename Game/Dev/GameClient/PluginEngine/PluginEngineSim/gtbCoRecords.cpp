/*
 * Saves, loads and publishes the records of a tourism building. Both Serialize methods use one
 * code path for reading and writing and let the chunk version decide which fields are present, so
 * older chunks still load. A budget's owner takes two steps: Serialize puts the reference in
 * m_pLoadedOwner, and FixReferences turns it into m_pOwner once the save has resolved it. Cash and
 * CashFlow are stored values that change with Incomes and Expenses only when UpdateCash is called.
 */
#include "gtbCoRecords.h"

#include <lua.h>

#include "cbSave.h"
#include "ceSaveTag.h"
#include "gtTouristAction.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"
#include "pesCoGemTourismBuilding.h"
#include "scHistoLua.h"

MP_IMPLEMENT_PROPERTY_SET(gtbCoBudget)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbCoBudget, GetProperties)

bool gtbMessage::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // Version 2 put the flag in front of the older fields, so it must be handled first; a version
    // 1 chunk starts at LocKey and leaves m_bIsOK as it was.
    if (version >= 2)
    {
        u8 ok = m_bIsOK ? 1 : 0;
        if (stream.SerializeU8(ok) != 1)
            return false;
        m_bIsOK = ok != 0;
    }
    if (version < 1)
        return true;
    return m_LocKey.Serialize(stream) && stream.SerializeS32(m_iHour) == 1 && stream.SerializeS32(m_iLifeTime) == 1;
}

void gtbCoBudget::s_FillPropertySet(mpPropertySet<gtbCoBudget>& set)
{
    set.AddVariable("Incomes", &gtbCoBudget::m_fIncomes, mpEFlag_READONLY, "");
    set.AddVariable("Expenses", &gtbCoBudget::m_fExpenses, mpEFlag_READONLY, "");
    set.AddVariable("Salaries", &gtbCoBudget::m_fSalaries, mpEFlag_READONLY, "");
    set.AddVariable("Maintenance", &gtbCoBudget::m_fMaintenance, mpEFlag_READONLY, "");
}

void gtbCoBudget::Reset() { m_fIncomes = m_fExpenses = m_fSalaries = m_fMaintenance = m_fCash = m_fCashFlow = 0.0f; }

// Cash and CashFlow are summed like the rest and not worked out again, so they are only as current
// as the last UpdateCash on each side.
void gtbCoBudget::Add(const gtbCoBudget& other)
{
    m_fIncomes += other.m_fIncomes;
    m_fExpenses += other.m_fExpenses;
    m_fSalaries += other.m_fSalaries;
    m_fMaintenance += other.m_fMaintenance;
    m_fCash += other.m_fCash;
    m_fCashFlow += other.m_fCashFlow;
}

// The copy constructor and assignment both come through here, so a copied budget starts without an
// owner and an assigned one keeps its own.
void gtbCoBudget::CopyValues(const gtbCoBudget& other)
{
    m_fIncomes = other.m_fIncomes;
    m_fExpenses = other.m_fExpenses;
    m_fSalaries = other.m_fSalaries;
    m_fMaintenance = other.m_fMaintenance;
    m_fCash = other.m_fCash;
    m_fCashFlow = other.m_fCashFlow;
}

// Incomes of 500 and expenses of 320 make both 180; salaries and maintenance are not subtracted
// here.
void gtbCoBudget::UpdateCash() { m_fCash = m_fCashFlow = m_fIncomes - m_fExpenses; }

void gtbCoBudget::GetLuaInfo(lua_State* L, s32 table) const
{
    if (!L)
        return;
    table = scHistoAbsIndex(L, table);
    scHistoSetInteger(L, table, "Incomes", gtLuaToS32(m_fIncomes));
    scHistoSetInteger(L, table, "Expenses", gtLuaToS32(m_fExpenses));
    // Worked out from the floats and truncated afterwards, so it can differ from the two numbers
    // shown: 10.2 and 3.9 appear as 10 and 3, but the profit as 6.
    scHistoSetInteger(L, table, "Profits", gtLuaToS32(m_fIncomes - m_fExpenses));
    scHistoSetInteger(L, table, "Salaries", gtLuaToS32(m_fSalaries));
    scHistoSetInteger(L, table, "Maintenance", gtLuaToS32(m_fMaintenance));
    scHistoSetInteger(L, table, "Cash", gtLuaToS32(m_fCash));
    scHistoSetInteger(L, table, "CashFlow", gtLuaToS32(m_fCashFlow));
}

bool gtbCoBudget::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version < 1)
        return true;
    const bool reading = stream.IsLoading();
    if (save)
    {
        if (reading)
        {
            m_pLoadedOwner = nullptr;
            save->SerializePointer(m_pLoadedOwner, ceSaveTag::E_COMPONENT);
        }
        else
        {
            // A local copy, because SerializePointer takes a ceComponent pointer by reference and
            // m_pOwner has another type.
            ceComponent* owner = m_pOwner;
            save->SerializePointer(owner, ceSaveTag::E_COMPONENT);
        }
    }
    else
    {
        // Keeps the place of the owner reference, so the floats sit at the same offset with or
        // without a save; when reading, the four bytes are skipped.
        u32 none = 0;
        if (stream.SerializeU32(none) != 1)
            return false;
    }
    bool ok = stream.SerializeF32(m_fIncomes) == 1 && stream.SerializeF32(m_fExpenses) == 1 &&
              stream.SerializeF32(m_fSalaries) == 1 && stream.SerializeF32(m_fMaintenance) == 1;
    if (ok && version >= 2)
        ok = stream.SerializeF32(m_fCash) == 1 && stream.SerializeF32(m_fCashFlow) == 1;
    else if (ok && reading)
        m_fCash = m_fCashFlow = 0.0f;
    return ok;
}

// The dynamic_cast needs a live object, so this must wait until the save has resolved its
// pointers. Without a loaded reference m_pOwner is kept, and clearing m_pLoadedOwner makes a
// second call do nothing.
void gtbCoBudget::FixReferences()
{
    if (m_pLoadedOwner)
        m_pOwner = dynamic_cast<pesCoGemTourismBuilding*>(m_pLoadedOwner);
    m_pLoadedOwner = nullptr;
}
