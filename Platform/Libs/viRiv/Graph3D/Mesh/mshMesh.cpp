/*
 * Builds, stores and draws a mesh made of sub-meshes, where one index selects the index range,
 * vertex range, material, shader and geometry. A mesh comes either from a load context, through
 * Build, or from a stream, through Serialize. Both set the bounds and skin first, then create the
 * shaders, and only then the geometries. The context is kept because a reloaded effect makes the
 * mesh run Build again from it. Render draws the sub-meshes with their own passes, while
 * DrawGeometry draws one inside a pass that is already set up.
 */
#include "mshMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <strings.h>

#include "Effect.h"
#include "GeometryFactory.h"
#include "Parser.h"
#include "Shader.h"
#include "mgEngineDx.h"
#include "mshSkin.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "shdStdmat.h"
#include "tfEffects11.h"

using ShaderDx11::Geometry;
using ShaderDx11::GeometryPtr;
using ShaderDx11::Shader;

namespace
{
// Streams from this version on carry a flag byte, right after the tag, that tells whether
// multiple-skinning data follows.
const u32 k_FlagVersion = 3;
const u32 k_NamedBufferVersion = 2;
const s32 k_SphereVersion = 100;
const char* const k_DecompressSize = "decompressSize";

// Rejects a damaged count before anything is allocated for it: 1000 items of at least 6 bytes need
// 6000, so 5000 bytes left refuse it. The product is taken in 64 bits so that a huge count cannot
// wrap and pass. A stream reporting 0xFFFFFFFF bytes left is not checked.
bool CountFits(oxStreamIO& stream, u32 count, u32 minBytes)
{
    const u32 left = stream.GetBytesLeft();
    return left == 0xFFFFFFFFu || (u64)count * minBytes <= left;
}

boost::shared_ptr<Shader> NewShader()
{
    return boost::shared_ptr<Shader>(OX_NEW(25) Shader(), [](Shader* p) { OX_DELETE(p); });
}
} // namespace

void mshLoadContext::SetMultipleSkinning(mshMultipleSkinning* skinning)
{
    // Ownership passes to the shared pointer, so the object must come from OX_NEW and have no
    // other owner.
    m_pMultipleSkinning.reset(skinning, [](mshMultipleSkinning* p) { OX_DELETE(p); });
}

mshMesh::mshMesh() = default;

mshMesh::~mshMesh()
{
    m_LoadContext.SetMultipleSkinning(mshLoadContext::MultipleSkinningPtr());
    // The reload callbacks capture this mesh, so they are cut before its members go away.
    DisconnectShaderSignals();
    OX_DELETE(m_pSkin);
    m_pSkin = nullptr;
}

oxString mshMesh::GetKeyDirectory(const oxString& key)
{
    oxString directory = oxFileFunc::GetDirectory(key);
    oxFileFunc::ToBackslashLower(directory);
    // An empty directory becomes a single backslash; testing for it first also keeps the
    // last-character read from going before the string.
    if (directory.IsEmpty() || directory.c_str()[directory.GetLength() - 1] != '\\')
        directory += "\\";
    return directory;
}

oxString mshMesh::GetTextureDirectory(const oxString& directory)
{
    // The current directory gives an empty texture folder. Otherwise the folder is appended, so
    // "meshes\" becomes "meshes\Textures/".
    if (strcasecmp(directory.c_str(), ".\\") == 0)
        return oxString();
    oxString folder = directory;
    folder += "Textures/";
    return folder;
}

// Besides the box it keeps the largest distance from the origin per axis: x from -3 to 2 gives 3.
// SetDecompressSize passes these extents to packed shaders, so a box changed without this method
// would leave them stale.
void mshMesh::SetBoundingBox(const mmAABB& box)
{
    m_BoundingBox = box;
    for (u32 a = 0; a < 3; ++a)
        m_DecompressExtents[a] = std::max(std::fabs(box.p0[a]), std::fabs(box.p1[a]));
}

// Appends one shader per material without clearing the list, so a rebuild has to empty it first,
// as OnShaderReloaded does. Several materials are reported but still loaded.
bool mshMesh::LoadShader(const oxString& directory, bool fromFile)
{
    const oxString textures = GetTextureDirectory(directory);
    for (const boost::shared_ptr<shdStdmat>& material : m_vMaterials)
    {
        boost::shared_ptr<Shader> shader = NewShader();
        shader->InitFromMaterial(material, textures, HasSkin(), fromFile);
        m_vspShaderDx11.push_back(shader);
    }
    if (m_vspShaderDx11.size() > 1)
        OX_ERROR("GRAPH3D", "Multi-material mesh detected : %s (currently not supported by engine)", m_Key.c_str());
    return true;
}

