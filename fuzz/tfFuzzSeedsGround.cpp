// Seeds of fuzz_ground: the area, level and forest chunks the tests keep as golden files
// and the sample level's two maps, behind the byte that picks their reader.
#include <string>

#include "tfFuzzSupport.h"

void tfFuzzGroundSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const struct
    {
        char reader;
        const char* folder;
        const char* file;
    } files[] = {
        {0, "SimPlanet", "area_tree_v0.bin"},      {1, "SimPlanet", "area_component_city_v0.bin"},
        {2, "SimLevel", "level_component_v1.bin"}, {2, "SimLevel", "level_component_absent_v1.bin"},
        {2, "SimLevel", "level_component_v0.bin"}, {3, "SimLevel", "forest_cell_v1.bin"},
        {3, "SimLevel", "forest_cell_v0.bin"},     {4, "SimLevel", "forest_manager_v2.bin"},
        {4, "SimLevel", "forest_manager_v0.bin"},
    };
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path =
            std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/") + f.folder + "/tests/data/" + f.file;
        seed("fuzz_ground", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
    // The sample level's maps.
    for (const char* map : {"Heightmap.map", "Soilmap.map"})
        seed("fuzz_ground", n++,
             std::string(1, 5) + tfFuzzReadFile((std::string(TF_SOURCE_DIR "/Data/Level/Sample/") + map).c_str()));
}
