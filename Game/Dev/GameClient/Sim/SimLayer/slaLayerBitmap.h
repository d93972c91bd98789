#pragma once
// The BITMAP layer: a grey-level image stretched over the scene, its width covering
// the scene's width. The texture stays loaded for the layer display; its bytes are
// copied into a byte grid from which values are read.
#include <boost/shared_ptr.hpp>

#include "oxVector.h"
#include "slaLayerBase.h"

namespace WrapperDx11
{
class Texture;
}

class slaLayerBitmap : public slaLayerBase
{
public:
    static mpPropertySet<slaLayerBitmap>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<slaLayerBitmap>& set);
    static mpPropertySet<slaLayerBitmap>* ms_pPropertySet;

    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    static constexpr u32 E_FROM_FILE = 0xFFFFFFFFu; // a layer of Layers.cfg
    // Images wider or taller than this are refused.
    static constexpr u32 E_MAX_SIDE = 16384;

    slaLayerBitmap();
    ~slaLayerBitmap() override;

    void GetIterator(mpIterator& out) override;
    mpBaseVariable* GetProperty(const char* path) override;
    // Without an element (a script layer) nothing changes; otherwise "TextureFilename"
    // (lower-cased) and "NeedHorizontalFlip", and the layer counts as one of Layers.cfg.
    bool LoadFromXML(const oxXMLElement* node) override;
    bool Shutdown() override;
    // Loads the texture file when a reload is pending.
    bool Initialize() override;
    bool Clear() override;
    // A chunk of version 2 holding nothing; version 1 holds 20 bytes, dropped.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_BITMAP; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_BITMAP; }
    f32 GetValueAt(const P3f& position) override { return GetValue(position.x, position.y); }
    bool IsInUse() const override { return m_uUseCounter != 0; }
    void ResetUse() override { m_uUseCounter = 0; }
    // A user holds the layer (unless it comes from the file); a new name asks for a reload.
    virtual void SetTextureFilename(const oxFixedString& name);
    virtual const oxFixedString& GetTextureFilename() const { return m_AssociatedTextureFilename; }

    // The texture through the engine's 8-bit loading (flipped once when asked), then
    // the grid. A name outside Data/ or a file that gives no texture is an open error.
    bool LoadFromFile(const oxFixedString& file);
    // The grid from the loaded texture: one-byte texels in unpadded rows, or byte 3 of
    // four-byte texels; anything else leaves the grid zero and answers false.
    bool Texture2Array();
    // The byte of the cell at (x, y); 3.4028235e38 without a grid.
    f32 GetValue(f32 x, f32 y) const;
    P2f CellToWorld(u32 column, u32 row) const;
    void WorldToCell(f32 x, f32 y, u32& column, u32& row) const;

    u32 GetWidth() const { return m_uWidth; }
    u32 GetHeight() const { return m_uHeight; }
    f32 GetCellSize() const { return m_fCellSize; }
    const P2f& GetOrigin() const { return m_oOrigin; }
    const oxVector<u8>& GetGrid() const { return m_vGrid; }
    u32 GetUseCounter() const { return m_uUseCounter; }
    bool GetNeedReload() const { return m_bNeedReload; }
    bool GetNeedHorizontalFlip() const { return m_bNeedHorizontalFlip; }
    void SetNeedHorizontalFlip(bool flip) { m_bNeedHorizontalFlip = flip; }
    f32 GetMinValueDetected() const { return m_fMinValueDetected; }
    f32 GetMaxValueDetected() const { return m_fMaxValueDetected; }
    boost::shared_ptr<WrapperDx11::Texture> GetTexture() const;
    // Replaces the texture; the grid follows at the next Texture2Array.
    void SetTexture(const boost::shared_ptr<WrapperDx11::Texture>& texture);

private:
    P2f m_oOrigin{0.0f, 0.0f};
    f32 m_fCellSize = 0.0f;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
    u32 m_uUseCounter = 0;
    bool m_bNeedReload = true;
    oxFixedString m_AssociatedTextureFilename;
    bool m_bNeedHorizontalFlip = true;
    f32 m_fMinValueDetected = s_fUnset;
    f32 m_fMaxValueDetected = -s_fUnset;
    oxVector<u8> m_vGrid;
};
