/*
 * Routes requests for long streamed sounds to one stack of tracks per channel. Setup builds the
 * stacks, Ignite reads the category volume and hands it to the database, Update lets the stacks
 * drop finished tracks, and Exit destroys them. Channel calls go through GetStack, so before
 * Setup, after Exit or with a bad channel number they do nothing. The category volume lives in the
 * database and is separate from the channel volume kept by each stack.
 */
#include "sdbSoundStreamManager.h"

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "msSoundDatabase.h"
#include "msSoundDatabaseElement.h"
#include "msSoundEngine.h"
#include "oxLog.h"
#include "sdbSoundStreamStack.h"

namespace
{
// The settings sdbSoundStreamManager reads.
constexpr cbSettingDecl kStreamSettings[] = {
    cbSettingDecl::U8("Sound/Stream/Volume", "100"),
};
} // namespace

cbSettingTable sdbSoundStreamManager::s_GetSettings() { return cbMakeSettingTable(kStreamSettings); }

namespace
{
msSoundDatabase* SoundStreamManagerDatabase()
{
    if (!msSoundEngine::IsKernelInitialized())
        return nullptr;
    return msSoundEngine::GetInstance()->GetDataBase();
}
} // namespace

sdbSoundStreamManager::sdbSoundStreamManager() = default;
// Defined here because destroying the unique_ptr elements needs the complete stack type, which the
// header only forward-declares.
sdbSoundStreamManager::~sdbSoundStreamManager() = default;

bool sdbSoundStreamManager::Setup(mpPropertyTree* propertySet)
{
    // A failed Init does not stop the stacks from being built; the caller learns of it from the
    // result alone.
    const bool ok = Init();
    m_pPropertySet = propertySet;
    // Clearing first keeps the index equal to the channel number if Setup runs again.
    m_Stacks.clear();
    for (s32 i = 0; i < sdbSoundStreamManagerEHandle_COUNT; ++i)
        m_Stacks.push_back(std::make_unique<sdbSoundStreamStack>());
    return ok;
}

bool sdbSoundStreamManager::Ignite(const cmIgniteContext& context)
{
    const bool ok = cmBaseManager::Ignite(context);
    // Stays at 100 when there are no global settings.
    u8 volume = 100;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kStreamSettings, "Sound/Stream/Volume"), volume);
    SetVolume(volume);
    return ok;
}

bool sdbSoundStreamManager::Exit()
{
    // Destroying the stacks gives their slots back to the database, so it is done before the base
    // class exits.
    m_Stacks.clear();
    return cmBaseManager::Exit();
}

sdbSoundStreamStack* sdbSoundStreamManager::GetStack(s32 channel)
{
    // Tested before the range, so a call made without stacks returns null without logging an
    // error.
    if (m_Stacks.empty())
        return nullptr;
    if (channel < 0 || channel >= static_cast<s32>(m_Stacks.size()))
    {
        OX_ERROR("SOUNDBASE", "oxEnum : accessing not initialized value (%d)", channel);
        return nullptr;
    }
    return m_Stacks[static_cast<size_t>(channel)].get();
}

void sdbSoundStreamManager::Update(const cglTimeDesc&)
{
    for (auto& stack : m_Stacks)
        stack->Update();
}

void sdbSoundStreamManager::SetVolume(u8 volume)
{
    // The base keeps the value for GetVolume even when there is no database to receive it.
    sdbSoundObjectManager::SetVolume(volume);
    // The database applies the level to every streamed sound in its playing area.
    if (msSoundDatabase* db = SoundStreamManagerDatabase())
        db->SetStreamVolume(volume);
}

bool sdbSoundStreamManager::IsSoundPlaying(const char* name)
{
    // Searches the channels in order and stops at the first that is playing the name.
    for (auto& stack : m_Stacks)
        if (stack->IsPlaying(name))
            return true;
    return false;
}

bool sdbSoundStreamManager::PlayTrack(s32 channel, const char* name)
{
    sdbSoundStreamStack* stack = GetStack(channel);
    return stack && stack->Play(name);
}

// With fadeIn a new track is started; without it, tracks already on the channel are faded out, and
// an empty name means the whole channel.
void sdbSoundStreamManager::PlayFade(s32 channel, const char* name, f32 seconds, bool fadeIn)
{
    sdbSoundStreamStack* stack = GetStack(channel);
    if (!stack)
        return;
    if (fadeIn)
        stack->PlayFadeIn(name, seconds);
    else
        stack->FadeOut(name, seconds);
}

void sdbSoundStreamManager::StopTrack(s32 channel, const char* name)
{
    if (sdbSoundStreamStack* stack = GetStack(channel))
        stack->Stop(name);
}

void sdbSoundStreamManager::StopChannel(s32 channel)
{
    if (sdbSoundStreamStack* stack = GetStack(channel))
        stack->StopAll();
}

void sdbSoundStreamManager::StopAll()
{
    for (auto& stack : m_Stacks)
        stack->StopAll();
}

void sdbSoundStreamManager::PauseChannel(s32 channel)
{
    if (sdbSoundStreamStack* stack = GetStack(channel))
        stack->Pause();
}

void sdbSoundStreamManager::ResumeChannel(s32 channel)
{
    if (sdbSoundStreamStack* stack = GetStack(channel))
        stack->Resume();
}

void sdbSoundStreamManager::SetChannelVolume(s32 channel, s8 volume)
{
    if (sdbSoundStreamStack* stack = GetStack(channel))
        stack->SetVolume(volume);
}

void sdbSoundStreamManager::SetTrackVolume(s32 channel, const char* name, s32 percent)
{
    if (sdbSoundStreamStack* stack = GetStack(channel))
        stack->SetTrackVolume(name, percent);
}

void sdbSoundStreamManager::GetCurrentTrack(s32 channel, std::string& out)
{
    sdbSoundStreamStack* stack = GetStack(channel);
    // Entry 0 is the newest track, whether or not it is still sounding.
    if (const sdbSoundStreamEntry* entry = stack ? stack->GetEntry(0) : nullptr)
        out = entry->m_sName;
}

bool sdbSoundStreamManager::IsMusic(const char* name)
{
    msSoundDatabase* db = SoundStreamManagerDatabase();
    msSoundDatabaseElement* element = db && name ? db->FindElement(name) : nullptr;
    // Any sound flagged for streaming counts, whatever channel it is played on; a null or unknown
    // name gives false.
    return element && element->GetVariables().bUseStreaming;
}
