/*
 * Grows a chain of segments outward from each seed and turns the chain into the outline of a
 * surface. Expand drives the run: it puts one seed into m_vFront, lets Propagate replace open
 * pieces by what lies in the strip ahead of them, and calls BuildFrontSurface after each step that
 * changed the chain. Propagate depends on SetStrip being called first, because CastObstacleSegment
 * clips borders against the strip and measures them from its origin. Obstacle borders come through
 * GetObstacleSegment, which keeps those already clipped to the region. Only the last, final build
 * of a seed simplifies the outline, fills a vertex buffer and applies the coverage test.
 */
#include "ssfExpansionFront.h"

#include <algorithm>
#include <cmath>

#include "cbPools.h"
#include "oxMem.h"
#include "sclCollisionShape.h"
#include "ssfExpandResultShape.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceManager.h"
#include "ssfVertexBuffer.h"

namespace
{
constexpr u32 kEfNoIndex = 0xFFFFFFFFu;

// Gives a zero vector for zero length instead of dividing by zero.
P3f EfUnit(f32 x, f32 y)
{
    const f32 len = std::sqrt(x * x + y * y);
    return len > 0.0f ? P3f(x / len, y / len, 0.0f) : P3f(0.0f, 0.0f, 0.0f);
}

f32 EfFlat(const P3f& a, const P3f& b) { return std::hypot(b.x - a.x, b.y - a.y); }

f32 EfLength(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

P3f EfMid(const P3f& a, const P3f& b) { return P3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f); }

// Two pieces match only on the same known edge of the same shape. A piece whose edge was not found
// carries kEfNoIndex and matches nothing, so it is not merged on that ground.
bool EfRestsOn(const ssfExpandSegment& a, const ssfExpandSegment& b)
{
    return a.m_pShape && a.m_pShape == b.m_pShape && a.m_uIndex == b.m_uIndex && a.m_uIndex != kEfNoIndex;
}
} // namespace

ssfExpansionFront::ssfExpansionFront(ssfSurfaceManager* manager) : m_pManager(manager) { m_vFront.reserve(1000); }

bool ssfExpansionFront::IsExcluded(const ceEntity* entity) const
{
    // A null entity is never excluded, so shapes without one stay obstacles.
    return entity && std::find(m_vpExcluded.begin(), m_vpExcluded.end(), entity) != m_vpExcluded.end();
}

void ssfExpansionFront::Expand(const ssfOrientedRect& region, const oxVector<ssfExpandSegment>& seeds,
                               const oxVector<sclCollisionShape*>& obstacles, const oxVector<ceEntity*>& excluded,
                               ssfExpandResult& result)
{
    SetRegionRect(region);
    // Cached borders are already clipped to a region, so entries from an earlier run would be
    // wrong for a new one.
    m_SegmentCache.clear();
    m_vpObstacles = obstacles;
    m_vpExcluded = excluded;
    ssfExpandResultShape* produced = OX_NEW(E_POOL_SIM) ssfExpandResultShape(&result);
    m_vpObstacles.push_back(produced);
    // Without a manager there are no sweeps, and the seed gets its first step alone.
    const u32 repeats = m_pManager ? m_pManager->GetPropagate() : 0;
    for (u32 d = 0; d < seeds.size(); ++d)
    {
        m_vFront.clear();
        m_vFront.push_back(seeds[d]);
        m_vFront.back().m_uMark = 0;
        // Only this first step may extend into empty space. A seed that fails it builds nothing
        // and adds nothing to the lengths.
        if (!Propagate(0, true))
            continue;
        BuildFrontSurface(d, result, false);
        for (u32 r = 0; r < repeats; ++r)
        {
            bool moved = false;
            // Runs from the back because Propagate inserts the new pieces at or after pos, which
            // leaves the positions still to visit in place. The new pieces wait for the next
            // sweep.
            for (s64 pos = (s64)m_vFront.size() - 1; pos >= 0; --pos)
            {
                // BuildFrontSurface merges pieces during the sweep and can shorten the chain, so
                // pos has to be checked again each time.
                if ((size_t)pos >= m_vFront.size() || m_vFront[(size_t)pos].m_uMark != 1)
                    continue;
                if (Propagate((u32)pos, false))
                {
                    moved = true;
                    BuildFrontSurface(d, result, false);
                }
            }
            // A whole sweep without a replacement ends the growth before the repeats are used up.
            if (!moved)
                break;
        }
        BuildFrontSurface(d, result, true);
    }
    m_vpObstacles.erase(std::remove(m_vpObstacles.begin(), m_vpObstacles.end(), produced), m_vpObstacles.end());
    OX_DELETE(produced);
}

