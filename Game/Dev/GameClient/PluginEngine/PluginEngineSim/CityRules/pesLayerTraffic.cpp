#include "pesLayerTraffic.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "pesTraficStats.h"
#include "slaLayerArray.h"
#include "slaLayerTransport.h"
#include "slaTransportValues.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
template <class Owner>
Owner* pesTrafficOwner(stConnectorBase* connector, stEConnectorKind kind)
{
    return connector && connector->IsKindOf(kind) ? dynamic_cast<Owner*>(connector->GetOwner()) : nullptr;
}

// The connectors of the track manager; empty without one.
const oxVector<stConnectorBase*>* pesTrafficConnectors()
{
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    return tracks ? &tracks->GetConnectors() : nullptr;
}
} // namespace

namespace pesLayerTraffic
{
void ForEachRoadTrack(const std::function<void(stCoTransportLine& line, const smtMetaTrack& track)>& visit)
{
    const oxVector<stConnectorBase*>* connectors = pesTrafficConnectors();
    if (!connectors)
        return;
    for (stConnectorBase* connector : *connectors)
    {
        stCoTransportLine* line = pesTrafficOwner<stCoTransportLine>(connector, stEConnectorKind_LINE);
        if (!line)
            continue;
        for (const smtMetaTrack* track : connector->GetMetaTracks())
            if (track)
                visit(*line, *track);
    }
}

bool GetLaneSections(const smtMetaTrack& track, const smtMetaLane& lane, u32 sectionCount, u32& first, u32& last)
{
    if (lane.GetEntries().empty() || sectionCount == 0)
        return false;
    first = lane.GetEntries().front().m_uStartSection;
    last = std::min(std::max(track.GetEndSection(0), track.GetEndSection(1)), sectionCount - 1);
    return first <= last;
}

LaneLoad GetLaneLoad(const smtMetaLane& lane)
{
    LaneLoad load;
    if (lane.GetEntries().empty())
        return load;
    load.m_fVehicles = (f32)lane.GetCount();
    const strTrackParams* params = lane.GetParams();
    load.m_fCapacity = params ? (f32)params->GetCapacity() * lane.GetCapacityFactor() : 0.0f;
    return load;
}

LaneLoad GetBusiestLoad(const smtMetaTrack& track)
{
    LaneLoad busiest;
    f32 best = -1.0f;
    for (const smtMetaLane& lane : track.GetLanes())
    {
        const LaneLoad load = GetLaneLoad(lane);
        // A lane without room ranks by its vehicles alone, as full as it gets.
        const f32 ratio = load.m_fCapacity > 0.0f ? load.m_fVehicles / load.m_fCapacity : load.m_fVehicles;
        if (ratio > best)
        {
            best = ratio;
            busiest = load;
        }
    }
    return busiest;
}

f32 ComputeLevel(const LaneLoad& load) { return pesTraficStats::s_ComputeLevel(load.m_fVehicles, load.m_fCapacity); }

void AddRoadTraffic(slaLayerArray& layer, f32 factor)
{
    std::vector<f32> sums;
    ForEachRoadTrack([&](stCoTransportLine& line, const smtMetaTrack& track) {
        const u32 count = line.GetSectionCount();
        sums.assign(count, 0.0f);
        for (const smtMetaLane& lane : track.GetLanes())
        {
            u32 first = 0, last = 0;
            if (GetLaneSections(track, lane, count, first, last))
                for (u32 s = first; s <= last; ++s)
                    sums[s] += (f32)lane.GetCount();
        }
        for (u32 s = 0; s < count; ++s)
        {
            if (sums[s] == 0.0f)
                continue;
            P3f middle;
            line.GetSectionMidpoint(middle, (s32)s, false);
            u32 column = 0, row = 0;
            layer.GetCellAt(middle.x, middle.y, column, row);
            layer.AddValue(column, row, sums[s] * factor);
        }
    });
}

void WriteTrafficLevels(slaLayerTransport& layer, s32 slot)
{
    const oxVector<stConnectorBase*>* connectors = pesTrafficConnectors();
    if (!connectors)
        return;
    // The layer's range, read once for every write below.
    const slaQuantizedRange range(layer.GetRangeMin(), layer.GetRangeMax());
    // The lines and junctions of the connectors, in the connectors' order, found once for the passes.
    thread_local std::vector<std::pair<stCoTransportLine*, stConnectorBase*>> lines;
    thread_local std::vector<std::pair<stCoTransportJunction*, stConnectorBase*>> junctions;
    lines.clear();
    junctions.clear();
    // Whether each line is met through its own line connector alone: then its sections are reset
    // and written in one walk. Otherwise every line is reset first, before any of its road tracks
    // raises it, so that a second connector of the line does not wipe what the first wrote.
    bool ownConnectors = true;
    for (stConnectorBase* connector : *connectors)
        if (stCoTransportLine* line = pesTrafficOwner<stCoTransportLine>(connector, stEConnectorKind_LINE))
        {
            lines.emplace_back(line, connector);
            ownConnectors = ownConnectors && line->GetLineConnector() == connector;
        }
        else if (stCoTransportJunction* junction =
                     pesTrafficOwner<stCoTransportJunction>(connector, stEConnectorKind_JUNCTION))
            junctions.emplace_back(junction, connector);
    if (!ownConnectors)
        for (const auto& [line, connector] : lines)
            for (stTransportSection& section : line->GetSectionsInPlace())
                section.GetLayerValues().SetZero(slot);
    // A section keeps the largest level written to it, so the levels of a connector's lanes are
    // gathered per section first and each section written once with their largest: the value
    // stored is the same (quantising keeps the order of the levels), and the lanes' walks stay
    // in one small array instead of the sections' records.
    thread_local std::vector<f32> largest;
    constexpr f32 kNone = -std::numeric_limits<f32>::infinity();
    for (const auto& [line, connector] : lines)
    {
        const u32 count = line->GetSectionCount();
        largest.assign(count, kNone);
        for (const smtMetaTrack* track : connector->GetMetaTracks())
        {
            if (!track)
                continue;
            for (const smtMetaLane& lane : track->GetLanes())
            {
                u32 first = 0, last = 0;
                if (!GetLaneSections(*track, lane, count, first, last))
                    continue;
                const f32 level = ComputeLevel(GetLaneLoad(lane));
                for (u32 s = first; s <= last; ++s)
                    largest[s] = std::max(largest[s], level);
            }
        }
        const std::span<stTransportSection> sections = line->GetSectionsInPlace();
        for (u32 s = 0; s < count; ++s)
        {
            slaTransportValues& values = sections[s].GetLayerValues();
            if (ownConnectors)
                values.SetZero(slot);
            if (largest[s] > kNone)
                values.WriteIfLarger(range, slot, largest[s]);
        }
    }
    for (const auto& [junction, connector] : junctions)
    {
        LaneLoad busiest{0.0f, 1.0f};
        f32 best = -1.0f;
        for (const smtMetaTrack* track : connector->GetMetaTracks())
        {
            if (!track)
                continue;
            const LaneLoad load = GetBusiestLoad(*track);
            const f32 level = ComputeLevel(load);
            if (level > best)
            {
                best = level;
                busiest = load;
            }
        }
        slaTransportValues& values = junction->GetLayerValues();
        values.SetZero(slot);
        values.WriteIfLarger(range, slot, ComputeLevel(busiest));
    }
}
} // namespace pesLayerTraffic
