/*
 * Joins a scene node to one tree instance and to the tree manager that collects the visible trees.
 * A model arrives through LoadModel or SetModel, and both end in SetInstance so that the node's
 * bounds and name follow the model. During culling the handler here gives the instance to the
 * manager, while the render handler only passes the current shadow split on to it. Both handlers
 * work once s_RegisterHandlers has put them into the controller, which is also where the inherited
 * cull handler they build on is saved.
 */
#include "ggTree.h"

#include "ggForest.h"
#include "ggRenderFlags.h"
#include "mmAABB.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgRenderContext.h"
#include "stTreeInstance.h"
#include "stTreeManager.h"

namespace
{
// The graphic cull handler the tree kind inherited (a library function, never freed).
sgActionHandler s_pfnInheritedCull = nullptr;
} // namespace

ggTree::ggTree() = default;

ggTree::~ggTree() { m_pInstance = oxRefPtr<stTreeInstance>(); }

oxString& ggTree::GetTypeName(oxString& out) const
{
    out = "ggTree";
    return out;
}

void ggTree::SetInstance(const oxRefPtr<stTreeInstance>& instance)
{
    m_pInstance = instance;
    if (!m_pInstance || !m_pInstance->GetBaseTree())
        return;
    P3f centre;
    f32 radius = 0.f;
    m_pInstance->GetTreeBoundingSphere(centre, radius);
    const f32* box = m_pInstance->GetTreeBoundingBox();
    SetBoundingBox(mmAABB(P3f(box[0], box[1], box[2]), P3f(box[3], box[4], box[5])));
    SetName(m_pInstance->GetBaseTree()->GetPath());
    SetBoundingSphere(centre, radius); // invalidates the node
}

void ggTree::UpdateWorldMatrix()
{
    if (!NeedsWorldUpdate())
        return;
    sgGraphic::UpdateWorldMatrix();
    if (m_pInstance)
        m_pInstance->SetTransform(GetStoredWorldMatrix());
}

bool ggTree::LoadModel(const oxString& path)
{
    m_pInstance = oxRefPtr<stTreeInstance>();
    stTreeManager* manager = stTreeManager::s_GetInstance();
    if (!manager)
        return false;
    stTreeInstancePtr instance = manager->CreateTreeInstance(path, -1.f, 1);
    if (!instance)
        return false;
    SetInstance(instance);
    return true;
}

void ggTree::SetModel(const stBaseTreePtr& model)
{
    if (!m_pInstance || !model || model == m_pInstance->GetBaseTree())
        return;
    sgNode* parent = GetParent();
    ggForest* forest =
        parent && parent->IsClassCompatible(ggEClassID_FOREST) ? static_cast<ggForest*>(parent) : nullptr;
    // The node leaves the forest while it still has the old model and joins again below with the
    // new one, because the forest files its trees by model.
    if (forest)
        forest->RemoveTree(*this);
    m_pInstance->ChangeBaseTree(model);
    // Its levels are those of the old model until the next frame computes them again.
    m_pInstance->SetFlags(m_pInstance->GetFlags() | stTreeInstance::E_FLAG_LOD_RESET);
    // The same instance is set again so that the node takes over the new model's bounds and name.
    SetInstance(m_pInstance);
    if (forest)
        forest->AddTree(*this);
}

void ggTree::OnPass(u32 pass)
{
    if (pass != stTreeManager::E_PASS_SHADOW || !m_pInstance)
        return;
    if (stTreeManager* manager = stTreeManager::s_GetInstance())
        m_pInstance->SetShadowCascade(manager->GetShadowCascade());
}

bool ggTree::s_OnVisibility(const sgNodePtr& node, void* param, sgAction& action)
{
    ggTree& tree = static_cast<ggTree&>(*node);
    const ggRenderFlags* flags = ggGetRenderFlags();
    const stTreeInstancePtr& instance = tree.m_pInstance;
    // A tree whose model came as plain meshes (the placeholder shown when its model is missing)
    // has no run-time instance: it is culled and drawn as the graphic it is.
    if (!instance && tree.GetNbChild() > 0)
        return s_pfnInheritedCull ? s_pfnInheritedCull(node, param, action) : true;
    // Missing render flags count as everything switched on. With city trees off only the forest
    // kind stays, so bushes and trees of other kinds are hidden too.
    const bool hidden =
        !instance || !instance->GetBaseTree() || (flags && !flags->Get(ggERenderFlag_ShowSpeedTree)) ||
        (flags && !flags->Get(ggERenderFlag_ShowCityTrees) && instance->GetBaseTree()->GetKind() != stETreeKind_FOREST);
    if (hidden)
    {
        tree.SetVisible(false);
        return false;
    }
    if (s_pfnInheritedCull)
        s_pfnInheritedCull(node, param, action);
    // The inherited handler has just decided on visibility. A tree it culled gets its levels
    // reset, but is then made visible again and still handed to the manager below.
    if (!tree.IsVisible())
    {
        instance->SetFlags(instance->GetFlags() | stTreeInstance::E_FLAG_LOD_RESET);
        tree.SetVisible(true);
    }
    if (stTreeManager* manager = stTreeManager::s_GetInstance())
        manager->AddVisibleTree(instance);
    return false;
}

namespace
{
bool RenderTree(const sgNodePtr& node, void* param, sgAction&)
{
    if (param)
        static_cast<ggTree&>(*node).OnPass(static_cast<sgRenderContext*>(param)->GetPassMask());
    return false;
}
} // namespace

void ggTree::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_RENDER, ggEClassID_TREE, &RenderTree);
    sgAction* cull = controller.GetAction(sgEAction_CULL);
    if (!cull)
        return;
    const sgActionHandler inherited = cull->GetHandler(ggEClassID_TREE);
    // On a second registration the handler found is s_OnVisibility itself. Saving that would make
    // it call itself without end, so the one saved the first time is kept.
    if (inherited && inherited != &ggTree::s_OnVisibility)
        s_pfnInheritedCull = inherited;
    controller.SetHandler(sgEAction_CULL, ggEClassID_TREE, &ggTree::s_OnVisibility);
}
