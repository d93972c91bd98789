/*
 * Turns a parsed tree model into geometry ready to draw, with z as the up axis. LoadTree parses
 * the bytes, Compute builds branches, fronds, leaves and billboards into one SGeometry, and
 * GetGeometry copies out the parts a mask asks for. Compute reads the tree size and the number of
 * wind matrices, so changes to them show after the next Compute. The camera, the billboard switch,
 * the texture flip and the fade angles are shared by all trees; LOD and billboard queries combine
 * this state with the model or geometry of one tree.
 */
#include "SpeedTreeRT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tfSptModel.h"

namespace
{
constexpr float k_Pi = 3.14159265358979f;
// LOD values below this fade the billboards in.
constexpr float k_BillboardZone = 0.1f;
// Alpha-test values of a level fully shown and fully faded.
constexpr float k_AlphaShown = 84.f, k_AlphaGone = 255.f;

bool s_bDropToBillboard = false;
float s_afCameraPos[3] = {0.f, 0.f, 0.f};
// Kept at unit length: it starts so, and SetCamera stores normalised directions. GetCameraAngles
// relies on that when it takes the arc sine of z.
float s_afCameraDir[3] = {1.f, 0.f, 0.f};
bool s_bTextureFlip = false;
float s_fHorzFadeStart = 30.f, s_fHorzFadeEnd = 60.f;

// Places model points and directions in the tree's space. The matrix is laid out for row vectors,
// with the translation in elements 12 to 14. Both methods append three floats, so the order of the
// calls fixes the layout of the output.
struct Placer
{
    const float* m_pTransform; // null: none
    float m_fScale;
    void Point(float x, float y, float z, std::vector<float>& out) const
    {
        // Scaling comes first, so the translation is not scaled: x = 2 at scale 3 with a shift of
        // 10 gives 16.
        x *= m_fScale, y *= m_fScale, z *= m_fScale;
        if (m_pTransform)
        {
            const float* t = m_pTransform;
            const float p[3] = {x * t[0] + y * t[4] + z * t[8] + t[12], x * t[1] + y * t[5] + z * t[9] + t[13],
                                x * t[2] + y * t[6] + z * t[10] + t[14]};
            x = p[0], y = p[1], z = p[2];
        }
        out.insert(out.end(), {x, y, z});
    }
    // Takes no scale and no translation, and restores unit length because the matrix may stretch.
    // A direction the matrix squashes to nothing is passed on as it came in.
    void Direction(float x, float y, float z, std::vector<float>& out) const
    {
        if (m_pTransform)
        {
            const float* t = m_pTransform;
            const float d[3] = {x * t[0] + y * t[4] + z * t[8], x * t[1] + y * t[5] + z * t[9],
                                x * t[2] + y * t[6] + z * t[10]};
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (len > 1e-12f)
                x = d[0] / len, y = d[1] / len, z = d[2] / len;
        }
        out.insert(out.end(), {x, y, z});
    }
};

// Appends one vertex's wind data, so it must be called once for each vertex to keep the arrays in
// step. matrices must be at least 1, which SetNumWindMatrices ensures for counts set through it.
// With 4 matrices, index 5 wraps to 1; a height of 1 gives weights 0.5 and 0.25.
void Wind(CSpeedTreeRT::SIndexed& g, int matrices, uint32_t a, uint32_t b, float height)
{
    const float h = std::clamp(height, 0.f, 1.f);
    g.m_vWindMatrixIndex[0].push_back((uint8_t)(a % (uint32_t)matrices));
    g.m_vWindMatrixIndex[1].push_back((uint8_t)(b % (uint32_t)matrices));
    g.m_vWindWeight[0].push_back(0.5f * h);
    g.m_vWindWeight[1].push_back(0.25f * h);
}

// Joins bands of strip indices into one strip, repeating the last index of one band and the
// first of the next between them.
void Join(std::vector<uint16_t>& strip, const std::vector<uint16_t>& band)
{
    // The repeated indices form triangles without area, which draw nothing. Joining 4 5 6 7 to 0 1
    // 2 3 gives 0 1 2 3 3 4 4 5 6 7. The bands built here have an even number of indices, so each
    // one starts at an even place and keeps its winding.
    if (!strip.empty() && !band.empty())
        strip.insert(strip.end(), {strip.back(), band.front()});
    strip.insert(strip.end(), band.begin(), band.end());
}

// Builds the trunk as one tapering tube for each detail level. The levels share one set of vertex
// arrays, and each has its own list of strips.
void BuildBranches(const tfSptModel& m, const Placer& p, int matrices, CSpeedTreeRT::SIndexed& g)
{
    g.m_fFadeValue = m.m_afFade[0];
    const size_t levels = m.m_vBranchLevels.size();
    for (size_t level = 0; level < levels; ++level)
    {
        const tfSptModel::Branch& b = m.m_vBranchLevels[level];
        // First vertex of this level; the strip indices below are offset by it. It must be read
        // before the level adds vertices.
        const uint32_t base = g.GetNumVertices();
        for (int j = 0; j <= b.m_nRings; ++j)
        {
            const float t = (float)j / (float)b.m_nRings;
            // Radius between base and top by height: base 1, top 0.2 and t = 0.5 give 0.6.
            const float r = m.m_fTrunkBase + (m.m_fTrunkTop - m.m_fTrunkBase) * t;
            // Runs to m_nSides inclusive: the last vertex lies on the first but has texture
            // coordinate 1 instead of 0, so the texture closes without a smear. 4 rings and 6
            // sides give 5 * 7 = 35 vertices.
            for (int k = 0; k <= b.m_nSides; ++k)
            {
                const float a = 2.f * k_Pi * (float)k / (float)b.m_nSides;
                const float c = std::cos(a), s = std::sin(a);
                p.Point(r * c, r * s, m.m_fSize * t, g.m_vCoords);
                p.Direction(c, s, 0.f, g.m_vNormals);
                p.Direction(-s, c, 0.f, g.m_vTangents);
                g.m_vTexCoords0.insert(g.m_vTexCoords0.end(), {(float)k / (float)b.m_nSides, 4.f * t});
                g.m_vTexCoords1.insert(g.m_vTexCoords1.end(), {(float)k / (float)b.m_nSides, t});
                // Spreads the levels over 0 to 1, so three levels get 0, 0.5 and 1. A single level
                // gets 0, which also avoids a division by zero.
                g.m_vFadeHints.push_back(levels > 1 ? (float)level / (float)(levels - 1) : 0.f);
                Wind(g, matrices, (uint32_t)j, (uint32_t)(j + k), t);
            }
        }
        // The ring bands shared out over the strips, in order.
        std::vector<std::vector<uint16_t>> strips((size_t)b.m_nStrips);
        for (int j = 0; j < b.m_nRings && b.m_nStrips > 0; ++j)
        {
            // One ring band, alternating between ring j and the ring above it.
            std::vector<uint16_t> band;
            for (int k = 0; k <= b.m_nSides; ++k)
                band.insert(band.end(), {(uint16_t)(base + (uint32_t)(j * (b.m_nSides + 1) + k)),
                                         (uint16_t)(base + (uint32_t)((j + 1) * (b.m_nSides + 1) + k))});
            // Integer division spreads the bands evenly: with 5 bands and 2 strips, bands 0 to 2
            // go to strip 0 and bands 3 and 4 to strip 1. With more strips than bands some strips
            // stay empty.
            Join(strips[(size_t)(j * b.m_nStrips / b.m_nRings)], band);
        }
        g.m_vLodStrips.push_back(std::move(strips));
    }
}

// Builds each frond level as upright quads that radiate from the trunk axis, evenly turned around
// it. All blades of a level end up in one strip.
void BuildFronds(const tfSptModel& m, const Placer& p, int matrices, CSpeedTreeRT::SIndexed& g)
{
    g.m_fFadeValue = m.m_afFade[1];
    const size_t levels = m.m_vFrondLevels.size();
    // Centres the blades on the crown: a crown height of 8 and a frond height of 2 put them
    // between 7 and 9.
    const float z0 = m.m_fCrownHeight - 0.5f * m.m_fFrondHeight;
    for (size_t level = 0; level < levels; ++level)
    {
        const int blades = m.m_vFrondLevels[level];
        // A level without blades gets an empty strip list but is still added below, so positions
        // in m_vLodStrips keep matching the level numbers.
        std::vector<std::vector<uint16_t>> strips(blades > 0 ? 1 : 0);
        for (int i = 0; i < blades; ++i)
        {
            const float a = 2.f * k_Pi * (float)i / (float)blades;
            const float c = std::cos(a), s = std::sin(a);
            const uint32_t base = g.GetNumVertices();
            // Inner bottom, inner top, outer bottom, outer top.
            for (int v = 0; v < 4; ++v)
            {
                // The two bits of v pick the corner: v >= 2 is the outer edge and an odd v the
                // upper one, so v = 3 is outer top.
                const float out = (v >= 2) ? m.m_fFrondWidth : 0.f, up = (v & 1) ? m.m_fFrondHeight : 0.f;
                p.Point(out * c, out * s, z0 + up, g.m_vCoords);
                p.Direction(-s, c, 0.f, g.m_vNormals);
                p.Direction(c, s, 0.f, g.m_vTangents);
                g.m_vTexCoords0.insert(g.m_vTexCoords0.end(), {(v >= 2) ? 1.f : 0.f, (v & 1) ? 0.f : 1.f});
                g.m_vTexCoords1.insert(g.m_vTexCoords1.end(), {(v >= 2) ? 1.f : 0.f, (v & 1) ? 0.f : 1.f});
                g.m_vFadeHints.push_back(levels > 1 ? (float)level / (float)(levels - 1) : 0.f);
                // The outer edge gets full wind and the inner edge 0.3 of it, so the blades swing
                // mainly at their tips.
                Wind(g, matrices, (uint32_t)i, (uint32_t)(i + v), (v >= 2) ? 1.f : 0.3f);
            }
            Join(strips[0], {(uint16_t)base, (uint16_t)(base + 1), (uint16_t)(base + 2), (uint16_t)(base + 3)});
        }
        g.m_vLodStrips.push_back(std::move(strips));
    }
}

// Copies the model's leaf map and scales its cards. Leaf cards are sized here and not by the
// Placer, which handles the leaf centres alone.
void BuildLeafMap(const tfSptModel& m, float scale, std::vector<CSpeedTreeRT::SLeafMapEntry>& map)
{
    map = m.m_vLeafMap;
    for (CSpeedTreeRT::SLeafMapEntry& e : map)
    {
        e.m_fWidth *= scale, e.m_fHeight *= scale;
        // Cards face +z in their frame, corners bent slightly outwards.
        const float bend[4][2] = {{0.2f, 0.2f}, {-0.2f, 0.2f}, {-0.2f, -0.2f}, {0.2f, -0.2f}};
        for (int c = 0; c < 4; ++c)
        {
            // Length of (bend x, bend y, 1): a bend of 0.2 both ways gives about 1.039 and a
            // normal of about (0.192, 0.192, 0.962).
            const float len = std::sqrt(1.f + bend[c][0] * bend[c][0] + bend[c][1] * bend[c][1]);
            const float n[3] = {bend[c][0] / len, bend[c][1] / len, 1.f / len};
            std::memcpy(&e.m_afCornerNormals[c * 3], n, sizeof(n));
            const float t[3] = {1.f, 0.f, 0.f};
            std::memcpy(&e.m_afCornerTangents[c * 3], t, sizeof(t));
        }
        if (!e.m_bHasMesh)
            continue;
        // A diamond bent along its length: right, top, left, bottom.
        const float w = 0.5f * e.m_fWidth, h = 0.5f * e.m_fHeight;
        // Built from the size that was scaled above, so the scale must not be applied to it again.
        // The top and bottom points are lifted by a tenth of the half height.
        e.m_vMeshCoords = {w, 0.f, 0.f, 0.f, h, 0.1f * h, -w, 0.f, 0.f, 0.f, -h, 0.1f * h};
        e.m_vMeshNormals = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f};
        e.m_vMeshTangents = {1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f};
        const float* tc = e.m_afTexCoords; // right top, left top, left bottom, right bottom
        // The diamond's points lie at the middles of the card's edges, so they take the middle of
        // the texture rectangle in u or v. With u from 0 to 0.5, top and bottom use 0.25.
        const float mu = 0.5f * (tc[0] + tc[2]), mv = 0.5f * (tc[1] + tc[5]);
        e.m_vMeshTexCoords = {tc[0], mv, mu, tc[1], tc[2], mv, mu, tc[5]};
        e.m_vMeshIndices = {0, 1, 2, 0, 2, 3};
    }
}

