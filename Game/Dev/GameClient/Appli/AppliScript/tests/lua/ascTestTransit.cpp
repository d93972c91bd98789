#include "ascTestTransit.h"

#include <cstring>

#include "cbPools.h"
#include "cmBaseManager.h"
#include "dtTransportManager.h"
#include "stCoTransportLine.h"
#include "stTransportSection.h"
#include "ggManager.h"
#include "ndManager.h"
#include "oxMem.h"
#include "scTimeManager.h"
#include "stPathfinder.h"
#include "stTransportManager.h"

namespace
{
scTimeManager* s_pOwnTimeManager = nullptr;

// Counts the broadcasts of one type while it is registered as a manager.
class NotificationRecorder : public cmBaseManager
{
public:
    explicit NotificationRecorder(s32 type) : m_iType(type) { m_sName = "ascTestNotificationRecorder"; }
    void OnNotify(s32 type, s32, void*) override
    {
        if (type == m_iType)
            ++m_iCount;
    }
    s32 m_iType;
    s32 m_iCount = 0;
};
NotificationRecorder* s_pRecorder = nullptr;

// Test:RecordNotifications(type): from now on counts the broadcasts of that type
// (a second call starts again); Test:RecordedNotifications() gives the count.
int RecordNotifications(lua_State* L)
{
    if (s_pRecorder)
    {
        s_pRecorder->Unregister();
        OX_DELETE(s_pRecorder);
    }
    s_pRecorder = OX_NEW(E_POOL_APPLI) NotificationRecorder(s32(lua_tointeger(L, 2)));
    lua_pushboolean(L, s_pRecorder->Register());
    return 1;
}

int RecordedNotifications(lua_State* L)
{
    lua_pushinteger(L, s_pRecorder ? s_pRecorder->m_iCount : -1);
    return 1;
}

// Test:MakeTimeManager(): a time manager that was never initialised (no timer, none
// active) when the program has none; true when it was made.
int MakeTimeManager(lua_State* L)
{
    bool made = false;
    if (!scTimeManager::s_FindInstance())
    {
        s_pOwnTimeManager = OX_NEW(E_POOL_APPLI) scTimeManager();
        made = true;
    }
    lua_pushboolean(L, made);
    return 1;
}

// Test:FreeTimeManager(): deletes the time manager MakeTimeManager made.
int FreeTimeManager(lua_State*)
{
    if (s_pOwnTimeManager)
    {
        OX_DELETE(s_pOwnTimeManager);
        s_pOwnTimeManager = nullptr;
    }
    return 0;
}

// Test:NightDayRunning(): the night/day manager's running flag; nil without one.
int NightDayRunning(lua_State* L)
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    ndManager* nightDay = graphics ? graphics->GetNightDayManager() : nullptr;
    if (nightDay)
        lua_pushboolean(L, nightDay->IsRunning());
    else
        lua_pushnil(L);
    return 1;
}

stPathfinder* Pathfinder()
{
    stTransportManager* transport = stTransportManager::s_FindInstance();
    return transport ? transport->GetPathfinder() : nullptr;
}

// Test:RenderPathEntity(): the entity the path finder draws (a light userdata, 0 for none).
int RenderPathEntity(lua_State* L)
{
    stPathfinder* pathfinder = Pathfinder();
    lua_pushlightuserdata(L, pathfinder ? static_cast<void*>(pathfinder->GetInspectedEntity()) : nullptr);
    return 1;
}

// Test:NetworkCounts(): the transport manager's line and junction counts (-1, -1 without one).
int NetworkCounts(lua_State* L)
{
    stTransportManager* transport = stTransportManager::s_FindInstance();
    lua_pushinteger(L, transport ? lua_Integer(transport->GetLines().size()) : -1);
    lua_pushinteger(L, transport ? lua_Integer(transport->GetJunctions().size()) : -1);
    return 2;
}

// Test:ReshapeLines(mode): every section of every line gets length 0 and type
// RUNMIDDLE (neither 2 nor 3), then the first line's section 0 gets 1500; with mode
// "cut" its section 0 is of type 3 and section 1 of type 2. False when the city has
// no line of two sections or more.
int ReshapeLines(lua_State* L)
{
    const char* mode = lua_tostring(L, 2);
    stTransportManager* transport = stTransportManager::s_FindInstance();
    if (!transport || transport->GetLines().empty() || transport->GetLines()[0]->GetSectionCount() < 2)
    {
        lua_pushboolean(L, false);
        return 1;
    }
    for (stCoTransportLine* line : transport->GetLines())
        for (stTransportSection& section : line->EditSections())
        {
            section.SetLength(0.0f);
            section.SetType(stETransportSectionType_RUNMIDDLE);
        }
    oxVector<stTransportSection>& first = transport->GetLines()[0]->EditSections();
    first[0].SetLength(1500.0f);
    if (mode && std::strcmp(mode, "cut") == 0)
    {
        first[0].SetType(stETransportSectionType_ENDCUT);
        first[1].SetType(stETransportSectionType_BEGINCUT);
    }
    lua_pushboolean(L, true);
    return 1;
}

// Test:ForcedPreview(): whether the transport display has a forced preview tag; nil without one.
int ForcedPreview(lua_State* L)
{
    dtTransportManager* display = dtTransportManager::s_FindInstance();
    if (display)
        lua_pushboolean(L, display->GetForcedPreviewTag() != nullptr);
    else
        lua_pushnil(L);
    return 1;
}
} // namespace

void ascRegisterTransitProbes(LuaPlus::LuaObject& meta)
{
    meta.Register("MakeTimeManager", &MakeTimeManager);
    meta.Register("FreeTimeManager", &FreeTimeManager);
    meta.Register("NightDayRunning", &NightDayRunning);
    meta.Register("RenderPathEntity", &RenderPathEntity);
    meta.Register("NetworkCounts", &NetworkCounts);
    meta.Register("ReshapeLines", &ReshapeLines);
    meta.Register("ForcedPreview", &ForcedPreview);
    meta.Register("RecordNotifications", &RecordNotifications);
    meta.Register("RecordedNotifications", &RecordedNotifications);
}
