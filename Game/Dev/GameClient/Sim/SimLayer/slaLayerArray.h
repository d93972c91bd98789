#pragma once
// The ARRAY layer: a regular grid of floats over the whole scene, refreshed by an
// update function bound by name or by sampling a parent layer at every cell centre,
// and mirrored into an 8-bit single-channel texture for the layer display.
#include <functional>

#include <boost/shared_ptr.hpp>

#include "mmArray2.h"
#include "slaLayerBase.h"

namespace WrapperDx11
{
class Texture;
}
class slaLayerBitmap;
class slaShape;

class slaLayerArray : public slaLayerBase
{
public:
    static mpPropertySet<slaLayerArray>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<slaLayerArray>& set);
    static mpPropertySet<slaLayerArray>* ms_pPropertySet;

    typedef std::function<bool(slaLayerArray*, s32)> UpdateFunction;
    enum : u16
    {
        E_CHUNK_VERSION = 4,
    };
    // Grids larger than this are refused (reported; the layer keeps no grid).
    static constexpr u32 E_MAX_SIDE = 8192;
    static constexpr u64 E_MAX_CELLS = 16777216;

    slaLayerArray();
    ~slaLayerArray() override;

    void GetIterator(mpIterator& out) override;
    mpBaseVariable* GetProperty(const char* path) override;
    // A null element reads nothing and answers false (layers added by scripts).
    bool LoadFromXML(const oxXMLElement* node) override;
    // Sizes the grid over the scene (every cell 0) and makes the texture.
    bool Initialize() override;
    // An empty chunk of version 4: array values are recomputed, never restored.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_ARRAY; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_ARRAY; }
    // The cell under the position (border cells outside the grid); 0 without a grid.
    f32 GetValueAt(const P3f& position) override;

    P2f GetCellCenter(u32 column, u32 row) const;
    // The cell (column, row) holding a world position, clamped into the grid.
    void GetCellAt(f32 x, f32 y, u32& column, u32& row) const;
    u32 GetWidth() const { return m_oCellCount.x; }
    u32 GetHeight() const { return m_oCellCount.y; }
    const P2u32& GetCellCount() const { return m_oCellCount; }
    // The cells Initialize makes for the cell count: 0 for a grid refused by its size.
    u64 GetGridCells() const;
    bool IsGridTooLarge() const;
    void SetCellCount(u32 width, u32 height) { m_oCellCount = P2u32(width, height); }
    void SetRange(f32 rangeMin, f32 rangeMax)
    {
        m_fRangeMin = rangeMin;
        m_fRangeMax = rangeMax;
    }
    void SetAutoRange(bool autoRange) { m_bAutoRange = autoRange; }
    bool GetAutoRange() const { return m_bAutoRange; }
    void SetRenderToTexture(bool render) { m_bRenderToTexture = render; }
    bool GetRenderToTexture() const { return m_bRenderToTexture; }
    void SetUpdateIfVisibleOnly(bool visibleOnly) { m_bUpdateIfVisibleOnly = visibleOnly; }
    bool GetUpdateIfVisibleOnly() const { return m_bUpdateIfVisibleOnly; }
    void SetRefreshStepModulo(u32 modulo) { m_uRefreshStepModulo = modulo; }
    void SetParentLayer(const char* name) { m_ParentLayer = oxFixedString(name ? name : ""); }
    const oxFixedString& GetParentLayer() const { return m_ParentLayer; }
    const oxFixedString& GetCopyFromLayer() const { return m_CopyFromLayer; }
    const oxFixedString& GetUpdateFunc() const { return m_UpdateFunc; }
    s32 GetUpdateFuncParam() const { return m_iUpdateFuncParam; }
    f32 GetMinValueDetected() const { return m_fMinValueDetected; }
    f32 GetMaxValueDetected() const { return m_fMaxValueDetected; }
    // Minimum to the largest float, maximum to minus the largest float.
    void ResetDetectedRange();
    boost::shared_ptr<WrapperDx11::Texture> GetTexture() const;
    mmArray2<f32>& GetGrid() { return m_aGrid; }
    const P2f& GetOrigin() const { return m_oOrigin; }
    f32 GetCellSize() const { return m_fCellSize; }

    // The bound function, else the parent layer; false with neither. Times itself.
    bool Update();
    bool UpdateFromParentLayer();
    // Copies the grid into the texture; false without grid, texture or with a texture
    // of another size.
    bool RenderToTexture();
    // Writes the texture's bytes of the grid: rows of width bytes, pitch apart.
    void ConvertToBytes(u8* out, u32 pitch) const;
    // Stored when the name is the layer's UpdateFunc.
    bool BindUpdateFunction(const oxFixedString& name, const UpdateFunction& function);

    // Cell writes that widen the detected range, and a fill of every cell.
    void SetValue(u32 column, u32 row, f32 value);
    void Fill(f32 value, bool updateTexture);

    // Grid operations (slaLayerArrayGrid.cpp). Those taking other layers answer false,
    // changing nothing, for a missing layer, a grid without storage or a size they
    // cannot pair (reported on "SIM").
    void AddValue(u32 column, u32 row, f32 delta);
    void AddConstant(f32 delta);
    // Cells at or below a give RangeMin, at or above b RangeMax, linear between.
    void Remap(f32 a, f32 b);
    void ClampToRange();
    bool AddLayerArray(const slaLayerArray* other, f32 weight);
    bool AddLayerArray(const slaLayerArray* other);
    // The same size, or a source smaller by 2^s (s 1 to 5) on both sides.
    bool SubLayerArray(const slaLayerArray* other);
    bool MaxLayerArray(const slaLayerArray* first, const slaLayerArray* second);
    bool CopyDataFromLayerArray(const slaLayerArray* other);
    // Three-tap passes (0.25, 0.5, 0.25) along rows or columns of two grids of one
    // size, at least 2 cells long; false otherwise.
    static bool BlurRows(mmArray2<f32>& dst, const mmArray2<f32>& src);
    static bool BlurColumns(mmArray2<f32>& dst, const mmArray2<f32>& src);
    // passes + 0.5 truncated row-then-column passes; none below 2 x 2.
    void Blur(f32 passes);
    // A 5 x 5 binomial filter of the other grid (the two outer rings copied).
    bool FuzzyX(const slaLayerArray* other);
    // Gradient length plus the ridges along both axes, times factor; border 0.
    bool ComputeSlope(const slaLayerArray* other, f32 factor);
    // Bytes of a bitmap layer sampled at every cell (indices past its last row or
    // column read that row or column).
    bool AddFromBitmapLayer(const slaLayerBitmap* bitmap, f32 factor);
    bool SetFromBitmapLayer(const slaLayerBitmap* bitmap, f32 factor);
    // Cells whose byte v has lo >= v or hi <= v become 0.
    bool ZeroOutsideBitmapBand(const slaLayerBitmap* bitmap, f32 lo, f32 hi);
    // Samples of a square n x n array (row-major) of count n * n.
    bool SetFromValues(const f32* values, u32 n);
    // The circles of a SHAPE layer drawn with their falloff, map-wide shapes added as
    // one constant, all scaled by weight. Without widenRange the circles' cells leave
    // the detected range as it is (for a caller that clamps next, which recomputes it).
    bool AddLayerShape(slaLayerBase* shapes, f32 weight, bool widenRange = true);
    // Unweighted, keeping the map-wide count and influence; answers that influence.
    f32 AddLayerShape(slaLayerBase* shapes);
    u32 GetMapWideShapeCount() const { return m_uMapWideShapeCount; }
    f32 GetMapWideInfluence() const { return m_fMapWideInfluence; }