bool mshMesh::InitFromLoadContext(const oxString& key, const mshLoadContext& context)
{
    m_Key = key;
    // Build works on the mesh's own copy, the same one a later shader reload uses.
    m_LoadContext = context;
    const bool built = Build(key, m_LoadContext);
    ConnectShaderSignals();
    return built;
}

// Fills the members in order of need: bounds and ranges from the triangle mesh, then skin and
// shaders, then the geometries that depend on them. Without a triangle mesh it stops before
// changing the ranges, materials or shaders.
bool mshMesh::Build(const oxString& key, const mshLoadContext& context)
{
    m_pTriMesh = context.m_pTriMesh;
    if (!m_pTriMesh)
    {
        OX_ERROR("GRAPH3D", "mshMesh::Build: %s has no triangle mesh", key.c_str());
        return false;
    }
    SetBoundingBox(m_pTriMesh->GetAABB());
    m_BoundingSphere.Set(m_BoundingBox.GetCenter(), m_BoundingBox.GetRadius());
    if (mshMultipleSkinning* skinning = context.GetMultipleSkinning())
        skinning->Bind(m_pTriMesh);
    m_vIndexRanges = context.m_vIndexRanges;
    m_vVertexRanges.clear();
    const oxVector<u16>& indices = m_pTriMesh->m_vIndices;
    for (const Range& range : m_vIndexRanges)
    {
        Range vertices;
        // Index ranges exclude their end, while the vertex range found here includes both ends:
        // indices 4, 7, 5 under [0, 3) give vertices [4, 7]. An empty or overlong range is not
        // scanned, but its entry is still added to keep the lists parallel.
        if (range.m_Min < range.m_Max && range.m_Max <= indices.size())
        {
            vertices.m_Min = vertices.m_Max = indices[range.m_Min];
            for (u32 i = range.m_Min; i < range.m_Max; ++i)
            {
                vertices.m_Min = std::min<u32>(vertices.m_Min, indices[i]);
                vertices.m_Max = std::max<u32>(vertices.m_Max, indices[i]);
            }
        }
        m_vVertexRanges.push_back(vertices);
    }
    m_vMaterials = context.m_vMaterials;
    // The context does not own its model, so the mesh takes a copy that can outlive the caller's.
    if (context.m_pSkinMdl)
        SetSkinMdl(OX_NEW(0) mshSkinMdl(*context.m_pSkinMdl));
    if (!LoadShader(GetKeyDirectory(key), false))
    {
        OX_ERROR_BUILD("GRAPH3D", "Result = LoadShader(&Dirname);");
        return false;
    }
    CreateGeometries();
    m_pPickingHull.reset(OX_NEW(0) mshPickingHull(), [](mshPickingHull* p) { OX_DELETE(p); });
    m_pPickingHull->Build(m_pTriMesh->m_vPositions, *m_pTriMesh, false);
    return true;
}

// Makes one entry per shader. A geometry that cannot be made stays as a null entry, so later
// indices still match their shaders; the drawing code skips such entries.
void mshMesh::CreateGeometries()
{
    m_vspGeometry.clear();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::Parser* parser = engine ? engine->GetShaderParser() : nullptr;
    ShaderDx11::GeometryFactory* factory = parser ? parser->GetGeometryFactory() : nullptr;
    const mshSkinMdl* model = m_pSkin ? m_pSkin->GetSkinMdl() : nullptr;
    for (size_t i = 0; i < m_vspShaderDx11.size(); ++i)
    {
        GeometryPtr geometry;
        if (factory && m_pTriMesh && i < m_vIndexRanges.size() && i < m_vVertexRanges.size())
            factory->Create(geometry, *m_vspShaderDx11[i], *m_pTriMesh, m_vIndexRanges[i], m_vVertexRanges[i], model);
        m_vspGeometry.push_back(geometry);
    }
}

void mshMesh::DisconnectShaderSignals()
{
    for (boost::signals2::connection& c : m_vConnections)
        c.disconnect();
    m_vConnections.clear();
}

