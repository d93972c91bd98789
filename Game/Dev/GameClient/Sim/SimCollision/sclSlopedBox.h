#pragma once
// A box that follows a road's slope: a four-corner footprint, the level under
// the side of corners 0 and 1 and under the side of corners 2 and 3, and its
// thickness above them.
#include "mmAABB.h"
#include "mmPnt.h"
#include "sclCollisionShape.h"

class cbSave;
class oxStreamIO;
class ssfOrientedRect;
class ssfPolygon;

class sclSlopedBox
{
public:
    // Corners run clockwise around the footprint.
    P2f m_aCorners[4] = {P2f(0, 0), P2f(0, 0), P2f(0, 0), P2f(0, 0)};
    f32 m_fZStart = 0.0f;
    f32 m_fZEnd = 0.0f;
    f32 m_fHeight = 0.0f;

    // The footprint's rectangle grown by margin on every side.
    sclBox2D GetBounds2D(f32 margin) const;
    // x and y over the corners; z from the lower level to the higher one plus the height.
    mmAABB GetBounds3D() const;
    f32 GetBaseLevel() const;
    f32 GetTopLevel() const;
    // The footprint and the four corners of another shape are not separated.
    bool Overlaps(const P2f (&shape)[4]) const;
    bool Overlaps(const ssfOrientedRect& rect) const;
    bool Overlaps(const ssfPolygon& polygon, f32 margin) const;
    // False when the footprints are separated; otherwise footprint (when given) is
    // raised, and false only when one box lies wholly above the other's sloped top
    // or wholly below its sloped bottom.
    bool Intersects(const sclSlopedBox& other, u8* footprint = nullptr) const;
    // Sides 0-1 and 2-3 lengthened at both ends so that the outline grows by margin.
    void GetExtended(P2f (&out)[4], f32 margin) const;
    // Before save 17 eight bytes come first.
    bool Serialize(oxStreamIO& stream, cbSave& save);

private:
    // The two bottom and the two top points of the box's axis, and the upward
    // normal of its sloped faces.
    void GetAxis(P3f (&bottom)[2], P3f (&top)[2], P3f& normal) const;
};

// The placement geometry's name for the same box.
using sbOrientedBox = sclSlopedBox;
// The collision box record of the ground-plane geometry: the same box.
using sbCollisionBox = sclSlopedBox;
