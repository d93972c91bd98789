// Vector values: numbers and names, text form, elements, comparison and payload.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "mpTestHelpers.h"
#include "mpTestRestriction.h"

namespace
{
class mpVectorTest : public mpPropertyTest
{};

// The element type is named at the call because an empty list, as in MakeVector<s32>({}), gives
// the compiler nothing to deduce it from. The vector built here is local, and what callers get is
// the variable mpMakeDyn makes from it, with flags applied to that variable and not to the
// elements.
template <class E>
mpVarHolder MakeVector(std::initializer_list<E> elements, u32 flags = 0)
{
    oxVector<E> v;
    for (const E& e : elements)
        v.push_back(e);
    return mpMakeDyn<oxVector<E>>(v, flags);
}
// E has to be the element type the variable was made with; nothing here checks it. The result is a
// reference, so the holder that v came from must stay alive while it is used.
template <class E>
const oxVector<E>& VectorOf(mpBaseVariable* v)
{
    return mpValueOf<oxVector<E>>(v);
}

// Writes v as text and as a record, reads both back into empty variables of the same
// type, and checks that they hold the same value and write the same text.
template <class E>
void ExpectRoundTrip(const oxVector<E>& value, const char* what)
{
    // The calls share these lines, so without the trace a failure would not tell which element
    // type it belongs to.
    SCOPED_TRACE(what);
    mpVarHolder source = mpMakeDyn<oxVector<E>>(value);
    // Taken once from the source and used as the yardstick for both ways back, the text and the
    // record.
    const std::string text = mpText(source.get());

    // The target starts with no elements, so a match below can only come from what was read. For
    // an empty source that says little, and there the result of FromString carries the check.
    mpVarHolder fromText = mpMakeDyn<oxVector<E>>(oxVector<E>());
    EXPECT_TRUE(fromText->FromString(oxString(text.c_str())));
    // IsEqual ignores case for oxString elements, as the Comparison test shows. The comparison of
    // texts that follows catches a string that came back with its case changed.
    EXPECT_TRUE(fromText->IsEqual(source.get())) << text;
    EXPECT_EQ(text, mpText(fromText.get()));
    EXPECT_EQ(value.size(), VectorOf<E>(fromText.get()).size());

    // No seek or change of mode stands between writing and reading, so this relies on
    // mpWriteRecord leaving the stream ready to be read from the start of the record.
    oxStreamBin stream;
    mpWriteRecord(source.get(), stream);
    mpVarHolder fromStream = mpMakeDyn<oxVector<E>>(oxVector<E>());
    EXPECT_TRUE(fromStream->Serialize(stream, false));
    EXPECT_TRUE(fromStream->IsEqual(source.get()));
    EXPECT_EQ(text, mpText(fromStream.get()));
    // The reader must stop exactly at the end of the record. If it read too little or too much,
    // whatever followed in the same stream would be read from the wrong place.
    EXPECT_EQ(stream.GetSize(), stream.Tell());
}
} // namespace

