/*
 * Bends a straight road model between two end points and answers questions about the bent result.
 * PlaceFree and PlaceAlong reset the record, fill its points, abscissas and cuts with the side
 * vectors beside it, then compute the bounds and copy the highlight in last. Ray picks and height
 * probes work from those stored values: WorldToLocal unbends a query, the straight model answers
 * it, and LocalToWorld bends the hit back. The two mappings must therefore change together. Hits
 * outside the cuts are refused, and a failed load leaves the placement as it was.
 */
#include "dtRoadMeshInstance.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "cbSave.h"
#include "dtHighlightState.h"
#include "dtRoadMesh.h"
#include "dtTransportManager.h"
#include "mmIntersection.h"
#include "oxStreamIO.h"

namespace
{
f32 Dot(const P2f& a, const P2f& b) { return a.x * b.x + a.y * b.y; }
// Zero when the two vectors are parallel, which is why WorldToLocal and AdjustAtJunctions test the
// result against a small limit before dividing by it.
f32 Cross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }
// The fraction is not clamped: a t below 0 or above 1 extends the line past its ends, and
// AdjustAtJunctions relies on that.
P2f Lerp(const P2f& a, const P2f& b, f32 t) { return P2f(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)); }
P3f Lerp(const P3f& a, const P3f& b, f32 t)
{
    return P3f(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}
f32 Distance2D(const P3f& a, const P2f& b) { return std::hypot(b.x - a.x, b.y - a.y); }

void PutF32(u8*& out, f32 value)
{
    // Shifting the copied bits gives little-endian bytes whatever the host's byte order, and the
    // caller's pointer moves on by four for the next value.
    u32 bits;
    std::memcpy(&bits, &value, 4);
    out[0] = (u8)bits;
    out[1] = (u8)(bits >> 8);
    out[2] = (u8)(bits >> 16);
    out[3] = (u8)(bits >> 24);
    out += 4;
}

} // namespace

// --- dtRoadPiece ---

void dtRoadPiece::WriteInstanceRecord(u8*) const {}

bool dtRoadPiece::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    bool ok = stream.SerializeF32(m_fTextureTranslation) != 0;
    u8 hasModel = m_pModel ? 1 : 0;
    // The flag goes ahead of the name so that a reader knows whether a name follows; on loading it
    // is replaced by the stored one.
    ok = ok && stream.SerializeU8(hasModel) != 0;
    // A piece read without a model keeps none of the one it had.
    if (ok && stream.IsLoading() && hasModel != 1)
        m_pModel = nullptr;
    if (ok && hasModel == 1)
    {
        oxFixedString name = m_pModel ? m_pModel->GetKey().m_Name : oxFixedString();
        ok = name.Serialize(stream);
        if (ok && stream.IsLoading())
        {
            // The stream holds only the model's name, so loading needs the manager to turn it back
            // into a pointer. Without a manager or a matching model the piece ends with no model
            // and the read fails.
            dtTransportManager* manager = dtTransportManager::s_FindInstance();
            m_pModel = manager ? manager->FindRoadMeshModel(name) : nullptr;
            ok = m_pModel != nullptr;
        }
    }
    return ok;
}

bool dtRoadPiece::RayPick(const P3f&, const P3f&, P3f*) { return false; }

bool dtRoadPiece::ProbeHeight(P3f&) { return false; }

void dtRoadPiece::GetBounds(mmAABB&) const {}

void dtRoadPiece::SetHighlightState(const dtHighlightState* state)
{
    // The state is kept by pointer and not owned. The coordinate taken from it is a snapshot, so a
    // later change in the state shows only after another RefreshHighlight.
    m_pHighlightState = state;
    RefreshHighlight();
}

void dtRoadPiece::RefreshHighlight() { m_fHighlightCoordinate = GetHighlightCoordinate(); }

f32 dtRoadPiece::GetHighlightCoordinate() const
{
    return m_pHighlightState ? m_pHighlightState->GetRampCoordinate() : 0.0f;
}

// --- dtRoadMeshInstance ---

