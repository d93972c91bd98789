// The ski line's exchange with the domain script: its entity-information
// sub-table, its line and section tables, the maintenance state read back and
// the balloons of the tourists skiing on each section.
#include <lua.h>

#include <algorithm>
#include <cmath>

#include "LuaPlus.h"
#include "ceComponentPool.h"
#include "cmeMessage.h"
#include "gtTouristAction.h"
#include "pesCoGemTourist.h"
#include "pesCoSkiLine.h"
#include "pesGemLuaHandle.h"
#include "pesNewManagerTourist.h"
#include "pesViewLinks.h"
#include "scHistoLua.h"
#include "stCoTransportLine.h"

// Writes four fields into a table the caller has already made and leaves the Lua stack as it was.
// The line-wide GetLuaInfo adds the section's index and line handle itself, since a section knows
// neither.
void pesSkiSection::GetLuaInfo(lua_State* L, s32 table) const
{
    // A relative index such as -1 would name a different slot as soon as a value is pushed, so it
    // is made absolute before the fields are written.
    table = scHistoAbsIndex(L, table);
    scHistoSetNumber(L, table, "Slope", m_fSlope);
    scHistoSetInteger(L, table, "Length", gtLuaToS32(m_fLength));
    scHistoSetInteger(L, table, "SkiLevel", (s64)m_eSkiLevel);
    scHistoSetInteger(L, table, "RevertSkiLevel", (s64)m_eRevertSkiLevel);
}

// Rebuilds the owner entity's balloons from the tourists listed in the section's script table. A
// tourist contributes one balloon if its current action belongs to the given hour and has a text,
// until the manager's limit is reached. m_pOwner must have been set beforehand, as both callers of
// the section list in pesCoSkiLine do.
void pesSkiSection::ShowTouristBalloons(lua_State* L, s32 table, u32 hour)
{
    const pesViewLinks& links = pesViewLinks::s_Get();
    ceEntity* entity = m_pOwner ? m_pOwner->GetEntity() : nullptr;
    // These tests come before anything is pushed, so this return has no stack to restore.
    if (!L || !entity || !links.m_pfnFindBalloonContainer || !links.m_pfnClearBalloons || !links.m_pfnBalloonCount ||
        !links.m_pfnAddBalloon)
        return;
    void* container = links.m_pfnFindBalloonContainer(entity);
    table = scHistoAbsIndex(L, table);
    lua_getfield(L, table, "tTourists");
    const s32 list = lua_gettop(L);
    // Without a container or a tourist list the old balloons stay, because the clearing comes
    // later. The field was pushed whatever its type, hence the pop.
    if (!container || !lua_istable(L, list))
    {
        lua_pop(L, 1);
        return;
    }
    links.m_pfnClearBalloons(container, true);
    pesNewManagerTourist* manager = m_pOwner->GetTourismManager();
    // Counted after the clearing, so whatever the container still holds uses up part of the limit.
    u32 existing = links.m_pfnBalloonCount(container);
    // Without a manager the limit is 0, so the loop ends on its first pass and no balloon is
    // added.
    const s32 limit = manager ? manager->GetBalloonMaxMessages() : 0;
    const s32 life = manager ? gtLuaToS32(manager->GetBalloonLifeTime()) : 0;
    lua_getfield(L, table, "Index");
    const s32 index = gtLuaToS32(lua_tonumber(L, -1));
    lua_pop(L, 1);
    ceComponentPool* tourists = pesGemFindLuaHandlePool(pesCoGemTourist::s_szPoolName);
    const s32 count = (s32)lua_objlen(L, list);
    for (s32 k = 1; k <= count; ++k)
    {
        // Tested before the next entry is pushed, so the break leaves the stack level. With a
        // limit of 5 and 3 balloons present, two more are added. Ruling out limits of 0 or less
        // first keeps a negative one from turning into a huge unsigned number.
        if (limit <= 0 || existing >= (u32)limit)
            break;
        lua_rawgeti(L, list, k);
        pesCoGemTourist* tourist = nullptr;
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, "Pointer");
            // The cast yields null for a component of another class, and such an entry is skipped
            // like one that is not a table.
            tourist = dynamic_cast<pesCoGemTourist*>(pesGemResolveLuaHandleIn(
                L, lua_gettop(L), tourists, pesCoGemTourist::s_szPoolName, "pesSkiSection::ShowTouristBalloons"));
            lua_pop(L, 1);
        }
        // The entry is popped before any continue below, so skipped tourists do not pile up on the
        // stack.
        lua_pop(L, 1);
        if (!tourist)
            continue;
        const gtAction& action = tourist->GetAction();
        // Both hours are widened to 64 bits so that a negative action hour cannot match a large
        // unsigned one.
        if ((s64)action.m_iHour != (s64)hour || action.m_BulleLocKey.IsEmpty())
            continue;
        const f64 draw = manager ? (f64)manager->GetRandom().GetUnitFloat() : 0.0;
        pesGemBalloon balloon;
        // The priority points are scaled by a random factor that starts at one half: for 40
        // points, a draw of 0 gives 20 and a draw of 0.5 gives 30.
        balloon.m_iDelay = gtLuaToS32((0.5 + 0.5 * draw) * (f64)action.m_iPriorityPoint);
        balloon.m_fLifeTime = (f32)life;
        balloon.m_fElapsed = 0.0f;
        balloon.m_Text = action.m_BulleLocKey;
        const u8 ok[4] = {0, 128, 0, 255};
        const u8 ko[4] = {128, 0, 0, 255};
        std::copy(action.m_bIsOK ? ok : ko, (action.m_bIsOK ? ok : ko) + 4, balloon.m_auColour);
        balloon.m_iBalloon = action.m_iBalloon;
        balloon.m_iIcon = action.m_iIcon;
        balloon.m_bIsOK = action.m_bIsOK;
        balloon.m_iSection = index;
        balloon.m_bOnRoad = action.m_eWhere == gtEWhere_ON_ROAD;
        links.m_pfnAddBalloon(container, balloon);
        ++existing;
    }
    lua_pop(L, 1);
}

