/*
 * Answers geometric questions about a placed object from the surfaces its owner holds, keeping no
 * geometry of its own. CollectUsed picks those surfaces afresh for each query, so a change in the
 * owner or in an enabled flag shows at the next call. In list mode edges are numbered in one
 * running sequence across the enabled surfaces, which GetPointCount, GetEdge and FindNearestEdge
 * count by vertices. Serialization stores the mode flag but does not restore the owner.
 */
#include "vplObjectPlacementSurface.h"

#include <algorithm>
#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "ssfCoSurfacePosition.h"
#include "ssfOrientedRect.h"
#include "ssfPolygon.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceOperation.h"

namespace
{
constexpr const char* kModule = "VIEWPLACEMENT";
constexpr f32 kFloatMax = 3.4028235e38f;

// Projects p onto the line through a and b, then clamps the parameter t to the segment. For a
// (0,0), b (10,0) and p (13,4), t is 1.3, clamped to 1, and the distance to b is 5.
f32 SegmentDistance(const P2f& p, const P2f& a, const P2f& b)
{
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    const f32 length = dx * dx + dy * dy;
    // length is the squared length. When both ends coincide it is zero, and t stays 0 to avoid the
    // division, which gives the distance to a.
    f32 t = length > 0.f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    const f32 x = a.x + t * dx - p.x;
    const f32 y = a.y + t * dy - p.y;
    return std::sqrt(x * x + y * y);
}

// The nearest of the polygon's edges (closing edge included) to the point.
void NearestOf(const ssfPolygon& polygon, const P2f& point, s32 offset, f32& best, s32& edge)
{
    // best and edge are carried in and out, so successive calls over several polygons keep one
    // overall winner. A polygon without points leaves both as they were.
    const u32 n = polygon.GetPointCount();
    for (u32 k = 0; k < n; ++k)
    {
        // The modulo makes the closing edge: with 4 points, k = 3 joins point 3 to point 0.
        const f32 d = SegmentDistance(point, polygon.GetPoint(k), polygon.GetPoint((k + 1) % n));
        if (d < best)
        {
            best = d;
            edge = offset + (s32)k;
        }
    }
}

// Shared empty objects that let the getters below return a reference even when there is no own
// surface.
const oxVector<ssfSurfacePart*> kNoParts;
const oxVector<P3f> kNoPoints;
const ssfPolygon kNoPolygon;
} // namespace

vplObjectPlacementSurface::vplObjectPlacementSurface(ssfCoSurfacePosition* owner, bool singleSurface)
    : m_bSingleSurface(singleSurface)
    , m_pOwner(owner)
{}

vplObjectPlacementSurface::~vplObjectPlacementSurface() = default;

// A null surface, or one without a parameter record, counts as disabled.
bool vplObjectPlacementSurface::s_IsEnabled(const ssfSurfaceOperation* surface)
{
    const ssfSOInfo* info = surface ? surface->GetInfo() : nullptr;
    return info && info->IsEnabled();
}

ssfSurface* vplObjectPlacementSurface::OwnSurface() const { return m_pOwner ? m_pOwner->GetSurface() : nullptr; }

// Appends to out without emptying it. In list mode the own surface is not added separately; it
// takes part only if the owner's list holds it.
void vplObjectPlacementSurface::CollectUsed(oxVector<ssfSurface*>& out) const
{
    if (m_bSingleSurface)
    {
        if (ssfSurface* own = OwnSurface())
            out.push_back(own);
        return;
    }
    if (!m_pOwner)
        return;
    for (ssfSurfaceOperation* surface : m_pOwner->GetSurfaces())
        if (s_IsEnabled(surface))
            out.push_back(surface);
}

// This getter and the next two read the own surface in both modes, so in list mode they do not
// describe the combined footprint.
const oxVector<ssfSurfacePart*>& vplObjectPlacementSurface::GetParts()
{
    ssfSurface* own = OwnSurface();
    return own ? own->GetParts() : kNoParts;
}

const ssfPolygon& vplObjectPlacementSurface::GetOutline()
{
    ssfSurface* own = OwnSurface();
    return own ? own->GetOutline() : kNoPolygon;
}

const oxVector<P3f>& vplObjectPlacementSurface::GetVertices()
{
    ssfSurface* own = OwnSurface();
    return own ? own->GetVertices() : kNoPoints;
}

ceEntity* vplObjectPlacementSurface::GetEntity() const { return m_pOwner ? m_pOwner->GetEntity() : nullptr; }

