// Zip folders: both signature forms written and read, the index, extraction,
// additions and broken archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "oxDate.h"
#include "oxFileZipDir.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxStreamBin.h"
#include "oxZipStream.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace fs = std::filesystem;

namespace
{
// Looks for a piece of the message among the error records, so callers need not spell out the path
// that a message may carry. Assertions are not considered.
bool LoggedPart(const tfRecordingLog& log, const char* part)
{
    return log.FindIf([&](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find(part) != std::string::npos;
    }) != nullptr;
}

// Lowest byte first, as zip stores its numbers: the bytes 01 02 00 00 give 0x0201, or 513. There
// is no bounds check, so at + 3 must lie inside the vector.
u32 Le32(const std::vector<u8>& b, size_t at)
{
    return (u32)b[at] | ((u32)b[at + 1] << 8) | ((u32)b[at + 2] << 16) | ((u32)b[at + 3] << 24);
}
u16 Le16(const std::vector<u8>& b, size_t at) { return (u16)(b[at] | (b[at + 1] << 8)); }

// Every signature of an archive without comment, found by walking it from its end record:
// the first two bytes of each, e.g. "QL" or "PK".
std::vector<std::string> SignatureLetters(const std::vector<u8>& bytes)
{
    std::vector<std::string> letters;
    // Anything shorter cannot hold the 22 bytes of an end record, and the subtraction below would
    // wrap around.
    if (bytes.size() < 22)
        return letters;
    // Without an archive comment the end record is the last 22 bytes. With a comment this start
    // would be wrong, so callers pass only archives written without one.
    const size_t end = bytes.size() - 22;
    letters.push_back(std::string(bytes.begin() + end, bytes.begin() + end + 2));
    // Offset 10 of the end record holds the number of entries and offset 16 the start of the
    // central directory.
    const u32 count = Le16(bytes, end + 10);
    size_t pos = Le32(bytes, end + 16);
    // Stops early when a header would run into the end record, so a damaged directory shows up as
    // too few letters. Callers therefore compare the size of the result too.
    for (u32 i = 0; i < count && pos + 46 <= end; ++i)
    {
        letters.push_back(std::string(bytes.begin() + pos, bytes.begin() + pos + 2));
        // Offset 42 of a central header points to the entry's local header. The result is thus
        // ordered: end record, then central and local header of each entry in turn.
        const size_t local = Le32(bytes, pos + 42);
        letters.push_back(std::string(bytes.begin() + local, bytes.begin() + local + 2));
        // A central header has 46 fixed bytes, followed by name, extra field and comment, whose
        // lengths stand at 28, 30 and 32.
        pos += 46 + Le16(bytes, pos + 28) + Le16(bytes, pos + 30) + Le16(bytes, pos + 32);
    }
    return letters;
}

std::string StreamText(const oxStreamBin& stream)
{
    oxStreamBin& s = const_cast<oxStreamBin&>(stream);
    // The length is passed along, so zero bytes in the content do not cut the text short.
    return std::string(reinterpret_cast<const char*>(s.GetBuffer()), s.GetSize());
}

// Builds a repeatable text: the same size and seed give the same bytes, so a test can produce the
// expected content again instead of keeping it. The ten letters include carriage return and line
// feed, which binary extraction has to preserve.
std::string Pattern(size_t size, u32 seed)
{
    std::string text(size, 0);
    for (size_t i = 0; i < size; ++i)
    {
        // The unsigned product wraps by definition, which the generator relies on. The letter is
        // taken from bit 16 upwards because the low bits of such a generator repeat after short
        // periods.
        seed = seed * 1103515245u + 12345u;
        text[i] = (char)("abcdefgh\r\n"[(seed >> 16) % 10]);
    }
    return text;
}

// A memory source that remembers the size of every read.
class RecordingSource : public oxStreamBin
{
public:
    u32 Read(void* data, u32 elementSize, u32 count) override
    {
        // Notes the bytes asked for, before the read, and not the bytes obtained.
        m_Reads.push_back(count * elementSize);
        return oxStreamBin::Read(data, elementSize, count);
    }
    std::vector<u32> m_Reads;
};

// One file to be written and later expected back. Write and ExpectEntries take the same list,
// which is what makes a round trip easy to state.
struct Entry
{
    const char* m_pName;
    std::string m_sContent;
    oxDate m_Date;
    bool m_bStore;
};

class ZipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sFolder =
            std::string(tfTestTempRoot()) + "/zip/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is named after the running test and emptied first, so leftovers of an earlier
        // run cannot satisfy a check, and a test that lists the folder sees its own files alone.
        fs::remove_all(m_sFolder);
        fs::create_directories(m_sFolder);
    }

    std::string PathOf(const char* name) const { return m_sFolder + "/" + name; }

    // Writes an archive in one go and answers false at the first step that fails. The result of
    // Close counts as well, because the file is put in its place only there.
    bool Write(const std::string& path, const char* mode, const std::vector<Entry>& entries)
    {
        oxFileZipDir zip;
        if (!zip.Open(oxString(path.c_str()), oxString(mode)))
            return false;
        for (const Entry& e : entries)
        {
            oxStreamBin source;
            source.CopyFromBuffer(e.m_sContent.data(), (u32)e.m_sContent.size());
            if (!zip.AddFile(oxString(e.m_pName), source, (u32)e.m_sContent.size(), e.m_Date, e.m_bStore))
                return false;
        }
        return zip.Close();
    }

    // Every entry read back through the index, content and date.
    void ExpectEntries(const std::string& path, const std::vector<Entry>& entries)
    {
        oxFileZipDir zip;
        ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("r")));
        // The index has to be built before GetFat and HasFile are asked; HasFile asserts on an
        // index that was never built.
        zip.BuildFat();
        // Comparing the count catches entries that are in the archive but not in the list, which
        // the loop below would not notice.
        EXPECT_EQ(entries.size(), zip.GetFat().size());
        for (const Entry& e : entries)
        {
            SCOPED_TRACE(e.m_pName);
            EXPECT_TRUE(zip.HasFile(oxString(e.m_pName)));
            std::shared_ptr<oxStreamBin> data = zip.ExtractFile(oxString(e.m_pName));
            // A failed ASSERT leaves this helper, not the test that called it, so the caller goes
            // on with its next step.
            ASSERT_TRUE(data);
            EXPECT_EQ(e.m_sContent, StreamText(*data));
            oxDate date;
            zip.GetFileDate(date, oxString(e.m_pName));
            EXPECT_TRUE(date == e.m_Date);
        }
    }

    std::string m_sFolder;
    tfRecordingLog m_Log;
};

