// Disk files through oxHDFile and oxFile, and mapped views of files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "oxFile.h"
#include "oxFileMapping.h"
#include "oxHDFile.h"
#include "oxPackTestSupport.h"

namespace
{
using namespace oxPackTest;

class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTempFolder("file"); }
    oxString PathOf(const std::string& name) const { return oxString((m_Folder + "/" + name).c_str()); }

    RecordingLog m_Log;
    std::string m_Folder;
};

TEST_F(FileStreamTest, WritingReplacesTheTargetOnlyWhenClosed)
{
    const oxString target = PathOf("data.bin");
    tfWriteBytes(target.c_str(), "old content");
    {
        oxFile file;
        ASSERT_TRUE(file.Open(target, oxString("wb")));
        EXPECT_TRUE(file.IsFromDisk());
        EXPECT_EQ(oxStreamIO::E_IO_WRITE, file.GetSerializeMode());
        EXPECT_EQ(1u, file.Write("new", 3, 1));
        u32 value = 0x01020304;
        // In write mode Serialize stores the value, low byte first: 0x01020304 becomes 04 03 02
        // 01, so the file holds 3 + 4 = 7 bytes.
        EXPECT_EQ(1u, file.Serialize(&value, 4, 1));
        // Without the flush the bytes could still sit in a buffer, and the size check on the
        // temporary file would fail.
        file.Flush();
        // Meanwhile the target is untouched and the bytes sit in the temporary file.
        EXPECT_EQ("old content", tfReadBytes(target.c_str()));
        EXPECT_EQ(7u, std::filesystem::file_size(std::string(target.c_str()) + ".tmp"));
    } // the destructor commits
    EXPECT_EQ(std::string("new\x04\x03\x02\x01", 7), tfReadBytes(target.c_str()));
    EXPECT_FALSE(std::filesystem::exists(std::string(target.c_str()) + ".tmp"));

    oxFile file;
    ASSERT_TRUE(file.Open(target, oxString("wb")));
    file.Write("abandoned", 9, 1);
    // Passing true drops the temporary file; the target keeps what the first block committed.
    EXPECT_TRUE(file.Close(true));
    EXPECT_EQ(std::string("new\x04\x03\x02\x01", 7), tfReadBytes(target.c_str()));
    EXPECT_FALSE(std::filesystem::exists(std::string(target.c_str()) + ".tmp"));
}

TEST_F(FileStreamTest, WritingCreatesTheFolders)
{
    oxHDFile file;
    ASSERT_TRUE(file.Open(PathOf("out/sub/file.bin"), oxString("wb")));
    // While open, the file goes by its temporary name; after Close the content is found under the
    // requested one.
    EXPECT_EQ(std::string((m_Folder + "/out/sub/file.bin.tmp").c_str()), file.GetName().c_str());
    EXPECT_EQ(5, file.Printf("%d-%s", 12, "ab"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ("12-ab", tfReadBytes(m_Folder + "/out/sub/file.bin"));
}

TEST_F(FileStreamTest, DiskReadsSeekAndHaveNoMemory)
{
    tfWriteBytes(m_Folder + "/r.bin", "0123456789");
    oxFile file;
    ASSERT_TRUE(file.Open(PathOf("r.bin"), oxString("rb")));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(oxStreamIO::E_IO_READ, file.GetSerializeMode());
    EXPECT_EQ(10u, file.GetSize());
    EXPECT_EQ(nullptr, file.GetData());
    EXPECT_EQ(0, file.Seek(4, oxStream::E_SEEK_BEGIN));
    char buf[4] = {};
    EXPECT_EQ(1u, file.Read(buf, 3, 1));
    EXPECT_EQ(std::string("456"), std::string(buf, 3));
    EXPECT_EQ(7u, file.Tell());
    // Position 7 of 10 leaves three bytes. Two elements of three bytes are asked for, and the
    // count returned covers whole elements.
    EXPECT_EQ(1u, file.Read(buf, 3, 2)); // one whole element left
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // Reads and sizes asked of a closed file give 0.
    EXPECT_EQ(0u, file.Read(buf, 1, 1));
    EXPECT_EQ(0u, file.GetSize());

    EXPECT_FALSE(file.Open(PathOf("missing.bin"), oxString("rb")));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "can't open file"));
    EXPECT_FALSE(file.Open(oxString((m_Folder).c_str()), oxString("rb"))); // a folder

    oxHDFile hd;
    ASSERT_TRUE(hd.Open(PathOf("w.bin"), oxString("wb")));
    m_Log.Clear();
    // An element size of zero writes nothing, returns 0 and is reported as an error.
    EXPECT_EQ(0u, hd.Write("x", 0, 1));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "0 byte size write was asked."));
}

