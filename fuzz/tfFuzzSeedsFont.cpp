// Seeds of fuzz_font: font files written by the engine's font writer from the system's
// DejaVu faces (monospaced and proportional, greyscale and monochrome).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "mgFontCtrl.h"
#include "oxMem.h"

// Builds three small fonts through the engine's font writer, each to the same temporary file, and
// passes the file's bytes to fuzz_font without a selector byte. The file is read into memory
// before the next build reuses the path, and it is removed at the end.
void tfFuzzFontSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    struct Build
    {
        const char* m_pFace;
        const char16_t* m_pChars;
        u32 m_uHeight;
        u32 m_uStyle;
        u32 m_uQuality;
    };
    const Build builds[] = {
        {"DejaVu Sans Mono", u"AB", 16, 0, 4},
        {"DejaVu Sans", u"Hello, world! 0123456789", 9, 1, 4},
        {"DejaVu Sans Mono", u"*xyz\u00c8\u00e9", 12, 2, 3},
    };
    mgFontCtrl* ctrl = OX_NEW(26) mgFontCtrl();
    const std::string path = "/tmp/tf_fuzz_seed_font.fnt";
    int number = 0;
    for (const Build& b : builds)
    {
        mgFontDx* font = ctrl->CreateEmptyFont();
        font->Set(64, b.m_uStyle, 2, false);
        // A build that fails gives no seed and does not advance the number, so the numbers stay
        // without gaps but may then belong to a different font.
        if (font->BuildFont(path.c_str(), b.m_pFace, oxUniString(b.m_pChars), b.m_uHeight, b.m_uQuality))
        {
            std::ifstream in(path, std::ios::binary);
            seed("fuzz_font", number++, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        ctrl->DestroyFont(font);
    }
    std::remove(path.c_str());
    OX_DELETE(ctrl);
}
