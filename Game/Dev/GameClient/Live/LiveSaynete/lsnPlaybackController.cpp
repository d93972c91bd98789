/*
 * Owns the one playback that may run and drives its life. Play makes it, keeps it if Start
 * succeeds and otherwise takes it down at once. Shutdown, Destroy and the destructor all go
 * through StopPlayback, so whichever comes first removes it and the later ones find none.
 */
#include "lsnPlaybackController.h"

#include "cbPools.h"
#include "cglTimeDesc.h"
#include "lsnPlayback_BEQ.h"
#include "lsnPlayback_SAYNETE.h"
#include "lsnPlaybackNotifier.h"
#include "oxLog.h"
#include "oxMem.h"

lsnPlaybackController::~lsnPlaybackController()
{
    // Left over after a missing Shutdown or Destroy: the playback and the registry are owned here.
    StopPlayback();
    lsnPlaybackNotifier::s_DestroyRegistry();
}

bool lsnPlaybackController::Init()
{
    const bool result = clSimpleton::Init();
    lsnPlaybackNotifier::s_CreateRegistry();
    return result;
}

bool lsnPlaybackController::Shutdown()
{
    StopPlayback();
    return clSimpleton::Shutdown();
}

bool lsnPlaybackController::Destroy()
{
    // A controller destroyed without being started still leaves no playback.
    StopPlayback();
    lsnPlaybackNotifier::s_DestroyRegistry();
    return clSimpleton::Destroy();
}

template <class Playback, class Definition>
bool lsnPlaybackController::Play(Definition definition)
{
    if (m_pCurrentPlayback)
    {
        OX_ERROR("LIVE", "[lsnPlaybackController] StartPlayback : Cannot start a playback while another one is "
                         "already being played.");
        return false;
    }
    Playback* playback = OX_NEW(E_POOL_LIVE) Playback();
    // The member is set only after Start succeeds, so FrameUpdate does not step a playback that
    // failed to start.
    if (playback->Start(definition))
    {
        m_pCurrentPlayback = playback;
        return true;
    }
    OX_ERROR("LIVE", "[lsnPlaybackController] StartPlayback : Failed to start the playback.");
    StepDownAndDelete(playback);
    return false;
}

bool lsnPlaybackController::StartPlayback(lsnSayneteDefinition* definition)
{
    return Play<lsnPlayback_SAYNETE>(definition);
}

bool lsnPlaybackController::StartPlayback(const lsnBEQDefinition* definition)
{
    return Play<lsnPlayback_BEQ>(definition);
}

void lsnPlaybackController::StopPlayback()
{
    lsnPlayback* playback = m_pCurrentPlayback;
    // Cleared before the step down, so the member does not point at a playback that is being
    // deleted.
    m_pCurrentPlayback = nullptr;
    if (playback)
        StepDownAndDelete(playback);
}

void lsnPlaybackController::StepDownAndDelete(lsnPlayback* playback)
{
    // The state is read again after Shutdown, so a playback that drops from stage 2 to stage 1 is
    // also destroyed in this call; one in neither stage is just deleted.
    if (playback->GetInternalState() == EState_STAGE2)
        playback->Shutdown();
    if (playback->GetInternalState() == EState_STAGE1)
        playback->Destroy();
    OX_DELETE(playback);
}

void lsnPlaybackController::FrameUpdate(const cglTimeDesc& time)
{
    if (m_pCurrentPlayback)
        m_pCurrentPlayback->FrameUpdate(time);
}
