#pragma once
// A picture N times wider and N times higher than one frame: the scene is rendered N x N times,
// each time with a projection covering one tile of the full view; each tile is saved as a
// temporary image below the pictures folder, and at the end the tiles are assembled into one
// image, or into parts when one image of that size cannot be allocated.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mmMatrix44.h"
#include "oxString.h"
#include "oxTypes.h"

struct FIBITMAP;
class mgCameraMdl;
class mgScreenShooter;

class mgMegaScreenShooter
{
public:
    // Makes an image (width, height, bits per pixel); null when there is no memory for it.
    typedef std::function<FIBITMAP*(int, int, int)> ImageAllocator;

    mgMegaScreenShooter();
    ~mgMegaScreenShooter();
    mgMegaScreenShooter(const mgMegaScreenShooter&) = delete;
    mgMegaScreenShooter& operator=(const mgMegaScreenShooter&) = delete;

    // basePath: relative, below the pictures folder, without extension. extension: bmp, jpg,
    // jpeg, tga or png (tiles of a jpeg shot are jpg). Both tile sizes, or neither (the back
    // buffer's size). Anything else, an existing tile or final file, or a shot already running is
    // refused with an Error and no shot starts.
    bool Start(const oxString& basePath, u32 tilesPerSide, const oxString& extension, u32 tileWidth, u32 tileHeight);
    void BeginTile();
    // Builds the current tile's projection, hands it to the engine and returns it.
    mmMatrix44 ApplyTileProjection(const mgCameraMdl& camera);
    mmMatrix44 BuildTileProjection(const mgCameraMdl& camera) const;
    u32 GetTileColumn(u32 tileIndex) const;
    void GetTileTextureTransform(mmMatrix44& out) const;
    // After each tile frame: saves the tile and requests the next, or finishes after the last.
    void NextTile();
    // Ends the shot and assembles; true when every part was written with every tile.
    bool Finish();
    // Parts px x py, searched by halving across then down when one image cannot be allocated;
    // every tile lands in exactly one part. False (with an Error) when a tile was not saved (no
    // image then), no part of one tile can be allocated, a part cannot be written, or a tile
    // cannot be read back at the tile size (its area stays empty). The tiles are deleted only
    // after every part was written with every tile.
    bool Assemble();

    // A tile file of exactly width x height, in bpp bits per pixel; null (with an Error naming
    // the tile) when its header gives sizes its bytes cannot hold, or it cannot be read, has
    // another size or cannot be converted.
    static FIBITMAP* ReadTile(const std::string& diskPath, int format, u32 width, u32 height, int bpp,
                              const oxString& name);
    // Copies a tile of the part's bit depth into the part with its top-left corner at (x, y),
    // y counted from the part's top row.
    static void PlaceTile(FIBITMAP* part, FIBITMAP* tile, u32 x, u32 y);
    // FreeImage format number and bits per pixel of an extension (bmp, jpg/jpeg, tga, else png).
    static std::pair<int, int> ImageFormatOf(const oxString& extension);
    // Accepted extensions, without regard to case.
    static bool IsKnownExtension(const oxString& extension);

    void SetImageAllocator(ImageAllocator allocator) { m_Allocate = std::move(allocator); }
    bool IsActive() const { return m_bActive; }
    void SetKeepAlpha(bool on) { m_bKeepAlpha = on; }
    bool GetKeepAlpha() const { return m_bKeepAlpha; }
    void SetReversedColumns(bool on) { m_bReversedColumns = on; }
    bool IsReversedColumns() const { return m_bReversedColumns; }
    u32 GetTilesPerSide() const { return m_uTilesPerSide; }
    std::pair<u32, u32> GetTotalSize() const { return {m_uTotalWidth, m_uTotalHeight}; }
    u32 GetCurrentTile() const { return m_uCurrentTile; }
    const std::vector<oxString>& GetTileNames() const { return m_vTileNames; }
    mgScreenShooter& GetShooter() const { return *m_pShooter; }
    // Whether the last shot ended with every part written and every tile placed.
    bool WasAssembled() const { return m_bAssembled; }
    // Parts of the last assembly across and down.
    std::pair<u32, u32> GetPartCount() const { return {m_uPartsAcross, m_uPartsDown}; }

private:
    bool RequestTile();
    bool FindPartCount(u32 tileWidth, u32 tileHeight, int bitsPerPixel, FIBITMAP*& first);
    u32 PartTiles(u32 part, u32 parts) const;
    bool AssemblePart(u32 pi, u32 pj, FIBITMAP* image, u32 tileWidth, u32 tileHeight, int format, int bpp);

    mgScreenShooter* m_pShooter;
    std::vector<oxString> m_vTileNames;
    std::vector<bool> m_vTileSaved;
    oxString m_sBasePath;
    oxString m_sExtension;
    oxString m_sTileExtension;
    u32 m_uTilesPerSide = 1;
    u32 m_uTotalWidth = 0;
    u32 m_uTotalHeight = 0;
    u32 m_uCurrentTile = 0;
    mmMatrix44 m_Projection;
    bool m_bActive = false;
    bool m_bKeepAlpha = false;
    bool m_bReversedColumns = false;
    u32 m_uPartsAcross = 0;
    u32 m_uPartsDown = 0;
    bool m_bAssembled = false;
    ImageAllocator m_Allocate;
};
