/*
 * Decides which layout bindings stay by testing the collision boxes of the listed entry types
 * against the entity. Prepare runs through the bindings once, judging each or dropping it with its
 * parent, and stores the results by position for IsAccepted to read. The entity and the types must
 * therefore be set before Prepare.
 */
#include "sltCollisionBoxFilter.h"

#include <unordered_map>

#include "ceComponent.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"

void sltCollisionBoxFilter::SetEntityFromComponent(const ceComponent* component)
{
    if (component)
        m_pEntity = component->GetEntity();
}

bool sltCollisionBoxFilter::IsListedType(s32 type) const
{
    for (s32 listed : m_vTypes)
        if (listed == type)
            return true;
    return false;
}

bool sltCollisionBoxFilter::Prepare(const oxVector<sltLayoutEntryBinding*>& bindings)
{
    // The base keeps the copy in which IsBindingAccepted looks up positions.
    sltLayoutBindingFilter::Prepare(bindings);
    const u32 n = (u32)bindings.size();
    m_vKeep.assign(n, 0);
    m_vMarks.assign(n, E_UNMARKED);
    // A parent's mark is found by its place; a parent judged later, or not in
    // the list, has no mark and rejects nothing.
    std::unordered_map<const sltLayoutEntryBinding*, u32> places;
    places.reserve(n);
    for (u32 j = 0; j < n; ++j)
        if (bindings[j])
            places.emplace(bindings[j], j);
    for (u32 j = 0; j < n; ++j)
    {
        const sltLayoutEntryBinding* binding = bindings[j];
        const sltLayoutEntryBinding* parent = binding ? binding->GetParentBinding() : nullptr;
        if (parent && binding->GetEntry())
        {
            auto found = places.find(parent);
            // Drops pass down the chain: with parent 0, child 1 and grandchild 2, a dropped 0
            // marks 1, and that mark then drops 2, neither being judged.
            if (found != places.end() && found->second < j && m_vMarks[found->second] == E_DROPPED)
            {
                m_vMarks[j] = E_DROPPED;
                continue;
            }
        }
        m_vKeep[j] = Judge(binding, j) ? 1 : 0;
    }
    return true;
}

bool sltCollisionBoxFilter::Judge(const sltLayoutEntryBinding* binding, u32 index)
{
    const sltLayoutEntry* entry = binding ? binding->GetEntry() : nullptr;
    // A binding without entry is refused but stays unmarked, so it does not drop its children.
    if (!entry)
        return false;
    bool keep = true;
    if (IsListedType((s32)entry->GetType()))
    {
        const sltLayoutCollisionBoxInfo* box = sltLayoutCollisionBoxInfo::Get(entry);
        // Counts of 2, 2 and 1 sample the four corners of the box's bottom face.
        if (box && box->GetType() != sltELayoutCollisionBoxType_NONE &&
            box->GetType() != sltELayoutCollisionBoxType_UNDEFINED)
            box->TestPlacementEntirelyInside(binding, m_pEntity, 2, 2, 1, keep);
    }
    m_vMarks[index] = keep ? E_KEPT : E_DROPPED;
    return keep;
}
