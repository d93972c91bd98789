/*
 * Builds arrows that join the tops of two entities' displays, and works out the node and height an
 * entity is shown with. A request goes from the entities to their base-position components, then
 * to end points raised by the display height, and last to the arrow manager, which creates the
 * arrow. The height comes from the bounding box of the node that the display component holds. The
 * property set of the highlight description is filled here too.
 */
#include "dbDisplayUtils.h"

#include "ceEntity.h"
#include "dbCoBaseDisplay.h"
#include "dbHighlightDesc.h"
#include "dgArrowManager.h"
#include "dgRainbowArrow.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "sgGraphic.h"
#include "sgTypes.h"

MP_IMPLEMENT_PROPERTY_SET(dbHighlightDesc)
MP_IMPLEMENT_PROPERTY_ACCESSORS(dbHighlightDesc, GetProperties)

void dbHighlightDesc::s_FillPropertySet(mpPropertySet<dbHighlightDesc>& set)
{
    set.AddVariable("Enabled", &dbHighlightDesc::m_bEnabled, 0, "");
    set.AddVariable("Color", &dbHighlightDesc::m_Color, 0, "");
    // Mounts the road state's own properties under the prefix "Road"; if that class gives no set,
    // just the two variables above are registered.
    if (mpPropertySet<dtHighlightState>* road = dtHighlightState::s_GetPropertySet())
        set.Aggregate(
            road, mpMakeAccessMethod<mpMemberAggregation<dbHighlightDesc, dtHighlightState>>(&dbHighlightDesc::m_Road),
            "Road");
}

namespace
{
sbCoBasePosition* BasePositionOf(ceEntity* entity)
{
    // The cast has no runtime check, so the id must be the one sbCoBasePosition is registered
    // under.
    return entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(dbDisplayUtils::E_BASE_POSITION_COMPONENT))
                  : nullptr;
}

// The component's position raised by the display height of its entity.
P3f ArrowEnd(const sbCoBasePosition* position)
{
    P3f point;
    position->CopyPosition(point);
    // A base at z 10 under a display 4 high gives 14; an entity without a graphic node has height
    // 0 and keeps its base point.
    point.z += dbDisplayUtils::s_GetDisplayHeight(position->GetEntity());
    return point;
}
} // namespace

dgRainbowArrow* dbDisplayUtils::s_CreateRainbowArrowBetweenEntities(ceEntity* start, ceEntity* end,
                                                                    const mgColor& colour, f32 width)
{
    sbCoBasePosition* first = BasePositionOf(start);
    sbCoBasePosition* second = BasePositionOf(end);
    OX_ASSERT_TEXT(first != nullptr, "DISPLAY", "pStartCoBasePosition!=0", "%s",
                   "dbDisplayUtils::s_CreateRainbowArrowBetweenEntities pStartCoBasePosition is null)");
    OX_ASSERT_TEXT(second != nullptr, "DISPLAY", "pEndCoBasePosition!=0", "%s",
                   "dbDisplayUtils::s_CreateRainbowArrowBetweenEntities pEndCoBasePosition is null)");
    // No position is read from a missing component: no arrow.
    if (!first || !second)
        return nullptr;
    return s_CreateArrowBetweenPositions(first, second, colour, width);
}

dgRainbowArrow* dbDisplayUtils::s_CreateArrowBetweenPositions(sbCoBasePosition* start, sbCoBasePosition* end,
                                                              const mgColor& colour, f32 width)
{
    dgArrowManager* arrows = dgArrowManager::s_GetInstance();
    // Tested here as well because this method can be called directly, and ArrowEnd dereferences
    // its argument.
    if (!arrows || !start || !end)
        return nullptr;
    const P3f first = ArrowEnd(start);
    const P3f second = ArrowEnd(end);
    dgRainbowArrow* arrow = arrows->CreateArrow();
    if (!arrow)
        return nullptr;
    arrow->SetPoints(first, second);
    arrow->SetColor(colour);
    arrow->SetWidth(width);
    return arrow;
}

void dbDisplayUtils::s_FadeArrows(s32 tag, f32 elapsed)
{
    if (dgArrowManager* arrows = dgArrowManager::s_GetInstance())
        arrows->FadeArrows(tag, elapsed);
}

f32 dbDisplayUtils::s_GetDisplayHeight(const ceEntity* entity)
{
    const sgNodePtr node = s_GetDisplayObject(entity);
    // The class test has to come before the cast below, since other node classes have no graphic
    // box to read.
    if (!node || !node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        return 0.f;
    const auto* graphic = static_cast<const sgGraphic*>(node.Get());
    const mmAABB& box = graphic->GetBoundingBox();
    // A box from z -1 to 5 with scale 2 gives 12. The scale is the node's local one, so scaling by
    // a parent node is not counted.
    return (box.p1.z - box.p0.z) * graphic->GetLocalTransform().m_Scale.z;
}

sgNodePtr dbDisplayUtils::s_GetDisplayObject(const ceEntity* entity)
{
    const auto* display =
        entity ? static_cast<const dbCoBaseDisplay*>(entity->GetComponent(dbCoBaseDisplay::E_COMPONENT_TYPE)) : nullptr;
    return display ? display->GetNode() : sgNodePtr();
}

// Through the property manager when there is one, which then owns the set.
void dbDisplayUtils::s_CreateHighlightDescPropertySet() { dbHighlightDesc::s_GetPropertySet(); }