const std::vector<Entry>& SampleEntries()
{
    // The samples differ on purpose: a deflated entry longer than one 8192-byte copy round, a
    // stored one with a backslash in its name, and an empty one without a date. The seconds are
    // even because zip's date format counts in steps of two seconds, and an odd value would not
    // read back equal.
    static const std::vector<Entry> entries = {
        {"Textures/Stone.dds", Pattern(20000, 1), oxDate(2015, 2, 1, 21, 30, 4), false},
        {"Config\\stored.cfg", Pattern(700, 2), oxDate(2021, 7, 9, 8, 7, 6), true},
        {"empty.txt", std::string(), oxDate(), false},
    };
    return entries;
}
} // namespace

TEST_F(ZipTest, ModesWriteTheirSignaturesAndReadBack)
{
    struct Case
    {
        const char* m_pMode;
        u8 m_First[4];
        const char* m_pLetters;
        bool m_bAlternative;
    };
    // A plain "w" writes the QL letters, and so does "wb"; "pk" in the mode selects the standard
    // ones. Only the two letters differ, the 3 and 4 that mark a local header stay.
    const Case cases[] = {
        {"w", {0x51, 0x4C, 0x03, 0x04}, "QL", true},
        {"wpk", {0x50, 0x4B, 0x03, 0x04}, "PK", false},
        {"wb", {0x51, 0x4C, 0x03, 0x04}, "QL", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pMode);
        const std::string path = PathOf((std::string(c.m_pMode) + ".zip").c_str());
        ASSERT_TRUE(Write(path, c.m_pMode, SampleEntries()));
        const std::vector<u8> bytes = tfReadBytes<std::vector<u8>>(path);
        ASSERT_GE(bytes.size(), 4u);
        // An archive begins with the local header of its first entry, so its first four bytes show
        // the form.
        EXPECT_EQ(0, memcmp(bytes.data(), c.m_First, 4));
        // End record, central headers and local headers all in the mode's form.
        const std::vector<std::string> letters = SignatureLetters(bytes);
        // One end record plus a central and a local header for each of three samples makes 7. A
        // smaller number means that the walk broke off.
        EXPECT_EQ(1 + 2 * SampleEntries().size(), letters.size());
        for (const std::string& l : letters)
            EXPECT_EQ(c.m_pLetters, l);
        ExpectEntries(path, SampleEntries());
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(ZipTest, ArchivesOfOtherWritersReadInBothForms)
{
    // Written by another zip writer; the QL copies were patched by hand, one with bytes in front
    // and one whose end record hands over to zip64 records.
    const char* files[] = {"standard.zip", "alternative.zip", "alternative_stub.zip", "alternative_zip64.zip"};
    // One reader has to handle both letter forms, bytes in front of the archive and zip64 records,
    // without being told which it gets.
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        oxFileZipDir zip;
        ASSERT_TRUE(zip.Open(oxString((std::string(TF_TEST_DATA_DIR "/zip/") + file).c_str()), oxString("r")));
        zip.BuildFat();
        EXPECT_EQ(4u, zip.GetFat().size());
        // The texture is a 26-byte line repeated 20 times, 520 bytes in all.
        std::string expected;
        for (int i = 0; i < 20; ++i)
            expected += "DDS fixture texture bytes\n";
        std::shared_ptr<oxStreamBin> texture = zip.ExtractFile(oxString("Textures/A.DDS"));
        ASSERT_TRUE(texture);
        EXPECT_EQ(expected, StreamText(*texture));
        std::shared_ptr<oxStreamBin> readme = zip.ExtractFile(oxString("readme.txt"));
        ASSERT_TRUE(readme);
        EXPECT_EQ("line one\r\nline two\r\n", StreamText(*readme));
        oxDate date;
        // Asks in small letters for the entry extracted above as "Textures/A.DDS", so the date
        // lookup ignores case as well.
        zip.GetFileDate(date, oxString("textures/a.dds"));
        EXPECT_TRUE(date == oxDate(2015, 2, 1, 21, 30, 4));
        // A date our dates cannot hold reads as the empty date, without complaint.
        zip.GetFileDate(date, oxString("old.txt"));
        EXPECT_EQ(0u, date.GetNumber());
        // A folder entry gives an empty stream and not a null pointer, which is the answer for a
        // name that is not found.
        std::shared_ptr<oxStreamBin> folder = zip.ExtractFile(oxString("dir/"));
        ASSERT_TRUE(folder);
        EXPECT_EQ(0u, folder->GetSize());
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(ZipTest, IndexMatchesNamesWithoutCaseOrSeparator)
{
    oxFileZipDir zip;
    ASSERT_TRUE(zip.Open(oxString((std::string(TF_TEST_DATA_DIR "/zip/alternative.zip")).c_str()), oxString("r")));

    // Never built: the assertion, and no answer.
    EXPECT_FALSE(zip.HasFile(oxString("readme.txt")));
    const tfRecordingLog::Record* record = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("m_Fat.size()", record->m_sCondition);
    EXPECT_EQ("BuildFat() need to be called first", record->m_sText);

    zip.BuildFat();
    struct Case
    {
        const char* m_pName;
        bool m_bFound;
    };
    // The folder is part of the name, so a bare "A.DDS" must miss although an entry of that name
    // lies in Textures.
    const Case cases[] = {
        {"Textures/A.DDS", true},  {"textures\\a.dds", true}, {"TEXTURES/a.Dds", true},
        {"Textures/B.DDS", false}, {"A.DDS", false},          {"README.TXT", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        EXPECT_EQ(c.m_bFound, zip.HasFile(oxString(c.m_pName)));
        // HasFile merely answers, while LocateFile also moves to the entry, which the name check
        // below depends on.
        EXPECT_EQ(c.m_bFound, zip.LocateFile(oxString(c.m_pName)));
        if (c.m_bFound)
        {
            // Both names go through MakeFatKey, since the wanted name may differ from the stored
            // one in case and separator.
            EXPECT_STREQ(oxFileZipDir::MakeFatKey(oxString(c.m_pName)).c_str(),
                         oxFileZipDir::MakeFatKey(zip.GetCurrentFileName()).c_str());
        }
        EXPECT_EQ(c.m_bFound, (bool)zip.ExtractFile(oxString(c.m_pName)));
    }
    // Entries are reached again from their records.
    const auto it = zip.GetFat().find(oxString("readme.txt"));
    // Must stop the test here, because the iterator is dereferenced next.
    ASSERT_NE(zip.GetFat().end(), it);
    oxStreamBin stream;
    EXPECT_TRUE(zip.ExtractEntry(it->second, &stream, true));
    // Two lines of 8 characters, each with carriage return and line feed, make 20 bytes.
    EXPECT_EQ(20u, stream.GetSize());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(ZipTest, TextExtractionBlanksCarriageReturns)
{
    oxFileZipDir zip;
    ASSERT_TRUE(zip.Open(oxString((std::string(TF_TEST_DATA_DIR "/zip/standard.zip")).c_str()), oxString("r")));
    struct Case
    {
        bool m_bBinary;
        const char* m_pExpected;
    };
    // In text mode each carriage return becomes a blank instead of being dropped, so the extracted
    // text keeps the 20 bytes of the entry.
    const Case cases[] = {{true, "line one\r\nline two\r\n"}, {false, "line one \nline two \n"}};
    for (const Case& c : cases)
    {
        // The extraction works on the current entry, so each round locates it anew.
        ASSERT_TRUE(zip.LocateFile(oxString("readme.txt")));
        EXPECT_EQ(20u, zip.GetCurrentFileSize());
        oxStreamBin stream;
        EXPECT_TRUE(zip.ExtractCurrentFile(&stream, c.m_bBinary));
        EXPECT_EQ(c.m_pExpected, StreamText(stream));
    }
}

TEST_F(ZipTest, AdditionsCopyThroughRoundsOf8192Bytes)
{
    struct Case
    {
        u32 m_uSize;
        std::vector<u32> m_Rounds;
    };
    // 20000 bytes are read as 8192 + 8192 + 3616. Exactly 8192 bytes take one round with no empty
    // read after it, and an empty entry does not read the source at all.
    const Case cases[] = {{20000, {8192, 8192, 3616}}, {8192, {8192}}, {1, {1}}, {0, {}}};
    const std::string path = PathOf("rounds.zip");
    oxFileZipDir zip;
    ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("w")));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uSize);
        RecordingSource source;
        const std::string content = Pattern(c.m_uSize, c.m_uSize);
        source.CopyFromBuffer(content.data(), c.m_uSize);
        // This overload takes no date; the last argument is the flag for storing.
        EXPECT_TRUE(zip.AddFile(oxString(("f" + std::to_string(c.m_uSize)).c_str()), source, c.m_uSize, false));
        EXPECT_EQ(c.m_Rounds, source.m_Reads);
    }
    ASSERT_TRUE(zip.Close());
    // The same object is opened again after Close, now for reading, so closing must leave it ready
    // for another archive.
    ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("r")));
    zip.BuildFat();
    std::shared_ptr<oxStreamBin> big = zip.ExtractFile(oxString("f20000"));
    ASSERT_TRUE(big);
    // The size served as the seed, so the expected text can be built again here. It shows that the
    // three rounds were joined without loss.
    EXPECT_EQ(Pattern(20000, 20000), StreamText(*big));
}

