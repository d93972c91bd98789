/*
 * Builds the terrain quadtree over a height map, hangs it under a root node in the scene graph and
 * keeps the border skirt in step with the map and the water. Init stores the collaborators and
 * attaches the root; the shader has to be set before Rebuild, because BuildNode asserts on it and
 * passes it to each node it makes. Rebuild empties the old tree, recurses through BuildNode and
 * finishes with the skirt. The skirt is owned here and freed in Clear, while the other raw
 * pointers are only borrowed.
 */
#include "lndGeometryManager.h"

#include "lndHeightMap.h"
#include "lndRenderSettings.h"
#include "lndShader.h"
#include "lndSkirt.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

namespace
{
// The samples a mesh quad spans at a node of that grid width (a map under 128 samples still
// takes one sample a quad).
u32 NodeStep(u32 gridWidth)
{
    // A node 1024 samples wide gets a step of 8 and its 512-wide children 4, so the step halves
    // with each level and a node stays about 128 quads across.
    const u32 step = gridWidth / 128;
    return step ? step : 1u;
}

void SetPassRendererBelow(sgNode& parent, lndPassRenderer* renderer)
{
    oxVector<oxRefPtr<sgNode>> nodes;
    parent.GetChildrenOfClass(nodes, ggEClassID_LANDSCAPE_NODE);
    for (const oxRefPtr<sgNode>& child : nodes)
    {
        // The cast relies on the class ID filter above, which limits the list to terrain nodes.
        static_cast<lndNode*>(child.Get())->SetPassRenderer(renderer);
        SetPassRendererBelow(*child, renderer);
    }
}
} // namespace

lndGeometryManager::lndGeometryManager() : m_pRoot(OX_NEW(2) lndRoot) { m_pRoot->SetName("LandscapeRoot"); }

lndGeometryManager::~lndGeometryManager() { Destroy(); }

void lndGeometryManager::Init(sgNode* gameSceneRoot, sgGraphEngine* graphEngine, lndHeightMap* heightMap,
                              const f32* lodSettings, lndRenderSettings* renderSettings,
                              lndBufferManager* bufferManager)
{
    OX_ASSERT_TEXT(gameSceneRoot != nullptr, "CORE", "_pGameSceneRoot", "%s", "");
    OX_ASSERT_TEXT(graphEngine != nullptr, "CORE", "_pGraphEngine", "%s", "");
    OX_ASSERT_TEXT(heightMap != nullptr, "CORE", "_pHeightMap", "%s", "");
    OX_ASSERT_TEXT(lodSettings != nullptr, "CORE", "_pLodSettings", "%s", "");
    OX_ASSERT_TEXT(renderSettings != nullptr, "CORE", "_pRenderSettings", "%s", "");
    OX_ASSERT_TEXT(bufferManager != nullptr, "CORE", "_pBufferManager", "%s", "");
    m_pGameSceneRoot = oxRefPtr<sgNode>(gameSceneRoot);
    m_pGraphEngine = oxRefPtr<sgGraphEngine>(graphEngine);
    m_pHeightMap = oxRefPtr<lndHeightMap>(heightMap);
    m_pLodSettings = lodSettings;
    m_pRenderSettings = renderSettings;
    m_pBufferManager = bufferManager;
    // Destroy releases the root, so an Init that follows it needs a new one.
    if (!m_pRoot)
        m_pRoot = lndRootPtr(OX_NEW(2) lndRoot);
    if (m_pGameSceneRoot)
        m_pGameSceneRoot->AddChild(m_pRoot);
}

void lndGeometryManager::SetShader(lndShader* shader)
{
    if (m_pRoot)
        m_pRoot->SetShader(shader);
    // Kept for the nodes BuildNode makes later.
    m_pShader = shader;
}

void lndGeometryManager::SetPassRenderer(lndPassRenderer* renderer)
{
    m_pPassRenderer = renderer;
    if (m_pRoot)
        SetPassRendererBelow(*m_pRoot, renderer);
}

