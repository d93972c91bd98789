#pragma once
// A rotated rectangle on the ground plane with an optional height range: corner 0
// at the origin, a unit axis along the length and the normal (the axis turned a
// quarter turn counter-clockwise) along the width. Single precision throughout.
#include "mmAABB.h"
#include "mmPnt.h"
#include "oxTypes.h"

class ssfPolygon;

class ssfOrientedRect
{
public:
    ssfOrientedRect() = default;

    // Builders: each overwrites every field; all but SetFromBox clear the height range.
    // The segment runs along the middle, extended by endMargin at both ends. Coincident
    // points give the axis (1, 0) and a length of twice the end margin.
    void SetFromSegment(const P2f& p0, const P2f& p1, f32 fEndMargin, f32 fSideMargin);
    // Angle in radians from the x axis; both sizes grow by twice the margin.
    void SetFromCentreAndAngle(const P2f& centre, f32 fAngle, f32 fLength, f32 fWidth, f32 fMargin);
    // As above with a unit axis (not normalised here).
    void SetFromCentreAndAxis(const P2f& centre, const P2f& axis, f32 fLength, f32 fWidth, f32 fMargin);
    // Axis-aligned, grown by the margin in x and y; the height range is [min.z, max.z].
    void SetFromBox(const P3f& min, const P3f& max, f32 fMargin);
    void SetHeightRange(f32 fMinZ, f32 fMaxZ);

    const P2f& GetOrigin() const { return m_Origin; }
    const P2f& GetAxis() const { return m_Axis; }
    const P2f& GetNormal() const { return m_Normal; }
    f32 GetLength() const { return m_fLength; }
    f32 GetWidth() const { return m_fWidth; }
    f32 GetMinZ() const { return m_fMinZ; }
    f32 GetMaxZ() const { return m_fMaxZ; }

    // Corners 0 origin, 1 origin + width, 2 far corner, 3 origin + length (clockwise);
    // another index leaves out untouched.
    void GetCorner(u32 index, P2f& out) const;
    void GetCorners(P2f (&out)[4]) const;
    P2f GetCentre() const;
    // x and y extremes of the corners, grown by the margin.
    void GetBoundingBox(P2f& outMin, P2f& outMax, f32 fMargin) const;
    // {min x, min y, max x, max y}.
    void GetBoundingRect(f32 (&out)[4], f32 fMargin) const;
    // The margin applies to x and y only; z is the height range.
    void GetBoundingBox3D(mmAABB& out, f32 fMargin) const;

    // Without bKeepOrigin the opposite side stays where it is.
    void SetLength(f32 fLength, bool bKeepOrigin);
    void SetWidth(f32 fWidth, bool bKeepOrigin);
    // Grows every side by the margin (a negative one shrinks).
    void Inflate(f32 fMargin);

    // Inclusive bounds, no tolerance; the 3-D form tests the height range as well.
    bool Contains(const P2f& point) const;
    bool Contains(const P3f& point) const;
    // Separating axes with a 0.01 overlap needed on each, then the height ranges.
    bool Intersects(const ssfOrientedRect& other) const;
    bool Intersects(const ssfPolygon& polygon) const;
    // How far this rectangle travels along the line between the centres until it
    // touches other; negative when they overlap, 1e8 when they never meet.
    f32 GetDistanceAlongCentres(const ssfOrientedRect& other) const;
    // Clips the 3-D segment in[0..5] = {P0, P1}: 0 wholly inside (out = in), 1 nothing
    // inside (out untouched), 2 clipped (out = the part inside).
    u32 ClipSegment(const f32 (&in)[6], f32 (&out)[6]) const;

private:
    P2f m_Origin{0.0f, 0.0f};
    P2f m_Axis{1.0f, 0.0f};
    P2f m_Normal{0.0f, 1.0f};
    f32 m_fLength = 0.0f;
    f32 m_fWidth = 0.0f;
    f32 m_fMinZ = 0.0f;
    f32 m_fMaxZ = 0.0f;
};

// The line p + s*dir against the segment q .. q + edge. False when they are parallel
// (outS untouched); otherwise outS is the parameter along dir, and the result tells
// whether the hit lies on the segment.
bool IntersectRayWithEdge(const P2f& p, const P2f& dir, const P2f& q, const P2f& edge, f32& outS);
