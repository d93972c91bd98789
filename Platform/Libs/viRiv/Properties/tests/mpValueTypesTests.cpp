// Scalar value types: numbers, names, text forms, conversions, equality and payloads.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "mpTestHelpers.h"

namespace
{
class mpValueTypesTest : public mpPropertyTest
{};

// One row of the type table, with a factory instead of a ready variable. A variable kept in the
// table would hold blocks of the property pool beyond the test that made it, and the block count
// compared in TearDown would no longer match.
struct TypeCase
{
    s32 number;
    const char* name;
    std::function<mpVarHolder()> make;
};

const std::vector<TypeCase>& ScalarTypes()
{
    // The numbers run from 0 to 25. 11 appears three times because two different enumerations and
    // the oxEnum wrapper share one number and one name; the enumeration behind a variable cannot
    // be told from its type number.
    static const std::vector<TypeCase> s_Cases = {
        {0, "s64", [] { return mpMakeDyn<s64>(0); }},
        {1, "u64", [] { return mpMakeDyn<u64>(0); }},
        {2, "u32", [] { return mpMakeDyn<u32>(0); }},
        {3, "s32", [] { return mpMakeDyn<s32>(0); }},
        {4, "u16", [] { return mpMakeDyn<u16>(0); }},
        {5, "s16", [] { return mpMakeDyn<s16>(0); }},
        {6, "u8", [] { return mpMakeDyn<u8>(0); }},
        {7, "s8", [] { return mpMakeDyn<s8>(0); }},
        {8, "oxBool", [] { return mpMakeDyn<bool>(false); }},
        {9, "f32", [] { return mpMakeDyn<f32>(0); }},
        {10, "f64", [] { return mpMakeDyn<f64>(0); }},
        {11, "Enum", [] { return mpMakeDyn<tpEShade>(tpEShade_RED); }},
        {11, "Enum", [] { return mpMakeDyn<tpELevel>(tpELevel_LOW); }},
        {11, "Enum", [] { return mpMakeDyn<oxEnum<tpELevel>>(oxEnum<tpELevel>(tpELevel_HIGH)); }},
        {12, "oxString", [] { return mpMakeDyn<oxString>(oxString()); }},
        {13, "mgColor", [] { return mpMakeDyn<mgColor>(mgColor()); }},
        {14, "P4f", [] { return mpMakeDyn<P4f>(P4f()); }},
        {15, "P3f", [] { return mpMakeDyn<P3f>(P3f()); }},
        {16, "P2f", [] { return mpMakeDyn<P2f>(P2f()); }},
        {17, "P4s32", [] { return mpMakeDyn<P4s32>(P4s32()); }},
        {18, "P3s32", [] { return mpMakeDyn<P3s32>(P3s32()); }},
        {19, "P2s32", [] { return mpMakeDyn<P2s32>(P2s32()); }},
        {20, "P4u32", [] { return mpMakeDyn<P4u32>(P4u32()); }},
        {21, "P3u32", [] { return mpMakeDyn<P3u32>(P3u32()); }},
        {22, "P2u32", [] { return mpMakeDyn<P2u32>(P2u32()); }},
        {23, "oxUniString", [] { return mpMakeDyn<oxUniString>(oxUniString()); }},
        {24, "long", [] { return mpMakeDyn<mpLong>(mpLong()); }},
        {25, "oxFixedString", [] { return mpMakeDyn<oxFixedString>(oxFixedString()); }},
    };
    return s_Cases;
}
} // namespace

