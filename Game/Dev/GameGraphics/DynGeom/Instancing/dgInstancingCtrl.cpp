/*
 * Connects instance handles to batches and routes rendering to the collection of the current pass.
 * Init ends in SetPolicy, which builds a main and a shadow collection over two banks that outlive
 * them. Connect takes a batch from the chosen collection, gives the handle a record in it and
 * registers the handle; Disconnect undoes this and releases the batch once it is empty. Both take
 * the controller's lock first and the collection's second, and other code that needs the two must
 * keep that order.
 */
#include "dgInstancingCtrl.h"

#include "dgHWInstancingRenderer.h"
#include "dgInstancing.h"
#include "dgInstancingSettings.h"
#include "dgShaderInstancingMeshDataBank.h"
#include "dgShaderInstancingRenderer.h"
#include "EffectFactory.h"
#include "mgEngineDx.h"
#include "mgRenderContext.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
constexpr u32 k_uMainPass = 1;
constexpr u32 k_uShadowPass = 8;
} // namespace

dgInstancingCtrl* dgInstancingCtrl::ms_pInstance = nullptr;
dgShaderInstancingCollectionMaker dgInstancingCtrl::ms_pShaderCollectionMaker =
    &dgShaderInstancingRendererCollection::s_Make;

void dgInstancingCtrl::s_Create()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL", "%s", "");
    ms_pInstance = OX_NEW(22) dgInstancingCtrl();
}

void dgInstancingCtrl::s_Destroy()
{
    dgInstancingCtrl* instance = ms_pInstance;
    // Cleared before the delete, so code that asks for the controller during its destruction gets
    // null and takes its path without one.
    ms_pInstance = nullptr;
    OX_DELETE(instance);
}

void dgInstancingCtrl::s_SetShaderCollectionMaker(dgShaderInstancingCollectionMaker maker)
{
    ms_pShaderCollectionMaker = maker;
}

dgInstancingCtrl::dgInstancingCtrl() = default;

dgInstancingCtrl::~dgInstancingCtrl()
{
    oxCriticalSectionScope lock(m_Lock);
    // Must run while the banks still hold their batches: destroying a renderer writes to the batch
    // bound to it.
    DestroyCollections();
    // After both collections, which only point at it.
    OX_DELETE(m_pMeshDataBank);
    m_pMeshDataBank = nullptr;
    OX_DELETE(m_pSettings);
    m_pSettings = nullptr;
    // The banks delete their batches after this body; the handles still registered lose them
    // now, so they never reach a freed batch.
    for (dgInstancing* handle : m_Handles)
        handle->Detach();
    m_Handles.clear();
}

void dgInstancingCtrl::Init(bool skip, const char* path)
{
    const char* file = path ? path : dgInstancingSettings::s_DefaultPath;
    OX_DELETE(m_pSettings);
    m_pSettings = OX_NEW(22) dgInstancingSettings();
    if (!m_pSettings->Load(file))
        OX_ERROR("GAMEGRAPHICS", "file <%s> couldn't be loaded.", file);
    // With skip the settings are loaded but the policy and its collections stay as they were.
    if (skip)
        return;
    dgEInstancingPolicy policy = m_pSettings->GetMode();
    // AUTO is resolved here and is not passed on: without an engine, or without hardware support,
    // it becomes SHADER.
    if (policy == dgEInstancingPolicy_AUTO)
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        policy = engine && engine->IsHardwareInstancingSupported() ? dgEInstancingPolicy_HARDWARE
                                                                   : dgEInstancingPolicy_SHADER;
    }
    if (policy != dgEInstancingPolicy_HARDWARE && policy != dgEInstancingPolicy_SHADER)
        return;
    SetPolicy(policy);
}

void dgInstancingCtrl::DestroyCollections()
{
    // Walks the addresses of the two members, so the null written at the end lands in the members
    // themselves and a second call finds nothing to do.
    for (dgInstancingRendererCollection** collection : {&m_pMainCollection, &m_pShadowCollection})
    {
        if (!*collection)
            continue;
        (*collection)->DestroyAllRenderers();
        OX_DELETE(*collection);
        *collection = nullptr;
    }
}

