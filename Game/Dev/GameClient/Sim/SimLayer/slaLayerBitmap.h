#pragma once
// The BITMAP layer in its least form: the use counter that decides whether a scene
// keeps it, the texture file it names, and its horizontal flip.
#include "slaLayerBase.h"

class slaLayerBitmap : public slaLayerBase
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    static constexpr u32 E_FROM_FILE = 0xFFFFFFFFu; // a layer of Layers.cfg

    slaLayerBitmap();
    ~slaLayerBitmap() override;

    // Without an element (a script layer) nothing is read; otherwise the common part
    // and "TextureFilename". Either way the layer counts as one of Layers.cfg.
    bool LoadFromXML(const oxXMLElement* node) override;
    bool Clear() override;
    // A chunk of version 2 holding nothing; version 1 holds 20 bytes, dropped.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_BITMAP; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_BITMAP; }
    bool IsInUse() const override { return m_uUseCounter != 0; }
    void ResetUse() override { m_uUseCounter = 0; }
    // A user holds the layer (unless it comes from the file); a new name asks for a reload.
    virtual void SetTextureFilename(const oxFixedString& name);

    u32 GetUseCounter() const { return m_uUseCounter; }
    bool GetNeedReload() const { return m_bNeedReload; }
    bool GetNeedHorizontalFlip() const { return m_bNeedHorizontalFlip; }
    void SetHorizontalFlip(bool flip) { m_bNeedHorizontalFlip = flip; }
    const oxFixedString& GetTextureFilename() const { return m_AssociatedTextureFilename; }

private:
    u32 m_uUseCounter = 0;
    bool m_bNeedReload = false;
    bool m_bNeedHorizontalFlip = false;
    oxFixedString m_AssociatedTextureFilename;
};
