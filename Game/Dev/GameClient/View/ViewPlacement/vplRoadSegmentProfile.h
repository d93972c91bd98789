#pragma once
// What one segment of a placed road asks of the ground near it: for a world point within the
// outer width (level width + cut width) of the terraforming block that governs the segment, a
// candidate height and a weight (1 out to the level width, falling linearly in the squared
// distance to 0 at the outer width), merged into the cell's height by the road merge rule.
#include "mmPnt.h"

class vplPSPlacementTerraforming;

struct vplRoadSegmentProfile
{
    // The box of the two ends grown by the outer width.
    f32 m_fMinX = 0.0f;
    f32 m_fMinY = 0.0f;
    f32 m_fMaxX = 0.0f;
    f32 m_fMaxY = 0.0f;
    // The end with the lower z (the second end when both are level), and the other.
    P3f m_Low{0.0f, 0.0f, 0.0f};
    P3f m_High{0.0f, 0.0f, 0.0f};
    // The unit normal of the road's plane through the segment.
    P3f m_RoadNormal{0.0f, 0.0f, 1.0f};
    // 1 / (outer width² - level width²), 0 when that difference is 0.0001 or less.
    f32 m_fInvFalloff = 0.0f;
    f32 m_fLevelWidthSq = 0.0f;
    P3f m_FlatNormal{0.0f, 0.0f, 1.0f};
    // The block that governs the segment; null after Reset.
    const vplPSPlacementTerraforming* m_pTerraforming = nullptr;

    // Forgets the block.
    void Reset() { m_pTerraforming = nullptr; }
    // The road normal is the upward normal of the plane that holds the segment and its
    // horizontal perpendicular.
    void SetFromSegment(const P3f& a, const P3f& b, const vplPSPlacementTerraforming* terraforming);
    void SetFromSegmentAndNormal(const P3f& a, const P3f& b, const P3f& normal,
                                 const vplPSPlacementTerraforming* terraforming);
    // The weight at that squared distance from the segment: -1 without a block.
    f32 GetFalloff(f32 distanceSq) const;
    // Offers the segment's candidate for the cell at the world point over that terrain height:
    // the larger of the flat plane through the lower end and the road's plane, less the dig
    // depth, blended with the terrain by the weight. When the merge rule takes it, the cell's
    // height and weight become the candidate's and touched is set; onlyDig follows the rule.
    // True when the point lies within the segment's reach, whether or not the cell changed;
    // false (nothing changed) without an enabled block, outside the box or at or beyond the
    // outer width.
    bool ApplyToCell(f32& height, f32& weight, bool& onlyDig, f32 terrain, const P2f& point, bool& touched) const;

    // The road merge rule: whether the cell (height, weight, only-dig flag; a cell without a
    // height holds the no-height marker) takes the candidate; the flag is updated as the rule
    // says whether or not the candidate is taken.
    static bool s_Merge(f32 cellHeight, f32 cellWeight, bool& cellOnlyDig, f32 candidate, f32 candidateWeight,
                        bool candidateOnlyDig);
};
