/*
 * Keeps a list of music tracks, reads and writes it as extended M3U text, and plays it through the
 * stream manager's music channel. The playlist owns the tracks, while the read queue and the
 * current track are plain pointers to them, so a track has to leave both before it is deleted.
 * Adding a track declares it in the sound database under its title, and that title is the key for
 * later play, stop and fade calls. Update is meant to be called regularly: it moves to the next
 * track once the current one is no longer playing. Without a stream manager the list can still be
 * edited and its state still changes.
 */
#include "sdpPlayList.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "oxLog.h"
#include "msSoundDatabase.h"
#include "msSoundDatabaseElement.h"
#include "msSoundEngine.h"
#include "oxRandom.h"
#include "oxTextLines.h"
#include "sdbSoundManager.h"
#include "sdbSoundStreamManager.h"

namespace
{
const char kExtInf[] = "#EXTINF:";
// sizeof counts the terminating zero, hence 9 - 1 = 8 characters.
const size_t kExtInfLength = sizeof(kExtInf) - 1;

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

const f32 kCrossFadeSeconds = 2.0f;
const s32 kMusic = sdbSoundStreamManagerEHandle_MUSIC;

// The stream manager, or null while there is no sound.
sdbSoundStreamManager* Streams()
{
    // Asked first because s_GetInstance logs an assert when no manager exists, and running without
    // sound isn't an error here.
    if (!sdbSoundManager::s_HasInstance())
        return nullptr;
    sdbSoundManager* sound = sdbSoundManager::s_GetInstance();
    return sound ? sound->GetStreamManager() : nullptr;
}

msSoundDatabase* PlayListDatabase()
{
    if (!msSoundEngine::IsKernelInitialized())
        return nullptr;
    return msSoundEngine::GetInstance()->GetDataBase();
}

// Declares name as a streamed sound of file that plays once. The declaration makes
// an instance, which is given back at once: a track holds no stream slot until it plays.
void DeclareStream(msSoundDatabase& db, const std::string& name, const std::string& file)
{
    const msSoundHandle handle = db.AddStreamSound(name.c_str(), file.c_str());
    if (!handle.IsValid())
        return;
    // The loop flag has to be off: a looping track would stay playing for ever, and
    // sdpPlayList::Update would never move on to the next one.
    if (msSoundDatabaseElement* element = db.FindElement(name.c_str()))
        element->GetVariables().bLoop = false;
    db.ClearSound(handle);
}

} // namespace

// A path that starts with a backslash is relative to the folder of the list. With the list
// "music/list.m3u", "\a.ogg" becomes "music\a.ogg"; a list name without a folder gives ".\a.ogg".
// Other paths are returned unchanged.
std::string sdpSoundFile::GetFullPath(const std::string& listFile) const
{
    if (m_sPath.empty() || m_sPath[0] != '\\')
        return m_sPath;
    const size_t cut = listFile.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string(".") : listFile.substr(0, cut);
    return folder + m_sPath;
}

// Makes the title known to the database. A new title is declared, a title bound to another file is
// rebound to this track's file, and one already bound to the same file is left as it is. Without
// an engine or a title nothing happens.
void sdpSoundFile::Declare(const std::string& listFile) const
{
    msSoundDatabase* db = PlayListDatabase();
    if (!db || m_sTitle.empty())
        return;
    const std::string full = GetFullPath(listFile);
    msSoundDatabaseElement* element = db->FindElement(m_sTitle.c_str());
    if (!element)
    {
        DeclareStream(*db, m_sTitle, full);
        return;
    }
    const std::string known = element->GetFileName();
    // The database may hold the path as the list writes it or in its full form, and either counts
    // as the same file.
    if (known != m_sPath && known != full)
    {
        // The title names another file: the track's file takes its place.
        element->SetStreamDescription(m_sTitle.c_str(), full.c_str());
        DeclareStream(*db, m_sTitle, full);
    }
    else if (element->GetVariables().bLoop)
        OX_ERROR("SOUNDPLAYER", "sdpSoundFile : Sound '%s' already exists and is looping.", m_sTitle.c_str());
}

