#pragma once
// A pixel test over a landscape shot scene of its own on the headless GL engine, 128 x 128, the
// scene dropped before the engine; and the square maps of 1024 m such tests draw.
#include <memory>

#include "lndHeightMap.h"
#include "lndLandscapeShotScene.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"

class lndShotScenePixelTest : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    explicit lndShotScenePixelTest(const char16_t* windowClass) : mgGlPixelTestOn<mgEngineTest>(windowClass, 128, 128)
    {}
    void TearDown() override
    {
        m_pScene.reset();
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }
    // samples x samples over 1024 m, scale 100, whose height in metres at sample (i, j) is f(i, j).
    template <class F>
    static lndHeightMap s_Map(u32 samples, F f)
    {
        lndHeightMap map;
        map.GetFloatMap().Resize(samples, samples);
        map.SetSize(1024.0f, 1024.0f);
        map.SetScale(100.0f);
        for (u32 j = 0; j < samples; ++j)
            for (u32 i = 0; i < samples; ++i)
                map.SetRawHeight((s32)i, (s32)j, f(i, j) / 100.0f);
        return map;
    }

    std::unique_ptr<lndLandscapeShotScene> m_pScene;
};
