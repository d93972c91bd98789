// The stream cache.
#include "sgStreamCache.h"

#include <algorithm>
#include <cctype>

#include "sgStringBank.h"

sgGraphImage::~sgGraphImage()
{
    // The entries point at names inside one particular bank. If that bank is gone or replaced, the
    // pointers may dangle, so they are not touched.
    if (!HasNameBank())
        return;
    sgStringBank* bank = sgStringBank::s_GetInstance();
    for (const Entry& entry : m_vEntries)
        bank->ReleaseInterned(entry.m_Node.m_pName);
}

bool sgGraphImage::HasNameBank() const
{
    const sgStringBank* bank = sgStringBank::s_GetInstance();
    // The address alone does not prove it is the same bank, since a later one can be made at the
    // same place; the serial tells them apart.
    return m_pBank && bank == m_pBank && bank->GetSerial() == m_uBankSerial;
}

std::string sgStreamCache::KeyOf(const oxString& key)
{
    std::string out(key.c_str() ? key.c_str() : "");
    // tolower takes only unsigned char values and EOF, so bytes above 127 must not arrive as
    // negative chars.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return out;
}

sgCachedStreamPtr sgStreamCache::Find(const oxString& key) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    auto it = m_Streams.find(KeyOf(key));
    // The caller gets a shared pointer, so the stream outlives a Remove or Clear made after the
    // lock is left.
    return it == m_Streams.end() ? sgCachedStreamPtr() : it->second;
}

void sgStreamCache::Add(const oxString& key, const sgCachedStreamPtr& stream)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Streams[KeyOf(key)] = stream;
}

void sgStreamCache::Remove(const oxString& key)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Streams.erase(KeyOf(key));
}

void sgStreamCache::Clear()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Streams.clear();
}

u64 sgStreamCache::GetTotalSize() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    u64 total = 0;
    for (const auto& entry : m_Streams)
        total += entry.second->m_Stream.GetSize();
    return total;
}

u32 sgStreamCache::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return (u32)m_Streams.size();
}
