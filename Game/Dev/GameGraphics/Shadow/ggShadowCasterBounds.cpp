#include "ggShadowCasterBounds.h"

#include "sgGraphic.h"

bool ggShadowCasterBounds::Visit(const sgNodePtr& node)
{
    if (!node || !node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        return false;
    auto* graphic = static_cast<sgGraphic*>(node.Get());
    if (!graphic->IsShadowCast())
        return false;
    const P3f at = graphic->GetWorldPosition();
    const f32 dx = at.x - m_Centre.x;
    const f32 dy = at.y - m_Centre.y;
    if (!(dx * dx + dy * dy < m_fSquaredRadius))
        return false;
    m_Bounds.Merge(graphic->GetWorldSphere());
    ++m_uCasters;
    return false;
}
