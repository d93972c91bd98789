#pragma once
// The size of a picture the game wrote, as FreeImage decodes it.
#include <FreeImage.h>

#include <filesystem>
#include <utility>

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
