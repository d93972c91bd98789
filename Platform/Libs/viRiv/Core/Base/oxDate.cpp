#include "oxDate.h"

#include <ctime>

#include "oxLog.h"
#include "oxStreamIO.h"

oxDate::oxDate(u32 year, u32 month, u32 day, u32 hour, u32 minute, u32 second)
{
    Set(year, month, day, hour, minute, second);
}

oxDate::oxDate(u32 dayNumber, u32 seconds) { SetNumber(dayNumber, seconds); }

void oxDate::Clear() { *this = oxDate(); }

u32 oxDate::DayNumberOf(u32 year, u32 month, u32 day)
{
    const u32 a = (14 - month) / 12;
    const u32 y = year - a;
    return 1461 * (y + 4800) / 4 + 367 * (month + 12 * a - 2) / 12 - 3 * ((y + 4900) / 100) / 4 + day - 2483619;
}

u32 oxDate::Set(u32 _Year, u32 _Month, u32 _Day, u32 hour, u32 minute, u32 second)
{
    if (_Year == 0 && _Month == 0 && _Day == 0)
    {
        Clear();
        return 0;
    }
    OX_ASSERT(_Year >= E_BASE_YEAR && _Year < E_MAX_YEAR, "CORE", "oxDate : invalid Year = %d", (s32)_Year);
    OX_ASSERT(_Month > 0 && _Month <= 12, "CORE", "oxDate : invalid Month = %d", (s32)_Month);
    OX_ASSERT(_Day > 0 && _Day <= 31, "CORE", "oxDate : invalid Day = %d", (s32)_Day);
    m_uYear = _Year;
    m_uMonth = _Month;
    m_uDay = _Day;
    m_uHour = hour;
    m_uMinute = minute;
    m_uSecond = second;
    m_uNumber = DayNumberOf(_Year, _Month, _Day);
    m_uSeconds = SecondsOf(hour, minute, second);
    return m_uNumber;
}

namespace
{
void SetFromTm(oxDate& date, const tm& t)
{
    date.Set((u32)(t.tm_year + 1900), (u32)(t.tm_mon + 1), (u32)t.tm_mday, (u32)t.tm_hour, (u32)t.tm_min,
             (u32)t.tm_sec);
}
} // namespace

void oxDate::SetNowUTC()
{
    const time_t now = time(nullptr);
    tm t{};
    gmtime_r(&now, &t);
    SetFromTm(*this, t);
}

void oxTimeOfDay(void (*source)(void* user, s32* hours, s32* minutes, s32* seconds), void* user, s32& hours,
                 s32& minutes, s32& seconds)
{
    hours = minutes = seconds = 0;
    if (source)
    {
        source(user, &hours, &minutes, &seconds);
        return;
    }
    const time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local))
    {
        hours = local.tm_hour;
        minutes = local.tm_min;
        seconds = local.tm_sec;
    }
}

void oxDate::SetNowLocal()
{
    const time_t now = time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    SetFromTm(*this, t);
}

void oxDate::SetNumber(u32 _Number, u32 seconds)
{
    OX_ASSERT(_Number < E_MAX_YEAR * 366, "CORE", "oxDate : invalid Number = %d", (s32)_Number);
    m_uNumber = _Number;
    m_uSeconds = seconds;
    ComputeYMDHMS(_Number, seconds);
}

void oxDate::ComputeYMDHMS(u32 dayNumber, u32 seconds)
{
    if (dayNumber == 0 && seconds == 0)
    {
        Clear();
        return;
    }
    // Estimate the year from the mean Gregorian year, then settle on the exact one.
    u32 Year = E_BASE_YEAR + (u32)(((u64)(dayNumber > 0 ? dayNumber - 1 : 0) * 400) / 146097);
    if (Year >= E_MAX_YEAR)
        Year = E_MAX_YEAR;
    while (Year > E_BASE_YEAR && DayNumberOf(Year, 1, 1) > dayNumber)
        --Year;
    while (Year < E_MAX_YEAR && DayNumberOf(Year + 1, 1, 1) <= dayNumber)
        ++Year;
    OX_ASSERT(Year < E_MAX_YEAR, "CORE", "oxDate::ComputeYMDHMS() : function error");
    if (Year >= E_MAX_YEAR)
        Year = E_MAX_YEAR - 1;

    u32 month = 12;
    while (month > 1 && DayNumberOf(Year, month, 1) > dayNumber)
        --month;
    const u32 day = dayNumber - DayNumberOf(Year, month, 1) + 1;
    const u32 hour = seconds / 3600;
    const u32 rest = seconds % 3600;
    Set(Year, month, day, hour, rest / 60, rest % 60);
}

bool oxDate::operator<(const oxDate& other) const
{
    if (m_uNumber != other.m_uNumber)
        return m_uNumber < other.m_uNumber;
    return m_uSeconds < other.m_uSeconds;
}

bool oxDate::Serialize(oxStreamIO& stream)
{
    u32 number = m_uNumber;
    u32 seconds = m_uSeconds;
    if (stream.SerializeU32(number) != 1 || stream.SerializeU32(seconds) != 1)
        return false;
    if (!stream.IsReading())
        return true;
    // A stored date past 31 December 9999 is damaged data, not a caller's mistake.
    if (number >= DayNumberOf(E_MAX_YEAR, 1, 1))
    {
        OX_ERROR("CORE", "oxDate::Serialize: invalid stored day number %u", number);
        return false;
    }
    SetNumber(number, seconds);
    return true;
}
