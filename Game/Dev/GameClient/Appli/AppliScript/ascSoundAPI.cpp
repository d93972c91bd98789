/*
 * Connects the sound tables of the scripts to the sound manager's two parts: stream channels for
 * ambiance and music, and the 2D object manager for single sounds. Each call looks its manager up
 * again through the helpers below, so no pointer is kept between calls. Volumes from scripts pass
 * through s_VolumeByte before they reach a manager. Text results share one buffer in the object,
 * which ties a returned pointer to the next call that writes it.
 */
#include "ascSoundAPI.h"

#include <cctype>
#include <cmath>

#include "oxMem.h"
#include "sdbSound2DObjectManager.h"
#include "sdbSoundManager.h"
#include "sdbSoundStreamManager.h"

namespace
{
// Used for both halves of an ambiance change, so the old and the new one fade over the same time.
constexpr f32 kAmbianceFadeSeconds = 5.0f;

// Asks for an existing instance first, so a script call does not reach s_GetInstance without one.
sdbSoundManager* Sound() { return sdbSoundManager::s_HasInstance() ? sdbSoundManager::s_GetInstance() : nullptr; }

sdbSoundStreamManager* Streams()
{
    sdbSoundManager* sound = Sound();
    return sound ? sound->GetStreamManager() : nullptr;
}

sdbSound2DObjectManager* Sounds2D()
{
    sdbSoundManager* sound = Sound();
    return sound ? sound->Get2DManager() : nullptr;
}

// Keeps a missing script argument from reaching the managers as a null pointer.
const char* NameOf(const char* name) { return name ? name : ""; }
} // namespace

// Made with OX_NEW because the script manager frees its objects with OX_DELETE.
ascScriptBaseAPI* ascSoundAPI::s_Create() { return OX_NEW(1) ascSoundAPI(); }

bool ascSoundAPI::Register()
{
    // Each table is registered ahead of the functions that are added to it.
    RegisterTable("Ambiance");
    RegisterFunction("Ambiance", "Play", &ascSoundAPI::AmbiancePlay);
    RegisterFunction("Ambiance", "Stop", &ascSoundAPI::AmbianceStop);
    RegisterFunction("Ambiance", "Get", &ascSoundAPI::AmbianceGet);
    RegisterFunction("Ambiance", "SetVolume", &ascSoundAPI::AmbianceSetVolume);
    RegisterTable("Music");
    RegisterFunction("Music", "Play", &ascSoundAPI::MusicPlay);
    RegisterFunction("Music", "Pause", &ascSoundAPI::MusicPause);
    RegisterFunction("Music", "Resume", &ascSoundAPI::MusicResume);
    RegisterFunction("Music", "Stop", &ascSoundAPI::MusicStop);
    RegisterFunction("Music", "SetVolume", &ascSoundAPI::MusicSetVolume);
    RegisterTable("SoundManager");
    RegisterFunction("Music", "StopAll", &ascSoundAPI::MusicStopAll);
    RegisterFunction("Music", "VolumeMute", &ascSoundAPI::MusicVolumeMute);
    RegisterFunction("Music", "VolumeUp", &ascSoundAPI::MusicVolumeUp);
    RegisterFunction("Music", "VolumeDown", &ascSoundAPI::MusicVolumeDown);
    RegisterFunction("Music", "IsMusic", &ascSoundAPI::MusicIsMusic);
    RegisterTable("Sound2D");
    RegisterFunction("Sound2D", "Play", &ascSoundAPI::Sound2DPlay);
    RegisterFunction("Sound2D", "Pause", &ascSoundAPI::Sound2DPause);
    RegisterFunction("Sound2D", "Resume", &ascSoundAPI::Sound2DResume);
    RegisterFunction("Sound2D", "Stop", &ascSoundAPI::Sound2DStop);
    RegisterFunction("Sound2D", "Fade", &ascSoundAPI::Sound2DFade);
    RegisterFunction("Sound2D", "SetVolume", &ascSoundAPI::Sound2DSetVolume);
    RegisterFunction("Sound2D", "StopAll", &ascSoundAPI::Sound2DStopAll);
    RegisterPlaylist();
    // The base class finishes the registration, and its result is the only one reported.
    return ascScriptBaseAPI::Register();
}

u8 ascSoundAPI::s_VolumeByte(float volume)
{
    // Truncated toward zero; a number no 64-bit integer holds counts as 0.
    if (!std::isfinite(volume) || std::fabs(volume) >= 9.0e18f)
        return 0;
    // Values outside 0 to 255 wrap instead of being clamped: 80.9 gives 80, 300 gives 44 and -1
    // gives 255.
    return static_cast<u8>(static_cast<s64>(volume) & 0xFF);
}

std::string ascSoundAPI::s_AmbianceKind(const std::string& name)
{
    if (name.empty())
        return "UNDEFINED";
    // Only the first underscore counts and it stays in the result: "amb_night_01" gives
    // "_NIGHT_01", and "forest" gives "FOREST".
    const size_t underscore = name.find('_');
    std::string kind = name.substr(underscore == std::string::npos ? 0 : underscore);
    // The cast is needed because toupper is undefined for negative values, which a plain char can
    // hold for non-ASCII letters.
    for (char& c : kind)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return kind;
}

// The caller gets a pointer into m_sText, since the text passed in is often a temporary that ends
// with the call. It holds until m_sText is written again, so a caller that keeps the text must
// copy it.
const char* ascSoundAPI::Result(const std::string& text)
{
    m_sText = oxString(text.c_str());
    return m_sText.c_str();
}

