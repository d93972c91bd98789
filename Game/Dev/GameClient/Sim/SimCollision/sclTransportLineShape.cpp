/*
 * Turns a transport line into collision geometry: a flat outline around the sections between its
 * cuts, and one volume of sloped boxes per section. GetEdge3D defines the outline edge by edge,
 * and ComputeOutline strings those edges together. Polygon, point, area and nearest-edge queries
 * read the stored outline, while rectangle and volume queries prefer the boxes. GetBoundingBox
 * rebuilds both, so the other queries see the line as it was at the last rebuild or load. Cross
 * edges mark where collidable and non-collidable sections meet, and are derived after the volumes
 * are sized.
 */
#include "sclTransportLineShape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mgShape3D.h"
#include "mmBasicGeometry.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sclCollisionManager.h"
#include "sclCollisionTemplate.h"
#include "sltCoSectionLayouts.h"
#include "ssfOrientedRect.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"

namespace
{
const char* const kModule = "SimCollision";
// A volume chunk takes at least its header and count; a cross edge 4 bytes.
constexpr u32 kMinVolumeBytes = 8;

// Gives null when the section has no foundation or the foundation has no transport line section;
// callers take that as no restriction.
const stPsTransportLine* FoundationLine(const stTransportSection& section)
{
    const ceEntityPrototype* foundation = section.GetFoundation().m_pPrototype;
    return foundation ? dynamic_cast<const stPsTransportLine*>(
                            foundation->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                      : nullptr;
}

f32 SegmentDistanceSq(const P2f& p, const P2f& a, const P2f& b)
{
    const P2f ab = b - a;
    const f32 l = ab.Dot(ab);
    // The position along the segment is clamped to its ends, and a segment without length counts
    // as its point a. For a (0,0), b (10,0) and p (12,1), t goes from 1.2 to 1 and the squared
    // distance is 4 + 1 = 5.
    f32 t = l > 0.0f ? (p - a).Dot(ab) / l : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const P2f q = a + ab * t;
    return q.SquaredDistance(p);
}
} // namespace

sclTransportLineShape::sclTransportLineShape(stCoTransportLine* line) : m_pLine(line) {}

sclTransportLineShape::~sclTransportLineShape() = default;

ceEntity* sclTransportLineShape::GetEntity() const { return m_pLine ? m_pLine->GetEntity() : nullptr; }

// The range is half open: it starts at the begin cut and stops before the end cut. A missing cut
// falls back to the line's own end, and without a line the range is empty.
void sclTransportLineShape::GetOutlineRange(s32& first, s32& last) const
{
    first = 0;
    last = 0;
    if (!m_pLine)
        return;
    const s32 a = m_pLine->FindSectionIndex(stETransportSectionType_BEGINCUT, false);
    const s32 b = m_pLine->FindSectionIndex(stETransportSectionType_ENDCUT, false);
    first = a < 0 ? 0 : a;
    last = b < 0 ? (s32)m_pLine->GetSectionCount() : b;
}

void sclTransportLineShape::GetSectionRange(s32& first, s32& last) const
{
    // A last section of -1 means that no range was set, so the whole line is meant.
    if (m_iLastSection == -1)
    {
        first = 0;
        last = m_pLine ? (s32)m_pLine->GetSectionCount() : 0;
        return;
    }
    first = m_iFirstSection;
    last = m_iLastSection;
}

// Edges are numbered around the outline: along one side, over the end cap, back along the other
// side, then the start cap, with the cross edges after that. With first 2 and last 5, edges 0 to 2
// are sections 2 to 4, edge 3 caps section 4, edges 4 to 6 are sections 4 down to 2, edge 7 caps
// section 2, and edge 8 is the first cross edge. Anything outside gives -1.
s32 sclTransportLineShape::EdgeToSection(s32 edge, bool* side, bool* second) const
{
    s32 first, last;
    GetOutlineRange(first, last);
    const s32 d = last - first;
    bool isSide = false, isSecond = false;
    s32 section = -1;
    if (edge < 0)
        section = -1;
    else if (d == 0 && edge < 2)
    {
        // An empty range has no span to walk, so its two edges are both taken as sides of the
        // first section. This case must come before the cap tests, which edges 0 and 1 would
        // otherwise match.
        isSide = true;
        section = first;
    }
    else if (edge < d)
    {
        isSide = true;
        section = first + edge;
    }
    else if (edge == d)
    {
        isSecond = true;
        section = last - 1;
    }
    else if (edge <= 2 * d)
    {
        isSide = isSecond = true;
        section = 2 * last - first - edge;
    }
    else if (edge == 2 * d + 1)
        section = first;
    else if (edge - (2 * d + 2) < (s32)m_aCrossEdges.size())
    {
        // The sign tells which end is capped: zero or more means the end of that section, negative
        // the start of the section with that number. Section 0 is never stored for its start, so
        // zero stays unambiguous.
        const s32 stored = m_aCrossEdges[edge - (2 * d + 2)];
        isSecond = stored >= 0;
        section = stored >= 0 ? stored : -stored;
    }
    if (side)
        *side = isSide;
    if (second)
        *second = isSecond;
    return section;
}

void sclTransportLineShape::GetEdge3D(const s32& edge, sclSegment3D& out) const
{
    bool side = false, second = false;
    const s32 section = EdgeToSection(edge, &side, &second);
    // Cleared first, so an edge that maps to no section yields a segment of zeros.
    out = sclSegment3D();
    if (!m_pLine || section < 0 || section >= (s32)m_pLine->GetSectionCount())
        return;
    const stSectionFrame f = m_pLine->ComputeSectionFrame(section, false, false);
    // Half the road width, which gives 10 on each side when there is no prototype.
    const f32 half = (m_pLine->GetPrototypeSection() ? m_pLine->GetPrototypeSection()->GetDimension().y : 20.0f) * 0.5f;
    const P3f& p = f.m_vStart;
    const P3f& q = f.m_vEnd;
    const P3f s(f.m_vStartStep.x * half, f.m_vStartStep.y * half, 0.0f);
    const P3f t(f.m_vEndStep.x * half, f.m_vEndStep.y * half, 0.0f);
    // The directions make a closed loop: p + s to q + t, across to q - t, back to p - s, and
    // across to p + s. ComputeOutline depends on this, because it keeps just the start of each
    // edge.
    if (side && !second)
        out = {p + s, q + t};
    else if (side)
        out = {q - t, p - s};
    else if (!second)
        out = {p - s, p + s};
    else
        out = {q + t, q - t};
}

void sclTransportLineShape::GetEdge(s32 edge, sclSegment2D& out) const
{
    const u32 n = m_oOutline.GetPointCount();
    if (edge < 0 || n == 0)
    {
        out = sclSegment2D();
        return;
    }
    // The modulo closes the ring: with 8 points, edge 7 runs from point 7 to point 0.
    out.a = m_oOutline.GetPoint((u32)edge % n);
    out.b = m_oOutline.GetPoint(((u32)edge + 1) % n);
}

void sclTransportLineShape::ComputeOutline(oxVector<P2f>& points) const
{
    s32 first, last;
    GetOutlineRange(first, last);
    const s32 d = last - first;
    points.clear();
    // One start point per edge gives 2 * d + 2 points, so three sections make an outline of 8.
    if (m_pLine && m_pLine->GetSectionCount() > 0)
        for (s32 k = 0; k <= 2 * d + 1; ++k)
        {
            sclSegment3D edge;
            GetEdge3D(k, edge);
            points.push_back(P2f(edge.a.x, edge.a.y));
        }
}

void sclTransportLineShape::BuildOutline()
{
    oxVector<P2f> points;
    ComputeOutline(points);
    m_oOutline.SetPoints(points);
}

void sclTransportLineShape::DebugDrawVolumes(mgShape3D& shape) const
{
    // Indices 0 to 3 are bottom points and 4 to 7 top points. The six triangles cover the top and
    // the two long sides (corners 0-3 and 1-2); the underside and the two ends are not drawn.
    static const u32 s_Faces[6][3] = {{0, 4, 7}, {0, 7, 3}, {4, 5, 6}, {4, 6, 7}, {5, 1, 2}, {5, 2, 6}};
    oxVector<P3f> triangles;
    for (const sclSectionVolume& volume : m_aVolumes)
        for (const sclSlopedBox& box : volume.GetBoxes())
        {
            // Bottom points b0-b3 at the corners' levels, top points t0-t3 raised by the height.
            const f32 levels[4] = {box.m_fZStart, box.m_fZStart, box.m_fZEnd, box.m_fZEnd};
            P3f points[8];
            for (u32 i = 0; i < 4; ++i)
            {
                points[i] = P3f(box.m_aCorners[i].x, box.m_aCorners[i].y, levels[i]);
                points[i + 4] = P3f(box.m_aCorners[i].x, box.m_aCorners[i].y, levels[i] + box.m_fHeight);
            }
            triangles.clear();
            for (const u32(&face)[3] : s_Faces)
                for (u32 corner : face)
                    triangles.push_back(points[corner]);
            shape.DrawTriangleList(triangles, mgColor(0, 0, 255, 60));
        }
}

// The line's own prototype can forbid snapping for all sections; after that the foundation under
// this section decides. Without a foundation line it is allowed.
bool sclTransportLineShape::IsSectionSnappable(s32 section) const
{
    const stPsTransportLine* own = m_pLine ? m_pLine->GetPrototypeSection() : nullptr;
    if (own && !own->GetAllowSnap())
        return false;
    const stTransportSection* s = m_pLine ? m_pLine->GetSection((u32)section) : nullptr;
    // A negative index turns into a huge unsigned one in the call above, so the result is used
    // only when the index was not negative.
    const stPsTransportLine* foundation = (section >= 0 && s) ? FoundationLine(*s) : nullptr;
    return !foundation || foundation->GetAllowSnap();
}

bool sclTransportLineShape::IsSectionCollidable(s32 section) const
{
    const stPsTransportLine* own = m_pLine ? m_pLine->GetPrototypeSection() : nullptr;
    if (own && !own->GetAllowExternCollision())
        return false;
    const stTransportSection* s = m_pLine ? m_pLine->GetSection((u32)section) : nullptr;
    const stPsTransportLine* foundation = (section >= 0 && s) ? FoundationLine(*s) : nullptr;
    return !foundation || foundation->GetAllowExternCollision();
}

bool sclTransportLineShape::IsEdgeSnappable(s32 edge) const
{
    const stPsTransportLine* own = m_pLine ? m_pLine->GetPrototypeSection() : nullptr;
    if (own && !own->GetAllowSnap())
        return false;
    bool side = false;
    const s32 section = EdgeToSection(edge, &side, nullptr);
    // Only sides depend on the section's foundation; caps, cross edges and unknown edges stay
    // snappable once the line's own prototype agrees.
    return side ? IsSectionSnappable(section) : true;
}

// The same order of checks as for snapping, with the extern collision setting in its place.
bool sclTransportLineShape::IsEdgeCollidable(s32 edge) const
{
    const stPsTransportLine* own = m_pLine ? m_pLine->GetPrototypeSection() : nullptr;
    if (own && !own->GetAllowExternCollision())
        return false;
    bool side = false;
    const s32 section = EdgeToSection(edge, &side, nullptr);
    return side ? IsSectionCollidable(section) : true;
}

void sclTransportLineShape::ComputeCrossEdges()
{
    m_aCrossEdges.clear();
    if (!m_pLine)
        return;
    for (s32 i = 1; i < (s32)m_aVolumes.size() && i < (s32)m_pLine->GetSectionCount(); ++i)
    {
        // The section before the boundary must have a track pattern, or the boundary gets no cross
        // edge.
        if (!m_pLine->GetSection((u32)(i - 1))->GetTrackPattern())
            continue;
        const bool a = IsSectionCollidable(i - 1);
        const bool b = IsSectionCollidable(i);
        // The stored edge belongs to the collidable section of the pair. If only section 2 of
        // sections 0 to 3 is not collidable, the list becomes 1 (end of section 1) and -3 (start
        // of section 3).
        if (a != b)
            m_aCrossEdges.push_back(a ? i - 1 : -i);
    }
}

void sclTransportLineShape::UpdateIntersectionFlags()
{
    if (!m_pLine)
        return;
    // Volumes and sections can differ in number between rebuilds, so the loop stops at the shorter
    // of the two.
    for (u32 i = 0; i < m_aVolumes.size() && i < m_pLine->GetSectionCount(); ++i)
        m_aVolumes[i].UpdateIntersectionFlag(*m_pLine->GetSection(i));
}

void sclTransportLineShape::BuildVolumes()
{
    if (!m_pLine)
        return;
    const ceEntity* entity = m_pLine->GetEntity();
    const auto* layouts = entity ? dynamic_cast<const sltCoSectionLayouts*>(
                                       entity->GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE))
                                 : nullptr;
    // Leaving here keeps the present volumes and cross edges, for instance those just loaded from
    // a save, until layout data exists.
    if (!layouts || !layouts->HasLayoutData())
        return;
    const u32 n = layouts->GetSectionCount();
    s32 first, last;
    GetOutlineRange(first, last);
    // There is a volume for every section, also for those outside the cuts, which stay empty. That
    // keeps volume indices equal to section indices.
    m_aVolumes.resize(n);
    for (sclSectionVolume& volume : m_aVolumes)
        volume.Clear();
    m_aCrossEdges.clear();
    // Collision-box entries come with the layout placements; until then every
    // section takes the template of its road width.
    const sclCollisionTemplate* found =
        first < last && first < (s32)n ? sclSectionVolume::s_FindTemplate(*m_pLine) : nullptr;
    for (s32 i = first; i < last && i < (s32)n; ++i)
        m_aVolumes[i].BuildFromTemplate(i, *m_pLine, found);
    // Has to follow the resize, because the number of volumes bounds its loop.
    ComputeCrossEdges();
}

