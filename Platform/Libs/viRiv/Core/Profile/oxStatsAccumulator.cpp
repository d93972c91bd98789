/*
 * Collects float samples per name and writes one summed line per name to a text file. Add and
 * AddMany append to a map that Dump, GetSamples, GetCount and Clear also use, all under the
 * object's lock. A separate static lock guards the process-wide pointer, which s_GetInstance sets
 * and the destructor resets.
 */
#include "oxStatsAccumulator.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
std::mutex s_InstanceLock;
oxStatsAccumulator* s_pStatsAccumulatorInstance = nullptr;
} // namespace

void FormatFloat(oxString& out, f32 value, const char* format)
{
    char text[64];
    // A null format or a formatting error gives an empty string, since text would otherwise hold
    // no valid characters.
    if (!format || snprintf(text, sizeof(text), format, (double)value) < 0)
        text[0] = 0;
    out = text;
}

oxStatsAccumulator::oxStatsAccumulator() = default;

oxStatsAccumulator::~oxStatsAccumulator()
{
    std::lock_guard<std::mutex> guard(s_InstanceLock);
    // Only the shared instance resets the pointer; destroying a separately built accumulator
    // leaves it alone.
    if (s_pStatsAccumulatorInstance == this)
        s_pStatsAccumulatorInstance = nullptr;
}

oxStatsAccumulator* oxStatsAccumulator::s_GetInstance()
{
    oxStatsAccumulator* created;
    {
        std::lock_guard<std::mutex> guard(s_InstanceLock);
        if (s_pStatsAccumulatorInstance)
            return s_pStatsAccumulatorInstance;
        // If this yields null the pointer stays null, and the next call tries again.
        created = OX_NEW(0) oxStatsAccumulator();
        s_pStatsAccumulatorInstance = created;
    }
    // Outside the lock: the registry may destroy objects, ours included, if the core is closing.
    if (created)
        oxGlobals::Register(created);
    return created;
}

void oxStatsAccumulator::Clear()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    m_Stats.clear();
}

void oxStatsAccumulator::Add(const oxString& name, f32 value)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    m_Stats[name].push_back(value);
}

void oxStatsAccumulator::AddMany(const oxString& name, const Samples& values)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // The entry is created even for an empty list, so such a name counts in GetCount and dumps as
    // "name;0.000;".
    Samples& samples = m_Stats[name];
    samples.insert(samples.end(), values.begin(), values.end());
}

bool oxStatsAccumulator::Dump(const oxString& path)
{
    // The whole text is built under the lock and written after its release, so slow file access
    // does not hold up Add.
    oxString text;
    {
        OX_CRITICAL_SECTION_SCOPE(m_Lock);
        for (const auto& stat : m_Stats)
        {
            f32 sum = 0.0f;
            for (f32 sample : stat.second)
                sum += sample;
            oxString number;
            FormatFloat(number, sum, "%0.3f");
            text += stat.first;
            text += ";";
            text += number;
            text += ";\n";
        }
    }
    oxFile file;
    if (!file.Open(path, oxString("wt"), oxFile::E_LOCAL_APPDATA))
    {
        OX_ERROR("CORE", "oxStatsAccumulator::Dump: can't write %s", path.c_str());
        return false;
    }
    const u32 length = text.GetLength();
    const bool written = length == 0 || file.Write(text.c_str(), 1, length) == length;
    const bool closed = file.Close(!written);
    if (!written || !closed)
        OX_ERROR("CORE", "oxStatsAccumulator::Dump: can't write %s", path.c_str());
    return written && closed;
}

// The lock covers the lookup only. The result points into the map: Clear ends its life, and a
// later Add to the same name changes the samples behind it.
const oxStatsAccumulator::Samples* oxStatsAccumulator::GetSamples(const oxString& name) const
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    auto found = m_Stats.find(name);
    return found == m_Stats.end() ? nullptr : &found->second;
}

u32 oxStatsAccumulator::GetCount() const
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return (u32)m_Stats.size();
}
