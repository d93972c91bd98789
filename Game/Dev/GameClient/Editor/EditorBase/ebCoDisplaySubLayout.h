#pragma once
// The editor display of a sub-layout (EBCODISPLAYSUBLAYOUT): its object, the box around the
// layout's elements, is made from the entity's DISPLAY section; moving it moves the displays of
// the elements, and highlight messages go on to them.
#include "dbCoEditorDisplay.h"

class sltCoEditableLayout;

class ebCoDisplaySubLayout : public dbCoEditorDisplay
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 38, // EBCODISPLAYSUBLAYOUT
    };

    ebCoDisplaySubLayout();
    ~ebCoDisplaySubLayout() override;

    // A highlight message is handed to the display of every element; any other to the base.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // A sub-layout object of the DISPLAY section's model and placeholder in the entity's scene,
    // owned, placed and shown with the opposite of the current flag as in the base.
    void CreateDisplayObject() override;
    // The base, then the update of every element's display.
    void UpdateTransform() override;

protected:
    // The entity's editable layout; null without one.
    sltCoEditableLayout* GetLayout() const;
    // The editor display of every element of the layout, in the layout's order.
    void CollectElementDisplays(oxVector<dbCoEditorDisplay*>& out) const;
};
