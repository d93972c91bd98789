#include "lsnPlaybackController.h"

#include "cglTimeDesc.h"
#include "lsnPlaybackNotifier.h"

lsnPlaybackController::~lsnPlaybackController()
{
    // Left over after a missing Destroy: the registry is owned here.
    lsnPlaybackNotifier::s_DestroyRegistry();
}

bool lsnPlaybackController::Init()
{
    const bool result = clSimpleton::Init();
    lsnPlaybackNotifier::s_CreateRegistry();
    return result;
}

bool lsnPlaybackController::Destroy()
{
    lsnPlaybackNotifier::s_DestroyRegistry();
    return clSimpleton::Destroy();
}

void lsnPlaybackController::FrameUpdate(const cglTimeDesc& time) { (void)time; }