f32 dtRoadMeshInstance::ModelLength() const
{
    const f32 length = m_pModel ? m_pModel->GetLength() : 0.0f;
    // Entries refuse models without a length; a missing model divides by 1.
    return length > 0.0f ? length : 1.0f;
}

bool dtRoadMeshInstance::InRange(f32 a) const
{
    // A reverted entry stores its cuts in descending order, so they are sorted first: cuts 1 and 0
    // still accept 0.5.
    const f32 low = std::fmin(m_Record.m_fStartCut, m_Record.m_fEndCut);
    const f32 high = std::fmax(m_Record.m_fStartCut, m_Record.m_fEndCut);
    return low - k_Epsilon <= a && a <= high + k_Epsilon;
}

// The model's x becomes a fraction of its length, y is a multiple of the side vector there, and z
// is added to the line's height. With length 40, ends (0,0,0) and (100,0,0) and sides (0,1), local
// (10,2,1) has t 0.25 and lands on (25,2,1). The point is returned even when inRange is false.
P3f dtRoadMeshInstance::LocalToWorld(const P3f& local, bool& inRange) const
{
    const dtRoadInstanceRecord& r = m_Record;
    const f32 t = local.x / ModelLength();
    const P3f p = Lerp(r.m_StartPoint, r.m_EndPoint, t);
    const P2f s = Lerp(m_Side0, m_Side1, t);
    inRange = InRange(r.m_fStartAbscissa + t * (r.m_fEndAbscissa - r.m_fStartAbscissa));
    return P3f(p.x + local.y * s.x, p.y + local.y * s.y, local.z + p.z);
}

P3f dtRoadMeshInstance::WorldToLocal(const P3f& world, bool& inRange) const
{
    const dtRoadInstanceRecord& r = m_Record;
    P2f u(r.m_EndPoint.x - r.m_StartPoint.x, r.m_EndPoint.y - r.m_StartPoint.y);
    const f32 span = std::hypot(u.x, u.y);
    if (span > k_Epsilon)
        u = P2f(u.x / span, u.y / span);
    // The distance along u from the line through each end along its side vector.
    auto distance = [&](const P3f& end, const P2f& side) {
        // Moving along the side vector leaves Cross(w, side) unchanged, so the quotient is the
        // travel along u alone, even at a slanted end. A side almost parallel to u would divide by
        // nearly zero, and a plain projection replaces it.
        const P2f w(world.x - end.x, world.y - end.y);
        const f32 c = Cross(u, side);
        return std::fabs(c) > 1e-6f ? Cross(w, side) / c : Dot(w, u);
    };
    const f32 d0 = distance(r.m_StartPoint, m_Side0), d1 = distance(r.m_EndPoint, m_Side1);
    // Between the ends d0 is positive and d1 negative. On a span of 100 with square ends, a point
    // 25 along gives 25 and -75, so t is 25 / 100 = 0.25. Equal distances leave nothing to divide
    // by and give t 0.
    const f32 t = std::fabs(d0 - d1) > k_Epsilon ? d0 / (d0 - d1) : 0.0f;
    const P3f p = Lerp(r.m_StartPoint, r.m_EndPoint, t);
    const P2f s = Lerp(m_Side0, m_Side1, t);
    const f32 s2 = Dot(s, s);
    // The lateral coordinate is along S(t): divided by its squared length it inverts the warp.
    const f32 y = s2 > k_Epsilon ? Dot(P2f(world.x - p.x, world.y - p.y), s) / s2 : 0.0f;
    inRange = InRange(r.m_fStartAbscissa + t * (r.m_fEndAbscissa - r.m_fStartAbscissa));
    return P3f(t * ModelLength(), y, world.z - p.z);
}

