/*
 * Converts between the library's pan of 0 to 1 and a scale of -10000 to 10000 with 0 in the
 * centre, so 0.75 reads as 5000.
 */
#include "msSoundWave2D.h"

#include "tfMiles.h"

s32 msSoundWave2D::GetPan()
{
    f32 volume = 0.0f, pan = 0.5f;
    AIL_sample_volume_pan(m_hSampleHandle, &volume, &pan);
    return (s32)(pan * 20000.0f) - 10000;
}

void msSoundWave2D::SetPan(s32 pan)
{
    f32 volume = 0.0f, old = 0.5f;
    // The library sets volume and pan together, so the volume is read first and written back
    // unchanged.
    AIL_sample_volume_pan(m_hSampleHandle, &volume, &old);
    AIL_set_sample_volume_pan(m_hSampleHandle, volume, (pan + 10000) / 20000.0f);
}
