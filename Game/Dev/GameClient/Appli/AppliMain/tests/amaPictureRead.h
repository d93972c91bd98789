#pragma once
// What the tests read of a picture the game wrote, as FreeImage decodes it: its size and the
// colours at given points.
#include <FreeImage.h>

#include <array>
#include <filesystem>
#include <utility>
#include <vector>

// Width and height of the picture (0 x 0 when it does not decode).
inline std::pair<unsigned, unsigned> amaDecodedPictureSize(const std::filesystem::path& file)
{
    FIBITMAP* image = FreeImage_Load(FreeImage_GetFileType(file.c_str(), 0), file.c_str(), 0);
    if (!image)
        return {0u, 0u};
    const std::pair<unsigned, unsigned> size(FreeImage_GetWidth(image), FreeImage_GetHeight(image));
    FreeImage_Unload(image);
    return size;
}

// Red, green and blue at each point (x right, y down), {-1, -1, -1} for a point outside the
// picture; empty when the picture does not decode.
inline std::vector<std::array<int, 3>> amaDecodedPixels(const std::filesystem::path& file,
                                                        const std::vector<std::pair<unsigned, unsigned>>& points)
{
    std::vector<std::array<int, 3>> colours;
    FIBITMAP* image = FreeImage_Load(FreeImage_GetFileType(file.c_str(), 0), file.c_str(), 0);
    if (!image)
        return colours;
    const unsigned height = FreeImage_GetHeight(image);
    for (const auto& [x, y] : points)
    {
        RGBQUAD quad{};
        // FreeImage counts rows from the bottom.
        if (y < height && FreeImage_GetPixelColor(image, x, height - 1 - y, &quad))
            colours.push_back({quad.rgbRed, quad.rgbGreen, quad.rgbBlue});
        else
            colours.push_back({-1, -1, -1});
    }
    FreeImage_Unload(image);
    return colours;
}
