// Mega screenshot tiles read back from disk: the input is written as a tile file and read as
// each image type the assembly knows, at its own size (when it decodes at all) and at a fixed
// size; a tile that reads is placed into a larger part, and the part's border must stay empty.
#include <FreeImage.h>

#include "mgMegaScreenShooter.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string path = "megatile.img";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write((const char*)data, (std::streamsize)size);
    }
    for (const char* extension : {"png", "jpg", "bmp", "tga"})
    {
        const std::pair<int, int> format = mgMegaScreenShooter::ImageFormatOf(oxString(extension));
        u32 width = 8, height = 8;
        if (FIBITMAP* probe = FreeImage_Load((FREE_IMAGE_FORMAT)format.first, path.c_str(), FIF_LOAD_NOPIXELS))
        {
            width = FreeImage_GetWidth(probe);
            height = FreeImage_GetHeight(probe);
            FreeImage_Unload(probe);
        }
        if (width == 0 || height == 0 || width > 512 || height > 512)
            width = height = 8;
        FIBITMAP* tile = mgMegaScreenShooter::ReadTile(path, format.first, width, height, format.second, oxString("t"));
        if (!tile)
            continue;
        FIBITMAP* part = FreeImage_Allocate((int)width + 2, (int)height + 2, format.second);
        TF_FUZZ_CHECK(part);
        mgMegaScreenShooter::PlaceTile(part, tile, 1, 1);
        const u32 bytes = (u32)format.second / 8;
        for (u32 y = 0; y < height + 2; ++y)
        {
            const BYTE* line = FreeImage_GetScanLine(part, (int)y);
            for (u32 x = 0; x < width + 2; ++x)
                if (y == 0 || y == height + 1 || x == 0 || x == width + 1)
                    for (u32 b = 0; b < bytes; ++b)
                        TF_FUZZ_CHECK(line[x * bytes + b] == 0);
        }
        FreeImage_Unload(part);
        FreeImage_Unload(tile);
    }
    return 0;
}
