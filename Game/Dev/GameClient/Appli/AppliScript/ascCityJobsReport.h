#pragma once
// The commute report of CitizenMgr:GetJobsStats: the smallest and largest travel time
// (minutes) and path step count over the commutes measured, and for each a ten-bucket
// histogram over a tenth of the largest value (single-precision widths; the largest
// value itself falls into the last bucket).
#include <cfloat>

#include "LuaPlus.h"
#include "oxTypes.h"
#include "oxVector.h"

class ascCityJobsReport
{
public:
    static constexpr u32 kBuckets = 10;

    // One commute: its travel time in clock units (seconds; kept in minutes) and steps.
    // A time that is no finite number, FLT_MAX (an unreachable leg) or below 0 is not
    // measured: false.
    bool Add(f32 travelTime, u32 steps);
    // nbPaths, the four extremes (-1 for the largest step count when nothing was
    // measured, -FLT_MAX and FLT_MAX for the times) and the tables JobTravelTime and
    // JobPathSteps, buckets 1 to 10.
    void Write(LuaPlus::LuaObject& table) const;
    u32 GetCount() const { return (u32)m_vTimes.size(); }

private:
    f32 m_fMinTime = -FLT_MAX;
    f32 m_fMaxTime = FLT_MAX;
    u32 m_uMinSteps = 0;
    u32 m_uMaxSteps = 0xFFFFFFFFu;
    oxVector<f32> m_vTimes;
    oxVector<u32> m_vSteps;
};