TEST_F(ZipTest, OpeningSomethingElseFailsAndForgetsTheName)
{
    fs::create_directories(PathOf("folder.zip"));
    // 300 bytes are more than an end record needs, so this file fails for want of a signature and
    // not for being short. It holds the letter Q throughout, never followed by an L.
    tfWriteBytes(PathOf("garbage.zip"), std::vector<u8>(300, 0x51));
    const std::vector<u8> standard = tfReadBytes<std::vector<u8>>(std::string(TF_TEST_DATA_DIR "/zip/standard.zip"));
    // The first 200 bytes keep the beginning of a real archive but lose the end record, where
    // reading starts.
    tfWriteBytes(PathOf("truncated.zip"), std::vector<u8>(standard.begin(), standard.begin() + 200));
    struct Case
    {
        const char* m_pName;
        const char* m_pMode;
        bool m_bNameKept;
        bool m_bAsserts;
    };
    // A folder or a missing file forgets the name without an assertion. A file that is there but
    // holds no archive keeps the name and asserts when read. Adding to garbage and the unknown
    // mode "x" keep the name and do not assert; no standard.zip exists in this folder, so the last
    // case rests on the mode alone.
    const Case cases[] = {
        {"folder.zip", "r", false, false},  {"missing.zip", "r", false, false}, {"garbage.zip", "r", true, true},
        {"truncated.zip", "r", true, true}, {"garbage.zip", "wa", true, false}, {"standard.zip", "x", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pName) + " " + c.m_pMode);
        // The log belongs to the fixture, so it is emptied to count the assertions of this case
        // alone.
        m_Log.Clear();
        oxFileZipDir zip;
        const std::string path = PathOf(c.m_pName);
        EXPECT_FALSE(zip.Open(oxString(path.c_str()), oxString(c.m_pMode)));
        EXPECT_FALSE(zip.IsOpen());
        EXPECT_EQ(c.m_bNameKept ? path : std::string(), zip.GetName().c_str());
        EXPECT_EQ(c.m_bAsserts ? 1u : 0u, m_Log.Count(oxLogType_ASSERT));
        if (c.m_bAsserts)
        {
            EXPECT_EQ("*m_pUnzip", m_Log.Only(oxLogType_ASSERT)->m_sCondition);
        }
    }
    // The archive that could not be added to is untouched.
    EXPECT_EQ(std::vector<u8>(300, 0x51), tfReadBytes<std::vector<u8>>(PathOf("garbage.zip")));
}

