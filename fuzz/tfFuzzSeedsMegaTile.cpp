// Seeds of fuzz_megatile: small tiles written by FreeImage in each image type of the assembly.
#include <FreeImage.h>

#include <string>

// Paints one 8x8 tile per format, encodes it in memory with FreeImage and passes each encoded file
// to the callback.
void tfFuzzMegaTileSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const FREE_IMAGE_FORMAT formats[] = {FIF_PNG, FIF_JPEG, FIF_BMP, FIF_TARGA};
    int number = 0;
    for (FREE_IMAGE_FORMAT format : formats)
    {
        // FreeImage's JPEG writer takes no 32-bit bitmaps, so that tile has no alpha channel.
        const int bpp = format == FIF_JPEG ? 24 : 32;
        FIBITMAP* tile = FreeImage_Allocate(8, 8, bpp);
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned x = 0; x < 8; ++x)
            {
                RGBQUAD q{(BYTE)(x * 30), (BYTE)(y * 30), (BYTE)(x ^ y), 255};
                FreeImage_SetPixelColor(tile, x, y, &q);
            }
        FIMEMORY* memory = FreeImage_OpenMemory();
        // A failed save uses up no number, so the seeds stay consecutive.
        if (FreeImage_SaveToMemory(format, tile, memory, 0))
        {
            BYTE* bytes = nullptr;
            DWORD size = 0;
            FreeImage_AcquireMemory(memory, &bytes, &size);
            // The bytes belong to the memory stream, so they are copied before it closes.
            seed("fuzz_megatile", number++, std::string((const char*)bytes, size));
        }
        FreeImage_CloseMemory(memory);
        FreeImage_Unload(tile);
    }
}
