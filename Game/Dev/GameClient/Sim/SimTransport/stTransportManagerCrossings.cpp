// Crossing detection: the crossing table of a placed piece, the search for
// the next crossing along it, the decision per crossing and the collision
// feedback of a preview.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ceEntityPrototype.h"
#include "mmIntersection.h"
#include "sbPlacementRuler.h"
#include "scnFeedbackManager.h"
#include "sclTransportLineShape.h"
#include "stNetworkUpdateSupport.h"
#include "stPsTransportLine.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"

using namespace stNetworkUpdate;

namespace
{
// The line polyline over the primary sections: every section start, then the
// end plug raised by the road height offset.
void PrimaryPolyline(const stCoTransportLine* line, oxVector<P3f>& out)
{
    // Callers reuse one buffer for many lines, so it is emptied first. A line with N primary
    // sections yields N + 1 points, and segment s runs from point s to point s + 1.
    out.clear();
    for (const stTransportSection& s : line->GetSections(true))
        out.push_back(s.GetStart());
    // FindNextCrossing later takes this same road height offset off the point it found, so the two
    // places must stay in step.
    P3f end = line->GetPlug(1)->GetPosition();
    end.z += sbPlacementRuler::s_GetRoadHeightOffset();
    out.push_back(end);
}

// Moves a away from b (and b away from a) by the length e.
void Extend(P3f& a, P3f& b, bool atA, bool atB, f32 e)
{
    // Works in plan only: both heights stay as they are. From (0,0) to (10,0) with e = 2, u is
    // (2,0), so a moves to (-2,0) and b to (12,0).
    const P2f d = Flat(b) - Flat(a);
    const f32 length = d.Length();
    // Points that coincide in plan give no direction and would divide by zero below, so they stay
    // where they are.
    if (!(length > 0.0f))
        return;
    const P2f u = d * (e / length);
    if (atA)
    {
        a.x -= u.x;
        a.y -= u.y;
    }
    if (atB)
    {
        b.x += u.x;
        b.y += u.y;
    }
}

bool AllowsIntersection(const stCoTransportLine* line)
{
    // A missing line or a line without a prototype section counts as allowing intersections; only
    // an explicit setting forbids them.
    const stPsTransportLine* section = line ? line->GetPrototypeSection() : nullptr;
    return !section || section->GetAllowIntersection();
}
} // namespace

bool stTransportManager::AsksToIgnore(sclCollisionShape* piece, sclCollisionShape* other) const
{
    // Starts as false so that a filter which returns true without writing the flag does not count
    // as a request to ignore.
    bool ignore = false;
    return m_fnCrossingFilter && m_fnCrossingFilter(piece, other, ignore) && ignore;
}

