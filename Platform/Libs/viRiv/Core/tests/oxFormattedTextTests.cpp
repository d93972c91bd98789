/*
 * Runs one set of formatting checks over log messages and error records, through both the variadic
 * entry and the va_list one.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "oxError.h"
#include "oxLog.h"

namespace
{
template <class Record>
void FormatThroughV(Record& record, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    record.FormatV(format, args);
    va_end(args);
}

// Formats through both entries and checks the text, its cut and a null format.
template <class Record>
void ExpectFormats(size_t capacity)
{
    // Longer than the buffer by design: the result keeps capacity - 1 characters, as the last
    // place belongs to the terminator.
    const std::string longText(capacity + 10, 'x');
    const struct
    {
        const char* format;
        std::string arg;
        std::string expected;
    } cases[] = {
        {"%s-%s", "a", "a-a"},
        {"<%s>%s", "", "<>"},
        {"%s%s", longText, std::string(capacity - 1, 'x')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        Record direct;
        direct.Format(c.format, c.arg.c_str(), c.arg.c_str());
        EXPECT_EQ(c.expected, direct.m_szText);
        Record viaList;
        FormatThroughV(viaList, c.format, c.arg.c_str(), c.arg.c_str());
        EXPECT_EQ(c.expected, viaList.m_szText);
    }
    Record kept;
    kept.Format("%d", 42);
    // A null format must leave the earlier text, "42", untouched.
    FormatThroughV(kept, nullptr);
    EXPECT_STREQ("42", kept.m_szText);
    // Works because m_szText is an array inside the record; sizeof on a pointer would not give the
    // capacity.
    EXPECT_EQ(capacity, sizeof(kept.m_szText));
}
} // namespace

TEST(FormattedText, LogMessagesAndErrorRecordsAreCutAtTheirSize)
{
    ExpectFormats<oxLogMessage>(E_OX_LOG_TEXT_SIZE);
    ExpectFormats<oxErrorRecord>(E_OX_ERROR_TEXT_SIZE);
}
