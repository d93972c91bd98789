#pragma once
// One day of a tourist's holiday: its number, the money spent against the day's
// budget, the activities booked that day and the day's satisfaction.
#include "oxTypes.h"
#include "oxVector.h"
#include "stoActivity.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

class stoDayHoliday
{
public:
    static constexpr u16 E_CHUNK_VERSION = 2;
    // The fewest bytes a day chunk of any version can hold.
    static constexpr u32 E_LEAST_CHUNK_BYTES = 1 + 4 + 8 + 8;

    stoDayHoliday();
    stoDayHoliday(const stoDayHoliday&) = default;
    stoDayHoliday& operator=(const stoDayHoliday&) = default;
    virtual ~stoDayHoliday() = default;

    // "DayNumber", "MoneySpent", "MaxMoneyToSpend", "DaySatisfaction", "NbActivity",
    // all READONLY.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // One chunk: the activity list, DayNumber, MoneySpent, DaySatisfaction from version
    // 1, MaxMoneyToSpend from version 2. False for a damaged chunk or list.
    virtual bool Serialize(oxStreamIO& stream);

    static mpPropertySet<stoDayHoliday>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoDayHoliday>& set);
    static mpPropertySet<stoDayHoliday>* ms_pPropertySet;

    u32 GetNbActivity() const { return (u32)m_vActivities.size(); }
    void IgnoreNbActivity(u32) {}
    // Computed once (a result of 0 is computed again): an eighth of the activities'
    // GlobalActivity sum, raised by an eighth per activity from four on and capped
    // at 100. A gauge that is not finite counts 0 and the result is never below 0; a
    // cached value below 0 is computed again.
    f32 GetDaySatisfaction();

    u64 m_uDayNumber = 0;
    f64 m_dMoneySpent = 0.0;
    f64 m_dMaxMoneyToSpend = 0.0;
    f32 m_fDaySatisfaction = 0.0f;
    oxVector<stoActivity> m_vActivities;

private:
    bool m_bReportedBadGauge = false;
};
