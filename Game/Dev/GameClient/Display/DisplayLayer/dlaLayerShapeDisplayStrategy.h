#pragma once
// The circle displays of a shape layer: every circle shape of the layer is one circle of its
// radius, whose value is the shape's influence normalised by the layer's range. The
// render-to-texture kind adds its circles to the layer render target's batch each frame; the
// target sums, maximises or selects them by the effect the factory chose.
#include "dlaLayerDisplayStrategy.h"

class dlaLayerRenderTarget;
class dlaLayerCircleRenderer;

class dlaLayerShapeDisplayStrategy : public dlaLayerDisplayStrategy
{
public:
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_Shape || dlaLayerDisplayStrategy::IsKindOf(kind);
    }
};

class dlaLayerShapeRenderToTextureDisplayStrategy : public dlaLayerShapeDisplayStrategy
{
public:
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_ShapeRenderToTexture || dlaLayerShapeDisplayStrategy::IsKindOf(kind);
    }
    // One circle per circle shape of the layer with a centre and a radius, added to the batch.
    void Render() override;

    void SetRenderTarget(dlaLayerRenderTarget* target) { m_pTarget = target; }
    dlaLayerRenderTarget* GetRenderTarget() const { return m_pTarget; }
    void SetCircleRenderer(dlaLayerCircleRenderer* circles) { m_pCircles = circles; }
    dlaLayerCircleRenderer* GetCircleRenderer() const { return m_pCircles; }

private:
    dlaLayerRenderTarget* m_pTarget = nullptr;
    dlaLayerCircleRenderer* m_pCircles = nullptr;
};
