// Pack files: writing, reopening, checking, extracting, streaming, and refusing
// damaged packs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "oxFilePack.h"
#include "oxFilePackBuffered.h"
#include "oxPackTestSupport.h"
#include "oxStreamBin.h"

namespace
{
using namespace oxPackTest;

// Pairs the name a caller passes with the key the pack files it under: lower case, forward
// slashes, "." and ".." resolved.
struct Item
{
    const char* name; // as given to AddFile
    const char* key;  // as stored
    std::string content;
    bool store;
};

// Gives each test a folder to write in, a log that records messages by type, and helpers that turn
// strings into entries and back.
class FilePackTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTempFolder("filepack"); }

    std::string PathOf(const char* name) const { return m_Folder + "/" + name; }

    static bool Add(oxFilePack& pack, const char* name, const std::string& content, bool store)
    {
        // AddFile reads from a stream, so the string is wrapped in one first. The result is false
        // if either the copy or the adding fails.
        oxStreamBin source;
        if (!source.CopyFromBuffer(content.data(), (u32)content.size()))
            return false;
        return pack.AddFile(oxString(name), &source, (u32)content.size(), store);
    }

    // Returns a marker text on failure, so that a failed extraction can't be mistaken for an entry
    // with empty content.
    static std::string Extract(oxFilePack& pack, const char* key, bool binary = true)
    {
        oxStreamBin out;
        if (!pack.ExtractFile(oxString(key), out, binary))
            return "<failed>";
        return std::string((const char*)out.GetBuffer(), out.GetSize());
    }

    std::vector<Item> Items() const
    {
        // Covers both methods with small, empty and large content. The second name shows the
        // folding of paths: "data/./textures/../big.bin" loses "." and then "textures/..", leaving
        // "data/big.bin".
        return {
            {"Data\\Config\\Foo.cfg", "data/config/foo.cfg", "stored entry\r\nline two\r\n", true},
            {"data/./textures/../big.bin", "data/big.bin", MakeContent(300 * 1024, 1), false}, // two blocks
            {"data/empty_deflated.txt", "data/empty_deflated.txt", std::string(), false},
            {"data/empty_stored.txt", "data/empty_stored.txt", std::string(), true},
            {"Data/Stored_Big.BIN", "data/stored_big.bin", MakeContent(270 * 1024, 2), true},
        };
    }

    // Writes the items into a new pack; returns the digest Close gave.
    std::string WritePack(const std::string& path, const std::vector<Item>& items)
    {
        oxFilePack pack;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't
        // be used in a function that returns one.
        EXPECT_TRUE(pack.Open(oxString(path.c_str()), oxString("wb")));
        EXPECT_TRUE(pack.IsWritable());
        for (const Item& it : items)
            EXPECT_TRUE(Add(pack, it.name, it.content, it.store)) << it.name;
        oxString digest;
        // The digest covers the finished file, so it is known only once Close has written table
        // and header.
        EXPECT_TRUE(pack.Close(&digest));
        return digest.c_str();
    }

    RecordingLog m_Log;
    std::string m_Folder;
};

