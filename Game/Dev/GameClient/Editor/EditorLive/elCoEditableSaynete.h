#pragma once
// The editable layout of a scene entry of the layout under edit (ELCOEDITABLESAYNETE): its
// definition is made on first request, based on the layout of the scene file the entry names.
#include "sltCoEditableLayout.h"

class elCoEditableSaynete : public sltCoEditableLayout
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 36, // ELCOEDITABLESAYNETE
    };

    elCoEditableSaynete();
    ~elCoEditableSaynete() override;

    // No definition yet; true.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Nothing: the base's enabling does not apply to a scene.
    void OnEnable(bool) override {}
    // The definition once made; else, when the entity's editable entry is a scene entry, a new
    // definition based on the entry's scene file, which the layout manager reads first.
    sltLayoutDefinition* GetDefinition() const override;
};
