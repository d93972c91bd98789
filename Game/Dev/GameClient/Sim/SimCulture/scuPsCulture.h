#pragma once
// Prototype section CULTURE: no content of its own; the culture component keeps
// a pointer to its prototype's one.
#include "cePrototypeSection.h"

class scuPsCulture : public cePrototypeSection
{
public:
    enum : s32
    {
        E_SECTION_TYPE = 7, // sbEPrototypeSection_CULTURE
    };

    scuPsCulture();
    ~scuPsCulture() override;
};