// Lays the strip on the side the normal points to, with the segment as its near edge. For a
// segment from (0,0) to (10,0) and a depth of 4, origin is (5,0) and normal (0,1), so the centre
// is (5,2) and the corners are (0,0), (0,4), (10,4), (10,0). A negative length makes the strip as
// long as it is deep.
void ssfExpansionFront::SetStrip(const P3f& origin, const P3f& normal, const P3f& direction, f32 length)
{
    m_Origin = origin;
    m_Normal = normal;
    m_Direction = direction;
    m_Cross = P3f(direction.y * normal.z - direction.z * normal.y, direction.z * normal.x - direction.x * normal.z,
                  direction.x * normal.y - direction.y * normal.x);
    const f32 depth = m_pManager ? m_pManager->GetPropagationClipDist() : 0.0f;
    const f32 along = length < 0.0f ? depth : length;
    m_StripRect.SetFromCentreAndAxis(P2f(origin.x + normal.x * depth * 0.5f, origin.y + normal.y * depth * 0.5f),
                                     P2f(direction.x, direction.y), along, depth, 0.0f);
    P2f corners[4];
    m_StripRect.GetCorners(corners);
    m_vStripCorners.assign(corners, corners + 4);
}

// Replaces the piece at position by what its strip shows and returns true when the chain changed.
// There are three outcomes: a split in two when the probe lies in an obstacle, the silhouette of
// the borders found, or the strip's outer sides when it is empty and extension is allowed. A piece
// below the length limit is closed instead, which stops further attempts on it.
bool ssfExpansionFront::Propagate(u32 position, bool allowExtension)
{
    if (position >= m_vFront.size())
        return false;
    m_vPoints.clear();
    // Taken by value, since the inserts below can move the storage of m_vFront.
    ssfExpandSegment segment = m_vFront[position];
    const P3f mid = EfMid(segment.m_Start, segment.m_End);
    const f32 dx = segment.m_End.x - segment.m_Start.x, dy = segment.m_End.y - segment.m_Start.y;
    const f32 length = std::hypot(dx, dy);
    if (length < (m_pManager ? m_pManager->GetPropagationLimit() : 0.0f))
    {
        m_vFront[position].m_uMark = 2;
        return false;
    }
    // The normal is the direction turned a quarter to the left, so the chain grows to the left of
    // each segment as it runs from start to end.
    SetStrip(mid, EfUnit(-dy, dx), EfUnit(dx, dy), length);
    const bool far = length > 50.0f;
    const f32 ahead = m_pManager ? m_pManager->GetPropagationFrontDist() : 0.0f;
    const P2f probe(mid.x + m_Normal.x * ahead, mid.y + m_Normal.y * ahead);

    oxVector<ssfExpandSegment> collected;
    for (sclCollisionShape* shape : m_vpObstacles)
    {
        if (!shape || IsExcluded(shape->GetEntity()))
            continue;
        // The first obstacle that contains the probe decides, and whatever was collected before it
        // is dropped.
        if (shape->ContainsPoint(probe))
        {
            std::vector<sclEdgeDistance> entries;
            shape->CollectNearestEdges(entries, probe);
            // Only a segment of at most 50 units takes over the shape and its nearest edge. A
            // longer one is just halved, as its midpoint says little about its ends.
            if (!far)
            {
                segment.m_pShape = shape;
                segment.m_uIndex = entries.empty() ? kEfNoIndex : (u32)entries[0].m_iEdge;
            }
            // Both halves keep the mark, so open halves are tried again in later sweeps. A length
            // of 8 becomes 4 and 4, then 2, until a half falls below the limit and is closed.
            ssfExpandSegment second = segment;
            segment.m_End = mid;
            second.m_Start = mid;
            m_vFront[position] = segment;
            m_vFront.insert(m_vFront.begin() + position + 1, second);
            return true;
        }
        const s32 count = shape->GetEdgeCount() + shape->GetCrossEdgeCount();
        for (s32 t = 0; t < count; ++t)
            CastObstacleSegment(shape, t, collected);
    }

    // The samples hold pointers into collected, so it must be complete before this loop: a later
    // push_back could move the records.
    for (const ssfExpandSegment& record : collected)
    {
        m_vPoints.push_back(ssfFrontSample{record.m_Start, 0.0f, &record});
        m_vPoints.push_back(ssfFrontSample{record.m_End, 1.0f, &record});
    }
    ssfExpansion::SortSamples(mid, P3f(dx, dy, segment.m_End.z - segment.m_Start.z), m_vPoints);
    oxVector<ssfFrontSample> chain;
    // The chain begins and ends with the segment's own ends, which belong to no border, so the new
    // pieces join the neighbours without a gap.
    chain.push_back(ssfFrontSample{segment.m_Start, 0.0f, nullptr});
    for (const ssfFrontSample& sample : m_vPoints)
    {
        ssfFrontSample hit;
        // A sample hidden behind a nearer border is replaced by the point that hides it. If the
        // ray hits nothing, the sample itself is kept.
        chain.push_back(ssfExpansion::CastRay(mid, sample.m_Pos, collected, hit) == 2 ? sample : hit);
    }
    chain.push_back(ssfFrontSample{segment.m_End, 1.0f, nullptr});

    oxVector<ssfExpandSegment> added;
    if (!m_vPoints.empty())
    {
        for (size_t k = 0; k + 1 < chain.size(); ++k)
        {
            ssfExpandSegment piece;
            piece.m_Start = chain[k].m_Pos;
            piece.m_End = chain[k + 1].m_Pos;
            piece.m_uMark = 1;
            // Two neighbours on the same border give a closed piece along it. With one border in
            // view the chain is start, its two ends, end, which normally gives an open, a closed
            // and an open piece.
            if (chain[k].m_pSegment == chain[k + 1].m_pSegment)
            {
                if (const ssfExpandSegment* record = chain[k].m_pSegment)
                {
                    piece.m_uIndex = record->m_uIndex;
                    piece.m_pShape = record->m_pShape;
                    piece.m_uMark = 2;
                }
            }
            else
            {
                // The ends lie on different borders, yet the piece may still run along one, for
                // instance where two borders overlap. It does when the ray to its middle hits a
                // border right there; otherwise it is a gap and stays open.
                const P3f middle = EfMid(piece.m_Start, piece.m_End);
                ssfFrontSample hit;
                if (ssfExpansion::CastRay(mid, middle, collected, hit) != 2 && EfLength(hit.m_Pos, middle) < 0.0001f &&
                    hit.m_pSegment)
                {
                    piece.m_uMark = 2;
                    piece.m_uIndex = hit.m_pSegment->m_uIndex;
                    piece.m_pShape = hit.m_pSegment->m_pShape;
                }
            }
            added.push_back(piece);
        }
    }
    else
    {
        // The piece stays open and in place, so it counts as uncovered in the final build.
        if (!allowExtension)
            return false;
        // Three sides lead from the segment's start round to its end. The fourth, from corner 3
        // back to corner 0, is the segment itself.
        for (u32 side = 0; side < 3 && m_vStripCorners.size() == 4; ++side)
        {
            const P2f& a = m_vStripCorners[side];
            const P2f& b = m_vStripCorners[side + 1];
            const f32 in[6] = {a.x, a.y, mid.z, b.x, b.y, mid.z};
            f32 out[6] = {in[0], in[1], in[2], in[3], in[4], in[5]};
            // 1 means the side lies outside the region, so it adds no piece.
            if (m_RegionRect.ClipSegment(in, out) == 1)
                continue;
            ssfExpandSegment open;
            open.m_Start = P3f(out[0], out[1], out[2]);
            open.m_End = P3f(out[3], out[4], out[5]);
            open.m_uMark = 1;
            added.push_back(open);
        }
    }
    m_vFront.insert(m_vFront.begin() + position + 1, added.begin(), added.end());
    // The seed stays as the base of the chain; any other piece gives way to its replacements.
    // Inserting first keeps position valid for this erase.
    if (m_vFront[position].m_uMark != 0)
        m_vFront.erase(m_vFront.begin() + position);
    return true;
}

