/*
 * Ranks prototypes by how well their tags fit a search. Run clears the memo, scores the search's
 * own Include tags to get a threshold, then scores each prototype's tags and stores those that
 * reach it, best first, in the search's results. ScoreTagSet adds up families and tag scores;
 * ScoreTag rates one tag against the requests and remembers the answer by tag index. The memo is
 * valid only while requests and tags stay unchanged, hence the Reset at the start of each Run.
 */
#include "ctTagScorer.h"

#include <algorithm>
#include <utility>

#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "ctTagSearch.h"

// Keeps a reference, so the search must outlive the scorer. The memo stays empty until Run, and
// ScoreTag computes afresh on each call before that.
ctTagScorer::ctTagScorer(ctTagSearch& search) : m_rSearch(search) { m_vpInclude.reserve(32); }

void ctTagScorer::Reset()
{
    ctTagManager* manager = ctTagManager::s_GetInstance();
    const size_t count = manager ? manager->GetTagCount() : 0;
    m_vScore.assign(count, 0);
    m_vComputed.assign(count, false);
    m_uComputed = 0;
    // Without a declared "Deprecated" tag nothing counts as deprecated.
    m_pDeprecated = manager ? manager->GetTag("Deprecated") : nullptr;
    m_vpInclude.clear();
    for (const ctTagRequest& request : m_rSearch.GetRequests())
        if (request.m_eMode == ctTagRequest::ctETagMode_INCLUDE && request.m_pTag)
            m_vpInclude.push_back(request.m_pTag);
}

u32 ctTagScorer::ScoreTag(const ctTag* tag)
{
    if (!tag)
        return E_SCORE_REFUSED;
    const s32 index = tag->GetIndex();
    // False for a tag without an index (-1) or one declared after Reset; such a tag is scored
    // again each time instead of indexing past the tables.
    const bool memo = index >= 0 && (size_t)index < m_vScore.size();
    if (memo && m_vComputed[(size_t)index])
        return m_vScore[(size_t)index];
    ++m_uComputed;
    u32 best = 0;
    const u32 level = (u32)tag->GetDepth();
    for (const ctTagRequest& request : m_rSearch.GetRequests())
    {
        const ctTag* wanted = request.m_pTag;
        if (!wanted)
            continue;
        bool candidate = false;
        u32 value = 0;
        if (wanted == tag)
        {
            if (request.m_eMode == ctTagRequest::ctETagMode_EXCLUDE)
            {
                // Ends the loop, so an exclusion beats any other request regardless of their
                // order. The refusal is remembered like a normal score.
                best = E_SCORE_REFUSED;
                break;
            }
            candidate = true;
            // Deeper tags are more specific and weigh more: an exact hit at depth 2 is worth 2.
            value = level;
        }
        else if (!request.m_bExact && ctTag::IsDescendantOf(wanted, tag))
        {
            if (request.m_eMode == ctTagRequest::ctETagMode_EXCLUDE)
            {
                best = E_SCORE_REFUSED;
                break;
            }
        }
        else if (!request.m_bExact && ctTag::IsDescendantOf(tag, wanted))
        {
            candidate = true;
            value = level + 1;
        }
        else if (wanted->GetFamily() == tag->GetFamily())
            candidate = true;
        if (candidate && value > best)
            best = value;
    }
    if (memo)
    {
        m_vScore[(size_t)index] = best;
        m_vComputed[(size_t)index] = true;
    }
    return best;
}

u32 ctTagScorer::ScoreTagSet(const oxVector<ctTag*>& tags)
{
    if (m_pDeprecated && std::find(tags.begin(), tags.end(), m_pDeprecated) != tags.end())
        return E_SCORE_REFUSED;
    // Looks for the Include tags themselves, by pointer.
    for (const ctTag* include : m_vpInclude)
        if (std::find(tags.begin(), tags.end(), include) == tags.end())
            return E_SCORE_REFUSED;
    u32 sum = 0;
    u32 runMaximum = 0;
    u32 previousRoot = 0;
    bool first = true;
    for (const ctTag* tag : tags)
    {
        const u32 score = ScoreTag(tag);
        if (score == E_SCORE_REFUSED)
            return E_SCORE_REFUSED;
        // A new run of one family adds its bit once, and the run then contributes only its highest
        // score. Family 8 with scores 1, 3, 2 gives 8 + 1 + 2 + 0 = 11. Tags must be grouped by
        // family, because a family that reappears later would add its bit again.
        if (first || tag->GetFamily() != previousRoot)
        {
            sum += tag->GetFamily();
            runMaximum = 0;
        }
        if (score > runMaximum)
        {
            sum += score - runMaximum;
            runMaximum = score;
        }
        previousRoot = tag->GetFamily();
        first = false;
    }
    return sum;
}

void ctTagScorer::Run(const std::vector<ceEntityPrototype*>& prototypes)
{
    Reset();
    // With no Include tags this is 0, and anything not refused is kept. If the Include tags are
    // themselves refused, the threshold is the largest u32 and nothing can reach it.
    const u32 threshold = ScoreTagSet(m_vpInclude);
    std::vector<std::pair<u32, ceEntityPrototype*>> kept;
    static const oxVector<ctTag*> s_NoTags;
    for (ceEntityPrototype* prototype : prototypes)
    {
        const ctTagContainer* container = prototype->GetTagContainer();
        // A prototype without a container scores as an empty set: 0, or refused as soon as the
        // search has an Include tag.
        const u32 score = ScoreTagSet(container ? container->GetTags() : s_NoTags);
        if (score != E_SCORE_REFUSED && score >= threshold)
            kept.emplace_back(score, prototype);
    }
    // Stable, so prototypes with equal scores stay in the order they were passed in.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    oxVector<ceEntityPrototype*>& results = m_rSearch.GetResults();
    results.clear();
    for (const auto& entry : kept)
        results.push_back(entry.second);
}
