/*
 * Recolours and blends avatar textures texel by texel on the CPU. Both operations take the same
 * path: bring the top mip level to R8G8B8A8, run ColorizeTexel or MixTexel on the texels, write
 * into a new surface and copy that into a new texture. The per-texel functions work on plain bytes
 * and touch no texture, so their arithmetic can be checked alone. A source that cannot be read
 * gives a null texture.
 */
#include "ggAvatarTexture.h"

#include <algorithm>
#include <cmath>

#include "Surface.h"
#include "mgTextureUtils.h"
#include "oxLog.h"

using WrapperDx11::Surface;
using WrapperDx11::SurfacePtr;
using WrapperDx11::Texture;
using WrapperDx11::TexturePtr;

namespace
{
u8 Saturate(f64 value)
{
    // The negated test also sends NaN to 0. Both limits come before the cast because converting an
    // out-of-range value to u8 is undefined.
    if (!(value > 0.0))
        return 0;
    return value >= 255.0 ? 255 : (u8)value;
}

// The top level of a texture as an R8G8B8A8 surface open for reading.
SurfacePtr ReadableLevel(const TexturePtr& texture)
{
    if (!texture || !texture->GetResource())
        return SurfacePtr();
    SurfacePtr level = texture->ExtractMipLevel(0);
    if (level && level->GetFormat() != DXGI_FORMAT_R8G8B8A8_UNORM)
        level = mgTextureUtils::ConvertFormat(level, DXGI_FORMAT_R8G8B8A8_UNORM);
    return level;
}

ggAvatarTexture::Texel ReadTexel(const Surface& surface, u32 x, u32 y)
{
    // An R8G8B8A8 texel holds red in its low byte.
    const u32 word = surface.GetPixel(x, y).GetARGB();
    return {(u8)word, (u8)(word >> 8), (u8)(word >> 16), (u8)(word >> 24)};
}

void WriteTexel(Surface& surface, u32 x, u32 y, const ggAvatarTexture::Texel& t)
{
    // The exact inverse of ReadTexel: r 0x20, g 0x40, b 0xFF, a 0x80 pack to 0x80FF4020. FromARGB
    // only carries the word here; red sits in the low byte whatever the name suggests.
    const u32 word = (u32)t.r | ((u32)t.g << 8) | ((u32)t.b << 16) | ((u32)t.a << 24);
    surface.SetPixel(x, y, mgColor::FromARGB(word));
}

// A result surface of the size, cleared; null (with the assertion) when it cannot be made.
SurfacePtr MakeResult(u32 width, u32 height)
{
    SurfacePtr pResultSurf = Surface::s_Create(width, height, DXGI_FORMAT_R8G8B8A8_UNORM);
    // A surface object with no resource behind it is turned into null, so callers have one thing
    // to test.
    if (pResultSurf && !pResultSurf->GetResource())
        pResultSurf.reset();
    OX_ASSERT(pResultSurf, "GAMEGRAPHICS", "s_MixDiffuse : Could not create result surface.");
    return pResultSurf;
}

// The finished surface as a one-level shader texture.
TexturePtr ToTexture(Surface& result)
{
    TexturePtr texture = Texture::s_Create();
    if (!texture || !texture->Create(result.GetWidth(), result.GetHeight(), DXGI_FORMAT_R8G8B8A8_UNORM, 1,
                                     WrapperDx11::TextureUsage_DEFAULT))
        return TexturePtr();
    result.CopyToTexture(*texture, 0);
    return texture;
}
} // namespace

ggAvatarTexture::Texel ggAvatarTexture::ColorizeTexel(Texel source, mgColor colour)
{
    // The source is taken as grey, so red stands for all three channels. Dividing by 127.5 lets a
    // colour brighten as well as darken: grey 100 with channel 200 gives 156 and with 255 gives
    // 200, while grey 200 with channel 200 would reach 313 and stops at 255.
    const f64 grey = source.r;
    return {Saturate(std::trunc(grey * colour.r / 127.5)), Saturate(std::trunc(grey * colour.g / 127.5)),
            Saturate(std::trunc(grey * colour.b / 127.5)), source.a};
}

