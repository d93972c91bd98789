/*
 * Sorts scene nodes into zone grids, a kd-tree, or a plain root node that takes whatever the
 * others can't. Insert picks the place and notes it in the caller's record; Remove reads that
 * record to undo the placement, so the same record has to accompany a node for its whole stay.
 * CreateRootNode has to come before Insert, which refuses nodes without it. CreateKdTree is
 * optional and also hands its tree to the grids. Actors use no record and go straight to their own
 * grid. Teardown empties the grids before the tree and root node go.
 */
#include "gsSceneGrid.h"

#include "ggActorZone.h"
#include "ggForest.h"
#include "ggFurnitureZone.h"
#include "ggKdTree.h"
#include "ggManager.h"
#include "ggNodeKinds.h"
#include "ggSurface.h"
#include "oxMem.h"

namespace
{
template <class T>
ggZoneManager::CellMaker SceneGridCellMaker()
{
    return [] { return sgGraphicPtr(OX_NEW(2) T()); };
}
} // namespace

gsSceneGrid::gsSceneGrid()
    : m_pTrees(std::make_unique<ggZoneManager>("trees", SceneGridCellMaker<ggForest>(), ggZoneManager::ePosition_WORLD))
    , m_pFurniture(std::make_unique<ggZoneManager>("furniture", SceneGridCellMaker<ggFurnitureZone>(),
                                                   ggZoneManager::ePosition_WORLD))
    , m_pSurfaces(std::make_unique<ggZoneManager>("surfaces", SceneGridCellMaker<ggSurfaceRoot>(),
                                                  ggZoneManager::ePosition_BOX_CENTRE))
    , m_pActors(
          std::make_unique<ggZoneManager>("actors", SceneGridCellMaker<ggActorZone>(), ggZoneManager::ePosition_WORLD))
{}

gsSceneGrid::~gsSceneGrid()
{
    m_pTrees->Clear();
    m_pFurniture->Clear();
    m_pSurfaces->Clear();
    m_pActors->Clear();
    DestroyKdTree();
    DestroyRootNode();
}

bool gsSceneGrid::CreateRootNode()
{
    if (m_pRootNode)
        return false;
    // CreateRoot returns false when a root exists, so it is called only when there is none; the
    // root may already have been made by CreateKdTree.
    if (!GetRoot() && !CreateRoot())
        return false;
    m_pRootNode = sgNode::s_Create();
    if (!m_pRootNode)
        return false;
    GetRoot()->AddChild(m_pRootNode);
    // The surface cells hang under the game scene's root node.
    m_pSurfaces->SetParent(m_pRootNode.Get());
    return true;
}

void gsSceneGrid::DestroyRootNode()
{
    if (!m_pRootNode)
        return;
    // The surface grid is emptied and loses its parent pointer while the node still exists,
    // because its cells hang there.
    m_pSurfaces->Clear();
    m_pSurfaces->SetParent(nullptr);
    m_pRootNode->DetachFromParent();
    m_pRootNode = nullptr;
}

bool gsSceneGrid::CreateKdTree()
{
    if (m_pKdTree)
        return false;
    if (!GetRoot() && !CreateRoot())
        return false;
    m_pKdTree = ggKdTreePtr(OX_NEW(2) ggKdTree());
    GetRoot()->AddChild(m_pKdTree);
    // The graphics root holds the game scene's tree for the display's steps (deferred edits
    // while a visibility update runs, the debug boxes).
    if (ggManager* graphics = ggManager::s_GetInstanceIfAny())
        graphics->SetKdTree(m_pKdTree.Get());
    for (ggZoneManager* grid : {m_pTrees.get(), m_pFurniture.get(), m_pSurfaces.get(), m_pActors.get()})
        grid->SetCullingTree(m_pKdTree.Get());
    return true;
}

void gsSceneGrid::DestroyKdTree()
{
    if (!m_pKdTree)
        return;
    for (ggZoneManager* grid : {m_pTrees.get(), m_pFurniture.get(), m_pSurfaces.get(), m_pActors.get()})
    {
        grid->Clear();
        grid->SetCullingTree(nullptr);
    }
    // The graphics root may hold a different scene's tree by now, so it is reset only if it still
    // points at this one.
    if (ggManager* graphics = ggManager::s_GetInstanceIfAny(); graphics && graphics->GetKdTree() == m_pKdTree.Get())
        graphics->SetKdTree(nullptr);
    m_pKdTree->SetDeferred(false);
    m_pKdTree->Clear();
    m_pKdTree->DetachFromParent();
    m_pKdTree = nullptr;
}

void gsSceneGrid::SetLandscapeExtent(f32 width, f32 depth)
{
    for (ggZoneManager* grid : {m_pTrees.get(), m_pFurniture.get(), m_pSurfaces.get(), m_pActors.get()})
        grid->SetExtent(width, depth);
}

bool gsSceneGrid::PlaceUnderRoot(const sgNodePtr& node, gsSceneGridObject& record, u32 flags)
{
    // This bit tells Remove to detach the node instead of looking for it in a grid or the tree.
    record.SetFlags(flags | gsSceneGridObject::kUnderRoot);
    return m_pRootNode->AddChild(node);
}

