#include "ascTestChatLive.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "ascChatAPI.h"
#include "ascLiveAPI.h"
#include "ascScriptManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "csScriptTarget.h"
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Switch.h"
#include "lsmMission.h"
#include "lsmMissionManager.h"
#include "lsmReport.h"
#include "lsmReportDefinition.h"
#include "lsmReportManager.h"
#include "lsmSelectionManager.h"
#include "lsnActor.h"
#include "lsnBehaviour.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnTraficController.h"
#include "lsnTraficSampler.h"
#include "oxTypes.h"
#include "oxXML.h"

namespace
{
ascChatAPI* ChatObject()
{
    ascScriptManager* scripts = dynamic_cast<ascScriptManager*>(csScriptManager::s_FindInstance());
    if (scripts)
        for (ascScriptBaseAPI* api : scripts->GetScriptApis())
            if (ascChatAPI* chat = dynamic_cast<ascChatAPI*>(api))
                return chat;
    return nullptr;
}

// Test:ChatCounter(): the game's chat table object's message counter (-1 without one).
int ChatCounter(lua_State* L)
{
    const ascChatAPI* chat = ChatObject();
    lua_pushnumber(L, chat ? (double)chat->GetCounter() : -1.0);
    return 1;
}

// Test:ChatBuffer(): the bytes the game's chat table object holds from its last zlib call.
int ChatBuffer(lua_State* L)
{
    const ascChatAPI* chat = ChatObject();
    const std::string bytes = chat ? chat->GetZlibBuffer() : std::string();
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

// Test:ChatEncodeFresh(action, from, text, calls): the text of the last of that many Encode
// calls on a new table object.
int ChatEncodeFresh(lua_State* L)
{
    const char* action = luaL_checkstring(L, 2);
    const char* from = luaL_checkstring(L, 3);
    const char* text = luaL_checkstring(L, 4);
    const int calls = (int)luaL_checknumber(L, 5);
    std::string last;
    {
        ascChatAPI chat;
        LuaPlus::LuaObject table;
        table.AssignNewTable(L);
        table.SetString("Action", action);
        table.SetString("From", from);
        for (int i = 0; i < calls; ++i)
            last = chat.Encode(table, text);
    }
    lua_pushlstring(L, last.data(), last.size());
    return 1;
}

// Test:ChatZlib(text): the text and its zero byte through zlib's one-call compression.
int ChatZlib(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 2, &length);
    std::string out(compressBound((uLong)length + 1), '\0');
    uLongf size = (uLongf)out.size();
    std::string in(text, length);
    in.push_back('\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                 (uLong)in.size()) != Z_OK)
        size = 0;
    lua_pushlstring(L, out.data(), size);
    return 1;
}

// The actors the probes spawned and the behaviour the selection follows.
struct LiveProbeState
{
    std::vector<lsnActorPtr> m_vActors;
    std::shared_ptr<lsnBehaviour> m_pBehaviour;
};
LiveProbeState& ProbeState()
{
    static LiveProbeState s_State;
    return s_State;
}

// Test:LiveActor(file): an actor spawned by the factory from the prototype file, as light
// userdata (the probe holds its handle); nil without a database, a factory or an actor.
int LiveActor(lua_State* L)
{
    const char* file = luaL_checkstring(L, 2);
    lsnActorPtr actor;
    if (lsnDBPrototype::s_HasInstance() && lsnFactory::s_HasInstance())
        actor = lsnFactory::s_GetInstance()->SpawnFromHandle(lsnDBPrototype::s_GetInstance()->Resolve(file));
    if (actor)
    {
        ProbeState().m_vActors.push_back(actor);
        lua_pushlightuserdata(L, actor.get());
    }
    else
        lua_pushnil(L);
    return 1;
}

// Test:LiveRelease(actor): the probe's handle of the actor let go.
int LiveRelease(lua_State* L)
{
    const void* pointer = lua_touserdata(L, 2);
    std::vector<lsnActorPtr>& actors = ProbeState().m_vActors;
    actors.erase(std::remove_if(actors.begin(), actors.end(),
                                [pointer](const lsnActorPtr& actor) { return actor.get() == pointer; }),
                 actors.end());
    return 0;
}

// Test:LiveBound(f): the Lua types of the C function's first two bound values, whether the
// second is the game's live table object, and whether it has a third.
int LiveBound(lua_State* L)
{
    luaL_checktype(L, 2, LUA_TFUNCTION);
    const char* first = lua_getupvalue(L, 2, 1);
    lua_pushstring(L, first ? luaL_typename(L, -1) : "none");
    if (first)
        lua_remove(L, -2);
    const char* second = lua_getupvalue(L, 2, 2);
    const void* object = second ? lua_touserdata(L, -1) : nullptr;
    lua_pushstring(L, second ? luaL_typename(L, -1) : "none");
    if (second)
        lua_remove(L, -2);
    bool isLive = false;
    if (ascScriptManager* scripts = dynamic_cast<ascScriptManager*>(csScriptManager::s_FindInstance()))
        for (ascScriptBaseAPI* api : scripts->GetScriptApis())
            if (dynamic_cast<ascLiveAPI*>(api))
                isLive = isLive || object == static_cast<csScriptTarget*>(api);
    lua_pushboolean(L, isLive ? 1 : 0);
    const char* third = lua_getupvalue(L, 2, 3);
    if (third)
        lua_pop(L, 1);
    lua_pushboolean(L, third ? 1 : 0);
    return 4;
}

// Test:LiveForged(): a pointer to memory that holds no actor.
int LiveForged(lua_State* L)
{
    static char s_Bytes[512] = {};
    lua_pushlightuserdata(L, s_Bytes);
    return 1;
}

std::string MissionNames(const std::vector<lsmMission*>& list)
{
    std::string out;
    for (const lsmMission* mission : list)
    {
        const std::string name = mission->GetDefinition()->GetName().c_str();
        out += (out.empty() ? "" : ",") + name.substr(name.find_last_of('/') + 1);
    }
    return out;
}

// Test:LiveMissions(): "list 0|list 1|queue", each the definitions' file titles joined by ",";
// nil without the mission manager.
int LiveMissions(lua_State* L)
{
    const lsmMissionLists* lists =
        lsmMissionManager::s_HasInstance() ? lsmMissionManager::s_GetInstance()->GetMissions() : nullptr;
    const std::vector<lsmMission*>* queue = lsmMission::s_GetQueue();
    if (!lists || !queue)
    {
        lua_pushnil(L);
        return 1;
    }
    const std::string text = MissionNames((*lists)[0]) + "|" + MissionNames((*lists)[1]) + "|" + MissionNames(*queue);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Test:LiveProcessMissions(): the mission manager's frame step (queued missions into lists).
int LiveProcessMissions(lua_State*)
{
    if (lsmMissionManager::s_HasInstance())
        lsmMissionManager::s_GetInstance()->Process(cglTimeDesc());
    return 0;
}

// Test:LiveReports(): queued and published report counts; -1 each without their lists.
int LiveReports(lua_State* L)
{
    const std::vector<lsmReport*>* queue = lsmReport::s_GetQueue();
    const std::vector<lsmReport*>* published =
        lsmReportManager::s_HasInstance() ? lsmReportManager::s_GetInstance()->GetPublished() : nullptr;
    lua_pushnumber(L, queue ? (double)queue->size() : -1.0);
    lua_pushnumber(L, published ? (double)published->size() : -1.0);
    return 2;
}

std::string ReportEntries(const std::vector<lsmReport*>& list)
{
    std::string out;
    for (const lsmReport* report : list)
    {
        const std::string name = report->GetDefinition() ? report->GetDefinition()->GetName().c_str() : "?";
        const s32 priority = report->GetDefinition() ? report->GetDefinition()->GetPriority() : 0;
        out += (out.empty() ? "" : ",") + name.substr(name.find_last_of('/') + 1) + ":" + std::to_string(priority) +
               ":" + std::to_string(report->GetPersistance());
    }
    return out;
}

// Test:LiveReportList(): the queued and the published reports, each list "file:priority:turns
// left" joined by ","; nil without the lists.
int LiveReportList(lua_State* L)
{
    const std::vector<lsmReport*>* queue = lsmReport::s_GetQueue();
    const std::vector<lsmReport*>* published =
        lsmReportManager::s_HasInstance() ? lsmReportManager::s_GetInstance()->GetPublished() : nullptr;
    if (!queue || !published)
    {
        lua_pushnil(L);
        return 1;
    }
    const std::string queued = ReportEntries(*queue);
    const std::string shown = ReportEntries(*published);
    lua_pushlstring(L, queued.data(), queued.size());
    lua_pushlstring(L, shown.data(), shown.size());
    return 2;
}

// Test:LiveFollow(actor): a behaviour moving the actor (one the probe spawned) becomes the selection (nil actor:
// the selection cleared); true when the selection manager follows it.
int LiveFollow(lua_State* L)
{
    void* pointer = lua_touserdata(L, 2);
    bool followed = false;
    if (lsmSelectionManager::s_HasInstance())
    {
        lsmSelectionManager* selection = lsmSelectionManager::s_GetInstance();
        LiveProbeState& state = ProbeState();
        const auto held = std::find_if(state.m_vActors.begin(), state.m_vActors.end(),
                                       [pointer](const lsnActorPtr& actor) { return actor.get() == pointer; });
        if (held != state.m_vActors.end())
        {
            state.m_pBehaviour = std::make_shared<lsnBehaviour>();
            state.m_pBehaviour->SetActor(*held);
        }
        else
            state.m_pBehaviour.reset();
        selection->SetSelection(state.m_pBehaviour);
        followed = selection->GetSelectedActor().get() == pointer && pointer;
        if (!state.m_pBehaviour)
            selection->SetSelection(std::weak_ptr<lsnBehaviour>());
    }
    lua_pushboolean(L, followed ? 1 : 0);
    return 1;
}

// Test:LiveGem(): the traffic controller's gem name (nil without one).
int LiveGem(lua_State* L)
{
    if (!lsnTraficController::s_HasInstance())
    {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, lsnTraficController::s_GetInstance()->GetGemName().c_str());
    return 1;
}
// Test:LiveSwitch(code, updates): the bloc tree of the "code" text (its first bloc a SWITCH)
// started and updated that many times; the switch's current case then, nil when the text
// gives no switch or there is no switch stack.
int LiveSwitch(lua_State* L)
{
    const char* code = luaL_checkstring(L, 2);
    const int updates = (int)luaL_checknumber(L, 3);
    bool made = false;
    u32 current = 0;
    {
        oxXML document;
        lenBlocDefinition root(lenEBlocType_DEFINITION);
        if (lenBloc_Switch::s_GetSwitchStack() && document.Parse(code) && document.GetFirstChild() &&
            root.SerializeXML(document.GetFirstChild(), false) && root.GetChildCount() > 0 &&
            root.GetChild(0)->GetType() == lenEBlocType_SWITCH)
        {
            lenBloc* bloc = lenBloc::s_Create(lenEBlocType_SWITCH, root.GetChild(0));
            if (lenBloc_Switch* running = dynamic_cast<lenBloc_Switch*>(bloc))
            {
                running->Start(nullptr);
                for (int i = 0; i < updates; ++i)
                    running->Update(cglTimeDesc());
                current = running->GetCurrentCase();
                made = true;
            }
            lenBloc::s_Destroy(bloc);
        }
    }
    if (made)
        lua_pushnumber(L, current);
    else
        lua_pushnil(L);
    return 1;
}
// Test:LiveFactors(): the traffic sampler's capacity, sampling and autofill factors; nil
// without a sampler.
int LiveFactors(lua_State* L)
{
    if (!lsnTraficSampler::s_HasInstance())
    {
        lua_pushnil(L);
        return 1;
    }
    const lsnTraficSampler* sampler = lsnTraficSampler::s_GetInstance();
    lua_pushnumber(L, sampler->m_fCapacity);
    lua_pushnumber(L, sampler->m_fSampling);
    lua_pushnumber(L, sampler->m_fAutofill);
    return 3;
}
} // namespace

void ascRegisterChatLiveProbes(LuaPlus::LuaObject& meta)
{
    meta.Register("ChatCounter", &ChatCounter);
    meta.Register("ChatBuffer", &ChatBuffer);
    meta.Register("ChatEncodeFresh", &ChatEncodeFresh);
    meta.Register("ChatZlib", &ChatZlib);
    meta.Register("LiveActor", &LiveActor);
    meta.Register("LiveRelease", &LiveRelease);
    meta.Register("LiveBound", &LiveBound);
    meta.Register("LiveForged", &LiveForged);
    meta.Register("LiveMissions", &LiveMissions);
    meta.Register("LiveProcessMissions", &LiveProcessMissions);
    meta.Register("LiveReports", &LiveReports);
    meta.Register("LiveReportList", &LiveReportList);
    meta.Register("LiveFollow", &LiveFollow);
    meta.Register("LiveGem", &LiveGem);
    meta.Register("LiveSwitch", &LiveSwitch);
    meta.Register("LiveFactors", &LiveFactors);
}
