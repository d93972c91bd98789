/*
 * Filters nodes down to nearby shadow casters: Visit tests class and cast flag, AddCaster tests
 * the distance in plan, and the survivors grow one sphere.
 */
#include "ggShadowCasterBounds.h"

#include "sgGraphic.h"

bool ggShadowCasterBounds::Visit(const sgNodePtr& node)
{
    if (!node || !node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        return false;
    auto* graphic = static_cast<sgGraphic*>(node.Get());
    if (graphic->IsShadowCast())
    {
        const P3f at = graphic->GetWorldPosition();
        AddCaster(at, graphic->GetWorldSphere());
    }
    return false;
}

void ggShadowCasterBounds::AddCaster(const P3f& position, const mmSphere& worldSphere)
{
    const f32 dx = position.x - m_Centre.x;
    const f32 dy = position.y - m_Centre.y;
    // The negated comparison also leaves out a NaN position.
    if (!(dx * dx + dy * dy < m_fSquaredRadius))
        return;
    m_Bounds.Merge(worldSphere);
    ++m_uCasters;
}
