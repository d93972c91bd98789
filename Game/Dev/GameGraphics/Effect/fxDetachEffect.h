#pragma once
// Removes its target from the scene once its lifetime has run out.
#include "fxNodeEffect.h"

class fxDetachEffect : public fxNodeEffect
{
public:
    explicit fxDetachEffect(const sgNodePtr& target) : fxNodeEffect(target) {}

    // Set by the creator before the first tick.
    void SetLifetime(f32 lifetime) { m_fLifetime = lifetime; }
    f32 GetDuration() const override { return m_pTarget ? m_fLifetime : 0.f; }
    void OnStop(bool final) override;

private:
    f32 m_fLifetime = 0.f;
};
