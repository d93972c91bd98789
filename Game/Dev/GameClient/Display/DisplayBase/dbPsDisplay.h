#pragma once
// The DISPLAY prototype section: the models and texts an entity is shown with.
#include "cePrototypeSection.h"
#include "oxString.h"

// The marketing texts the interface scripts get for an entity: present only when the first web
// link has a name and an address; every address handed on is an "https://" one.
struct dbPsDisplayMarketing
{
    oxString m_sWebLink1Name;
    oxString m_sWebLink1Url;
    oxString m_sWebLink2Name;
    oxString m_sWebLink2Url;
    oxString m_sDescription;
};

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
    // The fundament model, normalised in place: emptied when the foundation is off, the standard
    // block when it is on and none is named.
    const oxString* GetFundamentModel();
    const oxString* GetThumb() const { return &m_sThumb; }
    const oxString* GetSelectionLayer() const { return &m_sSelectionLayer; }
    const oxString* GetPlacementModel() const { return &m_sPlacementModel; }
    bool IsEditModeOnly() const { return m_bEditModeOnly; }
    bool UsesFundament() const { return m_bFundamentUse; }
    const oxString* GetWebLink1Name() const { return &m_sWebLink1Name; }
    const oxString* GetWebLink1URL() const { return &m_sWebLink1Url; }
    const oxString* GetWebLink2Name() const { return &m_sWebLink2Name; }
    const oxString* GetWebLink2URL() const { return &m_sWebLink2Url; }
    const oxString* GetDescription() const { return &m_sDescription; }
    // The marketing texts; false (out untouched) when web link 1 has no name or no address, or
    // its address is not an "https://" one (reported as an Error, channel "DISPLAY"). A second
    // address that is not "https://" is reported and dropped with its name.
    bool GetMarketing(dbPsDisplayMarketing& out) const;

    // The model to load for a construction state (null: the entity has no construction state):
    // the placement model while the state is EMPTY (0) and one is named, the model otherwise.
    const oxString* GetModelForState(const s32* constructionState) const;

    // The standard foundation block of a section that names none.
    static constexpr const char* kDefaultFundamentModel = "data/gfx/building/b_socle.sgbin";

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
