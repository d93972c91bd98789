#pragma once
// Keeps the missions of the city in two lists, running (0) and suspended (1), and owns the
// mission database. Each processed frame the queued missions enter the lists: list 0 when they
// may run in the current view state, else list 1. Leaving a view state suspends every running
// mission; entering PLAY or SCREENGENERIC resumes those allowed there and lets the frame step
// run. Flush removes missions by filter; the scene chunk saves the missions of the save's scene
// (version 1, one chunk of version 2 per mission: its definition's name, its instance text and
// its own data).
#include <array>
#include <memory>
#include <vector>

#include "clManagerBase.h"
#include "clSingleton.h"
#include "lsmManagerParts.h"
#include "oxTypes.h"

class cglTimeDesc;
class clSimpleton;
class lsmMission;

using lsmMissionLists = std::array<std::vector<lsmMission*>, 2>;

class lsmMissionManager : public clSingleton<lsmMissionManager, clManagerBase>
{
public:
    enum : u32
    {
        E_LIST_RUNNING = 0,
        E_LIST_SUSPENDED = 1,
        E_LIST_COUNT = 2,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 1,
        E_MISSION_CHUNK_VERSION = 2,
    };
    static constexpr u32 s_uListRoom = 64;
    static constexpr u32 s_uQueueRoom = 16;
    // The least a saved mission takes: the smallest chunk head and an empty name.
    static constexpr u32 s_uLeastMissionBytes = 1 + 5;

    lsmMissionManager();
    ~lsmMissionManager() override;

    static lsmMissionManager* s_GetInstance() { return clSingleton<lsmMissionManager, clManagerBase>::s_GetInstance(); }

    // 1 (a view state left, param the old index, data the new one): the frame step blocked and,
    // when the two differ, every running mission suspended. 2 (entered, param the new index,
    // data the old one): above SCREENGENERIC nothing more; else the frame step unblocked and,
    // when the two differ, the suspended missions allowed in the current state resumed.
    // 10 (a turn): bit 0 of the turn flag set.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The base Init, the mission database made and initialised, the two lists and the queue.
    bool Init() override;
    // The lists and the queue deleted, the database destroyed, then the base Exit.
    bool Exit() override;
    // The base Ignite, the frame step connected in group 100 and blocked, the database started.
    bool Ignite(const cmIgniteContext& context) override;
    // Every queued and listed mission destroyed, the database shut down, the frame step
    // disconnected, then the base Stop.
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    // The missions of both lists whose definition the text selects destroyed: all for an
    // empty or null text, else those whose non-empty filter holds the text.
    void Flush(const char* filter);
    // The two lists; null outside Init and Exit.
    const lsmMissionLists* GetMissions() const { return m_pCtCtMissions.get(); }
    // The frame step: each queued mission into list 0 when allowed in the current view state,
    // else into list 1; then every mission of list 0 updated with the frame's time and whether
    // a turn began since the last frame (the turn flag's bit 0, cleared here).
    void Process(const cglTimeDesc& time);

    u32 GetTurnFlag() const { return m_uTurnFlag; }
    bool IsProcessBlocked() const;

private:
    void SuspendAll();
    void Resume();
    static s32 CurrentViewState();
    bool ReadMissions(oxStreamIO& stream, cbSave& save);
    bool WriteMissions(oxStreamIO& stream, cbSave& save);

    u32 m_uTurnFlag = 0;
    lsmProcessHandler m_oProcess;
    lsmControllerList m_oControllers;
    std::unique_ptr<lsmMissionLists> m_pCtCtMissions;
};
