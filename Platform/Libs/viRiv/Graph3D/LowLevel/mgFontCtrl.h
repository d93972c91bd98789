#pragma once
// Bitmap fonts (.fnt files), their texture pages and the engine's font controller, which
// creates and owns the fonts, holds the font effect and keeps a cache of texts rendered into
// textures.
//
// Font file, little-endian: version (1), bitmap width W, bitmap height H, font height,
// ascent, largest glyph width, largest glyph height (u32 each), n, n UTF-16 code units,
// n again, n rectangles x0 y0 x1 y1 (u16 each), then W x H 16-bit pixels, rows from the top.
// A pixel holds the coverage in bits 12 to 15 and 0xFFF below it when covered.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "mpColor.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

class mgFontCtrl;
class mgFontDx;
namespace ShaderDx11
{
class Shader;
} // namespace ShaderDx11
namespace WrapperDx11
{
class Texture;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

// One texture page of a font: square, R8G8B8A8, one level, cut into glyph cells.
struct mgFontTexture
{
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
    f32 m_fScale = 1.f;
};

// The bytes of one font file, read once and kept while the font lives.
struct mgFontFile
{
    std::vector<u8> m_vBytes;
    u32 m_uWidth = 0; // bitmap width and height in pixels
    u32 m_uHeight = 0;
    u64 m_uBitmapOffset = 0;
};

// One glyph: its rectangle in the file's bitmap (right and bottom exclusive), its cell on a
// page, the time of its last request (0 never aged, -1 its cell may be taken) and its page.
struct FontData
{
    u16 x0 = 0;
    u16 y0 = 0;
    u16 x1 = 0;
    u16 y1 = 0;
    u16 texX = 0;
    u16 texY = 0;
    s64 lastUse = 0;
    const mgFontFile* pFile = nullptr;
    mgFontTexture* pTextureFont = nullptr;
};

// A text of the text cache rendered into a texture of the cache size.
struct mgFontTextCacheEntry
{
    const mgFontDx* m_pFont = nullptr;
    mgColor m_Colour;
    u32 m_uHeight = 0;
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
    u32 m_uTextWidth = 0;
    u32 m_uTextHeight = 0;
    s64 m_iLastUse = -1;
    oxUniString m_Text;
};

class mgFontDx
{
public:
    enum : u32
    {
        E_FLAG_CENTRED = 4,  // DrawTxtToTexture: the text centred in the texture
        E_FLAG_PASSWORD = 8, // every character drawn as "*"
        k_VertexCapacity = 4096,
        k_VertexSize = 28,
    };
    // Font vertex: clip-space position (w 1), colour, texture coordinates.
    struct Vertex
    {
        f32 m_aPos[4];
        mgColor m_Colour;
        f32 m_aUv[2];
    };

    ~mgFontDx(); // fonts are destroyed by their controller

    void Set(u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload);
    // Reads a font file, merging it into the glyphs already read. False with an Error on
    // "GRAPH3D" when the file is missing, not a font file, damaged, or its cell does not fit a page.
    bool LoadFile(const char* fileName);
    // Puts the glyph on a page; false when it is unknown or no cell is free.
    bool LoadChar(char16_t ch);
    // The glyph, loaded on demand, with its last use set to now; null when unknown or not loadable.
    FontData* GetCharData(char16_t ch);
    // The glyph without loading it; null when unknown.
    const FontData* FindChar(char16_t ch) const;
    // uLeft, vTop, uRight, vBottom of a glyph on its page; zeros without a page.
    void GetCharUV(const FontData& glyph, f32 out[4]) const;
    // Width and height on screen, times the factor.
    void GetCharSize(const FontData& glyph, f32 factor, f32 out[2]) const;
    // The current page's texture (empty without one).
    boost::shared_ptr<WrapperDx11::Texture> GetTexture() const;
    u32 GetAscent(u32 height = 0) const;

