// The bank of interned node names.
#include "sgStringBank.h"

#include <atomic>
#include <mutex>
#include <string_view>

#include "oxLog.h"
#include "oxMem.h"

namespace
{
std::atomic<sgStringBank*> s_pBank{nullptr};
}

size_t sgStringBank::Hash::operator()(const oxString& s) const { return (*this)(Equal::View(s)); }

size_t sgStringBank::Hash::operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }

sgStringBank::sgStringBank() : m_EmptyName("EmptyName")
{
    OX_ASSERT_TEXT(s_pBank.load() == nullptr, "CORE", "ms_pInstance == 0", "Only one instance allowed");
    m_pPrevious = s_pBank.exchange(this);
}

sgStringBank::~sgStringBank()
{
    // The instance this one replaced (if any) takes the place back.
    sgStringBank* self = this;
    s_pBank.compare_exchange_strong(self, m_pPrevious);
}

sgStringBank* sgStringBank::s_GetInstance() { return s_pBank.load(); }

const oxString* sgStringBank::Intern(const oxString& name)
{
    sgNodeLockScope guard(m_Lock);
    OX_ASSERT_TEXT(!name.IsEmpty(), "CORE", "_String.empty()==false", "Empty string not allowed !");
    auto it = m_Map.try_emplace(name, 0u).first;
    ++it->second;
    return &it->first;
}

const oxString* sgStringBank::InternText(const char* text, u32 length)
{
    const std::string_view name(text, length);
    sgNodeLockScope guard(m_Lock);
    OX_ASSERT_TEXT(length != 0, "CORE", "_String.empty()==false", "Empty string not allowed !");
    auto it = m_Map.find(name);
    if (it == m_Map.end())
        it = m_Map.try_emplace(oxString(std::string(name).c_str()), 0u).first;
    ++it->second;
    return &it->first;
}

void sgStringBank::Release(const oxString& name)
{
    sgNodeLockScope guard(m_Lock);
    auto it = m_Map.find(name);
    OX_ASSERT_TEXT(it != m_Map.end(), "CORE", "it != m_Map_.end()", "can't free string<%s> : not found in the map",
                   name.c_str());
    if (it != m_Map.end() && it->second > 0)
        --it->second;
}

u32 sgStringBank::Purge()
{
    sgNodeLockScope guard(m_Lock);
    return (u32)std::erase_if(m_Map, [](const auto& entry) { return entry.second == 0; });
}

u32 sgStringBank::GetCount(const oxString& name) const
{
    sgNodeLockScope guard(m_Lock);
    auto it = m_Map.find(name);
    return it == m_Map.end() ? 0 : it->second;
}

u32 sgStringBank::GetSize() const
{
    sgNodeLockScope guard(m_Lock);
    return (u32)m_Map.size();
}

sgStringBank& sgGetStringBank()
{
    static std::mutex s_CreateLock;
    if (sgStringBank* bank = s_pBank.load())
        return *bank;
    std::lock_guard<std::mutex> lock(s_CreateLock);
    if (!s_pBank.load())
        oxGlobals::Register(OX_NEW(20) sgStringBank());
    return *s_pBank.load();
}
