/*
 * Keeps two histories, one for the city and one for the gem, and on each simulation step updates
 * and records the one whose timer is active. Ignite hooks UpdateFromSim to the time manager; from
 * there a step runs through UpdateHistory and ends in PublishToSimTable, which fills the global
 * Lua table "Sim" between two script callbacks. Scene start, scene end and loading each reset the
 * text writer and run one script line. Without a Lua state the script side is skipped and the
 * histories are still recorded.
 */
#include "scHistoryManager.h"

extern "C"
{
#include <lua.h>
}

#include "cbSave.h"
#include "cmNotificationIds.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbPropertyXML.h"
#include "sbScene.h"
#include "scTimeManager.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scHistoryManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(scHistoryManager)

void scHistoryManager::s_FillPropertySet(mpPropertySet<scHistoryManager>& set)
{
    if (mpPropertySet<scHistoCity>* city = sbGetClassPropertySet<scHistoCity, scHistoGemBase>())
        set.Aggregate(
            city,
            mpMakeAccessMethod<mpMemberAggregation<scHistoryManager, scHistoCity>>(&scHistoryManager::m_oHistoCity),
            "HistoCity");
    if (mpPropertySet<scHistoGemBase>* gem = sbGetClassPropertySet<scHistoGemBase>())
        set.Aggregate(
            gem,
            mpMakeAccessMethod<mpMemberAggregation<scHistoryManager, scHistoGemBase>>(&scHistoryManager::m_oHistoGem),
            "HistoGem");
}

scHistoryManager::scHistoryManager()
    : m_sOnSceneCreate("Sim:OnSceneCreate()")
    , m_sOnSceneDestroy("Sim:OnSceneDestroy()")
    , m_sOnPostLoad("Sim:OnPostLoad()")
{
    m_sName = "scHistoryManager";
}

scHistoryManager::~scHistoryManager() = default;

void scHistoryManager::ResetAll()
{
    m_oHistoCity.Reset();
    m_oHistoGem.Reset();
    m_oTextWriter.Reset();
}

void scHistoryManager::RunLua(const oxString& text)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (scripts && scripts->GetLuaState())
        scripts->GetLuaState()->DoStringRef(text);
}

void scHistoryManager::RunSimMethod(const char* method)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    lua_State* L = lua ? lua->GetCState() : nullptr;
    if (!L)
        return;
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "Sim");
    // The nil keeps the stack shape the same when Sim is no table, so that case ends in the same
    // error report as a missing function.
    if (lua_istable(L, -1))
        lua_getfield(L, -1, method);
    else
        lua_pushnil(L);
    if (lua_isfunction(L, -1))
    {
        // Sim itself is the one argument.
        lua_pushvalue(L, -2);
        lua->ReportError(csScriptGuard::s_ProtectedCall(L, 1, 0, 0));
    }
    else
    {
        lua_pushfstring(L, "attempt to call method 'Sim:%s' (a nil value)", method);
        lua->ReportError(LUA_ERRRUN);
    }
    // Restores the height found on entry, whatever the call left behind. PublishToLua needs this,
    // as it goes on using the same stack after each callback.
    lua_settop(L, top);
}

bool scHistoryManager::Init()
{
    const bool result = cmBaseManager::Init();
    ResetAll();
    return result;
}

bool scHistoryManager::Exit()
{
    cmBaseManager::Exit();
    m_oHistoCity.Release();
    m_oHistoGem.Release();
    m_oTextWriter.Reset();
    return true;
}

bool scHistoryManager::Ignite(const cmIgniteContext&)
{
    m_oHistoCity.Ignite();
    m_oHistoGem.Ignite();
    if (scTimeManager* time = scTimeManager::s_FindInstance())
    {
        oxFixedString name;
        name = "UpdateHistory";
        // The callback captures this manager's pointer, so the manager must be alive whenever the
        // time manager calls it.
        time->RegisterSimFunction(name, [this] { UpdateFromSim(); });
    }
    return true;
}

bool scHistoryManager::Stop()
{
    m_oHistoCity.Stop();
    m_oHistoGem.Stop();
    return true;
}

bool scHistoryManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (tag.GetVersion() == 0)
    {
        if (stream.IsLoading())
            tag.Skip();
        return true;
    }
    // Version 1 has no chunk for the city's own data, so the base class method is called by its
    // qualified name, which bypasses the override.
    bool ok = tag.GetVersion() >= 2 ? m_oHistoCity.SceneSerialize(stream, save)
                                    : m_oHistoCity.scHistoGemBase::SceneSerialize(stream, save);
    // The call stands left of the && so that the gem part is processed even after the city part
    // failed.
    ok = m_oHistoGem.SceneSerialize(stream, save) && ok;
    return ok;
}

