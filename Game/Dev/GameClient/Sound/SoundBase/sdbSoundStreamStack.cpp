/*
 * Keeps the tracks of one channel in a list with the newest at index 0, each entry owning one
 * engine instance through its handle. Play and PlayFadeIn insert in front and leave older tracks
 * running, so a cross-fade is a FadeOut of the old track plus a PlayFadeIn of the new one. FadeOut
 * only marks entries and starts the ramp; Update has to be called regularly to remove them once
 * they are silent. Entries leave the list through Remove, which also frees the database slot.
 */
#include "sdbSoundStreamStack.h"

#include <strings.h>

#include "msSoundDatabase.h"
#include "msSoundEngine.h"
#include "msSoundWave.h"

namespace
{
msSoundDatabase* SoundStreamStackDatabase()
{
    if (!msSoundEngine::IsKernelInitialized())
        return nullptr;
    return msSoundEngine::GetInstance()->GetDataBase();
}

// Null when there is no database or when it holds no sound for the handle; the rest of the code
// reads this as an ended or failed track.
msSoundWave* SoundOf(const sdbSoundStreamEntry& entry)
{
    msSoundDatabase* db = SoundStreamStackDatabase();
    return db ? db->GetSound(entry.m_tHandle) : nullptr;
}

// Ignores case and treats a null name as empty.
bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b ? b : "") == 0; }

s32 Milliseconds(f32 seconds) { return static_cast<s32>(seconds * 1000.0f); }
} // namespace

sdbSoundStreamEntry::sdbSoundStreamEntry() = default;
sdbSoundStreamEntry::~sdbSoundStreamEntry() = default;

sdbSoundStreamStack::sdbSoundStreamStack() = default;

sdbSoundStreamStack::~sdbSoundStreamStack()
{
    // Taking entries from the back spares the vector from shifting the others.
    while (!m_Entries.empty())
        Remove(m_Entries.size() - 1);
}

void sdbSoundStreamStack::Remove(size_t index)
{
    // A stopped stream would stay paused in its slot for ever: give the slot back.
    sdbSoundStreamEntry& entry = *m_Entries[index];
    // The slot is cleared only while the database still finds a sound for the handle.
    if (msSoundDatabase* db = SoundStreamStackDatabase())
        if (db->GetSound(entry.m_tHandle))
            db->ClearSound(entry.m_tHandle);
    entry.m_tHandle = msSoundHandle();
    // Deletes the entry, so references to it are dead after this and later indices move down by
    // one.
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(index));
}

sdbSoundStreamEntry* sdbSoundStreamStack::AddInFront(const char* name)
{
    if (!SoundStreamStackDatabase())
        return nullptr;
    auto entry = std::make_unique<sdbSoundStreamEntry>();
    entry->m_sName = name ? name : "";
    entry->m_tHandle = msSoundEngine::GetInstance()->LoadSound(entry->m_sName.c_str(), -1);
    // The entry goes in even when loading gave no sound. It then names the current track until
    // another is put in front, after which Update can drop it.
    m_Entries.insert(m_Entries.begin(), std::move(entry));
    return m_Entries.front().get();
}

bool sdbSoundStreamStack::Play(const char* name)
{
    sdbSoundStreamEntry* entry = AddInFront(name);
    msSoundWave* sound = entry ? SoundOf(*entry) : nullptr;
    if (!sound)
        return false;
    // A new track starts at the channel level, not at a level set earlier for another track.
    sound->SetVolume(static_cast<u8>(m_iVolume));
    return sound->Play();
}

bool sdbSoundStreamStack::PlayFadeIn(const char* name, f32 seconds)
{
    sdbSoundStreamEntry* entry = AddInFront(name);
    msSoundWave* sound = entry ? SoundOf(*entry) : nullptr;
    if (!sound)
        return false;
    sound->SetVolume(static_cast<u8>(m_iVolume));
    // Play is skipped if the sound is already running; the fade begins only on a playing sound.
    if (!sound->IsPlaying() && !sound->Play())
        return false;
    sound->FadeIn(Milliseconds(seconds));
    return true;
}

void sdbSoundStreamStack::FadeOut(const char* name, f32 seconds)
{
    if (!SoundStreamStackDatabase())
        return;
    const bool all = !name || !*name;
    for (auto& entry : m_Entries)
    {
        // Entries already fading are passed over, so a repeated call does not restart their ramp.
        if (entry->m_iState == sdbSoundStreamEntry::E_STATE_FADING_OUT || !(all || SameName(entry->m_sName, name)))
            continue;
        entry->m_iFadeTime = Milliseconds(seconds);
        entry->m_iState = sdbSoundStreamEntry::E_STATE_FADING_OUT;
        if (msSoundWave* sound = SoundOf(*entry))
            sound->FadeOut(entry->m_iFadeTime);
    }
}

