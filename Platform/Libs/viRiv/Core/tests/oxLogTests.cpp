// Log and assertion system: line format, files and buffering, modules, masks,
// assertion sites, the fatal ErrorBuild path, banner and ParseLine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "oxCriticalSection.h"
#include "oxDialog.h"
#include "oxLog.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace
{
// Owned copy of one dialog request. The request holds bare char pointers, so the strings are
// copied inside the hook and the tests can compare them after the report has returned.
struct DialogRecord
{
    std::string title;
    std::string text;
    oxEDialogButtons buttons;
    oxEDialogIcon icon;
    oxEDialogAnswer defaultAnswer;
};

// Fixture that gives each test its own log and folder and replaces what would touch the outside:
// clock, dialogs, debugger break, crash report and process exit. The hooks take plain function
// pointers, so each static callback gets its state back through the user pointer, which is either
// the fixture or m_Debug.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name make the folder unique, so tests don't read each other's files.
        // Leftovers of an earlier run are removed first, because several tests check that a file
        // does not exist yet or count its lines exactly.
        m_Root = std::string(tfTestTempRoot()) + "/logtests/" + info->test_suite_name() + "_" + info->name();
        std::filesystem::remove_all(m_Root);
        oxLog::SetLogRoot(m_Root.c_str());

        // Made after the root is set, and it becomes the newest log, so the OX_ macros and
        // oxLogReportAssert called in the tests report here and not to the core log.
        m_pLog = std::make_unique<oxLog>();
        m_pLog->SetDebugOutputSink(&CaptureDebug, &m_Debug);
        m_pLog->SetTimeOfDaySource(&FixedTime, nullptr);

        oxDialog::SetAnswerHook(&AnswerHook, this);
        oxSetCrashHandlerHook(&CrashHook, this);
        oxSetExitProcessHook(&ExitHook, this);
        oxDebugger::SetHooks(&DebuggerAttached, &DebuggerBreak, this);
    }

    void TearDown() override
    {
        // The log goes first, while the root still points at the test folder and m_Debug is still
        // alive. Its destructor flushes pending lines and may write the banner to the debug sink.
        // Left to member destruction it would run after m_Debug is gone, since members are
        // destroyed in reverse order of declaration.
        m_pLog.reset();
        // These hooks belong to the process and not to the log, so they would keep pointing at a
        // destroyed fixture if they were not cleared here.
        oxDialog::SetAnswerHook(nullptr, nullptr);
        oxSetCrashHandlerHook(nullptr, nullptr);
        oxSetExitProcessHook(nullptr, nullptr);
        oxDebugger::SetHooks(nullptr, nullptr, nullptr);
        oxLog::SetLogRoot(nullptr);
    }

    static void CaptureDebug(void* user, const char* text) { *static_cast<std::string*>(user) += text; }
    // Fixed clock, so a line posted with time starts with [13:05:09]. A line posted without time
    // shows [00:00:00] and can be told apart from it.
    static void FixedTime(void*, s32* h, s32* m, s32* s)
    {
        *h = 13;
        *m = 5;
        *s = 9;
    }
    // Records the request before answering, so the order of m_Dialogs is the order in which the
    // dialogs came up. With no m_Answer set it gives the request's own default, as a headless run
    // does.
    static oxEDialogAnswer AnswerHook(void* user, const oxDialogRequest& r)
    {
        LogTest* self = static_cast<LogTest*>(user);
        self->m_Dialogs.push_back({r.m_pTitle, r.m_pText, r.m_eButtons, r.m_eIcon, r.m_eDefaultAnswer});
        return self->m_Answer ? self->m_Answer(r) : r.m_eDefaultAnswer;
    }
    static void CrashHook(void* user)
    {
        LogTest* self = static_cast<LogTest*>(user);
        // Reads the log from inside the hook, at the moment of the crash report. A read after Post
        // has returned could not tell a line written before the report from one flushed later.
        ++self->m_iCrashReports;
        // The fatal line must already be on disk when the crash report is written.
        self->m_sFileAtCrash = self->ReadLog("Log/Default_.log");
    }
    // Notes the code and returns instead of ending the process, so Post comes back to the test and
    // several fatal cases can run in one loop.
    static void ExitHook(void* user, s32 code) { static_cast<LogTest*>(user)->m_ExitCodes.push_back(code); }
    static bool DebuggerAttached(void* user) { return static_cast<LogTest*>(user)->m_bDebugger; }
    static void DebuggerBreak(void* user) { ++static_cast<LogTest*>(user)->m_iBreaks; }

    std::string ReadLog(const std::string& relative) const { return tfReadBytes(m_Root + "/" + relative); }
    bool LogExists(const std::string& relative) const { return std::filesystem::exists(m_Root + "/" + relative); }

    // Splits at line feeds. The feed at the end of the text adds no empty entry and empty text
    // gives no entries, so size() is the number of log lines: "a\nb\n" gives 2.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::stringstream ss(text);
        std::string l;
        while (std::getline(ss, l))
            lines.push_back(l);
        return lines;
    }

    // Posts straight to m_pLog, without the macros, so a test can choose the source path, the line
    // number and whether the time is shown. GetModuleId creates the module on first use, with the
    // default mask and file.
    void Post(const char* module, s32 type, const char* text, s32 line = 10, bool withTime = true,
              const char* source = "Core/oxTest.cpp")
    {
        oxLogMessage m;
        m.m_uModule = m_pLog->GetModuleId(module);
        m.m_iType = type;
        m.m_pSourceFile = source;
        m.m_iLine = line;
        // The text goes in as an argument and not as the format, so a percent sign in it is not
        // read as a conversion.
        m.Format("%s", text);
        m_pLog->Post(m, withTime);
    }

    bool PostAssert(const char* module, const char* condition, const char* text, s32 line = 20)
    {
        oxLogMessage m;
        m.m_uModule = m_pLog->GetModuleId(module);
        m.m_iType = oxLogType_ASSERT;
        m.m_pSourceFile = "Core/oxTest.cpp";
        m.m_iLine = line;
        m.m_pCondition = condition;
        m.Format("%s", text);
        return m_pLog->PostAssert(m);
    }

    std::string m_Root;
    std::unique_ptr<oxLog> m_pLog;
    std::string m_Debug;
    std::vector<DialogRecord> m_Dialogs;
    // Empty unless a test sets it. Some tests store a lambda that captures loop variables by
    // reference, so it must be set again for each case before anything is posted.
    std::function<oxEDialogAnswer(const oxDialogRequest&)> m_Answer;
    int m_iCrashReports = 0;
    std::string m_sFileAtCrash;
    std::vector<s32> m_ExitCodes;
    // What DebuggerAttached reports. It changes the buttons and text of assertion dialogs and
    // decides whether Retry on a fatal error can go on.
    bool m_bDebugger = false;
    int m_iBreaks = 0;
};

// ---------------------------------------------------------------------------
// The log line

