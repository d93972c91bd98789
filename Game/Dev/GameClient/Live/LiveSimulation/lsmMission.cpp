/*
 * Carries a mission from file name to finished objective tree. s_Create resolves the definition,
 * reuses a mission already holding it, or builds one through Init and Start and puts it in the
 * static queue. Update then decides when the tree is checked and latches the finished flag, while
 * Serialize stores the tree's state behind the definition's version. s_Destroy walks the stages
 * back down in reverse. The queue and the mission manager's lists are the two places where live
 * missions are looked up.
 */
#include "lsmMission.h"

#include <algorithm>
#include <cstring>

#include "LuaPlus.h"
#include "cbPools.h"
#include "cbSave.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lsmBlocDefinition_Objective.h"
#include "lsmBloc_Objective.h"
#include "lsmDBMission.h"
#include "lsmMissionManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

std::vector<lsmMission*>* lsmMission::ms_pCtMissions = nullptr;

lsmMission::lsmMission() = default;

lsmMission::~lsmMission()
{
    // A mission deleted without its steps down still frees what it made.
    if (m_pObjective)
        lenBloc::s_Destroy(m_pObjective);
    if (m_pLuaObject)
    {
        // The destructor does not ask the script manager whether the Lua state still exists, so
        // the table is forgotten rather than set to nil.
        m_pLuaObject->Forget();
        OX_DELETE(m_pLuaObject);
    }
    // The definition goes first; the staged object's destructor then checks the stage.
    m_ptrDefinition.reset();
}

bool lsmMission::Init(const lsmMissionDefinitionPtr& definition)
{
    if (!clSimpleton::Init())
        return false;
    m_ptrDefinition = definition;
    m_pObjective = OX_NEW(E_POOL_LIVE) lsmBloc_Objective();
    const bool result = m_pObjective->Init(definition ? definition->GetObjectiveDefinition() : nullptr);
    // A failed tree still leaves the staged step done and the Lua object made below, so the caller
    // has to step the mission down, as s_Destroy does.
    if (!result)
    {
        lenBloc::s_Destroy(m_pObjective);
        m_pObjective = nullptr;
        OX_ERROR("LIVE", "[lsmMission] objective creation failed!");
    }
    if (!m_pLuaObject)
        m_pLuaObject = OX_NEW(E_POOL_LIVE) LuaPlus::LuaObject();
    return result;
}

bool lsmMission::Start()
{
    if (!clSimpleton::Start())
        return false;
    // Bound before the tree starts, because the scope below hands this table to the objectives.
    // The result is ignored: a mission without a Lua table still starts.
    LuaBind(true);
    bool result = m_pObjective != nullptr;
    if (result)
    {
        lsmObjectiveMissionScope scope(m_pLuaObject, m_strName.c_str());
        result = m_pObjective->Start(nullptr);
    }
    if (!result)
    {
        if (m_pObjective)
            lenBloc::s_Destroy(m_pObjective);
        // Cleared so that Destroy and the destructor do not free the tree a second time.
        m_pObjective = nullptr;
        OX_ERROR("LIVE", "[lsmMission] objective ignition failed!");
    }
    // At zero, the first Update with a positive delta is already due, so a time-based mission is
    // checked at once instead of after a full period.
    m_fTimer = 0.0f;
    return result;
}

bool lsmMission::Shutdown()
{
    LuaBind(false);
    return clSimpleton::Shutdown();
}

bool lsmMission::Destroy()
{
    if (m_pLuaObject)
    {
        // Covers a mission that was initialised but never started; after Shutdown it simply
        // unbinds again.
        LuaBind(false);
        OX_DELETE(m_pLuaObject);
        m_pLuaObject = nullptr;
    }
    if (m_pObjective)
        lenBloc::s_Destroy(m_pObjective);
    m_pObjective = nullptr;
    return clSimpleton::Destroy();
}

bool lsmMission::LuaBind(bool bind)
{
    OX_ASSERT_TEXT(m_pLuaObject, "LIVE", "( NULL != m_pLuaObject )", "[lsmMission] NULL pointer.");
    if (!m_pLuaObject)
        return false;
    const csScriptManager* scripts = csScriptManager::s_FindInstance();
    const csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    if (!bind)
    {
        // A table of a state that is gone is only forgotten.
        if (state && m_pLuaObject->GetCState() == state->GetCState())
            m_pLuaObject->AssignNil(state->GetCState());
        else
            m_pLuaObject->Forget();
        return true;
    }
    // Without a Lua state there is no table to make; the objectives then run in no table.
    if (!state)
        return false;
    lua_State* L = state->GetCState();
    m_pLuaObject->AssignNewTable(L);
    // Scripts pass this value back and s_FromReference turns it into a mission. It is a bare
    // address that keeps nothing alive.
    m_pLuaObject->SetLightUserData("pReference", this);
    lua_getglobal(L, "mission");
    LuaPlus::LuaObject global(L, -1);
    lua_pop(L, 1);
    if (!global.IsTable())
    {
        OX_ERROR_BUILD("LIVE", "[lsmMission] LuaBind: 'mission' table is nil.");
        return false;
    }
    // The global table becomes its own __index, so a key missing from the mission's table is
    // looked up in "mission". Repeating this for each mission changes nothing.
    global.SetObject("__index", global);
    m_pLuaObject->SetMetaTable(global);
    return true;
}