// For a fixed y and z the bent model is linear in t, so its extremes lie at the two cuts and the
// eight corners taken there are enough. Without a model the box follows the bare line. Call it
// after any change to the points, sides, cuts or abscissas.
void dtRoadMeshInstance::ComputeBounds()
{
    const dtRoadInstanceRecord& r = m_Record;
    const f32 span = r.m_fEndAbscissa - r.m_fStartAbscissa;
    const f32 cuts[2] = {r.m_fStartCut, r.m_fEndCut};
    mmAABB model;
    model.Set(P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 0.0f, 0.0f));
    if (m_pModel)
        model = m_pModel->GetBounds();
    m_Bounds.Reset();
    for (int k = 0; k < 2; ++k)
    {
        // With no abscissa span the cuts cannot be placed, so the two ends themselves, t 0 and 1,
        // are used.
        const f32 t = std::fabs(span) > k_Epsilon ? (cuts[k] - r.m_fStartAbscissa) / span : (f32)k;
        const P3f p = Lerp(r.m_StartPoint, r.m_EndPoint, t);
        const P2f s = Lerp(m_Side0, m_Side1, t);
        for (f32 y : {model.p0.y, model.p1.y})
            for (f32 z : {model.p0.z, model.p1.z})
                m_Bounds.AddPoint(P3f(p.x + y * s.x, p.y + y * s.y, p.z + z));
    }
    // The padding gives even a flat model a box with some thickness: heights 0 to 0 on a level
    // line become -0.5 to 0.5.
    m_Bounds.p0 = P3f(m_Bounds.p0.x - 0.5f, m_Bounds.p0.y - 0.5f, m_Bounds.p0.z - 0.5f);
    m_Bounds.p1 = P3f(m_Bounds.p1.x + 0.5f, m_Bounds.p1.y + 0.5f, m_Bounds.p1.z + 0.5f);
}

void dtRoadMeshInstance::PlaceFree(const dtPsRoadMesh& entry)
{
    m_pEntry = &entry;
    m_pModel = entry.GetModel();
    m_fTextureTranslation = entry.GetTextureTranslation();
    dtRoadInstanceRecord& r = m_Record;
    // The reset also clears the highlight coordinate, so RefreshHighlight has to run later to put
    // it back.
    r = dtRoadInstanceRecord();
    r.m_fTextureTranslation = m_fTextureTranslation;
    const bool revert = entry.IsReverted();
    r.m_StartPoint = revert ? entry.GetEndOffset() : entry.GetStartOffset();
    r.m_EndPoint = revert ? entry.GetStartOffset() : entry.GetEndOffset();
    // Points and side vector turn round together, which makes a reverted entry a half turn and not
    // a mirror image.
    m_Side0 = m_Side1 = P2f(0.0f, revert ? -1.0f : 1.0f);
    r.m_fStartAbscissa = r.m_fStartCut = revert ? 1.0f : 0.0f;
    r.m_fEndAbscissa = r.m_fEndCut = revert ? 0.0f : 1.0f;
    ComputeBounds();
    RefreshHighlight();
}

