/*
 * Runs oxSplitLines over one table of texts with both line-end modes, compares the pieces with the
 * expected lines, and then checks the mode a caller gets by naming none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oxTextLines.h"

TEST(TextLines, SplitsAtLineFeedsWithEitherEnd)
{
    using Lines = std::vector<std::string>;
    // A line feed closes a line and opens none after it: "a\n" gives one line, not "a" and an
    // empty one. The last case has an explicit length so that its NUL stays in the text.
    const struct
    {
        std::string text;
        Lines lf;   // with only '\n' left out
        Lines crlf; // with "\r\n" left out
    } cases[] = {
        {"", {}, {}},
        {"\n", {""}, {""}},
        {"a", {"a"}, {"a"}},
        {"a\n", {"a"}, {"a"}},
        {"a\nb", {"a", "b"}, {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}, {"a", "", "b"}},
        {"a\r\nb\r\n", {"a\r", "b\r"}, {"a", "b"}},
        {"a\r\r\n", {"a\r\r"}, {"a\r"}},
        {"a\rb", {"a\rb"}, {"a\rb"}},
        {"\r", {"\r"}, {""}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}, {std::string("a\0b", 3), "c"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        for (const oxELineEnd ends : {oxELineEnd_LF, oxELineEnd_CRLF})
        {
            Lines got;
            for (const std::string_view line : oxSplitLines(c.text, ends))
            {
                // Each piece must be a view into c.text itself.
                EXPECT_TRUE(line.data() >= c.text.data() && line.data() + line.size() <= c.text.data() + c.text.size());
                got.emplace_back(line);
            }
            EXPECT_EQ(ends == oxELineEnd_LF ? c.lf : c.crlf, got) << "ends " << ends;
        }
    }
    // The default end leaves a carriage return in the line.
    const std::vector<std::string_view> byDefault = oxSplitLines("a\r\nb");
    ASSERT_EQ(2u, byDefault.size());
    EXPECT_EQ("a\r", byDefault[0]);
    EXPECT_EQ("b", byDefault[1]);
}