TEST_F(FilePackTest, WrittenPackReopensChecksAndExtracts)
{
    const std::string path = PathOf("content.pak");
    const std::vector<Item> items = Items();
    const std::string digest = WritePack(path, items);

    // The close digest is the SHA-1 of the whole file, 40 upper-case digits.
    const std::string bytes = tfReadBytes(path);
    u8 whole[E_OX_SHA1_SIZE];
    oxSHA1::Compute(bytes.data(), bytes.size(), whole);
    EXPECT_EQ(std::string(oxSHA1::ToString(whole).c_str()), digest);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Header written field by field.
    ASSERT_GE(bytes.size(), 48u);
    EXPECT_EQ("OXPK", bytes.substr(0, 4));
    EXPECT_EQ(3u, GetU32(bytes, 4));
    EXPECT_EQ(0u, GetU32(bytes, 8));
    // The header digest covers what follows the header, entries and table alike, but not the
    // header itself.
    EXPECT_EQ(Sha1(bytes.substr(48)), bytes.substr(12, 20));
    // The offset of the table, at 32, is the one field not compared here, as it depends on the
    // deflated sizes.
    EXPECT_EQ(items.size(), GetU32(bytes, 36));
    EXPECT_EQ(0u, GetU32(bytes, 40));
    EXPECT_EQ(0u, GetU32(bytes, 44));

    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("rb")));
    EXPECT_TRUE(pack.IsReadable());
    EXPECT_FALSE(pack.IsWritable());
    EXPECT_TRUE(pack.HasSignature());
    EXPECT_TRUE(pack.CheckValidity());
    EXPECT_EQ(items.size(), pack.GetFileTable().size());
    for (const Item& it : items)
    {
        EXPECT_EQ(it.content, Extract(pack, it.key)) << it.key;
        oxFileInfo info;
        ASSERT_TRUE(pack.GetFileInfo(oxString(it.key), info));
        EXPECT_EQ(it.content.size(), info.m_Info.m_UncompressedSize);
        // Method 0 is stored, 1 is deflated.
        EXPECT_EQ(it.store ? 0 : 1, info.m_Info.m_CompressionMethod);
        // The entry digest is taken over the original content, not over the deflated bytes.
        EXPECT_EQ(Sha1(it.content), std::string((const char*)info.m_Info.m_Hash, 20));
        if (it.store)
        {
            EXPECT_EQ(it.content.size(), info.m_Info.m_CompressedSize);
        }
    }
    // A deflated empty file is a complete empty zlib stream, not zero bytes.
    oxFileInfo empty;
    ASSERT_TRUE(pack.GetFileInfo(oxString("data/empty_deflated.txt"), empty));
    EXPECT_EQ(Deflate("").size(), empty.m_Info.m_CompressedSize);
    EXPECT_GT(empty.m_Info.m_CompressedSize, 0u);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR) + m_Log.Count(oxLogType_ERROR_BUILD) + m_Log.Count(oxLogType_ASSERT));

    // The same pack as this independent writer lays it out reads back identically.
    std::vector<RawEntry> raw;
    // RawEntry's flag asks for deflating, the opposite of Item's store flag, hence the negation.
    for (const Item& it : items)
        raw.push_back(RawEntry{it.key, it.content, !it.store});
    tfWriteBytes(PathOf("raw.pak"), BuildPack(raw));
    oxFilePack rawPack;
    ASSERT_TRUE(rawPack.Open(oxString(PathOf("raw.pak").c_str()), oxString("rb")));
    EXPECT_TRUE(rawPack.CheckValidity());
    for (const Item& it : items)
        EXPECT_EQ(it.content, Extract(rawPack, it.key)) << it.key;
}

TEST_F(FilePackTest, AnyChangedByteAfterTheHeaderFailsTheCheck)
{
    const std::string path = PathOf("flip.pak");
    WritePack(path, {{"a.txt", "a.txt", "alpha alpha alpha", true}, {"b.txt", "b.txt", MakeContent(5000, 3), false}});
    const std::string original = tfReadBytes(path);
    // The table offset is read from the file, since it depends on how well b.txt deflates.
    const u32 fat = GetU32(original, 32);

    struct FlipCase
    {
        size_t at;
        bool valid;
        const char* what;
    };
    // The last two rows change header words outside the digest, so the pack still checks valid.
    // Changing the stored digest itself makes it disagree with the data.
    const FlipCase cases[] = {
        {48, false, "first stored byte"}, {60, false, "inside a deflated entry"},
        {fat, false, "first table byte"}, {original.size() - 1, false, "last table byte"},
        {12, false, "header digest"},     {8, true, "game version"},
        {44, true, "spare word"},
    };
    for (const FlipCase& c : cases)
    {
        std::string bytes = original;
        // Flips the lowest bit of one byte in a new copy of the original, so the cases don't add
        // up.
        bytes[c.at] ^= 0x01;
        tfWriteBytes(path, bytes);
        oxFilePack pack;
        if (!pack.Open(oxString(path.c_str()), oxString("rb")))
        {
            // A changed table may not even parse; it never checks valid.
            EXPECT_FALSE(c.valid) << c.what;
            continue;
        }
        EXPECT_EQ(c.valid, pack.CheckValidity()) << c.what;
    }
}

