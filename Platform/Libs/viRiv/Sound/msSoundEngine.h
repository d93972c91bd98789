/*
 * Callers load a database of named sounds through the class here, then start, stop and query
 * sounds by handle. A handle is a plain value, and GetSound turns it into the msSoundWave behind
 * it for as long as that instance lives. The wave classes fetch the driver through the static
 * GetDigitalDriver when they open a sample or stream, so the engine has to be started before
 * instances are created.
 */
#pragma once
// Entry of the sound layer: starts the sound library, owns the sound database and the
// 3D listener, keeps the master volume and drives the per-frame update.
#include <string>

#include "msSoundHandle.h"
#include "oxTypes.h"
#include "tfMilesTypes.h"

class msSoundDatabase;
class msSoundListener;
class msSoundWave;

struct msSoundEngineInitParams
{
    s32 s32Unused = -1;
    u32 u32OutputRate = 0xFFFFFFFFu; // Hz
    s32 s32OutputBits = -1;
    std::string strUnused;
    std::string strRedistDirectory;
    bool bUnusedFlag = true;
    bool bPreference = false;
};

class msSoundEngine
{
public:
    msSoundEngine();
    ~msSoundEngine();
    // The engine holds raw pointers to its database and listener, so a copy would share them.
    msSoundEngine(const msSoundEngine&) = delete;
    msSoundEngine& operator=(const msSoundEngine&) = delete;

    static msSoundEngine* GetInstance();
    static bool IsKernelInitialized();
    static HDIGDRIVER GetDigitalDriver(); // of the running engine; null when closed

    bool Init(const msSoundEngineInitParams& params);
    bool InitListener();
    msSoundListener* GetSoundListener();
    bool HasSoundListener() const { return m_pSoundListener != nullptr; }
    // May be called again over a loaded database: a name found again gets a new element, while
    // instances already created keep the old one through their reference.
    bool LoadDataBase(const char* path, bool preload);
    msSoundDatabase* GetDataBase();
    msSoundHandle LoadSound(const char* name, s32 priority);
    bool PlaySound(msSoundHandle handle);
    // A sound whose file is missing or unreadable still gets an instance at first; later updates
    // remove it, and the handle then names nothing.
    msSoundHandle PlaySound(const char* name);
    bool StopSound(msSoundHandle handle);
    msSoundWave* GetSound(msSoundHandle handle);
    bool IsPlaying(msSoundHandle handle);
    bool IsValidHandle(msSoundHandle handle);
    void SetMasterVolume(u8 volume);
    u8 GetMasterVolume() const { return m_u8MasterVolume; }
    void Set2DVolume(u8 volume);
    void Set3DVolume(u8 volume);
    void SetStreamVolume(u8 volume);
    u8 Get2DVolume();
    u8 Get3DVolume();
    u8 GetStreamVolume();
    // Takes seconds, like the Update of waves and of the listener, which convert to milliseconds
    // themselves.
    void Update(f32 elapsedSeconds);
    void Shutdown();

    bool GetPreference() const { return m_bPreference; }

private:
    void DestroyListener();

    bool m_bKernelInitialized;
    HDIGDRIVER m_hDigitalDriver;
    bool m_bPreference;
    msSoundDatabase* m_poDataBase;
    msSoundListener* m_pSoundListener;
    u8 m_u8MasterVolume;
};
