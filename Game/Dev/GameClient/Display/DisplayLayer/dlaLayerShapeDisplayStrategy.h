#pragma once
// The shape displays. The direct kind draws every circle shape of a shape layer (and of the
// shape layers inside combinations, depth first) as five stacked translucent discs, each adding
// the value gained since the ring outside it. The render-to-texture kind turns each circle shape
// into one circle record per update instead, sorted by decreasing value and written into the
// layer render target's circle batch. An ADJUST shape stands for the shape it adjusts; a chain
// of them that comes back to itself is reported once per update and draws nothing.
#include <vector>

#include "dlaLayerCircle.h"
#include "dlaLayerDisplayStrategy.h"
#include "oxVector.h"

class dlaLayerRenderTarget;
class dlaLayerCircleRenderer;
class slaShape;

class dlaLayerShapeDisplayStrategy : public dlaLayerDisplayStrategy
{
public:
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_Shape || dlaLayerDisplayStrategy::IsKindOf(kind);
    }
    // The layer drawn: a shape layer's shapes, a combination's sub-layers in turn.
    void Render() override;

    // The shape, or the circle an ADJUST chain leads to, drawn with its index.
    virtual void DrawShape(slaLayerBase* layer, slaShape* shape, u32 index);
    // The five discs of radius R x k / 5 (k = 5 to 1), lifted 0.5 + 5 x index + one per disc,
    // each in the layer's colour with the alpha of the value gained since the outer ring; a disc
    // that gains nothing is not drawn.
    virtual void DrawCircleShape(slaLayerBase* layer, slaShape* shape, u32 index);

    // The ADJUST cycles reported since the display was made.
    u32 GetCyclesReported() const { return m_uCyclesReported; }

protected:
    // One filled disc facing +z through the engine's shape drawer.
    virtual void DrawDisc(const P3f& centre, f32 radius, const mgColor& colour);

private:
    void DrawLayer(slaLayerBase* layer, u32 depth);
    void DrawShapes(slaLayerBase* layer);

    oxVector<slaShape*> m_vShapes;
    // The shapes met in ADJUST cycles this update, so that a cycle is reported once.
    std::vector<const slaShape*> m_vCycleShapes;
    u32 m_uCyclesReported = 0;
};

class dlaLayerShapeRenderToTextureDisplayStrategy : public dlaLayerShapeDisplayStrategy
{
public:
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_ShapeRenderToTexture || dlaLayerShapeDisplayStrategy::IsKindOf(kind);
    }
    // Nothing without a circle renderer; otherwise the records of this update made, sorted by
    // decreasing absolute value and drawn into the batch in that order.
    void Render() override;
    // One record per circle shape per update: none for a shape already seen, without a base
    // position, of a negative or NaN value, or of a value whose byte is 0.
    void DrawCircleShape(slaLayerBase* layer, slaShape* shape, u32 index) override;

    void SetRenderTarget(dlaLayerRenderTarget* target) { m_pRenderTarget = target; }
    dlaLayerRenderTarget* GetRenderTarget() const { return m_pRenderTarget; }
    void SetCircleRenderer(dlaLayerCircleRenderer* circles) { m_pRenderer = circles; }
    dlaLayerCircleRenderer* GetCircleRenderer() const { return m_pRenderer; }
    dlaLayerCircleParameters& GetCircleParameters() { return m_oCircleParameters; }

private:
    dlaLayerRenderTarget* m_pRenderTarget = nullptr;
    std::vector<const slaShape*> m_vSeenShapes;
    oxVector<dlaLayerCircle> m_vCircles;
    dlaLayerCircleRenderer* m_pRenderer = nullptr;
    dlaLayerCircleParameters m_oCircleParameters;
};
