/*
 * Keeps a grid of floats laid over the scene, refreshes it and converts it to texture bytes.
 * LoadFromXML supplies the cell count and the value sources, Initialize derives origin and cell
 * size from the scene and allocates grid and texture, and Update then fills the cells from the
 * bound function or the parent layer. Cell writes maintain a detected minimum and maximum, which
 * the byte conversion takes as its scale when the automatic range is on. Until Initialize has made
 * the storage, reads by position give 0.
 */
#include "slaLayerArray.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <vector>
#include <cstring>
#include <strings.h>

#include "DeviceContext.h"
#include "Texture.h"
#include "cbSave.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "oxXMLValue.h"
#include "sbSceneManager.h"
#include "slaLayerManager.h"

namespace
{
// A float truncated toward zero as a 64-bit integer, saturating; NaN gives 0.
s64 slaSaturate(f32 value)
{
    // Casting NaN or an out-of-range float to an integer is undefined, so these cases are answered
    // before the cast. The bound is 2^63, which a float holds exactly.
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720368547758e18f)
        return INT64_MAX;
    if (value <= -9.2233720368547758e18f)
        return INT64_MIN;
    return (s64)value;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(slaLayerArray, slaLayerBase)

void slaLayerArray::s_FillPropertySet(mpPropertySet<slaLayerArray>& set)
{
    set.AddVariable("RenderToTexture", &slaLayerArray::m_bRenderToTexture, 0);
    set.AddVariable("UpdateIfVisibleOnly", &slaLayerArray::m_bUpdateIfVisibleOnly, 0);
    set.AddVariable("AutoRange", &slaLayerArray::m_bAutoRange, 0);
    set.AddVariable("MinValueDetected", &slaLayerArray::m_fMinValueDetected, 0);
    set.AddVariable("MaxValueDetected", &slaLayerArray::m_fMaxValueDetected, 0);
    set.AddVariable("CopyFromLayer", &slaLayerArray::m_CopyFromLayer, 0);
    set.AddVariable("ParentLayer", &slaLayerArray::m_ParentLayer, 0);
    set.AddVariable("UpdateFunc", &slaLayerArray::m_UpdateFunc, 0);
    set.AddVariable("UpdateFuncParam", &slaLayerArray::m_iUpdateFuncParam, 0);
}

slaLayerArray::slaLayerArray() = default;

slaLayerArray::~slaLayerArray() = default;

void slaLayerArray::GetIterator(mpIterator& out)
{
    if (mpPropertySet<slaLayerArray>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
}

mpBaseVariable* slaLayerArray::GetProperty(const char* path)
{
    mpPropertySet<slaLayerArray>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    return node ? node->GetVariable(this) : nullptr;
}

bool slaLayerArray::LoadFromXML(const oxXMLElement* node)
{
    if (!node)
        return false;
    slaLayerBase::LoadFromXML(node);
    const oxXMLElement* display = oxXMLFindValueElement(node, "Display");
    if (!display)
        return false;
    // Names are emptied first so that none from an earlier load survives an element that lacks
    // them.
    m_CopyFromLayer = oxFixedString();
    m_ParentLayer = oxFixedString();
    m_UpdateFunc = oxFixedString();
    oxXMLReadValue(display, "CopyFromLayer", m_CopyFromLayer);
    oxXMLReadValue(display, "ParentLayer", m_ParentLayer);
    oxXMLReadValue(display, "UpdateFunc", m_UpdateFunc);
    m_iUpdateFuncParam = 0;
    oxXMLReadValue(display, "UpdateFuncParam", m_iUpdateFuncParam);
    oxXMLReadValue(display, "Width", m_oCellCount.x);
    oxXMLReadValue(display, "Height", m_oCellCount.y);
    // A width of 0 replaces both sides, whatever height was read.
    if (m_oCellCount.x == 0)
        m_oCellCount = P2u32(1024u, 1024u);
    oxXMLReadValue(display, "RenderToTexture", m_bRenderToTexture);
    oxXMLReadValue(display, "AutoRange", m_bAutoRange);
    oxString refresh;
    // Assigned in both cases: a missing RefreshMode or any other word turns the member's default
    // of true into false.
    m_bUpdateIfVisibleOnly =
        oxXMLReadValue(display, "RefreshMode", refresh) && strcasecmp(refresh.c_str(), "VISIBLEONLY") == 0;
    return true;
}

bool slaLayerArray::IsGridTooLarge() const
{
    // Both limits matter: 8192 x 8192 passes the side test but has 67108864 cells and is refused,
    // while 8192 x 2048 is exactly 16777216 and accepted.
    return m_oCellCount.x > E_MAX_SIDE || m_oCellCount.y > E_MAX_SIDE ||
           (u64)m_oCellCount.x * m_oCellCount.y > E_MAX_CELLS;
}

u64 slaLayerArray::GetGridCells() const { return IsGridTooLarge() ? 0 : (u64)m_oCellCount.x * m_oCellCount.y; }

bool slaLayerArray::Initialize()
{
    bool result = slaLayerBase::Initialize();
    sbSceneDimension scene;
    if (const sbSceneManager* scenes = sbSceneManager::s_FindInstance())
        scene = scenes->GetSceneDimension(0);
    // The scene is centred on the world origin, so one 2000 wide starts at x = -1000.
    m_oOrigin = P2f(-scene.m_fX / 2.0f, -scene.m_fY / 2.0f);
    const u32 width = m_oCellCount.x;
    const u32 height = m_oCellCount.y;
    // Dropped before the early returns, so a failed call cannot leave a texture of an earlier
    // size.
    m_pTexture.reset();
    if (IsGridTooLarge())
    {
        OX_ERROR("SimLayer", "Layer <%s>: a grid of %u x %u cells is above %u a side or %llu cells",
                 m_LayerName.c_str(), width, height, E_MAX_SIDE, (unsigned long long)E_MAX_CELLS);
        // The requested cell count stays as it was, so GetWidth can differ from the width of the
        // emptied grid; loops over cells take their bounds from the grid.
        m_aGrid.Resize(0, 0);
        m_fCellSize = 0.0f;
        return false;
    }
    // Cells are square and sized from the width alone, with the scene's fraction cut: 2048.5 over
    // 1024 columns gives 2.
    m_fCellSize = width ? std::trunc(scene.m_fX) / (f32)width : 0.0f;
    if (!m_aGrid.Resize(width, height))
    {
        OX_ERROR("SimLayer", "Layer <%s>: no memory for a grid of %u x %u cells", m_LayerName.c_str(), width, height);
        return false;
    }
    m_aGrid.Fill(0.0f);
    // Failing to make the texture does not fail the layer: the values still work and
    // RenderToTexture answers false.
    if (m_aGrid.HasStorage())
    {
        boost::shared_ptr<WrapperDx11::Texture> texture = WrapperDx11::Texture::s_Create();
        if (texture && texture->Create(width, height, DXGI_FORMAT_R8_UNORM, 1, WrapperDx11::TextureUsage_DYNAMIC) &&
            texture->GetResource())
            m_pTexture = texture;
    }
    return result;
}

bool slaLayerArray::Serialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (stream.IsLoading())
        tag.Skip();
    return true;
}

P2f slaLayerArray::GetCellCenter(u32 column, u32 row) const
{
    // With an origin of -1000 and cells of 2, column 0 has its centre at -999.
    return P2f(((f32)column + 0.5f) * m_fCellSize + m_oOrigin.x, ((f32)row + 0.5f) * m_fCellSize + m_oOrigin.y);
}

void slaLayerArray::GetCellAt(f32 x, f32 y, u32& column, u32& row) const
{
    // Without storage the answer 0, 0 names no readable cell, so callers test the storage first,
    // as GetValueAt does.
    const bool empty = !m_aGrid.HasStorage();
    column = empty ? 0 : slaCellIndex(x - m_oOrigin.x, m_fCellSize, m_aGrid.GetWidth());
    row = empty ? 0 : slaCellIndex(y - m_oOrigin.y, m_fCellSize, m_aGrid.GetHeight());
}

f32 slaLayerArray::GetValueAt(const P3f& position)
{
    if (!m_aGrid.HasStorage())
        return 0.0f;
    u32 column = 0;
    u32 row = 0;
    GetCellAt(position.x, position.y, column, row);
    return m_aGrid(column, row);
}

void slaLayerArray::ResetDetectedRange()
{
    // The range starts inverted so that the first value widened sets both ends.
    m_fMinValueDetected = FLT_MAX;
    m_fMaxValueDetected = -FLT_MAX;
}

boost::shared_ptr<WrapperDx11::Texture> slaLayerArray::GetTexture() const { return m_pTexture; }

bool slaLayerArray::Update()
{
    const auto start = std::chrono::steady_clock::now();
    bool result = false;
    // The function goes before the parent layer, and its own answer is not used. A name with no
    // function bound yet falls through to the parent.
    if (!m_UpdateFunc.IsEmpty() && m_fnUpdate)
    {
        m_fnUpdate(this, m_iUpdateFuncParam);
        result = true;
    }
    else if (!m_ParentLayer.IsEmpty())
        result = UpdateFromParentLayer();
    m_fLastUpdateDuration = std::chrono::duration<f32, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

bool slaLayerArray::UpdateFromParentLayer()
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    slaLayerBase* parent = layers ? layers->FindLayer(m_ParentLayer) : nullptr;
    if (!parent || !m_aGrid.HasStorage())
        return false;
    ResetDetectedRange();
    const u32 width = m_aGrid.GetWidth();
    const u32 height = m_aGrid.GetHeight();
    f32* cells = m_aGrid.GetData();
    for (u32 j = 0; j < height; ++j)
        for (u32 i = 0; i < width; ++i)
        {
            const P2f centre = GetCellCenter(i, j);
            // Sampling by world position lets the parent have another cell count; each cell takes
            // one sample, with no averaging.
            const f32 value = parent->GetValueAt(P3f(centre.x, centre.y, 0.0f));
            cells[i + (u64)width * j] = value;
            Widen(value);
        }
    return m_bRenderToTexture ? RenderToTexture() : true;
}

void slaLayerArray::ConvertToBytes(u8* out, u32 pitch) const
{
    const u32 width = m_aGrid.GetWidth();
    const u32 height = m_aGrid.GetHeight();
    const f32* cells = m_aGrid.GetData();
    if (!cells || !out)
        return;
    // Equal ends mean that no fixed range is set and values go out unscaled; the automatic range
    // always scales.
    f32 lo = m_fRangeMin;
    f32 hi = m_fRangeMax;
    bool scaled = m_fRangeMin != m_fRangeMax;
    if (m_bAutoRange)
    {
        lo = m_fMinValueDetected;
        hi = m_fMaxValueDetected;
        scaled = true;
    }
    // Ends and cells are cut to whole numbers before scaling: in a range of 0 to 100, a cell of
    // 50.9 counts as 50 and gives 50 * 255 / 100 = 127.
    const s64 low = slaSaturate(lo);
    const s64 high = slaSaturate(hi);
    // Ranges of a few thousand steps (the usual 0..100) read their bytes from a table; wider
    // ones divide, in 64 bits while (v - low) * 255 cannot overflow.
    const __int128 span = (__int128)high - low;
    std::vector<u8> steps;
    if (scaled && span > 0 && span <= 4096)
    {
        steps.resize((size_t)span);
        for (s64 k = 0; k < (s64)span; ++k)
            steps[(size_t)k] = (u8)(k * 255 / (s64)span);
    }
    const bool narrow = span > 0 && span < ((__int128)1 << 55);
    for (u32 j = 0; j < height; ++j)
    {
        const f32* row = cells + (u64)width * j;
        // The pitch can exceed the width; the padding bytes after each row are left alone.
        u8* bytes = out + (u64)pitch * j;
        if (!scaled)
        {
            // Only the low byte is kept, so 256 becomes 0 and -1 becomes 255.
            for (u32 i = 0; i < width; ++i)
                bytes[i] = (u8)(u64)slaSaturate(row[i]);
            continue;
        }
        for (u32 i = 0; i < width; ++i)
        {
            s64 v = slaSaturate(row[i]);
            if (v > high)
                v = high;
            // Testing both ends first keeps v - low between 1 and span - 1, inside the table. An
            // empty or inverted range also ends here with 0 for each cell, so no division by a
            // span of 0 is reached.
            if (v <= low)
                bytes[i] = 0;
            else if (v == high)
                bytes[i] = 255;
            else if (!steps.empty())
                bytes[i] = steps[(size_t)(v - low)];
            else if (narrow)
                bytes[i] = (u8)((v - low) * 255 / (s64)span);
            else
                bytes[i] = (u8)(((__int128)v - low) * 255 / span);
        }
    }
}

bool slaLayerArray::RenderToTexture()
{
    // The sizes must agree because the conversion writes the grid's rows and columns into memory
    // sized for the texture.
    if (!m_aGrid.HasStorage() || !m_pTexture || !m_pTexture->GetResource() ||
        m_pTexture->GetWidth() != m_aGrid.GetWidth() || m_pTexture->GetHeight() != m_aGrid.GetHeight())
        return false;
    DeviceContext* context = mgDevCtx();
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Discarding leaves the old texels undefined, so the conversion has to write the whole image.
    if (!context || !context->MapTexture(m_pTexture->GetResource(), mapped, D3D11_MAP_WRITE_DISCARD, 0) ||
        !mapped.pData)
        return false;
    ConvertToBytes(static_cast<u8*>(mapped.pData), mapped.RowPitch);
    context->UnmapTexture(m_pTexture->GetResource(), 0);
    return true;
}

bool slaLayerArray::BindUpdateFunction(const oxFixedString& name, const UpdateFunction& function)
{
    // Bind after UpdateFunc has been loaded: a name that does not match is refused and the
    // function already bound stays.
    if (m_UpdateFunc.IsEmpty() || !(m_UpdateFunc == name))
        return false;
    m_fnUpdate = function;
    return true;
}

void slaLayerArray::SetValue(u32 column, u32 row, f32 value)
{
    // The range only grows here: overwriting the cell that held the maximum does not lower it.
    // Call ResetDetectedRange before rewriting the whole grid.
    Widen(value);
    m_aGrid(column, row) = value;
}

void slaLayerArray::Fill(f32 value, bool updateTexture)
{
    // With one value everywhere the range is exact rather than widened. The texture is refreshed
    // on the argument alone, without asking m_bRenderToTexture.
    m_fMinValueDetected = m_fMaxValueDetected = value;
    m_aGrid.Fill(value);
    if (updateTexture && m_pTexture)
        RenderToTexture();
}
