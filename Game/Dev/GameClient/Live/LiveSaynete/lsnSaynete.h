#pragma once
// A running saynete: binds an actor to each slot of its definition's map, builds its bloc program
// from the code definition, waits until every motion the program plays is loaded and then steps
// the program once a frame until it finishes. Binding failures are retried after 2 seconds of
// real time; a scene that finishes or cannot be built ends DEAD, and its owner releases it.
// Many scenes can be queued with DeferFrameUpdate and stepped in one pass by s_PostProcess.
#include <functional>
#include <memory>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "cglTimeDesc.h"
#include "clSimpleton.h"
#include "lenBlocScene.h"
#include "lsnActorAttachements.h"
#include "mmTransform.h"
#include "oxCriticalSection.h"
#include "oxString.h"

class ceEntity;
namespace LuaPlus
{
class LuaObject;
}
struct lua_State;
class lenBloc;
class lsnMapEntry;
class lsnReMapDefinition;
class lsnSayneteDefinition;
class sltLayoutEntryBinding;
class sltLayoutInstance;

typedef std::shared_ptr<lsnSayneteDefinition> lsnSayneteDefinitionPtr;

class lsnSaynete : public clSimpleton, public lenBlocScene
{
public:
    enum EState : s32
    {
        EState_UNDEFINED = 0,
        EState_START = 1,
        EState_RETRY = 2,
        EState_COMPILE = 3,
        EState_COMPILECODE = 4,
        EState_RUN = 5,
        EState_DEAD = 6,
    };
    enum : u32
    {
        E_FLAG_DEATH_SEEN = 1u,
        E_FLAG_QUEUED = 2u,
    };
    // Real seconds a failed binding waits before the next attempt.
    static constexpr f32 s_fRetryDelay = 2.0f;
    // Room the deferred list is made with.
    static constexpr u32 s_uDeferredRoom = 128;
    static constexpr const char* s_szNullActor = "[NULLACTOR]";

    // One slot of the map: its entry (in the definition), the bound actor and the reference a
    // remap set (an entry ID of the hosting layout, or "[NULLACTOR]").
    struct Binding
    {
        const lsnMapEntry* m_pEntry = nullptr;
        lsnActorPtr m_pActor;
        oxString m_sReference;
    };

    lsnSaynete();
    ~lsnSaynete() override;
    lsnSaynete(const lsnSaynete&) = delete;
    lsnSaynete& operator=(const lsnSaynete&) = delete;

    // Setup and Start on the instance (a new one when null); null for an empty definition or a
    // step that refused, the instance then stepped down and freed.
    static lsnSaynete* s_Create(const lsnSayneteDefinitionPtr& definition, lsnSaynete* instance = nullptr);
    // The definition the saynete database resolves for the name; null when it has none.
    static lsnSaynete* s_Create(const char* name, lsnSaynete* instance);
    // A definition the caller keeps alive itself (never deleted through the scene).
    static lsnSaynete* s_Create(lsnSayneteDefinition* definition);
    // Steps the scene down from its stage and deletes it; null is ignored.
    static void s_Destroy(lsnSaynete* scene);

    using clSimpleton::Init;
    // The Init step, then the definition kept and the Lua object made.
    virtual bool Setup(const lsnSayneteDefinitionPtr& definition);
    // START, one empty binding per map entry.
    bool Start() override;
    // The Lua table dropped, then the step.
    bool Shutdown() override;
    // Out of the deferred list, Lua object freed, motion connections cut, program released, then
    // the step.
    bool Destroy() override;

    void SetTransform(const mmTransform& transform) { m_Transform = transform; }
    const mmTransform& GetTransform() const override { return m_Transform; }
    void SetEntity(ceEntity* entity) { m_pEntity = entity; }
    ceEntity* GetEntity() const override { return m_pEntity; }
    // The actor bound to the first slot whose id equals slotId without case; nothing for an
    // empty or unknown id.
    void SetBinding(const char* slotId, const lsnActorPtr& actor);
    // Each remapped slot takes the remap's reference when it names an entry ID (without case) of
    // the hosting layouts, looked up from the scene's own entry outwards, or is "[NULLACTOR]";
    // anything else changes nothing, silently.
    void ReMap(const lsnReMapDefinition* remap, const sltLayoutInstance* layouts,
               const sltLayoutEntryBinding* ownEntry);
    // Each remapped slot takes the source scene's actor of the named slot, or "[NULLACTOR]";
    // an id naming no slot here is an Error.
    void ReMap(const lsnReMapDefinition* remap, const lsnSaynete* source);
    lsnActorPtr GetActor(const char* slotId) const override;
    lsnSayneteDefinitionPtr GetDefinition() const { return m_pDefinition; }
    // The current state kept as the previous one, then the given one.
    void SetState(EState state);
    EState GetState() const { return m_eState; }
    EState GetPreviousState() const { return m_ePreviousState; }
    u32 GetFlags() const { return m_uFlags; }
    f32 GetRetryTimer() const { return m_fRetryTimer; }
    const std::vector<Binding>& GetBindings() const { return m_vBindings; }
    const lenBloc* GetProgram() const { return m_pProgram; }

    // One step of the run state machine; the state after it.
    EState FrameUpdate(const cglTimeDesc& time);
    // Queues the scene for this frame's post-process (once; never after its death was seen).
    EState DeferFrameUpdate();
    // Every queued scene stepped once, in queue order; the queue emptied.
    static void s_PostProcess(const cglTimeDesc& time);
    // A finished program reset and run again; the death-seen flag stays.
    void Resume();

