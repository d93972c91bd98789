/*
 * Picks the layout definitions whose tags best answer a list of tag records. A request holds the
 * records, the candidates and the best-only flag, and can be ordered against other requests to
 * serve as a lookup key. Evaluate points the result at a request, scores the tags its candidates
 * carry into tables, then adds those scores up per candidate and keeps the ones that qualify. The
 * scoring methods read that request and those tables, so they depend on Evaluate having run.
 */
#include "sltLayoutSearch.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "sltLayoutDefinition.h"

void sltLayoutSearchRequest::Build(const ctTagContainer& tags, const oxVector<sltLayoutDefinition*>& candidates,
                                   bool bestOnly)
{
    // Built in place: a search asked on every rebuild copies nothing twice.
    m_vRecords.clear();
    m_vRecords.reserve(tags.GetTags().size());
    for (ctTag* tag : tags.GetTags())
        m_vRecords.push_back(ctTagRequest(tag, ctTagRequest::ctETagMode_OPTIONAL, false));
    s_SortRecords(m_vRecords);
    m_vpCandidates = candidates;
    m_uBestOnly = bestOnly ? 1u : 0u;
}

// The records stay in the order given. Compare goes position by position, so the same records in
// another order make a different key unless the caller runs s_SortRecords first.
void sltLayoutSearchRequest::Set(const oxVector<ctTagRequest>& records,
                                 const oxVector<sltLayoutDefinition*>& candidates, bool bestOnly)
{
    m_vRecords = records;
    m_vpCandidates = candidates;
    m_uBestOnly = bestOnly ? 1u : 0u;
}

void sltLayoutSearchRequest::s_SortRecords(oxVector<ctTagRequest>& records)
{
    auto key = [](const ctTagRequest& r) {
        const u32 family = r.m_pTag ? r.m_pTag->GetFamily() : 0u;
        const s32 index = r.m_pTag ? r.m_pTag->GetIndex() : -1;
        // Inverting the family puts the highest weight first: family 5 gives 0xFFFFFFFA, which is
        // below the 0xFFFFFFFC of family 3. A record without a tag counts as family 0 and index
        // -1, behind all weighted families.
        return std::make_tuple(~family, index, r.m_eMode, r.m_bExact);
    };
    // A stable insertion sort: the lists are a few tags long and it needs no buffer.
    for (size_t i = 1; i < records.size(); ++i)
    {
        const ctTagRequest moved = records[i];
        const auto movedKey = key(moved);
        size_t at = i;
        for (; at > 0 && movedKey < key(records[at - 1]); --at)
            records[at] = records[at - 1];
        records[at] = moved;
    }
}

