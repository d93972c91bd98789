#pragma once
// Decides which parts of the sub-layouts stay, from tag records and the
// FilterType of each sub-layout definition: all tags requested, none
// requested, or only the best-matching child (ONLY_ONE).
#include <cstdint>

#include "ctTagRequest.h"
#include "sltLayoutBindingFilter.h"
#include "sltLayoutTypes.h"

class ctTag;
class sltLayoutEntry;

class sltLayoutBindingScore
{
public:
    virtual ~sltLayoutBindingScore() = default;

    u32 m_uScore = 0xFFFFFFFFu; // -1: not computed (or passed an all-present or all-missing test)
    u32 m_uBest = 0xFFFFFFFFu;  // best child score so far; all ones once rejected below its parent's best
    bool m_bKeep = false;
};

class sltLayoutTagFilter : public sltLayoutBindingFilter
{
public:
    enum : u32
    {
        E_UNSET = 0xFFFFFFFFu,
    };

    bool IsAccepted(u32 index) override;
    // The parent of every binding must be null or in the vector. The bindings'
    // CloneIndex values are in use during the call and restored at its end.
    bool Prepare(const oxVector<sltLayoutEntryBinding*>& bindings) override;
    // Empties the bindings, records and scores for a new fill and Prepare.
    bool Reset();

    oxVector<ctTagRequest>& GetRequest() { return m_vRequest; }
    const oxVector<sltLayoutBindingScore>& GetRecords() const { return m_vRecords; }
    // The depth of a requested tag, its depth + 1 above a requested tag, 0
    // below one, -1 when no record concerns it; memoised per Prepare.
    u32 GetTagMatch(const ctTag* tag);
    // Family weights (once per run of one family) plus the tags' match values.
    u32 GetEntryScore(const sltLayoutEntry& entry);
    // Tag matches computed (not taken from the memo) so far.
    u32 GetMatchComputations() const { return m_uComputed; }

private:
    void EvaluateBinding(const sltLayoutEntryBinding& binding, u32 index);
    void RejectBelowBest(const sltLayoutEntryBinding& binding, u32 index);
    // The record index of the binding's parent; E_UNSET without one.
    u32 ParentRecord(const sltLayoutEntryBinding& binding) const;
    bool IsNamed(const ctTag* tag) const;

    oxVector<ctTagRequest> m_vRequest;
    oxVector<sltLayoutBindingScore> m_vRecords;
    oxVector<u32> m_vTagMatches;
    oxVector<bool> m_vTagMatched;
    oxVector<uintptr_t> m_vSavedCloneIndices;
    u32 m_uComputed = 0;
};
