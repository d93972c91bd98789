/*
 * Turns the manager's material table into instanced draw calls. Render copies and sorts the
 * materials, hands them to the sort job, then walks the resulting items, selecting an effect
 * technique when it changes and writing the parameters that differ from the item drawn before. The
 * extra pass skips the job and flushes the flagged materials directly. Render returns early while
 * there is no shader or job, so it draws between Init and Exit. The two sort settings are kept
 * here as well as in the job, so they can be set before Init.
 */
#include "psRenderManager.h"

#include <algorithm>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "mgEngineDx.h"
#include "mgShape2D.h"
#include "mgShape3D.h"
#include "mgStats.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxThread.h"
#include "psManager.h"

namespace
{
// A vector comes first when it is smaller in all three coordinates.
bool AllBelow(const P3f& a, const P3f& b) { return a.x < b.x && a.y < b.y && a.z < b.z; }

bool SameAtlas(const psMaterialDesc& a, const psMaterialDesc& b)
{
    return a.m_uTileCount == b.m_uTileCount && a.m_uTileSize == b.m_uTileSize;
}

// The casts come before the division because whole numbers would give 0 for a row below the
// height. With a height of 64, for example, row 16 becomes 0.25.
P4f GradientIndexes(const psMaterialDesc& m)
{
    const f32 height = (f32)psManager::k_GradientHeight;
    return P4f((f32)m.m_uGradientRow[0] / height, (f32)m.m_uGradientRow[1] / height, (f32)m.m_uGradientRow[2] / height,
               0.f);
}

// Dynamic GPU particles run on the manager's fixed-step clock and the other types on its game
// clock; without a manager the time is 0.
f32 ClockOf(const psMaterialDesc& m)
{
    const psManager* manager = psManager::ms_pInstance;
    if (!manager)
        return 0.f;
    return m.m_eType == psEType_GPU_DYNAMIC_PARTICLES ? manager->GetFixedStepClock() : manager->GetGameClock();
}
} // namespace

psRenderManager::psRenderManager() : m_Name("Particles"), m_pPool(new oxThreadPool("ParticlesPool", 1)) {}

psRenderManager::~psRenderManager() { Exit(); }

