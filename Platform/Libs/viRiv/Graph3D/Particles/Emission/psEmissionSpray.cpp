/*
 * Saves, loads and copies the cone settings, both for a plain spray and for the shapes derived
 * from it, which call SerializeSpray and CopySprayTo from their own Serialize and Clone.
 */
#include "psEmissionSpray.h"

#include "oxMem.h"
#include "psChunk.h"

psEmissionSpray::psEmissionSpray(psEmitter* emitter) : psEmission(emitter, psEEmissionType_SPRAY) {}

psEmissionSpray::psEmissionSpray(psEmitter* emitter, psEEmissionType type) : psEmission(emitter, type) {}

bool psEmissionSpray::SerializeSpray(oxStreamIO& stream)
{
    psChunk chunk(stream, 1);
    if (!chunk.IsOpen())
        return false;
    bool ok = SerializeCommon(stream) && psField(stream, m_vDirection) && psField(stream, m_fAngle);
    // A version 0 record ends after the angle; the speed fraction then keeps its value, 0 in a new
    // shape.
    if (ok && chunk.GetVersion() >= 1)
        ok = psField(stream, m_fRandomSpeed);
    return chunk.Close(ok);
}

bool psEmissionSpray::Serialize(oxStreamIO& stream) { return SerializeSpray(stream); }

void psEmissionSpray::CopySprayTo(psEmissionSpray& copy) const
{
    copy.m_vDirection = m_vDirection;
    copy.m_fAngle = m_fAngle;
    copy.m_fRandomSpeed = m_fRandomSpeed;
}

oxRefPtr<psEmission> psEmissionSpray::Clone() const
{
    psEmissionSpray* copy = OX_NEW(0) psEmissionSpray(m_pEmitter);
    CopySprayTo(*copy);
    oxRefPtr<psEmission> held(copy);
    FinishClone(*copy);
    return held;
}
