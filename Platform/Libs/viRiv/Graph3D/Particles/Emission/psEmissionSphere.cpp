/*
 * Saves, loads and copies a ball-shaped spray, whose chunk wraps the spray's own chunk and then
 * the diameter.
 */
#include "psEmissionSphere.h"

#include "oxMem.h"
#include "psChunk.h"

psEmissionSphere::psEmissionSphere(psEmitter* emitter) : psEmissionSpray(emitter, psEEmissionType_SPHERE) {}

bool psEmissionSphere::Serialize(oxStreamIO& stream)
{
    psChunk chunk(stream, 0);
    if (!chunk.IsOpen())
        return false;
    return chunk.Close(SerializeSpray(stream) && psField(stream, m_fDiameter));
}

oxRefPtr<psEmission> psEmissionSphere::Clone() const
{
    psEmissionSphere* copy = OX_NEW(0) psEmissionSphere(m_pEmitter);
    CopySprayTo(*copy);
    copy->m_fDiameter = m_fDiameter;
    // The reference is taken before FinishClone, so the copy already has an owner there.
    oxRefPtr<psEmission> held(copy);
    FinishClone(*copy);
    return held;
}