    // The motion loader's report: the first pending motion of that name (without case) and its
    // connection removed, under the scene's lock. Any thread.
    void OnMotionLoaded(const oxString& name);
    // The motions the program still waits for (a copy taken under the lock).
    std::vector<oxString> GetPendingMotions() const;

    // True: a new table in the script manager's Lua state with "pReference" (the scene), an
    // empty "map", the global "saynete" as its metatable and "GetEntity"; false (ErrorBuild)
    // without the global. False: "pReference" set to nil, then the table dropped, so a table a
    // script kept never reaches the freed scene.
    virtual bool LuaBind(bool bind);
    // saynete[function](scene table, arguments...), the arguments described by the format's
    // letters (b, d/f, i/n, u, l, s/z, o as the script manager's calls read them); the letters
    // after ':' are its results, stored through the pointers that follow the arguments (b bool,
    // d/f f32, i/n s32, u u32, s/z oxString), a nil result leaving its output unchanged. Nothing
    // without a Lua state, a table or such a function. Lua errors are logged.
    void CallScript(const char* function, const char* format, ...);
    LuaPlus::LuaObject* GetLuaObject() const override { return m_pLuaObject; }
    lsnSaynete* GetScriptScene() override { return this; }

    // The richness level of a weight list and a draw r in [0, 1 + sum - 1]: the number (from 1)
    // of the first level whose running sum of weights exceeds r; 0 when none does (r the last
    // value of the range, or every weight 0).
    static s32 s_LevelOfDraw(const std::vector<s32>& weights, u32 r);
    // One draw of the live random source over the weights (negative ones count as 0); 0
    // without the source.
    static s32 s_DrawRichnessLevel(const std::vector<s32>& weights);
    // The query for a private-layout actor's prototype: a file path with the extension "class"
    // or "actor" (without case), or a prototype holding "Wealth", unchanged (false); any other
    // prototype followed by ";/Wealth==R" and the level (true).
    static bool s_MakeRichnessQuery(const oxString& prototype, s32 level, oxString& query);
    // One weight per richness level of the culture manager (none without it): the owner's
    // citizen-home value of the level, else its budget agent's, times 100 and truncated; negative
    // values and an owner with neither give 0.
    static std::vector<s32> s_GetRichnessWeights(const ceEntity* owner);
    // The display-node flag a pedestrian spawned below the terrain gets.
    static constexpr u8 s_uBelowTerrainFlag = 4;

    // The saynete manager makes and deletes the deferred list.
    static void s_CreateDeferredSaynetes(u32 room);
    static void s_DestroyDeferredSaynetes();
    static const std::vector<lsnSaynete*>* s_GetDeferredSaynetes() { return ms_pCtDeferredSaynetes; }

protected:
    void fsm_Compile();
    void fsm_CompileCode();
    bool HasPendingMotions() const;
    // The current layout of the owner's layouts component; null without one.
    const sltLayoutInstance* HostingLayout() const;
    // The entry of the layout that holds this scene; null when none does.
    const sltLayoutEntryBinding* FindOwnEntry(const sltLayoutInstance& layout) const;
    // A scene actor of the factory for the prototype at the placement: a bare prototype is asked
    // with the drawn richness level first, then unchanged; empty without a factory or a match.
    lsnActorPtr SpawnForSlot(const oxString& prototype, const mmTransform& placement) const;
    // The richness level of an actor spawned for the owner: 1 without owner, else one draw
    // over its weights.
    s32 DrawSpawnLevel() const;
    // A pedestrian whose character node stands below the terrain height at the placement gets
    // s_uBelowTerrainFlag on its node.
    static void MarkBelowTerrain(lsnActor& actor, const mmTransform& placement);
    // The Lua table's GetEntity: the owner entity of the scene in "pReference" of argument 1.
    static int LuaGetEntity(lua_State* L);
    Binding* FindBinding(const char* slotId);
    const Binding* FindBinding(const char* slotId) const;

    std::vector<Binding> m_vBindings;
    lsnSayneteDefinitionPtr m_pDefinition;
    mmTransform m_Transform;
    ceEntity* m_pEntity = nullptr;
    EState m_eState = EState_UNDEFINED;
    EState m_ePreviousState = EState_UNDEFINED;
    LuaPlus::LuaObject* m_pLuaObject = nullptr;
    f32 m_fRetryTimer = 0.0f;
    u32 m_uFlags = 0;
    lenBloc* m_pProgram = nullptr;
    std::vector<boost::signals2::connection> m_vMotionConnections;
    std::vector<oxString> m_vPendingMotions;
    mutable oxCriticalSection m_Lock;

    // What the loader's reports go through: it outlives the scene when a worker still holds a
    // report, and is closed (scene null) before the scene goes, so a late report changes nothing.
    struct MotionGate
    {
        oxCriticalSection m_Lock;
        lsnSaynete* m_pScene = nullptr;
    };
    std::shared_ptr<MotionGate> m_pMotionGate;
    void CloseMotionGate();
    // The report the loading jobs call: through the gate to OnMotionLoaded.
    std::function<void(const oxString&)> MakeMotionReport();

    static std::vector<lsnSaynete*>* ms_pCtDeferredSaynetes;
};