void psRenderManager::Init()
{
    // The object comes from OX_NEW, so the pointer carries a deleter that calls OX_DELETE; the
    // default plain delete would not match that allocation.
    m_pShader.reset(OX_NEW(0) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    m_pShader->Create(oxString("Particles"), oxString(), false);
    m_pJob = psJobSortEmitters::s_Create();
    if (!m_pJob)
        return;
    // Hands over settings made before Init, when the setters had no job to pass them to. This
    // precedes AddJob so that the worker does not start with other values.
    m_pJob->SetSkipInstanceSort(m_bSkipInstanceSort);
    m_pJob->SetThreaded(m_bThreadedSort);
    if (oxIsThreadingEnabled() && m_pPool)
        m_bJobQueued = m_pPool->AddJob(m_pJob);
}

void psRenderManager::Exit()
{
    if (m_pJob)
    {
        // Job first, then pool, and the pointers last: the worker may still be using the job until
        // both have been told to stop.
        m_pJob->ClearWorkingLists();
        m_pJob->Stop(true);
    }
    if (m_pPool)
        m_pPool->Stop();
    m_bJobQueued = false;
    m_pJob.reset();
    m_pShader.reset();
    m_vLastDrawList.clear();
}

void psRenderManager::SetSkipInstanceSort(bool skip)
{
    m_bSkipInstanceSort = skip;
    if (m_pJob)
        m_pJob->SetSkipInstanceSort(skip);
}

void psRenderManager::SetThreadedSort(bool threaded)
{
    m_bThreadedSort = threaded;
    if (m_pJob)
        m_pJob->SetThreaded(threaded);
}

void psRenderManager::SortMaterials(oxVector<psMaterialDesc>& materials)
{
    std::sort(materials.begin(), materials.end(), [](const psMaterialDesc& a, const psMaterialDesc& b) {
        // A later key counts only when the earlier ones tie, so a material with emitter index 0
        // precedes one with index 1 whatever their types.
        if (a.m_iEmitterIndex != b.m_iEmitterIndex)
            return a.m_iEmitterIndex < b.m_iEmitterIndex;
        if (a.m_eType.Get() != b.m_eType.Get())
            return a.m_eType.Get() < b.m_eType.Get();
        if (a.m_bOnBlack != b.m_bOnBlack)
            return a.m_bOnBlack < b.m_bOnBlack;
        if (a.m_eShapeType.Get() != b.m_eShapeType.Get())
            return a.m_eShapeType.Get() < b.m_eShapeType.Get();
        if (a.m_fLightningIntensity != b.m_fLightningIntensity)
            return a.m_fLightningIntensity < b.m_fLightningIntensity;
        if (a.m_fBlendingRatio != b.m_fBlendingRatio)
            return a.m_fBlendingRatio < b.m_fBlendingRatio;
        if (AllBelow(a.m_vGravity, b.m_vGravity) || AllBelow(b.m_vGravity, a.m_vGravity))
            return AllBelow(a.m_vGravity, b.m_vGravity);
        if (AllBelow(a.m_vWind, b.m_vWind) || AllBelow(b.m_vWind, a.m_vWind))
            return AllBelow(a.m_vWind, b.m_vWind);
        // std::less is used because plain < on pointers to unrelated objects has no guaranteed
        // order. The result follows addresses, so it may differ from run to run.
        return std::less<const void*>()(a.m_pTexture.get(), b.m_pTexture.get());
    });
}

const char* psRenderManager::GetTechniqueName(const psMaterialDesc& material)
{
    // The CPU type is tested first, so the on-black flag has no say in the technique of a CPU
    // material.
    if (material.m_eType.Get() == psEType_CPU_PARTICLES)
        return "CPUParticles";
    return material.m_bOnBlack ? "GPUParticlesOnBlack" : "GPUParticles";
}

// The previous material p has to be the one whose values the effect still holds, otherwise a
// parameter that looks unchanged would keep a stale value. Render passes null after selecting a
// technique, and uses the result to decide on CommitChanges.
bool psRenderManager::SetParameters(WrapperDx11::Effect& effect, const psMaterialDesc& m, const psMaterialDesc* p)
{
    bool set = false;
    // The arguments start with p && so that a null p is not dereferenced; the test is then false,
    // and !p turns it into a change. Once set is true it stays true.
    const auto changed = [&](bool differs) {
        set = set || !p || differs;
        return !p || differs;
    };
    if (changed(p && p->m_eShapeType.Get() != m.m_eShapeType.Get()))
        if (ID3DX11EffectScalarVariable* shape = effect.GetScalarVariable("ShapeType"))
            shape->SetInt((int)m.m_eShapeType.Get());
    if (changed(p && p->m_pTexture != m.m_pTexture))
        effect.SetTexture("ParticleDiffTex", m.m_pTexture);
    if (changed(p && p->m_vGravity != m.m_vGravity))
        effect.SetVector("Gravity", m.m_vGravity);
    if (changed(p && p->m_vWind != m.m_vWind))
        effect.SetVector("Wind", m.m_vWind);
    if (changed(p && (p->m_uGradientRow[0] != m.m_uGradientRow[0] || p->m_uGradientRow[1] != m.m_uGradientRow[1] ||
                      p->m_uGradientRow[2] != m.m_uGradientRow[2])))
        effect.SetVector("GradientIndexes", GradientIndexes(m));
    // Pairs an effect variable with a pointer to the f32 field that feeds it, so one loop compares
    // and writes them all.
    const struct
    {
        const char* m_sName;
        f32 psMaterialDesc::*m_pField;
    } floats[] = {{"MaxParticleSize", &psMaterialDesc::m_fMaxParticleSize},
                  {"MinParticleSize", &psMaterialDesc::m_fMinParticleSize},
                  {"fRandomSize", &psMaterialDesc::m_fRandomSize},
                  {"fVelocitySlowdown", &psMaterialDesc::m_fVelocitySlowdown},
                  {"fRandomSpeed", &psMaterialDesc::m_fRandomSpeed},
                  {"fDeath", &psMaterialDesc::m_fDeath},
                  {"SystemLifeTime", &psMaterialDesc::m_fSystemLifeTime},
                  {"LightningIntensity", &psMaterialDesc::m_fLightningIntensity},
                  {"fInfiniteProjection", &psMaterialDesc::m_fInfiniteProjection},
                  {"BlendingRatio", &psMaterialDesc::m_fBlendingRatio}};
    for (const auto& entry : floats)
        if (changed(p && p->*entry.m_pField != m.*entry.m_pField))
            effect.SetFloat(entry.m_sName, m.*entry.m_pField);
    if (changed(p && (p->m_vRotation[0] != m.m_vRotation[0] || p->m_vRotation[1] != m.m_vRotation[1])))
        effect.SetVector("fRotation", P2f(m.m_vRotation[0], m.m_vRotation[1]));
    if (changed(p && !(p->m_vVolumeDepthXYZRatio == m.m_vVolumeDepthXYZRatio)))
        effect.SetVector("VolumeDepthXYZRatio", m.m_vVolumeDepthXYZRatio);
    if (changed(p && !SameAtlas(*p, m)))
    {
        // The effect holds 16 tiles: an emitter's later tiles are not drawn. A material without
        // its tiles' rectangles (an atlas refused) is drawn as one tile, never from the
        // rectangles of the material drawn before.
        const u32 tiles = std::min<u32>(m.m_uTileCount, psMaterialDesc::k_MaxTiles);
        // Worked cases: 20 tiles with 20 rectangles are cut to 16 and NbTiles becomes 16; 4 tiles
        // without rectangles give NbTiles 1; a count of 0 writes nothing.
        const bool atlas = tiles > 1 && m.m_vAtlasTexCoords.size() >= tiles;
        if (atlas)
            effect.SetVectorArray("AtlasTexCoords", &m.m_vAtlasTexCoords[0].x, tiles);
        if (tiles > 0)
            effect.SetFloat("NbTiles", atlas ? (f32)tiles : 1.f);
    }
    // The clock's own value is not compared. It is refreshed because previous starts out null in
    // each Render, so the first material drawn writes it. With a clock of 10 and a scale of 0.5
    // the effect gets (5, 0.5).
    if (changed(p && (p->m_fTimeScale != m.m_fTimeScale || p->m_eType.Get() != m.m_eType.Get())))
        effect.SetVector("ParticlesGameTime", P2f(ClockOf(m) * m.m_fTimeScale, m.m_fTimeScale));
    return set;
}

void psRenderManager::Render(u32 passKind, const mgRenderContext* context)
{
    // The kinds are compared as whole values, not as bit masks: 3 does not mean 1 and 2 together,
    // it returns here.
    if (passKind != k_PassKindMain && passKind != k_PassKindTranslucent && passKind != k_PassKindExtra)
        return;
    psManager* manager = psManager::ms_pInstance;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* device = mgDevCtx();
    // Returning here leaves a pending dump request and the last draw list as they were.
    if (!manager || !engine || !device || !m_pShader || !m_pShader->GetEffect() || !m_pJob)
        return;
    psGeometryManager& geometry = *manager->GetGeometryManager();
    mmMatrix44 identity;
    identity.SetIdentity();
    engine->SetWorldMatrix(identity);
    device->ApplyRenderStates();
    // Taken once: the shader's accessor resets the effect's current pass.
    WrapperDx11::Effect& effect = *m_pShader->GetEffect();

    oxVector<psRenderItem> items;
    // The extra pass keeps the table's order. Its items get no ranges, so the loop below draws the
    // whole used part of each buffer.
    if (passKind == k_PassKindExtra)
    {
        for (u32 id = 0; id < manager->GetMaterialCount(); ++id)
        {
            const psMaterialDesc& material = manager->GetMaterial(id);
            if (!material.m_bExtraPass)
                continue;
            psRenderItem item;
            item.m_oMaterial = material;
            item.m_pBuffer = geometry.FlushToGpu(id);
            if (item.m_pBuffer)
                items.push_back(item);
        }
    }
    else
    {
        // A copy is sorted, not the manager's table: material ids are positions in that table, and
        // reordering it would break lookups by id.
        oxVector<psMaterialDesc> materials;
        for (u32 id = 0; id < manager->GetMaterialCount(); ++id)
            materials.push_back(manager->GetMaterial(id));
        SortMaterials(materials);
        m_pJob->SetInput(materials);
        // Both flags count: turning threaded sorting off after Init leaves the job queued, yet
        // makes Process run here before the result is read.
        if (!(m_bJobQueued && m_bThreadedSort))
            m_pJob->Process();
        items = m_pJob->GetResult();
    }

    const WrapperDx11::VertexBufferPtr& quad = geometry.GetQuadVertexBuffer();
    const WrapperDx11::IndexBufferPtr& indices = geometry.GetQuadIndexBuffer();
    WrapperDx11::VertexDeclaration* declaration = geometry.GetVertexDeclaration().Get();
    const psMaterialDesc* previous = nullptr;
    const char* technique = nullptr;
    bool open = false;
    if (m_bDumpMaterials)
        OX_ERROR("GRAPH3D", "#################### Dumping materials ##################");
    for (const psRenderItem& item : items)
    {
        if (!item.m_pBuffer || !declaration || !quad || !indices)
            continue;
        const psMaterialDesc& material = item.m_oMaterial;
        const char* wanted = GetTechniqueName(material);
        // Names are compared by address. This works because they are literals returned by one
        // function, GetTechniqueName.
        if (!open || wanted != technique)
        {
            technique = wanted;
            effect.SetTechnique(technique);
            effect.SetTexture("FadeSizeGradientTex", manager->GetGradientTexture(0));
            effect.SetTexture("ColorGradientTex", manager->GetGradientTexture(1));
            effect.Begin();
            // -1 matches no pass, so the comparison below fails and BeginPass runs for pass 0 of
            // the new technique.
            effect.SetCurrentPass(-1);
            previous = nullptr;
            open = true;
        }
        const bool first = previous == nullptr;
        const u32 passes = material.m_bOnBlack ? 2 : 1;
        for (u32 pass = 0; pass < passes; ++pass)
        {
            // Single-pass materials in a row share an open pass 0. On-black ones go 0, 1, then 0
            // again, so their passes are begun anew.
            if (effect.GetCurrentPass() != (s32)pass)
                effect.BeginPass(pass, declaration);
            // The camera's parameters once per technique, the material's when they changed.
            if (first && pass == 0)
                m_pShader->ApplyParams(context, false);
            // The order of the tests limits SetParameters to pass 0, since both passes use the
            // same values. Pass 1 and the first item of a technique commit in any case.
            if ((pass == 0 && SetParameters(effect, material, previous)) || pass > 0 || first)
                effect.CommitChanges();
            if (pass == 0 && m_bDumpMaterials)
                geometry.DumpMaterial(material.m_uId);
            device->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
            device->SetVertexBuffer(0, *quad, 0);
            device->SetIndexBuffer(*indices, 0);
            device->SetVertexBuffer(1, *item.m_pBuffer, 0);
            // Without ranges the used part of the buffer goes out in one call. A range is (first
            // instance, count): (100, 20) draws instances 100 to 119, each with six indices, the
            // two triangles of a quad.
            if (item.m_vRanges.empty())
                device->DrawIndexedInstanced(6, item.m_pBuffer->GetUsedCount(), 0, 0, 0);
            else
                for (const psRenderItem::Range& range : item.m_vRanges)
                    device->DrawIndexedInstanced(6, range.second, 0, 0, range.first);
            if (mgStats* stats = engine->GetStats())
                stats->AddPrimitive(m_Name, item.m_pBuffer->GetUsedCount());
        }
        previous = &material;
    }
    if (open)
    {
        m_pShader->EndPass();
        m_pShader->End();
        effect.SetCurrentPass(-1);
    }
    DrawDebug(*engine, *manager, items);
    m_vLastDrawList = items;
    // A dump request serves one Render that gets this far, then has to be set again.
    m_bDumpMaterials = false;
}

void psRenderManager::DrawDebug(mgEngineDx& engine, const psManager& manager, const oxVector<psRenderItem>& items)
{
    mgShape2D* shape2D = engine.GetShape2D();
    mgShape3D* shape3D = engine.GetShape3D();
    const mgColor black(0, 0, 0, 255), white(255, 255, 255, 255), blue(0, 0, 255, 255), red(255, 0, 0, 255);
    if (m_bDrawItemBoxes)
        for (const psRenderItem& item : items)
        {
            const f32* box = item.m_afScreenBox;
            // A left-top corner of (0, 0) counts as no box, just as a zero radius below counts as
            // no sphere.
            if (shape2D && (box[0] != 0.f || box[1] != 0.f))
                shape2D->DrawRect(P2f(box[0], box[1]), P2f(box[2], box[3]), 0.5f, &black, nullptr);
            if (shape3D && item.m_oSphere.radius != 0.f)
                shape3D->DrawSphere(item.m_oSphere, white);
            if (shape2D && (item.m_fScreenX != 0.f || item.m_fScreenY != 0.f || item.m_fHalfWidth != 0.f ||
                            item.m_fHalfHeight != 0.f))
            {
                const P2f centre(item.m_fScreenX, item.m_fScreenY);
                // With a centre at (0.5, 0.5), half width 0.1 and half height 0.2, the two lines
                // end at (0.6, 0.5) and (0.5, 0.3).
                shape2D->DrawLine(centre, P2f(centre.x + item.m_fHalfWidth, centre.y), 0.5f, blue);
                shape2D->DrawLine(centre, P2f(centre.x, centre.y - item.m_fHalfHeight), 0.5f, blue);
            }
        }
    // These come from the manager and not from items, so an instance with nothing in the draw list
    // is shown too.
    if (m_bDrawInstanceBounds && shape3D)
        for (psSystemInstance* instance : manager.GetAllSystemInstances())
        {
            shape3D->DrawSphere(instance->GetWorldSphere(), white);
            const mmAABB bounds = instance->GetWorldBounds();
            if (!bounds.IsEmpty())
                shape3D->DrawAABox(bounds, red);
        }
}
