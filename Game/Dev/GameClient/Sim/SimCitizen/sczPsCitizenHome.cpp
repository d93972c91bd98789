/*
 * Turns the CITIZENHOME section of a prototype file into a home's capacity, richness and level
 * tag. Create runs the base section first, reads the two numbers, takes the tag from the Tag
 * element and looks up the richness name last, from the id just read. Out-of-range numbers are
 * only logged; the result stays that of the base section.
 */
#include "sczPsCitizenHome.h"

#include <cstring>
#include <strings.h>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxString.h"
#include "oxXML.h"
#include "scuCultureManager.h"

CE_IMPLEMENT_SECTION_PROPERTIES(sczPsCitizenHome, cePrototypeSection)

void sczPsCitizenHome::s_FillPropertySet(mpPropertySet<sczPsCitizenHome>& set)
{
    set.AddVariable("CitizenHome/MaxCitizen", &sczPsCitizenHome::m_uMaxCitizen, 0, "");
    set.AddVariable("CitizenHome/Richness", &sczPsCitizenHome::m_uRichness, 0, "");
}

sczPsCitizenHome::sczPsCitizenHome() : m_LevelTag("T1"), m_RichnessName("UnqualifiedWorker")
{
    BindPool("CITIZENHOME");
}

sczPsCitizenHome::~sczPsCitizenHome() = default;

oxFixedString sczPsCitizenHome::s_FindLevelTag(const char* text)
{
    // Blanks, punctuation and brackets separate the words.
    static const char* const s_separators = " \t\r\n!\"%'()*+,-./:;<=>?[\\]^`{}";
    static const char* const s_levels[] = {"T1", "T2", "T3", "T4"};
    const char* p = text ? text : "";
    while (*p)
    {
        // Each turn skips the separators and then measures one word, so a length of 0 means the
        // text ended in separators.
        p += std::strspn(p, s_separators);
        const size_t length = std::strcspn(p, s_separators);
        if (length == 0)
            break;
        // Only a whole word of two characters matches: "Home, t3" gives "T3", in the spelling of
        // the table, while "T30" has length 3 and is passed over.
        for (const char* level : s_levels)
            if (length == 2 && strncasecmp(p, level, 2) == 0)
                return oxFixedString(level);
        p += length;
    }
    return oxFixedString("T1");
}

bool sczPsCitizenHome::Create(oxXML* document, oxXMLElement* element)
{
    const bool result = cePrototypeSection::Create(document, element);
    oxXMLElement* root = cePrototypeSectionPool::s_RootOf(document);
    const char* file = document ? document->GetFileName().c_str() : "";
    // The pool has read them already; a direct call reads them here.
    ReadProperties(root);
    // Without a Tag element the level tag keeps its earlier value, "T1" after construction.
    if (oxXMLElement* tag = root ? root->FindPath("Tag") : nullptr)
        m_LevelTag = s_FindLevelTag(tag->GetData());
    if (m_uMaxCitizen == 0)
        OX_ERROR("AppliMain", "sczPsCitizenHome::Create invalid MaxCitizen in file <%s>", file);
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    // Richness ids start at 1, so the count itself is still valid. Without a culture manager the
    // count is 0 and every richness is reported.
    const u32 richnessCount = cultures ? cultures->GetNbRichness() : 0;
    if (m_uRichness == 0 || m_uRichness > richnessCount)
        OX_ERROR("AppliMain", "sczPsCitizenHome::Create invalid Richness %d in file <%s> (1..%d)", (s32)m_uRichness,
                 file, (s32)richnessCount);
    oxString name;
    scuCultureManager::GetRichnessNameFromId(m_uRichness, name);
    m_RichnessName = name.c_str();
    return result;
}
