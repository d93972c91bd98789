/*
 * Builds what draws one road section and answers picks, height probes and highlight changes for
 * it. Build places an instance per layout object, lays a flat quad over the section, gives that
 * quad a tile made from the ground-level models, and looks up the level-of-detail cell of the
 * section's start. Instances and quad are handed a pointer to the set's own highlight state, so
 * copying a set has to re-point them. Picking tests the instances' joint bounds, then the
 * instances, then the quad. Serialisation keeps no pieces: old chunks are read just far enough to
 * check them, then skipped.
 */
#include "dtRoadSectionSet.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "cbSave.h"
#include "dtLodTile.h"
#include "dtLodTransportManager.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "mmIntersection.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sgGraphEngine.h"
#include "sltLayoutEntryBinding.h"
#include "stCoTransportLine.h"

namespace
{
const char k_SectionSetModule[] = "DisplayTransport";
// The least room a stored instance takes: its chunk header.
constexpr u32 k_SectionSetMinimumInstanceBytes = 4;

P3f SectionSetSub(const P3f& a, const P3f& b) { return P3f(a.x - b.x, a.y - b.y, a.z - b.z); }
P3f SectionSetCross(const P3f& a, const P3f& b)
{
    return P3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
f32 SectionSetDot(const P3f& a, const P3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The segment's crossing with the triangle (either face), within the segment.
bool SectionSetSegmentHitsTriangle(const P3f& origin, const P3f& direction, const P3f& a, const P3f& b, const P3f& c,
                                   P3f& hit)
{
    // Möller-Trumbore test: u and v are the hit's weights along the two edges, t its fraction of
    // direction. Direction is not normalised, so t = 1 is the far end of the segment.
    const P3f e1 = SectionSetSub(b, a), e2 = SectionSetSub(c, a);
    const P3f p = SectionSetCross(direction, e2);
    const f32 det = SectionSetDot(e1, p);
    // A determinant near zero means the segment runs parallel to the triangle or the triangle has
    // no area; leaving here also keeps the division below finite. Its sign is not tested, which is
    // what lets either face be hit.
    if (std::fabs(det) < 1e-12f)
        return false;
    const f32 inverse = 1.0f / det;
    const P3f s = SectionSetSub(origin, a);
    const f32 u = SectionSetDot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return false;
    const P3f q = SectionSetCross(s, e1);
    const f32 v = SectionSetDot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const f32 t = SectionSetDot(e2, q) * inverse;
    if (t < 0.0f || t > 1.0f)
        return false;
    hit = P3f(origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z);
    return true;
}

// The normal at one end of the quad: across the side vector, tilted by the slope.
void SectionSetPackNormal(u8 out[4], const P2f& side, f32 slope)
{
    // A quarter turn of the side vector gives the horizontal direction the slope tilts the normal
    // along. A zero side vector stays zero and skips the division.
    f32 nx = side.y, ny = -side.x;
    const f32 length = std::sqrt(nx * nx + ny * ny);
    if (length > 0.0f)
    {
        nx /= length;
        ny /= length;
    }
    const f32 s = std::sin(slope), c = std::cos(slope);
    const f32 normal[3] = {s * nx, s * ny, c};
    u8 rgb[3];
    for (int i = 0; i < 3; ++i)
    {
        // Maps -1..1 to 0..255 and truncates: a flat road's normal (0, 0, 1) becomes 127, 127,
        // 255, stored blue first as 255, 127, 127, 0.
        f32 value = (normal[i] * 0.5f + 0.5f) * 255.0f;
        value = value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value);
        rgb[i] = (u8)value;
    }
    out[0] = rgb[2];
    out[1] = rgb[1];
    out[2] = rgb[0];
    out[3] = 0;
}

void SectionSetReportHit(const dtRoadPickQuery& query, const P3f& point, const P3f& normal)
{
    if (query.m_pHits)
        query.m_pHits->push_back(
            sgPickHit{query.m_spNode, point, normal, SectionSetSub(point, query.m_Origin).Length()});
}
} // namespace

// --- dtRoadLodQuad ---

void dtRoadLodQuad::Clear() { m_pTile = nullptr; }

bool dtRoadLodQuad::HasLodData() const { return m_pTile && m_pTile->IsPlaced(); }

void dtRoadLodQuad::Build(u32 sectionIndex, const oxVector<sltLayoutEntryBinding*>& objects,
                          const stCoTransportLine& line)
{
    m_pTile = nullptr;
    // The corners are laid before the early returns below, so they follow the section even when it
    // ends up without a tile.
    BuildGeometry(sectionIndex, line);
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    dtLodTransportManager* lod = dtLodTransportManager::s_FindInstance();
    if (!manager || !lod)
        return;
    const P2f size = line.GetDimension();
    dtLodTileSources sources;
    for (const sltLayoutEntryBinding* object : objects)
    {
        if (!object || !object->GetEntry())
            continue;
        const dtPsRoadMesh* entry = manager->GetRoadMeshEntry(object->GetEntry());
        dtPsRoadMeshModel* model = entry ? entry->GetModel() : nullptr;
        if (!model)
            continue;
        dtLodTileSource source;
        source.m_bRevert = entry->IsReverted();
        source.m_Position = entry->GetStartOffset();
        source.m_pModel = model;
        source.m_fTextureTranslation = entry->GetTextureTranslation();
        // Must come before the ground-level test: a model's flag starts out true, so one not
        // loaded yet would pass whatever its geometry.
        manager->PrepareRoadMeshModel(*model);
        if (model->IsGroundLevel())
            sources.push_back(source);
    }
    if (sources.empty())
        return;
    m_pTile = lod->GetOrCreateTile(sources, size);
    ComputeTextureCoordinates(sectionIndex, line);
    RefreshHighlight();
}

void dtRoadLodQuad::BuildGeometry(u32 sectionIndex, const stCoTransportLine& line)
{
    const stSectionFrame frame = line.ComputeSectionFrame((s32)sectionIndex, false, false);
    f32 slopeStart = 0.0f, slopeEnd = 0.0f;
    line.GetEndSlopes(slopeStart, slopeEnd, (s32)sectionIndex);
    Lay(frame.m_vStart, frame.m_vEnd, frame.m_vStartStep, frame.m_vEndStep, line.GetDimension().y, slopeStart,
        slopeEnd);
}

void dtRoadLodQuad::Lay(const P3f& start, const P3f& end, const P2f& startSide, const P2f& endSide, f32 width,
                        f32 startSlope, f32 endSlope)
{
    // With width 8, start (0, 0, 0) and side (0, 1), vertex 0 lies at (0, -4, 0.3) and vertex 1 at
    // (0, 4, 0.3). The side vectors are used at their given length, so a side that is not of unit
    // length scales the width too.
    const f32 half = width * 0.5f;
    const P3f* ends[2] = {&start, &end};
    const P2f* sides[2] = {&startSide, &endSide};
    const f32 slopes[2] = {startSlope, endSlope};
    const f32 across[4] = {-half, half, half, -half};
    for (u32 i = 0; i < k_VertexCount; ++i)
    {
        const u32 at = i < 2 ? 0 : 1;
        const P3f& point = *ends[at];
        const P2f& side = *sides[at];
        dtLodVertex& vertex = m_aVertices[i];
        vertex.m_Position = P3f(point.x + across[i] * side.x, point.y + across[i] * side.y, point.z + k_Raise);
        SectionSetPackNormal(vertex.m_aNormal, side, slopes[at]);
    }
}

void dtRoadLodQuad::ComputeTextureCoordinates(u32 sectionIndex, const stCoTransportLine& line)
{
    const stTransportSection* section = line.GetSection(sectionIndex);
    // A missing section shows the whole width of the tile.
    ShowTile(m_pTile, section ? section->GetLayoutStart() : 0.0f, section ? section->GetLayoutEnd() : 1.0f);
}

void dtRoadLodQuad::ShowTile(dtLodTile* tile, f32 start, f32 end)
{
    m_pTile = tile;
    if (!m_pTile)
        return;
    const f32 left = m_pTile->GetLeft(), right = m_pTile->GetRight();
    const f32 top = m_pTile->GetTop(), bottom = m_pTile->GetBottom();
    // With a rectangle from 0.25 to 0.75 in u, a section covering 0.5 to 1 of the layout gets ua =
    // 0.5 and ub = 0.75. The v pairs follow the vertex order of Lay: 0 and 3 on the bottom edge, 1
    // and 2 on the top.
    const f32 ua = left + (right - left) * start, ub = left + (right - left) * end;
    const f32 uv[4][2] = {{ua, bottom}, {ua, top}, {ub, top}, {ub, bottom}};
    for (u32 i = 0; i < k_VertexCount; ++i)
    {
        m_aVertices[i].m_fU = uv[i][0];
        m_aVertices[i].m_fV = uv[i][1];
    }
}

void dtRoadLodQuad::SetHighlightState(const dtHighlightState* state)
{
    m_pHighlightState = state;
    RefreshHighlight();
}

void dtRoadLodQuad::RefreshHighlight()
{
    // The coordinate is stored by value in the vertices, so a later change of the state shows in
    // them after another call of this method. Without a state it is 0.
    const f32 coordinate = m_pHighlightState ? m_pHighlightState->GetRampCoordinate() : 0.0f;
    for (dtLodVertex& vertex : m_aVertices)
        vertex.m_fHighlight = coordinate;
}

void dtRoadLodQuad::CopyVertices(void* destination) const { std::memcpy(destination, m_aVertices, k_Size); }

bool dtRoadLodQuad::GetCorner(u32 index, P3f& out) const
{
    if (index >= k_VertexCount)
        return false;
    out = m_aVertices[index].m_Position;
    return true;
}

// --- dtRoadSectionSet ---

dtRoadSectionSet::dtRoadSectionSet(const dtRoadSectionSet& other)
    : m_pLodCell(other.m_pLodCell)
    , m_vInstances(other.m_vInstances)
    , m_Highlight(other.m_Highlight)
    , m_LodQuad(other.m_LodQuad)
{
    // The copied quad still holds the address of the other set's highlight. Without this call it
    // would follow that set's colour and dangle once that set is destroyed.
    AttachHighlight();
}

dtRoadSectionSet& dtRoadSectionSet::operator=(const dtRoadSectionSet& other)
{
    if (this != &other)
    {
        m_vInstances = other.m_vInstances;
        m_Highlight = other.m_Highlight;
        m_LodQuad = other.m_LodQuad;
        m_pLodCell = other.m_pLodCell;
        AttachHighlight();
    }
    return *this;
}

void dtRoadSectionSet::Build(u32 sectionIndex, const stCoTransportLine& line,
                             const oxVector<sltLayoutEntryBinding*>& objects)
{
    const stTransportSection* section = line.GetSection(sectionIndex);
    const bool degenerate = !section || section->GetLength() < k_MinimumLength;
    // Clearing first makes resize create fresh instances, so nothing of an earlier build survives.
    // There is one slot per object, whether or not it can be placed, which keeps instance i
    // matched to objects[i]. A section 0.005 long is under the 0.01 minimum and gets no slot.
    m_vInstances.clear();
    m_vInstances.resize(degenerate ? 0 : objects.size());
    for (size_t i = 0; i < m_vInstances.size(); ++i)
    {
        PlaceItem(m_vInstances[i], sectionIndex, objects[i], line);
        m_vInstances[i].SetHighlightState(&m_Highlight);
    }
    // An empty object list makes the quad keep its corners but take no tile.
    m_LodQuad.Build(sectionIndex, degenerate ? oxVector<sltLayoutEntryBinding*>() : objects, line);
    m_LodQuad.SetHighlightState(&m_Highlight);
    P3f start(0.0f, 0.0f, 0.0f), end(0.0f, 0.0f, 0.0f);
    f32 length = 0.0f;
    line.GetSectionSegment(start, end, length, (s32)sectionIndex, false, false);
    dtLodTransportManager* lod = dtLodTransportManager::s_FindInstance();
    m_pLodCell = lod ? lod->GetCell(start) : nullptr;
}

void dtRoadSectionSet::PlaceItem(dtRoadMeshInstance& instance, u32 sectionIndex, const sltLayoutEntryBinding* object,
                                 const stCoTransportLine& line)
{
    // An object without an entry, or an entry the manager does not know, leaves the instance
    // unplaced in its slot.
    if (!object || !object->GetEntry())
        return;
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    const dtPsRoadMesh* entry = manager ? manager->GetRoadMeshEntry(object->GetEntry()) : nullptr;
    if (entry)
        instance.PlaceOnSection(*entry, line, sectionIndex, P3f(0.0f, 0.0f, 0.0f), false);
}

void dtRoadSectionSet::Clear()
{
    // The highlight keeps its colour and opacity, and the quad its old corners.
    m_vInstances.clear();
    m_LodQuad.Clear();
    m_pLodCell = nullptr;
}

void dtRoadSectionSet::CopyHighlight(const dtHighlightState& style)
{
    // This changes the shared state, not the coordinates already written into the quad's vertices;
    // RefreshHighlight does that.
    m_Highlight.SetColor(style.GetColor());
    m_Highlight.SetOpacityByte(style.GetOpacityByte());
}

void dtRoadSectionSet::AttachHighlight()
{
    for (dtRoadMeshInstance& instance : m_vInstances)
        instance.SetHighlightState(&m_Highlight);
    m_LodQuad.SetHighlightState(&m_Highlight);
}

void dtRoadSectionSet::RefreshHighlight()
{
    for (dtRoadMeshInstance& instance : m_vInstances)
        instance.RefreshHighlight();
    m_LodQuad.RefreshHighlight();
}

void dtRoadSectionSet::PrepareModels()
{
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    if (!manager)
        return;
    for (const dtRoadMeshInstance& instance : m_vInstances)
        if (dtPsRoadMeshModel* model = instance.GetModel())
            manager->PrepareRoadMeshModel(*model);
}

bool dtRoadSectionSet::ComputeBounds(mmAABB& box) const
{
    box.Reset();
    // Pieces with empty bounds are left out of the union; if no other piece remains, the box stays
    // empty and the caller gets false.
    for (const dtRoadMeshInstance& instance : m_vInstances)
        if (!instance.GetBounds().IsEmpty())
            box.AddBox(instance.GetBounds());
    return !box.IsEmpty();
}

bool dtRoadSectionSet::ProbeHeight(P3f& point)
{
    mmAABB box;
    if (!ComputeBounds(box))
        return false;
    if (point.x < box.p0.x || point.x > box.p1.x || point.y < box.p0.y || point.y > box.p1.y)
        return false;
    // The first piece that answers wins, in layout object order, even if a later one is higher.
    for (dtRoadMeshInstance& instance : m_vInstances)
        if (instance.ProbeHeight(point))
            return true;
    return false;
}

bool dtRoadSectionSet::RayPick(const dtRoadPickQuery& query)
{
    mmAABB box;
    P3f segmentStart = query.m_Origin;
    P3f segmentEnd(query.m_Origin.x + query.m_Direction.x, query.m_Origin.y + query.m_Direction.y,
                   query.m_Origin.z + query.m_Direction.z);
    // Clipping works on copies of the end points, so the hits below are still measured from the
    // query's origin. The bounds are those of the instances alone: a set with no placed piece
    // stops here and its quad is not tried.
    if (!ComputeBounds(box) || !mmIntersection::ClipSegmentToAABB(box, segmentStart, segmentEnd))
        return false;
    bool any = false;
    f32 nearest = 0.0f;
    for (dtRoadMeshInstance& instance : m_vInstances)
    {
        P3f hit;
        if (!instance.RayPick(query.m_Origin, query.m_Direction, &hit))
            continue;
        // The piece gives its point, not its face: the hit stands on the road's upward normal.
        SectionSetReportHit(query, hit, P3f(0.0f, 0.0f, 1.0f));
        const f32 distance = SectionSetSub(hit, query.m_Origin).Length();
        // The hit list receives every piece hit, the point just the nearest. With distances 12, 7
        // and 9, three hits are reported and the point ends at 7. The comparison needs the old
        // nearest, so that is updated afterwards.
        if (query.m_pPoint && (!any || distance < nearest))
            *query.m_pPoint = hit;
        nearest = !any || distance < nearest ? distance : nearest;
        any = true;
    }
    if (any)
        return true;
    const dtLodVertex* v = m_LodQuad.GetVertices();
    // Both triangles share the diagonal 0-2 and are wound so that their normals point up when the
    // side vector points left of the road. The first one hit returns, so a ray through the
    // diagonal is reported once.
    const u32 triangles[2][3] = {{0, 3, 2}, {0, 2, 1}};
    for (const auto& t : triangles)
    {
        const P3f& a = v[t[0]].m_Position;
        const P3f& b = v[t[1]].m_Position;
        const P3f& c = v[t[2]].m_Position;
        P3f hit;
        if (!SectionSetSegmentHitsTriangle(query.m_Origin, query.m_Direction, a, b, c, hit))
            continue;
        if (query.m_pPoint)
            *query.m_pPoint = hit;
        P3f normal = SectionSetCross(SectionSetSub(b, a), SectionSetSub(c, a));
        const f32 length = normal.Length();
        if (length > 0.0f)
            normal = P3f(normal.x / length, normal.y / length, normal.z / length);
        SectionSetReportHit(query, hit, normal);
        return true;
    }
    return false;
}

bool dtRoadSectionSet::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, k_ChunkVersion);
    if (!tag.IsValid())
        return false;
    if (!stream.IsLoading())
        return true;
    const u16 version = tag.GetVersion();
    if (version >= 2)
    {
        tag.Skip();
        return true;
    }
    bool ok = true;
    // Version 0 has a name in front of the count in any case; version 1 has a flag byte first and
    // a name if that byte is 1.
    bool named = version == 0;
    if (version == 1)
    {
        u8 flag = 0;
        ok = stream.SerializeU8(flag) != 0;
        named = ok && flag == 1;
    }
    if (ok && named)
    {
        oxFixedString name;
        ok = name.Serialize(stream);
    }
    u32 count = 0;
    ok = ok && stream.SerializeU32(count) != 0;
    if (!ok)
    {
        OX_ERROR(k_SectionSetModule, "[dtRoadSectionSet] The road section chunk is cut short");
        tag.Skip();
        return false;
    }
    const u32 left = tag.GetBytesLeft();
    // Dividing the bytes left, rather than multiplying the count, cannot overflow: 40 bytes left
    // allow at most 10 pieces, and a count of 11 fails. A chunk of unknown size skips the check.
    if (left != cbSerializeTag::E_SIZE_UNKNOWN && count > left / k_SectionSetMinimumInstanceBytes)
    {
        OX_ERROR(k_SectionSetModule, "[dtRoadSectionSet] %u road pieces do not fit in the %u bytes left", count, left);
        tag.Skip();
        return false;
    }
    tag.Skip();
    return true;
}
