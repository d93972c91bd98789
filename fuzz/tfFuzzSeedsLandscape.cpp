// Seeds of fuzz_landscape_file that the golden files do not cover: version 0 and 1 files with
// the old quadtree and LOD records (the tree's height buffer is made on the headless engine).
#include <string>

#include "lndTestLandFile.h"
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
}
