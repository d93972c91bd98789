#pragma once
// The graphic that draws one engine mesh, with its skin, its light set and ray picking.
#include <functional>

#include <boost/shared_ptr.hpp>

#include "mmPrimitives.h"
#include "mshMesh.h"
#include "oxCriticalSection.h"
#include "sgGraphic.h"
#include "sgLightSet.h"

class sgMesh : public sgGraphic
{
    MP_DECLARE_PROPERTY_SET(sgMesh)

public:
    // Called while the skin of a skinned mesh is not initialised; answers whether it now is.
    typedef std::function<bool(sgMesh&)> SkinInitializer;

    sgMesh();
    ~sgMesh() override;

    static oxRefPtr<sgMesh> s_Create();
    static void s_RegisterHandlers(sgActionCtrl& controller);

    mpIterator& GetIterator(mpIterator& out) override;
    mpBaseVariable* GetProperty(const char* path) override;
    u32 GetClassID() const override { return sgEObjectClassID_MESH; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == sgEObjectClassID_MESH || id == sgEObjectClassID_GRAPHIC || id == GetClassID();
    }
    bool IsRenderable() const override { return true; }
    // The mesh payload (a version 1 chunk: the graphic payload, the mesh key); false for an
    // empty key.
    bool Serialize(oxStreamIO& stream) override;
    void PrepareRender() override;
    // The graphic's handling; a skinned mesh fitting its bounds to its skin then takes the box
    // of its skinned vertices.
    void ApplyChannel(const boost::shared_ptr<motMotion>& channel, f32 factor) override;
    void Render(sgRenderContext& context) override;
    virtual bool HasMesh() const { return m_pMesh != nullptr; }

    // Names the node, takes the mesh and its bounds.
    void SetMesh(const oxString& name, const mshMeshPtr& mesh);
    // The mesh of the key from the bank's loader (false, no mesh, when it has none).
    bool SetMeshByKey(const oxString& key);
    const mshMeshPtr& GetMesh() const { return m_pMesh; }
    void SyncBoundsFromMesh();

    bool IsSkinned() const { return m_pMesh && m_pMesh->HasSkin(); }
    bool IsSkinInitialized() const { return !IsSkinned() || m_bSkinInitialized; }
    void SetSkinInitialized(bool initialized) { m_bSkinInitialized = initialized; }
    void SetSkinInitializer(const SkinInitializer& initializer) { m_SkinInitializer = initializer; }
    // A multiple skinning marked for recomputation is skinned again first. Fills the bone
    // matrices from the skin's bone nodes (when bound), then the skin's palette.
    void UpdateSkinning();
    // The nodes driving the skin's bones, in bone order; a null entry keeps its bone in bind
    // pose (reported once). Taken under the skin lock by the caller.
    void SetSkinBones(const oxVector<sgNodePtr>& bones);
    const oxVector<sgNodePtr>& GetSkinBones() const { return m_vSkinBones; }
    oxCriticalSection& GetSkinLock() { return m_SkinLock; }

    sgLightSet& GetLightSet() { return *m_pLightSet; }
    void ClearLights() { m_pLightSet->Clear(); }
    // The light list becomes the entries' lights that reach the world bounding sphere.
    void GatherLights(const sgLightSetEntries& entries);
    void ResetLightSet() { m_pLightSet->Clear(); }
    u32 GetLightCount() const { return m_pLightSet->GetCount(); }

    // A hit gives the point and the unit normal in world space. nearest and twoSided go to the
    // mesh's own test.
    bool RayTest(P3f& point, P3f& normal, const mmRay& ray, bool nearest, bool twoSided);
    bool RayHits(const mmRay& ray);

    u32 GetIndexCount() const { return m_pMesh ? m_pMesh->GetIndexCount() : 0; }
    u32 GetTriangleCount() const { return GetIndexCount() / 3; }
    u32 GetBoneCount() const { return m_pMesh ? m_pMesh->GetBoneCount() : 0; }

private:
    // The ray in local space when it meets the local bounding sphere.
    bool LocalRay(mmRay& out, const mmRay& ray);

    mshMeshPtr m_pMesh;
    oxCriticalSection m_SkinLock;
    oxVector<sgNodePtr> m_vSkinBones;
    oxVector<mmMatrix44> m_vBoneMatrices;
    bool m_bReportedMissingBones = false;
    boost::shared_ptr<sgLightSet> m_pLightSet;
    u8 m_uFitBoundsToSkin = 1;
    bool m_bSkinInitialized = false;
    SkinInitializer m_SkinInitializer;
};
typedef oxRefPtr<sgMesh> sgMeshPtr;
