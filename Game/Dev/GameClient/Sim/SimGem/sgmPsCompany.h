#pragma once
// Prototype section COMPANY: the gem an element belongs to, its kind within
// that gem and whether it is one of the gem's headquarters.
#include "cePrototypeSection.h"
#include "oxFixedString.h"

class sgmPsCompany : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(sgmPsCompany)
public:
    enum : s32
    {
        E_SECTION_TYPE = 14, // sbEPrototypeSection_COMPANY
    };

    sgmPsCompany();
    ~sgmPsCompany() override;

    const oxFixedString& GetGemType() const { return m_GemType; }
    const oxFixedString& GetSubGemType() const { return m_SubGemType; }
    bool IsHeadquarter() const { return m_bHeadquarter; }

    oxFixedString m_GemType;
    oxFixedString m_SubGemType;
    bool m_bHeadquarter = false;
};
