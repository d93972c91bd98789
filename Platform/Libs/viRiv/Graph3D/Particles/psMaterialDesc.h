#pragma once
// The render parameters of an emitter, kept by value in the particle manager's material table.
// Equal descriptions share one entry: equality compares every field except the entry's own
// index and the atlas coordinates; the texture is compared by identity.
#include "Texture.h"
#include "mmPnt.h"
#include "oxVector.h"
#include "psTypes.h"

class oxStreamIO;

struct psMaterialDesc
{
    enum : u32
    {
        k_RecordVersion = 13,
    };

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
    // Reading refuses a type or shape type outside its enumeration (false, with an Error); a
    // tile size or count of 0 is logged and read as 256 or 1. False when a marker or a field failed.
    bool Serialize(oxStreamIO& stream);
};