void dtRoadMeshInstance::PlaceAlong(const dtPsRoadMesh& entry, const dtSectionPlacement& section,
                                    const P3f& placementOffset)
{
    m_pEntry = &entry;
    m_pModel = entry.GetModel();
    m_PlacementOffset = placementOffset;
    m_fTextureTranslation = entry.GetTextureTranslation();
    dtRoadInstanceRecord& r = m_Record;
    r = dtRoadInstanceRecord();
    r.m_fTextureTranslation = m_fTextureTranslation;
    const bool reversed = section.m_bReversed;
    r.m_fStartCut = section.m_fStartCut;
    r.m_fEndCut = section.m_fEndCut;
    const P2f direction = reversed ? P2f(-section.m_Direction.x, -section.m_Direction.y) : section.m_Direction;
    // Abscissas are counted in reference lengths; a length of zero or less would make them
    // meaningless, so 1 stands in.
    const f32 unit = section.m_fReferenceLength > 0.0f ? section.m_fReferenceLength : 1.0f;
    const f32 localX[2] = {entry.GetStartOffset().x + placementOffset.x, entry.GetEndOffset().x + placementOffset.x};

    const dtSectionEnd& start = section.m_aEnds[0];
    const dtSectionEnd& end = section.m_aEnds[1];
    r.m_StartPoint = start.m_Point;
    r.m_EndPoint = end.m_Point;
    m_Side0 = start.m_Side;
    m_Side1 = end.m_Side;
    r.m_fStartLateral = reversed ? -start.m_fLateral : start.m_fLateral;
    r.m_fEndLateral = reversed ? -end.m_fLateral : end.m_fLateral;
    // These follow the entry's own x and not the section's cuts: x from 40 to 80 with a reference
    // length of 160 gives 0.25 to 0.5.
    r.m_fStartAbscissa = localX[0] / unit;
    r.m_fEndAbscissa = localX[1] / unit;
    if (reversed)
        std::swap(r.m_fStartLateral, r.m_fEndLateral);

    // This has to come before the shears, which are taken from the side vectors it may replace,
    // and before the revert swap, since it pairs index 0 with the section's start.
    AdjustAtJunctions(section);
    r.m_fStartShear = Dot(direction, m_Side0);
    r.m_fEndShear = Dot(direction, m_Side1);

    if (entry.IsReverted())
    {
        // All per-end values change places together; swapping only some would pair one end's point
        // with the other's cut or side.
        std::swap(r.m_StartPoint, r.m_EndPoint);
        std::swap(r.m_fStartAbscissa, r.m_fEndAbscissa);
        std::swap(r.m_fStartCut, r.m_fEndCut);
        const P2f side0 = m_Side0;
        m_Side0 = P2f(-m_Side1.x, -m_Side1.y);
        m_Side1 = P2f(-side0.x, -side0.y);
        // The shears keep their sign because both the direction and the side vector turn round,
        // and the two minus signs cancel in the dot product.
        std::swap(r.m_fStartShear, r.m_fEndShear);
        const f32 startLateral = r.m_fStartLateral;
        r.m_fStartLateral = -r.m_fEndLateral;
        r.m_fEndLateral = -startLateral;
    }
    // The raise must be in the points before ComputeBounds, or picks would test a box at the old
    // height.
    r.m_StartPoint.z += section.m_fRaise;
    r.m_EndPoint.z += section.m_fRaise;
    ComputeBounds();
    RefreshHighlight();
}

void dtRoadMeshInstance::AdjustAtJunctions(const dtSectionPlacement& section)
{
    if (!m_pEntry)
        return;
    const f32 h = m_pEntry->GetStartOffset().y + m_PlacementOffset.y;
    const f32 half = section.m_fWidth * 0.5f;
    // An entry in the middle band keeps its ends. With width 20 and both margins 5, the test reads
    // -5 < h < 5, so only entries in the outer bands go on to the borders.
    if (section.m_fMarginB - half < h && h < half - section.m_fMarginA)
        return;
    dtRoadInstanceRecord& r = m_Record;
    const f32 span = r.m_fEndAbscissa - r.m_fStartAbscissa;
    f32 cuts[2] = {r.m_fStartCut, r.m_fEndCut};
    P2f at[2];
    for (int k = 0; k < 2; ++k)
    {
        const f32 t = std::fabs(span) > k_Epsilon ? (cuts[k] - r.m_fStartAbscissa) / span : (f32)k;
        // A border replaces the side vector at the cut and not at the model's end, so both vectors
        // are first worked out at the cuts.
        at[k] = Lerp(m_Side0, m_Side1, t);
        const dtSectionEnd& end = section.m_aEnds[k];
        const bool examined = (k == 0 && section.m_uKind == 0) || (k == 1 && section.m_uKind == 3);
        if (!examined || !end.m_bJunction)
            continue;
        const bool second = k == 0 ? h > 0.0f : h <= 0.0f;
        const P2f& first = end.m_aBorder[second ? 1 : 0][0];
        const P2f& other = end.m_aBorder[second ? 1 : 0][1];
        P2f b(first.x - other.x, first.y - other.y);
        const f32 length = std::hypot(b.x, b.y);
        // Written as a negation so that a length that is not a number is skipped too.
        if (!(length > k_Epsilon))
            continue;
        b = P2f(b.x / length, b.y / length);
        if (h <= 0.0f)
            b = P2f(-b.x, -b.y);
        const f32 cross = Cross(section.m_Direction, b);
        // A border along the section cannot shear the end: the line's side vectors stay.
        if (std::fabs(cross) < 1e-3f)
            continue;
        // Dividing by the cross product keeps widths measured across the road. For direction (1,0)
        // and b (0.6,0.8) the result is (0.75,1): a lateral value of 2 still moves 2 across, and
        // 1.5 along.
        at[k] = P2f(b.x / cross, b.y / cross);
        const P2f middle((first.x + other.x) * 0.5f, (first.y + other.y) * 0.5f);
        const f32 whole = Distance2D(r.m_StartPoint, P2f(r.m_EndPoint.x, r.m_EndPoint.y));
        // The cut moves to the middle of the border, as a share of the plan length. With span 1, a
        // middle 10 units along a line of 100 puts the cut at start + 0.1.
        if (whole > k_Epsilon)
            cuts[k] = r.m_fStartAbscissa + span * (Distance2D(r.m_StartPoint, middle) / whole);
    }
    r.m_fStartCut = cuts[0];
    r.m_fEndCut = cuts[1];
    const f32 cutSpan = cuts[1] - cuts[0];
    if (std::fabs(cutSpan) <= k_Epsilon)
    {
        m_Side0 = at[0];
        m_Side1 = at[1];
        return;
    }
    // The vectors now belong to the cuts, so they are extended back to the model's ends;
    // interpolating between the ends then returns them at the cuts. Abscissas 0 to 1 with cuts 0.2
    // and 1 give t0 -0.25 and t1 1.
    const f32 t0 = (r.m_fStartAbscissa - cuts[0]) / cutSpan, t1 = (r.m_fEndAbscissa - cuts[0]) / cutSpan;
    m_Side0 = Lerp(at[0], at[1], t0);
    m_Side1 = Lerp(at[0], at[1], t1);
}