void stTransportManager::BuildCrossingTable(stCoTransportLine* piece)
{
    sclTransportLineShape* shape = piece->GetShape();
    const u32 n = piece->GetSectionCount(false);
    // Prepared before the shape test, so the table is set up for n sections even when the piece
    // has no shape.
    m_oCrossingTable.Prepare(n);
    if (!shape)
        return;
    s32 first = 0, last = 0;
    shape->GetSectionRange(first, last);
    const bool allowP = AllowsIntersection(piece);
    // The shape's range is half open and is clamped to the table: a range of -1 to 5 with n = 4
    // visits sections 0 to 3.
    for (s32 k = std::max(first, 0); k < last && k < (s32)n; ++k)
    {
        const sclSectionVolume* c = shape->GetVolume((u32)k);
        if (!c || c->IsEmpty())
            continue;
        const bool allowK = allowP && SectionAllowsIntersection(piece->GetSection((u32)k));
        for (stCoTransportLine* other : m_vpAreaLines)
        {
            sclTransportLineShape* otherShape = other->GetShape();
            if (other == piece || !otherShape)
                continue;
            // A line the filter asks to ignore is treated like one that forbids intersections, so
            // an overlap with it becomes a collision unless it is a straight continuation.
            const bool allowF = AllowsIntersection(other) && !AsksToIgnore(shape, otherShape);
            const u32 count = otherShape->GetVolumeCount();
            for (u32 j = 0; j < count; ++j)
            {
                const sclSectionVolume* d = otherShape->GetVolume(j);
                if (!d || d->IsEmpty() || !d->Intersects(*c, nullptr))
                    continue;
                s32 kind = stCrossingTable::E_KIND_CROSSING;
                // The plain crossing kind stands only if the piece, its section, the other line
                // and the other volume all permit it. One refusal leads to the continuation test.
                if (!allowP || !allowK || !allowF || !d->GetIntersectionFlag())
                {
                    // Acceptable only as a straight continuation of a line end. The other
                    // line's start is tried first, then its end, each against the piece's
                    // end plugs 0 and 1; the last pair that meets is the one compared.
                    const stConnectorPlug* meeting[2] = {nullptr, nullptr};
                    for (u32 fe = 0; fe < 2; ++fe)
                    {
                        // The other line's start is tried only for its first volume and its end
                        // only for its last. A line with a single volume tries both.
                        if ((fe == 0 && j != 0) || (fe == 1 && j + 1 != count))
                            continue;
                        for (u32 pe = 0; pe < 2; ++pe)
                            if (IsClose3D(piece->GetPlug(pe)->GetPosition(), other->GetPlug(fe)->GetPosition()))
                                meeting[0] = piece->GetPlug(pe), meeting[1] = other->GetPlug(fe);
                    }
                    // The sides of two plugs that continue each other point opposite ways: (0,1)
                    // and (0,-1) give 1 after the negation, while equal sides give -1. For unit
                    // sides 0.995 tolerates a bend of nearly 6 degrees. Both entities must also
                    // exist and share a prototype.
                    const bool straight = meeting[0] && -meeting[0]->GetSide().Dot(meeting[1]->GetSide()) > 0.995f &&
                                          piece->GetEntity() && other->GetEntity() &&
                                          piece->GetEntity()->GetPrototype() == other->GetEntity()->GetPrototype();
                    if (!straight)
                        kind = stCrossingTable::E_KIND_COLLISION;
                }
                stCrossingTable::AddCrossing(m_oCrossingTable.GetEntry((u32)k), otherShape, kind, *d);
            }
        }
    }
}

