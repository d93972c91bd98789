#include "psMaterialDesc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "oxLog.h"
#include "psChunk.h"

bool psMaterialDesc::operator==(const psMaterialDesc& o) const
{
    return m_pTexture.get() == o.m_pTexture.get() && m_uGradientRow[0] == o.m_uGradientRow[0] &&
           m_uGradientRow[1] == o.m_uGradientRow[1] && m_uGradientRow[2] == o.m_uGradientRow[2] &&
           m_iEmitterIndex == o.m_iEmitterIndex && m_eType == o.m_eType && m_eShapeType == o.m_eShapeType &&
           m_fLightningIntensity == o.m_fLightningIntensity && m_fBlendingRatio == o.m_fBlendingRatio &&
           m_fSystemLifeTime == o.m_fSystemLifeTime && m_fTimeScale == o.m_fTimeScale &&
           m_fRandomSpeed == o.m_fRandomSpeed && m_uTileSize == o.m_uTileSize && m_uTileCount == o.m_uTileCount &&
           m_fMinParticleSize == o.m_fMinParticleSize && m_fMaxParticleSize == o.m_fMaxParticleSize &&
           m_vRotation[0] == o.m_vRotation[0] && m_vRotation[1] == o.m_vRotation[1] &&
           m_fRandomSize == o.m_fRandomSize && m_vGravity == o.m_vGravity && m_vWind == o.m_vWind &&
           m_vVolumeDepthXYZRatio == o.m_vVolumeDepthXYZRatio && m_bExtraPass == o.m_bExtraPass &&
           m_fDeath == o.m_fDeath && m_fVelocitySlowdown == o.m_fVelocitySlowdown && m_bOnBlack == o.m_bOnBlack &&
           m_fInfiniteProjection == o.m_fInfiniteProjection;
}

namespace
{
// An enumeration stored as a u32; a stored value outside [0, count) is refused.
template <class E>
bool EnumField(oxStreamIO& stream, oxEnum<E>& value, u32 count, const char* what)
{
    u32 word = value.IsValid() ? (u32)value.GetValue() : 0;
    if (!psField(stream, word))
        return false;
    if (word >= count)
    {
        OX_ERROR("GRAPH3D", "psMaterialDesc: %s %u is not a known value", what, word);
        return false;
    }
    value = static_cast<E>(word);
    return true;
}

bool Byte(oxStreamIO& stream, u8& value) { return stream.SerializeU8(value) == 1; }

// value within [low, high]; a NaN becomes fallback. What changed is noted.
void Clamp(f32& value, f32 low, f32 high, f32 fallback, const char* field, psRangeReport& report)
{
    const f32 read = value;
    value = std::isnan(value) ? fallback : std::min(std::max(value, low), high);
    if (!(value == read))
        report.Note(field, read, value);
}

void ClampCount(u32& value, u32 low, u32 high, const char* field, psRangeReport& report)
{
    const u32 read = value;
    value = std::min(std::max(value, low), high);
    if (value != read)
        report.Note(field, read, value);
}
} // namespace

void psRangeReport::Note(const char* field, double read, double kept)
{
    if (m_uClamped++ > 0)
        return;
    char text[256];
    std::snprintf(text, sizeof(text), "%s of emitter %s, %g read as %g", field, m_pEmitter, read, kept);
    m_sFirst = text;
}

void psRangeReport::Flush(const char* source)
{
    if (m_uClamped > 0)
        OX_ERROR("GRAPH3D", "%s: %u values outside their ranges were clamped, the first %s", source, m_uClamped,
                 m_sFirst.c_str());
    m_uClamped = 0;
    m_sFirst = oxString();
}

