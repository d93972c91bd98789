/*
 * Exercises the containers that draw on the memory manager through a numbered STL allocator,
 * together with the owning pointer and the string hash. Many tests read the manager's byte count
 * for an allocator number before and after a scope, so a leaked or miscounted block shows up as a
 * difference. The fixture's recording log collects what the code under test reports, and several
 * tests end by requiring it to be empty. The serialisation tests write into a memory stream, seek
 * back to its start, switch the mode and read the same bytes again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "oxAutoPtr.h"
#include "oxMem.h"
#include "oxSTLAllocator.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxStreamBin.h"
#include "oxStringMap.h"
#include "oxVector.h"

namespace
{
// gtest builds a new fixture object for each test, so m_Log belongs to one test and its records do
// not carry over.
class ContainerTest : public ::testing::Test
{
protected:
    // The count belongs to the process-wide manager and need not start at zero, so tests compare
    // it with a value taken beforehand.
    static u64 Bytes(u32 allocator) { return oxMem::s_GetInstance()->GetAllocatorBytes(allocator); }
    tfRecordingLog m_Log;
};

int g_HandlerCalls = 0;
// An allocation that fails calls the installed handler and tries again until no handler is left.
// Removing itself lets the second failure throw; a handler that stayed installed would be called
// without end.
void ClearingNewHandler()
{
    ++g_HandlerCalls;
    std::set_new_handler(nullptr);
}
} // namespace

// ---------------------------------------------------------------- allocator

TEST_F(ContainerTest, AllocatorCountsUnderItsNumber)
{
    oxSTLAllocator<u64> alloc;
    const struct
    {
        size_t n;
        u64 bytes;
    } cases[] = {{0, 8}, {1, 8}, {5, 40}};
    // A request for no elements is counted as one: n = 0 gives 8 bytes, the same as n = 1, while n
    // = 5 gives 5 * 8 = 40.
    for (const auto& c : cases)
    {
        const u64 before = Bytes(E_OX_STL_ALLOCATOR);
        u64* p = alloc.allocate(c.n);
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(oxMem::IsAllocated(p, __FILE__, __LINE__));
        EXPECT_EQ(before + c.bytes, Bytes(E_OX_STL_ALLOCATOR)) << c.n;
        alloc.deallocate(p, c.n);
        EXPECT_EQ(before, Bytes(E_OX_STL_ALLOCATOR));
    }

    // The second template argument is the allocator number that the bytes are booked under. Three
    // chars count as 3 bytes, not as the 16 of the rounded raw size.
    oxSTLAllocator<char, 26> pool;
    const u64 before = Bytes(26);
    char* p = pool.allocate(3);
    EXPECT_EQ(before + 3, Bytes(26));
    pool.deallocate(p, 3);

    alloc.deallocate(nullptr, 4); // nothing, and nothing reported
    EXPECT_TRUE(m_Log.m_Records.empty());

    // Conversions between element types give equal allocators.
    typedef std::allocator_traits<oxSTLAllocator<u64>>::rebind_alloc<char> Rebound;
    // The allocator number is a value, not a type, so the standard's fallback rebinding cannot
    // carry it over; the allocator has to supply its own rebind that keeps the number.
    static_assert(std::is_same_v<Rebound, oxSTLAllocator<char, E_OX_STL_ALLOCATOR>>);
    const Rebound rebound(alloc);
    EXPECT_TRUE(rebound == alloc);
    EXPECT_FALSE(rebound != alloc);
}

TEST_F(ContainerTest, ExhaustionGivesTheNewHandlerItsChance)
{
    // Allocator number 45 does not exist, so the memory manager refuses every request.
    oxSTLAllocator<int, 45> refused;
    g_HandlerCalls = 0;
    // The handler is process-wide, so the previous one is kept and put back after the throw.
    std::new_handler previous = std::set_new_handler(ClearingNewHandler);
    EXPECT_THROW(refused.allocate(2), std::bad_alloc);
    std::set_new_handler(previous);
    // One call is exact: the first refusal runs the handler, the retry is refused too, and with no
    // handler left bad_alloc is thrown.
    EXPECT_EQ(1, g_HandlerCalls);
}

// ---------------------------------------------------------------- vectors

TEST_F(ContainerTest, VectorIsAStandardVectorWithAVirtualDestructor)
{
    static_assert(std::has_virtual_destructor_v<oxVector<int>>);
    // Three pointers for the vector itself and one for the virtual table; the allocator must stay
    // without data members or this size grows.
    static_assert(sizeof(oxVector<int>) == 4 * sizeof(void*));

    const u64 before = Bytes(E_OX_STL_ALLOCATOR);
    {
        oxVector<int> v;
        EXPECT_EQ(nullptr, v.data());
        for (int i = 0; i < 5; ++i)
            v.push_back(i * i);
        v.reserve(64);
        EXPECT_GE(Bytes(E_OX_STL_ALLOCATOR), before + 64 * sizeof(int));
        const oxVector<int> copy(v);
        // The copy allocates for its 5 elements and does not inherit the 64 reserved by the
        // source.
        EXPECT_EQ(5u, copy.capacity());
        EXPECT_EQ(16, copy[4]);
        EXPECT_NE(v.data(), copy.data());
    }
    EXPECT_EQ(before, Bytes(E_OX_STL_ALLOCATOR));

    // Destroyed through the base class of a derived vector.
    oxVector<oxString>* strings = OX_NEW(0) oxVString();
    strings->push_back(oxString("a"));
    // The static type is the base vector, so the derived destructor is reached through the virtual
    // one. The byte count below shows that the element array was returned as well.
    OX_DELETE(strings);
    EXPECT_EQ(before, Bytes(E_OX_STL_ALLOCATOR));
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(ContainerTest, PlainVectorSerialisation)
{
    oxVector<f32> out;
    out.push_back(1.5f);
    out.push_back(-2.0f);
    out.push_back(0.25f);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(out.Serialize(stream));
    // The layout is a 4-byte count followed by the raw elements: 4 + 3 * 4 = 16 bytes.
    EXPECT_EQ(4u + 12u, stream.GetSize());
    u32 count = 0;
    memcpy(&count, stream.GetBuffer(), 4);
    EXPECT_EQ(3u, count);

    // Writing leaves the position behind the last byte, so the stream must be rewound before it is
    // read.
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    // Starts longer than the stored data, with other values, to show that reading replaces the
    // content instead of appending to it.
    oxVector<f32> in(10, 9.0f);
    ASSERT_TRUE(in.Serialize(stream));
    ASSERT_EQ(3u, in.size());
    EXPECT_EQ(out, in);

    // A count the stream cannot hold is refused instead of sizing the vector to it.
    const u8 bad[] = {0xff, 0xff, 0xff, 0x0f, 1, 2, 3, 4};
    // The first four bytes read as the count 0x0fffffff, over 268 million elements, while only 4
    // bytes, one element, follow.
    oxStreamBin corrupt;
    ASSERT_TRUE(corrupt.CopyFromBuffer(bad, sizeof(bad)));
    corrupt.SetSerializeMode(oxStreamIO::E_IO_READ);
    oxVector<u32> v(2, 7u);
    EXPECT_FALSE(v.Serialize(corrupt));
    // The old size is still there, so the count is checked before the vector is touched.
    EXPECT_EQ(2u, v.size());

    // Here even the count cannot be read.
    oxStreamBin empty;
    empty.SetSerializeMode(oxStreamIO::E_IO_READ);
    EXPECT_FALSE(v.Serialize(empty));
}

TEST_F(ContainerTest, StringVectorSerialisation)
{
    oxVString out;
    out.push_back(oxString("one"));
    out.push_back(oxString());
    out.push_back(oxString("three"));
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(out.Serialize(stream));
    // Each string is stored as a 4-byte length and its characters with the terminator, so "one"
    // takes 4 + 4, the empty string 4 + 1 and "three" 4 + 6. With the count that makes 27 bytes.
    EXPECT_EQ(4u + (4 + 4) + (4 + 1) + (4 + 6), stream.GetSize());

    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    oxVString in;
    in.push_back(oxString("stale"));
    ASSERT_TRUE(in.Serialize(stream));
    ASSERT_EQ(3u, in.size());
    EXPECT_STREQ("one", in[0].c_str());
    EXPECT_TRUE(in[1].IsEmpty());
    EXPECT_STREQ("three", in[2].c_str());

    // A stream cut inside the second string fails there.
    oxStreamBin cut;
    // These 16 bytes hold the count, all of "one" and the length of the second string, but not the
    // single byte that length announces.
    ASSERT_TRUE(cut.CopyFromBuffer(stream.GetBuffer(), 4 + 8 + 4));
    cut.SetSerializeMode(oxStreamIO::E_IO_READ);
    EXPECT_FALSE(in.Serialize(cut));

    // Neither read nor write: only the count moves.
    oxStreamBin both;
    both.SetSerializeMode(oxStreamIO::E_IO_READWRITE);
    EXPECT_TRUE(out.Serialize(both));
    EXPECT_EQ(4u, both.GetSize());
}

TEST_F(ContainerTest, StringVectorFindIgnoresCase)
{
    oxVString v;
    v.push_back(oxString("Road"));
    v.push_back(oxString("abc"));
    v.push_back(oxString());
    const struct
    {
        const char* text;
        int index; // -1: not found
    } cases[] = {{"ABC", 1}, {"road", 0}, {"", 2}, {nullptr, 2}, {"ab", -1}};
    // A null text and an empty one both match the stored empty string at index 2. "ab" finds
    // nothing, since a mere prefix of "abc" is no match.
    for (const auto& c : cases)
    {
        const oxVString::iterator it = v.Find(oxString(c.text));
        if (c.index < 0)
            EXPECT_EQ(v.end(), it) << c.text;
        else
            EXPECT_EQ(c.index, it - v.begin()) << (c.text ? c.text : "(null)");
    }
    const oxVString& cv = v;
    EXPECT_EQ(cv.begin() + 1, cv.Find(oxString("Abc")));
}

TEST_F(ContainerTest, StringVectorSplit)
{
    const struct
    {
        const char* source;
        u32 start;
        std::vector<std::string> expected;
    } cases[] = {
        {"a,b,,c", 0, {"a", "b", "", "c"}},
        {"a,b,", 0, {"a", "b"}},
        {",a", 0, {"", "a"}},
        {"a,b,c", 2, {"b", "c"}},
        {"abc", 0, {"abc"}},
        {"a,b", 3, {}},
        {"a,b", 7, {}},
        {"", 0, {}},
    };
    // A separator closes a piece, so leading and inner empty pieces are kept, but nothing is added
    // after a final separator: "a,b," gives two pieces and ",a" gives an empty one and "a". The
    // start is a character index: 2 in "a,b,c" skips "a,", and a start at or past the end gives no
    // pieces.
    for (const auto& c : cases)
    {
        oxVString v;
        // Must be gone afterwards: Split replaces the content.
        v.push_back(oxString("old"));
        v.Split(oxString(c.source), c.start, ',');
        ASSERT_EQ(c.expected.size(), v.size()) << c.source << " @" << c.start;
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(c.expected[i], v[i].c_str()) << c.source << " [" << i << "]";
    }
}

// ---------------------------------------------------------------- string maps

TEST_F(ContainerTest, HashKey)
{
    // Each character is combined as hash = c ^ (hash * 2) in 32 bits. For "ab", 0x61 * 2 = 0xC2
    // and 0x62 ^ 0xC2 = 0xA0. The last key is written as two literals because a hex escape would
    // otherwise take the "a" as another digit.
    const struct
    {
        const char* key;
        u32 hash;
    } cases[] = {
        {"", 0},
        {"a", 0x61},
        {"ab", 0xA0},
        {"abc", 0x63 ^ (0xA0u * 2)},
        {"\xff", 0xffffffffu}, // characters are signed bytes
        {"\x80"
         "a",
         0xffffff61u}, // 0x61 ^ (0xffffff80 * 2)
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hash, oxStringMap::HashKey(oxString(c.key))) << c.key;
    EXPECT_TRUE(m_Log.m_Records.empty());

    // A null string hashes to 0 like an empty one, but it also leaves an assert record, which the
    // empty key above did not.
    EXPECT_EQ(0u, oxStringMap::HashKey(oxString()));
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("key is a NULL string !\n", r->m_sText);
    EXPECT_EQ("p", r->m_sCondition);
}

TEST_F(ContainerTest, StringHashMapIsCaseSensitiveAndInsertsOnMiss)
{
    const u64 before = Bytes(E_OX_STL_ALLOCATOR);
    {
        oxStringHashMap map;
        map[oxString("Road")] = oxString("asphalt");
        map[oxString("road")] = oxString("dirt");
        EXPECT_EQ(2u, map.size());
        EXPECT_STREQ("asphalt", map[oxString("Road")].c_str());

        // Looking up a missing key with [] inserts an empty value, hence the size of 3; find, used
        // below, adds nothing.
        const oxString& created = map[oxString("Rail")];
        EXPECT_TRUE(created.IsEmpty());
        EXPECT_EQ(3u, map.size());
        EXPECT_EQ(map.end(), map.find(oxString("RAIL")));
        EXPECT_GT(Bytes(E_OX_STL_ALLOCATOR), before);

        oxStringHashMapOf<int> counts;
        // The missing entry starts as 0, so the two additions give 0 + 2 + 3 = 5.
        counts[oxString("x")] += 2;
        counts[oxString("x")] += 3;
        EXPECT_EQ(5, counts[oxString("x")]);
    }
    EXPECT_EQ(before, Bytes(E_OX_STL_ALLOCATOR));
}

TEST_F(ContainerTest, StringListClearReleasesNodes)
{
    const u64 before = Bytes(E_OX_STL_ALLOCATOR);
    oxStringList list;
    list.push_back(oxString("a"));
    list.push_back(oxString("b"));
    EXPECT_GT(Bytes(E_OX_STL_ALLOCATOR), before);
    // The list is still alive when the bytes are compared, so Clear itself must return the nodes
    // and not leave that to the destructor.
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(before, Bytes(E_OX_STL_ALLOCATOR));
}

namespace
{
// Destroying a DerivedCounted raises both counters, its own first and then this one; a delete that
// missed the derived destructor would leave s_Derived at 0.
struct Counted
{
    virtual ~Counted() { ++s_Destroyed; }
    static int s_Destroyed;
};
int Counted::s_Destroyed = 0;
struct DerivedCounted : Counted
{
    ~DerivedCounted() override { ++s_Derived; }
    static int s_Derived;
};
int DerivedCounted::s_Derived = 0;
} // namespace

TEST_F(ContainerTest, AutoPtrDeletesThroughTheVirtualDestructor)
{
    // The counters are static and outlive a test, so a repeated run needs them set back.
    Counted::s_Destroyed = 0;
    DerivedCounted::s_Derived = 0;
    {
        oxAutoPtr<Counted> p(OX_NEW(0) DerivedCounted());
        oxAutoPtr<Counted> empty;
        // The move empties p. If both pointers still owned the object, it would be destroyed twice
        // and the counts below would be 2.
        oxAutoPtr<Counted> moved(std::move(p));
        EXPECT_FALSE(p);
        EXPECT_TRUE(moved);
    }
    EXPECT_EQ(1, Counted::s_Destroyed);
    EXPECT_EQ(1, DerivedCounted::s_Derived);
    EXPECT_TRUE(m_Log.m_Records.empty());
}
