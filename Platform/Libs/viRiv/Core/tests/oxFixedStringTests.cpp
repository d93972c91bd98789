/*
 * Checks interned strings: equal texts share one stored copy, so handles can be compared by
 * pointer. Constructing an oxFixedStringTable makes it the current table, and handles reach it
 * through GetSelf rather than through an argument. The fixture therefore creates a table before
 * each test body and deletes it afterwards. Tests on that fixture cover counting, dumping,
 * serialisation, growth, threads and the map keyed by handles. The two tests without the fixture
 * need a process with no current table and skip themselves otherwise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "oxFixedString.h"
#include "oxFixedStringMap.h"
#include "oxHDFile.h"
#include "oxMem.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxStreamBin.h"
#include "oxString.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace
{
class FixedStringTest : public ::testing::Test
{
protected:
    // Construction alone installs the table, so handles made in a test body find it without
    // further setup.
    void SetUp() override { m_pTable = OX_NEW(1) oxFixedStringTable(); }
    // TearDown runs after the test body has ended, so the handles local to that body are gone
    // before their table is.
    void TearDown() override { OX_DELETE(m_pTable); }

    // Splits a dump into lines and sorts them, so the tests do not depend on the order in which
    // the table walks its entries.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    tfRecordingLog m_Log;
    oxFixedStringTable* m_pTable = nullptr;
};
} // namespace

TEST_F(FixedStringTest, EqualTextsGiveTheSameFixedString)
{
    const std::string first = "Road";
    const std::string second = std::string("Ro") + "ad";
    // Guards the premise: if both texts shared one buffer, the equal pointers below would prove
    // nothing about the table.
    ASSERT_NE(first.c_str(), second.c_str());
    const oxFixedString a(first.c_str());
    const oxFixedString b(second.c_str());
    const oxFixedString lower("road");
    // On const char pointers EXPECT_EQ compares addresses, not characters, which is exactly the
    // property wanted here.
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_TRUE(a == b);
    EXPECT_NE(a.c_str(), lower.c_str());
    EXPECT_TRUE(a != lower);
    EXPECT_NE(first.c_str(), a.c_str()); // the table holds its own copy
    EXPECT_STREQ("Road", a.c_str());

    // Copies, assignments and handles from interned pointers all share it.
    const oxFixedString copy(a);
    oxFixedString assigned;
    assigned = b;
    EXPECT_EQ(a.c_str(), copy.c_str());
    EXPECT_EQ(a.c_str(), assigned.c_str());
    // FromInterned takes a pointer that the table already handed out and must give back that same
    // pointer.
    EXPECT_EQ(a.c_str(), oxFixedString::FromInterned(a.c_str()).c_str());
    EXPECT_EQ(&a.GetStr(), &b.GetStr());
    EXPECT_EQ(a.c_str(), a.GetStr().GetBuffer());
    // Two entries, "Road" and "road": interning respects case, and copies add no entries.
    EXPECT_EQ(2u, m_pTable->GetEntryCount());
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(FixedStringTest, NullAndEmptyShareTheEmptyText)
{
    const oxFixedString cases[] = {oxFixedString(), oxFixedString(nullptr), oxFixedString("")};
    for (const oxFixedString& h : cases)
    {
        EXPECT_EQ(oxFixedStringTable::GetEmptyText(), h.c_str());
        EXPECT_TRUE(h.IsEmpty());
        EXPECT_EQ(0u, h.GetLength());
        EXPECT_TRUE(h.GetStr().IsEmpty());
        EXPECT_TRUE(h == "");
        EXPECT_TRUE(h == nullptr);
    }
    // The empty text lives outside the table, so it takes no entry and its count stays 0.
    EXPECT_EQ(0u, m_pTable->GetEntryCount());
    EXPECT_EQ(0, m_pTable->GetCount(""));
    // An unknown text gives a null entry, whereas a null argument gives a real, empty string.
    // Callers can tell "not there" from "empty".
    EXPECT_EQ(nullptr, m_pTable->GetEntry("absent"));
    ASSERT_NE(nullptr, m_pTable->GetEntry(nullptr));
    EXPECT_TRUE(m_pTable->GetEntry(nullptr)->IsEmpty());
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(FixedStringTest, CountsAndReleaseAtTheLastReference)
{
    // Interning by text sets the count to 1 instead of adding to it, and a destroyed handle does
    // not lower it. Five temporaries therefore leave 1, not 5 or 0.
    for (int i = 0; i < 5; ++i)
        oxFixedString("Tag");
    EXPECT_EQ(1, m_pTable->GetCount("Tag"));

    const oxFixedString tag("Tag");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tag.c_str(), oxFixedString::FromInterned(tag.c_str()).c_str());
    // The handle tag leaves the count at 1 and three FromInterned calls add one each, giving 4.
    EXPECT_EQ(4, m_pTable->GetCount("Tag"));

    // Each removal drops one reference; the last one releases the entry.
    for (int expected = 3; expected >= 1; --expected)
    {
        m_pTable->RemoveString("Tag");
        EXPECT_EQ(expected, m_pTable->GetCount("Tag"));
        EXPECT_NE(nullptr, m_pTable->GetEntry("Tag"));
    }
    m_pTable->RemoveString("Tag");
    EXPECT_EQ(0, m_pTable->GetCount("Tag"));
    EXPECT_EQ(nullptr, m_pTable->GetEntry("Tag"));
    EXPECT_EQ(0u, m_pTable->GetEntryCount());
    EXPECT_TRUE(m_Log.m_Records.empty());

    // Interning by text again resets the count to 1 whatever it was.
    oxFixedString again("Tag");
    // The temporary handle is destroyed at once, yet the count goes from 1 to 2 and stays there.
    oxFixedString::FromInterned(again.c_str());
    EXPECT_EQ(2, m_pTable->GetCount("Tag"));
    oxFixedString("Tag");
    EXPECT_EQ(1, m_pTable->GetCount("Tag"));

    m_pTable->RemoveString("never");
    m_pTable->RemoveString("");
    m_pTable->RemoveString(nullptr);
    // Three removals but a single error: the unknown text "never" is reported, while empty and
    // null are ignored silently.
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ERROR_BUILD);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(" oxFixedStringTable::RemoveString ( ): string never not referenced", r->m_sText);
    EXPECT_EQ("CORE", r->m_sModule);
}

TEST_F(FixedStringTest, ReferenceToAnUnknownTextAssertsThenInterns)
{
    const char* p = m_pTable->AddRef("Stray");
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("oxFixedStringTable : oxFixedStringTable is not initialized", r->m_sText);
    EXPECT_EQ("it != m_mapStringCount.end()", r->m_sCondition);
    // After the assertion the text is interned all the same, so a handle made from it later has
    // the pointer AddRef returned.
    EXPECT_EQ(oxFixedString("Stray").c_str(), p);
    EXPECT_EQ(oxFixedStringTable::GetEmptyText(), m_pTable->AddRef(""));
}

TEST_F(FixedStringTest, DumpWritesOneLinePerText)
{
    oxFixedString a("A"), b("B"), empty("");
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(m_pTable->Dump(stream));
    const std::string text((const char*)stream.GetBuffer(), stream.GetSize());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Lines(text));
    // Four bytes are "A", "B" and a line end after each. The empty handle contributes no line.
    EXPECT_EQ(4u, text.size());

    oxStreamBin reading;
    reading.SetSerializeMode(oxStreamIO::E_IO_READ);
    // A stream in read mode is refused before anything is written to it, hence the size of 0.
    EXPECT_FALSE(m_pTable->Dump(reading));
    EXPECT_EQ(0u, reading.GetSize());
}

TEST_F(FixedStringTest, DumpToTheTableFile)
{
    const oxFixedString names[] = {oxFixedString("Road"), oxFixedString("Rail"), oxFixedString("Canal")};
    // The array exists to put three texts into the table; its handles are not used again.
    EXPECT_EQ(3u, m_pTable->GetEntryCount());
    (void)names;
    const std::string path = std::string(tfTestTempRoot()) + "/" + oxFixedStringTable::s_DumpFileName;
    {
        oxHDFile file;
        ASSERT_TRUE(file.OpenNarrow(path.c_str(), "wt"));
        ASSERT_TRUE(m_pTable->Dump(file));
        // The file is closed before it is read back below, so the dump is complete on disk by
        // then.
        file.Close();
    }
    EXPECT_EQ((std::vector<std::string>{"Canal", "Rail", "Road"}), Lines(tfReadBytes(path)));
}

TEST_F(FixedStringTest, SerialisationRestoresTheSameHandle)
{
    const oxFixedString out("Harbour");
    const oxFixedString none;
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // Serialize both reads and writes, so it is not const; the cast lets constant handles be
    // written.
    ASSERT_TRUE(const_cast<oxFixedString&>(out).Serialize(stream));
    ASSERT_TRUE(const_cast<oxFixedString&>(none).Serialize(stream));
    // "Harbour" takes 7 letters and a terminator, 8 bytes, and the empty text just its terminator,
    // 1 byte. Four more bytes go with each text, 17 in total.
    EXPECT_EQ(4u + 8u + 4u + 1u, stream.GetSize());

    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    // inEmpty starts as "x", so ending up empty shows that the read replaced its value.
    oxFixedString in, inEmpty("x");
    ASSERT_TRUE(in.Serialize(stream));
    ASSERT_TRUE(inEmpty.Serialize(stream));
    EXPECT_EQ(out.c_str(), in.c_str());
    EXPECT_EQ(oxFixedStringTable::GetEmptyText(), inEmpty.c_str());

    oxFixedString keep("keep");
    // Both texts have been consumed. A failed read must leave the handle with the value it had.
    EXPECT_FALSE(keep.Serialize(stream)); // nothing left to read
    EXPECT_STREQ("keep", keep.c_str());
}

TEST_F(FixedStringTest, ReadTokenAndAccessors)
{
    const oxString source("  north\tsouth ");
    // ReadToken moves this position forward, so successive calls walk through the source.
    u32 pos = 0;
    oxFixedString h;
    const char* expected[] = {"north", "south", ""};
    for (const char* e : expected)
    {
        // The third call finds just the trailing space. It still returns true and sets the handle
        // to the empty text, so the result cannot serve as an end-of-text test.
        EXPECT_TRUE(h.ReadToken(source, pos));
        EXPECT_EQ(oxFixedString(e).c_str(), h.c_str());
    }

    const oxFixedString road("Road");
    oxString copy;
    road.GetAsString(copy);
    EXPECT_STREQ("Road", copy.c_str());
    EXPECT_NE(road.c_str(), copy.GetBuffer());
    EXPECT_EQ(4u, road.GetLength());
    EXPECT_TRUE(road == "Road");
    EXPECT_FALSE(road == "road");
    // The byte of "B" is 0x42 and that of "a" is 0x61, so upper case sorts first whatever the
    // alphabet says.
    EXPECT_TRUE(oxFixedString("B") < oxFixedString("a")); // byte-wise
    EXPECT_FALSE(road < road);
}

TEST_F(FixedStringTest, ManyTextsSurviveGrowthAndRemovals)
{
    // Enough texts for the table to grow several times; removals in between must leave
    // every other text reachable with its first pointer.
    const int count = 3000;
    std::vector<std::string> texts;
    std::vector<const char*> stored;
    for (int i = 0; i < count; ++i)
    {
        // The texts must be distinct for the counts below to hold. 7919 and 100003 share no
        // factor, so different i below 100003 give different numbers; i = 13 gives 102947 % 100003
        // = 2944. The largest product, about 23.7 million, fits an int.
        texts.push_back("t" + std::to_string(i * 7919 % 100003));
        stored.push_back(m_pTable->AddString(texts.back().c_str()));
    }
    ASSERT_EQ((u32)count, m_pTable->GetEntryCount());
    // Each text was interned once, so a single removal takes its count to 0 and releases the
    // entry.
    for (int i = 0; i < count; i += 3)
        m_pTable->RemoveString(texts[i].c_str());
    for (int i = 0; i < count; ++i)
    {
        const oxString* entry = m_pTable->GetEntry(texts[i].c_str());
        if (i % 3 == 0)
            EXPECT_EQ(nullptr, entry) << texts[i];
        else
        {
            ASSERT_NE(nullptr, entry) << texts[i];
            // The first pointer must survive growth, because handles hold it directly and are not
            // told when the table is rebuilt.
            EXPECT_EQ(stored[i], entry->GetBuffer()) << texts[i];
            EXPECT_EQ(stored[i], m_pTable->AddString(texts[i].c_str()));
        }
    }
    // The division rounds up to count the indices 0, 3, 6 and so on: (3000 + 2) / 3 = 1000
    // removed, 2000 left.
    EXPECT_EQ((u32)(count - (count + 2) / 3), m_pTable->GetEntryCount());
    // Content is compared here rather than the pointer, since the old copy was released and the
    // new one may lie elsewhere.
    for (int i = 0; i < count; i += 3)
        EXPECT_STREQ(texts[i].c_str(), m_pTable->AddString(texts[i].c_str()));
    EXPECT_EQ((u32)count, m_pTable->GetEntryCount());
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(FixedStringTest, InterningWithAKnownHashTakesOnlyTheGivenLength)
{
    // Texts of every length around the hash's word size, read out of a longer buffer.
    const std::string buffer = "abcdefghijklmnopqrstuvwxyz";
    for (u32 length = 1; length <= 20; ++length)
    {
        const std::string text = buffer.substr(0, length);
        // The bytes after length must not affect the hash: for length 3, "abc" inside the alphabet
        // has to hash like "abc" alone.
        const u32 hash = oxFixedStringTable::HashText(buffer.c_str(), length);
        EXPECT_EQ(oxFixedStringTable::HashText(text.c_str(), length), hash) << length;
        oxFixedString handle;
        // The caller supplies the hash, so it has to be the HashText of just these bytes. The next
        // check then finds the same entry by plain text.
        handle.AssignHashed(buffer.c_str(), length, hash);
        EXPECT_EQ(oxFixedString(text.c_str()).c_str(), handle.c_str()) << length;
        EXPECT_STREQ(text.c_str(), handle.c_str());
        EXPECT_EQ(1, m_pTable->GetCount(text.c_str()));
    }
    // The prefixes of length 1 to 20 are 20 different texts.
    EXPECT_EQ(20u, m_pTable->GetEntryCount());
    oxFixedString empty("x");
    // A length of 0 means the empty text, even though the pointer leads to letters.
    empty.AssignHashed(buffer.c_str(), 0, oxFixedStringTable::HashText(buffer.c_str(), 0));
    EXPECT_EQ(oxFixedStringTable::GetEmptyText(), empty.c_str());
}

TEST_F(FixedStringTest, ConcurrentInterningAgrees)
{
    const int threads = 4;
    const int names = 200;
    // All rows are sized in advance and each worker writes to its own row, so recording the
    // pointers needs no lock.
    std::vector<std::vector<const char*>> seen(threads, std::vector<const char*>(names));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&seen, t] {
            char text[32];
            for (int i = 0; i < names; ++i)
            {
                // 7 and 200 share no factor, so every thread visits all 200 names, each from
                // another start: thread 0 goes 0, 7, 14 and thread 1 goes 13, 20, 27. This makes
                // the threads meet on the same names in different orders.
                const int k = (i * 7 + t * 13) % names;
                snprintf(text, sizeof(text), "name%d", k);
                // The pointer is kept after the temporary handle is gone, which works because the
                // table keeps the text.
                seen[t][k] = oxFixedString(text).c_str();
            }
        });
    for (std::thread& w : workers)
        w.join();
    for (int t = 1; t < threads; ++t)
        EXPECT_EQ(seen[0], seen[t]);
    // 800 internings by four threads must still end in 200 entries.
    EXPECT_EQ((u32)names, m_pTable->GetEntryCount());
}

TEST(FixedStringWithoutTable, HandlesAssertAndStayEmpty)
{
    if (oxFixedStringTable::GetSelf())
        GTEST_SKIP() << "a process-wide table was installed by an earlier test in this run";
    tfRecordingLog log;
    ASSERT_EQ(nullptr, oxFixedStringTable::GetSelf());
    const oxFixedString h("Road");
    EXPECT_EQ(oxFixedStringTable::GetEmptyText(), h.c_str());
    const oxFixedString copy(h);
    const oxFixedString fromPointer = oxFixedString::FromInterned("Road");
    EXPECT_TRUE(fromPointer.IsEmpty());
    EXPECT_TRUE(h.GetStr().IsEmpty());
    // Construction, copy, FromInterned and GetStr account for four reports in all; c_str and
    // IsEmpty do not need the table and stay silent.
    ASSERT_EQ(4u, log.Count(oxLogType_ASSERT));
    for (const auto& r : log.m_Records)
    {
        EXPECT_EQ("oxFixedString : oxFixedStringTable is not initialized", r.m_sText);
        EXPECT_EQ("oxFixedStringTable::GetSelf()", r.m_sCondition);
    }
}

TEST(FixedStringTableLife, NestedTableHandsTheRoleBack)
{
    if (oxFixedStringTable::GetSelf())
        GTEST_SKIP() << "a process-wide table was installed by an earlier test in this run";
    tfRecordingLog log;
    oxFixedStringTable* outer = OX_NEW(1) oxFixedStringTable();
    const oxFixedString road("Road");
    oxFixedStringTable* inner = OX_NEW(1) oxFixedStringTable();
    // The newest table becomes the current one, while road still points into the outer table.
    EXPECT_EQ(inner, oxFixedStringTable::GetSelf());

    // A handle whose text the current table lacks: reported, then interned there.
    EXPECT_STREQ("Road", road.GetStr().c_str());
    const tfRecordingLog::Record* r = log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("oxFixedString::GetStr(): Road is not referenced in oxFixedStringTable", r->m_sText);
    EXPECT_EQ(1, inner->GetCount("Road"));

    // Deleted in reverse order of creation: the inner table hands the role to the outer one, and
    // the outer one leaves none.
    OX_DELETE(inner);
    EXPECT_EQ(outer, oxFixedStringTable::GetSelf());
    OX_DELETE(outer);
    EXPECT_EQ(nullptr, oxFixedStringTable::GetSelf());
}

TEST_F(FixedStringTest, MapByNameInsertsDefaultsAndKeepsTextOrder)
{
    oxFixedStringMap<s32> map;
    // A missing name is inserted with 0 before the operator applies, so Texture becomes 5 and then
    // 6, and IndexBuffer becomes -2.
    map["Texture"] += 5;
    map[oxFixedString("IndexBuffer")] -= 2;
    map["Texture"] += 1;
    // Merely reading through the brackets inserts the name too, which is why VertexBuffer appears
    // in the list below.
    EXPECT_EQ(0, map["VertexBuffer"]);
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(entry.first.c_str());
    EXPECT_EQ((std::vector<std::string>{"IndexBuffer", "Texture", "VertexBuffer"}), names);
    EXPECT_EQ(6, map.at(oxFixedString("Texture")));
    EXPECT_EQ(-2, map.at(oxFixedString("IndexBuffer")));
}
