#pragma once
// Opens the placement cursor on a design class with its placement options, or
// closes it ("close").
#include "oxString.h"
#include "vcmCommandBase.h"

class vcmCommandOpenPlacement : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandOpenPlacement)

public:
    explicit vcmCommandOpenPlacement(ccmCommandDesc* desc);
    bool Execute() override;
    ccmCommand* Clone() override;
    // "close" and "validate" kept as they are; any other text a class below
    // "data/design/" with second as its options. A class that would leave the data
    // folder fails, with an Error.
    bool Init(const oxString* first, const oxString* second) override;
    bool IsBlocking() override { return true; }
    bool Serialize(oxXMLElement* element, bool load) override;
    // "close", "validate", or a class below "data/design/" that the entity manager knows or
    // loads (without one: whose design file exists).
    bool CanReplay(oxString& reason) override;

    const oxString& GetPlacementClass() const { return m_strPlacementClass; }
    const oxString& GetPlacementOptions() const { return m_strPlacementOptions; }

protected:
    oxString m_strPlacementClass;
    oxString m_strPlacementOptions;
};

// Reads a text property back from a child written as XML elements: when the
// named child holds elements, its XML text is appended to the value. False
// when the text could not be made.
bool vcmReadElementsAsText(oxXMLElement* element, const char* childName, oxString& value);
