/*
 * Holds a category volume and gives neutral answers to name-based sound requests: nothing plays,
 * and play, pause, resume and stop are ignored. Derived managers override what they support.
 */
#include "sdbSoundObjectManager.h"

#include "cbSave.h"

sdbSoundObjectManager::sdbSoundObjectManager() = default;
sdbSoundObjectManager::~sdbSoundObjectManager() = default;

bool sdbSoundObjectManager::SerializeSounds(oxStreamIO& stream, cbSave&)
{
    // The tag is the only thing that touches the stream here.
    cbSerializeTag tag(stream, 0);
    return true;
}

void sdbSoundObjectManager::Update(const cglTimeDesc&) {}
void sdbSoundObjectManager::SetVolume(u8 volume) { m_uVolume = volume; }
u8 sdbSoundObjectManager::GetVolume() { return m_uVolume; }
bool sdbSoundObjectManager::IsSoundPlaying(const char*) { return false; }
void sdbSoundObjectManager::PlaySound(const char*) {}
void sdbSoundObjectManager::PauseSound(const char*) {}
void sdbSoundObjectManager::ResumeSound(const char*) {}
void sdbSoundObjectManager::StopSound(const char*) {}
