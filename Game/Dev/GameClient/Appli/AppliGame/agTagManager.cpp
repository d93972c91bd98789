/*
 * Fills the tag manager from an XML file, giving each newly declared top-level tag a family bit of
 * its own, which goes to its Load with the element.
 */
#include "agTagManager.h"

#include "oxLog.h"
#include "oxXML.h"

const char* const agTagManager::s_szTagFile = "Data/Config/Tags.cfg";

agTagManager::agTagManager() = default;

agTagManager::~agTagManager() = default;

bool agTagManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ctTagManager::Ignite(context);
    LoadFile(s_szTagFile);
    return result;
}

bool agTagManager::LoadFile(const char* path)
{
    oxXML document;
    if (!path || !document.LoadFromFile(path))
        return false;

    // The first family gets 0x80000000, the second 0x40000000, the 32nd 1; the shift after that
    // leaves 0, which ends the loop.
    u32 bit = 0x80000000u;
    bool result = true;
    s32 index = 0;
    for (const oxXMLElement* element = document.GetFirstChild(); element; element = element->GetNextSibling(), ++index)
    {
        if (bit == 0)
        {
            OX_ERROR("AppliTag", "Maximum number of tag parent reached <%d>, check <Tag.cfg>", index);
            result = false;
            break;
        }
        ctTag* tag = DeclareTag(element->GetName());
        if (!tag)
        {
            result = false; // a repeated family name uses no bit
            continue;
        }
        // Load stands left of && so it still runs after an earlier failure.
        result = tag->Load(*element, nullptr, bit) && result;
        bit >>= 1;
    }
    return result;
}
