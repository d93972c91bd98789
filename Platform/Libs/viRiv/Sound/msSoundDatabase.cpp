/*
 * Turns sections of sound description files into named elements and keeps playable instances of
 * them in a fixed array of slots. A handle joins a running counter with a slot index, so an old
 * handle stops matching once its slot is reused. AddNewSound finds the element, makes room by
 * priority, creates a 2D, 3D or stream instance and leaves it flagged as paused for PlaySound to
 * start. Update clears the instances that report their end and refreshes the attenuation of 3D
 * ones. Slots are emptied through ClearSound, which keeps the slot array, the stream table and the
 * playing count in step.
 */
#include "msSoundDatabase.h"

#include <algorithm>
#include <cstring>

#include "mmPnt.h"
#include "msSoundDatabaseElement.h"
#include "msSoundEngine.h"
#include "msSoundListener.h"
#include "msSoundWave2D.h"
#include "msSoundWave3D.h"
#include "msSoundWaveStream.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxINI.h"
#include "oxIniEditable.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// Shared by all databases of the process and kept in 0..65534, so the counter half of a handle
// never becomes 0xFFFF.
u16 s_u16HandleCounter = 0;

// Changes ASCII letters only, so keys do not depend on the locale: "Car_Horn" gives "CAR_HORN" and
// an accented byte stays as it is. Null gives an empty string.
std::string Upper(const char* text)
{
    std::string out = text ? text : "";
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return out;
}

bool EqualsNoCase(const std::string& a, const char* b) { return Upper(a.c_str()) == Upper(b); }

// Instances of the derived wave classes are deleted through the base pointer, so msSoundWave needs
// a virtual destructor.
void DeleteSound(msSoundWave* sound) { OX_DELETE(sound); }
} // namespace

u16 msSoundDatabase::GetHandleCounter() { return s_u16HandleCounter; }

// The modulo keeps the range that AddNewSound relies on: 65534 stays, 65535 becomes 0.
void msSoundDatabase::SetHandleCounter(u16 counter) { s_u16HandleCounter = (u16)(counter % 65535); }

// The playing count is -1 until Init sets it to 0.
msSoundDatabase::msSoundDatabase()
    : m_s32NbPlayingSounds(-1)
    , m_s32MemoryInUse(0)
    , m_s32MemoryPeak(0)
    , m_u8Volume2D(100)
    , m_u8Volume3D(100)
    , m_u8VolumeStream(100)
    , m_pListener(nullptr)
{
    std::fill(std::begin(m_apPlayingArea), std::end(m_apPlayingArea), nullptr);
    // All bits set marks a free stream slot; GetFreeStreamingOffset looks for entries that are not
    // valid handles.
    std::fill(std::begin(m_au32Streaming), std::end(m_au32Streaming), 0xFFFFFFFFu);
}

msSoundDatabase::~msSoundDatabase() { Clear(); }

// Elements report the size of their sample data here. The peak only rises: adding 300 and 200,
// removing 300 and adding 100 leaves 300 in use and a peak of 500.
void msSoundDatabase::AddMemory(s32 bytes)
{
    if (bytes <= 0)
        return;
    m_s32MemoryInUse += bytes;
    m_s32MemoryPeak = std::max(m_s32MemoryPeak, m_s32MemoryInUse);
}

void msSoundDatabase::RemoveMemory(s32 bytes)
{
    if (bytes > 0)
        m_s32MemoryInUse -= bytes;
}

// Drops whatever the database held before, so earlier handles and element pointers are dead
// afterwards, even when the new file cannot be loaded.
bool msSoundDatabase::Init(const char* path, bool preload, msSoundListener* _pSoundListener)
{
    OX_ASSERT_TEXT(_pSoundListener, "CORE", "_pSoundListener",
                   "Call msSoundEngine::LoadDataBase () before msSoundDatabase::Init()");
    m_pListener = _pSoundListener;
    Clear();
    // Has to follow Clear, because ClearSound counts down for each instance it removes.
    m_s32NbPlayingSounds = 0;
    oxINI ini;
    const bool bResult = ini.Init(path ? path : "", true, true);
    OX_ASSERT_TEXT(bResult, "CORE", "bResult", "msSoundDatabase::Init () : Cannot load file : %s", path ? path : "");
    if (!bResult)
        return false;
    LoadSections(ini, preload);
    return true;
}