void sclTransportLineShape::RefreshFromSections()
{
    BuildVolumes();
    // The build sets flags only for sections between the cuts. This pass also covers the others,
    // which Clear put back to 1, and the case where the build returned early.
    UpdateIntersectionFlags();
}

void sclTransportLineShape::GetBoundingBox(sclBox2D& out, f32 margin) const
{
    // Despite the const signature this rebuilds the outline and, given layout data, the volumes.
    // References into the volumes do not survive the call.
    auto* self = const_cast<sclTransportLineShape*>(this);
    self->BuildOutline();
    self->BuildVolumes();
    mmAABB all;
    for (const sclSectionVolume& volume : m_aVolumes)
        if (!volume.IsEmpty())
            all.AddBox(volume.GetBounds());
    if (all.IsEmpty())
    {
        // With no boxes at all the result is an inverted box, minimum above maximum, and the
        // margin is left out.
        out.x0 = out.y0 = FLT_MAX;
        out.x1 = out.y1 = -FLT_MAX;
        return;
    }
    out.x0 = all.p0.x - margin;
    out.y0 = all.p0.y - margin;
    out.x1 = all.p1.x + margin;
    out.y1 = all.p1.y + margin;
}

bool sclTransportLineShape::IntersectsPolygon(const ssfPolygon& polygon) const
{
    return m_oOutline.Intersects(polygon);
}

