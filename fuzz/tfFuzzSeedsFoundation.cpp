// Seeds of fuzz_foundation: the section and record chunks the tests keep as golden
// files, the shipped design files and placement rules, and feedback texts, behind
// the byte that picks their reader.
#include <string>

#include "tfFuzzSupport.h"

void tfFuzzFoundationSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const std::string data = TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimConstruction/tests/data/";
    const struct
    {
        char reader;
        std::string path;
    } files[] = {
        {0, data + "foundation_section_v8.bin"},
        {0, data + "foundation_section_v7.bin"},
        {0, data + "foundation_section_v3.bin"},
        {0, data + "foundation_section_v0.bin"},
        {1, TF_SOURCE_DIR "/Data/Design/Foundation/BridgeFoundation.class"},
        {1, TF_SOURCE_DIR "/Data/Design/Foundation/TunnelFoundation.class"},
        {2, TF_SOURCE_DIR "/Data/Config/PlacementRules.cfg"},
        {4, data + "foundation_record_save17_prototype.bin"},
        {12, data + "foundation_record_save16.bin"},
    };
    int n = 0;
    for (const auto& f : files)
        seed("fuzz_foundation", n++, std::string(1, f.reader) + tfFuzzReadFile(f.path.c_str()));
    for (const char* text : {"<Feedback><ID>INFO_ZONING_SIZE</ID><ShortText>%d x %g</ShortText>"
                             "<Position>1 2 3</Position></Feedback>",
                             "<ID>ERROR_ROAD_TOO_LONG</ID>"})
        seed("fuzz_foundation", n++, std::string(1, 3) + text);
}
