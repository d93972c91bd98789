// Writes the default landscape "Data/Gfx/Landscape/DefaultLandscape.land" (or the path given):
// the sample level's height map "Data/Level/Sample/Heightmap.map" bilinearly raised to 256 x 256
// samples over its world size, as a version 4 ".land" record. Run from the repository root.
#include <cstdio>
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
    const std::string bytes = lndMakeLandscapeBytes("Data/Level/Sample/Heightmap.map", 256);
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
