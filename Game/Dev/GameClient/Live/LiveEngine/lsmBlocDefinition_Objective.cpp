// The missions' objective definition of LiveSimulation, kept with the bloc engine (see
// lsmBlocDefinition_Objective.h).
#include "lsmBlocDefinition_Objective.h"

#include <cctype>
#include <cstring>
#include <string>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpValueTypes.h"
#include "oxLog.h"
#include "oxXML.h"

namespace
{
// Holds the settings of an objective bloc and turns their text form into the values the runtime
// objective reads. On a read, the base fills the registered properties, then the rule text is
// checked again against its enum and the flag bits are rebuilt from the flag text. The bits are
// not registered as a property, so they follow the text only through ParseFlags, which both the
// read and SetFlags call.
struct lsmObjectiveFlagWord
{
    const char* m_szWord;
    u32 m_uBit;
};

constexpr lsmObjectiveFlagWord kObjectiveFlagWords[] = {
    {"HIDDEN", lsmBlocDefinition_Objective::E_FLAG_HIDDEN},
    {"VOLATILE", lsmBlocDefinition_Objective::E_FLAG_VOLATILE},
    {"AETHERAL", lsmBlocDefinition_Objective::E_FLAG_AETHERAL},
    {"INFINITE", lsmBlocDefinition_Objective::E_FLAG_INFINITE},
};

// The first direct child element of that name, whatever the case of its name.
const oxXMLElement* lsmFindOwnChild(const oxXMLElement& element, const char* name)
{
    // Walks the direct children only, so an element of the same name deeper in the tree is not
    // found.
    for (const oxXMLElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
    {
        const char* a = child->GetName();
        const char* b = name;
        for (; *a && *b && std::tolower((unsigned char)*a) == std::tolower((unsigned char)*b); ++a, ++b)
        {}
        // Both names must end together: "flag" against "flags" stops with one character left over
        // and does not match.
        if (*a == '\0' && *b == '\0')
            return child;
    }
    return nullptr;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsmBlocDefinition_Objective, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsmBlocDefinition_Objective, GetProperties)

void lsmBlocDefinition_Objective::s_FillPropertySet(mpPropertySet<lsmBlocDefinition_Objective>& set)
{
    set.AddVariable("realisation", &lsmBlocDefinition_Objective::m_eRealisation, mpEFlag_NONE, "");
    set.AddVariable("fncheck", &lsmBlocDefinition_Objective::m_strFnCheck, mpEFlag_CDATA | mpEFlag_LUA, "");
    set.AddVariable("fnrealize", &lsmBlocDefinition_Objective::m_strFnRealize, mpEFlag_CDATA | mpEFlag_LUA, "");
    set.AddVariable("flags", &lsmBlocDefinition_Objective::m_strFlags, mpEFlag_NONE, "");
}

lsmBlocDefinition_Objective::lsmBlocDefinition_Objective() : lenBlocDefinition(lenEBlocType_OBJECTIVE) {}

bool lsmBlocDefinition_Objective::SerializeXML(oxXMLElement* element, bool write)
{
    // Taken before the base read, which may overwrite the member, so that an unreadable text can
    // fall back to it.
    const lsmEObjectiveRealisation realisation = m_eRealisation;
    const bool result = lenBlocDefinition::SerializeXML(element, write);
    if (!result || write)
        return result;
    // Without such an element, the rule stays as the base read left it.
    if (const oxXMLElement* text = lsmFindOwnChild(*element, "realisation"))
    {
        s32 value = 0;
        if (!mpEnumFromString(*oxEnumText<lsmEObjectiveRealisation>::s_GetInstance(), value, oxString(text->GetData())))
        {
            // Data of a file: the rule it had is kept.
            m_eRealisation = realisation;
            oxString kept;
            oxEnum<lsmEObjectiveRealisation>(realisation).WriteText(kept);
            OX_ERROR("LIVE", "[lsmBlocDefinition_Objective] SerializeXML : realisation '%s' is no rule, %s kept.",
                     text->GetData(), kept.c_str());
        }
    }
    ParseFlags();
    return result;
}

void lsmBlocDefinition_Objective::ParseFlags()
{
    // Starting from zero drops the bits of words that are no longer in the text.
    m_uObjectiveFlags = 0;
    std::string text(m_strFlags.c_str());
    for (char& c : text)
        c = (char)std::toupper((unsigned char)c);
    size_t start = 0;
    // The bound includes the size itself, so an empty text or a trailing separator gives one last
    // empty word, which matches no flag. "Hidden; infinite" splits into HIDDEN, an empty word and
    // INFINITE, giving 0x1 | 0x8 = 0x9.
    while (start <= text.size())
    {
        const size_t end = text.find_first_of("|;, :./", start);
        const std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (const lsmObjectiveFlagWord& flag : kObjectiveFlagWords)
            if (word == flag.m_szWord)
                m_uObjectiveFlags |= flag.m_uBit;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void lsmBlocDefinition_Objective::SetFlags(const char* flags)
{
    m_strFlags = flags ? flags : "";
    ParseFlags();
}
