/*
 * Turns a tree file into GPU buffers, textures and an effect that the instances of one model
 * share. Load reads and computes the tree through CSpeedTreeRT, and the Build functions pack each
 * kind of geometry into interleaved vertices with one draw range per level of detail. The vertex
 * layouts, the declarations and the wind packing have to agree with each other and with the macros
 * given to the effect. When drawing, a pass is selected by name first and its parameters are set
 * on the same effect. Camera angles and direction come from the static state of CSpeedTreeRT, so
 * they must be current before leaf or billboard parameters are set.
 */
#include "stBaseTree.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "SpeedWind.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mmMatrix44.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStringUtils.h"
#include "shdFXMacro.h"

using namespace WrapperDx11;

namespace
{
constexpr const char* k_Module = "GAMEGRAPHICS";
constexpr f32 k_Pi = 3.14159265358979f;
constexpr f32 k_DegToRad = 0.017453292f;
// The corner sequence of a quad drawn as a triangle list.
constexpr u32 k_QuadCorners[6] = {0, 1, 2, 0, 2, 3};
// Stream 1 of the billboards: TEXCOORD2 float3 and TEXCOORD3 float4.
constexpr u32 k_BillboardInstanceStride = 7 * sizeof(f32);

// Builds a declaration for stream 0 from type and usage pairs, in the order the floats are packed.
// Each usage counts its own semantic index: the leaf cards' list becomes POSITION0, NORMAL0 and
// TEXCOORD0 to TEXCOORD3. A usage that is neither texture coordinate nor normal counts as
// position.
oxRefPtr<VertexDeclaration> MakeDeclaration(std::initializer_list<std::pair<u32, u32>> elements)
{
    oxRefPtr<VertexDeclaration> d(OX_NEW(2) VertexDeclaration());
    u32 texcoord = 0, position = 0, normal = 0;
    for (const auto& [type, usage] : elements)
    {
        u32& index = usage == VertexUsage_TEXCOORD ? texcoord : usage == VertexUsage_NORMAL ? normal : position;
        d->AddStreamElement(0, type, usage, index++, false);
    }
    return d;
}

void Push(std::vector<f32>& out, std::initializer_list<f32> values) { out.insert(out.end(), values); }
} // namespace

stBaseTree::stBaseTree() = default;

// Release drops only the shader, the run-time tree and the draw ranges, so buffers, declarations
// and textures are let go here one by one.
stBaseTree::~stBaseTree()
{
    Release();
    for (Geometry& g : m_aGeometry)
        g = Geometry();
    m_pBillboardDeclaration = oxRefPtr<VertexDeclaration>();
    m_pVertQuad.reset();
    m_pHorzQuad.reset();
    m_pVertInstances.reset();
    m_pHorzInstances.reset();
    for (boost::shared_ptr<Texture>& t : m_apTextures)
        t.reset();
}

// Sorts a tree by its path, ignoring case and the direction of slashes. The forest test comes
// first and wins: "Trees\Forest\B_Oak.spt" becomes "trees/forest/b_oak.spt" and is a forest tree
// although "/b_" matches as well. A null path gives the OTHER kind.
stETreeKind stBaseTree::s_GetKind(const char* path)
{
    std::string p(path ? path : "");
    // The cast to unsigned char matters, since tolower is undefined for negative values and a
    // plain char above 127 may be one.
    for (char& c : p)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    if (p.find("/forest") != std::string::npos)
        return stETreeKind_FOREST;
    if (p.find("/bushes_") != std::string::npos || p.find("/b_") != std::string::npos)
        return stETreeKind_BUSH;
    return stETreeKind_OTHER;
}

bool stBaseTree::Load(const oxString& path, f32 size, u32 seed, CSpeedWind* wind)
{
    m_Path = path;
    m_UniPath = oxStringUtil::ToWide(path);
    // Has to be set before Build, which packs the wind matrix count into the vertices.
    m_pWind = wind;
    m_eKind = s_GetKind(path.c_str());
    Build(seed, size);
    if (m_bLoaded)
        CreateEffect();
    return m_bLoaded;
}

// Packs a wind matrix index and its weight into one float. The index is spread over ten steps and
// cut to a whole number, then the compressed weight is added: with 4 matrices the indices 0 to 3
// give 0, 2, 5 and 7. Without wind the divisor is 1, and the lower bound of 1 also prevents a
// division by zero.
f32 stBaseTree::WindValue(u8 index, f32 weight) const
{
    const u32 matrices = m_pWind ? (u32)m_pWind->GetNumWindMatrices() : 1u;
    return std::trunc((f32)index * 10.f / (f32)std::max(matrices, 1u)) + weight * s_fWindWeightCompression;
}

