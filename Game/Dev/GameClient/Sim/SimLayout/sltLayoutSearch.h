#pragma once
// Choosing layout definitions by tags: a request (the candidates, Optional,
// Include or Exclude tag records and whether only the best are kept) and its
// result (the candidates that qualify, best first), scored once per tag.
#include "ctTagRequest.h"
#include "oxTypes.h"
#include "oxVector.h"

class ctTag;
class ctTagContainer;
class sltLayoutDefinition;

class sltLayoutSearchRequest
{
public:
    // One non-exact Optional record per tag, sorted, then Set.
    void Build(const ctTagContainer& tags, const oxVector<sltLayoutDefinition*>& candidates, bool bestOnly);
    void Set(const oxVector<ctTagRequest>& records, const oxVector<sltLayoutDefinition*>& candidates, bool bestOnly);
    // Records by family weight, highest first; within a family by tag index,
    // then mode, then exactness, so that one set of tags gives one order.
    static void s_SortRecords(oxVector<ctTagRequest>& records);

    bool IsBestOnly() const { return (m_uBestOnly & 0xFFu) != 0; }
    const oxVector<sltLayoutDefinition*>& GetCandidates() const { return m_vpCandidates; }
    const oxVector<ctTagRequest>& GetRecords() const { return m_vRecords; }

    // The cache-key order: record count, candidate count, best-only byte, then
    // records (tag, mode, exact) and candidates one by one.
    bool operator<(const sltLayoutSearchRequest& other) const { return Compare(other) < 0; }
    bool operator==(const sltLayoutSearchRequest& other) const { return Compare(other) == 0; }
    s32 Compare(const sltLayoutSearchRequest& other) const;

private:
    u32 m_uBestOnly = 0;
    oxVector<sltLayoutDefinition*> m_vpCandidates;
    oxVector<ctTagRequest> m_vRecords;
};

class sltLayoutSearchResult
{
public:
    enum : u32
    {
        E_SCORE_REJECTED = 0xFFFFFFFFu,
        E_STATE_UNCONCERNED = 0,
        E_STATE_SCORED = 1,
        E_STATE_TO_SCORE = 2,
    };

    // Computes the answer once; a result that holds definitions is left as it is.
    void Evaluate(const sltLayoutSearchRequest& request);
    void CopyDefinitions(oxVector<sltLayoutDefinition*>& out) const { out = m_vpDefinitions; }
    const oxVector<sltLayoutDefinition*>& GetDefinitions() const { return m_vpDefinitions; }

    // -1 when an Exclude record matches the tag.
    u32 ScoreTag(const ctTag* tag);
    // -1 when a required tag is missing or a tag is excluded.
    u32 ScoreTags(const oxVector<ctTag*>& tags);
    // The definition's own tags; 0 for null.
    u32 ScoreDefinition(const sltLayoutDefinition* definition);

    u32 GetUseCount() const { return m_uUseCount; }
    void SetUseCount(u32 count) { m_uUseCount = count; }
    u32 GetAge() const { return m_uAge; }
    void SetAge(u32 age) { m_uAge = age; }
    // Tag scores computed so far.
    u32 GetComputedCount() const { return m_uComputed; }

private:
    oxVector<ctTag*> m_vpRequiredTags;
    const sltLayoutSearchRequest* m_pRequest = nullptr;
    oxVector<u32> m_vTagScores;
    oxVector<u32> m_vTagStates;
    oxVector<sltLayoutDefinition*> m_vpDefinitions;
    u32 m_uUseCount = 0;
    u32 m_uAge = 0;
    u32 m_uComputed = 0;
};
