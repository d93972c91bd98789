#pragma once
// Linear layout entry: a model laid along a length, with its width, height,
// texture translation and revert flag, read by the road meshes.
#include "sltLayoutEntry.h"

class sltLayoutEntryLinear : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntryLinear)
public:
    sltLayoutEntryLinear() : sltLayoutEntry(sltELayoutEntryType_LINEAR) {}
    bool CopyPropertiesTo(sltLayoutEntry& target) override { return s_CopyFields(*this, target); }
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const f32& GetLength() const { return m_fLength; }
    void SetLength(f32 length) { m_fLength = length; }
    const f32& GetWidth() const { return m_fWidth; }
    void SetWidth(f32 width) { m_fWidth = width; }
    const f32& GetHeight() const { return m_fHeight; }
    void SetHeight(f32 height) { m_fHeight = height; }
    const oxString& GetModel() const { return m_Model; }
    void SetModel(const oxString& model)
    {
        if (&model != &m_Model)
            m_Model = model;
    }
    const f32& GetTextureTranslation() const { return m_fTextureTranslation; }
    void SetTextureTranslation(f32 translation) { m_fTextureTranslation = translation; }
    bool GetRevert() const { return m_bRevert; }
    void SetRevert(bool revert) { m_bRevert = revert; }

private:
    f32 m_fLength = 40.0f;
    f32 m_fWidth = 5.0f;
    // Unset until read or set: 0.
    f32 m_fHeight = 0.0f;
    oxString m_Model;
    f32 m_fTextureTranslation = 0.0f;
    bool m_bRevert = false;
};
