// Seeds of fuzz_history: the city history's chunks kept as golden files.
#include <string>

#include "tfFuzzSupport.h"

// Feeds fuzz_history twenty golden files, numbered 0 to 19 in table order, each behind the byte of
// its reader. Several files may share a reader: byte 0 stands before the city_history file and the
// three city_history_step files alike.
void tfFuzzHistorySeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const struct
    {
        char reader;
        const char* file;
    } files[] = {
        {0, "city_history_v1.bin"},
        {0, "city_history_step_v2.bin"},
        {0, "city_history_step_v1.bin"},
        {0, "city_history_step_v0.bin"},
        {2, "histo_money_v8.bin"},
        {2, "histo_money_v5.bin"},
        {2, "histo_money_v1.bin"},
        {3, "histo_resource_v3.bin"},
        {3, "histo_resource_v1.bin"},
        {4, "histo_contract_v1.bin"},
        {5, "histo_globals_v1.bin"},
        {6, "histo_citizen_v10.bin"},
        {6, "histo_citizen_v4.bin"},
        {7, "histo_citizen_satisfaction_v5.bin"},
        {7, "histo_citizen_satisfaction_v2.bin"},
        {8, "histo_tourist_v0.bin"},
        {9, "histo_tourist_satisfaction_v2.bin"},
        {9, "histo_tourist_satisfaction_v0.bin"},
        {10, "history_v2.bin"},
        {10, "history_v1.bin"},
    };
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/DodIvod/tests/data/") + f.file;
        // The reader goes in as a raw byte value, so 10 becomes the single byte 0A and not the two
        // digits; every seed has exactly one byte before the file data.
        seed("fuzz_history", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
}