TEST_F(FilePackTest, ClosingAnEmptyPackFailsAndLeavesNoFile)
{
    const std::string path = PathOf("empty.pak");
    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("w")));
    // A pack without entries can't be finished: Close reports failure and removes the temporary
    // file instead of moving it into place.
    EXPECT_FALSE(pack.Close());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "oxFilePack::SerializeFat() error for <"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    // The table offset still holds the value for "not written".
    EXPECT_EQ(oxFilePackHeader::E_EMPTY_FIELD, pack.GetHeader().m_uFatOffset);
    EXPECT_TRUE(pack.Close()); // nothing left to close
}

TEST_F(FilePackTest, SameKeyTwiceKeepsTheLaterEntryAndItsDeadBytes)
{
    const std::string path = PathOf("twice.pak");
    const std::string first = MakeContent(4000, 5), second = "second content";
    // Both names fold to dir/x.txt. The second entry replaces the first in the table, but the
    // bytes already written are not taken back.
    WritePack(path, {{"dir/x.txt", "dir/x.txt", first, true}, {"DIR\\X.TXT", "dir/x.txt", second, true}});
    const std::string bytes = tfReadBytes(path);
    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("rb")));
    EXPECT_EQ(1u, pack.GetFileTable().size());
    EXPECT_EQ(second, Extract(pack, "dir/x.txt"));
    // Both contents count: 48 + 4000 + 14 puts the table at 4062.
    EXPECT_EQ(48 + first.size() + second.size(), pack.GetHeader().m_uFatOffset);
    EXPECT_TRUE(pack.CheckValidity());
    EXPECT_EQ(first, bytes.substr(48, first.size())); // the dead bytes stay in the file
}

TEST_F(FilePackTest, TextExtractionDropsCarriageReturnsAndKeepsTheSize)
{
    const std::string path = PathOf("text.pak");
    WritePack(path, {{"t.txt", "t.txt", std::string("a\r\nb\r\n"), false}, {"s.txt", "s.txt", "x\ry", true}});
    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("rb")));
    // Text mode drops the carriage returns and fills up with newlines to the original size. Six
    // bytes "a\r\nb\r\n" shrink to four, so two more newlines follow.
    EXPECT_EQ(std::string("a\nb\n\n\n"), Extract(pack, "t.txt", false));
    EXPECT_EQ(std::string("xy\n"), Extract(pack, "s.txt", false));
    EXPECT_EQ(std::string("a\r\nb\r\n"), Extract(pack, "t.txt", true));
}

TEST_F(FilePackTest, ExtractionReopensAClosedPackAndReportsUnknownKeys)
{
    const std::string path = PathOf("reopen.pak");
    WritePack(path, {{"k.bin", "k.bin", MakeContent(1000, 9), false}});
    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("rb")));
    ASSERT_TRUE(pack.Close());
    EXPECT_FALSE(pack.IsOpen());
    // The table stays in memory after Close, so the pack can find the key, reopen its file for
    // this one extraction and close it again.
    EXPECT_EQ(MakeContent(1000, 9), Extract(pack, "k.bin"));
    EXPECT_FALSE(pack.IsOpen()); // opened for that call only

    EXPECT_EQ("<failed>", Extract(pack, "missing.bin"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Error while extracting <missing.bin> from pak <"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "fat entry not found"));
    // The overload without an output stream reports an unknown key in the same way.
    EXPECT_FALSE(pack.ExtractFile(oxString("missing.bin")));
}

TEST_F(FilePackTest, ReadPackKeepsAddedAndDeletedEntriesInMemory)
{
    const std::string path = PathOf("readonly.pak");
    WritePack(path, {{"keep.txt", "keep.txt", "keep", true}});
    const std::string before = tfReadBytes(path);
    {
        oxFilePack pack;
        ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("r")));
        // Adding is refused on a pack opened for reading. Deleting succeeds, but changes just the
        // table in memory, and Close writes nothing back.
        EXPECT_FALSE(Add(pack, "new.txt", "new", true));
        EXPECT_TRUE(pack.DeleteFile(oxString("keep.txt")));
        EXPECT_TRUE(pack.Close());
    }
    // Compared after the inner scope, when the pack is both closed and destroyed.
    EXPECT_EQ(before, tfReadBytes(path));
}

