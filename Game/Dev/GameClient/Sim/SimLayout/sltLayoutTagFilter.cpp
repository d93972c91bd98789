/*
 * Decides which entry bindings stay by comparing the tags of their entries with the requested tag
 * records. Prepare makes two passes: the first scores the bindings and notes the best score among
 * the children of an ONLY_ONE sublayout in the parent's record, the second rejects the bindings
 * below their parent's best. During both passes the clone index of a binding is borrowed to hold
 * its position, so that a parent's record is found without a search. IsAccepted then reads the
 * outcome by position.
 */
#include "sltLayoutTagFilter.h"

#include "ctTagManager.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntrySubLayout.h"

namespace
{
sltELayoutDefinitionFilterType FilterTypeOf(const sltLayoutEntry* entry)
{
    // MAXIMUM stands for "no filter type". The type check must come before the cast below, which
    // does not check anything itself.
    if (!entry || !entry->IsType(sltELayoutEntryType_SUBLAYOUT))
        return sltELayoutDefinitionFilterType_MAXIMUM;
    return static_cast<const sltLayoutEntrySubLayout*>(entry)->GetFilterType();
}
} // namespace

bool sltLayoutTagFilter::Reset()
{
    // The tag match tables can be left alone, since Prepare refills them, but the request has to
    // be filled again before the next Prepare.
    m_apBindings.clear();
    m_vRequest.clear();
    m_vRecords.clear();
    return true;
}

bool sltLayoutTagFilter::IsAccepted(u32 index) { return index < m_vRecords.size() && m_vRecords[index].m_bKeep; }

bool sltLayoutTagFilter::Prepare(const oxVector<sltLayoutEntryBinding*>& bindings)
{
    sltLayoutBindingFilter::Prepare(bindings);
    const u32 count = (u32)m_apBindings.size();
    m_vRecords.resize(count);
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    const u32 n = tags ? tags->GetTagCount() : 0u;
    m_vTagMatches.assign(n, E_UNSET);
    // A separate flag is needed because E_UNSET is also a real answer, that of a tag no record
    // matches.
    m_vTagMatched.assign(n, false);

    oxVector<uintptr_t>& saved = m_vSavedCloneIndices;
    saved.assign(count, 0);
    for (u32 i = 0; i < count; ++i)
        if (sltLayoutEntryBinding* b = m_apBindings[i])
        {
            // A binding with clone index 9 listed at positions 1 and 4 saves 9, then 1. Restoring
            // position 4 first puts back 1, then position 1 puts back 9.
            saved[i] = b->GetCloneIndex();
            m_vRecords[i].m_uBest = 0;
            m_vRecords[i].m_bKeep = true;
            b->SetCloneIndex(i);
        }
    for (u32 i = 0; i < count; ++i)
        if (m_apBindings[i])
            EvaluateBinding(*m_apBindings[i], i);
    // This needs a pass of its own: a later sibling can still raise the parent's best while the
    // first one runs.
    for (u32 i = 0; i < count; ++i)
        if (m_apBindings[i])
            RejectBelowBest(*m_apBindings[i], i);
    // Restored from the last position first, so a binding listed twice gets its first value back.
    for (u32 i = count; i-- > 0;)
        if (m_apBindings[i])
            m_apBindings[i]->SetCloneIndex(saved[i]);
    return true;
}

u32 sltLayoutTagFilter::ParentRecord(const sltLayoutEntryBinding& binding) const
{
    const sltLayoutEntryBinding* parent = binding.GetParentBinding();
    if (!parent)
        return E_UNSET;
    // A parent outside the vector has no record: the binding counts as top-level.
    const uintptr_t index = parent->GetCloneIndex();
    // The clone index of a parent outside the vector is not a position but may fall in range, so
    // the slot must also hold that very parent.
    if (index >= m_apBindings.size() || m_apBindings[index] != parent)
        return E_UNSET;
    return (u32)index;
}

// Only the same tag counts here, not its relatives, and Exclude records do not name a tag.
bool sltLayoutTagFilter::IsNamed(const ctTag* tag) const
{
    for (const ctTagRequest& record : m_vRequest)
        if (record.m_pTag == tag && record.m_eMode != ctTagRequest::ctETagMode_EXCLUDE)
            return true;
    return false;
}

