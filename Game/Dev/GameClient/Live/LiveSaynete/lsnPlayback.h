#pragma once
// A playback shows one live scene on its own, outside the city's normal life. It switches the view
// to a state of its own while it runs; its Destroy requests back the view state it found, through
// the view state manager's queue (reached through lbLiveLinks).
#include "clSimpleton.h"
#include "oxTypes.h"

class cglTimeDesc;

class lsnPlayback : public clSimpleton
{
public:
    lsnPlayback() = default;
    ~lsnPlayback() override;
    lsnPlayback(const lsnPlayback&) = delete;
    lsnPlayback& operator=(const lsnPlayback&) = delete;

    // The stored view state requested back (when there is one and a view state manager), then
    // the staged step.
    bool Destroy() override;
    // Nothing in the base.
    virtual void Resume();
    // Nothing in the base.
    virtual void FrameUpdate(const cglTimeDesc& time);

    // The view state to return to; -1 for none.
    s32 GetViewState() const { return m_iViewState; }

protected:
    // The view state manager as the live layer reaches it: whether it exists, its current state
    // (-1 when it cannot be read) and a queued request (false when refused or absent).
    static bool s_HasViewStateManager();
    static s32 s_GetCurrentViewState();
    static bool s_RequestViewState(s32 state);

    s32 m_iViewState = -1;
};
