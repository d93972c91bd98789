#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfTestSupport.h"
#include "oxFileUtils.h"

namespace
{
// The characters the string holds, embedded zeros included.
std::u16string UniTextOf(const oxUniString& text)
{
    return text.GetLength() ? std::u16string(text.GetBuffer(), text.GetLength()) : std::u16string();
}

class ReadUniText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sRoot = std::string(tfTestTempRoot()) + "/unitext/" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_sRoot);
        std::filesystem::create_directories(m_sRoot);
    }
    oxString Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_sRoot + "/" + name;
        tfWriteBytes(path, bytes);
        return oxString(path.c_str());
    }

    std::string m_sRoot;
};
} // namespace

TEST_F(ReadUniText, ByteOrderMarksAndOddLengths)
{
    const struct
    {
        const char* m_pszName;
        std::vector<u8> m_vBytes;
        std::u16string m_sText;
    } rows[] = {
        {"little-endian mark: text unchanged", {0xFF, 0xFE, 'A', 0, 'B', 0}, u"AB"},
        {"big-endian mark: every character swapped", {0xFE, 0xFF, 0, 'A', 0, 'B'}, u"AB"},
        {"no mark: little-endian from the first byte", {'A', 'B'}, {(char16_t)0x4241}},
        {"no mark, one-byte text: pairs of bytes", {'H', 'i', '!', '!'}, {(char16_t)0x6948, (char16_t)0x2121}},
        {"odd length loses its last byte", {'A', 'B', 'C'}, {(char16_t)0x4241}},
        {"odd length after a mark", {0xFF, 0xFE, 'A', 0, 'B'}, u"A"},
        // The swap stops at the first character that reads 0; what follows stays as read.
        {"big-endian with a zero before swapping",
         {0xFE, 0xFF, 0, 'A', 0, 0, 0, 'B'},
         {u'A', (char16_t)0, (char16_t)0x4200}},
        {"a mark alone", {0xFF, 0xFE}, u""},
        {"a big-endian mark alone", {0xFE, 0xFF}, u""},
        {"one byte", {'x'}, u""},
        {"empty file", {}, u""},
        // A mark only counts at the start.
        {"mark inside the text", {'A', 0, 0xFF, 0xFE}, {u'A', (char16_t)0xFEFF}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        const oxString path = Write("text.txt", std::string(row.m_vBytes.begin(), row.m_vBytes.end()));
        oxUniString out(u"left over");
        EXPECT_TRUE(oxFileFunc::ReadUniTextFile(out, path));
        EXPECT_EQ(row.m_sText, UniTextOf(out));
    }
}

TEST_F(ReadUniText, MissingFileAnswersFalseWithNothing)
{
    oxUniString out(u"left over");
    EXPECT_FALSE(oxFileFunc::ReadUniTextFile(out, oxString((m_sRoot + "/absent.txt").c_str())));
    EXPECT_EQ(0u, out.GetLength());
    EXPECT_FALSE(oxFileFunc::ReadUniTextFile(out, oxString(m_sRoot.c_str()))); // a folder is no text file
    EXPECT_EQ(0u, out.GetLength());
}

TEST_F(ReadUniText, LongTextIsReadWhole)
{
    // Far beyond any first guess of a buffer: every character arrives, in order.
    std::string bytes = "\xFE\xFF";
    std::u16string expected;
    for (u32 i = 0; i < 70000; ++i)
    {
        const char16_t c = (char16_t)(0x100 + i % 0xF000);
        bytes += (char)(c >> 8);
        bytes += (char)(c & 0xFF);
        expected += c;
    }
    oxUniString out;
    ASSERT_TRUE(oxFileFunc::ReadUniTextFile(out, Write("long.txt", bytes)));
    EXPECT_EQ(expected, UniTextOf(out));
}
