#pragma once
// The landscape's scene-graph kinds: the terrain node (a patch of the quadtree with its chain
// of meshes, finest first) and the root that holds the top nodes.
#include "ggNodeKinds.h"
#include "mmAABB.h"
#include "mmPnt.h"

class lndBufferManager;
class lndGeometry;
class sgAction;
class sgActionCtrl;
class lndHeightMap;
class lndNodeUpdate;
class lndPassRenderer;
class lndShader;
namespace WrapperDx11
{
class VertexDeclaration;
}

class lndNode : public ggTGraphicKind<ggEClassID_LANDSCAPE_NODE, true>
{
public:
    lndNode();
    ~lndNode() override;

    oxString& GetTypeName(oxString& out) const override
    {
        out = "lndNode";
        return out;
    }

    // Meshes at the step, then twice the step and so on, each as an alternating mesh and a
    // centre-vertex mesh, until a side has 31 quads or fewer at the step; then the world
    // rectangle and the bounds from the map. False when a mesh cannot be made (the meshes made
    // stay).
    bool Init(u32 step, const f32 worldRect[4], const u32 gridRect[4], const lndHeightMap& map,
              lndBufferManager& buffers);
    // Every mesh's vertices rebuilt from the map (after it changed), then the bounds.
    bool Regenerate(const lndHeightMap& map, lndBufferManager& buffers);
    // The same from the update: each mesh through lndUpdateNodeItem with the parameter, then
    // the box's height range from the meshes rebuilt (kept when none is) and the bounds.
    bool ApplyUpdate(u32 parameter, const oxRefPtr<lndNodeUpdate>& update);
    // World box: the local box moved by -0.5 in x and y, times (width, depth, scale).
    void UpdateBounds(f32 width, f32 depth, f32 scale);
    // Depth 3 and the local box touches the map's border.
    bool IsBorderNode() const;
    // The mesh the shader selects: world matrix, placement rectangle, "PatchDebugColor" of
    // its index, its index buffer and streams 0 (grid) and 1 (heights), one indexed triangle
    // list; the "Landscape" statistics count it. False (nothing drawn) without a shader, a
    // mesh, a device or buffers.
    bool Draw();
    // The debug colour (RGBA) of mesh index 0 to 7; past 7, the last.
    static P4f GetDebugColor(u32 level);
    // The meshes are freed.
    void FreeGeometries();

    // The terrain's visibility tests on the controller's cull action: this one for terrain
    // nodes, lndRoot::s_Cull for the root.
    static void s_RegisterCullHandlers(sgActionCtrl& controller);
    // A node without a shader is not drawn and its children are not visited; the ordinary
    // graphic test decides for the others. In the main culling pass a leaf the test keeps is
    // added to the node's pass renderer, which draws the frame's terrain.
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);

    u32 GetGeometryCount() const { return (u32)m_vGeometries.size(); }
    const lndGeometry& GetGeometry(u32 i) const { return *m_vGeometries[i]; }
    const mmAABB& GetLocalBox() const { return m_LocalBox; }
    s32 GetDepth() const { return m_iDepth; }
    void SetDepth(s32 depth) { m_iDepth = depth; }
    const f32* GetWorldRect() const { return m_fWorldRect; }
    u8 GetFlags() const { return m_uFlags; }
    void SetFlags(u8 flags) { m_uFlags = flags; }
    lndShader* GetShader() const { return m_pShader; }
    void SetShader(lndShader* shader) { m_pShader = shader; }
    lndPassRenderer* GetPassRenderer() const { return m_pPassRenderer; }
    void SetPassRenderer(lndPassRenderer* renderer) { m_pPassRenderer = renderer; }
    // The terrain declaration of the buffer manager the node was built with (null before Init).
    WrapperDx11::VertexDeclaration* GetVertexDeclaration() const { return m_pDeclaration; }

private:
    oxVector<lndGeometry*> m_vGeometries;
    mmAABB m_LocalBox;
    s32 m_iDepth = 0;
    f32 m_fWorldRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    u8 m_uFlags = 0;
    lndShader* m_pShader = nullptr;
    lndPassRenderer* m_pPassRenderer = nullptr;
    WrapperDx11::VertexDeclaration* m_pDeclaration = nullptr;
};
typedef oxRefPtr<lndNode> lndNodePtr;

class lndRoot : public ggTGraphicKind<ggEClassID_LANDSCAPE_ROOT, false>
{
public:
    oxString& GetTypeName(oxString& out) const override
    {
        out = "lndRoot";
        return out;
    }
    // Whether the terrain shows at all (not the per-frame flag of the cull).
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }
    // Nothing under a root that does not show is visited.
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);
    lndShader* GetShader() const { return m_pShader; }
    void SetShader(lndShader* shader);

private:
    bool m_bVisible = true;
    lndShader* m_pShader = nullptr;
};
typedef oxRefPtr<lndRoot> lndRootPtr;
