#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tfDirectXTex.h"
#include "TestSupport/tfFileBytes.h"

inline std::vector<uint8_t> ReadFixture(const std::string& name)
{
    return tfReadBytes<std::vector<uint8_t>>(std::string(TF_TEST_DATA_DIR "/") + name);
}

// Texel (x, y) of an R8G8B8A8 image as one 32-bit value 0xAABBGGRR.
inline uint32_t TexelAt(const DirectX::Image& img, size_t x, size_t y)
{
    const uint8_t* p = img.pixels + y * img.rowPitch + x * 4;
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// A 2D RGBA8 image of the given size filled by f(x, y, channel).
template <class F>
DirectX::ScratchImage MakeRgba(size_t w, size_t h, F f)
{
    DirectX::ScratchImage img;
    img.Initialize2D((DXGI_FORMAT)28, w, h, 1, 1);
    const DirectX::Image& i = *img.GetImages();
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                i.pixels[y * i.rowPitch + x * 4 + c] = (uint8_t)f(x, y, c);
    return img;
}
