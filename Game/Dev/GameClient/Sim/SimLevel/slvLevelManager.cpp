/*
 * Connects the current level component, the height and soil layers and the forest manager, and
 * passes lifecycle calls, notifications and scene saving on to the forests. The level and the
 * layers can arrive in either order, so AttachLevelMaps is run again whenever one of the two sides
 * is bound or the level goes away. The layers receive callbacks that point into the level
 * component's maps, which makes timely detaching the main rule to keep here. The forest manager is
 * owned by this class; the layers and the level component are only referenced.
 */
#include "slvLevelManager.h"

#include "cbPools.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "cmNotificationIds.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sbScene.h"
#include "sbSimLinks.h"
#include "sclCollisionManager.h"
#include "slaLayerBase.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "slaLayerSoilMap.h"
#include "slvCoLevel.h"
#include "slvForestManager.h"

f32 slvLevelManager::GetWaterLevel()
{
    const sbSimLinks::WaterLevelFn water = sbSimLinks::s_Get().m_pfnWaterLevel;
    return water ? water() : 0.0f;
}

slvLevelManager::slvLevelManager() { m_sName = "slvLevelManager"; }

slvLevelManager::~slvLevelManager()
{
    if (m_pForestManager)
        OX_DELETE(m_pForestManager);
}

bool slvLevelManager::Init()
{
    bool result = ceComponentManager::Init();
    // A repeated Init keeps the existing forest manager and initialises it again.
    if (!m_pForestManager)
        m_pForestManager = OX_NEW(E_POOL_SIM) slvForestManager();
    // The call stands before && so that the forests are initialised even when the base class has
    // failed; Ignite and Stop use the same order.
    result = m_pForestManager->Init() && result;
    return result;
}

bool slvLevelManager::Exit()
{
    const bool result = ceComponentManager::Exit();
    if (m_pForestManager)
    {
        m_pForestManager->Exit();
        OX_DELETE(m_pForestManager);
        m_pForestManager = nullptr;
    }
    return result;
}

bool slvLevelManager::Ignite(const cmIgniteContext& context)
{
    bool result = ceComponentManager::Ignite(context);
    if (slaLayerManager* layers = slaLayerManager::s_FindInstance())
    {
        slaLayerBase* height = layers->FindLayerById(slaELayerName_Heightmap);
        // The class is checked before the cast because the lookup by id returns only the base
        // type. A layer of another class is treated as missing.
        m_pHeightLayer = height && height->IsClassCompatible(slaELayerType_HEIGHTMAP)
                             ? static_cast<slaLayerHeightmap*>(height)
                             : nullptr;
        m_pSoilLayer = layers->FindLayerById(slaELayerName_Soilmap);
        // The callback captures this, so the connection must not outlive the manager. The scoped
        // connection ends it on destruction, Stop ends it earlier, and a second Ignite replaces
        // the old connection.
        m_LayerRemoval = layers->GetRemovalSignal().connect([this](slaLayerBase* layer) { OnLayerRemoved(layer); });
    }
    if (!m_pHeightLayer || !m_pSoilLayer)
    {
        OX_ERROR("SimLevel", "Cannot find heightmap and/or soilmap layer");
        result = false;
    }
    // A level component added before the layers were bound could not be attached at that time, so
    // its maps are attached now.
    AttachLevelMaps(m_pLevelComponent);
    if (m_pForestManager)
    {
        // The forests get the height layer before they are ignited, so it is already set when
        // their Ignite runs.
        m_pForestManager->SetHeightLayer(m_pHeightLayer);
        result = m_pForestManager->Ignite(context) && result;
    }
    return result;
}

bool slvLevelManager::Stop()
{
    bool result = ceComponentManager::Stop();
    // This must come before the layer pointers are cleared below. Afterwards the layers could no
    // longer be reached here and would keep callbacks into the level's maps.
    AttachLevelMaps(nullptr);
    if (m_pForestManager)
    {
        result = m_pForestManager->Stop() && result;
        m_pForestManager->SetHeightLayer(nullptr);
    }
    m_pHeightLayer = nullptr;
    m_pSoilLayer = nullptr;
    m_LayerRemoval.disconnect();
    return result;
}

