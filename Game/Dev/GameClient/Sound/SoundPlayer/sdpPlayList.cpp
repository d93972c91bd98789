#include "sdpPlayList.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "oxLog.h"
#include "oxRandom.h"

namespace
{
const char kExtInf[] = "#EXTINF:";
const size_t kExtInfLength = sizeof(kExtInf) - 1;

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string Join(const std::vector<const sdpSoundFile*>& tracks)
{
    std::string out;
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        if (i)
            out += ';';
        out += tracks[i]->GetTitle();
    }
    return out;
}
} // namespace

std::string sdpSoundFile::GetFullPath(const std::string& listFile) const
{
    if (m_sPath.empty() || m_sPath[0] != '\\')
        return m_sPath;
    const size_t cut = listFile.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string(".") : listFile.substr(0, cut);
    return folder + m_sPath;
}

sdpPlayList::sdpPlayList() : m_sName("PlayList") {}

sdpPlayList::~sdpPlayList() = default;

bool sdpPlayList::Load()
{
    std::ifstream in(m_sFile);
    if (!in)
    {
        OX_ERROR("SOUNDPLAYER", "sdpPlayList : can't read '%s'.", m_sFile.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    ReadText(text.str());
    RebuildReadQueue();
    return true;
}

void sdpPlayList::ReadText(const std::string& text)
{
    std::string title;
    s32 length = 0;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.compare(0, kExtInfLength, kExtInf) == 0)
        {
            // Without a comma the rest of the line is the length and the title is empty.
            const size_t comma = line.find(',', kExtInfLength);
            const std::string number = line.substr(kExtInfLength, comma == std::string::npos ? std::string::npos
                                                                                             : comma - kExtInfLength);
            length = static_cast<s32>(std::strtol(number.c_str(), nullptr, 10));
            title = comma == std::string::npos ? std::string() : line.substr(comma + 1);
            continue;
        }
        if (line[0] == '#')
            continue;
        AddTrack(title, line, length, false);
    }
}

std::string sdpPlayList::WriteText() const
{
    std::string out = "#EXTM3U\n";
    for (const auto& track : m_Tracks)
    {
        out += kExtInf + std::to_string(track->GetLength()) + "," + track->GetTitle() + "\n";
        out += track->GetPath() + "\n\n";
    }
    return out;
}

bool sdpPlayList::SaveTo(const std::string& fileName) const
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        OX_ERROR("SOUNDPLAYER", "sdpPlayList : can't write '%s'.", fileName.c_str());
        return false;
    }
    out << WriteText();
    return static_cast<bool>(out.flush());
}

u32 sdpPlayList::Draw(u32 n)
{
    return m_pRandom ? m_pRandom->GetInt(n) : oxSeededRandom::s_GetGlobal().GetInt(n);
}

void sdpPlayList::AddTrack(const std::string& title, const std::string& path, s32 length, bool queue)
{
    m_Tracks.push_back(std::make_unique<sdpSoundFile>(path, title, length));
    sdpSoundFile* track = m_Tracks.back().get();
    if (!queue)
        return;
    if (!m_bShuffle)
        m_ReadQueue.push_back(track);
    else
        m_ReadQueue.insert(m_ReadQueue.begin() + Draw(static_cast<u32>(m_ReadQueue.size())), track);
}

bool sdpPlayList::RemoveTrack(const std::string& title)
{
    if (m_bPlaying)
        return false;
    for (auto it = m_Tracks.begin(); it != m_Tracks.end(); ++it)
    {
        if (!SameText((*it)->GetTitle(), title))
            continue;
        sdpSoundFile* track = it->get();
        std::erase(m_ReadQueue, track);
        if (m_pCurrent == track)
            m_pCurrent = nullptr;
        m_Tracks.erase(it);
        break;
    }
    return true;
}

void sdpPlayList::Clear()
{
    m_ReadQueue.clear();
    m_Tracks.clear();
    m_pCurrent = nullptr;
}