TEST_F(FileStreamTest, ViewsStartOnTheGranularity)
{
    const std::string content = MakeContent(200000, 13);
    tfWriteBytes(m_Folder + "/m.bin", content);
    oxFileMap map;
    ASSERT_TRUE(map.Open(PathOf("m.bin"), oxString("rb")));
    // The skip values in the table below hold only for this granularity.
    EXPECT_EQ(65536u, oxFileMap::GetAllocationGranularity());
    EXPECT_EQ(200000u, map.GetFileSize());

    struct ViewCase
    {
        u32 offset, size, skip;
    };
    // A view starts at the granularity step at or below the offset: 70000 - 65536 = 4464 and
    // 131071 - 65536 = 65535. The last row ends at 131071 + 68929 = 200000, exactly the end of the
    // file.
    const ViewCase cases[] = {{70000, 100, 4464}, {0, 10, 0}, {65536, 1000, 0}, {131071, 68929, 65535}};
    for (const ViewCase& c : cases)
    {
        void* bytes = nullptr;
        u32 length = 0;
        void* base = map.MapView(c.offset, c.size, &bytes, &length);
        ASSERT_NE(nullptr, base) << c.offset;
        EXPECT_EQ(c.skip, (u32)((u8*)bytes - (u8*)base)) << c.offset;
        // The length counts from base, skipped bytes included, for example 100 + 4464 = 4564.
        // UnmapView takes this pair and not the pointer in bytes.
        EXPECT_EQ(c.size + c.skip, length);
        EXPECT_EQ(content.substr(c.offset, c.size), std::string((const char*)bytes, c.size));
        oxFileMap::UnmapView(base, length);
    }

    // Never past the end of the file.
    void* bytes = &map;
    EXPECT_EQ(nullptr, map.MapView(199990, 11, &bytes));
    // The pointer was set to map before the call, so null here shows that a failed MapView clears
    // it.
    EXPECT_EQ(nullptr, bytes);
    // The end wraps in 32 bits: 0xFFFFFF00 + 0x200 gives 0x100, which would look like an end
    // inside the file. The request must be refused all the same.
    EXPECT_EQ(nullptr, map.MapView(0xFFFFFF00u, 0x200, &bytes));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Can't map a view"));

    map.Close();
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(nullptr, map.MapView(0, 1, &bytes));
    EXPECT_FALSE(map.Open(PathOf("missing.bin"), oxString("rb")));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "oxFileMap::Open() FAILED!"));
}
} // namespace

namespace
{
TEST_F(FileStreamTest, TextModeReadsLineEndsAsLineFeeds)
{
    struct Case
    {
        const char* mode;
        std::string onDisk;
        std::string read;
    };
    // Of these modes only "rt" turns CR LF into LF; plain "r" leaves the bytes alone just as "rb"
    // does.
    const Case cases[] = {
        {"rt", "a\r\nb\r\n", "a\nb\n"}, {"rt", "a\rb\r", "a\rb\r"}, // a lone CR stays
        {"rt", "\r\r\n", "\r\n"},                                   // only the CR right before LF goes
        {"rb", "a\r\nb", "a\r\nb"},                                 // binary reads keep every byte
        {"r", "a\r\nb", "a\r\nb"},
    };
    for (const Case& c : cases)
    {
        const oxString path = PathOf("text.txt");
        tfWriteBytes(path.c_str(), c.onDisk);
        oxHDFile file;
        ASSERT_TRUE(file.Open(path, oxString(c.mode), 0)) << c.mode;
        char buffer[32] = {};
        // One-byte elements make the return value the number of bytes after conversion.
        const u32 got = file.Read(buffer, 1, sizeof(buffer));
        EXPECT_EQ(c.read, std::string(buffer, got)) << c.mode << " " << c.onDisk.size();
    }
}
} // namespace