TEST_F(FilePackTest, DeletedEntriesAreWrittenAndCannotBeExtracted)
{
    const std::string path = PathOf("delete.patch");
    {
        oxFilePack pack;
        ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("wb")));
        EXPECT_TRUE(Add(pack, "x/z.cfg", "z2", true));
        // The pack has no such entry. Deleting it still records a marker under its key, so that
        // the written file can say that x/y.cfg is gone.
        EXPECT_TRUE(pack.DeleteFile(oxString("X\\Y.cfg")));
        // An empty name gives no key, so both deleting and adding refuse it.
        EXPECT_FALSE(pack.DeleteFile(oxString("")));
        EXPECT_FALSE(Add(pack, "", "nameless", true));
        ASSERT_TRUE(pack.Close());
    }
    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("rb")));
    EXPECT_TRUE(pack.CheckValidity());
    oxFileInfo info;
    ASSERT_TRUE(pack.GetFileInfo(oxString("x/y.cfg"), info));
    EXPECT_TRUE(info.IsDeleted());
    // The three fields are unsigned, so one sum of zero stands for three checks: a marker occupies
    // no space in the pack.
    EXPECT_EQ(0u, info.m_Info.m_CompressedSize + info.m_Info.m_UncompressedSize + info.m_Info.m_OffsetInPak);
    EXPECT_TRUE(oxSHA1::IsZero(info.m_Info.m_Hash));
    EXPECT_EQ("<failed>", Extract(pack, "x/y.cfg"));
    EXPECT_EQ("z2", Extract(pack, "x/z.cfg"));
}

TEST_F(FilePackTest, OlderVersionsAndNamelessEntriesRead)
{
    std::vector<RawEntry> entries = {
        {"a.txt", "alpha", false}, {"", "nameless", false},  {"b.txt", MakeContent(3000, 4), true},
        {"c.txt", "gamma", false}, {"d.txt", "delta", true},
    };
    // All three versions must give the same contents from the same entries.
    for (u32 version : {1u, 2u, 3u})
    {
        const std::string path = PathOf(("v" + std::to_string(version) + ".pak").c_str());
        tfWriteBytes(path, BuildPack(entries, version));
        oxFilePack pack;
        ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("rb"))) << version;
        // Five entries are written; the one without a name is skipped without failing the open.
        EXPECT_EQ(4u, pack.GetFileTable().size()) << version; // the nameless entry is dropped
        EXPECT_TRUE(pack.CheckValidity());
        for (const RawEntry& e : entries)
        {
            if (!e.name.empty())
            {
                EXPECT_EQ(e.content, Extract(pack, e.name.c_str())) << version << " " << e.name;
            }
        }
        oxFileInfo info;
        ASSERT_TRUE(pack.GetFileInfo(oxString("b.txt"), info));
        // Version 1 carries no entry digests, so the hash reads as zero; versions 2 and 3 fill it.
        EXPECT_EQ(version < 2, oxSHA1::IsZero(info.m_Info.m_Hash)) << version;
    }
}

TEST_F(FilePackTest, EntryContentIsCheckedAgainstItsDigest)
{
    // The entry bytes change but the header digest is resealed: only the entry
    // digest can tell.
    const std::string stored = MakeContent(2000, 1), deflated = MakeContent(2000, 2);
    // s.bin takes 2000 bytes from 48 on, so the stream of d.bin begins at 2048.
    const std::string bytes = BuildPack({{"s.bin", stored, false}, {"d.bin", deflated, true}});
    for (int variant = 0; variant < 2; ++variant)
    {
        std::string damaged = bytes;
        // Variant 0: a byte of the stored s.bin. Variant 1: d.bin's stream swapped for
        // other valid zlib data of the same length, which inflates without complaint.
        if (variant == 0)
            damaged[48 + 10] ^= 0x20;
        else
        {
            std::string z;
            // Looks for a one-byte change of the content that deflates to the same length, trying
            // up to 64 positions. z starts empty, so at least one attempt is made.
            for (size_t at = 0; at < 64 && z.size() != Deflate(deflated).size(); ++at)
            {
                std::string other = deflated;
                // Picks a letter that surely differs from the present one, otherwise the content
                // might stay the same.
                other[at] = other[at] == 'q' ? 'r' : 'q';
                z = Deflate(other);
            }
            // Stops if none of the attempts matched, since a stream of another length would shift
            // the table.
            ASSERT_EQ(Deflate(deflated).size(), z.size());
            damaged.replace(48 + stored.size(), z.size(), z);
        }
        // Recomputes the header digest, so that opening and CheckValidity succeed and the failure
        // can come from the entry digest alone.
        ResealPack(damaged);
        const std::string path = PathOf("digest.pak");
        tfWriteBytes(path, damaged);
        oxFilePack pack;
        ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("rb")));
        EXPECT_TRUE(pack.CheckValidity());
        const char* key = variant == 0 ? "s.bin" : "d.bin";
        // Drops earlier messages, so the text found below must come from this extraction.
        m_Log.Clear();
        EXPECT_EQ("<failed>", Extract(pack, key)) << key;
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "does not match its digest")) << key;
    }
}

