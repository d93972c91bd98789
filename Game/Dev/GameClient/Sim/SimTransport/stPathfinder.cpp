#include "stPathfinder.h"

#include <cfloat>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "smtJunctionSlot.h"
#include "smtMetaLane.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "strJunctionTraffic.h"
#include "stCompressedPathNode.h"
#include "stPathNode2.h"
#include "strTrackManager.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(stPathfinder, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(stPathfinder)

bool stPFSearchParams::IsVehicleAllowed(u32 vehicleType) const
{
    if (m_vuAllowedVehicles.empty())
        return true;
    for (u32 allowed : m_vuAllowedVehicles)
        if ((allowed & 0xFFFFu) == (vehicleType & 0xFFFFu))
            return true;
    return false;
}

u32 stPathfinder::s_uLastStamp = 0;

stPathfinder::stPathfinder()
{
    m_sName = s_szInstanceName;
    m_vOpen.reserve(256);
    smtMetaTrack::SetPathfinder(this);
}

const oxVector<stPathNode2>& stPathfinder::s_GetEmptyNodes()
{
    static const oxVector<stPathNode2> empty;
    return empty;
}

oxVector<stPathNode2>& stPathfinder::GetScratchNodes()
{
    if (!m_pScratchNodes)
        m_pScratchNodes = new oxVector<stPathNode2>();
    return *m_pScratchNodes;
}

stPathfinder::~stPathfinder()
{
    delete m_pScratchNodes;
    ReleaseMessengerLink();
    m_StatsTimer.disconnect();
    if (smtMetaTrack::GetPathfinder() == this)
        smtMetaTrack::SetPathfinder(nullptr);
}

u32 stPathfinder::AddSearchPreset(const stPFSearchParams& params)
{
    m_vPresets.push_back(params);
    return (u32)m_vPresets.size() - 1;
}

// ---------------------------------------------------------------- open lists

namespace
{
// Binary min-heap sifts that move a hole instead of swapping. The right child
// is taken only when strictly smaller, and the hole stops at the first child
// that is not smaller than the entry moved: one order of equal keys for the
// open list and the results alike.
template <class Entry, class KeyOf>
void HeapPush(oxVector<Entry>& heap, const Entry& entry, KeyOf keyOf)
{
    heap.push_back(entry);
    Entry* data = heap.data();
    const auto key = keyOf(entry);
    size_t child = heap.size() - 1;
    while (child > 0)
    {
        const size_t parent = (child - 1) / 2;
        if (!(key < keyOf(data[parent])))
            break;
        data[child] = data[parent];
        child = parent;
    }
    data[child] = entry;
}

template <class Entry, class KeyOf>
Entry HeapPop(oxVector<Entry>& heap, KeyOf keyOf)
{
    const Entry top = heap.front();
    const Entry last = heap.back();
    heap.pop_back();
    const size_t count = heap.size();
    if (count == 0)
        return top;
    Entry* data = heap.data();
    const auto key = keyOf(last);
    size_t parent = 0;
    // Where both children exist the smaller is picked without a branch: that
    // choice is the one the processor cannot predict.
    for (;;)
    {
        const size_t left = parent * 2 + 1;
        if (left + 1 >= count)
        {
            if (left < count && keyOf(data[left]) < key)
            {
                data[parent] = data[left];
                parent = left;
            }
            break;
        }
        const auto leftKey = keyOf(data[left]);
        const auto rightKey = keyOf(data[left + 1]);
        const bool right = rightKey < leftKey;
        const size_t best = left + (right ? 1u : 0u);
        const auto bestKey = right ? rightKey : leftKey;
        if (!(bestKey < key))
            break;
        data[parent] = data[best];
        parent = best;
    }
    data[parent] = last;
    return top;
}

// Priority + cost for results; the open list's priorities are all 0, so its
// entries carry the cost alone, as an integer key.
f32 ResultKey(const stPFMetaNode& node) { return node.GetKey(); }
u32 OpenKey(const stPFOpenEntry& entry) { return entry.m_uKey; }

void OpenPush(oxVector<stPFOpenEntry>& heap, const stPFOpenEntry& entry) { HeapPush(heap, entry, OpenKey); }
stPFOpenEntry OpenPop(oxVector<stPFOpenEntry>& heap) { return HeapPop(heap, OpenKey); }
void ResultPush(oxVector<stPFMetaNode>& heap, const stPFMetaNode& node) { HeapPush(heap, node, ResultKey); }
stPFMetaNode ResultPop(oxVector<stPFMetaNode>& heap) { return HeapPop(heap, ResultKey); }
} // namespace

// ---------------------------------------------------------------- seams

