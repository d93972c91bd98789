#pragma once
// The EARTHVIEWAREA prototype section: the class of area object that an area
// entity's component asks the area manager for.
#include "cePrototypeSection.h"
#include "spArea.h"

class spPsArea : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(spPsArea)

public:
    enum : s32
    {
        E_SECTION_TYPE = 9, // EARTHVIEWAREA
    };

    spPsArea();
    ~spPsArea() override;

    // The file gives the class; until then it is unset.
    const oxEnum<spEAreaClassID>& GetAreaClass() const { return m_eAreaClass; }
    void SetAreaClass(spEAreaClassID areaClass) { m_eAreaClass = areaClass; }

private:
    // Property accessors: an unset class is written as its marker without a report.
    spEAreaClassID GetType() const;
    void SetType(spEAreaClassID areaClass) { m_eAreaClass = areaClass; }

    oxEnum<spEAreaClassID> m_eAreaClass;
};
