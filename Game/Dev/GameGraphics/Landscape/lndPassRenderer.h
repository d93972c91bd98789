#pragma once
// Draws the frame's terrain: the terrain nodes the visibility test kept are listed here and
// drawn together with the terrain shader, one technique setup for the whole list and, per
// shader pass, every node with geometry in the order they were added. It also draws the skirt
// of the landscape and, while the render flag TestLandscapePicking is on, a cube where the
// camera's line of sight meets the ground.
#include "lndNode.h"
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
    // whose geometry exists drawn in list order. Then the picking cube (see above), whether or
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
    // The picking cube where the engine camera's line of sight meets the landscape.
    void DrawPickingMarker();

private:
    lndShader* m_pShader = nullptr;
    oxVector<lndNodePtr> m_vNodes;
    lndLandscape* m_pLandscape = nullptr;
    u64 m_uDrawnMeshes = 0;
};
