/*
 * Exercises the narrow and 16-bit string types: buffer growth and ownership, editing, search,
 * comparison, scanning, formatting and stream storage. Most tests feed a table of inputs through
 * one or two calls and compare the resulting text, often with the stored length too, because an
 * edit has to keep both in step. The fixture owns a recording log, which lets a test check that a
 * misuse was reported, how often and with what wording. Reports add up within a test, so later
 * counts include earlier ones unless the log is cleared in between.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "oxMem.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxStreamBin.h"
#include "oxString.h"

#include "oxTestHelpers.h"

namespace
{
// GoogleTest builds a new fixture object for each TEST_F, so every test starts with its own m_Log
// and its counts do not depend on the order in which tests run.
class StringTest : public ::testing::Test
{
protected:
    tfRecordingLog m_Log;
};

// A string whose buffer is exactly the 16-character minimum, holding text.
oxString Small(const char* text)
{
    // The text may hold at most 15 characters, since the terminator takes the sixteenth place. A
    // longer one fails the expectation but is still returned: ASSERT macros need a void function,
    // so a non-fatal check is used here.
    oxString s(text);
    EXPECT_EQ(16u, s.GetCapacity());
    return s;
}
} // namespace

// ---------------------------------------------------------------- storage

TEST(StringCapacity, RoundsToFloorOrNextPowerOfTwo)
{
    // Requests up to 16 give the floor of 16, and an exact power such as 1024 stays as it is,
    // while 1025 goes to 2048. The last two rows come back unchanged: the next power of two above
    // 0x80000001 is 2^32, which a u32 cannot hold.
    const struct
    {
        u32 request, expected;
    } cases[] = {
        {0, 16},
        {1, 16},
        {15, 16},
        {16, 16},
        {17, 32},
        {31, 32},
        {33, 64},
        {1000, 1024},
        {1024, 1024},
        {1025, 2048},
        {0x7fffffffu, 0x7fffffffu},
        {0x80000001u, 0x80000001u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, oxRoundCapacity(c.request)) << c.request;
}

TEST_F(StringTest, ReserveAllocatesGrowsAndNeverShrinks)
{
    oxString s;
    // A default-constructed string has no buffer at all. That state differs from an empty string
    // that owns a buffer, and many tests below check both.
    EXPECT_EQ(nullptr, s.GetBuffer());
    EXPECT_EQ(0u, s.GetSizeAllocated());

    // Even a request for zero characters allocates the 16-character floor, and the new buffer must
    // already read as empty text.
    ASSERT_TRUE(s.Reserve(0));
    ASSERT_NE(nullptr, s.GetBuffer());
    EXPECT_EQ(16u, s.GetSizeAllocated());
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(0u, s.GetLength());

    s = "0123456789abcde"; // 15 characters + terminator fill the 16
    EXPECT_EQ(16u, s.GetSizeAllocated());
    // Reserve counts the terminator, so 17 is the first request that no longer fits in 16. The
    // buffer doubles to 32 and the text and length have to survive the move.
    ASSERT_TRUE(s.Reserve(17));
    EXPECT_EQ(32u, s.GetSizeAllocated());
    EXPECT_EQ("0123456789abcde", Text(s));
    EXPECT_EQ(15u, s.GetLength());

    // Asking for less than is already there succeeds and changes nothing. Clear likewise empties
    // the text but keeps the 32 characters for reuse.
    ASSERT_TRUE(s.Reserve(4));
    EXPECT_EQ(32u, s.GetSizeAllocated());
    s.Clear();
    EXPECT_EQ(32u, s.GetSizeAllocated());
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(StringTest, WideSizeIsCountedInBytes)
{
    oxUniString u;
    // 17 rounds up to 32 characters of two bytes each, so the allocated size is 64 bytes while the
    // capacity, counted in characters, is 32.
    ASSERT_TRUE(u.Reserve(17));
    EXPECT_EQ(64u, u.GetSizeAllocated());
    EXPECT_EQ(32u, u.GetCapacity());
}

TEST_F(StringTest, BuffersComeFromTheStringAllocators)
{
    oxMem* mem = oxMem::s_GetInstance();
    ASSERT_NE(nullptr, mem);
    // The totals are sampled first because other live strings may already be counted in these
    // allocators; the checks below compare only the difference.
    const u64 narrowBefore = mem->GetAllocatorBytes(E_OX_STRING_ALLOCATOR);
    const u64 wideBefore = mem->GetAllocatorBytes(E_OX_UNISTRING_ALLOCATOR);
    {
        // The inner scope makes both destructors run before the final checks, which expect the
        // totals to be back at their starting values.
        oxString s("abc");
        oxUniString u(u"abc");
        EXPECT_TRUE(oxMem::IsAllocated(s.GetBuffer(), __FILE__, __LINE__));
        EXPECT_TRUE(oxMem::IsAllocated(u.GetBuffer(), __FILE__, __LINE__));
        // Three characters and a terminator need the minimum buffer in both types: 16 narrow
        // characters are 16 bytes, 16 wide ones are 32.
        EXPECT_EQ(narrowBefore + 16, mem->GetAllocatorBytes(E_OX_STRING_ALLOCATOR));
        EXPECT_EQ(wideBefore + 32, mem->GetAllocatorBytes(E_OX_UNISTRING_ALLOCATOR));
    }
    EXPECT_EQ(narrowBefore, mem->GetAllocatorBytes(E_OX_STRING_ALLOCATOR));
    EXPECT_EQ(wideBefore, mem->GetAllocatorBytes(E_OX_UNISTRING_ALLOCATOR));
}

TEST_F(StringTest, NullTextAssignmentKeepsOrSkipsTheBuffer)
{
    oxString none;
    // Assigning null to a string without a buffer counts as success and allocates nothing.
    EXPECT_TRUE(none.Assign(nullptr));
    EXPECT_EQ(nullptr, none.GetBuffer());

    oxString some("abc");
    // The pointer is kept to prove that null text empties the string in place instead of freeing
    // or replacing its buffer.
    char* buffer = some.GetBuffer();
    EXPECT_TRUE(some.Assign(nullptr));
    EXPECT_EQ(buffer, some.GetBuffer());
    EXPECT_EQ(0u, some.GetLength());
    EXPECT_TRUE(some.IsEmpty());

    oxString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(nullptr, fromNull.GetBuffer());
    // c_str gives an empty text even where GetBuffer is null, so callers can pass it to C
    // functions without a check.
    EXPECT_STREQ("", fromNull.c_str());
}

TEST_F(StringTest, CopiesOwnTheirBuffer)
{
    // A copy keeps the difference between no buffer and an empty buffer: the first stays null, the
    // second gets an allocation of its own.
    const oxString none;
    const oxString noneCopy(none);
    EXPECT_EQ(nullptr, noneCopy.GetBuffer());

    oxString empty;
    empty.Reserve(1);
    const oxString emptyCopy(empty);
    ASSERT_NE(nullptr, emptyCopy.GetBuffer());
    EXPECT_NE(empty.GetBuffer(), emptyCopy.GetBuffer());
    EXPECT_TRUE(emptyCopy.IsEmpty());

    const oxString text("Road");
    oxString copy(text);
    EXPECT_NE(text.GetBuffer(), copy.GetBuffer());
    EXPECT_EQ("Road", Text(copy));

    // Assigning a string without buffer keeps this buffer and empties it.
    char* buffer = copy.GetBuffer();
    copy = none;
    EXPECT_EQ(buffer, copy.GetBuffer());
    EXPECT_TRUE(copy.IsEmpty());

    oxString self("same");
    oxString& alias = self;
    // Self-assignment must leave the text alone. Emptying the target before reading the source
    // would lose it, as both are the same object.
    self = alias;
    EXPECT_EQ("same", Text(self));

    // Raw storage needs the alignment and size of the string, since the copy is constructed
    // directly into it. A null target is refused with false.
    alignas(oxString) unsigned char raw[sizeof(oxString)];
    EXPECT_FALSE(oxString::CopyConstructInPlace(nullptr, text));
    ASSERT_TRUE(oxString::CopyConstructInPlace(raw, text));
    oxString* placed = reinterpret_cast<oxString*>(raw);
    EXPECT_EQ("Road", Text(*placed));
    // Nothing destroys an object built in raw storage automatically, so the destructor is called
    // by hand to release its buffer.
    placed->~oxString();
}

TEST_F(StringTest, DestructionAndFreeZeroEverything)
{
    oxString s("abc");
    // Free gives the buffer back, in contrast to Clear, which keeps it.
    s.Free();
    EXPECT_EQ(nullptr, s.GetBuffer());
    EXPECT_EQ(0u, s.GetSizeAllocated());
    EXPECT_EQ(0u, s.GetLength());
}

TEST_F(StringTest, AssignRangeCopiesAndRejectsReversedBounds)
{
    const oxString src("abcdef");
    oxString dst;
    // The range is half open: from 1 up to but not including 4 takes indexes 1, 2 and 3, "bcd".
    // Equal bounds are therefore a valid empty range and raise no report.
    EXPECT_TRUE(dst.Assign(src, 1, 4));
    EXPECT_EQ("bcd", Text(dst));
    EXPECT_EQ(3u, dst.GetLength());
    EXPECT_TRUE(dst.Assign(src, 2, 2));
    EXPECT_EQ("", Text(dst));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));

    dst = "keep";
    // Reversed bounds have to be refused before the target is touched, so "keep" survives the
    // failed call.
    EXPECT_FALSE(dst.Assign(src, 4, 1));
    EXPECT_EQ("keep", Text(dst));
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("from <= last", r->m_sCondition);
    EXPECT_EQ("CORE", r->m_sModule);

    // A range beyond the source's text is cut at its end.
    EXPECT_TRUE(dst.Assign(src, 3, 100));
    EXPECT_EQ("def", Text(dst));
}

TEST_F(StringTest, ForceLengthLowersWithinTheBuffer)
{
    oxString s("abcdef");
    // Lowering the length must also end the text at the new place: "abcdef" cut to 2 reads "ab".
    s.ForceLength(2);
    EXPECT_EQ("ab", Text(s));
    EXPECT_EQ(2u, s.GetLength());

    s.ForceLength(16); // the buffer has 16 characters: index 16 is outside
    EXPECT_EQ("ab", Text(s));
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("ForceLength can only lower size", r->m_sText);
    EXPECT_EQ("_Size<m_SizeAllocated", r->m_sCondition);

    oxString none;
    // Without a buffer the call does nothing and adds no report, so the count is still the one
    // from the failed call above.
    none.ForceLength(0);
    EXPECT_EQ(nullptr, none.GetBuffer());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
}

// ---------------------------------------------------------------- appending

TEST_F(StringTest, AppendingGrowsAndKeepsTheLength)
{
    oxString s;
    // Appending null is a no-op that does not even allocate. The buffer first appears with "abc".
    s.Append(nullptr);
    EXPECT_EQ(nullptr, s.GetBuffer());
    s.Append("abc");
    s += oxString("def");
    s += oxString(); // no buffer: nothing
    s.AppendChar('g');
    // The text is now 7 + 10 = 17 characters, 18 with the terminator, which pushes the capacity
    // from 16 to 32.
    s += "0123456789";
    EXPECT_EQ("abcdefg0123456789", Text(s));
    EXPECT_EQ(17u, s.GetLength());
    EXPECT_EQ(32u, s.GetSizeAllocated());

    EXPECT_EQ("abcdefg0123456789xyz", Text(oxString::Concat(s, "xyz")));
    EXPECT_EQ("ab", Text(oxString("a") + oxString("b")));
    EXPECT_EQ("a", Text(oxString("a") + oxString()));

    // Appending a string to itself, and a part of its own buffer that forces a move.
    oxString twice("0123456789ab");
    // 12 + 12 characters and a terminator need 25 places, more than the 16 available, so the
    // buffer is replaced while it is also the source of the copy.
    twice += twice;
    EXPECT_EQ("0123456789ab0123456789ab", Text(twice));
    oxString own("0123456789abc");
    // The source points into the string's own buffer. 13 + 9 characters and a terminator make 23,
    // which forces a new buffer, so the old one must stay alive until the tail has been copied.
    own.Append(own.GetBuffer() + 4);
    EXPECT_EQ("0123456789abc456789abc", Text(own));
}

TEST_F(StringTest, InsertClampsThePosition)
{
    // A position equal to the length appends, and one beyond it is lowered to the length: 99 acts
    // as 3 on "abc", and 5 acts as 0 on an empty text.
    const struct
    {
        const char* text;
        const char* inserted;
        u32 position;
        const char* expected;
    } cases[] = {
        {"abc", "XY", 0, "XYabc"},  {"abc", "XY", 1, "aXYbc"}, {"abc", "XY", 3, "abcXY"},
        {"abc", "XY", 99, "abcXY"}, {"abc", "", 1, "abc"},     {"", "XY", 5, "XY"},
    };
    for (const auto& c : cases)
    {
        oxString s(c.text);
        s.Insert(oxString(c.inserted), c.position);
        EXPECT_EQ(c.expected, Text(s)) << c.text << " + " << c.inserted << " @" << c.position;
        EXPECT_EQ(strlen(c.expected), s.GetLength());
    }
    oxString s("abc");
    s.Insert(oxString(), 1);
    EXPECT_EQ("abc", Text(s));
    oxString none;
    none.Insert(oxString("xy"), 3);
    EXPECT_EQ("xy", Text(none));
    oxString self("ab");
    // Inserting a string into itself at 1 must give a + ab + b. Shifting the tail first would
    // change the source before it is read, unless the code allows for that.
    self.Insert(self, 1);
    EXPECT_EQ("aabb", Text(self));
}

TEST_F(StringTest, EraseRemovesOrCuts)
{
    // A count that passes the end cuts the text at the position, and a position at or past the
    // length changes nothing. The last row guards against overflow: 3 + 0xffffffff wraps to 2 in
    // 32 bits, so a plain sum would look like a short range.
    const struct
    {
        const char* text;
        u32 position, count;
        const char* expected;
    } cases[] = {
        {"abcdef", 2, 10, "ab"},    {"abcdef", 2, 4, "ab"},
        {"abcdef", 1, 2, "adef"},   {"abcdef", 0, 0, "abcdef"},
        {"abcdef", 0, 6, ""},       {"abcdef", 6, 1, "abcdef"},
        {"abcdef", 9, 1, "abcdef"}, {"abcdef", 3, 0xffffffffu, "abc"},
    };
    for (const auto& c : cases)
    {
        oxString s(c.text);
        s.Erase(c.position, c.count);
        EXPECT_EQ(c.expected, Text(s)) << c.text << " " << c.position << "," << c.count;
        EXPECT_EQ(strlen(c.expected), s.GetLength());
    }
    oxString none;
    none.Erase(0, 3);
    EXPECT_EQ(nullptr, none.GetBuffer());
}

// ---------------------------------------------------------------- access, search, comparison

TEST_F(StringTest, IndexOutsideTheBufferAssertsAndTouchesNothing)
{
    // Indexing is checked against the buffer, not the text. With a capacity of 16, index 15 is
    // accepted although the text has only 3 characters.
    oxString s = Small("abc");
    EXPECT_EQ('b', s[1]);
    s[15] = 'x'; // last character of the buffer
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));

    // 16 is the first index outside. A bad write is reported and dropped, and a bad read through
    // the const operator gives 0, so 16, 40 and 100 make three reports.
    s[16] = 'y';
    s[(u16)40] = 'y';
    const oxString& cs = s;
    EXPECT_EQ(0, cs[100]);
    EXPECT_EQ(3u, m_Log.Count(oxLogType_ASSERT));
    for (const auto& r : m_Log.m_Records)
        EXPECT_EQ("idx hors string", r.m_sText);

    oxString none;
    // Without a buffer even index 0 is outside. This adds the fourth report and must not cause an
    // allocation.
    none[0] = 'z';
    EXPECT_EQ(nullptr, none.GetBuffer());
    EXPECT_EQ(4u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(StringTest, SearchesReturnIndexOrMinusOne)
{
    // Results count from the start of the string, not from the search start: "abc" searched from 1
    // is found at 3. A start at or past the length, 6 or 60 here, gives -1.
    const oxString s("abcabc");
    const struct
    {
        const char* needle;
        u32 start;
        s32 expected;
    } cases[] = {
        {"abc", 0, 0}, {"bc", 0, 1},       {"abc", 1, 3}, {"abc", 4, -1},
        {"x", 0, -1},  {"abcabcd", 0, -1}, {"c", 6, -1},  {"c", 60, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, s.FindFrom(oxString(c.needle), c.start)) << c.needle << " from " << c.start;
    EXPECT_EQ(1, s.Find(oxString("bca")));
    EXPECT_EQ(2, s.FindFirstChar('c'));
    EXPECT_EQ(5, s.FindChar('c', 3));
    EXPECT_EQ(-1, s.FindChar('z', 0));
    EXPECT_EQ(-1, s.FindChar('a', 99));

    const oxString none;
    EXPECT_EQ(-1, none.Find(oxString("a")));
    EXPECT_EQ(-1, none.FindFirstChar('a'));
}

TEST_F(StringTest, ComparisonsTreatNullAsEmpty)
{
    const oxString none;
    oxString empty;
    empty.Reserve(1);
    // Having no buffer, holding an empty text and being compared with null all count as the same
    // value, which sorts before any real text.
    const struct
    {
        const oxString* a;
        const char* b; // null = a string without buffer
        bool equal, equalNoCase, lessNoCase;
    } cases[] = {
        {&none, nullptr, true, true, false},
        {&none, "", true, true, false},
        {&empty, nullptr, true, true, false},
        {&none, "a", false, false, true},
    };
    for (const auto& c : cases)
    {
        const oxString b(c.b);
        EXPECT_EQ(c.equal, *c.a == b) << (c.b ? c.b : "(null)");
        EXPECT_EQ(c.equalNoCase, c.a->EqualsNoCase(c.b));
        EXPECT_EQ(!c.equalNoCase, c.a->DiffersNoCase(c.b));
        EXPECT_EQ(c.lessNoCase, c.a->LessNoCase(c.b));
    }

    // The ordering folds case first. "abc" comes before "ABD" and not the other way round,
    // although plain character codes would put the capital A (65) before the small a (97). A
    // prefix such as "ab" sorts before "abc".
    const struct
    {
        const char* a;
        const char* b;
        bool equal, equalNoCase, lessNoCase;
    } texts[] = {
        {"Road", "Road", true, true, false}, {"Road", "road", false, true, false}, {"a", "a", true, true, false},
        {"", "a", false, false, true},       {"abc", "ABD", false, false, true},   {"ABD", "abc", false, false, false},
        {"ab", "abc", false, false, true},   {"a", "", false, false, false},
    };
    for (const auto& c : texts)
    {
        const oxString a(c.a);
        EXPECT_EQ(c.equal, a == oxString(c.b)) << c.a << " / " << c.b;
        // The comparison is repeated against a raw character pointer, which must agree with the
        // comparison against a string object.
        EXPECT_EQ(c.equal, a == c.b);
        EXPECT_EQ(!c.equal, a != c.b);
        EXPECT_EQ(c.equalNoCase, a.EqualsNoCase(c.b)) << c.a << " / " << c.b;
        EXPECT_EQ(c.lessNoCase, a.LessNoCase(c.b)) << c.a << " / " << c.b;
    }
    // The case-sensitive equality falls back to the case-insensitive one only without a buffer.
    EXPECT_TRUE(none == oxString(""));
    EXPECT_FALSE(oxString("A") == oxString("a"));
}

TEST_F(StringTest, CaseConversion)
{
    oxString s("Road 66-x");
    s.MakeUpper();
    EXPECT_EQ("ROAD 66-X", Text(s));
    s.MakeLower();
    EXPECT_EQ("road 66-x", Text(s));
    // The conversion works character by character and cannot lengthen the text, so a letter whose
    // upper form would be the pair SS stays as it is.
    oxUniString u(u"Straße");
    u.MakeUpper();
    EXPECT_EQ(u"STRAßE", Text(u)); // no single upper-case form of sharp s
    oxString none;
    none.MakeUpper();
    EXPECT_EQ(nullptr, none.GetBuffer());
}

// ---------------------------------------------------------------- text processing

TEST_F(StringTest, Trims)
{
    // TrimLeft and TrimRight remove spaces and tabs only, while TrimRightAll also removes line
    // ends. So "x \r\n" is unchanged by TrimRight, because the newline shields the space before
    // it, but TrimRightAll gives "x".
    const struct
    {
        const char* text;
        const char* left;
        const char* right;
        const char* rightAll;
    } cases[] = {
        {"  a b \t", "a b \t", "  a b", "  a b"}, {"\t x", "x", "\t x", "\t x"}, {"x \r\n", "x \r\n", "x \r\n", "x"},
        {"\r\nx", "\r\nx", "\r\nx", "\r\nx"},     {" \t ", "", "", ""},          {"", "", "", ""},
    };
    for (const auto& c : cases)
    {
        oxString l(c.text), r(c.text), a(c.text);
        l.TrimLeft();
        r.TrimRight();
        a.TrimRightAll();
        EXPECT_EQ(c.left, Text(l)) << '"' << c.text << '"';
        EXPECT_EQ(c.right, Text(r)) << '"' << c.text << '"';
        EXPECT_EQ(c.rightAll, Text(a)) << '"' << c.text << '"';
        EXPECT_EQ(strlen(c.left), l.GetLength());
        EXPECT_EQ(strlen(c.right), r.GetLength());
        EXPECT_EQ(strlen(c.rightAll), a.GetLength());
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));

    oxString none;
    none.TrimLeft();
    none.TrimRight();
    none.RemoveQuotes();
    none.TrimRightAll(); // no report for this one
    EXPECT_EQ(3u, m_Log.Count(oxLogType_ASSERT));
    for (const auto& r : m_Log.m_Records)
    {
        EXPECT_EQ("oxStringBasic<>::RemoveComment() : Invalid member", r.m_sText);
        EXPECT_EQ("m_pData", r.m_sCondition);
    }
}

TEST_F(StringTest, WrongStoredLengthIsReportedAndRepaired)
{
    oxString s("ab  ");
    // The text is now 2 characters long while the stored length still says 4. TrimRight compares
    // the two, reports the mismatch and ends with the length matching the text.
    s.GetBuffer()[2] = 0; // text changed behind the string's back
    s.TrimRight();
    EXPECT_EQ("ab", Text(s));
    EXPECT_EQ(2u, s.GetLength());
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("m_StrLength == strlen (m_pData)", r->m_sCondition);
}

TEST_F(StringTest, RemoveQuotes)
{
    // The opening quote decides. Without one nothing changes, even if the text ends in a quote;
    // with one, the first and the last character both go, whatever the last is, so an unclosed
    // "abc loses its c. A lone quote has just one character to lose and becomes empty.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\"abc\"", "abc"}, {"\"abc", "ab"}, {"abc\"", "abc\""}, {"\"\"", ""}, {"\"", ""}, {"", ""},
    };
    for (const auto& c : cases)
    {
        oxString s(c.text);
        s.RemoveQuotes();
        EXPECT_EQ(c.expected, Text(s)) << c.text;
        EXPECT_EQ(strlen(c.expected), s.GetLength());
    }
}

TEST_F(StringTest, RemoveBlankLines)
{
    // A line is blank if it holds only spaces and tabs before its newline; a carriage return
    // counts as content, so " \r\nx" is kept. Blanks after the last newline are removed too: "a\n
    // \t" becomes "a\n".
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a\n  \nb\n", "a\nb\n"}, {"\n\n", ""}, {"a\n \t", "a\n"}, {" \r\nx", " \r\nx"}, {"x\n\ny", "x\ny"}, {"", ""},
    };
    for (const auto& c : cases)
    {
        oxString s(c.text);
        s.RemoveBlankLines();
        EXPECT_EQ(c.expected, Text(s));
        EXPECT_EQ(strlen(c.expected), s.GetLength());
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(StringTest, RemoveComment)
{
    // With ";" only the first comment is cut, and a marker inside quotes is skipped. The default
    // form cuts on every line and also inside quotes, as the row with the quoted slashes shows. In
    // both forms the line end after the comment stays, including its carriage return.
    const struct
    {
        const char* marker; // null: the default "//"
        const char* text;
        const char* expected;
    } cases[] = {
        {";", "a ; b\nc ; d", "a \nc ; d"},
        {";", "key = 1 ; note", "key = 1 "},
        {";", "k = \"x;y\" ; z", "k = \"x;y\" "},
        {";", "no comment", "no comment"},
        {";", "; all\r\nnext", "\r\nnext"},
        {nullptr, "x // y\nz // w", "x \nz "},
        {nullptr, "x // y", "x "},
        {nullptr, "//a\n//b\nc", "\n\nc"},
        {nullptr, "s = \"//\"\nt", "s = \"\nt"},
        {"//", "plain", "plain"},
    };
    for (const auto& c : cases)
    {
        oxString s(c.text);
        // A null marker in the table stands for a call without an argument. Passing the null on
        // would instead trigger the report that is checked after the loop.
        if (c.marker)
            s.RemoveComment(c.marker);
        else
            s.RemoveComment();
        EXPECT_EQ(c.expected, Text(s)) << c.text;
        EXPECT_EQ(strlen(c.expected), s.GetLength());
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));

    oxString s("a;b");
    s.RemoveComment(nullptr);
    EXPECT_EQ("a;b", Text(s));
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("oxStringBasic<>::RemoveComment() : Invalid parameter", r->m_sText);

    oxUniString u(u"a ; b");
    u.RemoveComment(u";");
    EXPECT_EQ(u"a ", Text(u));
}

TEST_F(StringTest, ByteOrderSwapIsForWideStringsOnly)
{
    // Each 16-bit unit has its two bytes exchanged: 0x0102 becomes 0x0201. Neither byte is zero in
    // either unit, and the length stays 2.
    oxUniString u(u"\x0102\x4142");
    u.MakeIntelByteOrder();
    EXPECT_EQ(u"\x0201\x4241", Text(u));
    EXPECT_EQ(2u, u.GetLength());

    oxString s("ab");
    // For narrow text there is nothing to swap: the call leaves the characters alone and reports a
    // build error instead.
    s.MakeIntelByteOrder();
    EXPECT_EQ("ab", Text(s));
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ERROR_BUILD);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("MakeIntelByteOrder not defined", r->m_sText);
}

TEST_F(StringTest, AddSlashAndBackslash)
{
    // An empty path becomes "./" rather than "/", so it still means the current directory and not
    // the root. A path that already ends in either kind of separator is left alone, so
    // AddBackslash keeps "dir/".
    const struct
    {
        const char* text; // null: a string without buffer
        const char* slash;
        const char* backslash;
    } cases[] = {
        {nullptr, "./", ".\\"},   {"", "./", ".\\"},           {"dir", "dir/", "dir\\"},
        {"dir/", "dir/", "dir/"}, {"dir\\", "dir\\", "dir\\"},
    };
    for (const auto& c : cases)
    {
        oxString a(c.text), b(c.text);
        a.AddSlash();
        b.AddBackslash();
        EXPECT_EQ(c.slash, Text(a));
        EXPECT_EQ(c.backslash, Text(b));
        EXPECT_EQ(strlen(c.slash), a.GetLength());
    }
}

// ---------------------------------------------------------------- scanners

TEST_F(StringTest, NumberScannersStopAfterTheirSyntax)
{
    enum
    {
        DIGITS,
        INTEGER,
        DECIMAL,
        NUMBER
    };
    // The position is both input and output and stops at the first character outside the syntax. A
    // sign alone is accepted ("--1" stops at 1), and so is a dot without digits after it ("3."
    // stops at 2). An exponent counts only with a small e followed by a digit or by a sign and a
    // digit: "1.5e+3x" stops at 6, but "2e" at 1 and "1.5E3" at 3. A start past the end does not
    // move.
    const struct
    {
        int scanner;
        const char* text;
        u32 start, end;
    } cases[] = {
        {DIGITS, "123a", 0, 3},  {DIGITS, "a1", 0, 0},      {DIGITS, "x12", 1, 3},     {INTEGER, "-12x", 0, 3},
        {INTEGER, "--1", 0, 1},  {INTEGER, "7", 0, 1},      {DECIMAL, "-1.25x", 0, 5}, {DECIMAL, "3.", 0, 2},
        {DECIMAL, "3x.5", 0, 1}, {NUMBER, "1.5e+3x", 0, 6}, {NUMBER, "2e", 0, 1},      {NUMBER, "1.5E3", 0, 3},
        {NUMBER, "4e-2", 0, 4},  {NUMBER, "4ex", 0, 1},     {NUMBER, "6e12 ", 0, 4},   {NUMBER, "12", 5, 5},
    };
    for (const auto& c : cases)
    {
        const oxString s(c.text);
        u32 pos = c.start;
        switch (c.scanner)
        {
        case DIGITS:
            s.SkipDigits(pos);
            break;
        case INTEGER:
            s.SkipInteger(pos);
            break;
        case DECIMAL:
            s.SkipDecimal(pos);
            break;
        default:
            s.SkipNumber(pos);
            break;
        }
        EXPECT_EQ(c.end, pos) << c.scanner << " " << c.text;
    }
}

TEST_F(StringTest, BlankScanners)
{
    // The length is 9, with the words at 2 to 3 and 5 to 6. Carriage return and newline count as
    // blanks here, unlike in TrimRight.
    const oxString s("  ab\tcd\r\n");
    u32 pos = 0;
    EXPECT_TRUE(s.SkipBlanks(pos));
    EXPECT_EQ(2u, pos);
    EXPECT_TRUE(s.FindBlank(pos));
    EXPECT_EQ(4u, pos);
    // NextWord begins its search at start, then returns the word as a half-open range: from the
    // tab at 4 it finds "cd" as 5 to 7.
    u32 start = 4, end = 0;
    EXPECT_TRUE(s.NextWord(start, end));
    EXPECT_EQ(5u, start);
    EXPECT_EQ(7u, end);
    pos = 7;
    EXPECT_FALSE(s.SkipBlanks(pos)); // only blanks up to the terminator
    EXPECT_EQ(9u, pos);
    pos = 9;
    EXPECT_FALSE(s.SkipBlanks(pos)); // at the length: no move
    EXPECT_EQ(9u, pos);

    const oxString t("ab");
    pos = 0;
    // When no blank is found, the position still moves, to the length of the text.
    EXPECT_FALSE(t.FindBlank(pos));
    EXPECT_EQ(2u, pos);

    // Backward scanners.
    const oxString b("a  bc");
    // Going backward, the blanks at 2 and 1 are passed to stop on the a at 0; from the c at 4 the
    // nearest blank is at 2. Reaching the start without a match gives false.
    pos = 2;
    EXPECT_TRUE(b.SkipBlanksBackward(pos));
    EXPECT_EQ(0u, pos);
    pos = 4;
    EXPECT_TRUE(b.FindBlankBackward(pos));
    EXPECT_EQ(2u, pos);
    pos = 0;
    EXPECT_FALSE(b.FindBlankBackward(pos));
    const oxString lead(" x");
    pos = 0;
    EXPECT_FALSE(lead.SkipBlanksBackward(pos));
    pos = 2;
    EXPECT_FALSE(lead.SkipBlanksBackward(pos)); // on the terminator
}

TEST_F(StringTest, NullStringScannersReturnFalse)
{
    const oxString none;
    // The position is shared by all these calls. None of them may move it, as the check after
    // SkipNumber would then fail.
    u32 pos = 0, end = 0;
    EXPECT_FALSE(none.SkipBlanks(pos));
    EXPECT_FALSE(none.FindBlank(pos));
    EXPECT_FALSE(none.NextWord(pos, end));
    EXPECT_FALSE(none.SkipBlanksBackward(pos));
    EXPECT_FALSE(none.FindBlankBackward(pos));
    EXPECT_FALSE(none.FindQuote(pos));
    EXPECT_FALSE(none.SkipQuotedWord(pos));
    EXPECT_FALSE(none.FindBracket(pos));
    EXPECT_FALSE(none.FindNextBlock(pos, end));
    none.SkipNumber(pos);
    EXPECT_EQ(0u, pos);
    EXPECT_EQ(0u, none.CountWords(0));
    EXPECT_EQ(0u, none.CountTokens(0, ','));
    // A failed extraction must leave the destination as it was, so callers can rely on the return
    // value and keep the last good text.
    oxString dst("keep");
    EXPECT_FALSE(oxString::Tokenize(dst, none, pos));
    EXPECT_FALSE(oxString::ExtractToken(dst, none, pos, ','));
    EXPECT_FALSE(dst.ReadLine(none, pos));
    EXPECT_EQ("keep", Text(dst));
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(StringTest, QuotesAndBrackets)
{
    const oxString q("a \"b c\"d e");
    u32 pos = 2;
    // The closing quote at 6 does not end the word: the d attached to it still belongs, so the
    // scan stops at the blank at 8.
    EXPECT_TRUE(q.SkipQuotedWord(pos));
    EXPECT_EQ(8u, pos);
    pos = 0;
    EXPECT_TRUE(q.FindQuote(pos));
    EXPECT_EQ(2u, pos);
    const oxString broken("x\"y\nz\"");
    pos = 2;
    // The search for a quote ends at the line end at 3, even though another quote follows on the
    // next line.
    EXPECT_FALSE(broken.FindQuote(pos));
    EXPECT_EQ(3u, pos);

    // Quoted counting treats "b c" as one word and gets 3; plain counting splits at the blank
    // inside the quotes and gets 4.
    EXPECT_EQ(3u, oxString("a \"b c\" d").CountQuotedWords(0));
    EXPECT_EQ(4u, oxString("a \"b c\" d").CountWords(0));
    EXPECT_EQ(0u, oxString("   ").CountWords(0));
    EXPECT_EQ(2u, oxString(" x y").CountWords(0));

    const oxString f("f(a(b)c) d");
    // On input, start is where the search begins and end is the last index at which an opening
    // bracket is accepted. On success they hold the positions of the bracket pair, here 1 and 7,
    // with the inner pair at 3 and 5 counted as nesting.
    u32 start = 0, end = 1;
    EXPECT_TRUE(f.FindNextBlock(start, end));
    EXPECT_EQ(1u, start);
    EXPECT_EQ(7u, end);
    start = 0;
    end = 1;
    EXPECT_FALSE(oxString("f(a(b) d").FindNextBlock(start, end)); // unclosed
    start = 0;
    end = 1;
    // Only brackets of the same kind as the opening one are matched, so the square brackets are
    // ignored and the block closes at 2.
    EXPECT_TRUE(oxString("{[}]}").FindNextBlock(start, end));
    EXPECT_EQ(2u, end);
    start = 0;
    end = 0;
    EXPECT_FALSE(oxString("x(y)").FindNextBlock(start, end)); // end below the bracket

    start = 0;
    end = 9;
    EXPECT_FALSE(oxString("a)b)").FindNextBlock(start, end)); // a closing bracket opens no block
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD));
    EXPECT_EQ("default atteint dans un case (oxFindNextBlock)", m_Log.m_Records.back().m_sText);
}

TEST_F(StringTest, TokenCounting)
{
    // A separator ends a token and does not start another one, so a trailing comma adds nothing:
    // "a,b," has 2 tokens and "," has 1. Empty tokens before or between commas do count, which
    // gives 3 for "a,,b". Starting at or past the end gives 0.
    const struct
    {
        const char* text;
        u32 pos;
        u32 expected;
    } cases[] = {
        {"a,,b", 0, 3}, {"a,b,", 0, 2}, {",a", 0, 2},  {"", 0, 0},    {"abc", 0, 1},
        {",", 0, 1},    {"a,b", 2, 1},  {"a,b", 3, 0}, {"a,b", 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, oxString(c.text).CountTokens(c.pos, ',')) << c.text << " @" << c.pos;
    EXPECT_EQ(3u, oxString("a\nb\nc").CountLines(0));
    EXPECT_EQ(2u, oxString("a\nb\n").CountLines(0));
}

TEST_F(StringTest, TokenExtraction)
{
    const oxString src("a,,bc");
    const char* expected[] = {"a", "", "bc"};
    u32 pos = 0;
    for (const char* e : expected)
    {
        // The token starts with old text so that the empty second token proves the target is
        // overwritten, not skipped.
        oxString token("old");
        ASSERT_TRUE(oxString::ExtractToken(token, src, pos, ','));
        EXPECT_EQ(e, Text(token));
    }
    EXPECT_EQ(5u, pos);
    oxString token;
    EXPECT_FALSE(oxString::ExtractToken(token, src, pos, ','));

    // Tokenize treats any run of blanks as one gap, so it never returns an empty word. Only a
    // blank is left after "three", which makes the next call fail.
    const oxString words("  one two\tthree ");
    const char* words_expected[] = {"one", "two", "three"};
    pos = 0;
    for (const char* e : words_expected)
    {
        ASSERT_TRUE(oxString::Tokenize(token, words, pos));
        EXPECT_EQ(e, Text(token));
    }
    token = "keep";
    EXPECT_FALSE(oxString::Tokenize(token, words, pos));
    EXPECT_EQ("keep", Text(token));
}

TEST_F(StringTest, ReadLineNeedsALineEnd)
{
    const oxString src("one\r\ntwo\nlast");
    oxString line;
    u32 pos = 0;
    // The position is left on the line end, not after it. The caller steps over it, by two for
    // "\r\n" (3 to 5) and by one for "\n" (8 to 9).
    ASSERT_TRUE(line.ReadLine(src, pos));
    EXPECT_EQ("one", Text(line));
    EXPECT_EQ(3u, pos);
    pos = 5;
    ASSERT_TRUE(line.ReadLine(src, pos));
    EXPECT_EQ("two", Text(line));
    EXPECT_EQ(8u, pos);
    pos = 9;
    // "last" has no line end, so it is not returned as a line, and the target keeps the previous
    // one.
    EXPECT_FALSE(line.ReadLine(src, pos));
    EXPECT_EQ("two", Text(line));
}

// ---------------------------------------------------------------- formatting

TEST_F(StringTest, FormatAssignsUpTo8191Characters)
{
    // The limit lies between 8191 and 8192 characters; the longest text that fits makes 8192 with
    // its terminator.
    const struct
    {
        u32 length;
        bool fits;
    } cases[] = {{0, true}, {8190, true}, {8191, true}, {8192, false}, {20000, false}};
    for (const auto& c : cases)
    {
        // The log is cleared for each row because the checks expect either no record or just the
        // one from this row.
        m_Log.Clear();
        const std::string text(c.length, 'x');
        oxString s("before");
        const s32 r = s.Format("%s", text.c_str());
        if (c.fits)
        {
            EXPECT_EQ((s32)c.length, r);
            EXPECT_EQ(text, Text(s));
            EXPECT_EQ(c.length, s.GetLength());
            EXPECT_EQ(0u, m_Log.m_Records.size());
        }
        else
        {
            // On overflow nothing is assigned: the old text stays, the result is -1, and the
            // report quotes only the first 512 characters of the output.
            EXPECT_EQ(-1, r);
            EXPECT_EQ("before", Text(s));
            const tfRecordingLog::Record* rec = m_Log.Only(oxLogType_ERROR_BUILD);
            ASSERT_NE(nullptr, rec) << c.length;
            EXPECT_EQ("CORE", rec->m_sModule);
            EXPECT_EQ("Sprintf overflow : " + std::string(512, 'x'), rec->m_sText);
        }
    }
}

TEST_F(StringTest, WideFormatHasTheSameLimit)
{
    // The limit counts characters, not bytes, so wide text may be just as long as narrow text. The
    // report itself is narrow.
    const struct
    {
        u32 length;
        bool fits;
    } cases[] = {{8191, true}, {8192, false}};
    for (const auto& c : cases)
    {
        m_Log.Clear();
        const std::u16string text(c.length, u'y');
        oxUniString s(u"before");
        const s32 r = s.Format(u"%s", text.c_str());
        if (c.fits)
        {
            EXPECT_EQ((s32)c.length, r);
            EXPECT_EQ(text, Text(s));
            EXPECT_TRUE(m_Log.m_Records.empty());
        }
        else
        {
            EXPECT_EQ(-1, r);
            EXPECT_EQ(u"before", Text(s));
            const tfRecordingLog::Record* rec = m_Log.Only(oxLogType_ERROR_BUILD);
            ASSERT_NE(nullptr, rec);
            EXPECT_EQ("Sprintf overflow : " + std::string(512, 'y'), rec->m_sText);
        }
    }
}

TEST_F(StringTest, FormatConversions)
{
    oxString s;
    EXPECT_EQ(12, s.Format("%d-%u-%s-%.2f", -3, 7u, "ab", 1.5));
    EXPECT_EQ("-3-7-ab-1.50", Text(s));
    EXPECT_EQ(12u, s.GetLength());

    // Each row needs its own argument types, so it carries a function; a lambda without captures
    // converts to the plain function pointer. In the wide format %s and %ls take 16-bit text,
    // while %hs and %S take narrow text. The width of %05d includes the sign, hence "-0001", and a
    // null text prints as "(null)".
    const struct
    {
        const char16_t* expected;
        s32 (*run)(oxUniString&);
    } wide[] = {
        {u"-3|7|ff|1.50", [](oxUniString& u) { return u.Format(u"%d|%u|%x|%.2f", -3, 7u, 255, 1.5); }},
        {u"<road>", [](oxUniString& u) { return u.Format(u"<%s>", u"road"); }},
        {u"<road>", [](oxUniString& u) { return u.Format(u"<%ls>", u"road"); }},
        {u"<ab>", [](oxUniString& u) { return u.Format(u"<%hs>", "ab"); }},
        {u"<ab>", [](oxUniString& u) { return u.Format(u"<%S>", "ab"); }},
        {u"[  ab][ab  ][a]", [](oxUniString& u) { return u.Format(u"[%4s][%-4s][%.1s]", u"ab", u"ab", u"ab"); }},
        {u"[ ab]", [](oxUniString& u) { return u.Format(u"[%*s]", 3, u"ab"); }},
        {u"\x00e9-Z-100%", [](oxUniString& u) { return u.Format(u"%c-%c-%d%%", (int)u'\x00e9', 'Z', 100); }},
        {u"00042|-0001", [](oxUniString& u) { return u.Format(u"%05d|%05d", 42, -1); }},
        {u"123456789012", [](oxUniString& u) { return u.Format(u"%lld", 123456789012LL); }},
        {u"(null)", [](oxUniString& u) { return u.Format(u"%s", (const char16_t*)nullptr); }},
    };
    for (const auto& w : wide)
    {
        oxUniString u;
        const s32 r = w.run(u);
        EXPECT_EQ(std::u16string(w.expected), Text(u));
        EXPECT_EQ((s32)std::u16string(w.expected).size(), r);
    }
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(StringTest, SprintfQuickWritesIntoTheExistingBuffer)
{
    oxString s = Small("");
    char* buffer = s.GetBuffer();
    // sprintfQuick never grows the buffer and accepts two characters fewer than the capacity, so
    // 14 is the longest result for 16.
    EXPECT_EQ(14, s.sprintfQuick("%s", "0123456789abcd")); // 16 - 2 characters
    EXPECT_EQ(buffer, s.GetBuffer());
    EXPECT_EQ("0123456789abcd", Text(s));
    EXPECT_EQ(14u, s.GetLength());
    EXPECT_TRUE(m_Log.m_Records.empty());

    // This result would have 15 characters, one too many. Unlike Format, which keeps the old text,
    // the failure leaves the string empty, and the report quotes the format string rather than the
    // output.
    EXPECT_EQ(-1, s.sprintfQuick("%s!", "0123456789abcd"));
    EXPECT_EQ(buffer, s.GetBuffer());
    EXPECT_EQ("", Text(s));
    EXPECT_EQ(0u, s.GetLength());
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ERROR_BUILD);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("sprintfQuick overflow : %s!", r->m_sText);

    oxString none;
    // Without a buffer the call fails with an assert report and does not allocate one, so callers
    // must reserve space first.
    EXPECT_EQ(-1, none.sprintfQuick("x"));
    EXPECT_EQ(nullptr, none.GetBuffer());
    ASSERT_NE(nullptr, m_Log.Only(oxLogType_ASSERT));
    EXPECT_EQ("string buffer size is zero!", m_Log.Only(oxLogType_ASSERT)->m_sText);

    oxUniString u;
    u.Reserve(16);
    EXPECT_EQ(3, u.sprintfQuick(u"%d", 123));
    EXPECT_EQ(u"123", Text(u));
}

TEST_F(StringTest, ValueAppenders)
{
    oxString s("v=");
    // The converters append to the string passed as second argument, so "v=" stays in front. Ten
    // significant digits show the float nearest to 0.1, which prints as 0.1000000015.
    oxString::FromU8(200, s, "%u");
    s.AppendChar(' ');
    oxString::FromFloat(0.1f, s, "%.10g");
    EXPECT_EQ("v=200 0.1000000015", Text(s));

    // The bytes lie in the order blue, green, red, alpha, but are written as red, green, blue,
    // alpha: 10, 20, 30, 40 gives "30,20,10,40". No separator follows the last value.
    const u8 bgra[4] = {10, 20, 30, 40};
    oxString c;
    oxString::AppendRGBA(bgra, c, ',');
    EXPECT_EQ("30,20,10,40", Text(c));

    oxUniString u;
    oxUniString::AppendRGBA(bgra, u, u';');
    EXPECT_EQ(u"30;20;10;40", Text(u));
}

// ---------------------------------------------------------------- 16-bit strings and serialisation

TEST_F(StringTest, WideStringsBehaveLikeNarrowOnes)
{
    oxUniString u(u"Grand Boulevard");
    EXPECT_EQ(15u, u.GetLength());
    EXPECT_EQ(6, u.Find(oxUniString(u"Boulevard")));
    EXPECT_TRUE(u.EqualsNoCase(u"GRAND BOULEVARD"));
    // Both texts agree up to index 6 once case is folded, where b sorts before c.
    EXPECT_TRUE(u.LessNoCase(u"grand c"));
    // The count runs past the end, so this leaves "Grand"; the next line adds a blank and one
    // non-Latin character, making two words.
    u.Erase(5, 100);
    u += oxUniString(u" \x4e2d");
    EXPECT_EQ(u"Grand \x4e2d", Text(u));
    u32 pos = 0;
    oxUniString word;
    ASSERT_TRUE(oxUniString::Tokenize(word, u, pos));
    EXPECT_EQ(u"Grand", Text(word));
    EXPECT_EQ(2u, u.CountWords(0));

    oxUniString w;
    EXPECT_TRUE(w.AssignWide(u"abc"));
    EXPECT_EQ(u"abc", Text(w));
    EXPECT_TRUE(w.AssignWide(nullptr));
    EXPECT_TRUE(w.IsEmpty());

    oxString narrow;
    // Narrowing cannot represent this 16-bit character, so it is replaced by a question mark and
    // the call still succeeds.
    EXPECT_TRUE(narrow.AssignWide(u"ab\x4e2d"));
    EXPECT_EQ("ab?", Text(narrow));
}

TEST_F(StringTest, SerialisationRoundTrip)
{
    // The stored form is a 4-byte count followed by the characters with their terminator, so
    // "Road" stores 5 and takes 9 bytes. A string without a buffer is written like an empty one,
    // with count 1, and the difference is lost on reading.
    const struct
    {
        const char* text; // null: a string without buffer
        u32 storedCount;
    } cases[] = {{nullptr, 1}, {"", 1}, {"Road", 5}};
    for (const auto& c : cases)
    {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        oxString out(c.text);
        ASSERT_TRUE(out.SerializeStr(stream));
        EXPECT_EQ(4 + c.storedCount, stream.GetSize());
        u32 stored = 0;
        memcpy(&stored, stream.GetBuffer(), 4);
        EXPECT_EQ(c.storedCount, stored);
        EXPECT_EQ(0, stream.GetBuffer()[4 + c.storedCount - 1]);

        // SerializeStr works in both directions and follows the stream's mode, so the stream must
        // be rewound and switched to reading before the text is loaded back.
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        // The target starts with a longer text to show that loading replaces both the old
        // characters and the old length.
        oxString in("previous");
        ASSERT_TRUE(in.SerializeStr(stream));
        EXPECT_EQ(c.text ? c.text : "", Text(in));
        EXPECT_EQ(strlen(c.text ? c.text : ""), in.GetLength());
    }

    oxStreamBin wide;
    wide.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    oxUniString u(u"\x4e2dx");
    ASSERT_TRUE(u.SerializeStr(wide));
    wide.Seek(0, oxStream::E_SEEK_BEGIN);
    wide.SetSerializeMode(oxStreamIO::E_IO_READ);
    oxUniString back;
    ASSERT_TRUE(back.SerializeStr(wide));
    EXPECT_EQ(u"\x4e2dx", Text(back));

    oxStreamBin other;
    // A stream in combined mode gives no single direction to follow, so the call is refused.
    other.SetSerializeMode(oxStreamIO::E_IO_READWRITE);
    EXPECT_FALSE(oxString("x").SerializeStr(other));
}

TEST_F(StringTest, SerialisationRejectsBadCounts)
{
    // The first four bytes are the count, lowest byte first. Each input has to be refused because
    // its count cannot be met by the bytes that follow, or cannot be read at all; adding one to
    // the huge count would wrap to 0.
    const u8 truncated[] = {10, 0, 0, 0, 'a', 'b'};          // says 10 bytes, holds 2
    const u8 huge[] = {0xff, 0xff, 0xff, 0xff, 'a', 'b', 0}; // absurd count
    const u8 shortCount[] = {1, 0};                          // not even the count
    const struct
    {
        const u8* bytes;
        u32 size;
    } cases[] = {{truncated, sizeof(truncated)}, {huge, sizeof(huge)}, {shortCount, sizeof(shortCount)}};
    for (const auto& c : cases)
    {
        oxStreamBin stream;
        ASSERT_TRUE(stream.CopyFromBuffer(c.bytes, c.size));
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        oxString s;
        EXPECT_FALSE(s.SerializeStr(stream));
        // Whatever a failed read leaves behind, the stored length must still match the text in the
        // buffer, so the string stays usable.
        EXPECT_EQ(I_StrLen(s.GetBuffer()), s.GetLength());
    }
}