bool dtRoadMeshInstance::ProbeHeight(P3f& point)
{
    if (!m_pModel || !m_pModel->IsPickable())
        return false;
    if (point.x < m_Bounds.p0.x || point.x > m_Bounds.p1.x || point.y < m_Bounds.p0.y || point.y > m_Bounds.p1.y)
        return false;
    // The range of the query point is overwritten; the one that counts is that of the hit. Height
    // is left out of the box test above, and only z of the caller's point changes, on success.
    bool inRange = false;
    const P3f local = WorldToLocal(point, inRange);
    P3f hit;
    if (!m_pModel->ProbeDown(local, hit))
        return false;
    const P3f world = LocalToWorld(hit, inRange);
    if (!inRange)
        return false;
    point.z = world.z;
    return true;
}

bool dtRoadMeshInstance::RayPick(const P3f& origin, const P3f& direction, P3f* hit)
{
    if (!m_pModel || !m_pModel->IsPickable())
        return false;
    // The ray is treated as a segment, so the length of direction is the reach of the pick.
    P3f a = origin, b(origin.x + direction.x, origin.y + direction.y, origin.z + direction.z);
    if (!mmIntersection::ClipSegmentToAABB(m_Bounds, a, b))
        return false;
    bool inRange = false;
    // Both clipped ends are unbent and joined by a straight line, because a direction alone cannot
    // be mapped through a bend that varies along the road.
    const P3f la = WorldToLocal(a, inRange), lb = WorldToLocal(b, inRange);
    P3f local;
    if (!m_pModel->IntersectRay(la, P3f(lb.x - la.x, lb.y - la.y, lb.z - la.z), local, true, true))
        return false;
    const P3f world = LocalToWorld(local, inRange);
    if (!inRange)
        return false;
    if (hit)
        *hit = world;
    return true;
}

void dtRoadMeshInstance::WriteInstanceRecord(u8* destination) const
{
    const dtRoadInstanceRecord& r = m_Record;
    u8* out = destination;
    // The list must keep the member order of dtRoadInstanceRecord; sixteen values of four bytes
    // fill the 64 the destination must hold.
    for (f32 value :
         {r.m_StartPoint.x, r.m_StartPoint.y, r.m_StartPoint.z, r.m_fStartAbscissa, r.m_EndPoint.x, r.m_EndPoint.y,
          r.m_EndPoint.z, r.m_fEndAbscissa, r.m_fStartShear, r.m_fStartLateral, r.m_fEndShear, r.m_fEndLateral,
          r.m_fStartCut, r.m_fEndCut, r.m_fTextureTranslation, r.m_fHighlightCoordinate})
        PutF32(out, value);
}