bool sclTransportLineShape::IntersectsRect(const ssfOrientedRect& rect) const
{
    // Without volumes the outline stands in for them.
    if (m_aVolumes.empty())
        return m_oOutline.Intersects(rect);
    P2f corners[4];
    rect.GetCorners(corners);
    mmAABB rectBounds;
    for (const P2f& c : corners)
        rectBounds.AddPoint(P3f(c.x, c.y, 0.0f));
    for (const sclSectionVolume& volume : m_aVolumes)
    {
        if (volume.IsEmpty())
            continue;
        const mmAABB& b = volume.GetBounds();
        // The bounds are flattened to height zero like those of the rectangle, so that the road's
        // height cannot make the quick test fail.
        const mmAABB flat(P3f(b.p0.x, b.p0.y, 0.0f), P3f(b.p1.x, b.p1.y, 0.0f));
        if (mmBasicGeometry::AreTouching(flat, rectBounds) && volume.IntersectsRect(rect))
            return true;
    }
    return false;
}

bool sclTransportLineShape::ContainsPoint(const P2f& point) const { return m_oOutline.Contains(point); }

// Adds one record whatever happens: an outline without usable edges reports edge 0 at FLT_MAX.
void sclTransportLineShape::CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point)
{
    sclEdgeDistance record;
    record.m_fDistance = FLT_MAX;
    record.m_iEdge = 0;
    record.m_pShape = this;
    f32 best = FLT_MAX;
    const u32 n = m_oOutline.GetPointCount();
    for (u32 i = 0; i < n; ++i)
    {
        const P2f& a = m_oOutline.GetPoint(i);
        const P2f& b = m_oOutline.GetPoint((i + 1) % n);
        // Neighbouring points can coincide, and such an edge has no direction to offer, so it is
        // never reported.
        if (a == b)
            continue;
        const f32 d = SegmentDistanceSq(point, a, b);
        // Squared distances are compared and the root is taken only for a new best. On a tie the
        // lower edge index stays.
        if (d < best)
        {
            best = d;
            record.m_fDistance = std::sqrt(d);
            record.m_iEdge = (s32)i;
        }
    }
    out.push_back(record);
}

