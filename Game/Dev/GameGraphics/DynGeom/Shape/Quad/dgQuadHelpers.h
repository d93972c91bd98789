#pragma once
// Helpers with which shape code fills oriented quads: the frame of a line between two points,
// the corners of a quad centred on a frame, and the index pattern of four-vertex quads. Corners
// run 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right in the frame's own axes (first
// axis to the right, second axis up).
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxTypes.h"

// The frame of the line from start to end: rows s = d x normal, d (the unit direction) and
// u = s x d, translation the middle of the line; answers the line's length. Two equal points
// have no direction: the length is 0 and the three axes are zero, so every quad corner lies on
// the point and the quad has no area.
f32 dgMakeLineFrame(const P3f& start, const P3f& end, const P3f& normal, mmMatrix44& frame);
// Corner k of the a x b quad centred on the frame's origin: width a along the first axis,
// length b along the second; another k answers the frame's origin.
P3f dgGetQuadCorner(const mmMatrix44& frame, f32 width, f32 length, s32 corner);
// The four corners of that quad, computed for the corners 0, 3, 1 and 2 in that order.
void dgGetQuadCorners(const mmMatrix44& frame, f32 width, f32 length, P3f corners[4]);

// Six 16-bit indices of one four-vertex quad: (0, 1, 2, 0, 2, 3), advanced by 4 per quad.
struct dgQuadIndexRecord
{
    u16 m_aIndices[6] = {0, 1, 2, 0, 2, 3};
    void Advance()
    {
        for (u16& index : m_aIndices)
            index = (u16)(index + 4);
    }
};
// Writes the indices of quads four-vertex quads (6 per quad) into out.
void dgFillQuadIndices(u16* out, u32 quads);
