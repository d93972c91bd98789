/*
 * Turns a connector's geometry into a curve with a model, then answers picks, height probes,
 * bounds and the instance record from it. Build works out the tangent lengths and edge instances,
 * and BuildFrom chooses the model and stores the result. RayPick and ProbeHeight share one route:
 * FindFrame takes the nearest curve point and lays a straight local frame there, in which the
 * model is tested as if it were not bent. Inside that frame heights are relative to m_fZ.
 */
#include "dtJunctionRibbonPiece.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "cbSave.h"
#include "dtJunctionConnector.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "oxStreamIO.h"
#include "stCoTransportJunction.h"
#include "stJunctionLimit.h"

namespace
{
P2f RibbonPieceAcross(const P2f& t) { return P2f(-t.y, t.x); }

// The closest point of segment a-b to p: squared distance and the segment parameter.
f32 RibbonPieceProject(const P2f& p, const P2f& a, const P2f& b, f32& r)
{
    const P2f ab = b - a;
    const f32 len2 = ab.LengthSq();
    // Two equal end points give no direction to project on, so r is 0 and the distance is taken to
    // a. The clamp keeps the closest point on the segment: 1.3 becomes 1, which is b.
    r = len2 > 0.0f ? (p - a).Dot(ab) / len2 : 0.0f;
    r = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
    return (p - (a + ab * r)).LengthSq();
}
} // namespace

void dtJunctionRibbonPiece::SetCurve(const P2f& p0, const P2f& m0, const P2f& p1, const P2f& m1, f32 z,
                                     dtPsRoadMeshModel* model)
{
    m_P0 = p0;
    m_M0 = m0;
    m_P1 = p1;
    m_M1 = m1;
    m_fZ = z;
    m_pModel = model;
}

bool dtJunctionRibbonPiece::Build(const stCoTransportJunction* junction, u32 index, u32 side)
{
    m_uConnectorIndex = index;
    dtJunctionConnectorInput input;
    if (!junction || !junction->GetJunctionConnector() || !dtReadJunctionConnector(*junction, index, input) ||
        !input.m_bFlagged)
        return false;
    // The same midpoints as in BuildFrom; the tangent lengths are computed for these ends, so both
    // places must change together.
    const P2f p0 = (input.m_aOwn[dtJunctionPoint_B] + input.m_aOwn[dtJunctionPoint_F]) * 0.5f;
    const P2f p1 = (input.m_aNext[dtJunctionPoint_A] + input.m_aNext[dtJunctionPoint_E]) * 0.5f;
    f32 s0 = 0.0f, s1 = 0.0f;
    const f32 factor = stCoTransportJunction::ComputeCornerTangents(p0, input.m_DirOwn, p1, input.m_DirNext, s0, s1,
                                                                    input.m_uConnectorCount);
    const dtRoadMeshInstance* own = nullptr;
    const dtRoadMeshInstance* next = nullptr;
    dtFindEdgeInstances(input, side, P3f(p0.x, p0.y, input.m_fZ), P3f(p1.x, p1.y, input.m_fZ), own, next);
    return BuildFrom(input, index, side, s0, s1, factor, own, next);
}