f32 sclTransportLineShape::GetArea() const
{
    const u32 n = m_oOutline.GetPointCount();
    if (n < 3)
        return 0.0f;
    // Sums a fan of triangles from point 0. For (0,0), (0,10), (4,10), (4,0) the terms are -40 and
    // -40, and half of 80 is 40. The absolute value makes the winding direction irrelevant.
    f32 sum = 0.0f;
    const P2f& o = m_oOutline.GetPoint(0);
    for (u32 i = 1; i + 1 < n; ++i)
    {
        const P2f a = m_oOutline.GetPoint(i) - o;
        const P2f b = m_oOutline.GetPoint(i + 1) - o;
        sum += a.x * b.y - a.y * b.x;
    }
    return std::fabs(sum) * 0.5f;
}

void sclTransportLineShape::InsertVolumesFrom(const sclTransportLineShape& other, bool atEnd, bool reversed)
{
    // Working on a copy leaves the other shape in its order when reversing, and makes it valid to
    // insert a shape's volumes into itself. Only the volumes change here; the outline and cross
    // edges stay as they were.
    oxVector<sclSectionVolume> added = other.m_aVolumes;
    if (reversed)
        std::reverse(added.begin(), added.end());
    m_aVolumes.insert(atEnd ? m_aVolumes.end() : m_aVolumes.begin(), added.begin(), added.end());
}

