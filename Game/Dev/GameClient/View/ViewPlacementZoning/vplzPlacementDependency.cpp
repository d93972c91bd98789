/*
 * Decides whether a zone's generated surface may be placed: an item tests one placement's validity
 * and feedback records, a dependency joins its items by all-of or one-of.
 */
#include "vplzPlacementDependency.h"

#include "scnFeedback.h"
#include "vplPlacementManager.h"
#include "vplzPlacementSurface.h"

bool vplzPlacementDependencyItem::IsSatisfied() const
{
    if (!m_pPlacement)
        return true;
    vplPlacementState& state = m_pPlacement->GetState();
    if (!state.IsValid())
        return false;
    const vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    if (!manager)
        return true;
    u32 cursor = 0;
    // With no feedback definition set, one record on the entity is enough to fail; otherwise the
    // record must carry that definition.
    while (const scnFeedback* record = manager->NextFeedbackOfEntity(state.GetEntity(), cursor))
        if (!m_pFeedback || record->GetDefinition() == m_pFeedback)
            return false;
    return true;
}

bool vplzPlacementDependency::IsSatisfied() const
{
    switch (m_eKind)
    {
    case vplzEPlacementDependencyType_ALL:
        // An empty list passes here but fails under one-of.
        for (const vplzPlacementDependencyItem& item : m_vItems)
            if (!item.IsSatisfied())
                return false;
        return true;
    case vplzEPlacementDependencyType_ONEOF:
        for (const vplzPlacementDependencyItem& item : m_vItems)
            if (item.IsSatisfied())
                return true;
        return false;
    default:
        return false;
    }
}