// Enters the file's own sections first, then recurses into its included files, so an included
// section with the same name replaces the including file's one. A true preload flag is passed down
// to the whole subtree.
bool msSoundDatabase::LoadSections(oxINI& ini, bool preload)
{
    for (u32 i = 0; i < ini.GetNbSections(); ++i)
    {
        const std::string name = ini.GetSectionsName(i).c_str();
        // PRELOAD lists included files instead of describing a sound, so it must not become an
        // element.
        if (name.empty() || name[0] == '#' || EqualsNoCase(name, "PRELOAD"))
            continue;
        LoadSection_AddElement(ini, preload, name.c_str());
    }
    for (u32 i = 0; i < ini.GetNbIniIncluded(); ++i)
    {
        oxINI* included = ini.GetIni((s32)i);
        if (!included || !included->IsInitialized())
            continue;
        bool flag = preload;
        if (!flag)
        {
            // The PRELOAD section of the including file is searched for the included file's name.
            // Any value other than "0" preloads that file; a missing key leaves it unloaded until
            // needed.
            const oxString title = oxFileFunc::GetFileName(included->GetFileName());
            oxString value;
            flag = ini.Find("PRELOAD", title.c_str(), value) && !EqualsNoCase(value.c_str(), "0");
        }
        LoadSections(*included, flag);
    }
    return true;
}

// Takes ownership of the element. With duplicate names the last one entered is the one found by
// name.
void msSoundDatabase::EnterElement(const std::string& upperName, msSoundDatabaseElement* element)
{
    auto it = m_Elements.find(upperName);
    if (it != m_Elements.end())
    {
        // Instances may still point at the replaced element: it lives until Clear.
        m_Replaced.push_back(it->second);
        it->second = element;
    }
    else
        m_Elements.emplace(upperName, element);
}

bool msSoundDatabase::LoadSection_AddElement(oxINI& ini, bool preload, const char* _pszCurrentSection)
{
    OX_ASSERT_TEXT(_pszCurrentSection, "CORE", "_pszCurrentSection",
                   "msSoundDatabase::LoadSection_AddElement () : Invalid parameter");
    if (!_pszCurrentSection)
        return true;
    msSoundDatabaseElement* element = OX_NEW(35) msSoundDatabaseElement(this);
    element->LoadSection_ManageDefault(ini, _pszCurrentSection);
    if (preload)
    {
        // The extra reference belongs to the database: when the last instance lets go, the count
        // stops at 1 instead of 0 and the sample data stays in memory.
        element->Load();
        element->AddRef();
    }
    EnterElement(Upper(_pszCurrentSection), element);
    return true;
}

// Ignores case. The key is built in a member, so even a failed lookup changes the database. Null
// and empty names find nothing.
msSoundDatabaseElement* msSoundDatabase::FindElement(const char* name)
{
    m_strLookupKey = Upper(name);
    if (m_strLookupKey.empty())
        return nullptr;
    auto it = m_Elements.find(m_strLookupKey);
    return it == m_Elements.end() ? nullptr : it->second;
}