void ascSoundAPI::AmbiancePlay(const char* name)
{
    sdbSoundStreamManager* streams = Streams();
    if (!streams)
        return;
    // The request without a name goes first, for the ambiance already playing, as in
    // MusicVolumeMute. The named request for the new one follows with the last argument true.
    streams->PlayFade(sdbSoundStreamManagerEHandle_AMBIANCE, "", kAmbianceFadeSeconds, false);
    m_sText = oxString(NameOf(name));
    streams->PlayFade(sdbSoundStreamManagerEHandle_AMBIANCE, NameOf(name), kAmbianceFadeSeconds, true);
}

void ascSoundAPI::AmbianceStop()
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->StopChannel(sdbSoundStreamManagerEHandle_AMBIANCE);
}

const char* ascSoundAPI::AmbianceGet()
{
    sdbSoundStreamManager* streams = Streams();
    if (!streams)
        return Result(std::string());
    // Stays empty if no track is reported, which s_AmbianceKind turns into "UNDEFINED". A script
    // can thus tell a silent channel from a missing stream manager, which gives an empty text.
    std::string newest;
    streams->GetCurrentTrack(sdbSoundStreamManagerEHandle_AMBIANCE, newest);
    return Result(s_AmbianceKind(newest));
}

void ascSoundAPI::AmbianceSetVolume(float volume)
{
    sdbSoundStreamManager* streams = Streams();
    if (!streams)
        return;
    // The channels take a signed level: 0 to 127 pass unchanged, while 200 arrives as -56. The
    // SOUND channel is kept at the same level as the ambiance.
    const s8 level = static_cast<s8>(s_VolumeByte(volume));
    streams->SetChannelVolume(sdbSoundStreamManagerEHandle_AMBIANCE, level);
    streams->SetChannelVolume(sdbSoundStreamManagerEHandle_SOUND, level);
}

void ascSoundAPI::MusicPlay(const char* name)
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->PlayTrack(sdbSoundStreamManagerEHandle_MUSIC, NameOf(name));
}

void ascSoundAPI::MusicPause()
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->PauseChannel(sdbSoundStreamManagerEHandle_MUSIC);
}

void ascSoundAPI::MusicResume()
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->ResumeChannel(sdbSoundStreamManagerEHandle_MUSIC);
}

void ascSoundAPI::MusicStop()
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->StopChannel(sdbSoundStreamManagerEHandle_MUSIC);
}

void ascSoundAPI::MusicSetVolume(float volume)
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->SetChannelVolume(sdbSoundStreamManagerEHandle_MUSIC, static_cast<s8>(s_VolumeByte(volume)));
}

// Acts on the whole stream manager and not just the MUSIC channel. Sounds of the 2D manager are
// stopped by Sound2DStopAll.
void ascSoundAPI::MusicStopAll()
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->StopAll();
}

// Fades music and ambiance with the script's own time and leaves the volume settings as they are.
void ascSoundAPI::MusicVolumeMute(float seconds)
{
    sdbSoundStreamManager* streams = Streams();
    if (!streams)
        return;
    streams->PlayFade(sdbSoundStreamManagerEHandle_MUSIC, "", seconds, false);
    streams->PlayFade(sdbSoundStreamManagerEHandle_AMBIANCE, "", seconds, false);
}

// Moves the stream manager's overall volume by one step; the level of the MUSIC channel is set
// separately by MusicSetVolume.
void ascSoundAPI::MusicVolumeUp()
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->SetVolume(static_cast<u8>(streams->GetVolume() + 1));
}

void ascSoundAPI::MusicVolumeDown()
{
    if (sdbSoundStreamManager* streams = Streams())
        streams->SetVolume(static_cast<u8>(streams->GetVolume() - 1));
}

bool ascSoundAPI::MusicIsMusic(const char* name)
{
    sdbSoundManager* sound = Sound();
    sdbSoundStreamManager* streams = Streams();
    // The engine is required too: without it the answer is false and the name is not looked up.
    return sound && sound->GetEngine() && streams && streams->IsMusic(NameOf(name));
}

void ascSoundAPI::Sound2DPlay(const char* name)
{
    // A null or empty name ends the call here, whereas the other 2D functions pass it on as an
    // empty text.
    sdbSound2DObjectManager* sounds = Sounds2D();
    // The 2D volume read as a signed byte: 0 and 128 to 255 play nothing.
    if (!sounds || !name || !*name || static_cast<s8>(sounds->GetVolume()) <= 0)
        return;
    sounds->PlaySound(name);
}

void ascSoundAPI::Sound2DPause(const char* name)
{
    if (sdbSound2DObjectManager* sounds = Sounds2D())
        sounds->PauseSound(NameOf(name));
}

void ascSoundAPI::Sound2DResume(const char* name)
{
    if (sdbSound2DObjectManager* sounds = Sounds2D())
        sounds->ResumeSound(NameOf(name));
}

void ascSoundAPI::Sound2DStop(const char* name)
{
    if (sdbSound2DObjectManager* sounds = Sounds2D())
        sounds->StopSound(NameOf(name));
}

void ascSoundAPI::Sound2DFade(const char* name, float seconds)
{
    if (sdbSound2DObjectManager* sounds = Sounds2D())
        sounds->Fade(NameOf(name), seconds, false);
}

void ascSoundAPI::Sound2DSetVolume(float volume)
{
    // The byte goes on unsigned here, unlike the signed level of the stream channels.
    if (sdbSound2DObjectManager* sounds = Sounds2D())
        sounds->SetVolume(s_VolumeByte(volume));
}

void ascSoundAPI::Sound2DStopAll()
{
    if (sdbSound2DObjectManager* sounds = Sounds2D())
        sounds->StopAll();
}
