#pragma once
// The point shape: every particle starts at the emitter's offset and leaves with no velocity.
#include "psEmission.h"

class psEmissionPoint : public psEmission
{
public:
    explicit psEmissionPoint(psEmitter* emitter);

    bool Serialize(oxStreamIO& stream) override;
    oxRefPtr<psEmission> Clone() const override;

    // Kept, copied and saved; particle generation does not read it.
    f32 GetValue() const { return m_fValue; }
    void SetValue(f32 value) { psSetShapeField(*this, m_fValue, value); }

private:
    f32 m_fValue = 0.f;
};