bool vplObjectPlacementSurface::GetBounds(f32 (&out)[4])
{
    if (m_bSingleSurface)
    {
        ssfSurface* own = OwnSurface();
        if (!own)
            return false;
        own->GetOutline().GetBoundingRect(out, 0.f);
        return true;
    }
    // The box starts inverted, so the first rectangle replaces all four values. If no surface is
    // enabled it stays inverted and the result is still true; a caller can tell by the minimum
    // being greater than the maximum.
    f32 box[4] = {kFloatMax, kFloatMax, -kFloatMax, -kFloatMax};
    oxVector<ssfSurface*> used;
    CollectUsed(used);
    for (ssfSurface* surface : used)
    {
        f32 rect[4];
        surface->GetOutline().GetBoundingRect(rect, 0.f);
        // Both corners enter each minimum and maximum, so the result does not depend on the order
        // in which the rectangle gives them.
        box[0] = std::min(box[0], std::min(rect[0], rect[2]));
        box[1] = std::min(box[1], std::min(rect[1], rect[3]));
        box[2] = std::max(box[2], std::max(rect[0], rect[2]));
        box[3] = std::max(box[3], std::max(rect[1], rect[3]));
    }
    std::copy(box, box + 4, out);
    return true;
}

void vplObjectPlacementSurface::CollectBounds(oxVector<P4f>& out)
{
    oxVector<ssfSurface*> used;
    CollectUsed(used);
    for (ssfSurface* surface : used)
    {
        f32 rect[4];
        surface->GetOutline().GetBoundingRect(rect, 0.f);
        out.push_back(P4f(rect[0], rect[1], rect[2], rect[3]));
    }
}

bool vplObjectPlacementSurface::IntersectsPolygon(const ssfPolygon& polygon)
{
    oxVector<ssfSurface*> used;
    CollectUsed(used);
    return std::any_of(used.begin(), used.end(),
                       [&](ssfSurface* surface) { return surface->GetOutline().Intersects(polygon); });
}

bool vplObjectPlacementSurface::IntersectsRect(const ssfOrientedRect& rect)
{
    oxVector<ssfSurface*> used;
    CollectUsed(used);
    return std::any_of(used.begin(), used.end(),
                       [&](ssfSurface* surface) { return surface->GetOutline().Intersects(rect); });
}

bool vplObjectPlacementSurface::ContainsPoint(const P2f& point)
{
    // Holds in list mode too: without an own surface no point is contained, whatever the list
    // holds.
    if (!OwnSurface())
        return false;
    oxVector<ssfSurface*> used;
    CollectUsed(used);
    return std::any_of(used.begin(), used.end(),
                       [&](ssfSurface* surface) { return surface->GetOutline().Contains(point); });
}

s32 vplObjectPlacementSurface::GetPointCount()
{
    ssfSurface* own = OwnSurface();
    if (!own)
        return 0;
    if (m_bSingleSurface)
        return (s32)own->GetOutline().GetPointCount();
    oxVector<ssfSurface*> used;
    CollectUsed(used);
    // Vertices are counted here, the unit by which GetEdge steps through the surfaces, so in list
    // mode each index from 0 to below this count finds an edge.
    s32 count = 0;
    for (ssfSurface* surface : used)
        count += (s32)surface->GetVertices().size();
    return count;
}

bool vplObjectPlacementSurface::GetEdge(s32 index, P3f& a, P3f& b)
{
    ssfSurface* own = OwnSurface();
    if (!own || index < 0)
        return false;
    oxVector<ssfSurface*> used;
    if (m_bSingleSurface)
        used.push_back(own);
    else
        CollectUsed(used);
    for (ssfSurface* surface : used)
    {
        const oxVector<P3f>& points = surface->GetVertices();
        const s32 n = (s32)points.size();
        if (n == 0)
        {
            if (m_bSingleSurface)
                return false;
            continue;
        }
        // Single mode wraps a large index, so with 4 vertices index 9 gives the edge from 1 to 2.
        // List mode does not wrap across surfaces: with 4 and 3 vertices, index 5 becomes 1 in the
        // second surface, index 6 gives its closing edge, and index 7 finds none.
        if (m_bSingleSurface || index < n)
        {
            a = points[(u32)(index % n)];
            b = points[(u32)((index + 1) % n)];
            return true;
        }
        index -= n;
    }
    return false;
}