bool ggAvatarTexture::MixTexel(Texel t, Texel b, s32 mode, u32 parameter, Texel& out)
{
    switch (mode)
    {
    case ggEAvatarMix_ALPHA:
    {
        // A parameter of 0 selects the top's own alpha, not a weight of zero. The two terms are
        // truncated separately: weight 128, top 200 and bottom 100 give 100 + 49 = 149.
        const f64 e = parameter != 0 ? (f64)parameter / 255.0 : t.a / 255.0;
        auto mix = [e](u8 top, u8 bottom) { return Saturate(std::trunc(e * top) + std::trunc((1.0 - e) * bottom)); };
        out = {mix(t.r, b.r), mix(t.g, b.g), mix(t.b, b.b), 255};
        return true;
    }
    case ggEAvatarMix_OVERLAY:
    {
        auto overlay = [](u8 top, u8 bottom) {
            // The bottom picks the branch: bottom 51 under top 204 gives 2 * 0.2 * 0.8 = 0.32, or
            // 81; bottom 204 under top 51 gives 1 - 2 * 0.2 * 0.8 = 0.68, or 173.
            const f64 x = bottom / 255.0, y = top / 255.0;
            const f64 v = x < 0.5 ? 2.0 * x * y : 1.0 - 2.0 * (1.0 - x) * (1.0 - y);
            return Saturate(std::trunc(v * 255.0));
        };
        out.r = overlay(t.r, b.r);
        out.g = overlay(t.g, b.g);
        out.b = overlay(t.b, b.b);
        return true;
    }
    case ggEAvatarMix_TINTED_ALPHA:
    {
        const mgColor colour = mgColor::FromARGB(parameter);
        const f64 e = t.a / 255.0;
        auto tint = [&](u8 channel, u8 bottom) {
            // Truncated once, after the sum, unlike ALPHA. Only the top's red is read as its grey,
            // and the tint colour's own alpha plays no part.
            return Saturate(std::trunc(e * t.r * channel / 127.5 + (1.0 - e) * bottom));
        };
        out = {tint(colour.r, b.r), tint(colour.g, b.g), tint(colour.b, b.b), 255};
        return true;
    }
    case ggEAvatarMix_ADD:
        out = {Saturate((f64)b.r + t.r), Saturate((f64)b.g + t.g), Saturate((f64)b.b + t.b), Saturate((f64)b.a + t.a)};
        return true;
    default:
        return false;
    }
}

TexturePtr ggAvatarTexture::s_Colorize(const TexturePtr& texture, mgColor colour)
{
    SurfacePtr source = ReadableLevel(texture);
    if (!source)
        return TexturePtr();
    SurfacePtr result = MakeResult(source->GetWidth(), source->GetHeight());
    if (!result)
        return TexturePtr();
    source->BeginUpdate();
    result->BeginUpdate();
    for (u32 y = 0; y < source->GetHeight(); ++y)
        for (u32 x = 0; x < source->GetWidth(); ++x)
            WriteTexel(*result, x, y, ColorizeTexel(ReadTexel(*source, x, y), colour));
    result->EndUpdate();
    source->EndUpdate();
    return ToTexture(*result);
}

TexturePtr ggAvatarTexture::s_MixDiffuse(const TexturePtr& top, const TexturePtr& bottom, s32 mode, u32 parameter)
{
    const Texture* _pTopTex = top.get();
    const Texture* _pBottomTex = bottom.get();
    OX_ASSERT(_pBottomTex != _pTopTex, "GAMEGRAPHICS", "s_MixDiffuse : input textures are the same.");
    SurfacePtr pTopSurf = ReadableLevel(top);
    SurfacePtr pBottomSurf = ReadableLevel(bottom);
    if (!pTopSurf || !pBottomSurf)
        return TexturePtr();
    OX_ASSERT(pBottomSurf->GetWidth() == pTopSurf->GetWidth(), "GAMEGRAPHICS",
              "s_MixDiffuse : input textures should have the same size.");
    OX_ASSERT(pBottomSurf->GetHeight() == pTopSurf->GetHeight(), "GAMEGRAPHICS",
              "s_MixDiffuse : input textures should have the same size.");
    SurfacePtr result = MakeResult(pBottomSurf->GetWidth(), pBottomSurf->GetHeight());
    if (!result)
        return TexturePtr();
    pTopSurf->BeginUpdate();
    pBottomSurf->BeginUpdate();
    result->BeginUpdate();
    for (u32 y = 0; y < result->GetHeight(); ++y)
        for (u32 x = 0; x < result->GetWidth(); ++x)
        {
            // The top's texels wrap when the sizes differ (the assertion above has spoken).
            Texel out = ReadTexel(*result, x, y);
            // The texel passed in starts as the result's own because OVERLAY sets no alpha; for a
            // mode MixTexel does not know, nothing is written.
            if (MixTexel(ReadTexel(*pTopSurf, x, y), ReadTexel(*pBottomSurf, x, y), mode, parameter, out))
                WriteTexel(*result, x, y, out);
        }
    result->EndUpdate();
    pBottomSurf->EndUpdate();
    pTopSurf->EndUpdate();
    return ToTexture(*result);
}
