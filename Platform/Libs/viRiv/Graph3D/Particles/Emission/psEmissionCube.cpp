/*
 * Saves, loads and copies a box-shaped spray, whose chunk wraps the spray's own chunk and then the
 * three box sizes.
 */
#include "psEmissionCube.h"

#include "oxMem.h"
#include "psChunk.h"

psEmissionCube::psEmissionCube(psEmitter* emitter) : psEmissionSpray(emitter, psEEmissionType_CUBE) {}

bool psEmissionCube::Serialize(oxStreamIO& stream)
{
    psChunk chunk(stream, 0);
    if (!chunk.IsOpen())
        return false;
    return chunk.Close(SerializeSpray(stream) && psField(stream, m_vSize));
}

oxRefPtr<psEmission> psEmissionCube::Clone() const
{
    psEmissionCube* copy = OX_NEW(0) psEmissionCube(m_pEmitter);
    CopySprayTo(*copy);
    // Written directly, because SetSize would mark the copy dirty.
    copy->m_vSize = m_vSize;
    oxRefPtr<psEmission> held(copy);
    FinishClone(*copy);
    return held;
}