// The result tells whether there is a stream manager, not whether the track began to play. Stop,
// Fade, Pause and Resume report in the same way.
bool sdpSoundFile::Play()
{
    sdbSoundStreamManager* streams = Streams();
    if (!streams)
        return false;
    streams->PlayTrack(kMusic, m_sTitle.c_str());
    return true;
}

bool sdpSoundFile::Stop()
{
    sdbSoundStreamManager* streams = Streams();
    if (!streams)
        return false;
    streams->StopTrack(kMusic, m_sTitle.c_str());
    return true;
}

bool sdpSoundFile::Fade(f32 seconds, bool fadeIn)
{
    sdbSoundStreamManager* streams = Streams();
    if (!streams)
        return false;
    streams->PlayFade(kMusic, m_sTitle.c_str(), seconds, fadeIn);
    return true;
}

bool sdpSoundFile::Pause()
{
    sdbSoundStreamManager* streams = Streams();
    if (!streams)
        return false;
    streams->PauseSound(m_sTitle.c_str());
    return true;
}

bool sdpSoundFile::Resume()
{
    sdbSoundStreamManager* streams = Streams();
    if (!streams)
        return false;
    streams->ResumeSound(m_sTitle.c_str());
    return true;
}

void sdpSoundFile::SetMusicVolume(u8 volume)
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->SetVolume(volume);
}

sdpPlayList::sdpPlayList() : m_sName("PlayList") {}

sdpPlayList::~sdpPlayList() = default;

