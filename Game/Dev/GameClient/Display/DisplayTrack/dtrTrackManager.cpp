#include "dtrTrackManager.h"

#include "dtrTrackFilterBase.h"
#include "oxLog.h"

dtrTrackManager::dtrTrackManager() = default;

dtrTrackManager::~dtrTrackManager() { UnregisterAll(); }

bool dtrTrackManager::RegisterFilter(const char* name, std::unique_ptr<dtrTrackFilterBase> filter)
{
    if (!name || !*name || !filter)
    {
        OX_ERROR(s_szInstanceModule, "Track filter <%s> refused: no name or no filter", name ? name : "");
        return false;
    }
    if (FindFilter(name))
    {
        OX_ERROR(s_szInstanceModule, "Track filter <%s> is already registered", name);
        return false;
    }
    filter->SetRenderer(&m_oRenderer);
    m_vFilters.emplace_back(name, std::move(filter));
    return true;
}

bool dtrTrackManager::UnregisterFilter(const char* name)
{
    for (auto it = m_vFilters.begin(); it != m_vFilters.end(); ++it)
    {
        if (!name || it->first != name)
            continue;
        if (m_pCurrent == it->second.get())
        {
            m_pCurrent->SetEnabled(false);
            m_pCurrent = nullptr;
        }
        m_vFilters.erase(it);
        return true;
    }
    return false;
}

void dtrTrackManager::UnregisterAll()
{
    if (m_pCurrent)
        m_pCurrent->SetEnabled(false);
    m_pCurrent = nullptr;
    m_vFilters.clear();
}

dtrTrackFilterBase* dtrTrackManager::FindFilter(const char* name) const
{
    for (const auto& entry : m_vFilters)
        if (name && entry.first == name)
            return entry.second.get();
    return nullptr;
}

std::vector<std::string> dtrTrackManager::GetFilterNames() const
{
    std::vector<std::string> out;
    for (const auto& entry : m_vFilters)
        out.push_back(entry.first);
    return out;
}

bool dtrTrackManager::SetCurrentFilter(const char* name)
{
    dtrTrackFilterBase* next = nullptr;
    if (name && *name)
    {
        next = FindFilter(name);
        if (!next)
            return false;
    }
    if (m_pCurrent)
        m_pCurrent->SetEnabled(false);
    m_pCurrent = next;
    if (m_pCurrent)
        m_pCurrent->SetEnabled(true);
    return true;
}

bool dtrTrackManager::Exit()
{
    UnregisterAll();
    return cmBaseManager::Exit();
}
