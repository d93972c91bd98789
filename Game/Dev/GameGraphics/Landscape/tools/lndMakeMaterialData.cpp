// Writes the terrain material's default data from their fixed rules (run from the repository
// root): "Data/Engine/NoiseVolume.dds", "Data/Gfx/Landscape/Textures/DefaultDetail.dds" and
// "Data/Gfx/Landscape/Textures/DefaultTexture.png".
#include <cstdio>
#include <string>

#include "lndMaterialData.h"

namespace
{
bool Write(const char* path, const std::string& bytes)
{
    FILE* out = bytes.empty() ? nullptr : std::fopen(path, "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0)
    {
        std::fprintf(stderr, "lndMakeMaterialData: %s cannot be written\n", path);
        return false;
    }
    std::printf("lndMakeMaterialData: wrote %s (%zu bytes)\n", path, bytes.size());
    return true;
}
} // namespace

int main()
{
    const bool ok = Write("Data/Engine/NoiseVolume.dds", lndMakeNoiseVolumeBytes()) &&
                    Write("Data/Gfx/Landscape/Textures/DefaultDetail.dds", lndMakeDefaultDetailBytes()) &&
                    Write("Data/Gfx/Landscape/Textures/DefaultTexture.png", lndMakeDefaultTextureBytes());
    return ok ? 0 : 1;
}