void sdbSoundStreamStack::Update()
{
    if (!SoundStreamStackDatabase())
        return;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const sdbSoundStreamEntry& entry = *m_Entries[i];
        msSoundWave* sound = SoundOf(entry);
        // The state test protects a track that is quiet for another reason, such as one at the
        // start of a fade-in.
        if (sound && entry.m_iState == sdbSoundStreamEntry::E_STATE_FADING_OUT && sound->GetRampLevel() < 0.01f)
        {
            sound->Stop();
            Remove(i);
            // Remove has deleted the entry and shifted the indices, so the loop must end here;
            // another silent track waits for the next call.
            break;
        }
    }
    // Ended entries would pile up (a looping list of missing files adds one a frame):
    // drop the oldest ended one, never the newest, which names the current track.
    for (size_t i = m_Entries.size(); i-- > 1;)
    {
        // Indices run from the back down to 1: with three entries, 2 and then 1 are looked at. An
        // empty or single-entry list is not visited.
        if (!SoundOf(*m_Entries[i]))
        {
            Remove(i);
            break;
        }
    }
}

void sdbSoundStreamStack::Stop(const char* name)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (!SameName(m_Entries[i]->m_sName, name))
            continue;
        // A match whose sound has ended is passed over, so the search goes on to an older track of
        // the same name. At most one track is stopped.
        if (msSoundWave* sound = SoundOf(*m_Entries[i]))
        {
            sound->Stop();
            Remove(i);
            return;
        }
    }
}

void sdbSoundStreamStack::StopAll()
{
    // Silences the tracks first, then frees the entries, including those whose sound has already
    // ended.
    for (auto& entry : m_Entries)
        if (msSoundWave* sound = SoundOf(*entry))
            sound->Stop();
    while (!m_Entries.empty())
        Remove(m_Entries.size() - 1);
}

bool sdbSoundStreamStack::IsPlaying(const char* name) const
{
    msSoundDatabase* db = SoundStreamStackDatabase();
    if (!db)
        return false;
    // Needs a matching name, a handle that is still valid and an engine that reports it playing,
    // since an entry can outlive its sound.
    for (const auto& entry : m_Entries)
        if (SameName(entry->m_sName, name) && db->IsValidHandle(entry->m_tHandle) && db->GetSound(entry->m_tHandle) &&
            msSoundEngine::GetInstance()->IsPlaying(entry->m_tHandle))
            return true;
    return false;
}

void sdbSoundStreamStack::Pause()
{
    for (auto& entry : m_Entries)
        if (msSoundWave* sound = SoundOf(*entry))
            sound->Pause();
}

void sdbSoundStreamStack::Resume()
{
    for (auto& entry : m_Entries)
        if (msSoundWave* sound = SoundOf(*entry))
            sound->Resume();
}

void sdbSoundStreamStack::SetVolume(s8 volume)
{
    for (auto& entry : m_Entries)
    {
        msSoundWave* sound = SoundOf(*entry);
        // An ended track has no level to rescale.
        if (!sound)
            continue;
        // Levels set per track keep their ratio to the channel.
        if (m_iVolume == 0)
            sound->SetVolume(static_cast<u8>(volume));
        else
            sound->SetVolume(
                static_cast<u8>(static_cast<s32>(static_cast<f32>(sound->GetVolume()) / m_iVolume * volume)));
    }
    // Stored last because the loop divides by the old level. For a track at 40 on a channel at 80,
    // a new level of 50 gives 40 / 80 * 50 = 25.
    m_iVolume = volume;
}

void sdbSoundStreamStack::SetTrackVolume(const char* name, s32 percent)
{
    // With an empty name the newest track that still has a sound is taken.
    const bool any = !name || !*name;
    for (auto& entry : m_Entries)
    {
        if (!(any || SameName(entry->m_sName, name)))
            continue;
        if (msSoundWave* sound = SoundOf(*entry))
        {
            // The percentage is relative to the channel: 50 on a channel at 80 gives 40. Only the
            // first match with a sound is changed.
            sound->SetVolume(static_cast<u8>(m_iVolume * percent / 100));
            return;
        }
    }
}
