#pragma once
// The ski line section of an entity prototype (tag "SKILINE"): the design level
// of the line, property "SkiLine/Level". Saved as its property tree.
#include "cePrototypeSection.h"
#include "pesESkiLevel.h"

class pesPsSkiLine : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(pesPsSkiLine)
public:
    // The section's name in design files.
    static constexpr const char* s_szName = "SkiLine";
    static constexpr const char* s_szPoolName = "SKILINE";

    pesPsSkiLine();
    ~pesPsSkiLine() override;

    // No check of the read values; a "Level" text that is neither a level name nor a
    // number leaves the unset marker.
    bool Create(oxXML* document, oxXMLElement* element) override;
    bool PostCreate() { return true; }

    // A level left unset by a text that was neither a name nor a number, or a
    // number outside Green to Revert, answers Green (logged once per section), so
    // no level table is indexed with it.
    pesESkiLevel GetLevel() const;
    // The stored word, unset marker included.
    const oxEnum<pesESkiLevel>& GetRawLevel() const { return m_eLevel; }
    void SetLevel(pesESkiLevel level) { m_eLevel = level; }

    oxEnum<pesESkiLevel> m_eLevel = pesESkiLevel_Green;

private:
    mutable bool m_bReportedUnset = false;
};
