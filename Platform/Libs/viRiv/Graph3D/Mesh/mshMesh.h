#pragma once
// The engine's static or skinned model: sub-meshes, each a GPU geometry drawn with the shader
// of one material, plus bounds, an optional CPU triangle mesh, an optional skin and a picking
// hull. Read from mesh files (outside input: every count and range is checked) or built at
// run time from a load context.
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "Geometry.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmSphere.h"
#include "mshLoadContext.h"
#include "mshPickingHull.h"
#include "oxCriticalSection.h"
#include "oxString.h"
#include "oxVector.h"

class mgRenderContext;
class mshMultipleSkinning;
class mshSkin;
class mshSkinMdl;
class oxStreamIO;
class shdStdmat;
namespace ShaderDx11
{
class Shader;
}

class mshMesh
{
public:
    enum : u32
    {
        k_Version = 3
    };
    typedef ShaderDx11::GeometryRange Range;

    mshMesh();
    virtual void DrawGeometry(const mgRenderContext* context, u32 index, bool perDrawOnly);
    virtual ~mshMesh();
    mshMesh(const mshMesh&) = delete;
    mshMesh& operator=(const mshMesh&) = delete;

    // The mesh file form. A read fails (with a report) on any refused part.
    bool Serialize(oxStreamIO& stream);
    bool InitFromLoadContext(const oxString& key, const mshLoadContext& context);
    bool Build(const oxString& key, const mshLoadContext& context);
    bool LoadShader(const oxString& directory, bool fromFile);
    u32 Render(const mgRenderContext* context, const mmMatrix44& world);

    void SetSkinMdl(mshSkinMdl* model);
    bool HasSkin() const { return m_pSkin != nullptr; }
    void ClearSkin() { m_pSkin = nullptr; }
    mshSkin* GetSkin() const { return m_pSkin; }
    void UpdateSkinning(const mmMatrix44& world);
    void SetBoneSource(const oxVector<mmMatrix44>* matrices);
    u32 GetBoneCount() const;
    oxString GetBone(u32 i) const;
    // Skins the triangle mesh again and rebuilds the geometries when the multiple skinning is
    // marked for recomputation.
    void UpdateMultipleSkinning(const mmMatrix44& world);
    // The multiple skinning of the mesh's load context, or null.
    mshMultipleSkinning* GetMultipleSkinning() const;

    bool IsHit(const mmRay& ray) const;
    bool Pick(P3f& hitPoint, mmTriangle& hitTriangle, const mmRay& ray, bool nearest, bool twoSided) const;

    u32 GetVertexCount() const;
    u32 GetIndexCount() const;
    u32 GetTriangleCount() const { return GetIndexCount() / 3; }
    const oxString& GetKey() const { return m_Key; }
    // The mesh's own lock (re-entrant): taken by whoever binds the mesh to objects that draw it
    // while other threads may look at it.
    oxCriticalSection& GetLock() const { return m_Lock; }
    bool AreShadersReady() const;
    f32 GetRootBoneHeight() const;

    const mmAABB& GetBoundingBox() const { return m_BoundingBox; }
    const P3f& GetDecompressionExtents() const { return m_DecompressExtents; }
    const mmSphere& GetBoundingSphere() const { return m_BoundingSphere; }
    const oxVector<Range>& GetIndexRanges() const { return m_vIndexRanges; }
    const oxVector<Range>& GetVertexRanges() const { return m_vVertexRanges; }
    const oxVector<boost::shared_ptr<shdStdmat>>& GetMaterials() const { return m_vMaterials; }
    const oxVector<boost::shared_ptr<ShaderDx11::Shader>>& GetShaders() const { return m_vspShaderDx11; }
    const oxVector<ShaderDx11::GeometryPtr>& GetGeometries() const { return m_vspGeometry; }
    const mshPickingHullPtr& GetPickingHull() const { return m_pPickingHull; }
    const mgTriMeshDataPtr& GetTriMesh() const { return m_pTriMesh; }
    // The folder a key's textures are looked for in: its directory, lower case, '\' separators.
    static oxString GetKeyDirectory(const oxString& key);
    static oxString GetTextureDirectory(const oxString& directory);

private:
    void SetBoundingBox(const mmAABB& box);
    void CreateGeometries();
    void ConnectShaderSignals();
    void DisconnectShaderSignals();
    void OnShaderReloaded();
    void SetDecompressSize(ShaderDx11::Shader& shader);
    bool SerializeMaterials(oxStreamIO& stream);
    bool SerializeSkin(oxStreamIO& stream);
    bool SerializeGeometries(oxStreamIO& stream);
    bool CheckSubMeshes() const;

    oxString m_Name;
    mgTriMeshDataPtr m_pTriMesh;
    mmAABB m_BoundingBox;
    P3f m_DecompressExtents;
    mmSphere m_BoundingSphere;
    oxVector<Range> m_vIndexRanges;
    oxVector<Range> m_vVertexRanges;
    oxVector<boost::shared_ptr<shdStdmat>> m_vMaterials;
    mshPickingHullPtr m_pPickingHull;
    mshSkin* m_pSkin = nullptr;
    oxVector<boost::shared_ptr<ShaderDx11::Shader>> m_vspShaderDx11;
    oxVector<ShaderDx11::GeometryPtr> m_vspGeometry;
    oxVector<boost::signals2::connection> m_vConnections;
    oxString m_Key;
    mshLoadContext m_LoadContext;
    mutable oxCriticalSection m_Lock;
};
typedef boost::shared_ptr<mshMesh> mshMeshPtr;
