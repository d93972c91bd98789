#pragma once
// The editable data of a sub-layout entry (EBCOEDITABLESUBLAYOUTDATA): placing the entity from its
// entry first writes the sub-layout's edited definition into the entry, then has the sub-layout
// take it back, so the elements follow the entry.
#include "sltCoEditableData.h"

class ebCoEditableSubLayoutData : public sltCoEditableData
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 73, // EBCOEDITABLESUBLAYOUTDATA
    };

    ebCoEditableSubLayoutData();
    ~ebCoEditableSubLayoutData() override;

    // The entity's sub-layout stores into the entry, the base places the entity, then the
    // sub-layout loads from the entry again.
    void PlaceEntity() override;
};
