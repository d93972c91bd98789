#pragma once
// Texel work on avatar textures: colourising a grey part by the hair or skin colour and
// mixing one part's diffuse texture over another's. Both read the top mip level as R8G8B8A8
// and answer a new one-level texture of that format (null when the result cannot be made).
#include "Texture.h"
#include "mpColor.h"

enum ggEAvatarMix : s32
{
    ggEAvatarMix_ALPHA = 2,        // top over bottom by the parameter (or the top's alpha when 0)
    ggEAvatarMix_OVERLAY = 3,      // the overlay blend of the colour channels
    ggEAvatarMix_TINTED_ALPHA = 4, // the top's grey tinted by a colour, over the bottom by its alpha
    ggEAvatarMix_ADD = 5,          // every channel added, saturated at 255
};

class ggAvatarTexture
{
public:
    // Each colour channel = source red x colour channel / 127.5 (saturated at 255), alpha kept.
    static WrapperDx11::TexturePtr s_Colorize(const WrapperDx11::TexturePtr& texture, mgColor colour);
    // The parameter is the blend weight 0..255 for ALPHA and a colour (mgColor::GetARGB) for
    // TINTED_ALPHA; it is not read by the other modes.
    static WrapperDx11::TexturePtr s_MixDiffuse(const WrapperDx11::TexturePtr& top,
                                                const WrapperDx11::TexturePtr& bottom, s32 mode, u32 parameter);

    // One texel of each mode on R, G, B, A bytes (used by the two operations above).
    struct Texel
    {
        u8 r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Texel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    };
    static Texel ColorizeTexel(Texel source, mgColor colour);
    // False for a mode that writes nothing (the result texel keeps what it had).
    static bool MixTexel(Texel top, Texel bottom, s32 mode, u32 parameter, Texel& out);
};
