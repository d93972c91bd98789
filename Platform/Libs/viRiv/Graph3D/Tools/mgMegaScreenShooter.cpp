// Mega screenshots: tiles rendered with sub-projections, saved, then assembled with FreeImage.
#include "mgMegaScreenShooter.h"

#include <FreeImage.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mgScreenShooter.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "tfWin32.h"

namespace
{
const char* const s_MegaShotModule = "GRAPH3D";
const u32 kPictures = oxPathTypeValues::E_MYPICTURES;

bool SameNoCase(const oxString& a, const char* b) { return a.EqualsNoCase(b); }

// Disk path of a name below the pictures folder, or an empty string when there is none; ReadTile
// and AssemblePart test for that before they call FreeImage.
std::string DiskPath(const oxString& name)
{
    std::string path;
    if (!oxFileFunc::GetDiskPath(name, kPictures, path))
        path.clear();
    return path;
}

// The values are put together from single bytes, so neither the machine's byte order nor the
// alignment of the field matters. Targa and bitmap store the low byte first, png the high byte.
u32 Le16(const u8* p) { return (u32)p[0] | (u32)p[1] << 8; }
u32 Le32(const u8* p) { return Le16(p) | Le16(p + 2) << 16; }
u32 Be32(const u8* p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | (u32)p[3]; }

std::string NeedsMore(const char* kind, u64 needed, u64 size)
{
    return std::string(kind) + " header asks for " + std::to_string(needed) + " bytes where the file holds " +
           std::to_string(size);
}

// What is wrong with the header of a tile file of that format, measured against the bytes the
// file holds; empty when nothing is. FreeImage's readers trust the sizes a header gives (a
// targa whose identification field runs past the file's end makes it ask for an allocation of
// nearly 2^64 bytes), so a tile is only handed to it after this check. For the run-length
// targa and bitmap forms the pixels' bytes are bounded from below (a run holds at most 128
// pixels); png and jpeg readers check their own data, so only their signature and size fields
// are looked at.
std::string TileHeaderProblem(const std::string& path, int format)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return "it cannot be opened";
    const std::streamoff end = in.tellg();
    if (end < 0)
        return "its size is unknown";
    const u64 size = (u64)end;
    // The buffer starts as zeros, so fields beyond the end of a short file read as 0, and got
    // tells how many bytes were really there.
    u8 h[64] = {};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(h), sizeof(h));
    const u64 got = (u64)in.gcount();
    if (format == FIF_TARGA)
    {
        if (got < 18)
            return "its targa header is cut short";
        const u32 idLength = h[0], mapType = h[1], type = h[2];
        const u32 mapLength = Le16(h + 5), mapBits = h[7];
        const u32 width = Le16(h + 12), height = Le16(h + 14), depth = h[16];
        if (mapType > 1)
            return "its targa colour map type " + std::to_string(mapType) + " is unknown";
        if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
            return "its targa image type " + std::to_string(type) + " is unknown";
        if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
            return "its targa pixel depth " + std::to_string(depth) + " is unknown";
        if (width == 0 || height == 0)
            return "it has no pixels";
        // The pixels begin after the 18-byte header, the identification field and the colour map,
        // whose entries are rounded up to whole bytes: 15 bits take 2.
        const u64 start = 18 + (u64)idLength + (mapType ? (u64)mapLength * ((mapBits + 7) / 8) : 0);
        const u64 pixels = (u64)width * height, pixelBytes = (depth + 7) / 8;
        // Types below 9 store each pixel in full: 1920 × 1080 at 32 bits needs 8294400 bytes. The
        // run-length types need at least one packet per 128 pixels, made of a count byte and one
        // pixel, so 256 pixels at 32 bits need no less than 2 × 5 = 10 bytes.
        const u64 least = type < 9 ? pixels * pixelBytes : (pixels + 127) / 128 * (1 + pixelBytes);
        if (start + least > size)
            return NeedsMore("its targa", start + least, size);
        return std::string();
    }
    if (format == FIF_BMP)
    {
        if (got < 18 || h[0] != 'B' || h[1] != 'M')
            return got < 18 ? "its bitmap header is cut short" : "it is no bitmap";
        const u64 offBits = Le32(h + 10);
        const u32 infoSize = Le32(h + 14);
        if (infoSize != 12 && (infoSize < 40 || infoSize > 124))
            return "its bitmap information header of " + std::to_string(infoSize) + " bytes is unknown";
        if (14 + (u64)infoSize > size || offBits > size || offBits < 14 + (u64)infoSize)
            return NeedsMore("its bitmap", std::max<u64>(14 + (u64)infoSize, offBits), size);
        // The 12-byte header holds 16-bit sizes and no compression field, so its fields lie at
        // other places than in the longer headers.
        const bool core = infoSize == 12;
        const s64 width = core ? (s64)Le16(h + 18) : (s64)(s32)Le32(h + 18);
        // The cast to s32 restores the sign before the value is widened. A negative height marks
        // rows stored from the top down, so it is valid and only its magnitude counts below.
        const s64 height = core ? (s64)Le16(h + 20) : (s64)(s32)Le32(h + 22);
        const u32 bits = Le16(h + (core ? 24 : 28));
        const u32 compression = core ? 0 : Le32(h + 30);
        if (width <= 0 || height == 0)
            return "it has no pixels";
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return "its bitmap pixel depth " + std::to_string(bits) + " is unknown";
        if (compression == 0 || compression == 3)
        {
            const u64 rows = (u64)(height < 0 ? -height : height);
            // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, which become 12 bytes.
            // The largest case, 2^33 - 4 bytes times 2^31 rows, still fits u64 with offBits added,
            // so huge sizes cannot wrap round to a small sum.
            const u64 stride = ((u64)width * bits + 31) / 32 * 4;
            if (offBits + stride * rows > size)
                return NeedsMore("its bitmap", offBits + stride * rows, size);
        }
        return std::string();
    }
    if (format == FIF_PNG)
    {
        static const u8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // The 33 bytes are 8 of signature and 25 of the first chunk, so the width at 16 and the
        // height at 20 were really read from the file.
        if (got < 33 || std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
            return "it is no png";
        const u32 width = Be32(h + 16), height = Be32(h + 20);
        if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
            return "its png size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return std::string();
    }
    if (format == FIF_JPEG && (got < 3 || h[0] != 0xFF || h[1] != 0xD8 || h[2] != 0xFF))
        return "it is no jpeg";
    return std::string();
}
} // namespace

