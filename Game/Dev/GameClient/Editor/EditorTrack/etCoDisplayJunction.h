#pragma once
// The editor display of a junction (ETCODISPLAYJUNCTION): moving it moves the tracks that end
// at it.
#include "dbCoEditorDisplay.h"

class etCoDisplayJunction : public dbCoEditorDisplay
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 32, // ETCODISPLAYJUNCTION
    };

    etCoDisplayJunction();
    ~etCoDisplayJunction() override;

    // The base update, then the update of the track display of every linked entity.
    void UpdateTransform() override;
};
