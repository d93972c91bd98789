#pragma once
// How a landscape is textured apart from its baked per-map textures: five height layers (each
// mixing four textures by a 3D noise), four detail textures faded in near the camera, four rock
// textures that replace the layers on steep slopes (taken from layer 0's texture paths) and the
// noise volume. Read from one material file per landscape, "Data/Gfx/Landscape/Materials/" +
// the level's name + ".xml", a property file whose keys all lie under "Material/".
#include <boost/signals2/connection.hpp>

#include "Texture.h"
#include "VolumeTexture.h"
#include "lndDetailTexture.h"
#include "lndMaterialLayer.h"
#include "oxRefCounted.h"
#include "oxString.h"

class lndEditableMaterial;
class mpPropertyTree;

class lndRockTextureManager : public oxRefCounted
{
public:
    enum : u32
    {
        E_ROCK_COUNT = 4,
    };
    // When the file exists, the texture of that slot is asked of the engine's texture
    // controller; otherwise the slot keeps what it holds.
    void LoadTexture(u32 slot, const oxString& path);
    const WrapperDx11::TexturePtr& GetTexture(u32 slot) const { return m_apTextures[slot < E_ROCK_COUNT ? slot : 0]; }
    void ReleaseTextures();

    f32 m_fRockSlope = 0.5f;
    f32 m_fRockSlopeBlending = 0.2f;

private:
    WrapperDx11::TexturePtr m_apTextures[E_ROCK_COUNT];
};
typedef oxRefPtr<lndRockTextureManager> lndRockTextureManagerPtr;

class lndMaterial : public oxRefCounted
{
public:
    enum : u32
    {
        E_LAYER_COUNT = 5,
    };
    static const char* const s_NoisePath; // "Data/Engine/NoiseVolume.dds"
    // What every load puts in place of the distances the file holds.
    static constexpr f32 s_LoadedFarDistance = 3.31797f;
    static constexpr f32 s_LoadedNearDistance = 0.0737f;

    lndMaterial();
    ~lndMaterial() override;
    lndMaterial(const lndMaterial&) = delete;
    lndMaterial& operator=(const lndMaterial&) = delete;

    // Once, before any load: the noise volume, the default detail textures and their combined
    // texture, layer 0's change signal to the rock textures, the editable material's material.
    void CreateResources();
    // A name refused by the path confinement is an Error and nothing is loaded. Otherwise the
    // file's keys are read (an unreadable file is an Error "failed to access file <%s>" and the
    // fields keep their values), the distances forced, every layer made dirty, the detail
    // textures reloaded and combined, and the rock textures loaded from layer 0's paths.
    void Load(const oxString& name);
    // The detail textures cleared and the rock textures released.
    void Clear();
    // The detail textures, the combined detail texture and the noise volume released.
    void ReleaseResources();
    // Every key of the material file under prefix + "Material/", in the order of the file's
    // layout.
    void RegisterProperties(mpPropertyTree& set, const char* prefix = "");

    const WrapperDx11::VolumeTexturePtr& GetNoiseVolume() const { return m_pNoiseVolume; }
    const WrapperDx11::TexturePtr& GetRockTexture(u32 k) const { return m_pRock->GetTexture(k); }
    lndDetailTexture& GetDetailTexture(u32 k) const { return m_pDetail->GetDetail(k); }
    const WrapperDx11::TexturePtr& GetCombinedDetailTexture() const { return m_pDetail->GetCombined(); }
    lndMaterialLayer& GetLayer(u32 k) const { return *m_apLayers[k < E_LAYER_COUNT ? k : 0]; }
    lndRockTextureManager& GetRockManager() const { return *m_pRock; }
    lndDetailTextureManager& GetDetailManager() const { return *m_pDetail; }
    lndEditableMaterial* GetEditableMaterial() const;
    f32 GetFarDistance() const { return m_fFarDistance; }
    f32 GetNearDistance() const { return m_fNearDistance; }
    f32 GetRockSlope() const { return m_pRock->m_fRockSlope; }
    f32 GetRockSlopeBlending() const { return m_pRock->m_fRockSlopeBlending; }
    const oxString& GetFileName() const { return m_sFileName; }
    // Between CreateResources and ReleaseResources.
    bool HasResources() const { return m_bResources; }

private:
    WrapperDx11::VolumeTexturePtr m_pNoiseVolume;
    f32 m_fFarDistance = 800.0f;
    f32 m_fNearDistance = 400.0f;
    lndDetailTextureManagerPtr m_pDetail;
    lndRockTextureManagerPtr m_pRock;
    lndMaterialLayerPtr m_apLayers[E_LAYER_COUNT];
    oxRefPtr<lndEditableMaterial> m_pEditable;
    oxString m_sFileName;
    boost::signals2::scoped_connection m_RockConnection;
    bool m_bResources = false;
};
typedef oxRefPtr<lndMaterial> lndMaterialPtr;
