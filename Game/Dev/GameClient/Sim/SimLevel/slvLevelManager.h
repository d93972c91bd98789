#pragma once
// The ground of the current scene: terrain height and water, the height-map
// and soil-map layers (fed from the level component's maps), the level entity's
// component, and the forests.
#include <boost/signals2/connection.hpp>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"

class lndLandscape;
class slaLayerBase;
class slaLayerHeightmap;
class slvCoLevel;
class slvForestManager;

class slvLevelManager : public ceComponentManager, public cmManagerInstance<slvLevelManager>
{
public:
    static constexpr const char* s_szInstanceName = "slvLevelManager";
    static constexpr const char* s_szInstanceModule = "SimLevel";

    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };

    slvLevelManager(); // name "slvLevelManager"
    ~slvLevelManager() override;

    // 15: the level's shape is filed again; 30: the level's collision is switched to the inverse of param.
    void OnNotify(s32 type, s32 param, void* data) override;
    bool Init() override;
    bool Exit() override;
    // Binds the two layers ("Cannot find heightmap and/or soilmap layer" when one is
    // missing, and false); the forests are ignited in every case.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate
    bool Reset(s32 sceneType) override;   // SceneDestroy
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The terrain height; with water, the water level when it is above the terrain.
    // 0 without a height layer (before Ignite, after Stop).
    f32 GetHeight(f32 x, f32 y, bool withWater) const;
    // The water level entry of sbSimLinks; 0 while that entry is empty.
    static f32 GetWaterLevel();

    slaLayerHeightmap* GetHeightLayer() const { return m_pHeightLayer; }
    slaLayerBase* GetSoilLayer() const { return m_pSoilLayer; }
    slvForestManager* GetForestManager() const { return m_pForestManager; }
    slvCoLevel* GetLevelComponent() const { return m_pLevelComponent; }
    // The display's loaded ground of the level (not owned, never read here); null while none is
    // loaded.
    void SetLandscape(lndLandscape* landscape) { m_pLandscape = landscape; }
    lndLandscape* GetLandscape() const { return m_pLandscape; }

private:
    // The level component's maps into the two layers: its height map gives the height
    // layer's landscape, its soil map the soil layer's values; a level without a map, or
    // none at all, detaches what an earlier level attached.
    void AttachLevelMaps(const slvCoLevel* level);
    // A layer leaving the layer manager is forgotten (no height layer: height 0).
    void OnLayerRemoved(slaLayerBase* layer);

    slaLayerHeightmap* m_pHeightLayer = nullptr;
    slvForestManager* m_pForestManager = nullptr;
    slaLayerBase* m_pSoilLayer = nullptr;
    slvCoLevel* m_pLevelComponent = nullptr;
    lndLandscape* m_pLandscape = nullptr;
    boost::signals2::scoped_connection m_LayerRemoval;
    bool m_bHeightAttached = false;
    bool m_bSoilAttached = false;
};
