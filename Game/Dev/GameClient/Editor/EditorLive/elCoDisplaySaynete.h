#pragma once
// The editor display of a scripted scene (ELCODISPLAYSAYNETE): drawn and moved as a sub-layout,
// under a type name of its own.
#include "ebCoDisplaySubLayout.h"

class elCoDisplaySaynete : public ebCoDisplaySubLayout
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 34, // ELCODISPLAYSAYNETE
    };

    elCoDisplaySaynete();
    ~elCoDisplaySaynete() override;
};