TEST_F(mpValueTypesTest, EveryScalarTypeHasItsNumberAndName)
{
    // Each row is checked in both directions: the variable answers number and name, then the free
    // functions map the number to the name and the name back to the number. The three rows with 11
    // pass because they share the name Enum.
    for (const TypeCase& c : ScalarTypes())
    {
        SCOPED_TRACE(c.name);
        mpVarHolder v = c.make();
        EXPECT_EQ(c.number, v->GetFullType());
        EXPECT_EQ(c.number, v->GetType());
        EXPECT_STREQ(c.name, v->GetTypeName());
        EXPECT_FALSE(v->IsVector());
        EXPECT_STREQ(c.name, mpGetTypeName(c.number));
        EXPECT_EQ(c.number, mpGetTypeNumber(c.name));
    }
    // Names are exact; numbers beyond the table have no name.
    EXPECT_EQ(-1, mpGetTypeNumber("F32"));
    // 8 is oxBool and 11 is Enum in the table above. Vectors of these two have no number, and the
    // same numbers with the top bit set, 0x80000008 and 0x8000000B, have no name, so both lookups
    // agree on what is left out.
    EXPECT_EQ(-1, mpGetTypeNumber("oxVector<oxBool>"));
    EXPECT_EQ(-1, mpGetTypeNumber("oxVector<Enum>"));
    // 25 is the highest number in the table, so 26 is the first one past its end.
    EXPECT_EQ(nullptr, mpGetTypeName(26));
    EXPECT_EQ(nullptr, mpGetTypeName((s32)0x80000008u));
    EXPECT_EQ(nullptr, mpGetTypeName((s32)0x8000000Bu));
    // Checked while compiling. The null pointers serve only to pick the type, 24 against 3. With
    // one number for both, a type check could not tell a long from an s32.
    static_assert(mpGetBindedNumber((mpLong*)0) != mpGetBindedNumber((s32*)0), "long is its own type");
}