    // 8-bit text, each byte a code point 0 to 255, at the font's own height.
    void DrawText(f32 x, f32 y, f32 z, const mgColor& colour, const char* text, u32 flags = 0);
    void DrawText(f32 x, f32 y, const mgColor& colour, const char* text) { DrawText(x, y, 0.f, colour, text, 0); }
    // 16-bit text; from the controller's text cache when it is on and the text can be cached.
    void DrawText(f32 x, f32 y, f32 z, const mgColor& colour, const oxUniString& text, u32 height, u32 flags);
    // One quad per glyph on the current render target; x and y in pixels of the back buffer.
    // E_FAIL (nothing drawn) without a usable font height or text.
    s32 DrawTxt(f32 x, f32 y, f32 z, const mgColor& colour, const char* text, u32 height, u32 flags);
    s32 DrawTxt(f32 x, f32 y, f32 z, const mgColor& colour, const char16_t* text, u32 height, u32 flags);
    // Writes the glyphs of the text into level 0 of the texture at (x, y) in texels; texels
    // falling outside the texture are left out.
    void DrawTxtToTexture(s32 x, s32 y, const mgColor& colour, const oxUniString& text,
                          const boost::shared_ptr<WrapperDx11::Texture>& texture, u32 height, u32 flags);

    // Size of the text (up to maxChars characters, 0 all) in pixels; E_FAIL without text,
    // result or font height.
    s32 GetTxtExtent(const char16_t* text, u32 out[2], u32 height, u32 maxChars, bool password) const;
    void GetTxtSize(u32 out[2], const oxUniString& text, u32 height, u32 offset = 0, u32 length = 0,
                    bool password = false) const;

    // Renders the characters of a system font into a font file. False (no file written)
    // when the face is missing or the characters do not fit.
    bool BuildFont(const char* fileName, const char* fontName, const oxUniString& charMap, u32 height, u32 quality);

    u32 GetTextureSize() const { return m_uTexWidth; }
    u32 GetStyleFlags() const { return m_uStyleFlags; }
    u32 GetMaxTextures() const { return m_uMaxNbTextures; }
    bool IsPreloaded() const { return m_bPreload; }
    u32 GetFontHeight() const { return m_uFontHeight; }
    u32 GetMaxCharWidth() const { return m_uMaxCharWidth; }
    u32 GetMaxCharHeight() const { return m_uMaxCharHeight; }
    u32 GetMaxCharPerTexture() const { return m_uMaxCharPerTexture; }
    u32 GetGlyphCount() const;
    u32 GetPageCount() const { return (u32)m_vPages.size(); }
    const mgFontTexture* GetPage(u32 index) const { return index < m_vPages.size() ? m_vPages[index] : nullptr; }
    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetVertexBuffer() const { return m_pVertexBuffer; }
    // Texts handed to DrawText, and the last of them with the place (x, y, depth) and colour
    // it was asked for.
    u32 GetDrawnTextCount() const { return m_uDrawnTexts; }
    const char* GetLastDrawnText() const { return m_LastText.c_str(); }
    const f32* GetLastDrawnPlace() const { return m_afLastPlace; }
    const mgColor& GetLastDrawnColour() const { return m_LastColour; }

private:
    friend class mgFontCtrl;
    struct GlyphMap;

    explicit mgFontDx(mgFontCtrl* ctrl);
    mgFontDx(const mgFontDx&) = delete;
    mgFontDx& operator=(const mgFontDx&) = delete;

    s64 Now() const;
    FontData* FindGlyph(char16_t ch);
    mgFontTexture* CreatePage();
    bool CreateGeometry();
    // The glyph's pixels into its cell.
    bool WriteCell(FontData& glyph, u32 slot);
    template <class Char>
    s32 DrawChars(f32 x, f32 y, f32 z, const mgColor& colour, const Char* text, u32 height, u32 flags);
    void NoteDrawnText(f32 x, f32 y, f32 z, const mgColor& colour, const char* text);

