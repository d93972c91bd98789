/*
 * Feeds a stereo SDL audio device from a single fill function kept in s_Fill. Open stores the
 * function, opens the device and then unpauses it, which makes SDL's audio thread start running
 * Callback; Close pauses and closes the device before it drops the function. Each successful Open
 * holds one reference to SDL's audio subsystem that Close gives back, so the two calls must be
 * paired.
 */
#include "tfMilesSdl.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
tfMilesSdl::FillFn s_Fill = nullptr;

// len counts bytes, so a buffer of 4096 bytes asks s_Fill for 1024 frames.
void Callback(void*, Uint8* stream, int len)
{
    // Two channels of 16 bits: four bytes a frame.
    if (s_Fill)
        s_Fill(reinterpret_cast<int16_t*>(stream), len / 4);
    else
        SDL_memset(stream, 0, (size_t)len);
}

bool Exists(const std::filesystem::path& path)
{
    // With an error_code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}
} // namespace

namespace tfMilesSdl
{
bool OutputSeemsPresent(std::string& why)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime &&
        (Exists(std::filesystem::path(runtime) / "pulse" / "native") ||
         Exists(std::filesystem::path(runtime) / "pipewire-0")))
        return true;
    const char* server = std::getenv("PULSE_SERVER");
    if (server && *server)
        return true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error))
        if (entry.path().filename().string().rfind("pcm", 0) == 0)
            return true;
    why = "no sound server and no sound card";
    return false;
}

uint32_t Open(uint32_t rate, FillFn fill, int& bufferFrames, std::string& driver, std::string& why)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        why = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = (int)rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &Callback;
    SDL_AudioSpec obtained{};
    // Set before the device opens, so the first callback already finds the function.
    s_Fill = fill;
    // No change allowed: SDL converts to the device's own format and rate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
    {
        why = SDL_GetError();
        s_Fill = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    bufferFrames = obtained.samples > 0 ? (int)obtained.samples : 1024;
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    // SDL opens a device paused; callbacks begin with this call.
    SDL_PauseAudioDevice(device, 0);
    return device;
}

void Close(uint32_t device)
{
    if (device == 0)
        return;
    SDL_PauseAudioDevice(device, 1);
    SDL_CloseAudioDevice(device);
    // Cleared after the close, when no callback can still be reading it.
    s_Fill = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
} // namespace tfMilesSdl
