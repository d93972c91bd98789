#pragma once
// Draws the frame's terrain: the terrain nodes the visibility test kept are listed here and
// drawn together with the terrain shader, one technique setup for the whole list and, per
// shader pass, every node with geometry in the order they were added. It also draws the skirt
// of the landscape and, while the render flag TestLandscapePicking is on, a cube where the
// camera's line of sight meets the ground.
#include <vector>

#include "mmPnt.h"
#include "lndNode.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "oxVector.h"

class lndLandscape;
class lndShader;
class sgRenderContext;

class lndPassRenderer
{
public:
    lndPassRenderer();
    virtual ~lndPassRenderer();
    lndPassRenderer(const lndPassRenderer&) = delete;
    lndPassRenderer& operator=(const lndPassRenderer&) = delete;

    // With a valid shader: world matrix identity, the technique selected, the listed nodes'
    // height range given to the shader and the shader committed, then
    // every pass of the engine shader begun with the first node's declaration and every node
    // whose geometry exists drawn in list order. When the technique is "t0" each node is drawn
    // with the variant of it the shader selects for the node's box (lndShader::SelectVariant)
    // and its own layer count (the layers its heights reach), a run of nodes of one variant
    // under one begun technique, still in list order; "t0" is current again afterwards. Then the picking cube (see above), whether or
    // not the terrain was drawn.
    virtual void Render(sgRenderContext& context);
    // The shadow-map step: the same list drawn with the terrain effect's "tShadowMap" under the
    // engine's projection as it stands (the light's), nothing without that technique, and no
    // picking cube.
    void RenderShadowMap(sgRenderContext& context);
    // The landscape's skirt in the context's pass, when there is one.
    virtual void DrawSkirt(sgRenderContext& context);

    // A counted reference appended (a null node is ignored).
    void AddNode(lndNode* node);
    void ClearNodes();
    const oxVector<lndNodePtr>& GetNodes() const { return m_vNodes; }

    // Node meshes the terrain passes drew since the renderer was made (every pass counts).
    u64 GetDrawnMeshes() const { return m_uDrawnMeshes; }

    // While a region is set, a node is drawn only when its box, seen through the engine's view
    // and projection at the draw, can reach one of the region's rectangles (normalised device
    // x0, y0, x1, y1): the water's reflection sets the part of the screen the water reads, and a
    // node outside it changes no pixel read. An empty region draws no node.
    void SetDrawnRegion(std::vector<P4f> rects);
    void ClearDrawnRegion();
    bool HasDrawnRegion() const { return m_bRegion; }
    // Nodes drawn with each variant of "t0" since the renderer was made.
    u64 GetVariantDraws(u32 variant) const { return variant < 12 ? m_auVariantDraws[variant] : 0; }
    // Nodes left out by the region since the renderer was made (every pass counts).
    u64 GetSkippedMeshes() const { return m_uSkippedMeshes; }
    // Whether the box, through view then projection, can reach one of the rectangles: true when
    // a corner lies on or behind the eye's plane, else when the corners' bounds meet a rectangle.
    static bool s_BoxReachesRegion(const mmAABB& box, const mmMatrix44& view, const mmMatrix44& projection,
                                   const std::vector<P4f>& rects);

    lndShader* GetShader() const { return m_pShader; }
    void SetShader(lndShader* shader) { m_pShader = shader; }
    // The landscape whose ground the picking ray meets and whose skirt is drawn (the owning
    // landscape manager's).
    lndLandscape* GetLandscape() const { return m_pLandscape; }
    void SetLandscape(lndLandscape* landscape) { m_pLandscape = landscape; }

protected:
    // The height range of the listed nodes that draw, given to the shader (cleared without one).
    void SetDrawnHeights();
    // Every pass of the engine shader's current technique over the node list.
    void DrawNodes(sgRenderContext& context);
    // The node list drawn with the variants (see Render); false, with nothing drawn, when the
    // effect does not give the eye, the world size or the layer count back.
    bool DrawNodeVariants(sgRenderContext& context);
    // 1 for each listed node the drawn region keeps (every node without a region).
    std::vector<u8> DrawnByRegion() const;
    // The picking cube where the engine camera's line of sight meets the landscape.
    void DrawPickingMarker();

private:
    lndShader* m_pShader = nullptr;
    oxVector<lndNodePtr> m_vNodes;
    lndLandscape* m_pLandscape = nullptr;
    u64 m_uDrawnMeshes = 0;
    u64 m_uSkippedMeshes = 0;
    u64 m_auVariantDraws[12] = {};
    bool m_bRegion = false;
    std::vector<P4f> m_vRegion;
};
