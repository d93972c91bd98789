#pragma once
// The city's traffic statistics: every road track classed by how congested its
// busiest lane is (green, yellow, red, black), the counts and shares offered as
// read-only properties and to the script table CITYTRAFFIC.TrafficStats.
// The busiest lanes' (load, capacity) pairs are kept packed between counts and
// packed again only when the traffic graph, its loads or the counted sets change.
#include <utility>
#include <vector>

#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class smtMetaTrack;
class mpProperty;
template <class T>
class mpPropertySet;

class pesTraficStats
{
public:
    // Traffic classes of a track.
    enum : u32
    {
        E_GREEN = 0,
        E_YELLOW = 1,
        E_RED = 2,
        E_BLACK = 3,
    };

    // The level (0 to 100) of a track of load x and capacity k; x is clamped to k.
    // A capacity of 0 or less has no room to fill: level 0.
    static f32 s_ComputeLevel(f32 load, f32 capacity);
    // The class of a level: up to 25 green, 50 yellow, 99 red, above black.
    static u32 s_ClassOf(f32 level);

    // The step "UpdateTraficStats": recounts the transport manager's lines, then
    // publishes to the script table and calls "CITYTRAFFIC:OnUpdateStats()".
    void UpdateTraficStats();
    // The counting part: every field from (load, capacity) pairs. Reset clears the
    // counts and shares, not the packed pairs.
    void Reset();
    void AddTrack(f32 load, f32 capacity);
    // Every track of a line's set, by its busiest lane, read through the track objects.
    void CountTrackSet(const oxVector<smtMetaTrack*>& tracks);
    // Every track of the sets, from the packed pairs (packed first when stale).
    void CountTrackSets(const oxVector<const oxVector<smtMetaTrack*>*>& sets);
    // The busiest lane's (load, capacity) of a track.
    static void s_BusiestLane(const smtMetaTrack& track, f32& load, f32& capacity);
    // How many times the pairs were packed.
    u32 GetPackCount() const { return m_uPackCount; }
    void ComputeShares();
    // Writes the nine values to CITYTRAFFIC.TrafficStats when it is a table, then
    // runs the script function; nothing without a Lua state.
    void PublishToLua() const;

    mpIterator& GetProperties(mpIterator& out);
    mpProperty* GetProperty(const char* path);
    static mpPropertySet<pesTraficStats>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<pesTraficStats>& set);
    static mpPropertySet<pesTraficStats>* ms_pPropertySet;

    u32 m_uTotalCount = 0;
    u32 m_uGreenCount = 0;
    u32 m_uYellowCount = 0;
    u32 m_uRedCount = 0;
    u32 m_uBlackCount = 0;
    f32 m_fGreenPercent = 0.0f;
    f32 m_fYellowPercent = 0.0f;
    f32 m_fRedPercent = 0.0f;
    f32 m_fBlackPercent = 0.0f;

private:
    bool IsPackCurrent(const oxVector<const oxVector<smtMetaTrack*>*>& sets) const;
    void Pack(const oxVector<const oxVector<smtMetaTrack*>*>& sets);

    std::vector<f32> m_vPackedLoads;
    std::vector<f32> m_vPackedCapacities;
    // Each set packed and its size; the graph's generations then (0: never packed).
    std::vector<std::pair<const void*, size_t>> m_vPackedSets;
    u32 m_uPackedGeneration = 0;
    u32 m_uPackedLoadGeneration = 0;
    u32 m_uPackCount = 0;
};
