#include "sltCoEvLayouts.h"

#include "ceEntity.h"
#include "spArea.h"
#include "spCoArea.h"

sltCoEvLayouts::sltCoEvLayouts() { BindPool("SLTCOEVLAYOUTS"); }

sltCoEvLayouts::~sltCoEvLayouts() = default;

mmTransform sltCoEvLayouts::GetLayoutTransform() const
{
    const ceEntity* entity = GetEntity();
    const auto* area = entity ? static_cast<const spCoArea*>(entity->GetComponent(E_AREA_TYPE)) : nullptr;
    return s_AreaLayoutTransform(area ? area->GetArea() : nullptr);
}

mmTransform sltCoEvLayouts::s_AreaLayoutTransform(const spArea* area)
{
    // Only a city area holds a place on the globe; a compatible area of another kind has none.
    if (area && area->IsClassCompatible(spEAreaClassID_CITY))
        if (const auto* city = dynamic_cast<const spAreaCity*>(area))
            return city->GetTransform();
    return mmTransform();
}
