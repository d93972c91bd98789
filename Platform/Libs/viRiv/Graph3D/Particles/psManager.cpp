/*
 * Sets up and tears down the particle manager and keeps its shared tables: material descriptions,
 * emitter order, changed systems and gradient rows. Emitters asking for a material get the id of
 * an equal description already in the table, or of a new one tied to the asking emitter's place in
 * the drawing order. Gradient samples are matched against a CPU copy of the texture first, and
 * only a new row is uploaded. Init has to run before gradient rows can be handed out; Exit empties
 * the tables and resets the row counts.
 */
#include "psManager.h"

#include <cstring>

#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"

psManager* psManager::ms_pInstance = nullptr;

namespace
{
const u32 k_White = 0xFFFFFFFFu;
const s32 k_TextureOfGradient[3] = {0, 0, 1};
// The part of a sample a gradient keeps: red, green, or the whole colour (mgColor words).
const u32 k_MaskOfGradient[3] = {0x00FF0000u, 0x0000FF00u, 0xFFFFFFFFu};
} // namespace

bool psManager::IsAdapterRefused(u32 vendorId, u32 deviceId)
{
    // Both bounds are exclusive: device ids 0x7101 to 0x72FF are refused, while 0x7100 and 0x7300
    // pass.
    return vendorId == 0x1002 && deviceId > 0x7100 && deviceId < 0x7300;
}

psManager::psManager()
    : m_pRenderManager(OX_NEW(0) psRenderManager())
    , m_pGeometryManager(OX_NEW(0) psGeometryManager())
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "Particles", "( ms_pInstance == NULL)",
                   "[psManager] already instanciated.");
    // Without an engine there is no adapter to check, so the manager is installed. On a refused
    // adapter the object still exists with its two sub-managers, but ms_pInstance is not set to
    // it.
    const mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine && IsAdapterRefused(engine->GetVendorId(), engine->GetDeviceId()))
        return;
    ms_pInstance = this;
}

