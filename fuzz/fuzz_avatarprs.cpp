// The avatar position texts the avatar scripts send: ten numbers, each but the
// last followed by one separator, and the instant word after them. A text that
// reads gives finite numbers; written back with commas it reads to the same
// transform, and a text that does not read leaves the transform as it was.
#include <cmath>
#include <cstdio>
#include <string>

#include "tfFuzzSupport.h"
#include "vinAvatar3DManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    mmTransform read;
    read.m_Position = P3f(7.0f, 7.0f, 7.0f);
    const mmTransform before = read;
    bool instant = false;
    if (!vinAvatar3DManager::s_ReadPRS(text.c_str(), read, instant))
    {
        TF_FUZZ_CHECK(read == before);
        return 0;
    }
    const f32 values[10] = {read.m_Position.x, read.m_Position.y, read.m_Position.z, read.m_Scale.x,
                            read.m_Scale.y,    read.m_Scale.z,    read.m_Rotation.x, read.m_Rotation.y,
                            read.m_Rotation.z, read.m_Rotation.w};
    std::string again;
    char number[48];
    for (s32 i = 0; i < 10; ++i)
    {
        TF_FUZZ_CHECK(std::isfinite(values[i]));
        std::snprintf(number, sizeof(number), i < 9 ? "%.9g," : "%.9g", (double)values[i]);
        again += number;
    }
    again += instant ? ";true" : ";false";
    mmTransform second;
    bool secondInstant = !instant;
    TF_FUZZ_CHECK(vinAvatar3DManager::s_ReadPRS(again.c_str(), second, secondInstant));
    TF_FUZZ_CHECK(second == read);
    TF_FUZZ_CHECK(secondInstant == instant);
    return 0;
}
