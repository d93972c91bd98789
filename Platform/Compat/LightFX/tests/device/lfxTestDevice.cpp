// A lighting-device library for the loader's tests: it counts the calls it gets.
#include <cstdint>

namespace
{
uint32_t s_uCalls = 0;
uint32_t s_uLastColour = 0;
} // namespace

extern "C"
{
    __attribute__((visibility("default"))) uint32_t LFX_Initialize() { return ++s_uCalls, 0; }
    __attribute__((visibility("default"))) uint32_t LFX_Release() { return ++s_uCalls, 0; }
    __attribute__((visibility("default"))) uint32_t LFX_Reset() { return ++s_uCalls, 0; }
    __attribute__((visibility("default"))) uint32_t LFX_Update() { return ++s_uCalls, 0; }
    __attribute__((visibility("default"))) uint32_t LFX_Light(uint32_t, uint32_t colour)
    {
        s_uLastColour = colour;
        return ++s_uCalls, 0;
    }
    __attribute__((visibility("default"))) uint32_t lfxTestDeviceCalls() { return s_uCalls; }
    __attribute__((visibility("default"))) uint32_t lfxTestDeviceLastColour() { return s_uLastColour; }
}
