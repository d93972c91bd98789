#pragma once
// A landscape update for the tests: a rectangle of cells at one height (or the
// heights set afterwards), with a given volume and validity, and a counter of
// its destructions.
#include "vplLandscapeUpdate.h"

class vplTestFlatUpdate : public vplLandscapeUpdate
{
public:
    vplTestFlatUpdate(s32 x, s32 y, u32 width, u32 height, f32 level, f32 volume = 0.0f, bool valid = true,
                      int* destroyed = nullptr)
        : vplLandscapeUpdate(vplTerraformingParams())
        , m_fVolume(volume)
        , m_bValid(valid)
        , m_pDestroyed(destroyed)
    {
        SetArea(x, y, width, height);
        for (u32 j = 0; j < height; ++j)
            for (u32 i = 0; i < width; ++i)
                SetHeight(x + (s32)i, y + (s32)j, level);
    }
    ~vplTestFlatUpdate() override
    {
        if (m_pDestroyed)
            ++*m_pDestroyed;
    }
    bool IsValid() const override { return m_bValid; }
    f32 GetTotalHeightChange() const override { return m_fVolume; }
    void Compute() override { ++m_iComputed; }
    int m_iComputed = 0;

private:
    f32 m_fVolume;
    bool m_bValid;
    int* m_pDestroyed;
};