dgShaderInstancingMeshDataBank* dgInstancingCtrl::GetMeshDataBank()
{
    oxCriticalSectionScope lock(m_Lock);
    // The settings are handed over only when the bank is made, so Init has to come before the
    // first call for them to reach it.
    if (!m_pMeshDataBank)
    {
        m_pMeshDataBank = OX_NEW(22) dgShaderInstancingMeshDataBank();
        if (m_pSettings)
            m_pMeshDataBank->Init(m_pSettings);
    }
    return m_pMeshDataBank;
}

dgInstancingRendererCollection* dgInstancingCtrl::CreateCollection(dgEInstancingPolicy policy)
{
    if (policy == dgEInstancingPolicy_HARDWARE)
        return OX_NEW(22) dgHWInstancingRendererCollection();
    if (policy == dgEInstancingPolicy_SHADER)
    {
        // Without a maker the collection stays null: GetBatch then answers null and Connect false,
        // and the object is drawn without instancing.
        if (ms_pShaderCollectionMaker)
            return ms_pShaderCollectionMaker(*this);
        OX_ERROR("GAMEGRAPHICS", "shader instancing is not available: no instancing collection created.");
    }
    return nullptr;
}

void dgInstancingCtrl::SetPolicy(dgEInstancingPolicy policy)
{
    oxCriticalSectionScope lock(m_Lock);
    // Setting the same policy again keeps the collections and their renderers.
    if (policy == m_ePolicy)
        return;
    // Only the renderers go; the batches stay in the two banks, which are handed to the new
    // collections below.
    DestroyCollections();
    m_pMainCollection = CreateCollection(policy);
    if (m_pMainCollection)
        m_pMainCollection->SetBank(&m_MainBank);
    m_pShadowCollection = CreateCollection(policy);
    if (m_pShadowCollection)
    {
        m_pShadowCollection->SetBank(&m_ShadowBank);
        // Set while the collection has no renderers yet, since the name reaches only those created
        // afterwards.
        m_pShadowCollection->SetTechniqueName("tShadowMap");
    }
    m_ePolicy = policy;
}

dgInstancingBatch* dgInstancingCtrl::GetBatch(const oxString& key, const mshMesh* mesh, bool shadow)
{
    oxCriticalSectionScope lock(m_Lock);
    dgInstancingRendererCollection* collection = GetCollection(shadow);
    return collection ? collection->GetBatch(key, mesh) : nullptr;
}

void dgInstancingCtrl::ReleaseBatch(dgInstancingBatch* batch, bool shadow)
{
    oxCriticalSectionScope lock(m_Lock);
    dgInstancingRendererCollection* collection = GetCollection(shadow);
    if (batch && collection && batch->IsEmpty())
        collection->ReleaseEmptyBatch(batch);
}

void dgInstancingCtrl::Render(const mgRenderContext* context)
{
    // A null context counts as pass 0, which matches neither pass, so nothing is drawn. Pass 8
    // draws the shadow collection only, and only while its switch is on.
    const u32 pass = context ? context->m_uPassNumber : 0;
    if (pass == k_uMainPass && m_bRenderMain && m_pMainCollection)
        m_pMainCollection->Render(context);
    else if (pass == k_uShadowPass && m_bRenderShadow && m_pShadowCollection)
        m_pShadowCollection->Render(context);
}

void dgInstancingCtrl::ClearBatches()
{
    if (m_pMainCollection)
        m_pMainCollection->ClearBatches();
    if (m_pShadowCollection)
        m_pShadowCollection->ClearBatches();
}

