#pragma once
// A mission of the city: a staged live object holding a shared reference to its definition, the
// instance text it was queued with, its own objective tree and Lua table, and a check timer.
// The class keeps the queue of new missions (made and deleted by the mission manager); s_Create
// resolves a definition through the mission database and reuses the mission of that definition
// when there is one, so a definition has at most one mission. Update checks the tree every
// period of live time or on each turn; the saved data is the file version and the tree's state.
#include <vector>

#include <boost/shared_ptr.hpp>

#include "cglTimeDesc.h"
#include "clSimpleton.h"
#include "lenEBlocStatus.h"
#include "lsmMissionDefinition.h"
#include "oxString.h"
#include "oxTypes.h"

class cbSave;
class lsmBloc_Objective;
class oxStreamIO;
namespace LuaPlus
{
class LuaObject;
}

typedef boost::shared_ptr<lsmMissionDefinition> lsmMissionDefinitionPtr;

class lsmMission : public clSimpleton
{
public:
    enum : u32
    {
        E_FLAG_QUEUED = 1u,   // the mission is in the queue
        E_FLAG_FINISHED = 2u, // the objective tree has finished
    };
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    lsmMission();
    ~lsmMission() override;
    lsmMission(const lsmMission&) = delete;
    lsmMission& operator=(const lsmMission&) = delete;

    using clSimpleton::Init;
    // The staged step; then the definition kept, the objective tree made from its root
    // objective (failing: an ErrorBuild and false) and the empty Lua object.
    bool Init(const lsmMissionDefinitionPtr& definition);
    // The staged step; then the Lua table bound and the tree started without a context
    // (failing: the tree destroyed, an ErrorBuild and false); the timer at 0.
    bool Start() override;
    // The Lua table unbound, then the staged step down.
    bool Shutdown() override;
    // The Lua object and the objective tree deleted, then the staged step down.
    bool Destroy() override;

    // One check of the tree when due: every period of live time (the third raster delta) for a
    // time-based mission, when turn is true for a turn-based one. RUNNING while not finished,
    // DONE once the tree has finished or for an undefined synchronisation (an ErrorBuild).
    lenEBlocStatus Update(cglTimeDesc time, bool turn);
    // bind: a new table holding "pReference" (this mission as light user data) whose metatable
    // is the global "mission" table (an ErrorBuild and false without one). Unbind: the table
    // forgotten; true.
    bool LuaBind(bool bind);
    // The mission whose table holds that reference, when it is a mission of the queue or of the
    // mission manager's lists; null for any other value.
    static lsmMission* s_FromReference(const void* reference);

    // The mission of the definition the mission database resolves for the file name: the one of
    // the queue or of the mission manager's lists holding that definition, renamed, or a new one
    // initialised, started and queued. Null without a definition, a database or a queue.
    static lsmMission* s_Create(const char* file, const char* instance);
    // Out of the queue when queued, stepped down from its stage, deleted; null is ignored.
    static void s_Destroy(lsmMission* mission);
    // The queued missions whose definition's filter is not empty and contains the text
    // destroyed; every queued mission for an empty or null text.
    static void s_DestroyAll(const char* filter);
    // Whether a definition's filter selects it for the text: an empty text selects every one,
    // another only a non-empty filter holding it.
    static bool s_IsSelected(const lsmMissionDefinition* definition, const char* filter);

    // The queue, made with room for that many missions; deleting it destroys no mission.
    static void s_CreateQueue(u32 room);
    static void s_DeleteQueue();
    // Null while the mission manager has not made it.
    static std::vector<lsmMission*>* s_GetQueue() { return ms_pCtMissions; }

    // Whether the definition's state list holds the view state.
    bool HasStateType(s32 state) const;
    // Reading: true. Writing: only when the definition's scene is the save's header id.
    bool IsSaveable(oxStreamIO& stream, const cbSave& save) const;
    // A chunk of version 1: the definition's version, then when the stored one matches it the
    // objective tree's state. Another stored version is an Error: the chunk is skipped, the
    // tree keeps its fresh state, false.
    bool Serialize(oxStreamIO& stream);

    const lsmMissionDefinitionPtr& GetDefinition() const { return m_ptrDefinition; }
    const oxString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name ? name : ""; }
    lsmBloc_Objective* GetObjective() const { return m_pObjective; }
    const LuaPlus::LuaObject* GetLuaObject() const { return m_pLuaObject; }
    f32 GetTimer() const { return m_fTimer; }
    u32 GetFlags() const { return m_uFlags; }
    bool IsQueued() const { return (m_uFlags & E_FLAG_QUEUED) != 0; }
    void SetQueued(bool queued) { m_uFlags = queued ? (m_uFlags | E_FLAG_QUEUED) : (m_uFlags & ~E_FLAG_QUEUED); }

private:
    u32 m_uFlags = 0;
    lsmBloc_Objective* m_pObjective = nullptr;
    lsmMissionDefinitionPtr m_ptrDefinition;
    oxString m_strName;
    f32 m_fTimer = 0.0f;
    LuaPlus::LuaObject* m_pLuaObject = nullptr;

    static std::vector<lsmMission*>* ms_pCtMissions;
};
