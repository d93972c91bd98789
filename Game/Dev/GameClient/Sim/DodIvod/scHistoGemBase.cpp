/*
 * Keeps a growing list of turn and step pairs together with one tourism record per gem manager,
 * and saves, dumps and publishes both. Update first clears the links to managers that are gone,
 * then adds records for new managers, and last refreshes the records of the active gem. Text and
 * Lua output take their gem part from the active gem only, whereas saving covers every record.
 * Step pairs come from RecordStep alone; NotifyStep just counts its calls.
 */
#include "scHistoGemBase.h"

#include "mpPropertyManager.h"
#include "sbPropertyXML.h"

MP_IMPLEMENT_PROPERTY_SET(scHistoGemBase)

void scHistoGemBase::s_FillPropertySet(mpPropertySet<scHistoGemBase>& set)
{
    // These three are computed by getters, so a setter has to be supplied too; SetNothing ignores
    // its value.
    set.AddVariable("Count", &scHistoGemBase::GetRecordCount, &scHistoGemBase::SetNothing, mpEFlag_READONLY);
    set.AddVariable("Turn", &scHistoGemBase::GetLastTurn, &scHistoGemBase::SetNothing, mpEFlag_READONLY);
    set.AddVariable("Step", &scHistoGemBase::GetLastStep, &scHistoGemBase::SetNothing, mpEFlag_READONLY);
    set.AddVariable("StepNotices", &scHistoGemBase::m_uStepNotices, mpEFlag_READONLY);
}

#include <algorithm>
#include <cstdio>
#include <string>

extern "C"
{
#include <lua.h>
}

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "scHistoLua.h"
#include "sgmCityGemsManager.h"

namespace
{
enum : u32
{
    // Two u32 values, turn and step, of 4 bytes each.
    E_RECORD_BYTES = 8,
};
} // namespace

// Only the pointer is kept, so the name must outlive the history; a string literal does.
scHistoGemBase::scHistoGemBase(const char* luaName) : m_szLuaName(luaName) {}
scHistoGemBase::~scHistoGemBase() = default;

void scHistoGemBase::Reset()
{
    // Clearing keeps the allocated capacity for the next records, and the ignited flag is left as
    // it is.
    m_vRecords.clear();
    m_vGemRecords.clear();
    m_uStepNotices = 0;
}

void scHistoGemBase::Release()
{
    m_vRecords.clear();
    // clear() alone would keep the capacity; this asks the vector to give the memory back.
    m_vRecords.shrink_to_fit();
    m_vGemRecords.clear();
    m_vGemRecords.shrink_to_fit();
    m_uStepNotices = 0;
}

void scHistoGemBase::Ignite() { m_bIgnited = true; }
void scHistoGemBase::Stop() { m_bIgnited = false; }
void scHistoGemBase::Clear() { Reset(); }
void scHistoGemBase::NotifyStep(u32, u32) { ++m_uStepNotices; }

// Appended without a check for duplicates, so recording the same step twice counts twice. The last
// entry is the one reported as the current turn and step.
void scHistoGemBase::RecordStep(u32 turn, u32 step) { m_vRecords.push_back({turn, step}); }

bool scHistoGemBase::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    // Without gem records the chunk is the step records' version 0, as before them.
    const bool plain = !stream.IsLoading() && m_vGemRecords.empty();
    // While loading, plain is false even with an empty gem list; the version found in the tag then
    // decides how much is read.
    return SerializeChunk(stream, save, plain ? 0 : E_CHUNK_VERSION);
}

bool scHistoGemBase::SerializeChunk(oxStreamIO& stream, cbSave& save, u16 version)
{
    cbSerializeTag tag(stream, version);
    if (!tag.IsValid())
        return false;
    // When saving this is the number written; when loading it is overwritten by the stored one.
    u32 count = (u32)m_vRecords.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        // Checked before the resize so that a damaged count cannot cause a huge allocation. 100
        // records need 800 bytes, so 792 left is refused. The product is 64-bit because 536870912
        // * 8 would wrap to 0 in 32 bits and pass.
        if (left != 0xFFFFFFFFu && (u64)count * E_RECORD_BYTES > left)
        {
            OX_ERROR("DodIvod", "%s: %u history records cannot fit in %u bytes", m_szLuaName, count, left);
            tag.Skip();
            return false;
        }
        m_vRecords.resize(count);
    }
    for (scHistoRecord& record : m_vRecords)
        if (stream.SerializeU32(record.m_uTurn) != 1 || stream.SerializeU32(record.m_uStep) != 1)
            return false;
    // A version 0 chunk ends here; reading on would take foreign bytes for a gem count.
    if (tag.GetVersion() < 1)
        return true;
    u32 gems = (u32)m_vGemRecords.size();
    if (stream.SerializeU32(gems) != 1)
        return false;
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        if (left != 0xFFFFFFFFu && (u64)gems * E_GEM_RECORD_BYTES > left)
        {
            OX_ERROR("DodIvod", "%s: %u gem records cannot fit in %u bytes", m_szLuaName, gems, left);
            tag.Skip();
            return false;
        }
        // Each record starts from its defaults, so fields that an older record version lacks have
        // defined values.
        m_vGemRecords.assign(gems, scHistoGemTourism());
    }
    for (u32 i = 0; i < (u32)m_vGemRecords.size(); ++i)
        if (!m_vGemRecords[i].Serialize(stream, &save))
        {
            OX_ERROR("DodIvod", "%s: gem record %u of %u failed; the rest is not %s", m_szLuaName, i + 1,
                     (u32)m_vGemRecords.size(), stream.IsLoading() ? "read" : "written");
            if (stream.IsLoading())
            {
                // Keeps the records read before the failure: if record 3 of 5 fails, i is 2 and
                // the first two stay. When writing, the list is left whole.
                m_vGemRecords.resize(i);
                tag.Skip();
            }
            return false;
        }
    return true;
}