// The tile shooter belongs to this object and the destructor deletes it. The images of the parts
// are obtained through m_Allocate, in FindPartCount as well as in Assemble.
mgMegaScreenShooter::mgMegaScreenShooter()
    : m_pShooter(OX_NEW(2) mgScreenShooter(true))
    , m_Allocate([](int w, int h, int bpp) { return FreeImage_Allocate(w, h, bpp); })
{}

mgMegaScreenShooter::~mgMegaScreenShooter() { OX_DELETE(m_pShooter); }

bool mgMegaScreenShooter::IsKnownExtension(const oxString& extension)
{
    for (const char* known : {"bmp", "jpg", "jpeg", "tga", "png"})
        if (SameNoCase(extension, known))
            return true;
    return false;
}

// Pairs the FreeImage format with the bits per pixel of the assembled picture: 24 for jpeg, which
// has no alpha, else 32. An unknown extension falls through to png, which is why Start checks it
// with IsKnownExtension first.
std::pair<int, int> mgMegaScreenShooter::ImageFormatOf(const oxString& extension)
{
    if (SameNoCase(extension, "bmp"))
        return {FIF_BMP, 32};
    if (SameNoCase(extension, "jpg") || SameNoCase(extension, "jpeg"))
        return {FIF_JPEG, 24};
    if (SameNoCase(extension, "tga"))
        return {FIF_TARGA, 32};
    return {FIF_PNG, 32};
}

