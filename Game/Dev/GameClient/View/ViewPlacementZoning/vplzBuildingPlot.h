#pragma once
// A piece of a building strip cut for one building group: an oriented
// rectangle whose front edge (corner 0 to corner 3) faces the road, as deep as
// the group's key plus an inset, and as long as a whole number of key widths
// once trimmed. A traversal plot of the plot registry carries a range along
// its front instead of a group.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "ssfOrientedRect.h"

class vplzMultiLinesGroup;
class vplzPlotCutter;

class vplzBuildingPlot
{
public:
    vplzBuildingPlot() = default;
    virtual ~vplzBuildingPlot() = default;
    vplzBuildingPlot(const vplzBuildingPlot&) = default;
    vplzBuildingPlot& operator=(const vplzBuildingPlot&) = default;

    vplzMultiLinesGroup* GetGroup() const { return m_pGroup; }
    const ssfOrientedRect& GetRect() const { return m_Rect; }
    // The rectangle replaced; corners and bounds follow.
    void SetRect(const ssfOrientedRect& rect);
    const ssfOrientedRect& GetBoundsA() const { return m_BoundsA; }
    const ssfOrientedRect& GetBoundsB() const { return m_BoundsB; }
    const P2f& GetCorner(u32 index) const { return m_aCorners[index & 3u]; }
    const P2f& GetRange() const { return m_Range; }
    void SetRange(const P2f& range) { m_Range = range; }
    f32 GetInset() const { return m_fInset; }
    f32 GetLength() const { return m_Rect.GetLength(); }
    f32 GetDepth() const { return m_Rect.GetWidth(); }

    bool HasRange() const { return m_Range.y > m_Range.x; }
    // No group, or shorter than 1.0.
    bool IsEmpty() const;
    // True without group; else shorter than the key width less 0.2.
    bool IsTooShort() const;

    // The band on the left of a -> b from inset/2 behind the segment to the
    // key depth, lengthened by the extension (half at each end), heights 40
    // below and above the segment's ends.
    void SetFromSegment(const P3f& a, const P3f& b, vplzMultiLinesGroup* group, f32 extension, f32 inset,
                        const P2f& range);
    // The group taken and the depth set to its key depth plus inset and
    // setback, the front edge kept.
    void FitToGroup(vplzMultiLinesGroup* group, f32 setback);
    // Whole key widths: the integer part of (length + 0.2) / key width,
    // keeping corner 0 or corner 3. A plot without a positive key width is
    // reported and emptied.
    void TrimToKey(bool keepCorner0);
    void SetLength(f32 length, bool keepCorner0);
    void SetDepth(f32 depth, bool keepFront);
    // Moved by the vector.
    void Translate(const P2f& by);
    // No group, length 0.
    void Clear();
    void SetGroup(vplzMultiLinesGroup* group) { m_pGroup = group; }
    // The plot shortened to what lies before the cutter (it stays here) and
    // what lies after it (appended to out); emptied when nothing is left.
    void Cut(vplzPlotCutter& cutter, oxVector<vplzBuildingPlot>& out);
    // The rectangle meets the other plot's.
    bool Meets(const vplzBuildingPlot& other) const;

private:
    void Refresh();

    ssfOrientedRect m_Rect;
    ssfOrientedRect m_BoundsA;
    ssfOrientedRect m_BoundsB;
    vplzMultiLinesGroup* m_pGroup = nullptr;
    P2f m_Range{1.0f, 0.0f};
    f32 m_fInset = 0.0f;
    P2f m_aCorners[4] = {P2f(0, 0), P2f(0, 0), P2f(0, 0), P2f(0, 0)};
};
