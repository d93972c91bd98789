#pragma once
// One tree model (a ".spt" file): the run time computes it once, its geometry becomes GPU
// buffers per geometry kind with the first element and element count of every level of detail,
// its four textures are loaded beside the file, and the tree effect is made with the wind's
// counts. The pass setters select a pass of the effect by name and set its parameters by name.
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "SpeedTreeRT.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

class CSpeedWind;
namespace WrapperDx11
{
class Effect;
class IndexBuffer;
class Texture;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11
namespace ShaderDx11
{
class Shader;
}

enum stETreeKind : u32
{
    stETreeKind_OTHER = 0,
    stETreeKind_FOREST = 1,
    stETreeKind_BUSH = 2,
};

// Geometry kinds, as the instance parameters and the per-LOD arrays number them.
enum stEGeometry : u32
{
    stEGeometry_BRANCHES = 0,
    stEGeometry_FRONDS = 1,
    stEGeometry_LEAF_CARDS = 2,
    stEGeometry_LEAF_MESHES = 3,
    stEGeometry_COUNT = 4,
};

enum stETexture : u32
{
    stETexture_COMPOSITE_DIFFUSE = 0,
    stETexture_COMPOSITE_NORMAL = 1,
    stETexture_BRANCH_DIFFUSE = 2,
    stETexture_BRANCH_NORMAL = 3,
    stETexture_COUNT = 4,
};

class stBaseTree
{
public:
    enum : u32
    {
        E_MAX_WIND_MATRICES = 39, // the effect's defines take "0" to "39"
    };

    stBaseTree();
    ~stBaseTree();
    stBaseTree(const stBaseTree&) = delete;
    stBaseTree& operator=(const stBaseTree&) = delete;

    // The kind a tree path names (plain substring tests on the lower-cased, slash form).
    static stETreeKind s_GetKind(const char* path);

    // Keeps path and wind, builds the tree and, when it loaded, creates the effect. A path that
    // is not relative and confined below the data folder is refused (logged) and not read.
    bool Load(const oxString& path, f32 size, u32 seed, CSpeedWind* wind);
    bool Build(u32 seed, f32 size);
    void Release();
    void CreateEffect();
    bool CreateVertBillboardInstanceBuffer(u32 count);
    bool CreateHorzBillboardInstanceBuffer(u32 count);

    // ---- Passes: each selects its pass by name and answers its index (-1 when the effect has
    // none of that name) ----
    s32 SelectPass(const char* name);
    s32 SetBranchPassParams(bool shadow);
    s32 SetFrondPassParams(bool shadow);
    s32 SetLeafPassParams(stEGeometry kind, bool shadow);
    // Sixteen floats a matrix, count matrices.
    void SetLeafMapsAndWind(const f32* windMatrices, u32 count);
    void SetBillboardParams(const P3f& lightDirection, bool shadow);
    void SetBillboardFadeParams(f32 fade);

    // ---- What the build made ----
    const oxString& GetPath() const { return m_Path; }
    const oxUniString& GetUniPath() const { return m_UniPath; }
    bool IsLoaded() const { return m_bLoaded; }
    stETreeKind GetKind() const { return m_eKind; }
    CSpeedTreeRT* GetSpeedTree() const { return m_pSpeedTree.get(); }
    CSpeedWind* GetWind() const { return m_pWind; }
    u32 GetSeed() const { return m_uSeed; }
    f32 GetSize() const { return m_fSize; }
    bool IsPresent(stEGeometry kind) const { return m_aGeometry[kind].m_bPresent; }
    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetVertexBuffer(stEGeometry kind) const
    {
        return m_aGeometry[kind].m_pVertices;
    }
    const boost::shared_ptr<WrapperDx11::IndexBuffer>& GetIndexBuffer(stEGeometry kind) const
    {
        return m_aGeometry[kind].m_pIndices;
    }
    WrapperDx11::VertexDeclaration* GetDeclaration(stEGeometry kind) const;
    // Per level of detail: first element and element count.
    const std::vector<s32>& GetLodFirsts(stEGeometry kind) const { return m_aGeometry[kind].m_viFirst; }
    const std::vector<s32>& GetLodCounts(stEGeometry kind) const { return m_aGeometry[kind].m_viCount; }
    const boost::shared_ptr<WrapperDx11::Texture>& GetTexture(stETexture which) const { return m_apTextures[which]; }
    f32 GetBranchFadeValue() const { return m_fBranchFade; }
    f32 GetFrondFadeValue() const { return m_fFrondFade; }
    const f32* GetLeafAngleScalars() const { return m_afLeafAngleScalars; }
    const f32* GetLightParams() const { return m_afLight; }
    const CSpeedTreeRT::SMaterial& GetBranchMaterial() const { return m_aMaterials[0]; }
    const CSpeedTreeRT::SMaterial& GetFrondMaterial() const { return m_aMaterials[1]; }
    const CSpeedTreeRT::SMaterial& GetLeafMaterial() const { return m_aMaterials[2]; }

