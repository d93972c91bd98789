#pragma once
// The view's states: owns the fourteen of them, keeps the current one, takes
// requests for a change of state and carries out at most one queued request a
// frame (after the change-state messages of the frame), broadcasting the change
// (notifications 1, 2 and 3), and updates the current state each frame once
// ignited. Its flag holds the simulation back while set (notification 30).
#include <vector>

#include <boost/signals2/connection.hpp>

#include "cbSettingDecl.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxEnumText.h"
#include "vbEStateType.h"

class cglTimeDesc;
class vbState;

class vbStateManager : public cmBaseManager, public cmManagerInstance<vbStateManager>
{
public:
    static constexpr const char* s_szInstanceName = "vbStateManager";
    static constexpr const char* s_szInstanceModule = "VIEW";

    // The broadcasts of a change of state (param, data): before the old state's
    // Leave (old, new), after the new state's Enter (new, old), after the change
    // (new, old); and of the simulation hold flag (flag, 0). The data word holds
    // the second number.
    enum : s32
    {
        E_NOTIFY_STATE_LEAVE = 1,
        E_NOTIFY_STATE_ENTER = 2,
        E_NOTIFY_STATE_CHANGED = 3,
        E_NOTIFY_SIMULATION_HOLD = 30,
    };

    // Registers Update as the view-state frame slot.
    vbStateManager(); // name "vbStateManager"
    ~vbStateManager() override;

    // Base Init, then CreateStates.
    bool Init() override;
    // Every state shut down and deleted, in index order.
    bool Exit() override;
    // PLAY becomes current (without its Enter) and the starting state is
    // requested: "StartingState" (default "PLAY") with its screen "StartingScreen"
    // (default "S_GAME"); a name of no state requests PLAY and leaves its screen.
    // The current state's frame update joins the first frame signal.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // The settings read at Ignite.
    static cbSettingTable s_GetSettings();

    // One state of every vbEStateType value, named by its text, numbered and
    // registered by name.
    void CreateStates();
    // Takes ownership of a state made elsewhere, numbered by its name read as a
    // vbEStateType without regard to case (UNKNOWN for another name) and
    // registered by name; the first state added to a manager without a current
    // state becomes the current one.
    void AddState(vbState* state);

    // Queues a change to that state index. An index outside the table is
    // reported ("STATEMANAGER", "State index out of range") and dropped. True
    // when queued.
    bool RequestState(s32 index);
    // The registered state of that name; false (nothing queued) for none.
    bool RequestStateByName(const char* name);

    // The state of this manager with exactly that name, or null.
    vbState* FindState(const char* name) const;
    // The state at that index, or null.
    vbState* GetStateAt(s32 index) const;
    s32 GetStateCount() const { return (s32)m_vpState.size(); }
    // Leaves the current state and enters the given one (none: no state).
    void SetCurrentState(vbState* state);
    vbState* GetCurrentState() const { return GetStateAt(m_iCurrentState); }
    // The current state's number (its vbEStateType); UNKNOWN without one.
    s32 GetState() const;
    // The state of the one manager; PLAY when there is none.
    static s32 s_GetCurrentStateType();
    // The pending requests, first to be carried out first.
    const std::vector<s32>& GetRequests() const { return m_viRequest; }

    // Carries out the change to that index at once: the old state's Leave and
    // the new state's Enter between the broadcasts; -1 leaves without entering.
    // An index outside the table is reported and changes nothing.
    void SetState(s32 index);

    // Sets the simulation hold flag; holding resets the held city (s_ResetHeldCity).
    // Broadcast 30 with (flag, 0) in every case.
    void SetFlag(bool flag);
    bool IsFlagSet() const { return m_bSimulationHold; }
    // The timers of the city's time manager back to their start and the city history's
    // scene-start reset, for the managers that exist.
    static void s_ResetHeldCity();

    // Once a frame (the view-state frame slot, after the view messenger): the
    // change-state messages visible this frame, in order, then one queued request.
    void Update();
    // The current state's frame update, while the view-state switch of the render
    // flags is on (always, without a render-flags record).
    void UpdateCurrentState(const cglTimeDesc& time);
    // The same, under the name the frame signal knew it by.
    void Update(const cglTimeDesc& time) { UpdateCurrentState(time); }

private:
    bool IsValidIndex(s32 index) const { return index >= 0 && index < (s32)m_vpState.size(); }
    // Reports an index outside the table; true when it lies inside.
    bool CheckIndex(s32 index) const;
    void DeleteStates();

    s32 m_iCurrentState = -1;
    std::vector<s32> m_viRequest;
    bool m_bSimulationHold = false;
    std::vector<vbState*> m_vpState;
    boost::signals2::connection m_Connection;
};
