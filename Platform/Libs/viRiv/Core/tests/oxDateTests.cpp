/*
 * Tests oxDate, which keeps calendar fields together with a day number, where 1 is 2000-01-01 and
 * 2921940 is 9999-12-31, and the seconds of the day. Fixture tests build dates from fields,
 * numbers, streams or the clock, then compare the fields and look in the recording log for
 * asserts. Because that log gathers records through a whole test, cases that count them clear it
 * first. The last test covers oxTimeOfDay with a supplied source and with the local clock, and
 * needs no log.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "oxDate.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxStreamBin.h"

namespace
{
// The type has to match exactly, but the text may be just a part of the recorded message.
bool HasRecord(const tfRecordingLog& log, s32 type, const char* text)
{
    for (const tfRecordingLog::Record& r : log.m_Records)
        if (r.m_iType == type && r.m_sText.find(text) != std::string::npos)
            return true;
    return false;
}

class DateTest : public ::testing::Test
{
protected:
    tfRecordingLog m_Log;
};

// Uses EXPECT throughout, so one wrong date reports each field that differs.
void ExpectFields(const oxDate& d, u32 y, u32 mo, u32 da, u32 h, u32 mi, u32 s)
{
    EXPECT_EQ(y, d.GetYear());
    EXPECT_EQ(mo, d.GetMonth());
    EXPECT_EQ(da, d.GetDay());
    EXPECT_EQ(h, d.GetHour());
    EXPECT_EQ(mi, d.GetMinute());
    EXPECT_EQ(s, d.GetSecond());
}
} // namespace

TEST_F(DateTest, DayNumbersConvertBothWays)
{
    struct Case
    {
        u32 y, m, d, number;
    };
    // January and the leap February of 2000 have 31 + 29 = 60 days, so 1 March is day 61, and
    // after 366 days 2001 starts at 367. In 2100 a leap day would move 1 March from 36585 to
    // 36586.
    const Case cases[] = {
        {2000, 1, 1, 1},         {2000, 3, 1, 61},  {2001, 1, 1, 367},
        {2015, 2, 1, 5511},      {2000, 2, 29, 60}, {2100, 3, 1, 36585}, // 2100 is not a leap year
        {9999, 12, 31, 2921940},
    };
    for (const Case& c : cases)
    {
        oxDate d;
        EXPECT_EQ(c.number, d.Set(c.y, c.m, c.d, 0, 0, 0)) << c.y << "-" << c.m << "-" << c.d;
        oxDate back(c.number, 0);
        ExpectFields(back, c.y, c.m, c.d, 0, 0, 0);
        EXPECT_TRUE(back == d);
    }
    // Consecutive day numbers are consecutive calendar days across the whole range.
    for (u32 n = 2; n <= 2921940; n += 97)
    {
        // Turns a number into fields and the fields back into a number. The step of 97 samples
        // about 30,000 days spread over the range.
        oxDate d(n, 0);
        EXPECT_EQ(n, oxDate::DayNumberOf(d.GetYear(), d.GetMonth(), d.GetDay()));
    }
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(DateTest, SecondsOfTheDay)
{
    oxDate d;
    // 3661 is 3600 + 60 + 1, one of each unit, so a wrong divisor or remainder shows in some
    // field.
    d.SetNumber(61, 3661);
    ExpectFields(d, 2000, 3, 1, 1, 1, 1);
    EXPECT_EQ(3661u, d.GetSeconds());
    EXPECT_EQ(3661u, oxDate::SecondsOf(1, 1, 1));
    oxDate e(2000, 3, 1, 23, 59, 59);
    EXPECT_EQ(86399u, e.GetSeconds());
}

TEST_F(DateTest, DayPastTheEndOfAShortMonth)
{
    // Days up to 31 pass in a month that is shorter. February 2001 has 28 days, so the 29th keeps
    // its day field but gets the number of 1 March, 426; a date rebuilt from that number shows 1
    // March.
    oxDate d(2001, 2, 29, 0, 0, 0);
    EXPECT_EQ(29u, d.GetDay());
    EXPECT_EQ(oxDate::DayNumberOf(2001, 3, 1), d.GetNumber());
    oxDate back(d.GetNumber(), 0);
    ExpectFields(back, 2001, 3, 1, 0, 0, 0);
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(DateTest, OutOfRangeValuesAssert)
{
    struct Case
    {
        u32 y, m, d;
        const char* message;
    };
    // Each case lies one step outside a limit: years 2000 to 9999, months 1 to 12, days 1 to 31.
    const Case cases[] = {
        {1999, 12, 31, "oxDate : invalid Year = 1999"}, {10000, 1, 1, "oxDate : invalid Year = 10000"},
        {2000, 0, 1, "oxDate : invalid Month = 0"},     {2000, 13, 1, "oxDate : invalid Month = 13"},
        {2000, 1, 0, "oxDate : invalid Day = 0"},       {2000, 1, 32, "oxDate : invalid Day = 32"},
    };
    for (const Case& c : cases)
    {
        // Without this, the count of one assert would include those of the earlier cases.
        m_Log.Clear();
        oxDate d(c.y, c.m, c.d, 0, 0, 0);
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT)) << c.message;
        EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, c.message)) << c.message;
        EXPECT_EQ(c.y, d.GetYear()); // stored anyway
    }

    m_Log.Clear();
    // The last valid day passes silently. The next number is reported by the conversion to fields,
    // while 3660000 is reported as an invalid number, so the two messages differ.
    oxDate last(2921940, 0);
    EXPECT_TRUE(m_Log.m_Records.empty());
    oxDate past(2921941, 0);
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "oxDate::ComputeYMDHMS() : function error"));
    m_Log.Clear();
    oxDate huge(3660000, 0);
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "oxDate : invalid Number = 3660000"));
}

TEST_F(DateTest, ZeroClears)
{
    oxDate d(2010, 5, 6, 7, 8, 9);
    // A date of all zeros means no date, and the time passed along with it is dropped as well.
    EXPECT_EQ(0u, d.Set(0, 0, 0, 7, 8, 9));
    ExpectFields(d, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(0u, d.GetNumber());
    EXPECT_EQ(0u, d.GetSeconds());
    oxDate e(2010, 5, 6, 7, 8, 9);
    e.ComputeYMDHMS(0, 0);
    EXPECT_TRUE(e == oxDate());
}

TEST_F(DateTest, Ordering)
{
    struct Case
    {
        oxDate a, b;
        bool less, equal;
    };
    // The time decides only when the days are equal: 23:59:59 on the 6th still comes before
    // 00:00:00 on the 7th.
    const Case cases[] = {
        {oxDate(2010, 5, 6, 7, 0, 0), oxDate(2010, 5, 6, 8, 0, 0), true, false},
        {oxDate(2010, 5, 6, 23, 59, 59), oxDate(2010, 5, 7, 0, 0, 0), true, false},
        {oxDate(2010, 5, 7, 0, 0, 0), oxDate(2010, 5, 6, 23, 59, 59), false, false},
        {oxDate(2010, 5, 6, 1, 2, 3), oxDate(2010, 5, 6, 1, 2, 3), false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.less, c.a < c.b);
        EXPECT_EQ(c.equal, c.a == c.b);
        EXPECT_EQ(!c.equal, c.a != c.b);
    }
}

TEST_F(DateTest, SerializeRoundTripAndDamagedData)
{
    oxStreamBin s;
    s.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    oxDate d(2015, 2, 1, 12, 30, 15);
    ASSERT_TRUE(d.Serialize(s));
    EXPECT_EQ(8u, s.GetSize());
    // Writing left the position at the end, so the stream is rewound before it is read.
    s.Seek(0, 0);
    s.SetSerializeMode(oxStreamIO::E_IO_READ);
    oxDate r;
    ASSERT_TRUE(r.Serialize(s));
    ExpectFields(r, 2015, 2, 1, 12, 30, 15);

    // 0x7FFFFFFF is far above the last day number, 2921940.
    const u32 damaged[2] = {0x7FFFFFFFu, 0};
    oxStreamBin bad;
    bad.CopyFromBuffer(damaged, 8);
    oxDate b(2015, 2, 1, 0, 0, 0);
    EXPECT_FALSE(b.Serialize(bad));
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ERROR, "invalid stored day number"));
    EXPECT_EQ(5511u, b.GetNumber()); // untouched

    oxStreamBin shortStream;
    // Six bytes cut the second of the two stored values short, and the date must again keep what
    // it held.
    shortStream.CopyFromBuffer(damaged, 6);
    EXPECT_FALSE(b.Serialize(shortStream));
    EXPECT_EQ(5511u, b.GetNumber());
}

TEST_F(DateTest, NowMatchesTheSystemClock)
{
    const time_t before = time(nullptr);
    oxDate d;
    d.SetNowUTC();
    tm t{};
    gmtime_r(&before, &t);
    EXPECT_EQ((u32)(t.tm_year + 1900), d.GetYear());
    // The tm structure counts years from 1900 and months from 0, unlike oxDate.
    const u32 expected = oxDate::DayNumberOf(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    // The day may roll over between the two readings.
    EXPECT_LE(expected, d.GetNumber());
    EXPECT_GE(expected + 1, d.GetNumber());
    oxDate local;
    local.SetNowLocal();
    // 86400 is allowed because a leap second, 23:59:60, would give it.
    EXPECT_LE(local.GetSeconds(), 86400u);
    // Local time is less than a day away from UTC, so the day numbers differ by one at most.
    // Adding on either side avoids an unsigned subtraction that could wrap.
    EXPECT_TRUE(local.GetNumber() + 1 >= d.GetNumber() && local.GetNumber() <= d.GetNumber() + 1);
}

TEST(DateTimeOfDay, ComesFromTheSourceOrTheLocalClock)
{
    s32 h = -1, m = -1, s = -1;
    s32 hour = 12;
    // The source has no captures, so its state comes through the user pointer; the hour of 12
    // proves that the pointer is handed on.
    oxTimeOfDay(
        [](void* user, s32* hours, s32* minutes, s32* seconds) {
            *hours = *static_cast<s32*>(user);
            *minutes = 34;
            *seconds = 56;
        },
        &hour, h, m, s);
    EXPECT_EQ(12, h);
    EXPECT_EQ(34, m);
    EXPECT_EQ(56, s);
    // A source that writes nothing gives midnight rather than what the outputs held.
    oxTimeOfDay([](void*, s32*, s32*, s32*) {}, nullptr, h, m, s);
    EXPECT_EQ(0, h + m + s);

    const time_t before = time(nullptr);
    oxTimeOfDay(nullptr, nullptr, h, m, s);
    const time_t after = time(nullptr);
    tm local{};
    ASSERT_TRUE(localtime_r(&before, &local));
    const s32 first = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    ASSERT_TRUE(localtime_r(&after, &local));
    const s32 last = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const s32 got = h * 3600 + m * 60 + s;
    // The result must lie between the two clock readings. If midnight falls between them, last is
    // smaller than first: with first 86399 and last 0, both 86399 and 0 are accepted.
    EXPECT_TRUE((got >= first && got <= last) || (last < first && (got >= first || got <= last)))
        << h << ":" << m << ":" << s;
}
