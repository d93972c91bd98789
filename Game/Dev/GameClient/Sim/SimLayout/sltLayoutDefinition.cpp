#include "sltLayoutDefinition.h"

#include <cstring>
#include <deque>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "sltLayoutEntry.h"
#include "sltLayoutManager.h"

MP_IMPLEMENT_PROPERTY_SET(sltLayoutDefinition)

void sltLayoutDefinition::s_FillPropertySet(mpPropertySet<sltLayoutDefinition>& set)
{
    set.AddVariable("Type", &sltLayoutDefinition::m_eType, 0, "");
    set.AddVariable("BaseFileName", &sltLayoutDefinition::m_BaseFileName, 0, "");
    set.AddVariable("Tag", &sltLayoutDefinition::GetTagText, &sltLayoutDefinition::SetTagText, 0, "");
    set.AddVariable("FilterType", &sltLayoutDefinition::m_eFilterType, 0, "");
}

MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutDefinition, GetProperties)

sltLayoutDefinition::~sltLayoutDefinition() { Clear(); }

void sltLayoutDefinition::SetTagText(const oxString& text)
{
    m_TagText = text;
    m_OwnTags.SetTagsFromText(text.c_str());
}

void sltLayoutDefinition::SetFileName(const char* name)
{
    m_FileName = name ? name : "";
    m_Name = strNormaliseName(m_FileName.c_str());
    m_FileName = m_Name.c_str();
}

oxXMLElement* sltLayoutDefinition::FindLayoutNode(oxXMLElement* element)
{
    if (!element)
        return nullptr;
    if (std::strcmp(element->GetName(), "Layout") == 0)
        return element;
    std::deque<oxXMLElement*> queue{element};
    while (!queue.empty())
    {
        oxXMLElement* current = queue.front();
        queue.pop_front();
        for (oxXMLElement* child = current->GetFirstChild(); child; child = child->GetNextSibling())
            if (strcasecmp(child->GetName(), "Layout") == 0)
                return child;
        for (oxXMLElement* child = current->GetFirstChild(); child; child = child->GetNextSibling())
            queue.push_back(child);
    }
    return nullptr;
}

bool sltLayoutDefinition::Serialize(oxXMLElement* element, bool save)
{
    if (save)
        return true;
    Clear();
    oxXMLElement* layout = FindLayoutNode(element);
    if (!layout)
        return false;
    m_BaseFileName = "";
    mpIterator iterator;
    GetProperties(iterator);
    iterator.SerializeXML(layout, 0);
    if (sltLayoutManager* manager = sltLayoutManager::s_FindInstance())
        for (oxXMLElement* child = layout->GetFirstChild(); child; child = child->GetNextSibling())
        {
            if (std::strcmp(child->GetName(), "LayoutEntry") != 0)
                continue;
            sltLayoutEntry read;
            read.Serialize(child, false);
            if (read.GetControl() == sltELayoutEntryControl_ADD)
            {
                sltLayoutEntry* clone = manager->CloneEntry(manager->GetTemplateEntry(read));
                if (clone)
                {
                    AddEntry(clone);
                    clone->Serialize(child, false);
                }
            }
            else if (read.GetControl() == sltELayoutEntryControl_REMOVE)
            {
                if (sltLayoutEntry* found = FindEntry(read.GetID()))
                {
                    RemoveEntry(found);
                    delete found;
                }
            }
        }
    CollectTags();
    ComputePlugHeight();
    return true;
}

sltLayoutEntry* sltLayoutDefinition::FindEntry(const oxString& id) const
{
    for (sltLayoutEntry* entry : m_vpEntries)
        if (strcasecmp(entry->GetID().c_str(), id.c_str()) == 0)
            return entry;
    return nullptr;
}

void sltLayoutDefinition::AddEntry(sltLayoutEntry* entry)
{
    if (!entry)
        return;
    if (entry->GetDefinition() && entry->GetDefinition() != this)
        entry->GetDefinition()->RemoveEntry(entry);
    entry->SetDefinition(this);
    m_vpEntries.push_back(entry);
}

void sltLayoutDefinition::RemoveEntry(sltLayoutEntry* entry)
{
    for (auto it = m_vpEntries.begin(); it != m_vpEntries.end(); ++it)
        if (*it == entry)
        {
            m_vpEntries.erase(it);
            return;
        }
}

void sltLayoutDefinition::Clear()
{
    for (sltLayoutEntry* entry : m_vpEntries)
        delete entry;
    m_vpEntries.clear();
}

void sltLayoutDefinition::CollectTags()
{
    ctTagContainer all;
    all.SetTags(m_OwnTags.GetTags());
    for (const sltLayoutEntry* entry : m_vpEntries)
        for (ctTag* tag : entry->GetTags().GetTags())
            if (!all.HasTag(tag))
                all.AddTag(tag);
    m_AllTags.SetTags(all.GetTags());
}

void sltLayoutDefinition::ComputePlugHeight()
{
    bool plugMet = false, linearMet = false;
    for (const sltLayoutEntry* entry : m_vpEntries)
    {
        if (entry->GetType() == sltELayoutEntryType_PLUG && !plugMet)
        {
            plugMet = true;
            m_fPlugHeight = entry->GetPosition().z;
        }
        else if (entry->GetType() == sltELayoutEntryType_LINEAR)
            linearMet = true;
        if (plugMet && linearMet)
            return;
    }
    if (!linearMet)
        m_fPlugHeight = 0.0f;
}
