// The font controller's text cache: 16-bit texts rendered once into textures and drawn as one
// textured rectangle while they are drawn again within 500 ms.
#include <algorithm>
#include <cstring>

#include "Surface.h"
#include "Texture.h"
#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "mgShape2D.h"
#include "mgStats.h"
#include "mgTextureCtrl.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"

namespace
{
// Keeps a fixed row of slots, each null or an entry with its key, text size and texture.
// mgFontDx::DrawText asks FindTextCacheEntry for a slot, which on a miss measures the text and has
// FillTextCacheEntry render it, and then calls DrawTextCacheEntry, which stamps the time.
// UpdateTextCache frees slots whose stamp is too old but leaves their textures for reuse. A slot
// is free when it is null or its last use is -1; entries in use are not pushed out, so with all
// slots taken a new text is drawn directly.
const u32 s_TextCacheAllocator = 26; // "Graph fonts"
const s64 s_KeepMs = 500;

// Stamps and their comparison both use this clock, so that ages are differences of like values.
s64 CacheNow()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? (s64)engine->GetTimeMs() : oxGlobals::GetTime();
}

// Frees the slot by setting the last use to -1, and drops font and text so that no lookup matches
// it. The texture is kept on purpose, which spares creating another.
void ClearEntry(mgFontTextCacheEntry& entry)
{
    entry.m_pFont = nullptr;
    entry.m_Colour = mgColor();
    entry.m_uHeight = 0;
    entry.m_uTextWidth = 0;
    entry.m_uTextHeight = 0;
    entry.m_Text.Clear();
    entry.m_iLastUse = -1;
}

// Zero texels: a text written over an older one shows nothing of it.
void ClearTexture(WrapperDx11::Texture& texture)
{
    WrapperDx11::SurfacePtr surface = texture.ExtractMipLevel(0);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (!surface || !surface->Map(mapped) || !mapped.pData)
        return;
    // Cleared row by row because RowPitch may exceed the texels of a row. Four bytes per texel fit
    // the R8G8B8A8 textures FillTextCacheEntry creates: 4096 bytes for a width of 1024.
    for (u32 y = 0; y < texture.GetHeight(); ++y)
        std::memset(static_cast<u8*>(mapped.pData) + (size_t)y * mapped.RowPitch, 0, 4 * (size_t)texture.GetWidth());
    surface->Unmap();
    surface->CopyToTexture(texture, 0);
}
} // namespace

// Leaves the vector's length alone and nulls the slots; the callers set the length afterwards. A
// start beyond the end deletes nothing, as when the count grows.
void mgFontCtrl::DestroyTextCacheEntries(u32 from)
{
    for (u32 i = from; i < m_vTextCache.size(); ++i)
    {
        OX_DELETE(m_vTextCache[i]);
        m_vTextCache[i] = nullptr;
    }
}

void mgFontCtrl::SetTextCacheSize(u32 width, u32 height)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine)
    {
        width = std::min(width, engine->GetMaxTextureWidth());
        height = std::min(height, engine->GetMaxTextureHeight());
    }
    // Compared after clamping, so asking again for a size above the engine's limit does not empty
    // the cache.
    if (width == m_uCacheWidth && height == m_uCacheHeight)
        return;
    m_uCacheWidth = width;
    m_uCacheHeight = height;
    // Existing textures have the old size, so their entries cannot be kept.
    ResetTextCache();
}

void mgFontCtrl::ResetTextCache()
{
    DestroyTextCacheEntries(0);
    m_vTextCache.assign(m_uCacheCount, nullptr);
}

void mgFontCtrl::SetTextCacheCount(u32 count)
{
    // Entries of the slots given up go with them.
    DestroyTextCacheEntries(count);
    // This count and the vector's length must stay equal: FindTextCacheEntry reports "no slot"
    // with the length, and DrawText compares the result with the count.
    m_uCacheCount = count;
    m_vTextCache.resize(count, nullptr);
}

