/*
 * Builds, updates, culls and draws the patches of the terrain quadtree. Init makes a chain of ever
 * coarser meshes and a local box in map coordinates from 0 to 1; ApplyUpdate rebuilds the meshes
 * and the box's height range, and both finish in UpdateBounds, which derives the world bounds.
 * Culling uses those bounds and queues visible leaves on their pass renderer. Draw then picks one
 * mesh of the chain by the same world box.
 */
#include "lndNode.h"

#include "DeviceContext.h"
#include "Effect.h"
#include "lndAreaNodeUpdater.h"
#include "lndBufferManager.h"
#include "lndGeometry.h"
#include "lndHeightMap.h"
#include "lndPassRenderer.h"
#include "lndShader.h"
#include "lndVertexBufferManager.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgAction.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"

lndNode::lndNode() = default;

// The mesh list holds raw pointers that the node owns, so they must be freed explicitly.
lndNode::~lndNode() { FreeGeometries(); }

void lndNode::FreeGeometries()
{
    for (lndGeometry* geometry : m_vGeometries)
        OX_DELETE(geometry);
    m_vGeometries.clear();
}

bool lndNode::Init(u32 step, const f32 worldRect[4], const u32 gridRect[4], const lndHeightMap& map,
                   lndBufferManager& buffers)
{
    bool ok = true;
    if (const lndVertexBufferManager* vertices = buffers.GetVertexBufferManager())
        m_pDeclaration = vertices->GetDeclaration().Get();
    f32 zMin = m_LocalBox.p0.z, zMax = m_LocalBox.p1.z;
    // A step of 0 would make no mesh: the finest mesh has one sample a quad at least.
    step = step ? step : 1u;
    while (ok)
    {
        // The test for an empty list ensures that a small patch still gets its first pair. A 128 x
        // 128 patch at step 1 gets pairs at steps 1, 2 and 4 (128, 64 and 32 quads a side); at
        // step 8 it is down to 16 and the loop ends with six meshes.
        if ((gridRect[2] / step <= 31 || gridRect[3] / step <= 31) && !m_vGeometries.empty())
            break;
        for (bool alternate : {true, false})
        {
            lndGeometry* geometry = OX_NEW(2) lndGeometry;
            // Stored before its Init runs, so a mesh whose Init fails still belongs to the node
            // and is freed with the others.
            m_vGeometries.push_back(geometry);
            ok = geometry->Init(worldRect, alternate, step, gridRect, map.GetFloatMap(), buffers, zMin, zMax) && ok;
        }
        // Doubling a larger step would overflow; 0x80000000 would wrap to 0 and become a divisor
        // in the next round.
        if (step > 0x7FFFFFFFu)
            break;
        step *= 2;
    }
    for (u32 i = 0; i < 4; ++i)
        m_fWorldRect[i] = worldRect[i];
    m_LocalBox.p0 = P3f(worldRect[0], worldRect[1], zMin);
    m_LocalBox.p1 = P3f(worldRect[0] + worldRect[2], worldRect[1] + worldRect[3], zMax);
    const P2f size = map.GetSize();
    UpdateBounds(size.x, size.y, map.GetScale());
    return ok;
}

bool lndNode::Regenerate(const lndHeightMap& map, lndBufferManager& buffers)
{
    return ApplyUpdate(0, oxRefPtr<lndNodeUpdate>(OX_NEW(2) lndNodeUpdate(map, buffers)));
}

bool lndNode::ApplyUpdate(u32 parameter, const oxRefPtr<lndNodeUpdate>& update)
{
    if (!update)
        return false;
    bool ok = true;
    // The range is reset so that it covers this node's meshes alone. If it still has its minimum
    // above its maximum after the loop, the old heights are kept.
    update->ResetRange();
    for (lndGeometry* geometry : m_vGeometries)
        ok = lndUpdateNodeItem(*geometry, parameter, update) && ok;
    // The update call stands before "&& ok" in the loop above, so one failing mesh does not keep
    // the rest from being updated.
    if (!m_vGeometries.empty() && update->m_fMin <= update->m_fMax)
    {
        m_LocalBox.p0.z = update->m_fMin;
        m_LocalBox.p1.z = update->m_fMax;
    }
    const lndHeightMap& map = update->GetMap();
    const P2f size = map.GetSize();
    UpdateBounds(size.x, size.y, map.GetScale());
    return ok;
}

void lndNode::UpdateBounds(f32 width, f32 depth, f32 scale)
{
    if (m_LocalBox.IsEmpty())
        return;
    // The map is centred on the origin in x and y, while heights are merely scaled. For a width of
    // 1024, a local x range of 0.25 to 0.5 becomes -256 to 0. Heights of 0 to 0.5 at a scale of
    // -200 become 0 and -100, which the next step swaps.
    const P3f p0((m_LocalBox.p0.x - 0.5f) * width, (m_LocalBox.p0.y - 0.5f) * depth, m_LocalBox.p0.z * scale);
    const P3f p1((m_LocalBox.p1.x - 0.5f) * width, (m_LocalBox.p1.y - 0.5f) * depth, m_LocalBox.p1.z * scale);
    // A negative scale turns the heights over; the box stays oriented.
    const mmAABB box(P3f(p0.x, p0.y, p0.z < p1.z ? p0.z : p1.z), P3f(p1.x, p1.y, p0.z < p1.z ? p1.z : p0.z));
    SetBoundingBox(box);
    SetBoundingSphere(box.GetCenter(), box.GetRadius());
}

