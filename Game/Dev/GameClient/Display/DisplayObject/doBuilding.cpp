/*
 * Builds the node that shows one building, keeps it registered in the game scene's grid and cuts
 * it at a height while it is under construction. Setup makes the node and inserts it; later moves
 * and enabling tell the grid again, and the m_bEnabled flag chooses between culled and unculled.
 * Shutdown takes the node out of the grid and has to come before Destroy, which frees the owner
 * record that the grid calls read. The construction methods act on a ggBuilding node alone and
 * leave the fallback nodes as they are.
 */
#include "doBuilding.h"

#include <cmath>

#include "doObjectDesc.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "dsSceneUtils.h"
#include "ggLodMesh.h"
#include "gsSceneGridObject.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgActor.h"
#include "sgGraphic.h"
#include "sgNodeFactory.h"

namespace
{
gsSceneGrid* GameGrid(bool& landscape)
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    landscape = scenes ? scenes->GetLoadLandscape() : true;
    return scenes ? scenes->GetGameSceneGrid().Get() : nullptr;
}

gsSceneGridObject* GridObjectOf(const sgNodePtr& node)
{
    const dsNodeUserData* record = node ? static_cast<const dsNodeUserData*>(node->GetUserData()) : nullptr;
    return record ? record->GetGridObject().get() : nullptr;
}

// The class check is what makes the cast valid; the actor and empty-graphic fallbacks of Setup
// come out as null.
ggBuilding* BuildingOf(const sgNodePtr& node)
{
    return node && node->IsClassCompatible(ggEClassID_BUILDING) ? static_cast<ggBuilding*>(node.Get()) : nullptr;
}
} // namespace

// Only lets go of the node; the owner record is freed by Destroy, so that has to run first.
doBuilding::~doBuilding() { m_ptrNode = nullptr; }

bool doBuilding::CheckNode(const char* condition) const
{
    OX_ASSERT_TEXT(m_ptrNode != nullptr, "DISPLAY", condition, "%s", "doBuilding: no node");
    return m_ptrNode != nullptr;
}

dsNodeUserData* doBuilding::OwnerRecord() const
{
    return m_ptrNode ? static_cast<dsNodeUserData*>(m_ptrNode->GetUserData()) : nullptr;
}

bool doBuilding::Setup(const doObjectDesc& desc)
{
    const bool result = doObject::Setup(desc);
    m_bModelLoaded = false;
    if (result)
    {
        dsSceneManager* scenes = dsSceneManager::s_FindInstance();
        const sgGraphEnginePtr engine = scenes ? scenes->GetGraphEngine() : sgGraphEnginePtr();
        sgNodePtr root = sgNode::s_Create();
        if (dsSceneUtils::s_LoadGraphicObject(root, desc.m_strResourceFile, desc.m_strPlaceholderFile, false))
        {
            m_bModelLoaded = true;
            ggBuildingPtr building(OX_NEW(2) ggBuilding());
            if (building->AttachMesh(oxString(), root))
                m_ptrNode = sgNodePtr(building);
            else
            {
                // A model that AttachMesh refuses is shown through a plain actor, so the
                // construction calls have no effect on it.
                oxRefPtr<sgActor> actor = sgActor::s_Create();
                if (engine)
                    actor->SetupHierarchy(root, *engine);
                m_ptrNode = sgNodePtr(actor);
            }
        }
        else
        {
            if (engine)
                m_ptrNode = engine->GetNodeFactory().Create(sgEObjectClassID_GRAPHIC);
            // There may be no engine, or its factory may return nothing; this second try keeps
            // m_ptrNode set for the calls below, which do not check it.
            if (!m_ptrNode)
                m_ptrNode = sgNodePtr(sgGraphic::s_Create());
            m_ptrNode->SetName("EmptyBuilding");
        }
        const mmTransform& t = desc.m_oTransform;
        m_ptrNode->SetLocalTransform(t.m_Position, t.m_Rotation, t.m_Scale);
        m_ptrNode->Invalidate();
        m_ptrNode->DetachFromParent();
        bool landscape = true;
        // m_bEnabled starts false and SetEnabled needs a node, so the first Setup always inserts
        // with 1, unculled.
        if (gsSceneGrid* grid = GameGrid(landscape))
            grid->Insert(m_ptrNode, GridObjectOf(m_ptrNode), m_bEnabled ? 0u : 1u, landscape);
    }
    OX_ASSERT_TEXT(m_ptrNode ? m_ptrNode->IsClassCompatible(sgEObjectClassID_GRAPHIC) : true, "DISPLAY",
                   "m_ptrNode != NULL ? m_ptrNode->IsClassCompatible( sgEObjectClassID_GRAPHIC ) : true",
                   "put something renderable...");
    return result;
}

bool doBuilding::Shutdown()
{
    if (m_ptrNode)
    {
        bool landscape = true;
        if (gsSceneGrid* grid = GameGrid(landscape))
            grid->Remove(m_ptrNode, GridObjectOf(m_ptrNode));
        m_ptrNode->DetachFromParent();
    }
    return doObject::Shutdown();
}