// Old connections go first, so calling this again does not make the mesh answer one reload twice
// through stale connections.
void mshMesh::ConnectShaderSignals()
{
    DisconnectShaderSignals();
    for (const boost::shared_ptr<Shader>& shader : m_vspShaderDx11)
        if (boost::shared_ptr<WrapperDx11::Effect> effect = shader->GetEffect())
            m_vConnections.push_back(effect->ConnectOnReload([this] { OnShaderReloaded(); }));
}

void mshMesh::OnShaderReloaded()
{
    // With several shaders the rebuild waits until they are all ready again. A mesh without CPU
    // triangles has nothing to rebuild from and keeps its present state.
    if (!AreShadersReady() || !m_pTriMesh)
        return;
    // LoadShader appends, so leftover shaders would shift the new ones away from their index
    // ranges.
    m_vspShaderDx11.clear();
    m_vspGeometry.clear();
    Build(m_Key, m_LoadContext);
    // The rebuilt shaders may use other effects (the global macros changed the keys): the
    // mesh follows those from now on, or their next reload would leave it on freed variables.
    ConnectShaderSignals();
}

void mshMesh::SetSkinMdl(mshSkinMdl* model)
{
    // Null leaves the present skin in place rather than removing it. Setting the model already in
    // use is also ignored, before the old skin is deleted.
    if (!model || (m_pSkin && m_pSkin->GetSkinMdl() == model))
        return;
    OX_DELETE(m_pSkin);
    m_pSkin = OX_NEW(0) mshSkin();
    m_pSkin->SetSkinMdl(model);
}

void mshMesh::UpdateSkinning(const mmMatrix44& world)
{
    if (m_pSkin && m_pSkin->GetInstance())
        m_pSkin->GetInstance()->Update(world);
}

void mshMesh::SetBoneSource(const oxVector<mmMatrix44>* matrices)
{
    if (m_pSkin && m_pSkin->GetInstance())
        m_pSkin->GetInstance()->SetBoneSource(matrices);
}

u32 mshMesh::GetBoneCount() const
{
    return m_pSkin && m_pSkin->GetInstance() ? m_pSkin->GetInstance()->GetBoneCount() : 0;
}

oxString mshMesh::GetBone(u32 i) const
{
    // GetBoneCount is 0 without a skin instance, so this check also covers the pointers used
    // below.
    if (i >= GetBoneCount())
        return oxString();
    return m_pSkin->GetInstance()->m_vBoneNames[i];
}

mshMultipleSkinning* mshMesh::GetMultipleSkinning() const { return m_LoadContext.GetMultipleSkinning(); }

void mshMesh::UpdateMultipleSkinning(const mmMatrix44& world)
{
    mshMultipleSkinning* skinning = m_LoadContext.GetMultipleSkinning();
    // The geometries are rebuilt only when Update reports true; the shaders stay as they are.
    if (skinning && skinning->Update(world))
        CreateGeometries();
}

bool mshMesh::IsHit(const mmRay& ray) const { return m_pPickingHull && m_pPickingHull->IsHit(ray); }

bool mshMesh::Pick(P3f& hitPoint, mmTriangle& hitTriangle, const mmRay& ray, bool nearest, bool twoSided) const
{
    return m_pPickingHull && m_pPickingHull->Pick(hitPoint, hitTriangle, ray, nearest, twoSided);
}

// The CPU mesh gives the count when there is one. Otherwise the geometries are summed, with a null
// entry counting as 0.
u32 mshMesh::GetVertexCount() const
{
    if (m_pTriMesh)
        return m_pTriMesh->GetVertexCount();
    u32 sum = 0;
    for (const GeometryPtr& g : m_vspGeometry)
        sum += g ? g->GetVertexCount() : 0;
    return sum;
}

u32 mshMesh::GetIndexCount() const
{
    if (m_pTriMesh)
        return (u32)m_pTriMesh->m_vIndices.size();
    u32 sum = 0;
    for (const GeometryPtr& g : m_vspGeometry)
        sum += g ? g->GetIndexCount() : 0;
    return sum;
}

// A mesh without shaders counts as ready.
bool mshMesh::AreShadersReady() const
{
    for (const boost::shared_ptr<Shader>& shader : m_vspShaderDx11)
        if (!shader->IsReady())
            return false;
    return true;
}

