// The layout rules of the foundation manager: which prototype carries each
// segment, which element of it each segment is, and whether a bridge or tunnel
// of a chain is left unfinished.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "scnPsTransportFoundation.h"
#include "scnTransportFoundationManager.h"
#include "stTransportFeedbackManager.h"

namespace
{
constexpr const char* kLayoutModule = "SimConstruction";

// Both ends count as inside; a nan value is never held.
bool Holds(const P2f& range, f32 value) { return range.x <= value && value <= range.y; }

// Height of point j over the ground value given for it; negative when the point lies below.
f32 Clearance(const oxVector<P3f>& points, const oxVector<f32>& heights, u32 j) { return points[j].z - heights[j]; }

// Capacity of a run with p piers, in 64 bits.
s64 Capacity(const scnPsTransportFoundation& f, s64 p)
{
    // There are p - 1 spans between piers, plus the stretches before the first and after the last
    // pier. With no pier there is one stretch, or two when AllowDoubleDeckBefore is set. Main
    // piers number (p - 1) / 2: none for p = 1 or 2, one for 3 or 4. With Deck 2, Pier 1, MainPier
    // 1, three decks between and one before, p = 0 holds 2 segments (no double deck), p = 1 holds
    // 5, p = 2 holds 12 and p = 3 holds 20.
    const s64 deck = f.GetElement(scnETransportFoundation_Deck);
    const s64 q = p >= 1 ? p - 1 : 0;
    const s64 k = (p >= 1 || f.GetAllowDoubleDeckBefore()) ? 2 : 1;
    const s64 u = p >= 1 ? (p - 1) / 2 : 0;
    return q * deck * (s64)f.GetMaxDeckBetweenPier() + k * deck * (s64)f.GetMaxDeckBeforePier() +
           (s64)f.GetElement(scnETransportFoundation_MainPier) * u +
           (s64)f.GetElement(scnETransportFoundation_Pier) * p;
}
} // namespace

namespace
{
struct Candidate
{
    ceEntityPrototype* m_pPrototype;
    const scnPsTransportFoundation* m_pSection;
};

// The first candidate whose range holds the clearance, else the one whose nearer
// range end is closest (the earlier on equal distance).
const Candidate* FindFoundationPrototype(const std::vector<Candidate>& candidates, f32 clearance)
{
    const Candidate* nearest = nullptr;
    f32 best = 0.0f;
    for (const Candidate& candidate : candidates)
    {
        const P2f& range = candidate.m_pSection->GetAltitudeRange();
        if (Holds(range, clearance))
            return &candidate;
        // For ranges (0, 5) and (10, 20), a clearance of 8 is 3 and 2 away, so the second is
        // chosen; 7.5 is 2.5 from both and keeps the first. A list that is not empty always yields
        // a candidate, which take below relies on when it dereferences the result.
        const f32 distance = std::fmin(std::fabs(clearance - range.x), std::fabs(clearance - range.y));
        if (!nearest || distance < best)
        {
            nearest = &candidate;
            best = distance;
        }
    }
    return nearest;
}
} // namespace

