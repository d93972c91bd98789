// Writes the default landscape "Data/Gfx/Landscape/DefaultLandscape.land" (or the path given):
// the sample level's height map "Data/Level/Sample/Heightmap.map" bilinearly raised to 256 x 256
// samples over its world size, as a version 4 ".land" record. A second argument, a world size in
// metres, spreads the samples over a square of that size instead (the sample city's own ground,
// "Data/Gfx/Landscape/SampleCity.land", is 1024). Run from the repository root.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lndLandscapeMaker.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"

int main(int argc, char** argv)
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    const char* path = argc > 1 ? argv[1] : "Data/Gfx/Landscape/DefaultLandscape.land";
    f32 world = 0.f;
    if (argc > 2)
    {
        char* end = nullptr;
        world = std::strtof(argv[2], &end);
        if (end == argv[2] || *end != '\0' || !(world > 0.f && world < 1.0e6f))
        {
            std::fprintf(stderr, "lndMakeLandscape: the world size \"%s\" is not a size in metres\n", argv[2]);
            return 1;
        }
    }
    const std::string bytes = lndMakeLandscapeBytes("Data/Level/Sample/Heightmap.map", 256, world);
    if (bytes.empty())
    {
        std::fprintf(stderr, "lndMakeLandscape: Data/Level/Sample/Heightmap.map does not read\n");
        return 1;
    }
    FILE* out = std::fopen(path, "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0)
    {
        std::fprintf(stderr, "lndMakeLandscape: %s cannot be written\n", path);
        return 1;
    }
    std::printf("lndMakeLandscape: wrote %s (%zu bytes)\n", path, bytes.size());
    return 0;
}