void ssfExpansionFront::ComputeEntry(sclCollisionShape* shape, s32 index, CacheEntry& entry) const
{
    // Set before the tests, so that each early return leaves the entry unusable and a cached one
    // is not computed again.
    entry.m_uState = 1;
    if (!shape->IsEdgeCollidable(index))
        return;
    sclSegment3D border;
    shape->GetEdge3D(index, border);
    if (EfLength(border.a, border.b) < 0.0001f)
        return;
    const f32 floor = ssfExpansion::FloorHeight();
    // Ends below the floor are raised to it: with a floor of 2, heights 1.5 and 3 become 2 and 3.
    const f32 in[6] = {border.a.x, border.a.y, std::max(border.a.z, floor),
                       border.b.x, border.b.y, std::max(border.b.z, floor)};
    f32 out[6] = {in[0], in[1], in[2], in[3], in[4], in[5]};
    if (m_CacheRegion.ClipSegment(in, out) == 1)
        return;
    entry.m_uState = 2;
    entry.m_Start = P3f(out[0], out[1], out[2]);
    entry.m_End = P3f(out[3], out[4], out[5]);
}

bool ssfExpansionFront::GetObstacleSegment(sclCollisionShape* shape, s32 index, P3f& start, P3f& end)
{
    if (!shape || index < 0)
        return false;
    // Serves when the cache is off or the shape has no entity; the border is then computed afresh
    // on each call.
    CacheEntry local;
    CacheEntry* entry = &local;
    if (m_pManager && m_pManager->IsPropagationSegmentCacheEnabled() && shape->GetEntity())
        entry = &m_SegmentCache[std::make_pair(static_cast<const sclCollisionShape*>(shape), index)];
    if (entry->m_uState == 0)
        ComputeEntry(shape, index, *entry);
    if (entry->m_uState != 2)
        return false;
    start = entry->m_Start;
    end = entry->m_End;
    return true;
}