// Spreads each level's leaves over a sphere around the crown centre. The result depends on the
// seed and the model alone, so the same seed gives the same tree. The leaf map must not be empty
// when a level has leaves, since the map index is taken modulo its size.
void BuildLeaves(const tfSptModel& m, const Placer& p, int matrices, unsigned int seed,
                 std::vector<CSpeedTreeRT::SLeafLevel>& out)
{
    // The seed turns the whole spiral: 250 gives a quarter turn, and so does 1250, because only
    // the last three digits count.
    const float phase = (float)(seed % 1000u) * 0.001f * 2.f * k_Pi;
    for (const tfSptModel::Leaves& level : m.m_vLeafLevels)
    {
        CSpeedTreeRT::SLeafLevel l;
        l.m_afAngleScalars[0] = level.m_afAngleScalars[0];
        l.m_afAngleScalars[1] = level.m_afAngleScalars[1];
        for (int i = 0; i < level.m_nCount; ++i)
        {
            // A spiral over the crown's sphere.
            const float y = 1.f - 2.f * ((float)i + 0.5f) / (float)level.m_nCount;
            // Radius of the circle at that height, which makes the normal unit length. The max
            // keeps rounding from handing sqrt a negative number.
            const float r = std::sqrt(std::max(0.f, 1.f - y * y));
            const float a = (float)i * 2.39996323f + phase;
            const float n[3] = {r * std::cos(a), r * std::sin(a), y};
            CSpeedTreeRT::SLeaf leaf;
            // Collects nine floats in call order: centre, normal, tangent. The offsets 0, 3 and 6
            // in the copies below rely on that order.
            std::vector<float> v;
            p.Point(m.m_fCrownRadius * n[0], m.m_fCrownRadius * n[1], m.m_fCrownHeight + m.m_fCrownRadius * n[2], v);
            p.Direction(n[0], n[1], n[2], v);
            p.Direction(-std::sin(a), std::cos(a), 0.f, v);
            std::memcpy(leaf.m_afCentre, &v[0], sizeof(leaf.m_afCentre));
            std::memcpy(leaf.m_afNormal, &v[3], sizeof(leaf.m_afNormal));
            std::memcpy(leaf.m_afTangent, &v[6], sizeof(leaf.m_afTangent));
            const float* nn = leaf.m_afNormal;
            const float* tt = leaf.m_afTangent;
            // Cross product of the placed normal and tangent, taken after the transform so that it
            // fits both.
            const float b[3] = {nn[1] * tt[2] - nn[2] * tt[1], nn[2] * tt[0] - nn[0] * tt[2],
                                nn[0] * tt[1] - nn[1] * tt[0]};
            std::memcpy(leaf.m_afBinormal, b, sizeof(b));
            leaf.m_uMapIndex = (uint32_t)i % (uint32_t)m.m_vLeafMap.size();
            const float golden = (float)i * 0.618034f;
            // Keeps the fraction, so the scalar varies from leaf to leaf between 0.5 and 1: leaf 0
            // gets 0.5 and leaf 1 about 0.809.
            leaf.m_fScalar = 0.5f + 0.5f * (golden - std::floor(golden));
            leaf.m_auWindMatrixIndex[0] = (uint8_t)((uint32_t)i % (uint32_t)matrices);
            leaf.m_auWindMatrixIndex[1] = (uint8_t)((uint32_t)(i + 1) % (uint32_t)matrices);
            leaf.m_afWindWeight[0] = 0.5f;
            leaf.m_afWindWeight[1] = 0.3f;
            l.m_vLeaves.push_back(leaf);
        }
        out.push_back(std::move(l));
    }
}