TEST_F(ZipTest, AddingToAnArchiveKeepsItsEntries)
{
    struct Case
    {
        const char* m_pFirst;
        const char* m_pSecond;
        const char* m_pLetters; // of the rewritten central directory and end record
    };
    // The second mode decides the letters of the directory and end record, whatever the first one
    // wrote. The first archive in "wpk" form thus ends in QL records, and the reader has to cope
    // with such mixtures.
    const Case cases[] = {{"w", "wa", "QL"}, {"wpk", "wa", "QL"}, {"w", "wapk", "PK"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pFirst) + " then " + c.m_pSecond);
        const std::string path = PathOf((std::string(c.m_pFirst) + "_" + c.m_pSecond + ".zip").c_str());
        // Two samples are kept and one entry is added, which gives three entries and 1 + 2 * 3 = 7
        // signatures.
        std::vector<Entry> first(SampleEntries().begin(), SampleEntries().begin() + 2);
        std::vector<Entry> second = {{"added/later.bin", Pattern(3000, 9), oxDate(2030, 1, 2, 3, 4, 6), false}};
        ASSERT_TRUE(Write(path, c.m_pFirst, first));
        ASSERT_TRUE(Write(path, c.m_pSecond, second));
        const std::vector<std::string> letters = SignatureLetters(tfReadBytes<std::vector<u8>>(path));
        ASSERT_EQ(7u, letters.size());
        // Index 0 is the end record and index 1 the first central header. The local headers are
        // not compared here.
        EXPECT_EQ(c.m_pLetters, letters[0]);
        EXPECT_EQ(c.m_pLetters, letters[1]);
        std::vector<Entry> all = first;
        // The old entries have to be found with their content and dates beside the new one, so the
        // complete list is checked.
        all.push_back(second[0]);
        ExpectEntries(path, all);
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(ZipTest, ANewArchiveReplacesTheFileOnlyWhenClosed)
{
    const std::string path = PathOf("replace.zip");
    // Three bytes that are no archive: mode "w" replaces whatever stands there and does not need
    // to read it.
    tfWriteBytes(path, std::vector<u8>{1, 2, 3});
    {
        oxFileZipDir zip;
        ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("w")));
        oxStreamBin source;
        source.CopyFromBuffer("abc", 3);
        ASSERT_TRUE(zip.AddFile(oxString("a"), source, 3, true));
        // Even after an entry was added the old bytes are still in place, because the new archive
        // grows in a file beside it until the close.
        EXPECT_EQ(std::vector<u8>({1, 2, 3}), tfReadBytes<std::vector<u8>>(path));
    } // the destructor closes
    ExpectEntries(path, {{"a", "abc", oxDate(), true}});
    // The working copy carries the suffix .tmp and has to be gone once it has taken the place of
    // the target.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(ZipTest, AShortSourceAddsNothingAndTheArchiveGoesOn)
{
    const std::string path = PathOf("short.zip");
    oxFileZipDir zip;
    ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("w")));
    oxStreamBin source;
    source.CopyFromBuffer("0123456789", 10);
    // Eleven bytes are promised but the source holds ten, so the addition fails after part of the
    // entry has been read.
    EXPECT_FALSE(zip.AddFile(oxString("short"), source, 11, false));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // The failed attempt moved the read position; without going back, the next addition would find
    // too few bytes as well.
    source.Seek(0, oxStream::E_SEEK_BEGIN);
    EXPECT_TRUE(zip.AddFile(oxString("whole"), source, 10, false));
    ASSERT_TRUE(zip.Close());
    // The list has one entry, so the count in ExpectEntries also proves that "short" left no trace
    // in the directory.
    ExpectEntries(path, {{"whole", "0123456789", oxDate(), false}});
}

