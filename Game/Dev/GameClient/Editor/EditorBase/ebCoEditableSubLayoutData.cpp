/*
 * Wraps the base placement between a store and a load of the sub-layout; on a first placement the
 * store does nothing, because no load has marked the entry yet.
 */
#include "ebCoEditableSubLayoutData.h"

#include "ceEntity.h"
#include "ebCoEditableSubLayout.h"

ebCoEditableSubLayoutData::ebCoEditableSubLayoutData() { BindPool("EBCOEDITABLESUBLAYOUTDATA"); }

ebCoEditableSubLayoutData::~ebCoEditableSubLayoutData() = default;

void ebCoEditableSubLayoutData::PlaceEntity()
{
    ceEntity* entity = GetEntity();
    auto* layout =
        entity ? dynamic_cast<ebCoEditableSubLayout*>(entity->GetComponentByName("EBCOEDITABLESUBLAYOUT")) : nullptr;
    if (layout)
        layout->StoreToEntry();
    sltCoEditableData::PlaceEntity();
    if (layout)
        layout->LoadFromEntry();
}