// The box holds the three minimums first, then the three maximums.
void Grow(float box[6], const float* p, float margin)
{
    for (int i = 0; i < 3; ++i)
    {
        box[i] = std::min(box[i], p[i] - margin);
        box[3 + i] = std::max(box[3 + i], p[i] + margin);
    }
}

// A vector too short to have a direction becomes (1, 0), so callers get unit length for it as
// well.
void Normalise2(float& x, float& y)
{
    const float len = std::sqrt(x * x + y * y);
    if (len > 1e-12f)
        x /= len, y /= len;
    else
        x = 1.f, y = 0.f;
}
} // namespace

CSpeedTreeRT::CSpeedTreeRT() = default;
CSpeedTreeRT::~CSpeedTreeRT() = default;

// The former tree is dropped before parsing, so after a failed load the object holds neither a
// model nor geometry. A successful load needs a Compute before geometry can be fetched.
bool CSpeedTreeRT::LoadTree(const unsigned char* data, size_t length)
{
    m_pModel.reset();
    m_pGeometry.reset();
    m_bComputed = false;
    m_strError.clear();
    auto model = std::make_unique<tfSptModel>();
    if (!data || !tfSptParse(reinterpret_cast<const char*>(data), length, *model, m_strError))
    {
        if (m_strError.empty())
            m_strError = "no tree model bytes";
        return false;
    }
    m_pModel = std::move(model);
    return true;
}

