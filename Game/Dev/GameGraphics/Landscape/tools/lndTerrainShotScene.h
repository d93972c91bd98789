#pragma once
// The terrain shot: a 256 x 256 hill built into the quadtree and its leaves drawn from straight
// above in the flat colour of the level their shader selects (level 0 left of the map's centre,
// level 1 right of it), with the debug effect of Data/Shader/LandscapeDebug.fx.
#include "Effect.h"
#include "lndBufferManager.h"
#include "lndGeometryManager.h"
#include "lndHeightMap.h"
#include "lndShader.h"
#include "mmAABB.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

class lndTerrainShotScene
{
public:
    // Chooses the level by the side of the map a node's box centre lies on and writes the
    // placement rectangle to the effect.
    class SplitShader : public lndShader
    {
    public:
        u32 SelectLevel(const mmAABB& worldBox, u32 geometryCount) override;
        void SetPlacementRect(const f32 rect[4]) override;
        WrapperDx11::Effect* GetEffect() override { return m_pEffect; }
        WrapperDx11::Effect* m_pEffect = nullptr;
    };

    lndTerrainShotScene();
    ~lndTerrainShotScene();
    lndTerrainShotScene(const lndTerrainShotScene&) = delete;
    lndTerrainShotScene& operator=(const lndTerrainShotScene&) = delete;

    // The effect from that file, the hill and the tree. Needs a running engine; false (with an
    // Error) when the effect does not compile.
    bool Build(const char* effectPath);
    // Clears the engine's colour target to transparent black, draws every leaf and resolves
    // the frame into the back buffer; answers the leaves drawn.
    u32 Render();
    // Render, then the back buffer written as a PNG under the name (pathType as the engine's
    // path types; 0 takes the name as given).
    bool RenderAndSave(const oxString& fileName, u32 pathType);

    // The leaves below the root, depth first.
    static void CollectLeaves(sgNode& parent, oxVector<lndNode*>& out);

    oxRefPtr<sgNode> m_pScene;
    oxRefPtr<sgGraphEngine> m_pGraph;
    oxRefPtr<lndHeightMap> m_pMap;
    lndBufferManager m_Buffers;
    lndGeometryManagerPtr m_pManager;
    WrapperDx11::EffectPtr m_pEffect;
    SplitShader m_Shader;
    f32 m_fLod = 0.0f;
};