namespace
{
// A junction's own rule walks its lanes one after the other, each offer
// waiting for its metatrack, far end, slot and owner in turn: they are asked
// for level by level first, so that the misses overlap. A label observer
// reads the metatracks' owners too. Kept out of interprocedural analysis: a
// function that only prefetches counts as without effect, and its calls go.
__attribute__((noipa)) void PrefetchJunctionOffers(const smtMetaJunction& junction, const smtMetaTrack* arrival,
                                                   bool observed)
{
    const oxVector<smtMetaTrack*>& tracks = junction.GetLanes();
    smtMetaTrack* const* lanes = tracks.data();
    const size_t count = tracks.size();
    auto departs = [&](size_t i) { return lanes[i] && lanes[i] != arrival; };
    auto far = [&](size_t i, u32 end) {
        smtMetaJunction* other = lanes[i]->GetEnd(end);
        return other != &junction ? other : nullptr;
    };
    // The arrival too: the rule reads its owner.
    for (size_t i = 0; i < count; ++i)
        if (lanes[i])
        {
            __builtin_prefetch(lanes[i]);
            // The lane and intermediate lists lie on the metatrack's second line.
            __builtin_prefetch(reinterpret_cast<const char*>(lanes[i]) + 64);
        }
    for (size_t i = 0; i < count; ++i)
        if (departs(i))
        {
            __builtin_prefetch(lanes[i]->GetLanes().data());
            if (observed && lanes[i]->GetOwner())
                __builtin_prefetch(lanes[i]->GetOwner());
            for (u32 end = 0; end < 2; ++end)
                if (const smtMetaJunction* other = far(i, end))
                    __builtin_prefetch(other);
        }
    for (size_t i = 0; i < count; ++i)
        if (departs(i))
            for (u32 end = 0; end < 2; ++end)
                if (const smtMetaJunction* other = far(i, end))
                    __builtin_prefetch(&other->GetSlot());
    for (size_t i = 0; i < count; ++i)
        if (departs(i))
            for (u32 end = 0; end < 2; ++end)
                if (const smtMetaJunction* other = far(i, end))
                    if (const stConnectorBase* owner = other->GetSlot().m_pOwner)
                        owner->PrefetchSearchStamp();
}
} // namespace

void stPathfinder::CollectSourceJunctions(stConnectorBase* connector, oxVector<smtMetaJunction*>& out) const
{
    for (smtMetaJunction* junction : connector->GetMetaJunctions())
        out.push_back(junction);
}

bool stPathfinder::IsEndPoint(stConnectorBase* connector) const { return connector && connector->IsEndPoint(); }

void stPathfinder::ExpandJunction(smtMetaJunction* junction, u16 labelIndex)
{
    const stPFMetaValue* label = junction->GetLabel(labelIndex);
    smtMetaTrack* arrival = label ? label->m_pTrack : nullptr;
    if (junction->GetClassType() != smtMetaJunction::E_CLASS_BASE)
    {
        PrefetchJunctionOffers(*junction, arrival, m_pParams && m_pParams->m_OnLabel);
        junction->Expand(arrival, labelIndex);
        return;
    }
    // The plain junction's rule (every lane but the arrival), walked in place:
    // a search step only stores labels, it never changes the lane lists, and
    // this is the hottest loop of the search.
    // The metatracks lie apart in memory: ask for all of them before the first
    // is walked, so that their misses overlap instead of queueing.
    const oxVector<smtMetaTrack*>& tracks = junction->GetLanes();
    smtMetaTrack* const* lanes = tracks.data();
    const size_t count = tracks.size();
    for (size_t i = 0; i < count; ++i)
        __builtin_prefetch(lanes[i]);
    // Then, one level down, their lane records and far ends.
    for (size_t i = 0; i < count; ++i)
        if (lanes[i] && lanes[i] != arrival)
        {
            __builtin_prefetch(lanes[i]->GetLane(0));
            __builtin_prefetch(lanes[i]->GetEnd(0));
            __builtin_prefetch(lanes[i]->GetEnd(1));
        }
    for (size_t i = 0; i < count; ++i)
        if (lanes[i] && lanes[i] != arrival)
            lanes[i]->ExpandSearch(junction, labelIndex);
}

// ---------------------------------------------------------------- compact graph