// A refused count leaves the former one in force. The lower bound matters because Compute takes
// remainders by this number.
bool CSpeedTreeRT::SetNumWindMatrices(int count)
{
    if (count < 1 || count > 39)
        return false;
    m_nNumWindMatrices = count;
    return true;
}

void CSpeedTreeRT::SetTreeSize(float size, float variance)
{
    m_fSize = size;
    m_fSizeVariance = variance;
}

// Builds everything into a new SGeometry and swaps it in at the end. A null transform leaves the
// tree at the origin.
bool CSpeedTreeRT::Compute(const float* transform, unsigned int seed, bool /*compositeStrips*/)
{
    if (!m_pModel)
    {
        m_strError = "no tree model loaded";
        return false;
    }
    const tfSptModel& m = *m_pModel;
    // A size of 0 or more is the wanted tree size: 20 for a model of size 10 gives scale 2. A
    // negative size keeps the model's own.
    const Placer p{transform, m_fSize >= 0.f ? m_fSize / m.m_fSize : 1.f};
    auto g = std::make_unique<SGeometry>();
    BuildBranches(m, p, m_nNumWindMatrices, g->m_sBranches);
    BuildFronds(m, p, m_nNumWindMatrices, g->m_sFronds);
    BuildLeafMap(m, p.m_fScale, g->m_vLeafMap);
    BuildLeaves(m, p, m_nNumWindMatrices, seed, g->m_vLeafLevels);

    // The box of everything placed, leaves grown by their largest half-size.
    float box[6] = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
    for (const SIndexed* part : {&g->m_sBranches, &g->m_sFronds})
        for (size_t i = 0; i + 2 < part->m_vCoords.size(); i += 3)
            Grow(box, &part->m_vCoords[i], 0.f);
    for (const SLeafLevel& level : g->m_vLeafLevels)
        for (const SLeaf& leaf : level.m_vLeaves)
        {
            const SLeafMapEntry& e = g->m_vLeafMap[leaf.m_uMapIndex];
            // The centre grows by half the longer card side in all directions, which covers the
            // card however it is turned about its centre within its plane.
            Grow(box, leaf.m_afCentre, 0.5f * std::max(e.m_fWidth, e.m_fHeight));
        }
    // Still inverted means that no point was added; the box then becomes all zeros.
    if (box[0] > box[3])
        std::fill(box, box + 6, 0.f);
    std::memcpy(m_afBox, box, sizeof(box));

    SBillboard& bb = g->m_sBillboard;
    bb.m_b360Present = m.m_b360;
    bb.m_bHorzPresent = m.m_bHorz;
    // The wider of the two ground extents, so the billboard covers the tree from either side.
    bb.m_fWidth = std::max(box[3] - box[0], box[4] - box[1]);
    bb.m_fHeight = box[5] - box[2];
    if (m.m_b360)
    {
        bb.m_nNumImages = m.m_nImages;
        const float* r = m.m_af360Rect;
        for (int i = 0; i < m.m_nImages; ++i)
        {
            // Each image is an equal slice of the rectangle: with four images across 0 to 1, image
            // 1 runs from 0.25 to 0.5. Corners are stored right top, left top, left bottom, right
            // bottom.
            const float u0 = r[0] + (r[2] - r[0]) * (float)i / (float)m.m_nImages;
            const float u1 = r[0] + (r[2] - r[0]) * (float)(i + 1) / (float)m.m_nImages;
            bb.m_v360TexCoords.insert(bb.m_v360TexCoords.end(), {u1, r[1], u0, r[1], u0, r[3], u1, r[3]});
        }
    }
    if (m.m_bHorz)
    {
        // The flat billboard lies halfway up the box. Its corners start at the largest x and y and
        // follow the same order as its texture coordinates below.
        const float z = 0.5f * (box[2] + box[5]);
        const float c[12] = {box[3], box[4], z, box[0], box[4], z, box[0], box[1], z, box[3], box[1], z};
        std::memcpy(bb.m_afHorzCoords, c, sizeof(c));
        const float* r = m.m_afHorzRect;
        const float t[8] = {r[2], r[1], r[0], r[1], r[0], r[3], r[2], r[3]};
        std::memcpy(bb.m_afHorzTexCoords, t, sizeof(t));
    }
    m_pGeometry = std::move(g);
    m_bComputed = true;
    return true;
}

