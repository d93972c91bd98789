// The missions' objective bloc of LiveSimulation, kept with the bloc engine (see
// lsmBloc_Objective.h).
#include "lsmBloc_Objective.h"

#include "cbSave.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lenBloc_Lua.h"
#include "lsmBlocDefinition_Objective.h"
#include "oxLog.h"
#include "oxStreamIO.h"

// Runs an objective tree: each update moves a pending objective to realised once its Lua check or
// its sub-objectives allow it, and saves or restores those states through a stream. Parents update
// their children first and then read their states, so a realisation climbs the tree within one
// update. The mission table and name are static, shared by every objective, and must be set around
// an update for the chunks to see them. A read works on the live tree, so the old states are
// collected first and put back when it fails.
const LuaPlus::LuaObject* lsmBloc_Objective::ms_pMissionTable = nullptr;
const char* lsmBloc_Objective::ms_szMissionName = nullptr;

namespace
{
constexpr u16 kObjectiveStateVersion = 2;
// The highest values a read accepts; they must follow their enums when a state is added.
constexpr u32 kObjectiveStateLast = lsmBloc_Objective::E_STATE_REALISED;
constexpr u32 kBlocStatusLast = lenEBlocStatus_DONE;
} // namespace

bool lsmBloc_Objective::OnStart()
{
    const bool started = lenBloc::OnStart();
    // Pending is set only after the base start succeeded; otherwise the state keeps its value and
    // OnExecute may still refuse to run.
    if (started)
        m_eObjectiveState = E_STATE_PENDING;
    return started;
}

bool lsmBloc_Objective::OnExecute(cglTimeDesc time)
{
    switch (m_eObjectiveState)
    {
    case E_STATE_NOT_STARTED:
        OX_ERROR_BUILD("LIVE", "[lsmBloc_Objective] corruption.");
        return false;
    case E_STATE_PENDING:
        break;
    case E_STATE_REALISED:
    {
        const lsmBlocDefinition_Objective* definition = dynamic_cast<const lsmBlocDefinition_Objective*>(m_pDefinition);
        if (!definition || !definition->IsVolatile())
            return true;
        // Back to pending before the check, so if it no longer holds, the parent stops counting
        // this objective as realised.
        m_eObjectiveState = E_STATE_PENDING;
        break;
    }
    default:
        return true;
    }

    bool met = false;
    if (m_vpChildren.empty())
        met = RunCheck();
    else
    {
        const lsmBlocDefinition_Objective* definition = dynamic_cast<const lsmBlocDefinition_Objective*>(m_pDefinition);
        const lsmEObjectiveRealisation rule =
            definition ? definition->GetRealisation() : lsmEObjectiveRealisation_UNDEFINED;
        // The AND rules start from true and are brought down by the first unrealised child; OR and
        // UNDEFINED start from false. UNDEFINED then goes through the AND branch below, where
        // false can never become true.
        met = rule == lsmEObjectiveRealisation_AND_R || rule == lsmEObjectiveRealisation_AND_S;
        for (lenBloc* child : m_vpChildren)
        {
            // Updated before its state is read, so a child realised now counts at once. Under OR
            // the loop goes on after a hit, so the later children are updated too.
            child->Update(time);
            // A sub-bloc that is no objective has no state: it is never realised.
            const lsmBloc_Objective* objective = dynamic_cast<const lsmBloc_Objective*>(child);
            const bool realised = objective && objective->GetObjectiveState() == E_STATE_REALISED;
            if (rule == lsmEObjectiveRealisation_OR)
                met = met || realised;
            else
            {
                met = met && realised;
                // Stops at the first unrealised child. With children realised, pending, pending,
                // the third is not updated in this pass.
                if (rule == lsmEObjectiveRealisation_AND_S && !met)
                    return true;
            }
        }
    }
    if (met)
    {
        // The chunk runs while the state is still pending, and its answer is not used: the
        // objective becomes realised either way.
        RunRealize();
        m_eObjectiveState = E_STATE_REALISED;
    }
    return true;
}

bool lsmBloc_Objective::RunScript(const oxString& script, const char* what)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    // Nothing to run counts as true, so an objective with neither sub-blocs nor check text is
    // realised at its first check.
    if (!scripts || !scripts->GetLuaState() || script.GetLength() == 0)
        return true;
    const oxString path = GetTreePath();
    const char* mission = ms_szMissionName && *ms_szMissionName ? ms_szMissionName : "(no mission)";
    oxString name;
    // The leading "=" makes Lua show the chunk name as it stands in its messages.
    name.Format("=%s of objective %s of mission %s", what ? what : "chunk", path.c_str(), mission);
    bool result = false;
    if (!lenRunChunk(script, name.c_str(), ms_pMissionTable, result))
    {
        // A broken or stopped chunk says nothing about the city: the objective is not met.
        OX_ERROR("LIVE", "[lsmBloc_Objective] RunScript : the %s of objective %s of mission %s did not run; not met.",
                 what ? what : "chunk", path.c_str(), mission);
        return false;
    }
    return result;
}

bool lsmBloc_Objective::RunCheck()
{
    const lsmBlocDefinition_Objective* definition = dynamic_cast<const lsmBlocDefinition_Objective*>(m_pDefinition);
    return definition ? RunScript(definition->GetFnCheck(), "fncheck") : true;
}

