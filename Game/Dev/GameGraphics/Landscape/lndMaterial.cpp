/*
 * Owns the parts of a terrain material and keeps them in step with its property file. The
 * constructor makes the layers and managers, CreateResources adds the noise volume and the default
 * textures, and Load fills the fields from a file and then refreshes the textures that depend on
 * them. Rock textures follow layer 0's paths in two ways: through its change signal for single
 * edits, and by an explicit pass after a load.
 */
#include "lndMaterial.h"

#include <cstdio>

#include "ggXMLSerializer.h"
#include "lndEditableMaterial.h"
#include "lndPaths.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mpPropertySet.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"

const char* const lndMaterial::s_NoisePath = "Data/Engine/NoiseVolume.dds";

void lndRockTextureManager::LoadTexture(u32 slot, const oxString& path)
{
    if (slot >= E_ROCK_COUNT || path.IsEmpty() || !oxFileFunc::FileExist(path))
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    if (!textures)
        return;
    // The slot is overwritten only on success, so a failed load keeps the previous texture.
    if (WrapperDx11::TexturePtr texture = textures->LoadTexture(path, 0, false, true))
        m_apTextures[slot] = texture;
}

void lndRockTextureManager::ReleaseTextures()
{
    for (WrapperDx11::TexturePtr& texture : m_apTextures)
        texture.reset();
}

// The managers, layers and editable material exist from construction on, which is why the other
// methods use them without null tests.
lndMaterial::lndMaterial() : m_pDetail(OX_NEW(2) lndDetailTextureManager), m_pRock(OX_NEW(2) lndRockTextureManager)
{
    for (lndMaterialLayerPtr& layer : m_apLayers)
        layer = lndMaterialLayerPtr(OX_NEW(2) lndMaterialLayer);
    m_pEditable = oxRefPtr<lndEditableMaterial>(OX_NEW(2) lndEditableMaterial);
}

// Defined here, where lndEditableMaterial is a complete type; the header only forward-declares it.
lndMaterial::~lndMaterial() = default;

lndEditableMaterial* lndMaterial::GetEditableMaterial() const { return m_pEditable.Get(); }

void lndMaterial::CreateResources()
{
    // Without an engine there is no device to make the volume on (and nothing to draw with).
    if (mgEngineDx::s_GetInstance())
    {
        oxStreamBin stream;
        if (stream.LoadFile(oxString(s_NoisePath)))
        {
            // The volume comes from OX_NEW, so the shared pointer is given a deleter that uses
            // OX_DELETE in place of plain delete.
            WrapperDx11::VolumeTexturePtr volume(OX_NEW(2) WrapperDx11::VolumeTexture(),
                                                 [](WrapperDx11::VolumeTexture* p) { OX_DELETE(p); });
            stream.SetSerializeMode(oxStreamIO::E_IO_READ);
            // A stream the engine refuses is reported by it; the shader then gets no noise.
            if (volume->CreateFromStream(stream, 0) && volume->GetVolume())
                m_pNoiseVolume = volume;
        }
        else
            OX_ERROR("LANDSCAPE", "lndMaterial::CreateResources: the noise volume <%s> cannot be read", s_NoisePath);
    }
    m_pDetail->SetDefaultAll();
    m_pDetail->BuildDefaultCombined();
    lndRockTextureManager* rock = m_pRock.Get();
    // The slot captures a raw pointer to the rock manager. That holds because m_RockConnection is
    // declared after m_pRock: members are destroyed in reverse order, so the connection is cut
    // before the manager is let go.
    m_RockConnection = m_apLayers[0]->GetTextureSet().GetChangeSignal().connect(
        [rock](u32 slot, const oxString& path) { rock->LoadTexture(slot, path); });
    m_pEditable->SetMaterial(this);
    m_bResources = true;
}

// Keys are bound to the addresses of this material's fields. With an empty prefix, layer 2 gets
// the root "Material/Layer02/", and its noise mix ends up as "Material/Layer02/Noise/MainMix". A
// null prefix counts as empty.
void lndMaterial::RegisterProperties(mpPropertyTree& set, const char* prefix)
{
    oxString root(prefix ? prefix : "");
    root += "Material/";
    oxString detail = root;
    detail += "Detail/";
    m_pDetail->RegisterProperties(detail, set);
    oxString key = root;
    key += "Rock/RockSlope";
    set.AddVariable(key.c_str(), &m_pRock->m_fRockSlope, 0u);
    key = root;
    key += "Rock/RockSlopeBlending";
    set.AddVariable(key.c_str(), &m_pRock->m_fRockSlopeBlending, 0u);
    key = detail;
    key += "FarDistance";
    set.AddVariable(key.c_str(), &m_fFarDistance, 0u);
    key = detail;
    key += "NearDistance";
    set.AddVariable(key.c_str(), &m_fNearDistance, 0u);
    for (u32 k = 0; k < E_LAYER_COUNT; ++k)
    {
        char layer[16];
        std::snprintf(layer, sizeof(layer), "Layer%02u/", k);
        key = root;
        key += layer;
        m_apLayers[k]->BindSettings(set, key);
    }
}

void lndMaterial::Load(const oxString& name)
{
    const oxString path = lndGetMaterialPath(name);
    if (path.IsEmpty())
        return; // refused and reported by the confinement
    m_sFileName = path;
    ggXMLSerializer::LoadFile(*this, path.c_str());
    // These come after the file is read, since they have to override the distances it may have
    // set.
    m_fFarDistance = s_LoadedFarDistance;
    m_fNearDistance = s_LoadedNearDistance;
    // The path keys are bound straight to the strings, so values written through them bypass
    // SetPath and raise no change signal. The dirty flags and the rock textures are therefore
    // refreshed by hand here.
    for (lndMaterialLayerPtr& layer : m_apLayers)
        layer->GetTextureSet().SetAllDirty();
    m_pDetail->ReloadAll();
    m_pDetail->BuildCombined();
    for (u32 k = 0; k < lndRockTextureManager::E_ROCK_COUNT; ++k)
        m_pRock->LoadTexture(k, m_apLayers[0]->GetTextureSet().GetPath(k));
}

void lndMaterial::Clear()
{
    m_pDetail->ClearAll();
    m_pRock->ReleaseTextures();
}

// Rock textures are not touched here; Clear releases those.
void lndMaterial::ReleaseResources()
{
    for (u32 k = 0; k < lndDetailTextureManager::E_DETAIL_COUNT; ++k)
        m_pDetail->GetDetail(k).ReleaseTexture();
    m_pDetail->ReleaseCombined();
    m_pNoiseVolume.reset();
    m_bResources = false;
}
