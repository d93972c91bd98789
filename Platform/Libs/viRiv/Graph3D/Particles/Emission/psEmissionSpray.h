#pragma once
// The spray: particles leave along a cone around a direction whose length is their speed.
#include "psEmission.h"

class psEmissionSpray : public psEmission
{
public:
    explicit psEmissionSpray(psEmitter* emitter);

    bool Serialize(oxStreamIO& stream) override;
    oxRefPtr<psEmission> Clone() const override;

    const P3f& GetDirection() const { return m_vDirection; }
    f32 GetAngle() const { return m_fAngle; }
    f32 GetRandomSpeed() const { return m_fRandomSpeed; }
    void SetDirection(const P3f& direction) { psSetShapeField(*this, m_vDirection, direction); }
    void SetAngle(f32 angle) { psSetShapeField(*this, m_fAngle, angle); }
    void SetRandomSpeed(f32 fraction) { psSetShapeField(*this, m_fRandomSpeed, fraction); }

protected:
    psEmissionSpray(psEmitter* emitter, psEEmissionType type);
    // The spray record (chunk version 1) of this shape.
    bool SerializeSpray(oxStreamIO& stream);
    void CopySprayTo(psEmissionSpray& copy) const;

private:
    P3f m_vDirection{0.f, 0.f, 10.f};
    f32 m_fAngle = 0.f;       // cone half-angle, radians
    f32 m_fRandomSpeed = 0.f; // fraction by which the speed may drop
};
