#pragma once
// The building playback: the game scene replaced by a playback scene on flat ground, the view in
// PLAYBACK_BEQ, the definition's building placed there, and a copy of the definition made the
// playback filter, so that only the listed scene entries start. All of it through commands queued
// with the command manager, which run at its next fixed steps.
#include "lsnPlayback.h"

class lsnBEQDefinition;

class lsnPlayback_BEQ : public lsnPlayback
{
public:
    // The command types it queues (the view commands' type ids).
    static constexpr u32 s_uChangeStateCommand = 3;
    static constexpr u32 s_uSceneCommand = 4;
    static constexpr u32 s_uPlaybackPlacementCommand = 15;
    static constexpr const char* s_szSceneSettings = "Data/Config/SceneCreationSettings_PLAYBACK.cfg";

    lsnPlayback_BEQ() = default;
    ~lsnPlayback_BEQ() override;

    // After a successful Start: the playback scene destroyed by a queued command and the filter
    // deleted; then the base's Destroy.
    bool Destroy() override;
    // The scene runs by itself: nothing to resume.
    void Resume() override;
    // The scene runs by itself: nothing to step.
    void FrameUpdate(const cglTimeDesc& time) override;
    using lsnPlayback::Start;
    // Init, then (for a named building, with a view state manager and a command manager) the
    // scene, state and placement commands queued and the filter replaced by a copy: true.
    // Anything missing: false, nothing queued. A null definition is an assertion.
    virtual bool Start(const lsnBEQDefinition* _pDefinition);

private:
    // Whether Start queued its commands, so that Destroy undoes only what it did: a failed Start
    // destroys no scene.
    bool m_bStarted = false;
};
