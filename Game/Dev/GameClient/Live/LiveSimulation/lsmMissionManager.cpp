#include "lsmMissionManager.h"

#include <cstring>

#include "lsmMission.h"
#include "oxMem.h"

lsmMissionManager::lsmMissionManager() { m_sName = "lsmMissionManager"; }

lsmMissionManager::~lsmMissionManager()
{
    for (oxVector<lsmMission*>& list : m_vpMissions)
    {
        for (lsmMission* mission : list)
            s_EndMission(mission);
        list.clear();
    }
}

void lsmMissionManager::AddMission(lsmMission* mission, u32 list)
{
    if (mission && list < E_LIST_COUNT)
        m_vpMissions[list].push_back(mission);
}

void lsmMissionManager::StopMissions(const char* filter)
{
    oxVector<lsmMission*>& running = m_vpMissions[E_LIST_RUNNING];
    for (size_t i = 0; i < running.size();)
    {
        lsmMission* mission = running[i];
        if (filter && *filter && !std::strstr(mission->GetName().c_str(), filter))
        {
            ++i;
            continue;
        }
        running.erase(running.begin() + (std::ptrdiff_t)i);
        s_EndMission(mission);
    }
}

// Back through the stages it reached, then freed.
void lsmMissionManager::s_EndMission(lsmMission* mission)
{
    if (mission->GetInternalState() == clSimpleton::EState_STAGE2)
        mission->Shutdown();
    if (mission->GetInternalState() == clSimpleton::EState_STAGE1)
        mission->Destroy();
    OX_DELETE(mission);
}
