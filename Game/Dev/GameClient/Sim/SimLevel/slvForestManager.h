#pragma once
// The forests of the city: a square grid of N × N cells over the map, each an
// entity whose forest position component holds the trees standing in it. The
// forest tool's trees are distributed into cells made on demand, the bulldozer's
// brush removes the trees it touches, a cell that loses its last tree is given
// back, and the grid is kept in the level's save.
#include <functional>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"
#include "slvForestTypes.h"

class ceEntityPrototype;
class slaLayerHeightmap;
class slvCoForestPosition;

class slvForestManager : public ceComponentManager, public cmManagerInstance<slvForestManager>
{
public:
    static constexpr const char* s_szInstanceName = "slvForestManager";
    static constexpr const char* s_szInstanceModule = "SimLevel";

    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    enum : u32
    {
        E_DEFAULT_GRID_SIZE = 20,
        // Saved grids with more cells a side are refused (the grid is rebuilt).
        E_MAX_GRID_SIZE = 1024,
        // The message that asks the simulation to remove an entity.
        E_MESSAGE_REMOVE_ENTITY = 0,
    };

    slvForestManager(); // name "slvForestManager"
    ~slvForestManager() override;

    // Version 2: N, the entry count, the entries as component ids. Nothing is streamed
    // for a version-0 chunk or another scene than the city. A broken grid is rebuilt
    // from the cells' origins once the save's pointers are resolved.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Flag 0 (a new or loaded city): the grid takes N × N empty entries.
    bool CanSave(s32 sceneType) override;
    // Flag 0: the grid is emptied.
    bool Reset(s32 sceneType) override;
    // 14 (the save's pointers are resolved): the loaded grid is checked and completed.
    void OnNotify(s32 type, s32 param, void* data) override;
    // To the collision manager, which files and drops the cells' shapes.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Entities that have a forest position component.
    u32 GetNumForestEntities() const;
    u32 GetCellCount() const;
    ceEntity* GetCellEntity(u32 index) const;
    // An entity of the cell prototype for grid entry index, not yet enabled; null
    // without a prototype, an entity manager or a valid index.
    ceEntity* CreateCell(u32 index);
    // A cell without trees is given back (type-0 message); otherwise it takes its
    // grid entry when that is free.
    void UpdateCell(ceEntity* cell);
    // Copies the selected trees of the source into the cells under them. False when
    // the source has no forest position component.
    bool DistributeTrees(ceEntity* source, const slvForestSelection& selection, slvForestChangeList& changes);
    // Removes every tree the brush's circle touches.
    void RemoveTreesInCircle(ceEntity* brush, slvForestChangeList& changes);

    // The height layer whose landscape gives the map's width and the terrain height.
    void SetHeightLayer(const slaLayerHeightmap* layer) { m_pHeightLayer = layer; }
    // The grid entry of a world point; false outside the map or without a landscape.
    bool FindCellIndex(f32 x, f32 y, u32& index) const;
    u32 GetGridSize() const { return m_uGridSize; }
    void SetGridSize(u32 size) { m_uGridSize = size; }
    const oxVector<slvCoForestPosition*>& GetGrid() const { return m_vpGrid; }
    ceEntityPrototype* GetCellPrototype() const { return m_pCellPrototype; }
    // The prototype new cells are made of, taken from a forest entity while none is known.
    void NoteCellPrototype(ceEntityPrototype* prototype)
    {
        if (!m_pCellPrototype)
            m_pCellPrototype = prototype;
    }

    u32 GetSceneCreations() const { return m_uSceneCreations; }
    u32 GetSceneDestructions() const { return m_uSceneDestructions; }
    u32 GetChunksRead() const { return m_uChunksRead; }
    // The landscape's map width; 0 without a landscape.
    f32 GetMapSize() const;
    f32 GetTerrainHeight(f32 x, f32 y) const;

private:
    // The entity's forest position; missing, reported.
    slvCoForestPosition* FindForestComponent(ceEntity* entity) const;
    // The loaded entries, type-checked, become the grid (or the grid is rebuilt);
    // cells the grid does not list are given back.
    void FinishLoad();
    void RebuildGrid();
    void ForEachForestComponent(const std::function<void(slvCoForestPosition*)>& visit) const;
    static void PostRemoval(ceEntity* entity);

    u32 m_uGridSize = E_DEFAULT_GRID_SIZE;
    ceEntityPrototype* m_pCellPrototype = nullptr;
    oxVector<slvCoForestPosition*> m_vpGrid;
    const slaLayerHeightmap* m_pHeightLayer = nullptr;
    // Loading: the saved entries, resolved by the save before they join the grid.
    oxVector<ceComponent*> m_vpLoaded;
    bool m_bLoadPending = false;
    bool m_bRebuildPending = false;
    u32 m_uSceneCreations = 0;
    u32 m_uSceneDestructions = 0;
    u32 m_uChunksRead = 0;
};