    bool HasVertBillboard() const { return m_bVertBillboard; }
    bool HasHorzBillboard() const { return m_bHorzBillboard; }
    bool HasBillboard() const { return m_bVertBillboard || m_bHorzBillboard; }
    WrapperDx11::VertexDeclaration* GetBillboardDeclaration() const;
    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetVertBillboardQuad() const { return m_pVertQuad; }
    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetHorzBillboardQuad() const { return m_pHorzQuad; }
    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetVertBillboardInstances() const { return m_pVertInstances; }
    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetHorzBillboardInstances() const { return m_pHorzInstances; }
    s32 GetNum360Images() const { return m_iNum360Images; }
    // Four floats an image.
    const std::vector<f32>& Get360Rects() const { return m_vf360Rects; }

    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    boost::shared_ptr<WrapperDx11::Effect> GetEffect() const;

    // Minimum x, y, z then maximum x, y, z.
    const f32* GetBoundingBox() const { return m_afBoxCopy; }
    const P3f& GetSphereCentre() const { return m_SphereCentre; }
    f32 GetSphereRadius() const { return m_fSphereRadius; }

private:
    struct Geometry
    {
        bool m_bPresent = false;
        oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
        boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertices;
        boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndices;
        std::vector<s32> m_viFirst, m_viCount;
    };

    f32 WindValue(u8 index, f32 weight) const;
    void BuildStrips(stEGeometry kind, const CSpeedTreeRT::SIndexed& g);
    void BuildLeafCards(const CSpeedTreeRT::SGeometry& g);
    void BuildLeafMeshes(const CSpeedTreeRT::SGeometry& g);
    void BuildBillboards(const CSpeedTreeRT::SGeometry& g);
    void LoadTextures();
    bool CreateBillboardInstances(boost::shared_ptr<WrapperDx11::VertexBuffer>& buffer, const char* name, u32 count);

    oxString m_Path;
    oxUniString m_UniPath;
    bool m_bLoaded = false;
    std::unique_ptr<CSpeedTreeRT> m_pSpeedTree;
    u32 m_uSeed = 0;
    f32 m_fSize = -1.f;
    stETreeKind m_eKind = stETreeKind_OTHER;
    CSpeedWind* m_pWind = nullptr;
    boost::shared_ptr<WrapperDx11::Texture> m_apTextures[stETexture_COUNT];
    CSpeedTreeRT::SMaterial m_aMaterials[3];
    f32 m_afLight[8] = {};
    Geometry m_aGeometry[stEGeometry_COUNT];
    f32 m_fBranchFade = 0.2f, m_fFrondFade = 0.2f;
    f32 m_afLeafAngleScalars[2] = {1.f, 1.f};
    bool m_bVertBillboard = false, m_bHorzBillboard = false;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pBillboardDeclaration;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertQuad, m_pHorzQuad, m_pVertInstances, m_pHorzInstances;
    s32 m_iNum360Images = 6;
    std::vector<f32> m_vf360Rects;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    f32 m_afBox[6] = {}, m_afBoxCopy[6] = {};
    P3f m_SphereCentre;
    f32 m_fSphereRadius = 0.f;
    static constexpr f32 s_fWindWeightCompression = 0.98f;
};
typedef boost::shared_ptr<stBaseTree> stBaseTreePtr;