// Priority -1 takes the element's own priority. The result is an invalid handle when the name is
// unknown or no slot can be won.
msSoundHandle msSoundDatabase::AddNewSound(const char* name, s32 priority)
{
    msSoundDatabaseElement* element = FindElement(name);
    if (!element)
        return msSoundHandle();
    if (priority == -1)
        priority = element->GetVariables().s32Priority;
    // Must run before the free slot is searched, since it may evict the sound whose slot is then
    // reused. An unknown name returned earlier and so evicts nothing.
    if (!MakeRoomInPlayingArea(priority))
        return msSoundHandle();
    s_u16HandleCounter = (u16)((s_u16HandleCounter + 1) % 65535);
    const msSoundHandle handle(s_u16HandleCounter, GetFreeOffsetInPlayingArea());
    if (!handle.IsValid())
        return handle;
    msSoundWave* sound = LoadSound(handle, element);
    // The handle returned here has a counter and an offset, but its slot stays empty, so
    // IsValidHandle rejects it although IsValid on the handle passes.
    if (!sound)
        return handle;
    // ClearSound and IsValidHandle compare the handle stored in the instance, so it is set before
    // the instance enters its slot.
    sound->SetHandle(handle);
    sound->SetPaused(true);
    m_apPlayingArea[handle.GetOffset()] = sound;
    ++m_s32NbPlayingSounds;
    if (sound->GetVariables().bUse3D)
        static_cast<msSoundWave3D*>(sound)->SetDistances(element->GetVariables().uParam0.f32MinDistance,
                                                         element->GetVariables().uParam1.f32MaxDistance);
    return handle;
}

// Creates and prepares an instance without placing it; the caller takes ownership. Null means a
// forbidden flag pair, no free stream slot or a failed Init.
msSoundWave* msSoundDatabase::LoadSound(msSoundHandle handle, msSoundDatabaseElement* element)
{
    if (!element)
        return nullptr;
    const msSoundDBVariables& rtVariables = element->GetVariables();
    OX_ASSERT_TEXT(rtVariables.bUseStreaming != rtVariables.bUse3D || !rtVariables.bUse3D, "CORE",
                   "rtVariables.bUseStreaming != rtVariables.bUse3D",
                   "msSoundDatabase::LoadSound () : BOTH 3D & Streaming NOT YET ALLOWED");
    if (rtVariables.bUse3D && rtVariables.bUseStreaming)
        return nullptr;
    msSoundWave* sound = nullptr;
    s32 streamSlot = -1;
    if (rtVariables.bUse3D)
        sound = OX_NEW(35) msSoundWave3D;
    else if (rtVariables.bUseStreaming)
    {
        // Only reserved by index here. The table entry is written after Init succeeds, so a failed
        // stream leaves no entry behind.
        streamSlot = GetFreeStreamingOffset();
        if (streamSlot < 0)
            return nullptr;
        sound = OX_NEW(35) msSoundWaveStream;
    }
    else
        sound = OX_NEW(35) msSoundWave2D;
    if (!sound->Init(element))
    {
        sound->ReleaseHandle();
        DeleteSound(sound);
        return nullptr;
    }
    sound->Load();
    if (streamSlot >= 0)
        m_au32Streaming[streamSlot] = handle.u32Handle;
    // The volume setters reach only instances already in a slot, so a new one has to pick up the
    // current category volume itself.
    sound->SetCategoryVolume(rtVariables.bUse3D          ? m_u8Volume3D
                             : rtVariables.bUseStreaming ? m_u8VolumeStream
                                                         : m_u8Volume2D);
    return sound;
}

// Compares the whole handle, not just the slot. If slot 5 was filled with counter 7, then cleared
// and refilled with counter 8, the older handle fails here.
bool msSoundDatabase::IsValidHandle(msSoundHandle handle) const
{
    if (!handle.IsValid() || handle.GetOffset() >= D_MS_MAX_PLAYING_SOUNDS)
        return false;
    const msSoundWave* sound = m_apPlayingArea[handle.GetOffset()];
    return sound && sound->GetHandle() == handle;
}

// The pointer lasts until the instance is cleared, which Update or an eviction can do, so keep the
// handle rather than the pointer.
msSoundWave* msSoundDatabase::GetSound(msSoundHandle handle) const
{
    if (!IsValidHandle(handle))
        return nullptr;
    return m_apPlayingArea[handle.GetOffset()];
}

// True means that the handle named an instance; the outcome of Play itself is not reported.
bool msSoundDatabase::PlaySound(msSoundHandle handle)
{
    msSoundWave* sound = GetSound(handle);
    if (!sound)
        return false;
    sound->Play();
    return true;
}

