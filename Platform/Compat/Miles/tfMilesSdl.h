#pragma once
// The sound stand-in's audio output through SDL2: one device at a time, 16-bit signed
// stereo at the asked rate (SDL converts when the device wants another format). The
// callback is called on SDL's audio thread with the buffer to fill.
#include <cstdint>
#include <string>

namespace tfMilesSdl
{
using FillFn = void (*)(int16_t* frames, int count);

// Whether an output SDL could open seems to be there: SDL_AUDIODRIVER names a driver, a
// sound server's socket is in the runtime folder, or a sound card is under /dev/snd.
// `why` says what is missing when not.
bool OutputSeemsPresent(std::string& why);

// Opens and starts the device; 0 with SDL's error in `why` when none opens. `bufferFrames`
// receives the frames of one callback buffer, `driver` the name of SDL's audio driver.
uint32_t Open(uint32_t rate, FillFn fill, int& bufferFrames, std::string& driver, std::string& why);

// Stops the callback and closes the device. Never called with the stand-in's lock held:
// the callback may be waiting for it.
void Close(uint32_t device);
} // namespace tfMilesSdl
