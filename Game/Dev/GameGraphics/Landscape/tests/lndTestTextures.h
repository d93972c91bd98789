#pragma once
// Texels of engine textures for the terrain tests: level 0 (block formats decoded) as bytes
// r, g, b, a per texel, row by row; and small image files of one colour written where a test
// needs them.
#include <cstdio>
#include <string>
#include <vector>

#include "Surface.h"
#include "mgTextureUtils.h"

// Level 0 of the texture as 8-bit RGBA bytes; empty when it cannot be read.
inline std::vector<u8> lndTestTexels(const WrapperDx11::Texture& texture, u32 level = 0)
{
    std::vector<u8> out;
    WrapperDx11::SurfacePtr surface = texture.ExtractMipLevel(level);
    if (surface && surface->GetFormat() != DXGI_FORMAT_R8G8B8A8_UNORM)
        surface = mgTextureUtils::ConvertFormat(surface, DXGI_FORMAT_R8G8B8A8_UNORM);
    D3D11_MAPPED_SUBRESOURCE map{};
    if (!surface || !surface->Map(map) || !map.pData)
        return out;
    const u32 w = surface->GetWidth(), h = surface->GetHeight();
    for (u32 y = 0; y < h; ++y)
    {
        const u8* row = static_cast<const u8*>(map.pData) + (size_t)y * map.RowPitch;
        out.insert(out.end(), row, row + (size_t)w * 4);
    }
    surface->Unmap();
    return out;
}

// True when every texel of level 0 is (r, g, b, a).
inline bool lndTestIsSolid(const WrapperDx11::Texture& texture, u8 r, u8 g, u8 b, u8 a)
{
    const std::vector<u8> texels = lndTestTexels(texture);
    if (texels.empty())
        return false;
    for (size_t i = 0; i < texels.size(); i += 4)
        if (texels[i] != r || texels[i + 1] != g || texels[i + 2] != b || texels[i + 3] != a)
            return false;
    return true;
}

// A side x side texture of 8-bit RGBA filled by f(x, y, texel bytes), one level.
template <class Fill>
inline WrapperDx11::TexturePtr lndTestTexture(u32 width, u32 height, Fill fill)
{
    WrapperDx11::SurfacePtr image = WrapperDx11::Surface::s_Create(width, height, DXGI_FORMAT_R8G8B8A8_UNORM);
    D3D11_MAPPED_SUBRESOURCE map{};
    if (!image || !image->Map(map) || !map.pData)
        return WrapperDx11::TexturePtr();
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
            fill(x, y, static_cast<u8*>(map.pData) + (size_t)y * map.RowPitch + x * 4);
    image->Unmap();
    WrapperDx11::TexturePtr texture = WrapperDx11::Texture::s_Create();
    if (!texture->CreateWithMips(*image, 1))
        return WrapperDx11::TexturePtr();
    return texture;
}

// A DDS file of side x side texels of one colour; false when it cannot be written.
inline bool lndTestWriteSolidDds(const std::string& path, u32 side, u8 r, u8 g, u8 b, u8 a)
{
    WrapperDx11::TexturePtr texture = lndTestTexture(side, side, [&](u32, u32, u8* p) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    });
    return texture && texture->SaveDDS(oxString(path.c_str()));
}
