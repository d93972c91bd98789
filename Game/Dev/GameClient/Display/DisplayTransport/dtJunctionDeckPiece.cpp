/*
 * Builds and handles the flat deck that covers the middle of a junction. Build collects the
 * connectors' points, directions and nearest road pieces, and BuildFrom turns them into a closed
 * outline, a centre, a height and a deck model matched to one of the joining roads. BuildOutline
 * runs twice in a full build, first to find the centre from which road pieces are searched and
 * then to fill the stored outline. Picking, probing and the instance record work from that outline
 * and height, not from the deck mesh.
 */
#include "dtJunctionDeckPiece.h"

#include <cmath>
#include <cstring>

#include "cbSave.h"
#include "ceEntity.h"
#include "dtCoTransportLine.h"
#include "dtDeckMeshModel.h"
#include "dtJunctionConnector.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "stConnectorJunction.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stJunctionLimit.h"
#include "stPsTransportLine.h"

namespace
{
constexpr s32 k_DeckDisplayType = 27; // DTCOTRANSPORTJUNCTION
constexpr f32 k_DeckPi = 3.1415927f;

// A line whose pavements fill its whole width (a pedestrian way).
bool DeckAllPavement(const stCoTransportLine* line)
{
    // A line without a prototype section counts as an ordinary road.
    const stPsTransportLine* prototype = line ? line->GetPrototypeSection() : nullptr;
    if (!prototype)
        return false;
    const P2f pavement = prototype->GetPavementWidth();
    return std::fabs(pavement.x + pavement.y - prototype->GetDimension().y) < 0.001f;
}

// The point where the line through p along d meets the line through q along e; parallel lines
// do not meet, and the point midway between p and q stands in.
P2f DeckCrossing(const P2f& p, const P2f& d, const P2f& q, const P2f& e)
{
    f32 s = 0.0f, u = 0.0f;
    if (!dtIntersectPlanLines(p, d, q, e, s, u))
        return (p + q) * 0.5f;
    return p + d * s;
}

// Cubic Hermite curve: t = 0 gives p0, t = 1 gives p1, and m0 and m1 are the tangents there. At t
// = 0.5 the weights are 0.5 for both points, 0.125 for m0 and -0.125 for m1.
P2f DeckHermite(const P2f& p0, const P2f& m0, const P2f& p1, const P2f& m1, f32 t)
{
    const f32 t2 = t * t, t3 = t2 * t;
    return p0 * (2 * t3 - 3 * t2 + 1) + m0 * (t3 - 2 * t2 + t) + p1 * (-2 * t3 + 3 * t2) + m1 * (t3 - t2);
}
} // namespace

