/*
 * Runs the game's Lua state from creation to close: it sets up the allocator, guard, globals and
 * modules, shows native objects to scripts as tables, and runs the files and chunks that other
 * code queues. Init does the set-up in a fixed order, ProcessPending takes over changed limits and
 * drains the queues, and Exit tears the state down so that a later Init can make a new one. The
 * functions behind the script globals look the manager up by its instance, as Lua hands them no
 * object. Outside chunks take a separate path, RunSandboxed, with their own environment and limit.
 */
#include "csScriptManager.h"

#include "LuaPlus.h"
#include "cbPools.h"
#include "cglLinks.h"
#include "csLuaState.h"
#include "csScriptDispatch.h"
#include "csScriptDoc.h"
#include "csScriptGuard.h"
#include "csScriptPattern.h"
#include "csScriptSandbox.h"
#include "netlib_lua.h"
#include "oxLog.h"
#include "oxMem.h"

#include <cstring>

namespace
{
// Lua calls this for an error raised with no protected call around it; stock Lua ends the process
// once it returns. The value on top need not be a string, hence the null check.
int LuaPanic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    OX_ERROR_BUILD("SCRIPT", "PANIC: unprotected error in call to Lua API (%s)", message ? message : "");
    return 0;
}

// Opens netapi (after the network start-up seam) inside a protected call: the
// full module when the opener entry is filled, else the empty table.
int OpenModules(lua_State* L)
{
    const cglLinks::NetapiOpenFn open = cglLinks::s_Get().m_pfnNetapiOpen;
    lua_pushcfunction(L, open ? open : &luaopen_netapi);
    lua_call(L, 0, 0);
    return 0;
}
} // namespace

csScriptManager::csScriptManager()
{
    m_sLogPiece.Reserve(4096);
    m_sLogText.Reserve(4096);
    // States made from now on allocate through the core memory manager.
    // A new state: the surface record starts anew with it.
    csScriptDispatch::ClearSurface();
    LuaState::SetDefaultAllocFunction(&csScriptManager::LuaAlloc, this);
}

csScriptManager::~csScriptManager()
{
    if (m_pScriptDoc)
    {
        OX_DELETE(m_pScriptDoc);
        m_pScriptDoc = nullptr;
    }
    if (m_pLuaState)
    {
        OX_DELETE(m_pLuaState);
        m_pLuaState = nullptr;
    }
}

// Follows Lua's allocator contract: size 0 frees and returns null, while null for another size
// means failure and leaves the old block valid. The total therefore changes only after OX_REALLOC
// has succeeded: growing a block from 32 to 64 bytes asks s_Admit(32, 64) first and books
// s_Account(32, 64) last. The user pointer is ignored.
void* csScriptManager::LuaAlloc(void*, void* block, size_t oldSize, size_t newSize)
{
    // Lua gives the old size of a block it had (0 for a new one); the guard keeps the total.
    const size_t had = block ? oldSize : 0;
    if (newSize == 0)
    {
        if (block)
            OX_FREE(block);
        csScriptGuard::s_Account(had, 0);
        return nullptr;
    }
    if (block && oldSize == newSize)
        return block;
    // Past the scripts' memory bound the running entry gets no more (Lua raises its memory error).
    if (!csScriptGuard::s_Admit(had, newSize))
        return nullptr;
    void* moved = OX_REALLOC(block, newSize, E_POOL_LUA);
    if (moved)
        csScriptGuard::s_Account(had, newSize);
    return moved;
}

