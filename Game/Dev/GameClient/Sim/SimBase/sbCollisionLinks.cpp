#include "sbCollisionLinks.h"

#include "ceComponent.h"
#include "ceComponentPool.h"

namespace
{
enum : int
{
    E_TYPE_ENTITY_POSITION = 0,
    E_TYPE_FOREST_POSITION = 39,
};
sbPositionShapeReader s_pfnPositionShapeReader = nullptr;
} // namespace

void sbSetPositionShapeReader(sbPositionShapeReader reader) { s_pfnPositionShapeReader = reader; }

sclCollisionShape* sbShapeOfPositionComponent(ceComponent* component)
{
    if (!component || !component->GetPool() || !s_pfnPositionShapeReader)
        return nullptr;
    const int type = component->GetPool()->GetTypeId();
    if (type != E_TYPE_ENTITY_POSITION && type != E_TYPE_FOREST_POSITION)
        return nullptr;
    return s_pfnPositionShapeReader(component);
}