TEST_F(ZipTest, DamagedEntriesFailWithoutCrashing)
{
    // Offsets inside standard.zip of the first entry (Textures/A.DDS, deflated, 30 + 14 bytes of header).
    const std::vector<u8> standard = tfReadBytes<std::vector<u8>>(std::string(TF_TEST_DATA_DIR "/zip/standard.zip"));
    // Offset 18 of a local header is the compressed size. The archive starts with this header, so
    // no base has to be added.
    const u32 stored = Le32(standard, 18);
    struct Case
    {
        const char* m_pName;
        size_t m_uAt; // byte changed
        u8 m_uValue;
        const char* m_pMessage;
    };
    // In the local header the CRC starts at 14 and the flags at 6, where bit 0 marks encryption.
    // The data begins at 30 + 14 = 44, and half the compressed size further on lies in the middle
    // of the deflated bytes.
    const Case cases[] = {
        {"crc", 14, 0xFF, "fails its CRC check"},
        {"data", 44 + stored / 2, 0xFF, "Zip file extraction has failed"},
        {"encrypted", 6, 0x01, "is encrypted"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        std::vector<u8> bytes = standard;
        // An exclusive or with a value other than zero changes the byte whatever it held before,
        // so the damage cannot turn out to be none.
        bytes[c.m_uAt] ^= c.m_uValue;
        if (std::string(c.m_pName) == "encrypted" || std::string(c.m_pName) == "crc")
        {
            // The central record too: that is the one the reader goes by.
            const size_t central = Le32(bytes, bytes.size() - 22 - 15 + 16);
            // In a central header the CRC starts at 16 and the flags at 8. The "data" case needs
            // no second change, since the compressed bytes exist once.
            bytes[central + (c.m_uAt == 14 ? 16 : 8)] ^= c.m_uValue;
        }
        const std::string path = PathOf((std::string(c.m_pName) + ".zip").c_str());
        tfWriteBytes(path, bytes);
        m_Log.Clear();
        oxFileZipDir zip;
        // Opening succeeds in each case, because the directory's layout is whole; the damage shows
        // only when the entry is extracted.
        ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("r")));
        zip.BuildFat();
        EXPECT_FALSE(zip.ExtractFile(oxString("Textures/A.DDS")));
        // Extraction may log more than one line, so the message is searched in all records of this
        // case.
        bool found = false;
        for (const tfRecordingLog::Record& r : m_Log.m_Records)
            found = found || r.m_sText.find(c.m_pMessage) != std::string::npos;
        EXPECT_TRUE(found);
        // The other entries still read.
        EXPECT_TRUE(zip.ExtractFile(oxString("readme.txt")));
    }
}

TEST_F(ZipTest, AnEntryClaimingAnImpossibleSizeIsRefused)
{
    std::vector<u8> bytes = tfReadBytes<std::vector<u8>>(std::string(TF_TEST_DATA_DIR "/zip/standard.zip"));
    // standard.zip ends with a 15-byte comment, so its end record starts 22 + 15 = 37 bytes before
    // the end. Offset 16 in it gives the start of the central directory.
    const size_t central = Le32(bytes, bytes.size() - 22 - 15 + 16);
    // Uncompressed size of the first central record: 4 GiB - 1 from a few hundred bytes.
    bytes[central + 24] = bytes[central + 25] = bytes[central + 26] = bytes[central + 27] = 0xFF;
    const std::string path = PathOf("huge.zip");
    tfWriteBytes(path, bytes);
    oxFileZipDir zip;
    // The size is not questioned on opening. It is refused at extraction, and the archive stays
    // usable until then.
    ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("r")));
    zip.BuildFat();
    EXPECT_FALSE(zip.ExtractFile(oxString("Textures/A.DDS")));
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(ZipTest, ExtractingToAFolderRefusesNamesThatLeaveIt)
{
    const std::string path = PathOf("names.zip");
    // Five names are refused: those that climb with "..", with either separator, an absolute path
    // and one with a drive letter. "sub/../../up.txt" goes down one folder and up two, so looking
    // at the first part of a name is not enough. "..dots.." merely contains dots and is an
    // ordinary folder name.
    const std::vector<Entry> entries = {
        {"good/a.txt", "good", oxDate(), false},
        {"../evil.txt", "evil", oxDate(), false},
        {"/abs.txt", "abs", oxDate(), false},
        {"sub/../../up.txt", "up", oxDate(), false},
        {"C:/drive.txt", "drive", oxDate(), false},
        {"..\\back.txt", "back", oxDate(), true},
        {"fine/..dots../b.txt", "dots", oxDate(), true},
        {"folder/", "", oxDate(), true},
    };
    ASSERT_TRUE(Write(path, "w", entries));
    oxFileZipDir zip;
    ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("r")));
    // The target lies two levels down, so a file that climbed out by one folder would land in
    // "out", inside the tree listed below.
    const std::string target = PathOf("out/inner");
    fs::create_directories(target);
    // The answer is false as soon as some name was refused, yet the acceptable entries are written
    // all the same.
    EXPECT_FALSE(zip.ExtractToFolder(oxString(target.c_str())));
    EXPECT_EQ(5u, m_Log.Count(oxLogType_ERROR));

    std::vector<std::string> written;
    // Lists the test's whole folder and not just the target, since the point is what may have
    // appeared outside of it.
    for (const auto& e : fs::recursive_directory_iterator(m_sFolder))
        written.push_back(fs::relative(e.path(), m_sFolder).string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(written.begin(), written.end());
    const std::vector<std::string> expected = {
        "names.zip",
        "out",
        "out/inner",
        "out/inner/fine",
        "out/inner/fine/..dots..",
        "out/inner/fine/..dots../b.txt",
        "out/inner/folder",
        "out/inner/good",
        "out/inner/good/a.txt",
    };
    EXPECT_EQ(expected, written);
    EXPECT_EQ("good", tfReadBytes(target + "/good/a.txt"));
}