f32 mshMesh::GetRootBoneHeight() const
{
    const mshSkinMdl* model = m_pSkin ? m_pSkin->GetSkinMdl() : nullptr;
    // The height is the z of the first bone's bind translation, or 0 when there is no skin model
    // or it has no bones.
    if (!model || model->m_vBones.empty())
        return 0.f;
    return model->m_vBones[0].m_Bind.GetTranslation().z;
}

// Only packed shaders need the extents. The value must be set before the shader's constants are
// committed or its pass begins, as both drawing methods do.
void mshMesh::SetDecompressSize(Shader& shader)
{
    if (!shader.IsPacked())
        return;
    boost::shared_ptr<WrapperDx11::Effect> effect = shader.GetEffect();
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    if (fx)
        effect->SetVector3(fx->GetVariableByName(k_DecompressSize), m_DecompressExtents);
}

// Unlike Render, this neither selects the shader nor begins a pass, so the caller does both. A bad
// index asserts and is then ignored, and a null geometry is skipped.
void mshMesh::DrawGeometry(const mgRenderContext* context, u32 index, bool perDrawOnly)
{
    OX_ASSERT_TEXT(index < m_vspShaderDx11.size(), "GRAPH3D", "_GeometryIndex < m_vspShaderDx11.size()",
                   "mshMesh::DrawGeometry: sub-mesh %u of %u shaders", index, (u32)m_vspShaderDx11.size());
    OX_ASSERT_TEXT(index < m_vspGeometry.size(), "GRAPH3D", "_GeometryIndex < m_vspGeometry.size()",
                   "mshMesh::DrawGeometry: sub-mesh %u of %u geometries", index, (u32)m_vspGeometry.size());
    if (index >= m_vspShaderDx11.size() || index >= m_vspGeometry.size() || !m_vspGeometry[index])
        return;
    Shader& shader = *m_vspShaderDx11[index];
    Geometry& geometry = *m_vspGeometry[index];
    const oxString name = shader.GetMaterialShaderName();
    mshSkinInstance* instance = m_pSkin ? m_pSkin->GetInstance() : nullptr;
    for (u32 part = 0; part < geometry.GetPartCount(); ++part)
    {
        // Parts have their own bone lists, so the palette entries are chosen again for the part
        // about to be drawn. A part without a list keeps the bones set before.
        if (instance && shader.IsSkinning() && part < geometry.GetBoneLists().size())
            shader.SetBones(instance->m_vPalette, geometry.GetBoneLists()[part]);
        shader.ApplyParams(context, perDrawOnly);
        SetDecompressSize(shader);
        // Parameters, extents and bones take effect together here, so they have to be set above
        // this call.
        shader.CommitChanges();
        geometry.Draw(part, name.c_str());
    }
}

u32 mshMesh::Render(const mgRenderContext* context, const mmMatrix44& world)
{
    bool worldSet = false;
    mshSkinInstance* instance = m_pSkin ? m_pSkin->GetInstance() : nullptr;
    // The shorter list sets the limit, so a shader without a geometry entry is never indexed.
    const u32 count = (u32)std::min(m_vspShaderDx11.size(), m_vspGeometry.size());
    for (u32 i = 0; i < count; ++i)
    {
        Shader& shader = *m_vspShaderDx11[i];
        if (!m_vspGeometry[i] || !shader.Select(context))
            continue;
        // The world matrix is set once, when the first sub-mesh is accepted; if the context
        // selects none, the engine's matrix is left alone.
        if (!worldSet)
        {
            if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
                engine->SetWorldMatrix(world);
            worldSet = true;
        }
        Geometry& geometry = *m_vspGeometry[i];
        SetDecompressSize(shader);
        const oxString name = shader.GetMaterialShaderName();
        const u32 passes = shader.BeginForContext(context);
        for (u32 pass = 0; pass < passes; ++pass)
        {
            shader.BeginPass(pass, geometry.GetVertexDeclaration());
            for (u32 part = 0; part < geometry.GetPartCount(); ++part)
            {
                // Bones change while the pass is already active, so the constant buffers are
                // committed again before the draw. Otherwise the part would use the bones of the
                // one before it.
                if (instance && shader.IsSkinning() && part < geometry.GetBoneLists().size())
                {
                    shader.SetBones(instance->m_vPalette, geometry.GetBoneLists()[part]);
                    shader.CommitCBufferChanges();
                }
                geometry.Draw(part, name.c_str());
            }
            shader.GetEffect();
        }
        shader.End();
    }
    // This is the number of sub-meshes considered, including those skipped above, not the number
    // drawn.
    return count;
}

