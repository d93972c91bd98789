/*
 * Pins the text forms of numbers, points, matrices, quaternions and transforms: what the writers
 * produce and how far the readers get on good, short and malformed input. Readers take the
 * position by reference and move it past what they consumed, so it has to be reset before another
 * string is read. Targets often start with marker values such as 42, 99 or 9, which tells a value
 * left alone from one that was written.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mmCoreTestLog.h"
#include "mmMatrix44.h"
#include "mmQuat.h"
#include "mmText.h"
#include "mmTransform.h"
#include "oxString.h"

namespace
{
TEST(mmText, FloatReader)
{
    // start and end are positions in the text. In " \t\r\n-2e3x" four blanks are skipped and four
    // characters read, so the reader stops on the x at 8. A lone "-" succeeds as 0 while a leading
    // "+" is refused, and a number too large for f32 succeeds as infinity.
    struct Case
    {
        const char* text;
        u32 start;
        bool ok;
        f32 value;
        u32 end;
    } cases[] = {
        {"1.5", 0, true, 1.5f, 3},       {" \t\r\n-2e3x", 0, true, -2000.f, 8},
        {"1.5e+3x", 0, true, 1500.f, 6}, {"1E5", 0, true, 1.f, 1}, // an upper-case E ends the token
        {"2e", 0, true, 2.f, 1},                                   // an e without sign or digit is not read
        {"2ex", 0, true, 2.f, 1},        {".25", 0, true, 0.25f, 3},
        {"7.", 0, true, 7.f, 2},         {"-", 0, true, 0.f, 1},
        {"1,2", 2, true, 2.f, 3},        {"  abc", 0, false, 42.f, 2}, // position left after the blanks
        {"+5", 0, false, 42.f, 0},       {"", 0, false, 42.f, 0},
        {"12", 5, false, 42.f, 5},       {"1e39", 0, true, std::numeric_limits<f32>::infinity(), 4},
    };
    for (const Case& c : cases)
    {
        const oxString text(c.text);
        f32 v = 42.f;
        u32 pos = c.start;
        EXPECT_EQ(c.ok, mpParseNextF32(v, text, pos)) << c.text;
        EXPECT_EQ(c.value, v) << c.text;
        EXPECT_EQ(c.end, pos) << c.text;
    }
    f32 v = 1.f;
    u32 pos = 0;
    EXPECT_FALSE(mpParseNextF32(v, oxString(), pos)); // no buffer at all
    f64 d = 0;
    pos = 0;
    EXPECT_TRUE(mpParseNextF64(d, oxString("0.1"), pos));
    // Exact equality shows that the value is not passed through f32, which would give about
    // 0.1000000015.
    EXPECT_EQ(0.1, d);
}

TEST(mmText, IntegerReader)
{
    // Overflow is not a failure: all digits are consumed and the value wraps to the width of the
    // target. 4294967297 is 2^32 + 1, so s32 gets 1 and s64 the full number; 18446744073709551617
    // is 2^64 + 1 and gives 1 in both.
    struct Case
    {
        const char* text;
        bool ok;
        s32 value;
        s64 wide;
        u32 end;
    } cases[] = {
        {"12ab", true, 12, 12, 2},
        {"  -7", true, -7, -7, 4},
        {"-", true, 0, 0, 1},
        {"+5", false, 99, 99, 0},
        {"x1", false, 99, 99, 0},
        {"\t\n", false, 99, 99, 2},
        {"2147483647", true, 2147483647, 2147483647, 10},
        {"4294967297", true, 1, 4294967297LL, 10},
        {"-2147483649", true, 2147483647, -2147483649LL, 11},
        {"9223372036854775808", true, 0, (s64)0x8000000000000000ULL, 19},
        {"18446744073709551617", true, 1, 1, 20},
    };
    for (const Case& c : cases)
    {
        s32 v = 99;
        u32 pos = 0;
        EXPECT_EQ(c.ok, mpParseNextS32(v, oxString(c.text), pos)) << c.text;
        EXPECT_EQ(c.value, v) << c.text;
        EXPECT_EQ(c.end, pos) << c.text;
        s64 w = 99;
        pos = 0;
        EXPECT_EQ(c.ok, mpParseNextS64(w, oxString(c.text), pos)) << c.text;
        EXPECT_EQ(c.wide, w) << c.text;
        EXPECT_EQ(c.end, pos) << c.text;
    }
}

TEST(mmText, PointForms)
{
    oxString s;
    P3f(1, 0.5f, -2).WriteText(s);
    EXPECT_STREQ("1,0.5,-2", s.c_str());
    s.Append(" / ");
    // The nearest f32 to 0.1 is slightly above it, and ten digits make that visible. 3e9 has ten
    // digits, so it is still printed without an exponent.
    P2f(0.1f, 3e9f).WriteText(s); // appended, "%.10g"
    EXPECT_STREQ("1,0.5,-2 / 0.1000000015,3000000000", s.c_str());

    // In ",2,3" x finds no number and keeps 9, the comma is stepped over, and y and z get 2 and 3.
    struct Case
    {
        const char* text;
        bool ok;
        P3f value;
    } cases[] = {
        {"1,0.5,-2", true, P3f(1, 0.5f, -2)},
        {"1, 0.5; -2", true, P3f(1, 0.5f, -2)}, // any one separator, blanks skipped
        {"1,2", false, P3f(1, 2, 9)},           // z left unread
        {",2,3", true, P3f(9, 2, 3)},           // x missing: only z decides
        {"", false, P3f(9, 9, 9)},
    };
    for (const Case& c : cases)
    {
        P3f p(9, 9, 9);
        u32 pos = 0;
        EXPECT_EQ(c.ok, p.ReadText(oxString(c.text), pos)) << c.text;
        EXPECT_EQ(c.value, p) << c.text;
    }
    P2f q;
    u32 pos = 0;
    EXPECT_TRUE(q.ReadText(oxString("4,-5"), pos));
    EXPECT_EQ(P2f(4, -5), q);
}

TEST(mmText, MatrixForm)
{
    oxString s;
    mmMatrix44(true).WriteText(s);
    // A newline comes first, and all sixteen numbers are followed by a comma, the last one
    // included.
    EXPECT_STREQ("\n1,0,0,0,\n0,1,0,0,\n0,0,1,0,\n0,0,0,1,\n", s.c_str());

    mmMatrix44 m;
    m.SetRotationEuler(P3f(0.3f, -1.1f, 2.9f));
    // Magnitudes from 1e-7 to over 1e5 make a fixed number of decimals insufficient; the digits
    // have to be significant ones.
    m.SetTranslation(P3f(1e-7f, 123456.789f, -3.3f));
    // WriteText appends, so the identity text must go first or the reader would pick that up.
    s.Clear();
    m.WriteText(s);
    mmMatrix44 back;
    u32 pos = 0;
    ASSERT_TRUE(back.ReadText(s, pos));
    EXPECT_EQ(m, back); // ten significant digits keep every float

    // Fifteen numbers: false, with the fifteen elements written.
    mmMatrix44 partial;
    // Zeroed so that the sixteenth element, which the text lacks, has a known value to keep.
    partial.SetZero();
    pos = 0;
    EXPECT_FALSE(partial.ReadText(oxString("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"), pos));
    for (u32 i = 0; i < 15; ++i)
        EXPECT_EQ((f32)(i + 1), partial.m[i]);
    EXPECT_EQ(0.f, partial.m[15]);
}

TEST(mmText, QuaternionForm)
{
    oxString s;
    mmQuat().WriteText(s);
    EXPECT_STREQ("0,0,0,1\n", s.c_str());

    // Unlike the point form, a bad component ends the reading: in "1,2,x,4" w keeps 9 although a
    // number follows.
    struct Case
    {
        const char* text;
        bool ok;
        mmQuat value;
    } cases[] = {
        {"0.5,-0.5,0.5,-0.5\n", true, mmQuat(0.5f, -0.5f, 0.5f, -0.5f)},
        {"1,2,x,4", false, mmQuat(1, 2, 9, 9)}, // stops at the first failure
        {"1,2,3", false, mmQuat(1, 2, 3, 9)},
    };
    for (const Case& c : cases)
    {
        mmQuat q(9, 9, 9, 9);
        u32 pos = 0;
        EXPECT_EQ(c.ok, q.ReadText(oxString(c.text), pos)) << c.text;
        EXPECT_TRUE(c.value == q) << c.text;
    }
}

TEST(mmText, TransformForm)
{
    oxString s;
    mmTransform().WriteText(s);
    // The order is position, scale, rotation, with semicolons between the groups and a newline at
    // the end.
    EXPECT_STREQ("0,0,0;1,1,1;0,0,0,1\n", s.c_str());

    mmTransform t(P3f(4, 4, 4), mmQuat(1, 0, 0, 0), P3f(2, 2, 2));
    u32 pos = 0;
    ASSERT_TRUE(t.ReadText(oxString("1,2,3;1,1,1;0,0,0,1"), pos));
    EXPECT_EQ(mmTransform(P3f(1, 2, 3), mmQuat(), P3f(1, 1, 1)), t);

    pos = 0;
    // Separators are interchangeable, so the missing number shifts the rest: the position takes
    // 1,2,1, the scale 1,1,0, and the rotation finds 0,0,1 with nothing left for w.
    EXPECT_FALSE(t.ReadText(oxString("1,2;1,1,1;0,0,0,1"), pos)); // one number short: the rotation fails

    const mmTransform odd(P3f(-1.5f, 2, 1e-3f), mmQuat(0.1f, 0.2f, 0.3f, 0.927362f), P3f(1, 2, 3));
    s.Clear();
    odd.WriteText(s);
    mmTransform back;
    pos = 0;
    ASSERT_TRUE(back.ReadText(s, pos));
    EXPECT_EQ(odd, back);
}
} // namespace