void sdpPlayList::RebuildReadQueue()
{
    m_ReadQueue.clear();
    if (!m_bShuffle)
    {
        for (const auto& track : m_Tracks)
            m_ReadQueue.push_back(track.get());
        return;
    }
    const u32 count = static_cast<u32>(m_Tracks.size());
    m_ReadQueue.assign(count, nullptr);
    for (const auto& track : m_Tracks)
    {
        u32 place = Draw(count - 1);
        while (m_ReadQueue[place])
            place = Draw(count - 1);
        m_ReadQueue[place] = track.get();
    }
}

void sdpPlayList::SetShuffle(bool shuffle)
{
    m_bShuffle = shuffle;
    RebuildReadQueue();
}

// No stream manager plays music yet: the state changes, nothing sounds, and a
// selection reports false as it does when sound is off.
bool sdpPlayList::Select(sdpSoundFile* track)
{
    if (m_bPlaying && m_pCurrent)
    {
        m_pCurrent = nullptr;
        m_bPlaying = false;
    }
    if (!track)
        return false;
    m_bPlaying = true;
    m_pCurrent = track;
    return false;
}

s32 sdpPlayList::FindInQueue(const sdpSoundFile* track) const
{
    for (size_t i = 0; i < m_ReadQueue.size(); ++i)
        if (track && m_ReadQueue[i] == track)
            return static_cast<s32>(i);
    return -1;
}

bool sdpPlayList::Step(bool forward)
{
    const s32 at = FindInQueue(m_pCurrent);
    const s32 count = static_cast<s32>(m_ReadQueue.size());
    sdpSoundFile* next = nullptr;
    if (count > 0)
    {
        if (at < 0)
            next = forward ? m_ReadQueue.front() : m_ReadQueue.back();
        else if (forward)
            next = at + 1 < count ? m_ReadQueue[at + 1] : (m_bLoop ? m_ReadQueue.front() : nullptr);
        else
            next = at > 0 ? m_ReadQueue[at - 1] : (m_bLoop ? m_ReadQueue.back() : nullptr);
    }
    if (next)
    {
        Select(next);
        return true;
    }
    m_pCurrent = nullptr;
    m_bPlaying = false;
    return false;
}

bool sdpPlayList::StepForward() { return Step(true); }
bool sdpPlayList::StepBackward() { return Step(false); }

bool sdpPlayList::Play()
{
    RebuildReadQueue();
    return !m_ReadQueue.empty() && Select(m_ReadQueue.front());
}

bool sdpPlayList::PlayTrack(const std::string& title)
{
    for (sdpSoundFile* track : m_ReadQueue)
        if (SameText(track->GetTitle(), title))
            return Select(track);
    return false;
}

void sdpPlayList::FadeToTrack(const std::string& title, f32)
{
    sdpSoundFile* found = nullptr;
    for (sdpSoundFile* track : m_ReadQueue)
        if (SameText(track->GetTitle(), title))
        {
            found = track;
            break;
        }
    m_pCurrent = found;
}

void sdpPlayList::Stop()
{
    if (m_pCurrent)
        m_bPlaying = false;
}

std::string sdpPlayList::Pause()
{
    if (!m_pCurrent || !m_bPlaying)
        return std::string();
    m_bPlaying = false;
    return m_pCurrent->GetTitle();
}

std::string sdpPlayList::Resume()
{
    if (!m_pCurrent)
        return std::string();
    m_bPlaying = true;
    return m_pCurrent->GetTitle();
}

std::string sdpPlayList::GetCurrentTitle() const { return m_pCurrent ? m_pCurrent->GetTitle() : std::string(); }

std::string sdpPlayList::GetTrackNames() const
{
    std::vector<const sdpSoundFile*> tracks;
    for (const auto& track : m_Tracks)
        tracks.push_back(track.get());
    return Join(tracks);
}

std::string sdpPlayList::GetPlayOrderNames() const
{
    return Join(std::vector<const sdpSoundFile*>(m_ReadQueue.begin(), m_ReadQueue.end()));
}