bool lsmBloc_Objective::RunRealize()
{
    const lsmBlocDefinition_Objective* definition = dynamic_cast<const lsmBlocDefinition_Objective*>(m_pDefinition);
    return definition ? RunScript(definition->GetFnRealize(), "fnrealize") : true;
}

oxString lsmBloc_Objective::GetTreePath() const
{
    oxString path;
    const lenBloc* bloc = this;
    // Climbs from this bloc to the root, putting each index in front of the path so far. For child
    // 0 of child 1 of the root, the path grows from "/0" to "/1/0".
    while (const lenBloc* parent = bloc->GetParent())
    {
        u32 index = 0;
        while (index < parent->GetChildCount() && parent->GetChild(index) != bloc)
            ++index;
        oxString step;
        step.Format("/%u", index);
        step += path.c_str();
        path = step;
        bloc = parent;
    }
    oxString out("root");
    out += path.c_str();
    if (GetDefinitionName().GetLength())
    {
        out += " '";
        out += GetDefinitionName().c_str();
        out += "'";
    }
    return out;
}

lsmBloc_Objective* lsmBloc_Objective::GetObjectiveChild(u32 index) const
{
    return dynamic_cast<lsmBloc_Objective*>(GetChild(index));
}

void lsmBloc_Objective::CollectStates(std::vector<u32>& states) const
{
    // Two values per objective, parent before children; a root with two objective children and
    // nothing below them gives six. RestoreStates must read in this same order, on an unchanged
    // tree.
    states.push_back(m_eObjectiveState);
    states.push_back((u32)m_eStatus);
    for (u32 i = 0; i < GetChildCount(); ++i)
        if (const lsmBloc_Objective* child = GetObjectiveChild(i))
            child->CollectStates(states);
}

void lsmBloc_Objective::RestoreStates(const std::vector<u32>& states, size_t& index)
{
    m_eObjectiveState = states[index++];
    m_eStatus = (lenEBlocStatus)states[index++];
    for (u32 i = 0; i < GetChildCount(); ++i)
        if (lsmBloc_Objective* child = GetObjectiveChild(i))
            child->RestoreStates(states, index);
}

bool lsmBloc_Objective::SerializeState(oxStreamIO& stream)
{
    if (!stream.IsReading())
        return ExchangeState(stream);
    // The exchange writes into each objective as it goes down, so a failure in a late child comes
    // after its parents have changed. The copy covers the whole subtree from here.
    std::vector<u32> kept;
    CollectStates(kept);
    if (ExchangeState(stream))
        return true;
    size_t index = 0;
    RestoreStates(kept, index);
    return false;
}

bool lsmBloc_Objective::ExchangeState(oxStreamIO& stream)
{
    const bool reading = stream.IsReading();
    // The tag stays open until the function returns, so the children's chunks are nested inside
    // this one.
    cbSerializeTag tag(stream, kObjectiveStateVersion);
    const u16 version = tag.GetVersion();
    if (reading && (!tag.IsValid() || version > kObjectiveStateVersion))
    {
        OX_ERROR("LIVE", "[lsmBloc_Objective] SerializeState : objective %s: damaged chunk (version %u).",
                 GetTreePath().c_str(), (u32)version);
        return false;
    }
    const bool withStatus = version >= 2;
    // The locals start from the current values; with a version 1 chunk the status is not read and
    // keeps passing the range check below.
    u32 state = m_eObjectiveState;
    u32 status = (u32)m_eStatus;
    // Two 32-bit values need 8 bytes, a version 1 chunk only 4.
    if (reading && tag.GetBytesLeft() < (withStatus ? 8u : 4u))
    {
        OX_ERROR("LIVE", "[lsmBloc_Objective] SerializeState : objective %s: the chunk is too short.",
                 GetTreePath().c_str());
        return false;
    }
    stream.SerializeU32(state);
    if (withStatus)
        stream.SerializeU32(status);
    if (reading)
    {
        // A running bloc is always past its start: no run leaves a running objective that
        // never started.
        const u32 runningStatus = withStatus ? status : (u32)m_eStatus;
        // Nothing is stored until both values pass. State 0 with status 2 is refused because
        // OnExecute would treat it as corruption.
        if (state > kObjectiveStateLast || status > kBlocStatusLast ||
            (state == E_STATE_NOT_STARTED && runningStatus == (u32)lenEBlocStatus_RUNNING))
        {
            OX_ERROR("LIVE", "[lsmBloc_Objective] SerializeState : objective %s: state %u or status %u out of range.",
                     GetTreePath().c_str(), state, status);
            return false;
        }
        m_eObjectiveState = state;
        if (withStatus)
            m_eStatus = (lenEBlocStatus)status;
    }
    // The first child that fails ends the loop, and its false travels up to SerializeState.
    // Sub-blocs that are no objectives have no chunk, so they are skipped both when writing and
    // when reading.
    bool result = true;
    for (u32 i = 0; i < GetChildCount() && result; ++i)
        if (lsmBloc_Objective* child = GetObjectiveChild(i))
            result = child->ExchangeState(stream);
    return result;
}