void CSpeedTreeRT::SetDropToBillboard(bool on) { s_bDropToBillboard = on; }
void CSpeedTreeRT::SetTextureFlip(bool on) { s_bTextureFlip = on; }
bool CSpeedTreeRT::GetTextureFlip() { return s_bTextureFlip; }
void CSpeedTreeRT::SetHorzBillboardFadeAngles(float start, float end)
{
    if (!std::isfinite(start) || !std::isfinite(end))
        return;
    // Sorted here, so start never exceeds end and the range used in GetHorzBillboardFadeValue
    // cannot be negative. A call with (60, 30) stores 30 and 60.
    s_fHorzFadeStart = std::min(start, end);
    s_fHorzFadeEnd = std::max(start, end);
}
bool CSpeedTreeRT::GetDropToBillboard() { return s_bDropToBillboard; }

void CSpeedTreeRT::GetBranchMaterial(SMaterial& out) const { out = m_pModel ? m_pModel->m_aMaterials[0] : SMaterial(); }
void CSpeedTreeRT::GetFrondMaterial(SMaterial& out) const { out = m_pModel ? m_pModel->m_aMaterials[1] : SMaterial(); }
void CSpeedTreeRT::GetLeafMaterial(SMaterial& out) const { out = m_pModel ? m_pModel->m_aMaterials[2] : SMaterial(); }
void CSpeedTreeRT::GetLightShaderParams(float out[8]) const
{
    const tfSptModel defaults;
    std::memcpy(out, m_pModel ? m_pModel->m_afLight : defaults.m_afLight, 8 * sizeof(float));
}

