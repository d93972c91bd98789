/*
 * Finds a component's collision shape by checking its pool's type number first, because the static
 * cast to a position component is valid only for the two types accepted here.
 */
#include "sbCollisionLinks.h"

#include "ceComponent.h"
#include "ceComponentPool.h"
#include "sbCoBasePosition.h"

namespace
{
enum : int
{
    E_TYPE_ENTITY_POSITION = 0,
    E_TYPE_FOREST_POSITION = 39,
};
} // namespace

sclCollisionShape* sbShapeOfPositionComponent(ceComponent* component)
{
    if (!component || !component->GetPool())
        return nullptr;
    const int type = component->GetPool()->GetTypeId();
    if (type != E_TYPE_ENTITY_POSITION && type != E_TYPE_FOREST_POSITION)
        return nullptr;
    // The pools of these two types make position components only.
    return static_cast<sbCoBasePosition*>(component)->GetCollisionShape();
}
