#include "sdpPlayListManager.h"

#include <strings.h>

#include "oxLog.h"
#include "sdpPlayList.h"

namespace
{
bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The file name without folder and extension.
std::string BaseName(const std::string& file)
{
    const size_t slash = file.find_last_of("\\/");
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}
} // namespace

sdpPlayListManager::sdpPlayListManager() = default;

sdpPlayListManager::~sdpPlayListManager() { RemoveAll(); }

sdpPlayListManager* sdpPlayListManager::s_GetInstance() { return static_cast<sdpPlayListManager*>(ms_pInstance); }

sdpPlayList* sdpPlayListManager::Create(const std::string& name, const std::string& file, const std::string& channel)
{
    const std::string base = name.empty() ? std::string("PlayList") : name;
    std::string free = base;
    for (u32 suffix = 0; Find(std::string(), free); ++suffix)
        free = base + "_" + std::to_string(suffix);
    auto list = std::make_unique<sdpPlayList>();
    list->SetName(free);
    list->SetFile(file);
    // Only the music channel plays lists; other names keep the value for scripts.
    (void)channel;
    m_pCurrent = list.get();
    m_Lists.push_back(std::move(list));
    return m_pCurrent;
}

sdpPlayList* sdpPlayListManager::Find(const std::string& file, const std::string& name) const
{
    if (!file.empty())
    {
        for (const auto& list : m_Lists)
            if (SameText(list->GetFile(), file))
                return list.get();
    }
    else if (!name.empty())
    {
        for (const auto& list : m_Lists)
            if (SameText(list->GetName(), name))
                return list.get();
    }
    return nullptr;
}

std::string sdpPlayListManager::GetList() const
{
    std::string out;
    for (const auto& list : m_Lists)
    {
        if (!out.empty())
            out += ';';
        out += list->GetName();
    }
    return out;
}

void sdpPlayListManager::Remove(const std::string& name)
{
    sdpPlayList* list = name.empty() ? m_pCurrent : Find(std::string(), name);
    if (!list)
        return;
    if (list == m_pCurrent)
        m_pCurrent = nullptr;
    std::erase_if(m_Lists, [list](const auto& owned) { return owned.get() == list; });
}

void sdpPlayListManager::RemoveAll()
{
    m_pCurrent = nullptr;
    m_Lists.clear();
}

void sdpPlayListManager::SetCurrent(const std::string& name)
{
    if (sdpPlayList* list = Find(std::string(), name))
        m_pCurrent = list;
}

std::string sdpPlayListManager::GetCurrent() const { return m_pCurrent ? m_pCurrent->GetName() : std::string(); }

bool sdpPlayListManager::Load(const std::string& file)
{
    sdpPlayList* old = file.empty() ? m_pCurrent : Find(file, std::string());
    if (old)
    {
        if (old == m_pCurrent)
            m_pCurrent = nullptr;
        std::erase_if(m_Lists, [old](const auto& owned) { return owned.get() == old; });
    }
    sdpPlayList* list = Create(std::string(), file, std::string());
    // The list is named after its file, even when another list has that name.
    list->SetName(BaseName(file));
    return list->Load();
}

bool sdpPlayListManager::s_IsSafeSavePath(const std::string& folder, const std::string& name)
{
    const std::string path = folder + name;
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    if (name.find_first_of("\\/") != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool sdpPlayListManager::Save(const std::string& name, const std::string& folder)
{
    if (folder.empty())
        return false;
    // A list of that name, else the current one, which then takes the name.
    sdpPlayList* list = name.empty() ? nullptr : Find(std::string(), name);
    if (!list)
        list = m_pCurrent;
    if (!list)
        return false;
    const std::string listName = name.empty() ? list->GetName() : name;
    if (!s_IsSafeSavePath(folder, listName))
    {
        OX_ERROR("SOUNDPLAYER", "sdpPlayListManager : refused to save '%s' in '%s'.", listName.c_str(),
                 folder.c_str());
        return false;
    }
    list->SetName(listName);
    return list->SaveTo(folder + listName + ".m3u");
}