void scnTransportFoundationManager::AssignFoundationPrototypes(const oxVector<P3f>& points,
                                                               const oxVector<f32>& heights,
                                                               oxVector<scnTransportFoundationRef>& records) const
{
    const u32 s = (u32)records.size();
    std::vector<Candidate> candidates;
    for (ceEntityPrototype* prototype : m_vFoundationPrototypes)
        if (const scnPsTransportFoundation* section = s_SectionOf(prototype))
            candidates.push_back({prototype, section});
    // Segment i runs from point i to point i + 1, so s records need s + 1 points and heights. With
    // too few, the records stay untouched.
    if (candidates.empty() || points.size() < (size_t)s + 1 || heights.size() < (size_t)s + 1)
        return;
    // Segments by clearance, then by index; an undefined clearance takes part in
    // neither pass.
    std::vector<std::pair<f32, u32>> order;
    order.reserve(s);
    for (u32 i = 0; i < s; ++i)
    {
        // A segment's clearance is the mean of its two ends. The test below is false only for nan,
        // which would also break the ordering std::sort depends on.
        const f32 e = (Clearance(points, heights, i) + Clearance(points, heights, i + 1)) * 0.5f;
        if (e <= 0.0f || e >= 0.0f)
            order.emplace_back(e, i);
    }
    std::sort(order.begin(), order.end());

    // Gives one segment its prototype and spreads it to both sides. Segments that already have one
    // are kept and stop the spread, so the order in which the passes call this decides who wins.
    auto take = [&](const std::pair<f32, u32>& segment) {
        const u32 i = segment.second;
        if (records[i].m_pPrototype)
            return;
        const Candidate* chosen = FindFoundationPrototype(candidates, segment.first);
        const P2f range = chosen->m_pSection->GetAltitudePropagationRange();
        // Each step tests the point farther from the starting segment: j + 1 going forward, k - 1
        // going back. The first point outside the propagation range ends that side. The starting
        // segment itself gets the prototype even if it lies outside every range.
        for (u32 j = i + 1; j < s && !records[j].m_pPrototype && Holds(range, Clearance(points, heights, j + 1)); ++j)
            records[j].m_pPrototype = chosen->m_pPrototype;
        for (u32 k = i; k > 0 && !records[k - 1].m_pPrototype && Holds(range, Clearance(points, heights, k - 1)); --k)
            records[k - 1].m_pPrototype = chosen->m_pPrototype;
        records[i].m_pPrototype = chosen->m_pPrototype;
    };
    // Low pass: the smallest clearance at or below 0 first, a later segment first
    // on equal clearance (each group of equal clearances walked backwards).
    for (size_t g = 0; g < order.size() && order[g].first <= 0.0f;)
    {
        size_t end = g + 1;
        while (end < order.size() && order[end].first == order[g].first)
            ++end;
        // The sort puts equal clearances in rising index order, hence the backward walk. With
        // clearance -4 at segments 1 and 3 and 0 at segment 0, the order is 3, 1, 0.
        for (size_t k = end; k > g; --k)
            take(order[k - 1]);
        g = end;
    }
    // High pass: the largest clearance at or above 0 first, a later segment first.
    for (size_t k = order.size(); k > 0 && order[k - 1].first >= 0.0f; --k)
        take(order[k - 1]);
}

void scnTransportFoundationManager::AssignFoundationElements(const oxVector<P3f>& points, const oxVector<f32>& heights,
                                                             oxVector<scnTransportFoundationRef>& records)
{
    const u32 s = (u32)records.size();
    if (points.size() < (size_t)s + 1 || heights.size() < (size_t)s + 1)
        return;
    for (u32 a = 0; a < s;)
    {
        // Neighbouring segments with the same prototype form one run [a, b), laid out as a single
        // bridge or tunnel. Runs without a prototype are passed over.
        u32 b = a + 1;
        while (b < s && records[b].m_pPrototype == records[a].m_pPrototype)
            ++b;
        if (records[a].m_pPrototype)
            LayoutRun(points, heights, records, a, b, records[a].m_pPrototype);
        a = b;
    }
}

