/*
 * Draws the surface materials in one sorted sweep per frame pass. Init loads the effect; Render
 * then takes the records from the surface manager and their device buffers from the geometry
 * manager, and sorts the records by look. The loop remembers the last record drawn and sets only
 * what differs from it, so the sort order and that memory together decide how few state changes
 * are made.
 */
#include "suRenderManager.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "lndTextureContainer.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgRenderContext.h"
#include "suGeometryManager.h"
#include "suManager.h"

namespace
{
suRenderManager* s_pSuRender = nullptr;

constexpr u32 k_uTriangleList = 4;

// The normal map of the loaded terrain, when there is one.
WrapperDx11::TexturePtr TerrainNormals()
{
    // Each step of the chain may be missing. The container held by the landscape manager comes
    // first, the one of its landscape is the fallback, and an empty pointer is returned when
    // neither exists.
    ggManager* root = ggManager::s_GetInstanceIfAny();
    lgManager* landscapes = root ? root->GetLandscapeManager() : nullptr;
    lndTextureContainer* container = landscapes ? landscapes->GetTexContainer() : nullptr;
    if (!container && landscapes && landscapes->GetLandscape())
        container = landscapes->GetLandscape()->GetTexContainer();
    return container ? container->GetNormalTexture() : WrapperDx11::TexturePtr();
}

auto P4Key(const P4f& p) { return std::make_tuple(p.x, p.y, p.z, p.w); }

// Equal records next to each other, by technique first.
bool DrawsBefore(const suMaterial* a, const suMaterial* b)
{
    // The built-in < gives no dependable order for pointers to unrelated objects, but std::less
    // does, and the sort needs a strict order. Texture addresses carry no meaning here: they only
    // bring equal textures together, so the draw order of different textures can vary from run to
    // run.
    const std::less<const void*> before;
    if (a->m_uTechnique != b->m_uTechnique)
        return a->m_uTechnique < b->m_uTechnique;
    if (P4Key(a->m_DetailDistances) != P4Key(b->m_DetailDistances))
        return P4Key(a->m_DetailDistances) < P4Key(b->m_DetailDistances);
    if (a->m_pDetail != b->m_pDetail)
        return before(a->m_pDetail.get(), b->m_pDetail.get());
    if (a->m_pDiffuse != b->m_pDiffuse)
        return before(a->m_pDiffuse.get(), b->m_pDiffuse.get());
    if (P4Key(a->m_Rotation) != P4Key(b->m_Rotation))
        return P4Key(a->m_Rotation) < P4Key(b->m_Rotation);
    if (a->m_fNormalMapIntensity != b->m_fNormalMapIntensity)
        return a->m_fNormalMapIntensity < b->m_fNormalMapIntensity;
    return a->m_HighlightColor.GetARGB() < b->m_HighlightColor.GetARGB();
}
} // namespace

suRenderManager::suRenderManager()
{
    OX_ASSERT_TEXT(s_pSuRender == nullptr, "Surface", "( ms_pInstance == NULL)",
                   "[suRenderManager] already instanciated.");
    s_pSuRender = this;
}

suRenderManager::~suRenderManager()
{
    // Only the registered instance clears the pointer, so destroying another one leaves
    // s_GetInstance intact.
    if (s_pSuRender == this)
        s_pSuRender = nullptr;
}

suRenderManager* suRenderManager::s_GetInstance() { return s_pSuRender; }

// Kind 0 and kinds above 3 all give the default technique. Render compares the numbers, not the
// names, so kinds 0 and 4 would still open the technique separately.
const char* suRenderManager::s_GetTechniqueName(u32 techniqueKind)
{
    switch (techniqueKind)
    {
    case 1:
        return "OrientedScaledSurface";
    case 2:
        return "DefaultSurfaceHighlighted";
    case 3:
        return "OrientedScaledSurfaceHighlighted";
    default:
        return "DefaultSurface";
    }
}

void suRenderManager::Init()
{
    // Set ahead of the engine test, so the name is there even without an engine. In that case
    // m_pShader stays empty and Render returns early.
    m_StatsName = oxFixedString("Surface");
    if (!mgEngineDx::s_GetInstance())
        return;
    // The shader comes from OX_NEW, so the pointer needs a deleter that calls OX_DELETE in place
    // of plain delete.
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(2) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString("Surface"), oxString(), false);
    boost::shared_ptr<WrapperDx11::Effect> effect = shader->GetEffect();
    if (!effect || !effect->GetFX() || effect->SetTechnique("DefaultSurface") != S_OK)
        OX_ERROR("Surface", "suRenderManager::Init: the effect \"Surface\" or its technique \"DefaultSurface\" is "
                            "missing; no surface is drawn");
    m_pShader = shader;
}