// ---- Mesh file ----

bool mshMesh::SerializeMaterials(oxStreamIO& stream)
{
    // One routine serves both directions. When writing, the count comes from the list; when
    // reading, it is replaced by the stored count and the list is refilled.
    const bool reading = stream.IsLoading();
    u32 count = (u32)m_vMaterials.size();
    // A stored material takes at least its tag.
    if (stream.SerializeU32(count) != 1 || (reading && !CountFits(stream, count, 6)))
        return false;
    if (reading)
        m_vMaterials.clear();
    for (u32 i = 0; i < count; ++i)
    {
        boost::shared_ptr<shdStdmat> material = reading ? shdStdmat::s_Create() : m_vMaterials[i];
        if (!material || !material->Serialize(stream))
            return false;
        if (reading)
            m_vMaterials.push_back(material);
    }
    return true;
}

// A flag byte says whether a model follows, so a mesh without skin stores just that 0.
bool mshMesh::SerializeSkin(oxStreamIO& stream)
{
    u8 flag = m_pSkin && m_pSkin->GetSkinMdl() ? 1 : 0;
    if (stream.SerializeU8(flag) != 1)
        return false;
    if (flag == 0)
        return true;
    if (!stream.IsLoading())
        return m_pSkin->GetSkinMdl()->Serialize(stream);
    mshSkinMdl* model = OX_NEW(0) mshSkinMdl();
    // The model belongs to nobody else until SetSkinMdl, so a failed read deletes it here.
    if (!model->Serialize(stream))
    {
        OX_DELETE(model);
        return false;
    }
    SetSkinMdl(model);
    return true;
}

bool mshMesh::SerializeGeometries(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    u32 count = (u32)m_vspGeometry.size();
    // The stored count is checked against the bytes left before the old geometries are dropped.
    if (stream.SerializeU32(count) != 1 || (reading && !CountFits(stream, count, 6)))
        return false;
    if (reading)
        m_vspGeometry.clear();
    for (u32 i = 0; i < count; ++i)
    {
        // A sub-mesh whose geometry could not be built cannot be written.
        GeometryPtr geometry = reading ? Geometry::Create() : m_vspGeometry[i];
        if (!geometry || !geometry->Serialize(stream))
            return false;
        if (reading)
            m_vspGeometry.push_back(geometry);
    }
    return true;
}

bool mshMesh::CheckSubMeshes() const
{
    const size_t n = m_vIndexRanges.size();
    // The loop below indexes the four lists with one counter, so they have to be equally long.
    if (m_vVertexRanges.size() != n || m_vMaterials.size() != n || m_vspGeometry.size() != n)
    {
        OX_ERROR("GRAPH3D", "Mesh %s: %u index ranges, %u vertex ranges, %u materials and %u geometries differ",
                 m_Key.c_str(), (u32)n, (u32)m_vVertexRanges.size(), (u32)m_vMaterials.size(),
                 (u32)m_vspGeometry.size());
        return false;
    }
    for (size_t i = 0; i < n; ++i)
    {
        const Range& indices = m_vIndexRanges[i];
        const Range& vertices = m_vVertexRanges[i];
        // With a CPU mesh the range must end within its index list. Without one, the range length
        // must equal the geometry's own index count: [300, 360) needs exactly 60. The order test
        // comes first, so the subtraction cannot wrap.
        const u32 indexLimit = m_pTriMesh ? (u32)m_pTriMesh->m_vIndices.size() : m_vspGeometry[i]->GetIndexCount();
        const bool indicesFit =
            indices.m_Min <= indices.m_Max &&
            (m_pTriMesh ? indices.m_Max <= indexLimit : indices.m_Max - indices.m_Min == indexLimit);
        // The vertex maximum is inclusive, so it must stay below the vertex count: 100 vertices
        // allow 99 at most.
        const bool verticesFit =
            vertices.m_Min <= vertices.m_Max && (!m_pTriMesh || vertices.m_Max < m_pTriMesh->GetVertexCount());
        if (!indicesFit || !verticesFit)
        {
            OX_ERROR("GRAPH3D", "Mesh %s: sub-mesh %u ranges [%u, %u) and [%u, %u] lie outside the mesh", m_Key.c_str(),
                     (u32)i, indices.m_Min, indices.m_Max, vertices.m_Min, vertices.m_Max);
            return false;
        }
    }
    return true;
}

