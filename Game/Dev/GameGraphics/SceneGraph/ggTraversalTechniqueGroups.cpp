// The technique groups of the display traversal: filing the bucketed meshes under their effect's
// techniques, and drawing a group with one technique setup and one pass setup per pass.
#include "DeviceContext.h"
#include "Effect.h"
#include "Geometry.h"
#include "Shader.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "mgEngineDx.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgMesh.h"
#include "sgRenderContext.h"

// The key shares ownership of the effect but merely points at the technique, which belongs to the
// effect's FX object. Holding both together keeps the technique pointer usable for as long as the
// key exists.
ggTechniqueEntry::ggTechniqueEntry(const boost::shared_ptr<WrapperDx11::Effect>& effect,
                                   ID3DX11EffectTechnique* technique)
    : m_pEffect(effect)
    , m_pTechnique(technique)
{
    OX_ASSERT_TEXT(technique && technique->IsValid(), "GRAPH3D", "_pTechniqueHandle && _pTechniqueHandle->IsValid()",
                   "Invalid technique set");
}

namespace
{
// A mesh's sub-meshes that share its first sub-mesh's effect, drawn with the group's pass.
class MeshDrawer : public ggTechniqueDrawer
{
public:
    // The drawer keeps a plain reference and does not own the mesh, so the node filed beside it
    // has to keep the mesh alive. The const is cast away because DrawGeometry is called on the
    // mesh later.
    explicit MeshDrawer(const mshMesh& mesh) : m_Mesh(const_cast<mshMesh&>(mesh)) {}
    WrapperDx11::VertexDeclaration* GetVertexDeclaration() const override
    {
        const auto& geometries = m_Mesh.GetGeometries();
        return !geometries.empty() && geometries[0] ? geometries[0]->GetVertexDeclaration() : nullptr;
    }
    void Draw(u32, sgRenderContext& context, u32, bool continued) override
    {
        const auto& shaders = m_Mesh.GetShaders();
        const auto& geometries = m_Mesh.GetGeometries();
        // The two arrays are walked in step, so the shorter one sets the limit.
        const size_t count = std::min(shaders.size(), geometries.size());
        if (count == 0 || !shaders[0])
            return;
        // The pass was begun on the group's effect, which is the one of sub-mesh 0. A sub-mesh
        // with another effect is passed over, as that pass does not belong to it.
        const WrapperDx11::Effect* effect = shaders[0]->PeekEffect();
        for (size_t i = 0; i < count; ++i)
            if (shaders[i] && geometries[i] && shaders[i]->PeekEffect() == effect)
                m_Mesh.DrawGeometry(&context, (u32)i, continued && i == 0);
    }

private:
    mshMesh& m_Mesh;
};

ID3DX11EffectTechnique* ValidTechnique(const WrapperDx11::Effect& effect, const char* name)
{
    ID3DX11Effect* fx = effect.GetFX();
    ID3DX11EffectTechnique* technique = fx ? fx->GetTechniqueByName(name) : nullptr;
    // Effects11 answers a failed lookup with a non-null object whose IsValid is false, so a null
    // test alone would let a missing technique through.
    return technique && technique->IsValid() ? technique : nullptr;
}

const ShaderDx11::Shader* FirstShader(const sgNode& node)
{
    const auto* mesh = dynamic_cast<const sgMesh*>(&node);
    if (!mesh || !mesh->GetMesh() || mesh->GetMesh()->GetShaders().empty())
        return nullptr;
    return mesh->GetMesh()->GetShaders()[0].get();
}
} // namespace

ggTechniqueDrawerPtr ggTraversalPriorityDepthFirst::DrawerOf(const mshMesh& mesh)
{
    // One drawer serves all nodes that show the same mesh. The indexing adds an empty pointer for
    // a mesh not met before, which is then filled in place; the custom deleter pairs OX_DELETE
    // with OX_NEW.
    ggTechniqueDrawerPtr& drawer = m_Drawers[&mesh];
    if (!drawer)
        drawer = ggTechniqueDrawerPtr(OX_NEW(20) MeshDrawer(mesh), [](ggTechniqueDrawer* p) { OX_DELETE(p); });
    return drawer;
}