bool sclTransportLineShape::IntersectsVolume(const sclSectionVolume& volume, u8* footprint) const
{
    // A shape without volumes counts as hit, without raising footprint. This is checked before the
    // other volume, so it holds even when that one is empty.
    if (m_aVolumes.empty())
        return true;
    if (volume.IsEmpty())
        return false;
    for (const sclSectionVolume& own : m_aVolumes)
        if (own.Intersects(volume, footprint))
            return true;
    return false;
}

bool sclTransportLineShape::Serialize(cbSave& save, void* context)
{
    oxStreamIO* stream = save.GetStream();
    if (!stream)
        return false;
    const bool reading = stream->IsLoading();
    // Older saves have no chunk around the shape: the base part is followed directly by the
    // outline points.
    if (save.GetVersion() < s_iChunkedSaveVersion)
        return sclCollisionShape::Serialize(save, context) && m_oOutline.SerializePointsOnly(*stream);
    cbSerializeTag tag(*stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // Moves the stream past this chunk, so that whatever follows can still be read after a
    // failure.
    auto fail = [&tag]() {
        tag.Skip();
        return false;
    };
    if (!sclCollisionShape::Serialize(save, context))
        return fail();
    // From version 2 on, a save without full data holds only the base part, and the geometry has
    // to come from a rebuild.
    if (save.IsFullData() || version < 2)
    {
        // The outline is a chunk of its own from version 4 on.
        const bool outlineRead = version >= 4 ? m_oOutline.Serialize(*stream) : m_oOutline.SerializePointsOnly(*stream);
        if (!outlineRead)
            return fail();
        u32 count = (u32)m_aVolumes.size();
        if (stream->SerializeU32(count) != 1)
            return fail();
        if (reading)
        {
            if ((u64)count * kMinVolumeBytes > stream->GetBytesLeft())
            {
                OX_ERROR(kModule, "Transport line shape: %u volumes run past the end of the data", count);
                m_aVolumes.clear();
                return fail();
            }
            // Starts from fresh volumes, so no template or flag of an earlier state survives a
            // load.
            m_aVolumes.assign(count, sclSectionVolume());
        }
        for (sclSectionVolume& volume : m_aVolumes)
            if (!volume.Serialize(*stream, save))
                return fail();
        if (version >= 1)
        {
            count = (u32)m_aCrossEdges.size();
            if (stream->SerializeU32(count) != 1)
                return fail();
            if (reading)
            {
                if ((u64)count * 4u > stream->GetBytesLeft())
                {
                    OX_ERROR(kModule, "Transport line shape: %u cross edges run past the end of the data", count);
                    m_aCrossEdges.clear();
                    return fail();
                }
                m_aCrossEdges.assign(count, 0);
            }
            for (s32& edge : m_aCrossEdges)
                if (stream->SerializeS32(edge) != 1)
                    return fail();
            if (reading)
            {
                // A cross edge must cap a section of the shape.
                const s32 sections = (s32)m_aVolumes.size();
                oxVector<s32> kept;
                for (s32 edge : m_aCrossEdges)
                {
                    // Widened before the sign is turned, because the lowest 32-bit value has no
                    // positive counterpart. With 3 sections, 2 and -2 are kept while 3 and -3 are
                    // dropped.
                    const s64 section = edge >= 0 ? (s64)edge : -(s64)edge;
                    if (section < sections)
                        kept.push_back(edge);
                    else
                        OX_ERROR(kModule, "Transport line shape: cross edge %d names no section of %d", edge, sections);
                }
                m_aCrossEdges = kept;
            }
        }
    }
    // The points of these versions are read above to keep the stream in step, then dropped; the
    // outline stays empty until BuildOutline runs.
    if (reading && version < 3)
        m_oOutline.SetPoints({});
    return true;
}

// ---- volumes built from templates

namespace
{
// The template name of a line's road width: the width in whole units.
void TemplateNameOf(const stCoTransportLine& line, char (&name)[32])
{
    const f32 width = line.GetPrototypeSection() ? line.GetPrototypeSection()->GetDimension().y : 20.0f;
    // The cast cuts off the fraction, so a width of 12.7 looks for the template named 12.
    std::snprintf(name, sizeof(name), "%d", (s32)width);
}
} // namespace

const sclCollisionTemplate* sclSectionVolume::s_FindTemplate(const stCoTransportLine& line)
{
    char name[32];
    TemplateNameOf(line, name);
    sclCollisionManager* collisions = sclCollisionManager::s_FindInstance();
    return collisions ? collisions->GetNamedTemplate(oxString(name)) : nullptr;
}

void sclSectionVolume::BuildFromTemplate(s32 section, const stCoTransportLine& line)
{
    if (section < 0 || !line.GetSection((u32)section))
        return;
    char name[32];
    TemplateNameOf(line, name);
    const sclCollisionTemplate* found = m_pTemplate;
    // The template of the last build is reused while its name still fits, ignoring case; a changed
    // road width leads to a new search.
    if (!found || strcasecmp(found->GetName().c_str(), name) != 0)
        found = s_FindTemplate(line);
    BuildFromTemplate(section, line, found);
}

void sclSectionVolume::BuildFromTemplate(s32 section, const stCoTransportLine& line, const sclCollisionTemplate* found)
{
    const stTransportSection* s = line.GetSection((u32)section);
    if (section < 0 || !s)
        return;
    // Done before the early return below, so the flag is right even for a section that gets no
    // boxes. Calling Clear after it would set the flag back to 1.
    UpdateIntersectionFlag(*s);
    m_aBoxes.clear();
    m_oBounds.Reset();
    m_pTemplate = found;
    // The negated comparison also turns away a NaN scale. The volume is then left with no boxes
    // and reset bounds.
    if (!m_pTemplate || !(s->GetBorderScale() >= 1.1920929e-7f))
        return;
    for (const mmAABB& templateBox : m_pTemplate->GetBoxes())
    {
        stEntryQuad quad;
        // A template box that cannot be mapped onto this section is left out and the rest are
        // still built.
        if (!line.ComputeEntryQuad(quad, templateBox, section, sbEDockingPos_STRETCH))
            continue;
        sclSlopedBox box;
        for (u32 k = 0; k < 4; ++k)
            box.m_aCorners[k] = quad.m_aCorners[k];
        box.m_fZStart = quad.m_fZStart;
        box.m_fZEnd = quad.m_fZEnd;
        box.m_fHeight = quad.m_fHeight;
        AddBox(box);
    }
    // The bounds therefore take in the start point even when no box reaches it, and can be larger
    // than the boxes alone.
    AddPoint(s->GetStart());
}
