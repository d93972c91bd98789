#pragma once
// Prototype section LAYOUTS: the layout files of an entity and whether its
// entries without a height are put on the ground.
#include "cePrototypeSection.h"
#include "oxString.h"
#include "oxVector.h"
#include "strTrackTypes.h"

class sltPsLayouts : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(sltPsLayouts)
public:
    sltPsLayouts();
    ~sltPsLayouts() override;

    bool Create(oxXML* document, oxXMLElement* element) override;
    bool Destroy() override;
    // Chunk of version 0; false (logged) for a chunk that cannot be right.
    bool Serialize(oxStreamIO& stream) override;

    const oxVector<oxString>& GetLayoutFiles() const { return m_vLayoutFiles; }
    bool GetUndefinedAdjustHeight() const { return m_bUndefinedAdjustHeight; }

    oxVector<oxString> m_vLayoutFiles;
    bool m_bUndefinedAdjustHeight = false;
};
