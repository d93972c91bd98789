#pragma once
// Plane tests of the layout geometry between segments and circular arcs.
#include "mmPnt.h"

// A circular arc from its start to its end point around the centre
// start + startNormal * radius (the radius is signed).
struct sltArc
{
    P2f m_Start;
    P2f m_End;
    P2f m_StartNormal;
    P2f m_EndNormal;
    f32 m_fRadius = 0.0f;

    P2f GetCentre() const
    {
        return P2f(m_Start.x + m_StartNormal.x * m_fRadius, m_Start.y + m_StartNormal.y * m_fRadius);
    }
};

// Whether two segments cross (both parameters within [0, 1]; parallel ones never).
bool sltSegmentsIntersect(const P2f& a0, const P2f& a1, const P2f& b0, const P2f& b1);
// Whether the segment meets the arc itself (not the rest of its circle).
bool sltArcIntersectsSegment(const sltArc& arc, const P2f& from, const P2f& to);
// Whether the two arcs meet at a point that lies on both.
bool sltArcIntersectsArc(const sltArc& a, const sltArc& b);
// Whether a point of the arc's circle lies on the arc (the shorter way from
// its start to its end).
bool sltIsPointOnArc(const sltArc& arc, const P2f& point);
