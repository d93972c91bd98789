#pragma once
// Keeps the missions of the city in two lists, running and suspended, and
// stops them on request.
#include "clSingleton.h"
#include "clManagerBase.h"
#include "oxVector.h"

class lsmMission;

class lsmMissionManager : public clSingleton<lsmMissionManager, clManagerBase>
{
public:
    enum : u32
    {
        E_LIST_RUNNING = 0,
        E_LIST_SUSPENDED = 1,
        E_LIST_COUNT = 2,
    };

    lsmMissionManager();
    ~lsmMissionManager() override;

    // Takes the mission (started) into the list.
    void AddMission(lsmMission* mission, u32 list = E_LIST_RUNNING);
    // Every running mission whose name contains the filter is stopped, removed and
    // freed; an empty or null filter stops them all.
    void StopMissions(const char* filter);
    const oxVector<lsmMission*>& GetMissions(u32 list) const { return m_vpMissions[list < E_LIST_COUNT ? list : 0]; }

private:
    static void s_EndMission(lsmMission* mission);

    oxVector<lsmMission*> m_vpMissions[E_LIST_COUNT];
};
