// Seeds of fuzz_citybonus: a CITYBONUS element and the bonus chunks kept as golden files.
#include <string>

#include "tfFuzzSupport.h"

// Gives fuzz_citybonus an XML text as number 0, four golden files as numbers 1 to 4 and a short
// binary input as number 5, each behind the byte of its reader. One counter runs through all three
// groups, so their order fixes the numbers.
void tfFuzzCityBonusSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    int n = 0;
    seed("fuzz_citybonus", n++,
         std::string(1, 0) +
             "<Class><CityBonus><Token><T><Name>Gold</Name><Quantity>3</Quantity></T></Token>"
             "<Citizen><Satisfaction><Global><R1>2</R1><R3>4</R3></Global><Services><Health>5</Health></Services>"
             "</Satisfaction></Citizen><Resource><FirmBuyPrice><E><Name>Coal</Name><Percent>5</Percent></E>"
             "</FirmBuyPrice><CityConsumption><E><Name>Water</Name><Percent>-10</Percent></E></CityConsumption>"
             "</Resource></CityBonus></Class>");
    const struct
    {
        char reader;
        const char* file;
    } files[] = {
        {1, "citybonus_section_v3.bin"},
        {1, "citybonus_section_v2.bin"},
        {1, "citybonus_section_v1.bin"},
        {2, "bonus_manager_v1.bin"},
    };
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/DodIvod/tests/data/") + f.file;
        seed("fuzz_citybonus", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
    // The length 4 is needed because the literal holds NUL bytes; without it the string would end
    // after the 01. The whole seed is 03 01 00 00 00.
    seed("fuzz_citybonus", n++, std::string(1, 3) + std::string("\x01\x00\x00\x00", 4));
}
