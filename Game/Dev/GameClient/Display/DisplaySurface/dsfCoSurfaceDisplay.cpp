/*
 * Builds the scene node of a surface entity and keeps it in step with the entity's position
 * component. PostLoad, enabling and Refresh all lead to CreateNode, which takes the group node out
 * of the scene, rebuilds part objects and carpets, links their nodes under the group, sets the
 * bounds and inserts the group again. The group node is made once and reused until DestroyNode.
 * The nodes carry a pointer to the owner record held in this component, so it has to be cleared
 * from the group before the component goes.
 */
#include "dsfCoSurfaceDisplay.h"

#include <cmath>

#include "ceEntity.h"
#include "dbHighlightDesc.h"
#include "dsSceneManager.h"
#include "dsfCarpetGenerator.h"
#include "dsfSurfaceObjectList.h"
#include "doModelObject.h"
#include "ggNodeKinds.h"
#include "gsSceneGrid.h"
#include "mmAABB.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurface.h"
#include "ssfSurfacePart.h"

namespace
{
// Null when there is no scene manager or it has no game grid.
gsSceneGrid* SurfaceGameGrid()
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    return scenes ? scenes->GetGameSceneGrid().Get() : nullptr;
}
} // namespace

dsfCoSurfaceDisplay::dsfCoSurfaceDisplay() : dsfCoSurfaceDisplay("DSFCOSURFACEDISPLAY") {}

dsfCoSurfaceDisplay::dsfCoSurfaceDisplay(const char* poolName)
    : m_pObjects(std::make_unique<dsfSurfaceObjectList>())
    , m_pCarpets(std::make_unique<dsfCarpetGenerator>())
{
    BindPool(poolName);
}

dsfCoSurfaceDisplay::~dsfCoSurfaceDisplay()
{
    // The node has to leave the grid while the owner record and its grid object still exist, as
    // both are members of this component.
    if (m_spNode)
        DestroyNode();
}

void dsfCoSurfaceDisplay::PostLoad(cbSave*) { Refresh(); }

bool dsfCoSurfaceDisplay::OnCreate(ceEntity*, ceEntityPrototype*)
{
    m_OwnerRecord.SetOwner(dsNodeUserData::eOwner_COMPONENT, this);
    return true;
}

void dsfCoSurfaceDisplay::OnEnable(bool enable)
{
    if (enable)
        Refresh();
}

void dsfCoSurfaceDisplay::Refresh() { CreateNode(); }

void dsfCoSurfaceDisplay::RemoveFromScene()
{
    // The flag is set only after a successful insert, so past this test the node exists.
    if (!m_bInScene)
        return;
    // The grid removes the node by the same grid object that was used to insert it. If the grid is
    // already gone, detaching from the parent is all that is left to do.
    if (gsSceneGrid* grid = SurfaceGameGrid())
        grid->Remove(m_spNode, m_OwnerRecord.GetGridObject().get());
    else
        m_spNode->DetachFromParent();
    m_bInScene = false;
}

