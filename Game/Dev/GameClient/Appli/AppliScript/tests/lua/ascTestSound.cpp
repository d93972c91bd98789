// The Test table's sound hooks: the sound library stand-in's manual clock and meter, and
// the volumes and counts of the running game's sound manager, so that the Ambiance,
// Music, Sound2D and Playlist rows read what the tables did.
#include <fstream>
#include <sstream>
#include <string>

#include "ascTestAPI.h"
#include "sdbSound2DObjectManager.h"
#include "sdbSoundManager.h"
#include "sdbSoundStreamManager.h"
#include "sdbSoundStreamStack.h"
#include "tfMilesControl.h"

namespace
{
// Being noreturn, this lets a probe use a pointer straight after its null check without an else
// branch.
[[noreturn]] void Refuse(const std::string& text) { throw LuaPlus::LuaException(text.c_str()); }

// Asks s_HasInstance before s_GetInstance, so a missing manager ends in a Lua error that starts
// with the probe's name, as in "ChannelVolume: no sound manager", and callers get a reference they
// need not test.
sdbSoundManager& RunningSound(const char* what)
{
    sdbSoundManager* sound = sdbSoundManager::s_HasInstance() ? sdbSoundManager::s_GetInstance() : nullptr;
    if (!sound)
        Refuse(std::string(what) + ": no sound manager");
    return *sound;
}

// Goes through RunningSound first, so the error tells a missing sound manager from one that has no
// stream manager.
sdbSoundStreamManager& RunningStreams(const char* what)
{
    sdbSoundStreamManager* streams = RunningSound(what).GetStreamManager();
    if (!streams)
        Refuse(std::string(what) + ": no stream manager");
    return *streams;
}
} // namespace

void ascTestAPI::RegisterSoundProbes()
{
    RegisterFunction("Test", "MilesManualClock", &ascTestAPI::MilesManualClock);
    RegisterFunction("Test", "MilesAdvance", &ascTestAPI::MilesAdvance);
    RegisterFunction("Test", "MilesPeak", &ascTestAPI::MilesPeak);
    RegisterFunction("Test", "ChannelVolume", &ascTestAPI::ChannelVolume);
    RegisterFunction("Test", "ChannelCount", &ascTestAPI::ChannelCount);
    RegisterFunction("Test", "StreamVolume", &ascTestAPI::StreamVolume);
    RegisterFunction("Test", "SetStreamVolume", &ascTestAPI::SetStreamVolume);
    RegisterFunction("Test", "Sound2DCount", &ascTestAPI::Sound2DCount);
    RegisterFunction("Test", "Sound2DVolume", &ascTestAPI::Sound2DVolume);
    RegisterFunction("Test", "FileText", &ascTestAPI::FileText);
}

void ascTestAPI::MilesManualClock(bool manual) { tfMilesUseManualClock(manual); }

void ascTestAPI::MilesAdvance(u32 ms) { tfMilesAdvance(ms); }

float ascTestAPI::MilesPeak(s32 channel) { return tfMilesMeterPeak(channel); }

s32 ascTestAPI::ChannelVolume(s32 channel)
{
    sdbSoundStreamStack* stack = RunningStreams("ChannelVolume").GetStack(channel);
    if (!stack)
        Refuse("ChannelVolume: no such channel");
    return stack->GetVolume();
}

u32 ascTestAPI::ChannelCount(s32 channel)
{
    // A channel that exists but holds no entries answers 0; a channel without a stack raises an
    // error, so a row can tell the two apart.
    sdbSoundStreamStack* stack = RunningStreams("ChannelCount").GetStack(channel);
    if (!stack)
        Refuse("ChannelCount: no such channel");
    return static_cast<u32>(stack->GetEntryCount());
}

u32 ascTestAPI::StreamVolume() { return RunningStreams("StreamVolume").GetVolume(); }

// The volume is narrowed to eight bits, so rows pass 0 to 255; 256 would arrive as 0.
void ascTestAPI::SetStreamVolume(u32 volume) { RunningStreams("SetStreamVolume").SetVolume(static_cast<u8>(volume)); }

u32 ascTestAPI::Sound2DCount()
{
    sdbSound2DObjectManager* sounds = RunningSound("Sound2DCount").Get2DManager();
    if (!sounds)
        Refuse("Sound2DCount: no 2D sound manager");
    return static_cast<u32>(sounds->GetObjectCount());
}

u32 ascTestAPI::Sound2DVolume()
{
    sdbSound2DObjectManager* sounds = RunningSound("Sound2DVolume").Get2DManager();
    if (!sounds)
        Refuse("Sound2DVolume: no 2D sound manager");
    return sounds->GetVolume();
}

const char* ascTestAPI::FileText(const char* path)
{
    // A null path is replaced because neither a stream nor a string may be built from a null
    // pointer. Binary mode keeps line ends as they are on disk, so a row compares the exact bytes.
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in)
        Refuse(std::string("FileText: cannot read ") + (path ? path : ""));
    std::stringstream text;
    // An empty file inserts nothing and sets the fail bit of text, which does no harm: str() still
    // gives an empty string.
    text << in.rdbuf();
    // Kept in a member so the returned pointer outlives this call. The next FileText call replaces
    // the text, and a zero byte in the file ends the string for whoever reads it as a C string.
    m_sFileText = text.str();
    return m_sFileText.c_str();
}
