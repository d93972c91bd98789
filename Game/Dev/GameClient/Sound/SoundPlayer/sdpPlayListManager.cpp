/*
 * Owns the play lists and sends script calls to the one current list. Create and Load make the
 * list they build current, SetCurrent picks another by name, and Remove or RemoveAll can leave
 * none, so nearly every operation tests m_pCurrent first. Ignite hooks Update into the frame
 * signal, which lets the current list move on when a track ends; Stop, Exit and the destructor
 * unhook it. m_pCurrent only points into m_Lists, so it has to be cleared whenever the list it
 * points to is erased.
 */
#include "sdpPlayListManager.h"

#include <strings.h>

#include "cglTimeDesc.h"
#include "oxLog.h"
#include "sdbSoundStreamManager.h"
#include "sdbTimerGroup.h"
#include "sdpPlayList.h"

namespace
{
// Ignores case, so "mix" and "Mix" count as the same list name, file or channel.
bool PlayListManagerSameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The file name without folder and extension.
std::string BaseName(const std::string& file)
{
    const size_t slash = file.find_last_of("\\/");
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    // Searched only after the folder is cut off, so a dot in a folder name does no harm. Only the
    // last dot counts: "music\Battle.Mix.m3u" gives "Battle.Mix".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}
// An empty or unknown name is the music channel.
s32 ChannelOf(const std::string& name)
{
    if (PlayListManagerSameText(name, "AMBIANCE"))
        return sdbSoundStreamManagerEHandle_AMBIANCE;
    if (PlayListManagerSameText(name, "SOUND"))
        return sdbSoundStreamManagerEHandle_SOUND;
    return sdbSoundStreamManagerEHandle_MUSIC;
}
} // namespace

sdpPlayListManager::sdpPlayListManager() = default;

sdpPlayListManager::~sdpPlayListManager()
{
    // The frame handler captures this, so it must be gone before the lists and the manager are
    // destroyed.
    m_Connection.disconnect();
    RemoveAll();
}

sdpPlayListManager* sdpPlayListManager::s_GetInstance() { return static_cast<sdpPlayListManager*>(ms_pInstance); }

sdpPlayList* sdpPlayListManager::Create(const std::string& name, const std::string& file, const std::string& channel)
{
    const std::string base = name.empty() ? std::string("PlayList") : name;
    std::string free = base;
    // The first clash gets suffix 0: with "Mix" present the next lists become "Mix_0" and then
    // "Mix_1". Find ignores case, so a new "mix" clashes with "Mix" too.
    for (u32 suffix = 0; Find(std::string(), free); ++suffix)
        free = base + "_" + std::to_string(suffix);
    auto list = std::make_unique<sdpPlayList>();
    list->SetName(free);
    list->SetFile(file);
    // Kept for scripts; lists always play on the music channel.
    list->SetChannel(ChannelOf(channel));
    // Taken before the move below, which leaves the local pointer null. The list that was current
    // stays in m_Lists but no longer gets Update.
    m_pCurrent = list.get();
    m_Lists.push_back(std::move(list));
    return m_pCurrent;
}

// A file takes precedence: when one is given the name is not looked at, even if no list has that
// file. The oldest match wins, and two empty arguments find nothing.
sdpPlayList* sdpPlayListManager::Find(const std::string& file, const std::string& name) const
{
    if (!file.empty())
    {
        for (const auto& list : m_Lists)
            if (PlayListManagerSameText(list->GetFile(), file))
                return list.get();
    }
    else if (!name.empty())
    {
        for (const auto& list : m_Lists)
            if (PlayListManagerSameText(list->GetName(), name))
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

// An empty name means the current list; an unknown one changes nothing. When the current list
// goes, no other takes its place.
void sdpPlayListManager::Remove(const std::string& name)
{
    sdpPlayList* list = name.empty() ? m_pCurrent : Find(std::string(), name);
    if (!list)
        return;
    if (list == m_pCurrent)
        m_pCurrent = nullptr;
    // Destroys the list, so pointers handed out earlier by Create, Find or GetCurrentList dangle
    // from here on.
    std::erase_if(m_Lists, [list](const auto& owned) { return owned.get() == list; });
}

void sdpPlayListManager::RemoveAll()
{
    m_pCurrent = nullptr;
    m_Lists.clear();
}

void sdpPlayListManager::SetCurrent(const std::string& name)
{
    // An unknown or empty name keeps the present choice. The list left behind is not told to stop.
    if (sdpPlayList* list = Find(std::string(), name))
        m_pCurrent = list;
}

std::string sdpPlayListManager::GetCurrent() const { return m_pCurrent ? m_pCurrent->GetName() : std::string(); }

// Loading a file again replaces its list rather than adding a second one; an empty file name
// replaces the current list. The new list stays in place and current even when reading fails and
// false is returned.
bool sdpPlayListManager::Load(const std::string& file, const std::string& readFrom)
{
    sdpPlayList* old = file.empty() ? m_pCurrent : Find(file, std::string());
    if (old)
    {
        if (old == m_pCurrent)
            m_pCurrent = nullptr;
        std::erase_if(m_Lists, [old](const auto& owned) { return owned.get() == old; });
    }
    // The file is stored in the list, which is how the next Load of it finds this one. The default
    // name Create picks is overwritten at once.
    sdpPlayList* list = Create(std::string(), file, std::string());
    // The list is named after its file, even when another list has that name.
    list->SetName(BaseName(file));
    return list->Load(readFrom);
}

bool sdpPlayListManager::s_IsSafeSavePath(const std::string& folder, const std::string& name)
{
    // Folder and name are joined without a separator, as Save does, so a ".." that only arises at
    // the seam is seen too: folder "a/." with name "." gives "a/..".
    const std::string path = folder + name;
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    if (name.find_first_of("\\/") != std::string::npos)
        return false;
    // Walks the pieces between separators and compares each as a whole: "a/../b" is refused, while
    // "a..b" passes this step. A trailing separator gives one empty last piece, which is why start
    // may equal the size.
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

bool sdpPlayListManager::Save(const std::string& name, const std::string& folder, const std::string& root)
{
    if (folder.empty())
        return false;
    // A list of that name, else the current one, which then takes the name.
    sdpPlayList* list = name.empty() ? nullptr : Find(std::string(), name);
    if (!list)
        list = m_pCurrent;
    if (!list)
        return false;
    // A copy, fixed before the list is renamed.
    const std::string listName = name.empty() ? list->GetName() : name;
    // Checked before the rename, so a refused save leaves the list's name as it was.
    if (!s_IsSafeSavePath(folder, listName))
    {
        OX_ERROR("SOUNDPLAYER", "sdpPlayListManager : refused to save '%s' in '%s'.", listName.c_str(), folder.c_str());
        return false;
    }
    list->SetName(listName);
    // The parts are joined as they stand, so the folder brings its own trailing separator:
    // "Music/" and "Mix" with an empty root give "Music/Mix.m3u". The new name stays even if
    // writing fails.
    return list->SaveTo(root + folder + listName + ".m3u");
}

bool sdpPlayListManager::Ignite(const cmIgniteContext& context)
{
    const bool ok = cmBaseManager::Ignite(context);
    // A repeated Ignite must not add a second handler, or Update would run twice a frame. The
    // connection is made whatever the base class returned.
    if (!m_Connection.connected())
        m_Connection = sdbConnectInGroup(context.m_pFirstSignal, sdbTIMER_GROUP,
                                         [this](const cglTimeDesc& desc) { Update(desc); });
    return ok;
}

bool sdpPlayListManager::Stop()
{
    m_Connection.disconnect();
    return cmBaseManager::Stop();
}

bool sdpPlayListManager::Exit()
{
    m_Connection.disconnect();
    return cmBaseManager::Exit();
}

void sdpPlayListManager::Update(const cglTimeDesc& timeDesc)
{
    // A paused frame is skipped, so a track that ends meanwhile is dealt with in the next unpaused
    // one.
    if (!timeDesc.m_bPaused && m_pCurrent)
        m_pCurrent->Update();
}

void sdpPlayListManager::AddTrack(const std::string& title, const std::string& path, s32 length)
{
    // The last argument also puts the track into the playing order, not just into the list.
    if (m_pCurrent)
        m_pCurrent->AddTrack(title, path, length, true);
}

bool sdpPlayListManager::RemoveTrack(const std::string& title) { return m_pCurrent && m_pCurrent->RemoveTrack(title); }

void sdpPlayListManager::Clear()
{
    if (m_pCurrent)
        m_pCurrent->Clear();
}

bool sdpPlayListManager::Play() { return m_pCurrent && m_pCurrent->Play(); }

bool sdpPlayListManager::PlayTrack(const std::string& title) { return m_pCurrent && m_pCurrent->SelectTrack(title); }

std::string sdpPlayListManager::NextTrack()
{
    std::string title;
    // A paused or stopped list is not stepped; the title then stays empty.
    if (m_pCurrent && m_pCurrent->IsPlaying())
        m_pCurrent->NextTrack(title);
    return title;
}

std::string sdpPlayListManager::PreviousTrack()
{
    std::string title;
    if (m_pCurrent && m_pCurrent->IsPlaying())
        m_pCurrent->PreviousTrack(title);
    return title;
}

void sdpPlayListManager::FadeToTrack(const std::string& title, f32 seconds)
{
    if (m_pCurrent && m_pCurrent->IsPlaying())
        m_pCurrent->FadeToTrack(title, seconds);
}

std::string sdpPlayListManager::GetCurrentTrack() const
{
    return m_pCurrent ? m_pCurrent->GetCurrentTitle() : std::string();
}

void sdpPlayListManager::Loop(bool loop)
{
    if (m_pCurrent)
        m_pCurrent->SetLoop(loop);
}

void sdpPlayListManager::Shuffle(bool shuffle)
{
    if (m_pCurrent)
        m_pCurrent->SetShuffle(shuffle);
}

bool sdpPlayListManager::IsLooping() const { return m_pCurrent && m_pCurrent->IsLooping(); }
bool sdpPlayListManager::IsShuffle() const { return m_pCurrent && m_pCurrent->IsShuffle(); }
bool sdpPlayListManager::IsPlaying() const { return m_pCurrent && m_pCurrent->IsPlaying(); }

std::string sdpPlayListManager::GetTrackList() const
{
    return m_pCurrent ? m_pCurrent->GetTrackNames() : std::string();
}

std::string sdpPlayListManager::GetReadQueue() const
{
    return m_pCurrent ? m_pCurrent->GetPlayOrderNames() : std::string();
}

std::string sdpPlayListManager::Pause()
{
    std::string title;
    // No test for playing is needed here: the list leaves the title untouched when it does not
    // act, so the caller gets an empty string.
    if (m_pCurrent)
        m_pCurrent->Pause(title);
    return title;
}

std::string sdpPlayListManager::Resume()
{
    std::string title;
    if (m_pCurrent)
        m_pCurrent->Resume(title);
    return title;
}

bool sdpPlayListManager::StopPlaying() { return m_pCurrent && m_pCurrent->Stop(); }