bool dtJunctionRibbonPiece::BuildFrom(const dtJunctionConnectorInput& input, u32 index, u32 side, f32 s0, f32 s1,
                                      f32 factor, const dtRoadMeshInstance* own, const dtRoadMeshInstance* next)
{
    m_uConnectorIndex = index;
    const dtTransportManager* manager = dtTransportManager::s_FindInstance();
    if (!input.m_bFlagged || !manager)
        return false;
    f32 translation = 0.0f;
    // The model is looked up before the curve is written, so a failed call leaves the previous
    // model and curve, with only the connector index changed.
    dtPsRoadMeshModel* model = dtChooseJunctionModel(*manager, dtERoadMeshFunction_RIBBON, own, next,
                                                     input.m_fPavementOwn, input.m_fPavementNext, false, translation);
    if (!model)
        return false;
    m_pModel = model;
    m_fTextureTranslation = translation;
    m_P0 = (input.m_aOwn[dtJunctionPoint_B] + input.m_aOwn[dtJunctionPoint_F]) * 0.5f;
    m_P1 = (input.m_aNext[dtJunctionPoint_A] + input.m_aNext[dtJunctionPoint_E]) * 0.5f;
    m_M0 = input.m_DirOwn * (s0 * factor);
    // Negated because the curve ends against the next line's direction, whereas it starts along
    // its own line's direction.
    m_M1 = -input.m_DirNext * (s1 * factor);
    // Side 1 shifts each end by half its own pavement width, so widths of 4 and 6 give -2 and -3;
    // other sides get no shift.
    m_Lateral = side == 1 ? P2f(-input.m_fPavementOwn * 0.5f, -input.m_fPavementNext * 0.5f) : P2f(0.0f, 0.0f);
    m_fZ = input.m_fZ;
    if (input.m_bPreview)
        m_fZ += manager->GetRoadPreviewHeight();
    m_fZ += manager->GetRibbonAndCornerOffset();
    RefreshHighlight();
    return true;
}

void dtJunctionRibbonPiece::EvaluateCurve(f32 t, P2f& point, P2f* tangent) const
{
    const f32 t2 = t * t, t3 = t2 * t;
    // Cubic Hermite weights: t = 0 gives P0 and t = 1 gives P1. At t = 0.5 the point is (P0 + P1)
    // / 2 + (M0 - M1) / 8.
    point = m_P0 * (2 * t3 - 3 * t2 + 1) + m_M0 * (t3 - 2 * t2 + t) + m_P1 * (-2 * t3 + 3 * t2) + m_M1 * (t3 - t2);
    if (tangent)
        *tangent =
            m_P0 * (6 * t2 - 6 * t) + m_M0 * (3 * t2 - 4 * t + 1) + m_P1 * (-6 * t2 + 6 * t) + m_M1 * (3 * t2 - 2 * t);
}

f32 dtJunctionRibbonPiece::FindClosestParameter(const P2f& p, f32& t) const
{
    P2f previous = m_P0;
    f32 previousT = 0.0f;
    f32 best = FLT_MAX;
    t = 0.0f;
    for (u32 k = 1; k <= 8; ++k)
    {
        const f32 at = k * 0.125f;
        P2f point = m_P1;
        if (k < 8)
            EvaluateCurve(at, point, nullptr);
        f32 r = 0.0f;
        const f32 d2 = RibbonPieceProject(p, previous, point, r);
        if (d2 < best)
        {
            best = d2;
            // Interpolates the parameter along the chord: halfway along the third, from 0.25 to
            // 0.375, t is 0.3125. The chord only approximates the curve, and so do the distance
            // and t.
            t = previousT + (at - previousT) * r;
        }
        previous = point;
        previousT = at;
    }
    return best;
}

f32 dtJunctionRibbonPiece::Reach() const
{
    return m_pModel ? std::fmax(m_pModel->GetLength(), m_pModel->GetWidth()) * 0.5f : 0.0f;
}

bool dtJunctionRibbonPiece::FindFrame(const P2f& p, P2f& frameOrigin, P2f& tangent) const
{
    const f32 half = Reach();
    f32 t = 0.0f;
    // Without a model the reach is 0 and no squared distance is below it, so picks and probes fail
    // here.
    if (!(FindClosestParameter(p, t) < half * half))
        return false;
    P2f q;
    EvaluateCurve(t, q, &tangent);
    const f32 length = tangent.Length();
    tangent = length > 0.0f ? tangent / length : P2f(0.0f, 0.0f);
    // Steps back along the tangent by the model length already used, 10 units at t = 0.25, so that
    // the curve point gets that length as its local x.
    frameOrigin = q - tangent * (k_MeshLength * t);
    return true;
}

