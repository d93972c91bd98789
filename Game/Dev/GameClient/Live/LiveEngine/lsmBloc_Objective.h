#pragma once
// The missions' objective bloc of LiveSimulation, kept with the bloc engine, which alone it
// builds on, so that the bloc factories below the missions make it.
// The runtime objective: pending once started, realised once its check holds (its own "fncheck"
// without sub-objectives, else its rule over the sub-objectives' states), when its "fnrealize"
// runs. A realised objective stays realised and its sub-objectives are no longer updated,
// unless it is volatile: then it is checked again on every check and realised again each time
// its check holds. It never finishes by itself. Its chunks run in the table the mission being
// updated sets, else in the globals.
#include <vector>

#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "oxString.h"
#include "oxTypes.h"

class oxStreamIO;
namespace LuaPlus
{
class LuaObject;
}

class lsmBloc_Objective : public lenBloc
{
public:
    enum : u32
    {
        E_STATE_NOT_STARTED = 0,
        E_STATE_PENDING = 1,
        E_STATE_REALISED = 2,
    };

    // The base start; when it succeeds, pending.
    bool OnStart() override;
    // Not started: "[lsmBloc_Objective] corruption." (ErrorBuild) and false, the bloc stops.
    // Pending, or realised and volatile: one check, realised when it holds. True.
    bool OnExecute(cglTimeDesc time) override;

    // The chunk run once with one result, in the mission table when one is set and is a
    // table, else in the globals; whether it answered a true value (nil and false are not,
    // every other value is). True for an empty text or without a Lua state. A chunk that
    // does not load, fails or is stopped at the instruction limit is not met: an Error names
    // the mission and the objective's place in the tree. The Lua stack keeps its height.
    bool RunScript(const oxString& script, const char* what);
    bool RunCheck();
    bool RunRealize();

    // Exchanges the state of this objective and of its sub-objectives in a chunk of version 2
    // (the state, and from version 2 on the bloc status; a chunk of version 1 holds the state
    // only). Reading takes at most one sub-chunk per sub-objective; a damaged chunk, a state
    // outside 0-2, a status outside 0-3 or a running objective that never started fails the
    // read with an Error and the whole tree keeps the states it had. True when every chunk
    // was exchanged.
    bool SerializeState(oxStreamIO& stream);

    u32 GetObjectiveState() const { return m_eObjectiveState; }
    // Where the objective stands in its tree: "root", then the index of each sub-bloc on the
    // way down ("root/1/0"), and its definition's name in quotes when it has one.
    oxString GetTreePath() const;

    // The Lua table objective chunks run in, set by a mission for one update of its tree
    // (through lsmObjectiveMissionScope); null otherwise. The mission's name, for the reports
    // of that update.
    static const LuaPlus::LuaObject* ms_pMissionTable;
    static const char* ms_szMissionName;

private:
    // The exchange without the keeping of the old states on a failed read.
    bool ExchangeState(oxStreamIO& stream);
    void CollectStates(std::vector<u32>& states) const;
    void RestoreStates(const std::vector<u32>& states, size_t& index);
    // The sub-blocs that are objectives, in order.
    lsmBloc_Objective* GetObjectiveChild(u32 index) const;

    u32 m_eObjectiveState = E_STATE_NOT_STARTED;
};

// Sets the mission table and name the objective chunks see for its lifetime, then puts back
// the ones it found.
class lsmObjectiveMissionScope
{
public:
    lsmObjectiveMissionScope(const LuaPlus::LuaObject* table, const char* missionName)
        : m_pTable(lsmBloc_Objective::ms_pMissionTable)
        , m_szName(lsmBloc_Objective::ms_szMissionName)
    {
        lsmBloc_Objective::ms_pMissionTable = table;
        lsmBloc_Objective::ms_szMissionName = missionName;
    }
    ~lsmObjectiveMissionScope()
    {
        lsmBloc_Objective::ms_pMissionTable = m_pTable;
        lsmBloc_Objective::ms_szMissionName = m_szName;
    }
    lsmObjectiveMissionScope(const lsmObjectiveMissionScope&) = delete;
    lsmObjectiveMissionScope& operator=(const lsmObjectiveMissionScope&) = delete;

private:
    const LuaPlus::LuaObject* m_pTable;
    const char* m_szName;
};
