// The pack API of the packing tools: oxPack and its free functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oxMem.h"
#include "oxPack.h"
#include "oxPackTestSupport.h"

namespace
{
using namespace oxPackTest;

// SetUp deletes and recreates the folder, so no test sees files of an earlier one. The folder name
// is fixed, so two of these tests must not run at once under the same temporary root.
class PackApiTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTempFolder("packapi"); }
    oxString PathOf(const std::string& name) const { return oxString((m_Folder + "/" + name).c_str()); }

    RecordingLog m_Log;
    std::string m_Folder;
};

TEST_F(PackApiTest, ToolWritesAPackThatReopensValid)
{
    tfWriteBytes(m_Folder + "/src/b.txt", "bravo");
    tfWriteBytes(m_Folder + "/src/a.txt", MakeContent(10000, 1));
    tfWriteBytes(m_Folder + "/src/Sub/C.txt", "");
    {
        oxPack pack;
        ASSERT_TRUE(pack.Open(PathOf("out/tool.pak"), oxString("w")));
        // Entry names are stored relative to this folder, which is why src/b.txt is listed as
        // b.txt below.
        pack.SetRootDirectory(PathOf("src"), 0);
        EXPECT_TRUE(pack.AddFile(PathOf("src/b.txt")));
        EXPECT_TRUE(pack.AddFile(PathOf("src/a.txt"), true));
        EXPECT_TRUE(pack.AddFile(PathOf("src/Sub/C.txt"), true));
        EXPECT_FALSE(pack.AddFile(PathOf("src/missing.txt")));
        // Removing a file the pack does not hold still succeeds and leaves an entry flagged as
        // deleted.
        EXPECT_TRUE(pack.RemoveFile(PathOf("src/gone.txt")));
        pack.SetGameVersion(1234);
        EXPECT_TRUE(pack.Close());
    }
    oxPack* pack = oxPackApi::Open(PathOf("out/tool.pak"), oxString("rb"));
    ASSERT_NE(nullptr, pack);
    EXPECT_TRUE(pack->CheckValidity());
    const oxPackHeaderStd header = pack->GetHeader();
    EXPECT_EQ(std::string("OXPK"), std::string((const char*)header.m_Signature, 4));
    EXPECT_EQ(3u, header.m_uFormatVersion);
    EXPECT_EQ(1234u, header.m_uGameVersion);
    // Three added files plus the deletion entry make four; the refused missing.txt leaves no
    // entry.
    EXPECT_EQ(4u, header.m_nEntries);

    const std::vector<oxFileInfoStd> list = pack->GetFileInfoList();
    std::vector<std::string> names;
    for (const oxFileInfoStd& e : list)
        names.push_back(e.m_strFilename.c_str());
    // The list is ordered by name and the names are in lower case, although b.txt was added first
    // and Sub/C.txt had capitals. The indices used below rely on this order.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "gone.txt", "sub/c.txt"}), names);
    EXPECT_EQ(oxFileInfoStd::E_COMPRESSION_ZIP, list[0].m_CompressionMethod);
    EXPECT_EQ(10000u, list[0].m_UncompressedSize);
    EXPECT_EQ(oxFileInfoStd::E_COMPRESSION_NONE, list[1].m_CompressionMethod);
    EXPECT_EQ(Sha1("bravo"), std::string((const char*)list[1].m_Hash, 20));
    EXPECT_EQ(oxFileInfoStd::E_FLAG_DELETED, list[2].m_Flag);
    // oxPackApi::Open hands the pack over to the caller, who must delete it.
    OX_DELETE(pack);

    EXPECT_EQ(nullptr, oxPackApi::Open(PathOf("out/missing.pak"), oxString("rb")));
}

TEST_F(PackApiTest, WithoutAPackEverythingAnswersSafely)
{
    oxPack pack;
    // Closing with nothing open counts as success, whereas adding, removing and checking fail.
    EXPECT_TRUE(pack.Close());
    EXPECT_FALSE(pack.AddFile(PathOf("x.txt")));
    EXPECT_FALSE(pack.RemoveFile(PathOf("x.txt")));
    EXPECT_FALSE(pack.CheckValidity());
    pack.SetRootDirectory(PathOf(""), 0);
    pack.SetGameVersion(3);
    const oxPackHeaderStd header = pack.GetHeader();
    // With no pack open, GetHeader still returns a header, with these fields at zero.
    EXPECT_EQ(0u, header.m_uFormatVersion + header.m_nEntries + header.m_uFatOffset);
    EXPECT_TRUE(pack.GetFileInfoList().empty());
    EXPECT_FALSE(pack.Open(PathOf("missing.pak"), oxString("rb")));
    EXPECT_EQ(nullptr, pack.GetFilePack());
}

TEST_F(PackApiTest, Sha1OfFiles)
{
    tfWriteBytes(m_Folder + "/abc.txt", "abc");
    tfWriteBytes(m_Folder + "/empty.txt", "");
    EXPECT_EQ("A9993E364706816ABA3E25717850C26C9CD0D89D", std::string(oxPackApi::GetSHA1(PathOf("abc.txt")).c_str()));
    // An empty file answers "0" just as a missing one does, so a caller cannot tell the two apart
    // by this result.
    EXPECT_EQ("0", std::string(oxPackApi::GetSHA1(PathOf("empty.txt")).c_str()));
    EXPECT_EQ("0", std::string(oxPackApi::GetSHA1(PathOf("missing.txt")).c_str()));
    // The helper returns the 20 raw digest bytes, which SHA1toStr must turn into the same 40
    // upper-case hex digits that the file call gives.
    const std::string d = Sha1("abc");
    EXPECT_EQ("A9993E364706816ABA3E25717850C26C9CD0D89D",
              std::string(oxPackApi::SHA1toStr((const u8*)d.data()).c_str()));
}
} // namespace
