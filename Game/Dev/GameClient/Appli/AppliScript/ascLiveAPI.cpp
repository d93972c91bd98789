#include "ascLiveAPI.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "cbPools.h"
#include "csLuaState.h"
#include "csScriptDispatch.h"
#include "csScriptManager.h"
#include "csScriptTarget.h"
#include "lenBloc_Switch.h"
#include "lsmMission.h"
#include "lsmMissionManager.h"
#include "lsmReport.h"
#include "lsmReportManager.h"
#include "lsmSelectionManager.h"
#include "lsnActor.h"
#include "lsnBehaviour.h"
#include "lsnDBPrototype.h"
#include "lsnTraficController.h"
#include "lsnTraficSampler.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"

namespace
{
const char* const kLiveFunctions[] = {
    "GetLiveFactor",
    "SetLiveFactor",
    "actorGetPrototypeString",
    "actorGetBehaviourTrack",
    "actorGetBehaviourPath",
    "actorGetBehaviourEntity",
    "missionQueueMission",
    "missionFlush",
    "reportQueueReport",
    "reportFlush",
    "selectionGetCurrentSelection",
    "prototypeCast",
    "updateGemCount",
};

// The call of a live function: upvalue 1 holds the member function's bytes, upvalue 2 the
// object as light userdata; arguments from 1, checked by their Lua type.
template <class Ptr>
int LiveDispatch(lua_State* L)
{
    Ptr member;
    std::memcpy(&member, lua_touserdata(L, lua_upvalueindex(1)), sizeof(member));
    csScriptTarget* target =
        csScriptDispatch::CheckBound(L, static_cast<csScriptTarget*>(lua_touserdata(L, lua_upvalueindex(2))));
    ascLiveAPI* object = dynamic_cast<ascLiveAPI*>(target);
    if (!object)
        return luaL_error(L, "The bound object no longer exists.");
    int bad = 0;
    if (!csScriptDispatch::Traits<Ptr>::template CheckAll<void>(L, 1, bad))
        luaL_argerror(L, bad, "bad argument");
    char message[512];
    const int n = csScriptDispatch::Invoke<Ptr>(L, object, member, 1, message, sizeof(message));
    if (n < 0)
    {
        lua_pushstring(L, message);
        return lua_error(L);
    }
    return n;
}

// Stores the closure of the member, with its two bound values, under the name in the table
// on top of the stack.
template <class Ptr>
void PushLiveFunction(lua_State* L, ascLiveAPI* object, const char* name, Ptr member)
{
    void* bytes = lua_newuserdata(L, sizeof(member));
    std::memcpy(bytes, &member, sizeof(member));
    lua_pushlightuserdata(L, static_cast<csScriptTarget*>(object));
    lua_pushcclosure(L, &LiveDispatch<Ptr>, 2);
    lua_setfield(L, -2, name);
}

lua_State* LiveLuaState()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    return state ? state->GetCState() : nullptr;
}

// The live actor a script's pointer names, or null.
lsnActor* LiveActor(void* pointer) { return lsnActor::s_IsLive(pointer) ? static_cast<lsnActor*>(pointer) : nullptr; }

// The singleton's own report of a missing instance.
void ReportMissingSingleton()
{
    OX_ASSERT_TEXT(false, "clSingleton<>", "ms_pInstance != NULL", "Access to NULL pointer!");
}
} // namespace

ascScriptBaseAPI* ascLiveAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascLiveAPI(); }

bool ascLiveAPI::Register()
{
    lua_State* L = LiveLuaState();
    if (!L)
        return ascScriptBaseAPI::Register();
    csScriptTarget::s_Add(this);
    const int top = lua_gettop(L);
    lua_getglobal(L, s_szTable);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, s_szTable);
    }
    if (lua_istable(L, -1))
    {
        PushLiveFunction(L, this, "GetLiveFactor", &ascLiveAPI::GetLiveFactor);
        PushLiveFunction(L, this, "SetLiveFactor", &ascLiveAPI::SetLiveFactor);
        PushLiveFunction(L, this, "actorGetPrototypeString", &ascLiveAPI::actorGetPrototypeString);
        PushLiveFunction(L, this, "actorGetBehaviourTrack", &ascLiveAPI::actorGetBehaviourTrack);
        PushLiveFunction(L, this, "actorGetBehaviourPath", &ascLiveAPI::actorGetBehaviourPath);
        PushLiveFunction(L, this, "actorGetBehaviourEntity", &ascLiveAPI::actorGetBehaviourEntity);
        PushLiveFunction(L, this, "missionQueueMission", &ascLiveAPI::missionQueueMission);
        PushLiveFunction(L, this, "missionFlush", &ascLiveAPI::missionFlush);
        PushLiveFunction(L, this, "reportQueueReport", &ascLiveAPI::reportQueueReport);
        PushLiveFunction(L, this, "reportFlush", &ascLiveAPI::reportFlush);
        PushLiveFunction(L, this, "selectionGetCurrentSelection", &ascLiveAPI::selectionGetCurrentSelection);
        PushLiveFunction(L, this, "prototypeCast", &ascLiveAPI::prototypeCast);
        PushLiveFunction(L, this, "updateGemCount", &ascLiveAPI::updateGemCount);
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        PushLiveFunction(L, this, "SwitchCase", &ascLiveAPI::SwitchCase);
    }
    lua_settop(L, top);
    return ascScriptBaseAPI::Register();
}

