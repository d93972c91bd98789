/*
 * Splits the visited nodes: roads and junctions go to the road list unless a transport building
 * owns them, and everything else goes on to the base traversal. Ownership is followed from the
 * node's record to its component and entity, and a null on the way means not owned.
 */
#include "dsDisplayTraversal.h"

#include "ceComponent.h"
#include "ceEntity.h"
#include "dsNodeUserData.h"
#include "ggNodeKinds.h"
#include "stCoTransportBuilding.h"

dsDisplayTraversal::~dsDisplayTraversal() = default;

bool dsDisplayTraversal::s_OwnedByTransportBuilding(const sgNode& node)
{
    // The cast is unchecked: the user data has to be a dsNodeUserData or null.
    const dsNodeUserData* record = static_cast<const dsNodeUserData*>(node.GetUserData());
    const ceComponent* owner = record ? static_cast<const ceComponent*>(record->GetComponent()) : nullptr;
    const ceEntity* entity = owner ? owner->GetEntity() : nullptr;
    if (!entity)
        return false;
    return entity->GetComponentExact(stCoTransportBuilding::E_COMPONENT_TYPE) != nullptr;
}

ceEntity* dsDisplayTraversal::s_OwnerEntity(const sgNode& node)
{
    const dsNodeUserData* record = static_cast<const dsNodeUserData*>(node.GetUserData());
    if (!record || !record->GetOwner())
        return nullptr;
    // The kind must be tested first, as it alone tells which cast fits the owner pointer.
    if (record->GetOwnerKind() == dsNodeUserData::eOwner_COMPONENT)
        return static_cast<const ceComponent*>(record->GetOwner())->GetEntity();
    if (record->GetOwnerKind() == dsNodeUserData::eOwner_ENTITY)
        return static_cast<ceEntity*>(record->GetOwner());
    return nullptr;
}

void dsDisplayTraversal::Visit(f32 priority, const sgNodePtr& node)
{
    if (node && !s_OwnedByTransportBuilding(*node) &&
        (node->IsClassCompatible(ggEClassID_ROAD) || node->IsClassCompatible(ggEClassID_JUNCTION)))
    {
        m_vRoadList.push_back(node);
        return;
    }
    ggTraversalPriorityDepthFirst::Visit(priority, node);
}
