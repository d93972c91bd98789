#pragma once
// The one instancing controller: it reads the instancing settings, chooses the policy, owns the
// main and shadow renderer collections with their batch banks, hands batches to the instance
// handles and renders the collections in the main (1) and shadow-map (8) passes. Its lock comes
// before the collections' and the banks'.
#include <unordered_set>

#include "dgInstancingBatch.h"
#include "dgInstancingPolicy.h"
#include "dgInstancingRendererCollection.h"
#include "oxCriticalSection.h"
#include "Effect.h"
#include "shdFXMacro.h"

class dgInstancing;
class dgInstancingSettings;
class dgShaderInstancingMeshDataBank;
class mgRenderContext;
class mshMesh;

class dgInstancingCtrl;
// Makes the shader-instancing collection; null while no maker is installed.
typedef dgInstancingRendererCollection* (*dgShaderInstancingCollectionMaker)(dgInstancingCtrl& controller);

class dgInstancingCtrl
{
public:
    static void s_Create();
    static dgInstancingCtrl* s_GetInstance() { return ms_pInstance; }
    static void s_Destroy();
    // The maker SetPolicy calls for the SHADER policy.
    // Test seam: tests replace the maker; the game keeps the one this library installs.
    static void s_SetShaderCollectionMaker(dgShaderInstancingCollectionMaker maker);
    static dgShaderInstancingCollectionMaker s_GetShaderCollectionMaker() { return ms_pShaderCollectionMaker; }

    dgInstancingCtrl();
    ~dgInstancingCtrl();
    dgInstancingCtrl(const dgInstancingCtrl&) = delete;
    dgInstancingCtrl& operator=(const dgInstancingCtrl&) = delete;

    // Loads the settings from the path; unless skip, chooses the policy from their mode.
    void Init(bool skip, const char* path = nullptr);
    // Destroys the collections of another policy and creates the ones of this policy.
    void SetPolicy(dgEInstancingPolicy policy);
    dgEInstancingPolicy GetPolicy() const { return m_ePolicy; }

    dgInstancingBatch* GetBatch(const oxString& key, const mshMesh* mesh, bool shadow);
    // Deletes the batch when no instance is left in it.
    void ReleaseBatch(dgInstancingBatch* batch, bool shadow);
    void Render(const mgRenderContext* context);
    void ClearBatches();
    // The global macros with "_INSTANCING" and the policy's own macro set to "true".
    ShaderDx11::shdFXMacroPtr GetInstancingMacros() const { return s_MakeInstancingMacros(m_ePolicy); }
    // A new macro set: the engine's global macros, "_INSTANCING" and "_INSTANCING_HW" for
    // HARDWARE or "_INSTANCING_SHADER" otherwise, all "true".
    static ShaderDx11::shdFXMacroPtr s_MakeInstancingMacros(dgEInstancingPolicy policy);
    // After a load of the render settings, unless the policy is SHADER: the building effect at
    // path compiled again with the policy's instancing macros as they now stand (reloaded where
    // the factory holds it under them, made otherwise). Answers the effect, empty when the file
    // is missing or the engine has no effect factory.
    WrapperDx11::EffectPtr ReloadBuildingEffect(const oxString& path);

    void SetRenderMain(bool on) { m_bRenderMain = on; }
    bool IsRenderMain() const { return m_bRenderMain != 0; }
    void SetRenderShadow(bool on) { m_bRenderShadow = on; }
    bool IsRenderShadow() const { return m_bRenderShadow != 0; }

    dgInstancingRendererCollection* GetCollection(bool shadow) const
    {
        return shadow ? m_pShadowCollection : m_pMainCollection;
    }
    dgInstancingBatchBank& GetBank(bool shadow) { return shadow ? m_ShadowBank : m_MainBank; }
    const dgInstancingSettings* GetSettings() const { return m_pSettings; }
    // The controller's lock (re-entrant), for callers that change several instances at once.
    oxCriticalSection& GetLock() { return m_Lock; }
    // The shader-instancing bank both collections share, made and initialised from the
    // settings on first use; it lives until the controller goes.
    dgShaderInstancingMeshDataBank* GetMeshDataBank();

private:
    friend class dgInstancing;
    bool Connect(dgInstancing& handle, const oxString& key, const mshMesh* mesh, bool shadow);
    void Disconnect(dgInstancing& handle);
    dgInstancingRendererCollection* CreateCollection(dgEInstancingPolicy policy);
    void DestroyCollections();

    static dgInstancingCtrl* ms_pInstance;
    static dgShaderInstancingCollectionMaker ms_pShaderCollectionMaker;

    dgEInstancingPolicy m_ePolicy = dgEInstancingPolicy_NONE;
    dgInstancingRendererCollection* m_pMainCollection = nullptr;
    dgInstancingRendererCollection* m_pShadowCollection = nullptr;
    dgInstancingBatchBank m_MainBank;
    dgInstancingBatchBank m_ShadowBank;
    u8 m_bRenderShadow = 1;
    u8 m_bRenderMain = 1;
    dgInstancingSettings* m_pSettings = nullptr;
    dgShaderInstancingMeshDataBank* m_pMeshDataBank = nullptr;
    oxCriticalSection m_Lock;
    // The connected handles, detached when the controller goes before them.
    std::unordered_set<dgInstancing*> m_Handles;
};