// Refuses bad input and name clashes before a tile is rendered, then makes the shot active and
// requests tile 0. NextTile requests the later ones. A false result means that no shot was started
// by this call.
bool mgMegaScreenShooter::Start(const oxString& basePath, u32 tilesPerSide, const oxString& extension, u32 tileWidth,
                                u32 tileHeight)
{
    // The result of the previous shot is dropped even when this one is refused.
    m_bAssembled = false;
    if (m_bActive)
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: a mega shot is already running; %s refused", basePath.c_str());
        return false;
    }
    if (!IsKnownExtension(extension))
    {
        OX_ERROR(s_MegaShotModule,
                 "mgMegaScreenShooter: image type \"%s\" refused (bmp, jpg, jpeg, tga or png); no shot",
                 extension.c_str());
        return false;
    }
    if (!oxIsConfinedPath(basePath.c_str()))
    {
        OX_ERROR(s_MegaShotModule,
                 "mgMegaScreenShooter: \"%s\" refused (a relative name below the pictures folder); no shot",
                 basePath.c_str());
        return false;
    }
    // Two tile sizes of 0 stand for the size of the back buffer; a single 0, as in 0 × 256, is
    // refused.
    if (tilesPerSide == 0 || (tileWidth == 0) != (tileHeight == 0))
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: %u tiles a side of %ux%u refused; no shot", tilesPerSide,
                 tileWidth, tileHeight);
        return false;
    }
    u64 width = tileWidth, height = tileHeight;
    if (tileWidth == 0)
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        width = engine ? engine->GetBackBufferWidth() : 0;
        height = engine ? engine->GetBackBufferHeight() : 0;
    }
    // The products are made in u64, where two 32-bit factors cannot overflow. Four tiles a side of
    // 1920 × 1080 give 7680 × 4320.
    width *= tilesPerSide;
    height *= tilesPerSide;
    // FreeImage takes its sizes as int, hence the limit. Without an engine the back buffer size is
    // 0 and ends here too. The limit on the tile count keeps the u32 products of tiles per side,
    // here and in NextTile, from overflowing.
    if (width == 0 || height == 0 || width > (u64)INT_MAX || height > (u64)INT_MAX ||
        (u64)tilesPerSide * tilesPerSide > (u64)INT_MAX)
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: a %llux%llu picture refused; no shot",
                 (unsigned long long)width, (unsigned long long)height);
        return false;
    }
    // The tiles of a "jpeg" shot are named .jpg, while the finished picture keeps the extension as
    // it was given.
    m_sTileExtension = SameNoCase(extension, "jpeg") ? oxString("jpg") : extension;
    // Names run row by row, so tile i is column i % n of row i / n, and AssemblePart finds it by
    // the same rule. All names are tested now, so a clash shows up before any rendering.
    std::vector<oxString> names(tilesPerSide * tilesPerSide);
    for (u32 i = 0; i < names.size(); ++i)
    {
        names[i].Format("%s.tmp%u.%s", basePath.c_str(), i, m_sTileExtension.c_str());
        if (oxFileFunc::ExistsOnDisk(names[i], kPictures))
        {
            OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: %s exists and is not replaced; no shot", names[i].c_str());
            return false;
        }
    }
    oxString whole;
    whole.Format("%s.%s", basePath.c_str(), extension.c_str());
    if (oxFileFunc::ExistsOnDisk(whole, kPictures))
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: %s exists and is not replaced; no shot", whole.c_str());
        return false;
    }
    m_sExtension = extension;
    m_sBasePath = basePath;
    m_uTilesPerSide = tilesPerSide;
    m_uTotalWidth = (u32)width;
    m_uTotalHeight = (u32)height;
    m_uCurrentTile = 0;
    m_vTileNames = std::move(names);
    m_vTileSaved.assign(m_vTileNames.size(), false);
    m_bActive = true;
    // RequestTile reads the members set above, so it comes last; if it fails, the shot is made
    // inactive again and a new Start is possible.
    if (!RequestTile())
    {
        m_bActive = false;
        m_vTileNames.clear();
        return false;
    }
    return true;
}

// Asks the tile shooter for the current tile. The total sizes are multiples of the tiles per side,
// so both divisions are exact. The alpha setting is handed over again with each tile.
bool mgMegaScreenShooter::RequestTile()
{
    m_pShooter->SetKeepAlpha(m_bKeepAlpha);
    return m_pShooter->RequestShot(m_vTileNames[m_uCurrentTile], m_uTotalWidth / m_uTilesPerSide,
                                   m_uTotalHeight / m_uTilesPerSide, (s32)kPictures);
}

// Belongs between the call that requested the tile, Start or NextTile, and the NextTile that
// finishes it.
void mgMegaScreenShooter::BeginTile()
{
    m_pShooter->SetCopyToBackBuffer(false);
    m_pShooter->BeginShot();
}

