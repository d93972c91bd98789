/*
 * Starts and stops the Miles audio library and passes sound requests on to one database. Init
 * opens the digital driver and creates the listener, after which LoadDataBase can create the
 * database and sounds can be requested by name. Handles come from the database and are resolved
 * there on each call. Update moves the listener before the sounds, and Shutdown releases
 * everything in reverse dependence on the driver.
 */
#include "msSoundEngine.h"

#include <algorithm>

#include "oxLog.h"
#include "msSoundDatabase.h"
#include "msSoundListener.h"
#include "msSoundWave.h"
#include "oxINI.h"
#include "oxMem.h"
#include "tfMiles.h"

namespace
{
// The engine constructed last; it backs the static accessors.
msSoundEngine* s_pInstance = nullptr;
// Copy of the open driver for static access; it is null while no driver is open.
HDIGDRIVER s_hDriver = nullptr;
} // namespace

// Only asserts and does not return, so the callers still test the database pointer themselves.
#define MS_KERNEL_CHECK(function)                                           \
    OX_ASSERT_TEXT(IsKernelInitialized(), "CORE", "IsKernelInitialized ()", \
                   "msSoundEngine::" function " () : Kernel NOT INITIALIZED")

msSoundEngine::msSoundEngine()
    : m_bKernelInitialized(false)
    , m_hDigitalDriver(nullptr)
    , m_bPreference(false)
    , m_poDataBase(nullptr)
    , m_pSoundListener(nullptr)
    , m_u8MasterVolume(100)
{
    // Comes first, before the engine creates any sound object or starts the library.
    oxMem::SetupSoundAllocators();
    s_pInstance = this;
}

