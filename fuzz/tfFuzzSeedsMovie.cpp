// Seeds of fuzz_gfxmovie: the shipped panels' movie files and one movie using every line kind.
#include <string>

#include "tfFuzzSupport.h"

// Passes two movie files from the source tree as seeds 0 and 1, and a movie written inline as seed
// 2.
void tfFuzzMovieSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    seed("fuzz_gfxmovie", 0, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Interface/Panels/Hud/Hud.gfx"));
    seed("fuzz_gfxmovie", 1, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Interface/Panels/Console/Console.gfx"));
    // The list line names Menu.items before the var line further down gives it two entries,
    // Road=road and Bulldozer=bulldoze, parted by a "|".
    seed("fuzz_gfxmovie", 2,
         "movie 640 360\n"
         "shape back 0 0 640 40\n"
         "style back fill=102030E0 line=FFFFFF\n"
         "text HUD.cash 10 5 120 30 0\n"
         "style HUD.cash size=20 color=FFD000 align=right bind=HUD.cashText\n"
         "button roads 200 5 80 30 OpenRoadMenu - Roads\n"
         "style roads hover=00FF00FF\n"
         "list items 200 40 160 100 20 Menu.items PickItem\n"
         "image logo 600 0 40 40 logo.tga\n"
         "var HUD._visible 1\n"
         "var Menu.items Road=road|Bulldozer=bulldoze\n"
         "function Refresh\n"
         "image icons/a.dds\n");
}