// Walks the connectors from last to first, and each step covers the corner between connector i and
// the one before it. With three connectors the pairs are (2, 1), (1, 0) and (0, 2). A connector
// therefore gives its A, C, E side when it is own and its B, D, F side when it is prev, and the
// last step closes the loop.
void dtJunctionDeckPiece::BuildOutline(const oxVector<dtJunctionDeckConnector>& connectors, oxVector<P2f>& outline)
{
    outline.clear();
    const u32 n = (u32)connectors.size();
    for (u32 step = 0; step < n; ++step)
    {
        const u32 i = n - 1 - step;
        const u32 p = (i + n - 1) % n;
        const dtJunctionDeckConnector& own = connectors[i];
        const dtJunctionDeckConnector& prev = connectors[p];
        const P2f* a = own.m_aPoints;
        const P2f* b = prev.m_aPoints;
        // The start of connector i.
        if (own.m_bInvalid)
            outline.push_back(a[dtJunctionPoint_E]);
        else if (own.m_bPavement)
        {
            // m_bPavement describes the corner towards the previous connector. If the corner
            // handled one step earlier was not a pavement one, the outline stands at this mouth's
            // kerb and needs E before going out to A; otherwise it already came in through B.
            if (!connectors[(i + 1) % n].m_bPavement)
                outline.push_back(a[dtJunctionPoint_E]);
            outline.push_back(a[dtJunctionPoint_A]);
        }
        else
            outline.push_back(a[dtJunctionPoint_C]);
        // The join from connector i to the previous one.
        if (prev.m_bCurved)
        {
            // Between ordinary roads the curve starts and ends midway between the edge and kerb
            // corners; between pavement-only lines it runs from the edge corners themselves.
            const P2f u = own.m_bPavement ? a[dtJunctionPoint_A] : (a[dtJunctionPoint_A] + a[dtJunctionPoint_E]) * 0.5f;
            const P2f v = own.m_bPavement ? b[dtJunctionPoint_B] : (b[dtJunctionPoint_B] + b[dtJunctionPoint_F]) * 0.5f;
            f32 s0 = 0.0f, s1 = 0.0f;
            const f32 factor = stCoTransportJunction::ComputeCornerTangents(u, own.m_Dir, v, prev.m_Dir, s0, s1, n);
            const P2f m0 = own.m_Dir * (s0 * factor);
            // Both directions point into the junction, but the curve leaves own and arrives at
            // prev, so the end tangent is reversed.
            const P2f m1 = -prev.m_Dir * (s1 * factor);
            // A join wider than half a turn gets three inner points, at t = 0.25, 0.5 and 0.75; a
            // narrower one gets a single point at 0.5. The curve's end points are not added.
            const u32 m = prev.m_fAngle > k_DeckPi ? 3u : 1u;
            for (u32 k = 0; k < m; ++k)
            {
                P2f z = DeckHermite(u, m0, v, m1, (f32)(k + 1) / (f32)(m + 1));
                // The curve may not bulge out of the mouths past the kerb tangents.
                if (!own.m_bPavement)
                {
                    // A negative dot product means the point lies behind the kerb tangent, back
                    // inside the road's mouth. With a single sample, both this test and the next
                    // apply to that same point.
                    if (k == 0 && own.m_Dir.Dot(z - a[dtJunctionPoint_C]) < 0.0f)
                        z = a[dtJunctionPoint_C];
                    if (k == m - 1 && prev.m_Dir.Dot(z - b[dtJunctionPoint_D]) < 0.0f)
                        z = b[dtJunctionPoint_D];
                }
                outline.push_back(z);
            }
        }
        else if (!(own.m_bInvalid && prev.m_bInvalid))
        {
            if (own.m_bPavement)
                outline.push_back(DeckCrossing(a[dtJunctionPoint_A], own.m_Dir, b[dtJunctionPoint_B], prev.m_Dir));
            else
                outline.push_back(DeckCrossing(a[dtJunctionPoint_C], own.m_Dir, b[dtJunctionPoint_D], prev.m_Dir));
        }
        // The end at the previous connector.
        if (prev.m_bInvalid)
            outline.push_back(b[dtJunctionPoint_F]);
        else if (own.m_bPavement)
        {
            outline.push_back(b[dtJunctionPoint_B]);
            // Mirrors the start rule: if the next step, where prev becomes own, does not begin as
            // a pavement corner, F brings the outline back to the kerb before the mouth is
            // crossed.
            if (!prev.m_bPavement)
                outline.push_back(b[dtJunctionPoint_F]);
        }
        else
            outline.push_back(b[dtJunctionPoint_D]);
    }
}

