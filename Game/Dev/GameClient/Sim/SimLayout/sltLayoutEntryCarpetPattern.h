#pragma once
// Carpet pattern layout entry: a textured rectangle laid on the ground. Its
// texture offset, rotation, tiling and scale are views of the entry's own
// position, rotation and scale.
#include "sltLayoutEntry.h"

class sltLayoutEntryCarpetPattern : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntryCarpetPattern)
public:
    sltLayoutEntryCarpetPattern() : sltLayoutEntry(sltELayoutEntryType_CARPETPATTERN) {}
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // The fields, then the texture views of the transform set again from this
    // entry's, in their property order, as a read of its written form sets them.
    bool CopyPropertiesTo(sltLayoutEntry& target) override;
    bool IsType(sltELayoutEntryType type) const override { return type == sltELayoutEntryType_CARPETPATTERN; }

    P2f GetDimension() const { return m_Dimension; }
    void SetDimension(const P2f& dimension) { m_Dimension = dimension; }
    const oxString& GetDiffuseTexture() const { return m_DiffuseTexture; }
    void SetDiffuseTexture(const oxString& path)
    {
        if (&path != &m_DiffuseTexture)
            m_DiffuseTexture = path;
    }
    const oxString& GetDetailTexture() const { return m_DetailTexture; }
    void SetDetailTexture(const oxString& path)
    {
        if (&path != &m_DetailTexture)
            m_DetailTexture = path;
    }
    bool GetCreateTexture() const { return m_bCreateTexture; }
    void SetCreateTexture(bool create) { m_bCreateTexture = create; }
    // Position x and y; writing puts the entry at height 0.
    P2f GetTextureOffset() const;
    void SetTextureOffset(const P2f& offset);
    // Signed angle of the rotation in degrees (negative about a downward axis).
    f32 GetTextureRotation() const;
    // A rotation about z; position and scale stay.
    void SetTextureRotation(f32 degrees);
    f32 GetTextureTiling() const { return m_Scale.x; }
    // Scale becomes (t, t, 0).
    void SetTextureTiling(f32 tiling);
    P2f GetTextureScale() const;
    void SetTextureScale(const P2f& scale);
    sltETextureTilingType GetTilingType() const { return m_eTilingType; }
    void SetTilingType(sltETextureTilingType type) { m_eTilingType = type; }
    f32 GetNormalMapIntensity() const { return m_fNormalMapIntensity; }
    void SetNormalMapIntensity(f32 intensity) { m_fNormalMapIntensity = intensity; }
    P2f GetDetailLodDistanceNearFar() const { return m_DetailLodDistanceNearFar; }
    void SetDetailLodDistanceNearFar(const P2f& value) { m_DetailLodDistanceNearFar = value; }
    P2f GetDetailLodTilingNearFar() const { return m_DetailLodTilingNearFar; }
    void SetDetailLodTilingNearFar(const P2f& value) { m_DetailLodTilingNearFar = value; }
    sltETesselationType GetTesselationType() const { return m_eTesselationType; }
    void SetTesselationType(sltETesselationType type) { m_eTesselationType = type; }

private:
    // Dimension, NormalMapIntensity and TesselationType are unset until read or
    // set: they start at 0.
    P2f m_Dimension{0.0f, 0.0f};
    P2f m_DetailLodDistanceNearFar{0.00015069456f, 0.0067842603f};
    P2f m_DetailLodTilingNearFar{0.02f, 0.003f};
    oxString m_DiffuseTexture;
    oxString m_DetailTexture;
    f32 m_fNormalMapIntensity = 0.0f;
    bool m_bCreateTexture = true;
    sltETesselationType m_eTesselationType = sltETesselationType_NONEWPOINTS;
    sltETextureTilingType m_eTilingType = sltETextureTilingType_DEFAULT;
};
