#pragma once
// Prototype section CITYLINK: marks a building through which the city is linked
// to other cities. It holds nothing: its presence is the information.
#include "cePrototypeSection.h"

class srsPsCityLink : public cePrototypeSection
{
public:
    enum : s32
    {
        E_SECTION_TYPE = 17, // sbEPrototypeSection_CITYLINK
    };

    srsPsCityLink();
    ~srsPsCityLink() override;

    // Reads nothing; true.
    bool Create(oxXML* document, oxXMLElement* element) override;
};
