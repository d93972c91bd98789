/*
 * Judges a binding by its entry's type, reading the binding vector that the last preparation call
 * selected: the instance's own after PrepareInstance, the base class's m_apBindings after Prepare.
 */
#include "sltLayoutTypeFilter.h"

#include <algorithm>

#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"

bool sltLayoutTypeFilter::Prepare(const oxVector<sltLayoutEntryBinding*>& bindings)
{
    // Without this reset IsAccepted would go on reading the instance of an earlier
    // PrepareInstance.
    m_pInstance = nullptr;
    return sltLayoutBindingFilter::Prepare(bindings);
}

bool sltLayoutTypeFilter::PrepareInstance(sltLayoutInstance& instance)
{
    // Only the address is kept, so the instance must outlive the IsAccepted calls that follow.
    m_pInstance = &instance;
    return true;
}

bool sltLayoutTypeFilter::IsAccepted(u32 index)
{
    const oxVector<sltLayoutEntryBinding*>& bindings = m_pInstance ? m_pInstance->GetBindings() : m_apBindings;
    const sltLayoutEntryBinding* binding = index < bindings.size() ? bindings[index] : nullptr;
    const sltLayoutEntry* entry = binding ? binding->GetEntry() : nullptr;
    if (!entry)
        return false;
    if (entry->IsType(sltELayoutEntryType_SUBLAYOUT))
        return true;
    const bool found = std::find(m_vTypes.begin(), m_vTypes.end(), entry->GetType()) != m_vTypes.end();
    if (m_eMode == sltELayoutTypeFilterMode_INCLUDE)
        return found;
    if (m_eMode == sltELayoutTypeFilterMode_EXCLUDE)
        return !found;
    return false;
}
