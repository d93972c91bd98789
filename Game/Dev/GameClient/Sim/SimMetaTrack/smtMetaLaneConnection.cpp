/*
 * Measures and samples the curve between two lane ends. The curve is rebuilt from the ends'
 * current positions on each call, but the length is stored, so ComputeLength must run before
 * Evaluate and again after an end or the corners change.
 */
#include "smtMetaLaneConnection.h"

#include "smtMetaLaneEnd.h"
#include "strTrackCurve.h"

void smtMetaLaneConnection::MakeCurve(strTrackCurve& curve) const
{
    // The curve only borrows the corner list, so it must not outlive this connection.
    curve.m_pControlPoints = &m_aCurve;
    if (m_apEnd[0])
        m_apEnd[0]->GetPosition(curve.m_Start);
    if (m_apEnd[1])
        m_apEnd[1]->GetPosition(curve.m_End);
}

void smtMetaLaneConnection::ComputeLength()
{
    strTrackCurve curve;
    MakeCurve(curve);
    m_fLength = strTrackCurve::GetLength(curve);
}

bool smtMetaLaneConnection::AllowsVehicleType(u32 vehicleType) const
{
    if (!m_apEnd[0] || !m_apEnd[1])
        return false;
    return m_apEnd[0]->AllowsVehicleType(vehicleType) || m_apEnd[1]->AllowsVehicleType(vehicleType);
}

void smtMetaLaneConnection::Evaluate(f32 distance, P3f& point, P3f& direction) const
{
    strTrackCurve curve;
    MakeCurve(curve);
    // Written as a negation so that a NaN length also ends here; direction is left untouched.
    if (!(m_fLength > 0.0f))
    {
        point = curve.m_End;
        return;
    }
    strTrackCurve::GetPointAtDistance(curve, distance, m_fLength, point, &direction);
}
