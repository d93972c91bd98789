/*
 * Builds one template entry from the LayoutEntry element of a class file: its Type text picks the
 * kind, then the entry reads its own fields from the same element. The section owns the entry and
 * deletes it on a new Create and on Destroy.
 */
#include "sltPsLayoutEntry.h"

#include <cctype>
#include <string>

#include "oxXML.h"
#include "sltLayoutEntry.h"
#include "sltLayoutManager.h"

sltPsLayoutEntry::sltPsLayoutEntry() { BindPool("LAYOUTENTRY"); }

sltPsLayoutEntry::~sltPsLayoutEntry() { Destroy(); }

bool sltPsLayoutEntry::Create(oxXML* document, oxXMLElement*)
{
    delete m_pEntry;
    m_pEntry = nullptr;
    oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    oxXMLElement* element = root ? root->FindPathNoCase("LayoutEntry") : nullptr;
    oxXMLElement* type = element ? element->FindPathNoCase("Type") : nullptr;
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    // Failures return true as well and leave the entry null, so GetEntry tells whether one was
    // made.
    if (!type || !manager)
        return true;
    std::string text(type->GetData());
    for (char& c : text)
        c = (char)std::toupper((unsigned char)c);
    s32 value = 0;
    if (!oxEnumText<sltELayoutEntryType>::s_GetInstance()->FromText(text.c_str(), value))
        return true;
    m_pEntry = manager->CreateEntry((sltELayoutEntryType)value);
    if (!m_pEntry)
        return true;
    m_pEntry->Serialize(element, false);
    m_pEntry->SetPrototypeFile(document->GetFileName());
    return true;
}

bool sltPsLayoutEntry::Destroy()
{
    delete m_pEntry;
    m_pEntry = nullptr;
    return true;
}
