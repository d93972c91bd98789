#pragma once
// The days of a tourist's stay, one per day passed, day 1 first.
#include "oxTypes.h"
#include "oxVector.h"
#include "stoDayHoliday.h"

class cbSave;
class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

class stoStayPlanning
{
public:
    static constexpr u16 E_CHUNK_VERSION = 0;
    static constexpr u32 E_MAX_DAY_VIEWS = 30;

    stoStayPlanning();
    stoStayPlanning(const stoStayPlanning&) = default;
    stoStayPlanning& operator=(const stoStayPlanning&) = default;
    virtual ~stoStayPlanning() = default;

    // "NbDaysPassed" and the day views "Day01" to "Day30" (each while its day
    // exists), all READONLY.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // One chunk: the day count, then each day's chunk. g_pstoDayHolidaySave is the
    // given save while the days are serialised, and its earlier value again after.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);

    static mpPropertySet<stoStayPlanning>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoStayPlanning>& set);
    static mpPropertySet<stoStayPlanning>* ms_pPropertySet;

    u32 GetNbDaysPassed() const { return (u32)m_vDays.size(); }
    void IgnoreNbDaysPassed(u32) {}

    oxVector<stoDayHoliday> m_vDays;
};
