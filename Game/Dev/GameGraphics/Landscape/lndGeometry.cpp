/*
 * Builds the vertices of one terrain mesh from a height map and uploads them. Each vertex holds
 * two positions (u, v, height): its own, and a target where it lies once the mesh has folded onto
 * a coarser one. Init fixes the layout, the counts and the index buffer; Regenerate rebuilds only
 * the vertices, so it needs an Init that found at least one quad. Both end in Upload, which builds
 * either a plain grid or a grid with an extra vertex at each quad's centre.
 */
#include "lndGeometry.h"

#include "lndBufferManager.h"
#include "lndFloatMap.h"
#include "lndIndexBufferManager.h"
#include "lndVertexBufferManager.h"
#include "oxLog.h"

namespace
{
const u32 k_Floats = lndVertexBufferManager::E_FLOATS_PER_VERTEX;

void PushVertex(oxVector<f32>& out, f32 u, f32 v, f32 h)
{
    // The target starts as the vertex's own position, so a vertex that no later step moves stays
    // in place.
    for (f32 value : {u, v, h, u, v, h})
        out.push_back(value);
}

// Vertex (x, y) of a row of rowLength vertices takes the position of vertex (tx, ty) as its
// target. A negative coordinate is reported and nothing is written.
void TakeTarget(oxVector<f32>& out, s32 rowLength, s32 x, s32 y, s32 tx, s32 ty)
{
    OX_ASSERT_TEXT(x >= 0, "LANDSCAPE", "x >= 0", "%s", "");
    OX_ASSERT_TEXT(y >= 0, "LANDSCAPE", "y >= 0", "%s", "");
    if (x < 0 || y < 0 || tx < 0 || ty < 0)
        return;
    const size_t to = ((size_t)x + (size_t)y * (size_t)rowLength) * k_Floats;
    const size_t from = ((size_t)tx + (size_t)ty * (size_t)rowLength) * k_Floats;
    if (to + k_Floats > out.size() || from + k_Floats > out.size())
        return;
    // Only the position half is read and only the target half written, so the order of the moves
    // does not matter.
    for (u32 k = 0; k < 3; ++k)
        out[to + 3 + k] = out[from + k];
}
} // namespace

lndGeometry::lndGeometry() = default;

void lndGeometry::BuildAlternatingVertices(const lndFloatMap& map, u32 gx, u32 gy, u32 step, u32 quadsX, u32 quadsY,
                                           oxVector<f32>& out)
{
    out.clear();
    const u32 vx = quadsX + 1, vy = quadsY + 1;
    out.reserve((size_t)vx * vy * k_Floats);
    // u and v run from 0 to 1 across the mesh: with 16 quads at step 2, column 8 has u = 16 / 32 =
    // 0.5 and reads map column gx + 16.
    const f32 spanX = (f32)(quadsX * step), spanY = (f32)(quadsY * step);
    for (u32 r = 0; r < vy; ++r)
        for (u32 c = 0; c < vx; ++c)
            PushVertex(out, (f32)(c * step) / spanX, (f32)(r * step) / spanY,
                       map.Get((s32)(gx + c * step), (s32)(gy + r * step)));
    if (vy < 5)
        return;
    // Each 4 x 4 block folds onto the mesh of half the vertices: the vertices beside an edge
    // midpoint move onto it.
    const s32 row = (s32)vx;
    for (s32 r = 2; r < (s32)vy - 2; r += 4)
        for (s32 c = 2; c < (s32)vx - 2; c += 4)
        {
            // In the first block, centred on (2, 2), the vertices (1, 0), (2, 1) and (3, 0) go to
            // (2, 0), and the other three midpoints take three each. Blocks that share an edge
            // give its vertices the same targets.
            const s32 moves[12][4] = {
                {c - 1, r - 2, c, r - 2}, {c, r - 1, c, r - 2},     {c + 1, r - 2, c, r - 2}, {c - 2, r - 1, c - 2, r},
                {c - 1, r, c - 2, r},     {c - 2, r + 1, c - 2, r}, {c + 2, r - 1, c + 2, r}, {c + 1, r, c + 2, r},
                {c + 2, r + 1, c + 2, r}, {c - 1, r + 2, c, r + 2}, {c, r + 1, c, r + 2},     {c + 1, r + 2, c, r + 2},
            };
            for (const auto& m : moves)
                TakeTarget(out, row, m[0], m[1], m[2], m[3]);
        }
}