namespace
{
// A metatrack leaving a plain junction from one of its ends, toward the other
// end, with the default crossing cost's lane factors of the cached vehicle
// types, asked of the metatrack itself at first use under the present loads.
// The first usable type's factor is kept in the entry, the others in a side
// array, so that two entries share a cache line.
// An entry without the compact flag leaves the crossing to the metatrack.
// The entries of a traffic junction without a metatrack of its own carry the
// owner rule: the index of the junction's first entry whose metatrack has the
// same owner, so that an arrival over one connector skips its other lanes.
struct stPFCompactEdge
{
    smtMetaTrack* m_pTrack;
    smtJunctionSlot* m_pTarget;
    f32 m_fSpan;           // |to - from|
    u32 m_uLoadGeneration; // of the factors asked so far
    f32 m_fFirstFactor;
    u8 m_uFirstVehicle;
    u8 m_uAsked;
    u8 m_uUsable; // carries the vehicle type and has a lane it may take
    bool m_bCompact : 1;
    bool m_bReverse : 1;
    bool m_bOwnerRule : 1;
    u8 m_uOwnerGroup : 5;
};
static_assert(sizeof(stPFCompactEdge) <= 32, "two compact entries per cache line");
constexpr u8 E_NO_FIRST_VEHICLE = 0xFF;
// A traffic junction with more lanes expands itself.
constexpr size_t E_OWNER_GROUPS = 32;

// Shared by every finder, like the labels: records are rebuilt per junction
// when the graph generation moved on, and the array is emptied only between
// expansions.
std::vector<stPFCompactEdge> s_vCompactEdges;
// E_CACHED_VEHICLES factors per entry, grown when a second type is asked.
std::vector<f32> s_vCompactFactors;
u32 s_uCompactGeneration = 0;
u32 s_uExpanding = 0;
// Counts the emptyings of the array: an index names the same entry while it
// holds. Never 0.
u32 s_uCompactEpoch = 1;

void ForgetStaleCompactGraph()
{
    if (s_uExpanding == 0 && s_uCompactGeneration != smtGraphGeneration::Get())
    {
        s_vCompactEdges.clear();
        s_vCompactFactors.clear();
        s_uCompactGeneration = smtGraphGeneration::Get();
        if (++s_uCompactEpoch == 0)
            s_uCompactEpoch = 1;
    }
}

void BuildCompactRecord(smtJunctionSlot& slot)
{
    smtMetaJunction* junction = slot.m_pJunction;
    // Built beside entries of an older generation (the array could not be
    // emptied inside an expansion), the record serves this expansion only.
    slot.m_uGraphGeneration = s_uCompactGeneration == smtGraphGeneration::Get() ? smtGraphGeneration::Get() : 0u;
    const oxVector<smtMetaTrack*>& tracks = junction->GetLanes();
    // A traffic junction of that class alone, without a metatrack of its own:
    // its rule is the plain one with the owner rule added.
    const bool traffic = typeid(*junction) == typeid(strJunctionTraffic) &&
                         !static_cast<const strJunctionTraffic*>(junction)->GetMetaTrack();
    if ((junction->GetClassType() != smtMetaJunction::E_CLASS_BASE && !traffic) ||
        tracks.size() >= (traffic ? E_OWNER_GROUPS : smtJunctionSlot::E_OWN_EXPANSION))
    {
        slot.m_uEdgeCount = smtJunctionSlot::E_OWN_EXPANSION;
        return;
    }
    slot.m_uEdgeBegin = (u32)s_vCompactEdges.size();
    for (smtMetaTrack* track : tracks)
    {
        if (!track)
            continue;
        stPFCompactEdge edge{};
        edge.m_bCompact = false;
        edge.m_bReverse = false;
        edge.m_bOwnerRule = traffic;
        edge.m_uOwnerGroup = 0;
        edge.m_pTrack = track;
        if (traffic)
        {
            const u32 index = (u32)(s_vCompactEdges.size() - slot.m_uEdgeBegin);
            u32 group = index;
            if (const stConnectorBase* owner = track->GetOwner())
                for (u32 j = 0; j < index && group == index; ++j)
                    if (s_vCompactEdges[slot.m_uEdgeBegin + j].m_pTrack->GetOwner() == owner)
                        group = j;
            edge.m_uOwnerGroup = (u8)group;
        }
        smtMetaJunction* const ends[2] = {track->GetEnd(0), track->GetEnd(1)};
        // The crossing is rebuilt from the span and direction alone: a length
        // that is negative or not a number leaves it to the metatrack.
        if (typeid(*track) != typeid(smtMetaTrack) || !track->GetIntermediates().empty() ||
            (ends[0] != junction && ends[1] != junction) || !(track->GetLength() >= 0.0f))
        {
            s_vCompactEdges.push_back(edge);
            continue;
        }
        // Departing from an end: the other end is the only continuation.
        const u32 target = ends[0] == junction ? 1u : 0u;
        if (!ends[target] || ends[target] == junction)
            continue;
        edge.m_bCompact = true;
        edge.m_pTarget = &ends[target]->GetSlot();
        const f32 from = ends[0] == junction ? 0.0f : track->GetLength();
        const f32 to = target == 0 ? 0.0f : track->GetLength();
        edge.m_fSpan = std::fabs(to - from);
        edge.m_bReverse = from > to;
        s_vCompactEdges.push_back(edge);
    }
    const size_t count = s_vCompactEdges.size() - slot.m_uEdgeBegin;
    slot.m_uEdgeCount = count >= smtJunctionSlot::E_OWN_EXPANSION ? smtJunctionSlot::E_OWN_EXPANSION : (u16)count;
}

// Whether the factors an entry keeps were asked under the loads its metatrack
// has now: asked at the present load count, or at an earlier one after which
// no lane of the metatrack changed its count or capacity factor (a change
// elsewhere leaves them as they were). The entry then takes the present
// count. An entry never asked (count 0) keeps nothing.
inline bool CompactFactorsHold(stPFCompactEdge& edge, u32 load)
{
    const u32 asked = edge.m_uLoadGeneration;
    if (asked == load)
        return true;
    if (asked == 0 || asked > load)
        return false;
    for (const smtMetaLane& lane : edge.m_pTrack->GetLanes())
        if (lane.GetLoadStamp() > asked)
            return false;
    edge.m_uLoadGeneration = load;
    return true;
}

// Asks the metatrack for the factor of a cached vehicle type under the
// present loads and keeps the answer in the entry.
__attribute__((noinline)) void AskCompactFactor(u32 entry, u32 vehicle)
{
    stPFCompactEdge& edge = s_vCompactEdges[entry];
    const u32 load = smtGraphGeneration::GetLoad();
    if (edge.m_uLoadGeneration != load)
    {
        edge.m_uLoadGeneration = load;
        edge.m_uAsked = 0;
        edge.m_uUsable = 0;
        edge.m_uFirstVehicle = E_NO_FIRST_VEHICLE;
    }
    const u8 bit = (u8)(1u << vehicle);
    if (!(edge.m_uAsked & bit))
    {
        edge.m_uAsked |= bit;
        f32 asked = FLT_MAX;
        if (edge.m_pTrack->HasLaneForVehicle(vehicle) &&
            edge.m_pTrack->GetBestLaneCost(vehicle, edge.m_bReverse, false, 0xFFFFFFFFu, asked))
        {
            edge.m_uUsable |= bit;
            if (edge.m_uFirstVehicle == E_NO_FIRST_VEHICLE)
            {
                edge.m_uFirstVehicle = (u8)vehicle;
                edge.m_fFirstFactor = asked;
            }
            else
            {
                const size_t needed = ((size_t)entry + 1) * smtMetaLane::E_CACHED_VEHICLES;
                if (s_vCompactFactors.size() < needed)
                    s_vCompactFactors.resize(std::max(needed, s_vCompactFactors.size() * 2));
                s_vCompactFactors[(size_t)entry * smtMetaLane::E_CACHED_VEHICLES + vehicle] = asked;
            }
        }
    }
}

} // namespace

u32 stPathfinder::s_GetCompactEpoch() { return s_uCompactEpoch; }