// The lambdas capture a pointer to the map, not a copy, so edits to the map show at once, but the
// level component must stay alive while it is attached. Passing null detaches. The two attached
// flags record whether the source now in a layer came from here.
void slvLevelManager::AttachLevelMaps(const slvCoLevel* level)
{
    // A source set by someone else (a test, a tool) stays unless the level brings its own.
    const slvLevelMap* height = level && !level->GetHeightMap().IsEmpty() ? &level->GetHeightMap() : nullptr;
    if (m_pHeightLayer && height)
        m_pHeightLayer->SetLandscape([height](f32 x, f32 y) { return height->GetValue(x, y); },
                                     height->GetWorldWidth());
    else if (m_pHeightLayer && m_bHeightAttached)
        m_pHeightLayer->SetLandscape({});
    // With a height map the flag becomes true; a following call with null clears the landscape and
    // the flag; another null call then leaves the layer alone.
    m_bHeightAttached = m_pHeightLayer && height;
    const slvLevelMap* soil = level && !level->GetSoilMap().IsEmpty() ? &level->GetSoilMap() : nullptr;
    auto* soilLayer = m_pSoilLayer && m_pSoilLayer->IsClassCompatible(slaELayerType_SOILMAP)
                          ? static_cast<slaLayerSoilMap*>(m_pSoilLayer)
                          : nullptr;
    if (soilLayer && soil)
        soilLayer->SetSoilSource([soil](f32 x, f32 y) { return soil->GetValue(x, y); });
    else if (soilLayer && m_bSoilAttached)
        soilLayer->SetSoilSource({});
    m_bSoilAttached = soilLayer && soil;
}

void slvLevelManager::OnLayerRemoved(slaLayerBase* layer)
{
    if (layer && layer == m_pHeightLayer)
    {
        m_pHeightLayer = nullptr;
        // The flag goes with the layer. If it stayed set, a layer bound later could lose a source
        // that was not attached here.
        m_bHeightAttached = false;
        if (m_pForestManager)
            m_pForestManager->SetHeightLayer(nullptr);
    }
    if (layer && layer == m_pSoilLayer)
    {
        m_pSoilLayer = nullptr;
        m_bSoilAttached = false;
    }
}

f32 slvLevelManager::GetHeight(f32 x, f32 y, bool withWater) const
{
    const f32 terrain = m_pHeightLayer ? m_pHeightLayer->GetHeight(x, y) : 0.0f;
    if (!withWater)
        return terrain;
    const f32 water = GetWaterLevel();
    // Terrain 12 with water at 20 gives 20; terrain 25 with the same water gives 25.
    return water > terrain ? water : terrain;
}

void slvLevelManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (m_pForestManager)
        m_pForestManager->OnNotify(type, param, data);
    if (type == E_NOTIFY_POST_LOAD)
    {
        sclCollisionManager* grid = sclCollisionManager::s_FindInstance();
        if (grid && m_pLevelComponent)
            if (sclCollisionShape* shape = m_pLevelComponent->GetCollisionShape())
                grid->InsertShape(shape);
    }
    else if (type == E_NOTIFY_LEVEL_COLLISION && m_pLevelComponent)
        m_pLevelComponent->SetCollisionOn(param == 0);
}

bool slvLevelManager::CanSave(s32 sceneType)
{
    // The forest manager's answer is not used, so the forests cannot refuse a save through this
    // method.
    if (sceneType == E_SCENE_CITY && m_pForestManager)
        m_pForestManager->CanSave(sceneType);
    return true;
}

bool slvLevelManager::Reset(s32 sceneType)
{
    if (sceneType == E_SCENE_CITY)
    {
        if (m_pForestManager)
            m_pForestManager->Reset(sceneType);
        // The pointer is cleared first, so the call below receives null and detaches the maps.
        m_pLevelComponent = nullptr;
        AttachLevelMaps(m_pLevelComponent);
    }
    return true;
}

void slvLevelManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentAdded(entity, component);
    if (!component || !component->IsKindOf(slvCoLevel::E_COMPONENT_TYPE))
        return;
    slvCoLevel* level = static_cast<slvCoLevel*>(component);
    if (sclCollisionShape* shape = level->GetCollisionShape())
        if (sclCollisionManager* grid = sclCollisionManager::s_FindInstance())
            grid->InsertShape(shape);
    // The level added last becomes the current one, and attaching its maps replaces the callbacks
    // of the level before it.
    m_pLevelComponent = level;
    AttachLevelMaps(m_pLevelComponent);
}

void slvLevelManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (!component || !component->IsKindOf(slvCoLevel::E_COMPONENT_TYPE))
        return;
    slvCoLevel* level = static_cast<slvCoLevel*>(component);
    if (sclCollisionShape* shape = level->GetCollisionShape())
        if (sclCollisionManager* grid = sclCollisionManager::s_FindInstance())
            grid->RemoveShape(shape);
    // Only the current level detaches the maps. When a level that has already been replaced is
    // removed, its successor's maps stay attached.
    if (m_pLevelComponent == level)
    {
        m_pLevelComponent = nullptr;
        AttachLevelMaps(m_pLevelComponent);
    }
}

bool slvLevelManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (save.GetHeaderId() != E_SCENE_CITY)
        return true;
    // The version decides what follows in the chunk: 0 has nothing more, 1 has the forests, 2 has
    // the forests and then the level component pointer. New data belongs at the end under a higher
    // version, or older saves would be read out of step.
    const u16 version = tag.GetVersion();
    bool result = true;
    if (version >= 1 && m_pForestManager)
        result = m_pForestManager->SceneSerialize(stream, save) && result;
    if (version >= 2)
        save.SerializePointer(m_pLevelComponent);
    return result;
}
