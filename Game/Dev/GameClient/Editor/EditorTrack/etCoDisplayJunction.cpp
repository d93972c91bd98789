/*
 * Passes a junction's move on to its tracks: after its own object is updated, the track display of
 * each entity linked under kind 0 recomputes itself from the junctions' editor positions.
 */
#include "etCoDisplayJunction.h"

#include "ceEntity.h"
#include "sltCoEditableData.h"

etCoDisplayJunction::etCoDisplayJunction() { BindPool("ETCODISPLAYJUNCTION"); }

etCoDisplayJunction::~etCoDisplayJunction() = default;

void etCoDisplayJunction::UpdateTransform()
{
    dbCoEditorDisplay::UpdateTransform();
    ceEntity* entity = GetEntity();
    auto* data =
        entity ? dynamic_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE)) : nullptr;
    if (!data)
        return;
    for (sltCoEditableData* link : data->GetLinks(0))
    {
        ceEntity* linked = link ? link->GetEntity() : nullptr;
        // Looked up by name and called through the base class, so the virtual call reaches the
        // track's own update; linked entities without that display are skipped.
        if (auto* track =
                linked ? dynamic_cast<dbCoEditorDisplay*>(linked->GetComponentByName("ETCODISPLAYTRACK")) : nullptr)
            track->UpdateTransform();
    }
}