lsmMission* lsmMission::s_FromReference(const void* reference)
{
    if (!reference)
        return nullptr;
    // Only addresses are compared and the reference is never dereferenced, so a stale pointer kept
    // by a script yields null instead of a read of freed memory.
    const auto same = [reference](const lsmMission* mission) { return mission == reference; };
    if (ms_pCtMissions)
        if (auto found = std::find_if(ms_pCtMissions->begin(), ms_pCtMissions->end(), same);
            found != ms_pCtMissions->end())
            return *found;
    if (lsmMissionManager::s_HasInstance())
        if (const lsmMissionLists* lists = lsmMissionManager::s_GetInstance()->GetMissions())
            for (const std::vector<lsmMission*>& list : *lists)
                if (auto found = std::find_if(list.begin(), list.end(), same); found != list.end())
                    return *found;
    return nullptr;
}

lenEBlocStatus lsmMission::Update(cglTimeDesc time, bool turn)
{
    OX_ASSERT_TEXT(m_pObjective, "LIVE", "( NULL != m_pObjective )", "[lsmMission] NULL pointer.");
    if (m_uFlags & E_FLAG_FINISHED)
        return lenEBlocStatus_DONE;
    // Without a tree or a definition there is nothing left to check.
    if (!m_pObjective || !m_ptrDefinition)
        return lenEBlocStatus_DONE;
    const s32 mode = (s32)m_ptrDefinition->GetSynchronisation();
    if (mode == lsmEMissionSynchronisation_TIME_BASED)
    {
        // The timer counts down and gets one period back per check, keeping the remainder. With a
        // period of 5, a timer of 0.25 and a delta of 0.5 it reaches -0.25, the check runs and
        // 4.75 remains. A delta longer than a period leaves it at or below zero, so the following
        // calls are due as well, one check each.
        m_fTimer -= time.m_fRasterDelta[2];
        if (m_fTimer > 0.0f)
            return lenEBlocStatus_RUNNING;
        m_fTimer += m_ptrDefinition->GetPeriod();
    }
    else if (mode == lsmEMissionSynchronisation_TURN_BASED)
    {
        if (!turn)
            return lenEBlocStatus_RUNNING;
    }
    else
    {
        OX_ERROR("LIVE", "[lsmMission] Synchronisation mode is undefined : %d (0x%08x)", mode, (u32)mode);
        return lenEBlocStatus_DONE;
    }
    lsmObjectiveMissionScope scope(m_pLuaObject, m_strName.c_str());
    const lenEBlocStatus status = m_pObjective->Update(time);
    // The flag makes later calls return DONE at the top, so a finished tree is not updated again.
    if (status == lenEBlocStatus_DONE)
        m_uFlags |= E_FLAG_FINISHED;
    return status;
}

lsmMission* lsmMission::s_Create(const char* file, const char* instance)
{
    if (!lsmDBMission::s_HasInstance())
        return nullptr;
    const lsmMissionDefinitionPtr definition = lsmDBMission::s_GetInstance()->Resolve(file);
    if (!definition || !ms_pCtMissions)
        return nullptr;
    // Comparing pointers is enough because the database returns the same definition while a
    // mission holds it. After a watched file changes, Resolve gives a new definition, so the older
    // mission no longer matches and a second one is made.
    const auto holding = [&definition](const lsmMission* mission) { return mission->GetDefinition() == definition; };
    lsmMission* found = nullptr;
    if (auto queued = std::find_if(ms_pCtMissions->begin(), ms_pCtMissions->end(), holding);
        queued != ms_pCtMissions->end())
        found = *queued;
    else if (lsmMissionManager::s_HasInstance())
        if (const lsmMissionLists* lists = lsmMissionManager::s_GetInstance()->GetMissions())
            for (const std::vector<lsmMission*>& list : *lists)
                if (auto listed = std::find_if(list.begin(), list.end(), holding); !found && listed != list.end())
                    found = *listed;
    if (found)
    {
        found->SetName(instance);
        return found;
    }
    lsmMission* mission = OX_NEW(E_POOL_LIVE) lsmMission();
    OX_ASSERT_TEXT(clSimpleton::EState_INSTANCE == mission->GetInternalState(), "LIVE",
                   "( clSimpleton::EState_INSTANCE == pInstance->GetInternalState() )", "[lsmMission] Corruption!");
    // Start runs only if Init succeeded. Either failure ends in s_Destroy, which reads the stage
    // reached and undoes just that much.
    if (mission->Init(definition) && mission->Start())
    {
        mission->SetQueued(true);
        ms_pCtMissions->push_back(mission);
        mission->SetName(instance);
        return mission;
    }
    s_Destroy(mission);
    return nullptr;
}