void dsfCoSurfaceDisplay::CreateNode()
{
    ceEntity* entity = GetEntity();
    auto* position =
        entity ? static_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
               : nullptr;
    // Without a position component nothing is touched, so a display built earlier stays as it is.
    if (!position)
        return;
    // The z of this position stands in wherever a surface point has no height of its own.
    P3f reference(0.0f, 0.0f, 0.0f);
    position->CopyPosition(reference);
    if (m_spNode)
        RemoveFromScene();
    else
    {
        // Only the first build makes the group and runs the base class step; later builds find the
        // node and just change what hangs under it.
        m_spNode = sgNodePtr(OX_NEW(0) ggSurfaceGroup());
        m_spNode->SetName("CoSurfaceDisplay");
        dbCoBaseDisplay::CreateNode();
        m_spNode->SetLocalTransformRaw(mmTransform());
        m_spNode->Invalidate();
    }
    m_OwnerRecord.Register(m_spNode);
    m_spNode->SetUserData(&m_OwnerRecord);

    m_pObjects->Clear();
    ssfSurface* surface = position->GetSurface();
    static const oxVector<ssfSurfacePart*> s_NoParts;
    const oxVector<ssfSurfacePart*>& parts = surface ? surface->GetParts() : s_NoParts;
    m_pObjects->Build(parts, reference.z);
    // Generate appends to its lists, so the carpets of the last build must be cleared first.
    m_pCarpets->Clear();
    m_pCarpets->Generate(position->GetSurfaces());

    mmAABB box;
    for (ssfSurfacePart* part : parts)
    {
        if (!part)
            continue;
        for (P3f point : part->GetVertices())
        {
            // A NaN height means the point has none. It is replaced before the box sees it, since
            // NaN would spoil the box's minimum and maximum. The loop works on a copy, so the part
            // keeps its NaN.
            if (std::isnan(point.z))
                point.z = reference.z;
            box.AddPoint(point);
            box.AddPoint(P3f(point.x, point.y, point.z + s_fBoxHeight));
        }
    }
    // With no points the node stays out of the scene, having been removed at the top.
    if (box.IsEmpty())
        return;
    const u32 partObjects = m_pObjects->GetCount();
    // One index runs over both lists: with 3 part objects and 2 carpets, 3 and 4 are carpets 0 and
    // 1.
    for (u32 i = 0; i < partObjects + m_pCarpets->GetCount(); ++i)
    {
        const doSurface* object = i < partObjects ? m_pObjects->GetObject(i) : m_pCarpets->GetObject(i - partObjects);
        const sgNodePtr node = object ? object->GetNodePtr() : sgNodePtr();
        if (!node)
            continue;
        node->SetUserData(&m_OwnerRecord);
        LinkNode(node);
    }
    // The cast relies on the node being the ggSurfaceGroup made above.
    auto& group = static_cast<sgGraphic&>(*m_spNode);
    group.SetBoundingBox(box);
    group.Invalidate();
    const P3f centre((box.p0.x + box.p1.x) * 0.5f, (box.p0.y + box.p1.y) * 0.5f, (box.p0.z + box.p1.z) * 0.5f);
    const P3f diagonal(box.p1.x - box.p0.x, box.p1.y - box.p0.y, box.p1.z - box.p0.z);
    // The sphere encloses the box, its radius being half the diagonal: a box of 20 by 40 by 40 has
    // a diagonal of 60 and a radius of 30.
    group.SetBoundingSphere(
        centre, 0.5f * std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z));
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    gsSceneGrid* grid = SurfaceGameGrid();
    // A grid is only found through the scene manager, so scenes is not null once grid is set. A
    // refused insert leaves the flag false, and RemoveFromScene then does nothing.
    if (grid && grid->Insert(m_spNode, m_OwnerRecord.GetGridObject().get(), 0, scenes->GetLoadLandscape()))
        m_bInScene = true;
}

void dsfCoSurfaceDisplay::DestroyNode()
{
    if (m_spNode)
    {
        // This must come first, as it needs both the node and the owner record's grid object,
        // which are let go below.
        RemoveFromScene();
        m_spNode->SetUserData(nullptr);
        m_OwnerRecord.Release();
        m_spNode = nullptr;
    }
    m_pObjects->Clear();
    m_pCarpets->Clear();
}

// The highlight is passed on and not stored, so objects built by a later Refresh do not get it
// from here.
void dsfCoSurfaceDisplay::SetHighlight(const dbHighlightDesc& highlight)
{
    for (u32 i = 0; i < m_pObjects->GetCount(); ++i)
        if (doSurface* object = m_pObjects->GetObject(i))
            object->SetHighlight(highlight);
    for (u32 i = 0; i < m_pCarpets->GetCount(); ++i)
        if (doSurface* object = m_pCarpets->GetObject(i))
            object->SetHighlight(highlight);
}

dsfCoBuildingMapDisplay::dsfCoBuildingMapDisplay() : dsfCoSurfaceDisplay("DSFCOBUILDINGMAPDISPLAY") {}
