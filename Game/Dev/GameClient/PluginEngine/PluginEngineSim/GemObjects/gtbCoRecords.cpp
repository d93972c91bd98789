/*
 * Saves and loads the records attached to a tourism building, and hands some of their values to
 * the property system and to Lua. Each record opens a versioned chunk, then passes its owner
 * reference and its own fields through the stream, with one code path for both directions. Loading
 * takes two passes: Serialize puts references into ceComponent slots, and FixReferences, called
 * once the save has resolved them, checks their class and moves them to the typed members. Until
 * that second pass the activity's tourist lists are empty. Counts read from a chunk are compared
 * with the bytes left before memory is reserved for them.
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
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesCoGemTourist.h"
#include "pesCoGemTourismBuilding.h"
#include "scHistoLua.h"

MP_IMPLEMENT_PROPERTY_SET(gtbCoBudget)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbCoBudget, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(gtbCoBase)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbCoBase, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(gtbCoHotel)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbCoHotel, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(gtbCoActivity)
MP_IMPLEMENT_PROPERTY_ACCESSORS(gtbCoActivity, GetProperties)

namespace
{
// The owner reference of a record: written from owner, read into loaded (its
// class is checked once the references are resolved); 4 zero bytes without a save.
bool GtbSerializeOwner(oxStreamIO& stream, cbSave* save, pesCoGemTourismBuilding* owner, ceComponent*& loaded)
{
    if (!save)
    {
        u32 none = 0;
        return stream.SerializeU32(none) == 1;
    }
    if (stream.IsLoading())
    {
        // Cleared first, so that a slot left over from an earlier load cannot be mistaken for this
        // one's result.
        loaded = nullptr;
        save->SerializePointer(loaded, ceSaveTag::E_COMPONENT);
    }
    else
    {
        // A local of the base type is needed, since SerializePointer takes a reference to a
        // ceComponent pointer and the owner has the derived type.
        ceComponent* written = owner;
        save->SerializePointer(written, ceSaveTag::E_COMPONENT);
    }
    return true;
}

// An owner is replaced only when a reference was loaded; with a null slot the record keeps the
// owner it already had. A component of another class turns the owner into null.
void GtbFixOwner(pesCoGemTourismBuilding*& owner, ceComponent*& loaded)
{
    if (loaded)
        owner = dynamic_cast<pesCoGemTourismBuilding*>(loaded);
    loaded = nullptr;
}

// A list of tourist references: written from list, read into loaded slots (kept
// in place until resolved) that GtbFixTourists appends to the list. A count the
// chunk cannot hold is refused.
bool GtbSerializeTourists(oxStreamIO& stream, cbSave* save, cbSerializeTag& tag, const oxVector<pesCoGemTourist*>& list,
                          oxVector<ceComponent*>& loaded, const char* what)
{
    // When saving this is the list's size; when loading the stream overwrites it with the stored
    // count.
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (!stream.IsLoading())
    {
        for (pesCoGemTourist* tourist : list)
        {
            ceComponent* written = tourist;
            if (save)
                save->SerializePointer(written, ceSaveTag::E_COMPONENT);
            else
            {
                u32 none = 0;
                stream.SerializeU32(none);
            }
        }
        return true;
    }
    // Each reference takes at least 4 bytes, so 40 bytes left admit 10 references and a count of
    // 11 is refused before anything is allocated. When the size is unknown the check is skipped.
    const u32 left = tag.GetBytesLeft();
    if (left != cbSerializeTag::E_SIZE_UNKNOWN && count > left / 4u)
    {
        OX_ERROR("PluginEngineSim", "gtbCoActivity::Serialize : %u %s, more than the chunk holds", count, what);
        return false;
    }
    // All slots are created at once: growing the vector inside the loop could move slots that were
    // already passed to SerializePointer.
    loaded.assign(count, nullptr);
    for (ceComponent*& slot : loaded)
    {
        if (save)
            save->SerializePointer(slot, ceSaveTag::E_COMPONENT);
        else
        {
            u32 none = 0;
            stream.SerializeU32(none);
        }
    }
    return true;
}

// Null references and components of another class are dropped, so the list can end up shorter than
// the stored count. It appends, which is why the activity clears its lists when it starts loading.
void GtbFixTourists(oxVector<pesCoGemTourist*>& list, oxVector<ceComponent*>& loaded)
{
    for (ceComponent* component : loaded)
        if (auto* tourist = dynamic_cast<pesCoGemTourist*>(component))
            list.push_back(tourist);
    loaded.clear();
}
} // namespace

bool gtbMessage::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // Version 2 put the OK byte ahead of the version 1 fields, so it has to be read first. A
    // version 1 chunk has no such byte and leaves m_bIsOK as it was.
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

// Sums the six amounts field by field, cash included, without recomputing cash from the totals.
// The owner is not touched.
void gtbCoBudget::Add(const gtbCoBudget& other)
{
    m_fIncomes += other.m_fIncomes;
    m_fExpenses += other.m_fExpenses;
    m_fSalaries += other.m_fSalaries;
    m_fMaintenance += other.m_fMaintenance;
    m_fCash += other.m_fCash;
    m_fCashFlow += other.m_fCashFlow;
}

// Copies the amounts only. Plain assignment would also take over the other record's owner and its
// pending loaded reference.
void gtbCoBudget::CopyValues(const gtbCoBudget& other)
{
    m_fIncomes = other.m_fIncomes;
    m_fExpenses = other.m_fExpenses;
    m_fSalaries = other.m_fSalaries;
    m_fMaintenance = other.m_fMaintenance;
    m_fCash = other.m_fCash;
    m_fCashFlow = other.m_fCashFlow;
}

// Overwrites both values rather than accumulating: incomes of 500 and expenses of 300 give 200 in
// each, whatever they held before. Salaries and maintenance take no part in the sum.
void gtbCoBudget::UpdateCash() { m_fCash = m_fCashFlow = m_fIncomes - m_fExpenses; }

void gtbCoBudget::GetLuaInfo(lua_State* L, s32 table) const
{
    if (!L)
        return;
    // Made absolute because values pushed while the fields are set would shift a relative index.
    table = scHistoAbsIndex(L, table);
    scHistoSetInteger(L, table, "Incomes", gtLuaToS32(m_fIncomes));
    scHistoSetInteger(L, table, "Expenses", gtLuaToS32(m_fExpenses));
    // Subtracted before the conversion, so it can differ from the two integers above: 10.2 and 0.5
    // are given as 10 and 0, but their profit 9.7 as 9.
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
    if (!GtbSerializeOwner(stream, save, m_pOwner, m_pLoadedOwner))
        return false;
    bool ok = stream.SerializeF32(m_fIncomes) == 1 && stream.SerializeF32(m_fExpenses) == 1 &&
              stream.SerializeF32(m_fSalaries) == 1 && stream.SerializeF32(m_fMaintenance) == 1;
    // The cash fields were appended in version 2. Loading an older chunk sets them to 0, so that
    // no value from before the load survives.
    if (ok && version >= 2)
        ok = stream.SerializeF32(m_fCash) == 1 && stream.SerializeF32(m_fCashFlow) == 1;
    else if (ok && reading)
        m_fCash = m_fCashFlow = 0.0f;
    return ok;
}

void gtbCoBudget::FixReferences() { GtbFixOwner(m_pOwner, m_pLoadedOwner); }

// --- base -------------------------------------------------------------------------
void gtbCoBase::s_FillPropertySet(mpPropertySet<gtbCoBase>& set)
{
    set.AddVariable("Open", &gtbCoBase::m_bOpen, mpEFlag_READONLY, "");
    set.AddVariable("Active", &gtbCoBase::m_bActive, mpEFlag_READONLY, "");
}

bool gtbCoBase::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (tag.GetVersion() < 1)
        return true;
    if (!GtbSerializeOwner(stream, save, m_pOwner, m_pLoadedOwner))
        return false;
    const bool reading = stream.IsLoading();
    u32 count = (u32)m_vFlags.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (reading)
    {
        // A flag takes one byte, so the count may not exceed the bytes left; this is tested before
        // the vector is resized.
        const u32 left = tag.GetBytesLeft();
        if (left != cbSerializeTag::E_SIZE_UNKNOWN && count > left)
        {
            OX_ERROR("PluginEngineSim", "gtbCoBase::Serialize : %u flags, more than the chunk holds", count);
            return false;
        }
        m_vFlags.assign(count, 0);
    }
    // The loop runs over the vector just sized when loading and over the held flags when saving.
    // Any value other than 0 becomes 1 in memory, so a loaded 5 is held as 1.
    for (u8& flag : m_vFlags)
    {
        if (stream.SerializeU8(flag) != 1)
            return false;
        flag = flag != 0 ? 1 : 0;
    }
    // The two bools travel as bytes and are assigned only when both bytes and the resource problem
    // have gone through; a failed read leaves them unchanged.
    u8 open = m_bOpen ? 1 : 0, active = m_bActive ? 1 : 0;
    if (stream.SerializeS32(m_iResourceProblem) != 1 || stream.SerializeU8(open) != 1 ||
        stream.SerializeU8(active) != 1)
        return false;
    m_bOpen = open != 0;
    m_bActive = active != 0;
    return true;
}

void gtbCoBase::FixReferences() { GtbFixOwner(m_pOwner, m_pLoadedOwner); }

// --- hotel ------------------------------------------------------------------------
void gtbCoHotel::s_FillPropertySet(mpPropertySet<gtbCoHotel>& set)
{
    set.AddVariable("SleepQuality", &gtbCoHotel::m_uSleepQuality, mpEFlag_READONLY, "");
}

bool gtbCoHotel::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (tag.GetVersion() < 1)
        return true;
    // The owner must come first, as it precedes the quality in the chunk; if it fails, the quality
    // is not read.
    return GtbSerializeOwner(stream, save, m_pOwner, m_pLoadedOwner) && stream.SerializeU32(m_uSleepQuality) == 1;
}

void gtbCoHotel::FixReferences() { GtbFixOwner(m_pOwner, m_pLoadedOwner); }

// --- activity ---------------------------------------------------------------------
void gtbCoActivity::s_FillPropertySet(mpPropertySet<gtbCoActivity>& set)
{
    set.AddVariable("Noise", &gtbCoActivity::m_fNoise, mpEFlag_READONLY, "");
    set.AddVariable("MaintenanceState", &gtbCoActivity::m_fMaintenanceState, mpEFlag_READONLY, "");
}

bool gtbCoActivity::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version < 1)
        return true;
    const bool reading = stream.IsLoading();
    if (reading)
    {
        // Filled again from the loaded references.
        m_vpTourists.clear();
        m_vpRanked.clear();
    }
    // The order of these calls is the order in the chunk, and the first failure stops the rest.
    // The tag is passed along so that each list can compare its count with the bytes left.
    if (!GtbSerializeOwner(stream, save, m_pOwner, m_pLoadedOwner) ||
        !GtbSerializeTourists(stream, save, tag, m_vpTourists, m_vpLoadedTourists, "tourists") ||
        !GtbSerializeTourists(stream, save, tag, m_vpRanked, m_vpLoadedRanked, "ranked tourists"))
        return false;
    u32 count = (u32)m_vComments.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (reading)
    {
        // A comment chunk takes at least 6 bytes.
        const u32 left = tag.GetBytesLeft();
        if (left != cbSerializeTag::E_SIZE_UNKNOWN && count > left / 6u)
        {
            OX_ERROR("PluginEngineSim", "gtbCoActivity::Serialize : %u comments, more than the chunk holds", count);
            return false;
        }
        // The old comments go only after the count is accepted. Every stored comment is read, even
        // beyond the limit, because the stream must move past them to reach the manager's advice.
        // Surplus ones are then erased from the front: of 8 comments the first 3 go.
        m_vComments.clear();
        for (u32 i = 0; i < count; ++i)
        {
            gtbMessage comment;
            if (!comment.Serialize(stream))
                return false;
            m_vComments.push_back(comment);
        }
        // The newest five are kept.
        if (m_vComments.size() > E_MAX_COMMENTS)
            m_vComments.erase(m_vComments.begin(), m_vComments.end() - E_MAX_COMMENTS);
    }
    else
        for (gtbMessage& comment : m_vComments)
            if (!comment.Serialize(stream))
                return false;
    if (!m_ManagerAdvise.Serialize(stream) || stream.SerializeF32(m_fNoise) != 1 ||
        stream.SerializeF32(m_fOccupancy) != 1)
        return false;
    // A version 1 chunk lacks this field; the value already held stays and still passes through
    // the clamp below.
    if (version >= 2 && stream.SerializeF32(m_fMaintenanceState) != 1)
        return false;
    // Keeps the state within 0 to 100: -5 becomes 0 and 130 becomes 100. NaN fails both range
    // tests and differs from itself, so it falls to the last case and becomes 100.
    if (reading)
        m_fMaintenanceState = m_fMaintenanceState < 0.0f                   ? 0.0f
                              : m_fMaintenanceState > 100.0f               ? 100.0f
                              : m_fMaintenanceState == m_fMaintenanceState ? m_fMaintenanceState
                                                                           : 100.0f;
    return true;
}

void gtbCoActivity::FixReferences()
{
    // To be called after the save has resolved its references, since unresolved slots would be
    // dropped as null. The slots are emptied here, so a second call adds no tourist twice.
    GtbFixOwner(m_pOwner, m_pLoadedOwner);
    GtbFixTourists(m_vpTourists, m_vpLoadedTourists);
    GtbFixTourists(m_vpRanked, m_vpLoadedRanked);
}
