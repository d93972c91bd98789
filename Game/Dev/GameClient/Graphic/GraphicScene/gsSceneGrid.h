#pragma once
// The game scene with its spatial index. A node goes under the index's root node (kept out of
// every index: graphics wider than 500 units, nodes whose owner keeps no grid record, nodes the
// grids cannot hold), into a cell grid (trees, the children of surface groups), or into the
// culling tree node (everything else).
#include <memory>

#include "ggKdTree.h"
#include "ggZoneManager.h"
#include "gsScene.h"
#include "gsSceneGridObject.h"

class gsSceneGrid : public gsScene
{
public:
    // Graphics wider than this in x or y stay under the root node when the size check is on.
    static constexpr f32 kLargeExtent = 500.f;

    gsSceneGrid();
    ~gsSceneGrid() override;

    // The plain node under the scene root that receives the nodes kept out of the index.
    bool CreateRootNode();
    void DestroyRootNode();
    const sgNodePtr& GetRootNode() const { return m_pRootNode; }
    // The culling tree node under the scene root; cells of grids without a parent go into it.
    bool CreateKdTree();
    void DestroyKdTree();
    const ggKdTreePtr& GetKdTree() const { return m_pKdTree; }
    // The scene's tick step, then the culling tree's rebalancing.
    void UpdateCullingTree() override;

    // The landscape extent the grids cover (0: no landscape, no grid).
    void SetLandscapeExtent(f32 width, f32 depth);

    // Places the node; the record is its owner's grid record (null: the owner keeps none, and
    // the node goes under the root node). False for a null node or without a root node.
    bool Insert(const sgNodePtr& node, gsSceneGridObject* record, u32 flags, bool sizeCheck);
    // Takes the node out of wherever Insert put it; nothing without a record.
    void Remove(const sgNodePtr& node, gsSceneGridObject* record);
    // Remove, then Insert with the new flags; false without a record.
    bool Move(const sgNodePtr& node, gsSceneGridObject* record, u32 flags, bool sizeCheck);
    // Remove, then Insert, for a node whose bounds changed: a node the culling tree holds and
    // would hold again keeps its place among the tree's children and is only indexed again.
    bool Update(const sgNodePtr& node, gsSceneGridObject* record, u32 flags, bool sizeCheck);

    // The moving actors (vehicles and characters) go into the actor zones of their cell; false
    // (the node untouched) while there is no grid. RemoveActor takes the node out of its zone,
    // or out of its parent when no zone holds it.
    bool AddActor(const sgNodePtr& node);
    void RemoveActor(const sgNodePtr& node);

    ggZoneManager& GetTreeGrid() { return *m_pTrees; }
    ggZoneManager& GetActorGrid() { return *m_pActors; }
    ggZoneManager& GetFurnitureGrid() { return *m_pFurniture; }
    ggZoneManager& GetSurfaceGrid() { return *m_pSurfaces; }

private:
    bool PlaceUnderRoot(const sgNodePtr& node, gsSceneGridObject& record, u32 flags);

    sgNodePtr m_pRootNode;
    ggKdTreePtr m_pKdTree;
    std::unique_ptr<ggZoneManager> m_pTrees;
    std::unique_ptr<ggZoneManager> m_pFurniture;
    std::unique_ptr<ggZoneManager> m_pSurfaces;
    std::unique_ptr<ggZoneManager> m_pActors;
};
typedef oxRefPtr<gsSceneGrid> gsSceneGridPtr;