namespace
{
template <class T>
s32 Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

s32 sltLayoutSearchRequest::Compare(const sltLayoutSearchRequest& other) const
{
    // The sizes must be found equal first, because the loops below index the other request's lists
    // by the size of this one's.
    if (s32 c = Order(m_vRecords.size(), other.m_vRecords.size()))
        return c;
    if (s32 c = Order(m_vpCandidates.size(), other.m_vpCandidates.size()))
        return c;
    if (s32 c = Order(m_uBestOnly & 0xFFu, other.m_uBestOnly & 0xFFu))
        return c;
    for (size_t i = 0; i < m_vRecords.size(); ++i)
    {
        const ctTagRequest& a = m_vRecords[i];
        const ctTagRequest& b = other.m_vRecords[i];
        // Tags are ordered by address, so the order holds within one run and says nothing about
        // names or weights.
        if (s32 c = Order<const void*>(a.m_pTag, b.m_pTag))
            return c;
        if (s32 c = Order(a.m_eMode, b.m_eMode))
            return c;
        if (s32 c = Order<u8>(a.m_bExact, b.m_bExact))
            return c;
    }
    // Equal lists are the common case of a cache hit: one block comparison, then
    // the pointer order at the first difference.
    const size_t count = m_vpCandidates.size();
    if (count == 0 || std::memcmp(m_vpCandidates.data(), other.m_vpCandidates.data(), count * sizeof(void*)) == 0)
        return 0;
    for (size_t i = 0; i < count; ++i)
        if (s32 c = Order<const void*>(m_vpCandidates[i], other.m_vpCandidates[i]))
            return c;
    return 0;
}

// The highest value given by a single record wins; values are not added up. For a tag of depth 2,
// a record of the same tag gives 2 and a non-exact one for which IsDescendantOf(tag, requested)
// holds gives 3, so both together give 3. An Exclude match ends the loop at once, whatever was
// found before.
u32 sltLayoutSearchResult::ScoreTag(const ctTag* tag)
{
    if (!tag || !m_pRequest)
        return 0;
    ++m_uComputed;
    u32 best = 0;
    for (const ctTagRequest& record : m_pRequest->GetRecords())
    {
        const ctTag* requested = record.m_pTag;
        if (!requested)
            continue;
        u32 a = 0;
        if (requested == tag)
        {
            if (record.m_eMode == ctTagRequest::ctETagMode_EXCLUDE)
                return E_SCORE_REJECTED;
            a = (u32)tag->GetDepth();
        }
        else if (!record.m_bExact && ctTag::IsDescendantOf(requested, tag))
        {
            if (record.m_eMode == ctTagRequest::ctETagMode_EXCLUDE)
                return E_SCORE_REJECTED;
            continue;
        }
        else if (!record.m_bExact && ctTag::IsDescendantOf(tag, requested))
            a = (u32)tag->GetDepth() + 1u;
        else if (tag->GetFamily() == requested->GetFamily())
            a = 0;
        else
            continue;
        best = std::max(best, a);
    }
    return best;
}

// Adds the tag scores, plus the family weight each time the family differs from that of the tag
// before. Tags of families 8, 8, 5 with scores 2, 0, 1 give 8+2+0+5+1 = 16. Tags of one family
// must stand together, or its weight is added again.
u32 sltLayoutSearchResult::ScoreTags(const oxVector<ctTag*>& tags)
{
    for (ctTag* required : m_vpRequiredTags)
        if (std::find(tags.begin(), tags.end(), required) == tags.end())
            return E_SCORE_REJECTED;
    u32 sum = 0;
    u32 previous = 0;
    bool hasPrevious = false;
    for (ctTag* tag : tags)
    {
        if (!tag)
            continue;
        u32 s = 0;
        if (m_pRequest)
        {
            const s32 index = tag->GetIndex();
            // Tags that Evaluate did not put in the table, such as those with an index out of
            // range, are scored on the spot.
            const bool known =
                index >= 0 && (u32)index < m_vTagStates.size() && m_vTagStates[(u32)index] == E_STATE_SCORED;
            s = known ? m_vTagScores[(u32)index] : ScoreTag(tag);
        }
        if (s == E_SCORE_REJECTED)
            return E_SCORE_REJECTED;
        if (!hasPrevious || tag->GetFamily() != previous)
        {
            s += tag->GetFamily();
            previous = tag->GetFamily();
            hasPrevious = true;
        }
        sum += s;
    }
    return sum;
}

u32 sltLayoutSearchResult::ScoreDefinition(const sltLayoutDefinition* definition)
{
    return definition ? ScoreTags(definition->GetOwnTags().GetTags()) : 0u;
}

void sltLayoutSearchResult::Evaluate(const sltLayoutSearchRequest& request)
{
    // An empty answer looks the same as none, so it is worked out again on the next call.
    if (!m_vpDefinitions.empty())
        return;
    // Only the address is kept: the request must outlive later calls to the scoring methods.
    m_pRequest = &request;
    const ctTagManager* manager = ctTagManager::s_GetInstance();
    const u32 n = manager ? manager->GetTagCount() : 0u;
    m_vTagScores.assign(n, E_SCORE_REJECTED);
    m_vTagStates.assign(n, E_STATE_UNCONCERNED);
    m_vpRequiredTags.clear();
    for (const ctTagRequest& record : request.GetRecords())
        if (record.m_eMode == ctTagRequest::ctETagMode_INCLUDE && record.m_pTag)
            m_vpRequiredTags.push_back(record.m_pTag);

    auto mark = [&](const ctTag* tag) {
        if (tag && tag->GetIndex() >= 0 && (u32)tag->GetIndex() < n)
            m_vTagStates[(u32)tag->GetIndex()] = E_STATE_TO_SCORE;
    };
    for (ctTag* tag : m_vpRequiredTags)
        mark(tag);
    for (sltLayoutDefinition* candidate : request.GetCandidates())
        if (candidate)
            for (ctTag* tag : candidate->GetOwnTags().GetTags())
                mark(tag);
    // Each marked tag is scored once here, however many candidates share it.
    for (u32 i = 0; i < n; ++i)
        if (m_vTagStates[i] == E_STATE_TO_SCORE)
        {
            m_vTagScores[i] = ScoreTag(manager->GetTagByIndex(i));
            m_vTagStates[i] = E_STATE_SCORED;
        }

    // The required tags on their own set the lowest score to keep. Without required tags this is
    // 0, and no candidate is dropped for a low score.
    const u32 threshold = ScoreTags(m_vpRequiredTags);
    const oxVector<sltLayoutDefinition*>& candidates = request.GetCandidates();
    oxVector<u32> scores(candidates.size(), E_SCORE_REJECTED);
    u32 best = E_SCORE_REJECTED;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        scores[i] = ScoreDefinition(candidates[i]);
        // E_SCORE_REJECTED is the largest u32, so while it stands for "none yet" it needs its own
        // test; no score could exceed it.
        if (scores[i] != E_SCORE_REJECTED && (best == E_SCORE_REJECTED || scores[i] > best))
            best = scores[i];
    }
    const bool bestOnly = request.IsBestOnly();
    oxVector<std::pair<u32, sltLayoutDefinition*>> kept;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const u32 s = scores[i];
        // Scores 7, 3, 7 with a threshold of 3 keep the first and third candidates when only the
        // best are wanted, since ties all stay; otherwise all three are kept and sorted to 7, 7,
        // 3.
        if (s != E_SCORE_REJECTED && (bestOnly ? s == best : s >= threshold))
            kept.push_back({s, candidates[i]});
    }
    // Stable: equal scores keep candidate order, so one seed gives one choice.
    if (!bestOnly)
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    m_vpDefinitions.clear();
    for (const auto& entry : kept)
        m_vpDefinitions.push_back(entry.second);
}
