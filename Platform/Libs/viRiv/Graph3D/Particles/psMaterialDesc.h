#pragma once
// The render parameters of an emitter, kept by value in the particle manager's material table.
// Equal descriptions share one entry: equality compares every field except the entry's own
// index and the atlas coordinates; the texture is compared by identity.
#include "Texture.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxVector.h"
#include "psTypes.h"

class oxStreamIO;

// What reading put back into the ranges of the drawn fields: how many values, and the first
// one, so that a file is reported once however many of its values were out of range.
struct psRangeReport
{
    u32 m_uClamped = 0;
    oxString m_sFirst;
    // The emitter whose record is being read, named in the report.
    const char* m_pEmitter = "";

    void Note(const char* field, double read, double kept);
    // One Error naming the source when anything was clamped; then the report starts again.
    void Flush(const char* source);
};

struct psMaterialDesc
{
    enum : u32
    {
        k_RecordVersion = 13,
        // The effect's AtlasTexCoords holds 16 tiles; a stored count is read within [1, 16].
        k_MaxTiles = 16,
        // A tile is at most one atlas line wide; a stored size is read within [1, 1024].
        k_MaxTileSize = 1024,
    };
    // The ranges the effect reads the drawn fields in, used by the reader (the setters leave the
    // effect to clamp): rotation (start angle in radians, turn in radians per unit of scaled
    // time) within +-k_RotationLimit; random size, random speed, velocity slowdown, death and
    // infinite projection within [0, 1]; the cone's axis within +-k_ConeAxisLimit per
    // coordinate and its cosine within [-1, 1]; the shape type within its enumeration.
    static constexpr f32 k_RotationLimit = 1000.f;
    static constexpr f32 k_ConeAxisLimit = 1.0e6f;

    u32 m_uId = 0;
    WrapperDx11::TexturePtr m_pTexture;
    u32 m_uGradientRow[3] = {0, 0, 0};
    s32 m_iEmitterIndex = -1;
    oxEnum<psEType> m_eType;
    oxEnum<psEShapeType> m_eShapeType = psEShapeType_CAMERA_BILLBOARD;
    f32 m_fLightningIntensity = 1.f;
    f32 m_fBlendingRatio = 0.f;
    f32 m_fSystemLifeTime = 1.f;
    f32 m_fTimeScale = 1.f;
    f32 m_fRandomSpeed = 0.f;
    u32 m_uTileSize = 256;
    u32 m_uTileCount = 1;
    oxVector<P4f> m_vAtlasTexCoords;
    f32 m_fMinParticleSize = 0.f;
    f32 m_fMaxParticleSize = 10.f;
    f32 m_vRotation[2] = {0.f, 0.f};
    f32 m_fRandomSize = 0.f;
    P3f m_vGravity{0.f, 0.f, -9.83f};
    P3f m_vWind{1.f, 0.f, 0.f};
    P4f m_vVolumeDepthXYZRatio{0.f, 0.f, 0.f, 0.f};
    u8 m_bExtraPass = 0;
    f32 m_fDeath = 0.f;
    f32 m_fVelocitySlowdown = 0.f;
    u8 m_bOnBlack = 0;
    f32 m_fInfiniteProjection = 0.f;

    bool operator==(const psMaterialDesc& other) const;
    bool operator!=(const psMaterialDesc& other) const { return !(*this == other); }

    // The material record (chunk version 13; older versions leave later fields as they are).
    // Reading refuses a particle type outside its enumeration (false, with an Error); a tile
    // size or count of 0 is logged and read as 256 or 1; every drawn field outside its range
    // above (a value that is not a number included) is read as the nearest value of the range
    // (a NaN as the field's default) and noted in report, or logged at once without one.
    // False when a marker or a field failed.
    bool Serialize(oxStreamIO& stream, psRangeReport* report = nullptr);
};