bool dtJunctionDeckPiece::Build(const stCoTransportJunction* junction)
{
    // Clearing first means that a build refused below leaves no old outline or deck behind.
    m_pDeckModel = nullptr;
    m_vOutline.clear();
    if (!junction)
        return false;
    P3f position;
    junction->GetCenter(position);
    m_Centre = P2f(position.x, position.y);
    const oxVector<stJunctionLimit>& limits = junction->GetLimits();
    const u32 n = (u32)limits.size();
    const stConnectorJunction* connector = junction->GetJunctionConnector();
    ceEntity* entity = junction->GetEntity();
    // The plug count must match the limits because both are treated as describing the same
    // connectors, index by index.
    if (n == 0 || !connector || connector->IsSimple() || !entity || !entity->GetComponentExact(k_DeckDisplayType) ||
        connector->GetAttachedPlugs().size() != n)
        return false;
    oxVector<dtJunctionDeckConnector> connectors(n);
    oxVector<const stCoTransportLine*> lines(n, nullptr);
    oxVector<dtJunctionConnectorInput> inputs(n);
    f32 z = position.z;
    bool preview = junction->IsPreview();
    for (u32 i = 0; i < n; ++i)
    {
        // This also guarantees that the pluggged lines are non-null, which the IsTooShort call
        // below relies on.
        if (!dtReadJunctionConnector(*junction, i, inputs[i]))
            return false;
        lines[i] = junction->GetPluggedLine(i);
        z = inputs[i].m_fZ;
        preview = inputs[i].m_bPreview;
    }
    for (u32 i = 0; i < n; ++i)
    {
        dtJunctionDeckConnector& out = connectors[i];
        for (u32 k = 0; k < 6; ++k)
            out.m_aPoints[k] = inputs[i].m_aOwn[k];
        out.m_Dir = inputs[i].m_DirOwn;
        // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0.
        out.m_bPavement = DeckAllPavement(lines[i]) && DeckAllPavement(lines[(i + n - 1) % n]);
        out.m_bInvalid = lines[i]->IsTooShort();
        out.m_bCurved = limits[i].m_bCurvedCorner;
        out.m_fAngle = limits[i].m_fAngle;
    }
    // The road pieces nearest to the centre the outline gives (the junction's own centre when
    // the outline is empty).
    oxVector<P2f> outline;
    // The road pieces are not yet known, but the outline does not depend on them, so BuildFrom
    // later produces the same one.
    BuildOutline(connectors, outline);
    P2f centre = m_Centre;
    if (!outline.empty())
    {
        P2f sum(0.0f, 0.0f);
        for (const P2f& p : outline)
            sum = sum + p;
        // This is the mean of the outline's points, not the centre of its area, so a curved corner
        // with more points pulls it closer.
        centre = P2f(sum.x / outline.size(), sum.y / outline.size());
    }
    static const u32 k_Way[] = {dtERoadMeshFunction_WAY};
    for (u32 i = 0; i < n; ++i)
        if (const dtCoTransportLine* display = inputs[i].m_pDisplayOwn)
            connectors[i].m_pWay =
                display->FindNearestInstance(inputs[i].m_iSectionOwn, k_Way, 1, P3f(centre.x, centre.y, z));
    return BuildFrom(connectors, P2f(position.x, position.y), z, preview);
}

