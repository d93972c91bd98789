#include <gtest/gtest.h>

#include <string>

#include "oxStringUtils.h"
#include "oxTestHelpers.h"

TEST(StringUtilCompare, NullEmptyAndCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equals;
        bool equalsNoCase;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, false}, {nullptr, "", false, false},
        {"", nullptr, false, false},     {"", "", true, true},
        {"abc", "abc", true, true},      {"abc", "ABC", false, true},
        {"abc", "abd", false, false},    {"ab", "abc", false, false},
        {"abc", "ab", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(c.equals, oxStringUtil::Equals(c.a, c.b));
        EXPECT_EQ(c.equalsNoCase, oxStringUtil::EqualsNoCase(c.a, c.b));
    }
    EXPECT_TRUE(oxStringUtil::Equals(u"\u00e9t\u00e9", u"\u00e9t\u00e9"));
    EXPECT_FALSE(oxStringUtil::Equals((const char16_t*)nullptr, u""));
    EXPECT_TRUE(oxStringUtil::EqualsNoCase(u"\u00c9T\u00c9", u"\u00e9t\u00e9"));
    EXPECT_FALSE(oxStringUtil::EqualsNoCase((const char16_t*)nullptr, u""));
}

TEST(StringUtilClasses, NumberTests)
{
    struct Case
    {
        const char* text;
        bool isInteger;
        bool isFloat;
        bool isHex;
    };
    const Case cases[] = {
        {"", true, true, false},       {"123", true, true, false},   {"-12+", true, true, false},
        {"1.5", false, true, false},   {"1e5", false, false, false}, {"0x", false, false, false},
        {"0123", true, true, false},   {"0x1F", false, false, true}, {"0XFF", false, false, true},
        {"0x1G", false, false, false}, {"0xab", false, false, true}, {" 12", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.isInteger, oxStringUtil::IsInteger(c.text));
        EXPECT_EQ(c.isFloat, oxStringUtil::IsFloat(c.text));
        EXPECT_EQ(c.isHex, oxStringUtil::IsHexNumber(c.text));
    }
    EXPECT_TRUE(oxStringUtil::IsNumberChar('.'));
    EXPECT_FALSE(oxStringUtil::IsNumberChar('e'));
    EXPECT_FALSE(oxStringUtil::IsAlpha(0x1E9)); // beyond a byte: no class, no crash
}

TEST(StringUtilClasses, FileNameCharacters)
{
    for (u32 c : {u32('"'), u32('*'), u32('/'), u32(':'), u32('<'), u32('>'), u32('?'), u32('\\'), u32('|'), 0u, 31u,
                  256u, 0x4E2Du})
        EXPECT_FALSE(oxStringUtil::IsValidFileNameChar(c)) << c;
    for (u32 c : {u32(' '), u32('a'), u32('_'), u32('.'), 0xC9u, 0xFFu})
        EXPECT_TRUE(oxStringUtil::IsValidFileNameChar(c)) << c;
}

TEST(StringUtilConvert, OneToOneCodeUnits)
{
    EXPECT_EQ(u"\u00e9a", Text(oxStringUtil::ToWide("\xe9"
                                                    "a")));
    EXPECT_EQ("\x2d", Text(oxStringUtil::ToNarrow(u"\u4e2d")));
    EXPECT_EQ("", Text(oxStringUtil::ToNarrow(oxUniString())));
    EXPECT_EQ(u"", Text(oxStringUtil::ToWide(oxString())));
    // Every byte survives the trip through 16 bits.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += (char)b;
    EXPECT_EQ(all, Text(oxStringUtil::ToNarrow(oxStringUtil::ToWide(all.c_str()))));
    oxUniString into(u"old text");
    oxStringUtil::CopyToWide("ab", into);
    EXPECT_EQ(u"ab", Text(into));
}