bool csScriptManager::Init()
{
    const bool result = cmBaseManager::Init();
    if (m_pLuaState)
        return result; // a second Init keeps the running state

    // A new state: the surface record starts anew with it.
    csScriptDispatch::ClearSurface();
    LuaState::SetDefaultAllocFunction(&csScriptManager::LuaAlloc, this);
    LuaState* state = LuaState::Create(true, false);
    if (!state)
        return false;
    state->AtPanic(&LuaPanic);
    // Comes before any script or thread exists: a thread takes the counting hook from the state it
    // is made from, so one made earlier would run uncounted.
    csScriptGuard::s_Install(state->GetCState());
    m_pLuaState = OX_NEW(E_POOL_APPLI) csLuaState(state);
    try
    {
        LuaObject globals = state->GetGlobals();
        globals.Register("LOG_INFO", &LuaLogInfo);
        globals.Register("LOG_WARNING", &LuaLogWarning);
        globals.Register("LOG_ERROR", &LuaLogError);
        globals.Register("LOG_ERROR_BUILD", &LuaLogErrorBuild);
        globals.Register("help", &LuaHelp);
        globals.Register("GetCurrentSayneteEntity", &LuaGetCurrentSayneteEntity);
    }
    catch (const LuaException& e)
    {
        m_pLuaState->ReportException(e);
    }

    // Has to exist before RegisterObject, which enters the table in it only when it is there;
    // AddFunction below uses it without a check.
    m_pScriptDoc = OX_NEW(E_POOL_APPLI) csScriptDoc();

    RegisterObject("ScriptManager", this);
    try
    {
        LuaObject meta = state->GetGlobal("MetaScriptManager");
        csScriptDispatch::RegisterMethod(meta, "LOG_CUSTOM", &csScriptManager::LogCustom);
    }
    catch (const LuaException& e)
    {
        m_pLuaState->ReportException(e);
    }
    m_pScriptDoc->AddFunction("ScriptManager", "LOG_CUSTOM", "");

    // The network start-up entry of cglLinks runs before the modules open.
    if (const cglLinks::NetworkStartupFn startup = cglLinks::s_Get().m_pfnNetworkStartup)
        startup();
    lua_State* L = state->GetCState();
    // A failure is reported and its message popped, and Init goes on; the return value stays that
    // of the base Init.
    if (csScriptGuard::s_ProtectedCCall(L, &OpenModules, nullptr) != 0)
    {
        m_pLuaState->ReportError(LUA_ERRRUN);
        lua_pop(L, 1);
    }
    if (luaplus_openlxp(L) != 0)
        OX_ERROR("SCRIPT", "%s", "The lxp module could not be opened");
    // Last: every library function the sandbox wraps is in place.
    csScriptPattern::s_Install(L);
    csScriptSandbox::s_Install(L);
    return result;
}

bool csScriptManager::Exit()
{
    // Both pointers are cleared after the delete, so the destructor, which repeats these steps,
    // finds nothing left, and a later Init makes a new state.
    if (m_pScriptDoc)
    {
        OX_DELETE(m_pScriptDoc);
        m_pScriptDoc = nullptr;
    }
    if (m_pLuaState)
    {
        OX_DELETE(m_pLuaState);
        m_pLuaState = nullptr;
    }
    return cmBaseManager::Exit();
}

bool csScriptManager::Ignite(const cmIgniteContext& context)
{
    cmBaseManager::Ignite(context);
    m_pCurrentSaynete = nullptr;
    m_pCurrentTrafficObject = nullptr;
    return true;
}

bool csScriptManager::Stop()
{
    if (m_pLuaState)
        m_pLuaState->DoString("NETWORK:Disconnect()");
    m_pCurrentSaynete = nullptr;
    m_pCurrentTrafficObject = nullptr;
    cmBaseManager::Stop();
    return true;
}

bool csScriptManager::ProcessPending()
{
    // Settings changed during the last frame bound the scripts from this one on.
    csScriptGuard::s_RefreshLimits();
    if (!m_pLuaState)
        return true;
    // Copies: a script may queue more and move the entries.
    for (size_t i = 0; i < m_vPendingFiles.size(); ++i)
    {
        const oxString path = m_vPendingFiles[i];
        m_pLuaState->DoFile(path);
    }
    m_vPendingFiles.clear();
    // The size is read again each round, so a chunk queued by a file above or by a chunk here
    // still runs in this pass. A file queued by one of these chunks waits for the next pass.
    for (size_t i = 0; i < m_vPendingStrings.size(); ++i)
    {
        const oxString chunk = m_vPendingStrings[i];
        m_pLuaState->DoStringRef(chunk);
    }
    m_vPendingStrings.clear();
    return true;
}

void csScriptManager::QueueFile(const oxString& path) { m_vPendingFiles.push_back(path); }
void csScriptManager::QueueString(const oxString& chunk) { m_vPendingStrings.push_back(chunk); }