msSoundEngine::~msSoundEngine()
{
    Shutdown();
    // A newer engine may have taken over the static pointer, and destroying an older one must not
    // clear it.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

msSoundEngine* msSoundEngine::GetInstance() { return s_pInstance; }

bool msSoundEngine::IsKernelInitialized() { return s_pInstance && s_pInstance->m_bKernelInitialized; }

HDIGDRIVER msSoundEngine::GetDigitalDriver() { return s_hDriver; }

// Success needs both the library start and an open driver. If either fails, the library is shut
// down again and the engine stays uninitialized, so Init can be called again.
bool msSoundEngine::Init(const msSoundEngineInitParams& params)
{
    OX_ASSERT_TEXT(m_bKernelInitialized == false, "CORE", "m_bKernelInitialized == false",
                   "msSoundEngine::Init () : Sound engine already initialized");
    // Starting again over a running kernel would leak its database, listener and driver.
    if (m_bKernelInitialized)
        Shutdown();
    // Miles looks for its redistributable files there during startup, so the directory has to be
    // set first.
    AIL_set_redist_directory(params.strRedistDirectory.c_str());
    if (AIL_startup() == 1)
    {
        m_bPreference = params.bPreference;
        AIL_set_preference(15, m_bPreference ? 1 : 0);
        HDIGDRIVER driver =
            AIL_open_digital_driver(params.u32OutputRate, params.s32OutputBits, DIG_F_USE_SPEAKER_CONFIG, 1);
        if (driver)
        {
            m_hDigitalDriver = driver;
            s_hDriver = driver;
            m_bKernelInitialized = true;
            return InitListener();
        }
    }
    AIL_shutdown();
    m_bKernelInitialized = false;
    return false;
}

void msSoundEngine::DestroyListener()
{
    OX_DELETE(m_pSoundListener);
    m_pSoundListener = nullptr;
}

// Replaces any listener that is left over. Needs the driver to be open, as its handle goes to the
// new listener.
bool msSoundEngine::InitListener()
{
    OX_ASSERT_TEXT(!m_pSoundListener, "CORE", "!m_pSoundListener",
                   "msSoundEngine::InitListener () : Object already exist");
    DestroyListener();
    m_pSoundListener = OX_NEW(35) msSoundListener(m_hDigitalDriver);
    // An existing database would otherwise keep pointing at the deleted listener.
    if (m_poDataBase)
        m_poDataBase->SetListener(m_pSoundListener);
    return true;
}

msSoundListener* msSoundEngine::GetSoundListener()
{
    OX_ASSERT_TEXT(m_pSoundListener, "CORE", "m_pSoundListener",
                   "msSoundEngine::GetSoundListener () : Object doesn't exist");
    return m_pSoundListener;
}

// The first call creates the database; later calls add their sections to it and leave playing
// sounds alone. If the first file fails to load, the empty database remains and the next call adds
// to it.
bool msSoundEngine::LoadDataBase(const char* path, bool preload)
{
    if (!m_bKernelInitialized)
        return false;
    bool result = true;
    if (!m_poDataBase)
    {
        m_poDataBase = OX_NEW(35) msSoundDatabase;
        result = m_poDataBase->Init(path, preload, m_pSoundListener);
    }
    else
    {
        oxINI ini;
        const bool bResult = ini.Init(path ? path : "", true, true);
        OX_ASSERT_TEXT(bResult, "CORE", "bResult", "msSoundEngine::LoadDataBase () : Cannot load file : %s",
                       path ? path : "");
        if (!bResult)
            return false;
        m_poDataBase->LoadSections(ini, preload);
    }
    OX_ASSERT_TEXT(GetDataBase(), "CORE", "GetDataBase ()",
                   "msSoundEngine::LoadDataBase () : Database object NOT ALLOCATED");
    return result;
}

// Asserts when nothing is loaded but still returns the null pointer, so callers check the result.
msSoundDatabase* msSoundEngine::GetDataBase()
{
    OX_ASSERT_TEXT(m_poDataBase, "CORE", "m_poDataBase", "msSoundEngine::GetDataBase () : DATABASE NOT LOADED");
    return m_poDataBase;
}

// Reserves a slot without starting the sound; priority -1 uses the one from the description.
msSoundHandle msSoundEngine::LoadSound(const char* name, s32 priority)
{
    MS_KERNEL_CHECK("LoadSound");
    msSoundDatabase* db = GetDataBase();
    if (!db)
        return msSoundHandle();
    return db->AddNewSound(name, priority);
}

bool msSoundEngine::PlaySound(msSoundHandle handle)
{
    MS_KERNEL_CHECK("PlaySound");
    msSoundDatabase* db = GetDataBase();
    if (!db)
        return false;
    const bool bResult = db->PlaySound(handle);
    OX_ASSERT_TEXT(bResult, "CORE", "bResult", "msSoundEngine::PlaySound () : Playing Error");
    return bResult;
}

// Loads and starts in one step. The handle is returned even if starting failed, so use
// IsValidHandle to learn whether it names an instance.
msSoundHandle msSoundEngine::PlaySound(const char* name)
{
    MS_KERNEL_CHECK("PlaySound");
    const msSoundHandle handle = LoadSound(name, -1);
    if (handle.IsValid() && m_poDataBase)
    {
        const bool bResult = m_poDataBase->PlaySound(handle);
        OX_ASSERT_TEXT(bResult, "CORE", "bResult", "msSoundEngine::LoadSound () : Playing Error");
    }
    return handle;
}

// True even when the handle names nothing, since the sound is then already stopped.
bool msSoundEngine::StopSound(msSoundHandle handle)
{
    MS_KERNEL_CHECK("StopSound");
    if (msSoundDatabase* db = GetDataBase())
        db->ClearSound(handle);
    return true;
}

msSoundWave* msSoundEngine::GetSound(msSoundHandle handle)
{
    MS_KERNEL_CHECK("GetSound");
    msSoundDatabase* db = GetDataBase();
    return db ? db->GetSound(handle) : nullptr;
}

// A sound still waiting for its start delay counts as playing, so callers do not take it for
// finished.
bool msSoundEngine::IsPlaying(msSoundHandle handle)
{
    MS_KERNEL_CHECK("IsPlaying");
    msSoundDatabase* db = GetDataBase();
    msSoundWave* sound = db ? db->GetSound(handle) : nullptr;
    // A handle that names nothing is not playing.
    return sound && (sound->IsPlaying() || sound->IsStartDelayCounting());
}

bool msSoundEngine::IsValidHandle(msSoundHandle handle) { return m_poDataBase && m_poDataBase->IsValidHandle(handle); }

// The stored value stays as given while the driver gets a factor: 50 gives 0.5, and 150 is stored
// as 150 but sent as 1.0.
void msSoundEngine::SetMasterVolume(u8 volume)
{
    m_u8MasterVolume = volume;
    // Levels are linear factors: a value above 100 stays full volume.
    AIL_set_digital_master_volume_level(m_hDigitalDriver, std::clamp(volume * 0.01f, 0.0f, 1.0f));
}

// The three category setters need a loaded database; without one the value is not remembered.
void msSoundEngine::Set2DVolume(u8 volume)
{
    if (msSoundDatabase* db = GetDataBase())
        db->Set2DVolume(volume);
}

void msSoundEngine::Set3DVolume(u8 volume)
{
    if (msSoundDatabase* db = GetDataBase())
        db->Set3DVolume(volume);
}

void msSoundEngine::SetStreamVolume(u8 volume)
{
    if (msSoundDatabase* db = GetDataBase())
        db->SetStreamVolume(volume);
}

// Without a database the category getters report 100, the level a new database starts with.
u8 msSoundEngine::Get2DVolume()
{
    msSoundDatabase* db = GetDataBase();
    return db ? db->Get2DVolume() : 100;
}

u8 msSoundEngine::Get3DVolume()
{
    msSoundDatabase* db = GetDataBase();
    return db ? db->Get3DVolume() : 100;
}

u8 msSoundEngine::GetStreamVolume()
{
    msSoundDatabase* db = GetDataBase();
    return db ? db->GetStreamVolume() : 100;
}

// The listener moves first, so that the distances computed by the database use its position of
// this frame.
void msSoundEngine::Update(f32 elapsedSeconds)
{
    if (s_pInstance && s_pInstance->m_pSoundListener)
        s_pInstance->m_pSoundListener->Update(elapsedSeconds);
    if (m_poDataBase)
        m_poDataBase->Update(elapsedSeconds);
}

// Does nothing if the kernel is not running, so an explicit call followed by the destructor is
// fine.
void msSoundEngine::Shutdown()
{
    if (!m_bKernelInitialized)
        return;
    DestroyListener();
    if (m_poDataBase)
    {
        // Deleting the database clears its instances, which must happen while the library is still
        // running.
        OX_DELETE(m_poDataBase);
        m_poDataBase = nullptr;
    }
    AIL_shutdown();
    m_hDigitalDriver = nullptr;
    if (s_hDriver)
        s_hDriver = nullptr;
    m_bKernelInitialized = false;
}