TEST(StringUtilConvert, Utf8RoundTrips)
{
    struct Case
    {
        const char16_t* wide;
        const char* utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"\u00c9t\u00e9", "\xc3\x89t\xc3\xa9"},
        {u"\u4e2d\u6587", "\xe4\xb8\xad\xe6\x96\x87"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"}, // a surrogate pair is one 4-byte character
        {u"\u20ac", "\xe2\x82\xac"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(std::string(c.utf8), oxStringUtil::WideToUtf8(oxUniString(c.wide)));
        EXPECT_EQ(std::u16string(c.wide), Text(oxStringUtil::Utf8ToWide(c.utf8)));
    }
}

TEST(StringUtilConvert, MalformedUtf8BecomesReplacementCharacters)
{
    struct Case
    {
        const char* utf8;
        const char16_t* wide;
    };
    const Case cases[] = {
        {"a\xff"
         "b",
         u"a\ufffdb"},                 // byte that never starts a character
        {"\xc3", u"\ufffd"},           // cut short at the end
        {"\xc0\xaf", u"\ufffd\ufffd"}, // overlong form of '/'
        {"\xed\xa0\x80", u"\ufffd"},   // encoded surrogate
        {"\xe4\xb8"
         "x",
         u"\ufffdx"}, // cut short before an ASCII byte
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(std::u16string(c.wide), Text(oxStringUtil::Utf8ToWide(c.utf8)));
    }
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ("a\xef\xbf\xbd"
              "b",
              oxStringUtil::WideToUtf8(oxUniString(lone)));
}

TEST(StringUtilConvert, Windows1252Table)
{
    struct Case
    {
        u8 byte;
        char16_t code;
    };
    const Case cases[] = {{0x41, 0x41}, {0x80, 0x20AC}, {0x81, 0x81}, {0x8A, 0x0160}, {0x92, 0x2019},
                          {0x9D, 0x9D}, {0x9F, 0x0178}, {0xA0, 0xA0}, {0xC9, 0xC9},   {0xFF, 0xFF}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(c.code, oxStringUtil::AnsiCharToWide(c.byte));
        EXPECT_EQ((char)c.byte, oxStringUtil::WideCharToAnsi(c.code));
    }
    // Codes the table does not hold.
    EXPECT_EQ('?', oxStringUtil::WideCharToAnsi(0x80));
    EXPECT_EQ('?', oxStringUtil::WideCharToAnsi(0x4E2D));
    // Every byte goes there and back.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += (char)b;
    EXPECT_EQ(all, Text(oxStringUtil::WideToAnsi(oxStringUtil::AnsiToWide(all.c_str()))));
    EXPECT_EQ(all, Text(oxStringUtil::Utf8ToAnsi(oxStringUtil::AnsiToUtf8(all.c_str()).c_str())));
    EXPECT_EQ("\xe2\x82\xac"
              "5",
              oxStringUtil::AnsiToUtf8("\x80"
                                       "5"));
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    EXPECT_EQ("?", Text(oxStringUtil::WideToAnsi(oxUniString(pair))));
}

TEST(StringUtilText, EscapeXml)
{
    oxString s("a<b & \"c\" 'd'>");
    oxStringUtil::EscapeXml(s);
    EXPECT_EQ("a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;", Text(s));
    oxString empty;
    oxStringUtil::EscapeXml(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(StringUtilText, ReplaceAllResumesAfterTheInsertedText)
{
    struct Case
    {
        const char* text;
        const char* what;
        const char* with;
        const char* result;
    };
    const Case cases[] = {
        {"a.b.c", ".", "::", "a::b::c"},
        {"aaa", "a", "aa", "aaaaaa"}, // would never end if the search restarted at the insertion
        {"abc", "x", "y", "abc"},
        {"abab", "ab", "", ""},
    };
    for (const Case& c : cases)
    {
        oxString s(c.text);
        oxStringUtil::ReplaceAll(s, c.what, c.with);
        EXPECT_EQ(std::string(c.result), Text(s)) << c.text;
    }
}

TEST(StringUtilText, ReplaceKeywordKeepsColumns)
{
    struct Case
    {
        const char* text;
        const char* keyword;
        const char* value;
        bool result;
        const char* after;
    };
    const Case cases[] = {
        {"Count 12345 end", "Count", "7", true, "Count 7     end"},
        {"Count 12345 end", "Count", "1234567", true, "Count 1234567 end"},
        {"Count 12345 end", "Count", "54321", true, "Count 54321 end"},
        {"x Count\t9\nnext", "Count", "42", true, "x Count\t42\nnext"},
        {"Count 12345 end", "Missing", "7", false, "Count 12345 end"},
        {"Count", "Count", "7", false, "Count"}, // nothing to overwrite
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " <- " + c.value);
        oxString s(c.text);
        EXPECT_EQ(c.result, oxStringUtil::ReplaceKeyword(s, c.keyword, c.value));
        EXPECT_EQ(std::string(c.after), Text(s));
    }
    oxString s("Width 100 Height 200");
    EXPECT_TRUE(oxStringUtil::ReplaceKeywordInt(s, "Height", 64));
    EXPECT_EQ("Width 100 Height 64 ", Text(s));
    EXPECT_TRUE(oxStringUtil::ReplaceKeywordFloat(s, "Width", 1.5f));
    EXPECT_EQ("Width 1.500000 Height 64 ", Text(s));
}

TEST(StringUtilText, ToUpperCopy)
{
    char out[16] = "garbage";
    oxStringUtil::ToUpperCopy("abC1", out);
    EXPECT_STREQ("ABC1", out);
    oxStringUtil::ToUpperCopy(nullptr, out);
    EXPECT_STREQ("", out);
}
