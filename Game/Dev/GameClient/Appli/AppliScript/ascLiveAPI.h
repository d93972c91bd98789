#pragma once
// The plain global table "live" of the live-layer scripts (dot form, arguments from 1; no
// Meta table, no "__object", no documentation) and the global function SwitchCase: the
// traffic live factor, an actor's prototype strings and behaviour path, missions and
// reports queued and flushed, the followed actor, prototype queries and the traffic's gem
// name. Each function carries two bound values: the native function and this object.
// Actors come from scripts as light userdata; a pointer that names no live actor counts as
// null.
#include <string>

#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxString.h"
#include "oxTypes.h"

class ascLiveAPI : public ascScriptBaseAPI
{
public:
    static constexpr const char* s_szTable = "live";

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    // The global "live" reused or made, its thirteen functions stored in order, then
    // SwitchCase on the globals; nothing without a Lua state.
    bool Register() override;
    // The thirteen functions and SwitchCase taken out of the Lua state.
    bool Unregister() override;

    // The traffic sampler's first live factor (its capacity); without a sampler the
    // singleton's assertion and 0.
    f32 GetLiveFactor();
    // The three live factors of the traffic sampler; without one, the assertion only.
    void SetLiveFactor(f32 factor);
    // The prototype's casting value at the path, else its class set's value, as text; "" for
    // an unknown actor or a missing value. Lasts until the next call.
    const char* actorGetPrototypeString(void* actor, const char* path);
    // Always null.
    void* actorGetBehaviourTrack(void* actor);
    // The path the actor's behaviour holds: a behaviour holds no path, so null.
    void* actorGetBehaviourPath(void* actor);
    // The entity at the start of that path: null without a path.
    void* actorGetBehaviourEntity(void* actor);
    // An empty name does nothing; else the mission of that definition is reused or queued.
    void missionQueueMission(const char* name, const char* data);
    // The missions of both lists and of the queue whose definition's filter holds the name
    // destroyed (all for an empty name).
    void missionFlush(const char* name);
    // An empty name does nothing; else the report of that definition is queued.
    void reportQueueReport(const char* name);
    // With a report manager: the queue and the published reports destroyed, the (empty) list
    // published at the next processed frame.
    void reportFlush();
    // The followed behaviour's actor, its Lua table bound; nil when nothing is followed.
    LuaPlus::LuaObject selectionGetCurrentSelection();
    // The names of the prototypes the query matches into t[1] .. t[n]; n (0 for none, an empty
    // query or no table). A table that is not empty is reported and filled all the same.
    s32 prototypeCast(const char* query, LuaPlus::LuaObject table);
    // The lower-cased name becomes the traffic controller's gem name when it is not empty and
    // the count is above 0, its connection blocked meanwhile and unblocked in every path.
    void updateGemCount(const char* name, f64 count);
    // An empty name does nothing; else the switch bloc being updated takes that case.
    void SwitchCase(const char* name);

private:
    oxString m_sPrototypeString;
};
