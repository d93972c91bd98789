#pragma once
// Common base of the sound sub-managers: a category volume and name-based sound
// requests that do nothing until a derived manager answers them.
#include "cmBaseManager.h"

class cbSave;
class cglTimeDesc;
class oxStreamIO;

class sdbSoundObjectManager : public cmBaseManager
{
public:
    sdbSoundObjectManager();
    ~sdbSoundObjectManager() override;

    // Writes one empty chunk so saves keep their layout.
    virtual bool SerializeSounds(oxStreamIO& stream, cbSave& save);
    virtual void Update(const cglTimeDesc& timeDesc);
    virtual void SetVolume(u8 volume);
    virtual u8 GetVolume();
    virtual bool IsSoundPlaying(const char* name);
    virtual void PlaySound(const char* name);
    virtual void PauseSound(const char* name);
    virtual void ResumeSound(const char* name);
    virtual void StopSound(const char* name);

protected:
    u8 m_uVolume = 0;
};
