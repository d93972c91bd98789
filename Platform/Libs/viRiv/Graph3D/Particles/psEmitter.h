#pragma once
// One stream of particles of a system: how many, of which kind, where they start (its emission
// shape), which textures and gradients they use. The render parameters live in the particle
// manager's material table; the emitter keeps the index of its entry and every parameter
// change submits a changed copy of the description (SetMaterial).
#include "Texture.h"
#include "mmAABB.h"
#include "oxFixedString.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxVector.h"
#include "psEmission.h"
#include "psMaterialDesc.h"
#include "psTypes.h"

class oxStreamIO;
class psSystem;

// The stored form of a texture name: '/' separators and lower case, and a name inside a folder
// named data cut to start at "data/" (E:\Game\Data\Gfx\Smoke.PNG gives data/gfx/smoke.png).
oxString NormalizeTexturePath(const oxString& name);

class psEmitter : public oxRefCounted
{
public:
    enum : u32
    {
        k_RecordVersion = 4,
        k_MinTextureNames = 4,
        k_MaxTextureNames = 1024, // slots SetTexture may grow the list to
        k_GradientSamples = 256,
    };
    // The pixels of one emitter's atlas, as bytes of its top level (width x height x 4; the two
    // smaller levels add a third of it at most): a fixed ceiling of 16 MiB, a 2048 x 2048 atlas.
    // A larger atlas, or one that takes its system past psSystem::k_AtlasBudgetBytes, is refused.
    static constexpr u64 k_AtlasBudgetBytes = 16ull << 20;

    psEmitter(psSystem* system, psEType type);
    ~psEmitter() override;

    // A new emitter of the same system with every field copied except the start-after link
    // and its delay; its shape is a copy owned by the new emitter.
    oxRefPtr<psEmitter> Clone() const;
    // The emitter record. Reading fills this freshly made emitter; false (logged) when the
    // record is damaged.
    bool Serialize(oxStreamIO& stream);

    // ---- Material ----
    // Puts the texture and atlas into desc and takes the manager's entry for it.
    void SetMaterial(psMaterialDesc desc);
    // The current description (a default one while no material was submitted).
    const psMaterialDesc& GetMaterialDesc() const;
    s32 GetMaterialId() const { return m_iMaterialId; }
    s32 GetRegisteredMaterialId() const { return m_iRegisteredMaterialId; }
    void SetRegisteredMaterialId(s32 id) { m_iRegisteredMaterialId = id; }

    // ---- Generation parameters ----
    // Types 0 to 3 replace the shape by a new one with its defaults; other values are logged
    // and keep the shape.
    void SetEmissionType(u32 type);
    psEmission* GetEmission() const { return m_pEmission.Get(); }
    void SetParticleCount(u32 count);
    void SetNoPrewarm(bool value);
    void SetEvenBirths(bool value);
    void SetUserFlag(bool value);
    void SetOffset(const P3f& offset);
    void SetStartAfter(s32 index);
    void SetStartDelay(f32 factor) { m_fStartDelay = factor; }
    void SetName(const char* name) { m_sName = name; }
    // Stores the normalised name in the slot and rebuilds the texture.
    void SetTexture(u32 slot, const oxString& name);
    // Makes the texture and atlas coordinates from the texture names. The atlas texture is made
    // only when a tile's file exists, within the budgets above, and holds only the tiles that
    // load. False (with an Error naming the system's file) when the atlas is past a budget: the
    // emitter then has no texture.
    bool BuildAtlas(u32 tileCount, u32 tileSize);
    // The top-level bytes of the atlas texture held (0 for a single texture or none).
    u64 GetAtlasBytes() const { return m_uAtlasBytes; }
    // Columns and rows of an atlas of tileCount tiles of tileSize pixels (both above 0).
    static void ComputeAtlasLayout(u32 tileCount, u32 tileSize, u32& columns, u32& rows);