// The plain junction's expansion over the compact records: the same offers,
// in the same order, as the metatracks' own expansion, with the default
// crossing cost or the search's own.
void stPathfinder::ExpandCompact(const stPFMetaNode& node)
{
    smtJunctionSlot& slot = *node.m_pSlot;
    if (slot.m_uGraphGeneration != smtGraphGeneration::Get())
    {
        ForgetStaleCompactGraph();
        BuildCompactRecord(slot);
    }
    if (slot.m_uEdgeCount == smtJunctionSlot::E_OWN_EXPANSION)
    {
        ExpandJunction(node.m_pJunction, node.m_uIndex);
        return;
    }
    const stPFMetaValue* first = smtMetaJunction::GetLabel(slot, node.m_uIndex);
    if (!first)
        return;
    smtMetaTrack* const arrival = first->m_pTrack;
    const u16 vehicle = first->m_uVehicle;
    // The owner rule: the arrival's entry names the lanes to skip; an arrival
    // outside the record leaves the junction to its own rule.
    u32 arrivalGroup = E_OWNER_GROUPS;
    if (arrival && slot.m_uEdgeCount > 0 && s_vCompactEdges[slot.m_uEdgeBegin].m_bOwnerRule)
    {
        for (u32 k = 0; k < slot.m_uEdgeCount && arrivalGroup == E_OWNER_GROUPS; ++k)
            if (s_vCompactEdges[slot.m_uEdgeBegin + k].m_pTrack == arrival)
                arrivalGroup = s_vCompactEdges[slot.m_uEdgeBegin + k].m_uOwnerGroup;
        if (arrivalGroup == E_OWNER_GROUPS)
        {
            ExpandJunction(node.m_pJunction, node.m_uIndex);
            return;
        }
    }
    const bool continues = first->m_uSubKey == stPFMetaValue::E_NO_ROUTE;
    // The common offer (an empty junction, or one holding a single label of
    // this key, under no observer, waypoint list, loop rule or destination
    // list) is relaxed here with Relax's own sums and stores; every other
    // offer goes through Relax.
    const stPFSearchParams* params = m_pParams;
    const bool direct = params && !params->m_OnLabel && !params->m_pRestoreWaypoints &&
                        !params->m_pDestinationJunctions && !params->m_bAllowLoops && params->IsVehicleAllowed(vehicle);
    const bool cached = vehicle < smtMetaLane::E_CACHED_VEHICLES && !m_bIgnoreSaturation;
    const u8 vehicleBit = cached ? (u8)(1u << vehicle) : 0;
    // With the search's own crossing cost the entries' factors only witness
    // that the metatrack carries the vehicle type.
    const bool ownCost = (bool)m_CrossingCost;
    const u8 askedBit = vehicle < smtMetaLane::E_CACHED_VEHICLES ? (u8)(1u << vehicle) : 0;
    const u32 load = smtGraphGeneration::GetLoad();
    const f32 maxCost = params ? params->m_fMaxCost : FLT_MAX;
    oxVector<stPFOffer>* const offers = params ? params->m_pOffers : nullptr;
    // Accepting a destination changes its limit: read again after Relax.
    f32 timeLimit = GetTimeLimit(vehicle);
    ++s_uExpanding;
    const u32 begin = slot.m_uEdgeBegin;
    const u32 count = slot.m_uEdgeCount;
    // Read again after every call out of this loop: a callback may rebuild
    // records and grow the array.
    const stPFCompactEdge* edges = s_vCompactEdges.data() + begin;
    // Each offer reads its far junction's owner; a label observer reads the
    // junction, each offer's metatrack and far junction too: the records name
    // them, so they are asked for at once.
    const bool observed = params && params->m_OnLabel;
    if (observed)
        __builtin_prefetch(node.m_pJunction);
    for (u32 k = 0; k < count; ++k)
    {
        const stPFCompactEdge& edge = edges[k];
        if (!edge.m_bCompact)
            continue;
        if (const stConnectorBase* owner = edge.m_pTarget->m_pOwner)
            owner->PrefetchSearchStamp();
        if (observed)
        {
            __builtin_prefetch(edge.m_pTarget->m_pJunction);
            // Asked for one pop ahead: the metatrack's owner, one level down.
            if (const stConnectorBase* owner = edge.m_pTrack->GetOwner())
                __builtin_prefetch(owner);
        }
    }
    for (u32 k = 0; k < count; ++k)
    {
        const stPFCompactEdge& edge = edges[k];
        smtMetaTrack* const track = edge.m_pTrack;
        if (track == arrival || (edge.m_bOwnerRule && edge.m_uOwnerGroup == arrivalGroup))
            continue;
        if (!edge.m_bCompact)
        {
            track->ExpandSearch(node.m_pJunction, node.m_uIndex);
            edges = s_vCompactEdges.data() + begin;
            timeLimit = GetTimeLimit(vehicle);
            continue;
        }
        const stPFMetaValue* label = smtMetaJunction::GetLabel(slot, node.m_uIndex);
        if (!label || !continues)
            continue;
        stPFCrossingCost crossing;
        smtJunctionSlot& target = *edge.m_pTarget;
        if (ownCost)
        {
            bool carries = false;
            if (askedBit)
            {
                if (!CompactFactorsHold(s_vCompactEdges[begin + k], load) || !(edge.m_uAsked & askedBit))
                    AskCompactFactor(begin + k, vehicle);
                carries = (edge.m_uUsable & askedBit) != 0;
            }
            if (!carries && !track->HasLaneForVehicle(vehicle))
                continue;
            const f32 from = edge.m_bReverse ? edge.m_fSpan : 0.0f;
            const f32 to = edge.m_bReverse ? 0.0f : edge.m_fSpan;
            const bool crosses = m_CrossingCost(track, from, to, vehicle, true, 0, 0xFFFFFFFFu, crossing);
            edges = s_vCompactEdges.data() + begin;
            timeLimit = GetTimeLimit(vehicle);
            label = smtMetaJunction::GetLabel(slot, node.m_uIndex);
            if (!crosses || !label)
                continue;
        }
        else
        {
            f32 factor = FLT_MAX;
            if (cached)
            {
                // Asking writes into the entry but never grows the array.
                if (!CompactFactorsHold(s_vCompactEdges[begin + k], load) || !(edge.m_uAsked & vehicleBit))
                    AskCompactFactor(begin + k, vehicle);
                if (!(edge.m_uUsable & vehicleBit))
                    continue;
                factor = vehicle == edge.m_uFirstVehicle
                             ? edge.m_fFirstFactor
                             : s_vCompactFactors[(size_t)(begin + k) * smtMetaLane::E_CACHED_VEHICLES + vehicle];
            }
            else if (!track->HasLaneForVehicle(vehicle) ||
                     !track->GetBestLaneCost(vehicle, edge.m_bReverse, m_bIgnoreSaturation, 0xFFFFFFFFu, factor))
                continue;
            crossing.m_fCost = edge.m_fSpan * factor;
            crossing.m_fTime = crossing.m_fCost;
        }
        if (direct)
        {
            const bool current = target.m_uStamp == m_uStamp;
            if (!current || (target.m_uLabelCount == 1 && target.m_FirstLabel.SameKey(vehicle, label->m_uSubKey)))
            {
                f32 cost = label->m_fCost;
                cost += crossing.m_fCost;
                // Most offers reach a junction already labelled as cheaply.
                // A departure is never an arrival, and the owner's test mark
                // is only read after Relax has stamped it: the refusal is
                // seen by no one.
                if (current && target.m_FirstLabel.m_fCost <= cost)
                {
                    ++m_Statistics.m_uCandidates;
                    if (offers)
                        offers->push_back({target.m_pJunction, node.m_pJunction, track, target.m_pOwner, slot.m_pOwner,
                                           cost, label->m_fCost, begin + k, s_uCompactEpoch, false});
                    continue;
                }
                f32 time = label->m_fTime;
                time += crossing.m_fTime;
                if (!(cost > maxCost || time > timeLimit))
                {
                    ++m_Statistics.m_uCandidates;
                    if (stConnectorBase* owner = target.m_pOwner)
                        if (owner->GetSearchStamp() != m_uStamp)
                        {
                            owner->SetSearchStamp(m_uStamp);
                            owner->SetTested(false);
                        }
                    smtMetaJunction::TakeStamp(target, m_uStamp);
                    stPFMetaValue& stored = target.m_FirstLabel;
                    stored = *label;
                    stored.m_fCost = cost;
                    stored.m_fTime = time;
                    stored.m_uPredIndex = node.m_uIndex;
                    stored.m_pPredJunction = node.m_pJunction;
                    stored.m_pTrack = track;
                    target.m_uLabelCount = 1;
                    ++m_Statistics.m_uStored;
                    if (offers)
                        offers->push_back({target.m_pJunction, node.m_pJunction, track, target.m_pOwner, slot.m_pOwner,
                                           cost, label->m_fCost, begin + k, s_uCompactEpoch, true});
                    stPFOpenEntry entry;
                    entry.SetCost(cost);
                    entry.m_uIndex = 0;
                    entry.m_pSlot = &target;
                    OpenPush(m_vOpen, entry);
                    ++m_uOpenPushes;
                    continue;
                }
            }
        }
        stPFMetaValue next = *label;
        next.m_uPredIndex = node.m_uIndex;
        next.m_pPredJunction = node.m_pJunction;
        next.m_pTrack = track;
        Relax(target.m_pJunction, target, next, crossing, false, begin + k);
        edges = s_vCompactEdges.data() + begin;
        timeLimit = GetTimeLimit(vehicle);
    }
    --s_uExpanding;
}

