/*
 * Checks oxUtils in two ways: against tables of known answers for checksums, powers of two, number
 * texts and command-line splitting, and by starting small system programs and looking at how they
 * end. The process tests follow a command line or argument list through the start, the wait and
 * the exit code, with separate cases for programs that cannot start or take too long. A recording
 * log stands behind the tests, so a failure must leave its error text and a good run can be held
 * to silence.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "TestSupport/tfRecordingLog.h"
#include "oxUtils.h"
#include "TestSupport/tfTestSupport.h"

#include "oxTestHelpers.h"

namespace
{

class UtilsTest : public ::testing::Test
{
protected:
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(UtilsTest, Crc32)
{
    struct Case
    {
        const char* text;
        u32 crc;
    };
    const Case cases[] = {
        {"123456789", 0xCBF43926u},
        {"", 0u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.crc, oxUtils::GetCRC(c.text, (u32)strlen(c.text))) << c.text;

    // Same as zlib's over every byte value and odd lengths.
    std::vector<u8> bytes(1031);
    // The factor 131 is odd, so any 256 neighbouring positions hold all byte values: they start
    // 17, 148, 23. The longest run, 1031 bytes, is four such rounds and 7 bytes more.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (u8)(i * 131 + 17);
    for (u32 n : {1u, 255u, 256u, 1031u})
        EXPECT_EQ((u32)crc32(0, bytes.data(), n), oxUtils::GetCRC(bytes.data(), n)) << n;

    // Rebuilding with the standard polynomial changes nothing.
    oxUtils::BuildCRCTable(oxUtils::E_CRC_POLYNOMIAL);
    EXPECT_EQ(0xCBF43926u, oxUtils::GetCRC("123456789", 9));
    EXPECT_TRUE(m_Log.m_Records.empty());

    EXPECT_EQ(0u, oxUtils::GetCRC(nullptr, 4));
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "oxUtils::GetCRC() : Null pointer"));
}

TEST_F(UtilsTest, PowersOfTwo)
{
    struct Case
    {
        u32 n, next;
        bool isPower;
        // Number of the highest set bit, counted from 0: 1025 is 1024 + 1, so 10. An input of 0
        // gives 0 just as 1 does, so the result alone cannot tell them apart.
        u32 highest;
    };
    const Case cases[] = {
        {0, 2, false, 0},
        {1, 1, true, 0},
        {2, 2, true, 1},
        {3, 4, false, 1},
        {1024, 1024, true, 10},
        {1025, 2048, false, 10},
        {0x40000001u, 0x80000000u, false, 30},
        {0x7FFFFFFFu, 0x7FFFFFFFu, false, 30},
        {0x80000000u, 0x80000000u, true, 31},
        {0xFFFFFFFFu, 0xFFFFFFFFu, false, 31},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.next, oxUtils::NextPowerOfTwo(c.n)) << c.n;
        EXPECT_EQ(c.isPower, oxUtils::IsPowerOfTwo(c.n)) << c.n;
        EXPECT_EQ(c.highest, oxUtils::HighestBit(c.n)) << c.n;
    }
}

TEST_F(UtilsTest, FormatThousands)
{
    struct Case
    {
        s32 n;
        const char* text;
    };
    // Groups after the first keep their zeros: 1001001 has to give 1.001.001, not 1.1.1.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {12345, "12.345"},
        {999999, "999.999"},
        {1000000, "1.000.000"},
        {1234567, "1.234.567"},
        {1001001, "1.001.001"},
        {2147483647, "2147.483.647"},
    };
    for (const Case& c : cases)
    {
        char buffer[32];
        oxUtils::FormatThousands(buffer, c.n);
        EXPECT_STREQ(c.text, buffer);
    }
    // Room for three characters and the NUL, so 1.234.567 ends as 1.2.
    char tiny[4];
    oxUtils::FormatThousands(tiny, 1234567); // cut, never overrun
    EXPECT_STREQ("1.2", tiny);
}

TEST_F(UtilsTest, LastErrorText)
{
    oxString text;
    errno = 0;
    oxUtils::GetLastErrorText(text);
    EXPECT_STREQ("No error!", text.c_str());
    errno = ENOENT;
    oxUtils::GetLastErrorText(text);
    const std::string s = text.c_str();
    EXPECT_NE(std::string::npos, s.find(strerror(ENOENT))) << s;
    EXPECT_NE(std::string::npos, s.find(" (Error code = 2)")) << s;
}

TEST_F(UtilsTest, SplitCommandLine)
{
    struct Case
    {
        const char* line;
        bool ok;
        // Quotes and backslashes are taken out, and pieces that touch form one argument: 'a b'c
        // gives a bc. Empty quotes give an empty argument, an open quote gives false and no
        // arguments, and an empty line is a success with none.
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"/bin/true", true, {"/bin/true"}},
        {"  /bin/sh -c 'exit 3'  ", true, {"/bin/sh", "-c", "exit 3"}},
        {"prog \"two words\" x\\ y", true, {"prog", "two words", "x y"}},
        {"prog \"say \\\"hi\\\"\" 'a b'c", true, {"prog", "say \"hi\"", "a bc"}},
        {"prog \"\" ''", true, {"prog", "", ""}},
        {"prog 'open", false, {}},
        {"", true, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args;
        EXPECT_EQ(c.ok, oxUtils::SplitCommandLine(c.line, args)) << c.line;
        EXPECT_EQ(c.args, args) << c.line;
    }
}

TEST_F(UtilsTest, ExitCodes)
{
    struct Case
    {
        std::vector<const char*> argv;
        // A program ended by a signal reports 128 plus the signal number, so TERM, 15, gives 143.
        s32 exitCode;
    };
    const Case cases[] = {
        {{"/bin/true", nullptr}, 0},
        {{"/bin/false", nullptr}, 1},
        {{"/bin/sh", "-c", "exit 3", nullptr}, 3},
        {{"sh", "-c", "kill -TERM $$", nullptr}, 128 + 15}, // found on PATH, ended by a signal
    };
    for (const Case& c : cases)
    {
        s32 code = -100;
        EXPECT_EQ(oxUtils::E_RUN_DONE, oxUtils::RunProcessArgs(c.argv.data(), nullptr, 10000, &code)) << c.argv[0];
        EXPECT_EQ(c.exitCode, code) << c.argv[0];
    }
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(UtilsTest, CommandLinesRunWithoutAShell)
{
    EXPECT_EQ(0, oxUtils::RunProcess("/bin/true", nullptr, 10000));
    EXPECT_EQ(0, oxUtils::RunProcess("/bin/sh -c 'exit 3'", nullptr, 10000)); // started: 0 whatever its code
    EXPECT_EQ(oxUtils::E_RUN_DONE, oxUtils::RunProcessW(u"/bin/sh -c 'exit 3'", nullptr, 10000));
    EXPECT_TRUE(m_Log.m_Records.empty());

    // Shell syntax is not interpreted: ';' reaches the program as an argument.
    const std::string marker = std::string(tfTestTempRoot()) + "/not-created";
    // A shell would end the first command at the semicolon and run touch, which would create the
    // marker file.
    const std::string line = "/bin/true x ; /usr/bin/touch " + marker;
    EXPECT_EQ(0, oxUtils::RunProcess(line.c_str(), nullptr, 10000));
    EXPECT_NE(0, access(marker.c_str(), F_OK));
}

TEST_F(UtilsTest, WorkingFolder)
{
    const char* root = tfTestTempRoot();
    // Both sides go through pwd -P, so a temporary folder reached over a symbolic link still
    // compares equal. The second run, in /, must give 1, which shows that the comparison can fail.
    const std::string script = std::string("test \"$(pwd -P)\" = \"$(cd '") + root + "' && pwd -P)\"";
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    s32 code = -1;
    EXPECT_EQ(oxUtils::E_RUN_DONE, oxUtils::RunProcessArgs(argv, root, 10000, &code));
    EXPECT_EQ(0, code);
    EXPECT_EQ(oxUtils::E_RUN_DONE, oxUtils::RunProcessArgs(argv, "/", 10000, &code));
    EXPECT_EQ(1, code);
}

TEST_F(UtilsTest, WaitLimit)
{
    const auto start = std::chrono::steady_clock::now();
    const char* argv[] = {"/bin/sleep", "5", nullptr};
    s32 code = -100;
    EXPECT_EQ(oxUtils::E_RUN_TIMEOUT, oxUtils::RunProcessArgs(argv, nullptr, 100, &code, true));
    EXPECT_EQ(-100, code); // no exit code for a program that did not end
    EXPECT_EQ(oxUtils::E_RUN_TIMEOUT, oxUtils::RunProcessW(u"/bin/sleep 0.5", nullptr, 50));
    EXPECT_EQ(0, oxUtils::RunProcess("/bin/sleep 0.5", nullptr, 50));                    // left running, started fine
    EXPECT_EQ(oxUtils::E_RUN_DONE, oxUtils::RunProcessW(u"/bin/sleep 0.3", nullptr, 0)); // not waited for
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000)); // far below the 5 s the child would sleep
    // The waits of 100, 50 and 50 ms ran out in full, which makes 200; the last call, with limit
    // 0, adds no wait.
    EXPECT_GE(elapsed, std::chrono::milliseconds(200));
}

TEST_F(UtilsTest, ProgramThatCannotStart)
{
    const std::string missing = std::string(tfTestTempRoot()) + "/no-such-program";
    EXPECT_EQ(-1, oxUtils::RunProcess(missing.c_str(), nullptr, 1000));
    const std::string expected = "Cmd: " + missing + " ERROR msg:<";
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ERROR, expected.c_str()));
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ERROR, "(Error code = 2)"));

    m_Log.Clear();
    EXPECT_EQ(oxUtils::E_RUN_FAILED, oxUtils::RunProcessW(u"/bin/true", u"/no/such/folder", 1000));
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ERROR, "CreateProcess FAILED: /bin/true  GetLastError msg = "));

    m_Log.Clear();
    // An empty line splits without error but names no program; the second line already fails in
    // the splitting. Each logs one error.
    EXPECT_EQ(-1, oxUtils::RunProcess("", nullptr, 1000));
    EXPECT_EQ(-1, oxUtils::RunProcess("prog 'unterminated", nullptr, 1000));
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
}
