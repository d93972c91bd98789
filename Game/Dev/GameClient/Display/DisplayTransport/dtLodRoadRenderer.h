#pragma once
// The LOD road texture: a 512 x 512 render target into which each far-road tile's ground-level
// pieces are drawn flat, seen from above, in a rectangle of its own, and the readable copy of it
// that the far quads sample, with 3 levels: the top one copied from the render target and each
// lower one halved from the level above. Rectangles are taken in columns: tiles of one width stack
// downwards, a new column opens right of the last one; a tile that finds no room stays without
// a rectangle. Nothing is drawn outside a tile's rectangle.
#include <boost/shared_ptr.hpp>

#include "mgCamera.h"
#include "oxTypes.h"
#include "oxVector.h"

class dtLodTile;
class mgRenderTextureDx;
namespace WrapperDx11
{
class Texture;
}

class dtLodRoadRenderer
{
public:
    static constexpr u32 k_TextureSize = 512;
    // R8G8B8A8_UNORM.
    static constexpr u32 k_Format = 28;
    // Texels per world unit of a tile.
    static constexpr f32 k_TexelsPerUnit = 1.0f;
    // Levels of the readable copy.
    static constexpr u32 k_Levels = 3;
    // The tile camera's height above the tile, near and far planes.
    static constexpr f32 k_CameraHeight = 200.0f;
    static constexpr f32 k_CameraNear = 1.0f;
    static constexpr f32 k_CameraFar = 1001.0f;

    struct Column
    {
        u32 m_uWidth = 0;
        u32 m_uLeft = 0;
        u32 m_uUsedHeight = 0;
    };

    dtLodRoadRenderer();
    ~dtLodRoadRenderer();
    dtLodRoadRenderer(const dtLodRoadRenderer&) = delete;
    dtLodRoadRenderer& operator=(const dtLodRoadRenderer&) = delete;

    // Releases the textures, then makes the render target and its readable copy; the copy is
    // out of date. False (nothing kept) without a device.
    bool CreateTextures();
    // Empties the columns and clears the render target.
    void BeginRefresh();
    // Takes the tile's rectangle and draws its pieces there through the transport display's
    // level-of-detail pass, seen straight down by the tile camera. False, the tile left without a
    // rectangle, without textures or room.
    bool RenderTile(dtLodTile& tile);
    // The readable copy, brought up to date first when a tile was drawn since the last call (the
    // top level copied, the two lower ones halved from it); null without textures.
    const boost::shared_ptr<WrapperDx11::Texture>& GetTexture();
    // Both textures and the columns.
    void Release();
    // Both textures (the device is lost).
    void ReleaseTextures();

    bool HasTextures() const;
    u32 GetTextureSize() const { return m_uTextureSize; }
    const oxVector<Column>& GetColumns() const { return m_vColumns; }
    const boost::shared_ptr<mgRenderTextureDx>& GetRenderTarget() const { return m_spTarget; }
    // The tiles drawn since the textures were made.
    u32 GetRenderedCount() const { return m_uRendered; }
    // How many times GetTexture brought the copy up to date since the textures were made.
    u32 GetCopyCount() const { return m_uCopies; }
    // The camera of the last tile drawn: orthographic, looking down on the tile's frame from
    // (length / 2, 0, 200) so that it sees x from 0 to the tile's length and y across its width.
    const mgCamera& GetCamera() const { return m_oCamera; }

private:
    // The left and top texel of a free w x h rectangle; false when the texture is full.
    bool Allocate(u32 width, u32 height, u32& left, u32& top);

    boost::shared_ptr<mgRenderTextureDx> m_spTarget;
    boost::shared_ptr<WrapperDx11::Texture> m_spReadable;
    bool m_bCopyOutOfDate = false;
    u32 m_uTextureSize = k_TextureSize;
    oxVector<Column> m_vColumns;
    u32 m_uRendered = 0;
    u32 m_uCopies = 0;
    mgCamera m_oCamera;
};
