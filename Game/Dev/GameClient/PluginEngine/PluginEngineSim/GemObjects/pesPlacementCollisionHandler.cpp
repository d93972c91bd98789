/*
 * Lets ski lines pass over positioned objects and slopes by looking up components on both
 * entities. For a pair it does not recognise it returns false and leaves collides untouched.
 */
#include "pesPlacementCollisionHandler.h"

#include "ceEntity.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "sbCoEntityPosition.h"

namespace
{
// A null entity counts as having no component, so a pair with a null side ends undecided.
bool HasNamed(ceEntity* entity, const char* name) { return entity && entity->GetComponentByName(name) != nullptr; }
} // namespace

pesPlacementCollisionHandler::pesPlacementCollisionHandler() = default;

pesPlacementCollisionHandler::~pesPlacementCollisionHandler() = default;

bool pesPlacementCollisionHandler::HandleCollision(ceEntity* a, ceEntity* b, f32, bool& collides)
{
    const bool lineA = HasNamed(a, pesCoSkiLine::s_szPoolName);
    const bool slopeA = HasNamed(a, pesCoSkiSlope::s_szPoolName);
    const bool positionB = b && b->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE) != nullptr;
    if ((lineA && (positionB || HasNamed(b, pesCoSkiSlope::s_szPoolName))) ||
        (slopeA && HasNamed(b, pesCoSkiLine::s_szPoolName)))
    {
        collides = false;
        return true;
    }
    return false;
}