// ---------------------------------------------------------------- search

f32 stPathfinder::GetTimeLimit(u16 vehicle) const
{
    return vehicle < m_vfTimeLimit.size() ? m_vfTimeLimit[vehicle] : (m_pParams ? m_pParams->m_fMaxCost : FLT_MAX);
}

bool stPathfinder::IsOverLimit(const stPFMetaValue& label) const
{
    return label.m_fCost > m_pParams->m_fMaxCost || label.m_fTime > GetTimeLimit(label.m_uVehicle);
}

void stPathfinder::SeedJunction(smtMetaJunction* junction, const stPFMetaValue& start)
{
    if (!junction)
        return;
    for (u32 vehicle : m_pParams->m_vuStartVehicles)
    {
        stPFMetaValue label = start;
        label.m_uVehicle = (u16)(vehicle & 0xFFFFu);
        const u16 index = junction->StoreLabel(m_uStamp, label, true);
        if (index == smtMetaJunction::E_NO_LABEL)
            continue;
        stPFOpenEntry entry;
        entry.SetCost(label.m_fCost);
        entry.m_uIndex = index;
        entry.m_pSlot = &junction->GetSlot();
        OpenPush(m_vOpen, entry);
        ++m_uOpenPushes;
    }
}

bool stPathfinder::Setup(stPFSearchParams& params)
{
    m_pParams = &params;
    m_CrossingCost = params.m_CrossingCost;
    if (!params.HasSource())
    {
        OX_ERROR(s_szInstanceModule, "%s", s_szInvalidParams);
        ++m_Statistics.m_uInvalid;
        m_pParams = nullptr;
        return false;
    }
    m_vOpen.clear();
    m_vResults.clear();
    m_bPlainFinder = typeid(*this) == typeid(stPathfinder);
    // Stamps come from one counter for every finder, so that labels left in
    // the junctions by another finder never pass for this search's.
    m_uStamp = ++s_uLastStamp;
    ForgetStaleCompactGraph();

    stPFMetaValue start;
    start.m_fCost = params.m_fStartCost;
    start.m_fTime = 0.0f;
    start.m_uSubKey = stPFMetaValue::E_NO_ROUTE;
    start.m_uPredIndex = 0;
    start.m_uStep = 0;

    if (!params.m_pSrcJunction && params.m_vpSrcJunctions.empty())
    {
        oxVector<stConnectorBase*> sources = params.m_vpSrcConnectors;
        if (sources.empty())
            sources.push_back(params.m_pSrcConnector);
        oxVector<smtMetaJunction*> junctions;
        for (stConnectorBase* connector : sources)
        {
            if (!connector)
                continue;
            junctions.clear();
            CollectSourceJunctions(connector, junctions);
            for (smtMetaJunction* junction : junctions)
                if (junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
                    SeedJunction(junction, start);
        }
    }
    else if (!params.m_vpSrcJunctions.empty())
    {
        for (smtMetaJunction* junction : params.m_vpSrcJunctions)
            SeedJunction(junction, start);
    }
    else
        SeedJunction(params.m_pSrcJunction, start);

    // The queue of a search that is not cost-ordered holds metatrack
    // positions only: its junction entries are dropped, so such a search
    // expands nothing and fails. Said aloud, since no caller means it.
    if (!params.m_bCostOrdered)
    {
        OX_ERROR(s_szInstanceModule, "%s", s_szNotCostOrdered);
        m_vOpen.clear();
    }

    m_bExact = (params.m_IsDestination || params.m_pDstConnector) && !params.m_bExplore;
    m_pFallbackJunction = nullptr;
    m_uFallbackIndex = 0;
    m_fFallbackCost = params.m_bKeepLowestBest ? FLT_MAX : -FLT_MAX;
    m_pLastPopped = nullptr;
    m_uLastPoppedIndex = 0;

    // One limit per vehicle type; a short list is padded with the cost limit.
    u32 vehicleCount = (u32)params.m_vfMaxTimeByVehicle.size();
    if (strTrackManager* tracks = strTrackManager::s_FindInstance())
        vehicleCount = std::max(vehicleCount, tracks->GetVehicleTypeCount());
    m_vfTimeLimit.assign(vehicleCount, params.m_fMaxCost);
    for (u32 i = 0; i < params.m_vfMaxTimeByVehicle.size(); ++i)
        m_vfTimeLimit[i] = params.m_vfMaxTimeByVehicle[i];
    return true;
}

bool stPathfinder::PopLive(stPFMetaNode& node)
{
    while (!m_vOpen.empty())
    {
        const stPFOpenEntry entry = OpenPop(m_vOpen);
        smtJunctionSlot& slot = *entry.m_pSlot;
        node.m_fPriority = 0.0f;
        node.m_fCost = entry.GetCost();
        node.m_pJunction = slot.m_pJunction;
        node.m_uIndex = entry.m_uIndex;
        node.m_pSlot = entry.m_pSlot;
        ++m_Statistics.m_uPopped;
        m_pLastPopped = node.m_pJunction;
        m_uLastPoppedIndex = node.m_uIndex;
        const stPFMetaValue* label = smtMetaJunction::GetLabel(slot, node.m_uIndex);
        if (label && slot.m_uStamp == m_uStamp && label->m_fCost == node.m_fCost)
        {
            // The top entry is the next expanded (unless a cheaper one is
            // pushed first): its compact records (or else its lane list) are
            // asked for. The slots themselves are not: the band of slots a
            // search works in stays in the caches, and asking for them
            // ahead cost more than it saved.
            const stPFOpenEntry* open = m_vOpen.data();
            const size_t count = m_vOpen.size();
            if (count > 0)
            {
                const smtJunctionSlot& next = *open[0].m_pSlot;
                if (next.m_uGraphGeneration == smtGraphGeneration::Get() &&
                    next.m_uEdgeCount != smtJunctionSlot::E_OWN_EXPANSION && next.m_uEdgeCount > 0 &&
                    next.m_uEdgeBegin < s_vCompactEdges.size())
                {
                    const stPFCompactEdge* edges = s_vCompactEdges.data() + next.m_uEdgeBegin;
                    __builtin_prefetch(edges);
                    // A label observer reads the metatracks: one pop ahead.
                    if (m_pParams && m_pParams->m_OnLabel)
                        for (u32 k = 0; k < next.m_uEdgeCount && next.m_uEdgeBegin + k < s_vCompactEdges.size(); ++k)
                            __builtin_prefetch(edges[k].m_pTrack);
                }
                else if (const smtMetaJunction* junction = next.m_pJunction)
                    __builtin_prefetch(junction->GetLanes().data());
            }
            return true;
        }
        ++m_Statistics.m_uStale;
    }
    return false;
}

void stPathfinder::ExpandOne(const stPFMetaNode& node)
{
    ++m_Statistics.m_uExpanded;
    // The compact walk stands for the virtual expansion steps: a derived
    // finder, or a crossing-cost callback that is told the loop counts, takes
    // the general walk.
    if (m_bPlainFinder && !(m_CrossingCost && m_pParams->m_bAllowLoops))
        ExpandCompact(node);
    else
        ExpandJunction(node.m_pJunction, node.m_uIndex);
    if (m_bExact || !m_vResults.empty())
        return;
    const stPFMetaValue* label = smtMetaJunction::GetLabel(*node.m_pSlot, node.m_uIndex);
    if (!label)
        return;
    const bool better =
        m_pParams->m_bKeepLowestBest ? label->m_fCost < m_fFallbackCost : label->m_fCost > m_fFallbackCost;
    if (better)
    {
        m_pFallbackJunction = node.m_pJunction;
        m_uFallbackIndex = node.m_uIndex;
        m_fFallbackCost = label->m_fCost;
    }
}

bool stPathfinder::Finish()
{
    stPFSearchParams& params = *m_pParams;
    if (!m_bExact && m_pFallbackJunction)
    {
        stPFMetaNode fallback;
        fallback.m_fCost = m_fFallbackCost;
        fallback.m_pJunction = m_pFallbackJunction;
        fallback.m_uIndex = m_uFallbackIndex;
        ResultPush(m_vResults, fallback);
    }
    ++m_Statistics.m_uSearches;
    if (m_vResults.empty())
    {
        ++m_Statistics.m_uFailed;
        m_pParams = nullptr;
        return false;
    }
    m_Statistics.m_uResults += m_vResults.size();
    if (params.m_pResults)
    {
        while (!m_vResults.empty())
        {
            stPFMetaNode result = ResultPop(m_vResults);
            result.m_fPriority = result.m_fCost;
            params.m_pResults->push_back(result);
        }
    }
    else
    {
        const stPFMetaNode first = ResultPop(m_vResults);
        params.m_pDstJunction = first.m_pJunction;
        params.m_uResultIndex = first.m_uIndex;
        params.m_pDstConnector = first.m_pJunction->GetOwner();
        m_vResults.clear();
    }
    m_pParams = nullptr;
    return true;
}

bool stPathfinder::PFSearch(stPFSearchParams& params)
{
    if (m_pParams && m_pParams->m_bIterative)
        return false;
    if (m_pWalkParams)
    {
        OX_ERROR(s_szInstanceModule, "PFSearch: a walk search is running, this search is refused");
        return false;
    }
    if (!Setup(params))
        return false;
    if (params.m_bIterative)
        return true;
    const bool measured = m_Statistics.m_bEnabled;
    const u64 popped = m_Statistics.m_uPopped;
    if (measured)
        m_Statistics.m_uStart = ReadStatsClock();
    stPFMetaNode node;
    while (PopLive(node))
        ExpandOne(node);
    const bool found = Finish();
    if (measured)
    {
        const u64 now = ReadStatsClock();
        const u64 duration = now > m_Statistics.m_uStart ? now - m_Statistics.m_uStart : 0;
        m_Statistics.RecordCall((bool)params.m_IsDestination, !params.m_vpSrcConnectors.empty(),
                                params.m_pRestoreWaypoints != nullptr, !found, (u32)(m_Statistics.m_uPopped - popped),
                                duration);
    }
    return found;
}

bool stPathfinder::DoIterativeStep()
{
    if (!m_pParams || !m_pParams->m_bIterative)
        return false;
    stPFMetaNode node;
    if (PopLive(node))
        ExpandOne(node);
    if (!m_vOpen.empty())
        return true;
    Finish();
    return false;
}

bool stPathfinder::TestTrackMask(u32 mask) const { return m_pParams && (m_pParams->m_uTrackMask & mask) != 0; }

bool stPathfinder::IsOnChain(smtMetaJunction* junction, const stPFMetaValue& label) const
{
    smtMetaJunction* at = label.m_pPredJunction;
    u16 index = label.m_uPredIndex;
    // A chain never holds more steps than labels exist; the bound only
    // guards against a cycle in corrupted links.
    for (u32 guard = 0; at && guard < 1000000u; ++guard)
    {
        const stPFMetaValue* pred = at->GetLabel(index);
        if (!pred)
            return false;
        if (at == junction && pred->SameKey(label.m_uVehicle, label.m_uSubKey))
            return true;
        at = pred->m_pPredJunction;
        index = pred->m_uPredIndex;
    }
    return false;
}

u32 stPathfinder::CountOnChain(smtMetaTrack* track, smtMetaJunction* junction, const stPFMetaValue& label)
{
    if (!m_pParams || !m_pParams->m_bAllowLoops)
        return 0;
    u32 count = 0;
    smtMetaJunction* at = label.m_pPredJunction;
    u16 index = label.m_uPredIndex;
    for (u32 guard = 0; at && guard < 1000000u; ++guard)
    {
        const stPFMetaValue* pred = at->GetLabel(index);
        if (!pred)
            break;
        if (at == junction && pred->m_pTrack == track && pred->SameKey(label.m_uVehicle, label.m_uSubKey))
            ++count;
        at = pred->m_pPredJunction;
        index = pred->m_uPredIndex;
    }
    return count;
}

bool stPathfinder::DefaultCrossingCost(smtMetaTrack* track, f32 from, f32 to, u16 vehicle, u32 laneMask,
                                       stPFCrossingCost& out) const
{
    f32 factor = FLT_MAX;
    if (!track->GetBestLaneCost(vehicle, from > to, m_bIgnoreSaturation, laneMask, factor))
        return false;
    out.m_fCost = std::fabs(to - from) * factor;
    out.m_fTime = out.m_fCost;
    return true;
}

bool stPathfinder::GetCrossingCost(smtMetaTrack* track, f32 from, f32 to, u16 vehicle, bool onLine, u32 loopCount,
                                   u32 laneMask, stPFCrossingCost& out)
{
    if (m_CrossingCost)
        return m_CrossingCost(track, from, to, vehicle, onLine, loopCount, laneMask, out);
    return DefaultCrossingCost(track, from, to, vehicle, laneMask, out);
}

void stPathfinder::AddCandidate(smtMetaJunction* junction, const stPFMetaValue& label, const stPFCrossingCost& crossing,
                                bool arrival)
{
    if (!m_pParams || !junction)
        return;
    Relax(junction, junction->GetSlot(), label, crossing, arrival);
}

void stPathfinder::LogOffer(oxVector<stPFOffer>& offers, smtMetaJunction* junction, const stPFMetaValue& next,
                            bool stored, u32 edge)
{
    smtMetaJunction* from = next.m_pPredJunction;
    const stPFMetaValue* fromLabel = from ? from->GetLabel(next.m_uPredIndex) : nullptr;
    offers.push_back({junction, from, next.m_pTrack, junction ? junction->GetOwner() : nullptr,
                      from ? from->GetOwner() : nullptr, next.m_fCost, fromLabel ? fromLabel->m_fCost : next.m_fCost,
                      edge, edge == stPFOffer::E_NO_EDGE ? 0u : s_uCompactEpoch, stored});
}

void stPathfinder::Relax(smtMetaJunction* junction, smtJunctionSlot& slot, const stPFMetaValue& label,
                         const stPFCrossingCost& crossing, bool arrival, u32 edge)
{
    if (!m_pParams)
        return;
    stPFSearchParams& params = *m_pParams;
    ++m_Statistics.m_uCandidates;
    if (!params.IsVehicleAllowed(label.m_uVehicle))
        return;
    stConnectorBase* owner = slot.m_pOwner;
    if (owner && owner->GetSearchStamp() != m_uStamp)
    {
        owner->SetSearchStamp(m_uStamp);
        owner->SetTested(false);
    }

    u16 step = label.m_uStep;
    if (const oxVector<stCompressedPathNode>* waypoints = params.m_pRestoreWaypoints)
    {
        const u32 count = (u32)waypoints->size();
        if (step >= count)
            return;
        if ((*waypoints)[step].m_pOwner != owner)
        {
            if (step + 1u >= count)
                return;
            const stCompressedPathNode& next = (*waypoints)[step + 1u];
            if (next.m_pOwner != owner && label.m_pTrack)
                return;
            if (next.SameKey(label.m_uVehicle, label.m_uSubKey))
                ++step;
        }
    }

    bool destination = false;
    bool continueThrough = false;
    bool endPointTest = false;
    if (m_bExact)
    {
        if (params.m_pDestinationJunctions)
        {
            if (owner == params.m_pDstConnector)
                for (smtMetaJunction* listed : *params.m_pDestinationJunctions)
                    if (listed == junction)
                    {
                        destination = true;
                        break;
                    }
        }
        else if (!arrival)
        {}
        else if (!params.m_pDstConnector)
        {
            if (!owner || owner->IsTested())
                endPointTest = true;
            else if (params.m_IsDestination && params.m_IsDestination(owner, this, params.m_pContext))
            {
                // Left unmarked: a later arrival here asks again.
                destination = true;
                continueThrough = !IsEndPoint(owner);
            }
            else
            {
                owner->SetTested(true);
                endPointTest = true;
            }
        }
        else if (owner == params.m_pDstConnector)
            destination = true;
        else
            endPointTest = true;
    }
    else if (arrival && params.m_bStopAtEndPoints)
        endPointTest = true;
    if (endPointTest && IsEndPoint(owner))
        return;

    stPFMetaValue next = label;
    next.m_fCost += crossing.m_fCost;
    next.m_fTime += crossing.m_fTime;
    next.m_uStep = step;

    smtMetaJunction::TakeStamp(slot, m_uStamp);
    const u16 found = smtMetaJunction::FindLabelIndex(slot, next.m_uVehicle, next.m_uSubKey);
    stPFMetaValue* existing = found == smtMetaJunction::E_NO_LABEL ? nullptr : smtMetaJunction::GetLabel(slot, found);
    if (existing)
        if (existing->m_fCost <= next.m_fCost)
        {
            if (params.m_OnLabel)
                params.m_OnLabel(junction, next, false);
            if (params.m_pOffers)
                LogOffer(*params.m_pOffers, junction, next, false, edge);
            return;
        }

    const bool over = IsOverLimit(next);
    if (m_bExact && over)
        return;

    // The label found above is the one a replacing store would overwrite:
    // write it in place rather than search the store a second time.
    // Without a label to overwrite both ways store a new one: the chain is
    // only walked when there is one.
    const bool replace = existing && !(params.m_bAllowLoops && IsOnChain(junction, label));
    u16 index = smtMetaJunction::E_NO_LABEL;
    if (replace)
    {
        *existing = next;
        index = found;
    }
    else
        index = smtMetaJunction::StoreLabel(slot, m_uStamp, next, false);
    if (index == smtMetaJunction::E_NO_LABEL)
        return;
    ++m_Statistics.m_uStored;
    if (params.m_OnLabel)
        params.m_OnLabel(junction, next, true);
    if (params.m_pOffers)
        LogOffer(*params.m_pOffers, junction, next, true, edge);

    if (!m_bExact && over)
        destination = true;
    if (destination)
    {
        stPFMetaNode result;
        result.m_fCost = next.m_fCost;
        result.m_pJunction = junction;
        result.m_uIndex = index;
        result.m_pSlot = &slot;
        ResultPush(m_vResults, result);
        if (params.m_AcceptDestination && params.m_AcceptDestination(junction, index, this, params.m_pContext))
        {
            if (next.m_uVehicle >= m_vfTimeLimit.size())
                m_vfTimeLimit.resize(next.m_uVehicle + 1u, params.m_fMaxCost);
            m_vfTimeLimit[next.m_uVehicle] = next.m_fTime;
        }
        if (!continueThrough)
            return;
    }
    stPFOpenEntry entry;
    entry.SetCost(next.m_fCost);
    entry.m_uIndex = index;
    entry.m_pSlot = &slot;
    OpenPush(m_vOpen, entry);
    ++m_uOpenPushes;
}
