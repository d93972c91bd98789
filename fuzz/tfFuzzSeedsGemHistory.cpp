// Seeds of fuzz_gemhistory: the small companies' and the gem history's chunks
// kept as golden files.
#include <string>

#include "tfFuzzSupport.h"

// Feeds fuzz_gemhistory twelve golden files from two test folders, numbered 0 to 11 in table
// order, each behind the byte of its reader. A row names its folder through a pointer, and the
// loop joins folder and file name into the path.
void tfFuzzGemHistorySeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const std::string tourism = TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTourist/tests/data/";
    const std::string history = TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/DodIvod/tests/data/";
    const struct
    {
        char reader;
        // Points at one of the two strings above, which must be declared before the table and
        // outlive the loop.
        const std::string* folder;
        const char* file;
    } files[] = {
        {0, &tourism, "stoPsGemTourismSmallCompany_v1.bin"},
        {1, &tourism, "stoCashFlowPeriod_v3.bin"},
        {1, &tourism, "stoCashFlowPeriod_v2.bin"},
        {1, &tourism, "stoCashFlowPeriod_v1.bin"},
        {2, &tourism, "stoCoGemTourismSmallCompany_v5.bin"},
        {2, &tourism, "stoCoGemTourismSmallCompany_v3.bin"},
        {2, &tourism, "stoCoGemTourismSmallCompany_v1.bin"},
        {3, &history, "histo_gem_tourism_v2.bin"},
        {3, &history, "histo_gem_tourism_v1.bin"},
        {3, &history, "histo_gem_tourism_v0.bin"},
        {3, &history, "histo_gem_tourism_v1_six_levels.bin"},
        {4, &history, "histo_gem_part_v1.bin"},
    };
    int n = 0;
    for (const auto& f : files)
        seed("fuzz_gemhistory", n++, std::string(1, f.reader) + tfFuzzReadFile((*f.folder + f.file).c_str()));
}