// Parents have to come before their children in the vector: the child reads the parent's m_bKeep,
// which is still true if the parent has not been evaluated yet.
void sltLayoutTagFilter::EvaluateBinding(const sltLayoutEntryBinding& binding, u32 index)
{
    sltLayoutBindingScore& record = m_vRecords[index];
    const u32 parentIndex = ParentRecord(binding);
    sltLayoutBindingScore* parentRecord = parentIndex != E_UNSET ? &m_vRecords[parentIndex] : nullptr;
    sltELayoutDefinitionFilterType parentType = sltELayoutDefinitionFilterType_MAXIMUM;
    if (parentRecord)
    {
        const sltLayoutEntry* parentEntry = m_apBindings[parentIndex]->GetEntry();
        if (parentEntry && parentEntry->IsType(sltELayoutEntryType_SUBLAYOUT))
        {
            parentType = FilterTypeOf(parentEntry);
            if (!parentRecord->m_bKeep)
            {
                record.m_bKeep = false;
                return;
            }
        }
    }
    const sltLayoutEntry* entry = binding.GetEntry();
    const sltELayoutDefinitionFilterType ownType = FilterTypeOf(entry);
    if (record.m_uScore == E_UNSET && entry)
    {
        const oxVector<ctTag*>& tags = entry->GetTags().GetTags();
        // One unnamed tag is enough to reject the entry. An entry that passes, as one without tags
        // does, leaves this branch with its score still unset.
        if (ownType == sltELayoutDefinitionFilterType_ALL_TAGS_PRESENT)
        {
            for (const ctTag* tag : tags)
                if (!IsNamed(tag))
                {
                    record.m_uScore = 0;
                    record.m_bKeep = false;
                    break;
                }
        }
        else if (ownType == sltELayoutDefinitionFilterType_ALL_TAGS_MISSING)
        {
            for (const ctTag* tag : tags)
                if (IsNamed(tag))
                {
                    record.m_uScore = 0;
                    record.m_bKeep = false;
                    break;
                }
        }
        else
            record.m_uScore = GetEntryScore(*entry);
    }
    if (parentRecord && parentType == sltELayoutDefinitionFilterType_ONLY_ONE)
    {
        // The comparison is strict, so the first of equal scores wins. Children scoring 4, 7, 7, 5
        // move the best to 4 and then 7, and the last two drop to 0; RejectBelowBest then leaves
        // only the second.
        if (record.m_uScore > parentRecord->m_uBest)
            parentRecord->m_uBest = record.m_uScore;
        else
            record.m_uScore = 0;
    }
}

void sltLayoutTagFilter::RejectBelowBest(const sltLayoutEntryBinding& binding, u32 index)
{
    sltLayoutBindingScore& record = m_vRecords[index];
    const u32 parentIndex = ParentRecord(binding);
    if (!record.m_bKeep || parentIndex == E_UNSET)
        return;
    // Under a kept parent that is not ONLY_ONE the best is still 0, and no score is below that.
    if (record.m_uScore < m_vRecords[parentIndex].m_uBest)
    {
        record.m_uScore = 0;
        // Children look at the parent's m_uBest in this pass, not at its m_bKeep, so those later
        // in the vector are measured against the value left here.
        record.m_uBest = E_UNSET;
        record.m_bKeep = false;
    }
}

u32 sltLayoutTagFilter::GetEntryScore(const sltLayoutEntry& entry)
{
    u32 score = 0;
    u32 previous = E_UNSET;
    for (const ctTag* tag : entry.GetTags().GetTags())
    {
        if (!tag)
            continue;
        if (tag->GetFamily() != previous)
        {
            score += tag->GetFamily();
            previous = tag->GetFamily();
        }
        const u32 match = GetTagMatch(tag);
        if (match != 0)
            score += match;
    }
    return score;
}

// Unlike IsNamed, this counts relatives and ignores the mode of the records. The highest value
// wins: a tag of depth 3 that is requested itself gives 3, and a record for which
// IsDescendantOf(tag, requested) holds raises that to 4.
u32 sltLayoutTagFilter::GetTagMatch(const ctTag* tag)
{
    if (!tag)
        return E_UNSET;
    const s32 k = tag->GetIndex();
    const bool memo = k >= 0 && (u32)k < m_vTagMatched.size();
    if (memo && m_vTagMatched[(u32)k])
        return m_vTagMatches[(u32)k];
    ++m_uComputed;
    u32 best = E_UNSET;
    for (const ctTagRequest& record : m_vRequest)
    {
        const ctTag* requested = record.m_pTag;
        u32 v = E_UNSET;
        if (requested == tag)
            v = (u32)tag->GetDepth();
        else if (ctTag::IsDescendantOf(requested, tag))
            v = 0;
        else if (ctTag::IsDescendantOf(tag, requested))
            v = (u32)tag->GetDepth() + 1u;
        if (v != E_UNSET && (best == E_UNSET || v > best))
            best = v;
    }
    if (memo)
    {
        m_vTagMatches[(u32)k] = best;
        m_vTagMatched[(u32)k] = true;
    }
    return best;
}