u32 ggTraversalPriorityDepthFirst::FileTechniqueGroups(const sgNodePtr& node, bool marked)
{
    const ShaderDx11::Shader* shader = FirstShader(*node);
    if (!shader)
        return 0;
    // The techniques are looked up once per shader. An answer without a main technique is kept as
    // well, so later meshes of that shader return 0 straight away.
    auto [at, added] = m_TechniqueAnswers.try_emplace(shader);
    TechniqueAnswer& answer = at->second;
    if (added)
    {
        // GetEffect also resets the current pass, which no draw holds while the cull visits.
        answer.m_pEffect = const_cast<ShaderDx11::Shader*>(shader)->GetEffect();
        if (answer.m_pEffect && answer.m_pEffect->GetFX())
        {
            answer.m_pMain = ValidTechnique(*answer.m_pEffect, "t0");
            if (!answer.m_pMain)
                answer.m_pMain = answer.m_pEffect->GetFX()->GetTechniqueByIndex(0);
            if (answer.m_pMain && !answer.m_pMain->IsValid())
                answer.m_pMain = nullptr;
            answer.m_pShadow = ValidTechnique(*answer.m_pEffect, "tShadowMap");
        }
    }
    // With 0 the mesh stays in the main bucket and IteratePass visits it in every pass, since no
    // mask matches it.
    if (!answer.m_pMain)
        return 0;
    const auto& mesh = static_cast<const sgMesh&>(*node);
    const ggTechniqueGroupEntry entry{node, DrawerOf(*mesh.GetMesh())};
    const ggTechniqueEntry key(answer.m_pEffect, answer.m_pMain);
    m_MainGroups[key].push_back(entry);
    // The bits collected here end up in Item::m_uGroupPasses. A marked mesh that also has a shadow
    // technique gets 1 + 8192 + 8 = 8201, so IteratePass leaves it out for mask 8 (8201 & 8 is 8);
    // a plain mesh with 1 is still visited there (1 & 8 is 0).
    u32 passes = k_uMainGroupsPass;
    if (marked)
    {
        // The extra group reuses the main key, so the marked mesh is drawn again with the same
        // technique.
        m_ExtraGroups[key].push_back(entry);
        passes |= k_uExtraGroupsPass;
    }
    if (m_bShadowBucketing && answer.m_pShadow)
    {
        m_ShadowGroups[ggTechniqueEntry(answer.m_pEffect, answer.m_pShadow)].push_back(entry);
        passes |= k_uShadowGroupsPass;
    }
    return passes;
}

void ggTraversalPriorityDepthFirst::EmptyGroups(TechniqueGroups& groups)
{
    // The keys go too: they hold their effects, which must not outlive the frame's device.
    groups.clear();
}

void ggTraversalPriorityDepthFirst::ClearGroups()
{
    EmptyGroups(m_MainGroups);
    EmptyGroups(m_ShadowGroups);
    EmptyGroups(m_ExtraGroups);
    // Both caches are keyed by address, and each answer also holds its effect. They go together
    // with the groups, so that neither a reused address nor a leftover reference reaches the next
    // run.
    m_TechniqueAnswers.clear();
    m_Drawers.clear();
}

void ggTraversalPriorityDepthFirst::ClearObjectList()
{
    sgTraversalList::Clear();
    m_vBorrowed.clear();
}

void ggTraversalPriorityDepthFirst::AddObject(const sgNodePtr& node)
{
    // All objects get priority 0 here. A null node is dropped.
    if (node)
        sgTraversalList::Insert(0.f, node);
}

