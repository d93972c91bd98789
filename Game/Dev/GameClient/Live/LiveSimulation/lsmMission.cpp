#include "lsmMission.h"

#include <algorithm>
#include <cstring>

#include "cbPools.h"
#include "cbSave.h"
#include "lsmDBMission.h"
#include "lsmMissionManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

std::vector<lsmMission*>* lsmMission::ms_pCtMissions = nullptr;

lsmMission::lsmMission() = default;

lsmMission::~lsmMission()
{
    // The definition goes first; the staged object's destructor then checks the stage.
    m_pDefinition.reset();
}

bool lsmMission::Init(const lsmMissionDefinitionPtr& definition)
{
    const bool result = clSimpleton::Init();
    if (result)
        m_pDefinition = definition;
    return result;
}

lsmMission* lsmMission::s_Create(const char* file, const char* instance)
{
    if (!lsmDBMission::s_HasInstance())
        return nullptr;
    const lsmMissionDefinitionPtr definition = lsmDBMission::s_GetInstance()->Resolve(file);
    if (!definition || !ms_pCtMissions)
        return nullptr;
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
    ms_pCtMissions->swap(kept);
    for (lsmMission* mission : selected)
    {
        mission->SetQueued(false);
        s_Destroy(mission);
    }
}

void lsmMission::s_CreateQueue(u32 room)
{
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
    if (!m_pDefinition)
        return false;
    const oxVector<vbEStateType>& states = m_pDefinition->GetStateTypes();
    return std::find(states.begin(), states.end(), state) != states.end();
}

bool lsmMission::IsSaveable(oxStreamIO& stream, const cbSave& save) const
{
    if (stream.GetSerializeMode() != oxStreamIO::E_IO_WRITE)
        return true;
    return m_pDefinition && m_pDefinition->GetScene() == save.GetHeaderId();
}

bool lsmMission::Serialize(oxStreamIO&) { return true; }
