/*
 * Exposes a tourist day's values as read-only properties, works out its satisfaction on demand and
 * reads or writes it as one versioned chunk. The satisfaction is kept in m_fDaySatisfaction, which
 * is also a property and a saved field, so a positive value loaded from a chunk is returned
 * without looking at the activities. Activities added after a positive result do not change it.
 */
#include "stoDayHoliday.h"

#include <cmath>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "stoRecordChunk.h"

MP_IMPLEMENT_PROPERTY_SET(stoDayHoliday)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoDayHoliday, GetProperties)

void stoDayHoliday::s_FillPropertySet(mpPropertySet<stoDayHoliday>& set)
{
    set.AddVariable("DayNumber", &stoDayHoliday::m_uDayNumber, mpEFlag_READONLY);
    set.AddVariable("MoneySpent", &stoDayHoliday::m_dMoneySpent, mpEFlag_READONLY);
    set.AddVariable("MaxMoneyToSpend", &stoDayHoliday::m_dMaxMoneyToSpend, mpEFlag_READONLY);
    set.AddVariable("DaySatisfaction", &stoDayHoliday::m_fDaySatisfaction, mpEFlag_READONLY);
    set.AddVariable("NbActivity", &stoDayHoliday::GetNbActivity, &stoDayHoliday::IgnoreNbActivity, mpEFlag_READONLY);
}

stoDayHoliday::stoDayHoliday() { m_vActivities.reserve(8); }

f32 stoDayHoliday::GetDaySatisfaction()
{
    if (m_fDaySatisfaction > 0.0f)
        return m_fDaySatisfaction;
    // A cached value below 0 or not a number (none is ever computed) is computed again.
    bool repaired = m_fDaySatisfaction != 0.0f;
    // Cleared first because the member itself accumulates the sum below. With no activities it
    // stays 0, and a repaired value goes unreported.
    m_fDaySatisfaction = 0.0f;
    const u32 count = GetNbActivity();
    if (count == 0)
        return 0.0f;
    for (const stoActivity& activity : m_vActivities)
    {
        const f32 gauge = activity.m_Satisfaction.m_fGlobalActivity;
        if (std::isfinite(gauge))
            m_fDaySatisfaction += gauge;
        else
            repaired = true;
    }
    m_fDaySatisfaction *= 0.125f;
    // The bonus jumps in at four activities with a factor of 1.5. Five gauges of 80 give 400 / 8 =
    // 50, times 1.625 = 81.25; eight would give 160, capped to 100.
    if (count > 3)
    {
        m_fDaySatisfaction *= (f32)count * 0.125f + 1.0f;
        if (m_fDaySatisfaction > 100.0f)
            m_fDaySatisfaction = 100.0f;
    }
    // Written as a negated test so that a NaN is caught along with negative sums.
    if (!(m_fDaySatisfaction >= 0.0f))
    {
        m_fDaySatisfaction = 0.0f;
        repaired = true;
    }
    if (repaired && !m_bReportedBadGauge)
    {
        m_bReportedBadGauge = true;
        OX_ERROR(kstoRecordModule,
                 "stoDayHoliday::GetDaySatisfaction: day %llu has gauges that are not finite or below 0, "
                 "counted as 0",
                 (unsigned long long)m_uDayNumber);
    }
    return m_fDaySatisfaction;
}

bool stoDayHoliday::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoDayHoliday::Serialize");
    // Pointers read into the activities are fixed up in place later.
    io.Entries(m_vActivities, stoActivity::E_LEAST_CHUNK_BYTES, "activities", stoChunkIO::ListDamage::E_EMPTY,
               "holds a damaged activity", [&](stoActivity& activity) { return activity.Serialize(stream); });
    stoFieldBlock fields;
    fields.Add(m_uDayNumber).F64(m_dMoneySpent, 0.0);
    // The order of these additions is the chunk's field order. An older chunk leaves the members
    // it lacks untouched here.
    if (io.GetVersion() >= 1)
        fields.F32(m_fDaySatisfaction, 0.0f);
    if (io.GetVersion() >= 2)
        fields.F64(m_dMaxMoneyToSpend, 0.0);
    fields.Transfer(io);
    return io.IsOk();
}