void scnTransportFoundationManager::LayoutRun(const oxVector<P3f>& points, const oxVector<f32>& heights,
                                              oxVector<scnTransportFoundationRef>& records, u32 a, u32 b,
                                              const ceEntityPrototype* prototype)
{
    const scnPsTransportFoundation* f = s_SectionOf(prototype);
    if (!f)
        return;
    const u32 pointCount = (u32)points.size();
    auto elements = [f](u32 t) { return (s64)f->GetElement(t); };
    // Tells whether element t may start at segment s0: each segment it covers needs at least one
    // end inside the appearance range of t. Segments past the end of the run are not tested, and
    // an element of length 0 always fits.
    auto canPlace = [&](s64 s0, u32 t) {
        const P2f range = f->GetAppearanceRange(t);
        for (s64 k = 0; s0 + k < (s64)b && k < elements(t); ++k)
        {
            const u32 at = (u32)(s0 + k);
            if (Holds(range, Clearance(points, heights, at)) || Holds(range, Clearance(points, heights, at + 1)))
                continue;
            s64 neighbour = -1;
            // The outermost segment gets one more chance: the last of End may use the point after
            // its far end, the first of Begin the point before its near end. These points may
            // belong to a neighbouring run.
            if (t == scnETransportFoundation_End && k + 1 == elements(t) && at + 2 < pointCount)
                neighbour = at + 2;
            else if (t == scnETransportFoundation_Begin && k == 0 && at > 0)
                neighbour = at - 1;
            if (neighbour < 0 || !Holds(range, Clearance(points, heights, (u32)neighbour)))
                return false;
        }
        return true;
    };
    u32 cursor = a;
    // Writes one element at the cursor, numbering its segments from 0. An element that reaches the
    // end of the run is cut off there, so records of the next run are not touched.
    auto place = [&](u32 t) {
        for (s64 k = 0; k < elements(t) && cursor < b; ++k, ++cursor)
        {
            records[cursor].m_uIndex = (u32)k;
            records[cursor].m_eKind = t;
        }
    };
    auto placeMany = [&](u32 t, s64 times) {
        for (s64 i = 0; i < times && cursor < b; ++i)
            place(t);
    };

    const s64 n = (s64)b - a;
    const s64 eBegin = elements(scnETransportFoundation_Begin);
    const s64 eEnd = elements(scnETransportFoundation_End);
    const bool hasBegin = canPlace(a, scnETransportFoundation_Begin);
    // A run shorter than End takes it without a test; this also keeps b - eEnd from falling before
    // the run's start.
    const bool hasEnd = n < eEnd || canPlace((s64)b - eEnd, scnETransportFoundation_End);
    // Segments left for decks and piers. It can be negative: with 3 segments, Begin 2 and End 2, m
    // is -1, the middle is skipped, and the records become Begin 0, Begin 1, End 0.
    const s64 m = n - (hasBegin ? eBegin : 0) - (hasEnd ? eEnd : 0);
    if (hasBegin)
        place(scnETransportFoundation_Begin);
    if (m > 0)
    {
        // The smallest pier count whose capacity holds m; the search stops when p
        // passes m or two more piers add nothing.
        s64 p = 0;
        bool found = false;
        for (; p <= m; ++p)
        {
            if (m <= Capacity(*f, p))
            {
                found = true;
                break;
            }
            // Looks two piers ahead because a main pier joins only at every second pier, so a
            // single step can add nothing although the next one does.
            if (Capacity(*f, p + 2) <= Capacity(*f, p))
                break;
        }
        const s64 deck = elements(scnETransportFoundation_Deck);
        if (!found)
        {
            // The set remembers the prototypes already reported, so each one is logged once, not
            // at every layout.
            if (m_NoLayoutReported.insert(prototype).second)
                OX_ERROR(kLayoutModule, "Foundation <%s>: its element counts give no layout for %lld segments",
                         prototype->GetFilename().c_str(), (long long)m);
            // The middle keeps its fresh records; the End goes to the run's end.
            const s64 endAt = (s64)b - (hasEnd ? eEnd : 0);
            // The max keeps the cursor from moving back over a Begin already placed.
            cursor = (u32)std::max<s64>(cursor, endAt);
        }
        else
        {
            const s64 u = p >= 1 ? (p - 1) / 2 : 0;
            const s64 piers =
                elements(scnETransportFoundation_MainPier) * u + elements(scnETransportFoundation_Pier) * p;
            // No decks when the piers alone fill the middle; the test for deck == 0 guards the
            // division.
            const s64 decks = (piers >= m || deck == 0) ? 0 : (m - piers) / deck;
            if (p == 0)
                placeMany(scnETransportFoundation_Deck, decks);
            else
            {
                s64 left = decks;
                s64 spans = p + 1;
                for (s64 j = 0; j < p; ++j)
                {
                    // Shares the remaining decks over the remaining spans. Rounding down moves the
                    // surplus towards the end: 7 decks over 3 spans give 2, 2, 3.
                    const s64 w = left / spans;
                    if (j == 0 || j % 2 == 1)
                        placeMany(scnETransportFoundation_Deck, w);
                    else
                    {
                        // From the third pier on, every second span carries a main pier in its
                        // middle: w = 3 gives 1 deck, the main pier, 2 decks. Three piers give
                        // deck, pier, deck, pier, deck, main pier, deck, pier, deck. This has to
                        // match the (p - 1) / 2 used for the count.
                        placeMany(scnETransportFoundation_Deck, w / 2);
                        place(scnETransportFoundation_MainPier);
                        placeMany(scnETransportFoundation_Deck, w - w / 2);
                    }
                    place(scnETransportFoundation_Pier);
                    left -= w;
                    spans -= 1;
                }
                placeMany(scnETransportFoundation_Deck, left);
            }
        }
    }
    if (hasEnd)
        place(scnETransportFoundation_End);
}

