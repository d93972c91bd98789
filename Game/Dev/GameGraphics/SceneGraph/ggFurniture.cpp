// The furniture piece's size class and its fade with distance, and its cull handler.
#include <algorithm>
#include <cmath>

#include "ggFurnitureZone.h"
#include "ggLodMesh.h"
#include "ggRenderFlags.h"
#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"

f32 ggFurniture::s_fViewDistance = 200.f;

namespace
{
bool FurnitureFlagOn(ggERenderFlag flag, bool fallback)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return flags ? flags->Get(flag) : fallback;
}

bool FurnitureHasLevels(const ggLodDynamic& node)
{
    for (u32 level = 0; level < 4; ++level)
        if (node.HasLod(level))
            return true;
    return false;
}
} // namespace

mmAABB ggFurniture::LocalBox() const
{
    if (!GetBoundingBox().IsEmpty())
        return GetBoundingBox();
    // A piece made of its loaded children: their boxes placed by their local matrices.
    mmAABB box;
    for (u32 i = 0; i < GetNbChild(); ++i)
    {
        const sgNodePtr child = FindChild(i);
        if (!child || !child->IsClassCompatible(sgEObjectClassID_GRAPHIC))
            continue;
        const mmAABB& local = static_cast<sgGraphic&>(*child).GetBoundingBox();
        if (local.IsEmpty())
            continue;
        mmMatrix44 matrix(true);
        child->GetLocalMatrix(matrix);
        mmAABB placed;
        mmAABB::Transform(placed, matrix, local);
        box.AddBox(placed);
    }
    return box;
}

void ggFurniture::SetSizeClass(s8 value)
{
    if (value == kNeverFade)
    {
        m_iSizeClass = kNeverFade;
        if (FurnitureHasLevels(*this))
            ApplyLod(0, true);
        SetShadowCast(true);
        return;
    }
    const mmAABB box = LocalBox();
    const f32 diagonal = box.IsEmpty() ? 0.f : box.GetDiagonal();
    const s32 c = std::min((s32)(diagonal / 3.0f), 3);
    m_iSizeClass = (s8)std::clamp(3 - c + (s32)value, 0, 3);
}

f32 ggFurniture::s_FadeAlpha(f32 distance, s8 sizeClass, f32 factor, f32 viewDistance)
{
    if (sizeClass == kNeverFade)
        return 1.f;
    const f32 range = factor * viewDistance;
    const f32 end = (f32)(4 - sizeClass) * range;
    const f32 start = end - 0.25f * range;
    f32 f = (distance - start) / (end - start);
    if (std::isnan(f))
        f = 0.f;
    return 1.f - std::clamp(f, 0.f, 1.f);
}

f32 ggFurniture::UpdateFade(const sgCullContext& context)
{
    const f32 distance = (GetWorldSphere().center - context.GetCameraPosition()).Length();
    const f32 alpha = context.m_bNoDistanceEffects
                          ? 1.f
                          : s_FadeAlpha(distance, m_iSizeClass, ggFurnitureZone::s_fViewDistFactor, s_fViewDistance);
    m_fOpacity = alpha;
    if (!m_pFade && alpha < 1.f)
    {
        // One fade state for the piece and the meshes it is made of.
        m_pFade = ggBlendFactorsPtr(OX_NEW(0) ggBlendFactors());
        SetFadeState(m_pFade);
        for (u32 i = 0; i < GetNbChild(); ++i)
            if (const sgNodePtr child = FindChild(i); child && child->IsClassCompatible(sgEObjectClassID_GRAPHIC))
                static_cast<sgGraphic&>(*child).SetFadeState(m_pFade);
    }
    if (m_pFade)
        m_pFade->m_fFirst = alpha;
    if (!(alpha > 0.f))
        SetVisible(false);
    return alpha;
}

void ggFurniture::UpdateLod(const sgCullContext&) { ApplyLod(0, true); }

bool ggFurniture::Cull(sgCullContext& context, const sgNodePtr* self)
{
    // A pass that leaves furniture out skips every piece that may fade.
    if (!context.m_bNoDistanceEffects && (context.m_uFurnitureSkip & 0x80u) && m_iSizeClass != kNeverFade)
    {
        context.m_bAccepted = false;
        context.m_bTransparent = false;
        return false;
    }
    const f32 alpha = UpdateFade(context);
    bool descend = false;
    if (alpha > 0.f)
    {
        // A piece without levels (made of its loaded children) keeps the plain mesh cull.
        if (FurnitureHasLevels(*this))
        {
            // A piece loaded without its coarsest level has no mesh for the view test yet: its
            // level is asked for first (it does not depend on the view).
            if (!HasMesh())
                UpdateLod(context);
            descend = ggLodMesh::Cull(context, self);
        }
        else
        {
            static sgAction s_Standalone(0);
            sgAction& action = context.m_pAction ? *context.m_pAction : s_Standalone;
            descend = s_MeshCullHandler()(self ? *self : sgNodePtr(this), &context, action);
        }
        if (context.m_bAccepted)
        {
            context.m_bTransparent = alpha < 1.f;
            // A piece that went to its instances is not visited further.
            if (!UpdateInstances(context))
                descend = false;
        }
        else
        {
            m_MainInstance.SetVisible(false);
            m_ShadowInstance.SetVisible(false);
        }
    }
    else
    {
        context.m_bAccepted = false;
        context.m_bTransparent = false;
        m_MainInstance.SetVisible(false);
        m_ShadowInstance.SetVisible(false);
    }
    const bool boundings = FurnitureFlagOn(ggERenderFlag_ShowFurnitureBoundings, false);
    if (boundings || !context.m_bNoDistanceEffects)
    {
        SetShowBBox(boundings);
        SetShowCullSphere(boundings);
    }
    return descend;
}

bool ggFurniture::s_Cull(const sgNodePtr& node, void* param, sgAction&)
{
    if (!param)
        return true;
    return static_cast<ggFurniture&>(*node).Cull(*static_cast<sgCullContext*>(param), &node);
}

void ggFurniture::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, ggEClassID_FURNITURE, &ggFurniture::s_Cull);
}