// Only the queue is updated here. A mission in the manager's lists must be taken out of them by
// the caller, or they keep a dangling pointer.
void lsmMission::s_Destroy(lsmMission* mission)
{
    if (!mission)
        return;
    if (mission->IsQueued() && ms_pCtMissions)
    {
        auto found = std::find(ms_pCtMissions->begin(), ms_pCtMissions->end(), mission);
        if (found != ms_pCtMissions->end())
            ms_pCtMissions->erase(found);
        mission->SetQueued(false);
    }
    // The order matters: Shutdown brings a started mission down to the initialised stage, which
    // the next test then picks up for Destroy.
    if (mission->GetInternalState() == clSimpleton::EState_STAGE2)
        mission->Shutdown();
    if (mission->GetInternalState() == clSimpleton::EState_STAGE1)
        mission->Destroy();
    OX_DELETE(mission);
}

bool lsmMission::s_IsSelected(const lsmMissionDefinition* definition, const char* filter)
{
    if (!filter || !*filter)
        return true;
    const char* own = definition ? definition->GetFilter().c_str() : "";
    // The search is a case-sensitive substring match: the text "day" selects a filter "intro_day1"
    // but not "intro_Day1", and a definition with an empty filter is left alone.
    return *own && std::strstr(own, filter) != nullptr;
}

void lsmMission::s_DestroyAll(const char* filter)
{
    if (!ms_pCtMissions)
        return;
    std::vector<lsmMission*> selected;
    std::vector<lsmMission*> kept;
    for (lsmMission* mission : *ms_pCtMissions)
        (s_IsSelected(mission->GetDefinition().get(), filter) ? selected : kept).push_back(mission);
    // The queue is reduced to the kept missions before any is destroyed, and the flag is cleared
    // below, so s_Destroy skips its own search and erase and no loop runs over a changing vector.
    ms_pCtMissions->swap(kept);
    for (lsmMission* mission : selected)
    {
        mission->SetQueued(false);
        s_Destroy(mission);
    }
}

void lsmMission::s_CreateQueue(u32 room)
{
    // An earlier queue is dropped first; missions still in it are not destroyed, so they should be
    // dealt with beforehand.
    s_DeleteQueue();
    ms_pCtMissions = OX_NEW(E_POOL_LIVE) std::vector<lsmMission*>();
    ms_pCtMissions->reserve(room);
}

void lsmMission::s_DeleteQueue()
{
    OX_DELETE(ms_pCtMissions);
    ms_pCtMissions = nullptr;
}

bool lsmMission::HasStateType(s32 state) const
{
    if (!m_ptrDefinition)
        return false;
    const oxVector<vbEStateType>& states = m_ptrDefinition->GetStateTypes();
    return std::find(states.begin(), states.end(), state) != states.end();
}

bool lsmMission::IsSaveable(oxStreamIO& stream, const cbSave& save) const
{
    if (stream.GetSerializeMode() != oxStreamIO::E_IO_WRITE)
        return true;
    // Each save takes only the missions of its own scene; one without a definition is left out.
    return m_ptrDefinition && m_ptrDefinition->GetScene() == save.GetHeaderId();
}

bool lsmMission::Serialize(oxStreamIO& stream)
{
    OX_ASSERT_TEXT(m_pObjective, "LIVE", "m_pObjective", "[lsmMission] NULL pointer.");
    OX_ASSERT_TEXT(m_ptrDefinition, "LIVE", "m_ptrDefinition", "[lsmMission] NULL pointer.");
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (stream.IsLoading() && !tag.IsValid())
    {
        OX_ERROR("LIVE", "[lsmMission] Serialize : the mission chunk is damaged.");
        return false;
    }
    const u32 expected = m_ptrDefinition ? m_ptrDefinition->GetVersion() : 0u;
    // When writing, this value goes out unchanged and the comparison below holds. When loading, it
    // is replaced by the stored one: a save with 3 against a definition at 4 skips the chunk.
    u32 version = expected;
    if (stream.SerializeU32(version) != 1)
    {
        OX_ERROR("LIVE", "[lsmMission] Serialize : the mission chunk is too short.");
        tag.Skip();
        return false;
    }
    if (m_pObjective && m_ptrDefinition && version == expected)
        return m_pObjective->SerializeState(stream);
    OX_ERROR("LIVE", "[lsmMission] Non-matching versions ( \"%s.mission\" with 0x%08x, vs. 0x%08x",
             m_ptrDefinition ? m_ptrDefinition->GetName().c_str() : "", expected, version);
    // Moves past the unread state, so that whatever follows this chunk in the stream is still read
    // from the right place.
    tag.Skip();
    return false;
}