TEST_F(ZipTest, MisuseIsReportedAndRefused)
{
    oxFileZipDir zip;
    oxStreamBin stream;
    oxDate date(2020, 1, 1, 0, 0, 0);
    // Nothing has been opened yet. The calls down to GoToFirstFile must answer with false, an
    // empty name or zero.
    EXPECT_FALSE(zip.ExtractCurrentFile(&stream, true));
    EXPECT_EQ("IsOpen()", m_Log.m_Records.back().m_sCondition);
    zip.GetCurrentFileDate(date);
    EXPECT_EQ("m_pUnzip", m_Log.m_Records.back().m_sCondition);
    // The date started as 1 January 2020, so a zero here proves that the failed call cleared it
    // and did not just leave it alone.
    EXPECT_EQ(0u, date.GetNumber());
    EXPECT_FALSE(zip.AddFile(oxString("x"), stream, 0, true));
    EXPECT_STREQ("", zip.GetCurrentFileName().c_str());
    EXPECT_EQ(0u, zip.GetCurrentFileSize());
    EXPECT_FALSE(zip.GoToFirstFile());

    // A name the index does not hold: reported, then searched by the archive itself.
    ASSERT_TRUE(zip.Open(oxString((std::string(TF_TEST_DATA_DIR "/zip/alternative.zip")).c_str()), oxString("r")));
    m_Log.Clear();
    // BuildFat was not called, so the index is empty. The call asserts once but still delivers the
    // date of the entry.
    zip.GetFileDate(date, oxString("readme.txt"));
    EXPECT_EQ("Assert", m_Log.Only(oxLogType_ASSERT)->m_sCondition);
    EXPECT_TRUE(date == oxDate(2020, 12, 31, 23, 59, 58));
    // Navigation visits every entry once.
    u32 count = 0;
    // GoToNextFile answers false after the last entry, which ends the loop.
    for (bool more = zip.GoToFirstFile(); more; more = zip.GoToNextFile())
        ++count;
    EXPECT_EQ(4u, count);
}

