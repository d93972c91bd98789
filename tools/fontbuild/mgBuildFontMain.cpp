// Writes a font file from a system font:
//   tf_build_font <out.fnt> <family> <height> <style> [first last]...
// style: bit 0 bold, bit 1 italic. Each pair of numbers adds the code points first to last;
// without pairs, 32 to 126 and 160 to 255. Run from the repository root to remake the
// engine's debug font:
//   tf_build_font Data/Fonte/debug.fnt "DejaVu Sans Mono" 14 1
// and the speech-balloon font:
//   tf_build_font Data/Fonte/balloon.fnt "DejaVu Sans" 16 0
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mgFontCtrl.h"
#include "oxMem.h"

int main(int argc, char** argv)
{
    if (argc < 5 || (argc - 5) % 2 != 0)
    {
        std::fprintf(stderr, "usage: %s <out.fnt> <family> <height> <style> [first last]...\n", argv[0]);
        return 2;
    }
    const long height = std::strtol(argv[3], nullptr, 10);
    const long style = std::strtol(argv[4], nullptr, 10);
    if (height <= 0 || height > 255 || style < 0 || style > 3)
    {
        std::fprintf(stderr, "height 1 to 255, style 0 to 3\n");
        return 2;
    }
    std::u16string chars;
    auto add = [&chars](long first, long last) {
        for (long c = std::max(first, 1L); c <= last && c < 0xFFFF; ++c)
            chars += (char16_t)c;
    };
    if (argc == 5)
    {
        add(32, 126);
        add(160, 255);
    }
    for (int i = 5; i + 1 < argc; i += 2)
        add(std::strtol(argv[i], nullptr, 0), std::strtol(argv[i + 1], nullptr, 0));
    mgFontCtrl* ctrl = OX_NEW(26) mgFontCtrl();
    mgFontDx* font = ctrl->CreateEmptyFont();
    font->Set(256, (u32)style, 1, false);
    const bool built = font->BuildFont(argv[1], argv[2], oxUniString(chars.c_str()), (u32)height, 4);
    OX_DELETE(ctrl);
    if (!built)
    {
        std::fprintf(stderr, "%s: no font written\n", argv[1]);
        return 1;
    }
    return 0;
}
