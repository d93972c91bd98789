#include "scHistoGemBase.h"

#include "mpPropertyManager.h"
#include "sbPropertyXML.h"

MP_IMPLEMENT_PROPERTY_SET(scHistoGemBase)

void scHistoGemBase::s_FillPropertySet(mpPropertySet<scHistoGemBase>& set)
{
    set.AddVariable("Count", &scHistoGemBase::GetRecordCount, &scHistoGemBase::SetNothing, mpEFlag_READONLY);
    set.AddVariable("Turn", &scHistoGemBase::GetLastTurn, &scHistoGemBase::SetNothing, mpEFlag_READONLY);
    set.AddVariable("Step", &scHistoGemBase::GetLastStep, &scHistoGemBase::SetNothing, mpEFlag_READONLY);
    set.AddVariable("StepNotices", &scHistoGemBase::m_uStepNotices, mpEFlag_READONLY);
}

#include <cstdio>

extern "C"
{
#include <lua.h>
}

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"

namespace
{
enum : u32
{
    E_RECORD_BYTES = 8,
};
} // namespace

scHistoGemBase::scHistoGemBase(const char* luaName) : m_szLuaName(luaName) {}
scHistoGemBase::~scHistoGemBase() = default;

void scHistoGemBase::Reset()
{
    m_vRecords.clear();
    m_uStepNotices = 0;
}

void scHistoGemBase::Release()
{
    m_vRecords.clear();
    m_vRecords.shrink_to_fit();
    m_uStepNotices = 0;
}

void scHistoGemBase::Ignite() { m_bIgnited = true; }
void scHistoGemBase::Stop() { m_bIgnited = false; }
void scHistoGemBase::Clear() { Reset(); }
void scHistoGemBase::NotifyStep(u32, u32) { ++m_uStepNotices; }

void scHistoGemBase::RecordStep(u32 turn, u32 step) { m_vRecords.push_back({turn, step}); }

bool scHistoGemBase::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    u32 count = (u32)m_vRecords.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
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
    return true;
}

void scHistoGemBase::WriteAsText(oxString& text, scHistoTextWriter& writer)
{
    char line[128];
    std::snprintf(line, sizeof(line), "%s %u", m_szLuaName, (u32)m_vRecords.size());
    text += line;
    if (!m_vRecords.empty())
    {
        std::snprintf(line, sizeof(line), " %u:%u", m_vRecords.back().m_uTurn, m_vRecords.back().m_uStep);
        text += line;
    }
    text += "\n";
    (void)writer;
}

void scHistoGemBase::PublishToLua(lua_State* L, s32 tableIndex)
{
    if (!L)
        return;
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX)
        tableIndex = lua_gettop(L) + tableIndex + 1;
    lua_newtable(L);
    lua_pushinteger(L, (lua_Integer)m_vRecords.size());
    lua_setfield(L, -2, "Count");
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