// Runs the whole chain from file to buffers. Each early return leaves m_bLoaded false, which Load
// returns to its caller and which keeps it from creating an effect.
bool stBaseTree::Build(u32 seed, f32 size)
{
    Release();
    m_uSeed = seed;
    m_fSize = size;
    m_bLoaded = false;
    // A tree built again keeps nothing of its last build: a build that fails leaves no buffers,
    // textures or billboards behind.
    for (Geometry& g : m_aGeometry)
        g = Geometry();
    m_bVertBillboard = m_bHorzBillboard = false;
    m_pVertQuad.reset();
    m_pHorzQuad.reset();
    m_pVertInstances.reset();
    m_pHorzInstances.reset();
    for (boost::shared_ptr<Texture>& t : m_apTextures)
        t.reset();

    m_pSpeedTree = std::make_unique<CSpeedTreeRT>();
    // The same count WindValue divides by, including the fallback of 1 without wind; the two must
    // stay equal.
    const int windMatrices = m_pWind ? m_pWind->GetNumWindMatrices() : 1;
    m_pSpeedTree->SetNumWindMatrices(windMatrices);

    // Checked before the file is opened, so a path leading out of the data folder is never read.
    if (!oxIsConfinedPath(m_Path.c_str()))
    {
        OX_ERROR(k_Module, "[stBaseTree] tree path \"%s\" is not a relative path below the data folder",
                 m_Path.c_str());
        return false;
    }
    std::string bytes;
    if (!oxFileFunc::ReadWholeFile(m_Path, 0, bytes))
    {
        OX_ERROR(k_Module, "[stBaseTree] cannot read the tree \"%s\"", m_Path.c_str());
        return false;
    }
    if (!m_pSpeedTree->LoadTree(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
    {
        OX_ERROR(k_Module, "[stBaseTree] the tree \"%s\" is malformed: %s", m_Path.c_str(),
                 m_pSpeedTree->GetCurrentError());
        return false;
    }
    m_pSpeedTree->SetBranchLightingMethod(0);
    m_pSpeedTree->SetLeafLightingMethod(0);
    m_pSpeedTree->SetFrondLightingMethod(0);
    m_pSpeedTree->SetBranchWindMethod(0);
    m_pSpeedTree->SetLeafWindMethod(0);
    m_pSpeedTree->SetFrondWindMethod(0);
    // A negative size skips this call, and the tree keeps the size it was loaded with.
    if (size >= 0.f)
        m_pSpeedTree->SetTreeSize(size, 0.f);
    if (!m_pSpeedTree->Compute(nullptr, seed, true))
    {
        OX_ERROR(k_Module, "[stBaseTree] the tree \"%s\" cannot be computed: %s", m_Path.c_str(),
                 m_pSpeedTree->GetCurrentError());
        return false;
    }
    m_pSpeedTree->SetLeafRockingState(true);
    // Called on the class and not on this tree, so the setting holds for all trees.
    CSpeedTreeRT::SetDropToBillboard(true);

    m_pSpeedTree->GetBranchMaterial(m_aMaterials[0]);
    m_pSpeedTree->GetFrondMaterial(m_aMaterials[1]);
    m_pSpeedTree->GetLeafMaterial(m_aMaterials[2]);
    // Must come before the diffuse scaling below and before BuildBillboards, which writes several
    // of these light values into the billboard vertices.
    m_pSpeedTree->GetLightShaderParams(m_afLight);
    for (CSpeedTreeRT::SMaterial& m : m_aMaterials)
        for (f32& v : m.m_afDiffuse)
            v *= m_afLight[4];

    // One structure is refilled for each kind of geometry, so each builder has to run before the
    // next GetGeometry call. Leaf cards and leaf meshes are both taken from the one leaf query.
    CSpeedTreeRT::SGeometry g;
    m_pSpeedTree->GetGeometry(g, CSpeedTreeRT::BranchGeometry);
    BuildStrips(stEGeometry_BRANCHES, g.m_sBranches);
    // The fade value is taken only when the buffers were made; otherwise the member stays as it
    // was.
    if (m_aGeometry[stEGeometry_BRANCHES].m_bPresent)
        m_fBranchFade = g.m_sBranches.m_fFadeValue;
    m_pSpeedTree->GetGeometry(g, CSpeedTreeRT::FrondGeometry);
    BuildStrips(stEGeometry_FRONDS, g.m_sFronds);
    if (m_aGeometry[stEGeometry_FRONDS].m_bPresent)
        m_fFrondFade = g.m_sFronds.m_fFadeValue;
    m_pSpeedTree->GetGeometry(g, CSpeedTreeRT::LeafGeometry);
    BuildLeafCards(g);
    BuildLeafMeshes(g);
    m_pSpeedTree->GetGeometry(g, CSpeedTreeRT::BillboardGeometry);
    BuildBillboards(g);
    LoadTextures();

    m_pSpeedTree->GetBoundingBox(m_afBox);
    std::memcpy(m_afBoxCopy, m_afBox, sizeof(m_afBox));
    // The box holds its minimum in the first three values and its maximum in the last three. The
    // sphere is centred in the box and reaches its corners: a box from (-1, -1, 0) to (1, 1, 4)
    // gives the centre (0, 0, 2) and a radius of about 2.45.
    m_SphereCentre =
        P3f((m_afBox[0] + m_afBox[3]) * 0.5f, (m_afBox[1] + m_afBox[4]) * 0.5f, (m_afBox[2] + m_afBox[5]) * 0.5f);
    const f32 dx = m_SphereCentre.x - m_afBox[0], dy = m_SphereCentre.y - m_afBox[1],
              dz = m_SphereCentre.z - m_afBox[2];
    m_fSphereRadius = std::sqrt(dx * dx + dy * dy + dz * dz);

    // The source geometry may go only now that all builders have run. The run-time tree itself
    // stays, because SetBillboardParams asks it for the billboard lighting.
    m_pSpeedTree->DeleteBranchGeometry();
    m_pSpeedTree->DeleteFrondGeometry();
    m_pSpeedTree->DeleteLeafGeometry();
    m_pSpeedTree->DeleteTransientData();
    // Reached even if a buffer could not be created. Such a part is only marked as not present, so
    // check m_bPresent for a single kind of geometry.
    m_bLoaded = true;
    return true;
}

// Drops the shader, so that GetEffect returns null and SelectPass returns -1 from here on. Vertex
// and index buffers and textures are kept; Build and the destructor clear those themselves.
void stBaseTree::Release()
{
    m_pShader.reset();
    m_pSpeedTree.reset();
    for (Geometry& g : m_aGeometry)
    {
        g.m_viFirst.clear();
        g.m_viCount.clear();
    }
    m_vf360Rects.clear();
}

// Fills one vertex buffer shared by all levels and one index buffer with the levels' strips behind
// each other. Branches take 16 floats a vertex and fronds 14, since only branches carry the second
// texture coordinates.
void stBaseTree::BuildStrips(stEGeometry kind, const CSpeedTreeRT::SIndexed& g)
{
    Geometry& out = m_aGeometry[kind];
    out = Geometry();
    const u32 vertices = g.GetNumVertices();
    u32 total = 0;
    // Only levels made of exactly one strip are counted, the same test as in the index loop below;
    // the two must match or the index buffer gets a wrong size.
    for (const auto& level : g.m_vLodStrips)
        if (level.size() == 1)
            total += (u32)level[0].size();
    if (vertices == 0 || total == 0)
        return;
    const bool branches = kind == stEGeometry_BRANCHES;
    std::vector<f32> data;
    data.reserve((size_t)vertices * (branches ? 16 : 14));
    for (u32 i = 0; i < vertices; ++i)
    {
        const f32* p = &g.m_vCoords[i * 3];
        const f32* n = &g.m_vNormals[i * 3];
        const f32* t = &g.m_vTangents[i * 3];
        const f32* uv = &g.m_vTexCoords0[i * 2];
        const f32* uv2 = &g.m_vTexCoords1[i * 2];
        const f32 w1 = WindValue(g.m_vWindMatrixIndex[0][i], g.m_vWindWeight[0][i]);
        const f32 w2 = WindValue(g.m_vWindMatrixIndex[1][i], g.m_vWindWeight[1][i]);
        // The second texture coordinates of a branch fill the fourth component of the position and
        // of the normal, which makes four full float4 elements. The order here must follow the
        // declarations further down.
        if (branches)
            Push(data, {p[0], p[1], p[2], uv2[0], n[0], n[1], n[2], uv2[1], uv[0], uv[1], w1, w2, t[0], t[1], t[2],
                        g.m_vFadeHints[i]});
        else
            Push(data, {p[0], p[1], p[2], n[0], n[1], n[2], uv[0], uv[1], w1, w2, t[0], t[1], t[2], g.m_vFadeHints[i]});
    }
    std::vector<u16> indices;
    indices.reserve(total);
    s32 first = 0;
    for (const auto& level : g.m_vLodStrips)
    {
        // A level without a single strip still gets an empty range, so that the lists stay indexed
        // by level. Strips of 30, none and 12 indices give the starts 0, 0, 30 and the counts 30,
        // 0, 12.
        if (level.size() != 1)
        {
            out.m_viFirst.push_back(0);
            out.m_viCount.push_back(0);
            continue;
        }
        out.m_viFirst.push_back(first);
        out.m_viCount.push_back((s32)level[0].size());
        first += (s32)level[0].size();
        indices.insert(indices.end(), level[0].begin(), level[0].end());
    }
    if (branches)
        out.m_pDeclaration = MakeDeclaration({{VertexType_FLOAT4, VertexUsage_POSITION},
                                              {VertexType_FLOAT4, VertexUsage_TEXCOORD},
                                              {VertexType_FLOAT4, VertexUsage_TEXCOORD},
                                              {VertexType_FLOAT4, VertexUsage_TEXCOORD}});
    else
        out.m_pDeclaration = MakeDeclaration({{VertexType_FLOAT3, VertexUsage_POSITION},
                                              {VertexType_FLOAT3, VertexUsage_TEXCOORD},
                                              {VertexType_FLOAT4, VertexUsage_TEXCOORD},
                                              {VertexType_FLOAT4, VertexUsage_TEXCOORD}});
    out.m_pVertices =
        VertexBuffer::s_Create(vertices, (branches ? 16 : 14) * sizeof(f32),
                               branches ? "vtx/SpeedTreeBranch" : "vtx/SpeedTreeFrond", data.data(), false, false);
    out.m_pIndices = IndexBuffer::s_Create(total, indices.data(), false, false, false);
    out.m_bPresent = out.m_pVertices && out.m_pIndices;
}

// Writes each leaf without a mesh as six vertices of 22 floats, with no index buffer. All six hold
// the same leaf centre and differ in the corner number and the corner's normal, tangent and
// texture coordinates, so the card's extent is not yet in the positions.
void stBaseTree::BuildLeafCards(const CSpeedTreeRT::SGeometry& g)
{
    Geometry& out = m_aGeometry[stEGeometry_LEAF_CARDS];
    out = Geometry();
    if (g.m_vLeafLevels.empty())
        return;
    // At least 1, because the leaf number is taken modulo this count below.
    const u32 angles = m_pWind ? (u32)std::max(m_pWind->GetNumLeafAngleMatrices(), 1) : 1u;
    // The values of the first level serve for all levels.
    m_afLeafAngleScalars[0] = g.m_vLeafLevels[0].m_afAngleScalars[0];
    m_afLeafAngleScalars[1] = g.m_vLeafLevels[0].m_afAngleScalars[1];
    std::vector<f32> data;
    s32 first = 0;
    for (const CSpeedTreeRT::SLeafLevel& level : g.m_vLeafLevels)
    {
        s32 cards = 0;
        for (size_t i = 0; i < level.m_vLeaves.size(); ++i)
        {
            const CSpeedTreeRT::SLeaf& leaf = level.m_vLeaves[i];
            const CSpeedTreeRT::SLeafMapEntry& e = g.m_vLeafMap[leaf.m_uMapIndex];
            // Leaves with a mesh belong to BuildLeafMeshes, which skips the others in turn, so a
            // leaf lands in exactly one of the two.
            if (e.m_bHasMesh)
                continue;
            ++cards;
            const f32 w1 = WindValue(leaf.m_auWindMatrixIndex[0], leaf.m_afWindWeight[0]);
            const f32 w2 = WindValue(leaf.m_auWindMatrixIndex[1], leaf.m_afWindWeight[1]);
            // Leaves take the angle matrices in turn: with 3 angles, five leaves get 0, 1, 2, 0,
            // 1. The number counts all leaves of the level, those with a mesh too.
            const f32 angleIndex = (f32)(i % angles);
            for (u32 corner : k_QuadCorners)
            {
                const f32* n = &e.m_afCornerNormals[corner * 3];
                const f32* t = &e.m_afCornerTangents[corner * 3];
                const f32* c = leaf.m_afCentre;
                // The pivot is moved so that 0 means the middle of the card (0.5 becomes 0), and
                // the angle offsets go from degrees to radians. The 22 values must keep the order
                // of the declaration below.
                Push(data, {c[0],
                            c[1],
                            c[2],
                            (f32)corner,
                            n[0],
                            n[1],
                            n[2],
                            e.m_afTexCoords[corner * 2],
                            e.m_afTexCoords[corner * 2 + 1],
                            w1,
                            w2,
                            e.m_fWidth,
                            e.m_fHeight,
                            e.m_afPivot[0] - 0.5f,
                            e.m_afPivot[1] - 0.5f,
                            e.m_afAngleOffsets[0] * k_DegToRad,
                            e.m_afAngleOffsets[1] * k_DegToRad,
                            angleIndex,
                            leaf.m_fScalar,
                            t[0],
                            t[1],
                            t[2]});
            }
        }
        // Ranges count vertices, not cards: levels of 10 and 4 cards start at 0 and 60 and hold 60
        // and 24 vertices.
        out.m_viFirst.push_back(first);
        out.m_viCount.push_back(6 * cards);
        first += 6 * cards;
    }
    // Without a single card the ranges collected so far are all empty, so they are thrown away and
    // the part stays absent.
    if (first == 0)
    {
        out = Geometry();
        return;
    }
    out.m_pDeclaration = MakeDeclaration({{VertexType_FLOAT4, VertexUsage_POSITION},
                                          {VertexType_FLOAT3, VertexUsage_NORMAL},
                                          {VertexType_FLOAT4, VertexUsage_TEXCOORD},
                                          {VertexType_FLOAT4, VertexUsage_TEXCOORD},
                                          {VertexType_FLOAT4, VertexUsage_TEXCOORD},
                                          {VertexType_FLOAT3, VertexUsage_TEXCOORD}});
    out.m_pVertices =
        VertexBuffer::s_Create((u32)first, 22 * sizeof(f32), "vtx/SpeedTreeLeaves", data.data(), false, false);
    out.m_bPresent = (bool)out.m_pVertices;
}

// Copies the mesh of a leaf once for each leaf that uses it, 24 floats a vertex. The mesh
// positions stay in the mesh's own space, and each vertex carries its leaf's centre and the x and
// z parts of the leaf's tangent, binormal and normal.
void stBaseTree::BuildLeafMeshes(const CSpeedTreeRT::SGeometry& g)
{
    Geometry& out = m_aGeometry[stEGeometry_LEAF_MESHES];
    out = Geometry();
    if (g.m_vLeafLevels.empty())
        return;
    const u32 angles = m_pWind ? (u32)std::max(m_pWind->GetNumLeafAngleMatrices(), 1) : 1u;
    std::vector<f32> data;
    std::vector<u16> indices;
    u32 vertices = 0;
    s32 first = 0;
    for (const CSpeedTreeRT::SLeafLevel& level : g.m_vLeafLevels)
    {
        s32 count = 0;
        for (size_t i = 0; i < level.m_vLeaves.size(); ++i)
        {
            const CSpeedTreeRT::SLeaf& leaf = level.m_vLeaves[i];
            const CSpeedTreeRT::SLeafMapEntry& e = g.m_vLeafMap[leaf.m_uMapIndex];
            if (!e.m_bHasMesh)
                continue;
            const f32 w1 = WindValue(leaf.m_auWindMatrixIndex[0], leaf.m_afWindWeight[0]);
            const f32 w2 = WindValue(leaf.m_auWindMatrixIndex[1], leaf.m_afWindWeight[1]);
            const f32 angleIndex = (f32)(i % angles);
            const f32 *T = leaf.m_afTangent, *B = leaf.m_afBinormal, *N = leaf.m_afNormal, *c = leaf.m_afCentre;
            const u32 meshVertices = (u32)(e.m_vMeshCoords.size() / 3);
            for (u32 v = 0; v < meshVertices; ++v)
            {
                const f32* p = &e.m_vMeshCoords[v * 3];
                const f32* n = &e.m_vMeshNormals[v * 3];
                const f32* t = &e.m_vMeshTangents[v * 3];
                Push(data, {p[0],
                            p[1],
                            p[2],
                            w1,
                            n[0],
                            n[1],
                            n[2],
                            e.m_vMeshTexCoords[v * 2],
                            e.m_vMeshTexCoords[v * 2 + 1],
                            angleIndex,
                            leaf.m_fScalar,
                            T[0],
                            B[0],
                            N[0],
                            T[2],
                            B[2],
                            N[2],
                            c[0],
                            c[1],
                            c[2],
                            w2,
                            t[0],
                            t[1],
                            t[2]});
            }
            // The mesh's indices start at 0, so they are moved past the vertices already written:
            // after a leaf of 8 vertices, the next leaf's index 0 becomes 8. The vertex count may
            // therefore grow only after this loop.
            for (u16 index : e.m_vMeshIndices)
                indices.push_back((u16)(index + vertices));
            vertices += meshVertices;
            count += (s32)e.m_vMeshIndices.size();
        }
        out.m_viFirst.push_back(first);
        out.m_viCount.push_back(count);
        first += count;
    }
    m_afLeafAngleScalars[0] = g.m_vLeafLevels[0].m_afAngleScalars[0];
    m_afLeafAngleScalars[1] = g.m_vLeafLevels[0].m_afAngleScalars[1];
    // Less than one triangle means there is nothing to draw, and the part stays absent.
    if (vertices < 1 || indices.size() < 3)
    {
        out = Geometry();
        return;
    }
    out.m_pDeclaration = MakeDeclaration({{VertexType_FLOAT4, VertexUsage_POSITION},
                                          {VertexType_FLOAT3, VertexUsage_NORMAL},
                                          {VertexType_FLOAT4, VertexUsage_TEXCOORD},
                                          {VertexType_FLOAT3, VertexUsage_TEXCOORD},
                                          {VertexType_FLOAT3, VertexUsage_TEXCOORD},
                                          {VertexType_FLOAT4, VertexUsage_TEXCOORD},
                                          {VertexType_FLOAT3, VertexUsage_TEXCOORD}});
    out.m_pVertices =
        VertexBuffer::s_Create(vertices, 24 * sizeof(f32), "vtx/SpeedTreeLeaves2", data.data(), false, false);
    out.m_pIndices = IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false);
    out.m_bPresent = out.m_pVertices && out.m_pIndices;
}

// Replaces the buffer with an empty one that has room for ten billboards more than asked, at six
// elements each. A count of 1 gives 66 elements of 28 bytes. False means that the buffer could not
// be created and the pointer is null.
bool stBaseTree::CreateBillboardInstances(boost::shared_ptr<VertexBuffer>& buffer, const char* name, u32 count)
{
    buffer = VertexBuffer::s_Create((count + 10) * 6, k_BillboardInstanceStride, name, nullptr, true, false);
    return (bool)buffer;
}

bool stBaseTree::CreateVertBillboardInstanceBuffer(u32 count)
{
    return CreateBillboardInstances(m_pVertInstances, "vtx1/SpeedTreeVBillboards", count);
}

bool stBaseTree::CreateHorzBillboardInstanceBuffer(u32 count)
{
    return CreateBillboardInstances(m_pHorzInstances, "vtx1/SpeedTreeHBillboards", count);
}

// Makes the static quads for the upright and the flat billboard, each only if the tree has one.
// Both use the same declaration with 9 floats a vertex in stream 0, while stream 1 takes its data
// from the instance buffers.
void stBaseTree::BuildBillboards(const CSpeedTreeRT::SGeometry& geometry)
{
    // A copy, because the update below writes the billboard into the geometry and the parameter is
    // const.
    CSpeedTreeRT::SGeometry g = geometry;
    m_pSpeedTree->SetLodLevel(0.f);
    m_pSpeedTree->UpdateBillboardGeometry(g);
    const CSpeedTreeRT::SBillboard& bb = g.m_sBillboard;
    m_bVertBillboard = bb.m_b360Present;
    m_bHorzBillboard = bb.m_bHorzPresent;
    if (!m_bVertBillboard && !m_bHorzBillboard)
        return;
    m_pBillboardDeclaration = oxRefPtr<VertexDeclaration>(OX_NEW(2) VertexDeclaration());
    m_pBillboardDeclaration->AddStreamElement(0, VertexType_FLOAT3, VertexUsage_POSITION, 0, false);
    m_pBillboardDeclaration->AddStreamElement(0, VertexType_FLOAT3, VertexUsage_TEXCOORD, 0, false);
    m_pBillboardDeclaration->AddStreamElement(0, VertexType_FLOAT3, VertexUsage_TEXCOORD, 1, false);
    m_pBillboardDeclaration->AddStreamElement(1, VertexType_FLOAT3, VertexUsage_TEXCOORD, 2, true);
    m_pBillboardDeclaration->AddStreamElement(1, VertexType_FLOAT4, VertexUsage_TEXCOORD, 3, true);
    const f32 l0 = m_afLight[0], l5 = m_afLight[5], l6 = m_afLight[6], l7 = m_afLight[7];
    const f32 value = bb.m_fAlphaTestValue;
    if (m_bVertBillboard)
    {
        CreateVertBillboardInstanceBuffer(1);
        std::vector<f32> quad;
        // The upright quad holds no real positions: all six vertices carry the width and height,
        // and only the corner number tells them apart.
        for (u32 corner : k_QuadCorners)
            Push(quad,
                 {bb.m_fWidth, bb.m_fHeight, (f32)corner, 0.f, (f32)bb.m_nNumImages, value, l6 * l0, l5 * l0, l7});
        m_pVertQuad =
            VertexBuffer::s_Create(6, 9 * sizeof(f32), "vtx0/SpeedTreeVBillboards", quad.data(), false, false);
        m_iNum360Images = bb.m_nNumImages;
        m_vf360Rects.clear();
        for (s32 i = 0; i < bb.m_nNumImages; ++i)
        {
            // Keeps the first corner of an image and the difference to the opposite corner, four
            // floats in place of eight. Corners (0.5, 0.5) and (0.25, 0) give (0.5, 0.5, 0.25,
            // 0.5).
            const f32* t = &bb.m_v360TexCoords[(size_t)i * 8];
            Push(m_vf360Rects, {t[0], t[1], t[0] - t[4], t[1] - t[5]});
        }
    }
    if (m_bHorzBillboard)
    {
        CreateHorzBillboardInstanceBuffer(1);
        std::vector<f32> quad;
        // The flat quad does hold its corners' positions. The height of the first corner is used
        // for all of them, which keeps the quad level.
        for (u32 corner : k_QuadCorners)
            Push(quad,
                 {bb.m_afHorzCoords[corner * 3], bb.m_afHorzCoords[corner * 3 + 1], bb.m_afHorzCoords[2],
                  bb.m_afHorzTexCoords[corner * 2], bb.m_afHorzTexCoords[corner * 2 + 1], value, l6 * l0, l5 * l0, l7});
        m_pHorzQuad =
            VertexBuffer::s_Create(6, 9 * sizeof(f32), "vtx0/SpeedTreeHBillboards", quad.data(), false, false);
    }
}

// Loads the leaf and branch maps from the tree's own folder, whatever folder the tree file names.
// For "trees/oak.spt", a map stored as "art/maps/bark.dds" is looked for as "trees/bark.dds".
void stBaseTree::LoadTextures()
{
    CSpeedTreeRT::SMapBank bank;
    m_pSpeedTree->GetMapBank(bank);
    const std::string path(m_Path.c_str());
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    struct Map
    {
        const std::string& m_strName;
        bool m_bUnique, m_bRescalable;
    };
    // Row i is loaded into m_apTextures[i], so the rows have to follow the order of stETexture.
    // They refer to the names inside the bank, which must live as long as they do.
    const Map maps[stETexture_COUNT] = {{bank.m_astrCompositeMaps[0], true, false},
                                        {bank.m_astrCompositeMaps[2], true, true},
                                        {bank.m_astrBranchMaps[0], false, true},
                                        {bank.m_astrBranchMaps[2], false, true}};
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    for (u32 i = 0; i < stETexture_COUNT; ++i)
    {
        // Cleared first, so a map that is skipped below leaves a null texture and not an earlier
        // one.
        m_apTextures[i].reset();
        const size_t cut = maps[i].m_strName.find_last_of("/\\");
        const std::string file = cut == std::string::npos ? maps[i].m_strName : maps[i].m_strName.substr(cut + 1);
        // Only a plain file name beside the tree is taken.
        if (file.empty() || file == "." || file == ".." || !textures)
            continue;
        const std::string name = folder + "/" + file;
        m_apTextures[i] = textures->LoadTexture(oxString(name.c_str()), 0, maps[i].m_bUnique, maps[i].m_bRescalable);
    }
}

// Creates the shader of this tree alone, since its wind matrix and leaf angle counts are compiled
// in as macros. The engine's macros are copied first and the tree's own are set on top of them.
void stBaseTree::CreateEffect()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::shdFXMacroPtr macros(OX_NEW(25) ShaderDx11::shdFXMacro(),
                                     [](ShaderDx11::shdFXMacro* p) { OX_DELETE(p); });
    if (engine && engine->GetFXMacroMap())
        *macros = *engine->GetFXMacroMap()->ToMacroList();
    const u32 wind = m_pWind ? (u32)m_pWind->GetNumWindMatrices() : 1u;
    const u32 angles = m_pWind ? (u32)m_pWind->GetNumLeafAngleMatrices() : 1u;
    OX_ASSERT(wind <= E_MAX_WIND_MATRICES && angles <= E_MAX_WIND_MATRICES, k_Module,
              "[stBaseTree] at most 39 wind and leaf angle matrices");
    // Where the run goes on after the assert, the counts are still limited to the maximum here.
    const std::string windText = std::to_string(std::min<u32>(wind, E_MAX_WIND_MATRICES));
    const std::string angleText = std::to_string(std::min<u32>(angles, E_MAX_WIND_MATRICES));
    macros->Set("NUM_WIND_MATRICES", windText.c_str());
    macros->Set("MAX_NUM_LEAF_ANGLES", angleText.c_str());
    macros->Set("WIND", "true");
    macros->Set("INTERMEDIATE_FRONDBRANCH_FADING", "true");
    // The deleter is given explicitly, because memory from OX_NEW has to go back through
    // OX_DELETE.
    m_pShader = boost::shared_ptr<ShaderDx11::Shader>(OX_NEW(2) ShaderDx11::Shader(),
                                                      [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    m_pShader->CreateWithMacros(oxString("SpeedTree"), macros, oxString(), false);
}

// Null until CreateEffect has run and again after Release, so callers have to test the result.
boost::shared_ptr<Effect> stBaseTree::GetEffect() const
{
    return m_pShader ? m_pShader->GetEffect() : boost::shared_ptr<Effect>();
}

VertexDeclaration* stBaseTree::GetDeclaration(stEGeometry kind) const { return m_aGeometry[kind].m_pDeclaration.Get(); }

VertexDeclaration* stBaseTree::GetBillboardDeclaration() const { return m_pBillboardDeclaration.Get(); }

// Finds a pass of the tree technique by name, makes it the current one and returns its index.
// Without an effect or the technique it returns -1 silently; an unknown pass name is logged as
// well.
s32 stBaseTree::SelectPass(const char* name)
{
    boost::shared_ptr<Effect> effect = GetEffect();
    if (!effect || !effect->GetFX() || effect->SetTechnique("tSpeedTree") != S_OK)
        return -1;
    ID3DX11EffectTechnique* technique = effect->GetCurrentTechnique();
    for (u32 i = 0; technique && i < effect->GetTechniqueDesc().Passes; ++i)
    {
        D3DX11_PASS_DESC desc{};
        if (SUCCEEDED(technique->GetPassByIndex(i)->GetDesc(&desc)) && desc.Name && std::strcmp(desc.Name, name) == 0)
        {
            effect->SetCurrentPass((s32)i);
            return (s32)i;
        }
    }
    OX_ERROR(k_Module, "[stBaseTree] the tree effect has no pass \"%s\"", name);
    return -1;
}

// The shadow pass gets no textures. A pass of 0 or more also proves that the effect exists, which
// is why it is used below without a test.
s32 stBaseTree::SetBranchPassParams(bool shadow)
{
    const s32 pass = SelectPass(shadow ? "BranchesShadowMap" : "Branches");
    boost::shared_ptr<Effect> effect = GetEffect();
    if (pass >= 0 && !shadow)
    {
        effect->SetTexture("g_tBranchDiffuseMap", m_apTextures[stETexture_BRANCH_DIFFUSE]);
        effect->SetTexture("g_tBranchNormalMap", m_apTextures[stETexture_BRANCH_NORMAL]);
    }
    return pass;
}

s32 stBaseTree::SetFrondPassParams(bool shadow) { return SelectPass(shadow ? "FrondsShadowMap" : "Fronds"); }

namespace
{
// Reads the camera angles shared by all trees and turns them from degrees into radians. A negative
// azimuth is moved up by a full turn, so -90 degrees becomes about 4.71; the pitch keeps its sign.
P2f CameraAngles()
{
    f32 azimuth = 0.f, pitch = 0.f;
    CSpeedTreeRT::GetCameraAngles(azimuth, pitch);
    azimuth *= k_DegToRad;
    if (azimuth < 0.f)
        azimuth += 2.f * k_Pi;
    return P2f(azimuth, pitch * k_DegToRad);
}
} // namespace

// Any kind other than the leaf cards is treated as leaf meshes. On -1 nothing has been set on the
// effect.
s32 stBaseTree::SetLeafPassParams(stEGeometry kind, bool shadow)
{
    const bool cards = kind == stEGeometry_LEAF_CARDS;
    const s32 pass = SelectPass(cards ? (shadow ? "LeafCardsShadowMap" : "LeafCards")
                                      : (shadow ? "LeafMeshesShadowMap" : "LeafMeshes"));
    if (pass < 0)
        return pass;
    boost::shared_ptr<Effect> effect = GetEffect();
    effect->SetFloat("g_fDiffuseScale", m_afLight[3] * m_afLight[0]);
    effect->SetVector("g_vLeafAngleScalars", P4f(m_afLeafAngleScalars[0], m_afLeafAngleScalars[1], 0.f, 0.f));
    // Only cards are given the camera's angles; leaf meshes carry their own axes in each vertex.
    if (cards)
        effect->SetVector("g_vCameraAngles", CameraAngles());
    return pass;
}

void stBaseTree::SetLeafMapsAndWind(const f32* windMatrices, u32 count)
{
    boost::shared_ptr<Effect> effect = GetEffect();
    if (!effect)
        return;
    effect->SetTexture("g_tCompositeDiffuseLeafMap", m_apTextures[stETexture_COMPOSITE_DIFFUSE]);
    effect->SetTexture("g_tCompositeNormalLeafMap", m_apTextures[stETexture_COMPOSITE_NORMAL]);
    // The maps are set even without wind. The effect then keeps the matrices it was given before.
    if (!windMatrices || count == 0)
        return;
    // The input is a plain run of 16 floats for each matrix, copied into the matrix type the
    // effect takes.
    std::vector<mmMatrix44> matrices(count);
    for (u32 i = 0; i < count; ++i)
        std::memcpy(matrices[i].m, windMatrices + (size_t)i * 16, sizeof(matrices[i].m));
    effect->SetMatrixArray("g_amWindMatrices", matrices.data(), count);
}

void stBaseTree::SetBillboardParams(const P3f& lightDirection, bool shadow)
{
    boost::shared_ptr<Effect> effect = GetEffect();
    if (!effect)
        return;
    effect->SetTexture("g_tBillboardDiffuseMap", m_apTextures[stETexture_COMPOSITE_DIFFUSE]);
    f32 position[3], direction[3];
    CSpeedTreeRT::GetCamera(position, direction);
    if (!shadow)
    {
        effect->SetTexture("g_tBillboardNormalMap", m_apTextures[stETexture_COMPOSITE_NORMAL]);
        // Direction on the ground plane with length 1. A direction straight up or down has no such
        // part and gives zero, which avoids a division by zero.
        auto flat = [](f32 x, f32 y) {
            const f32 len = std::sqrt(x * x + y * y);
            return len > 0.f ? P2f(x / len, y / len) : P2f(0.f, 0.f);
        };
        const P2f camera = flat(direction[0], direction[1]), light = flat(lightDirection.x, lightDirection.y);
        // Runs from 0 when camera and light point the same way, through 0.5 at a right angle, to 1
        // when they are opposed.
        effect->SetFloat("g_fBillboardLightAdjust", 1.f - (camera.x * light.x + camera.y * light.y + 1.f) / 2.f);
    }
    // Each image takes four floats, so 8 images make 32 floats and are passed as 8 vectors.
    if (!m_vf360Rects.empty())
        effect->SetVectorArray("g_v360TexCoords", m_vf360Rects.data(), (u32)(m_vf360Rects.size() / 4));
    const P2f angles = CameraAngles();
    effect->SetVector("g_vCameraAngles", angles);
    const f32 s = std::sin(-angles.x), c = std::cos(-angles.x);
    effect->SetVector("g_vCameraAzimuthTrig", P4f(s, c, -s, 0.f));
    // The azimuth of the direction back toward the camera, brought into the range from 0 up to a
    // full turn. Looking along (0, 1) gives a quarter turn below zero, which becomes about 4.71.
    f32 special = std::atan2(-direction[1], -direction[0]);
    if (special < 0.f)
        special += 2.f * k_Pi;
    // Adding a full turn to a tiny negative angle can round to exactly a full turn, which has to
    // count as 0.
    if (special >= 2.f * k_Pi)
        special = std::fmod(special, 2.f * k_Pi);
    effect->SetFloat("g_fSpecialAzimuth", special);
    if (shadow || !m_pSpeedTree)
        return;
    CSpeedTreeRT::SBillboardLighting lighting;
    m_pSpeedTree->UpdateBillboardLighting(lighting);
    const struct
    {
        const char* m_szName;
        const f32* m_pTable;
    } tables[] = {{"g_amBBNormals", lighting.m_afNormals},
                  {"g_amBBBinormals", lighting.m_afBinormals},
                  {"g_amBBTangents", lighting.m_afTangents}};
    for (const auto& table : tables)
    {
        // The tables hold four rows of three floats, while the effect takes 4 x 4 matrices, so
        // each row is filled up with a zero.
        f32 m[16];
        for (u32 row = 0; row < 4; ++row)
        {
            std::memcpy(&m[row * 4], &table.m_pTable[row * 3], 3 * sizeof(f32));
            m[row * 4 + 3] = 0.f;
        }
        effect->SetMatrix(table.m_szName, m);
    }
}

// The effect takes the opposite of the fade passed in: 0.25 is set as 0.75.
void stBaseTree::SetBillboardFadeParams(f32 fade)
{
    if (boost::shared_ptr<Effect> effect = GetEffect())
        effect->SetFloat("g_fBillboardFadeValue", 1.f - fade);
}