// Returns false for stale or invalid handles and changes nothing, so clearing twice does no harm.
bool msSoundDatabase::ClearSound(msSoundHandle handle)
{
    if (!handle.IsValid())
        return false;
    msSoundWave* sound = GetSound(handle);
    if (!sound)
        return false;
    // Stream table indexes are unrelated to playing slots, so the entry is searched by its full
    // handle. Leaving it set would use up one of the stream slots for good.
    if (sound->GetVariables().bUseStreaming)
    {
        u32 i = 0;
        for (; i < D_MS_MAX_STREAMING_SOUNDS; ++i)
            if (m_au32Streaming[i] == handle.u32Handle)
                break;
        OX_ASSERT_TEXT(i != 32, "CORE", "i != 32",
                       "msSoundDatabase::ClearSound () : Handle NOT FOUND in streaming array");
        if (i < D_MS_MAX_STREAMING_SOUNDS)
            m_au32Streaming[i] = 0xFFFFFFFFu;
    }
    sound->ReleaseHandle();
    DeleteSound(sound);
    m_apPlayingArea[handle.GetOffset()] = nullptr;
    --m_s32NbPlayingSounds;
    OX_ASSERT_TEXT(m_s32NbPlayingSounds >= 0, "CORE", "m_s32NbPlayingSounds >= 0",
                   "msSoundDatabase::ClearSound () : invalid number of playing sounds");
    return true;
}

// Category -1 selects every instance. ClearSound empties just the current slot, so clearing during
// the walk skips nothing.
void msSoundDatabase::ClearSoundsByCategory(s32 category)
{
    for (u32 i = 0; i < D_MS_MAX_PLAYING_SOUNDS; ++i)
    {
        msSoundWave* sound = m_apPlayingArea[i];
        if (sound && (category == -1 || sound->GetVariables().s32Category == category))
            ClearSound(sound->GetHandle());
    }
}

// Acts on playing instances when pausing and on paused ones when resuming; an instance in neither
// state is left alone. Category -1 selects all.
void msSoundDatabase::PauseSoundsByCategory(bool pause, s32 category)
{
    for (u32 i = 0; i < D_MS_MAX_PLAYING_SOUNDS; ++i)
    {
        msSoundWave* sound = m_apPlayingArea[i];
        if (!sound || (category != -1 && sound->GetVariables().s32Category != category))
            continue;
        if (pause && sound->IsPlaying())
            sound->Pause();
        else if (!pause && sound->IsPaused())
            sound->Resume();
    }
}

// Instances go first because they may still point at elements, including the replaced ones.
// Element pointers handed out earlier dangle after this.
void msSoundDatabase::Clear()
{
    ClearSoundsByCategory(-1);
    for (auto& entry : m_Elements)
        OX_DELETE(entry.second);
    m_Elements.clear();
    for (msSoundDatabaseElement* element : m_Replaced)
        OX_DELETE(element);
    m_Replaced.clear();
}

void msSoundDatabase::Update(f32 elapsedSeconds)
{
    // Without a listener, distances are measured from the origin.
    f32 listener[3] = {0.0f, 0.0f, 0.0f};
    if (m_pListener)
        m_pListener->GetPosition(listener);
    const P3f listenerPosition(listener[0], listener[1], listener[2]);
    for (u32 i = 0; i < D_MS_MAX_PLAYING_SOUNDS; ++i)
    {
        msSoundWave* sound = m_apPlayingArea[i];
        if (!sound)
            continue;
        // A true result means the instance has ended. It is deleted by ClearSound, so the 3D work
        // has to stay in the else branch.
        if (sound->Update(elapsedSeconds))
            ClearSound(sound->GetHandle());
        else if (sound->GetVariables().bUse3D)
        {
            msSoundWave3D* sound3D = static_cast<msSoundWave3D*>(sound);
            sound3D->UpdatePriority(listenerPosition);
            ApplyDistanceAttenuation(sound3D);
        }
    }
}