void scnTransportFoundationManager::Post(scnEFeedbackStandardInfo value, const P3f& at) const
{
    // A set callback replaces the feedback manager. With neither of them, the message is dropped.
    if (m_fnPost)
    {
        m_fnPost(value, at);
        return;
    }
    if (stTransportFeedbackManager* feedbacks = stTransportFeedbackManager::s_FindInstance())
        feedbacks->AddFeedback(value, nullptr, at);
}

void scnTransportFoundationManager::CheckChainFoundations(scnEFeedbackStandardInfo& value, bool quiet)
{
    s32 severity = 0;
    const u32 s = (u32)m_vChainFoundations.size();
    // A run [a, b) posts at points a and b, so s + 1 points are needed. With fewer, nothing is
    // posted but the severity still counts.
    const bool pointsFit = m_vChainPoints.size() >= (size_t)s + 1;
    for (u32 a = 0; a < s;)
    {
        u32 b = a + 1;
        while (b < s && m_vChainFoundations[b].m_pPrototype == m_vChainFoundations[a].m_pPrototype)
            ++b;
        const scnPsTransportFoundation* f = s_SectionOf(m_vChainFoundations[a].m_pPrototype);
        if (f)
        {
            u32 nBegin = 0;
            u32 nEnd = 0;
            for (u32 i = a; i < b; ++i)
            {
                nBegin += m_vChainFoundations[i].m_eKind == scnETransportFoundation_Begin ? 1 : 0;
                nEnd += m_vChainFoundations[i].m_eKind == scnETransportFoundation_End ? 1 : 0;
            }
            const u32 eBegin = f->GetElement(scnETransportFoundation_Begin);
            const u32 eEnd = f->GetElement(scnETransportFoundation_End);
            const bool tunnel = f->IsUnderground();
            // Severity 2 outranks 1: a chain with both an unfinished tunnel and an unfinished
            // bridge reports the bridge.
            const s32 runSeverity = tunnel ? 1 : 2;
            scnEFeedbackStandardInfo runValue = tunnel ? scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDTUNNEL
                                                       : scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDFOUNDATION;
            // One complete end with the other wholly absent. With Begin 2 and End 2, counts of 2
            // and 0 pass when the prototype allows it; 2 and 1 do not.
            const bool lone = (nBegin == eBegin && nEnd == 0) || (nEnd == eEnd && nBegin == 0);
            if (!(f->GetAllowBeginOnlyBridge() && lone))
            {
                // The counts are segments, not elements, so an end cut short by the run also
                // counts as missing. A run lacking both ends posts twice, once at each end point.
                if (nBegin != eBegin)
                {
                    if (!quiet && pointsFit)
                        Post(runValue, m_vChainPoints[a]);
                    severity = std::max(severity, runSeverity);
                }
                if (nEnd != eEnd)
                {
                    if (!quiet && pointsFit)
                        Post(runValue, m_vChainPoints[b]);
                    severity = std::max(severity, runSeverity);
                }
            }
        }
        a = b;
    }
    // An empty chain ends here as NONE. Otherwise quiet gives the warning form of the value and
    // posts nothing, while a normal call gives the error form.
    if (severity == 0)
        value = scnEFeedbackStandardInfo_NONE;
    else if (severity == 1)
        value = quiet ? scnEFeedbackStandardInfo_WARNING_ROAD_UNFINISHEDTUNNEL
                      : scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDTUNNEL;
    else
        value = quiet ? scnEFeedbackStandardInfo_WARNING_ROAD_UNFINISHEDFOUNDATION
                      : scnEFeedbackStandardInfo_ERROR_ROAD_UNFINISHEDFOUNDATION;
}
