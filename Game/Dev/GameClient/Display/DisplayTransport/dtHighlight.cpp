/*
 * Maps a highlight colour and opacity to a horizontal texture coordinate, and a coordinate to a
 * colour. The first direction needs the atlas from Init and caches each cell's left and right
 * edges; the second needs the texel row that LoadRamp copies, which Init does not load. The
 * dtHighlightState methods at the end reach both through the transport manager's highlight.
 */
#include "dtHighlight.h"

#include <cmath>

#include "Surface.h"
#include "dtHighlightState.h"
#include "dtTransportManager.h"
#include "mgTextureUtils.h"
#include "oxLog.h"
#include "taAtlas.h"

dtHighlight::dtHighlight()
{
    // -1 marks an edge pair not yet looked up; GetCoordinate tests the left edge for it.
    for (auto& pair : m_aCache)
        pair[0] = pair[1] = -1.0f;
}

// Defined here because the header only forward-declares taAtlas, and delete needs the complete
// type to run its destructor.
dtHighlight::~dtHighlight() { delete m_pAtlas; }

bool dtHighlight::Init() { return InitFromFile(k_AtlasPath); }

bool dtHighlight::InitFromFile(const char* atlasPath)
{
    if (!m_pAtlas)
        m_pAtlas = new taAtlas();
    // A file that does not load is reported by the atlas; every colour then has no cell.
    m_pAtlas->Load(atlasPath);
    return true;
}

// The old ramp goes first, so after a failed load the ramp is empty and GetRampColor answers
// white.
bool dtHighlight::ReloadRamp()
{
    m_vRamp.clear();
    return LoadRamp(k_RampPath);
}

bool dtHighlight::LoadRamp(const oxString& path)
{
    mgTextureUtils::SurfacePtr surface = mgTextureUtils::LoadFromFile(path);
    if (surface && surface->GetResource())
        surface = mgTextureUtils::ConvertFormat(surface, DXGI_FORMAT_R8G8B8A8_UNORM);
    if (!surface || !surface->GetResource())
    {
        OX_ERROR("DisplayTransport", "dtHighlight can't read texture <%s>", path.c_str());
        return false;
    }
    const u32 width = surface->GetWidth();
    if (width == 0 || width > k_MaxRampWidth)
    {
        OX_ERROR("DisplayTransport", "dtHighlight can't read texture <%s>: a ramp of %u texels (at most %u)",
                 path.c_str(), width, k_MaxRampWidth);
        return false;
    }
    // Reached only once the surface and its width are accepted; an earlier failure leaves the
    // previous ramp in place.
    m_vRamp.assign(width, mgColor());
    surface->BeginUpdate();
    const u32* row = surface->IsUpdating() ? surface->GetBuffer() : nullptr;
    if (!row)
        return false;
    for (u32 x = 0; x < width; ++x)
    {
        // The converted surface holds red, green, blue, alpha in byte order.
        const u32 word = row[x];
        // Red is the lowest byte: the word 0x80402010 gives red 0x10, green 0x20, blue 0x40 and
        // alpha 0x80.
        m_vRamp[x] = mgColor((u8)word, (u8)(word >> 8), (u8)(word >> 16), (u8)(word >> 24));
    }
    surface->EndUpdate();
    return true;
}

// Uses the atlas unchecked, so callers must have tested m_pAtlas.
f32 dtHighlight::HalfTexel() const
{
    f32 x = 0.0f, y = 0.0f;
    m_pAtlas->GetHalfTexel(x, y);
    return x;
}

f32 dtHighlight::GetCoordinate(dtEHighlightColor color, f32 t)
{
    if (!m_pAtlas)
        return 0.0f;
    const s32 index = (s32)color;
    if (index < 0 || index >= (s32)dtEHighlightColor_COUNT)
    {
        // Colours come from property files and scripts: one outside the table has no cell.
        if (!m_bReportedBadColor)
        {
            m_bReportedBadColor = true;
            OX_ERROR("DisplayTransport", "dtHighlight::GetCoordinate: highlight colour %d is not one of the %d colours",
                     index, (s32)dtEHighlightColor_COUNT);
        }
        return HalfTexel();
    }
    f32* pair = m_aCache[index];
    // Opacity runs linearly between the cell's edges: edges 0.25 and 0.50 with t = 0.5 give 0.375.
    // t is not clamped here.
    if (pair[0] != -1.0f)
        return pair[0] + (pair[1] - pair[0]) * t;
    const oxFixedString* name = oxEnumText<dtEHighlightColor>::s_GetInstance()->GetText(index);
    const s32 cell = name ? m_pAtlas->FindRect(name->c_str()) : -1;
    // A missing cell is not cached, so the name is searched again on the next call.
    if (cell < 0)
        return HalfTexel();
    const taTextureRect rect = m_pAtlas->GetTextureRect(cell, true);
    pair[0] = rect.m_fLeft;
    pair[1] = rect.m_fRight;
    return pair[0] + (pair[1] - pair[0]) * t;
}

mgColor dtHighlight::GetRampColor(f32 u) const
{
    const size_t n = m_vRamp.size();
    if (n == 0)
        return mgColor(255, 255, 255, 255);
    // Written as a negated test so that NaN also becomes 0 instead of reaching the integer cast.
    if (!(u > 0.0f))
        u = 0.0f;
    else if (u > 1.0f)
        u = 1.0f;
    // Rounds to the nearest texel: with 256 texels, u = 0.5 gives floor(127.5 + 0.5) = 128.
    const size_t index = (size_t)std::floor(u * (f32)(n - 1) + 0.5f);
    return m_vRamp[index < n ? index : n - 1];
}

// The highlight state's place on the strip: the state stands in the display's base room, below the
// transport display whose strip it reads.
f32 dtHighlightState::GetRampCoordinate() const
{
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    dtHighlight* highlight = manager ? manager->GetHighlight() : nullptr;
    return highlight ? highlight->GetCoordinate(GetColor(), GetOpacity()) : 0.0f;
}

void dtHighlightState::GetRampColor(mgColor& out) const
{
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    dtHighlight* highlight = manager ? manager->GetHighlight() : nullptr;
    out = highlight ? highlight->GetRampColor(GetRampCoordinate()) : mgColor(255, 255, 255, 255);
}