// The answer is true for every scene type, but asking for the city scene also empties both
// histories and runs the creation script.
bool scHistoryManager::CanSave(s32 sceneType)
{
    if (sceneType != E_SCENE_CITY)
        return true;
    ResetForSceneStart();
    return true;
}

void scHistoryManager::ResetForSceneStart()
{
    ResetAll();
    RunLua(m_sOnSceneCreate);
}

bool scHistoryManager::Reset(s32 sceneType)
{
    if (sceneType != E_SCENE_CITY)
        return true;
    m_oHistoCity.Release();
    m_oHistoGem.Release();
    m_oTextWriter.Reset();
    RunLua(m_sOnSceneDestroy);
    return true;
}

void scHistoryManager::OnNotify(s32 type, s32, void* data)
{
    if (type != E_NOTIFY_POST_LOAD)
        return;
    // The loaded histories are the city's past: kept as read, and published without
    // a record of their own, since the saved city recorded its step already.
    m_oTextWriter.Reset();
    RunLua(m_sOnPostLoad);
    if (IsCityTimerActive() && !m_oHistoCity.IsLinked())
        m_oHistoCity.FetchManagers();
    PublishToSimTable();
    if (data)
        static_cast<cbSave*>(data)->AddPercent(10.0f);
}

bool scHistoryManager::IsCityTimerActive() const
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    return time && time->GetActiveTimer() == time->GetCityTimer();
}

// Without a time manager the city timer counts as inactive, and the gem history is chosen.
scHistoGemBase& scHistoryManager::GetCurrentHistory()
{
    if (IsCityTimerActive())
        return m_oHistoCity;
    return m_oHistoGem;
}

void scHistoryManager::UpdateFromSim()
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    UpdateHistory(time ? time->GetActiveTurn() : 0, time ? time->GetActiveStep() : 0);
}

// The order matters: the current history hears of the step, the city refreshes its globals, the
// active history updates, the city completes the step, and the record is taken after all of that,
// just before publishing. UpdateGlobals and CompleteStep run on the city even while a gem is
// active; Prepare and FetchManagers do not.
void scHistoryManager::UpdateHistory(u32 turn, u32 step)
{
    const bool city = IsCityTimerActive();
    if (city && !m_oHistoCity.IsPrepared())
        m_oHistoCity.Prepare();
    scHistoGemBase& current = GetCurrentHistory();
    current.NotifyStep(turn, step);
    m_oHistoCity.UpdateGlobals();
    if (city)
    {
        if (!m_oHistoCity.IsLinked())
            m_oHistoCity.FetchManagers();
        m_oHistoCity.Update(turn, step);
    }
    else
        m_oHistoGem.Update(turn, step);
    m_oHistoCity.CompleteStep();
    current.RecordStep(turn, step);
    PublishToSimTable();
}

void scHistoryManager::PublishToSimTable()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    lua_State* L = scripts && scripts->GetLuaState() ? scripts->GetLuaState()->GetCState() : nullptr;
    if (!L)
        return;
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "Sim");
    if (lua_istable(L, -1))
        PublishToLua(L, lua_gettop(L));
    lua_settop(L, top);
}

void scHistoryManager::PublishToLua(lua_State* state, s32 tableIndex)
{
    RunSimMethod("OnPreUpdate");
    m_oHistoCity.PublishToLua(state, tableIndex);
    // Both histories write into the same table, the gem after the city, so for a key that both set
    // the gem's value stays.
    if (!IsCityTimerActive())
        m_oHistoGem.PublishToLua(state, tableIndex);
    RunSimMethod("OnPostUpdate");
}

void scHistoryManager::NotifyStep(u32 turn, u32 step) { GetCurrentHistory().NotifyStep(turn, step); }

void scHistoryManager::WriteVarBlock(oxString& text)
{
    // Each call adds one to the block count and leaves the depth as it was.
    m_oTextWriter.Start();
    GetCurrentHistory().WriteAsText(text, m_oTextWriter);
    m_oTextWriter.End();
}

void scHistoryManager::ClearHistory()
{
    // With the last values forgotten, the next text carries each value again, changed or not.
    m_oTextWriter.Reset();
    m_oHistoCity.Clear();
    m_oHistoGem.Clear();
}

void scHistoryManager::GetSimState(oxString& out)
{
    oxXML document;
    oxXMLElement* root = document.AddChild("SimState");
    if (root)
        if (mpPropertySet<scHistoryManager>* set = sbGetClassPropertySet<scHistoryManager, cmBaseManager>())
            sbWritePropertiesXML(set->GetRoot(), this, root);
    // The caller's text is replaced in any case; a failed write leaves it empty.
    out = "";
    if (!document.WriteToString(out, true, oxEXMLOutput_COMPACT))
        out = "";
}
