/*
 * Holds the geometry of a plot, an oriented rectangle tied to a building group, and cuts it where
 * a road, another shape or another plot crosses it. A plot is laid along a segment, fitted to a
 * group's depth and trimmed to whole key widths. Cutting clips the cutter's outline edges to the
 * rectangle, takes the outermost crossings along its length and keeps what lies before and behind
 * them. The first surviving piece replaces the plot, and a second one goes to the caller's list.
 * The corners and bounds are copies derived from the rectangle, so each change of it ends in a
 * refresh.
 */
#include "vplzBuildingPlot.h"

#include <algorithm>
#include <cmath>

#include "oxLog.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "vplzMultiLinesGroup.h"
#include "vplzPlotCutter.h"

namespace
{
constexpr const char* kPlotModule = "VIEWPLACEMENTZONING";

// The part of the segment p0-p1 inside the rectangle, in its own frame (u
// along the axis from the origin, w along the normal): false when none is.
bool ClipSegmentToPlot(const ssfOrientedRect& rect, const P2f& p0, const P2f& p1, P2f& out0, P2f& out1)
{
    const P2f origin = rect.GetOrigin();
    const P2f a(rect.GetAxis().Dot(p0 - origin), rect.GetNormal().Dot(p0 - origin));
    const P2f b(rect.GetAxis().Dot(p1 - origin), rect.GetNormal().Dot(p1 - origin));
    const P2f d = b - a;
    f32 t0 = 0.0f;
    f32 t1 = 1.0f;
    // Liang-Barsky clipping: each p and q pair is one border, and t runs from 0 at p0 to 1 at p1.
    // In a rectangle of length 10, a segment from u = -5 to u = 15 at constant w gives t0 = 5/20 =
    // 0.25 and t1 = 15/20 = 0.75, so the clipped ends lie at u = 0 and u = 10.
    const f32 p[4] = {-d.x, d.x, -d.y, d.y};
    const f32 q[4] = {a.x, rect.GetLength() - a.x, a.y, rect.GetWidth() - a.y};
    for (u32 i = 0; i < 4; ++i)
    {
        // A segment parallel to this border has no crossing with it, and dividing would fail; it
        // is either wholly outside or not limited here.
        if (p[i] == 0.0f)
        {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        const f32 t = q[i] / p[i];
        // A negative p means the segment enters across this border, a positive one that it leaves;
        // the latest entry and the earliest exit bound the part inside.
        if (p[i] < 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    out0 = a + d * t0;
    out1 = a + d * t1;
    return true;
}

bool PlotBoxesMeet(const sclBox2D& a, const P2f& bMin, const P2f& bMax)
{
    // Boxes that only share a border count as meeting, so this early test does not drop a touching
    // cutter.
    return a.x0 <= bMax.x && bMin.x <= a.x1 && a.y0 <= bMax.y && bMin.y <= a.y1;
}

// Whether the cutter covers some of the plot's rectangle.
bool PlotCutterMeets(const vplzPlotCutter& cutter, const vplzBuildingPlot& plot)
{
    // A shape takes precedence over a plot when a cutter carries both, as it does in Cut.
    if (cutter.m_pShape)
        return cutter.m_pShape->IntersectsRect(plot.GetRect());
    return cutter.m_pPlot && plot.Meets(*cutter.m_pPlot);
}

// Whether a piece meets the shape cutter only along its cut end (corner 3's
// side for a start piece, corner 0's for an end piece); such a piece is
// shortened there until it no longer meets the cutter.
bool PlotTouchesOnly(const vplzPlotCutter& cutter, vplzBuildingPlot& piece, bool keepCorner0)
{
    constexpr f32 kTouch = 0.01f;
    const f32 length = piece.GetLength();
    // Pieces of 0.04 or less are left alone, since 0.02 comes off the length below. A plot cutter
    // gets no such tolerance.
    if (!cutter.m_pShape || !(length > 4.f * kTouch))
        return false;
    vplzBuildingPlot shorter = piece;
    shorter.SetLength(length - 2.f * kTouch, keepCorner0);
    if (PlotCutterMeets(cutter, shorter))
        return false;
    // The piece changes only on success; on false the caller still holds it at its old length.
    piece = shorter;
    return true;
}
} // namespace

// For a soft cutter an overlap that remains is accepted: edges of the excluded sections, or
// crossings no deeper than the threshold, do not shorten a plot, so its pieces may still meet the
// shape.
bool vplzPlotCutter::IsSoft() const
{
    if (!m_pShape)
        return false;
    return (m_pShape->IsType(sclECollisionType_TRANSPORTLINE) && HasSectionRange()) || m_fDepthThreshold > 0.0f;
}

void vplzBuildingPlot::SetRect(const ssfOrientedRect& rect)
{
    m_Rect = rect;
    Refresh();
}

// A plot shorter than 1 counts as empty even with a group, so Cut drops slivers of that size.
bool vplzBuildingPlot::IsEmpty() const { return !m_pGroup || m_Rect.GetLength() < 1.0f; }

bool vplzBuildingPlot::IsTooShort() const
{
    if (!m_pGroup)
        return true;
    // The 0.2 slack matches TrimToKey: for a key width of 10, a length of 9.9 still holds one
    // building and 9.7 does not.
    return m_pGroup->GetKey().x - 0.2f > m_Rect.GetLength();
}

void vplzBuildingPlot::SetFromSegment(const P3f& a, const P3f& b, vplzMultiLinesGroup* group, f32 extension, f32 inset,
                                      const P2f& range)
{
    const P2f d(b.x - a.x, b.y - a.y);
    const f32 length = d.Length();
    // A segment of zero length has no direction; the x axis stands in, which avoids a division by
    // zero.
    const P2f u = length > 0.0f ? P2f(d.x / length, d.y / length) : P2f(1.0f, 0.0f);
    const P2f v(-u.y, u.x);
    const P2f key = group ? group->GetKey() : P2f(0.0f, 0.0f);
    // The centre moves half the key depth to the left of a-b, while the inset widens the rectangle
    // equally on both sides. With a depth of 20 and an inset of 2, the plot reaches from 1 right
    // of the segment to 21 left of it. The extension is likewise shared between both ends.
    const P2f centre = P2f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f) + v * (key.y * 0.5f);
    m_Rect.SetFromCentreAndAxis(centre, u, length + extension, key.y + inset, 0.0f);
    m_Rect.SetHeightRange(std::min(a.z, b.z) - 40.0f, std::max(a.z, b.z) + 40.0f);
    m_fInset = inset;
    m_Range = range;
    m_pGroup = group;
    Refresh();
}

void vplzBuildingPlot::FitToGroup(vplzMultiLinesGroup* group, f32 setback)
{
    m_pGroup = group;
    const f32 keyDepth = group ? group->GetKey().y : 0.0f;
    // Only the depth follows the new group; the length stays until TrimToKey. The setback is not
    // stored, so a later call has to pass it again.
    m_Rect.SetWidth(keyDepth + m_fInset + setback, true);
    Refresh();
}

void vplzBuildingPlot::TrimToKey(bool keepCorner0)
{
    const f32 width = m_pGroup ? m_pGroup->GetKey().x : 0.0f;
    OX_ASSERT(width > 0.0f, kPlotModule, "[vplzBuildingPlot] A plot is trimmed to a key of no width");
    if (!(width > 0.0f))
    {
        Clear();
        return;
    }
    // The slack can lengthen a plot slightly: with a key width of 10, 29.9 becomes 30, while 29.7
    // drops to 20.
    const f32 count = std::floor((m_Rect.GetLength() + 0.2f) / width);
    m_Rect.SetLength(count * width, keepCorner0);
    Refresh();
}

void vplzBuildingPlot::SetLength(f32 length, bool keepCorner0)
{
    m_Rect.SetLength(length, keepCorner0);
    Refresh();
}

void vplzBuildingPlot::SetDepth(f32 depth, bool keepFront)
{
    m_Rect.SetWidth(depth, keepFront);
    Refresh();
}

void vplzBuildingPlot::Translate(const P2f& by)
{
    ssfOrientedRect moved;
    moved.SetFromCentreAndAxis(m_Rect.GetCentre() + by, m_Rect.GetAxis(), m_Rect.GetLength(), m_Rect.GetWidth(), 0.0f);
    // The rectangle is built anew, so its height range has to be carried over.
    moved.SetHeightRange(m_Rect.GetMinZ(), m_Rect.GetMaxZ());
    SetRect(moved);
}

void vplzBuildingPlot::Clear()
{
    // Without a group the plot is empty whatever its length; the inset and the range stay as they
    // were.
    m_pGroup = nullptr;
    m_Rect.SetLength(0.0f, true);
    Refresh();
}

bool vplzBuildingPlot::Meets(const vplzBuildingPlot& other) const { return m_Rect.Intersects(other.m_Rect); }

void vplzBuildingPlot::Refresh()
{
    // Must run after each change of the rectangle, or the corners and both bounds describe the old
    // one.
    m_Rect.GetCorners(m_aCorners);
    m_BoundsA = m_Rect;
    m_BoundsA.Inflate(m_fInset * 0.3f);
    m_BoundsB = m_BoundsA;
}

void vplzBuildingPlot::Cut(vplzPlotCutter& cutter, oxVector<vplzBuildingPlot>& out)
{
    if (IsEmpty() || (!cutter.m_pShape && !cutter.m_pPlot))
        return;
    // Forest shapes never cut a plot; it stays whole.
    if (cutter.m_pShape && cutter.m_pShape->IsType(sclECollisionType_FOREST))
        return;
    P2f lo;
    P2f hi;
    m_Rect.GetBoundingBox(lo, hi, 0.0f);
    sclBox2D box;
    if (cutter.m_pShape)
        cutter.m_pShape->GetBoundingBox(box, 0.0f);
    else
    {
        P2f cutLo;
        P2f cutHi;
        cutter.m_pPlot->GetRect().GetBoundingBox(cutLo, cutHi, 0.0f);
        box.x0 = cutLo.x;
        box.y0 = cutLo.y;
        box.x1 = cutHi.x;
        box.y1 = cutHi.y;
    }
    if (!PlotBoxesMeet(box, lo, hi))
        return;

    // Every usable edge of the cutter's outline, clipped to the plot: the
    // crossings deeper than the threshold shorten the two pieces.
    const f32 length = m_Rect.GetLength();
    // Both lengths only shrink. For a plot of 30 with crossings at 12 and 18, the start piece ends
    // at 12 and the end piece keeps the 12 from 18 to 30; whatever lies between the outermost
    // crossings is lost.
    f32 endLength = length;
    f32 startLength = length;
    bool shortened = false;
    auto consider = [&](const P2f& a, const P2f& b) {
        P2f c0;
        P2f c1;
        if (!ClipSegmentToPlot(m_Rect, a, b, c0, c1))
            return;
        // Both clipped ends are tested, because an edge may run from a shallow point to a deep
        // one. A point exactly at the threshold does not cut.
        for (const P2f& p : {c0, c1})
        {
            // Depth across the plot from its front edge.
            if (!(p.y > cutter.m_fDepthThreshold))
                continue;
            if (length - p.x < endLength)
            {
                endLength = length - p.x;
                shortened = true;
            }
            if (p.x < startLength)
            {
                startLength = p.x;
                shortened = true;
            }
        }
    };
    if (cutter.m_pShape)
    {
        const s32 count = cutter.m_pShape->GetEdgeCount();
        const sclTransportLineShape* line =
            cutter.HasSectionRange() && cutter.m_pShape->IsType(sclECollisionType_TRANSPORTLINE)
                ? static_cast<const sclTransportLineShape*>(cutter.m_pShape)
                : nullptr;
        for (s32 k = 0; k < count; ++k)
        {
            if (line)
            {
                // Edges of the sections from first to last, both included, do not cut the plot.
                const s32 section = line->EdgeToSection(k, nullptr, nullptr);
                if (section >= cutter.m_iFirstSection && section <= cutter.m_iLastSection)
                    continue;
            }
            sclSegment2D edge;
            cutter.m_pShape->GetEdge(k, edge);
            consider(edge.a, edge.b);
        }
    }
    else
    {
        for (u32 k = 0; k < 4; ++k)
            consider(cutter.m_pPlot->GetCorner(k), cutter.m_pPlot->GetCorner((k + 1) & 3u));
    }

    // The copies take over group, inset and range, so each piece is a complete plot of its own.
    vplzBuildingPlot endPiece = *this;
    vplzBuildingPlot startPiece = *this;
    endPiece.SetLength(endLength, false);
    startPiece.SetLength(startLength, true);
    const bool soft = cutter.IsSoft();
    if (!soft && !cutter.m_bKeepPieces)
    {
        // A piece cut at the outermost crossing begins on the cutter's border:
        // one that only touches it there steps back from it instead of going.
        if (!endPiece.IsEmpty() && PlotCutterMeets(cutter, endPiece) && !PlotTouchesOnly(cutter, endPiece, false))
            endPiece.Clear();
        if (!startPiece.IsEmpty() && PlotCutterMeets(cutter, startPiece) && !PlotTouchesOnly(cutter, startPiece, true))
            startPiece.Clear();
    }
    if (cutter.m_pPlot && cutter.m_pPlot->HasRange() && !endPiece.IsEmpty() && !endPiece.Meets(*cutter.m_pPlot))
    {
        // Trimming comes before the road is moved, because it shifts the piece's near side. For a
        // plot of 100 with a road at 40 to 48 and a key width of 10, the end piece of 52 shrinks
        // to 50 to 100, and the road then moves to 42 to 50, flush with it.
        endPiece.TrimToKey(false);
        // The traversal road goes along the end piece's side edge, just before it.
        vplzBuildingPlot& traversal = *cutter.m_pPlot;
        const f32 roadWidth = traversal.GetLength();
        const P2f u = endPiece.GetRect().GetAxis();
        const P2f side = (endPiece.GetCorner(0) + endPiece.GetCorner(1)) * 0.5f;
        ssfOrientedRect moved;
        moved.SetFromCentreAndAxis(side - u * (roadWidth * 0.5f), u, roadWidth, endPiece.GetDepth(), 0.0f);
        moved.SetHeightRange(traversal.GetRect().GetMinZ(), traversal.GetRect().GetMaxZ());
        traversal.SetRect(moved);
        traversal.SetRange(P2f(1.0f, 0.0f));
    }
    if (!shortened)
    {
        // Nothing crossed the plot: it lies inside the cutter or beside it.
        endPiece.Clear();
        if (!soft && PlotCutterMeets(cutter, *this))
            startPiece.Clear();
    }
    // The plot itself always becomes the first remaining piece, so the list grows only when both
    // remain; when neither does, the plot is left empty.
    if (!startPiece.IsEmpty())
    {
        *this = startPiece;
        if (!endPiece.IsEmpty())
            out.push_back(endPiece);
    }
    else if (!endPiece.IsEmpty())
        *this = endPiece;
    else
        Clear();
}
