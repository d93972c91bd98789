#pragma once
// A citizen's satisfaction values, and the one-byte forms in which a citizen saves
// its steps and satisfactions.
#include <cstring>

#include "oxTypes.h"

struct sczCitizenSatisfaction
{
    enum : u32
    {
        E_CATEGORY_COUNT = 6,
    };

    // The values a departure sums come first, together.
    f32 Global = 0.0f;
    f32 Job = 0.0f;
    f32 Environment = 0.0f;
    f32 Services = 0.0f;
    s32 Categories[E_CATEGORY_COUNT] = {0, 0, 0, 0, 0, 0};
    // Written with Job by the job-satisfaction rule; the first is read as an f32 factor.
    u32 JobValueA = 0;
    u32 JobValueB = 0;

    f32 GetJobFactor() const
    {
        f32 factor;
        std::memcpy(&factor, &JobValueA, sizeof(factor));
        return factor;
    }
    void SetJobFactor(f32 factor) { std::memcpy(&JobValueA, &factor, sizeof(factor)); }
};

// Step byte: 255 stands for the unset value (all ones); larger steps saturate at 254.
inline u8 sczStepToByte(u32 step) { return step == 0xFFFFFFFFu ? (u8)255 : (step > 254u ? (u8)254 : (u8)step); }
inline u32 sczStepFromByte(u8 value) { return value == 255 ? 0xFFFFFFFFu : (u32)value; }

// Satisfaction byte: the largest f32 is 255 and reads back as it; other values are
// truncated and clamped to 0..254 (NaN gives 0).
u8 sczSatisfactionToByte(f32 value);
f32 sczSatisfactionFromByte(u8 value);