TEST_F(mpVectorTest, NumbersAndNames)
{
    struct Case
    {
        u32 number;
        const char* name;
        // A function and not a ready variable: each row needs another element type, and the common
        // signature lets them share one table.
        std::function<mpVarHolder()> make;
    };
    // A vector's number is its element's number with the top bit set: f32 is 9, so oxVector<f32>
    // is 0x80000009. There are no rows for the element numbers 8 and 0xB. A changed number or name
    // fails here.
    const Case cases[] = {
        {0x80000000u, "oxVector<s64>", [] { return MakeVector<s64>({}); }},
        {0x80000001u, "oxVector<u64>", [] { return MakeVector<u64>({}); }},
        {0x80000002u, "oxVector<u32>", [] { return MakeVector<u32>({}); }},
        {0x80000003u, "oxVector<s32>", [] { return MakeVector<s32>({}); }},
        {0x80000004u, "oxVector<u16>", [] { return MakeVector<u16>({}); }},
        {0x80000005u, "oxVector<s16>", [] { return MakeVector<s16>({}); }},
        {0x80000006u, "oxVector<u8>", [] { return MakeVector<u8>({}); }},
        {0x80000007u, "oxVector<s8>", [] { return MakeVector<s8>({}); }},
        {0x80000009u, "oxVector<f32>", [] { return MakeVector<f32>({}); }},
        {0x8000000Au, "oxVector<f64>", [] { return MakeVector<f64>({}); }},
        {0x8000000Cu, "oxVector<oxString>", [] { return MakeVector<oxString>({}); }},
        {0x8000000Du, "oxVector<mgColor>", [] { return MakeVector<mgColor>({}); }},
        {0x8000000Eu, "oxVector<P4f>", [] { return MakeVector<P4f>({}); }},
        {0x8000000Fu, "oxVector<P3f>", [] { return MakeVector<P3f>({}); }},
        {0x80000010u, "oxVector<P2f>", [] { return MakeVector<P2f>({}); }},
        {0x80000011u, "oxVector<P4s32>", [] { return MakeVector<P4s32>({}); }},
        {0x80000012u, "oxVector<P3s32>", [] { return MakeVector<P3s32>({}); }},
        {0x80000013u, "oxVector<P2s32>", [] { return MakeVector<P2s32>({}); }},
        {0x80000014u, "oxVector<P4u32>", [] { return MakeVector<P4u32>({}); }},
        {0x80000015u, "oxVector<P3u32>", [] { return MakeVector<P3u32>({}); }},
        {0x80000016u, "oxVector<P2u32>", [] { return MakeVector<P2u32>({}); }},
        {0x80000017u, "oxVector<oxUniString>", [] { return MakeVector<oxUniString>({}); }},
        {0x80000018u, "oxVector<long>", [] { return MakeVector<mpLong>({}); }},
        {0x80000019u, "oxVector<oxFixedString>", [] { return MakeVector<oxFixedString>({}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mpVarHolder v = c.make();
        // With the top bit set the full type is negative as an s32: 0x80000009 becomes
        // -2147483639. GetType drops that bit and gives the element's number, 9, so code that must
        // tell a vector from a single value needs GetFullType or IsVector.
        EXPECT_EQ((s32)c.number, v->GetFullType());
        EXPECT_EQ((s32)(c.number & 0x7FFFFFFF), v->GetType());
        EXPECT_TRUE(v->IsVector());
        EXPECT_STREQ(c.name, v->GetTypeName());
        // The two lookups must be inverses of each other: the name leads to the full number, and
        // the full number leads back to the same name.
        EXPECT_EQ((s32)c.number, mpGetTypeNumber(c.name));
        EXPECT_STREQ(c.name, mpGetTypeName((s32)c.number));
        // The name is the element's name inside "oxVector<...>".
        EXPECT_EQ(std::string("oxVector<") + mpGetTypeName(v->GetType()) + ">", c.name);
    }
}

TEST_F(mpVectorTest, WritesItsText)
{
    struct Case
    {
        const char* what;
        std::function<mpVarHolder()> make;
        const char* text;
    };
    // The form is the count, then ":;", then each element followed by ";". Parts of a point or
    // colour are separated by commas. An oxString is always quoted and a quote inside it is
    // doubled, while an oxFixedString goes bare unless its text, like "a;b" or "c d", could not be
    // read back that way. A long of -1 is written as the unsigned 4294967295.
    const Case cases[] = {
        {"empty", [] { return MakeVector<s32>({}); }, "0:;"},
        {"s32",
         [] {
             return MakeVector<s32>({1, 2, 3});
         },
         "3:;1;2;3;"},
        {"f32",
         [] {
             return MakeVector<f32>({1.5f, -2});
         },
         "2:;1.5;-2;"},
        {"f64", [] { return MakeVector<f64>({0.5}); }, "1:;0.5;"},
        {"P3f", [] { return MakeVector<P3f>({P3f(1.5f, 2, 0)}); }, "1:;1.5,2,0;"},
        {"colour", [] { return MakeVector<mgColor>({mgColor(255, 128, 0, 255)}); }, "1:;255,128,0,255;"},
        {"strings",
         [] {
             return MakeVector<oxString>({oxString("a b"), oxString()});
         },
         "2:;\"a b\";\"\";"},
        {"string with a quote", [] { return MakeVector<oxString>({oxString("say \"hi\"")}); },
         "1:;\"say \"\"hi\"\"\";"},
        {"wide strings", [] { return MakeVector<oxUniString>({oxUniString(u"x")}); }, "1:;\"x\";"},
        {"fixed strings bare",
         [] {
             return MakeVector<oxFixedString>({oxFixedString("abc"), oxFixedString("def")});
         },
         "2:;abc;def;"},
        {"fixed string quoted",
         [] {
             return MakeVector<oxFixedString>({oxFixedString("a;b"), oxFixedString("c d")});
         },
         "2:;\"a;b\";\"c d\";"},
        {"long", [] { return MakeVector<mpLong>({mpLong(-1)}); }, "1:;4294967295;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpVarHolder v = c.make();
        // The text already in out has to survive. A ToString that assigned instead of appending
        // would lose the "x=".
        oxString out("x=");
        EXPECT_TRUE(v->ToString(out));
        EXPECT_EQ(std::string("x=") + c.text, out.c_str()); // appends
    }
}

TEST_F(mpVectorTest, ReadsItsText)
{
    struct Case
    {
        const char* what;
        const char* input;
        bool accepted;
        const char* stored;
    };
    // The count is read first, then one character after the colon is skipped whatever it is. In
    // "2:7;8" that character is the 7, so the first element is empty and reads as 0, and the
    // second is 8. Elements the text does not supply stay 0, and text beyond the count is ignored.
    // A count that is negative or larger than the text could hold is refused, but a lone "-"
    // counts as 0.
    const Case cases[] = {
        {"written form", "3:;1;2;3;", true, "3:;1;2;3;"},
        {"empty", "0:;", true, "0:;"},
        {"empty without separator", "0:", true, "0:;"},
        {"missing element stays 0", "2:;7", true, "2:;7;0;"},
        {"one character after the colon", "2:7;8", true, "2:;0;8;"},
        {"text after the last element", "1:;4;5;6", true, "1:;4;"},
        {"leading blanks", "  2:; 4; 5", true, "2:;4;5;"},
        {"no count", "abc", false, "1:;9;"},
        {"blanks only", "   ", false, "1:;9;"},
        {"empty text", "", false, "1:;9;"},
        {"lone minus", "-:", true, "0:;"},
        {"negative count", "-2:;1;2;", false, "1:;9;"},
        {"count beyond the text", "1000000:;1;", false, "1:;9;"},
        {"huge count", "4294967295:;", false, "1:;9;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The starting value 9 appears in no input, so "1:;9;" afterwards proves that a refused
        // text left the old vector alone, neither emptied nor partly filled.
        mpVarHolder v = MakeVector<s32>({9});
        EXPECT_EQ(c.accepted, v->FromString(oxString(c.input)));
        EXPECT_EQ(c.stored, mpText(v.get()));
    }
}

TEST_F(mpVectorTest, ReadsStringElements)
{
    struct Case
    {
        const char* what;
        const char* input;
        std::vector<std::string> expected;
    };
    // An oxString element is taken only from between quotes, so bare words give empty strings, and
    // so does a quote that is never closed. The count still decides the size, and FromString
    // reports success in each of these cases. A backslash does not escape the quote after it, so a
    // path ending in a backslash closes normally.
    const Case cases[] = {
        {"quoted", "2:;\"a b\";\"\";", {"a b", ""}},
        {"unquoted strings are empty", "2:;a;b;", {"", ""}},
        {"doubled quote", "1:;\"say \"\"hi\"\"\";", {"say \"hi\""}},
        {"separator inside quotes", "2:;\"x;y\";\"z\";", {"x;y", "z"}},
        {"unclosed quote", "1:;\"abc", {""}},
        {"backslashes are plain", "1:;\"C:\\dir\\\";", {"C:\\dir\\"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpVarHolder v = MakeVector<oxString>({});
        EXPECT_TRUE(v->FromString(oxString(c.input)));
        const oxVector<oxString>& value = VectorOf<oxString>(v.get());
        // The loop below indexes expected by the size of value, so the test must stop here when
        // the sizes differ.
        ASSERT_EQ(c.expected.size(), value.size());
        for (size_t i = 0; i < value.size(); ++i)
            EXPECT_EQ(c.expected[i], value[i].c_str());
    }
}

TEST_F(mpVectorTest, ReadsFixedStringElements)
{
    struct Case
    {
        const char* what;
        const char* input;
        std::vector<std::string> expected;
    };
    // Unlike oxString, bare words count here, and a blank ends one just as ";" does. In "2:;abc
    // def;ghi;" the first element is "abc", the second "def", and "ghi" lies beyond the count of
    // 2. Two separators in a row give an empty element.
    const Case cases[] = {
        {"bare words", "2:;abc;def;", {"abc", "def"}},
        {"bare word ends at a blank", "2:;abc def;ghi;", {"abc", "def"}},
        {"quoted", "3:;\"a;b\";\"c d\";\"\";", {"a;b", "c d", ""}},
        {"empty bare", "3:;;x;;", {"", "x", ""}},
        {"single element", "1:;Name", {"Name"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpVarHolder v = MakeVector<oxFixedString>({});
        EXPECT_TRUE(v->FromString(oxString(c.input)));
        const oxVector<oxFixedString>& value = VectorOf<oxFixedString>(v.get());
        ASSERT_EQ(c.expected.size(), value.size());
        for (size_t i = 0; i < value.size(); ++i)
            EXPECT_EQ(c.expected[i], value[i].c_str());
    }
}

TEST_F(mpVectorTest, EveryVectorTypeReadsBackAsWritten)
{
    // The numeric rows use the ends of each type's range, where a reader going through a narrower
    // or differently signed type would change the value.
    ExpectRoundTrip<s64>({-5000000000LL, 0, std::numeric_limits<s64>::max(), std::numeric_limits<s64>::min()}, "s64");
    ExpectRoundTrip<u64>({0, ~0ULL, 5000000000ULL}, "u64");
    ExpectRoundTrip<u32>({0, 4294967295u, 7}, "u32");
    // The literal 2147483648 does not fit a 32-bit int, so the smallest value is written as
    // -2147483647 - 1.
    ExpectRoundTrip<s32>({-2147483647 - 1, 2147483647, 0}, "s32");
    ExpectRoundTrip<u16>({0, 65535}, "u16");
    ExpectRoundTrip<s16>({-32768, 32767}, "s16");
    ExpectRoundTrip<u8>({0, 255}, "u8");
    ExpectRoundTrip<s8>({-128, 127}, "s8");
    // 0.1 has no exact binary form, so the text must carry enough digits to give an equal value
    // when read back. The very small and very large values would be lost by a form with a fixed
    // number of decimals.
    ExpectRoundTrip<f32>({0.1f, -1e-30f, 3.4e38f, 1.5f}, "f32");
    ExpectRoundTrip<f64>({0.1, -1e-300, 1.7976931348623157e308}, "f64");
    // These strings hold characters the text form itself uses. A string of one quote is written as
    // four: the quote doubled, inside the enclosing pair. Blanks at either end must also survive.
    ExpectRoundTrip<oxString>({oxString("plain"), oxString(""), oxString("a \"quoted\" word"), oxString("x;y"),
                               oxString("\""), oxString("\"\""), oxString(" lead and trail "), oxString("C:\\dir\\")},
                              "oxString");
    ExpectRoundTrip<mgColor>({mgColor(1, 2, 3, 4), mgColor(255, 0, 255, 0)}, "mgColor");
    ExpectRoundTrip<P4f>({P4f(1, -2.5f, 0.1f, 4)}, "P4f");
    ExpectRoundTrip<P3f>({P3f(1, 2, 3), P3f(-0.5f, 0, 1e10f)}, "P3f");
    ExpectRoundTrip<P2f>({P2f(0.25f, -8)}, "P2f");
    ExpectRoundTrip<P4s32>({P4s32(1, -2, 3, -4)}, "P4s32");
    ExpectRoundTrip<P3s32>({P3s32(-2147483647 - 1, 0, 2147483647)}, "P3s32");
    ExpectRoundTrip<P2s32>({P2s32(5, -5), P2s32(0, 0)}, "P2s32");
    ExpectRoundTrip<P4u32>({P4u32(4294967295u, 0, 1, 2)}, "P4u32");
    ExpectRoundTrip<P3u32>({P3u32(1, 2, 3)}, "P3u32");
    ExpectRoundTrip<P2u32>({P2u32(4294967295u, 4294967294u)}, "P2u32");
    ExpectRoundTrip<oxUniString>({oxUniString(u"wide"), oxUniString(u""), oxUniString(u"with \"quote\";")},
                                 "oxUniString");
    // -1 is written as 4294967295, so the reader has to bring that unsigned number back to -1.
    ExpectRoundTrip<mpLong>({mpLong(-1), mpLong(2147483647), mpLong(0)}, "long");
    ExpectRoundTrip<oxFixedString>({oxFixedString("abc"), oxFixedString("def"), oxFixedString(""), oxFixedString("a b"),
                                    oxFixedString("x;y"), oxFixedString("\"q\""), oxFixedString("Name")},
                                   "oxFixedString");
    // Empty vectors as well.
    ExpectRoundTrip<oxString>({}, "empty strings");
    // With a count of 0 the readers must accept the input and leave no element behind.
    ExpectRoundTrip<P3f>({}, "empty points");
}

TEST_F(mpVectorTest, ElementAccess)
{
    // The flags and the refusing restriction are there to show, further down, that an element
    // takes over neither of them.
    mpVarHolder v = MakeVector<f32>({1.5f, 2.5f}, mpEFlag_READONLY | mpEFlag_CDATA);
    v->SetRestriction(mpRestrictionPtr(new mpTestRefuseAll<f32>()));
    // An index equal to the size is already out of range. The largest u32 is tried as well because
    // a check that added 1 to the index would wrap to 0 and let it pass.
    EXPECT_EQ(nullptr, v->GetElement(2));
    EXPECT_EQ(nullptr, v->GetElement(0xFFFFFFFFu));
    // GetElement hands out a new variable that refers to the storage inside the vector, and mpHold
    // takes charge of it. The vector has to outlive the element.
    mpVarHolder element = mpHold(v->GetElement(1));
    ASSERT_TRUE(element);
    // 9 is the number of f32 without the vector bit, so the element presents itself as a plain
    // f32.
    EXPECT_EQ(9, element->GetFullType());
    EXPECT_EQ(mpEGenre_Ref, element->GetGenre());
    EXPECT_EQ(0, element->GetFlags());
    EXPECT_FALSE(element->GetRestriction());
    // The element writes in place, past the vector's read-only flag and restriction.
    EXPECT_TRUE(element->FromString(oxString("7")));
    EXPECT_EQ(7.0f, VectorOf<f32>(v.get())[1]);
    // The requests beyond the end are included: returning nullptr is their whole answer, with no
    // assertion raised.
    EXPECT_EQ(0u, AssertCount());

    mpVarHolder empty = MakeVector<oxString>({});
    EXPECT_EQ(nullptr, empty->GetElement(0));
    mpVarHolder names = MakeVector<oxString>({oxString("a")});
    mpVarHolder name = mpHold(names->GetElement(0));
    ASSERT_TRUE(name);
    EXPECT_STREQ("oxString", name->GetTypeName());
    EXPECT_EQ("a", mpText(name.get()));
}

TEST_F(mpVectorTest, ConversionsGiveTheCount)
{
    // None of the elements is 3, so a conversion that returned an element instead of the count
    // would show.
    mpVarHolder v = MakeVector<s32>({10, 20, 30});
    s32 s = 0;
    f32 f = 0;
    u32 u = 0;
    EXPECT_TRUE(v->GetAsS32(s));
    EXPECT_EQ(3, s);
    EXPECT_TRUE(v->GetAsF32(f));
    EXPECT_EQ(3.0f, f);
    EXPECT_TRUE(v->GetAsU32(u));
    EXPECT_EQ(3u, u);
}

TEST_F(mpVectorTest, Comparison)
{
    // Strings compare by the rule of their element type: oxString ignores case, while
    // oxFixedString, further down, does not.
    EXPECT_TRUE(MakeVector<oxString>({oxString("Abc")})->IsEqual(MakeVector<oxString>({oxString("aBC")}).get()));
    EXPECT_FALSE(MakeVector<f32>({1, 2})->IsEqual(MakeVector<f32>({1, 2, 3}).get()));
    EXPECT_TRUE(MakeVector<f32>({1, 2})->IsEqual(MakeVector<f32>({1, 2}).get()));
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // NaN is unequal to itself, so a vector holding one is not even equal to itself. A shortcut in
    // IsEqual for two identical pointers would break this.
    mpVarHolder withNan = MakeVector<f32>({nan});
    EXPECT_FALSE(withNan->IsEqual(withNan.get()));
    EXPECT_FALSE(MakeVector<oxFixedString>({oxFixedString("A")})
                     ->IsEqual(MakeVector<oxFixedString>({oxFixedString("a")}).get()));
    EXPECT_TRUE(MakeVector<mgColor>({mgColor(1, 2, 3, 4)})->IsEqual(MakeVector<mgColor>({mgColor(1, 2, 3, 4)}).get()));
    // The types must match before values count: an s32 and a long holding the same 1 differ, and
    // so do a vector of one element and a single value.
    EXPECT_FALSE(MakeVector<s32>({1})->IsEqual(MakeVector<mpLong>({mpLong(1)}).get()));
    EXPECT_FALSE(MakeVector<s32>({1})->IsEqual(mpMakeDyn<s32>(1).get()));
}

TEST_F(mpVectorTest, SettingAndCopying)
{
    // A restriction is never consulted for a vector.
    mpVarHolder v = MakeVector<f32>({1}, mpEFlag_INHERITED);
    v->SetRestriction(mpRestrictionPtr(new mpTestRefuseAll<f32>()));
    // The same kind of restriction would refuse each of these numbers on a single f32. Being set
    // by a caller, the value also clears the inherited flag, checked below.
    EXPECT_TRUE(v->FromString(oxString("2:;5;6;")));
    EXPECT_EQ("2:;5;6;", mpText(v.get()));
    EXPECT_FALSE(v->HasFlag(mpEFlag_INHERITED));

    // A read-only vector parses but keeps its value.
    mpVarHolder readOnly = MakeVector<f32>({1}, mpEFlag_READONLY);
    // True here means that the text could be parsed, not that the value changed. Callers that need
    // to know must look at the value or the flag.
    EXPECT_TRUE(readOnly->FromString(oxString("2:;5;6;")));
    EXPECT_EQ("1:;1;", mpText(readOnly.get()));
    // The read-only flag the target had before the call decides about the value, even though the
    // same call replaces that flag. A second Copy would therefore find the vector writable.
    EXPECT_TRUE(readOnly->Copy(v.get())); // flags taken over, value kept
    EXPECT_EQ("1:;1;", mpText(readOnly.get()));
    EXPECT_FALSE(readOnly->HasFlag(mpEFlag_READONLY));

    // A reference variable designates a vector owned elsewhere.
    oxVector<u32> owned;
    owned.push_back(4);
    // The variable keeps the address of owned, so owned must live at least as long as ref.
    mpVarHolder ref = mpMakeRef<oxVector<u32>>(&owned);
    EXPECT_TRUE(ref->FromString(oxString("3:;1;2;3;")));
    EXPECT_EQ(3u, owned.size());
    // The new variable has a vector of its own. After owned is cleared, the copy still has three
    // elements while the reference shows none.
    mpVarHolder copy = mpHold(ref->CreateDynVariable());
    owned.clear();
    EXPECT_EQ("3:;1;2;3;", mpText(copy.get()));
    EXPECT_EQ("0:;", mpText(ref.get()));
}

TEST_F(mpVectorTest, ReadOnlyVectorLoadsFromAStream)
{
    mpVarHolder source = MakeVector<oxFixedString>({oxFixedString("one"), oxFixedString("two")});
    oxStreamBin stream;
    mpWriteRecord(source.get(), stream);
    mpVarHolder v = MakeVector<oxFixedString>({oxFixedString("zero")}, mpEFlag_READONLY);
    // Loading a record replaces the value of a read-only vector, where FromString would have kept
    // it, and leaves the flag set for later callers.
    EXPECT_TRUE(v->Serialize(stream, false));
    EXPECT_EQ("2:;one;two;", mpText(v.get()));
    EXPECT_TRUE(v->HasFlag(mpEFlag_READONLY));
}

TEST_F(mpVectorTest, StoredCountIsBoundedByTheData)
{
    // A record whose count claims far more elements than follow.
    mpVarHolder source = MakeVector<u32>({1, 2});
    oxStreamBin stream;
    mpWriteRecord(source.get(), stream);
    // The record is copied out of the stream so that its bytes can be altered and loaded into a
    // fresh stream.
    std::vector<u8> bytes(static_cast<const u8*>(stream.GetData()),
                          static_cast<const u8*>(stream.GetData()) + stream.GetSize());
    // 0x40000000 elements of 4 bytes make 2 to the power of 32, which is 0 in 32-bit arithmetic,
    // so a check on the product could be fooled. 3 is only one more than the two elements present.
    for (u32 count : {0x40000000u, 0xFFFFFFFFu, 3u})
    {
        SCOPED_TRACE(count);
        // Each round starts from the intact record, so damage does not add up.
        std::vector<u8> broken = bytes;
        // The four bytes from offset 13 hold the element count in this record. If anything written
        // ahead of the count changes its size, this offset and the one used for the strings below
        // must follow.
        std::memcpy(broken.data() + 13, &count, 4);
        oxStreamBin in;
        ASSERT_TRUE(in.CopyFromBuffer(broken.data(), (u32)broken.size()));
        // The stream was filled from a buffer, not by a writer, and is switched to reading before
        // Serialize uses it.
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        mpVarHolder v = MakeVector<u32>({7});
        v->Serialize(in, false);
        EXPECT_EQ("1:;7;", mpText(v.get())) << "nothing was reserved nor read";
    }

    // A string vector claiming more strings than bytes.
    mpVarHolder strings = MakeVector<oxString>({oxString("a")});
    oxStreamBin s2;
    mpWriteRecord(strings.get(), s2);
    std::vector<u8> b2(static_cast<const u8*>(s2.GetData()), static_cast<const u8*>(s2.GetData()) + s2.GetSize());
    // Strings vary in length, so their count cannot be checked by multiplying with an element
    // size. It has to be held against the bytes that are left.
    const u32 many = 1000000;
    std::memcpy(b2.data() + 13, &many, 4);
    oxStreamBin in2;
    ASSERT_TRUE(in2.CopyFromBuffer(b2.data(), (u32)b2.size()));
    in2.SetSerializeMode(oxStreamIO::E_IO_READ);
    mpVarHolder v2 = MakeVector<oxString>({oxString("kept")});
    v2->Serialize(in2, false);
    // The old string is still there, so the count was rejected before the vector was cleared or
    // resized.
    EXPECT_EQ("1:;\"kept\";", mpText(v2.get()));
}