// Tile 5 of a 4 × 4 shot is in column 1, or in column 2 when the columns are reversed.
u32 mgMegaScreenShooter::GetTileColumn(u32 tileIndex) const
{
    const u32 column = tileIndex % m_uTilesPerSide;
    return m_bReversedColumns ? m_uTilesPerSide - 1 - column : column;
}

// Cuts the camera's view into n × n equal windows and gives the matrix for the window of the
// current tile. Neighbouring windows share their edges, so the tiles meet without gap or overlap.
// Row 0 is the top strip.
mmMatrix44 mgMegaScreenShooter::BuildTileProjection(const mgCameraMdl& camera) const
{
    const f32 n = (f32)m_uTilesPerSide;
    const f32 c = (f32)GetTileColumn(m_uCurrentTile);
    // The integer division must come before the cast: with 4 tiles a side, tile 5 is in row 1, not
    // 1.25.
    const f32 r = (f32)(m_uCurrentTile / m_uTilesPerSide);
    mmMatrix44 m;
    if (camera.m_bOrtho)
    {
        // w and h are half of the full view: an ortho height of 10 and an aspect of 2 give 10 and
        // 5. With n = 2, row 1 then spans -5 to 0.
        const f32 w = camera.m_fOrthoHeight * camera.m_fAspect / 2.f;
        const f32 h = camera.m_fOrthoHeight / 2.f;
        m.SetOrthoOffCenterRH(-w + 2.f * w * c / n, -w + 2.f * w * (c + 1.f) / n, h - 2.f * h * (r + 1.f) / n,
                              h - 2.f * h * r / n, camera.m_fNear, camera.m_fFar);
    }
    else
    {
        const f32 halfFov = std::tan(camera.m_fFov / 2.f);
        // m_fFov is taken as the horizontal angle and the vertical one follows from the aspect. At
        // 90 degrees, aspect 2 and near 1, halfFov is 1, w is 1 and h is 0.5; with n = 2, row 0
        // spans 0 to 0.5. The window is measured on the near plane.
        const f32 v = 2.f * std::atan(halfFov / camera.m_fAspect);
        const f32 w = camera.m_fNear * halfFov;
        const f32 h = camera.m_fNear * std::tan(v / 2.f);
        m.SetPerspectiveOffCenterRH(w * (1.f - 2.f * (c + 1.f) / n), w * (1.f - 2.f * c / n),
                                    h * (1.f - 2.f * (r + 1.f) / n), h * (1.f - 2.f * r / n), camera.m_fNear,
                                    camera.m_fFar);
    }
    return m;
}

// The result depends on the current tile, so it has to be applied anew after each NextTile.
// Without an engine the matrix is still stored and returned.
mmMatrix44 mgMegaScreenShooter::ApplyTileProjection(const mgCameraMdl& camera)
{
    m_Projection = BuildTileProjection(camera);
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->SetProjMatrix(m_Projection);
    return m_Projection;
}

// Scales by 1/n and shifts, so that coordinates from 0 to 1 over one tile become that tile's share
// of the whole picture. With n = 4, a tile in row 1 covers v from 0.25 to 0.5. Elements 12 and 13
// hold the shift.
void mgMegaScreenShooter::GetTileTextureTransform(mmMatrix44& out) const
{
    const f32 n = (f32)m_uTilesPerSide;
    const f32 column = (f32)GetTileColumn(m_uCurrentTile);
    const f32 row = (f32)(m_uCurrentTile / m_uTilesPerSide);
    out.SetIdentity();
    out.m[0] = 1.f / n;
    out.m[5] = 1.f / n;
    out.m[12] = (n - 1.f - column) / n;
    out.m[13] = row / n;
}

// Finishes the current tile, then requests the next one or, after the last, assembles the picture.
// Without a running shot it does nothing.
void mgMegaScreenShooter::NextTile()
{
    if (!m_bActive)
        return;
    // A tile that was not saved is only noted here; the remaining tiles are still taken, and
    // Assemble refuses the picture at the end.
    m_vTileSaved[m_uCurrentTile] = m_pShooter->FinishFrame();
    ++m_uCurrentTile;
    if (m_uCurrentTile == m_uTilesPerSide * m_uTilesPerSide)
    {
        Finish();
        return;
    }
    // Between tiles the shooter is only stopped; EndShot is kept for the end of the whole shot, in
    // Finish or on the error path below.
    m_pShooter->Stop();
    if (!RequestTile())
    {
        // The tile shooter reported why; the tiles saved so far stay for the user.
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: tile %u of %s could not be requested; the shot stops",
                 m_uCurrentTile, m_sBasePath.c_str());
        m_pShooter->EndShot();
        m_bActive = false;
        m_vTileNames.clear();
    }
}

