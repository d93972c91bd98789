/*
 * Holds one emitter's settings and passes changes on to the particle manager. Render parameters
 * are edited on a copy of the current description and submitted through SetMaterial, which takes
 * the index the manager returns and reports the system when that index is not the registered one.
 * Parameters that affect particle generation go through MarkDirty, which sets the emitter's own
 * flag as well; gravity, wind and system lifetime do both. While no manager exists, material
 * changes are dropped and the description reads as the default one.
 */
#include "psEmitter.h"

#include <cmath>

#include "oxLog.h"
#include "oxMem.h"
#include "psEmissionCube.h"
#include "psEmissionPoint.h"
#include "psEmissionSphere.h"
#include "psManager.h"
#include "psSystem.h"

psEmitter::psEmitter(psSystem* system, psEType type)
    : m_pSystem(system)
    , m_eType(type)
    , m_vTextureNames(k_MinTextureNames)
{
    for (u32 i = 0; i < 3; ++i)
    {
        // Two keys, at 0 and 100, with the same colour make each gradient start out constant.
        m_vGradientKeys[i] = {0u, 100u};
        m_vGradientColors[i] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    }
    // The shape gets a plain pointer back to this emitter, which does not keep the emitter alive.
    m_pEmission = psEmissionPtr(OX_NEW(0) psEmissionPoint(this));
    MarkDirty();
}

psEmitter::~psEmitter() = default;

void psEmitter::MarkSystemChanged() const
{
    if (psManager::ms_pInstance)
        psManager::ms_pInstance->MarkSystemDirty(m_pSystem);
}

void psEmitter::MarkDirty()
{
    m_bDirty = true;
    MarkSystemChanged();
}

// ---- Material ----

const psMaterialDesc& psEmitter::GetMaterialDesc() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const psMaterialDesc s_Default;
    if (m_iMaterialId < 0 || !psManager::ms_pInstance)
        return s_Default;
    return psManager::ms_pInstance->GetMaterial((u32)m_iMaterialId);
}

// The description comes by value, so the manager's entry is not edited in place. Texture and atlas
// coordinates are overwritten from the members, so a caller that changes them must run BuildAtlas
// first.
void psEmitter::SetMaterial(psMaterialDesc desc)
{
    if (!psManager::ms_pInstance)
        return;
    desc.m_pTexture = m_pTexture;
    desc.m_vAtlasTexCoords = m_vAtlasTexCoords;
    m_iMaterialId = (s32)psManager::ms_pInstance->GetMaterialId(desc, this);
    // With entry 5 registered, a change that yields entry 7 reports the system, while one that
    // yields 5 again reports nothing.
    if (m_iMaterialId != m_iRegisteredMaterialId)
        MarkSystemChanged();
}

template <class T>
void psEmitter::SetDescField(T psMaterialDesc::*field, const T& value)
{
    psMaterialDesc desc = GetMaterialDesc();
    if (desc.*field == value)
        return;
    desc.*field = value;
    SetMaterial(desc);
}

template <class T>
void psEmitter::SetGenerationField(T psMaterialDesc::*field, const T& value)
{
    // Compared here too, because SetDescField does not tell whether it changed anything and an
    // equal value must not make the emitter dirty.
    if (GetMaterialDesc().*field == value)
        return;
    SetDescField(field, value);
    MarkDirty();
}

// Rotation has its own setter because a pointer to member can name the whole array but not one
// element of it.
void psEmitter::SetRotation(u32 index, f32 f)
{
    psMaterialDesc desc = GetMaterialDesc();
    if (desc.m_vRotation[index] == f)
        return;
    desc.m_vRotation[index] = f;
    SetMaterial(desc);
}

