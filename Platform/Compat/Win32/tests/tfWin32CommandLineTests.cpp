#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "oxLog.h"
#include "oxStringUtils.h"
#include "tfWin32TestUtil.h"

namespace
{
std::vector<std::u16string> Split(const char16_t* line)
{
    int count = -1;
    LPWSTR* args = CommandLineToArgvW(line, &count);
    std::vector<std::u16string> out;
    if (!args)
        return out;
    for (int i = 0; i < count; ++i)
        out.push_back(args[i]);
    EXPECT_EQ(nullptr, args[count]);
    EXPECT_EQ(nullptr, LocalFree(args));
    return out;
}

std::string Show(const std::vector<std::u16string>& v)
{
    std::string s;
    for (const std::u16string& a : v)
        s += "[" + oxStringUtil::WideToUtf8(a.c_str(), a.size()) + "]";
    return s;
}

// Back to a plain command line so that no setting leaks into other tests.
void ClearCommandLine()
{
    char prog[] = "prog";
    char* argv[] = {prog};
    tfWin32SetCommandLine(1, argv);
}

TEST(Win32CommandLine, SplitsWithTheWindowsQuotingRules)
{
    struct Case
    {
        const char16_t* line;
        std::vector<std::u16string> expected;
    };
    const Case cases[] = {
        {u"prog a b", {u"prog", u"a", u"b"}},
        {u"prog   spaced \t out  ", {u"prog", u"spaced", u"out"}},
        {u"prog \"a b\" c", {u"prog", u"a b", u"c"}},
        {u"prog a\"b c\"d", {u"prog", u"ab cd"}},
        {u"prog \"\"", {u"prog", u""}},
        {u"prog \"a\"\"b\"", {u"prog", u"a\"b"}},
        // Backslashes are literal unless a quote follows them.
        {u"prog a\\\\b c\\", {u"prog", u"a\\\\b", u"c\\"}},
        // 2n backslashes + quote: n backslashes, the quote toggles.
        {u"prog \"a\\\\\" b", {u"prog", u"a\\", u"b"}},
        // 2n+1 backslashes + quote: n backslashes and a literal quote.
        {u"prog a\\\"b", {u"prog", u"a\"b"}},
        {u"prog a\\\\\\\"b", {u"prog", u"a\\\"b"}},
        // The program name ends at its closing quote; backslashes there are plain.
        {u"\"/opt/Town Forge/townforge\" x=1", {u"/opt/Town Forge/townforge", u"x=1"}},
        {u"C:\\dir\\prog.exe \"Name/Sub=a b\"", {u"C:\\dir\\prog.exe", u"Name/Sub=a b"}},
        {u"prog \"unterminated arg", {u"prog", u"unterminated arg"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::u16string> got = Split(c.line);
        EXPECT_EQ(c.expected, got) << Show(c.expected) << " vs " << Show(got);
    }
}

TEST(Win32CommandLine, EmptyLineGivesTheProgramAndNullCountFails)
{
    std::vector<std::u16string> got = Split(u"");
    ASSERT_EQ(1u, got.size());
    EXPECT_FALSE(got[0].empty());
    EXPECT_EQ(nullptr, CommandLineToArgvW(u"prog", nullptr));
}

TEST(Win32CommandLine, SetCommandLineRoundTripsEveryArgument)
{
    std::vector<std::string> args = {
        "/usr/games/town forge",
        "plain",
        "with space",
        "",
        "quote\"inside",
        "trail\\",
        "trail space\\",
        "back\\\\slash\"q",
        "Application/ScreenWidth=1024",
        "Caf\xc3\xa9=\xe2\x82\xac",
        "tab\there",
    };
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    tfWin32SetCommandLine((int)argv.size(), argv.data());

    std::vector<std::u16string> got = Split(GetCommandLineW());
    ASSERT_EQ(args.size(), got.size()) << Show(got);
    for (size_t i = 0; i < args.size(); ++i)
        EXPECT_EQ(oxStringUtil::Utf8ToU16(args[i].c_str(), args[i].size()), got[i]) << i;
    ClearCommandLine();
}

TEST(Win32CommandLine, ProgramNameIsReadUpToTheNextQuote)
{
    // Quotes cannot survive in the program name: they are dropped rather than splitting it.
    char prog[] = "odd\"name with space";
    char arg[] = "x=1";
    char* argv[] = {prog, arg};
    tfWin32SetCommandLine(2, argv);
    std::vector<std::u16string> got = Split(GetCommandLineW());
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(u"oddname with space", got[0]);
    EXPECT_EQ(u"x=1", got[1]);
    ClearCommandLine();
}

class Win32QuitAfterFramesLine : public tfWin32Test
{
protected:
    void TearDown() override
    {
        ClearCommandLine();
        tfWin32Test::TearDown();
    }

    // Runs a message loop for at most maxFrames frames; returns the frames run before the quit.
    int RunLoop(int maxFrames)
    {
        int frames = 0;
        MSG msg;
        while (frames < maxFrames)
        {
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                if (msg.message == WM_QUIT)
                    return frames;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            else
                ++frames;
        }
        return -1;
    }
};

TEST_F(Win32QuitAfterFramesLine, SettingNameIsReadWithoutCase)
{
    char prog[] = "prog";
    char setting[] = "platform/QUITAFTERFRAMES=4";
    char* argv[] = {prog, setting};
    tfWin32SetCommandLine(2, argv);
    ASSERT_NE(nullptr, tfMakeWindow(u"QuitLine", tfRecordingProc));
    EXPECT_EQ(4, RunLoop(50));
}

TEST_F(Win32QuitAfterFramesLine, MalformedOrZeroValuesRunUntilClosed)
{
    struct Case
    {
        const char* arg;
        bool logsError;
    };
    const Case cases[] = {
        {"Platform/QuitAfterFrames=0", false}, {"Platform/QuitAfterFrames=abc", true},
        {"Platform/QuitAfterFrames=-3", true}, {"Platform/QuitAfterFrames=", true},
        {"Platform/QuitAfterFrames=2x", true}, {"Platform/QuitAfterFrames", false},
    };
    for (const Case& c : cases)
    {
        tfWin32Reset();
        std::string arg = c.arg;
        char prog[] = "prog";
        char* argv[] = {prog, arg.data()};
        u64 errorsBefore = oxLog::s_GetInstance()->GetErrorCount();
        tfWin32SetCommandLine(2, argv);
        EXPECT_EQ(c.logsError ? errorsBefore + 1 : errorsBefore, oxLog::s_GetInstance()->GetErrorCount()) << c.arg;
        ASSERT_NE(nullptr, tfMakeWindow(u"QuitLine", tfRecordingProc));
        EXPECT_EQ(-1, RunLoop(20)) << c.arg;
    }
}

TEST_F(Win32QuitAfterFramesLine, ControlOverrideWinsOverTheLine)
{
    char prog[] = "prog";
    char setting[] = "Platform/QuitAfterFrames=9";
    char* argv[] = {prog, setting};
    tfWin32SetCommandLine(2, argv);
    tfWin32SetQuitAfterFrames(2);
    ASSERT_NE(nullptr, tfMakeWindow(u"QuitLine", tfRecordingProc));
    EXPECT_EQ(2, RunLoop(50));
}
} // namespace
