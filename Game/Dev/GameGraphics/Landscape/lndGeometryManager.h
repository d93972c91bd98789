#pragma once
// The terrain's quadtree: the "LandscapeRoot" node under the game scene root, the terrain
// nodes built over the working height map (every node with its own meshes, a leaf at most
// Granularity x 128 samples wide), the mesh vertex spacing the height query shares, and the
// skirt hung from the map's border.
#include "lndNode.h"
#include "oxRefCounted.h"

class lndBufferManager;
class lndHeightMap;
class lndPassRenderer;
class lndRenderSettings;
class lndShader;
class lndSkirt;
class sgGraphEngine;
class sgNode;
class sgRenderContext;

class lndGeometryManager : public oxRefCounted
{
public:
    lndGeometryManager(); // the root, named "LandscapeRoot", visible
    ~lndGeometryManager() override;

    // Each argument is checked in order (a null one is an assertion on "CORE"); they are kept
    // and the root is attached under the scene root.
    void Init(sgNode* gameSceneRoot, sgGraphEngine* graphEngine, lndHeightMap* heightMap, const f32* lodSettings,
              lndRenderSettings* renderSettings, lndBufferManager* bufferManager);
    void SetShader(lndShader* shader);
    // The renderer every node of the tree, built now or later, adds itself to when it is kept
    // for drawing.
    void SetPassRenderer(lndPassRenderer* renderer);
    lndPassRenderer* GetPassRenderer() const { return m_pPassRenderer; }
    // Clear, then the tree over the working map with every node's bounds, then the skirt.
    void Rebuild();
    // The skirt freed, every terrain node detached and freed, the shader's per-node state
    // dropped, the spacing forgotten.
    void Clear();
    // Clear, then the root leaves the scene and is released.
    void Destroy();
    // The spacing of the finest mesh vertices in metres; cached until the next Clear.
    f32 GetGranularity() { return m_fSpacing >= 0.0f ? m_fSpacing : ComputeGranularity(); }
    // The spacing as GetGranularity last computed it; negative until then and after a Clear.
    f32 GetKeptGranularity() const { return m_fSpacing; }
    void SetVisible(bool visible);
    bool IsVisible() const { return m_pRoot && m_pRoot->IsVisible(); }

    // A new skirt over the working map (none without a map); one already there is reported
    // (it would leak) and freed before the new one takes its place.
    void CreateSkirt();
    // The skirt built again from the map and the water as they now are, made when absent.
    void UpdateSkirt();
    // The skirt drawn in the context's pass, when there is one.
    void DrawSkirt(sgRenderContext& context);
    // The water's extension flags and height changed: kept and the skirt updated.
    void OnWaterChanged(u32 extensionFlags, f32 waterHeight);
    lndSkirt* GetSkirt() const { return m_pSkirt; }
    // The root is visible exactly while the render settings' display flag is 1 (the quadtree
    // shown, not the draft); nothing without render settings.
    void ApplyRenderSettings();
    // One node over the rectangles (world in map units, grid in samples) under the parent and,
    // while wider and taller than a leaf, its four children.
    void BuildNode(const f32 worldRect[4], const u32 gridRect[4], sgNode& parent, s32 depth);

    void SetGranularitySetting(u32 granularity) { m_uGranularity = granularity ? granularity : 1u; }
    u32 GetGranularitySetting() const { return m_uGranularity; }
    const lndRootPtr& GetRoot() const { return m_pRoot; }
    lndShader* GetShader() const { return m_pShader; }
    lndHeightMap* GetHeightMap() const { return m_pHeightMap.Get(); }

private:
    [[gnu::cold]] f32 ComputeGranularity();

    oxRefPtr<sgNode> m_pGameSceneRoot;
    lndRootPtr m_pRoot;
    lndSkirt* m_pSkirt = nullptr;
    oxRefPtr<sgGraphEngine> m_pGraphEngine;
    oxRefPtr<lndHeightMap> m_pHeightMap;
    lndRenderSettings* m_pRenderSettings = nullptr;
    const f32* m_pLodSettings = nullptr;
    lndShader* m_pShader = nullptr;
    lndPassRenderer* m_pPassRenderer = nullptr;
    lndBufferManager* m_pBufferManager = nullptr;
    u32 m_uGranularity = 1;
    f32 m_fSpacing = -1.0f;
    u32 m_uWaterExtension = 0;
    f32 m_fWaterHeight = 0.0f;
};
typedef oxRefPtr<lndGeometryManager> lndGeometryManagerPtr;