u32 psEmitter::GradientRowFor(u32 index, const oxVector<u32>& samples) const
{
    if (samples.empty() || !psManager::ms_pInstance)
        return 0;
    if (samples.size() != k_GradientSamples)
    {
        OX_ERROR("GRAPH3D", "Emitter %s: gradient %u has %u samples instead of 256; row 0 is used", m_sName.c_str(),
                 index + 1, (u32)samples.size());
        return 0;
    }
    // Each of the three gradients has its own row lookup in the manager, so a row number means
    // something only together with its gradient index.
    psManager& manager = *psManager::ms_pInstance;
    return index == 0 ? manager.GetGradientRow1(samples)
                      : (index == 1 ? manager.GetGradientRow2(samples) : manager.GetGradientRow3(samples));
}

void psEmitter::SetGradient(u32 index, const oxVector<u32>& samples)
{
    // The samples are the emitter's own data (saved with it); the row is the material's.
    m_vGradientSamples[index] = samples;
    psMaterialDesc desc = GetMaterialDesc();
    const u32 row = GradientRowFor(index, samples);
    // Different samples may still give the row already in use, as all refused lengths give row 0;
    // the samples are stored by then and the material needs no new entry.
    if (desc.m_uGradientRow[index] == row)
        return;
    desc.m_uGradientRow[index] = row;
    SetMaterial(desc);
}

void psEmitter::SetMinParticleSize(f32 f) { SetDescField(&psMaterialDesc::m_fMinParticleSize, f); }
void psEmitter::SetMaxParticleSize(f32 f) { SetDescField(&psMaterialDesc::m_fMaxParticleSize, f); }
void psEmitter::SetBlendingRatio(f32 f) { SetDescField(&psMaterialDesc::m_fBlendingRatio, f); }
void psEmitter::SetLightningIntensity(f32 f) { SetDescField(&psMaterialDesc::m_fLightningIntensity, f); }
void psEmitter::SetInfiniteProjection(f32 f) { SetDescField(&psMaterialDesc::m_fInfiniteProjection, f); }
void psEmitter::SetTimeScale(f32 f) { SetDescField(&psMaterialDesc::m_fTimeScale, f); }
void psEmitter::SetRandomSize(f32 f) { SetDescField(&psMaterialDesc::m_fRandomSize, f); }
void psEmitter::SetRandomSpeed(f32 f) { SetDescField(&psMaterialDesc::m_fRandomSpeed, f); }
void psEmitter::SetVelocitySlowdown(f32 f) { SetDescField(&psMaterialDesc::m_fVelocitySlowdown, f); }
// The cast is needed because the conditional gives an int, and the template must deduce the same
// type from the field and from the value.
void psEmitter::SetExtraPass(bool b) { SetDescField(&psMaterialDesc::m_bExtraPass, (u8)(b ? 1 : 0)); }
void psEmitter::SetOnBlack(bool b) { SetDescField(&psMaterialDesc::m_bOnBlack, (u8)(b ? 1 : 0)); }

void psEmitter::SetShapeType(psEShapeType type)
{
    SetDescField(&psMaterialDesc::m_eShapeType, oxEnum<psEShapeType>(type));
}

void psEmitter::SetSystemLifeTime(f32 f) { SetGenerationField(&psMaterialDesc::m_fSystemLifeTime, f); }

void psEmitter::SetGravity(const P3f& p) { SetGenerationField(&psMaterialDesc::m_vGravity, p); }

void psEmitter::SetWind(const P3f& p) { SetGenerationField(&psMaterialDesc::m_vWind, p); }

void psEmitter::SetRotationX(f32 f) { SetRotation(0, f); }

void psEmitter::SetRotationY(f32 f) { SetRotation(1, f); }

void psEmitter::SetTileSize(u32 n)
{
    if (n == 0)
    {
        OX_ERROR("GRAPH3D", "Emitter %s: a tile size of 0 is refused", m_sName.c_str());
        return;
    }
    SetDescField(&psMaterialDesc::m_uTileSize, n);
}

void psEmitter::SetTileCount(u32 n)
{
    if (n == 0)
    {
        OX_ERROR("GRAPH3D", "Emitter %s: a tile count of 0 is refused", m_sName.c_str());
        return;
    }
    psMaterialDesc desc = GetMaterialDesc();
    // The same count keeps the atlas the material already holds.
    if (desc.m_uTileCount == n)
        return;
    // The atlas is built before SetMaterial, which copies the new texture and coordinates into the
    // description.
    BuildAtlas(n, desc.m_uTileSize);
    desc.m_uTileCount = n;
    SetMaterial(desc);
}