// A label for the failure message and a function that builds the bytes. The lambdas in the table
// capture nothing and so convert to the plain function pointer.
struct DamageCase
{
    const char* what;
    std::string (*make)();
};

// One stored and one deflated entry: a.txt takes 5 bytes from 48 on, and b.txt starts at 53. Most
// cases damage one field of this pack.
std::string GoodPack() { return BuildPack({{"a.txt", "alpha", false}, {"b.txt", MakeContent(600, 8), true}}); }

const DamageCase s_DamageCases[] = {
    {"empty file", [] { return std::string(); }},
    {"shorter than a header", [] { return GoodPack().substr(0, 20); }},
    {"bad magic byte 0",
     [] {
         std::string b = GoodPack();
         b[0] = 'Q';
         return b;
     }},
    {"bad magic byte 3",
     [] {
         std::string b = GoodPack();
         b[3] = 'k';
         return b;
     }},
    {"version 4",
     [] {
         std::string b = GoodPack();
         SetU32(b, 4, 4);
         return b;
     }},
    {"version 0xFFFFFFFF",
     [] {
         std::string b = GoodPack();
         SetU32(b, 4, 0xFFFFFFFFu);
         return b;
     }},
    {"no table yet",
     [] {
         // Offset and count both hold 0xFFFFFFFF, as in a header whose table has not been written.
         std::string b = GoodPack();
         SetU32(b, 32, 0xFFFFFFFFu);
         SetU32(b, 36, 0xFFFFFFFFu);
         return b;
     }},
    {"table past the end",
     [] {
         std::string b = GoodPack();
         // One byte beyond the end of the file, the smallest offset that is out of range.
         SetU32(b, 32, (u32)b.size() + 1);
         return b;
     }},
    {"table inside the header",
     [] {
         std::string b = GoodPack();
         // Offset 10 is inside the file but below 48, so a check against the file size alone would
         // let it pass.
         SetU32(b, 32, 10);
         return b;
     }},
    {"truncated table",
     [] {
         std::string b = GoodPack();
         // Seven bytes short, so the last entry of the table is incomplete.
         return b.substr(0, b.size() - 7);
     }},
    {"table cut to nothing",
     [] {
         std::string b = GoodPack();
         // Ends the file exactly where the table should begin: the offset is in range, but no
         // bytes are left for the two entries still counted.
         return b.substr(0, GetU32(b, 32));
     }},
    {"huge entry count",
     [] {
         std::string b = GoodPack();
         SetU32(b, 36, 0x7FFFFFFFu);
         return b;
     }},
    {"one entry too many",
     [] {
         std::string b = GoodPack();
         // The table holds two entries, so reading a third runs out of bytes.
         SetU32(b, 36, 3);
         return b;
     }},
    {"entry past the end",
     [] {
         // The sixth value replaces the entry's offset; -1 in this place or a later one keeps the
         // real value.
         return BuildPack({{"a.txt", "alpha", false, false, false, 0x7FFFFF00}});
     }},
    {"entry overlapping the table",
     [] {
         // Both sizes claim 4096 bytes, so they agree with each other, yet the real content ends
         // at 53 where the table begins.
         return BuildPack({{"a.txt", "alpha", false, false, false, -1, 4096, 4096}});
     }},
    {"entry inside the header",
     [] {
         return BuildPack({{"a.txt", "alpha", false, false, false, 4}});
     }},
    {"stored size running into the next entry",
     [] {
         const std::string content = MakeContent(600, 8);
         // Three bytes more than the real stream, which reaches into b.txt but stays before the
         // table. Only a comparison of the entries with each other can notice it.
         const s64 spanning = (s64)Deflate(content).size() + 3;
         return BuildPack({{"a.txt", content, true, false, false, -1, spanning}, {"b.txt", "bravo", false}});
     }},
    {"two entries at one offset",
     [] {
         // Both entries lie within the data area, but b.txt claims offset 48, which already
         // belongs to a.txt.
         return BuildPack({{"a.txt", "alpha", false}, {"b.txt", "bravo", false, false, false, 48}});
     }},
    {"stored sizes differ",
     [] {
         // A stored entry must have equal sizes; this one has 5 bytes in the pack and claims 9
         // unpacked.
         return BuildPack({{"a.txt", "alpha", false, false, false, -1, -1, 9}});
     }},
    {"impossible inflate ratio",
     [] {
         // Deflate expands by roughly 1000 to 1 at most, so a stream of a few bytes can't hold
         // nearly 4 GiB. Refusing it while opening avoids a huge buffer later.
         return BuildPack({{"a.txt", "alpha", true, false, false, -1, -1, 0xF0000000}});
     }},
    {"unknown method",
     [] {
         // Methods 0 and 1 are known; 7 is neither.
         return BuildPack({{"a.txt", "alpha", false, false, false, -1, -1, -1, 7}});
     }},
    {"name longer than the table",
     [] {
         return BuildPack({{"a.txt", "alpha", false, false, false, -1, -1, -1, -1, 0x10000000}});
     }},
    {"name count zero",
     [] {
         // The count includes the terminating zero, so even an empty name needs one, and zero is
         // not possible.
         return BuildPack({{"a.txt", "alpha", false, false, false, -1, -1, -1, -1, 0}});
     }},
    {"unterminated name",
     [] {
         // Three characters of "a.txt" end in "t" where the terminating zero is required.
         return BuildPack({{"a.txt", "alpha", false, false, false, -1, -1, -1, -1, 3}});
     }},
};

