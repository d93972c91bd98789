#pragma once
// Calendar date with time of day, identified by a day number counted from
// 1 January 2000 (= 1) and the seconds within the day. Years 2000 to 9999.
#include "oxTypes.h"

class oxStreamIO;

class oxDate
{
public:
    enum : u32
    {
        E_BASE_YEAR = 2000,
        E_MAX_YEAR = 10000,
    };

    oxDate() = default;
    oxDate(u32 year, u32 month, u32 day, u32 hour, u32 minute, u32 second);
    oxDate(u32 dayNumber, u32 seconds);

    void Clear();
    // Returns the day number; year, month and day all 0 clear the date.
    u32 Set(u32 year, u32 month, u32 day, u32 hour, u32 minute, u32 second);
    void SetNowUTC();
    void SetNowLocal();
    void SetNumber(u32 dayNumber, u32 seconds);
    void ComputeYMDHMS(u32 dayNumber, u32 seconds);

    static u32 SecondsOf(u32 hour, u32 minute, u32 second) { return hour * 3600 + minute * 60 + second; }
    // Gregorian day number of a date (1 January 2000 = 1), unsigned 32-bit arithmetic.
    static u32 DayNumberOf(u32 year, u32 month, u32 day);

    bool operator<(const oxDate& other) const;
    bool operator==(const oxDate& other) const
    {
        return m_uNumber == other.m_uNumber && m_uSeconds == other.m_uSeconds;
    }
    bool operator!=(const oxDate& other) const { return !(*this == other); }

    // Day number then seconds, two u32; a loaded date recomputes its calendar fields.
    bool Serialize(oxStreamIO& stream);

    u32 GetYear() const { return m_uYear; }
    u32 GetMonth() const { return m_uMonth; }
    u32 GetDay() const { return m_uDay; }
    u32 GetHour() const { return m_uHour; }
    u32 GetMinute() const { return m_uMinute; }
    u32 GetSecond() const { return m_uSecond; }
    u32 GetNumber() const { return m_uNumber; }
    u32 GetSeconds() const { return m_uSeconds; }

private:
    u32 m_uYear = 0;
    u32 m_uMonth = 0;
    u32 m_uDay = 0;
    u32 m_uHour = 0;
    u32 m_uMinute = 0;
    u32 m_uSecond = 0;
    u32 m_uNumber = 0;
    u32 m_uSeconds = 0;
};

// Hours, minutes and seconds of the local time now, or what source gives when it is set;
// all 0 when the system cannot tell.
void oxTimeOfDay(void (*source)(void* user, s32* hours, s32* minutes, s32* seconds), void* user, s32& hours,
                 s32& minutes, s32& seconds);
