/*
 * Holds named values in a list searched from front to back. ReadXML and loading through Serialize
 * both pass each name through IsKnown, whose answer depends on the kind, so the kind must be set
 * and its manager must exist before either runs. Both then store through FindOrAdd, where a
 * repeated name overwrites the earlier value instead of adding a second entry.
 */
#include "sczSatisfactionTable.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "cbSave.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "slaLayerManager.h"
#include "srsResourceManager.h"

namespace
{
enum : u32
{
    E_LEAST_ENTRY_BYTES = 8, // a name's length and a value
};
} // namespace

sczSatisfactionTable::Entry* sczSatisfactionTable::Find(const oxFixedString& name)
{
    for (Entry& entry : m_vEntries)
        if (entry.m_Name == name)
            return &entry;
    return nullptr;
}

const sczSatisfactionTable::Entry* sczSatisfactionTable::Find(const oxFixedString& name) const
{
    // The search itself changes nothing, so one loop can serve both forms.
    return const_cast<sczSatisfactionTable*>(this)->Find(name);
}

f32 sczSatisfactionTable::GetValue(const oxFixedString& name) const
{
    const Entry* entry = Find(name);
    return entry ? entry->m_fValue : 0.0f;
}

sczSatisfactionTable::Entry& sczSatisfactionTable::FindOrAdd(const oxFixedString& name)
{
    if (Entry* entry = Find(name))
        return *entry;
    m_vEntries.push_back(Entry{name, 0.0f});
    return m_vEntries.back();
}

void sczSatisfactionTable::SetValue(const oxFixedString& name, f32 value) { FindOrAdd(name).m_fValue = value; }

void sczSatisfactionTable::Reset(u32 kind)
{
    m_uKind = kind;
    for (Entry& entry : m_vEntries)
        entry.m_fValue = 0.0f;
}

bool sczSatisfactionTable::IsKnown(const oxFixedString& name) const
{
    if (m_uKind == E_KIND_RESOURCE)
    {
        const srsResourceManager* resources = srsResourceManager::s_FindInstance();
        // Without a manager no name is known, so reading then stores nothing.
        return resources && resources->GetResourceIndexByName(name) != -1;
    }
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    return layers && layers->GetLayerIndex(name) != (u32)-1;
}

bool sczSatisfactionTable::ReadXML(const oxXMLElement* node)
{
    if (!node)
        return false;
    for (const oxXMLElement* child = node->GetFirstChild(); child; child = child->GetNextSibling())
    {
        std::string tag(child->GetName());
        // The unsigned cast is needed because tolower is undefined for negative char values.
        if (m_uKind == E_KIND_RESOURCE)
            for (char& c : tag)
                c = (char)std::tolower((unsigned char)c);
        const oxFixedString name(tag.c_str());
        if (!IsKnown(name))
            continue;
        const char* text = child->GetData();
        // strtod stops at the first character that does not fit a number, so 12abc gives 12 and
        // plain words give 0.
        FindOrAdd(name).m_fValue = text ? (f32)std::strtod(text, nullptr) : 0.0f;
    }
    return true;
}

bool sczSatisfactionTable::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    u32 count = size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (!stream.IsLoading())
    {
        for (Entry& entry : m_vEntries)
            if (!entry.m_Name.Serialize(stream) || stream.SerializeF32(entry.m_fValue) != 1)
                return false;
        return true;
    }
    m_vEntries.clear();
    const u32 left = tag.GetBytesLeft();
    // The product is taken in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits
    // and pass the check.
    if (left != cbSerializeTag::E_SIZE_UNKNOWN && (u64)count * E_LEAST_ENTRY_BYTES > left)
    {
        tag.Skip();
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        Entry entry;
        if (!entry.m_Name.Serialize(stream) || stream.SerializeF32(entry.m_fValue) != 1)
        {
            // A stream that runs short leaves an empty table, not a half-filled one.
            m_vEntries.clear();
            tag.Skip();
            return false;
        }
        // An unknown entry has already been read in full, so the next one starts at the right
        // place.
        if (IsKnown(entry.m_Name))
            FindOrAdd(entry.m_Name).m_fValue = entry.m_fValue;
    }
    return true;
}
