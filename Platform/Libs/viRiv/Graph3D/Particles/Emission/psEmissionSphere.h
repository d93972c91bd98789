#pragma once
// A spray whose particles start anywhere in a ball centred on the emitter's offset.
#include "psEmissionSpray.h"

class psEmissionSphere : public psEmissionSpray
{
public:
    explicit psEmissionSphere(psEmitter* emitter);

    bool Serialize(oxStreamIO& stream) override;
    oxRefPtr<psEmission> Clone() const override;

    f32 GetDiameter() const { return m_fDiameter; }
    void SetDiameter(f32 diameter) { psSetShapeField(*this, m_fDiameter, diameter); }

private:
    f32 m_fDiameter = 10.f;
};
