#pragma once
// An owned list of entries read from and written to one list element of an XML node: the
// entries are the list element's children of one exact name, in document order.
#include <strings.h>

#include <cstring>
#include <vector>

#include "oxXML.h"

template <class Entry>
class clSerializer
{
public:
    clSerializer() = default;
    clSerializer(const clSerializer&) = delete;
    clSerializer& operator=(const clSerializer&) = delete;
    virtual ~clSerializer() { Clear(); }

    void Clear()
    {
        for (Entry* entry : m_vpEntries)
            delete entry;
        m_vpEntries.clear();
    }

    // Reading (write false) replaces the list by the entries of the list element found among
    // node's children without case (none: an empty list); only children named exactly
    // entryName count, each kept whatever its own read answered. Writing replaces the list
    // element's children of that name (the element added when missing) by the entries, in
    // order, and keeps its other children. True in every case.
    bool SerializeXML(oxXMLElement* node, bool write, const char* listName, const char* entryName)
    {
        if (!write)
            Clear();
        if (!node)
            return true;
        oxXMLElement* list = FindList(*node, listName);
        if (!write)
        {
            if (!list)
                return true;
            for (u32 i = 0; i < list->GetChildCount(); ++i)
                if (oxXMLElement* child = list->GetChild(i); child && std::strcmp(child->GetName(), entryName) == 0)
                {
                    Entry* entry = new Entry();
                    entry->SerializeXML(child, false);
                    m_vpEntries.push_back(entry);
                }
            return true;
        }
        if (!list)
            list = node->AddChild(listName);
        if (!list)
            return true;
        std::vector<oxXMLElement*> old;
        for (u32 i = 0; i < list->GetChildCount(); ++i)
            if (oxXMLElement* child = list->GetChild(i); child && std::strcmp(child->GetName(), entryName) == 0)
                old.push_back(child);
        for (oxXMLElement* child : old)
            list->RemoveChild(child);
        for (Entry* entry : m_vpEntries)
            if (oxXMLElement* element = list->AddChild(entryName))
                entry->SerializeXML(element, true);
        return true;
    }

    const std::vector<Entry*>& GetEntries() const { return m_vpEntries; }
    // A new entry with its defaults, appended and owned by the list.
    Entry* AddEntry()
    {
        m_vpEntries.push_back(new Entry());
        return m_vpEntries.back();
    }

private:
    static oxXMLElement* FindList(const oxXMLElement& node, const char* listName)
    {
        for (u32 i = 0; i < node.GetChildCount(); ++i)
            if (oxXMLElement* child = node.GetChild(i); child && strcasecmp(child->GetName(), listName) == 0)
                return child;
        return nullptr;
    }

    std::vector<Entry*> m_vpEntries;
};
