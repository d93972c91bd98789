#pragma once
// The controller of the live layer's playbacks, owned by the saynete manager: it makes the
// playback notifiers' registry at Init and deletes the notifiers still listed (the last one first)
// and the registry at Destroy. It holds no playback, so its frame step does nothing.
#include "clSingleton.h"

class cglTimeDesc;

class lsnPlaybackController : public clSingleton<lsnPlaybackController>
{
public:
    lsnPlaybackController() = default;
    ~lsnPlaybackController() override;

    // The staged step, then the notifier registry (room for 4). The step's answer.
    bool Init() override;
    // The notifiers still listed stepped down and deleted, last first, the registry deleted, then
    // the staged step.
    bool Destroy() override;

    // Called once a frame by the saynete manager; with no current playback it changes nothing.
    void FrameUpdate(const cglTimeDesc& time);
};