bool vplObjectPlacementSurface::GetEdgeRect(s32 index, f32 (&out)[4])
{
    P3f a, b;
    if (!GetEdge(index, a, b))
        return false;
    out[0] = a.x;
    out[1] = a.y;
    out[2] = b.x;
    out[3] = b.y;
    return true;
}

void vplObjectPlacementSurface::FindNearestEdge(oxVector<vplObjectEdgeHit>& result, const P2f& point)
{
    ssfSurface* own = OwnSurface();
    if (!own)
        return;
    f32 best = kFloatMax;
    if (m_bSingleSurface)
    {
        s32 edge = 0;
        NearestOf(own->GetOutline(), point, 0, best, edge);
        result.push_back(vplObjectEdgeHit{best, edge, this});
        return;
    }
    // Minus one marks that no edge was found, which keeps list mode from appending a hit without
    // an edge.
    s32 edge = -1;
    s32 offset = 0;
    oxVector<ssfSurface*> used;
    CollectUsed(used);
    for (ssfSurface* surface : used)
    {
        NearestOf(surface->GetOutline(), point, offset, best, edge);
        // Moves the numbering on by the surface's vertices: after a first surface with 4, edge 2
        // of the second is reported as 6.
        offset += (s32)surface->GetVertices().size();
    }
    if (edge >= 0)
        result.push_back(vplObjectEdgeHit{best, edge, this});
}

f32 vplObjectPlacementSurface::GetArea()
{
    oxVector<ssfSurface*> used;
    CollectUsed(used);
    f32 area = 0.f;
    // A plain sum, so ground covered by two enabled surfaces is counted twice.
    for (ssfSurface* surface : used)
        area += surface->ComputeArea();
    return area;
}

bool vplObjectPlacementSurface::Serialize(oxStreamIO& stream, cbSave* save)
{
    return SerializeAs(stream, save, E_CHUNK_VERSION);
}

bool vplObjectPlacementSurface::SerializeAs(oxStreamIO& stream, cbSave* save, u16 version)
{
    const bool reading = stream.IsLoading();
    cbSerializeTag tag(stream, version);
    if (!tag.IsValid())
    {
        OX_ERROR(kModule, "vplObjectPlacementSurface::Serialize: damaged chunk");
        return false;
    }
    // From here on the version in the tag decides the layout, not the requested one, so that a
    // version 1 chunk can still be read.
    const u16 stored = tag.GetVersion();
    if (reading && stored > E_CHUNK_VERSION)
    {
        OX_ERROR(kModule, "vplObjectPlacementSurface::Serialize: chunk version %u is unknown", (u32)stored);
        tag.Skip();
        return false;
    }
    // The owner reference takes 4 bytes and the flag 1, so version 1 needs 4 and version 2 needs
    // 5.
    const u32 need = 4u + (stored >= 2 ? 1u : 0u);
    if (reading)
    {
        const u32 left = tag.GetBytesLeft();
        // When the tag does not know its size, the rest of the stream is the only limit that can
        // be checked.
        const u32 room = left == cbSerializeTag::E_SIZE_UNKNOWN ? stream.GetBytesLeft() : left;
        if (room < need)
        {
            OX_ERROR(kModule, "vplObjectPlacementSurface::Serialize: the chunk is cut short");
            tag.Skip();
            return false;
        }
    }
    // The owner is kept as its entity's reference in the save, never as an address.
    const bool throughSave = save && save->GetStream() == &stream;
    // The save's pointer table is used only when the save works on this very stream. Otherwise a
    // plain 32-bit id takes the place of the reference, so the flag follows it in either case.
    // Reading consumes the reference and leaves m_pOwner alone.
    if (reading)
    {
        if (throughSave)
            save->SkipPointer();
        else
        {
            u32 id = 0;
            stream.SerializeU32(id);
        }
    }
    else if (throughSave)
    {
        ceEntity* entity = GetEntity();
        save->SerializePointer(entity);
    }
    else
    {
        // Without the save's table no reference can be written: null.
        u32 id = 0;
        stream.SerializeU32(id);
    }
    if (stored >= 2)
    {
        u8 single = m_bSingleSurface ? 1 : 0;
        // The flag is assigned only after its byte was read, so a failure here leaves the mode
        // unchanged. A version 1 chunk also keeps the mode set before loading.
        if (stream.SerializeU8(single) != 1)
        {
            OX_ERROR(kModule, "vplObjectPlacementSurface::Serialize: the chunk is cut short");
            return false;
        }
        if (reading)
            m_bSingleSurface = single != 0;
    }
    return true;
}