void ggTraversalPriorityDepthFirst::AddToMainGroups(const ggTechniqueEntry& key, const ggTechniqueGroupEntry& entry)
{
    m_MainGroups[key].push_back(entry);
}

void ggTraversalPriorityDepthFirst::RenderGroup(sgRenderContext& context, bool castersOnly, const ggTechniqueEntry& key,
                                                const TechniqueGroup& group)
{
    // An empty group must stop here, because group.front() is read below.
    if (group.empty() || !key.GetEffect())
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* device = engine ? engine->GetDeviceContext() : nullptr;
    if (device)
        device->ApplyRenderStates();
    WrapperDx11::Effect& effect = *key.GetEffect();
    effect.SetTechnique(key.GetTechnique());
    const u32 passes = effect.GetTechniqueDesc().Passes;
    WrapperDx11::VertexDeclaration* declaration =
        group.front().m_pDrawer ? group.front().m_pDrawer->GetVertexDeclaration() : nullptr;
    bool hooks = false;
    // The pass loop is the outer one, so a technique of 2 passes with 3 drawable entries begins 2
    // passes and makes 6 Draw calls, instead of beginning a pass for each object.
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass, declaration);
        // Starts anew with each pass, and turns true only after a real Draw: entries skipped for
        // any reason bind nothing that the next one could build on.
        bool continued = false;
        for (const ggTechniqueGroupEntry& entry : group)
        {
            auto* graphic = dynamic_cast<sgGraphic*>(entry.m_pNode.Get());
            if (!graphic)
                continue;
            // Noted before the caster test, so a node that casts no shadow still gets its bounding
            // display.
            if (graphic->IsShowBBox() || graphic->IsShowCullSphere())
                hooks = true;
            if (castersOnly && !graphic->IsShadowCast())
                continue;
            // The pre-draw update: a mesh's skinning and bone matrices.
            graphic->PrepareRender();
            // An entry without a drawer has had its update by now, which is all it is filed for.
            if (!entry.m_pDrawer)
                continue;
            if (engine)
                engine->SetWorldMatrix(graphic->GetWorldMatrix());
            // These point into the node itself and change with each entry. They are set to null
            // after the last pass so that the context keeps no pointer to a node that may be
            // released.
            context.m_pRenderValues = graphic->GetDisplayState();
            context.m_pBox = &graphic->GetBoundingBox();
            entry.m_pDrawer->Draw(pass, context, 0, continued);
            continued = true;
        }
        effect.SetCurrentPass(-1);
    }
    context.m_pRenderValues = nullptr;
    context.m_pBox = nullptr;
    if (!hooks)
        return;
    // The render states are applied again before the bounding shapes, which are drawn outside the
    // group's passes.
    if (device)
        device->ApplyRenderStates();
    for (const ggTechniqueGroupEntry& entry : group)
        if (auto* graphic = dynamic_cast<sgGraphic*>(entry.m_pNode.Get()))
        {
            if (graphic->IsShowBBox())
                graphic->DrawBBox(context);
            if (graphic->IsShowCullSphere())
                graphic->DrawCullSphere(context);
        }
}

void ggTraversalPriorityDepthFirst::RenderGroups(sgRenderContext& context, bool castersOnly,
                                                 const TechniqueGroups& groups)
{
    // The map's order puts groups of one effect next to each other.
    for (const auto& [key, group] : groups)
        RenderGroup(context, castersOnly, key, group);
}

void ggTraversalPriorityDepthFirst::RenderMainGroups(sgRenderContext& context)
{
    RenderGroups(context, false, m_MainGroups);
}

void ggTraversalPriorityDepthFirst::RenderShadowGroups(sgRenderContext& context)
{
    // The only one of the three that passes castersOnly, so nodes that cast no shadow are left
    // out.
    RenderGroups(context, true, m_ShadowGroups);
}

void ggTraversalPriorityDepthFirst::RenderExtraGroups(sgRenderContext& context)
{
    RenderGroups(context, false, m_ExtraGroups);
}
