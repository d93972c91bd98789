#pragma once
// The saynete playback: one running scene made from a definition the caller keeps, stepped every
// frame until it has died, each change of its run state published as an lsnSayneteStateMessage
// while the notifier registry exists. The view is in PLAYBACK_SAYNETE (5) while it plays.
#include "lsnPlayback.h"

class lsnSaynete;
class lsnSayneteDefinition;

class lsnPlayback_SAYNETE : public lsnPlayback
{
public:
    // The view state a saynete playback requests.
    static constexpr s32 s_iViewState = 5;

    lsnPlayback_SAYNETE() = default;
    ~lsnPlayback_SAYNETE() override;

    // The running scene destroyed, then the base's Destroy.
    bool Destroy() override;
    // A dead scene back to RUN; its state taken without publishing.
    void Resume() override;
    // One step of the scene unless it died; a changed state published.
    void FrameUpdate(const cglTimeDesc& time) override;
    using lsnPlayback::Start;
    // Init, then a running scene from the definition (borrowed); with it and a view state
    // manager, the current view state kept and PLAYBACK_SAYNETE requested: true. Otherwise the
    // scene is destroyed and nothing stays: false.
    virtual bool Start(lsnSayneteDefinition* definition);

    lsnSaynete* GetSaynete() const { return m_pSaynete; }
    s32 GetLastState() const { return m_eLastState; }

private:
    lsnSaynete* m_pSaynete = nullptr;
    s32 m_eLastState = 0;
};