// Assemble reads the tile names and the saved flags, so they are cleared after it. The shot
// becomes inactive whatever the assembly gives, so a failed one does not block the next Start.
bool mgMegaScreenShooter::Finish()
{
    m_pShooter->EndShot();
    m_bActive = false;
    m_bAssembled = Assemble();
    m_vTileNames.clear();
    m_vTileSaved.clear();
    return m_bAssembled;
}

// The last part takes what the division leaves over: 5 tiles in 2 parts give 2 and 3. The number
// of parts must lie between 1 and the tiles per side.
u32 mgMegaScreenShooter::PartTiles(u32 part, u32 parts) const
{
    const u32 each = m_uTilesPerSide / parts;
    return part + 1 == parts ? m_uTilesPerSide - each * (parts - 1) : each;
}

// Finds out by trial allocations into how many parts the picture must be split. The image that
// could be allocated is handed out in first and then belongs to the caller; on failure first is
// not touched.
bool mgMegaScreenShooter::FindPartCount(u32 tileWidth, u32 tileHeight, int bitsPerPixel, FIBITMAP*& first)
{
    const u32 n = m_uTilesPerSide;
    u32 px = 1, py = 1;
    // The last part column and row are the largest: an allocation of their size fits every part.
    auto tryParts = [&]() {
        return m_Allocate((int)(PartTiles(px - 1, px) * tileWidth), (int)(PartTiles(py - 1, py) * tileHeight),
                          bitsPerPixel);
    };
    FIBITMAP* image = tryParts();
    if (!image)
    {
        MessageBoxA(nullptr,
                    "Dimensions du MegaScreenShot trop grandes,\nil faudra assembler les images \xE0 la main ...", "",
                    MB_OK);
        // The counts across and down double in turn until an allocation succeeds, and stop at one
        // tile per part. With 4 tiles a side the tries are 2 × 1, 2 × 2, 4 × 2 and 4 × 4.
        while (!image && (px < n || py < n))
        {
            if (px < n)
            {
                px = std::min(px * 2, n);
                image = tryParts();
            }
            if (!image && py < n)
            {
                py = std::min(py * 2, n);
                image = tryParts();
            }
        }
    }
    m_uPartsAcross = px;
    m_uPartsDown = py;
    if (!image)
    {
        OX_ERROR(s_MegaShotModule,
                 "mgMegaScreenShooter: not even a part of one tile (%ux%u) can be allocated; %s not assembled",
                 tileWidth, tileHeight, m_sBasePath.c_str());
        return false;
    }
    first = image;
    return true;
}