bool doBuilding::Destroy()
{
    if (m_ptrNode)
    {
        if (dsNodeUserData* record = OwnerRecord())
        {
            record->Release();
            OX_DELETE(record);
        }
        // Another holder may keep the node alive after this, so its user data must not go on
        // pointing at the deleted record.
        m_ptrNode->SetUserData(nullptr);
        m_ptrNode = nullptr;
    }
    m_bModelLoaded = false;
    return doObject::Destroy();
}

void doBuilding::SetTransform(const mmTransform& transform)
{
    if (!CheckNode("m_ptrNode != NULL"))
        return;
    m_ptrNode->SetLocalTransform(transform.m_Position, transform.m_Rotation, transform.m_Scale);
    m_ptrNode->Invalidate();
    bool landscape = true;
    // The flag goes along with each move, so a change made by SetEnabled(false) reaches the grid
    // here.
    if (gsSceneGrid* grid = GameGrid(landscape))
        grid->Move(m_ptrNode, GridObjectOf(m_ptrNode), m_bEnabled ? 0u : 1u, landscape);
}

void doBuilding::SetVisible(bool visible)
{
    if (m_ptrNode && m_ptrNode->IsClassCompatible(sgEObjectClassID_GRAPHIC))
        static_cast<sgGraphic&>(*m_ptrNode).SetHidden(!visible);
}

void doBuilding::SetHighlight(bool on, const mgColor* colour) { doObject::s_SetHighlight(m_ptrNode, on, colour); }

bool doBuilding::IsHighlighted() const { return doObject::s_IsHighlighted(m_ptrNode); }

f32 doBuilding::GetHeight() const
{
    const bool graphic = m_ptrNode && m_ptrNode->IsClassCompatible(sgEObjectClassID_GRAPHIC);
    OX_ASSERT_TEXT(graphic, "DISPLAY", "m_ptrNode != NULL && m_ptrNode->IsClassCompatible(sgEObjectClassID_GRAPHIC)",
                   "%s", "doBuilding: no graphic node");
    if (!graphic)
        return 0.f;
    const mmAABB& box = static_cast<const sgGraphic&>(*m_ptrNode).GetBoundingBox();
    if (box.IsEmpty())
        return 0.f;
    // A box from z = -1 to 9 with a z scale of 2 gives (9 + 1) * 2 = 20; the scales of parent
    // nodes do not count.
    return (box.p1.z - box.p0.z) * m_ptrNode->GetLocalTransform().m_Scale.z;
}

void doBuilding::EnableConstructionClip(bool on)
{
    if (!CheckNode("m_ptrNode != NULL"))
        return;
    if (ggBuilding* building = BuildingOf(m_ptrNode))
        building->ResetConstructionOffset(on);
}

void doBuilding::SetConstructionHeight(f32 height)
{
    if (!CheckNode("m_ptrNode != NULL"))
        return;
    if (ggBuilding* building = BuildingOf(m_ptrNode))
        building->SetConstructionOffset(height);
}

f32 doBuilding::GetConstructionHeight() const
{
    if (!CheckNode("m_ptrNode != NULL"))
        return 0.f;
    const ggBuilding* building = BuildingOf(m_ptrNode);
    return building ? building->GetConstructionOffset() : 0.f;
}

void doBuilding::SetConstructionRatio(f32 ratio)
{
    OX_ASSERT_TEXT(ratio >= 0.0f && ratio <= 1.0f, "DISPLAY", "_Ratio >= 0.0f && _Ratio <= 1.0f", "%s",
                   "construction ratio out of range");
    // Ratios within 0.01 of 1 count as finished: 0.995 shows the whole building, while 0.5 on a
    // height of 20 cuts it at 10. The range check above does not clamp, so callers must keep to 0
    // to 1.
    if (std::fabs(1.f - ratio) < 0.01f)
        EnableConstructionClip(false);
    else
    {
        EnableConstructionClip(true);
        SetConstructionHeight(GetHeight() * ratio);
    }
}

void doBuilding::SetEnabled(bool on)
{
    if (!CheckNode("m_ptrNode != NULL"))
        return;
    m_bEnabled = on;
    bool landscape = true;
    // Switching off only stores the flag; inserting again with 0 is what brings culling in.
    if (on)
        if (gsSceneGrid* grid = GameGrid(landscape))
            grid->Insert(m_ptrNode, GridObjectOf(m_ptrNode), 0u, landscape);
}

void doBuilding::SetOwner(void* owner)
{
    // A null owner is ignored and does not clear an owner already set.
    if (!m_ptrNode || !owner)
        return;
    dsNodeUserData* record = OwnerRecord();
    // Reusing the record keeps a second call from leaking the first one, since the node holds a
    // single user-data pointer.
    if (!record)
        record = OX_NEW(2) dsNodeUserData();
    record->SetOwner(dsNodeUserData::eOwner_COMPONENT, owner);
    record->Register(m_ptrNode);
    m_ptrNode->SetUserData(record);
}