bool ascLiveAPI::Unregister()
{
    if (lua_State* L = LiveLuaState())
    {
        const int top = lua_gettop(L);
        lua_getglobal(L, s_szTable);
        if (lua_istable(L, -1))
            for (const char* name : kLiveFunctions)
            {
                lua_pushnil(L);
                lua_setfield(L, -2, name);
            }
        lua_pushnil(L);
        lua_setglobal(L, "SwitchCase");
        lua_settop(L, top);
    }
    return ascScriptBaseAPI::Unregister();
}

f32 ascLiveAPI::GetLiveFactor()
{
    if (!lsnTraficSampler::s_HasInstance())
    {
        ReportMissingSingleton();
        return 0.0f;
    }
    return lsnTraficSampler::s_GetInstance()->m_fCapacity;
}

void ascLiveAPI::SetLiveFactor(f32 factor)
{
    if (!lsnTraficSampler::s_HasInstance())
    {
        ReportMissingSingleton();
        return;
    }
    lsnTraficSampler* sampler = lsnTraficSampler::s_GetInstance();
    sampler->m_fCapacity = factor;
    sampler->m_fSampling = factor;
    sampler->m_fAutofill = factor;
}

const char* ascLiveAPI::actorGetPrototypeString(void* pointer, const char* path)
{
    m_sPrototypeString.Clear();
    lsnActor* actor = LiveActor(pointer);
    const lsnPrototypePtr prototype = actor ? actor->GetPrototype() : lsnPrototypePtr();
    if (!prototype || !path)
        return m_sPrototypeString.c_str();
    std::string casting;
    if (prototype->GetCastingValue(path, casting))
        m_sPrototypeString = casting.c_str();
    if (m_sPrototypeString.IsEmpty())
    {
        mpIterator keys;
        prototype->GetProperties(keys);
        if (keys.GetPropertySet() && keys.MoveToPath(path))
            if (mpBaseVariable* variable = keys.GetVariable())
            {
                oxString text;
                if (variable->ToString(text))
                    m_sPrototypeString = text;
            }
    }
    return m_sPrototypeString.c_str();
}

void* ascLiveAPI::actorGetBehaviourTrack(void*) { return nullptr; }

void* ascLiveAPI::actorGetBehaviourPath(void* pointer)
{
    lsnActor* actor = LiveActor(pointer);
    const std::shared_ptr<lsnBehaviour> behaviour = actor ? actor->GetBehaviour().lock() : nullptr;
    (void)behaviour; // a behaviour holds no path
    return nullptr;
}

void* ascLiveAPI::actorGetBehaviourEntity(void* pointer)
{
    // The entity is the first element of the behaviour's path, and there is none.
    return actorGetBehaviourPath(pointer);
}

void ascLiveAPI::missionQueueMission(const char* name, const char* data)
{
    if (name && *name && data)
        lsmMission::s_Create(name, data);
}

void ascLiveAPI::missionFlush(const char* name)
{
    if (lsmMissionManager::s_HasInstance())
        lsmMissionManager::s_GetInstance()->Flush(name);
    lsmMission::s_DestroyAll(name);
}

void ascLiveAPI::reportQueueReport(const char* name)
{
    if (name && *name)
        lsmReport::s_Create(name);
}

void ascLiveAPI::reportFlush()
{
    if (!lsmReportManager::s_HasInstance())
        return;
    lsmReport::s_DestroyAllPending();
    lsmReportManager::s_GetInstance()->Flush();
}

LuaPlus::LuaObject ascLiveAPI::selectionGetCurrentSelection()
{
    lua_State* L = LiveLuaState();
    OX_ASSERT_TEXT(L, "LIVE", "pLuaState", "[ascLiveAPI] Corruption");
    if (!L || !lsmSelectionManager::s_HasInstance())
        return LuaPlus::LuaObject();
    const std::shared_ptr<lsnBehaviour> behaviour = lsmSelectionManager::s_GetInstance()->GetCurrentSelection().lock();
    lsnActor* actor = behaviour ? behaviour->GetActor().get() : nullptr;
    if (!actor)
        return LuaPlus::LuaObject();
    actor->LuaBind(true);
    if (LuaPlus::LuaObject* table = actor->GetScriptTable())
        if (table->GetCState() == L)
            return *table;
    return LuaPlus::LuaObject();
}

s32 ascLiveAPI::prototypeCast(const char* query, LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return 0;
    OX_ASSERT_TEXT(table.GetN() == 0, "LIVE", "( 0 == _rTable.GetN() )",
                   "[ascLiveAPI] luaPrototypeCast : expecting an empty table.");
    if (!query || !*query)
        return 0;
    if (!lsnDBPrototype::s_HasInstance())
    {
        ReportMissingSingleton();
        return 0;
    }
    oxVString names;
    const u32 count = lsnDBPrototype::s_GetInstance()->QueryNames(names, query, lsnEActorClass_UNDEFINED);
    if (count == 0)
        return 0;
    for (u32 i = 0; i < count && i < names.size(); ++i)
        table.SetString((int)i + 1, names[i].c_str());
    return (s32)count;
}

void ascLiveAPI::updateGemCount(const char* name, f64 count)
{
    std::string lower = name ? name : "";
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    if (lower.empty() || !(count > 0.0))
        return;
    if (!lsnTraficController::s_HasInstance())
    {
        ReportMissingSingleton();
        return;
    }
    lsnTraficController::s_GetInstance()->SetGemName(lower.c_str());
}

void ascLiveAPI::SwitchCase(const char* name)
{
    if (name && *name)
        lenBloc_Switch::s_SwitchCase(oxString(name));
}