// Registering "ScriptManager" makes two globals: MetaScriptManager, whose __index is itself, and
// ScriptManager, which has it as metatable. ScriptManager:LOG_CUSTOM is thus missed in the
// object's table and found in the Meta table. The native pointer sits in __object as light
// userdata, so Lua neither owns the object nor keeps it alive. Without a state the call does
// nothing, so it has to come after Init has made one.
void csScriptManager::RegisterObject(const char* name, csScriptTarget* object)
{
    if (!m_pLuaState || !name)
        return;
    csScriptTarget::s_Add(object);
    oxString metaName("Meta");
    metaName += name;
    try
    {
        LuaObject globals = m_pLuaState->GetLuaState()->GetGlobals();
        LuaObject meta = globals.CreateTable(metaName.c_str());
        meta.SetObject("__index", meta);
        LuaObject table = globals.CreateTable(name);
        table.SetLightUserData("__object", object);
        table.SetMetaTable(meta);
        csScriptDispatch::NoteTable(meta, name);
    }
    catch (const LuaException& e)
    {
        m_pLuaState->ReportException(e);
    }
    if (m_pScriptDoc)
        m_pScriptDoc->AddTable(name);
}

void csScriptManager::UnregisterObject(const char* name)
{
    if (!m_pLuaState || !name)
        return;
    oxString metaName("Meta");
    metaName += name;
    try
    {
        LuaObject globals = m_pLuaState->GetLuaState()->GetGlobals();
        globals.SetNil(metaName.c_str());
        globals.SetNil(name);
    }
    catch (const LuaException& e)
    {
        m_pLuaState->ReportException(e);
    }
    csScriptDispatch::NoteTableRemoved(name);
    if (m_pScriptDoc)
        m_pScriptDoc->RemoveTable(name);
}

void* csScriptManager::GetCurrentSayneteEntity() const
{
    const cglLinks::SayneteEntityFn entity = cglLinks::s_Get().m_pfnSayneteEntity;
    if (!m_pCurrentSaynete || !entity)
        return nullptr;
    return entity(m_pCurrentSaynete);
}

void csScriptManager::LogCustom(const char*, s32) {}

// Joins the arguments in order with nothing between them: LOG_ERROR("x=", 3) gives "x=3.000000".
// Nil, booleans, tables and functions become the incorrect-argument text and raise no error. The
// result is a member that the next call overwrites.
const oxString& csScriptManager::BuildLogText(lua_State* L)
{
    m_sLogText.Clear();
    const int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i)
    {
        switch (luaplus_type(L, i))
        {
        case LUA_TWSTRING:
        {
            const std::string text = luaplus_wtoutf8(lua_towstring(L, i), lua_wstrlen(L, i));
            m_sLogPiece = text.c_str();
            break;
        }
        case LUA_TNUMBER:
            m_sLogPiece.Format("%f", lua_tonumber(L, i));
            break;
        case LUA_TSTRING:
            m_sLogPiece = lua_tostring(L, i);
            break;
        default:
            m_sLogPiece = " <<incorrect argument>> ";
            break;
        }
        m_sLogText += m_sLogPiece;
    }
    return m_sLogText;
}

void csScriptManager::LogFromLua(lua_State* L, s32 type)
{
    if (type == oxLogType_INFO)
        return;
    BuildLogText(L);
    if (type == oxLogType_WARNING)
        return;
    // A script that came with data reports its build errors as errors: it never ends the game.
    if (type == oxLogType_ERROR || csScriptSandbox::s_IsDataCall(L))
        OX_ERROR("LUA", "%s", m_sLogText.c_str());
    else
        OX_ERROR_BUILD("LUA", "%s", m_sLogText.c_str());
}

// The globals raise nothing: they only read the stack and log.
int csScriptManager::LuaLogInfo(lua_State*)
{
    s_FindInstance();
    return 0;
}

int csScriptManager::LuaLogWarning(lua_State* L)
{
    if (csScriptManager* self = s_FindInstance())
        self->LogFromLua(L, oxLogType_WARNING);
    return 0;
}

int csScriptManager::LuaLogError(lua_State* L)
{
    if (csScriptManager* self = s_FindInstance())
        self->LogFromLua(L, oxLogType_ERROR);
    return 0;
}

int csScriptManager::LuaLogErrorBuild(lua_State* L)
{
    if (csScriptManager* self = s_FindInstance())
        self->LogFromLua(L, oxLogType_ERROR_BUILD);
    return 0;
}