// Loads one tile and brings it to exactly the given size and bits per pixel, which PlaceTile
// relies on when it copies lines. The format is that of the tile file, bpp that of the assembled
// picture, and the name serves only the messages. The caller unloads the result; null means an
// error was logged.
FIBITMAP* mgMegaScreenShooter::ReadTile(const std::string& diskPath, int format, u32 width, u32 height, int bpp,
                                        const oxString& name)
{
    // The header first: one whose sizes the file cannot hold, or that claims another size, is
    // refused before its pixels are decoded.
    if (!diskPath.empty())
    {
        const std::string problem = TileHeaderProblem(diskPath, format);
        if (!problem.empty())
        {
            OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: tile %s is damaged (%s); its area stays empty",
                     name.c_str(), problem.c_str());
            return nullptr;
        }
    }
    if (FIBITMAP* header =
            diskPath.empty() ? nullptr : FreeImage_Load((FREE_IMAGE_FORMAT)format, diskPath.c_str(), FIF_LOAD_NOPIXELS))
    {
        const u32 w = FreeImage_GetWidth(header), h = FreeImage_GetHeight(header);
        FreeImage_Unload(header);
        if (w != width || h != height)
        {
            OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: tile %s is %ux%u, not %ux%u; its area stays empty",
                     name.c_str(), w, h, width, height);
            return nullptr;
        }
    }
    FIBITMAP* tile = diskPath.empty() ? nullptr : FreeImage_Load((FREE_IMAGE_FORMAT)format, diskPath.c_str(), 0);
    if (!tile)
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: tile %s could not be read; its area stays empty",
                 name.c_str());
        return nullptr;
    }
    // The size is checked again on the decoded tile, because the check above is passed over when
    // the header load gives null.
    if (FreeImage_GetWidth(tile) != width || FreeImage_GetHeight(tile) != height)
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: tile %s is %ux%u, not %ux%u; its area stays empty",
                 name.c_str(), FreeImage_GetWidth(tile), FreeImage_GetHeight(tile), width, height);
        FreeImage_Unload(tile);
        return nullptr;
    }
    // The image type is checked too: an image of 32-bit floats also has 32 bits per pixel, but its
    // bytes are not colour channels.
    if ((int)FreeImage_GetBPP(tile) != bpp || FreeImage_GetImageType(tile) != FIT_BITMAP)
    {
        // The conversion makes a new image, so the old one is unloaded whether or not it
        // succeeded; a null result is caught below.
        FIBITMAP* converted = bpp == 24 ? FreeImage_ConvertTo24Bits(tile) : FreeImage_ConvertTo32Bits(tile);
        FreeImage_Unload(tile);
        tile = converted;
        if (!tile || (int)FreeImage_GetBPP(tile) != bpp || FreeImage_GetWidth(tile) != width ||
            FreeImage_GetHeight(tile) != height)
        {
            OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: tile %s could not be converted; its area stays empty",
                     name.c_str());
            if (tile)
                FreeImage_Unload(tile);
            return nullptr;
        }
    }
    return tile;
}

// Copies a tile into the part at x, y counted from the top left corner. Nothing is checked here:
// the tile must fit inside the part and have the same bits per pixel.
void mgMegaScreenShooter::PlaceTile(FIBITMAP* part, FIBITMAP* tile, u32 x, u32 y)
{
    const u32 bytes = FreeImage_GetBPP(part) / 8;
    const u32 width = FreeImage_GetWidth(tile);
    const u32 height = FreeImage_GetHeight(tile);
    const u32 partHeight = FreeImage_GetHeight(part);
    // FreeImage's row 0 is the bottom line.
    const u32 bottom = partHeight - y - height;
    // The copy goes line by line because the lines of the part and of the tile differ in length
    // and padding.
    for (u32 v = 0; v < height; ++v)
        std::memcpy(FreeImage_GetScanLine(part, (int)(bottom + v)) + (size_t)x * bytes,
                    FreeImage_GetScanLine(tile, (int)v), (size_t)width * bytes);
}

// Fills one part with its tiles and saves it. A tile that cannot be read leaves a gap and the part
// is still written, but the result is false, so Assemble keeps the tile files.
bool mgMegaScreenShooter::AssemblePart(u32 pi, u32 pj, FIBITMAP* image, u32 tileWidth, u32 tileHeight, int format,
                                       int bpp)
{
    const u32 n = m_uTilesPerSide;
    // Uses the same n / parts as PartTiles, so the parts follow each other without gap or overlap:
    // 5 tiles in 2 parts give columns 0 and 1 to the first and 2 to 4 to the second.
    const u32 firstColumn = pi * (n / m_uPartsAcross), firstRow = pj * (n / m_uPartsDown);
    const u32 columns = PartTiles(pi, m_uPartsAcross), rows = PartTiles(pj, m_uPartsDown);
    bool placedAll = true;
    for (u32 x = 0; x < columns; ++x)
        for (u32 y = 0; y < rows; ++y)
        {
            const oxString& name = m_vTileNames[(firstColumn + x) + n * (firstRow + y)];
            FIBITMAP* tile =
                ReadTile(DiskPath(name), ImageFormatOf(m_sTileExtension).first, tileWidth, tileHeight, bpp, name);
            if (!tile)
            {
                placedAll = false;
                continue;
            }
            PlaceTile(image, tile, x * tileWidth, y * tileHeight);
            FreeImage_Unload(tile);
        }
    oxString partName;
    // An undivided picture gets the plain name. Otherwise the parts are numbered row by row: with
    // 2 parts across, pi 1 and pj 1 give part 3.
    if (m_uPartsAcross * m_uPartsDown == 1)
        partName.Format("%s.%s", m_sBasePath.c_str(), m_sExtension.c_str());
    else
        partName.Format("%s.part%u.%s", m_sBasePath.c_str(), pi + pj * m_uPartsAcross, m_sExtension.c_str());
    // Start tested only the name of the whole picture, and did so before the rendering, so the
    // name really used is tested right before it is written.
    if (oxFileFunc::ExistsOnDisk(partName, kPictures))
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: %s exists and is not replaced", partName.c_str());
        return false;
    }
    // The result is not looked at here; a folder that could not be made shows up as a failed save
    // below.
    oxFileFunc::CreateParentDirectory(partName, kPictures);
    const std::string path = DiskPath(partName);
    if (path.empty() || !FreeImage_Save((FREE_IMAGE_FORMAT)format, image, path.c_str(), 0))
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: %s could not be written", partName.c_str());
        return false;
    }
    return placedAll;
}

