#pragma once
// The live info container section of an entity prototype (tag "LIVEINFOCONTAINER"). It holds no
// values: its presence gives the entity's live info container its section. Saved as a chunk of
// version 1 holding its (empty) property tree.
#include "cePrototypeSection.h"

class lviPsLiveInfoContainer : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(lviPsLiveInfoContainer)
public:
    static constexpr const char* s_szPoolName = "LIVEINFOCONTAINER";
    static constexpr u16 E_CHUNK_VERSION = 1;

    lviPsLiveInfoContainer();
    ~lviPsLiveInfoContainer() override;

    // The section's properties read from its element; what the read answers.
    bool Create(oxXML* document, oxXMLElement* element) override;
    bool PostCreate() { return true; }
    // A chunk of version 1; a chunk of another version than 0 carries the properties.
    bool Serialize(oxStreamIO& stream) override;
};