// Takes an index into the damage table as its parameter, so that each row runs and fails as a test
// of its own.
class DamagedPackTest : public FilePackTest, public ::testing::WithParamInterface<size_t>
{};

TEST_P(DamagedPackTest, IsRefusedWithAnError)
{
    const DamageCase& c = s_DamageCases[GetParam()];
    const std::string path = PathOf("damaged.pak");
    tfWriteBytes(path, c.make());
    oxFilePack pack;
    EXPECT_FALSE(pack.Open(oxString(path.c_str()), oxString("rb"), true)) << c.what;
    EXPECT_FALSE(pack.IsOpen());
    // A refused pack must not keep the entries it read before the fault was found.
    EXPECT_TRUE(pack.GetFileTable().empty());
    // Damaged input is an ordinary error and must not be reported as a build error.
    EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << c.what;
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD)) << c.what;
}

// The range follows the size of the table, so a new row is run without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPackTest, ::testing::Range<size_t>(0, std::size(s_DamageCases)));

TEST_F(FilePackTest, TableOfAGibibyteIsRefusedBeforeReading)
{
    // A sparse file: 1 GiB of table behind a valid header costs no disk space.
    std::string header = GoodPack().substr(0, 48);
    // The table starts right after the header and has one entry, so the offset and the count look
    // plausible and the size alone is wrong.
    SetU32(header, 32, 48);
    SetU32(header, 36, 1);
    const std::string path = PathOf("huge.pak");
    tfWriteBytes(path, header);
    // Extends the file to 48 + 1073741824 bytes; the added part reads as zeros.
    ASSERT_EQ(0, truncate(path.c_str(), 48 + (off_t)0x40000000));
    oxFilePack pack;
    EXPECT_FALSE(pack.Open(oxString(path.c_str()), oxString("rb")));
    // The size in the message is the file length less the table offset. It is rejected before a
    // buffer of that size is needed.
    EXPECT_TRUE(m_Log.Contains(oxLogType_ASSERT, "Invalid uFATSize = 1073741824"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "oxFilePack::SerializeFat() error for <"));
    std::filesystem::remove(path);
}