ShaderDx11::shdFXMacroPtr dgInstancingCtrl::s_MakeInstancingMacros(dgEInstancingPolicy policy)
{
    // The deleter pairs OX_DELETE with the OX_NEW of the same line; the default one would call
    // plain delete.
    ShaderDx11::shdFXMacroPtr macros(OX_NEW(25) ShaderDx11::shdFXMacro(),
                                     [](ShaderDx11::shdFXMacro* p) { OX_DELETE(p); });
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Has to precede the Set calls, because the assignment replaces the whole content of the new
    // set.
    if (engine && engine->GetFXMacroMap())
        if (ShaderDx11::shdFXMacroPtr global = engine->GetFXMacroMap()->ToMacroList())
            *macros = *global;
    macros->Set("_INSTANCING", "true");
    // Any policy but HARDWARE takes the other branch, so NONE also yields "_INSTANCING_SHADER".
    if (policy == dgEInstancingPolicy_HARDWARE)
        macros->Set("_INSTANCING_HW", "true");
    else
        macros->Set("_INSTANCING_SHADER", "true");
    return macros;
}

WrapperDx11::EffectPtr dgInstancingCtrl::ReloadBuildingEffect(const oxString& path)
{
    if (m_ePolicy == dgEInstancingPolicy_SHADER || !oxFileFunc::FileExist(path))
        return WrapperDx11::EffectPtr();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    WrapperDx11::EffectFactory* factory = engine ? engine->GetEffectFactory() : nullptr;
    if (!factory)
        return WrapperDx11::EffectPtr();
    const ShaderDx11::shdFXMacroPtr macros = GetInstancingMacros();
    // The key combines path and macros, so an effect held under other macros is not matched. A
    // match is reloaded in place and the same pointer is returned.
    if (WrapperDx11::EffectPtr held = factory->Find(WrapperDx11::EffectFactory::MakeKey(path, macros.get())))
    {
        factory->Reload(held);
        return held;
    }
    // Made now, it is compiled with these macros already.
    return factory->Create(path, macros);
}

bool dgInstancingCtrl::Connect(dgInstancing& handle, const oxString& key, const mshMesh* mesh, bool shadow)
{
    oxCriticalSectionScope lock(m_Lock);
    // Must come before the shadow flag is overwritten: Disconnect reads the old flag to find the
    // collection to leave. A handle moving from main to shadow would otherwise look for its batch
    // on the shadow side.
    if (handle.IsBatchable())
        Disconnect(handle);
    handle.m_bShadow = shadow ? 1 : 0;
    dgInstancingRendererCollection* collection = GetCollection(shadow);
    if (!collection)
        return false;
    // The record joins the batch under the collection's lock, so a render never reads a
    // batch that is growing.
    oxCriticalSectionScope collectionLock(collection->GetLock());
    dgInstancingBatch* batch = collection->GetBatch(key, mesh);
    handle.SetBatch(batch);
    if (!handle.IsBatchable())
    {
        // A batch that took no record (full, or created without room) must not stay behind.
        if (batch && batch->IsEmpty())
            collection->ReleaseEmptyBatch(batch);
        return false;
    }
    // Registered only once it holds a record, so the destructor detaches just the handles that are
    // connected.
    m_Handles.insert(&handle);
    return true;
}

void dgInstancingCtrl::Disconnect(dgInstancing& handle)
{
    oxCriticalSectionScope lock(m_Lock);
    OX_ASSERT_TEXT(handle.IsBatchable(), "CORE", "IsBatchable()", "Disconnecting non batchable instance !");
    if (!handle.IsBatchable())
        return;
    // Batch and flag are read first, because the handle loses its batch below and the release
    // still needs both.
    dgInstancingBatch* batch = handle.GetBatch();
    const bool shadow = handle.IsShadow();
    dgInstancingRendererCollection* collection = GetCollection(shadow);
    m_Handles.erase(&handle);
    if (!collection)
    {
        handle.SetBatch(nullptr);
        return;
    }
    oxCriticalSectionScope collectionLock(collection->GetLock());
    // The record has to leave before the release tests for emptiness. With two instances the batch
    // stays for the other one; with one it is now empty and is deleted. ReleaseBatch takes both
    // locks again, which relies on their being re-entrant.
    handle.SetBatch(nullptr);
    ReleaseBatch(batch, shadow);
}
