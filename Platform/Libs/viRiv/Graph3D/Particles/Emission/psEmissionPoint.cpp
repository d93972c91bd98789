/*
 * Saves, loads and copies the point shape, whose version 0 chunk wraps the common chunk and then
 * one float.
 */
#include "psEmissionPoint.h"

#include "oxMem.h"
#include "psChunk.h"

psEmissionPoint::psEmissionPoint(psEmitter* emitter) : psEmission(emitter, psEEmissionType_POINT) {}

bool psEmissionPoint::Serialize(oxStreamIO& stream)
{
    psChunk chunk(stream, 0);
    if (!chunk.IsOpen())
        return false;
    return chunk.Close(SerializeCommon(stream) && psField(stream, m_fValue));
}

oxRefPtr<psEmission> psEmissionPoint::Clone() const
{
    psEmissionPoint* copy = OX_NEW(0) psEmissionPoint(m_pEmitter);
    // SetValue would mark the copy dirty; FinishClone passes on the source's flag.
    copy->m_fValue = m_fValue;
    oxRefPtr<psEmission> held(copy);
    FinishClone(*copy);
    return held;
}
