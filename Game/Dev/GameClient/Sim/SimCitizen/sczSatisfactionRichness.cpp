/*
 * Holds the satisfaction figures of one building and a list of categories searched by key from the
 * front. Readers go through FindCategory and turn an absent key into zeros and an empty name,
 * while SetCategory updates an entry or appends one. Reset clears the figures but not the list, so
 * categories live on until they are overwritten or a load replaces them. The save grows by
 * version, each one adding its fields behind the earlier ones.
 */
#include "sczSatisfactionRichness.h"

#include "cbSave.h"
#include "oxStreamIO.h"

namespace
{
enum : u32
{
    E_LEAST_CATEGORY_BYTES = 4, // a chunk header at least
};
} // namespace

bool sczSerializeCategories(oxStreamIO& stream, oxVector<sczSatisfactionCategory>& list)
{
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // The count from the stream decides how much is allocated, so it is first held against the
        // bytes left: 1000 entries need at least 4000 bytes. The product is taken in 64 bits so
        // that a large count cannot wrap below the limit. A value of 0xFFFFFFFF for the bytes left
        // turns the test off.
        const u32 left = stream.GetBytesLeft();
        if (left != 0xFFFFFFFFu && (u64)count * E_LEAST_CATEGORY_BYTES > left)
            return false;
        // Starts from default entries, so nothing of the old list survives. If an entry fails
        // later, the list keeps its full count, with the entries after it still at their defaults.
        list.assign(count, sczSatisfactionCategory());
    }
    for (sczSatisfactionCategory& category : list)
        if (!category.Serialize(stream))
            return false;
    return true;
}

void sczSatisfactionRichness::Reset()
{
    m_uRichnessID = E_NO_RICHNESS;
    m_LayerSatisfaction.Reset(sczSatisfactionTable::E_KIND_LAYER);
    m_fEnvironmentValue = 0.0f;
    m_fValue1 = 0.0f;
    m_fValue2 = 0.0f;
    m_fRunningMin = s_fLargest;
    m_fEnvironmentSat = 0.0f;
    m_fServicesSat = 0.0f;
    m_fGlobalSat = 0.0f;
    m_fEnvironmentReference = 0.0f;
    m_fValue3 = 0.0f;
}

void sczSatisfactionRichness::ResetForRichness(u32 richness)
{
    // Has to come first, because Reset sets the id to E_NO_RICHNESS.
    Reset();
    m_uRichnessID = richness;
}

const sczSatisfactionCategory* sczSatisfactionRichness::FindCategory(const oxFixedString& key) const
{
    // The result points into the list and is good only until the list changes, so the callers here
    // copy from it at once.
    for (const sczSatisfactionCategory& category : m_vCategories)
        if (category.m_Key == key)
            return &category;
    return nullptr;
}

f32 sczSatisfactionRichness::GetCategoryValue(const oxFixedString& key) const
{
    const sczSatisfactionCategory* category = FindCategory(key);
    // An absent key and a stored value of 0 look the same to the caller.
    return category ? category->m_fValue : 0.0f;
}

f32 sczSatisfactionRichness::GetCategoryDetails(const oxFixedString& key, oxFixedString& name, f32& a, f32& b) const
{
    const sczSatisfactionCategory* category = FindCategory(key);
    name = category ? category->m_DetailName : oxFixedString();
    a = category ? category->m_fDetailA : 0.0f;
    b = category ? category->m_fDetailB : 0.0f;
    return category ? category->m_fValue : 0.0f;
}

void sczSatisfactionRichness::GetLowestCategory(oxFixedString& name, f32& a, f32& b) const
{
    const sczSatisfactionCategory* lowest = nullptr;
    // The comparison is strict, so a category whose value is the largest float itself is never
    // chosen.
    f32 best = s_fLargest;
    for (const sczSatisfactionCategory& category : m_vCategories)
        if (category.m_fValue < best)
        {
            best = category.m_fValue;
            lowest = &category;
        }
    name = lowest ? lowest->m_DetailName : oxFixedString();
    a = lowest ? lowest->m_fDetailA : 0.0f;
    b = lowest ? lowest->m_fDetailB : 0.0f;
}

void sczSatisfactionRichness::SetCategory(const oxFixedString& key, f32 value, const oxFixedString& name, f32 a, f32 b)
{
    // A known key is updated where it stands and a new one goes to the end, so existing entries
    // keep their positions for readers that go by position.
    for (sczSatisfactionCategory& category : m_vCategories)
        if (category.m_Key == key)
        {
            category.m_fValue = value;
            category.m_DetailName = name;
            category.m_fDetailA = a;
            category.m_fDetailB = b;
            return;
        }
    sczSatisfactionCategory category;
    category.m_Key = key;
    category.m_fValue = value;
    category.m_DetailName = name;
    category.m_fDetailA = a;
    category.m_fDetailB = b;
    m_vCategories.push_back(category);
}

void sczSatisfactionRichness::SetCategoryValue(const oxFixedString& key, f32 value)
{
    // Also clears the detail: a name, A and B set earlier for this key are lost.
    SetCategory(key, value, oxFixedString(), 0.0f, 0.0f);
}

bool sczSatisfactionRichness::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool ok = m_LayerSatisfaction.Serialize(stream) && stream.SerializeU32(m_uRichnessID) == 1 &&
              stream.SerializeF32(m_fEnvironmentSat) == 1 && stream.SerializeF32(m_fServicesSat) == 1;
    // An older chunk simply ends earlier, and the members it lacks keep their present values:
    // version 1 brings the global satisfaction but leaves the categories and the three values
    // below alone.
    if (ok && version >= 1)
        ok = stream.SerializeF32(m_fGlobalSat) == 1;
    if (ok && version >= 2)
        ok = sczSerializeCategories(stream, m_vCategories);
    if (ok && version >= 3)
        ok = stream.SerializeF32(m_fEnvironmentValue) == 1 && stream.SerializeF32(m_fValue1) == 1 &&
             stream.SerializeF32(m_fValue2) == 1;
    if (!ok && stream.IsLoading())
        tag.Skip();
    return ok;
}
