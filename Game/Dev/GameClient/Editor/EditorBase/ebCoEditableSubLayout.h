#pragma once
// The editable layout of a sub-layout of the layout under edit (EBCOEDITABLESUBLAYOUT): its
// definition is a working copy of the sub-layout entry's included definition, taken once the
// entry is shown and written back into the entry before the entry is placed again.
#include "sltCoEditableLayout.h"

class sltLayoutEntrySubLayout;

class ebCoEditableSubLayout : public sltCoEditableLayout
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 37, // EBCOEDITABLESUBLAYOUT
    };

    ebCoEditableSubLayout();
    ~ebCoEditableSubLayout() override;

    // The base, then on disable: the elements leave the layout and the entry counts as not
    // loaded, so the next load copies it afresh.
    void OnEnable(bool enable) override;
    // Once per loading of the entry: the definition's elements leave and it becomes a copy of the
    // entry's included definition; the entry is then marked loaded.
    virtual void LoadFromEntry();
    // A loaded entry's included definition becomes a copy of this component's definition.
    void StoreToEntry();
    // The entity's editable entry when it is a sub-layout; null otherwise.
    sltLayoutEntrySubLayout* GetSubLayoutEntry() const;
};
