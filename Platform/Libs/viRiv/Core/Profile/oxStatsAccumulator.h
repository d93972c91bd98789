#pragma once
// Named statistics: float samples collected per name, written as their sums.
//
//   oxStatsAccumulator::s_GetInstance()->Add("FrameMs", 16.6f);
//   oxStatsAccumulator::s_GetInstance()->Dump("bench/stats.txt");   // "FrameMs;16.600;"
#include "oxCriticalSection.h"
#include "oxGlobals.h"
#include "oxStringMap.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxStatsAccumulator : public oxGlobalObject
{
public:
    typedef oxVector<f32> Samples;

    oxStatsAccumulator();
    ~oxStatsAccumulator() override;

    // The process-wide accumulator, created and registered with oxGlobals on first use.
    static oxStatsAccumulator* s_GetInstance();

    void Clear();
    void Add(const oxString& name, f32 value);
    void AddMany(const oxString& name, const Samples& values);
    // One line per statistic, "name;sum;" with the sum as "%0.3f", into a text file of the
    // local application-data folder, replacing it. False when it cannot be written.
    bool Dump(const oxString& path);

    const Samples* GetSamples(const oxString& name) const; // null when unknown
    u32 GetCount() const;

private:
    mutable oxCriticalSection m_Lock;
    oxStringHashMapOf<Samples> m_Stats;
};

// value (widened to double) formatted with format; the text is cut at 63 characters.
void FormatFloat(oxString& out, f32 value, const char* format);
