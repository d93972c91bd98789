#include "dtrTrackRenderer.h"

void dtrTrackRenderer::DrawSegment(const P3f& first, const P3f& second, f32 firstWidth, f32 secondWidth,
                                   const mgColor& firstColor, const mgColor& secondColor)
{
    if (!m_bEnabled)
        return;
    // The texture is taken on first use.
    m_szTexture = s_szLineTexture;
    dtrTrackSegment segment;
    segment.m_vFirst = first;
    segment.m_vSecond = second;
    segment.m_fFirstWidth = firstWidth;
    segment.m_fSecondWidth = secondWidth;
    segment.m_FirstColor = firstColor;
    segment.m_SecondColor = secondColor;
    m_vSegments.push_back(segment);
}
