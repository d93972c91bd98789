/*
 * Registers the carpet entry's editable properties and implements the texture accessors that read
 * and write the entry's transform instead of fields of their own. Offset uses position x and y,
 * rotation uses the turn of the entry, and tiling and scale share the same scale components, so a
 * later write of one replaces the other. Copying to another entry transfers the fields first and
 * then runs these setters on the target.
 */
#include "sltLayoutEntryCarpetPattern.h"

#include <cmath>

#include "mmMatrix44.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryCarpetPattern, sltLayoutEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutEntryCarpetPattern, GetProperties)

void sltLayoutEntryCarpetPattern::s_FillPropertySet(mpPropertySet<sltLayoutEntryCarpetPattern>& set)
{
    typedef sltLayoutEntryCarpetPattern C;
    set.AddVariable("CarpetPattern/Dimension", &C::GetDimension, &C::SetDimension, 0, "");
    s_SetFileFilter(
        set.AddVariable("CarpetPattern/Texture/Diffuse", &C::GetDiffuseTexture, &C::SetDiffuseTexture, 0, ""), "*.png");
    s_SetFileFilter(set.AddVariable("CarpetPattern/Texture/Detail", &C::GetDetailTexture, &C::SetDetailTexture, 0, ""),
                    "*.png");
    set.AddVariable("CarpetPattern/Texture/Create", &C::GetCreateTexture, &C::SetCreateTexture, 0, "");
    set.AddVariable("CarpetPattern/Texture/Offset", &C::GetTextureOffset, &C::SetTextureOffset, 0, "");
    set.AddVariable("CarpetPattern/Texture/Rotation", &C::GetTextureRotation, &C::SetTextureRotation, 0, "");
    // Stands ahead of Scale because tiling overwrites both x and y: set after Scale, it would lose
    // a y that differs from x.
    set.AddVariable("CarpetPattern/Texture/Tiling", &C::GetTextureTiling, &C::SetTextureTiling, 0, "");
    set.AddVariable("CarpetPattern/Texture/TilingType", &C::GetTilingType, &C::SetTilingType, 0, "");
    set.AddVariable("CarpetPattern/Texture/Scale", &C::GetTextureScale, &C::SetTextureScale, 0, "");
    set.AddVariable("CarpetPattern/Texture/NormalMapIntensity", &C::GetNormalMapIntensity, &C::SetNormalMapIntensity, 0,
                    "");
    set.AddVariable("CarpetPattern/Texture/DetailLodDistanceNearFar", &C::GetDetailLodDistanceNearFar,
                    &C::SetDetailLodDistanceNearFar, 0, "");
    set.AddVariable("CarpetPattern/Texture/DetailLodTilingNearFar", &C::GetDetailLodTilingNearFar,
                    &C::SetDetailLodTilingNearFar, 0, "");
    set.AddVariable("CarpetPattern/TesselationType", &C::GetTesselationType, &C::SetTesselationType, 0, "");
}

P2f sltLayoutEntryCarpetPattern::GetTextureOffset() const { return P2f(m_Position.x, m_Position.y); }

void sltLayoutEntryCarpetPattern::SetTextureOffset(const P2f& offset) { m_Position.Set(offset.x, offset.y, 0.0f); }

f32 sltLayoutEntryCarpetPattern::GetTextureRotation() const
{
    mmQuat rotation = GetPRS().m_Rotation;
    // q and -q are one rotation: the form with w >= 0 gives the angle of at most 180 degrees.
    if (rotation.w < 0.0f)
    {
        rotation.x = -rotation.x;
        rotation.y = -rotation.y;
        rotation.z = -rotation.z;
        rotation.w = -rotation.w;
    }
    // Rounding can leave w slightly above 1, where acos gives NaN; the cap turns that into an
    // angle of 0.
    const f32 w = std::fmin(1.0f, rotation.w);
    // w is the cosine of half the angle. A turn of 270 degrees about z has z 0.7071 and w -0.7071;
    // the sign flip makes them -0.7071 and 0.7071, acos gives 0.7854, doubled 1.5708, and the
    // negative z makes the result -90.
    f32 angle = 2.0f * std::acos(w);
    // The axis's dot product with (0, 0, 1) is its z.
    if (rotation.z < 0.0f)
        angle = -angle;
    return angle * 57.29578f;
}

void sltLayoutEntryCarpetPattern::SetTextureRotation(f32 degrees)
{
    mmMatrix44 matrix;
    matrix.SetRotation(degrees * 0.017453292f);
    mmTransform transform;
    transform.SetFromMatrix(matrix);
    SetRotation(transform.m_Rotation);
}

void sltLayoutEntryCarpetPattern::SetTextureTiling(f32 tiling) { m_Scale.Set(tiling, tiling, 0.0f); }

P2f sltLayoutEntryCarpetPattern::GetTextureScale() const { return P2f(m_Scale.x, m_Scale.y); }

void sltLayoutEntryCarpetPattern::SetTextureScale(const P2f& scale)
{
    // Scale z is left alone, so it stays 0 after a SetTextureTiling.
    m_Scale.x = scale.x;
    m_Scale.y = scale.y;
}

bool sltLayoutEntryCarpetPattern::CopyPropertiesTo(sltLayoutEntry& target)
{
    if (!s_CopyFields(*this, target))
        return false;
    sltLayoutEntryCarpetPattern& copy = static_cast<sltLayoutEntryCarpetPattern&>(target);
    // Tiling has to come before scale: it writes (t, t, 0) from x alone, and scale then brings y
    // back. A source scale of (2, 3, 1) takes the target through (2, 2, 0) to (2, 3, 0). The
    // offset likewise puts the target at height 0, whatever the source's z.
    copy.SetTextureOffset(GetTextureOffset());
    copy.SetTextureRotation(GetTextureRotation());
    copy.SetTextureTiling(GetTextureTiling());
    copy.SetTextureScale(GetTextureScale());
    return true;
}
