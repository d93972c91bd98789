#pragma once
// A lane connection inside a junction: joins the end link of one lane to the
// end link of another along a curve whose corners are (x, y, setback).
#include "mmPnt.h"
#include "oxVector.h"

class smtMetaLaneEnd;
struct strTrackCurve;

class smtMetaLaneConnection
{
public:
    smtMetaLaneConnection() = default;
    smtMetaLaneConnection(const smtMetaLaneConnection&) = delete;
    smtMetaLaneConnection& operator=(const smtMetaLaneConnection&) = delete;
    // The end links belong to their lanes; only the curve is ours.
    ~smtMetaLaneConnection() = default;

    void SetEnd(u32 index, smtMetaLaneEnd* end)
    {
        if (index < 2)
            m_apEnd[index] = end;
    }
    smtMetaLaneEnd* GetEnd(u32 index) const { return index < 2 ? m_apEnd[index] : nullptr; }
    void SetCurve(const oxVector<P3f>& points) { m_aCurve = points; }
    const oxVector<P3f>& GetCurve() const { return m_aCurve; }
    // Plane length of the curve run from end 0's world position to end 1's.
    void ComputeLength();
    f32 GetLength() const { return m_fLength; }
    // End 0 allows it, else end 1 does; false unless both ends are set.
    bool AllowsVehicleType(u32 vehicleType) const;
    // Either order of the two ends.
    bool Joins(const smtMetaLaneEnd* a, const smtMetaLaneEnd* b) const
    {
        return (m_apEnd[0] == a && m_apEnd[1] == b) || (m_apEnd[0] == b && m_apEnd[1] == a);
    }
    // The point at distance along the curve (height linear from end 0 to
    // end 1) and the curve's direction there; a curve of length 0 gives
    // end 1's position.
    void Evaluate(f32 distance, P3f& point, P3f& direction) const;

private:
    // The curve from end 0's world position to end 1's.
    void MakeCurve(strTrackCurve& curve) const;

    smtMetaLaneEnd* m_apEnd[2] = {nullptr, nullptr};
    f32 m_fLength = 0.0f;
    oxVector<P3f> m_aCurve;
};