TEST_F(FilePackTest, ParseFatChecksCountsAgainstTheTable)
{
    oxFilePack::FileTable table;
    const u8 tiny[8] = {};
    // Eight bytes are too few for one entry, and the largest count has to fail just as plainly.
    EXPECT_FALSE(oxFilePack::ParseFat(tiny, sizeof(tiny), 3, 1, 48, table, "t"));
    EXPECT_FALSE(oxFilePack::ParseFat(tiny, sizeof(tiny), 3, 0xFFFFFFFFu, 48, table, "t"));
    // No bytes and no entries agree with each other, so the parser accepts an empty table.
    // Refusing to write an empty pack is the business of Close.
    EXPECT_TRUE(oxFilePack::ParseFat(tiny, 0, 3, 0, 48, table, "t"));
    EXPECT_TRUE(table.empty());
}

TEST_F(FilePackTest, PassPhraseIsASettingWhoseDefaultOpensExistingPacks)
{
    EXPECT_EQ(std::string("quintbeam"), oxFilePack::GetPassPhrase().c_str());
    const std::string old = PathOf("old.pak");
    tfWriteBytes(old, GoodPack()); // written with the built-in phrase
    {
        oxFilePack pack;
        ASSERT_TRUE(pack.Open(oxString(old.c_str()), oxString("rb")));
    }

    // The phrase is static and shared by all packs in the process, so it has to be reset before
    // other tests open theirs.
    oxFilePack::SetPassPhrase("otherword");
    const std::string path = PathOf("other.pak");
    WritePack(path, {{"a.txt", "a.txt", "alpha", false}});
    {
        oxFilePack pack;
        ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("rb")));
        EXPECT_EQ("alpha", Extract(pack, "a.txt"));
        oxFilePack oldPack;
        // A pack written under one phrase does not open under another, even though the file is
        // intact.
        EXPECT_FALSE(oldPack.Open(oxString(old.c_str()), oxString("rb")));
    }
    // Null restores the built-in phrase; the packs then swap roles, and the old one opens while
    // the other is refused.
    oxFilePack::SetPassPhrase(nullptr); // back to the default
    EXPECT_EQ(std::string("quintbeam"), oxFilePack::GetPassPhrase().c_str());
    oxFilePack pack;
    EXPECT_FALSE(pack.Open(oxString(path.c_str()), oxString("rb")));
    EXPECT_TRUE(pack.Open(oxString(old.c_str()), oxString("rb")));
}

TEST_F(FilePackTest, KeysAreRelativeToTheRootFolder)
{
    oxFilePack pack;
    // Keys are computed from the name alone, without an open pack or an existing file.
    EXPECT_EQ(std::string("data/config/foo.cfg"), pack.GetKey(oxString("Data\\Config\\Foo.cfg")).c_str());
    EXPECT_EQ(std::string("a/c.txt"), pack.GetKey(oxString("./a/b/../c.txt")).c_str());
    // A ".." with nothing left to remove is dropped, so a key can't point above the root.
    EXPECT_EQ(std::string("x.txt"), pack.GetKey(oxString("../x.txt")).c_str());
    pack.SetRootDirectory(oxString((m_Folder + "/Root").c_str()), 0);
    // An absolute path below the root loses that prefix, and the rest is folded to lower case like
    // other names.
    EXPECT_EQ(std::string("sub/file.txt"), pack.GetKey(oxString((m_Folder + "/Root/Sub/File.TXT").c_str())).c_str());
}

// ---------------------------------------------------------------------------
class StreamedEntryTest : public FilePackTest, public ::testing::WithParamInterface<bool>
{};

