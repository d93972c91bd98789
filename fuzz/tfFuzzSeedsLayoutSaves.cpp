// Seeds of fuzz_layout_saves: the layout choice chunks the tests keep as golden
// files, behind the byte that picks their reader.
#include <string>

#include "tfFuzzSupport.h"

void tfFuzzLayoutSaveSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const struct
    {
        char reader;
        const char* file;
    } files[] = {{0, "layouts_component_v2.bin"}, {1, "layouts_manager_v1.bin"}};
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimLayout/tests/data/") + f.file;
        seed("fuzz_layout_saves", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
}

// Seeds of fuzz_section_layouts: the section layouts chunk the tests keep as a golden file.
void tfFuzzSectionLayoutSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const std::string path =
        std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimLayout/tests/data/section_layouts_v4.bin");
    seed("fuzz_section_layouts", 0, tfFuzzReadFile(path.c_str()));
}