TEST_F(ZipTest, MoreEntriesThanTheEndRecordCounts)
{
    // The end record's count stops at 65535: the central directory is walked to its end. The
    // archive is laid out here byte by byte (QL form, stored one-byte entries "e0", "e1", ...).
    const u32 count = 66000;
    // Each entry holds the single letter "e", so one checksum serves for all of them.
    const u32 crc = (u32)crc32(0, reinterpret_cast<const Bytef*>("e"), 1);
    std::vector<u8> bytes, central;
    // Writes the lowest byte first, as zip expects: 0x21 in two bytes becomes 21 00.
    auto put = [](std::vector<u8>& out, u32 value, int size) {
        for (int i = 0; i < size; ++i)
            out.push_back((u8)(value >> (8 * i)));
    };
    auto putText = [](std::vector<u8>& out, const std::string& text) {
        out.insert(out.end(), text.begin(), text.end());
    };
    // Local and central headers are built side by side in two buffers, because the central
    // directory has to follow the last entry as one block.
    for (u32 i = 0; i < count; ++i)
    {
        const std::string name = "e" + std::to_string(i);
        // Taken before anything of this entry is appended, since the central header must point to
        // the start of the local one.
        const u32 offset = (u32)bytes.size();
        putText(bytes, "QL\3\4");
        // Five 16-bit fields: version needed, flags, method 0 for stored, time and date. The date
        // 0x21 is month 1 shifted by five bits plus day 1, which is 1 January 1980.
        for (u32 v : {20u, 0u, 0u, 0u, 0x21u})
            put(bytes, v, 2);
        // Checksum, compressed and full size, which are both 1 for a stored byte, then the name
        // length and an extra field of length 0.
        put(bytes, crc, 4), put(bytes, 1, 4), put(bytes, 1, 4), put(bytes, (u32)name.size(), 2), put(bytes, 0, 2);
        // The name is followed directly by the one byte of content, as the extra field is empty.
        putText(bytes, name + "e");
        putText(central, "QL\1\2");
        // A central header has one field more here, the version of the writer in front of the
        // version needed.
        for (u32 v : {20u, 20u, 0u, 0u, 0u, 0x21u})
            put(central, v, 2);
        put(central, crc, 4), put(central, 1, 4), put(central, 1, 4), put(central, (u32)name.size(), 2);
        // Extra length, comment length, disk number and internal attributes. With the external
        // attributes and the local offset behind them, the fixed part reaches its 46 bytes.
        for (u32 v : {0u, 0u, 0u, 0u})
            put(central, v, 2);
        put(central, 0, 4), put(central, offset, 4);
        putText(central, name);
    }
    const u32 centralOffset = (u32)bytes.size();
    bytes.insert(bytes.end(), central.begin(), central.end());
    putText(bytes, "QL\5\6");
    // Both entry counts are 16 bits wide and cannot hold 66000, so they carry the largest value,
    // 65535. No zip64 record gives the true number.
    put(bytes, 0, 2), put(bytes, 0, 2), put(bytes, 0xFFFF, 2), put(bytes, 0xFFFF, 2);
    put(bytes, (u32)central.size(), 4), put(bytes, centralOffset, 4), put(bytes, 0, 2);
    const std::string path = PathOf("many.zip");
    tfWriteBytes(path, bytes);

    oxFileZipDir zip;
    ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("r")));
    zip.BuildFat();
    EXPECT_EQ(count, zip.GetFat().size());
    // "e0" to "e65534" are the 65535 entries that the end record admits. "e65535" is the first one
    // past them and "e65999" the last.
    for (const char* name : {"e0", "e65535", "e65999"})
    {
        std::shared_ptr<oxStreamBin> entry = zip.ExtractFile(oxString(name));
        ASSERT_TRUE(entry);
        EXPECT_EQ("e", StreamText(*entry));
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(ZipTest, CentralDirectoryWritesAreTranslatedAcrossAnySplit)
{
    // Two central records (names of 1 and 3 bytes) as minizip hands them over, cut at every
    // place, then zip64 records (kept) and the end record.
    std::vector<u8> central;
    for (u32 nameLength : {1u, 3u})
    {
        // Filled with blanks so that no other place in the record can be mistaken for a signature.
        std::vector<u8> record(46 + nameLength, 0x20);
        record[0] = 'P', record[1] = 'K', record[2] = 1, record[3] = 2;
        // The translator needs these lengths to know where the next record begins. With extra
        // field and comment at 0, the records take 47 and 49 bytes.
        record[28] = (u8)nameLength, record[29] = 0, record[30] = record[31] = record[32] = record[33] = 0;
        central.insert(central.end(), record.begin(), record.end());
    }
    const std::vector<u8> zip64End = {'P', 'K', 6, 6};
    const std::vector<u8> zip64Value = {'P', 'K', 5, 6, 0, 0, 0, 0}; // a field that looks like a signature
    const std::vector<u8> locator = {'P', 'K', 6, 7};
    const std::vector<u8> end = {'P', 'K', 5, 6};
    // Cuts at 0 and at the full size hand the directory over in a single write; the others split
    // it, also inside a signature or a length field.
    for (size_t cut = 0; cut <= central.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        const std::string path = PathOf("stream.bin");
        {
            oxZipDiskStream stream;
            zlib_filefunc64_def functions;
            // Fills minizip's table of file functions. The calls below go through it with its
            // opaque pointer, just as minizip would make them.
            stream.FillFileFunc(functions);
            voidpf file = functions.zopen64_file(functions.opaque, path.c_str(),
                                                 ZLIB_FILEFUNC_MODE_CREATE | ZLIB_FILEFUNC_MODE_WRITE);
            ASSERT_NE(nullptr, file);
            stream.SetWriteAlternative(true);
            // Has to come before the first directory byte, so that the stream follows the records
            // from their start.
            stream.ExpectCentralDirectory();
            // An empty part is left out, so the stream sees writes that carry bytes.
            if (cut)
                functions.zwrite_file(functions.opaque, file, central.data(), (uLong)cut);
            if (cut < central.size())
                functions.zwrite_file(functions.opaque, file, central.data() + cut, (uLong)(central.size() - cut));
            // Each part is a write of its own. The four bytes of the end signature are translated,
            // while the same four bytes at the head of an eight-byte write are a value and stay.
            for (const std::vector<u8>* part : {&zip64End, &zip64Value, &locator, &end})
                functions.zwrite_file(functions.opaque, file, part->data(), (uLong)part->size());
            EXPECT_EQ(0, functions.zclose_file(functions.opaque, file));
            EXPECT_EQ(0u, stream.GetUnexpectedWrites());
        }
        std::vector<u8> expected = central;
        // The second record starts at 46 + 1 = 47, right after the first one and its one-letter
        // name.
        expected[0] = 'Q', expected[1] = 'L', expected[47] = 'Q', expected[48] = 'L';
        for (const std::vector<u8>* part : {&zip64End, &zip64Value, &locator, &end})
            expected.insert(expected.end(), part->begin(), part->end());
        // The end signature is the last four bytes of the file. Its first two letters change,
        // while the zip64 parts before it keep PK.
        expected[expected.size() - 4] = 'Q', expected[expected.size() - 3] = 'L';
        EXPECT_EQ(expected, tfReadBytes<std::vector<u8>>(path));
    }
}

TEST_F(ZipTest, AddingToWhatIsNotAWholeArchiveLeavesTheFileAsItWas)
{
    const std::vector<u8> standard = tfReadBytes<std::vector<u8>>(std::string(TF_TEST_DATA_DIR "/zip/standard.zip"));
    // The second central record claims a name running past the directory.
    std::vector<u8> swallowing = standard;
    // The second central record starts at 282 and has its name length at 28. 0xF0 makes that 240
    // bytes, far more than the directory has left.
    swallowing[282 + 28] = 0xF0;
    struct Case
    {
        const char* m_pName;
        std::vector<u8> m_Bytes;
    };
    // The end of standard.zip is a 22-byte end record and a 15-byte comment. Cutting 20 bytes
    // leaves 17 of the record; cutting 5 leaves the record complete but its comment shorter than
    // it claims.
    const Case cases[] = {
        {"zip_append_nonarchive.zip",
         tfReadBytes<std::vector<u8>>(std::string(TF_TEST_DATA_DIR "/zip/zip_append_nonarchive.zip"))},
        {"zip_append_central_swallow.zip",
         tfReadBytes<std::vector<u8>>(std::string(TF_TEST_DATA_DIR "/zip/zip_append_central_swallow.zip"))},
        {"second record swallowing the rest", swallowing},
        {"end record cut", std::vector<u8>(standard.begin(), standard.end() - 20)},
        {"comment cut", std::vector<u8>(standard.begin(), standard.end() - 5)},
    };
    for (const Case& c : cases)
    {
        // An empty file would not test what the case is about, so the test stops there.
        ASSERT_FALSE(c.m_Bytes.empty());
        for (const char* mode : {"wa", "wapk"})
        {
            SCOPED_TRACE(std::string(c.m_pName) + " " + mode);
            m_Log.Clear();
            const std::string path = PathOf("target.zip");
            // The target is written anew for each mode, so one attempt cannot influence the next.
            tfWriteBytes(path, c.m_Bytes);
            oxFileZipDir zip;
            EXPECT_FALSE(zip.Open(oxString(path.c_str()), oxString(mode)));
            EXPECT_FALSE(zip.IsOpen());
            EXPECT_TRUE(LoggedPart(m_Log, "not a whole archive, left as it is"));
            EXPECT_EQ(c.m_Bytes, tfReadBytes<std::vector<u8>>(path));
            // A refused opening must not leave the working copy behind.
            EXPECT_FALSE(fs::exists(path + ".tmp"));
        }
    }
}

TEST_F(ZipTest, AFailedAdditionLeavesTheArchiveAsItWas)
{
    // The archive is rewritten through a copy: a close that fails keeps the original.
    const std::string path = PathOf("keep.zip");
    ASSERT_TRUE(Write(path, "w", {SampleEntries()[0]}));
    // Taken after the first Close, so these are the bytes of a complete archive with one entry.
    const std::vector<u8> before = tfReadBytes<std::vector<u8>>(path);
    {
        oxFileZipDir zip;
        ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("wa")));
        oxStreamBin source;
        source.CopyFromBuffer("abc", 3);
        ASSERT_TRUE(zip.AddFile(oxString("b"), source, 3, true));
        EXPECT_EQ(before, tfReadBytes<std::vector<u8>>(path));
        // Makes sure that the copy exists under this name; otherwise removing it would do nothing
        // and the close would succeed.
        ASSERT_TRUE(fs::exists(path + ".tmp"));
        // The copy vanishes under the writer: the close cannot put it in place.
        fs::remove(path + ".tmp");
        EXPECT_FALSE(zip.Close());
    }
    // Compared after the block, so the destructor has run as well and must not have touched the
    // original after the failed close.
    EXPECT_EQ(before, tfReadBytes<std::vector<u8>>(path));
}