bool psMaterialDesc::Serialize(oxStreamIO& stream, psRangeReport* report)
{
    psChunk chunk(stream, k_RecordVersion);
    if (!chunk.IsOpen())
        return false;
    const u32 v = chunk.GetVersion();
    bool ok = EnumField(stream, m_eType, k_psETypeCount, "particle type");
    u32 shape = (u32)m_eShapeType.Get();
    if (ok && v >= 2)
        ok = psField(stream, shape);
    ok = ok && psField(stream, m_fSystemLifeTime) && psField(stream, m_uTileSize) && psField(stream, m_uTileCount);
    ok = ok && m_vAtlasTexCoords.Serialize(stream);
    ok = ok && psField(stream, m_fMaxParticleSize) && psField(stream, m_vGravity) && psField(stream, m_vWind) &&
         psField(stream, m_fBlendingRatio);
    if (ok && v >= 1)
        ok = psField(stream, m_fLightningIntensity);
    if (ok && v >= 3)
        ok = psField(stream, m_fTimeScale);
    if (ok && v >= 4)
        ok = psField(stream, m_fMinParticleSize);
    if (ok && v >= 5)
        ok = psField(stream, m_vVolumeDepthXYZRatio);
    if (ok && v >= 6)
        ok = psField(stream, m_vRotation[0]) && psField(stream, m_vRotation[1]);
    if (ok && v >= 7)
        ok = psField(stream, m_fRandomSize);
    if (ok && v >= 8)
        ok = psField(stream, m_fRandomSpeed);
    if (ok && v >= 9)
        ok = Byte(stream, m_bExtraPass);
    if (ok && v >= 10)
        ok = psField(stream, m_fDeath);
    if (ok && v >= 11)
        ok = Byte(stream, m_bOnBlack);
    if (ok && v >= 12)
        ok = psField(stream, m_fVelocitySlowdown);
    if (ok && v >= 13)
        ok = psField(stream, m_fInfiniteProjection);
    if (ok && stream.IsLoading())
    {
        // A tile size of 0 would divide the atlas width by zero; a count of 0 makes no atlas.
        if (m_uTileSize == 0)
        {
            OX_ERROR("GRAPH3D", "psMaterialDesc: a tile size of 0 is refused; 256 is kept");
            m_uTileSize = 256;
        }
        if (m_uTileCount == 0)
        {
            OX_ERROR("GRAPH3D", "psMaterialDesc: a tile count of 0 is refused; 1 is kept");
            m_uTileCount = 1;
        }
        psRangeReport own;
        psRangeReport& r = report ? *report : own;
        ClampCount(shape, 0, k_psEShapeTypeCount - 1, "shape type", r);
        m_eShapeType = (psEShapeType)shape;
        ClampCount(m_uTileCount, 1, k_MaxTiles, "tile count", r);
        ClampCount(m_uTileSize, 1, k_MaxTileSize, "tile size", r);
        Clamp(m_vRotation[0], -k_RotationLimit, k_RotationLimit, 0.f, "rotation angle", r);
        Clamp(m_vRotation[1], -k_RotationLimit, k_RotationLimit, 0.f, "rotation turn", r);
        const struct
        {
            f32 psMaterialDesc::*m_pField;
            const char* m_pName;
        } units[] = {{&psMaterialDesc::m_fRandomSize, "random size"},
                     {&psMaterialDesc::m_fRandomSpeed, "random speed"},
                     {&psMaterialDesc::m_fVelocitySlowdown, "velocity slowdown"},
                     {&psMaterialDesc::m_fDeath, "death"},
                     {&psMaterialDesc::m_fInfiniteProjection, "infinite projection"}};
        for (const auto& unit : units)
            Clamp(this->*unit.m_pField, 0.f, 1.f, 0.f, unit.m_pName, r);
        Clamp(m_vVolumeDepthXYZRatio.x, -k_ConeAxisLimit, k_ConeAxisLimit, 0.f, "cone axis x", r);
        Clamp(m_vVolumeDepthXYZRatio.y, -k_ConeAxisLimit, k_ConeAxisLimit, 0.f, "cone axis y", r);
        Clamp(m_vVolumeDepthXYZRatio.z, -k_ConeAxisLimit, k_ConeAxisLimit, 0.f, "cone axis z", r);
        Clamp(m_vVolumeDepthXYZRatio.w, -1.f, 1.f, 0.f, "cone cosine", r);
        if (!report)
            own.Flush("A particle material record");
    }
    return chunk.Close(ok);
}