// z comes in without the preview raise and deck offset, which are added at the end. If no deck is
// found, the outline, centre and unraised height stay set even though the result is false.
bool dtJunctionDeckPiece::BuildFrom(const oxVector<dtJunctionDeckConnector>& connectors, const P2f& centre, f32 z,
                                    bool preview)
{
    m_pDeckModel = nullptr;
    m_Centre = centre;
    m_fZ = z;
    BuildOutline(connectors, m_vOutline);
    if (!m_vOutline.empty())
    {
        P2f sum(0.0f, 0.0f);
        for (const P2f& p : m_vOutline)
            sum = sum + p;
        m_Centre = P2f(sum.x / m_vOutline.size(), sum.y / m_vOutline.size());
    }
    const dtTransportManager* manager = dtTransportManager::s_FindInstance();
    const u32 n = (u32)connectors.size();
    if (!manager || n == 0)
        return false;
    // Each connector's candidate: the deck named after its road piece's model.
    oxVector<dtPsRoadMeshModel*> models(n, nullptr);
    oxVector<dtPsDeckMeshModel*> decks(n, nullptr);
    for (u32 i = 0; i < n; ++i)
    {
        models[i] = connectors[i].m_pWay ? connectors[i].m_pWay->GetModel() : nullptr;
        decks[i] = models[i] ? manager->FindDeckMeshModelByPrefix(models[i]->GetIdentifier()) : nullptr;
    }
    // A three-way junction on a through road takes the deck its two nearly opposite arms share.
    u32 chosen = n;
    if (n == 3)
        for (u32 c = 0; c < 3 && chosen == n; ++c)
        {
            const u32 next = (c + 1) % 3;
            // Directions point inwards, so opposite arms have a dot product near -1. A negated
            // value above 0.85 allows a bend of up to about 31 degrees; (1, 0) against (-1, 0)
            // gives 1 and passes. The first matching pair wins.
            if (decks[c] && decks[c] == decks[next] && -connectors[c].m_Dir.Dot(connectors[next].m_Dir) > 0.85f)
                chosen = c;
        }
    if (chosen == n)
        chosen = dtTransportManager::SelectDeckMeshModel(decks.data(), n);
    m_pDeckModel = decks[chosen];
    if (!m_pDeckModel)
        return false;
    auto translationOf = [](const dtRoadMeshInstance* instance) {
        return instance && instance->GetEntry() ? instance->GetEntry()->GetTextureTranslation() : 0.0f;
    };
    m_fTextureTranslation = translationOf(connectors[chosen].m_pWay);
    // Arms with the same road model as the chosen one share the smallest translation, so the value
    // does not depend on which of them was picked.
    for (u32 i = 0; i < n; ++i)
        if (models[i] == models[chosen])
            m_fTextureTranslation = std::fmin(m_fTextureTranslation, translationOf(connectors[i].m_pWay));
    if (preview)
        m_fZ += manager->GetRoadPreviewHeight();
    m_fZ += manager->GetDeckOffset();
    RefreshHighlight();
    return true;
}

// Takes z as final, with no offsets added. An empty outline keeps the earlier centre, which also
// avoids dividing by zero.
void dtJunctionDeckPiece::SetOutline(const oxVector<P2f>& outline, f32 z, dtPsDeckMeshModel* deckModel)
{
    m_vOutline = outline;
    m_fZ = z;
    m_pDeckModel = deckModel;
    P2f sum(0.0f, 0.0f);
    for (const P2f& p : m_vOutline)
        sum = P2f(sum.x + p.x, sum.y + p.y);
    if (!m_vOutline.empty())
        m_Centre = P2f(sum.x / m_vOutline.size(), sum.y / m_vOutline.size());
}

// Writes one four-float register per outline point, then the centre and an info register. Five
// points take 7 registers, 112 bytes, so the destination must be sized from the current outline.
void dtJunctionDeckPiece::WriteInstanceRecord(u8* destination) const
{
    f32* out = reinterpret_cast<f32*>(destination);
    for (const P2f& p : m_vOutline)
    {
        const f32 values[4] = {p.x, p.y, 0.0f, 0.0f};
        std::memcpy(out, values, sizeof(values));
        out += 4;
    }
    // The centre register's z and w carry nothing.
    std::memcpy(out, &m_Centre.x, 4);
    std::memcpy(out + 1, &m_Centre.y, 4);
    out += 4;
    const f32 info[4] = {m_fZ, m_fHighlightCoordinate, 0.0f, 0.0f};
    std::memcpy(out, info, sizeof(info));
}

