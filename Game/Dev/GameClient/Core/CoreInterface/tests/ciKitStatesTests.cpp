/*
 * Checks the helpers that stand between the movie kit and the game: the two-text form of a
 * recorded click, the in-memory file, the resolving and opening of file references, the text
 * translator and the log. The opener tests share a fixture that catches message boxes through
 * cglLinks, and the translator tests share one that makes a fresh Lua state each time, so LocVar
 * does not carry over from test to test. Kit objects made here are given back with Release, not
 * with delete.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "cglLinks.h"
#include "ciKitStates.h"
#include "ciMouseClickText.h"
#include "ciScaleformManager.h"
#include "ciTestDoubles.h"
#include "cloLocalizationManager.h"
#include "oxStreamBin.h"
#include "tfGFxControl.h"

// These Lua headers carry no C++ linkage guard of their own, so without this block the calls would
// be looked up under C++ names and fail to link.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
// A pair reads as a release only when both numbers are at least 100000, which is then taken off
// each: "100640" and "100480" give a release at 640, 480. With "100640" and "480" only one number
// reaches the mark, so it stays a press at 100640, 480.
TEST(CiMouseClickText, TextsGivePressesAndReleases)
{
    struct Row
    {
        const char* a1;
        const char* a2;
        bool pressed;
        s32 x;
        s32 y;
    };
    // Numbers are read leniently: leading spaces and a sign are accepted, reading stops at the
    // first other character ("+7px" is 7), and a text without digits counts as 0. The limit itself
    // is included, so a release at 0, 0 is "100000", "100000".
    const Row rows[] = {
        {"640", "480", true, 640, 480},
        {"100640", "100480", false, 640, 480},
        {"100640", "480", true, 100640, 480},
        {"abc", "12", true, 0, 12},
        {"  -5", "+7px", true, -5, 7},
        {"100000", "100000", false, 0, 0},
        {"99999", "100000", true, 99999, 100000},
        // Beyond the 32-bit range the numbers stop at its ends.
        {"99999999999", "1", true, INT_MAX, 1},
        {"-99999999999", "1", true, INT_MIN, 1},
        {"99999999999", "99999999999", false, INT_MAX - 100000, INT_MAX - 100000},
    };
    for (const Row& row : rows)
    {
        ciMouseClickText click;
        ASSERT_TRUE(click.Parse(row.a1, row.a2)) << row.a1;
        EXPECT_EQ(click.m_bPressed, row.pressed) << row.a1 << " " << row.a2;
        EXPECT_EQ(click.m_iX, row.x) << row.a1;
        EXPECT_EQ(click.m_iY, row.y) << row.a2;
    }
    // A null text is what makes Parse fail; unreadable digits, as in the "abc" row, do not.
    ciMouseClickText click;
    EXPECT_FALSE(click.Parse(nullptr, "1"));
    EXPECT_FALSE(click.Parse("1", nullptr));
}

TEST(CiMouseClickText, FormatOffsetsReleasesWithoutOverflow)
{
    std::string a1, a2;
    ciMouseClickText::s_Format(true, 640, 480, a1, a2);
    EXPECT_EQ(a1 + "," + a2, "640,480");
    ciMouseClickText::s_Format(false, 640, 480, a1, a2);
    EXPECT_EQ(a1 + "," + a2, "100640,100480");
    // INT_MAX + 100000 is 2147583647, more than an s32 holds, so the sum has to be formed in a
    // wider type before it is written out.
    ciMouseClickText::s_Format(false, INT_MAX, -3, a1, a2);
    EXPECT_EQ(a1 + "," + a2, "2147583647,99997");
    // What a release writes reads back as that release.
    ciMouseClickText back;
    ciMouseClickText::s_Format(false, 12, 34, a1, a2);
    ASSERT_TRUE(back.Parse(a1.c_str(), a2.c_str()));
    EXPECT_FALSE(back.m_bPressed);
    EXPECT_EQ(back.m_iX, 12);
    EXPECT_EQ(back.m_iY, 34);
}

// The file holds the ten digits "0123456789", so each count and position below can be checked
// against the text read.
TEST(CiMemoryFile, ReadsSkipsAndSeeksStayInsideTheBuffer)
{
    tfEnsureStringTable();
    oxStreamBin* stream = OX_NEW(1) oxStreamBin();
    ASSERT_TRUE(stream->LoadFile(oxString(ciTestData("ten.bin").c_str())));
    ciMemoryFile* file = new ciMemoryFile(oxString("ten.bin"), stream);
    EXPECT_EQ(file->GetLength(), 10);
    char buffer[16] = {};
    EXPECT_EQ(file->Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file->SkipBytes(3), 3);
    // Four bytes read and three skipped leave three, so the request for 16 below returns 3 and not
    // the size asked for. At the end, reads and skips return 0, as does a negative count.
    EXPECT_EQ(file->BytesAvailable(), 3);
    EXPECT_EQ(file->Read(buffer, 16), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file->Read(buffer, 16), 0);
    EXPECT_EQ(file->SkipBytes(5), 0);
    EXPECT_EQ(file->Read(buffer, -1), 0);
    struct Row
    {
        int start;
        int offset;
        int origin;
        int expected;
    };
    // Results are held between 0 and the length of 10. Seek_End counts backwards: an offset of 3
    // gives 10 - 3 = 7, 30 stops at 0, and -4 stops at 10. Seek_Cur with -9 from 5 would be -4 and
    // stops at 0.
    const Row rows[] = {
        {0, 4, GFxFile::Seek_Set, 4},   {0, 40, GFxFile::Seek_Set, 10}, {5, -9, GFxFile::Seek_Cur, 0},
        {5, 2, GFxFile::Seek_Cur, 7},   {5, 3, GFxFile::Seek_End, 7},   {5, 30, GFxFile::Seek_End, 0},
        {5, -4, GFxFile::Seek_End, 10}, {0, -1, GFxFile::Seek_Set, 0},
    };
    for (const Row& row : rows)
    {
        // The absolute seek puts the file at the row's start, so that rows relative to the current
        // position do not depend on the row before.
        file->Seek(row.start, GFxFile::Seek_Set);
        EXPECT_EQ(file->Seek(row.offset, row.origin), row.expected) << row.offset << " " << row.origin;
        EXPECT_EQ(file->Tell(), row.expected);
    }
    file->Release();
}

// Collects the texts of message boxes. The entry in cglLinks is a plain function pointer and
// cannot carry the fixture along, so the list is a function-local static, which SetUp has to empty
// for each test.
struct CiOpenerFixture : ::testing::Test
{
    ciTestSettings m_oSettings;
    tfStringTableLog m_oLog;
    static std::vector<std::string>& Boxes()
    {
        static std::vector<std::string> s_vBoxes;
        return s_vBoxes;
    }
    static void Box(const char* text) { Boxes().push_back(text); }
    void SetUp() override
    {
        Boxes().clear();
        cglLinks::s_Get().m_pfnMessageBox = &Box;
    }
    void TearDown() override { cglLinks::s_Get().m_pfnMessageBox = nullptr; }
};

// An absolute reference is cut down to its part from the data/interface or live folder, found
// without regard to case; backslashes become slashes, and the file name keeps its case (A.DDS). A
// .png reference becomes .tga. Resolving alone refuses nothing here: /etc/passwd comes back as it
// is, and the refusal happens in OpenGameFile.
TEST_F(CiOpenerFixture, ReferencesResolveToTheGameFolders)
{
    struct Row
    {
        std::string reference;
        std::string expected;
    };
    const std::string data = ciTestDataDir();
    const Row rows[] = {
        {"D:/Games/data/interface/icons/a.dds", "data/interface/icons/a.dds"},
        {"D:\\Games\\Data\\Interface\\icons\\A.DDS", "data/interface/icons/A.DDS"},
        {"/home/ann/.local/state/Townforge/data/x/live/menu/m.gfx", "live/menu/m.gfx"},
        {"/opt/live/m.gfx", "live/m.gfx"},
        {"icons/c.dds", "icons/c.dds"},
        {"movies/main.swf", "movies/main.swf"},
        {"/etc/passwd", "/etc/passwd"},
        {data + "/icons/b.png", data + "/icons/b.tga"},
        {data + "/icons/B.TGA", data + "/icons/B.tga"},
        {"nothere/b.png", "Data/Interface/Texture/b.tga"},
    };
    for (const Row& row : rows)
    {
        oxString path;
        ASSERT_TRUE(ciFileOpener::ResolveFile(oxString(row.reference.c_str()), path)) << row.reference;
        EXPECT_EQ(std::string(path.c_str()), row.expected) << row.reference;
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CiOpenerFixture, TheImageCheckRefusesPngAndTga)
{
    // Asking with true as the default puts the setting in place, so this has to come before the
    // opener looks it up.
    m_oSettings.Get().GetBoolOrAdd("Interface/ScaleformImagesCheck", true);
    oxString path;
    EXPECT_FALSE(ciFileOpener::ResolveFile(oxString("icons/b.png"), path));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "[SCALEFORM] Bad image format : icons/b.png. Please use dds image.");
    ciFileOpener opener;
    // OpenFile goes through the same check: it returns null and adds a second box.
    EXPECT_EQ(opener.OpenFile("icons/b.tga"), nullptr);
    EXPECT_EQ(Boxes().size(), 2u);
}

// A refused or missing path still gives a file, namely the warning texture, so the caller has no
// null to handle. The row that climbs out with ".." begins inside the test data folder, which
// shows that comparing the start of the path is not enough.
TEST_F(CiOpenerFixture, OnlyFilesInsideTheGameFoldersOpen)
{
    struct Row
    {
        std::string path;
        bool own; // the file itself, else the warning texture
    };
    const Row rows[] = {
        {ciTestData("ten.bin"), true}, {ciTestData("missing.bin"), false},
        {"../etc/passwd", false},      {ciTestData("../../../../../../../../../etc/passwd"), false},
        {"/etc/passwd", false},        {"C:/Windows/win.ini", false},
    };
    for (const Row& row : rows)
    {
        GFxFile* file = ciFileOpener::OpenGameFile(oxString(row.path.c_str()));
        ASSERT_NE(file, nullptr) << row.path;
        if (row.own)
            EXPECT_EQ(file->GetLength(), 10) << row.path;
        else
            EXPECT_EQ(std::string(file->GetFilePath()), ciFileOpener::s_szWarningTexture) << row.path;
        file->Release();
    }
}

// Sets LC_ALL for one test.
class CiLocaleScope
{
public:
    explicit CiLocaleScope(const char* value)
    {
        // The old value is copied because setenv may invalidate the pointer getenv returned.
        // m_bHad keeps "not set" apart from "set to nothing", so the destructor can restore
        // either.
        const char* old = std::getenv("LC_ALL");
        m_bHad = old != nullptr;
        m_sOld = old ? old : "";
        setenv("LC_ALL", value, 1);
    }
    ~CiLocaleScope()
    {
        if (m_bHad)
            setenv("LC_ALL", m_sOld.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    bool m_bHad;
    std::string m_sOld;
};

// The translator keeps the Lua state it was given, so TearDown releases it before closing that
// state.
struct CiTranslatorFixture : ::testing::Test
{
    ciTestSettings m_oSettings;
    tfStringTableLog m_oLog;
    lua_State* L = nullptr;
    ciTranslator* m_pTranslator = nullptr;
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        m_pTranslator = new ciTranslator();
        m_pTranslator->SetLuaState(L);
    }
    void TearDown() override
    {
        m_pTranslator->Release();
        lua_close(L);
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), 0) << chunk; }
    // Gives the input back when the translator reports no change. The placeholder shows up in a
    // failure if a change is reported but no result was written.
    std::u16string Translate(const std::u16string& text, bool* changed = nullptr)
    {
        std::u16string result = u"<unchanged>";
        const bool c = m_pTranslator->Translate(text, result);
        if (changed)
            *changed = c;
        return c ? result : text;
    }
};

// A name ends at the first character that cannot belong to it, including the next @. Only string
// values are inserted: N = 3 is a number and leaves nothing, just like an unknown or empty name.
// Lua strings are read as UTF-8, so the bytes 195 188 become one character.
TEST_F(CiTranslatorFixture, MarkersTakeTheirValuesFromLocVar)
{
    Run("LocVar = { PLAYER = 'Ann', CITY = 'Br\\195\\188ck', N = 3 }");
    struct Row
    {
        std::u16string text;
        std::u16string expected;
    };
    const Row rows[] = {
        {u"Hello @PLAYER!", u"Hello Ann!"},
        {u"Hello @NOBODY!", u"Hello !"},
        {u"@CITY", u"Br\u00fcck"},
        {u"@N items", u" items"},
        {u"a@ b", u"a b"},
        {u"@PLAYER@PLAYER", u"AnnAnn"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Translate(row.text), row.expected);
    bool changed = true;
    EXPECT_EQ(Translate(u"Plain text", &changed), u"Plain text");
    EXPECT_FALSE(changed);
}

TEST_F(CiTranslatorFixture, LocVarIsReadWithoutMetamethodsOrErrors)
{
    // No table at all, then a table whose lookups would run code.
    EXPECT_EQ(Translate(u"Hello @PLAYER!"), u"Hello !");
    // An ordinary lookup would call __index and raise an error; hits staying at 0 proves that the
    // table is read raw.
    Run("hits = 0 LocVar = setmetatable({}, { __index = function() hits = hits + 1 error('boom') end })");
    EXPECT_EQ(Translate(u"Hello @PLAYER!"), u"Hello !");
    lua_getglobal(L, "hits");
    EXPECT_EQ(lua_tonumber(L, -1), 0);
    lua_pop(L, 1);
    Run("LocVar = 'not a table'");
    EXPECT_EQ(Translate(u"@PLAYER"), u"");
    // The translator must leave the Lua stack as it found it, on the failing paths too.
    EXPECT_EQ(lua_gettop(L), 0);
}

// A name is cut to 255 characters for the lookup, but all 300 are consumed, so only "!" follows
// the value. A result is cut to 2047 characters, which here drops " tail" as well.
TEST_F(CiTranslatorFixture, LongNamesAndResultsAreCut)
{
    const std::string name(300, 'N');
    Run(("LocVar = { ['" + name.substr(0, 255) + "'] = 'short', LONG = string.rep('x', 3000) }").c_str());
    std::u16string text = u"@" + std::u16string(300, u'N') + u"!";
    EXPECT_EQ(Translate(text), u"short!");
    EXPECT_EQ(Translate(u"@LONG tail"), std::u16string(2047, u'x'));
}

TEST_F(CiTranslatorFixture, KeysComeFromTheLocalisationTables)
{
    CiLocaleScope locale("fr_FR.UTF-8");
    // The folder is static and read by Init, so it is set first and put back at the end for later
    // tests.
    cloLocalizationManager::s_SetTableFolder("Game/Dev/GameClient/Core/CoreLocalization/tests/data/localization");
    cloLocalizationManager loc;
    ASSERT_TRUE(loc.Init());
    Run("LocVar = { PLAYER = 'Ann' }");
    bool changed = false;
    EXPECT_EQ(Translate(u"&Menu_Ok", &changed), u"D'accord");
    EXPECT_TRUE(changed);
    EXPECT_EQ(Translate(u"&menu_ok"), u"D'accord");
    EXPECT_EQ(Translate(u"&Unknown_Key", &changed), u"&Unknown_Key");
    EXPECT_FALSE(changed);
    EXPECT_EQ(Translate(u"&", &changed), u"&");
    EXPECT_FALSE(changed);
    // The marker pass works on the text as given.
    EXPECT_EQ(Translate(u"&Menu_Ok@PLAYER"), u"&Menu_OkAnn");
    loc.Exit();
    cloLocalizationManager::s_SetTableFolder("data/localization");
}

// The name given to the log comes before each message, and script messages get the word "Script"
// in between.
TEST(CiKitLog, MessagesAreFormattedAndDropped)
{
    ciKitLog* log = new ciKitLog("Movie MAIN");
    log->LogMessageVarg(GFxLog::Log_Message, "loaded");
    EXPECT_EQ(log->GetLastMessage(), "Movie MAIN : loaded");
    log->LogMessageVarg(GFxLog::Log_Script, "trace");
    EXPECT_EQ(log->GetLastMessage(), "Movie MAIN : Script trace");
    log->Release();
}
} // namespace
