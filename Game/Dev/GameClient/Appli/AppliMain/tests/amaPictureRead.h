#pragma once
// What the tests read of a picture the game wrote, as FreeImage decodes it: its size and the
// colours at given points; and where a world point falls in it, from the view-projection the
// run's log gives for the shot.
#include <FreeImage.h>

#include <array>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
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

// The whole picture as RGBA rows, top row first, with its width and height; false when it does
// not decode.
inline bool amaDecodedRgba(const std::filesystem::path& file, std::vector<uint8_t>& rgba, unsigned& width,
                           unsigned& height)
{
    FIBITMAP* image = FreeImage_Load(FreeImage_GetFileType(file.c_str(), 0), file.c_str(), 0);
    FIBITMAP* converted = image ? FreeImage_ConvertTo32Bits(image) : nullptr;
    if (image)
        FreeImage_Unload(image);
    if (!converted)
        return false;
    width = FreeImage_GetWidth(converted);
    height = FreeImage_GetHeight(converted);
    rgba.assign((size_t)width * height * 4, 0);
    for (unsigned y = 0; y < height; ++y)
    {
        // FreeImage counts rows from the bottom.
        const BYTE* line = FreeImage_GetScanLine(converted, (int)(height - 1 - y));
        for (unsigned x = 0; x < width; ++x)
        {
            uint8_t* out = &rgba[((size_t)y * width + x) * 4];
            out[0] = line[x * 4 + FI_RGBA_RED];
            out[1] = line[x * 4 + FI_RGBA_GREEN];
            out[2] = line[x * 4 + FI_RGBA_BLUE];
            out[3] = line[x * 4 + FI_RGBA_ALPHA];
        }
    }
    FreeImage_Unload(converted);
    return true;
}

// The sixteen values of the view-projection the log gives after the label (the level shot's by
// default); false when the log has no such line or it is cut short.
inline bool amaReadShotViewProj(const std::string& log, std::array<double, 16>& matrix,
                                const std::string& label = "Game/LevelShotAtQuit: the shot's view-projection is ")
{
    const size_t at = log.find(label);
    if (at == std::string::npos)
        return false;
    std::istringstream in(log.substr(at + label.size(), 400));
    for (double& value : matrix)
        if (!(in >> value))
            return false;
    return true;
}

// The pixel (x right, y down) a world point falls on in a side x side shot: the row vector
// (x, y, z, 1) times the matrix, divided by w, from the unit square to the picture.
inline std::pair<unsigned, unsigned> amaShotPixelOf(const std::array<double, 16>& matrix, double x, double y, double z,
                                                    unsigned side)
{
    const double point[4] = {x, y, z, 1.0};
    double clip[4] = {0.0, 0.0, 0.0, 0.0};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            clip[column] += point[row] * matrix[row * 4 + column];
    const double u = (clip[0] / clip[3] + 1.0) * 0.5 * side;
    const double v = (1.0 - clip[1] / clip[3]) * 0.5 * side;
    return {(unsigned)std::floor(u), (unsigned)std::floor(v)};
}