bool ssfExpansionFront::CastObstacleSegment(sclCollisionShape* shape, s32 index, oxVector<ssfExpandSegment>& collected)
{
    P3f a, b;
    if (!GetObstacleSegment(shape, index, a, b))
        return false;
    // Distance from the segment's line in the plane, as m_Direction has unit length. Borders with
    // both ends on that line are left out, or the border a segment rests on would block its own
    // view.
    const auto offLine = [this](const P3f& p) {
        return std::fabs((p.x - m_Origin.x) * m_Direction.y - (p.y - m_Origin.y) * m_Direction.x);
    };
    if (offLine(a) < 0.01f && offLine(b) < 0.01f)
        return false;
    const f32 in[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    f32 out[6] = {in[0], in[1], in[2], in[3], in[4], in[5]};
    if (m_StripRect.ClipSegment(in, out) == 1)
        return false;
    const P3f start(out[0], out[1], out[2]), end(out[3], out[4], out[5]);
    if (EfLength(start, end) < 0.0001f)
        return false;
    ssfExpandSegment record;
    record.m_uIndex = (u32)index;
    record.m_Start = start;
    record.m_End = end;
    record.m_uMark = 2;
    record.m_pShape = shape;
    collected.push_back(record);
    return true;
}

void ssfExpansionFront::BuildFrontSurface(u32 seed, ssfExpandResult& result, bool final)
{
    // Pieces along one border (or, at the end, free pieces) become one; the seed stays the base.
    for (s64 i = (s64)m_vFront.size() - 1; i >= 0 && m_vFront.size() > 1; --i)
    {
        if ((size_t)i >= m_vFront.size())
            continue;
        const size_t j = ((size_t)i + 1) % m_vFront.size();
        ssfExpandSegment& current = m_vFront[(size_t)i];
        ssfExpandSegment& next = m_vFront[j];
        if (current.m_uMark == 0 || next.m_uMark == 0)
            continue;
        if (EfRestsOn(current, next) || (final && !current.m_pShape && !next.m_pShape))
        {
            // The next piece takes over the start: 0 to 3 and 3 to 5 on one edge become 0 to 5.
            next.m_Start = current.m_Start;
            m_vFront.erase(m_vFront.begin() + i);
        }
    }
    oxVector<P3f> outline;
    const size_t n = m_vFront.size();
    // Drops a point within 0.1 of the one before it, height ignored. The last point is not
    // compared with the first.
    const auto append = [&outline](const P3f& p) {
        if (outline.empty() || EfFlat(outline.back(), p) > 0.1f)
            outline.push_back(p);
    };
    for (size_t i = 0; i < n; ++i)
    {
        const ssfExpandSegment& current = m_vFront[i];
        // Inside a run on one border only the first and last pieces supply points.
        if (current.m_pShape && EfRestsOn(m_vFront[(i + n - 1) % n], current) &&
            EfRestsOn(current, m_vFront[(i + 1) % n]))
            continue;
        append(current.m_Start);
        append(current.m_End);
    }
    if (outline.size() <= 2)
        return;
    // Simplifying happens only in the final build. If too few points remain, no vertex buffer is
    // made for the seed.
    if (!final || !SimplifyOutline(outline, 0.01f))
    {
        result.m_PlaneSurface.Create(outline);
        return;
    }
    f32 total = 0.0f, covered = 0.0f;
    for (const ssfExpandSegment& piece : m_vFront)
    {
        const f32 length = EfLength(piece.m_Start, piece.m_End);
        total += length;
        // Everything but open pieces without a shape counts as covered, the seed included. With 5
        // open out of 20 the ratio is 0.75.
        if (piece.m_pShape || piece.m_uMark != 1)
            covered += length;
    }
    // Buffers are indexed by seed, so seeds that built nothing get a buffer as filler. If seed 2
    // is the first to get here, buffers 0 to 2 are created.
    while (result.m_vVertexBuffers.size() <= seed)
        result.m_vVertexBuffers.push_back(OX_NEW(E_POOL_SIM) ssfVertexBuffer());
    ssfVertexBuffer* buffer = result.m_vVertexBuffers[seed];
    if (result.m_bFlag)
        buffer->CreateDirect(outline);
    else
        buffer->CreateOptimized(outline);
    // The limit is given in degrees and passed on in radians; zero or less means no limit.
    if (result.m_pInfo && *result.m_pInfo->GetMaxAngle() > 0.0f)
        buffer->LimitSlopes(*result.m_pInfo->GetMaxAngle() * 0.017453292f);
    const f32 ratio = total > 0.0f ? covered / total : 1.0f;
    if (CheckCoverage(*buffer, result, ratio))
    {
        result.m_fTotalLength += total;
        result.m_fCoveredLength += covered;
    }
    else
        buffer->Destroy();
}

// Needs at least three vertices. Without an info record any ratio passes, and a ratio equal to the
// minimum is enough.
bool ssfExpansionFront::CheckCoverage(ssfVertexBuffer& buffer, const ssfExpandResult& result, f32 ratio)
{
    if (buffer.GetVertices().size() < 3)
        return false;
    return !result.m_pInfo || *result.m_pInfo->GetCreationCoverageMin() <= ratio;
}

// Removes points that nearly coincide, lie on a straight line or form a spike. The seed and the
// chain both run from start to end, so the raw outline doubles back: (0,0), (10,0), (0,0), (0,4),
// (10,4), (10,0) is reduced to its last four points.
bool ssfExpansionFront::SimplifyOutline(oxVector<P3f>& points, f32 tolerance)
{
    const auto wrap = [&points](s64 i) {
        const s64 n = (s64)points.size();
        return (size_t)(((i % n) + n) % n);
    };
    for (int pass = 0; pass < 2; ++pass)
    {
        s64 i = 0;
        // i stays put after a removal, so the new neighbours are tested. The two extra steps go
        // past the end to look at the first corners again.
        while (points.size() >= 3 && i < (s64)points.size() + 2)
        {
            const size_t prev = wrap(i - 1), cur = wrap(i), next = wrap(i + 1);
            const P3f& p = points[prev];
            const P3f& c = points[cur];
            const P3f& q = points[next];
            const f32 ax = p.x - c.x, ay = p.y - c.y, az = p.z - c.z;
            const f32 bx = q.x - c.x, by = q.y - c.y, bz = q.z - c.z;
            const f32 cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
            // The 3D cross product catches straight runs, and the flat angle catches spikes. A
            // point on a straight line in plan but at another height has a large cross product and
            // an angle near pi, so it is kept.
            const bool degenerate = std::sqrt(cx * cx + cy * cy + cz * cz) < 0.01f ||
                                    std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by) < 0.01f;
            if (EfFlat(p, c) < tolerance)
            {
                // When two points merge, the lower height survives.
                points[prev].z = std::min(p.z, c.z);
                points.erase(points.begin() + (s64)cur);
            }
            else if (EfFlat(c, q) < tolerance || degenerate)
                points.erase(points.begin() + (s64)cur);
            else
                ++i;
        }
        if (points.size() < 3)
            break;
    }
    return points.size() > 2;
}