TEST_F(mpValueTypesTest, WritesTheTextOfEachType)
{
    struct Case
    {
        const char* what;
        std::function<mpVarHolder()> make;
        const char* text;
        bool appends;
    };
    // The expected texts fix the precision: f32 is written with up to ten significant digits, so
    // 0.1f shows as 0.1000000015, and f64 with up to twenty. Trailing zeros are dropped, as 1.5
    // shows. An enumeration value without a name, such as 7, is written as a number and therefore
    // appends like one. mpLong(-1) comes out as 4294967295, so a long is written unsigned.
    const Case cases[] = {
        {"s64", [] { return mpMakeDyn<s64>(5000000000LL); }, "5000000000", true},
        {"s64 negative", [] { return mpMakeDyn<s64>(-5000000000LL); }, "-5000000000", true},
        {"u64 max", [] { return mpMakeDyn<u64>(~0ULL); }, "18446744073709551615", true},
        {"u32 max", [] { return mpMakeDyn<u32>(4294967295u); }, "4294967295", true},
        {"s32", [] { return mpMakeDyn<s32>(-7); }, "-7", true},
        {"u16", [] { return mpMakeDyn<u16>(65535); }, "65535", true},
        {"s16", [] { return mpMakeDyn<s16>(-32768); }, "-32768", true},
        {"u8", [] { return mpMakeDyn<u8>(255); }, "255", true},
        {"s8", [] { return mpMakeDyn<s8>(-5); }, "-5", true},
        {"bool true", [] { return mpMakeDyn<bool>(true); }, "1", true},
        {"bool false", [] { return mpMakeDyn<bool>(false); }, "0", true},
        {"f32 0.1", [] { return mpMakeDyn<f32>(0.1f); }, "0.1000000015", true},
        {"f32 1.5", [] { return mpMakeDyn<f32>(1.5f); }, "1.5", true},
        {"f64 0.1", [] { return mpMakeDyn<f64>(0.1); }, "0.10000000000000000555", true},
        {"enum named", [] { return mpMakeDyn<tpEShade>(tpEShade_BLUE); }, "BLUE", false},
        {"enum unnamed", [] { return mpMakeDyn<tpEShade>((tpEShade)7); }, "7", true},
        {"oxEnum named", [] { return mpMakeDyn<oxEnum<tpELevel>>(oxEnum<tpELevel>(tpELevel_HIGH)); }, "HIGH", false},
        {"string", [] { return mpMakeDyn<oxString>(oxString("Hello World")); }, "Hello World", false},
        {"empty string", [] { return mpMakeDyn<oxString>(oxString()); }, "", false},
        {"colour", [] { return mpMakeDyn<mgColor>(mgColor(255, 128, 0, 255)); }, "255,128,0,255", true},
        {"P4f", [] { return mpMakeDyn<P4f>(P4f(1, 2.5f, -3, 0)); }, "1,2.5,-3,0", true},
        {"P3f", [] { return mpMakeDyn<P3f>(P3f(0.1f, 2, 3)); }, "0.1000000015,2,3", true},
        {"P2f", [] { return mpMakeDyn<P2f>(P2f(1.5f, 2)); }, "1.5,2", true},
        {"P4s32", [] { return mpMakeDyn<P4s32>(P4s32(1, -2, 3, -4)); }, "1,-2,3,-4", true},
        {"P3s32", [] { return mpMakeDyn<P3s32>(P3s32(1, -2, 3)); }, "1,-2,3", true},
        {"P2s32", [] { return mpMakeDyn<P2s32>(P2s32(-1, 0)); }, "-1,0", true},
        {"P4u32", [] { return mpMakeDyn<P4u32>(P4u32(4294967295u, 1, 2, 3)); }, "4294967295,1,2,3", true},
        {"P3u32", [] { return mpMakeDyn<P3u32>(P3u32(7, 8, 9)); }, "7,8,9", true},
        {"P2u32", [] { return mpMakeDyn<P2u32>(P2u32(4294967295u, 0)); }, "4294967295,0", true},
        {"uni string", [] { return mpMakeDyn<oxUniString>(oxUniString(u"Wide")); }, "Wide", false},
        {"long", [] { return mpMakeDyn<mpLong>(mpLong(-1)); }, "4294967295", true},
        {"fixed string", [] { return mpMakeDyn<oxFixedString>(oxFixedString("Name")); }, "Name", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpVarHolder v = c.make();
        oxString out;
        EXPECT_TRUE(v->ToString(out));
        EXPECT_STREQ(c.text, out.c_str());
        // Numbers append to what the output holds; strings and named values replace it.
        oxString prefixed("x=");
        // An empty output cannot tell appending from replacing, so the second call starts with x=.
        // The s32 row must then give x=-7, while the row for BLUE must give BLUE alone.
        EXPECT_TRUE(v->ToString(prefixed));
        EXPECT_EQ(std::string(c.appends ? "x=" : "") + c.text, prefixed.c_str());
    }
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

TEST_F(mpValueTypesTest, ReadsTheTextOfEachType)
{
    struct Case
    {
        const char* what;
        std::function<mpVarHolder()> make; // holds a known value first
        const char* input;
        // The answer of FromString. True does not mean that the whole text was used: -7abc is
        // accepted as -7, and 1.5E3 as 1.5, because reading stops at the first character that does
        // not fit.
        bool accepted;
        // Refused rows expect the value set by make, so those that start from 42, 3 or 9 show that
        // a failed parse leaves the variable alone.
        const char* stored; // ToString afterwards
    };
    // Integers too large for the type keep their low bits: 65537 - 65536 = 1 for u16, -32769 +
    // 65536 = 32767 for s16 and 300 - 256 = 44 for u8. In a bool 2 counts as true, but 256 as
    // false since its low eight bits are zero. A colour without alpha gets 255, also when a blank
    // stands before the last comma. A P3f given 1,2 is refused, and not even x and y are stored.
    // Two quotes stand for an empty string.
    const Case cases[] = {
        {"f32 exponent", [] { return mpMakeDyn<f32>(0); }, "1.5e3", true, "1500"},
        {"f32 upper-case E ends the token", [] { return mpMakeDyn<f32>(0); }, "1.5E3", true, "1.5"},
        {"f32 exponent sign", [] { return mpMakeDyn<f32>(0); }, "-2.5e-1", true, "-0.25"},
        {"f32 letters", [] { return mpMakeDyn<f32>(3); }, "x1", false, "3"},
        {"f64 keeps double precision", [] { return mpMakeDyn<f64>(0); }, "0.1", true, "0.10000000000000000555"},
        {"s32 after blanks", [] { return mpMakeDyn<s32>(42); }, " \t-7abc", true, "-7"},
        {"s32 plus sign refused", [] { return mpMakeDyn<s32>(42); }, "+5", false, "42"},
        {"s32 letter refused", [] { return mpMakeDyn<s32>(42); }, "abc", false, "42"},
        {"s32 empty refused", [] { return mpMakeDyn<s32>(42); }, "", false, "42"},
        {"s32 blanks refused", [] { return mpMakeDyn<s32>(42); }, "  ", false, "42"},
        {"s32 lone minus", [] { return mpMakeDyn<s32>(42); }, "-", true, "0"},
        {"u32 above s32 range", [] { return mpMakeDyn<u32>(0); }, "4294967295", true, "4294967295"},
        {"u16 low bits", [] { return mpMakeDyn<u16>(0); }, "65537", true, "1"},
        {"s16 low bits", [] { return mpMakeDyn<s16>(0); }, "-32769", true, "32767"},
        {"u8 low bits", [] { return mpMakeDyn<u8>(0); }, "300", true, "44"},
        {"s8", [] { return mpMakeDyn<s8>(0); }, "-5", true, "-5"},
        {"s64 big", [] { return mpMakeDyn<s64>(0); }, "5000000000", true, "5000000000"},
        {"u64 max", [] { return mpMakeDyn<u64>(0); }, "18446744073709551615", true, "18446744073709551615"},
        {"long as written", [] { return mpMakeDyn<mpLong>(mpLong(0)); }, "4294967295", true, "4294967295"},
        {"bool 2", [] { return mpMakeDyn<bool>(false); }, "2", true, "1"},
        {"bool 256", [] { return mpMakeDyn<bool>(true); }, "256", true, "0"},
        {"bool word", [] { return mpMakeDyn<bool>(true); }, "true", false, "1"},
        {"colour without alpha", [] { return mpMakeDyn<mgColor>(mgColor()); }, "255,128,0", true, "255,128,0,255"},
        {"colour with alpha", [] { return mpMakeDyn<mgColor>(mgColor()); }, "1,2,3,4", true, "1,2,3,4"},
        {"colour blank before alpha", [] { return mpMakeDyn<mgColor>(mgColor()); }, "1,2,3 ,4", true, "1,2,3,255"},
        {"colour empty", [] { return mpMakeDyn<mgColor>(mgColor(9, 9, 9, 9)); }, "", false, "9,9,9,9"},
        {"P2f semicolon", [] { return mpMakeDyn<P2f>(P2f()); }, "1.5;2", true, "1.5,2"},
        {"P3s32 comma blank", [] { return mpMakeDyn<P3s32>(P3s32()); }, "1, -2, 3", true, "1,-2,3"},
        {"P4u32", [] { return mpMakeDyn<P4u32>(P4u32()); }, "1,2,3,4294967295", true, "1,2,3,4294967295"},
        {"P3f last decides", [] { return mpMakeDyn<P3f>(P3f(9, 9, 9)); }, "1,2", false, "9,9,9"},
        {"string quotes mean empty", [] { return mpMakeDyn<oxString>(oxString("old")); }, "\"\"", true, ""},
        {"string whole text", [] { return mpMakeDyn<oxString>(oxString()); }, " a b ", true, " a b "},
        {"uni quotes mean empty", [] { return mpMakeDyn<oxUniString>(oxUniString(u"old")); }, "\"\"", true, ""},
        {"uni widened", [] { return mpMakeDyn<oxUniString>(oxUniString()); }, "abc", true, "abc"},
        {"fixed first word", [] { return mpMakeDyn<oxFixedString>(oxFixedString()); }, "  two words", true, "two"},
        {"fixed blanks", [] { return mpMakeDyn<oxFixedString>(oxFixedString("old")); }, "   ", true, ""},
        {"fixed quotes", [] { return mpMakeDyn<oxFixedString>(oxFixedString("old")); }, "\"\"", true, ""},
        {"enum name", [] { return mpMakeDyn<tpEShade>(tpEShade_RED); }, "BLUE", true, "BLUE"},
        {"enum number", [] { return mpMakeDyn<tpEShade>(tpEShade_RED); }, "5", true, "BLUE"},
        {"enum number without name", [] { return mpMakeDyn<tpEShade>(tpEShade_RED); }, "7", true, "7"},
        {"enum name case matters", [] { return mpMakeDyn<tpEShade>(tpEShade_GREEN); }, "blue", false, "GREEN"},
        {"oxEnum name", [] { return mpMakeDyn<oxEnum<tpELevel>>(oxEnum<tpELevel>(tpELevel_LOW)); }, "HIGH", true,
         "HIGH"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpVarHolder v = c.make();
        EXPECT_EQ(c.accepted, v->FromString(oxString(c.input)));
        EXPECT_EQ(c.stored, mpText(v.get()));
    }
}

TEST_F(mpValueTypesTest, ReadOnlyVariablesParseButKeepTheirValue)
{
    // Numbers and fixed strings still answer true; the two string types answer SetValue's refusal.
    mpVarHolder number = mpMakeDyn<s32>(1, mpEFlag_READONLY);
    // True says only that the text could be parsed. The 5 is dropped because of the read-only
    // flag, so a caller that needs to know whether the value changed has to look at the value.
    EXPECT_TRUE(number->FromString(oxString("5")));
    EXPECT_EQ(1, mpValueOf<s32>(number.get()));
    mpVarHolder fixed = mpMakeDyn<oxFixedString>(oxFixedString("a"), mpEFlag_READONLY);
    EXPECT_TRUE(fixed->FromString(oxString("b")));
    EXPECT_EQ("a", mpText(fixed.get()));
    mpVarHolder text = mpMakeDyn<oxString>(oxString("a"), mpEFlag_READONLY);
    EXPECT_FALSE(text->FromString(oxString("b")));
    mpVarHolder wide = mpMakeDyn<oxUniString>(oxUniString(u"a"), mpEFlag_READONLY);
    EXPECT_FALSE(wide->FromString(oxString("b")));
    EXPECT_EQ("a", mpText(wide.get()));
}

TEST_F(mpValueTypesTest, ConvertsToNumbers)
{
    struct Case
    {
        const char* what;
        std::function<mpVarHolder()> make;
        // Each target has a flag of its own since one value can fail for one and work for another:
        // BLUE has no f32 but gives 5 as s32 and as u32.
        bool f32Ok;
        f32 asF32;
        bool s32Ok;
        s32 asS32;
        bool u32Ok;
        u32 asU32;
    };
    // An f32 cannot hold 2^32 + 5; its steps there are 512 wide, so both this constant and the
    // converted u64 become 2^32. The integer targets keep the low 32 bits instead, which is 5.
    const f32 big = 4294967301.0f;
    // Fractions are cut towards zero, so -1.7 gives -1, and as u32 that wraps to 4294967295. 3e9
    // is too large for s32 and gives 0x80000000, yet fits u32; 1e20 fits neither and gives 0 as
    // u32. Strings yield their leading number up to the first character that does not fit: 12.5x
    // gives 12.5, and 12 for the integers. A named enumeration value fails as f32 since its text
    // is BLUE, whereas the unnamed 7 is written as 7 and works. For a long the f32 comes from the
    // unsigned text, so -1 becomes 4294967295.
    const Case cases[] = {
        {"f32 -1.7", [] { return mpMakeDyn<f32>(-1.7f); }, true, -1.7f, true, -1, true, 4294967295u},
        {"f32 -1.0", [] { return mpMakeDyn<f32>(-1.0f); }, true, -1.0f, true, -1, true, 4294967295u},
        {"f32 3e9", [] { return mpMakeDyn<f32>(3e9f); }, true, 3e9f, true, (s32)0x80000000u, true, 3000000000u},
        {"f32 1e20", [] { return mpMakeDyn<f32>(1e20f); }, true, 1e20f, true, (s32)0x80000000u, true, 0},
        {"f64 3.9", [] { return mpMakeDyn<f64>(3.9); }, true, 3.9f, true, 3, true, 3},
        {"s64 -1", [] { return mpMakeDyn<s64>(-1); }, true, -1, true, -1, true, 4294967295u},
        {"u64 2^32+5", [] { return mpMakeDyn<u64>(4294967301ULL); }, true, big, true, 5, true, 5},
        {"s32 -2", [] { return mpMakeDyn<s32>(-2); }, true, -2, true, -2, true, 4294967294u},
        {"u32 max", [] { return mpMakeDyn<u32>(4294967295u); }, true, 4294967295.0f, true, -1, true, 4294967295u},
        {"s8 -5", [] { return mpMakeDyn<s8>(-5); }, true, -5, true, -5, true, 0xFFFFFFFBu},
        {"s16 -5", [] { return mpMakeDyn<s16>(-5); }, true, -5, true, -5, true, 0xFFFFFFFBu},
        {"u8 200", [] { return mpMakeDyn<u8>(200); }, true, 200, true, 200, true, 200},
        {"u16 60000", [] { return mpMakeDyn<u16>(60000); }, true, 60000, true, 60000, true, 60000},
        {"bool", [] { return mpMakeDyn<bool>(true); }, true, 1, true, 1, true, 1},
        {"enum named: no number in its text", [] { return mpMakeDyn<tpEShade>(tpEShade_BLUE); }, false, 0, true, 5,
         true, 5},
        {"enum unnamed", [] { return mpMakeDyn<tpEShade>((tpEShade)7); }, true, 7, true, 7, true, 7},
        {"string letters", [] { return mpMakeDyn<oxString>(oxString("abc")); }, false, 0, false, 0, false, 0},
        {"string number", [] { return mpMakeDyn<oxString>(oxString(" 12.5x")); }, true, 12.5f, true, 12, true, 12},
        {"colour gives red", [] { return mpMakeDyn<mgColor>(mgColor(9, 8, 7, 6)); }, true, 9, true, 9, true, 9},
        {"P3f gives x", [] { return mpMakeDyn<P3f>(P3f(2, 3, 4)); }, true, 2, true, 2, true, 2},
        {"long -1 through its text", [] { return mpMakeDyn<mpLong>(mpLong(-1)); }, true, 4294967295.0f, true, -1, true,
         4294967295u},
        {"fixed string", [] { return mpMakeDyn<oxFixedString>(oxFixedString("17")); }, true, 17, true, 17, true, 17},
        {"uni string", [] { return mpMakeDyn<oxUniString>(oxUniString(u"-3")); }, true, -3, true, -3, true,
         4294967293u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpVarHolder v = c.make();
        f32 f = 0;
        s32 s = 0;
        u32 u = 0;
        EXPECT_EQ(c.f32Ok, v->GetAsF32(f));
        // An output is compared only after a success; what a refused conversion leaves in it is
        // not fixed here.
        if (c.f32Ok)
        {
            EXPECT_FLOAT_EQ(c.asF32, f);
        }
        EXPECT_EQ(c.s32Ok, v->GetAsS32(s));
        if (c.s32Ok)
        {
            EXPECT_EQ(c.asS32, s);
        }
        EXPECT_EQ(c.u32Ok, v->GetAsU32(u));
        if (c.u32Ok)
        {
            EXPECT_EQ(c.asU32, u);
        }
    }
}

TEST_F(mpValueTypesTest, NaNConvertsWithoutUndefinedResults)
{
    // Casting a NaN to an integer is undefined in C++, so the conversions have to give a fixed
    // result on their own: 0x80000000 for s32, as for the out-of-range 3e9, and 0 for u32, as for
    // 1e20.
    mpVarHolder v = mpMakeDyn<f32>(std::nanf(""));
    f32 f = 0;
    s32 s = 0;
    // Starts at 1 because 0 is the expected result; an untouched output would otherwise pass.
    u32 u = 1;
    EXPECT_TRUE(v->GetAsF32(f));
    EXPECT_TRUE(std::isnan(f));
    EXPECT_TRUE(v->GetAsS32(s));
    EXPECT_EQ((s32)0x80000000u, s);
    EXPECT_TRUE(v->GetAsU32(u));
    EXPECT_EQ(0u, u);
}

TEST_F(mpValueTypesTest, ReadingAnUnsetEnumerationReports)
{
    // A default-constructed oxEnum has been given no value, and reading it as a number is what
    // gets reported.
    mpVarHolder v = mpMakeDyn<oxEnum<tpELevel>>(oxEnum<tpELevel>());
    s32 value = 0;
    EXPECT_TRUE(v->GetAsS32(value));
    // The conversion still succeeds; the report is an assert in the log and not a refusal, so
    // callers cannot detect an unset value by the answer.
    EXPECT_EQ(1u, AssertCount());
    // The writer shows the bits without a report.
    EXPECT_EQ("3452816845", mpText(v.get()));
    // Still the one report from GetAsS32, so turning the value into text added none.
    EXPECT_EQ(1u, AssertCount());
}

TEST_F(mpValueTypesTest, ComparesValuesByType)
{
    struct Case
    {
        const char* what;
        std::function<mpVarHolder()> a;
        std::function<mpVarHolder()> b;
        bool equal;
    };
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // The type decides first: 1 as f32 and 1 as s32 are unequal, and neither is converted.
    // oxString and oxUniString ignore case, oxFixedString does not. Floating point is compared
    // without tolerance: 0.1 + 1e-16 already is another f64, -0 equals 0, and a NaN differs even
    // from a NaN. Enumerations share one type number, so GREEN and HIGH are equal because both are
    // 1; HIGH and the wrapped LOW differ because 1 is not 0.
    const Case cases[] = {
        {"strings ignore case", [] { return mpMakeDyn<oxString>(oxString("Abc")); },
         [] { return mpMakeDyn<oxString>(oxString("aBC")); }, true},
        {"empty and unset strings", [] { return mpMakeDyn<oxString>(oxString("")); },
         [] { return mpMakeDyn<oxString>(oxString()); }, true},
        {"different strings", [] { return mpMakeDyn<oxString>(oxString("a")); },
         [] { return mpMakeDyn<oxString>(oxString("ab")); }, false},
        {"wide strings ignore case", [] { return mpMakeDyn<oxUniString>(oxUniString(u"Abc")); },
         [] { return mpMakeDyn<oxUniString>(oxUniString(u"ABC")); }, true},
        {"fixed strings are exact", [] { return mpMakeDyn<oxFixedString>(oxFixedString("Abc")); },
         [] { return mpMakeDyn<oxFixedString>(oxFixedString("abc")); }, false},
        {"fixed strings equal", [] { return mpMakeDyn<oxFixedString>(oxFixedString("abc")); },
         [] { return mpMakeDyn<oxFixedString>(oxFixedString("abc")); }, true},
        {"f32 and s32 never", [] { return mpMakeDyn<f32>(1); }, [] { return mpMakeDyn<s32>(1); }, false},
        {"long and s32 never", [] { return mpMakeDyn<mpLong>(mpLong(1)); }, [] { return mpMakeDyn<s32>(1); }, false},
        {"zero and minus zero", [] { return mpMakeDyn<f32>(0.0f); }, [] { return mpMakeDyn<f32>(-0.0f); }, true},
        {"NaN equals nothing", [nan] { return mpMakeDyn<f32>(nan); }, [nan] { return mpMakeDyn<f32>(nan); }, false},
        {"f64 exact", [] { return mpMakeDyn<f64>(0.1); }, [] { return mpMakeDyn<f64>(0.1 + 1e-16); }, false},
        {"colours exact", [] { return mpMakeDyn<mgColor>(mgColor(1, 2, 3, 4)); },
         [] { return mpMakeDyn<mgColor>(mgColor(1, 2, 3, 5)); }, false},
        {"points by component", [] { return mpMakeDyn<P3f>(P3f(1, 2, 3)); },
         [] { return mpMakeDyn<P3f>(P3f(1, 2, 3.0001f)); }, false},
        {"points equal", [] { return mpMakeDyn<P2u32>(P2u32(1, 2)); }, [] { return mpMakeDyn<P2u32>(P2u32(1, 2)); },
         true},
        {"enum values", [] { return mpMakeDyn<tpEShade>(tpEShade_BLUE); },
         [] { return mpMakeDyn<tpEShade>(tpEShade_BLUE); }, true},
        {"enums of two types by value", [] { return mpMakeDyn<tpEShade>(tpEShade_GREEN); },
         [] { return mpMakeDyn<tpELevel>(tpELevel_HIGH); }, true},
        {"enum and its wrapper", [] { return mpMakeDyn<tpELevel>(tpELevel_HIGH); },
         [] { return mpMakeDyn<oxEnum<tpELevel>>(oxEnum<tpELevel>(tpELevel_LOW)); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpVarHolder a = c.a();
        mpVarHolder b = c.b();
        EXPECT_EQ(c.equal, a->IsEqual(b.get()));
        // Asked from both sides because the call is virtual and runs the code of the left
        // variable; an answer that depends on the order would show here.
        EXPECT_EQ(c.equal, b->IsEqual(a.get()));
    }
}

TEST_F(mpValueTypesTest, PayloadBytesFollowTheType)
{
    struct Case
    {
        const char* what;
        std::function<mpVarHolder()> make;
        std::vector<u8> payload;
    };
    // Strings start with a four-byte count of the bytes that follow, terminator included: ab gives
    // 3, the wide ab gives 6 for three two-byte units, and the empty strings give 1 and 2, so even
    // these have no count of 0. A fixed string is stored as its text in the same way. An
    // enumeration takes four bytes, lowest first. A colour made from red 0x11, green 0x22, blue
    // 0x33 and alpha 0x44 is stored as 33 22 11 44.
    const Case cases[] = {
        {"s64", [] { return mpMakeDyn<s64>(-2); }, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"u16", [] { return mpMakeDyn<u16>(0x1234); }, {0x34, 0x12}},
        {"s8", [] { return mpMakeDyn<s8>(-1); }, {0xFF}},
        {"bool", [] { return mpMakeDyn<bool>(true); }, {1}},
        {"f32", [] { return mpMakeDyn<f32>(1.0f); }, {0, 0, 0x80, 0x3F}},
        {"enum", [] { return mpMakeDyn<tpEShade>(tpEShade_BLUE); }, {5, 0, 0, 0}},
        {"colour stored blue first",
         [] { return mpMakeDyn<mgColor>(mgColor(0x11, 0x22, 0x33, 0x44)); },
         {0x33, 0x22, 0x11, 0x44}},
        {"P2s32", [] { return mpMakeDyn<P2s32>(P2s32(1, -1)); }, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"string", [] { return mpMakeDyn<oxString>(oxString("ab")); }, {3, 0, 0, 0, 'a', 'b', 0}},
        {"empty string", [] { return mpMakeDyn<oxString>(oxString()); }, {1, 0, 0, 0, 0}},
        {"wide string", [] { return mpMakeDyn<oxUniString>(oxUniString(u"ab")); }, {6, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}},
        {"empty wide string", [] { return mpMakeDyn<oxUniString>(oxUniString()); }, {2, 0, 0, 0, 0, 0}},
        {"fixed string", [] { return mpMakeDyn<oxFixedString>(oxFixedString("x")); }, {2, 0, 0, 0, 'x', 0}},
        {"long", [] { return mpMakeDyn<mpLong>(mpLong(-2)); }, {0xFE, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpVarHolder v = c.make();
        oxStreamBin stream;
        // Leaves the stream in read mode at position 0, which the Serialize call further down
        // relies on.
        mpWriteRecord(v.get(), stream);
        // The frame adds 17 bytes: 13 before the value (begin marker 4, version 1, a four-byte
        // number, type 4) and the end marker of 4 after it. A wrong size has to stop the test,
        // since memcmp below reads payload.size() bytes from offset 13 and would run past a
        // shorter stream.
        ASSERT_EQ(17u + c.payload.size(), stream.GetSize());
        const u8* bytes = static_cast<const u8*>(stream.GetData());
        EXPECT_EQ(0, std::memcmp(bytes + 13, c.payload.data(), c.payload.size()));
        // Read back into a variable of the same type holding another value.
        mpVarHolder back = c.make();
        // For the s64 row this turns -2 into 7, so the equality below can only come from the
        // stream.
        back->FromString(oxString("7"));
        EXPECT_TRUE(back->Serialize(stream, false));
        EXPECT_TRUE(back->IsEqual(v.get()));
        // The read has to end exactly behind the end marker; otherwise a record that follows in
        // the same stream would be read from the wrong place.
        EXPECT_EQ(stream.GetSize(), stream.Tell());
    }
}
