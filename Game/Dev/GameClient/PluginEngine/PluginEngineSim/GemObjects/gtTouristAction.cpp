// A gem tourist's need gauge and action; the prefix is the gem tourists', not that of
// GameGraphics/Text (see the header).
#include "gtTouristAction.h"

#include <lua.h>

#include <cmath>
#include <cstring>

#include "cbSave.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesCoGemTourismBuilding.h"
#include "pesNewManagerTourist.h"
#include "scTimeManager.h"
#include "scTimer.h"

// Both bounds are tested before the cast, because converting a double outside the range of s32 is
// undefined in C++. For example -3.7 gives -3 and 3000000000.0 gives 2147483647.
s32 gtLuaToS32(double value)
{
    // NaN fails every comparison, so it would pass both bounds below and reach the cast.
    if (std::isnan(value))
        return 0;
    const double cut = std::trunc(value);
    if (cut >= 2147483647.0)
        return 2147483647;
    // The lowest value is written as a subtraction because the literal 2147483648 does not fit an
    // s32 before the minus sign applies.
    if (cut <= -2147483648.0)
        return (s32)-2147483647 - 1;
    return (s32)cut;
}

s32 gtLuaFieldS32(lua_State* L, s32 table, const char* key, s32 fallback)
{
    lua_getfield(L, table, key);
    // The exact type is tested, so a string such as "5", which Lua could convert, yields the
    // fallback.
    const s32 value = lua_type(L, -1) == LUA_TNUMBER ? gtLuaToS32(lua_tonumber(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

namespace
{
// The string field as a fixed string; empty when it is no string.
oxFixedString GtLuaFieldText(lua_State* L, s32 table, const char* key)
{
    lua_getfield(L, table, key);
    // The text is built before the pop, since Lua may free the string once it is off the stack.
    oxFixedString text(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "");
    lua_pop(L, 1);
    return text;
}

bool GtSerializeText(oxStreamIO& stream, oxFixedString& text) { return text.Serialize(stream); }
} // namespace

bool gtGauge::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // A version 0 chunk holds no levels: the gauge keeps its values and the load still succeeds.
    if (tag.GetVersion() < 1)
        return true;
    return stream.SerializeF32(m_fCurrent) == 1 && stream.SerializeF32(m_fMax) == 1;
}

void gtAction::Reset()
{
    m_BulleLocKey = oxFixedString();
    m_LivreDOrKey = oxFixedString();
    m_Saynete = oxFixedString();
    m_iPriorityPoint = 0;
    m_iIcon = 0;
    m_iBalloon = 0;
    m_iHour = -1;
    m_eWhere = gtEWhere_NOWHERE;
    m_bIsOK = false;
}

bool gtAction::UpdateFromLuaInfo(lua_State* L, s32 table, pesCoGemTourismBuilding* building)
{
    if (!L)
        return false;
    lua_getfield(L, table, "VisualActionName");
    const bool hasName = lua_type(L, -1) == LUA_TSTRING;
    const bool isNil = lua_isnil(L, -1);
    lua_pop(L, 1);
    // A missing name is the ordinary case of no action and returns without a log; a name of
    // another type is logged below.
    if (isNil)
        return false;
    if (!hasName)
    {
        OX_ERROR("SCRIPT", "gtAction::UpdateFromLuaInfo : VisualActionName is no string");
        return false;
    }
    // The building's hour first; the hour the script gives is 1 to 8, and one it
    // cannot give keeps the hour held.
    if (building && building->GetManager())
        m_iHour = (s32)building->GetManager()->GetHour();
    lua_getfield(L, table, "Hour");
    if (lua_type(L, -1) == LUA_TNUMBER)
    {
        const s32 hour = gtLuaToS32(lua_tonumber(L, -1));
        // The script's 1 to 8 become 0 to 7. The lowest s32 is left as it is, because subtracting
        // 1 from it would overflow.
        m_iHour = hour == (s32)-2147483647 - 1 ? hour : hour - 1;
    }
    else
        OX_ERROR("SCRIPT", "gtAction::UpdateFromLuaInfo : Hour is no number");
    lua_pop(L, 1);
    const oxFixedString name = GtLuaFieldText(L, table, "VisualActionName");
    const s32 index = gtLuaFieldS32(L, table, "ActionVisualIndex", 0);

    // entry = _G[active timer's name].ActionTable[name]
    const scTimeManager* time = scTimeManager::s_FindInstance();
    const scTimer* timer = time ? time->GetActiveTimer() : nullptr;
    // The lookup below pushes one to three values depending on how far it gets; this height lets a
    // single lua_settop undo any of them.
    const s32 top = lua_gettop(L);
    bool found = false;
    if (timer)
    {
        lua_getglobal(L, timer->GetName().c_str());
        // Each level is checked to be a table before it is indexed, since lua_getfield on nil
        // raises a Lua error.
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, "ActionTable");
            if (lua_istable(L, -1))
            {
                lua_getfield(L, -1, name.c_str());
                found = lua_istable(L, -1);
            }
        }
    }
    if (!found)
    {
        lua_settop(L, top);
        OX_ERROR("GEMTOURISM", "gtAction::UpdateFromLuaInfo : %s doesn't exist", name.c_str());
        return false;
    }
    const s32 entry = lua_gettop(L);
    // From here on the entry exists, so fields are written only once failure is no longer
    // possible; the hour alone was set earlier.
    m_Name = name;
    m_iPriorityPoint = gtLuaFieldS32(L, entry, "PriorityPoint", 0);
    m_bIsOK = std::strcmp(GtLuaFieldText(L, entry, "Type").c_str(), "OK") == 0;
    // Exactly one value ends up on top, the visual or nil, so the index taken next is valid in
    // both cases. With the default index 0, a list starting at 1 gives nil.
    lua_getfield(L, entry, "Visuals");
    if (lua_istable(L, -1))
        lua_rawgeti(L, -1, index);
    else
        lua_pushnil(L);
    const s32 visual = lua_gettop(L);
    // Without a visual, the keys, icon, balloon, scene and place keep their former values, while
    // name, priority and OK flag are already those of the new entry.
    if (lua_istable(L, visual))
    {
        m_BulleLocKey = GtLuaFieldText(L, visual, "BulleLocKey");
        m_LivreDOrKey = GtLuaFieldText(L, visual, "LivreDOrKey");
        m_iIcon = gtLuaFieldS32(L, visual, "Icon", 0);
        m_iBalloon = gtLuaFieldS32(L, visual, "Balloon", 0);
        const oxFixedString saynete = GtLuaFieldText(L, visual, "Saynete");
        // The script writes "No" for no scene, which is held as an empty string.
        m_Saynete = std::strcmp(saynete.c_str(), "No") == 0 ? oxFixedString() : saynete;
        const oxFixedString where = GtLuaFieldText(L, visual, "Where");
        m_eWhere = std::strcmp(where.c_str(), "OnBuilding") == 0 ? gtEWhere_ON_BUILDING
                   : std::strcmp(where.c_str(), "OnRoad") == 0   ? gtEWhere_ON_ROAD
                                                                 : gtEWhere_NOWHERE;
    }
    lua_settop(L, top);
    m_pBuilding = building;
    return true;
}