bool scHistoGemBase::Update(u32 turn, u32 step)
{
    const sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
    // A record whose gem manager is no longer listed follows none: its update fails.
    for (scHistoGemTourism& record : m_vGemRecords)
    {
        const bool listed = gems && std::find(gems->GetGemManagers().begin(), gems->GetGemManagers().end(),
                                              record.GemManager) != gems->GetGemManagers().end();
        // The cleared pointer makes the record's own Update return false, which the last loop uses
        // to erase it.
        if (!listed)
            record.GemManager = nullptr;
    }
    if (gems)
        for (sgmGemManager* manager : gems->GetGemManagers())
        {
            if (!manager)
                continue;
            // Matched by pointer, not by name. Records added in this loop are searched too, so a
            // manager listed twice still gets one record.
            const bool bound = std::any_of(m_vGemRecords.begin(), m_vGemRecords.end(),
                                           [manager](const scHistoGemTourism& r) { return r.GemManager == manager; });
            if (bound)
                continue;
            scHistoGemTourism record;
            record.Init();
            // Bind also sets the gem name, without which IsActiveGem is false; a new record of the
            // active gem is therefore updated in this same call.
            record.Bind(manager);
            m_vGemRecords.push_back(record);
        }
    for (size_t i = 0; i < m_vGemRecords.size();)
    {
        // The active test comes first, so records of other gems are neither updated nor erased
        // here, even with a cleared manager. After an erase the next record moves into slot i,
        // hence no increment.
        if (m_vGemRecords[i].IsActiveGem() && !m_vGemRecords[i].Update(turn, step))
            m_vGemRecords.erase(m_vGemRecords.begin() + (std::ptrdiff_t)i);
        else
            ++i;
    }
    return true;
}

void scHistoGemBase::Dump(const char* prefix, scHistoTextWriter& writer) const
{
    // A prefix of "City:" gives "City:Gem:", and a null prefix counts as empty.
    const std::string head = std::string(prefix ? prefix : "") + "Gem:";
    for (const scHistoGemTourism& record : m_vGemRecords)
        if (record.IsActiveGem())
            record.Dump(head.c_str(), writer);
}

void scHistoGemBase::WriteAsText(oxString& text, scHistoTextWriter& writer)
{
    char line[128];
    // With three records, the last at turn 12 step 4, the default name gives "HistoGem 3 12:4".
    std::snprintf(line, sizeof(line), "%s %u", m_szLuaName, (u32)m_vRecords.size());
    text += line;
    if (!m_vRecords.empty())
    {
        std::snprintf(line, sizeof(line), " %u:%u", m_vRecords.back().m_uTurn, m_vRecords.back().m_uStep);
        text += line;
    }
    text += "\n";
    Dump("", writer);
}

void scHistoGemBase::PublishToLua(lua_State* L, s32 tableIndex)
{
    if (!L)
        return;
    // Made absolute before anything is pushed, as a negative index would then refer to another
    // stack slot.
    const s32 table = scHistoAbsIndex(L, tableIndex);
    PublishStepRecords(L, table);
    lua_newtable(L);
    const s32 gem = lua_gettop(L);
    for (const scHistoGemTourism& record : m_vGemRecords)
        if (record.IsActiveGem())
            record.GetLuaInfo(L, gem);
    // Pops the new table. It is set even when no gem is active, so scripts find an empty "Gem" and
    // no stale records.
    lua_setfield(L, table, "Gem");
}

void scHistoGemBase::PublishStepRecords(lua_State* L, s32 tableIndex)
{
    if (!L)
        return;
    // With five values on the stack, -1 becomes 5. Pseudo-indices, at or below LUA_REGISTRYINDEX,
    // are not stack positions and stay unchanged.
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX)
        tableIndex = lua_gettop(L) + tableIndex + 1;
    lua_newtable(L);
    lua_pushinteger(L, (lua_Integer)m_vRecords.size());
    lua_setfield(L, -2, "Count");
    // back() on an empty vector is undefined, so an empty history publishes 0.
    lua_pushinteger(L, m_vRecords.empty() ? 0 : (lua_Integer)m_vRecords.back().m_uTurn);
    lua_setfield(L, -2, "Turn");
    lua_pushinteger(L, m_vRecords.empty() ? 0 : (lua_Integer)m_vRecords.back().m_uStep);
    lua_setfield(L, -2, "Step");
    lua_pushinteger(L, (lua_Integer)m_uStepNotices);
    lua_setfield(L, -2, "Notices");
    lua_setfield(L, tableIndex, m_szLuaName);
}

void scHistoGemBase::WriteProperties(oxXMLElement* element)
{
    if (mpPropertySet<scHistoGemBase>* set = sbGetClassPropertySet<scHistoGemBase>())
        sbWritePropertiesXML(set->GetRoot(), this, element);
}
