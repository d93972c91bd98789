/*
 * Groups vehicles and characters in two slot tables, so that culling and picking can reject them
 * all with one test of the zone. Add and Remove keep each table's next free slot at its lowest
 * empty one, which lets Add store a node without searching first. The cull walks the live tables
 * under the lock, while the pick walks copies and holds no lock during its visits. Both handlers
 * must be registered with the action controller before a traversal can reach them.
 */
#include "ggActorZone.h"

#include "ggLodActor.h"
#include "ggVehicle.h"
#include "mmIntersection.h"
#include "oxMem.h"
#include "sgAction.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgIActionPriority.h"
#include "sgTraversal.h"

bool ggActorZone::s_bPickingEnabled = false;

namespace
{
// The library's cull of graphic nodes: the zone's own view test.
sgActionHandler ZoneGraphicCull()
{
    // The handler is fetched once, from a temporary controller that holds the sgGraphic handlers,
    // and kept for later calls. An empty handler comes back when that controller has no cull
    // action.
    static const sgActionHandler s_Handler = [] {
        sgActionCtrlPtr controller(OX_NEW(20) sgActionCtrl());
        sgGraphic::s_RegisterHandlers(*controller);
        sgAction* cull = controller->GetAction(sgEAction_CULL);
        return cull ? cull->GetHandler(sgEObjectClassID_GRAPHIC) : sgActionHandler();
    }();
    return s_Handler;
}

void ZoneAppendBlock(ggActorZone::Table& table) { table.m_vBlocks.push_back(ggActorZone::Block()); }

sgNodePtr& ZoneSlot(ggActorZone::Table& table, u32 slot)
{
    // Slot 37 is block 1, entry 5. The slot must lie inside the blocks already appended, as
    // nothing is checked here.
    return table.m_vBlocks[slot / ggActorZone::k_uBlockSize].m_apSlots[slot % ggActorZone::k_uBlockSize];
}

// Every held node of the table, block by block and slot by slot.
template <class F>
void ZoneEachHeld(const ggActorZone::Table& table, F&& visit)
{
    for (const ggActorZone::Block& block : table.m_vBlocks)
        for (const sgNodePtr& slot : block.m_apSlots)
            if (slot)
                visit(slot);
}
} // namespace

ggActorZone::ggActorZone()
{
    // Add writes to the next free slot before it looks at the table's size, so slot 0 must exist
    // from the start.
    ZoneAppendBlock(m_Vehicles);
    ZoneAppendBlock(m_Characters);
    SetShadowCast(true);
}

oxString& ggActorZone::GetTypeName(oxString& out) const
{
    out = "ggActorZone";
    return out;
}

void ggActorZone::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, ggEClassID_ACTOR_ZONE, &ggActorZone::s_Cull);
    controller.SetHandler(sgEAction_PICK, ggEClassID_ACTOR_ZONE, &ggActorZone::s_Pick);
}

ggActorZone::Table* ggActorZone::TableOf(const sgNode& node)
{
    // Add and Remove both choose the table here, so a node is looked for where it was put. The
    // vehicle test comes first and wins.
    if (node.IsClassCompatible(ggEClassID_VEHICLE))
        return &m_Vehicles;
    if (node.IsClassCompatible(ggEClassID_CHARACTER))
        return &m_Characters;
    return nullptr;
}

bool ggActorZone::Add(const sgNodePtr& node)
{
    if (!node)
        return false;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    Table* table = TableOf(*node);
    if (!table)
        return false;
    // The next free slot always exists and is empty. A node added twice takes two slots and counts
    // as two actors.
    ZoneSlot(*table, table->m_uNextFree) = node;
    ++m_uActors;
    u32 next = table->m_uNextFree + 1;
    for (;; ++next)
    {
        // Filling slot 31 of a single block makes next 32, which equals the table's size, so a
        // second block is appended before slot 32 is read.
        if (next >= table->m_vBlocks.size() * k_uBlockSize)
            ZoneAppendBlock(*table);
        if (!ZoneSlot(*table, next))
            break;
    }
    table->m_uNextFree = next;
    return true;
}

bool ggActorZone::Remove(const sgNodePtr& node)
{
    if (!node)
        return false;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    Table* table = TableOf(*node);
    if (!table)
        return false;
    bool cleared = false;
    const u32 slots = (u32)table->m_vBlocks.size() * k_uBlockSize;
    for (u32 slot = 0; slot < slots; ++slot)
    {
        sgNodePtr& held = ZoneSlot(*table, slot);
        // The scan goes on after a match, since the same node may sit in several slots; the actor
        // count drops once for each.
        if (held.Get() != node.Get())
            continue;
        held = sgNodePtr();
        --m_uActors;
        cleared = true;
        if (slot < table->m_uNextFree)
            table->m_uNextFree = slot;
    }
    return cleared;
}

ggActorZone::Table ggActorZone::GetVehicles() const
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_Vehicles;
}

ggActorZone::Table ggActorZone::GetCharacters() const
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_Characters;
}

bool ggActorZone::s_Cull(const sgNodePtr& node, void* param, sgAction& action)
{
    auto* zone = dynamic_cast<ggActorZone*>(node.Get());
    if (!zone || !param)
        return false;
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    // This runs before the visibility check below, which relies on its result for the current
    // view.
    if (const sgActionHandler own = ZoneGraphicCull())
        own(node, param, action);
    if (zone->IsVisible() && context.m_pTraversal)
    {
        sgTraversal& traversal = *context.m_pTraversal;
        auto& cull = static_cast<sgIActionPriority&>(action);
        // The lock is held through all the visits, so a visited actor must not add to this zone: a
        // new block could move the blocks being walked.
        OX_CRITICAL_SECTION_SCOPE(zone->m_Lock);
        const auto visit = [&](const sgNodePtr& actor) { traversal.Visit(cull, actor); };
        ZoneEachHeld(zone->m_Vehicles, visit);
        ZoneEachHeld(zone->m_Characters, visit);
    }
    // The zone itself draws nothing.
    context.m_bAccepted = false;
    return false;
}

bool ggActorZone::s_Pick(const sgNodePtr& node, void* param, sgAction& action)
{
    auto* zone = dynamic_cast<ggActorZone*>(node.Get());
    if (!s_bPickingEnabled || !zone || !param)
        return false;
    const sgPickParam& pick = *static_cast<const sgPickParam*>(param);
    if (!pick.m_pRequest)
        return false;
    mmAABB box;
    zone->GetWorldBoundingBox(box);
    // The box is tested before the tables are copied, so a ray that misses costs no copy.
    if (!mmIntersection::RayIntersectAABB(mmRay(pick.m_pRequest->m_Origin, pick.m_pRequest->m_Direction), box))
        return true;
    ZoneEachHeld(zone->GetVehicles(),
                 [&](const sgNodePtr& vehicle) { ggVehicle::s_PickVisit(vehicle, param, action); });
    ZoneEachHeld(zone->GetCharacters(),
                 [&](const sgNodePtr& character) { ggCharacter::s_PickVisit(character, param, action); });
    return true;
}
