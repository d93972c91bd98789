#pragma once
// The draft landscape: a light preview of the whole terrain shown instead of the quadtree while
// the landscape is edited (display flag 0). One node covers the map with 4 x 4 patches of
// 128 x 128 cells (a 512 x 512 sampling of the height map) sharing one position grid and one
// index list; only the per-vertex heights differ, so an edit refills just the patches it
// touches. The manager keeps the "DraftRoot" node and rebuilds the node under it.
#include <boost/shared_ptr.hpp>

#include "ggNodeKinds.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxVector.h"

class lndFloatMap;
class lndHeightMap;
class lndRenderSettings;
class sgGraphEngine;
class sgNode;
class sgRenderContext;
namespace WrapperDx11
{
class Effect;
class IndexBuffer;
class Texture;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class lndDraftNode : public ggTGraphicKind<ggEClassID_LANDSCAPE_DRAFT, true>
{
public:
    enum : u32
    {
        E_RESOLUTION = 512,
        E_PATCH_CELLS = 128,
        E_PATCH_SIDE = E_PATCH_CELLS + 1, // vertices a patch side
    };

    // Resolution 512, the declaration, the unbounded box, the effect "Data/Shader/LandscapeDraft.fx"
    // with "t0" selected when there is an engine.
    lndDraftNode();
    ~lndDraftNode() override;
    oxString& GetTypeName(oxString& out) const override
    {
        out = "lndDraft";
        return out;
    }

    // A null argument is an assertion on "CORE"; both are kept. The buffers are made and the
    // whole map filled.
    void Init(lndHeightMap* map, lndRenderSettings* settings);
    // The patches the map rectangle (cells) touches, bounds inclusive, filled again; the bit k
    // of the answer is set for each patch k refilled. The height texture takes the rectangle.
    u32 UpdateArea(s32 x, s32 y, s32 width, s32 height);
    // "CursorPos", "CursorRadius" and "CursorRadiusSoftness" (radius x (1 - softness)).
    void SetCursor(const P3f& point, f32 radius, f32 softness);
    // Only in the main pass, with an effect and the display flag 0: the 16 patches drawn.
    void Render(sgRenderContext& context) override;
    void Release();

    // The 129 x 129 raw heights of patch k (row-major in the 4 x 4 grid) of a W x H map at
    // resolution R: vertex (i, j) takes the sample at ((c0 + j) x (W / R), (r0 + i) x (H / R)),
    // truncated and limited to the map.
    static void s_FillPatch(const lndFloatMap& map, u32 patch, u32 resolution, f32* out);
    // The height texture's size, (256, 256) without one.
    P2f GetHeightTexSize() const;
    const boost::shared_ptr<WrapperDx11::Effect>& GetEffect() const { return m_pFX; }
    u32 GetPatchCount() const { return (u32)m_vPatches.size(); }

private:
    bool FillPatch(u32 patch);
    // The height texture made at the map's size when absent (one 32-bit float a sample) and
    // the rectangle's samples copied into it.
    void UpdateHeightTexture(s32 x, s32 y, s32 width, s32 height);

    u32 m_uResolution = E_RESOLUTION;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pGrid;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndices;
    oxVector<boost::shared_ptr<WrapperDx11::VertexBuffer>> m_vPatches;
    boost::shared_ptr<WrapperDx11::Effect> m_pFX;
    boost::shared_ptr<WrapperDx11::Texture> m_pHeightTex;
    oxRefPtr<lndHeightMap> m_pHeightmap;
    lndRenderSettings* m_pRenderSettings = nullptr;
};
typedef oxRefPtr<lndDraftNode> lndDraftNodePtr;

class lndDraftManager : public oxRefCounted
{
public:
    // The draft root (a terrain root node named "DraftRoot").
    lndDraftManager();
    ~lndDraftManager() override;

    // Each argument is checked in order (a null one is an assertion on "CORE"); they are kept
    // and the draft root goes under the scene root.
    void Init(sgNode* gameSceneRoot, sgGraphEngine* graphEngine, lndHeightMap* heightMap,
              lndRenderSettings* renderSettings);
    // With the display flag 0 and the rebuild flag set: the flag cleared and the node rebuilt.
    void Refresh();
    void SetRebuild() { m_bRebuild = true; }
    // The draft root shows exactly while the display flag is 0.
    void UpdateVisibility();
    void UpdateArea(s32 x, s32 y, s32 width, s32 height);
    void SetCursor(const P3f& point, f32 radius, f32 softness);
    void Clear();
    void Exit();

    const oxRefPtr<sgNode>& GetRoot() const { return m_pDraftRoot; }
    // The draft node, null before the first rebuild.
    lndDraftNode* GetNode() const;

private:
    oxRefPtr<sgNode> m_pGameSceneRoot;
    oxRefPtr<sgNode> m_pDraftRoot;
    oxRefPtr<sgGraphEngine> m_pGraphEngine;
    oxRefPtr<lndHeightMap> m_pHeightMap;
    lndRenderSettings* m_pRenderSettings = nullptr;
    bool m_bRebuild = false;
};
typedef oxRefPtr<lndDraftManager> lndDraftManagerPtr;
