// Seeds of fuzz_landscape_file that the golden files do not cover: version 0 and 1 files with
// the old quadtree and LOD records (the tree's height buffer is made on the headless engine),
// and version 4 files whose texture block holds textures (written through a texture container:
// an 8 x 8 diffuse, the normal map of the heights, a 16 x 16 detail mask).
#include <string>

#include "lndTestLandFile.h"
#include "lndTestLandscape.h"
#include "lndTestStreams.h"
#include "lndTestTextures.h"
#include "lndTextureContainer.h"
#include "tfFuzzMesh.h"

void tfFuzzLandscapeFileSeeds(void (*seed)(const char* harness, int number, const std::string& bytes), int first)
{
    tfFuzzStartEngine();
    const std::string tree = lndOldTreeRecord();
    if (tree.empty())
        return;
    const std::string full = lndTestRawMap(8, 64.0f, 1.0f, [](u32 i, u32 j) { return (f32)(i + 2 * j); });
    int number = first;
    for (const u32 version : {0u, 1u})
        for (const char keep : {0, 1})
            seed("fuzz_landscape_file", number++, std::string(1, keep) + lndOldLandFile(version, full, tree, 0.5f));
    lndTestLandscape land;
    lndTextureContainer container;
    container.Init();
    auto solid = [](u32 side, u8 red) {
        return lndTestTexture(side, side, [red](u32 x, u32 y, u8* p) {
            p[0] = red;
            p[1] = (u8)(x * 16);
            p[2] = (u8)(y * 16);
            p[3] = 255;
        });
    };
    container.SetDiffuseTexture(solid(8, 40));
    container.SetDetailMaskTexture(solid(16, 200));
    land.m_pLandscape->SetTexContainer(&container);
    land.m_pLandscape->GetHeightMap()->SetRawHeight(3, 3, 5.0f);
    land.m_pLandscape->RefreshTextures();
    const std::string textured = lndWritten([&](oxStreamIO& s) { return land.m_pLandscape->Serialize(s); });
    for (const char keep : {2, 3})
        seed("fuzz_landscape_file", number++, std::string(1, keep) + textured);
}
