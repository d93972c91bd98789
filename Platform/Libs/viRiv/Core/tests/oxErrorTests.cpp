/*
 * Checks how an error code travels from the place that raises it to a log line, a debugger message
 * or a dialog. The fixture makes its own registry the current instance, so the static Raise calls
 * reach it, and hooks the clock, debugger output, dialog and break so that results are repeatable
 * and recorded. A test raises a code, then compares the log on disk, the recorded texts and the
 * returned bool, which tells the raising site whether to go on reporting. Instance and hooks are
 * process-wide, so teardown has to undo them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "oxDialog.h"
#include "oxError.h"
#include "oxPath.h"
#include "oxString.h"
#include "TestSupport/tfFileBytes.h"

namespace
{
// The mixed separators show where the path is cut: log line and dialog print just oxThing.cpp,
// while the debugger output keeps the whole path.
const char* const s_Source = "/src/game/Some\\Path/oxThing.cpp";

// Passed as the user pointer to both the dialog and the break hooks, so one object feeds answers
// in and collects what was shown.
struct DialogScript
{
    std::vector<oxEDialogAnswer> answers; // taken in order; none left: the default
    std::vector<std::string> titles;
    std::vector<std::string> texts;
    // Read for buttons, icon and default answer; titles and texts hold their own copies of the
    // strings.
    std::vector<oxDialogRequest> requests;
    int breaks = 0;
};

class ErrorRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        m_Folder = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA);
        std::filesystem::create_directories(m_Folder);
        // Tests count the lines of the whole log, so leftovers from an earlier run would spoil
        // them. Removing a file that isn't there is no error.
        std::filesystem::remove(DefaultFile());

        // The returned instance is kept so that TearDown can put it back.
        m_pPrevious = oxErrorRegistry::s_SetInstance(&m_Registry);
        m_Registry.RegisterCoreCodes();
        // The sink takes a plain function pointer, so the lambda can't capture and reaches the
        // fixture through the user argument.
        m_Registry.SetDebugOutputSink(
            [](void* user, const char* text) { static_cast<ErrorRegistryTest*>(user)->m_Debug.push_back(text); }, this);
        // A fixed 12:34:05 makes whole log lines comparable; the single-digit second also shows
        // the zero padding.
        m_Registry.SetTimeOfDaySource(
            [](void*, s32* h, s32* m, s32* s) {
                *h = 12;
                *m = 34;
                *s = 5;
            },
            nullptr);

        oxDialog::SetAnswerHook(
            [](void* user, const oxDialogRequest& request) {
                DialogScript& script = *static_cast<DialogScript*>(user);
                script.titles.push_back(request.m_pTitle);
                script.texts.push_back(request.m_pText);
                script.requests.push_back(request);
                // With no scripted answer left, the dialog behaves as if nobody were there and
                // takes the default of the request.
                if (script.answers.empty())
                    return request.m_eDefaultAnswer;
                const oxEDialogAnswer answer = script.answers.front();
                script.answers.erase(script.answers.begin());
                return answer;
            },
            &m_Dialogs);
        // The break is counted rather than carried out, so a "Yes" in a dialog doesn't stop the
        // test process.
        oxDebugger::SetHooks([](void*) { return true; }, [](void* user) { ++static_cast<DialogScript*>(user)->breaks; },
                             &m_Dialogs);
    }
    // The hooks point into m_Dialogs and the current instance is m_Registry, both members of the
    // fixture. They must be detached before the fixture is destroyed, or a later raise would use
    // dead objects.
    void TearDown() override
    {
        oxDialog::SetAnswerHook(nullptr, nullptr);
        oxDebugger::SetHooks(nullptr, nullptr, nullptr);
        oxErrorRegistry::s_SetInstance(m_pPrevious);
        std::filesystem::remove(DefaultFile());
    }

    std::string DefaultFile() const { return m_Folder + "/Error.log"; }
    static std::string ReadFile(const std::string& path) { return tfReadBytes(path); }
    // Counts newline characters, so a last line without its newline would not be included.
    static size_t CountLines(const std::string& text)
    {
        size_t n = 0;
        for (char c : text)
            n += c == '\n';
        return n;
    }
    // Binary mode keeps the file at exactly the given size, which the limit test needs to the
    // byte.
    static void MakeFile(const std::string& path, size_t size)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << std::string(size, 'x');
    }

    oxErrorRegistry m_Registry;
    oxErrorRegistry* m_pPrevious = nullptr;
    std::string m_Folder;
    std::vector<std::string> m_Debug;
    DialogScript m_Dialogs;
};

// The handlers differ in their answer: true lets the raising site go on, false silences it.
bool CustomHandler(const oxErrorRecord&) { return true; }
bool OtherHandler(const oxErrorRecord&) { return false; }
// A handler receives just the record and no user pointer, so the count lives at file scope and a
// test resets it before use.
int s_QuietCalls = 0;
bool QuietHandler(const oxErrorRecord&)
{
    ++s_QuietCalls;
    return false;
}
} // namespace

TEST_F(ErrorRegistryTest, CoreCodesHaveTheirNamesAndHandlers)
{
    struct Row
    {
        s32 code;
        const char* name;
        oxErrorHandler handler;
    };
    // Code 0 shares the name "Warning" with -3 but has another handler, so a name does not
    // identify a code.
    const Row rows[] = {
        {(s32)0x80000006, "Memory leak", &oxErrorRegistry::LeakHandler},
        {-4, "Assert", &oxErrorRegistry::DialogHandler},
        {-3, "Warning", &oxErrorRegistry::FileHandler},
        {-2, "Trace", &oxErrorRegistry::FileAndDebuggerHandler},
        {-1, "Failed", &oxErrorRegistry::DialogHandler},
        {0, "Warning", &oxErrorRegistry::FileAndDebuggerHandler},
        {(s32)0x80000021, "File Error", &oxErrorRegistry::FileAndDebuggerHandler},
        {(s32)0x80000022, "File Error", &oxErrorRegistry::FileAndDebuggerHandler},
        {(s32)0x80000024, "File Error", &oxErrorRegistry::FileAndDebuggerHandler},
        {(s32)0x80000025, "File Error", &oxErrorRegistry::FileAndDebuggerHandler},
        {(s32)0x80000026, "File Error", &oxErrorRegistry::FileAndDebuggerHandler},
    };
    for (const Row& r : rows)
    {
        const oxErrorEntry e = m_Registry.Lookup(r.code);
        EXPECT_EQ(r.code, e.m_iCode);
        EXPECT_STREQ(r.name, e.m_pName) << std::hex << r.code;
        EXPECT_EQ(r.handler, e.m_pHandler) << std::hex << r.code;
    }

    // 0x80000023 lies between registered codes but was never registered.
    for (const s32 code : {(s32)0x80000023, 12345, -5})
    {
        // A lookup that finds nothing still yields a usable entry: the code asked for, a general
        // name and the current default handler.
        const oxErrorEntry e = m_Registry.Lookup(code);
        EXPECT_EQ(code, e.m_iCode);
        EXPECT_STREQ("Unregistered error", e.m_pName);
        EXPECT_EQ(&oxErrorRegistry::DialogHandler, e.m_pHandler);
    }
    // SetDefaultHandler returns the handler it replaces, which makes the swap and the way back
    // checkable. The new default applies to later lookups of unknown codes at once.
    EXPECT_EQ(&oxErrorRegistry::DialogHandler, m_Registry.SetDefaultHandler(&CustomHandler));
    EXPECT_EQ(&CustomHandler, m_Registry.Lookup(777).m_pHandler);
    EXPECT_EQ(&CustomHandler, m_Registry.SetDefaultHandler(&oxErrorRegistry::DialogHandler));
}

TEST_F(ErrorRegistryTest, RegisteringTwiceReturnsTheFirstHandlerAndKeepsTheSecond)
{
    // Null means that the code was not registered before; the second call returns the handler it
    // replaces.
    EXPECT_EQ(nullptr, m_Registry.Register(0x80000100, "Graph Error", &CustomHandler));
    EXPECT_EQ(&CustomHandler, m_Registry.Register(0x80000100, "Graph Error 2", &OtherHandler));
    const oxErrorEntry e = m_Registry.Lookup(0x80000100);
    EXPECT_STREQ("Graph Error 2", e.m_pName);
    EXPECT_EQ(&OtherHandler, e.m_pHandler);
    // The handler's answer comes back to the raising site.
    EXPECT_FALSE(oxErrorRegistry::Raise(0x80000100, s_Source, 1, nullptr, "x"));
    // Replacing a core code returns the core's handler.
    EXPECT_EQ(&oxErrorRegistry::FileAndDebuggerHandler, m_Registry.Register(-2, "Trace", &CustomHandler));
}

TEST_F(ErrorRegistryTest, FileLineAndDebuggerOutputHaveTheirLayout)
{
    // The name column is 15 wide: oxThing.cpp has 11 characters and gets 4 spaces in front, the
    // longer name is cut to its first 15. The line number is padded to 3 places but not cut, so 42
    // becomes " 42" and 12345 stays whole.
    EXPECT_TRUE(oxErrorRegistry::Raise(-2, s_Source, 42, nullptr, "value %d", 5));
    EXPECT_TRUE(oxErrorRegistry::Raise(-2, "a/averyveryverylongname.cpp", 12345, nullptr, "long"));
    EXPECT_EQ("12:34:05     oxThing.cpp( 42) : Trace -> value 5\n"
              "12:34:05 averyveryverylo(12345) : Trace -> long\n",
              ReadFile(DefaultFile()));
    ASSERT_EQ(2u, m_Debug.size());
    // The debugger form has no time and no padding, and puts the message on a second line after
    // one space.
    EXPECT_EQ("/src/game/Some\\Path/oxThing.cpp(42) : Trace ->\n value 5\n", m_Debug[0]);

    // A code registered without a name is labelled by its hexadecimal value.
    m_Registry.Register(0x1F2E, nullptr, &oxErrorRegistry::FileAndDebuggerHandler);
    // The label is lower-case hexadecimal without a prefix: 0x1F2E gives 1f2e.
    oxErrorRegistry::Raise(0x1F2E, s_Source, 7, nullptr, "anonymous");
    EXPECT_NE(std::string::npos, ReadFile(DefaultFile()).find("oxThing.cpp(  7) : 1f2e -> anonymous\n"));
}

TEST_F(ErrorRegistryTest, EachHandlerWritesWhereItShould)
{
    struct Case
    {
        s32 code;
        bool fileLogging;
        size_t lines;
        size_t debugOutputs;
    };
    // Turning file logging off removes the log line alone; the debugger output of the same handler
    // stays.
    const Case cases[] = {
        {-3, true, 1, 0},
        {-3, false, 0, 0}, // file
        {-2, true, 1, 1},
        {-2, false, 0, 1}, // file and debugger
        {0, true, 1, 1},
        {(s32)0x80000024, false, 0, 1}, // file and debugger
        {(s32)0x80000006, true, 1, 1},
        {(s32)0x80000006, false, 0, 1}, // leak (first of the run)
    };
    for (const Case& c : cases)
    {
        // A new registry per case starts the leak count at zero, so both leak rows see the first
        // leak of their run.
        oxErrorRegistry registry;
        registry.RegisterCoreCodes();
        std::vector<std::string> debug;
        registry.SetDebugOutputSink(
            [](void* user, const char* text) { static_cast<std::vector<std::string>*>(user)->push_back(text); },
            &debug);
        registry.SetFileLogging(c.fileLogging);
        oxErrorRegistry::s_SetInstance(&registry);
        std::filesystem::remove(DefaultFile());

        EXPECT_TRUE(oxErrorRegistry::Raise(c.code, s_Source, 3, nullptr, "case"));
        EXPECT_EQ(c.lines, CountLines(ReadFile(DefaultFile()))) << std::hex << c.code << " logging " << c.fileLogging;
        EXPECT_EQ(c.debugOutputs, debug.size()) << std::hex << c.code << " logging " << c.fileLogging;
        // The local registry dies at the end of this pass, so the fixture's one has to be current
        // again before that.
        oxErrorRegistry::s_SetInstance(&m_Registry);
    }
    EXPECT_TRUE(m_Dialogs.titles.empty());
}

TEST_F(ErrorRegistryTest, OnlyTheFirstTenLeaksReachTheDebugger)
{
    // Raises leaks 0 to 10, eleven in all. The file takes all eleven, the debugger stops after
    // ten, and the counter goes on past that limit.
    for (int i = 0; i < 11; ++i)
        oxErrorRegistry::Raise(oxEErrorCode_MEMORY_LEAK, s_Source, i, nullptr, "leak %d", i);
    EXPECT_EQ(11u, CountLines(ReadFile(DefaultFile())));
    EXPECT_EQ(10u, m_Debug.size());
    EXPECT_EQ(11u, m_Registry.GetLeakRecordCount());
    EXPECT_NE(std::string::npos, ReadFile(DefaultFile()).find("Memory leak -> leak 10\n"));
}

TEST_F(ErrorRegistryTest, AssertionDialogAnswersDecideTheSite)
{
    struct Case
    {
        oxEDialogAnswer answer;
        bool keepReporting;
        int breaks;
    };
    // "Cancel" returns false and so silences the site, "No" just goes on, and "Yes" goes on after
    // one break.
    const Case cases[] = {
        {oxEDialogAnswer_CANCEL, false, 0},
        {oxEDialogAnswer_NO, true, 0},
        {oxEDialogAnswer_YES, true, 1},
    };
    for (const Case& c : cases)
    {
        // Clears the recorded dialogs and the break count, so the checks below see this case
        // alone.
        m_Dialogs = DialogScript();
        m_Dialogs.answers = {c.answer};
        EXPECT_EQ(c.keepReporting, oxErrorRegistry::Raise(oxEErrorCode_ASSERT, s_Source, 42, "x > 0", "x is %d", -1));
        ASSERT_EQ(1u, m_Dialogs.titles.size());
        EXPECT_EQ("Assertion failed : x > 0", m_Dialogs.titles[0]);
        EXPECT_EQ("oxThing.cpp(42):\nx is -1\nWould you like to debug ? (Cancel for no more)", m_Dialogs.texts[0]);
        EXPECT_EQ(oxEDialogButtons_YES_NO_CANCEL, m_Dialogs.requests[0].m_eButtons);
        EXPECT_EQ(c.breaks, m_Dialogs.breaks);
    }
    // The line and the debugger output come first, whatever the answer.
    EXPECT_EQ(3u, CountLines(ReadFile(DefaultFile())));
    // Three cases ran, so three outputs; the registry and the log are not reset between them.
    EXPECT_EQ(3u, m_Debug.size());

    // Unattended, the dialog takes "No": the program goes on and the site keeps reporting.
    m_Dialogs = DialogScript();
    EXPECT_TRUE(oxErrorRegistry::Raise(oxEErrorCode_ASSERT, s_Source, 1, "c", "t"));
    EXPECT_EQ(oxEDialogAnswer_NO, m_Dialogs.requests[0].m_eDefaultAnswer);
}

TEST_F(ErrorRegistryTest, SiteMacrosFallSilentAfterCancel)
{
    int reported = 0;
    for (int i = 0; i < 3; ++i)
    {
        m_Dialogs.answers = {oxEDialogAnswer_CANCEL};
        const size_t before = m_Dialogs.titles.size();
        // i < 0 is false in all three passes, so the assertion fails each time. The "Cancel" of
        // pass 0 is remembered at this site, and passes 1 and 2 open no dialog.
        OX_RAISE_ASSERT(i < 0, "loop %d", i);
        reported += m_Dialogs.titles.size() > before;
    }
    EXPECT_EQ(1, reported);

    // QuietHandler answers false, which silences an error site just as "Cancel" silences an
    // assertion: three passes give one call.
    s_QuietCalls = 0;
    m_Registry.Register(0x80000300, "Quiet", &QuietHandler);
    for (int i = 0; i < 3; ++i)
        OX_RAISE_ERROR(0x80000300, "first only");
    EXPECT_EQ(1, s_QuietCalls);
    // The failed assertion above has written here too; without clearing, the count of three would
    // be off.
    m_Debug.clear();
    m_Registry.Register(0x80000301, "Loud", &oxErrorRegistry::FileAndDebuggerHandler);
    for (int i = 0; i < 3; ++i)
        OX_RAISE_ERROR(0x80000301, "every time");
    EXPECT_EQ(3u, m_Debug.size());
}

TEST_F(ErrorRegistryTest, ErrorDialogWithoutConditionCarriesOnUnattended)
{
    // Unknown codes go to the default (dialog) handler under the "Unregistered error" label.
    EXPECT_TRUE(oxErrorRegistry::Raise(-1, s_Source, 9, nullptr, "it %s", "broke"));
    EXPECT_TRUE(oxErrorRegistry::Raise(0x7777, s_Source, 10, nullptr, "odd"));
    ASSERT_EQ(2u, m_Dialogs.titles.size());
    // With a null condition the title is "Error " plus the registered name instead of the
    // assertion text, and the last line of the message changes too.
    EXPECT_EQ("Error Failed", m_Dialogs.titles[0]);
    EXPECT_EQ("oxThing.cpp(9):\nit broke\nPress Retry for Debug", m_Dialogs.texts[0]);
    EXPECT_EQ(oxEDialogIcon_ERROR, m_Dialogs.requests[0].m_eIcon);
    EXPECT_EQ("Error Unregistered error", m_Dialogs.titles[1]);
    EXPECT_EQ(0, m_Dialogs.breaks);
    EXPECT_NE(std::string::npos, ReadFile(DefaultFile()).find("Unregistered error -> odd\n"));
}

TEST_F(ErrorRegistryTest, FileAtOrBelowTheLimitIsKeptAboveIsDeleted)
{
    struct Case
    {
        size_t size;
        bool kept;
    };
    // The limit is 204800 bytes, that is 200 * 1024. A file of exactly that size stays; one byte
    // more deletes it.
    const Case cases[] = {{0, true}, {204799, true}, {204800, true}, {204801, false}, {300000, false}};
    for (const Case& c : cases)
    {
        // The default file, as the core start checks it.
        MakeFile(DefaultFile(), c.size);
        oxErrorRegistry fresh;
        // The check of the default file is pending in a new registry until it is run, here
        // explicitly.
        fresh.CheckDefaultFile();
        EXPECT_FALSE(fresh.IsFileCheckPending());
        EXPECT_EQ(c.kept, std::filesystem::exists(DefaultFile())) << c.size;

        // A file set by name.
        const std::string named = m_Folder + "/dumps/Error.txt";
        MakeFile(named, c.size);
        // Unlike the default file, a named file is checked within SetFile itself. The relative
        // name is resolved against m_Folder.
        fresh.SetFile("dumps/Error.txt");
        EXPECT_EQ(c.kept, std::filesystem::exists(named)) << c.size;
        std::filesystem::remove(named);
    }
}

TEST_F(ErrorRegistryTest, SetFileCreatesTheFolderAndTakesTheLines)
{
    const std::string folder = m_Folder + "/MiniDump/run";
    // With the folder gone beforehand, its existence afterwards proves that SetFile made it. The
    // file itself appears with the first line written.
    std::filesystem::remove_all(m_Folder + "/MiniDump");
    m_Registry.SetFile("MiniDump/run/Error.txt");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(folder + "/Error.txt"));
    EXPECT_EQ("MiniDump/run/Error.txt", m_Registry.GetFileName());

    oxErrorRegistry::Raise(-3, s_Source, 1, nullptr, "to the named file");
    EXPECT_EQ(1u, CountLines(ReadFile(folder + "/Error.txt")));
    EXPECT_FALSE(std::filesystem::exists(DefaultFile()));

    // An empty name goes back to the default file.
    m_Registry.SetFile("");
    EXPECT_EQ("Error.log", m_Registry.GetFileName());
    oxErrorRegistry::Raise(-3, s_Source, 2, nullptr, "back");
    EXPECT_EQ(1u, CountLines(ReadFile(DefaultFile())));
    std::filesystem::remove_all(m_Folder + "/MiniDump");
}

TEST_F(ErrorRegistryTest, RecordTextIsCutAndNullFormatsChangeNothing)
{
    oxErrorRecord record;
    record.Format("%s", std::string(5000, 'a').c_str());
    // Longer text is cut to 1023 characters rather than refused.
    EXPECT_EQ(1023u, std::string(record.m_szText).size());
    record.Format("kept");
    record.Format(nullptr);
    EXPECT_STREQ("kept", record.m_szText);

    // A raise without a registry still reports (debugger output) and lets the site go on.
    oxErrorRegistry::s_SetInstance(nullptr);
    // With no current instance Raise still returns true, so the site stays active. m_Debug remains
    // empty because its sink belongs to m_Registry, which is not consulted.
    EXPECT_TRUE(oxErrorRegistry::Raise(-2, s_Source, 1, nullptr, "nobody listens"));
    EXPECT_TRUE(oxErrorRegistry::DialogHandler(record));
    oxErrorRegistry::s_SetInstance(&m_Registry);
    EXPECT_TRUE(m_Debug.empty());
}
