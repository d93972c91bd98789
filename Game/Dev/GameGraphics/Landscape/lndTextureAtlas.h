#pragma once
// The texture the terrain's detail textures are packed into for the editable material: 2048 x
// 1024 texels of 8-bit RGBA with 3 mip levels, made on first use, holding eight tiles of
// 512 x 512 in two rows of four.
#include "Texture.h"
#include "oxString.h"
#include "oxVector.h"

class lndTextureAtlas
{
public:
    enum : u32
    {
        E_WIDTH = 2048,
        E_HEIGHT = 1024,
        E_MIP_LEVELS = 3,
        E_TILE_SIDE = 512,
        E_TILES_PER_ROW = E_WIDTH / E_TILE_SIDE,
        E_TILE_COUNT = E_TILES_PER_ROW * (E_HEIGHT / E_TILE_SIDE),
    };

    lndTextureAtlas();
    ~lndTextureAtlas();
    lndTextureAtlas(const lndTextureAtlas&) = delete;
    lndTextureAtlas& operator=(const lndTextureAtlas&) = delete;

    // Name i goes to tile i, row by row from the top left: each file that exists is loaded,
    // resized to a tile, converted to 8-bit RGBA and copied into the tile at every mip level; a
    // missing file leaves its tile as it was. Names past the eighth have no tile: they are
    // ignored with one Warning. False when the atlas texture cannot be made.
    bool Fill(const oxVector<oxString>& names);
    // Empty until the first fill.
    const WrapperDx11::TexturePtr& GetTexture() const { return m_pTexture; }

private:
    bool MakeTexture();
    void FillTile(const oxString& name, u32 x, u32 y);

    WrapperDx11::TexturePtr m_pTexture;
};
