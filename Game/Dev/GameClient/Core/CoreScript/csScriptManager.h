#pragma once
// Owner of the game's Lua state and the registry through which native objects
// become Lua tables. Lua's memory goes through the core memory manager (pool 9
// "_LUA"); chunks run through csLuaState, which logs failures. Two queues (files
// and chunks) run at the next update.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "csScriptTarget.h"
#include "oxString.h"
#include "oxVector.h"

class csLuaState;
class csScriptDoc;
class csTrafficObject;
class lsnSaynete;
struct lua_State;

class csScriptManager : public cmBaseManager, public csScriptTarget, public cmManagerInstance<csScriptManager>
{
public:
    static constexpr const char* s_szInstanceName = "csScriptManager";
    static constexpr const char* s_szInstanceModule = "SCRIPT";

    csScriptManager();
    ~csScriptManager() override;

    // Base Init, then the state, the panic handler, the LOG_ globals, help,
    // GetCurrentSayneteEntity, the documentation, the ScriptManager table and the
    // netapi and lxp modules; false (nothing else done) when the state cannot be made.
    bool Init() override;
    // Deletes the documentation and closes the state, then the base Exit.
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    // Runs "NETWORK:Disconnect()", then the base Stop.
    bool Stop() override;
    // Runs the queued files, then the queued chunks; entries queued meanwhile run
    // in the same pass.
    virtual bool ProcessPending();

    // Publishes the object as the Lua table of that name (and its Meta table).
    void RegisterObject(const char* name, csScriptTarget* object);
    void UnregisterObject(const char* name);

    // Runs a chunk that came from outside (a saved city) protected, in an
    // environment of its own: reads see the globals except the ones that reach
    // files, processes, the debugger or code loading; writes stay in that
    // environment. Past instructionLimit Lua instructions it is stopped. False
    // with the reason in error when it did not load, failed or was stopped.
    bool RunSandboxed(const char* text, u32 length, const char* chunkName, u32 instructionLimit, oxString* error);
    // Globals a sandboxed chunk never sees.
    static bool s_IsSandboxBlocked(const char* name);

    void QueueFile(const oxString& path);
    void QueueString(const oxString& chunk);

    csScriptDoc* GetScriptDoc() const { return m_pScriptDoc; }
    // Null before Init and after Exit.
    csLuaState* GetLuaState() const { return m_pLuaState; }

    // The saynete whose Lua code runs (set by the live scenes around the call).
    void SetCurrentSaynete(lsnSaynete* saynete) { m_pCurrentSaynete = saynete; }
    lsnSaynete* GetCurrentSaynete() const { return m_pCurrentSaynete; }
    // The entity of the current saynete through the saynete entry of cglLinks;
    // null when no saynete runs or the entry is empty.
    void* GetCurrentSayneteEntity() const;

    // The traffic object whose traffic bloc runs its Lua condition; null at every other time.
    // Traffic blocs set it through csScopedTrafficObject around the condition's call.
    csTrafficObject* GetCurrentTrafficObject() const { return m_pCurrentTrafficObject; }
    void SetCurrentTrafficObject(csTrafficObject* object) { m_pCurrentTrafficObject = object; }

    // ScriptManager:LOG_CUSTOM(text, number): arguments are checked, nothing more.
    void LogCustom(const char* text, s32 value);

    // Lua allocation function over the core memory manager.
    static void* LuaAlloc(void* user, void* block, size_t oldSize, size_t newSize);

    // The log text of the arguments of a LOG_ call, as the log gets it.
    const oxString& BuildLogText(lua_State* L);

protected:
    csLuaState* m_pLuaState = nullptr;

private:
    void LogFromLua(lua_State* L, s32 type);
    static int LuaLogInfo(lua_State* L);
    static int LuaLogWarning(lua_State* L);
    static int LuaLogError(lua_State* L);
    static int LuaLogErrorBuild(lua_State* L);
    static int LuaHelp(lua_State* L);
    static int LuaGetCurrentSayneteEntity(lua_State* L);

    oxString m_sLogPiece;
    oxString m_sLogText;
    oxVString m_vPendingFiles;
    csScriptDoc* m_pScriptDoc = nullptr;
    oxVString m_vPendingStrings;
    lsnSaynete* m_pCurrentSaynete = nullptr;
    csTrafficObject* m_pCurrentTrafficObject = nullptr;
};

// Makes the object the script manager's current traffic object for the scope's life (a traffic
// bloc's condition call) and puts the one before it back when the scope ends. Without a script
// manager it does nothing.
class csScopedTrafficObject
{
public:
    explicit csScopedTrafficObject(csTrafficObject* object);
    ~csScopedTrafficObject();
    csScopedTrafficObject(const csScopedTrafficObject&) = delete;
    csScopedTrafficObject& operator=(const csScopedTrafficObject&) = delete;

private:
    csScriptManager* m_pScripts = nullptr;
    csTrafficObject* m_pPrevious = nullptr;
};