void lndGeometryManager::Rebuild()
{
    // Clearing comes before the check, so a refused Rebuild leaves no terrain rather than an
    // outdated one.
    Clear();
    if (!m_pRoot || !m_pHeightMap || !m_pBufferManager)
    {
        OX_ERROR("LANDSCAPE", "lndGeometryManager::Rebuild: no height map or buffer manager to build the terrain from");
        return;
    }
    const P2u32 grid = m_pHeightMap->GetGridSize();
    // The whole map is 1 x 1 in these units: children are 0.5 wide, grandchildren 0.25.
    const f32 world[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const u32 gridRect[4] = {0, 0, grid.x, grid.y};
    BuildNode(world, gridRect, *m_pRoot, 0);
    CreateSkirt();
}

void lndGeometryManager::BuildNode(const f32 worldRect[4], const u32 gridRect[4], sgNode& parent, s32 depth)
{
    OX_ASSERT_TEXT(m_pShader != nullptr, "LANDSCAPE", "m_pShader != 0", "nodes won't be rendered.");
    lndNodePtr node(OX_NEW(2) lndNode);
    node->Init(NodeStep(gridRect[2]), worldRect, gridRect, *m_pHeightMap, *m_pBufferManager);
    node->SetShader(m_pShader);
    node->SetPassRenderer(m_pPassRenderer);
    node->SetDepth(depth);
    parent.AddChild(node);
    // Split while the node is wider and taller than a leaf: the tree then grows with the
    // map's area, never with its width alone, and a leaf width past 32 bits never wraps.
    const u64 leaf = (u64)m_uGranularity * 128u;
    // With a granularity of 4 a leaf is 512 wide: a 2048 x 2048 map splits at 2048 and 1024, then
    // stops at 512 because the comparison is strict, giving depths 0 to 2 and 21 nodes.
    if (!(leaf < gridRect[2] && leaf < gridRect[3]))
        return;
    const f32 hw = worldRect[2] / 2.0f, hh = worldRect[3] / 2.0f;
    const u32 gw = (u32)((f32)gridRect[2] / 2.0f), gh = (u32)((f32)gridRect[3] / 2.0f);
    // The corners run (low, low), (high, low), (high, high), (low, high). The world and grid
    // arrays must keep the same order, or a child's mesh would sit over the wrong samples.
    const f32 wx[4] = {worldRect[0], worldRect[0] + hw, worldRect[0] + hw, worldRect[0]};
    const f32 wy[4] = {worldRect[1], worldRect[1], worldRect[1] + hh, worldRect[1] + hh};
    const u32 gx[4] = {gridRect[0], gridRect[0] + gw, gridRect[0] + gw, gridRect[0]};
    const u32 gy[4] = {gridRect[1], gridRect[1], gridRect[1] + gh, gridRect[1] + gh};
    for (u32 i = 0; i < 4; ++i)
    {
        const f32 childWorld[4] = {wx[i], wy[i], hw, hh};
        const u32 childGrid[4] = {gx[i], gy[i], gw, gh};
        BuildNode(childWorld, childGrid, *node, depth + 1);
    }
}

namespace
{
// Works from the bottom up. The list holds counted references, so a child outlives its RemoveChild
// until the list goes.
void FreeTerrainNodes(sgNode& parent)
{
    oxVector<oxRefPtr<sgNode>> nodes;
    parent.GetChildrenOfClass(nodes, ggEClassID_LANDSCAPE_NODE);
    for (const oxRefPtr<sgNode>& child : nodes)
    {
        FreeTerrainNodes(*child);
        static_cast<lndNode*>(child.Get())->FreeGeometries();
        parent.RemoveChild(child.Get());
    }
}
} // namespace

void lndGeometryManager::Clear()
{
    OX_DELETE(m_pSkirt);
    m_pSkirt = nullptr;
    if (m_pRoot)
        FreeTerrainNodes(*m_pRoot);
    if (m_pShader)
        m_pShader->ClearNodeState();
    // A negative value marks the spacing as unknown, so the next GetGranularity computes it from
    // the map of that moment.
    m_fSpacing = -1.0f;
}

void lndGeometryManager::Destroy()
{
    Clear();
    if (m_pRoot)
        m_pRoot->DetachFromParent();
    m_pRoot = lndRootPtr();
}

f32 lndGeometryManager::ComputeGranularity()
{
    // This zero is not cached, so the spacing is computed properly once a map is there.
    if (!m_pHeightMap)
        return 0.0f;
    const u32 gridWidth = m_pHeightMap->GetGridSize().x;
    u32 w = gridWidth;
    // Follows the halving in BuildNode down to leaf width. A 4096 m map of 2048 samples has 2 m
    // cells; at granularity 4 the width drops to 512, which makes 4 cells a quad and a spacing of
    // 8 m.
    while ((u64)m_uGranularity * 128u < w)
        w /= 2;
    // A map under 128 samples is meshed at one sample a quad (see NodeStep), not at none.
    const u32 cells = w / 128 ? w / 128 : 1u;
    m_fSpacing = m_pHeightMap->GetCellSize().x * (f32)cells;
    return m_fSpacing;
}

void lndGeometryManager::SetVisible(bool visible)
{
    if (m_pRoot)
        m_pRoot->SetVisible(visible);
}

void lndGeometryManager::CreateSkirt()
{
    OX_ASSERT_TEXT(m_pSkirt == nullptr, "GAMEGRAPHICS", "m_pSkirt == NULL", "Pointer should be NULL... Memory leak...");
    // The old skirt is freed rather than lost.
    OX_DELETE(m_pSkirt);
    m_pSkirt = nullptr;
    if (!m_pHeightMap)
        return;
    m_pSkirt = OX_NEW(2) lndSkirt();
    m_pSkirt->Create(*m_pHeightMap, m_uWaterExtension, m_fWaterHeight);
}

// An existing skirt is rebuilt in place, so a pointer from GetSkirt stays good here, unlike across
// CreateSkirt.
void lndGeometryManager::UpdateSkirt()
{
    if (!m_pSkirt)
        CreateSkirt();
    else if (m_pHeightMap)
        m_pSkirt->Build(*m_pHeightMap, m_uWaterExtension, m_fWaterHeight);
}

void lndGeometryManager::DrawSkirt(sgRenderContext& context)
{
    if (m_pSkirt)
        m_pSkirt->Draw(context);
}

void lndGeometryManager::OnWaterChanged(u32 extensionFlags, f32 waterHeight)
{
    // Stored before the update because the skirt is built from these members, also on a later
    // Rebuild.
    m_uWaterExtension = extensionFlags;
    m_fWaterHeight = waterHeight;
    UpdateSkirt();
}

// The flag is read only when this runs, so call it again after the setting changes; it overrides
// an earlier SetVisible.
void lndGeometryManager::ApplyRenderSettings()
{
    if (m_pRoot && m_pRenderSettings)
        m_pRoot->SetVisible(m_pRenderSettings->GetDisplayFlag() == 1);
}
