// Seeds of fuzz_gemsections: design file sections written here, and the section
// chunks the tests keep as golden files.
#include <string>

#include "tfFuzzSupport.h"

// Gives fuzz_gemsections three design texts as numbers 0 to 2 and then three golden files as
// numbers 3 to 5, each behind its reader byte. Both loops advance one counter, so another design
// text would shift the numbers of the files.
void tfFuzzGemSectionSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    // The texts vary what a reader meets: the building's Consommation goes from Resource1 straight
    // to Resource3, and the ski line's level comes once as a name (Black) and once as a number
    // (7).
    const struct
    {
        char reader;
        // A plain C string is enough here because the texts hold no NUL byte.
        const char* text;
    } designs[] = {
        {0, "<Class><GemTourismBuilding><Name>Lodge</Name><Upgrades><Upgrade1><Base><Category>HOTEL</Category>"
            "<StepCost>12</StepCost><IsHotel>1</IsHotel><IsActivity>1</IsActivity></Base><Activity>"
            "<NoisePerTourist>2.5</NoisePerTourist><PriceForTourist>9</PriceForTourist></Activity><Hotel>"
            "<SleepQuality>4</SleepQuality></Hotel><Consommation><Resource1><Type>CITYTOKEN</Type>"
            "<Name>worker1</Name><Quantity>3</Quantity></Resource1><Resource3><Type>GemSkiResource</Type>"
            "<Name>waste</Name></Resource3></Consommation><Production><Resource1><Type>CITYTOKEN</Type>"
            "<Name>electricity</Name></Resource1></Production></Upgrade1></Upgrades></GemTourismBuilding></Class>"},
        {1, "<Class><SkiLine><Level>Black</Level></SkiLine></Class>"},
        {1, "<Class><SkiLine><Level>7</Level></SkiLine></Class>"},
    };
    int n = 0;
    for (const auto& d : designs)
        seed("fuzz_gemsections", n++, std::string(1, d.reader) + d.text);
    const struct
    {
        char reader;
        const char* file;
    } files[] = {
        {2, "gem_building_section_v1.bin"},
        {2, "gem_building_section_v0.bin"},
        {3, "ski_line_section_v0.bin"},
    };
    for (const auto& f : files)
    {
        const std::string path =
            std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/") + f.file;
        seed("fuzz_gemsections", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
}