u32 mgFontCtrl::FindTextCacheEntry(const mgFontDx& font, const mgColor& colour, const oxUniString& text, u32 height)
{
    const u32 end = (u32)m_vTextCache.size();
    // The font and the exact text are part of the key: another font or another case is another picture.
    for (u32 i = 0; i < end; ++i)
    {
        const mgFontTextCacheEntry* e = m_vTextCache[i];
        if (e && e->m_pFont == &font && e->m_Colour == colour && e->m_uHeight == height && e->m_Text == text)
            return i;
    }
    // Searched only after all slots failed to match; taking a free slot earlier could store the
    // same text twice.
    u32 slot = end;
    for (u32 i = 0; i < end && slot == end; ++i)
        if (!m_vTextCache[i] || m_vTextCache[i]->m_iLastUse == -1)
            slot = i;
    if (slot == end)
        return end;
    u32 size[2];
    font.GetTxtSize(size, text, height);
    // With the default 1024 x 32, two lines of 20 pixels measure 40 and are refused. A zero size
    // also covers texts that could not be measured.
    if (size[0] > m_uCacheWidth || size[1] > m_uCacheHeight || size[0] == 0 || size[1] == 0)
        return end;
    FillTextCacheEntry(slot, font, colour, text, height, size[0], size[1]);
    return m_vTextCache[slot] && m_vTextCache[slot]->m_pTexture ? slot : end;
}

void mgFontCtrl::FillTextCacheEntry(u32 slot, const mgFontDx& font, const mgColor& colour, const oxUniString& text,
                                    u32 height, u32 textWidth, u32 textHeight)
{
    if (slot >= m_vTextCache.size())
        return;
    mgFontTextCacheEntry*& entry = m_vTextCache[slot];
    if (!entry)
        entry = OX_NEW(s_TextCacheAllocator) mgFontTextCacheEntry();
    // The last use is not set here: a new or cleared entry stays at -1, and so counts as free,
    // until DrawTextCacheEntry stamps it.
    entry->m_pFont = &font;
    entry->m_Colour = colour;
    entry->m_Text = text;
    entry->m_uHeight = height;
    entry->m_uTextWidth = textWidth;
    entry->m_uTextHeight = textHeight;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!entry->m_pTexture)
    {
        if (mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr)
            entry->m_pTexture =
                textures->CreateDynamicTexture(m_uCacheWidth, m_uCacheHeight, DXGI_FORMAT_R8G8B8A8_UNORM, 1, false);
        if (!entry->m_pTexture)
            return;
    }
    else
        ClearTexture(*entry->m_pTexture);
    // Measuring and loading glyphs do not change what a text looks like: the font is only read.
    const_cast<mgFontDx&>(font).DrawTxtToTexture(0, 0, colour, text, entry->m_pTexture, 0, 0);
}

void mgFontCtrl::DrawTextCacheEntry(u32 slot, f32 x, f32 y, f32 z)
{
    mgFontTextCacheEntry* entry = slot < m_vTextCache.size() ? m_vTextCache[slot] : nullptr;
    if (!entry)
        return;
    // Stamped on each draw, which keeps a text that is drawn every frame from expiring.
    entry->m_iLastUse = CacheNow();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape2D* shape = engine ? engine->GetShape2D() : nullptr;
    if (!shape)
        return;
    const f32 w = (f32)entry->m_uTextWidth;
    const f32 h = (f32)entry->m_uTextHeight;
    // Source and target have the same size, so one texel covers one pixel. A text of 100 x 20 uses
    // just the top left corner of its texture.
    shape->DrawRectTexturedSub(0.f, 0.f, w, h, x, y, w, h, z, entry->m_pTexture, nullptr);
}

void mgFontCtrl::UpdateTextCache()
{
    const s64 now = CacheNow();
    // An entry last drawn at 1000 survives at 1500 and is cleared at 1501. A last use of 0 exempts
    // an entry, and cleared ones are passed over by their empty text.
    for (mgFontTextCacheEntry* entry : m_vTextCache)
        if (entry && entry->m_iLastUse != 0 && !entry->m_Text.IsEmpty() && now - entry->m_iLastUse > s_KeepMs)
            ClearEntry(*entry); // the texture stays for the next text
}

void mgFontCtrl::DumpTextCache()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgStats* stats = engine ? engine->GetStats() : nullptr;
    if (!stats)
        return;
    char line[512];
    for (u32 i = 0; i < m_vTextCache.size(); ++i)
        if (const mgFontTextCacheEntry* entry = m_vTextCache[i])
        {
            // Texts too long for the buffer are cut off by snprintf, and the time is reduced to
            // its low 32 bits.
            std::snprintf(line, sizeof(line), "[%2d] Txt=%s T = %6d\n", (int)i,
                          oxStringUtil::WideToUtf8(entry->m_Text).c_str(), (int)(s32)(u32)entry->m_iLastUse);
            stats->AddLog(line);
        }
    stats->AddLog("\n\n");
}

// Entries hold the bare address of their font. If they outlived it, a new font created at the same
// address could match them and show the old font's picture.
void mgFontCtrl::ForgetFontEntries(const mgFontDx* font)
{
    for (mgFontTextCacheEntry* entry : m_vTextCache)
        if (entry && entry->m_pFont == font)
            ClearEntry(*entry);
}
