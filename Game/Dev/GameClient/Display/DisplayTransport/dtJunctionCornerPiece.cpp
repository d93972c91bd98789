/*
 * Builds, stores, picks and writes out the corner mesh that fills a sharp join between two
 * neighbouring junction connectors. Build reads the connector geometry and finds the edge pieces,
 * then BuildFrom chooses the model and derives an origin, two plan axes and two cut distances.
 * Those values form an affine map between model and world space, which picking, height probing and
 * bounds share through ModelToWorld and WorldToModel. Picks and probes then drop hits beyond the
 * cuts, while the bounds cover the uncut model.
 */
#include "dtJunctionCornerPiece.h"

#include <cmath>
#include <cstring>

#include "cbSave.h"
#include "dtJunctionConnector.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "oxFixedString.h"
#include "oxStreamIO.h"
#include "stCoTransportJunction.h"

namespace
{
f32 CornerPieceCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }
} // namespace

// The height is taken as final: the preview and corner offsets that BuildFrom adds are not
// applied, and the texture translation keeps its old value.
void dtJunctionCornerPiece::SetShape(const P2f& origin, f32 z, const P2f& axisA, const P2f& axisB, f32 s, f32 u,
                                     dtPsRoadMeshModel* model)
{
    m_Origin = origin;
    m_fZ = z;
    m_AxisA = axisA;
    m_AxisB = axisB;
    m_fS = s;
    m_fU = u;
    m_pModel = model;
}

bool dtJunctionCornerPiece::Build(const stCoTransportJunction* junction, u32 index, u32 side)
{
    dtJunctionConnectorInput input;
    if (!junction || !dtReadJunctionConnector(*junction, index, input) || input.m_bFlagged)
        return false;
    const P2f& b = input.m_aOwn[dtJunctionPoint_B];
    const dtRoadMeshInstance* own = nullptr;
    const dtRoadMeshInstance* next = nullptr;
    // Both lines are searched from the same probe, the own connector's point B.
    dtFindEdgeInstances(input, side, P3f(b.x, b.y, input.m_fZ), P3f(b.x, b.y, input.m_fZ), own, next);
    return BuildFrom(input, own, next);
}

bool dtJunctionCornerPiece::BuildFrom(const dtJunctionConnectorInput& input, const dtRoadMeshInstance* own,
                                      const dtRoadMeshInstance* next)
{
    const dtTransportManager* manager = dtTransportManager::s_FindInstance();
    // Callers may come here without going through Build, so the curved join is turned away again.
    if (input.m_bFlagged || !manager)
        return false;
    f32 translation = 0.0f;
    // The sizes are swapped because the model's width runs along the own line, which there crosses
    // the next line's pavement.
    dtPsRoadMeshModel* model = dtChooseJunctionModel(*manager, dtERoadMeshFunction_CORNER, own, next,
                                                     input.m_fPavementOwn, input.m_fPavementNext, true, translation);
    if (!model)
        return false;
    // No member is written before this point, so a failed build leaves the piece's earlier shape
    // in place.
    m_pModel = model;
    m_fTextureTranslation = translation;
    const P2f& b = input.m_aOwn[dtJunctionPoint_B];
    const P2f& a = input.m_aNext[dtJunctionPoint_A];
    const P2f& d1 = input.m_DirOwn;
    const P2f& d2 = input.m_DirNext;
    f32 s = 0.0f, u = 0.0f;
    // Parallel lines have no crossing: the origin falls back to the corner points' midpoint and
    // both cut distances stay 0.
    if (dtIntersectPlanLines(b, d1, a, d2, s, u))
        m_Origin = b + d1 * s;
    else
        m_Origin = (b + a) * 0.5f;
    m_fS = s;
    m_fU = u;
    f32 unused = 0.0f, along = 0.0f;
    // along is how far the origin must travel along the next line's direction to reach the own
    // line's F edge. Dividing by the model length makes a full model length end there: with length
    // 4 and along 6, axis B is 1.5 times d2. Parallel lines give 0, and the axis collapses.
    dtIntersectPlanLines(input.m_aOwn[dtJunctionPoint_F], d1, m_Origin, d2, unused, along);
    const f32 length = model->GetLength();
    m_AxisB = length != 0.0f ? d2 * (along / length) : P2f(0.0f, 0.0f);
    f32 across = 0.0f;
    // The same for the other axis: the distance along the own direction from the origin to the
    // next line's E edge, spread over the model width.
    dtIntersectPlanLines(m_Origin, d1, input.m_aNext[dtJunctionPoint_E], d2, across, unused);
    const f32 width = model->GetWidth();
    m_AxisA = width != 0.0f ? d1 * (across / width) : P2f(0.0f, 0.0f);
    m_fZ = input.m_fZ;
    if (input.m_bPreview)
        m_fZ += manager->GetRoadPreviewHeight();
    m_fZ += manager->GetRibbonAndCornerOffset();
    RefreshHighlight();
    return true;
}

// The destination needs room for 16 floats, 64 bytes; the copy asks no alignment of it.
void dtJunctionCornerPiece::WriteInstanceRecord(u8* destination) const
{
    const f32 values[16] = {m_AxisA.x,  m_AxisA.y,  0.0f, 0.0f,
                            m_AxisB.x,  m_AxisB.y,  0.0f, 0.0f,
                            m_fS,       m_fU,       1.0f, m_fHighlightCoordinate,
                            m_Origin.x, m_Origin.y, m_fZ, m_fTextureTranslation};
    std::memcpy(destination, values, sizeof(values));
}

