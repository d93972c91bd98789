/*
 * Exposes the ski level as a property and guards how it is read. Create turns unreadable level
 * text into the unset marker, and GetLevel turns that marker or an out-of-range number into Green.
 */
#include "pesPsSkiLine.h"

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"

CE_IMPLEMENT_SECTION_PROPERTIES(pesPsSkiLine, cePrototypeSection)

void pesPsSkiLine::s_FillPropertySet(mpPropertySet<pesPsSkiLine>& set)
{
    set.AddVariable("SkiLine/Level", &pesPsSkiLine::m_eLevel, 0, "");
}

pesPsSkiLine::pesPsSkiLine() { BindPool(s_szPoolName); }

pesPsSkiLine::~pesPsSkiLine() = default;

bool pesPsSkiLine::Create(oxXML*, oxXMLElement* element)
{
    // The property reader keeps the old value on a text that is neither a name nor a
    // number; the level then holds the unset marker instead.
    oxString text;
    if (element && element->GetChildText("Level", text))
    {
        u32 pos = 0;
        oxEnum<pesESkiLevel> level;
        // Only a failed read writes the member; a level parsed successfully here is dropped, as
        // the property reader is the one that stores it.
        if (!level.ReadText(text, pos))
            m_eLevel = level;
    }
    return true;
}

pesESkiLevel pesPsSkiLine::GetLevel() const
{
    if (m_eLevel.IsValid())
    {
        const s32 value = m_eLevel.GetValue();
        // The upper bound is exclusive, so a stored number equal to pesESkiLevel_COUNT already
        // falls through to Green.
        if (value >= pesESkiLevel_Green && value < pesESkiLevel_COUNT)
            return static_cast<pesESkiLevel>(value);
    }
    if (!m_bReportedUnset)
    {
        m_bReportedUnset = true;
        if (m_eLevel.IsValid())
            OX_ERROR("PluginEngineSim", "pesPsSkiLine::GetLevel : level %d is no level, Green used",
                     m_eLevel.GetValue());
        else
            OX_ERROR("PluginEngineSim", "pesPsSkiLine::GetLevel : level not initialised, Green used");
    }
    return pesESkiLevel_Green;
}
