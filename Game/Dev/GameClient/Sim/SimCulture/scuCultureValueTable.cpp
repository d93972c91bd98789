/*
 * Stores one 4-byte number per culture, saves and loads the list, and keeps a set of live tables
 * so that an address from a script can be checked. A table takes its size from s_uNbCultures when
 * built; reads past its end give 0, and Grow extends it.
 */
#include "scuCultureValueTable.h"

#include <unordered_set>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scuCultureManager.h"

namespace
{
// Tables live on the main thread only.
std::unordered_set<const void*>& scuLiveValueTables()
{
    // Created during the first table's constructor, so it also outlives tables with static
    // storage.
    static std::unordered_set<const void*> s_tables;
    return s_tables;
}
} // namespace

scuCultureValueTable::scuCultureValueTable() { scuLiveValueTables().insert(this); }

scuCultureValueTable::~scuCultureValueTable() { scuLiveValueTables().erase(this); }

const scuCultureValueTable* scuCultureValueTable::s_Find(const void* address)
{
    // The address is only compared, never read. It must be that of the scuCultureValueTable base,
    // which is what the constructor inserts.
    if (!address || scuLiveValueTables().count(address) == 0)
        return nullptr;
    return static_cast<const scuCultureValueTable*>(address);
}

template <class T>
scuCultureValueTableOf<T>::scuCultureValueTableOf() : m_vValues(scuCultureManager::s_uNbCultures, T(0))
{}

template <class T>
f32 scuCultureValueTableOf<T>::GetValue(u32 culture) const
{
    return culture < m_vValues.size() ? (f32)m_vValues[culture] : 0.0f;
}

template <class T>
void scuCultureValueTableOf<T>::Grow(u32 count)
{
    // Never shrinks; existing values stay and new ones are zero.
    if (m_vValues.size() < count)
        m_vValues.resize(count, T(0));
}

template <class T>
bool scuCultureValueTableOf<T>::Serialize(oxStreamIO& stream)
{
    oxVector<T>& values = m_vValues;
    static_assert(sizeof(T) == 4, "values are stored as 4 bytes");
    cbSerializeTag tag(stream, 0);
    if (!stream.IsLoading())
    {
        u32 count = (u32)values.size();
        stream.SerializeU32(count);
        if (count)
            stream.Serialize(values.data(), 4, count);
        return true;
    }
    u32 count = 0;
    if (!tag.IsValid() || stream.SerializeU32(count) != 1)
    {
        OX_ERROR("SimCulture", "scuCultureValueTable::Serialize : unreadable table");
        return false;
    }
    const u32 left = tag.GetBytesLeft();
    // Widened to 64 bits because a count of 0x40000001 times 4 would wrap to 4 and pass. Checked
    // before the count is used to allocate.
    if ((u64)count * 4 > (u64)left)
    {
        OX_ERROR("SimCulture", "scuCultureValueTable::Serialize : %u values do not fit in the chunk's %u bytes", count,
                 left);
        return false;
    }
    // Read aside and swapped in only on success, so a failed load leaves the old values untouched.
    oxVector<T> read(count);
    if (count && stream.Serialize(read.data(), 4, count) != count)
    {
        OX_ERROR("SimCulture", "scuCultureValueTable::Serialize : unreadable table");
        return false;
    }
    values.swap(read);
    return true;
}

// The template bodies are in this source file, so other element types would not link.
template class scuCultureValueTableOf<u32>;
template class scuCultureValueTableOf<f32>;
