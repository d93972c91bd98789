#pragma once
// One playing instance of a short database sound, reached by its engine handle.
#include <string>

#include "msSoundHandle.h"
#include "oxTypes.h"

class sdbSoundObject
{
public:
    sdbSoundObject();
    // Releases the instance.
    virtual ~sdbSoundObject();
    sdbSoundObject(const sdbSoundObject&) = delete;
    sdbSoundObject& operator=(const sdbSoundObject&) = delete;

    // A new instance of the named sound; refused (and freed) when it is a 3D one.
    virtual bool Create(const char* name);
    // Stops the sound and gives its instance back to the database.
    virtual bool Release();
    virtual void SetVolume(u8 percent);
    virtual u8 GetVolume();
    virtual void Play();
    virtual void Pause();
    virtual void Resume();
    virtual void Stop();
    virtual const std::string& GetName();
    virtual void Fade(f32 seconds, bool fadeIn);

    msSoundHandle GetHandle() const { return m_tHandle; }
    // Whether the database still holds the instance.
    bool IsLive() const;
    bool IsPlaying() const;

protected:
    // Shared by the 2D and 3D forms: wants3D tells which kind is accepted.
    bool CreateOfKind(const char* name, bool wants3D);

    std::string m_sName;
    msSoundHandle m_tHandle;
    u8 m_uVolume = 100;
};

class sdbSound3DObject : public sdbSoundObject
{
public:
    // Refused (and freed) when the sound is not a 3D one.
    bool Create(const char* name) override;
};