psManager::~psManager()
{
    // A refused manager, or one replaced by a second, leaves the instance pointer alone.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void psManager::Init()
{
    m_pGeometryManager->CreateSharedGeometry();
    m_pRenderManager->Init();
    CreateGradientTextures();
    m_pDefaultSystem = psSystemPtr(OX_NEW(0) psSystem());
    m_pDefaultSystem->AddEmitter(CreateDefaultEmitter(m_pDefaultSystem.Get()));
}

void psManager::Exit()
{
    // The order holds raw emitter pointers, so it is emptied before the systems and instances
    // below are released.
    m_vEmitterOrder.clear();
    m_pGeometryManager->Clear();
    m_mSystems.clear();
    m_vDirtySystems.clear();
    // Dropping a dying instance unregisters it: the list is moved out first.
    oxVector<psSystemInstancePtr> dying;
    dying.swap(m_vDyingInstances);
    dying.clear();
    m_vWaitingInstances.clear();
    if (!m_mBindings.empty())
    {
        OX_ASSERT_TEXT(false, "GRAPH3D", "m_mBindings.size() == 0", "Unbound bindings left");
        std::unordered_map<std::string, psSystemInstancePtr> bindings;
        // Moved to a local first, so that m_mBindings is already empty while the instances are
        // destroyed at the end of this block.
        bindings.swap(m_mBindings);
    }
    m_pDefaultSystem.Reset();
    // Comes after the dying, waiting and bound instances and the default system have been let go,
    // unlike the Clear at the top.
    m_pGeometryManager->ClearChecked();
    m_pRenderManager->Exit();
    m_vMaterials.clear();
    if (!m_mSystemInstances.empty())
    {
        OX_ASSERT_TEXT(false, "GRAPH3D", "m_mSystemInstances.size() == 0", "Unregistered particle systems left");
        m_mSystemInstances.clear();
    }
    if (!m_mEmitterInstances.empty())
    {
        OX_ASSERT_TEXT(false, "GRAPH3D", "m_mEmitterInstances.size() == 0", "Unregistered particle emitters left");
        m_mEmitterInstances.clear();
    }
    for (u32 i = 0; i < 2; ++i)
    {
        m_apGradientTextures[i].reset();
        m_apGradientSurfaces[i].reset();
        m_avGradientPixels[i].clear();
        m_abGradientFullReported[i] = false;
    }
    // With no rows in use and the pixels emptied, GetGradientRow answers 0 until
    // CreateGradientTextures runs again.
    for (u32& rows : m_auGradientRows)
        rows = 0;
}

psEmitterPtr psManager::CreateDefaultEmitter(psSystem* system)
{
    psEmitterPtr emitter(OX_NEW(0) psEmitter(system, psEType_GPU_STATIC_PARTICLES));
    emitter->SetName("New Emitter");
    emitter->SetParticleCount(1000);
    psMaterialDesc desc;
    desc.m_fSystemLifeTime = 5.f;
    desc.m_fMaxParticleSize = 10.f;
    desc.m_fMinParticleSize = 0.f;
    emitter->SetMaterial(desc);
    emitter->SetTexture(0, oxString("Data/Gfx/Particles/Textures/point.png"));
    // Read last, so the registered id is the one the emitter reports once its material and texture
    // are both set.
    emitter->SetRegisteredMaterialId(emitter->GetMaterialId());
    return emitter;
}

// ---- Materials and emitter order ----

s32 psManager::GetEmitterIndex(const psEmitter* emitter)
{
    // A linear search by pointer. Newcomers go to the end, so indices already stored in materials
    // stay right.
    for (u32 i = 0; i < m_vEmitterOrder.size(); ++i)
        if (m_vEmitterOrder[i] == emitter)
            return (s32)i;
    m_vEmitterOrder.push_back(emitter);
    return (s32)m_vEmitterOrder.size() - 1;
}

u32 psManager::GetMaterialId(const psMaterialDesc& desc, psEmitter* emitter)
{
    // An entry that matches is returned untouched: it keeps the type and emitter index of the
    // emitter that first added it, even when another emitter asks.
    for (const psMaterialDesc& entry : m_vMaterials)
        if (entry == desc)
            return entry.m_uId;
    psMaterialDesc added = desc;
    // The id is the position in the table, which is how GetMaterial looks it up; entries must
    // therefore not be removed or reordered singly.
    added.m_uId = (u32)m_vMaterials.size();
    added.m_eType = emitter ? emitter->GetType() : psEType_GPU_STATIC_PARTICLES;
    added.m_iEmitterIndex = GetEmitterIndex(emitter);
    m_vMaterials.push_back(added);
    return added.m_uId;
}

const psMaterialDesc& psManager::GetMaterial(u32 id) const
{
    // Static, because the function returns a reference that has to outlive the call.
    static const psMaterialDesc s_Default;
    if (id < m_vMaterials.size())
        return m_vMaterials[id];
    OX_ASSERT_TEXT(false, "GRAPH3D", "id < m_vMaterials.size()", "psManager::GetMaterial : no material %u of %u", id,
                   (u32)m_vMaterials.size());
    return s_Default;
}

void psManager::SwapEmitterOrder(psSystem& system, u32 i, u32 j)
{
    if (i >= system.GetEmitterCount() || j >= system.GetEmitterCount())
        return;
    const psEmitterPtr first = system.GetEmitter(i), second = system.GetEmitter(j);
    if (first->GetMaterialId() < 0 || second->GetMaterialId() < 0 ||
        (u32)first->GetMaterialId() >= m_vMaterials.size() || (u32)second->GetMaterialId() >= m_vMaterials.size())
        return;
    // Materials and order change together so that an index still leads to its emitter: with
    // indices 2 and 5, the materials end up with 5 and 2 and slots 2 and 5 of the order trade
    // emitters. Emitters sharing one material make a and b the same entry, and nothing moves here.
    psMaterialDesc& a = m_vMaterials[(u32)first->GetMaterialId()];
    psMaterialDesc& b = m_vMaterials[(u32)second->GetMaterialId()];
    const s32 indexA = a.m_iEmitterIndex, indexB = b.m_iEmitterIndex;
    std::swap(a.m_iEmitterIndex, b.m_iEmitterIndex);
    if (indexA >= 0 && indexB >= 0 && (u32)indexA < m_vEmitterOrder.size() && (u32)indexB < m_vEmitterOrder.size())
        std::swap(m_vEmitterOrder[(u32)indexA], m_vEmitterOrder[(u32)indexB]);
    for (psSystemInstance* instance : GetSystemInstances(&system))
        instance->SwapEmitterInstances(i, j);
}

void psManager::MarkSystemDirty(psSystem* system)
{
    if (!system)
        return;
    // A system is listed once however often it changes, and the entry holds a reference to it
    // while it waits.
    for (const psSystemPtr& dirty : m_vDirtySystems)
        if (dirty.Get() == system)
            return;
    m_vDirtySystems.push_back(psSystemPtr(system));
}

// ---- Gradients ----

WrapperDx11::TexturePtr psManager::GetGradientTexture(s32 key) const
{
    return key == 0 || key == 1 ? m_apGradientTextures[key] : WrapperDx11::TexturePtr();
}

void psManager::CreateGradientTextures()
{
    for (s32 key = 0; key < 2; ++key)
    {
        m_avGradientPixels[key].assign((size_t)k_GradientWidth * k_GradientHeight, 0u);
        // Row 0 is white in both textures and serves as the fallback row, which is why the row
        // counts start at 1.
        std::fill(m_avGradientPixels[key].begin(), m_avGradientPixels[key].begin() + k_GradientWidth, k_White);
        m_apGradientTextures[key] = WrapperDx11::Texture::s_Create();
        // A texture that cannot be created is dropped; the CPU copy goes on assigning rows and
        // WriteGradientRow does nothing.
        if (m_apGradientTextures[key] &&
            !m_apGradientTextures[key]->Create(k_GradientWidth, k_GradientHeight, DXGI_FORMAT_B8G8R8A8_UNORM, 1,
                                               WrapperDx11::TextureUsage_DEFAULT))
            m_apGradientTextures[key].reset();
        if (m_apGradientTextures[key])
            m_apGradientSurfaces[key] = m_apGradientTextures[key]->ExtractMipLevel(0);
        WriteGradientRow(key, 0);
    }
    for (u32& rows : m_auGradientRows)
        rows = 1;
}

void psManager::WriteGradientRow(s32 key, u32 row)
{
    const WrapperDx11::SurfacePtr& surface = m_apGradientSurfaces[key];
    if (!surface || !m_apGradientTextures[key])
        return;
    surface->BeginUpdate();
    if (u32* texels = surface->GetBuffer())
        std::memcpy(texels + (size_t)row * surface->GetPitch(), &m_avGradientPixels[key][(size_t)row * k_GradientWidth],
                    k_GradientWidth * sizeof(u32));
    surface->EndUpdate();
    surface->CopyToTexture(*m_apGradientTextures[key], 0);
}

u32 psManager::GetGradientRow(u32 gradient, const oxVector<u32>& samples)
{
    // Gradients 0 and 1 share texture 0 but count their rows separately, each owning one byte of
    // the texel: row 5 can hold a red curve of one and an unrelated green curve of the other.
    const s32 key = k_TextureOfGradient[gradient];
    std::vector<u32>& pixels = m_avGradientPixels[key];
    if (samples.size() != k_GradientWidth || pixels.empty())
        return 0;
    const u32 mask = k_MaskOfGradient[gradient];
    u32& used = m_auGradientRows[gradient];
    for (u32 row = 0; row < used; ++row)
    {
        const u32* line = &pixels[(size_t)row * k_GradientWidth];
        if (mask == k_White)
        {
            if (std::memcmp(line, samples.data(), k_GradientWidth * sizeof(u32)) == 0)
                return row;
            continue;
        }
        u32 x = 0;
        // Only the masked byte is compared, as the other bytes may belong to another gradient's
        // row.
        while (x < k_GradientWidth && ((line[x] ^ samples[x]) & mask) == 0)
            ++x;
        if (x == k_GradientWidth)
            return row;
    }
    // Rows 1 to 511 take new samples; after that, unmatched ones get white row 0. The flag is per
    // texture, so gradients 0 and 1 report only once between them.
    if (used >= k_GradientHeight)
    {
        if (!m_abGradientFullReported[key])
            OX_ERROR("GRAPH3D", "Gradient texture %d has no free row left; row 0 is used from now on", key);
        m_abGradientFullReported[key] = true;
        return 0;
    }
    u32* line = &pixels[(size_t)used * k_GradientWidth];
    // Merges the masked bits in and keeps the rest, or the other gradient's samples in this row
    // would be lost.
    for (u32 x = 0; x < k_GradientWidth; ++x)
        line[x] = (line[x] & ~mask) | (samples[x] & mask);
    WriteGradientRow(key, used);
    // Returns the row just written, then counts it as used through the reference into
    // m_auGradientRows.
    return used++;
}
