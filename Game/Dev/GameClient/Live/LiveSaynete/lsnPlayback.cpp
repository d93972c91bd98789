/*
 * Gives playbacks their way back to a stored view state. The view state manager is reached through
 * function pointers that may be unset, and the helpers then answer false or -1.
 */
#include "lsnPlayback.h"

#include "cglTimeDesc.h"
#include "lbLiveLinks.h"

lsnPlayback::~lsnPlayback() = default;

bool lsnPlayback::Destroy()
{
    // A stored -1 means there is nothing to go back to, so no request is made.
    if (m_iViewState != -1 && s_HasViewStateManager())
        s_RequestViewState(m_iViewState);
    // Requested once: a second Destroy does not queue it again.
    m_iViewState = -1;
    return clSimpleton::Destroy();
}

void lsnPlayback::Resume() {}

void lsnPlayback::FrameUpdate(const cglTimeDesc& time) { (void)time; }

bool lsnPlayback::s_HasViewStateManager()
{
    const auto present = lbLiveLinks::s_Get().m_pfnHasViewStateManager;
    return present && present();
}

s32 lsnPlayback::s_GetCurrentViewState()
{
    const auto state = lbLiveLinks::s_Get().m_pfnViewState;
    return state ? state() : -1;
}

bool lsnPlayback::s_RequestViewState(s32 state)
{
    const auto request = lbLiveLinks::s_Get().m_pfnRequestViewState;
    return request && request(state);
}