TEST_F(ZipTest, ADamagedCentralDirectoryListsItsWholeRecordsOnly)
{
    const std::vector<u8> standard = tfReadBytes<std::vector<u8>>(std::string(TF_TEST_DATA_DIR "/zip/standard.zip"));
    std::vector<u8> thirdDamaged = standard;
    // The third central record starts at 338: the second begins at 282 and takes 46 bytes plus the
    // 10 of "readme.txt". Its extra field length stands at 30.
    thirdDamaged[338 + 30] = 0xF0; // extra field length of "dir/"
    std::vector<u8> secondDamaged = standard;
    secondDamaged[282 + 28] = 0xF0;
    struct Case
    {
        const char* m_pName;
        std::vector<u8> m_Bytes;
        std::vector<const char*> m_Listed;
    };
    // Records before the damaged one stay listed, while that record and those after it do not. In
    // the first file the damage leaves no usable record at all.
    const Case cases[] = {
        {"zip_append_central_swallow.zip",
         tfReadBytes<std::vector<u8>>(std::string(TF_TEST_DATA_DIR "/zip/zip_append_central_swallow.zip")),
         {}},
        {"second record damaged", secondDamaged, {"Textures/A.DDS"}},
        {"third record damaged", thirdDamaged, {"Textures/A.DDS", "readme.txt"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        m_Log.Clear();
        const std::string path = PathOf("damaged.zip");
        tfWriteBytes(path, c.m_Bytes);
        oxFileZipDir zip;
        // Reading is more forgiving than adding: the archive opens and logs an error, where the
        // modes for adding refuse it.
        ASSERT_TRUE(zip.Open(oxString(path.c_str()), oxString("r")));
        EXPECT_TRUE(LoggedPart(m_Log, "damaged central directory in <"));
        zip.BuildFat();
        EXPECT_EQ(c.m_Listed.size(), zip.GetFat().size());
        for (const char* name : c.m_Listed)
            EXPECT_TRUE(zip.HasFile(oxString(name))) << name;
        // A walk stops at the same place.
        size_t walked = 0;
        // The walk does not go through the index, so it needs its own check that it ends before
        // the damaged record.
        for (bool more = zip.GoToFirstFile(); more; more = zip.GoToNextFile())
            ++walked;
        EXPECT_EQ(c.m_Listed.size(), walked);
        if (!c.m_Listed.empty())
        {
            // The damage lies in the directory and not in the data, so a listed entry still
            // extracts.
            EXPECT_TRUE(zip.ExtractFile(oxString("Textures/A.DDS")));
        }
    }
    // A whole directory reports nothing.
    m_Log.Clear();
    // The counterpart to the cases above: an intact directory must not set off the report, or the
    // message would mean nothing.
    oxFileZipDir whole;
    ASSERT_TRUE(whole.Open(oxString((std::string(TF_TEST_DATA_DIR "/zip/standard.zip")).c_str()), oxString("r")));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
