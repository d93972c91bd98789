/*
 * Wraps one database sound behind a handle and asks the engine's database for the wave on every
 * call, so no wave pointer is kept between calls. Creation picks the instance and its base volume,
 * the playback calls act on it, and Release stops it and gives the slot back. Once the handle is
 * dead the playback calls quietly do nothing. The 2D and 3D forms differ only in the kind they let
 * through.
 */
#include "sdbSoundObject.h"

#include "msSoundDatabase.h"
#include "msSoundDatabaseElement.h"
#include "msSoundEngine.h"
#include "msSoundWave.h"
#include "oxLog.h"

namespace
{
// The kernel test comes before GetInstance, so null here stands for "no engine" and callers must
// check it.
msSoundDatabase* Database()
{
    if (!msSoundEngine::IsKernelInitialized())
        return nullptr;
    return msSoundEngine::GetInstance()->GetDataBase();
}
} // namespace

sdbSoundObject::sdbSoundObject() = default;

sdbSoundObject::~sdbSoundObject() { Release(); }

bool sdbSoundObject::IsLive() const
{
    msSoundDatabase* db = Database();
    // The handle is validated before it is used for a lookup.
    return db && db->IsValidHandle(m_tHandle) && db->GetSound(m_tHandle);
}

bool sdbSoundObject::IsPlaying() const { return IsLive() && Database()->GetSound(m_tHandle)->IsPlaying(); }

bool sdbSoundObject::CreateOfKind(const char* name, bool wants3D)
{
    m_sName = name ? name : "";
    m_uVolume = 100;
    msSoundDatabase* db = Database();
    if (m_sName.empty() || !db)
        return false;
    m_tHandle = db->AddNewSound(m_sName.c_str(), -1);
    if (msSoundWave* sound = db->GetSound(m_tHandle))
    {
        if (msSoundDatabaseElement* element = db->FindElement(m_sName.c_str()))
            m_uVolume = element->GetVariables().u8Volume;
        // The kind is known only from a created instance, so a sound of the wrong kind is made
        // first and then given back.
        if (sound->GetVariables().bUse3D != wants3D)
        {
            if (wants3D)
                OX_ERROR("SOUNDBASE", "Sound 3D <%s> is tagged 2D... invalid usage.", m_sName.c_str());
            else
                OX_ERROR("SOUNDBASE", "Sound 2D <%s> is tagged 3D... invalid usage.", m_sName.c_str());
            // Forgetting the handle alone would leave the instance in the playing area.
            db->ClearSound(m_tHandle);
            m_tHandle = msSoundHandle();
        }
    }
    else
    {
        OX_ERROR("SOUNDBASE", wants3D ? "Failed to create sound3D <%s> " : "Failed to create sound2D <%s> ",
                 m_sName.c_str());
        m_tHandle = msSoundHandle();
    }
    return db->IsValidHandle(m_tHandle);
}

bool sdbSoundObject::Create(const char* name) { return CreateOfKind(name, false); }

bool sdbSound3DObject::Create(const char* name) { return CreateOfKind(name, true); }

bool sdbSoundObject::Release()
{
    Stop();
    // A paused or stopped instance would otherwise hold its slot for ever.
    if (IsLive())
        Database()->ClearSound(m_tHandle);
    m_tHandle = msSoundHandle();
    m_sName.clear();
    return true;
}

void sdbSoundObject::SetVolume(u8 percent)
{
    // Scales the database volume: 80 at 50 percent plays at 40. m_uVolume itself stays 80, so
    // repeated calls do not compound.
    if (IsLive())
        Database()->GetSound(m_tHandle)->SetVolume(static_cast<u8>(m_uVolume * percent / 100));
}

u8 sdbSoundObject::GetVolume() { return m_uVolume; }

void sdbSoundObject::Play()
{
    if (IsLive() && !IsPlaying())
        Database()->GetSound(m_tHandle)->Play();
}

void sdbSoundObject::Pause()
{
    if (IsPlaying())
        Database()->GetSound(m_tHandle)->Pause();
}

void sdbSoundObject::Resume()
{
    if (IsLive() && !IsPlaying())
        Database()->GetSound(m_tHandle)->Resume();
}

void sdbSoundObject::Stop()
{
    if (IsPlaying())
        Database()->GetSound(m_tHandle)->Stop();
}

const std::string& sdbSoundObject::GetName() { return m_sName; }

// Only a playing sound fades; 1.5 seconds becomes a ramp of 1500 ms.
void sdbSoundObject::Fade(f32 seconds, bool fadeIn)
{
    if (!IsPlaying())
        return;
    const s32 ms = static_cast<s32>(seconds * 1000.0f);
    msSoundWave* sound = Database()->GetSound(m_tHandle);
    if (fadeIn)
        sound->FadeIn(ms);
    else
        sound->FadeOut(ms);
}