// Parts outside the mask are left as they are in out. Parts inside it come out empty when there is
// no computed geometry.
void CSpeedTreeRT::GetGeometry(SGeometry& out, uint32_t mask) const
{
    const SGeometry empty;
    const SGeometry& g = m_pGeometry ? *m_pGeometry : empty;
    if (mask & BranchGeometry)
        out.m_sBranches = g.m_sBranches;
    if (mask & FrondGeometry)
        out.m_sFronds = g.m_sFronds;
    if (mask & LeafGeometry)
    {
        out.m_vLeafLevels = g.m_vLeafLevels;
        out.m_vLeafMap = g.m_vLeafMap;
    }
    if (mask & BillboardGeometry)
        out.m_sBillboard = g.m_sBillboard;
}

// Counted from the model, so the number is known before Compute and does not change when the
// geometry is deleted.
int CSpeedTreeRT::GetNumBranchLodLevels() const { return m_pModel ? (int)m_pModel->m_vBranchLevels.size() : 0; }
int CSpeedTreeRT::GetNumFrondLodLevels() const { return m_pModel ? (int)m_pModel->m_vFrondLevels.size() : 0; }
int CSpeedTreeRT::GetNumLeafLodLevels() const { return m_pModel ? (int)m_pModel->m_vLeafLevels.size() : 0; }

