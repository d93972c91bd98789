#pragma once
// The VIEW prototype section: how the interface shows an entity. "View/Panel"
// names the Lua panel table told when the entity is selected, deselected or
// refreshed.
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

    vbPsView();
    ~vbPsView() override;

    // The "Panel" child of the element; missing, the panel stays empty.
    bool Create(oxXML* document, oxXMLElement* element) override;

    oxString m_sPanel;
};