f32 dtRoadMeshInstance::GetSquaredDistance(const P3f& point) const
{
    auto squared = [&](const P3f& p) {
        const f32 dx = point.x - p.x, dy = point.y - p.y;
        return dx * dx + dy * dy;
    };
    // This is the plan distance to the nearer end point, not to the road between: beside the
    // middle of a 100 unit piece it is 2500 or more.
    return std::fmin(squared(m_Record.m_StartPoint), squared(m_Record.m_EndPoint));
}

void dtRoadMeshInstance::RefreshHighlight()
{
    dtRoadPiece::RefreshHighlight();
    // WriteInstanceRecord reads the record's copy, so the base's value has to be carried over
    // after it is refreshed.
    m_Record.m_fHighlightCoordinate = m_fHighlightCoordinate;
}

bool dtRoadMeshInstance::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    // Fields are read into copies, so a stream that breaks off halfway leaves the instance
    // untouched.
    dtRoadInstanceRecord r = m_Record;
    P2f side0 = m_Side0, side1 = m_Side1;
    f32* fields[] = {&r.m_StartPoint.x, &r.m_StartPoint.y, &r.m_StartPoint.z, &r.m_EndPoint.x, &r.m_EndPoint.y,
                     &r.m_EndPoint.z,   &side0.x,          &side0.y,          &side1.x,        &side1.y};
    bool ok = true;
    for (f32* field : fields)
        ok = ok && stream.SerializeF32(*field) != 0;
    if (tag.GetVersion() >= 1)
    {
        f32* more[] = {&r.m_fStartAbscissa, &r.m_fEndAbscissa,  &r.m_fStartCut, &r.m_fEndCut,
                       &r.m_fStartShear,    &r.m_fStartLateral, &r.m_fEndShear, &r.m_fEndLateral};
        for (f32* field : more)
            ok = ok && stream.SerializeF32(*field) != 0;
    }
    else if (stream.IsLoading())
    {
        // Version 0 holds only points and sides: such a piece is taken as whole, from 0 to 1,
        // without shear or lateral values.
        r.m_fStartAbscissa = r.m_fStartCut = 0.0f;
        r.m_fEndAbscissa = r.m_fEndCut = 1.0f;
        r.m_fStartShear = r.m_fStartLateral = r.m_fEndShear = r.m_fEndLateral = 0.0f;
    }
    if (!stream.IsLoading())
        return ok;
    if (!ok)
        return false;
    // A value that is not a number would reach the shader's record: the read is refused and
    // the instance keeps what it had.
    const f32 read[] = {
        r.m_fStartAbscissa, r.m_fEndAbscissa, r.m_fStartCut,    r.m_fEndCut,    r.m_fStartShear, r.m_fStartLateral,
        r.m_fEndShear,      r.m_fEndLateral,  side0.x,          side0.y,        side1.x,         side1.y,
        r.m_StartPoint.x,   r.m_StartPoint.y, r.m_StartPoint.z, r.m_EndPoint.x, r.m_EndPoint.y,  r.m_EndPoint.z};
    for (f32 value : read)
        if (std::isnan(value))
            return false;
    const dtRoadInstanceRecord before = m_Record;
    const P2f before0 = m_Side0, before1 = m_Side1;
    const mmAABB beforeBounds = m_Bounds;
    m_Record = r;
    m_Side0 = side0;
    m_Side1 = side1;
    // The box is not stored in the stream; it is rebuilt from the values read and the model held
    // at this moment.
    ComputeBounds();
    // Infinite values pass the test above but can turn into NaN while being interpolated. The
    // record, sides and box are then put back together, so they never disagree.
    if (!m_Bounds.HasNoNaN())
    {
        m_Record = before;
        m_Side0 = before0;
        m_Side1 = before1;
        m_Bounds = beforeBounds;
        return false;
    }
    return true;
}