void suRenderManager::Render(sgRenderContext& context)
{
    // Reset before the early returns, so a skipped pass reports 0 draws and not the number of an
    // earlier one.
    m_uLastDraws = 0;
    const ggRenderFlags* flags = ggGetRenderFlags();
    // Missing flags count as surfaces shown. The mask must equal 1 exactly: a context with mask 3
    // draws nothing although it contains that bit.
    if ((flags && !flags->Get(ggERenderFlag_ShowSurface)) || context.GetPassMask() != k_uPassMask)
        return;
    suManager* manager = suManager::s_GetInstance();
    suGeometryManager* geometry = manager ? manager->GetGeometryManager() : nullptr;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* device = mgDevCtx();
    boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader ? m_pShader->GetEffect() : nullptr;
    if (!geometry || !engine || !device || !effect || !effect->GetFX() || manager->GetMaterials().empty())
        return;

    engine->SetWorldMatrix(mmMatrix44(true));
    m_pShader->ApplyParams(&context, false);
    // The normal map and the bias are the same for all records, so they are set once ahead of the
    // loop.
    effect->SetTexture("NormTex", TerrainNormals());
    effect->SetFloat("SurfaceBias", m_fSurfaceBias);

    std::vector<const suMaterial*> order;
    for (const std::unique_ptr<suMaterial>& record : manager->GetMaterials())
        order.push_back(record.get());
    // Records of one look exist when the first ran out of 16-bit vertex indices. The stable sort
    // keeps these in index order, say 0 then 3, and the second is drawn without setting any
    // parameter.
    std::stable_sort(order.begin(), order.end(), DrawsBefore);

    const suMaterial* last = nullptr;
    bool open = false;
    for (const suMaterial* record : order)
    {
        // The lists are sized to their capacity, so the draw uses this count of indices in use and
        // not the buffer's size.
        const u32 count = geometry->GetIndexCount(record->m_uIndex);
        WrapperDx11::VertexBufferPtr vertices = geometry->GetDeviceVertexBuffer(record->m_uIndex);
        WrapperDx11::IndexBufferPtr indices = geometry->GetDeviceIndexBuffer(record->m_uIndex);
        // A skipped record leaves last alone, since the effect still holds the values of the
        // record drawn before it.
        if (!vertices || !indices || count == 0)
            continue;
        if (!last || last->m_uTechnique != record->m_uTechnique)
        {
            // The pass of the previous technique is left before another technique is chosen; open
            // is cleared with it, so a failure below leaves nothing for the end of the function to
            // close.
            effect->SetCurrentPass(-1);
            open = false;
            if (effect->SetTechnique(s_GetTechniqueName(record->m_uTechnique)) != S_OK || effect->Begin() == 0)
            {
                // With last empty, the next record sets up its technique again, even if it is the
                // same one, and then sets every parameter.
                last = nullptr;
                continue;
            }
            effect->BeginPass(0, geometry->GetDeclaration().Get());
            open = true;
        }
        bool changed = false;
        // Compares one field, given as a member pointer, with the last drawn record. Without such
        // a record everything differs, which makes the first draw set all parameters.
        auto differs = [&](auto field) { return !last || !(last->*field == record->*field); };
        if (differs(&suMaterial::m_DetailDistances))
        {
            effect->SetVector("DetailDistanceNF_NearTile_FarTile", record->m_DetailDistances);
            changed = true;
        }
        if (differs(&suMaterial::m_pDiffuse))
        {
            effect->SetTexture("DiffTex", record->m_pDiffuse);
            changed = true;
        }
        if (differs(&suMaterial::m_pDetail))
        {
            effect->SetTexture("DetailTex", record->m_pDetail);
            changed = true;
        }
        if (differs(&suMaterial::m_Rotation))
        {
            effect->SetVector("DetailRotationOrientation", record->m_Rotation);
            changed = true;
        }
        if (differs(&suMaterial::m_fNormalMapIntensity))
        {
            effect->SetFloat("NormalMapIntensity", record->m_fNormalMapIntensity);
            changed = true;
        }
        if (!last || last->m_HighlightColor.GetARGB() != record->m_HighlightColor.GetARGB())
        {
            const mgColor& c = record->m_HighlightColor;
            // Channels are scaled from 0-255 to 0-1: 255 becomes 1.0 and 51 becomes 0.2.
            effect->SetVector("SurfaceHighlightColor",
                              P4f((f32)c.r / 255.0f, (f32)c.g / 255.0f, (f32)c.b / 255.0f, (f32)c.a / 255.0f));
            changed = true;
        }
        // The pass has already begun, so changed parameters must be committed before the draw
        // call.
        if (changed)
            effect->CommitChanges();
        device->SetIndexBuffer(*indices, 0);
        device->SetVertexBuffer(0, *vertices, 0);
        device->SetPrimitiveTopology(k_uTriangleList);
        device->DrawIndexed(count, 0, 0);
        ++m_uLastDraws;
        if (mgStats* stats = engine->GetStats())
            stats->AddPrimitive(m_StatsName, count);
        // Updated only after a draw, so last always matches the values the effect holds.
        last = record;
    }
    // Leaves the pass of the last technique, which no later record has closed.
    if (open)
        effect->SetCurrentPass(-1);
}