    // ---- Material setters (each submits a changed copy of the description) ----
    void SetGradient1(const oxVector<u32>& samples) { SetGradient(0, samples); }
    void SetGradient2(const oxVector<u32>& samples) { SetGradient(1, samples); }
    void SetGradient3(const oxVector<u32>& samples) { SetGradient(2, samples); }
    void SetMinParticleSize(f32 f);
    void SetMaxParticleSize(f32 f);
    void SetSystemLifeTime(f32 f);
    void SetBlendingRatio(f32 f);
    void SetLightningIntensity(f32 f);
    void SetInfiniteProjection(f32 f);
    // 0 is refused (logged, nothing changes).
    void SetTileSize(u32 n);
    void SetTileCount(u32 n);
    void SetType(psEType type);
    void SetShapeType(psEShapeType type);
    void SetGravity(const P3f& p);
    void SetCone(f32 f);
    void SetWind(const P3f& p);
    void SetTimeScale(f32 f);
    void SetRotationX(f32 f);
    void SetRotationY(f32 f);
    void SetRandomSize(f32 f);
    void SetRandomSpeed(f32 f);
    void SetExtraPass(bool b);
    void SetDeath(bool b);
    void SetOnBlack(bool b);
    void SetVelocitySlowdown(f32 f);

    // ---- Getters ----
    psSystem* GetSystem() const { return m_pSystem; }
    void SetSystem(psSystem* system) { m_pSystem = system; }
    const mmAABB& GetBounds() const { return m_oBounds; }
    void SetBounds(const mmAABB& bounds) { m_oBounds = bounds; }
    bool IsDirty() const { return m_bDirty; }
    void SetDirty(bool dirty) { m_bDirty = dirty; }
    const WrapperDx11::TexturePtr& GetTexture() const { return m_pTexture; }
    const oxVector<P4f>& GetAtlasTexCoords() const { return m_vAtlasTexCoords; }
    const oxFixedString& GetName() const { return m_sName; }
    psEType GetType() const { return m_eType; }
    u32 GetParticleCount() const { return m_uParticleCount; }
    bool GetNoPrewarm() const { return m_bNoPrewarm; }
    bool GetEvenBirths() const { return m_bEvenBirths; }
    bool GetUserFlag() const { return m_bUserFlag; }
    const P3f& GetOffset() const { return m_vOffset; }
    const oxVector<oxString>& GetTextureNames() const { return m_vTextureNames; }
    const oxVector<u32>& GetGradientSamples(u32 i) const { return m_vGradientSamples[i]; }
    const oxVector<u32>& GetGradientKeys(u32 i) const { return m_vGradientKeys[i]; }
    const oxVector<u32>& GetGradientColors(u32 i) const { return m_vGradientColors[i]; }
    oxVector<u32>& GetGradientKeys(u32 i) { return m_vGradientKeys[i]; }
    oxVector<u32>& GetGradientColors(u32 i) { return m_vGradientColors[i]; }
    s32 GetStartAfter() const { return m_iStartAfter; }
    f32 GetStartDelay() const { return m_fStartDelay; }
    u32 GetGradientRow1() const { return GetMaterialDesc().m_uGradientRow[0]; }
    u32 GetGradientRow2() const { return GetMaterialDesc().m_uGradientRow[1]; }
    u32 GetGradientRow3() const { return GetMaterialDesc().m_uGradientRow[2]; }
    f32 GetMinParticleSize() const { return GetMaterialDesc().m_fMinParticleSize; }
    f32 GetMaxParticleSize() const { return GetMaterialDesc().m_fMaxParticleSize; }
    f32 GetSystemLifeTime() const { return GetMaterialDesc().m_fSystemLifeTime; }
    f32 GetBlendingRatio() const { return GetMaterialDesc().m_fBlendingRatio; }
    f32 GetLightningIntensity() const { return GetMaterialDesc().m_fLightningIntensity; }
    f32 GetInfiniteProjection() const { return GetMaterialDesc().m_fInfiniteProjection; }
    u32 GetTileSize() const { return GetMaterialDesc().m_uTileSize; }
    u32 GetTileCount() const { return GetMaterialDesc().m_uTileCount; }
    psEShapeType GetShapeType() const { return GetMaterialDesc().m_eShapeType.Get(); }
    const P3f& GetGravity() const { return GetMaterialDesc().m_vGravity; }
    const P3f& GetWind() const { return GetMaterialDesc().m_vWind; }
    f32 GetCone() const { return GetMaterialDesc().m_vVolumeDepthXYZRatio.w; }
    f32 GetTimeScale() const { return GetMaterialDesc().m_fTimeScale; }
    f32 GetRotationX() const { return GetMaterialDesc().m_vRotation[0]; }
    f32 GetRotationY() const { return GetMaterialDesc().m_vRotation[1]; }
    f32 GetRandomSize() const { return GetMaterialDesc().m_fRandomSize; }
    f32 GetRandomSpeed() const { return GetMaterialDesc().m_fRandomSpeed; }
    bool GetExtraPass() const { return GetMaterialDesc().m_bExtraPass != 0; }
    bool GetDeath() const { return GetMaterialDesc().m_fDeath > 0.5f; }
    bool GetOnBlack() const { return GetMaterialDesc().m_bOnBlack != 0; }
    f32 GetVelocitySlowdown() const { return GetMaterialDesc().m_fVelocitySlowdown; }

private:
    // Sets the dirty flag and tells the manager that the system changed.
    void MarkDirty();
    void MarkSystemChanged() const;
    // Stores the samples and takes the manager's row for them.
    void SetGradient(u32 index, const oxVector<u32>& samples);
    // The manager's row for samples: 0 when empty, or (with an Error) when not 256 long.
    u32 GradientRowFor(u32 index, const oxVector<u32>& samples) const;
    // Submits the description with one field changed, when it changed.
    template <class T>
    void SetDescField(T psMaterialDesc::*field, const T& value);
    // The same for a field that changes particle generation: the emitter becomes dirty too.
    template <class T>
    void SetGenerationField(T psMaterialDesc::*field, const T& value);
    void SetRotation(u32 index, f32 f);
    // The texture file name, or empty (logged) when it would leave the game's folder.
    bool IsLoadableName(const oxString& name) const;
    WrapperDx11::TexturePtr LoadSingleTexture(const oxString& name) const;
    // The record's fields in either direction (version: the stored one when reading).
    bool SerializeBody(oxStreamIO& stream, u32 version);
    // Writes the current description, or reads one and submits it with the rebuilt atlas and rows.
    bool SerializeMaterial(oxStreamIO& stream);
    // Gradient 3 keys starting with two zeros lose their first key and colour.
    void DropDoubleFirstKey();

    mmAABB m_oBounds;
    bool m_bDirty = true;
    s32 m_iMaterialId = -1;
    s32 m_iRegisteredMaterialId = -1;
    WrapperDx11::TexturePtr m_pTexture;
    psSystem* m_pSystem;
    oxVector<P4f> m_vAtlasTexCoords;
    oxFixedString m_sName;
    psEType m_eType;
    u32 m_uParticleCount = 0;
    bool m_bNoPrewarm = false;
    bool m_bEvenBirths = false;
    bool m_bUserFlag = true;
    P3f m_vOffset{0.f, 0.f, 0.f};
    oxVector<oxString> m_vTextureNames;
    oxVector<u32> m_vGradientSamples[3];
    oxVector<u32> m_vGradientKeys[3];
    oxVector<u32> m_vGradientColors[3];
    psEmissionPtr m_pEmission;
    s32 m_iStartAfter = -1;
    f32 m_fStartDelay = 0.f;
    u64 m_uAtlasBytes = 0;
    // Reading stopped at an atlas past its budget (reported as such, not as damage).
    bool m_bAtlasRefused = false;
};

typedef oxRefPtr<psEmitter> psEmitterPtr;
