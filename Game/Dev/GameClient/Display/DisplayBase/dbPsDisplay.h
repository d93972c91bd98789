#pragma once
// The DISPLAY prototype section: the models and texts an entity is shown with.
#include "cePrototypeSection.h"
#include "oxString.h"

class dbPsDisplay : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(dbPsDisplay)

public:
    dbPsDisplay();
    ~dbPsDisplay() override;

    bool Create(oxXML* document, oxXMLElement* element) override;
    bool Destroy() override { return true; }
    bool Serialize(oxStreamIO& stream) override;

    const oxString* GetModel() const { return &m_sModel; }
    const oxString* GetPlaceholder() const { return &m_sPlaceholder; }
    const oxString* GetFundamentModel() const { return &m_sFundamentModel; }
    const oxString* GetThumb() const { return &m_sThumb; }
    const oxString* GetSelectionLayer() const { return &m_sSelectionLayer; }
    const oxString* GetPlacementModel() const { return &m_sPlacementModel; }
    bool IsEditModeOnly() const { return m_bEditModeOnly; }
    bool UsesFundament() const { return m_bFundamentUse; }

    oxString m_sModel;
    oxString m_sPlaceholder;
    oxString m_sFundamentModel;
    oxString m_sThumb;
    bool m_bEditModeOnly = false;
    bool m_bFundamentUse = true;
    oxString m_sSelectionLayer;
    oxString m_sWebLink1Name;
    oxString m_sWebLink1Url;
    oxString m_sWebLink2Name;
    oxString m_sWebLink2Url;
    oxString m_sDescription;
    oxString m_sPlacementModel;
};
