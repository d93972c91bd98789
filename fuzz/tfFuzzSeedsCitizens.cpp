// Seeds of fuzz_citizens: the citizen chunks kept as golden files.
#include <string>

#include "tfFuzzSupport.h"

// Feeds fuzz_citizens the golden files in table order as numbers 0 to 22, each behind its reader
// byte, then the shipped citizens.xml as number 23. The counter runs on from the loop into that
// last call, so rows added to the table move the XML seed up.
void tfFuzzCitizenSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const struct
    {
        char reader;
        const char* file;
    } files[] = {
        {0, "citizen_manager_v8.bin"},
        {0, "citizen_manager_v7.bin"},
        {0, "citizen_manager_v5.bin"},
        {0, "citizen_manager_v1.bin"},
        {1, "citizen_v11.bin"},
        {1, "citizen_v10.bin"},
        {1, "citizen_v8.bin"},
        {1, "citizen_v5.bin"},
        {2, "home_v3.bin"},
        {2, "home_v2.bin"},
        {2, "home_v1.bin"},
        {2, "home_v0.bin"},
        {3, "jobprovider_component_v0.bin"},
        {5, "migration_stats_v2.bin"},
        {5, "migration_stats_v1.bin"},
        {5, "migration_stats_v0.bin"},
        {6, "satisfaction_component_v8.bin"},
        {6, "satisfaction_component_v7.bin"},
        {6, "satisfaction_component_v6.bin"},
        {7, "satisfaction_richness_v3.bin"},
        {7, "satisfaction_richness_v2.bin"},
        {7, "satisfaction_richness_v1.bin"},
        {7, "satisfaction_richness_v0.bin"},
    };
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimCitizen/tests/data/") + f.file;
        seed("fuzz_citizens", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
    // Reader 4 is left out of the table because its input lies in the config folder, while the
    // loop puts the test data folder before each name.
    seed("fuzz_citizens", n++, std::string(1, 4) + tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/citizens.xml"));
}