void CSpeedTreeRT::UpdateBillboardGeometry(SGeometry& geometry) const
{
    // The 360-degree images are chosen by the shader from the camera angles; the stand-in's
    // billboard quad itself does not depend on the camera.
    (void)geometry;
}

void CSpeedTreeRT::GetMapBank(SMapBank& out) const { out = m_pModel ? m_pModel->m_Maps : SMapBank(); }

void CSpeedTreeRT::GetBoundingBox(float out[6]) const { std::memcpy(out, m_afBox, sizeof(m_afBox)); }

void CSpeedTreeRT::DeleteBranchGeometry()
{
    // Frees this part alone. The bounding box and the billboards were worked out in Compute and
    // stay valid.
    if (m_pGeometry)
        m_pGeometry->m_sBranches = SIndexed();
}
void CSpeedTreeRT::DeleteFrondGeometry()
{
    if (m_pGeometry)
        m_pGeometry->m_sFronds = SIndexed();
}
void CSpeedTreeRT::DeleteLeafGeometry()
{
    if (m_pGeometry)
    {
        m_pGeometry->m_vLeafLevels.clear();
        m_pGeometry->m_vLeafMap.clear();
    }
}
void CSpeedTreeRT::DeleteTransientData()
{
    // The billboards stay: LOD values and billboard lighting read them after the build.
}

bool CSpeedTreeRT::Has360Billboard() const { return m_pGeometry && m_pGeometry->m_sBillboard.m_b360Present; }
bool CSpeedTreeRT::HasHorzBillboard() const { return m_pGeometry && m_pGeometry->m_sBillboard.m_bHorzPresent; }

namespace
{
// The level a LOD value falls in and how far it has faded towards the next.
void Level(float lod, int levels, int& level, float& fraction)
{
    if (levels <= 0)
    {
        level = 0, fraction = 0.f;
        return;
    }
    const float t = (1.f - lod) * (float)levels;
    level = std::min((int)t, levels - 1);
    fraction = std::clamp(t - (float)level, 0.f, 1.f);
    if (level == levels - 1)
        fraction = 0.f; // the last level does not fade out
}
} // namespace

// Works from a LOD value of 1 for full detail down to 0. Branch and frond levels change one at a
// time, while leaves can report two levels that cross over.
void CSpeedTreeRT::GetLodValues(SLodValues& out, float lodValue) const
{
    // NaN and infinities of either sign count as 0, the farthest value.
    const float lod = std::isfinite(lodValue) ? std::clamp(lodValue, 0.f, 1.f) : 0.f;
    out = SLodValues();
    // Read from the geometry and not the model, so this is false until Compute has run.
    const bool billboards = Has360Billboard() || HasHorzBillboard();
    if (billboards)
        out.m_fBillboardFadeOut = lod < k_BillboardZone ? 1.f - lod / k_BillboardZone : 0.f;
    // At the very end of the range the solid tree is switched off altogether, but only if there is
    // a billboard to take its place.
    if (billboards && s_bDropToBillboard && lod <= 0.f)
    {
        out.m_nBranchLodLevel = out.m_nFrondLodLevel = -1;
        out.m_anLeafLodLevels[0] = out.m_anLeafLodLevels[1] = -1;
        out.m_fBranchAlphaTestValue = out.m_fFrondAlphaTestValue = k_AlphaGone;
        out.m_afLeafAlphaTestValues[0] = out.m_afLeafAlphaTestValues[1] = k_AlphaGone;
        return;
    }
    float f = 0.f;
    Level(lod, GetNumBranchLodLevels(), out.m_nBranchLodLevel, f);
    // A higher alpha-test value lets fewer pixels pass: f = 0.5 gives 84 + 0.5 * 171 = 169.5.
    out.m_fBranchAlphaTestValue = k_AlphaShown + f * (k_AlphaGone - k_AlphaShown);
    Level(lod, GetNumFrondLodLevels(), out.m_nFrondLodLevel, f);
    out.m_fFrondAlphaTestValue = k_AlphaShown + f * (k_AlphaGone - k_AlphaShown);
    const int leafLevels = GetNumLeafLodLevels();
    if (leafLevels <= 0)
    {
        out.m_anLeafLodLevels[0] = out.m_anLeafLodLevels[1] = -1;
        return;
    }
    // Leaf fading starts from f as computed here; the fractions for branches and fronds have been
    // used up above.
    int level = 0;
    Level(lod, leafLevels, level, f);
    out.m_anLeafLodLevels[0] = level;
    out.m_afLeafAlphaTestValues[0] = k_AlphaShown + f * (k_AlphaGone - k_AlphaShown);
    // The next level fades in while this one fades out.
    out.m_anLeafLodLevels[1] = f > 0.f && level + 1 < leafLevels ? level + 1 : -1;
    // Runs opposite to the first value: both are 169.5 at f = 0.5, and with f = 0 this one is 255,
    // fully faded.
    out.m_afLeafAlphaTestValues[1] = k_AlphaGone - f * (k_AlphaGone - k_AlphaShown);
}

