#include "dgQuadHelpers.h"

#include <cmath>

f32 dgMakeLineFrame(const P3f& start, const P3f& end, const P3f& normal, mmMatrix44& frame)
{
    const P3f e = end - start;
    const f32 length = std::sqrt(e.LengthSq());
    // A line without length has no direction: zero axes instead of a division by zero.
    const P3f d = length > 0.f ? e * (1.f / length) : P3f(0.f, 0.f, 0.f);
    const P3f s = P3f::Cross(d, normal);
    const P3f u = P3f::Cross(s, d);
    frame = mmMatrix44(true);
    frame.SetAxisX(s);
    frame.SetAxisY(d);
    frame.SetAxisZ(u);
    frame.SetTranslation((start + end) * 0.5f);
    return length;
}

P3f dgGetQuadCorner(const mmMatrix44& frame, f32 width, f32 length, s32 corner)
{
    static const f32 k_aDirections[4][2] = {{-1.f, 1.f}, {-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}};
    if (corner < 0 || corner > 3)
        return frame.GetTranslation();
    const f32 vx = k_aDirections[corner][0] * width;
    const f32 vy = k_aDirections[corner][1] * length;
    const P3f w = frame.GetAxisX() * vx + frame.GetAxisY() * vy;
    return frame.GetTranslation() + w * 0.5f;
}

void dgGetQuadCorners(const mmMatrix44& frame, f32 width, f32 length, P3f corners[4])
{
    corners[0] = dgGetQuadCorner(frame, width, length, 0);
    corners[1] = dgGetQuadCorner(frame, width, length, 3);
    corners[2] = dgGetQuadCorner(frame, width, length, 1);
    corners[3] = dgGetQuadCorner(frame, width, length, 2);
}

void dgFillQuadIndices(u16* out, u32 quads)
{
    dgQuadIndexRecord record;
    for (u32 quad = 0; quad < quads; ++quad)
    {
        for (u32 i = 0; i < 6; ++i)
            out[6 * quad + i] = record.m_aIndices[i];
        record.Advance();
    }
}
