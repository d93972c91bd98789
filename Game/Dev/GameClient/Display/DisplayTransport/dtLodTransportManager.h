#pragma once
// The far-road level of detail: the map divided into 16 x 16 cells, each knowing every frame
// whether it lies beyond 2000 units of the camera (far: its road sections draw as flat quads)
// or beyond 4000 (very far: of its junctions only the decks draw). The cells' centres follow
// the game scene's size and the level's height; the road sections and junctions keep a pointer
// to their cell. Owned by the transport display manager, which forwards its life cycle.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxVector.h"

class dtLodTile;
struct dtLodTileSource;

struct dtLodCell
{
    P3f m_Centre = P3f(0.0f, 0.0f, 0.0f);
    bool m_bVeryFar = false;
    bool m_bFar = false;
};

class dtLodTransportManager : public cmBaseManager, public cmManagerInstance<dtLodTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "dtLodTransportManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    static constexpr u32 k_CellsPerSide = 16;
    static constexpr u32 k_CellCount = k_CellsPerSide * k_CellsPerSide;
    static constexpr f32 k_FarDistance = 2000.0f;
    static constexpr u16 k_ChunkVersion = 0;

    dtLodTransportManager();
    ~dtLodTransportManager() override;

    // The cells follow the scene at hand.
    bool Ignite(const cmIgniteContext& context) override;
    // Every tile destroyed.
    bool Stop() override;
    // 0: the cells follow the new scene.
    bool CanSave(s32 flag) override;
    // An empty chunk of version 0: nothing of the level of detail is saved.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // A scene has loaded (26): the cells follow it.
    void OnNotify(s32 type, s32 param, void* data) override;

    // The centres from the game scene's size (its middle at the origin) and the level's height
    // there, the higher of terrain and water; every flag cleared.
    void RebuildCells();
    // Far and very far from the camera at that position, for every cell.
    void UpdateCells(const P3f& camera);
    // The cell holding the position (x and y); outside the map, the nearest border cell.
    dtLodCell* GetCell(const P3f& position);
    const dtLodCell& GetCell(u32 ix, u32 iy) const { return m_aCells[iy * k_CellsPerSide + ix]; }

    // The tile of that far geometry: the one made before for the same sources and size, else a
    // new one. Tiles live until Stop.
    dtLodTile* GetOrCreateTile(const oxVector<dtLodTileSource>& sources, const P2f& size);
    const oxVector<dtLodTile*>& GetTiles() const { return m_vpTiles; }

private:
    f32 m_fSizeX = 4096.0f;
    f32 m_fSizeY = 4096.0f;
    dtLodCell m_aCells[k_CellCount];
    // Owned, in creation order.
    oxVector<dtLodTile*> m_vpTiles;
};
