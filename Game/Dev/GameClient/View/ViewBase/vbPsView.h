#pragma once
// The VIEW prototype section: the interface-side texts of an entity kind. "View/Panel"
// names the Lua panel table told when the entity is selected, deselected or refreshed; the
// other nine are localisation keys of its name, its name in the simulation views, its
// description and three parameter captions with their values. The section only keeps the
// texts; the interface reads them by path.
#include "cePrototypeSection.h"
#include "oxString.h"

class vbPsView : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(vbPsView)

public:
    enum : s32
    {
        E_SECTION_TYPE = 32, // VIEW
    };
    enum : u16
    {
        // Version 1 stores the ten texts one after the other; version 0 stored the property tree.
        E_CHUNK_VERSION = 1,
    };

    vbPsView();
    ~vbPsView() override;

    bool Create(oxXML* document, oxXMLElement* element) override;
    bool Destroy() override;
    // A chunk of the current version is written; one of version 0 is read through the
    // property tree. False when a text or the chunk does not read.
    bool Serialize(oxStreamIO& stream) override;

    oxString m_sPanel;
    oxString m_sNameKey;
    oxString m_sNameKeySim;
    oxString m_sDescriptionKey;
    oxString m_sParam1Key;
    oxString m_sValue1Key;
    oxString m_sParam2Key;
    oxString m_sValue2Key;
    oxString m_sParam3Key;
    oxString m_sValue3Key;
};