TEST(LogLine, FormatPadsCutsAndBlanksLineBreaks)
{
    struct Case
    {
        const char* module;
        const char* file;
        s32 line;
        const char* type;
        const char* text;
        const char* expected;
    };
    // Columns are 10 for the time, 15 for the module, 30 for the file, 4 for the line number
    // inside its brackets, and 10 for the type. Names are padded or cut to their width: 21 letters
    // of module name become 15. The number is never cut, so 12345 makes its column one wider. Each
    // \r and \n becomes one space, so \r\n leaves two.
    const Case cases[] = {
        {"CORE", "oxMem.cpp", 42, "Error", "hello",
         "[13:05:09]\tCORE           \toxMem.cpp                     \t(  42)\tError     \thello\n"},
        {"ABCDEFGHIJKLMNOPQRSTU", "x.cpp", 7, "Info", "cut module",
         "[13:05:09]\tABCDEFGHIJKLMNO\tx.cpp                         \t(   7)\tInfo      \tcut module\n"},
        {"SIM", "a_very_long_source_file_name_that_goes_on.cpp", 1, "Warning", "cut file",
         "[13:05:09]\tSIM            \ta_very_long_source_file_name_t\t(   1)\tWarning   \tcut file\n"},
        {"SIM", "f.cpp", 12345, "UnknownType", "cut type, wide line",
         "[13:05:09]\tSIM            \tf.cpp                         \t(12345)\tUnknownTyp\tcut type, wide line\n"},
        {"SIM", "f.cpp", 3, "Error", "two\r\nlines\nand\rmore",
         "[13:05:09]\tSIM            \tf.cpp                         \t(   3)\tError     \ttwo  lines and more\n"},
        {"SIM", "f.cpp", 3, "Error", "ends with break\n",
         "[13:05:09]\tSIM            \tf.cpp                         \t(   3)\tError     \tends with break \n"},
        {"", "", -1, "Error", "",
         "[13:05:09]\t               \t                              \t(  -1)\tError     \t\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(oxLog::FormatLine(13, 5, 9, c.module, c.file, c.line, c.type, c.text), c.expected) << c.text;
}

TEST(LogLine, LongLineIsWholeAndEndsInLineFeed)
{
    for (size_t textLength : {4000u, 4041u, 4042u, 5000u, 9000u})
    {
        const std::string text(textLength, 'x');
        const std::string line = oxLog::FormatLine(1, 2, 3, "CORE", "f.cpp", 1, "Info", text.c_str());
        // The sum of the column widths and tabs is 76, then the text and one line feed. A text of
        // 4000 characters must give 4077, and any cut or extra break would change the size.
        const size_t natural = 10 + 1 + 15 + 1 + 30 + 1 + 6 + 1 + 10 + 1 + textLength + 1;
        EXPECT_EQ(line.size(), natural) << textLength;
        EXPECT_EQ(line.back(), '\n');
        EXPECT_EQ(line[line.size() - 2], 'x');
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    }
}

TEST(LogLine, MessageTextIsCutAt4095AndNullFormatDoesNothing)
{
    oxLogMessage m;
    const std::string big(5000, 'y');
    m.Format("%s", big.c_str());
    // The limit holds for m_szText, which is 4095 characters and the terminator. A longer text
    // still reaches the outputs whole, as
    // ALongErrorReachesTheTerminalAndTheFileWholeWithItsLineEnd checks.
    EXPECT_EQ(strlen(m.m_szText), 4095u);

    m.Format("keep");
    // A null format leaves the earlier text in place and does not clear it.
    m.Format(nullptr);
    EXPECT_STREQ(m.m_szText, "keep");
}

TEST(LogLine, FileNamePart)
{
    // Both slash kinds count as separators on every platform, because the source path can come
    // from either kind of build. A path that ends in a separator gives an empty name, not null.
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"Core/oxMem.cpp", "oxMem.cpp"},
        {"C:\\src\\Core\\oxMem.cpp", "oxMem.cpp"},
        {"/abs/path/f.h", "f.h"},
        {"plain.cpp", "plain.cpp"},
        {"dir/", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(oxLog::GetFileNamePart(c.path), c.expected) << c.path;
    EXPECT_EQ(oxLog::GetFileNamePart(nullptr), nullptr);
}

TEST(LogLine, TypeNamesAndMasks)
{
    // Each type is one bit, so types can be joined into a mask. The display name goes into log
    // lines, and the config name is the one GetTypeFromName reads.
    const struct
    {
        s32 type;
        const char* display;
        const char* config;
    } types[] = {
        {1, "Error", "ERROR"},      {2, "Assert", "ASSERT"},           {4, "Warning", "WARNING"},
        {8, "Info", "INFO"},        {16, "ErrorBuild", "ERROR_BUILD"}, {32, "Custom1", "CUSTOM1"},
        {64, "Custom2", "CUSTOM2"}, {128, "Custom3", "CUSTOM3"},       {256, "Custom4", "CUSTOM4"},
    };
    for (const auto& t : types)
    {
        EXPECT_STREQ(oxLog::GetTypeName(t.type), t.display);
        EXPECT_EQ(oxLog::GetTypeFromName(t.config), t.type);
    }
    // A value with more than one bit, such as 3 for Error and Assert, is a mask and not a type, so
    // it has no name of its own.
    EXPECT_STREQ(oxLog::GetTypeName(3), "UnknownType");
    EXPECT_STREQ(oxLog::GetTypeName(0), "UnknownType");
    EXPECT_EQ(oxLog::GetTypeFromName("NOPE"), 0);
    EXPECT_EQ(oxLog::GetTypeFromName(nullptr), 0);

    // Names are split at commas, trimmed and matched without regard to case, and their bits are
    // joined. "warning, error" is 4 + 1 = 5, and " custom4 ,Assert" is 256 + 2 = 0x102. ALL gives
    // -1 wherever it stands in the list, and unknown or empty entries add nothing.
    const struct
    {
        const char* text;
        s32 mask;
    } masks[] = {
        {"warning, error", 5}, {"CRITICAL, INFO", 0x1B},    {"INFO, ALL", -1},
        {"ALL, INFO", -1},     {"ALL_WITHOUT_INFO", 0x17},  {"", 0},
        {"bogus, ,", 0},       {" custom4 ,Assert", 0x102},
    };
    for (const auto& m : masks)
        EXPECT_EQ(oxLog::ParseMask(m.text), m.mask) << m.text;
    EXPECT_EQ(oxLog::ParseMask(nullptr), 0);
}

TEST(LogLine, ParseLineReadsWrittenLines)
{
    const std::string written =
        oxLog::FormatLine(7, 8, 9, "SIMCITIZEN", "scCitizen.cpp", 321, "Warning", "citizen 12 has no home");
    oxLogParsedLine p;
    // ASSERT and not EXPECT, because the fields checked below mean nothing if the line was not
    // parsed. The padding added by FormatLine is trimmed off again, so names compare equal to what
    // was passed in.
    ASSERT_TRUE(oxLog::ParseLine(written.c_str(), p));
    EXPECT_EQ(p.m_iHours, 7);
    EXPECT_EQ(p.m_iMinutes, 8);
    EXPECT_EQ(p.m_iSeconds, 9);
    EXPECT_EQ(p.m_sModule, "SIMCITIZEN");
    EXPECT_EQ(p.m_sFile, "scCitizen.cpp");
    EXPECT_EQ(p.m_iLine, 321);
    EXPECT_EQ(p.m_sType, "Warning");
    EXPECT_EQ(p.m_sText, "citizen 12 has no home");

    // Line numbers wider than four columns come back whole.
    const std::string wide = oxLog::FormatLine(0, 0, 0, "A", "b.cpp", 123456, "Info", "t");
    ASSERT_TRUE(oxLog::ParseLine(wide.c_str(), p));
    EXPECT_EQ(p.m_iLine, 123456);

    // A line must split into exactly six fields at its tabs. A tab inside the text makes a seventh
    // field and the line is refused, and so is a line with no text field. The time needs its
    // square brackets and all three parts, and the line number needs its round brackets and
    // digits.
    const struct
    {
        const char* line;
        bool ok;
    } cases[] = {
        {"[01:02:03]\tM\tf.cpp\t(  5)\tInfo\ttext\n", true},
        {"[01:02:03]\tM\tf.cpp\t(  5)\tInfo\ttext\twith tab\n", false},
        {"[01:02:03]\tM\tf.cpp\t(  5)\tInfo\n", false},
        {"01:02:03\tM\tf.cpp\t(  5)\tInfo\ttext\n", false},
        {"[01:02]\tM\tf.cpp\t(  5)\tInfo\ttext\n", false},
        {"[01:02:03]\tM\tf.cpp\t5\tInfo\ttext\n", false},
        {"[01:02:03]\tM\tf.cpp\t(x)\tInfo\ttext\n", false},
        {"", false},
        {"\t\t\t", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oxLog::ParseLine(c.line, p), c.ok) << c.line;
    EXPECT_FALSE(oxLog::ParseLine(nullptr, p));
}

// ---------------------------------------------------------------------------
// Modules

TEST_F(LogTest, ModuleNamesIgnoreCase)
{
    // Module 0 is UNKNOWN and exists from the start, so index 0 is a valid result and -1 is what
    // means not found. That is why FindModule returns a signed value.
    EXPECT_EQ(m_pLog->FindModule("UNKNOWN"), 0);
    EXPECT_EQ(m_pLog->FindModule("CoreX"), -1);
    EXPECT_EQ(m_pLog->GetModuleCount(), 1u); // FindModule creates nothing

    const u32 core = m_pLog->GetModuleId("Core");
    const char* same[] = {"CORE", "core", "cOrE", "Core"};
    for (const char* name : same)
    {
        EXPECT_EQ(m_pLog->GetModuleId(name), core) << name;
        EXPECT_EQ(m_pLog->FindModule(name), (s32)core) << name;
    }
    EXPECT_EQ(m_pLog->GetModule(core)->m_sName, "Core"); // kept as first passed
    EXPECT_NE(m_pLog->GetModuleId("CORE2"), core);
    // UNKNOWN, Core and CORE2. The four spellings of Core added no entries, and a null name falls
    // back to UNKNOWN without creating anything.
    EXPECT_EQ(m_pLog->GetModuleCount(), 3u);
    EXPECT_EQ(m_pLog->GetModuleId(nullptr), 0u);
}

TEST_F(LogTest, NewModuleTakesDefaultMaskAndFirstDefaultFile)
{
    const u32 a = m_pLog->GetModuleId("A");
    EXPECT_EQ(m_pLog->GetModule(a)->m_iTypeMask, -1);
    EXPECT_EQ(m_pLog->GetModule(a)->m_pFile, m_pLog->GetDefaultFile());

    // UNKNOWN leaves the DEFAULT description; A writes to its own file.
    oxLogFile* other = m_pLog->NewFileRecord();
    oxLogFile* aFile = m_pLog->NewFileRecord();
    // A new module takes its file from the first module that still has the DEFAULT description.
    // With module 0 renamed, the first one is A, so B must get A's file and not the one set for
    // module 0.
    m_pLog->SetModuleDesc(0, "OTHER");
    m_pLog->SetModuleFile(0, other);
    m_pLog->SetModuleFile(a, aFile);
    m_pLog->SetDefaultGlobalMask(oxLogType_ERROR | oxLogType_WARNING);

    const u32 b = m_pLog->GetModuleId("B");
    EXPECT_EQ(m_pLog->GetModule(b)->m_iTypeMask, oxLogType_ERROR | oxLogType_WARNING);
    EXPECT_EQ(m_pLog->GetModule(b)->m_pFile, aFile);
    EXPECT_EQ(m_pLog->GetModule(b)->m_sDescName, "DEFAULT");
    EXPECT_EQ(m_pLog->GetModule(a)->m_iTypeMask, -1); // existing modules keep their mask

    // Bad indices and empty descriptions change nothing.
    m_pLog->SetModuleMask(99, 0);
    m_pLog->SetModuleDesc(b, "");
    m_pLog->SetModuleDesc(b, nullptr);
    EXPECT_EQ(m_pLog->GetModule(b)->m_sDescName, "DEFAULT");
    EXPECT_EQ(m_pLog->GetModuleFile("b"), aFile);
    EXPECT_EQ(m_pLog->GetModuleBuffer("nobody"), nullptr);
}

TEST_F(LogTest, TypeMaskFiltersReportsButNotAssertions)
{
    const u32 core = m_pLog->GetModuleId("CORE");
    m_pLog->SetModuleMask(core, oxLogType_ERROR | oxLogType_ASSERT);
    EXPECT_TRUE(m_pLog->IsTypeEnabled(core, oxLogType_ERROR));
    EXPECT_FALSE(m_pLog->IsTypeEnabled(core, oxLogType_INFO));
    EXPECT_FALSE(m_pLog->IsTypeEnabled(999, oxLogType_ERROR));

    // With dialogs off the assertion below goes straight to the file. The macros use three
    // spellings of the name and must all meet the mask set for this one module.
    m_pLog->SetDisplayMessageBox(false);
    OX_INFO("core", "hidden info");
    OX_WARNING("Core", "hidden warning");
    OX_ERROR("CORE", "shown error %d", 5);
    // Mask 0 turns off every type for reports. The assertion that follows must still be written
    // and counted.
    m_pLog->SetModuleMask(core, 0);
    bool site = true;
    oxLogReportAssert(&site, "CORE", "Core/x.cpp", 4, "a == b", "assert ignores the mask");
    m_pLog->FlushFiles();

    const std::vector<std::string> lines = Lines(ReadLog("Log/Default_.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\tError     \tshown error 5"), std::string::npos);
    EXPECT_NE(lines[1].find("\tAssert    \tassert ignores the mask"), std::string::npos);
    EXPECT_EQ(m_pLog->GetErrorCount(), 1u);
    // A report stopped by the mask is not counted either, so the counters agree with what the
    // outputs received.
    EXPECT_EQ(m_pLog->GetWarningCount(), 0u);
    EXPECT_EQ(m_pLog->GetAssertCount(), 1u);
}

// ---------------------------------------------------------------------------
// Files

TEST_F(LogTest, LineWithoutTimeAndDebugLine)
{
    Post("CORE", oxLogType_WARNING, "first\nsecond", 77, false, "Core\\Sub\\oxThing.cpp");
    m_pLog->FlushFiles();
    // The file and the debug output format the same message differently. The file gets the bare
    // file name and one line with the break turned into a space. The debug line keeps the full
    // path in its path(line) form and the break as it was posted.
    EXPECT_EQ(ReadLog("Log/Default_.log"),
              "[00:00:00]\tCORE           \toxThing.cpp                   \t(  77)\tWarning   \tfirst second\n");
    EXPECT_EQ(m_Debug, "Core\\Sub\\oxThing.cpp(77) : (CORE,Warning) first\nsecond\n");
}

TEST_F(LogTest, BufferedLinesAreWrittenTogetherInOrder)
{
    oxLogFile* file = m_pLog->GetDefaultFile();
    file->SetBufferCapacity(300);
    // The later sums rest on this size: 76 for the columns and tabs, 6 for the text and 1 for the
    // line feed make 83. The digits 0 to 4 keep each line equally long.
    const size_t lineSize = oxLog::FormatLine(0, 0, 0, "CORE", "oxTest.cpp", 10, "Info", "line 0").size();
    ASSERT_EQ(lineSize, 83u);

    // Three lines fit below 300 characters; the fourth overflows and everything goes out in order.
    for (int i = 0; i < 3; ++i)
        Post("CORE", oxLogType_INFO, ("line " + std::to_string(i)).c_str());
    EXPECT_FALSE(LogExists("Log/Default_.log"));
    // 3 * 83 = 249 stays below the capacity of 300, so nothing has been written yet. The fourth
    // line would make 332, which sends out the pending text and the new line together.
    EXPECT_EQ(file->m_sPending.size(), 3 * lineSize);

    Post("CORE", oxLogType_INFO, "line 3");
    EXPECT_TRUE(file->m_sPending.empty());
    std::vector<std::string> lines = Lines(ReadLog("Log/Default_.log"));
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(lines[i].find("\tline " + std::to_string(i)), std::string::npos) << lines[i];

    // A line longer than the whole capacity goes out at once with the pending text before it.
    Post("CORE", oxLogType_INFO, "line 4");
    Post("CORE", oxLogType_INFO, std::string(500, 'L').c_str());
    EXPECT_TRUE(file->m_sPending.empty());
    lines = Lines(ReadLog("Log/Default_.log"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[4].find("\tline 4"), std::string::npos);
    EXPECT_NE(lines[5].find(std::string(500, 'L')), std::string::npos);
}

TEST_F(LogTest, SharedFileIsWrittenOnceAndFlushEmptiesEveryBuffer)
{
    oxLogFile* second = m_pLog->NewFileRecord();
    second->m_sFileName = "Log/Second.log";
    second->SetBufferCapacity(8192);
    const u32 c = m_pLog->GetModuleId("C");
    // A and B keep the default file, so two modules share one record and one buffer. A flush that
    // went through the modules without noticing this could write the shared text twice.
    m_pLog->SetModuleFile(c, second);

    Post("A", oxLogType_INFO, "a1");
    Post("B", oxLogType_INFO, "b1");
    Post("C", oxLogType_INFO, "c1");
    Post("A", oxLogType_INFO, "a2");
    EXPECT_FALSE(LogExists("Log/Default_.log"));
    EXPECT_FALSE(LogExists("Log/Second.log"));

    m_pLog->FlushFiles();
    EXPECT_TRUE(m_pLog->GetDefaultFile()->m_sPending.empty());
    EXPECT_TRUE(second->m_sPending.empty());

    // The lines of A and B stand in the order they were posted and are not grouped by module,
    // because both went into the same buffer.
    const std::vector<std::string> lines = Lines(ReadLog("Log/Default_.log"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\ta1"), std::string::npos);
    EXPECT_NE(lines[1].find("\tb1"), std::string::npos);
    EXPECT_NE(lines[2].find("\ta2"), std::string::npos);
    EXPECT_EQ(Lines(ReadLog("Log/Second.log")).size(), 1u);

    // A second flush with nothing pending writes nothing more.
    m_pLog->FlushFiles();
    EXPECT_EQ(Lines(ReadLog("Log/Default_.log")).size(), 3u);
}

// A process that met a fatal signal writes the pending lines of every file out, each shared
// file once, into the file the lines were buffered for; a lock another thread keeps is waited
// for a moment only, and then nothing is written (the lines stay pending).
TEST_F(LogTest, AFaultFlushWritesThePendingLinesWithoutWaitingOnAKeptLock)
{
    oxLogFile* second = m_pLog->NewFileRecord();
    second->m_sFileName = "Log/Second.log";
    second->SetBufferCapacity(8192);
    m_pLog->SetModuleFile(m_pLog->GetModuleId("C"), second);
    Post("A", oxLogType_INFO, "a1");
    Post("C", oxLogType_INFO, "c1");
    Post("B", oxLogType_INFO, "b1");
    ASSERT_FALSE(LogExists("Log/Default_.log"));

    // Another thread keeps the log's lock: the flush gives up.
    std::atomic<bool> held{false}, release{false};
    std::thread keeper([&] {
        oxCriticalSectionScope guard(m_pLog->GetLock());
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Waits until the other thread really owns the lock. Without this the flush could run first,
    // succeed, and write the file this test expects to be missing.
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    // From here to the join the checks are EXPECT and not ASSERT. An ASSERT would return with the
    // thread still running, and destroying a joinable std::thread ends the process.
    EXPECT_FALSE(m_pLog->FlushFilesAfterFault());
    // The limit is generous on purpose. It tells a short wait from one that would last until the
    // lock is released, without failing on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Must come before the join, because the keeper holds the lock until it sees this flag and the
    // join would otherwise never return.
    release = true;
    keeper.join();
    EXPECT_FALSE(LogExists("Log/Default_.log"));
    EXPECT_FALSE(m_pLog->GetDefaultFile()->m_sPending.empty());

    // With the lock free, the lines kept by the failed attempt go out, each into the file its
    // module was set to. True means the flush got its turn, even when nothing was pending, as the
    // last call shows.
    EXPECT_TRUE(m_pLog->FlushFilesAfterFault());
    const std::vector<std::string> lines = Lines(ReadLog("Log/Default_.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\ta1"), std::string::npos);
    EXPECT_NE(lines[1].find("\tb1"), std::string::npos);
    ASSERT_EQ(Lines(ReadLog("Log/Second.log")).size(), 1u);
    EXPECT_TRUE(second->m_sPending.empty());
    // Nothing is written twice.
    EXPECT_TRUE(m_pLog->FlushFilesAfterFault());
    EXPECT_EQ(Lines(ReadLog("Log/Default_.log")).size(), 2u);
}

TEST_F(LogTest, WriteImmediateAndResolvedPaths)
{
    oxLogFile* file = m_pLog->NewFileRecord();
    file->m_sFileName = "Log\\Deep\\Sub\\Now.log"; // folders are created, separators turned
    // With this flag a line skips the wait in the buffer, so the file can be read right after Post
    // without a flush.
    file->m_bWriteImmediate = true;
    m_pLog->SetModuleFile(m_pLog->GetModuleId("NOW"), file);
    Post("NOW", oxLogType_ERROR, "at once");
    EXPECT_TRUE(file->m_sPending.empty());
    EXPECT_EQ(Lines(ReadLog("Log/Deep/Sub/Now.log")).size(), 1u);

    const std::string absolute = m_Root + "/abs/Abs.log";
    // The name is resolved again at each write, so changing it on a live record moves the next
    // line to the new file. A name that is already absolute is used as it is and not put under the
    // root.
    file->m_sFileName = absolute;
    Post("NOW", oxLogType_ERROR, "absolute");
    EXPECT_TRUE(std::filesystem::exists(absolute));
}

TEST_F(LogTest, UnopenableFileKeepsPendingText)
{
    std::filesystem::create_directories(m_Root);
    // A plain file named like the folder makes both creating the folder and opening the log fail,
    // for any user and on any platform.
    std::ofstream(m_Root + "/blocker") << "a file where a folder should be";
    oxLogFile* file = m_pLog->GetDefaultFile();
    file->m_sFileName = "blocker/x.log";
    file->SetBufferCapacity(200);

    Post("CORE", oxLogType_INFO, "kept");
    const std::string pending = file->m_sPending;
    ASSERT_FALSE(pending.empty());
    // "kept" makes a line of 81 characters and this one has 235, so together they pass the
    // capacity of 200. The write fails, and the new line is dropped while the text already pending
    // stays, which keeps the buffer bounded.
    Post("CORE", oxLogType_INFO, ("dropped " + std::string(150, 'd')).c_str()); // overflows, can't be written
    m_pLog->FlushFiles();
    EXPECT_EQ(file->m_sPending, pending);

    // Once the file can be opened the kept text goes out.
    file->m_sFileName = "Log/Fixed.log";
    m_pLog->FlushFiles();
    EXPECT_TRUE(file->m_sPending.empty());
    // Equal to the saved text, so the kept line went out once and nothing of the dropped line came
    // with it.
    EXPECT_EQ(ReadLog("Log/Fixed.log"), pending);
}

TEST_F(LogTest, WithFileOutputOffLinesReachOnlyTheDebuggerOutputAndNoFolderIsMade)
{
    oxLogFile* file = m_pLog->GetDefaultFile();
    file->m_sFileName = "Log/Late.log";
    file->SetBufferCapacity(4096);
    Post("CORE", oxLogType_WARNING, "before");
    ASSERT_FALSE(file->m_sPending.empty());

    // Turning the files off writes what was pending first.
    oxLog::s_SetFileOutput(false);
    EXPECT_FALSE(oxLog::s_GetFileOutput());
    EXPECT_TRUE(file->m_sPending.empty());
    const std::string written = ReadLog("Log/Late.log");
    EXPECT_NE(written.find("before"), std::string::npos);

    // A buffered and an immediate file: neither is written nor has its folder made.
    std::filesystem::remove_all(m_Root);
    m_Debug.clear();
    Post("CORE", oxLogType_WARNING, "after");
    oxLogFile* now = m_pLog->NewFileRecord();
    now->m_sFileName = "Log/Now/Now.log";
    now->m_bWriteImmediate = true;
    m_pLog->SetModuleFile(m_pLog->GetModuleId("NOW"), now);
    Post("NOW", oxLogType_ERROR, "at once");
    m_pLog->FlushFiles();
    // Read before the log is destroyed. The two are "before" and "after", so counting goes on
    // while file output is off; "at once" is an error and is not among them.
    const u64 warnings = m_pLog->GetWarningCount();
    m_pLog.reset(); // the destructor flushes too
    // Taken after the destructor, so its last flush is covered too, and before output is turned on
    // again, so no later write can blur the result.
    const bool madeAfterOff = std::filesystem::exists(m_Root);
    oxLog::s_SetFileOutput(true);
    EXPECT_FALSE(madeAfterOff);
    EXPECT_EQ(warnings, 2u);
    EXPECT_NE(m_Debug.find("after"), std::string::npos);
    EXPECT_NE(m_Debug.find("at once"), std::string::npos);

    // On again, a new log writes its lines.
    m_pLog = std::make_unique<oxLog>();
    m_pLog->GetDefaultFile()->m_sFileName = "Log/Again.log";
    Post("CORE", oxLogType_WARNING, "again");
    m_pLog->FlushFiles();
    EXPECT_NE(ReadLog("Log/Again.log").find("again"), std::string::npos);
}

TEST_F(LogTest, LogRootDefaultsToStateFolder)
{
    oxLog::SetLogRoot(nullptr);
    const char* state = getenv("XDG_STATE_HOME");
    // The default root is built from this variable, so the test needs it set in the environment
    // and stops here if it is not, rather than building a std::string from null.
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(oxLog::GetLogRoot(), std::string(state) + "/Kestrel Softworks/Townforge");
    EXPECT_EQ(oxLog::ResolveFileName("Log/Default_.log"),
              std::string(state) + "/Kestrel Softworks/Townforge/Log/Default_.log");
    oxLog::SetLogRoot("/tmp/x/");
    // A slash at the end of the root is not doubled, a leading ".\" is dropped and the remaining
    // backslashes are turned.
    EXPECT_EQ(oxLog::ResolveFileName(".\\Log\\A.log"), "/tmp/x/Log/A.log");
}

// ---------------------------------------------------------------------------
// Assertions

TEST_F(LogTest, SiteReportsOnceWhenDialogsAreOff)
{
    m_pLog->SetDisplayMessageBox(false);
    // The flag belongs to the place in the code that asserts. While it is true the assertion is
    // reported, and once it is false later calls at that site do nothing.
    bool site = true;
    for (int i = 0; i < 5; ++i)
        oxLogReportAssert(&site, "CORE", "Core/oxTest.cpp", 30, "i < 0", "failing %d", i);
    // With no dialog there is nobody to press Cancel, so the first report silences the site
    // itself. A failing check in a loop then costs one line and not one for each pass.
    EXPECT_FALSE(site);
    EXPECT_EQ(m_pLog->GetAssertCount(), 1u);
    EXPECT_TRUE(m_Dialogs.empty());

    // Assertions flush at once; exactly one Assert line.
    const std::vector<std::string> lines = Lines(ReadLog("Log/Default_.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\tAssert    \tfailing 0"), std::string::npos);
}

TEST_F(LogTest, CancelSilencesOnlyThatSite)
{
    m_Answer = [](const oxDialogRequest& r) {
        // The condition is part of the dialog title, so the hook can tell the two sites apart by
        // it and cancel just one.
        return strstr(r.m_pTitle, "first") ? oxEDialogAnswer_CANCEL : oxEDialogAnswer_OK;
    };
    bool first = true, second = true;
    for (int i = 0; i < 3; ++i)
    {
        oxLogReportAssert(&first, "SIM", "Sim/a.cpp", 1, "first", "A");
        oxLogReportAssert(&second, "SIM", "Sim/b.cpp", 2, "second", "B");
    }
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // The first site reports once and is then silent, and the second reports in all 3 passes,
    // which makes 4.
    EXPECT_EQ(m_pLog->GetAssertCount(), 4u);
    EXPECT_EQ(m_Dialogs.size(), 4u);
}

TEST_F(LogTest, AssertionDialogTextAndAnswers)
{
    struct Case
    {
        bool debugger;
        oxEDialogAnswer answer;
        oxEDialogButtons buttons;
        const char* body;
        bool keeps;
        int breaks;
    };
    // Without a debugger the dialog offers OK and Cancel, and with one Yes, No and Cancel. In
    // both, Cancel alone makes PostAssert return false. YES without a debugger is not among the
    // buttons, so it counts as the default OK and the site is kept. A break happens for Yes with a
    // debugger attached.
    const Case cases[] = {
        {false, oxEDialogAnswer_OK, oxEDialogButtons_OK_CANCEL, "oxTest.cpp(20):\nbad value 3\n(Cancel for no more)",
         true, 0},
        {false, oxEDialogAnswer_CANCEL, oxEDialogButtons_OK_CANCEL,
         "oxTest.cpp(20):\nbad value 3\n(Cancel for no more)", false, 0},
        {false, oxEDialogAnswer_YES, oxEDialogButtons_OK_CANCEL, "oxTest.cpp(20):\nbad value 3\n(Cancel for no more)",
         true, 0},
        {true, oxEDialogAnswer_YES, oxEDialogButtons_YES_NO_CANCEL,
         "oxTest.cpp(20):\nbad value 3\nWould you like to debug ? (Cancel for no more)", true, 1},
        {true, oxEDialogAnswer_NO, oxEDialogButtons_YES_NO_CANCEL,
         "oxTest.cpp(20):\nbad value 3\nWould you like to debug ? (Cancel for no more)", true, 0},
        {true, oxEDialogAnswer_CANCEL, oxEDialogButtons_YES_NO_CANCEL,
         "oxTest.cpp(20):\nbad value 3\nWould you like to debug ? (Cancel for no more)", false, 0},
    };
    for (const Case& c : cases)
    {
        m_Dialogs.clear();
        m_iBreaks = 0;
        m_bDebugger = c.debugger;
        m_Answer = [&](const oxDialogRequest&) { return c.answer; };
        EXPECT_EQ(PostAssert("Graph3D", "p != nullptr", "bad value 3"), c.keeps);
        ASSERT_EQ(m_Dialogs.size(), 1u);
        EXPECT_EQ(m_Dialogs[0].title, "Assertion failed in Graph3D: p != nullptr");
        EXPECT_EQ(m_Dialogs[0].text, c.body);
        EXPECT_EQ(m_Dialogs[0].buttons, c.buttons);
        EXPECT_EQ(m_Dialogs[0].icon, oxEDialogIcon_INFORMATION);
        EXPECT_EQ(m_iBreaks, c.breaks);
    }
}

TEST_F(LogTest, AssertMacroReportsAndGoesOn)
{
    int reached = 0;
    for (int i = 0; i < 3; ++i)
    {
        // A failed condition does not leave the function or the loop. Code after the macro runs
        // with the condition false and has to cope with that.
        OX_ASSERT(i > 5, "CORE", "value %d", i);
        ++reached;
    }
    EXPECT_EQ(reached, 3);
    EXPECT_EQ(m_pLog->GetAssertCount(), 3u); // headless answer OK keeps the site
    ASSERT_EQ(m_Dialogs.size(), 3u);
    // The macro passes the source text of its condition, which is how "i > 5" gets into the title.
    EXPECT_EQ(m_Dialogs[0].title, "Assertion failed in CORE: i > 5");
    EXPECT_EQ(m_Dialogs[0].defaultAnswer, oxEDialogAnswer_OK);

    OX_ASSERT(reached == 3, "CORE", "never reported");
    EXPECT_EQ(m_pLog->GetAssertCount(), 3u);
}

TEST_F(LogTest, AssertionWithoutConditionShowsNoDialog)
{
    m_bDebugger = true;
    // With no condition there is nothing to ask about, so an attached debugger is entered directly
    // and the site stays active.
    EXPECT_TRUE(PostAssert("CORE", nullptr, "no condition"));
    EXPECT_TRUE(m_Dialogs.empty());
    EXPECT_EQ(m_iBreaks, 1);
}

TEST_F(LogTest, InvalidModuleIsCountedAndDropped)
{
    oxLogMessage m;
    // An index no module has. The counters go up before the module is looked up, so the totals
    // show the reports even though no line, debug output or dialog comes of them.
    m.m_uModule = 999;
    m.m_iType = oxLogType_ERROR;
    m.Format("lost");
    m_pLog->Post(m, true);
    m.m_iType = oxLogType_ASSERT;
    m.m_pCondition = "x";
    EXPECT_TRUE(m_pLog->PostAssert(m));
    m_pLog->FlushFiles();
    EXPECT_EQ(m_pLog->GetErrorCount(), 1u);
    EXPECT_EQ(m_pLog->GetAssertCount(), 1u);
    EXPECT_FALSE(LogExists("Log/Default_.log"));
    EXPECT_TRUE(m_Debug.empty());
    EXPECT_TRUE(m_Dialogs.empty());
}

// ---------------------------------------------------------------------------
// ErrorBuild

TEST_F(LogTest, ErrorBuildEndsWithCrashReportUnlessDebugging)
{
    struct Case
    {
        bool dialogs;
        bool debugger;
        oxEDialogAnswer answer;
        bool ends;
    };
    // The one way to go on after a fatal error is all three together: dialogs on, a debugger
    // attached and Retry chosen. With dialogs off the prepared Retry is never asked for, so the
    // process ends even with a debugger.
    const Case cases[] = {
        {false, false, oxEDialogAnswer_RETRY, true}, // no dialog: ends at once
        {false, true, oxEDialogAnswer_RETRY, true},  {true, false, oxEDialogAnswer_CANCEL, true},
        {true, false, oxEDialogAnswer_RETRY, true}, // nothing to debug with
        {true, true, oxEDialogAnswer_CANCEL, true},  {true, true, oxEDialogAnswer_RETRY, false}, // debug, then go on
    };
    for (const Case& c : cases)
    {
        m_Dialogs.clear();
        m_ExitCodes.clear();
        m_iCrashReports = 0;
        m_iBreaks = 0;
        m_bDebugger = c.debugger;
        m_pLog->SetDisplayMessageBox(c.dialogs);
        m_Answer = [&](const oxDialogRequest&) { return c.answer; };

        Post("CORE", oxLogType_ERROR_BUILD, "fatal thing", 55);

        EXPECT_EQ(m_Dialogs.size(), c.dialogs ? 1u : 0u);
        if (c.dialogs)
        {
            EXPECT_EQ(m_Dialogs[0].title, "ErrorBuild");
            EXPECT_EQ(m_Dialogs[0].text,
                      "oxTest.cpp(55):\nfatal thing\nPress Retry for Debug\nPress Cancel to exit with crash report");
            EXPECT_EQ(m_Dialogs[0].buttons, oxEDialogButtons_RETRY_CANCEL);
            EXPECT_EQ(m_Dialogs[0].icon, oxEDialogIcon_ERROR);
            EXPECT_EQ(m_Dialogs[0].defaultAnswer, oxEDialogAnswer_CANCEL);
        }
        EXPECT_EQ(m_iCrashReports, c.ends ? 1 : 0);
        ASSERT_EQ(m_ExitCodes.size(), c.ends ? 1u : 0u);
        if (c.ends)
        {
            // The exact code is left open, but it must differ from 0 so that a calling process
            // sees the failure.
            EXPECT_NE(m_ExitCodes[0], 0);
            EXPECT_NE(m_sFileAtCrash.find("\tErrorBuild\tfatal thing"), std::string::npos);
        }
        // Break and exit exclude each other: a case ends with a crash report or stops once in the
        // debugger and returns.
        EXPECT_EQ(m_iBreaks, c.ends ? 0 : 1);
    }
    // All 6 cases are counted, including the one that went on after the debugger.
    EXPECT_EQ(m_pLog->GetBuildErrorCount(), 6u);
}

TEST_F(LogTest, ErrorBuildMaskedOutIsNotFatal)
{
    m_pLog->SetModuleMask(m_pLog->GetModuleId("CORE"), oxLogType_ERROR);
    // A mask without the ErrorBuild bit removes the whole fatal path and not just the line: no
    // crash report, no exit and no count.
    OX_ERROR_BUILD("CORE", "masked");
    EXPECT_EQ(m_iCrashReports, 0);
    EXPECT_TRUE(m_ExitCodes.empty());
    EXPECT_EQ(m_pLog->GetBuildErrorCount(), 0u);
}

TEST_F(LogTest, HeadlessDialogTakesDefaultAnswer)
{
    // With no hook the dialogs answer themselves. The assertion takes OK and keeps its site, while
    // ErrorBuild takes Cancel and therefore ends with a crash report and an exit.
    oxDialog::SetAnswerHook(nullptr, nullptr);
    m_pLog->SetDisplayMessageBox(true);
    bool site = true;
    oxLogReportAssert(&site, "CORE", "Core/a.cpp", 1, "c", "headless");
    EXPECT_TRUE(site);
    OX_ERROR_BUILD("CORE", "headless fatal");
    EXPECT_EQ(m_iCrashReports, 1);
    EXPECT_EQ(m_ExitCodes.size(), 1u);

    // An answer that is not one of the buttons counts as the default.
    oxDialog::SetAnswerHook([](void*, const oxDialogRequest&) { return oxEDialogAnswer_YES; }, nullptr);
    oxDialogRequest r;
    r.m_eButtons = oxEDialogButtons_RETRY_CANCEL;
    r.m_eDefaultAnswer = oxEDialogAnswer_CANCEL;
    EXPECT_EQ(oxDialog::Show(r), oxEDialogAnswer_CANCEL);
}

// ---------------------------------------------------------------------------
// Banner and lifecycle

TEST(LogBanner, CountsAndShape)
{
    struct Case
    {
        int buildErrors;
        int errors;
        int warnings;
        std::string expected;
    };
    const std::string bangs(74, '!'), stars(74, '*');
    // The banner counts build errors, errors and warnings. Warnings alone give the OK form with
    // stars, and the case with errors gives the ERROR form with exclamation marks. Numbers are
    // padded to 4 columns so the frame stays 74 wide. Build errors with no errors or warnings
    // print no banner, and neither does an empty log.
    const Case cases[] = {
        {0, 0, 3,
         stars + "\n* LOG : OK           0 build error(s),    0 error(s),    3 warning(s)    *\n" + stars + "\n"},
        {2, 0, 0, ""},
        {0, 0, 0, ""},
        {1, 12, 345,
         bangs + "\n! LOG : ERROR        1 build error(s),   12 error(s),  345 warning(s)    !\n" + bangs + "\n"},
    };
    // This test has no fixture, and posting an ErrorBuild with dialogs off ends the process. The
    // empty hook lets the loop go on.
    oxSetExitProcessHook([](void*, s32) {}, nullptr);
    for (const Case& c : cases)
    {
        std::string debug;
        {
            oxLog log;
            log.SetDebugOutputSink([](void*, const char*) {}, nullptr);
            log.SetDisplayMessageBox(false);
            const std::string root = std::string(tfTestTempRoot()) + "/banner";
            oxLog::SetLogRoot(root.c_str());
            oxLogMessage m;
            m.m_uModule = log.GetModuleId("CORE");
            for (int i = 0; i < c.buildErrors; ++i)
            {
                m.m_iType = oxLogType_ERROR_BUILD;
                log.Post(m, true);
            }
            for (int i = 0; i < c.errors; ++i)
            {
                m.m_iType = oxLogType_ERROR;
                log.Post(m, true);
            }
            for (int i = 0; i < c.warnings; ++i)
            {
                m.m_iType = oxLogType_WARNING;
                log.Post(m, true);
            }
            // Set as the last step, after a sink that throws everything away. What arrives in
            // debug is then just what the destructor writes at the closing brace, which is the
            // banner.
            log.SetDebugOutputSink([](void* u, const char* t) { *static_cast<std::string*>(u) += t; }, &debug);
        }
        EXPECT_EQ(debug, c.expected);
    }
    oxSetExitProcessHook(nullptr, nullptr);
    oxLog::SetLogRoot(nullptr);
}

TEST(LogInstance, NewestLogReceivesReportsAndDestructionClearsIt)
{
    std::string debug;
    oxLog* before = oxLog::s_GetInstance();
    ASSERT_NE(before, nullptr); // a core log is made on demand
    {
        oxLog log;
        log.SetDebugOutputSink([](void* u, const char* t) { *static_cast<std::string*>(u) += t; }, &debug);
        EXPECT_EQ(oxLog::s_GetInstance(), &log);
        OX_WARNING("Instance", "to the newest log");
        EXPECT_EQ(log.GetWarningCount(), 1u);
    }
    EXPECT_NE(debug.find("(Instance,Warning) to the newest log"), std::string::npos);
    // Logs nest: destroying the newest one makes the earlier one the instance again, so a
    // short-lived log does not leave the macros without a target.
    EXPECT_EQ(oxLog::s_GetInstance(), before);
}

// A derived log sees every post first, as the application's console log does.
class CountingLog : public oxLog
{
public:
    void Post(const oxLogMessage& message, bool withTime) override
    {
        ++m_iPosts;
        // Swallows one type and hands the rest on. The count goes up first, so it includes
        // messages the base never sees.
        if (message.m_iType != oxLogType_CUSTOM1)
            oxLog::Post(message, withTime);
    }
    int m_iPosts = 0;
};

TEST(LogInstance, DerivedLogReplacesTheCoreLog)
{
    CountingLog log;
    log.SetDebugOutputSink([](void*, const char*) {}, nullptr);
    OX_CUSTOM1("APPLI", "console only");
    OX_INFO("APPLI", "both");
    EXPECT_EQ(log.m_iPosts, 2);
    oxLog::SetLogRoot((std::string(tfTestTempRoot()) + "/derived").c_str());
    // Flushed while the root still points at the test folder. The root is reset before log is
    // destroyed, and a line still pending then would be written under the default root.
    log.FlushFiles();
    oxLog::SetLogRoot(nullptr);
}

TEST_F(LogTest, ReportsFromManyThreadsAreAllCounted)
{
    const int threads = 8, perThread = 200;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t] {
            // The workers are the first to use both module names, so creating modules is tested
            // under contention as well as posting. CaptureDebug has no lock of its own and relies
            // on the log calling the sink from one thread at a time.
            for (int i = 0; i < perThread; ++i)
                OX_WARNING(t % 2 ? "EVEN" : "odd", "thread %d report %d", t, i);
        });
    for (std::thread& th : pool)
        th.join();
    m_pLog->FlushFiles();
    EXPECT_EQ(m_pLog->GetWarningCount(), (u64)(threads * perThread));
    const std::vector<std::string> lines = Lines(ReadLog("Log/Default_.log"));
    EXPECT_EQ(lines.size(), (size_t)(threads * perThread));
    oxLogParsedLine p;
    // The right number of lines is not enough, since two threads could have mixed their text
    // within a line. Parsing each one shows it was written whole.
    for (const std::string& l : lines)
        ASSERT_TRUE(oxLog::ParseLine(l.c_str(), p)) << l;
}
} // namespace

namespace
{
// Restores the process-wide terminal level and ends any hold.
struct ConsoleLevelScope
{
    ~ConsoleLevelScope()
    {
        oxLog::s_ReleaseConsoleLines();
        oxLog::s_SetConsoleTypeMask(-1);
    }
};
} // namespace

TEST_F(LogTest, ConsoleShowsTheTypesOfItsLevelAndTheFilesKeepEverything)
{
    struct Case
    {
        const char* m_pName;
        s32 m_iMask;
        bool m_bHeld; // the level is set while the lines are held, then they are released
        const char* m_pShown;
    };
    const Case cases[] = {
        {"warnings", E_OX_LOG_CONSOLE_WARNINGS, false, "WEA"},
        {"none", 0, false, ""},
        {"all", -1, false, "IWEA"},
        {"held warnings", E_OX_LOG_CONSOLE_WARNINGS, true, "WEA"},
        {"held all", -1, true, "IWEA"},
        {"held none", 0, true, ""},
    };
    ConsoleLevelScope restore;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        m_Debug.clear();
        std::filesystem::remove_all(m_Root);
        if (c.m_bHeld)
        {
            // Everything is let through before the hold, and the real level is set just before the
            // release. The expected result is then reached only if the level is applied when lines
            // are released, not when they are posted.
            oxLog::s_SetConsoleTypeMask(-1);
            oxLog::s_HoldConsoleLines();
            EXPECT_TRUE(oxLog::s_IsConsoleHeld());
        }
        else
            oxLog::s_SetConsoleTypeMask(c.m_iMask);
        Post("CORE", oxLogType_INFO, "I");
        Post("CORE", oxLogType_WARNING, "W");
        Post("CORE", oxLogType_ERROR, "E");
        PostAssert("CORE", "cond", "A");
        if (c.m_bHeld)
        {
            EXPECT_EQ("", m_Debug); // nothing reaches the terminal while held
            oxLog::s_SetConsoleTypeMask(c.m_iMask);
            oxLog::s_ReleaseConsoleLines();
            EXPECT_FALSE(oxLog::s_IsConsoleHeld());
        }
        std::string shown;
        for (const std::string& line : Lines(m_Debug))
        {
            ASSERT_GT(line.size(), 2u);
            // The posted text is a single letter at the end of the debug line, so the last
            // character tells which message came through.
            shown += line.back();
        }
        EXPECT_EQ(c.m_pShown, shown) << m_Debug;
        m_pLog->FlushFiles();
        // All four lines are in the file whatever the console level was, because that level
        // filters the terminal and not the files.
        EXPECT_EQ(4u, Lines(ReadLog("Log/Default_.log")).size());
    }
}

TEST_F(LogTest, ConsoleKeepsABoundedNumberOfHeldLines)
{
    ConsoleLevelScope restore;
    oxLog::s_SetConsoleTypeMask(-1);
    oxLog::s_HoldConsoleLines();
    for (int i = 0; i < E_OX_LOG_CONSOLE_HELD_LINES + 5; ++i)
        Post("CORE", oxLogType_INFO, "x");
    oxLog::s_ReleaseConsoleLines();
    const std::vector<std::string> lines = Lines(m_Debug);
    // Of the posted lines the hold keeps its limit and counts the other 5. The release prints the
    // kept lines first and then one note with that count, which explains the extra line.
    ASSERT_EQ((size_t)E_OX_LOG_CONSOLE_HELD_LINES + 1, lines.size());
    EXPECT_EQ("(5 more lines were not kept for the terminal; the log files have them)", lines.back());
    // Released once: later lines go straight out.
    Post("CORE", oxLogType_INFO, "y");
    // The kept lines, the note and y. A hold still active would have kept y back, and a second
    // release of the same lines would have made the number larger.
    EXPECT_EQ((size_t)E_OX_LOG_CONSOLE_HELD_LINES + 2, Lines(m_Debug).size());
}

// An Error longer than the message buffer reaches the terminal and the log file whole, each as
// one line with its line end, whether it is posted at once, held and released, or reported
// through the macro.
TEST_F(LogTest, ALongErrorReachesTheTerminalAndTheFileWholeWithItsLineEnd)
{
    ConsoleLevelScope restore;
    // The lengths lie around the 4095 characters that fit in m_szText: below it, exactly full, one
    // too many and far beyond. A cut at the buffer size would show from 4096 on.
    for (const size_t length : {4000u, 4095u, 4096u, 5000u, 20000u})
    {
        for (const bool held : {false, true})
        {
            SCOPED_TRACE(std::to_string(length) + (held ? " held" : ""));
            m_Debug.clear();
            std::filesystem::remove_all(m_Root);
            std::string text(length, 'e');
            text.back() = 'Z'; // the last character shows the text was not cut
            oxLog::s_SetConsoleTypeMask(-1);
            if (held)
                oxLog::s_HoldConsoleLines();
            Post("CORE", oxLogType_ERROR, text.c_str());
            if (held)
                oxLog::s_ReleaseConsoleLines();
            // Compares the whole output, so a missing line feed, a doubled one or a lost piece in
            // the middle fails as surely as a cut end.
            EXPECT_EQ("Core/oxTest.cpp(10) : (CORE,Error) " + text + "\n", m_Debug);
            m_pLog->FlushFiles();
            const std::string file = ReadLog("Log/Default_.log");
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(1, std::count(file.begin(), file.end(), '\n'));
            // The file line starts with its columns, so just the tail is compared: as many
            // characters as the text has, plus one for the line feed.
            EXPECT_EQ(text + "\n", file.substr(file.size() - text.size() - 1));
        }
    }
    m_Debug.clear();
    const std::string text(6000, 'm');
    // The macro formats the text itself, so this goes a different way from the Post helper. The
    // full stop after the %s stands behind the 6000 characters and would be lost if the text were
    // cut.
    OX_ERROR("CORE", "%s.", text.c_str());
    const size_t at = m_Debug.find(") : (CORE,Error) ");
    ASSERT_NE(std::string::npos, at) << m_Debug.substr(0, 200);
    // 17 is the length of the marker searched for above, so the comparison starts at the text. The
    // path and line before the marker depend on where this test stands and are left out.
    EXPECT_EQ(text + ".\n", m_Debug.substr(at + 17));
}