bool sdpPlayList::Load(const std::string& path)
{
    // An empty path reads the list's own file again.
    const std::string& from = path.empty() ? m_sFile : path;
    std::ifstream in(from);
    if (!in)
    {
        OX_ERROR("SOUNDPLAYER", "sdpPlayList : can't read '%s'.", from.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Tracks are appended to those already held, so a caller that wants a fresh list has to clear
    // it first. If the file can't be opened, this point isn't reached and the list stays as it
    // was.
    ReadText(text.str());
    RebuildReadQueue();
    return true;
}

void sdpPlayList::ReadText(const std::string& text)
{
    // Title and length live outside the loop because the path they belong to comes on a later
    // line.
    std::string title;
    s32 length = 0;
    for (const std::string_view view : oxSplitLines(text, oxELineEnd_CRLF))
    {
        const std::string line(view);
        if (line.empty())
            continue;
        if (line.compare(0, kExtInfLength, kExtInf) == 0)
        {
            // Without a comma the rest of the line is the length and the title is empty.
            const size_t comma = line.find(',', kExtInfLength);
            const std::string number =
                line.substr(kExtInfLength, comma == std::string::npos ? std::string::npos : comma - kExtInfLength);
            // strtol gives 0 for text that isn't a number, so a damaged length doesn't stop the
            // load. "#EXTINF:215,Theme" gives 215 and "Theme".
            length = static_cast<s32>(std::strtol(number.c_str(), nullptr, 10));
            title = comma == std::string::npos ? std::string() : line.substr(comma + 1);
            continue;
        }
        // Other '#' lines, such as the #EXTM3U header, carry nothing that is kept. This test has
        // to follow the #EXTINF one, which would otherwise be skipped as well.
        if (line[0] == '#')
            continue;
        // The track isn't queued here, since Load rebuilds the whole queue once after the last
        // line.
        AddTrack(title, line, length, false);
    }
}

std::string sdpPlayList::WriteText() const
{
    std::string out = "#EXTM3U\n";
    for (const auto& track : m_Tracks)
    {
        out += kExtInf + std::to_string(track->GetLength()) + "," + track->GetTitle() + "\n";
        // Writes the path as stored, not the full one, so relative paths stay relative to the
        // list. ReadText skips the blank line between tracks.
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
    // Flushing first makes a late write error, such as a full disk, show up in the result.
    return static_cast<bool>(out.flush());
}

// Uses the list's own generator when one is set, otherwise the global one.
u32 sdpPlayList::Draw(u32 n) { return m_pRandom ? m_pRandom->GetInt(n) : oxSeededRandom::s_GetGlobal().GetInt(n); }

void sdpPlayList::AddTrack(const std::string& title, const std::string& path, s32 length, bool queue)
{
    m_Tracks.push_back(std::make_unique<sdpSoundFile>(path, title, length));
    sdpSoundFile* track = m_Tracks.back().get();
    track->Declare(m_sFile);
    if (!queue)
        return;
    if (!m_bShuffle)
        m_ReadQueue.push_back(track);
    else
        m_ReadQueue.insert(m_ReadQueue.begin() + Draw(static_cast<u32>(m_ReadQueue.size())), track);
}

// Refuses with false while the list is playing. Otherwise it returns true even when no title
// matches, and of several equal titles it removes the first.
bool sdpPlayList::RemoveTrack(const std::string& title)
{
    if (m_bPlaying)
        return false;
    for (auto it = m_Tracks.begin(); it != m_Tracks.end(); ++it)
    {
        if (!SameText((*it)->GetTitle(), title))
            continue;
        sdpSoundFile* track = it->get();
        // The queue and the current track hold bare pointers, so both let go of the track before
        // the erase below deletes it.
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
    // A null marks a place that is still free.
    m_ReadQueue.assign(count, nullptr);
    for (const auto& track : m_Tracks)
    {
        // Draws again until a free place turns up, so each track lands exactly once. This relies
        // on Draw(n) being able to return n itself: with three tracks, Draw(2) has to reach places
        // 0, 1 and 2 or the loop wouldn't end. With no tracks the body isn't entered, so count - 1
        // can't wrap.
        u32 place = Draw(count - 1);
        while (m_ReadQueue[place])
            place = Draw(count - 1);
        m_ReadQueue[place] = track.get();
    }
}

// Rebuilds the queue even when the value doesn't change, so setting shuffle again draws a new
// order. The current track goes on, and Advance looks up its new place.
void sdpPlayList::SetShuffle(bool shuffle)
{
    m_bShuffle = shuffle;
    RebuildReadQueue();
}

// No stream manager plays music: the state changes, nothing sounds, and a
// selection reports false as it does when sound is off.
bool sdpPlayList::PlayTrack(sdpSoundFile* track)
{
    if (m_bPlaying)
    {
        // The old track fades out over the same time as the new one fades in, which makes the
        // cross-fade.
        if (m_pCurrent)
            m_pCurrent->FadeOut(kCrossFadeSeconds);
        m_pCurrent = nullptr;
        m_bPlaying = false;
    }
    if (!track)
        return false;
    m_bPlaying = true;
    m_pCurrent = track;
    return track->FadeIn(kCrossFadeSeconds);
}

s32 sdpPlayList::FindInQueue(const sdpSoundFile* track) const
{
    for (size_t i = 0; i < m_ReadQueue.size(); ++i)
        if (track && m_ReadQueue[i] == track)
            return static_cast<s32>(i);
    return -1;
}

// Steps through the queue from the current track and returns whether there was a track to go to,
// not whether it sounds. In a queue A, B, C with C current, going forward gives at + 1 = 3, which
// is the end: A follows if m_bLoop is set, otherwise playing stops. Going back from A mirrors
// this.
bool sdpPlayList::Advance(bool forward)
{
    const s32 at = FindInQueue(m_pCurrent);
    const s32 count = static_cast<s32>(m_ReadQueue.size());
    sdpSoundFile* next = nullptr;
    if (count > 0)
    {
        // With no current track, or one that isn't in the queue, playing enters at the front when
        // going forward and at the back when going backward.
        if (at < 0)
            next = forward ? m_ReadQueue.front() : m_ReadQueue.back();
        else if (forward)
            next = at + 1 < count ? m_ReadQueue[at + 1] : (m_bLoop ? m_ReadQueue.front() : nullptr);
        else
            next = at > 0 ? m_ReadQueue[at - 1] : (m_bLoop ? m_ReadQueue.back() : nullptr);
    }
    if (next)
    {
        PlayTrack(next);
        return true;
    }
    // Reached at the end of the list or with an empty queue: the last track fades out and the list
    // counts as stopped.
    if (m_pCurrent)
        m_pCurrent->FadeOut(kCrossFadeSeconds);
    m_pCurrent = nullptr;
    m_bPlaying = false;
    return false;
}

bool sdpPlayList::Play()
{
    // Starts from a fresh queue, so a shuffled list gets a new order with each call.
    RebuildReadQueue();
    return !m_ReadQueue.empty() && PlayTrack(m_ReadQueue.front());
}

sdpSoundFile* sdpPlayList::FindTrack(const std::string& title) const
{
    // Searches the queue, not the track list, so a track added without queuing isn't found until
    // the queue is rebuilt. Titles match without regard to case, and the first in play order wins.
    for (sdpSoundFile* track : m_ReadQueue)
        if (track && SameText(track->GetTitle(), title))
            return track;
    return nullptr;
}

bool sdpPlayList::SelectTrack(const std::string& title)
{
    sdpSoundFile* track = FindTrack(title);
    return track && PlayTrack(track);
}

void sdpPlayList::FadeToTrack(const std::string& title, f32 seconds)
{
    sdpSoundFile* found = FindTrack(title);
    if (m_bPlaying && m_pCurrent)
        m_pCurrent->FadeOut(seconds);
    if (found)
        found->FadeIn(seconds);
    // An unknown title leaves no current track, so the call then simply fades out the music that
    // was playing.
    m_pCurrent = found;
}

bool sdpPlayList::Stop()
{
    if (!m_pCurrent && !m_bPlaying)
        return false;
    // The current track is kept, so NextTrack or PreviousTrack after a stop moves on from it and
    // not from the end of the queue.
    m_bPlaying = false;
    return m_pCurrent && m_pCurrent->Stop();
}

void sdpPlayList::Pause(std::string& out)
{
    if (!m_pCurrent || !m_bPlaying)
        return;
    if (m_pCurrent->Pause())
    {
        // Clearing the flag keeps Update from taking the silent, paused track for an ended one and
        // skipping it. The caller's string is written only when the pause went through.
        m_bPlaying = false;
        out = m_pCurrent->GetTitle();
    }
}

void sdpPlayList::Resume(std::string& out)
{
    if (!m_pCurrent)
        return;
    m_bPlaying = true;
    if (m_pCurrent->Resume())
        out = m_pCurrent->GetTitle();
}

void sdpPlayList::NextTrack(std::string& out)
{
    Advance(true);
    // The title is empty when the step ran off the end of the list.
    out = GetCurrentTitle();
}

void sdpPlayList::PreviousTrack(std::string& out)
{
    Advance(false);
    out = GetCurrentTitle();
}

void sdpPlayList::GetCurrentTrackName(std::string& out) const { out = GetCurrentTitle(); }

void sdpPlayList::Update()
{
    if (!m_bPlaying || !m_pCurrent)
        return;
    sdbSoundStreamManager* streams = Streams();
    // A missing stream manager isn't taken as the end of a track; otherwise the list would race
    // through its queue without sound.
    if (streams && !streams->IsSoundPlaying(m_pCurrent->GetTitle().c_str()))
        Advance(true);
}

std::string sdpPlayList::GetCurrentTitle() const { return m_pCurrent ? m_pCurrent->GetTitle() : std::string(); }

void sdpPlayList::GetTrackNames(std::string& out) const
{
    out.clear();
    for (size_t i = 0; i < m_Tracks.size(); ++i)
    {
        // The separator goes before each title but the first, so an untitled track still shows as
        // an empty field: "A;;C".
        if (i)
            out += ';';
        out += m_Tracks[i]->GetTitle();
    }
}

void sdpPlayList::GetPlayOrderNames(std::string& out) const
{
    out.clear();
    for (size_t i = 0; i < m_ReadQueue.size(); ++i)
    {
        if (!m_ReadQueue[i])
            continue;
        out += m_ReadQueue[i]->GetTitle();
        if (i + 1 < m_ReadQueue.size())
            out += ';';
    }
}

std::string sdpPlayList::GetTrackNames() const
{
    std::string out;
    GetTrackNames(out);
    return out;
}

std::string sdpPlayList::GetPlayOrderNames() const
{
    std::string out;
    GetPlayOrderNames(out);
    return out;
}
