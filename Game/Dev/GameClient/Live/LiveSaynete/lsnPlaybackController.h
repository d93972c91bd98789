#pragma once
// The controller of the live layer's playbacks, owned by the saynete manager: it runs at most one
// playback at a time (a saynete, or a building with its scenes), refuses a second one while the
// first plays, steps the current one every frame, and steps it down and deletes it when it stops.
// It makes the playback notifiers' registry at Init and deletes the notifiers still listed (the
// last one first) and the registry at Destroy.
#include "clSingleton.h"

class cglTimeDesc;
class lsnBEQDefinition;
class lsnPlayback;
class lsnSayneteDefinition;

class lsnPlaybackController : public clSingleton<lsnPlaybackController>
{
public:
    lsnPlaybackController() = default;
    ~lsnPlaybackController() override;

    // The staged step, then the notifier registry (room for 4). The step's answer.
    bool Init() override;
    // The current playback stopped, then the staged step.
    bool Shutdown() override;
    // The notifiers still listed stepped down and deleted, last first, the registry deleted, then
    // the staged step.
    bool Destroy() override;

    // A saynete played from the definition, which the caller keeps alive while it plays. False
    // (an Error) while another playback plays or when the playback does not start.
    bool StartPlayback(lsnSayneteDefinition* definition);
    // A building played with its scenes in a scene of its own; the definition is copied. False
    // (an Error) while another playback plays or when the playback does not start.
    bool StartPlayback(const lsnBEQDefinition* definition);
    // The current playback, if any, stepped down and deleted.
    void StopPlayback();

    // Called once a frame by the saynete manager: the current playback's frame step.
    void FrameUpdate(const cglTimeDesc& time);

    lsnPlayback* GetCurrentPlayback() const { return m_pCurrentPlayback; }

private:
    // Refuses while a playback plays; else starts the new one, keeping it when it started and
    // deleting it when not.
    template <class Playback, class Definition>
    bool Play(Definition definition);
    static void StepDownAndDelete(lsnPlayback* playback);

    lsnPlayback* m_pCurrentPlayback = nullptr;
};