int csScriptManager::LuaHelp(lua_State*)
{
    if (csScriptManager* self = s_FindInstance())
        if (self->m_pScriptDoc)
            self->m_pScriptDoc->Dump();
    return 0;
}

// Returns one value in every case; with no current saynete it is a light userdata holding null,
// which Lua counts as true, unlike nil.
int csScriptManager::LuaGetCurrentSayneteEntity(lua_State* L)
{
    csScriptManager* self = s_FindInstance();
    lua_pushlightuserdata(L, self ? self->GetCurrentSayneteEntity() : nullptr);
    return 1;
}

namespace
{
// Names that open files, run processes, inspect or replace environments, or load code.
const char* const kSandboxBlocked[] = {
    "os",       "io",         "debug", "package", "require", "module",     "dofile",
    "loadfile", "loadstring", "load",  "setfenv", "getfenv", "FileSystem", "MetaFileSystem",
};

// __index of a sandbox environment: the real globals minus the blocked names.
int SandboxIndex(lua_State* L)
{
    // Lua gets here only for a name the chunk's own environment lacks. The type test comes before
    // lua_tostring, which would turn a number key into a string in place.
    if (lua_type(L, 2) == LUA_TSTRING && csScriptManager::s_IsSandboxBlocked(lua_tostring(L, 2)))
    {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    return 1;
}
} // namespace

// The comparison is exact and case-sensitive. Hiding a registered object takes both of its names
// in the list, as with FileSystem and MetaFileSystem, because RegisterObject publishes the two as
// globals.
bool csScriptManager::s_IsSandboxBlocked(const char* name)
{
    if (!name)
        return false;
    for (const char* blocked : kSandboxBlocked)
        if (std::strcmp(blocked, name) == 0)
            return true;
    return false;
}

bool csScriptManager::RunSandboxed(const char* text, u32 length, const char* chunkName, u32 instructionLimit,
                                   oxString* error)
{
    if (error)
        error->Clear();
    lua_State* L = m_pLuaState ? m_pLuaState->GetCState() : nullptr;
    if (!L || !text)
    {
        if (error)
            *error = "no Lua state";
        return false;
    }
    // The ways out below go back to this top, so the caller's stack is as it was whatever the
    // chunk left. Error texts are taken first, since Lua may collect a string once it is off the
    // stack.
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, text, length, chunkName ? chunkName : "=sandbox") != 0)
    {
        if (error)
            *error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "load failed";
        lua_settop(L, top);
        return false;
    }
    // Its own environment, reading through the filter; _G names the environment itself.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushcclosure(L, &SandboxIndex, 1);
    lua_setfield(L, -2, "__index");
    // With __metatable set to false, getmetatable returns false to the chunk and setmetatable
    // fails, so the chunk cannot swap the filter through them.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "_G");
    // Pops the environment and leaves the chunk on top, ready to be called.
    lua_setfenv(L, -2);

    csScriptGuard::EStop stop = csScriptGuard::E_STOP_NONE;
    // Limit 0 would mean the setting's limit to s_ProtectedCall, so a caller's 0 becomes 1, the
    // smallest limit. Inside another entry the budget left there still applies when it is smaller.
    const int status = csScriptGuard::s_ProtectedCall(L, 0, 0, 0, instructionLimit ? instructionLimit : 1, &stop);
    if (status != 0)
    {
        if (error)
        {
            if (stop != csScriptGuard::E_STOP_NONE)
                *error = csScriptGuard::s_StopText(stop);
            else
                *error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
        }
        lua_settop(L, top);
        return false;
    }
    lua_settop(L, top);
    return true;
}

csScopedTrafficObject::csScopedTrafficObject(csTrafficObject* object) : m_pScripts(csScriptManager::s_FindInstance())
{
    if (!m_pScripts)
        return;
    // Keeping the earlier object lets scopes nest: with A current, an inner scope for B sets B and
    // gives A back at its end. The destructor uses the same manager, which has to outlive the
    // scope.
    m_pPrevious = m_pScripts->GetCurrentTrafficObject();
    m_pScripts->SetCurrentTrafficObject(object);
}

csScopedTrafficObject::~csScopedTrafficObject()
{
    if (m_pScripts)
        m_pScripts->SetCurrentTrafficObject(m_pPrevious);
}