bool dtJunctionCornerPiece::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, k_ChunkVersion);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // ok and read are kept apart so that a failed base part or a missing model still lets the
    // remaining fields be read, while a stream failure stops further reads.
    bool ok = true;
    if (version >= 1)
        ok = dtRoadPiece::Serialize(stream);
    f32* fields[] = {&m_Origin.x, &m_Origin.y, &m_fZ, &m_AxisA.x, &m_AxisA.y, &m_AxisB.x, &m_AxisB.y};
    bool read = true;
    for (f32* field : fields)
        read = read && stream.SerializeF32(*field) != 0;
    // Chunks before version 2 carry no cut distances. Zero puts both cut lines through the origin.
    if (version >= 2)
    {
        read = read && stream.SerializeF32(m_fS) != 0;
        read = read && stream.SerializeF32(m_fU) != 0;
    }
    else if (stream.IsLoading())
    {
        m_fS = 0.0f;
        m_fU = 0.0f;
    }
    if (version == 0)
    {
        // The oldest chunk holds the model by name after the shape.
        read = read && stream.SerializeF32(m_fTextureTranslation) != 0;
        u8 hasModel = m_pModel ? 1 : 0;
        read = read && stream.SerializeU8(hasModel) != 0;
        if (read && hasModel == 1)
        {
            oxFixedString name;
            read = name.Serialize(stream);
            const dtTransportManager* manager = dtTransportManager::s_FindInstance();
            m_pModel = read && manager ? manager->FindRoadMeshModel(name) : nullptr;
            ok = ok && m_pModel != nullptr;
        }
        else if (read)
            m_pModel = nullptr;
    }
    return ok && read;
}

// Only the plan is stretched; height is shifted but never scaled. With origin (10, 20), axis A (2,
// 0) and axis B (0, 1.5), model point (1, 4) lands at (12, 26).
P3f dtJunctionCornerPiece::ModelToWorld(const P3f& model) const
{
    const P2f plan = m_Origin + m_AxisA * model.x + m_AxisB * model.y;
    return P3f(plan.x, plan.y, m_fZ + model.z);
}

// Solves the two plan equations by Cramer's rule. For the example at ModelToWorld, w is (2, 6) and
// the determinant 3, giving x = 3 / 3 = 1 and y = 12 / 3 = 4.
bool dtJunctionCornerPiece::WorldToModel(const P3f& world, P3f& model) const
{
    const f32 det = CornerPieceCross(m_AxisA, m_AxisB);
    if (!(std::fabs(det) > 1e-12f))
        return false;
    const P2f w(world.x - m_Origin.x, world.y - m_Origin.y);
    model = P3f(CornerPieceCross(w, m_AxisB) / det, CornerPieceCross(m_AxisA, w) / det, world.z - m_fZ);
    return true;
}

bool dtJunctionCornerPiece::PassesCuts(const P3f& modelHit, const P3f& world) const
{
    const P2f w(world.x - m_Origin.x, world.y - m_Origin.y);
    // With axis A (1, 0) and s = 2, a point 3 behind the origin gives -1 and is cut, while one 1
    // behind gives 1 and stays.
    if (modelHit.y > -1.0f && m_AxisA.Dot(w) + m_fS < 0.0f)
        return false;
    if (modelHit.x > -1.0f && m_AxisB.Dot(w) + m_fU < 0.0f)
        return false;
    return true;
}

bool dtJunctionCornerPiece::RayPick(const P3f& origin, const P3f& direction, P3f* hit)
{
    P3f start, end;
    // Two points are mapped rather than the direction alone, since the map includes the origin
    // shift; their difference is the direction in model space.
    if (!m_pModel || !WorldToModel(origin, start) || !WorldToModel(origin + direction, end))
        return false;
    P3f local;
    if (!m_pModel->IntersectRay(start, end - start, local, true, true))
        return false;
    const P3f world = ModelToWorld(local);
    // The cuts are tested on the one hit the model returned; if it is cut away, the pick fails
    // without trying a further surface.
    if (!PassesCuts(local, world))
        return false;
    if (hit)
        *hit = world;
    return true;
}

bool dtJunctionCornerPiece::ProbeHeight(P3f& point)
{
    P3f local, found;
    if (!m_pModel || !WorldToModel(point, local) || !m_pModel->ProbeDown(local, found))
        return false;
    const P3f world = ModelToWorld(found);
    if (!PassesCuts(found, world))
        return false;
    point = world;
    return true;
}

void dtJunctionCornerPiece::GetBounds(mmAABB& box) const
{
    box.Reset();
    if (!m_pModel)
        return;
    // Axis A spans the model's width and axis B its length.
    const f32 sizes[3] = {m_pModel->GetWidth(), m_pModel->GetLength(), m_pModel->GetHeight()};
    // The bits of corner select the far side per axis: corner 5 takes full width and height but
    // zero length. All eight are mapped because the axes may be skewed in the world.
    for (u32 corner = 0; corner < 8; ++corner)
        box.AddPoint(ModelToWorld(
            P3f(corner & 1 ? sizes[0] : 0.0f, corner & 2 ? sizes[1] : 0.0f, corner & 4 ? sizes[2] : 0.0f)));
}