private:
    enum class BitmapWrite
    {
        ADD,
        SET,
        ZERO_OUTSIDE,
    };
    bool WriteFromBitmap(const slaLayerBitmap* bitmap, BitmapWrite mode, f32 factor, f32 lo, f32 hi);
    // Reported with the operation's message when the other grid differs in size.
    bool SameSize(const slaLayerArray* other, const char* message) const;
    // The other grid's cells for a filter (a copy when it is this grid); null, after
    // the size report, when the grids differ or are below 2 x 2.
    const f32* FilterSource(const slaLayerArray* other);
    // Draws the shapes; the map-wide sum is returned, the count through the pointer.
    f32 DrawShapes(slaLayerBase* shapes, f32 weight, u32* mapWideCount, bool widen);
    void Widen(f32 value)
    {
        if (value > m_fMaxValueDetected)
            m_fMaxValueDetected = value;
        if (value < m_fMinValueDetected)
            m_fMinValueDetected = value;
    }

    mmArray2<f32> m_aGrid;
    P2f m_oOrigin{0.0f, 0.0f};
    f32 m_fCellSize = 0.0f;
    P2u32 m_oCellCount{0u, 0u};
    bool m_bRenderToTexture = true;
    bool m_bUpdateIfVisibleOnly = true;
    bool m_bAutoRange = false;
    f32 m_fMinValueDetected = 0.0f;
    f32 m_fMaxValueDetected = 0.0f;
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
    oxFixedString m_CopyFromLayer;
    oxFixedString m_ParentLayer;
    oxFixedString m_UpdateFunc;
    UpdateFunction m_fnUpdate;
    s32 m_iUpdateFuncParam = -1;
    u32 m_uMapWideShapeCount = 0;
    f32 m_fMapWideInfluence = 0.0f;
    oxVector<slaShape*> m_vpShapeList;
    mmArray2<f32> m_aScratch;
};
