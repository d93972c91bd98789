#pragma once
// A spray whose particles start anywhere in a box centred on the emitter's offset.
#include "psEmissionSpray.h"

class psEmissionCube : public psEmissionSpray
{
public:
    explicit psEmissionCube(psEmitter* emitter);

    bool Serialize(oxStreamIO& stream) override;
    oxRefPtr<psEmission> Clone() const override;

    const P3f& GetSize() const { return m_vSize; }
    void SetSize(const P3f& size) { psSetShapeField(*this, m_vSize, size); }

private:
    P3f m_vSize{10.f, 10.f, 10.f};
};
