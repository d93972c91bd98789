#pragma once
// A gem tourist's need gauge and its current action, chosen by the domain
// script among the entries of the active timer's "ActionTable".
// Its prefix is the gem tourists' and has nothing of the 3D text of GameGraphics/Text: the gem
// tourists of this room are its only users.
#include "oxFixedString.h"
#include "oxTypes.h"

struct lua_State;
class cbSave;
class ceComponent;
class oxStreamIO;
class pesCoGemTourismBuilding;

// One need: its current and highest levels.
class gtGauge
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;
    // Chunk of version 1: Current, Max.
    bool Serialize(oxStreamIO& stream);

    f32 m_fCurrent = 0.0f;
    f32 m_fMax = 0.0f;
};

enum gtEWhere : s32
{
    gtEWhere_NOWHERE = 0,
    gtEWhere_ON_BUILDING = 1,
    gtEWhere_ON_ROAD = 2,
};

class gtAction
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    // Reset from the start, so that no field is read before it is set.
    gtAction() { Reset(); }

    // Keys and scene emptied, numbers 0, Hour -1, nowhere, not OK; the name and
    // building stay.
    void Reset();
    // From the tourist's entry of the script's table at index (absolute) and the
    // building it names (or null). False, the action unchanged but for the hour,
    // without "VisualActionName" or when the action table has no such entry
    // (logged on "GEMTOURISM").
    bool UpdateFromLuaInfo(lua_State* L, s32 table, pesCoGemTourismBuilding* building);
    // Chunk of version 1: building reference, name, the three keys, priority, icon,
    // balloon, hour, where (32-bit) and the OK byte. A reference to anything but a
    // tourism building reads as null.
    bool Serialize(oxStreamIO& stream, cbSave* save);
    // After a load's references are resolved: a building reference of another class is dropped.
    void FixReferences();

    pesCoGemTourismBuilding* m_pBuilding = nullptr;
    oxFixedString m_Name;
    oxFixedString m_BulleLocKey;
    oxFixedString m_LivreDOrKey;
    oxFixedString m_Saynete;
    s32 m_iPriorityPoint = 0;
    s32 m_iIcon = 0;
    s32 m_iBalloon = 0;
    s32 m_iHour = -1;
    gtEWhere m_eWhere = gtEWhere_NOWHERE;
    bool m_bIsOK = false;

private:
    // The loaded reference until FixReferences checks its class.
    ceComponent* m_pLoadedBuilding = nullptr;
};

// Lua numbers to 32-bit integers: truncated toward zero and saturated, NaN to 0.
s32 gtLuaToS32(double value);
// A Lua number field of the table at index (absolute); fallback when it is no number.
s32 gtLuaFieldS32(lua_State* L, s32 table, const char* key, s32 fallback);