void psEmitter::SetType(psEType type)
{
    if (type == m_eType)
        return;
    // The type is held twice, here and in the description, and both must change together.
    m_eType = type;
    psMaterialDesc desc = GetMaterialDesc();
    desc.m_eType = type;
    SetMaterial(desc);
}

void psEmitter::SetDeath(bool b)
{
    psMaterialDesc desc = GetMaterialDesc();
    desc.m_fDeath = b ? 1.f : 0.f;
    SetMaterial(desc);
}

// Only zero or non-zero matters in f once it differs from the stored w. Zero clears w and keeps
// the direction. Otherwise a plain spray stores its direction and the cosine of its half-angle,
// not below 0: an angle of 1.047 gives about 0.5, and an angle of 2 gives 0 instead of -0.42.
// Other shapes, cube and sphere included, store -1.
void psEmitter::SetCone(f32 f)
{
    psMaterialDesc desc = GetMaterialDesc();
    P4f& cone = desc.m_vVolumeDepthXYZRatio;
    if (cone.w == f)
        return;
    if (f == 0.f)
        cone.w = 0.f;
    else if (m_pEmission && m_pEmission->GetType() == psEEmissionType_SPRAY)
    {
        const psEmissionSpray& spray = static_cast<const psEmissionSpray&>(*m_pEmission);
        const f32 cosine = std::cos(spray.GetAngle());
        cone = P4f(spray.GetDirection().x, spray.GetDirection().y, spray.GetDirection().z, cosine > 0.f ? cosine : 0.f);
    }
    else
        cone = P4f(0.f, 0.f, 0.f, -1.f);
    SetMaterial(desc);
}

// ---- Generation parameters ----

void psEmitter::SetEmissionType(u32 type)
{
    // Asking for the current type keeps the shape with its settings instead of resetting it to
    // defaults.
    if (m_pEmission && (u32)m_pEmission->GetType() == type)
        return;
    switch (type)
    {
    case psEEmissionType_POINT:
        // Assigning drops this emitter's reference to the old shape, so a pointer taken earlier
        // from GetEmission may no longer be valid.
        m_pEmission = psEmissionPtr(OX_NEW(0) psEmissionPoint(this));
        break;
    case psEEmissionType_SPRAY:
        m_pEmission = psEmissionPtr(OX_NEW(0) psEmissionSpray(this));
        break;
    case psEEmissionType_CUBE:
        m_pEmission = psEmissionPtr(OX_NEW(0) psEmissionCube(this));
        break;
    case psEEmissionType_SPHERE:
        m_pEmission = psEmissionPtr(OX_NEW(0) psEmissionSphere(this));
        break;
    default:
        OX_ERROR("GRAPH3D", "Error setting emission type : %d", (s32)type);
        break;
    }
    MarkDirty();
}

void psEmitter::SetParticleCount(u32 count)
{
    if (count == m_uParticleCount)
        return;
    m_uParticleCount = count;
    MarkDirty();
}

// This setter and the next two mark the emitter dirty even when the value stays the same.
void psEmitter::SetNoPrewarm(bool value)
{
    m_bNoPrewarm = value;
    MarkDirty();
}

void psEmitter::SetEvenBirths(bool value)
{
    m_bEvenBirths = value;
    MarkDirty();
}

void psEmitter::SetUserFlag(bool value)
{
    m_bUserFlag = value;
    MarkDirty();
}

void psEmitter::SetOffset(const P3f& offset)
{
    if (offset == m_vOffset)
        return;
    m_vOffset = offset;
    MarkDirty();
}

// Stores the link only; neither the dirty flag nor the manager is touched.
void psEmitter::SetStartAfter(s32 index) { m_iStartAfter = index; }