bool lndNode::IsBorderNode() const
{
    if (m_iDepth != 3 || m_LocalBox.IsEmpty())
        return false;
    // The comparisons are exact, so the far edge counts only if start plus size gives precisely
    // 1.0, as 0.875 + 0.125 does.
    return m_LocalBox.p1.x == 1.0f || m_LocalBox.p0.x == 0.0f || m_LocalBox.p1.y == 1.0f || m_LocalBox.p0.y == 0.0f;
}

P4f lndNode::GetDebugColor(u32 level)
{
    static const P4f k_Colors[8] = {
        P4f(0.0f, 1.0f, 0.0f, 1.0f), P4f(1.0f, 1.0f, 0.0f, 1.0f), P4f(1.0f, 0.5f, 0.0f, 1.0f),
        P4f(1.0f, 0.0f, 0.0f, 1.0f), P4f(1.0f, 0.0f, 1.0f, 1.0f), P4f(0.0f, 0.0f, 1.0f, 1.0f),
        P4f(0.0f, 1.0f, 1.0f, 1.0f), P4f(0.2f, 0.5f, 1.0f, 1.0f),
    };
    return k_Colors[level < 8 ? level : 7];
}

bool lndNode::Draw()
{
    DeviceContext* device = mgDevCtx();
    if (!m_pShader || m_vGeometries.empty() || !device)
        return false;
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->SetWorldMatrix(GetWorldMatrix());
    u32 level = m_pShader->SelectLevel(GetBoundingBox(), (u32)m_vGeometries.size());
    // The shader's choice is clamped to the last mesh, so the index stays valid; the list was
    // found non-empty above.
    level = level < m_vGeometries.size() ? level : (u32)m_vGeometries.size() - 1;
    const lndGeometry& geometry = *m_vGeometries[level];
    m_pShader->SetPlacementRect(geometry.GetWorldRect());
    if (WrapperDx11::Effect* effect = m_pShader->GetEffect())
    {
        effect->SetVector("PatchDebugColor", GetDebugColor(level));
        effect->CommitChanges();
    }
    if (!geometry.GetIndexBuffer() || !geometry.GetGridBuffer() || !geometry.GetHeightBuffer())
        return false;
    geometry.GetIndexBuffer()->Set();
    geometry.GetGridBuffer()->SetStream(0, 0);
    geometry.GetHeightBuffer()->SetStream(1, 0);
    // 4 is the Direct3D 11 value for a triangle list.
    device->SetPrimitiveTopology(4);
    device->DrawIndexed(geometry.GetIndexCount(), 0, 0);
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        if (mgStats* stats = engine->GetStats())
            stats->AddPrimitive(oxFixedString("Landscape"), geometry.GetIndexCount());
    return true;
}

void lndRoot::SetShader(lndShader* shader)
{
    // The root borrows the shader and does not keep it alive.
    OX_ASSERT_TEXT(shader != nullptr, "CORE", "_pShader", "%s", "");
    m_pShader = shader;
}

void lndNode::s_RegisterCullHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, ggEClassID_LANDSCAPE_NODE, &lndNode::s_Cull);
    controller.SetHandler(sgEAction_CULL, ggEClassID_LANDSCAPE_ROOT, &lndRoot::s_Cull);
}

bool lndNode::s_Cull(const sgNodePtr& node, void* param, sgAction& action)
{
    // The cast relies on the registration above, which ties this handler to the terrain node's
    // class id.
    lndNode& terrain = static_cast<lndNode&>(*node);
    if (!terrain.m_pShader)
    {
        terrain.sgGraphic::SetVisible(false);
        return false;
    }
    const sgActionHandler graphic = action.GetHandler(sgEObjectClassID_GRAPHIC);
    // The general graphic handler has to run before IsVisible is read below, because it makes the
    // visibility decision for this pass. Without such a handler the children are visited.
    const bool descend = graphic ? graphic(node, param, action) : true;
    // The untyped parameter is taken to be a sgCullContext; null is accepted and merely keeps the
    // node from being queued.
    const sgCullContext* context = static_cast<const sgCullContext*>(param);
    if (terrain.m_pPassRenderer && context && context->m_ePass == sgECullingPass_MAIN && terrain.IsVisible() &&
        terrain.GetNbChild() == 0)
        terrain.m_pPassRenderer->AddNode(&terrain);
    return descend;
}

bool lndRoot::s_Cull(const sgNodePtr& node, void*, sgAction&)
{
    lndRoot& root = static_cast<lndRoot&>(*node);
    // The qualified call is needed because lndRoot has its own SetVisible, which would write
    // m_bVisible and leave the graphic's flag unchanged. The lasting setting is copied into that
    // flag on each cull.
    root.sgGraphic::SetVisible(root.m_bVisible);
    return root.m_bVisible;
}