// Even-odd test: counts the edges crossed by a ray towards positive x, so the outline's winding
// does not matter. In a square from (0, 0) to (4, 4), the point (1, 2) has just the edge at x = 4
// to its right, an odd count, and is inside.
bool dtJunctionDeckPiece::Contains(const P2f& point) const
{
    const u32 n = (u32)m_vOutline.size();
    if (n < 3)
        return false;
    bool inside = false;
    for (u32 i = 0, j = n - 1; i < n; j = i++)
    {
        const P2f& a = m_vOutline[i];
        const P2f& b = m_vOutline[j];
        // The first comparison holds only if the edge's ends have different y, so the division
        // after it never meets zero. Its strict test on both ends also keeps a shared vertex from
        // counting twice.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool dtJunctionDeckPiece::RayPick(const P3f& origin, const P3f& direction, P3f* hit)
{
    // A ray almost level with the deck has no usable crossing with its plane; the negated test
    // turns away NaN as well.
    if (!(std::fabs(direction.z) >= 1.1920929e-7f))
        return false;
    const f32 k = (m_fZ - origin.z) / direction.z;
    const P3f at(origin.x + direction.x * k, origin.y + direction.y * k, m_fZ);
    if (!Contains(P2f(at.x, at.y)))
        return false;
    if (hit)
        *hit = at;
    return true;
}

// Any starting height is accepted, since the plan position alone decides, and a miss leaves the
// point unchanged.
bool dtJunctionDeckPiece::ProbeHeight(P3f& point)
{
    if (!Contains(P2f(point.x, point.y)))
        return false;
    point.z = m_fZ;
    return true;
}

bool dtJunctionDeckPiece::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, k_ChunkVersion);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool ok = true;
    if (version >= 2)
        ok = dtRoadPiece::Serialize(stream);
    bool read =
        stream.SerializeF32(m_Centre.x) != 0 && stream.SerializeF32(m_Centre.y) != 0 && stream.SerializeF32(m_fZ) != 0;
    u32 count = (u32)m_vOutline.size();
    read = read && stream.SerializeU32(count) != 0;
    if (read && stream.IsLoading())
    {
        const u32 left = tag.GetBytesLeft();
        // The count is checked before the resize so that a damaged chunk cannot demand a huge
        // allocation. A point takes 8 bytes, so 100 bytes left allow at most 12 points; with an
        // unknown chunk size, the fixed maximum alone applies.
        if (count > k_MaxSavedPoints || (left != cbSerializeTag::E_SIZE_UNKNOWN && count > left / 8))
        {
            OX_ERROR("DisplayTransport", "Junction deck outline of %u points does not fit its chunk", count);
            return false;
        }
        m_vOutline.resize(count);
    }
    for (u32 i = 0; read && i < count; ++i)
        read = stream.SerializeF32(m_vOutline[i].x) != 0 && stream.SerializeF32(m_vOutline[i].y) != 0;
    // These words hold no data for the piece, but must be passed over to keep later fields aligned
    // with the stream.
    u32 reserved[2] = {0, 0};
    read = read && stream.SerializeU32(reserved[0]) != 0 && stream.SerializeU32(reserved[1]) != 0;
    // Older chunks have no base part, so the translation is stored here and the model by name
    // further down.
    if (version < 2)
        read = read && stream.SerializeF32(m_fTextureTranslation) != 0;
    u32 padding = 0;
    read = read && stream.SerializeU32(padding) != 0;
    if (read && version < 2)
    {
        u8 hasModel = m_pModel ? 1 : 0;
        read = stream.SerializeU8(hasModel) != 0;
        if (read && hasModel == 1)
        {
            oxFixedString name = m_pModel ? m_pModel->GetKey().m_Name : oxFixedString();
            read = name.Serialize(stream);
            if (read && stream.IsLoading())
            {
                const dtTransportManager* manager = dtTransportManager::s_FindInstance();
                m_pModel = manager ? manager->FindRoadMeshModel(name) : nullptr;
                // An unknown model name makes the load fail through ok, yet the chunk is still
                // read to its end.
                ok = ok && m_pModel != nullptr;
            }
        }
        else if (read && stream.IsLoading())
            m_pModel = nullptr;
        // Version 0 heights are raised by 0.4 on loading, so a stored 10 becomes 10.4; this is
        // skipped if any earlier read failed.
        if (read && stream.IsLoading() && version == 0)
            m_fZ += 0.4f;
    }
    return ok && read;
}
