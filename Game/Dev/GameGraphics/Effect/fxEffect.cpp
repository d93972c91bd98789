/*
 * Drives an effect's life through its time alone: Tick calls the hooks and advances it, and Stop
 * makes it negative, then zero again for a loop.
 */
#include "fxEffect.h"

void fxEffect::Stop(bool final)
{
    m_fTime = -1.f;
    OnStop(final);
    if (m_uLoop && !final)
        m_fTime = 0.f;
}

void fxEffect::Tick(f32 step)
{
    // A restarted loop is back at exactly 0, so the hook runs again on each round.
    if (m_fTime == 0.f && step > 0.f)
        OnFirstTick();
    if (!IsRunning())
        return;
    Update(step);
    // Update may have stopped the effect; adding the step to -1 could bring it back to life.
    if (!IsRunning())
        return;
    m_fTime += step;
    if (GetDuration() < m_fTime)
        Stop(false);
}
