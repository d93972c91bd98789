/*
 * Recovers the near and far distances from a projection's two depth terms, moves them and rebuilds
 * the terms, leaving the matrix alone when the arithmetic breaks down.
 */
#include "ggDepthBiasProjection.h"

#include <cmath>

#include "mgCamera.h"
#include "mmMatrix44.h"

namespace
{
constexpr u32 k_Row3Col3 = 10; // _33
constexpr u32 k_Row4Col3 = 14; // _43
} // namespace

void ggDepthBiasProjection::Adjust(mmMatrix44& projection, const mgCameraMdl* camera) const
{
    const bool ortho = camera != nullptr && camera->m_bOrtho;
    const f32 a = projection[k_Row3Col3];
    const f32 b = projection[k_Row4Col3];
    if (a == 0.f || !std::isfinite(a) || !std::isfinite(b))
        return;
    const f32 nearDist = b / a;
    f32 farDist = 0.f;
    if (ortho)
        farDist = nearDist - 1.f / a;
    else
    {
        if (a + 1.f == 0.f)
            return; // an infinite far plane: nothing to pull in
        farDist = a * nearDist / (a + 1.f);
    }
    // A negative far bias pulls the plane in: near 1 and far 101 give _33 = -1.01, and a bias of
    // -0.01 moves far to 100.
    const f32 newFar = farDist + m_fFarBias * (farDist - nearDist);
    const f32 newNear = nearDist + nearDist * m_fNearScale;
    const f32 range = newNear - newFar;
    if (range == 0.f || !std::isfinite(range))
        return;
    const f32 depth = ortho ? 1.f / range : newFar / range;
    projection[k_Row3Col3] = depth;
    projection[k_Row4Col3] = newNear * depth;
}
