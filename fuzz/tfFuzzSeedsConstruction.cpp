// Seeds of fuzz_construction: the construction chunks the tests keep as golden files,
// behind the byte that picks their reader and file version.
#include <string>

#include "tfFuzzSupport.h"

void tfFuzzConstructionSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const struct
    {
        char reader;
        const char* file;
        bool withIds; // the file lacks the four save ids the component readers take first
    } files[] = {
        {0, "construction_state_v12.bin", false},  {0, "construction_state_v11.bin", false},
        {0, "construction_state_v10.bin", true},   {0, "construction_state_v2.bin", true},
        {0, "construction_state_v1.bin", true},    {1, "construction_section_v3.bin", false},
        {1, "construction_section_v2.bin", false}, {1, "construction_section_v1.bin", false},
        {1, "construction_section_v0.bin", false}, {2, "construction_manager_v3.bin", false},
        {2, "construction_manager_v2.bin", false}, {2, "construction_manager_v1.bin", false},
        {3, "construction_gem_file25.bin", true},  {7, "construction_gem_file24.bin", true},
    };
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path =
            std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimConstruction/tests/data/") + f.file;
        const std::string ids = f.withIds ? std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0", 16) : std::string();
        seed("fuzz_construction", n++, std::string(1, f.reader) + ids + tfFuzzReadFile(path.c_str()));
    }
}
