#pragma once
// The owner of the surface managers (render, geometry, tessellation, made in that order) and of
// the registry of surface material records: the surfaces that share a record share one vertex
// buffer and one index buffer and are drawn with one draw call.
#include <memory>
#include <vector>

#include "Texture.h"
#include "ggManager.h"
#include "mpColor.h"
#include "mmPnt.h"

class suGeometryManager;
class suRenderManager;
class suTesselationManager;

// One material of the surfaces, drawn with the "Surface" effect.
struct suMaterial
{
    u32 m_uIndex = 0;
    u32 m_uTechnique = 0;
    P4f m_DetailDistances{0.0f, 0.0f, 0.0f, 0.0f}; // "DetailDistanceNF_NearTile_FarTile"
    WrapperDx11::TexturePtr m_pDiffuse;            // "DiffTex"
    WrapperDx11::TexturePtr m_pDetail;             // "DetailTex"
    f32 m_fNormalMapIntensity = 0.0f;              // "NormalMapIntensity"
    P4f m_Rotation{1.0f, 0.0f, 0.0f, 0.0f};        // "DetailRotationOrientation"
    mgColor m_HighlightColor{255, 255, 255, 0};    // "SurfaceHighlightColor"

    // Same appearance: every field but the index.
    bool SameLook(const suMaterial& other) const;
};

class suManager : public oxRefCounted
{
public:
    // The largest vertex count one material's buffers take: its 16-bit indices must address
    // every vertex.
    static constexpr u32 k_uMaxVertices = 65535;

    suManager();
    // Clear, then the three managers released.
    ~suManager() override;
    suManager(const suManager&) = delete;
    suManager& operator=(const suManager&) = delete;
    static suManager* s_GetInstance();

    // The geometry's vertex declaration, then the render manager's effect.
    void Init();
    // The first record of the same look whose buffers still take vertexCount more vertices;
    // otherwise a new record with the next index.
    u32 RegisterMaterial(u32 technique, const P4f& detailDistances, const WrapperDx11::TexturePtr& diffuse,
                         const WrapperDx11::TexturePtr& detail, f32 normalMapIntensity, const P4f& rotation,
                         const mgColor& highlight, u32 vertexCount);
    u32 RegisterMaterial(const suMaterial& look, u32 vertexCount);
    // Null for an index the registry does not hold.
    suMaterial* GetMaterial(s32 index) const;
    const std::vector<std::unique_ptr<suMaterial>>& GetMaterials() const { return m_vMaterials; }
    // The geometry's buffers released, every record deleted.
    void Clear();

    suRenderManager* GetRenderManager() const { return m_pRender.Get(); }
    suGeometryManager* GetGeometryManager() const { return m_pGeometry.Get(); }
    suTesselationManager* GetTesselationManager() const { return m_pTesselation.Get(); }

private:
    oxRefPtr<suRenderManager> m_pRender;
    oxRefPtr<suGeometryManager> m_pGeometry;
    oxRefPtr<suTesselationManager> m_pTesselation;
    std::vector<std::unique_ptr<suMaterial>> m_vMaterials;
};
typedef oxRefPtr<suManager> suManagerPtr;

// The surface manager as the graphics root's member: made with the root, initialised at its
// step of the root's Init, cleared between cities and at shutdown.
class suMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    suMember();
    void Init(ggManager&) override;
    void Reset() override;
    void Exit() override;
    suManager& GetManager() { return *m_pManager; }

private:
    suManagerPtr m_pManager;
};
