/*
 * Keeps carpet-laid company members at the height of the company entity's surface. Ignite hooks
 * OnMove to the grid manager's move signal and Stop unhooks it, so seating happens only between
 * the two. For each announced move OnMove goes from the moved entity to its company and on to the
 * members, and a local helper samples the surface under each footprint. Setting a member's
 * position announces a move in turn, so OnMove can be entered again while it is still walking the
 * list.
 */
#include "sbEntityPositionManager.h"

#include <boost/signals2/connection.hpp>

#include <cfloat>

#include "cbSave.h"
#include "ceEntity.h"
#include "mmAABB.h"
#include "oxStreamIO.h"
#include "sbCoEntityPosition.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "sbPsEntityPosition.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "ssfCoSurfacePosition.h"

namespace
{
// The highest surface height under the member's footprint; -FLT_MAX when no
// sample lies on the surface or the member has no footprint.
f32 HighestSurfaceUnder(sbCoEntityPosition& position, ssfCoSurfacePosition& surface)
{
    mmAABB box;
    position.GetLocalBounds(box);
    // An empty box has no usable corners, so it is turned away before they are read.
    if (box.IsEmpty())
        return -FLT_MAX;
    const P3f& low = box.GetMin();
    const P3f& high = box.GetMax();
    // All samples have local z 0, and only the x and y of the transformed points are used; the
    // member's present height plays no part in the lookup.
    const P3f samples[] = {P3f(low.x, low.y, 0.0f), P3f(low.x, high.y, 0.0f), P3f(high.x, high.y, 0.0f),
                           P3f(high.x, low.y, 0.0f), P3f(0.0f, 0.0f, 0.0f)};
    f32 highest = -FLT_MAX;
    for (const P3f& local : samples)
    {
        P3f world;
        position.ComputeEntryPosition(world, local, 0, sbEDockingPos{});
        // Starts afresh for each sample, so a lookup that writes no height can neither raise the
        // maximum nor reuse the previous sample's result.
        f32 height = -FLT_MAX;
        s32 index = -1;
        surface.FindSurfaceAt(height, index, P2f(world.x, world.y));
        if (height > highest)
            highest = height;
    }
    return highest;
}
} // namespace

sbEntityPositionManager::sbEntityPositionManager() { m_sName = "sbEntityPositionManager"; }

// The connected callback captures this, so it must be gone before the object is.
sbEntityPositionManager::~sbEntityPositionManager() { m_Connection.disconnect(); }

bool sbEntityPositionManager::Ignite(const cmIgniteContext& context)
{
    // The result is the base class's alone: without a grid manager nothing is connected, yet that
    // does not count as failure. The connected() test keeps a repeated Ignite from adding a second
    // callback, which would handle every move twice.
    const bool result = ceComponentManager::Ignite(context);
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        if (!m_Connection.connected())
            m_Connection = grid->ConnectMoveCallback(
                [this](ceEntity* entity, const sbMoveContext& move) { OnMove(entity, move); });
    return result;
}

bool sbEntityPositionManager::Stop()
{
    m_Connection.disconnect();
    return ceComponentManager::Stop();
}

bool sbEntityPositionManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    return tag.IsValid();
}

void sbEntityPositionManager::OnMove(ceEntity* entity, const sbMoveContext&)
{
    // Counted ahead of every test, so moves with a null entity and those caused by the seating
    // below are included.
    ++m_uMoves;
    if (!entity)
        return;
    auto* surface = dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    auto* component = dynamic_cast<sgmCoCompany*>(entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
    sgmCompany* company = component ? component->GetCompany() : nullptr;
    if (!surface || !company)
        return;
    // A seated member's move comes back here: the list is walked as it was.
    const oxVector<sgmCoCompanyAgent*> members = company->GetMembers();
    for (sgmCoCompanyAgent* agent : members)
    {
        ceEntity* member = agent ? agent->GetEntity() : nullptr;
        // The company entity may be listed among its own members; it supplies the ground and must
        // not be seated on it.
        if (!member || member == entity)
            continue;
        const auto* section = dynamic_cast<const sbPsEntityPosition*>(
            member->GetPrototypeSection(sbPsEntityPosition::E_SECTION_TYPE, true));
        auto* position = dynamic_cast<sbCoEntityPosition*>(member->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        if (!section || !section->m_bGardenAsCarpet || !position)
            continue;
        const f32 highest = HighestSurfaceUnder(*position, *surface);
        // The helper's "no surface" value. Writing it to z would throw the member far below the
        // world, so its position is left alone.
        if (highest <= -FLT_MAX)
            continue;
        // Only z is replaced; x, y and the rest of the position stay as they were.
        P3f seated = position->GetPosition();
        seated.z = highest;
        position->SetPosition(seated);
    }
}
