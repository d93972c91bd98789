/*
 * Turns a movie's draw requests into immediate engine calls. Rectangles and pictures with no
 * positive width or height are skipped, while text uses its box only for alignment. The one state
 * kept between calls is the picture map, filled on first use of each path.
 */
#include "vinMovieDrawSink.h"

#include <cmath>

#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "mgShape2D.h"
#include "mgTextureCtrl.h"
#include "mpColor.h"
#include "oxString.h"

namespace
{
// The bytes are passed from highest to lowest: 0xFF800040 gives 255, 128, 0, 64.
mgColor ToColour(uint32_t rgba) { return mgColor((u8)(rgba >> 24), (u8)(rgba >> 16), (u8)(rgba >> 8), (u8)rgba); }

mgShape2D* Shapes()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetShape2D() : nullptr;
}
} // namespace

void vinMovieDrawSink::FillRect(float x, float y, float w, float h, uint32_t colour)
{
    mgShape2D* shapes = Shapes();
    if (!shapes || w <= 0.0f || h <= 0.0f)
        return;
    const mgColor fill = ToColour(colour);
    // Each rectangle is flushed at once, so that texts drawn after it land on top.
    shapes->Begin();
    shapes->DrawRect(x, y, w, h, 0.0f, nullptr, &fill);
    shapes->End();
}

void vinMovieDrawSink::OutlineRect(float x, float y, float w, float h, uint32_t colour)
{
    mgShape2D* shapes = Shapes();
    if (!shapes || w <= 0.0f || h <= 0.0f)
        return;
    const mgColor line = ToColour(colour);
    // The outline's lines run through the centres of the rectangle's border pixels.
    shapes->Begin();
    shapes->DrawRect(x + 0.5f, y + 0.5f, w, h, 0.0f, &line, nullptr);
    shapes->End();
}

void vinMovieDrawSink::DrawImage(const std::string& path, float x, float y, float w, float h)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape2D* shapes = engine ? engine->GetShape2D() : nullptr;
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    if (!shapes || !textures || w <= 0.0f || h <= 0.0f)
        return;
    // The reference is to the map's own slot, so assigning it caches the picture. A failed load
    // leaves the slot empty, and the next draw of that path tries again.
    boost::shared_ptr<WrapperDx11::Texture>& texture = m_mImages[path];
    if (!texture)
        texture = textures->LoadTexture(oxString(path.c_str()));
    if (texture)
        shapes->DrawRectTextured(x, y, w, h, 0.0f, texture, false, nullptr);
}

void vinMovieDrawSink::DrawText(const std::string&, float size, uint32_t colour, TextAlign align, float x, float y,
                                float w, float h, const std::u16string& text)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgFontDx* font = engine ? engine->GetFont() : nullptr;
    if (!font || font->GetFontHeight() == 0)
        return;
    // Control characters, line breaks included, are dropped here, so the text is measured and
    // drawn without them.
    std::u16string shown;
    for (char16_t c : text)
        if (c >= 32 && font->FindChar(c))
            shown.push_back(c);
    if (shown.empty())
        return;
    const float rounded = std::round(size);
    // The limits are tested before the cast because converting a negative float to unsigned is
    // undefined. Size 12.4 gives 12, 0.2 gives 1 and 900 gives 256.
    const u32 height = rounded < 1.0f ? 1u : (rounded > 256.0f ? 256u : (u32)rounded);
    u32 extent[2] = {0, 0};
    if (font->GetTxtExtent(shown.c_str(), extent, height, 0, false) != 0)
        return;
    // With x 100, w 200 and a text 50 wide, centred text starts at 175 and right-aligned text at
    // 250. Text wider than the box sticks out; it is not shortened.
    float left = x;
    if (align == Align_Center)
        left = x + (w - (float)extent[0]) * 0.5f;
    else if (align == Align_Right)
        left = x + w - (float)extent[0];
    // Centres by the font height, not the measured extent: y 10, h 30 and height 20 give 15.
    const float top = y + (h - (float)height) * 0.5f;
    font->DrawTxt(std::floor(left), std::floor(top), 0.0f, ToColour(colour), shown.c_str(), height, 0);
}