bool gtAction::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (tag.GetVersion() < 1)
        return true;
    const bool reading = stream.IsLoading();
    if (save)
    {
        if (reading)
        {
            // A loaded reference goes into a ceComponent slot because its class is not known yet.
            // m_pBuilding stays null until FixReferences has checked it.
            m_pLoadedBuilding = nullptr;
            save->SerializePointer(m_pLoadedBuilding, ceSaveTag::E_COMPONENT);
            m_pBuilding = nullptr;
        }
        else
        {
            // SerializePointer takes a reference to a ceComponent pointer, to which the derived
            // member cannot bind, so a local of the base type is passed.
            ceComponent* building = m_pBuilding;
            save->SerializePointer(building, ceSaveTag::E_COMPONENT);
        }
    }
    else
    {
        // Four bytes stand where the reference would be, so the fields after it keep their place;
        // on loading they are read and ignored.
        u32 none = 0;
        if (stream.SerializeU32(none) != 1)
            return false;
    }
    // The enum and the bool go through locals of fixed width, and are taken over only after a
    // complete read. An unknown place such as 7 becomes gtEWhere_NOWHERE.
    s32 where = m_eWhere;
    u8 ok = m_bIsOK ? 1 : 0;
    const bool done = GtSerializeText(stream, m_Name) && GtSerializeText(stream, m_BulleLocKey) &&
                      GtSerializeText(stream, m_LivreDOrKey) && GtSerializeText(stream, m_Saynete) &&
                      stream.SerializeS32(m_iPriorityPoint) == 1 && stream.SerializeS32(m_iIcon) == 1 &&
                      stream.SerializeS32(m_iBalloon) == 1 && stream.SerializeS32(m_iHour) == 1 &&
                      stream.SerializeS32(where) == 1 && stream.SerializeU8(ok) == 1;
    if (done && reading)
    {
        m_eWhere = (where == gtEWhere_ON_BUILDING || where == gtEWhere_ON_ROAD) ? (gtEWhere)where : gtEWhere_NOWHERE;
        m_bIsOK = ok != 0;
    }
    return done;
}

void gtAction::FixReferences()
{
    // Without a loaded reference the building is left alone, so calling this without a load, or
    // twice, changes nothing. The cast gives null for a component of another class.
    if (m_pLoadedBuilding)
        m_pBuilding = dynamic_cast<pesCoGemTourismBuilding*>(m_pLoadedBuilding);
    m_pLoadedBuilding = nullptr;
}