// Full volume up to the minimum distance, silence beyond the maximum and a squared fall-off
// between them. With 10 and 110, a distance of 60 gives f = 0.5 and a factor of 0.25.
void msSoundDatabase::ApplyDistanceAttenuation(msSoundWave3D* sound)
{
    f32 minDistance = 0.0f, maxDistance = 0.0f;
    sound->GetDistances(minDistance, maxDistance);
    P3f position;
    sound->GetPosition(position.x, position.y, position.z);
    f32 listener[3] = {0.0f, 0.0f, 0.0f};
    if (m_pListener)
        m_pListener->GetPosition(listener);
    const f32 d = P3f::Distance(P3f(listener[0], listener[1], listener[2]), position);
    f32 factor;
    if (d > maxDistance)
        factor = 0.0f;
    else if (d <= minDistance)
        factor = 1.0f;
    else if (maxDistance == minDistance)
        factor = 0.0f;
    else
    {
        // Here the distance lies above the minimum and not above the maximum, so the divisor is
        // positive and f stays within 0 and 1.
        const f32 f = 1.0f - (d - minDistance) / (maxDistance - minDistance);
        factor = f * f;
    }
    sound->SetAttenuation(factor);
}

// Stored for later instances and passed to the current ones. 2D means that neither the 3D nor the
// streaming flag is set.
void msSoundDatabase::Set2DVolume(u8 volume)
{
    m_u8Volume2D = volume;
    for (msSoundWave* sound : m_apPlayingArea)
        if (sound && !sound->GetVariables().bUse3D && !sound->GetVariables().bUseStreaming)
            sound->SetCategoryVolume(volume);
}

void msSoundDatabase::Set3DVolume(u8 volume)
{
    m_u8Volume3D = volume;
    for (msSoundWave* sound : m_apPlayingArea)
        if (sound && sound->GetVariables().bUse3D)
            sound->SetCategoryVolume(volume);
}

void msSoundDatabase::SetStreamVolume(u8 volume)
{
    m_u8VolumeStream = volume;
    for (msSoundWave* sound : m_apPlayingArea)
        if (sound && sound->GetVariables().bUseStreaming)
            sound->SetCategoryVolume(volume);
}

// Gives the lowest empty slot, or 0xFFFF when there is none, which AddNewSound catches by testing
// the handle.
u16 msSoundDatabase::GetFreeOffsetInPlayingArea()
{
    u32 i = 0;
    for (; i < D_MS_MAX_PLAYING_SOUNDS; ++i)
        if (!m_apPlayingArea[i])
            break;
    OX_ASSERT_TEXT(i != 200, "CORE", "i != 200",
                   "msSoundDatabase::GetFreeOffsetInPlayingArea () : Playing list array full, MUST INCREASE "
                   "D_MS_MAX_PLAYING_SOUNDS");
    return i < D_MS_MAX_PLAYING_SOUNDS ? (u16)i : (u16)0xFFFF;
}

s32 msSoundDatabase::GetFreeStreamingOffset() const
{
    for (u32 i = 0; i < D_MS_MAX_STREAMING_SOUNDS; ++i)
        if (!msSoundHandle(m_au32Streaming[i]).IsValid())
            return (s32)i;
    return -1;
}

// With all slots taken, evicts the instance of lowest priority, but only if it is strictly below
// the new one. If the lowest is 40, a new sound of 40 is refused and one of 41 gets in. Among
// equals the lowest slot goes.
bool msSoundDatabase::MakeRoomInPlayingArea(s32 priority)
{
    if (m_s32NbPlayingSounds < D_MS_MAX_PLAYING_SOUNDS)
        return true;
    // One above the highest regular priority of 100, so even a sound at 100 becomes a candidate.
    s32 lowest = 101;
    msSoundWave* candidate = nullptr;
    for (msSoundWave* sound : m_apPlayingArea)
    {
        if (sound && sound->GetPriority() < lowest)
        {
            lowest = sound->GetPriority();
            candidate = sound;
        }
    }
    if (!candidate || lowest >= priority)
        return false;
    ClearSound(candidate->GetHandle());
    return true;
}

