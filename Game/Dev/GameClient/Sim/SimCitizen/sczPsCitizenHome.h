#pragma once
// Prototype section CITIZENHOME: how many citizens a home holds, of which
// richness level, and its level tag (T1 to T4).
#include "cePrototypeSection.h"
#include "oxFixedString.h"

class sczPsCitizenHome : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(sczPsCitizenHome)
public:
    enum : s32
    {
        E_SECTION_TYPE = 4, // sbEPrototypeSection_CITIZENHOME
    };

    sczPsCitizenHome();
    ~sczPsCitizenHome() override;

    // The level tag from the file's Tag words, the checks of the two values (reported,
    // kept as read) and the richness name.
    bool Create(oxXML* document, oxXMLElement* element) override;

    u32 GetMaxCitizen() const { return m_uMaxCitizen; }
    u32 GetRichness() const { return m_uRichness; }
    const oxFixedString& GetLevelTag() const { return m_LevelTag; }
    const oxFixedString& GetRichnessName() const { return m_RichnessName; }

    // The first of "T1" to "T4" (without case) among the words of a Tag text; "T1" when none.
    static oxFixedString s_FindLevelTag(const char* text);

    u32 m_uMaxCitizen = 1;
    u32 m_uRichness = 1;
    oxFixedString m_LevelTag;
    oxFixedString m_RichnessName;
};
