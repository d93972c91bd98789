/*
 * Reads and writes a mission definition as XML and turns its state text into a list of view
 * states. SerializeXML serves both directions through the property set filled in
 * s_FillPropertySet; when reading, it then checks the two enumeration texts, has ParseStateTypes
 * rebuild the state list and hands the "bloc" element to the root objective. The local helpers
 * compare element names and convert single tokens. The state list is derived from the text member,
 * so it matches that text only once a parse has followed the last change.
 */
#include "lsmMissionDefinition.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cbPools.h"
#include "lenBlocDefinition.h"
#include "lsmBlocDefinition_Objective.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpValueTypes.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
// The loop ends at the first mismatch or terminator, so the final comparison holds only when both
// names end together: "bloc" against "block" compares a terminator with 'k' and fails.
bool lsmSameNameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b))
            return false;
    return *a == *b;
}

// The first direct child element of that name, whatever the case of its name.
oxXMLElement* lsmFindChild(const oxXMLElement& element, const char* name)
{
    for (oxXMLElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        if (lsmSameNameNoCase(child->GetName(), name))
            return child;
    return nullptr;
}

// The first direct child element named exactly "bloc".
oxXMLElement* lsmFindBloc(const oxXMLElement& element)
{
    for (oxXMLElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        if (std::strcmp(child->GetName(), "bloc") == 0)
            return child;
    return nullptr;
}

// After the values were read: an enumeration element whose text is neither a value name nor
// a number has left the field at its value; the file is named in an Error.
template <class E>
void lsmCheckEnumText(const oxXMLElement& mission, const char* path, E kept)
{
    const oxXMLElement* element = lsmFindChild(mission, path);
    if (!element)
        return;
    s32 value = 0;
    // The converted number is not used: the call only tells whether the text is usable, as the
    // property read has already dealt with the field.
    if (mpEnumFromString(*oxEnumText<E>::s_GetInstance(), value, oxString(element->GetData())))
        return;
    oxString name;
    oxEnum<E>(kept).WriteText(name);
    OX_ERROR("LIVE", "[lsmMissionDefinition] SerializeXML : %s '%s' is no value name nor number, %s kept.", path,
             element->GetData(), name.c_str());
}

// A real view state of its name, without case: UNKNOWN and COUNT are no state.
bool lsmFindStateName(const std::string& token, vbEStateType& out)
{
    s32 value = 0;
    if (!oxEnumText<vbEStateType>::s_GetInstance()->FromText(token.c_str(), value) || value <= vbEStateType_UNKNOWN ||
        value >= vbEStateType_COUNT)
        return false;
    out = (vbEStateType)value;
    return true;
}

// A token made of decimal digits only, within the 32-bit range.
bool lsmReadStateNumber(const std::string& token, vbEStateType& out)
{
    if (token.empty() || !std::isdigit((unsigned char)token[0]))
        return false;
    for (char c : token)
        if (!std::isdigit((unsigned char)c))
            return false;
    // strtoll sets errno only on failure, so it is cleared first. The two tests catch different
    // sizes: 2147483648 converts but exceeds INT_MAX, while a run of thirty digits overflows long
    // long and shows in errno.
    errno = 0;
    const long long value = std::strtoll(token.c_str(), nullptr, 10);
    if (errno != 0 || value > INT_MAX)
        return false;
    out = (vbEStateType)value;
    return true;
}

void lsmDeleteObjective(lsmBlocDefinition_Objective* objective) { lenBlocDefinition::s_Destroy(objective); }
} // namespace

MP_IMPLEMENT_PROPERTY_SET(lsmMissionDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsmMissionDefinition, GetProperties)

void lsmMissionDefinition::s_FillPropertySet(mpPropertySet<lsmMissionDefinition>& set)
{
    // SerializeXML repeats "synchronisation" and "scene" as literals for its enumeration check, so
    // a renamed path must change in both places.
    set.AddVariable("statetypes", &lsmMissionDefinition::m_strStateTypes, mpEFlag_NONE, "");
    set.AddVariable("filter", &lsmMissionDefinition::m_strFilter, mpEFlag_NONE, "");
    set.AddVariable("synchronisation", &lsmMissionDefinition::m_eSynchronisation, mpEFlag_NONE, "");
    set.AddVariable("period", &lsmMissionDefinition::m_fPeriod, mpEFlag_NONE, "");
    set.AddVariable("scene", &lsmMissionDefinition::m_eScene, mpEFlag_NONE, "");
    set.AddVariable("version", &lsmMissionDefinition::m_uVersion, mpEFlag_READONLY, "");
}

// The root objective exists from here until the destructor, which is why SerializeXML uses it
// without a null test.
lsmMissionDefinition::lsmMissionDefinition() : m_pObjectiveDefinition(OX_NEW(E_POOL_LIVE) lsmBlocDefinition_Objective())
{}

lsmMissionDefinition::~lsmMissionDefinition()
{
    lsmDeleteObjective(m_pObjectiveDefinition);
    m_pObjectiveDefinition = nullptr;
}

bool lsmMissionDefinition::SerializeXML(oxXMLElement* document, s32 mode)
{
    if (mode != 0 && mode != 1)
        return false;
    oxXMLElement* mission = document ? document->FindPath("mission") : nullptr;
    if (mode == 1 && document)
    {
        // The old element goes before the new one is added, so no stale child survives a rewrite.
        if (mission)
            document->RemoveChild(mission);
        mission = document->AddChild("mission");
    }
    if (!mission)
    {
        // A file of the data: an Error, never an end of the game.
        OX_ERROR("LIVE", "[lsmMissionDefinition] SerializeXML : cannot find <mission> root node.");
        return false;
    }
    mpIterator iterator;
    GetProperties(iterator);
    if (mode == 1)
    {
        // Raised before the values are written so that the element carries the new number: a
        // definition at 1 writes 2 and stays at 2 in memory.
        ++m_uVersion;
        iterator.SerializeXML(mission, 2);
        if (oxXMLElement* bloc = mission->AddChild("bloc"))
            m_pObjectiveDefinition->SerializeXML(bloc, true);
        return true;
    }

    // Copied before the read, because the error must name the value held before the file was
    // applied.
    const lsmEMissionSynchronisation synchronisation = m_eSynchronisation;
    const sbESceneType scene = m_eScene;
    iterator.SerializeXML(mission, 0);
    lsmCheckEnumText(*mission, "synchronisation", synchronisation);
    lsmCheckEnumText(*mission, "scene", scene);
    // Must follow the property read, which fills the text that is split here.
    ParseStateTypes();
    if (oxXMLElement* bloc = lsmFindBloc(*mission))
        m_pObjectiveDefinition->SerializeXML(bloc, false);
    return true;
}

void lsmMissionDefinition::ParseStateTypes()
{
    m_veStateTypes.clear();
    std::string text(m_strStateTypes.c_str());
    for (char& c : text)
        c = (char)std::toupper((unsigned char)c);
    size_t start = 0;
    // The bound includes the size, so a trailing separator yields one last empty token. "play; 3"
    // gives "PLAY", an empty token between ';' and the blank, then "3"; empty tokens are passed
    // over without an error.
    while (start <= text.size())
    {
        const size_t end = text.find_first_of(";, :./", start);
        const std::string token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        vbEStateType state = vbEStateType_UNKNOWN;
        if (token.empty())
        {}
        else if (lsmFindStateName(token, state) || lsmReadStateNumber(token, state))
            m_veStateTypes.push_back(state);
        else
            OX_ERROR("LIVE", "[lsmMissionDefinition] ParseStateTypes : mission '%s': '%s' is no view state, dropped.",
                     m_strName.c_str(), token.c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}
