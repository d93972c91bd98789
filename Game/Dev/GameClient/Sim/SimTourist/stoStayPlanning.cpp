/*
 * Publishes the days of a holiday as numbered property views and saves them as a list of nested
 * chunks. The views are set up once for the class, for a fixed number of days, and each looks up
 * its day in the owner at the time of access. While the days are serialized, a global holds the
 * save archive, because a day's Serialize receives only the stream.
 */
#include "stoStayPlanning.h"

#include <cstdio>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "stoRecordChunk.h"

namespace
{
// Day index of a day view: the day while it exists, else none.
class stoPlanningDayAccess : public mpAggregationAccessMethod<stoStayPlanning, stoDayHoliday>
{
public:
    explicit stoPlanningDayAccess(u32 index) : m_uIndex(index) {}
    stoDayHoliday* GetMember(stoStayPlanning* owner) const override
    {
        // The index is tested on every access, so a view registered for a day not yet reached
        // gives null until that day exists.
        return owner && m_uIndex < owner->GetNbDaysPassed() ? &owner->m_vDays[m_uIndex] : nullptr;
    }

private:
    u32 m_uIndex;
};

// Sets the day archive for its lifetime, puts the earlier one back on every exit.
class stoDayHolidaySaveScope
{
public:
    explicit stoDayHolidaySaveScope(cbSave* save) : m_pPrevious(g_pstoDayHolidaySave) { g_pstoDayHolidaySave = save; }
    // Restoring the earlier archive, rather than null, keeps an enclosing scope working.
    ~stoDayHolidaySaveScope() { g_pstoDayHolidaySave = m_pPrevious; }
    stoDayHolidaySaveScope(const stoDayHolidaySaveScope&) = delete;
    stoDayHolidaySaveScope& operator=(const stoDayHolidaySaveScope&) = delete;

private:
    cbSave* m_pPrevious;
};
} // namespace

MP_IMPLEMENT_PROPERTY_SET(stoStayPlanning)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoStayPlanning, GetProperties)

void stoStayPlanning::s_FillPropertySet(mpPropertySet<stoStayPlanning>& set)
{
    set.AddVariable("NbDaysPassed", &stoStayPlanning::GetNbDaysPassed, &stoStayPlanning::IgnoreNbDaysPassed,
                    mpEFlag_READONLY);
    mpPropertySet<stoDayHoliday>* days = stoDayHoliday::s_GetPropertySet();
    for (u32 i = 0; i < E_MAX_DAY_VIEWS; ++i)
    {
        char path[16];
        // Names count from 1 and the index from 0: i = 0 becomes "Day01" and shows m_vDays[0].
        std::snprintf(path, sizeof(path), "Day%02u", i + 1);
        set.Aggregate(days, mpMakeAccessMethod<stoPlanningDayAccess>(i), path);
    }
}

stoStayPlanning::stoStayPlanning() { m_vDays.reserve(E_MAX_DAY_VIEWS); }

bool stoStayPlanning::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoStayPlanning::Serialize");
    // The scope must be open before Entries calls the first day's Serialize.
    stoDayHolidaySaveScope scope(save);
    // Pointers read into the days' activities are fixed up in place later.
    io.Entries(m_vDays, stoDayHoliday::E_LEAST_CHUNK_BYTES, "days", stoChunkIO::ListDamage::E_EMPTY,
               "holds a damaged day", [&](stoDayHoliday& day) { return day.Serialize(stream); });
    return io.IsOk();
}
