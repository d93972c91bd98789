// Font files (.fnt, from packs and mods): the input is read as a font on the headless device.
// Counts are bounded by the file, bad rectangles and cells are refused with a message, never
// a crash. A font that reads has every glyph put on its pages, drawn, measured and written
// into a texture, through all of which every read and write stays inside its buffer.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sanitizer/lsan_interface.h>

#include "Texture.h"
#include "mgFontCtrl.h"
#include "mgTextureCtrl.h"
#include "tfFuzzMesh.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    // Effects and textures the engine makes while drawing stay in its pools.
    __lsan::ScopedDisabler unseen;
    mgEngineDx* engine = tfFuzzStartEngine();
    static const std::string s_Path = "/tmp/fuzz_font_" + std::to_string(getpid()) + ".fnt";
    FILE* file = std::fopen(s_Path.c_str(), "wb");
    if (!file)
        return 0;
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    mgFontCtrl* ctrl = engine->GetFontCtrl();
    // Small pages and few of them: cells are taken over and pages fill up.
    mgFontDx* font = ctrl->LoadFont(s_Path.c_str(), 64, 0, 2, (size & 1) != 0);
    if (!font)
        return 0;
    std::u16string text;
    for (char16_t c = 1; c < 0xFFFF && text.size() < 600; ++c)
        if (font->FindChar(c))
            text += c;
    text += u"\r\nZ\x01";
    const oxUniString wide(text.c_str());
    font->DrawTxt(3.f, 5.f, 0.f, mgColor(255, 255, 255), wide.c_str(), 0, 0);
    font->DrawTxt(-7.f, 40.f, 0.f, mgColor(255, 0, 0), wide.c_str(), 30, mgFontDx::E_FLAG_PASSWORD);
    u32 extent[2];
    font->GetTxtExtent(wide.c_str(), extent, 7, 0, false);
    auto texture = engine->GetTextureCtrl()->CreateDynamicTexture(32, 16, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
    font->DrawTxtToTexture(-3, 2, mgColor(1, 2, 3), wide, texture, 0, 0);
    font->DrawTxtToTexture(0, 0, mgColor(1, 2, 3), wide, texture, 0, mgFontDx::E_FLAG_CENTRED);
    ctrl->DestroyFont(font);
    return 0;
}