// Reacts only to a script table sent on channel 0. SlopeLevel and TouristCount are written before
// GetLuaInfo is called, so they are present even when the line has no transport line and
// GetLuaInfo writes nothing.
void pesCoSkiLine::OnMessage(s32 channel, const cmeMessage& message)
{
    if (channel != 0 || message.GetType() != E_MESSAGE_SCRIPT_TABLE || !message.GetData())
        return;
    auto* table = static_cast<LuaPlus::LuaObject*>(message.GetData());
    lua_State* L = table->GetCState();
    if (!L)
        return;
    LuaPlus::LuaObject sub = table->CreateTable("SkiLine");
    sub.Push(L);
    const s32 index = lua_gettop(L);
    scHistoSetInteger(L, index, "SlopeLevel", (s64)m_eSkiLevel);
    scHistoSetInteger(L, index, "TouristCount", (s64)GetTouristCount());
    GetLuaInfo(L, index);
    lua_pop(L, 1);
}

// Fills the table and also brings m_vSections in step with the transport line. The result is true
// on every path, so it does not tell whether anything was written.
bool pesCoSkiLine::GetLuaInfo(lua_State* L, s32 table)
{
    const stCoTransportLine* line = GetTransportLine();
    if (!L || !line)
        return true;
    table = scHistoAbsIndex(L, table);
    // The entity is named by its line's handle, as the other gem objects do.
    pesGemPushLuaHandle(L, this);
    lua_setfield(L, table, "Entity");
    scHistoSetInteger(L, table, "Length", gtLuaToS32(GetLength()));
    scHistoSetInteger(L, table, "SkiLevel", (s64)m_eSkiLevel);
    scHistoSetInteger(L, table, "RevertSkiLevel", (s64)m_eRevertSkiLevel);
    lua_pushboolean(L, m_bIsRevert);
    lua_setfield(L, table, "IsRevert");
    scHistoSetInteger(L, table, "UseFrequency", (s64)m_uUseFrequency);
    scHistoSetInteger(L, table, "UniqueFrequency", (s64)m_uUniqueFrequency);
    lua_pushboolean(L, m_bOpen);
    lua_setfield(L, table, "Open");
    scHistoSetNumber(L, table, "MaintenanceState", m_fMaintenanceState);
    m_vSections.resize(line->GetSectionCount(false));
    lua_newtable(L);
    const s32 sections = lua_gettop(L);
    for (u32 i = 0; i < (u32)m_vSections.size(); ++i)
    {
        pesSkiSection& section = m_vSections[i];
        // Set on every pass because resizing may have added new sections, and ShowTouristBalloons
        // reaches the entity and the manager through this pointer.
        section.m_pOwner = this;
        lua_newtable(L);
        const s32 entry = lua_gettop(L);
        section.GetLuaInfo(L, entry);
        // Index counts from 0 while the Lua array counts from 1: section 0 is stored under key 1
        // with Index 0. UpdateFromLua relies on the same shift.
        scHistoSetInteger(L, entry, "Index", (s64)i);
        pesGemPushLuaHandle(L, this);
        lua_setfield(L, entry, "LinePointer");
        lua_rawseti(L, sections, (s32)i + 1);
    }
    // Storing the field pops the sections table, so the counters table is then built on a level
    // stack.
    lua_setfield(L, table, "Sections");
    lua_newtable(L);
    const s32 counters = lua_gettop(L);
    for (const auto& counter : m_Counters)
        scHistoSetInteger(L, counters, counter.first.c_str(), counter.second);
    lua_setfield(L, table, "Counters");
    return true;
}

// Takes back the table that GetLuaInfo describes: each section entry refreshes its balloons for
// the hour, then the maintenance state is copied into the line.
void pesCoSkiLine::UpdateFromLua(lua_State* L, s32 table, u32 hour)
{
    if (!L)
        return;
    table = scHistoAbsIndex(L, table);
    lua_getfield(L, table, "Sections");
    const s32 sections = lua_gettop(L);
    // A nil Sections field leaves the section list and the balloons untouched. Any other value
    // resizes the list and sets the owners, but only a table leads to balloons.
    if (!lua_isnil(L, sections))
    {
        const stCoTransportLine* line = GetTransportLine();
        // The list follows the line, so every section the line has gets its entry.
        m_vSections.resize(line ? line->GetSectionCount(false) : 0);
        for (u32 i = 0; i < (u32)m_vSections.size(); ++i)
        {
            pesSkiSection& section = m_vSections[i];
            section.m_pOwner = this;
            if (!lua_istable(L, sections))
                continue;
            lua_rawgeti(L, sections, (s32)i + 1);
            if (lua_istable(L, -1))
                section.ShowTouristBalloons(L, lua_gettop(L), hour);
            // Reading a missing entry still pushes nil, so the pop is needed whether or not the
            // section was shown.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    lua_getfield(L, table, "MaintenanceState");
    // Lua converts a missing or non-numeric field to 0, and that value is passed on like any
    // other.
    SetMaintenanceState((f32)lua_tonumber(L, -1));
    lua_pop(L, 1);
}
