/*
 * Packs one circle into a quad taken from the renderer, with value and rim share carried as colour
 * bytes.
 */
#include "dlaLayerCircle.h"

#include <cmath>

#include "dlaLayerCircleRenderer.h"
#include "oxLog.h"

u8 dlaShareToByte(f32 share)
{
    // Out-of-range float to byte conversions are undefined: clamp first; NaN reads as 0.
    if (!(share > 0.f))
        return 0;
    if (share >= 1.f)
        return 255;
    // Rounds to the nearest byte: a share of 0.5 gives 127.5, which becomes 128.
    return (u8)std::lround(share * 255.f);
}

bool dlaLayerCircle::Draw(dlaLayerCircleRenderer* renderer) const
{
    if (!m_pCircleParameters)
    {
        OX_ASSERT_TEXT(false, "DISPLAY", "m_pCircleParameters != NULL", "a layer circle without parameters");
        return false;
    }
    if (!renderer)
    {
        OX_ASSERT_TEXT(false, "DISPLAY", "_pRenderer != NULL", "a layer circle without a renderer");
        return false;
    }
    dgCircleQuad* quad = renderer->Draw();
    if (!quad)
        return false;
    const f32 value = m_fValue * m_pCircleParameters->m_fValueScale;
    // Only the alpha of m_oColor reaches the quad; red and green carry data and blue stays 0.
    dgCircleQuad::SetRingRadii(*quad, m_oCentre, 0.f, m_fRadius,
                               mgColor(dlaShareToByte(value), dlaShareToByte(m_fRimShare), 0, m_oColor.a));
    return true;
}