// Finds the nearest crossing beyond m_fLastT on segment m_iSegment, with all lines that share it
// in crossed. The caller sets both fields before the first call and passes the same crossing again
// to advance; false ends the walk over that segment.
bool stTransportManager::FindNextCrossing(stCrossingPoint& crossing, stCoTransportLine* piece,
                                          oxVector<stCoTransportLine*>& crossed)
{
    oxVector<P3f> own;
    PrimaryPolyline(piece, own);
    const s32 s = crossing.m_iSegment;
    if (s < 0 || s + 1 >= (s32)own.size())
        return false;
    const f32 e = 0.4f * GetJunctionMinDistance();
    P3f a = own[(size_t)s];
    P3f b = own[(size_t)s + 1];
    // Only the outer ends of the polyline are lengthened, so a line that stops just short is still
    // met while inner joints stay put. From here t is measured on the lengthened segment: 0 to 10
    // extended by 2 at its start puts x = 4 at t = 6 / 12 = 0.5.
    Extend(a, b, s == 0, s + 2 == (s32)own.size(), e);
    P2f side(-(b.y - a.y), b.x - a.x);
    side.Normalize();
    f32 best = FLT_MAX;
    crossed.clear();
    oxVector<P3f> other;
    for (stCoTransportLine* line : m_vpAreaLines)
    {
        if (line == piece)
            continue;
        PrimaryPolyline(line, other);
        if (other.size() < 2)
            continue;
        for (size_t q = 0; q + 1 < other.size(); ++q)
        {
            P3f q0 = other[q];
            P3f q1 = other[q + 1];
            // Copied before Extend moves the ends, because atVertex must report the original
            // position.
            const P3f vertex0 = q0;
            const P3f vertex1 = q1;
            Extend(q0, q1, q == 0, q + 2 == other.size(), e);
            P2f normal(-(q1.y - q0.y), q1.x - q0.x);
            normal.Normalize();
            auto accept = [&](const P3f& point, f32 t) {
                crossing.m_vPoint = point;
                crossing.m_vSide = side;
                crossing.m_vNormal = normal;
                crossing.m_pLine = line;
                crossing.m_iCrossedSegment = (s32)q;
                best = t;
                crossed.clear();
                crossed.push_back(line);
            };
            // A meeting at a vertex keeps the vertex where it lies, not where the lengthening put it.
            auto atVertex = [&](const P3f& end, f32 t) {
                const P3f& vertex = IsClose2D(end, q0) ? vertex0 : vertex1;
                // A nearer vertex replaces the result, while an equal t adds the line to the same
                // crossing. Since best takes a t only after it passed the m_fLastT test, the
                // equality cannot bring back a crossing already handled. AppendOnce matters where
                // two segments of one line share the vertex.
                if (crossing.m_fLastT < t && best > t)
                    accept(vertex, t);
                else if (best == t)
                    AppendOnce(crossed, line);
            };
            // Vertex meetings get exactly 0 or 1, which is what lets several lines compare equal
            // to best. The start is tested first and wins if both ends of the segment are close.
            if (IsClose2D(a, q0) || IsClose2D(a, q1))
                atVertex(a, 0.0f);
            else if (IsClose2D(b, q1) || IsClose2D(b, q0))
                atVertex(b, 1.0f);
            else
            {
                P2f hit;
                if (!mmIntersection::SegmentIntersectSegment2D(hit, Flat(a), Flat(b), Flat(q0), Flat(q1)))
                    continue;
                // Uses y when the segment has no extent in x, which avoids a division by zero.
                const f32 t = a.x != b.x ? (hit.x - a.x) / (b.x - a.x) : (hit.y - a.y) / (b.y - a.y);
                // Strict on both sides: the previous crossing is not found again, and of two equal
                // hits the first stays.
                if (!(crossing.m_fLastT < t && t < best))
                    continue;
                const f32 span = (Flat(q1) - Flat(q0)).Length();
                // The height comes from the crossed line, not from the piece: a hit a quarter of
                // the way between heights 2 and 4 gets 2.5.
                const f32 f = span > 0.0f ? (hit - Flat(q0)).Length() / span : 0.0f;
                accept(P3f(hit.x, hit.y, q0.z + (q1.z - q0.z) * f), t);
            }
        }
    }
    if (crossed.empty())
        return false;
    // Stored in the caller's crossing, so the next call starts behind this point.
    crossing.m_fLastT = best;
    crossing.m_fBestT = best;
    // At a piece end the plug's side replaces the segment's own normal, negated at plug 0.
    if (IsClose2D(crossing.m_vPoint, piece->GetPlug(0)->GetPosition()))
        crossing.m_vSide = -piece->GetPlug(0)->GetSide();
    else if (IsClose2D(crossing.m_vPoint, piece->GetPlug(1)->GetPosition()))
        crossing.m_vSide = piece->GetPlug(1)->GetSide();
    crossing.m_vPoint.z -= sbPlacementRuler::s_GetRoadHeightOffset();
    sclTransportLineShape* shape = piece->GetShape();
    // One ignored line among those crossed rejects the whole point and, as the caller stops on
    // false, ends the search on this segment.
    for (stCoTransportLine* line : crossed)
        if (AsksToIgnore(shape, line->GetShape()))
            return false;
    const sclSectionVolume* volume = shape ? shape->GetVolume((u32)s) : nullptr;
    // Without a volume to test, the plan intersection alone decides.
    if (!volume || volume->IsEmpty())
        return true;
    u8 footprint = 0;
    for (stCoTransportLine* line : crossed)
        if (line->GetShape() && line->GetShape()->IntersectsVolume(*volume, &footprint))
            return true;
    const stPsTransportLine* section = piece->GetPrototypeSection();
    // Reached when no crossed shape overlaps the section's volume. The crossing then counts only
    // if the loop left footprint at zero and the piece's prototype allows breaking up crossed
    // lines.
    return !footprint && section && section->GetAllowCrossedLineBreakUp();
}

