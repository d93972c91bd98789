#include "dlaLayerShapeDisplayStrategy.h"

#include <algorithm>
#include <cmath>

#include "dlaLayerCircleRenderer.h"
#include "slaLayerShape.h"

namespace
{
u8 dlaUnitToByte(f32 unit)
{
    // NaN and values outside [0, 1] are clamped: the colour holds the share in one byte.
    if (!(unit > 0.f))
        return 0;
    return (u8)std::lround(std::min(unit, 1.f) * 255.f);
}
} // namespace

void dlaLayerShapeRenderToTextureDisplayStrategy::Render()
{
    auto* layer = dynamic_cast<slaLayerShape*>(m_pLayer);
    if (!layer || !m_pCircles)
        return;
    oxVector<slaShape*> shapes;
    layer->CollectAllShapes(shapes);
    for (slaShape* shape : shapes)
    {
        auto* circle = dynamic_cast<slaCircleShape*>(shape);
        if (!circle)
            continue;
        const slaCircleShape::Falloff falloff = circle->GetFalloff();
        if (!falloff.m_bHasCentre || !(falloff.m_fRadius > 0.f) || !std::isfinite(falloff.m_fRadius))
            continue;
        const f32 value = Normalize(circle->ComputeEntityInfluence());
        // The rim keeps the falloff's share of the centre's value; a flat falloff keeps it all.
        const f32 rim = falloff.m_bFlat ? 1.f : falloff.m_fRimFactor;
        dgCircleQuad* quad = m_pCircles->Draw();
        if (!quad)
            return;
        dgCircleQuad::SetRingRadii(*quad, falloff.m_oCentre, 0.f, falloff.m_fRadius,
                                   mgColor(dlaUnitToByte(value), dlaUnitToByte(rim), 0, 255));
    }
}
