/*
 * Holds the display node of an entity and hangs other nodes into the scene. Linked nodes are
 * sorted by class: trees and furniture go to the game scene's grids or its culling tree, and the
 * rest become children of the component's own node. Unlinking makes the same choice again to find
 * where a node was put. The component also answers messages that ask for its bounding box.
 */
#include "dbCoBaseDisplay.h"

#include "cmeMessage.h"
#include "dsSceneManager.h"
#include "ggLodMesh.h"
#include "ggNodeKinds.h"
#include "gsSceneGrid.h"
#include "mmAABB.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "sbCoEntityPosition.h"
#include "sgGraphic.h"
#include "sgMesh.h"

namespace
{
// The game scene's grids and culling tree; null while there is no display scene.
gsSceneGrid* GameGrid()
{
    // Looked up on each call and not kept, so callers must handle null each time.
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    return scenes ? scenes->GetGameSceneGrid().Get() : nullptr;
}

// The cast is unchecked: call it only for a node already found compatible with
// ggEClassID_FURNITURE.
bool InCullingTree(const sgNode& node)
{
    return static_cast<const ggFurniture&>(node).GetGroup() == dbCoBaseDisplay::E_FURNITURE_CULLING_TREE_GROUP;
}
} // namespace

dbCoBaseDisplay::dbCoBaseDisplay() { BindPool("DBCOBASEDISPLAY"); }

dbCoBaseDisplay::~dbCoBaseDisplay() { m_spNode = nullptr; }

bool dbCoBaseDisplay::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

bool dbCoBaseDisplay::OnDestroy()
{
    // DestroyNode runs while m_spNode is still set, so it can use the node; the reference is
    // dropped afterwards.
    if (m_spNode)
        DestroyNode();
    m_spNode = nullptr;
    return true;
}

void dbCoBaseDisplay::OnEnable(bool) {}

bool dbCoBaseDisplay::Serialize(oxStreamIO&, cbSave*) { return true; }

void dbCoBaseDisplay::EnsureNode()
{
    if (!m_spNode)
        CreateNode();
}

// Makes no node itself and only asserts that one is there, so m_spNode can still be null after the
// call.
void dbCoBaseDisplay::CreateNode()
{
    OX_ASSERT_TEXT(m_spNode != nullptr, "DISPLAY", "m_spNode", "%s",
                   "dbCoBaseDisplay::CreateNode : Should have a node to link to...");
}

void dbCoBaseDisplay::DestroyNode() {}

void dbCoBaseDisplay::LinkNode(sgNodePtr node)
{
    if (!m_spNode)
        CreateNode();
    // The component needs its own node even for trees and furniture, which are not attached to it.
    if (!m_spNode || !node)
        return;
    if (node->IsClassCompatible(ggEClassID_TREE))
    {
        if (gsSceneGrid* grid = GameGrid())
            grid->GetTreeGrid().Add(node);
    }
    else if (node->IsClassCompatible(ggEClassID_FURNITURE))
    {
        gsSceneGrid* grid = GameGrid();
        if (!grid)
            return;
        if (InCullingTree(*node))
        {
            if (grid->GetKdTree())
                grid->GetKdTree()->AddChild(node);
        }
        else
            grid->GetFurnitureGrid().Add(node);
    }
    else
        m_spNode->AddChild(node);
}

// The furniture group is read again here, so it must not change between LinkNode and UnlinkNode,
// or the node is looked for in the wrong place.
void dbCoBaseDisplay::UnlinkNode(sgNodePtr node)
{
    if (!node)
        return;
    gsSceneGrid* grid = GameGrid();
    if (node->IsClassCompatible(ggEClassID_TREE))
    {
        if (grid)
            grid->GetTreeGrid().Remove(node.Get());
    }
    else if (node->IsClassCompatible(ggEClassID_FURNITURE))
    {
        if (InCullingTree(*node))
        {
            // Only out of the culling tree: a node hung elsewhere stays where it is.
            if (grid && grid->GetKdTree() && node->GetParent() == grid->GetKdTree().Get())
                node->DetachFromParent();
        }
        else if (grid)
            grid->GetFurnitureGrid().Remove(node.Get());
    }
    else
        node->DetachFromParent();
}

void dbCoBaseDisplay::OnMessage(s32 code, const cmeMessage& message)
{
    if (code != 0 || message.GetType() != E_MESSAGE_BOUNDING_BOX)
        return;
    sbLocalBoundsReply* reply = message.GetParam<sbLocalBoundsReply*>(0);
    if (!reply || !reply->m_pBox || !m_spNode)
        return;
    // Stays null for a mesh node without a mesh and for other node classes. The reply is then left
    // untouched, m_bHandled included.
    const mmAABB* box = nullptr;
    if (m_spNode->IsClassCompatible(sgEObjectClassID_MESH))
    {
        const mshMeshPtr& mesh = static_cast<const sgMesh&>(*m_spNode).GetMesh();
        if (mesh)
            box = &mesh->GetBoundingBox();
    }
    else if (m_spNode->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        box = &static_cast<const sgGraphic&>(*m_spNode).GetBoundingBox();
    if (!box)
        return;
    reply->m_pBox->p0 = box->p0;
    reply->m_pBox->p1 = box->p1;
    reply->m_bHandled = true;
}
