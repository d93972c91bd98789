#pragma once
// A bob of the target's height: its offset (the local position, whose third component is the
// height above its parent) moves between base + amplitude at the start of a period and base at
// its middle. The first tick takes the current height as the base; a final stop, or any stop of
// an effect that does not loop, puts the target back at the base.
#include "fxNodeEffect.h"

class fxPulseEffect : public fxNodeEffect
{
public:
    fxPulseEffect(const sgNodePtr& target, f32 amplitude, f32 period)
        : fxNodeEffect(target)
        , m_fPeriod(period)
        , m_fAmplitude(amplitude)
    {}

    f32 GetDuration() const override { return m_fPeriod; }
    void Update(f32 step) override;
    void OnFirstTick() override;
    void OnStop(bool final) override;

    f32 GetPeriod() const { return m_fPeriod; }
    f32 GetBase() const { return m_fBase; }
    f32 GetAmplitude() const { return m_fAmplitude; }

private:
    void SetHeight(f32 height);

    f32 m_fPeriod;
    f32 m_fBase = 0.f;
    f32 m_fAmplitude;
    u8 m_uCapture = 1;
};