// Reads or writes the mesh in one fixed order, which is the file layout, so moving a step breaks
// stored files. The ok flag short-circuits the remaining steps after a failure. A failed read
// leaves the members it has already filled in place, so the result is not usable as a mesh.
bool mshMesh::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    oxSerializeTag tag(stream, k_Version);
    if (!tag.IsValid())
        return false;
    const u32 version = tag.GetVersion();
    bool ok = true;
    if (version >= k_FlagVersion)
    {
        mshMultipleSkinning* skinning = m_LoadContext.GetMultipleSkinning();
        // The flag is 1 only if both the skinning and its triangle mesh exist, because the two are
        // stored together.
        u8 flag = skinning && m_pTriMesh ? 1 : 0;
        ok = stream.SerializeU8(flag) == 1;
        if (ok && flag == 1)
        {
            if (reading)
            {
                m_pTriMesh = mgTriMeshData::s_Create();
                // The context shares the new triangle mesh, so a later Build from that context
                // finds it.
                m_LoadContext.m_pTriMesh = m_pTriMesh;
                m_LoadContext.SetMultipleSkinning(OX_NEW(0) mshMultipleSkinning());
                skinning = m_LoadContext.GetMultipleSkinning();
            }
            ok = m_pTriMesh && m_pTriMesh->Serialize(stream) && skinning->Serialize(stream);
            if (ok && reading)
                skinning->Bind(m_pTriMesh);
        }
    }
    s32 sphereVersion = k_SphereVersion;
    // The box corners go straight into the member as 12 bytes each. The sphere has its own version
    // number, and a value other than 100 fails the read.
    ok = ok && stream.Serialize(&m_BoundingBox.p0, 12, 1) == 1 && stream.Serialize(&m_BoundingBox.p1, 12, 1) == 1 &&
         stream.SerializeS32(sphereVersion) == 1 && sphereVersion == k_SphereVersion &&
         stream.Serialize(&m_BoundingSphere.center, 12, 1) == 1 && stream.SerializeF32(m_BoundingSphere.radius) == 1;
    // The box was filled directly above, so this call is what derives the decompression extents.
    if (ok && reading)
        SetBoundingBox(m_BoundingBox);
    ok = ok && m_vIndexRanges.Serialize(stream) && m_vVertexRanges.Serialize(stream) && SerializeMaterials(stream);
    if (ok && reading)
        m_pPickingHull.reset(OX_NEW(0) mshPickingHull(), [](mshPickingHull* p) { OX_DELETE(p); });
    // After an earlier failure control goes to the else branch, where ok stops the hull from being
    // touched; it may be null there.
    if (ok && !m_pPickingHull)
    {
        // A mesh without hull stores an empty one.
        mshPickingHull empty;
        ok = empty.Serialize(stream);
    }
    else
        ok = ok && m_pPickingHull->Serialize(stream);
    ok = ok && SerializeSkin(stream) && m_Key.SerializeStr(stream);
    if (!ok)
    {
        OX_ERROR("GRAPH3D", "Mesh %s: the stored form is damaged or cut short", reading ? "file" : m_Key.c_str());
        return false;
    }
    // The texture folder comes from the key, so shaders can only be made once the key has been
    // read.
    if (reading && !LoadShader(GetKeyDirectory(m_Key), true))
        return false;
    if (!SerializeGeometries(stream) || (reading && !CheckSubMeshes()))
    {
        OX_ERROR("GRAPH3D", "Mesh %s: its geometries are damaged or do not match its sub-meshes", m_Key.c_str());
        return false;
    }
    // Older streams can hold vertex buffers without a name; these take the name of the shader at
    // the same index.
    if (reading && version < k_NamedBufferVersion)
    {
        for (size_t i = 0; i < m_vspGeometry.size() && i < m_vspShaderDx11.size(); ++i)
            if (m_vspGeometry[i]->HasUnnamedVertexBuffer())
                m_vspGeometry[i]->RenameVertexBuffers(m_vspShaderDx11[i]->GetMaterialShaderName().c_str());
    }
    return true;
}