// A name that already exists keeps its element, and fileName and kind are then ignored. Either way
// a new instance is requested with the element's own priority.
msSoundHandle msSoundDatabase::AddSound(const char* name, const char* fileName, msESoundKind kind)
{
    const std::string upper = Upper(name);
    if (m_Elements.find(upper) == m_Elements.end())
    {
        msSoundDatabaseElement* element = OX_NEW(35) msSoundDatabaseElement(this);
        if (kind == msESoundKind_3D)
            element->Set3DDescription(name, fileName);
        else if (kind == msESoundKind_STREAM)
            element->SetStreamDescription(name, fileName);
        else
            element->SetDescription(name, fileName);
        EnterElement(upper, element);
    }
    return AddNewSound(upper.c_str(), -1);
}

// The argument is first tried as a sound name. Otherwise the file title becomes the name, so a
// second path with the same title gets the element already there.
msSoundDatabaseElement* msSoundDatabase::AddSoundFromFile(const char* path)
{
    if (msSoundDatabaseElement* element = FindElement(path))
        return element;
    const oxString title = oxFileFunc::GetFileTitle(path ? path : "");
    Add2DSound(title.c_str(), path);
    return FindElement(title.c_str());
}

bool msSoundDatabase::SaveDataBase(const char* path)
{
    if (!path || !*path)
        return false;
    if (!oxFileFunc::ExistsOnDisk(path))
    {
        if (oxFileFunc::ExistsOnDisk("SoundDB.ini"))
        {
            oxFileFunc::CopyFile(path, "SoundDB.ini");
            oxFileFunc::SetWritable(path, true);
        }
        else
        {
            // Creates an empty file so that the ini object below has something to open.
            oxFile file;
            if (file.Open(path, "wb"))
                file.Close();
        }
    }
    oxIniEditable ini;
    if (!ini.Init(path, true, true))
        return false;
    // Writes only elements reachable by name. The keys left out hold the value that
    // LoadSection_ManageDefault assumes for an absent key, such as -1 for CATEGORY or 0 for LOOP.
    for (const auto& entry : m_Elements)
    {
        const msSoundDatabaseElement* element = entry.second;
        OX_ASSERT_TEXT(!element->GetName().empty(), "CORE", "!SectionName.empty()", "Bad section name");
        const std::string section = Upper(element->GetName().c_str());
        const msSoundDBVariables& v = element->GetVariables();
        ini.SetString(section.c_str(), "FILENAME", element->GetFileName().c_str());
        if (v.s32UserParam != -1)
            ini.SetS32(section.c_str(), "USER_PARAM", v.s32UserParam);
        ini.SetS32(section.c_str(), "PRIORITY", v.s32Priority);
        if (v.s32StartDelay != -1)
            ini.SetS32(section.c_str(), "START_DELAY", v.s32StartDelay);
        if (v.s32Category != -1)
            ini.SetS32(section.c_str(), "CATEGORY", v.s32Category);
        ini.SetS32(section.c_str(), "USE_STREAMING", v.bUseStreaming ? 1 : 0);
        ini.SetS32(section.c_str(), "USE_3D", v.bUse3D ? 1 : 0);
        if (v.bLoop)
            ini.SetS32(section.c_str(), "LOOP", 1);
        if (v.bKeepInMemory)
            ini.SetS32(section.c_str(), "KEEP_IN_MEMORY", 1);
        ini.SetS32(section.c_str(), "VOLUME", v.u8Volume);
        if (v.bUse3D)
        {
            ini.SetF32(section.c_str(), "3D_MIN_DISTANCE", v.uParam0.f32MinDistance);
            ini.SetF32(section.c_str(), "3D_MAX_DISTANCE", v.uParam1.f32MaxDistance);
        }
    }
    if (!ini.Save(false))
    {
        OX_ERROR("SOUND", "Unable to save '%s'.\nFile is write-protected", ini.GetFileName().c_str());
        return false;
    }
    return true;
}
