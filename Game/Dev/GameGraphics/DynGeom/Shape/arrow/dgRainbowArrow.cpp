/*
 * Turns an arc between two points into textured quads, one segment at a time. AddSegment asks
 * GetSegment for the ends and axes, picks an atlas cell by the segment's place and writes one or
 * two quads into the renderer. GetSegment fills the one record m_Segment, so its pointer shows the
 * latest segment asked for.
 */
#include "dgRainbowArrow.h"

#include <cmath>
#include <numbers>

#include "dgLineRendererFactory.h"
#include "oxLog.h"
#include "taAtlas.h"

namespace
{
// A vector without length stays zero: a vertical segment has no side axis, so its quad has no
// width and nothing is drawn for it.
P3f Normalised(const P3f& v)
{
    const f32 length = std::sqrt(v.LengthSq());
    return length > 0.f ? v * (1.f / length) : P3f(0.f, 0.f, 0.f);
}

// The cell's rectangle with a half-texel inset; the whole texture when the atlas lacks the cell.
dgTexRect CellRect(const taAtlas* atlas, s32 cell)
{
    dgTexRect rect;
    rect.m_fRight = 1.f;
    rect.m_fBottom = 1.f;
    if (!atlas || atlas->GetTextureRectCount() < (u32)cell + 1)
        return rect;
    const taTextureRect inset = atlas->GetTextureRect(cell, true);
    rect.m_fLeft = inset.m_fLeft;
    rect.m_fTop = inset.m_fTop;
    rect.m_fRight = inset.m_fRight;
    rect.m_fBottom = inset.m_fBottom;
    return rect;
}
} // namespace

P3f dgRainbowArrow::GetArcPoint(f32 angle) const
{
    const P3f middle = (m_FirstPoint + m_SecondPoint) * 0.5f;
    // Angle 0 gives the second point and pi the first. For points at x 0 and 100, the same height
    // and an arc height of 250, pi / 2 gives x 50, raised by 250.
    const f32 across = std::cos(angle) * 0.5f;
    return P3f(middle.x + across * (m_SecondPoint.x - m_FirstPoint.x),
               middle.y + across * (m_SecondPoint.y - m_FirstPoint.y), middle.z + std::sin(angle) * m_fArcHeight);
}

const dgArrowSegment* dgRainbowArrow::GetSegment(u32 index)
{
    OX_ASSERT_TEXT(m_uSegmentCount > 0, "GAMEGRAPHICS", "m_SegmentCount > 0", "%s", "an arrow without segments");
    OX_ASSERT_TEXT(index < m_uSegmentCount, "GAMEGRAPHICS", "_Index < m_SegmentCount", "segment %u of %u", index,
                   m_uSegmentCount);
    if (index >= m_uSegmentCount)
        return nullptr;
    const f32 step = std::numbers::pi_v<f32> / (f32)m_uSegmentCount;
    // Both ends come from the same formula, so a segment ends where the next one starts and the
    // arc has no gaps.
    m_Segment.m_Start = GetArcPoint(step * (f32)index);
    m_Segment.m_End = GetArcPoint(step * (f32)(index + 1));
    const P3f direction = Normalised(m_Segment.m_End - m_Segment.m_Start);
    m_Segment.m_Side = Normalised(P3f::Cross(direction, P3f(0.f, 0.f, 1.f)));
    m_Segment.m_Up = Normalised(P3f::Cross(m_Segment.m_Side, direction));
    m_Segment.m_StartColor = m_Color;
    m_Segment.m_EndColor = m_Color;
    m_Segment.m_fWidth = m_fWidth;
    return &m_Segment;
}

void dgRainbowArrow::AddSegment(u32 index, dgLineRenderer& renderer)
{
    const dgArrowSegment* segment = GetSegment(index);
    if (!segment)
        return;
    const bool last = index + 1 == m_uSegmentCount;
    // The tail test comes first: the only segment of a one-segment arrow takes the tail cell, yet
    // is also the last and gets the head scale.
    const s32 cell = index == 0 ? k_iTailCell : (last ? k_iHeadCell : k_iBodyCell);
    const dgTexRect rect = CellRect(m_pAtlas, cell);
    const f32 width = last ? segment->m_fWidth * m_fHeadScale : segment->m_fWidth;
    const P3f normals[2] = {segment->m_Up, segment->m_Side};
    // Without the cross only the up axis is used; a null quad is skipped.
    for (u32 k = 0; k < (IsCross() ? 2u : 1u); ++k)
        if (dgLineQuad* quad = renderer.Draw())
            dgLineRendererFactory::AddLineQuad(quad->m_aVertices, segment->m_Start, segment->m_End, width,
                                               segment->m_StartColor, segment->m_EndColor, 0.f, rect, normals[k]);
}
