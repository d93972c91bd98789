/*
 * Turns one road segment into target heights for the ground cells around it. A Set call orders the
 * two ends by height and stores a bounding box and the falloff constants. ApplyToCell then drops
 * points out of reach, works out a height and a weight, and lets s_Merge decide whether the cell
 * takes them. The block pointer is kept and read again for each cell, while the box and falloff
 * are computed once, so a block whose widths change needs a new Set call.
 */
#include "vplRoadSegmentProfile.h"

#include <algorithm>

#include "vplLandscapeUpdate.h"
#include "vplPSPlacementTerraforming.h"

namespace
{
// Two weights or heights closer than this are the same.
constexpr f32 k_fMergeTolerance = 0.000001f;
// A road plane whose normal is this close to horizontal gives no height of its own.
constexpr f32 k_fFlatNormalZ = 1e-6f;

// The -1 stands for "no block" and is tested by exact comparison in ApplyToCell.
f32 ProfileOuterSq(const vplPSPlacementTerraforming* block) { return block ? block->m_fTotalWidthSquared : -1.0f; }
} // namespace

void vplRoadSegmentProfile::SetFromSegment(const P3f& a, const P3f& b, const vplPSPlacementTerraforming* terraforming)
{
    const P3f d = b - a;
    const P3f side(-d.y, d.x, 0.0f);
    // For d = (10, 0, 2), side is (0, 10, 0) and the product (-20, 0, 100). Its z is d.x² + d.y²,
    // so the normal never points down.
    P3f normal = P3f::Cross(d, side);
    // A vertical or zero-length segment leaves the normal at zero, and ApplyToCell then uses the
    // flat height alone.
    if (normal.LengthSq() > 0.0f)
        normal.Normalize();
    SetFromSegmentAndNormal(a, b, normal, terraforming);
}

void vplRoadSegmentProfile::SetFromSegmentAndNormal(const P3f& a, const P3f& b, const P3f& normal,
                                                    const vplPSPlacementTerraforming* terraforming)
{
    m_RoadNormal = normal;
    m_FlatNormal = P3f(0.0f, 0.0f, 1.0f);
    if (b.z > a.z)
    {
        m_Low = a;
        m_High = b;
    }
    else
    {
        m_Low = b;
        m_High = a;
    }
    m_pTerraforming = terraforming;
    // A negative width must not shrink the box below the segment itself.
    const f32 grow = terraforming ? std::max(0.0f, terraforming->m_fTotalWidth) : 0.0f;
    m_fMinX = std::min(a.x, b.x) - grow;
    m_fMinY = std::min(a.y, b.y) - grow;
    m_fMaxX = std::max(a.x, b.x) + grow;
    m_fMaxY = std::max(a.y, b.y) + grow;
    if (!terraforming)
    {
        m_fLevelWidthSq = 0.0f;
        m_fInvFalloff = 0.0f;
        return;
    }
    m_fLevelWidthSq = terraforming->m_fLevelWidth * terraforming->m_fLevelWidth;
    const f32 band = terraforming->m_fTotalWidthSquared - m_fLevelWidthSq;
    // For a very thin band the factor is 0 rather than huge, which keeps the weight at 1 right up
    // to the outer width.
    m_fInvFalloff = band > 0.0001f ? 1.0f / band : 0.0f;
}

f32 vplRoadSegmentProfile::GetFalloff(f32 distanceSq) const
{
    if (!m_pTerraforming)
        return -1.0f;
    if (distanceSq <= m_fLevelWidthSq)
        return 1.0f;
    // With level width 12 and total width 32 the band is 1024 - 144 = 880, so at distance 20 the
    // weight is 1 - (400 - 144) / 880, about 0.71.
    return 1.0f - (distanceSq - m_fLevelWidthSq) * m_fInvFalloff;
}

bool vplRoadSegmentProfile::ApplyToCell(f32& height, f32& weight, bool& onlyDig, f32 terrain, const P2f& point,
                                        bool& touched) const
{
    const f32 outerSq = ProfileOuterSq(m_pTerraforming);
    if (outerSq == -1.0f)
        return false;
    if (point.x < m_fMinX || point.x > m_fMaxX || point.y < m_fMinY || point.y > m_fMaxY)
        return false;
    // The squared distance to the segment's nearest point, on the ground plane.
    const f32 ex = m_High.x - m_Low.x, ey = m_High.y - m_Low.y;
    const f32 length2 = ex * ex + ey * ey;
    // Clamping t makes the distance count from an end for points beyond it; a segment without
    // ground length measures from its low end.
    const f32 t =
        length2 > 0.0f ? std::clamp(((point.x - m_Low.x) * ex + (point.y - m_Low.y) * ey) / length2, 0.0f, 1.0f) : 0.0f;
    const f32 dx = point.x - (m_Low.x + t * ex), dy = point.y - (m_Low.y + t * ey);
    const f32 distanceSq = dx * dx + dy * dy;
    if (distanceSq >= outerSq)
        return false;
    const f32 w = GetFalloff(distanceSq);
    const f32 depth = m_pTerraforming->m_fDigDepth;
    const f32 flat = (m_Low.z - depth) * w + (1.0f - w) * terrain;
    f32 road = flat;
    if (m_RoadNormal.z > k_fFlatNormalZ)
    {
        // The plane equation solved for z: with normal.x / normal.z = -0.2, a point 5 further
        // along x than the low end lies 1 higher.
        const f32 plane =
            m_Low.z - (m_RoadNormal.x * (point.x - m_Low.x) + m_RoadNormal.y * (point.y - m_Low.y)) / m_RoadNormal.z;
        road = (plane - depth) * w + (1.0f - w) * terrain;
    }
    // Beyond the low end the plane keeps falling, so the flat height holds the ground at that
    // end's level.
    const f32 candidate = std::max(flat, road);
    const bool candidateOnlyDig =
        m_pTerraforming->m_bEnabled && m_pTerraforming->m_eType == vplETerraformingType_ONLYDIG;
    // s_Merge gets height and weight by value but the flag by reference, so a refused candidate
    // can still change onlyDig.
    if (s_Merge(height, weight, onlyDig, candidate, w, candidateOnlyDig))
    {
        weight = w;
        touched = true;
        height = candidate;
    }
    return true;
}

// Full weight beats partial weight, a larger partial weight beats a smaller one, and between equal
// weights the lower height wins.
bool vplRoadSegmentProfile::s_Merge(f32 cellHeight, f32 cellWeight, bool& cellOnlyDig, f32 candidate,
                                    f32 candidateWeight, bool candidateOnlyDig)
{
    if (candidate == vplLandscapeUpdate::s_fNoHeight)
        return false;
    if (cellHeight == vplLandscapeUpdate::s_fNoHeight)
    {
        cellOnlyDig = cellOnlyDig && candidateOnlyDig;
        return true;
    }
    if (candidateWeight < 1.0f)
    {
        if (cellWeight >= 1.0f)
            return false;
        if (candidateWeight > cellWeight + k_fMergeTolerance)
        {
            cellOnlyDig = candidateOnlyDig;
            return true;
        }
        if (cellWeight - candidateWeight >= k_fMergeTolerance)
            return false;
        // On a tie the flag survives only if both sides are only-dig, even when the height is then
        // refused.
        cellOnlyDig = cellOnlyDig && candidateOnlyDig;
        return candidate < cellHeight + k_fMergeTolerance;
    }
    if (cellWeight < 1.0f)
    {
        cellOnlyDig = candidateOnlyDig;
        return true;
    }
    cellOnlyDig = cellOnlyDig && candidateOnlyDig;
    return candidate < cellHeight + k_fMergeTolerance;
}