bool gsSceneGrid::Insert(const sgNodePtr& node, gsSceneGridObject* record, u32 flags, bool sizeCheck)
{
    if (!node || !m_pRootNode)
        return false;
    if (!record)
        return m_pRootNode->AddChild(node);
    if (sizeCheck && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
    {
        node->UpdateWorldMatrix();
        mmAABB box;
        static_cast<sgGraphic&>(*node).GetWorldBoundingBox(box);
        const P3f size = box.GetSize();
        // Only x and y count, so height never makes a node large. The low byte becomes 1 and the
        // higher bits survive: 0x300 turns into 0x301, which the next test sends under the root
        // node.
        if (!box.IsEmpty() && (size.x > kLargeExtent || size.y > kLargeExtent))
            flags = (flags & ~0xFFu) | 1u;
    }
    if ((flags & 0xFFu) != 0)
        return PlaceUnderRoot(node, *record, flags);
    if (node->IsClassCompatible(ggEClassID_TREE))
    {
        // Without a grid the tree stays reachable under the root node.
        if (!m_pTrees->Add(node))
            return PlaceUnderRoot(node, *record, flags);
    }
    else if (node->IsClassCompatible(ggEClassID_SURFACE_GROUP))
    {
        // Tested before any child is touched, so the fallback places the group whole.
        if (!m_pSurfaces->CheckGrid())
            return PlaceUnderRoot(node, *record, flags);
        // The children leave the group for their cells; the record remembers them.
        std::vector<sgNodePtr>& placed = record->GetGridChildren();
        placed.clear();
        // Collected first because adding to a grid takes children out of the group, which would
        // shift the indexes of a loop running over it.
        for (u32 i = 0; i < node->GetNbChild(); ++i)
            placed.push_back(node->FindChild(i));
        for (const sgNodePtr& child : placed)
            if (child)
                m_pSurfaces->Add(child);
    }
    else if (m_pKdTree)
    {
        // A node the tree refuses (its box is still empty or broken) stays in the scene, under
        // the root node.
        node->UpdateWorldMatrix();
        if (!m_pKdTree->Insert(node))
            return PlaceUnderRoot(node, *record, flags);
    }
    else
        return PlaceUnderRoot(node, *record, flags);
    record->SetFlags(flags);
    return true;
}

// Tries to reindex the node in place when it sits directly in the kd-tree and would be placed
// there again. Trees, surface groups, nodes under the root, newly oversized nodes and a failed
// Reindex take the full Remove and Insert.
bool gsSceneGrid::Update(const sgNodePtr& node, gsSceneGridObject* record, u32 flags, bool sizeCheck)
{
    if (node && record && !record->IsUnderRoot() && m_pKdTree && node->GetParent() == m_pKdTree.Get() &&
        !node->IsClassCompatible(ggEClassID_TREE) && !node->IsClassCompatible(ggEClassID_SURFACE_GROUP))
    {
        // The placement Insert would choose.
        u32 placed = flags;
        node->UpdateWorldMatrix();
        if (sizeCheck && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        {
            mmAABB box;
            static_cast<sgGraphic&>(*node).GetWorldBoundingBox(box);
            const P3f size = box.GetSize();
            if (!box.IsEmpty() && (size.x > kLargeExtent || size.y > kLargeExtent))
                placed = (placed & ~0xFFu) | 1u;
        }
        if ((placed & 0xFFu) == 0 && m_pKdTree->Reindex(node))
        {
            record->SetFlags(placed);
            return true;
        }
    }
    Remove(node, record);
    return Insert(node, record, flags, sizeCheck);
}

// Follows the same branches as Insert, but by the record's stored state, so it must run before the
// flags are overwritten. Without a record nothing is removed.
void gsSceneGrid::Remove(const sgNodePtr& node, gsSceneGridObject* record)
{
    if (!node || !record)
        return;
    if (record->IsUnderRoot())
        node->DetachFromParent();
    else if (node->IsClassCompatible(ggEClassID_TREE))
        m_pTrees->Remove(node.Get());
    else if (node->IsClassCompatible(ggEClassID_SURFACE_GROUP))
    {
        // Back under their group, so that the node is whole again once out of the scene.
        for (const sgNodePtr& child : record->GetGridChildren())
            if (child && m_pSurfaces->Remove(child.Get()))
                node->AddChild(child);
        record->GetGridChildren().clear();
    }
    else if (m_pKdTree && (node->GetParent() == m_pKdTree.Get() || m_pKdTree->IsDeferred()))
        m_pKdTree->Remove(node);
    else
        node->DetachFromParent();
}

void gsSceneGrid::UpdateCullingTree()
{
    gsScene::UpdateCullingTree();
    if (m_pKdTree)
        m_pKdTree->Rebalance();
}

bool gsSceneGrid::Move(const sgNodePtr& node, gsSceneGridObject* record, u32 flags, bool sizeCheck)
{
    if (!node || !record)
        return false;
    // Remove comes first because it needs the old under-root bit, which SetFlags replaces. Unlike
    // Update, this never reindexes in place.
    Remove(node, record);
    record->SetFlags(flags);
    return Insert(node, record, flags, sizeCheck);
}

bool gsSceneGrid::AddActor(const sgNodePtr& node) { return node && m_pActors->HasGrid() && m_pActors->Add(node); }

void gsSceneGrid::RemoveActor(const sgNodePtr& node)
{
    if (!node)
        return;
    // A node the actor grid doesn't hold is still detached from whatever parent it has.
    if (!m_pActors->Remove(node.Get()))
        node->DetachFromParent();
}
