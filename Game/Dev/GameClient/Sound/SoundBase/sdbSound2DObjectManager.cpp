/*
 * Holds a list of 2D sound objects that are started by name and dropped once they end. PlaySound
 * adds a new object through the shared templates, so one name can be in the list several times;
 * pausing, resuming and stopping act on the first match, while Fade acts on all matches. Update
 * removes finished objects, and StopAll empties the list on Exit and on destruction.
 */
#include "sdbSound2DObjectManager.h"

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "sdbNamedSoundObjects.h"
#include "sdbSoundObject.h"

namespace
{
// The settings sdbSound2DObjectManager reads.
constexpr cbSettingDecl kSound2DSettings[] = {
    cbSettingDecl::U8("Sound/Sound2D/Volume", "100"),
};
} // namespace

cbSettingTable sdbSound2DObjectManager::s_GetSettings() { return cbMakeSettingTable(kSound2DSettings); }

namespace named = sdbNamedSoundObjects;

namespace
{} // namespace

// Defined here because the header only declares sdbSoundObject, and the vector of unique_ptr needs
// the complete type to delete its elements.
sdbSound2DObjectManager::sdbSound2DObjectManager() = default;
sdbSound2DObjectManager::~sdbSound2DObjectManager() { StopAll(); }

bool sdbSound2DObjectManager::Ignite(const cmIgniteContext& context)
{
    const bool ok = cmBaseManager::Ignite(context);
    u8 volume = 100;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kSound2DSettings, "Sound/Sound2D/Volume"), volume);
    SetVolume(volume);
    return ok;
}

bool sdbSound2DObjectManager::Exit()
{
    StopAll();
    return cmBaseManager::Exit();
}

void sdbSound2DObjectManager::Update(const cglTimeDesc&)
{
    if (!named::Engine())
        return;
    // The index moves on only past a playing object, because Discard closes the gap: if object 1
    // of 3 has ended, the old object 2 becomes object 1 and is tested next.
    for (size_t i = 0; i < m_Objects.size();)
    {
        if (m_Objects[i]->IsPlaying())
        {
            ++i;
            continue;
        }
        named::Discard(m_Objects, i);
    }
}

void sdbSound2DObjectManager::SetVolume(u8 volume)
{
    // Without an engine the level is dropped whole, so the base class does not receive it either.
    if (msSoundEngine* engine = named::Engine())
    {
        sdbSoundObjectManager::SetVolume(volume);
        engine->Set2DVolume(volume);
    }
}

bool sdbSound2DObjectManager::IsSoundPlaying(const char* name) { return named::IsPlaying(m_Objects, name); }
void sdbSound2DObjectManager::PlaySound(const char* name) { named::Play(m_Objects, name, m_uVolume); }
void sdbSound2DObjectManager::PauseSound(const char* name) { named::Pause(m_Objects, name); }
void sdbSound2DObjectManager::ResumeSound(const char* name) { named::Resume(m_Objects, name); }
void sdbSound2DObjectManager::StopSound(const char* name) { named::StopFirst(m_Objects, name); }

void sdbSound2DObjectManager::Fade(const char* name, f32 seconds, bool fadeIn)
{
    if (!named::Usable(name))
        return;
    for (auto& object : m_Objects)
        if (strcasecmp(object->GetName().c_str(), name) == 0)
            object->Fade(seconds, fadeIn);
}

void sdbSound2DObjectManager::StopAll()
{
    for (auto& object : m_Objects)
    {
        object->Stop();
        object->Release();
    }
    m_Objects.clear();
}