// Rises from 0 to 1 as the camera tilts up or down: with fade angles 30 and 60, a pitch of -45
// degrees gives 0.5.
float CSpeedTreeRT::GetHorzBillboardFadeValue() const
{
    if (!HasHorzBillboard())
        return 0.f;
    float azimuth = 0.f, pitch = 0.f;
    GetCameraAngles(azimuth, pitch);
    const float range = s_fHorzFadeEnd - s_fHorzFadeStart;
    // Equal angles leave nothing to divide by, so the fade becomes a step at that angle.
    if (range <= 0.f)
        return std::fabs(pitch) >= s_fHorzFadeEnd ? 1.f : 0.f;
    return std::clamp((std::fabs(pitch) - s_fHorzFadeStart) / range, 0.f, 1.f);
}

void CSpeedTreeRT::UpdateBillboardLighting(SBillboardLighting& out) const
{
    // Every corner faces the camera across the ground, its normal bent out by a quarter of the
    // tangent on the left and right corners.
    float nx = -s_afCameraDir[0], ny = -s_afCameraDir[1];
    // Looking straight up or down leaves no ground direction; Normalise2 then supplies (1, 0).
    Normalise2(nx, ny);
    // The normal turned by a quarter circle on the ground, pointing sideways along the billboard.
    const float tx = -ny, ty = nx;
    const float side[4] = {0.25f, -0.25f, -0.25f, 0.25f};
    for (int c = 0; c < 4; ++c)
    {
        // A camera looking along +x gives the base normal (-1, 0); corner 0 is bent to (-1,
        // -0.25), which is about (-0.970, -0.243) at unit length.
        float x = nx + side[c] * tx, y = ny + side[c] * ty;
        Normalise2(x, y);
        const float n[3] = {x, y, 0.f}, b[3] = {0.f, 0.f, 1.f}, t[3] = {-y, x, 0.f};
        std::memcpy(&out.m_afNormals[c * 3], n, sizeof(n));
        std::memcpy(&out.m_afBinormals[c * 3], b, sizeof(b));
        std::memcpy(&out.m_afTangents[c * 3], t, sizeof(t));
    }
}

// Sets the camera for all trees. The position is always taken, but a zero or non-finite direction
// leaves the former one in place.
void CSpeedTreeRT::SetCamera(const float position[3], const float direction[3])
{
    std::memcpy(s_afCameraPos, position, sizeof(s_afCameraPos));
    const float len =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (len > 1e-12f && std::isfinite(len))
        for (int i = 0; i < 3; ++i)
            s_afCameraDir[i] = direction[i] / len;
}

void CSpeedTreeRT::GetCamera(float position[3], float direction[3])
{
    std::memcpy(position, s_afCameraPos, sizeof(s_afCameraPos));
    std::memcpy(direction, s_afCameraDir, sizeof(s_afCameraDir));
}

// Both angles are in degrees. A direction along +y gives azimuth 90 and pitch 0, and one straight
// up gives pitch 90.
void CSpeedTreeRT::GetCameraAngles(float& azimuth, float& pitch)
{
    const float* d = s_afCameraDir;
    azimuth = std::atan2(d[1], d[0]) * 180.f / k_Pi;
    // The clamp catches a z that rounding has pushed just past 1, where asin would give NaN.
    pitch = std::asin(std::clamp(d[2], -1.f, 1.f)) * 180.f / k_Pi;
}
