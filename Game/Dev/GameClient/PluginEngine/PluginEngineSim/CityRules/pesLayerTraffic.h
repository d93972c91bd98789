#pragma once
// The road traffic the layer rules read: the road tracks (metatracks of the
// track manager's line connectors), each lane's section range and load, the
// level of a lane, and the traffic term of the air and noise layers.
#include <functional>

#include "oxTypes.h"

class slaLayerArray;
class slaLayerTransport;
class smtMetaLane;
class smtMetaTrack;
class stCoTransportLine;

namespace pesLayerTraffic
{
// Vehicles on a lane and the lane's capacity.
struct LaneLoad
{
    f32 m_fVehicles = 0.0f;
    f32 m_fCapacity = 1.0f;
};

// Every metatrack of every line connector in the track manager's list, with its line.
void ForEachRoadTrack(const std::function<void(stCoTransportLine& line, const smtMetaTrack& track)>& visit);
// The lane's first and last section within the line's count; false for a lane
// without prototypes or a range outside the line.
bool GetLaneSections(const smtMetaTrack& track, const smtMetaLane& lane, u32 sectionCount, u32& first, u32& last);
// The lane's vehicle count and capacity (its parameters' capacity times its
// capacity factor); a lane without prototypes counts 0 vehicles for capacity 1.
LaneLoad GetLaneLoad(const smtMetaLane& lane);
// The load of the lane with the highest ratio of vehicles to capacity (0 for 1
// without lanes).
LaneLoad GetBusiestLoad(const smtMetaTrack& track);
// The level 0 to 100 of a load; a capacity of 0 counts as level 0.
f32 ComputeLevel(const LaneLoad& load);
// Adds, at the cell of every section's midpoint, factor times the vehicles of the
// lanes of each road track that cover the section.
void AddRoadTraffic(slaLayerArray& layer, f32 factor);
// Writes the level of every road section and junction into the slot of the
// traffic layer: every line's sections reset, then raised to the level of each
// lane of its road tracks over them; each junction reset and raised to its
// busiest lane's level.
void WriteTrafficLevels(slaLayerTransport& layer, s32 slot);
} // namespace pesLayerTraffic