    mgFontCtrl* m_pCtrl;
    u32 m_uFontHeight = 0;
    u32 m_uStyleFlags = 0; // bit 0 bold, bit 1 italic
    u32 m_uMaxCharWidth = 0;
    u32 m_uMaxCharHeight = 0;
    u32 m_uAscent = 0;
    mgFontTexture* m_pCurrentPage = nullptr;
    u32 m_uSlot = 0;
    u32 m_uMaxCharPerTexture = 0;
    u32 m_uTexWidth = 0;
    u32 m_uTexHeight = 0;
    f32 m_fScale = 1.f;
    u32 m_uMaxNbTextures = 0;
    bool m_bPreload = false;
    // Whether a glyph found no cell on full pages: reported once, as the text asking for it is
    // drawn again each frame.
    bool m_bNoCellReported = false;
    GlyphMap* m_pCharMap;
    std::vector<mgFontTexture*> m_vPages;
    std::vector<mgFontFile*> m_vFiles;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertexBuffer;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    u32 m_uDrawnTexts = 0;
    oxString m_LastText;
    f32 m_afLastPlace[3] = {0.f, 0.f, 0.f};
    mgColor m_LastColour;
};

class mgFontCtrl
{
public:
    mgFontCtrl();
    ~mgFontCtrl();
    mgFontCtrl(const mgFontCtrl&) = delete;
    mgFontCtrl& operator=(const mgFontCtrl&) = delete;

    // A new font read from the file, owned by the controller; null (with an Error on
    // "GRAPH3D") when the file is missing or not a font file.
    mgFontDx* CreateFont(const char* fileName, u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload);
    mgFontDx* LoadFont(const char* fileName, u32 textureSize, u32 styleFlags, u32 maxTextures, bool preload)
    {
        return CreateFont(fileName, textureSize, styleFlags, maxTextures, preload);
    }
    // A font without a file, registered with the controller (BuildFont's writer).
    mgFontDx* CreateEmptyFont();
    void RegisterFont(mgFontDx* font);
    void UnregisterFont(mgFontDx* font);
    // Destroys the font when the controller owns it.
    void DestroyFont(mgFontDx* font);
    void DestroyAll();
    u32 GetFontCount() const { return (u32)m_vFonts.size(); }
    bool Owns(const mgFontDx* font) const;

    // The shader of the effect "Font", technique "t0"; false when it cannot be made.
    bool CreateShader();
    void ReleaseShader();
    ShaderDx11::Shader* GetShader() const { return m_pShader.get(); }
    void BeginScene() {}

    // ---- Text cache ----
    void SetUseTextCache(bool on) { m_bUseTextCache = on; }
    bool GetUseTextCache() const { return m_bUseTextCache; }
    void SetTextCacheSize(u32 width, u32 height);
    u32 GetTextCacheWidth() const { return m_uCacheWidth; }
    u32 GetTextCacheHeight() const { return m_uCacheHeight; }
    void ResetTextCache();
    void SetTextCacheCount(u32 count);
    u32 GetTextCacheCount() const { return m_uCacheCount; }
    // The slot holding or now holding the text; GetTextCacheCount() when it is neither
    // cached nor cacheable.
    u32 FindTextCacheEntry(const mgFontDx& font, const mgColor& colour, const oxUniString& text, u32 height);
    void FillTextCacheEntry(u32 slot, const mgFontDx& font, const mgColor& colour, const oxUniString& text, u32 height,
                            u32 textWidth, u32 textHeight);
    void DrawTextCacheEntry(u32 slot, f32 x, f32 y, f32 z);
    void UpdateTextCache();
    void DumpTextCache();
    const mgFontTextCacheEntry* GetTextCacheEntry(u32 slot) const
    {
        return slot < m_vTextCache.size() ? m_vTextCache[slot] : nullptr;
    }

private:
    friend class mgFontDx;
    void DestroyTextCacheEntries(u32 from);
    // Entries of a font about to go are cleared.
    void ForgetFontEntries(const mgFontDx* font);

    std::vector<mgFontDx*> m_vFonts;
    bool m_bDying = false;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    std::vector<mgFontTextCacheEntry*> m_vTextCache;
    bool m_bUseTextCache = true;
    u32 m_uCacheWidth = 1024;
    u32 m_uCacheHeight = 32;
    u32 m_uCacheCount = 16;
};