// Turns the saved tiles into one picture, or into several parts when memory does not allow one.
// The tile files are deleted only after full success; on the failure paths they stay on disk.
bool mgMegaScreenShooter::Assemble()
{
    m_uPartsAcross = m_uPartsDown = 0;
    const u32 n = m_uTilesPerSide;
    // Stops when there are no tile names, and rules out n = 0 before the divisions by n below.
    if (m_vTileNames.size() != (size_t)n * n || n == 0)
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: no tiles to assemble");
        return false;
    }
    // A single unsaved tile ends the assembly before any image memory is requested.
    for (u32 i = 0; i < m_vTileSaved.size(); ++i)
        if (!m_vTileSaved[i])
        {
            OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: tile %s was not saved; %s not assembled (the tiles stay)",
                     m_vTileNames[i].c_str(), m_sBasePath.c_str());
            return false;
        }
    const std::pair<int, int> format = ImageFormatOf(m_sExtension);
    const u32 tileWidth = m_uTotalWidth / n, tileHeight = m_uTotalHeight / n;
    FIBITMAP* first = nullptr;
    if (!FindPartCount(tileWidth, tileHeight, format.second, first))
        return false;
    bool ok = true;
    for (u32 pj = 0; pj < m_uPartsDown; ++pj)
        for (u32 pi = 0; pi < m_uPartsAcross; ++pi)
        {
            const int width = (int)(PartTiles(pi, m_uPartsAcross) * tileWidth);
            const int height = (int)(PartTiles(pj, m_uPartsDown) * tileHeight);
            FIBITMAP* image = nullptr;
            // The trial image has the size of the last part, so that part takes it at the latest.
            // The swap leaves first null, so the image is used for one part and unloaded once.
            if (first && (int)FreeImage_GetWidth(first) == width && (int)FreeImage_GetHeight(first) == height)
                std::swap(image, first);
            else
                image = m_Allocate(width, height, format.second);
            if (!image)
            {
                OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: part %u of %s could not be allocated",
                         pi + pj * m_uPartsAcross, m_sBasePath.c_str());
                ok = false;
                continue;
            }
            // AssemblePart stands to the left of &&, so the remaining parts are still written
            // after one has failed.
            ok = AssemblePart(pi, pj, image, tileWidth, tileHeight, format.first, format.second) && ok;
            FreeImage_Unload(image);
        }
    if (first)
        FreeImage_Unload(first);
    if (!ok)
    {
        OX_ERROR(s_MegaShotModule, "mgMegaScreenShooter: %s was not fully written; the tiles stay",
                 m_sBasePath.c_str());
        return false;
    }
    // Reached only when each part was written with all of its tiles; until then the tile files are
    // the only complete copy of the picture.
    for (const oxString& name : m_vTileNames)
        oxFileFunc::DeleteFile(name, kPictures);
    if (m_uPartsAcross * m_uPartsDown > 1)
        OX_INFO(s_MegaShotModule, "mgMegaScreenShooter: %s written in %u parts", m_sBasePath.c_str(),
                m_uPartsAcross * m_uPartsDown);
    return true;
}
