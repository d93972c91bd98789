/*
 * Decides whether generated zone content still has feedback pending, by asking the placement
 * manager about one placement's entity and by combining such answers under an operator.
 */
#include "vplzZoneCondition.h"

#include "scnFeedback.h"
#include "vplPlacementManager.h"
#include "vplzPlacementSurface.h"

bool vplzNoPlacementCondition::Test() const
{
    if (!m_pSubject)
        return true;
    vplPlacementState& state = m_pSubject->GetState();
    if (!state.IsValid())
        return false;
    const vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    if (!manager)
        return true;
    u32 cursor = 0;
    // The cursor carries the search position from one call to the next, so the loop walks on
    // through the entity's records until one matches or none is left.
    while (const scnFeedback* record = manager->NextFeedbackOfEntity(state.GetEntity(), cursor))
        if (!m_pKind || record->GetDefinition() == m_pKind)
            return false;
    return true;
}

bool vplzConditionGroup::Test() const
{
    switch (m_eOperator.GetValue())
    {
    case vplzEPlacementDependencyType_ALL:
        for (const vplzNoPlacementCondition& condition : m_vConditions)
            if (!condition.Test())
                return false;
        return true;
    case vplzEPlacementDependencyType_ONEOF:
        for (const vplzNoPlacementCondition& condition : m_vConditions)
            if (condition.Test())
                return true;
        return false;
    default:
        return false;
    }
}
