#include "lsmMissionDefinition.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "oxLog.h"
#include "oxXML.h"
#include "sbScene.h"

namespace
{
// The view state names, at the index of their value.
const char* const kMissionStateNames[] = {
    "PLAY",          "SCREENGENERIC", "BEQ",   "LANDSCAPE",     "EARTHVIEW", "PLAYBACK_SAYNETE", "PLAYBACK_BEQ",
    "PLANET_EDITOR", "AVATAR",        "VISIT", "AVATAR_EDITOR", "LOADING",   "SPACEVIEW",        "MENULOADSAVE",
};
// The scene type names, at the index of their value.
const char* const kMissionSceneNames[] = {"GAME",         "EARTHVIEW", "BUILDINGEDITOR", "PLAYBACKSAYNETE",
                                          "AVATAREDITOR", "COUNT"};
static_assert(sizeof(kMissionSceneNames) / sizeof(kMissionSceneNames[0]) == sbESceneType_COUNT + 1,
              "one name per scene type");

std::string Upper(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
        c = (char)std::toupper((unsigned char)c);
    return out;
}

// A decimal integer that fills the whole text.
bool ReadMissionInteger(const std::string& text, s32& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return false;
    out = (s32)value;
    return true;
}

// A value name of the table (without case) or a decimal integer.
template <size_t N>
bool ReadEnumValue(const char* text, const char* const (&names)[N], s32& out)
{
    const std::string upper = Upper(text);
    for (size_t i = 0; i < N; ++i)
        if (upper == names[i])
        {
            out = (s32)i;
            return true;
        }
    return ReadMissionInteger(upper, out);
}

const char* ChildText(const oxXMLElement* mission, const char* name)
{
    const oxXMLElement* child = mission->FindPath(name);
    return child ? child->GetData() : nullptr;
}
} // namespace

lsmMissionDefinition::lsmMissionDefinition() = default;

lsmMissionDefinition::~lsmMissionDefinition() = default;

bool lsmMissionDefinition::ReadXML(const oxXMLElement* document)
{
    const oxXMLElement* mission = document ? document->FindPath("mission") : nullptr;
    if (!mission)
    {
        OX_ERROR_BUILD("LIVE", "[lsmMissionDefinition] SerializeXML : cannot find <mission> root node.");
        return false;
    }
    if (const char* text = ChildText(mission, "statetypes"))
        m_sStateTypes = text;
    if (const char* text = ChildText(mission, "filter"))
        m_sFilter = text;
    if (const char* text = ChildText(mission, "synchronisation"))
    {
        static const char* const kModes[] = {"TIME_BASED", "TURN_BASED"};
        ReadEnumValue(text, kModes, m_iSynchronisation);
    }
    if (const char* text = ChildText(mission, "scene"))
        ReadEnumValue(text, kMissionSceneNames, m_iScene);
    if (const char* text = ChildText(mission, "period"))
    {
        char* end = nullptr;
        const f32 value = std::strtof(text, &end);
        if (end != text && *end == '\0' && std::isfinite(value))
            m_fPeriod = value;
    }
    if (const char* text = ChildText(mission, "version"))
    {
        char* end = nullptr;
        errno = 0;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (end != text && *end == '\0' && errno == 0 && value <= 0xFFFFFFFFul && text[0] != '-')
            m_uVersion = (u32)value;
    }
    ParseStateTypes();
    return true;
}

void lsmMissionDefinition::ParseStateTypes()
{
    m_vStateTypes.clear();
    const std::string text = Upper(m_sStateTypes.c_str());
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find_first_of(";, :./", start);
        const std::string token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        s32 state = 0;
        if (!token.empty() && ReadEnumValue(token.c_str(), kMissionStateNames, state))
            m_vStateTypes.push_back(state);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}