bool dtJunctionRibbonPiece::RayPick(const P3f& origin, const P3f& direction, P3f* hit)
{
    // Level and rising rays are refused, which also keeps the division by direction.z away from
    // zero.
    if (!m_pModel || !(direction.z < -0.001f))
        return false;
    const f32 k = (m_fZ - origin.z) / direction.z;
    const P2f q(origin.x + direction.x * k, origin.y + direction.y * k);
    P2f l, t;
    if (!FindFrame(q, l, t))
        return false;
    const P2f n = RibbonPieceAcross(t);
    const P2f o(origin.x - l.x, origin.y - l.y);
    const P2f d(direction.x, direction.y);
    P3f local;
    if (!m_pModel->IntersectRay(P3f(t.Dot(o), n.Dot(o), origin.z - m_fZ), P3f(t.Dot(d), n.Dot(d), direction.z), local,
                                true, true))
        return false;
    const P2f plan = l + t * local.x + n * local.y;
    if (hit)
        *hit = P3f(plan.x, plan.y, m_fZ + local.z);
    return true;
}

bool dtJunctionRibbonPiece::ProbeHeight(P3f& point)
{
    if (!m_pModel)
        return false;
    P2f l, t;
    if (!FindFrame(P2f(point.x, point.y), l, t))
        return false;
    const P2f n = RibbonPieceAcross(t);
    const P2f o(point.x - l.x, point.y - l.y);
    P3f found;
    if (!m_pModel->ProbeDown(P3f(t.Dot(o), n.Dot(o), point.z - m_fZ), found))
        return false;
    point.z = m_fZ + found.z;
    return true;
}

void dtJunctionRibbonPiece::GetBounds(mmAABB& box) const
{
    box.Reset();
    box.AddPoint(P3f(m_P0.x, m_P0.y, m_fZ));
    box.AddPoint(P3f(m_P1.x, m_P1.y, m_fZ));
    // The ends alone would miss the bulge of the curve, so three inner points are added before the
    // reach widens the box.
    for (f32 t : {0.25f, 0.5f, 0.75f})
    {
        P2f q;
        EvaluateCurve(t, q, nullptr);
        box.AddPoint(P3f(q.x, q.y, m_fZ));
    }
    if (!m_pModel)
        return;
    box.p1.z += m_pModel->GetHeight();
    const f32 half = Reach();
    box.p0 = box.p0 - P3f(half, half, half);
    box.p1 = box.p1 + P3f(half, half, half);
}

void dtJunctionRibbonPiece::WriteInstanceRecord(u8* destination) const
{
    const f32 first[10] = {m_P0.x, m_P0.y, m_fZ, m_Lateral.x, m_P1.x, m_P1.y, m_fZ, m_Lateral.y, m_M0.x, m_M0.y};
    const f32 last[4] = {m_M1.x, m_M1.y, m_fTextureTranslation, m_fHighlightCoordinate};
    std::memcpy(destination, first, sizeof(first));
    // The second block starts at byte 48, past the two skipped floats, so the destination needs
    // room for 64 bytes.
    std::memcpy(destination + 12 * 4, last, sizeof(last));
}

bool dtJunctionRibbonPiece::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, k_ChunkVersion);
    if (!tag.IsValid())
        return false;
    const bool ok = dtRoadPiece::Serialize(stream);
    // The order of this list is the stored format. After the first failure no further field is
    // read, and those left keep their values.
    f32* fields[] = {&m_fZ, &m_P0.x, &m_P0.y, &m_P1.x, &m_P1.y, &m_M0.x, &m_M0.y, &m_M1.x, &m_M1.y};
    bool read = true;
    for (f32* field : fields)
        read = read && stream.SerializeF32(*field) != 0;
    read = read && stream.SerializeU32(m_uConnectorIndex) != 0;
    // Version 0 chunks have no lateral offsets; zeroing them on loading keeps values from an
    // earlier BuildFrom out of the loaded piece.
    if (tag.GetVersion() >= 1)
    {
        read = read && stream.SerializeF32(m_Lateral.x) != 0;
        read = read && stream.SerializeF32(m_Lateral.y) != 0;
    }
    else if (stream.IsLoading())
        m_Lateral = P2f(0.0f, 0.0f);
    return ok && read;
}