// Consumes the table records that belong to this crossing, so that what is left afterwards can be
// reported as unresolved. The return value tells whether the crossing may be built.
bool stTransportManager::CheckCrossing(u32 index, const oxVector<stCoTransportLine*>& crossed)
{
    bool ok = true;
    const u32 n = m_oCrossingTable.GetSize();
    for (stCoTransportLine* line : crossed)
    {
        const sclTransportLineShape* shape = line->GetShape();
        auto visit = [&](u32 i) {
            stCrossingTable::Entry& entry = m_oCrossingTable.GetEntry(i);
            // The kind has to be read before the records are removed, as the removal would lose
            // it.
            const s32 kind = stCrossingTable::MaxCrossingKind(entry, shape);
            if (kind == stCrossingTable::E_KIND_NONE)
                return false;
            stCrossingTable::RemoveCrossings(entry, shape);
            if (kind == stCrossingTable::E_KIND_COLLISION)
            {
                FindEditableLine(line);
                ok = false;
            }
            return true;
        };
        if (index >= n)
            continue;
        // Read before the walk back, which removes the record at index. With records in entries 3
        // to 5 and index 4, the walk takes 4 and 3 and stops at 2, then goes forward over 5. If
        // index holds nothing, later entries are left for their own segment.
        const bool held = stCrossingTable::MaxCrossingKind(m_oCrossingTable.GetEntry(index), shape) > 0;
        for (s32 i = (s32)index; i >= 0 && visit((u32)i); --i)
        {}
        if (held)
            for (u32 i = index + 1; i < n && visit(i); ++i)
            {}
    }
    if (!ok)
        return false;
    // A collision left anywhere in the table, even with a line not crossed here, also refuses this
    // crossing.
    return !m_oCrossingTable.AnyCollision();
}

// The order matters: the table is built first, CheckCrossing uses up records per crossing, and the
// final report covers what remains.
void stTransportManager::RunCrossings(stCoTransportLine* piece, stCoTransportLine* placed,
                                      oxVector<stCrossingPoint>& accepted)
{
    BuildCrossingTable(piece);
    stTransportFeedbackManager* feedback = GetFeedbackManager();
    const u32 n = piece->GetSectionCount(false);
    oxVector<stCoTransportLine*> crossed;
    for (u32 i = 0; i < n; ++i)
    {
        stCrossingPoint crossing;
        crossing.m_iSegment = (s32)i;
        // Lowest start value, so that a crossing at t = 0 passes the strict comparison.
        crossing.m_fLastT = -FLT_MAX;
        // Each found crossing lies further along: the walk over the segment ends.
        while (FindNextCrossing(crossing, piece, crossed))
        {
            if (CheckCrossing(i, crossed))
            {
                const oxVector<stCoTransportLine*> lines = crossed;
                for (stCoTransportLine* line : lines)
                {
                    // Each line gets its own copy because the found crossing names just one line,
                    // and crossing itself must keep m_fLastT for the next search.
                    stCrossingPoint split = crossing;
                    split.m_pLine = line;
                    SplitLineAtCrossing(split, piece);
                }
                // One entry per crossing point, however many lines were split there.
                accepted.push_back(crossing);
            }
            else if (m_bPreview && feedback)
                feedback->AddFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION, placed->GetEntity(),
                                      piece->GetSection(i)->GetStart());
        }
    }
    ReportRemainingCollisions(piece, placed);
}

// Reports each run of neighbouring non-empty entries once and returns true if there was none.
// Records of either kind count.
bool stTransportManager::ReportRemainingCollisions(stCoTransportLine* piece, stCoTransportLine* placed)
{
    // Bounds both the table entries and the piece's sections, which are read with the same index.
    const u32 n = std::min(m_oCrossingTable.GetSize(), piece->GetSectionCount(false));
    stTransportFeedbackManager* feedback = GetFeedbackManager();
    bool empty = true;
    for (u32 a = 0; a < n;)
    {
        if (m_oCrossingTable.GetEntry(a).empty())
        {
            ++a;
            continue;
        }
        empty = false;
        u32 b = a;
        while (b + 1 < n && !m_oCrossingTable.GetEntry(b + 1).empty())
            ++b;
        for (const stCrossingRecord& record : m_oCrossingTable.GetEntry(a))
            if (record.m_pShape && record.m_pShape->GetLine())
                FindEditableLine(record.m_pShape->GetLine());
        if (m_bPreview && feedback)
        {
            // Picks the section nearest the middle of the run. Sections 2 to 5 of a longer piece
            // give (2 + 5 + 1) / 2 = 4; a run from 3 to the last section of n = 6 gives (3 + 5) /
            // 2 = 4. The result stays within a to b.
            const u32 middle = b + 1 == n ? (a + n - 1) / 2 : (a + b + 1) / 2;
            feedback->AddFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION, placed->GetEntity(),
                                  piece->GetSection(middle)->GetStart());
        }
        a = b + 1;
    }
    return empty;
}
