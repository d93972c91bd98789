#pragma once
// The view's states: owns them, keeps the current one, updates it each frame
// (on the frame signal once ignited). Its flag holds the simulation back while
// set.
#include <vector>

#include <boost/signals2/connection.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxEnumText.h"

class cglTimeDesc;
class vbState;

// The view states by number.
OX_ENUM(vbEStateType, vbEStateType_UNKNOWN = -1, vbEStateType_PLAY = 0, vbEStateType_SCREENGENERIC = 1,
        vbEStateType_BEQ = 2, vbEStateType_LANDSCAPE = 3, vbEStateType_EARTHVIEW = 4, vbEStateType_PLAYBACK_SAYNETE = 5,
        vbEStateType_PLAYBACK_BEQ = 6, vbEStateType_PLANET_EDITOR = 7, vbEStateType_AVATAR = 8, vbEStateType_VISIT = 9,
        vbEStateType_AVATAR_EDITOR = 10, vbEStateType_LOADING = 11, vbEStateType_SPACEVIEW = 12,
        vbEStateType_MENULOADSAVE = 13, vbEStateType_COUNT = 14)

class vbStateManager : public cmBaseManager, public cmManagerInstance<vbStateManager>
{
public:
    static constexpr const char* s_szInstanceName = "vbStateManager";
    static constexpr const char* s_szInstanceModule = "VIEW";

    vbStateManager(); // name "vbStateManager"
    ~vbStateManager() override;

    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Takes ownership; the first state added becomes the current one.
    void AddState(vbState* state);
    // The first state of exactly that name, or none.
    vbState* FindState(const char* name) const;
    // Leaves the current state and enters the given one (none: no state).
    void SetCurrentState(vbState* state);
    vbState* GetCurrentState() const { return m_pCurrent; }
    // The current state's number: its name read as a vbEStateType without
    // regard to case; UNKNOWN without a current state or for another name.
    s32 GetState() const;
    // The state of the one manager; PLAY when there is none.
    static s32 s_GetCurrentStateType();

    void SetFlag(bool flag) { m_bFlag = flag; }
    bool IsFlagSet() const { return m_bFlag; }

    void Update(const cglTimeDesc& time);

private:
    void DeleteStates();

    std::vector<vbState*> m_vpStates;
    vbState* m_pCurrent = nullptr;
    bool m_bFlag = false;
    boost::signals2::connection m_Connection;
};
