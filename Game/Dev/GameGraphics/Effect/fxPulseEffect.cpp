/*
 * Moves the target along a cosine of the effect's time. OnFirstTick takes the base, Update writes
 * heights from it, and OnStop restores it and arms the capture again for the next run.
 */
#include "fxPulseEffect.h"

#include <cmath>

#include "mmTransform.h"

namespace
{
constexpr f32 k_fTwoPi = 6.28318530717958647692f;
}

void fxPulseEffect::SetHeight(f32 height)
{
    mmTransform transform = m_pTarget->GetLocalTransform();
    transform.m_Position.z = height;
    m_pTarget->SetLocalTransformRaw(transform);
}

void fxPulseEffect::Update(f32)
{
    if (!IsRunning())
        return;
    const f32 angle = m_fPeriod > 0.f ? k_fTwoPi * GetTime() / m_fPeriod : 0.f;
    SetHeight((std::cos(angle) * 0.5f + 0.5f) * m_fAmplitude + m_fBase);
}

void fxPulseEffect::OnFirstTick()
{
    if (!m_uCapture || !m_pTarget)
        return;
    m_fBase = m_pTarget->GetLocalTransform().m_Position.z;
    m_uCapture = 0;
}

void fxPulseEffect::OnStop(bool final)
{
    // The base is kept across loops: capturing it again in mid-bob would make it drift.
    if (IsLooping() && !final)
        return;
    if (m_pTarget)
        SetHeight(m_fBase);
    m_uCapture = 1;
}