// Writes an entry whose size is not known in advance, then reads it back in three ways: piece by
// piece, as a whole, and through a buffered stream.
TEST_P(StreamedEntryTest, LargeEntryStreamsOutAndBackUnchanged)
{
    const bool store = GetParam();
    // With chunks of 262144 bytes, 600000 bytes make two full chunks and a rest of 75712.
    const std::string content = MakeContent(600 * 1000, 21);
    const std::string path = PathOf("stream.sav");
    {
        oxFilePackBuffered pack;
        ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("wb")));
        oxStreamBin source;
        ASSERT_TRUE(source.Allocate(oxStreamBin::E_DEFAULT_CHUNK_SIZE));
        source.SetBuffered(true);
        u32 calls = 0;
        // Called when the chunk of the stream is full. The pack takes the bytes with Z_NO_FLUSH,
        // because more of the same entry follows.
        source.SetWriteBufferedCallBack([&](oxStreamBin* s, u32 bytes) {
            ++calls;
            EXPECT_TRUE(pack.AddData(s, bytes, Z_NO_FLUSH, store));
        });
        // Starts the entry and must come before the first write, since the callback adds to the
        // entry in progress. Size 0 is passed because the total isn't known yet.
        ASSERT_TRUE(pack.AddFile(oxString("gamedata.bin"), &source, 0, store));
        // Written in odd pieces, as a serialiser would.
        for (size_t at = 0; at < content.size();)
        {
            // 7919 does not divide the chunk size, so some writes cross a chunk border.
            const size_t n = std::min<size_t>(7919, content.size() - at);
            ASSERT_EQ(1u, source.Write(content.data() + at, (u32)n, 1));
            at += n;
        }
        EXPECT_EQ(2u, calls); // two full chunks of 262144 bytes
        // The rest of 75712 bytes did not fill a chunk, so no callback has passed it on. It goes
        // in by hand with Z_FINISH, which ends the data, and EndFile then completes the entry.
        ASSERT_TRUE(pack.AddData(&source, source.Tell(), Z_FINISH, store));
        ASSERT_TRUE(pack.EndFile(&source, 0, store));
        // A small plain entry beside it.
        oxStreamBin small;
        small.CopyFromBuffer("size", 4);
        // The qualified name picks the base class version, which adds a complete entry in one call
        // instead of starting a streamed one.
        ASSERT_TRUE(pack.oxFilePack::AddFile(oxString("chunksize.bin"), &small, 4, true));
        ASSERT_TRUE(pack.Close());
    }

    oxFilePackBuffered pack;
    ASSERT_TRUE(pack.Open(oxString(path.c_str()), oxString("rb")));
    EXPECT_TRUE(pack.CheckValidity());
    oxFileInfo info;
    ASSERT_TRUE(pack.GetFileInfo(oxString("gamedata.bin"), info));
    EXPECT_EQ(content.size(), info.m_Info.m_UncompressedSize);

    std::string back;
    std::vector<u8> piece(oxFilePack::E_BLOCK_SIZE);
    u32 produced = 0;
    // Delivers the first piece and leaves the stream open; InflateBuffered continues from there
    // until it returns 0.
    ASSERT_TRUE(pack.Extract(oxString("gamedata.bin"), piece.data(), (u32)piece.size(), &produced));
    back.append((const char*)piece.data(), produced);
    int steps = 0;
    while (u32 n = pack.InflateBuffered(piece.data(), (u32)piece.size()))
    {
        back.append((const char*)piece.data(), n);
        // Keeps a stream that doesn't end from looping forever; about three pieces are expected.
        ASSERT_LT(++steps, 100);
    }
    EXPECT_TRUE(pack.IsStreamComplete());
    EXPECT_EQ(content.size(), back.size());
    // Compared as a bool, so a mismatch doesn't print 600000 bytes twice.
    EXPECT_TRUE(content == back);

    // The entry is an ordinary one for the plain extraction too.
    EXPECT_TRUE(content == Extract(pack, "gamedata.bin"));
    EXPECT_EQ("size", Extract(pack, "chunksize.bin"));

    // Through a buffered memory stream's read callback.
    oxStreamBin reader;
    ASSERT_TRUE(reader.Allocate(oxStreamBin::E_DEFAULT_CHUNK_SIZE));
    // The first chunk is put straight into the stream's own buffer. SetChunkFill then tells the
    // stream how much of it is valid, and the callback supplies the later chunks.
    ASSERT_TRUE(
        pack.Extract(oxString("gamedata.bin"), reader.GetBuffer(), oxStreamBin::E_DEFAULT_CHUNK_SIZE, &produced));
    reader.SetBuffered(true);
    reader.SetChunkFill(produced);
    reader.SetReadBufferedCallBack([&](void* dest, u32 max) { return pack.InflateBuffered(dest, max); });
    std::string viaStream(content.size(), '\0');
    // One item of 600000 bytes, so the result is 1 if the read got all of it, across two refills.
    EXPECT_EQ(1u, reader.Read(viaStream.data(), (u32)viaStream.size(), 1));
    EXPECT_TRUE(content == viaStream);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR) + m_Log.Count(oxLogType_ERROR_BUILD));
}

INSTANTIATE_TEST_SUITE_P(Methods, StreamedEntryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two runs by method, so a failure shows which one broke.
                             return info.param ? std::string("Stored") : std::string("Deflated");
                         });
} // namespace