void lndGeometry::BuildCentreVertices(const lndFloatMap& map, u32 gx, u32 gy, u32 step, u32 quadsX, u32 quadsY,
                                      oxVector<f32>& out)
{
    out.clear();
    // The centres follow the whole grid, so the centre of quad (r, c) is vertex gridCount + r *
    // quadsX + c.
    const u32 gridCount = (quadsX + 1) * (quadsY + 1);
    out.reserve(((size_t)gridCount + (size_t)quadsX * quadsY) * k_Floats);
    for (u32 r = 0; r <= quadsY; ++r)
        for (u32 c = 0; c <= quadsX; ++c)
            PushVertex(out, (f32)c / (f32)quadsX, (f32)r / (f32)quadsY,
                       map.Get((s32)(gx + 2 * c * step), (s32)(gy + 2 * r * step)));
    // A quad spans 2 * step samples: at step 1, quad 0 has its corners at samples 0 and 2 and its
    // centre at 1.
    for (u32 r = 0; r < quadsY; ++r)
        for (u32 c = 0; c < quadsX; ++c)
            PushVertex(out, ((f32)c + 0.5f) / (f32)quadsX, ((f32)r + 0.5f) / (f32)quadsY,
                       map.Get((s32)(gx + (2 * c + 1) * step), (s32)(gy + (2 * r + 1) * step)));
    // Groups of 4 x 4 centres move onto the grid vertices kept by the mesh of twice the step.
    const size_t gridRow = quadsX + 1;
    // Centre columns 0 to 3 go to grid columns 0, 2, 2 and 4, the nearest even ones; targetRow
    // does the same for rows.
    static const u32 k_Columns[4] = {0, 2, 2, 4};
    for (u32 R = 2; R < quadsY + 2; R += 4)
        for (u32 K = 0; K < quadsX; K += 4)
            for (u32 i = 0; i < 4; ++i)
            {
                const u32 centreRow = R - 2 + i;
                const u32 targetRow = i == 0 ? R - 2 : (i == 3 ? R + 2 : R);
                for (u32 j = 0; j < 4; ++j)
                {
                    const u32 centreColumn = K + j, targetColumn = K + k_Columns[j];
                    // The last group is cut short when the quad count is not a multiple of 4: with
                    // 6 quads, the group at 4 has only centres 4 and 5.
                    if (centreRow >= quadsY || centreColumn >= quadsX || targetRow > quadsY || targetColumn > quadsX)
                        continue;
                    const size_t to = (gridCount + (size_t)centreRow * quadsX + centreColumn) * k_Floats;
                    const size_t from = (targetColumn + targetRow * gridRow) * k_Floats;
                    for (u32 k = 0; k < 3; ++k)
                        out[to + 3 + k] = out[from + k];
                }
            }
}

void lndGeometry::BuildVertices(const lndFloatMap& map, oxVector<f32>& out) const
{
    if (m_bAlternate)
        BuildAlternatingVertices(map, m_uGridRect[0], m_uGridRect[1], m_uStep, m_uQuadsX, m_uQuadsY, out);
    else
        BuildCentreVertices(map, m_uGridRect[0], m_uGridRect[1], m_uStep, m_uQuadsX, m_uQuadsY, out);
}

bool lndGeometry::Init(const f32 worldRect[4], bool alternate, u32 step, const u32 gridRect[4], const lndFloatMap& map,
                       lndBufferManager& buffers, f32& zMin, f32& zMax)
{
    for (u32 i = 0; i < 4; ++i)
    {
        m_fWorldRect[i] = worldRect[i];
        m_uGridRect[i] = gridRect[i];
    }
    m_bAlternate = alternate;
    m_uStep = step;
    // A 32 x 32 rectangle at step 2 gives 16 x 16 quads, 289 vertices and 1536 indices as a plain
    // grid, or 8 x 8 quads, 81 + 64 = 145 vertices and 768 indices with centres. A step of 0 gives
    // no quads and is refused below.
    const u32 divisor = step * (alternate ? 1u : 2u);
    m_uQuadsX = divisor ? gridRect[2] / divisor : 0;
    m_uQuadsY = divisor ? gridRect[3] / divisor : 0;
    m_uQuadCount = m_uQuadsX * m_uQuadsY;
    m_uVerticesX = m_uQuadsX + 1;
    m_uVerticesY = m_uQuadsY + 1;
    m_uVertexCount = m_uVerticesX * m_uVerticesY + (alternate ? 0u : m_uQuadCount);
    m_uIndexCount = (alternate ? 6u : 12u) * m_uQuadCount;
    if (m_uQuadCount == 0)
    {
        OX_ERROR("LANDSCAPE", "lndGeometry::Init: a grid of %u x %u samples at step %u has no quad", gridRect[2],
                 gridRect[3], step);
        return false;
    }
    lndIndexBufferManager* indices = buffers.GetIndexBufferManager();
    if (!indices)
    {
        OX_ERROR("LANDSCAPE", "lndGeometry::Init: the buffer manager has been exited");
        return false;
    }
    m_pIndexBuffer = indices->GetIndexBuffer(alternate, m_uIndexCount, m_uQuadsX, m_uQuadsY);
    if (!m_pIndexBuffer)
        return false;
    return Upload(map, buffers, zMin, zMax);
}

bool lndGeometry::Regenerate(const lndFloatMap& map, lndBufferManager& buffers, f32& zMin, f32& zMax)
{
    if (m_uQuadCount == 0)
        return false;
    return Upload(map, buffers, zMin, zMax);
}

bool lndGeometry::Upload(const lndFloatMap& map, lndBufferManager& buffers, f32& zMin, f32& zMax)
{
    lndVertexBufferManager* vertices = buffers.GetVertexBufferManager();
    if (!vertices)
    {
        OX_ERROR("LANDSCAPE", "lndGeometry::Upload: the buffer manager has been exited");
        return false;
    }
    oxVector<f32> data;
    BuildVertices(map, data);
    // Element 2 is the height of a vertex's own position; target heights are copies of these and
    // need no look. The range is only widened, so the caller sets its starting values.
    for (size_t i = 2; i < data.size(); i += k_Floats)
    {
        zMin = data[i] < zMin ? data[i] : zMin;
        zMax = data[i] > zMax ? data[i] : zMax;
    }
    return vertices->Upload(data, m_pGridBuffer, m_pHeightBuffer);
}
