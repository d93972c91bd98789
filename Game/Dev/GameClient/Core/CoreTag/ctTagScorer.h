#pragma once
// Scores prototypes' tags against a search for one run; each tag is scored once.
#include <vector>

#include "oxTypes.h"
#include "oxVector.h"

class ceEntityPrototype;
class ctTag;
class ctTagSearch;

class ctTagScorer
{
public:
    enum : u32
    {
        E_SCORE_REFUSED = 0xFFFFFFFFu,
    };

    explicit ctTagScorer(ctTagSearch& search);

    // Fills the search's results with the prototypes scoring at least its Include tags.
    void Run(const std::vector<ceEntityPrototype*>& prototypes);
    // Refused (-1) with the "Deprecated" tag, a missing Include tag or an excluded tag.
    u32 ScoreTagSet(const oxVector<ctTag*>& tags);
    u32 ScoreTag(const ctTag* tag);
    // Scores computed (not taken from the memo) since the run began.
    u32 GetComputedCount() const { return m_uComputed; }

private:
    void Reset();

    ctTagSearch& m_rSearch;
    std::vector<u32> m_vScore;
    std::vector<bool> m_vComputed;
    oxVector<ctTag*> m_vpInclude;
    const ctTag* m_pDeprecated = nullptr;
    u32 m_uComputed = 0;
};
