/*
 * Checks the two ways a command line is read. Parse turns a whole UTF-16 line into a property set,
 * which Collect flattens to path and value pairs for comparison, while GetOption looks one name up
 * in the process command line. They differ on a repeated name: Parse keeps the last value,
 * GetOption returns the first. The process line is global state, so the fixture puts a plain one
 * back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "amaCommandLine.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "tfWin32Control.h"

namespace
{
// Every (path, value) of the set, depth first.
void Collect(mpProperty* node, std::vector<std::pair<std::string, std::string>>& out)
{
    // Children come in order, each one ahead of its own descendants. A child without a variable
    // adds no pair but is still descended into, which is how "Application/ScreenWidth" is reached
    // through "Application".
    for (s32 i = 0; i < node->GetChildCount(); ++i)
    {
        mpProperty* son = node->GetChild(i);
        if (mpBaseVariable* variable = son->GetRawVariable())
        {
            oxString path;
            oxString value;
            son->GetPath(path);
            variable->ToString(value);
            std::string p = path.c_str();
            // Drops one closing slash so that paths compare in their plain form. The empty check
            // comes first because back() on an empty string is undefined.
            if (!p.empty() && p.back() == '/')
                p.pop_back();
            out.emplace_back(p, value.c_str());
        }
        Collect(son, out);
    }
}

class amaCommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override { tfEnsureStringTable(); }
    void TearDown() override
    {
        // Leave a plain process command line behind.
        char program[] = "townforge";
        char* argv[] = {program};
        tfWin32SetCommandLine(1, argv);
    }
    // The arguments are taken by value, which gives writable storage for the char pointers that
    // lasts until the call returns.
    static void SetProcessLine(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        tfWin32SetCommandLine((int)argv.size(), argv.data());
    }
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(amaCommandLineTest, ParseKeepsNameValueArgumentsOnly)
{
    amaCommandLine line;
    line.Parse(u"C:/Games/townforge.exe LogFilename=Debug.cfg Application/ScreenWidth=1024 Flag name= =orphan "
               u"dup=1 A//B=2 dup=2 \"Quoted/Path=a b\" Eq=x=y /Lead=1 Trail/=2");
    std::vector<std::pair<std::string, std::string>> got;
    Collect(line.GetPropertySet()->GetRoot(), got);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"LogFilename", "Debug.cfg"},
        {"Application/ScreenWidth", "1024"},
        {"name", ""},
        {"dup", "2"}, // the later value replaces the earlier
        {"Quoted/Path", "a b"},
        {"Eq", "x=y"}, // cut at the first "="
        {"Lead", "1"},
        {"Trail", "2"},
    };
    // Compares order as well as content: "dup" stands where it first appeared, though its value is
    // the later one.
    EXPECT_EQ(expected, got);
    // "Flag", "=orphan" and "A//B=2" are reported and left out.
    EXPECT_EQ(3u, m_Log.Count(oxLogType_WARNING));
    // Values stay text even when they look like numbers: 1024 is held as a string.
    EXPECT_STREQ("oxString",
                 line.GetPropertySet()->FindByPath("Application/ScreenWidth")->GetRawVariable()->GetTypeName());

    // Parsing again starts from an empty set; the program alone gives none.
    line.Parse(u"townforge.exe");
    EXPECT_FALSE(line.GetPropertySet()->GetRoot()->HasChildren());
    line.Parse(u"townforge.exe Only=1");
    got.clear();
    Collect(line.GetPropertySet()->GetRoot(), got);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Only", "1"}}), got);
}

// Each UTF-16 unit keeps its low 8 bits: U+20AC becomes 0xAC and U+0141 becomes 0x41, "A". A low
// byte of 0, as in U+0100, becomes "?" instead.
TEST_F(amaCommandLineTest, NarrowingKeepsTheLowByte)
{
    struct Case
    {
        const char16_t* m_pArgument;
        bool m_bSplit;
        std::string m_sName;
        std::string m_sValue;
    } cases[] = {
        {u"\u00e9t\u00e9=1", true, "\xe9t\xe9", "1"},
        {u"\u0141ódz=2", true,
         "A\xf3"
         "dz",
         "2"},                             // U+0141 keeps 0x41
        {u"a\u0100b=3", true, "a?b", "3"}, // a low byte of 0 would cut the name
        {u"v=\u20ac", true, "v", "\xac"},
        {u"\u013d", true, "", ""}, // U+013D narrows to "=": an empty name
        {u"plain", false, "plain", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sName);
        oxString name;
        oxString value;
        // The split sees the narrowed text, so U+013D, whose low byte is 0x3D, counts as the "="
        // and leaves both name and value empty.
        const bool split = amaCommandLine::SplitArgument(c.m_pArgument, name, value);
        EXPECT_EQ(c.m_bSplit, split);
        EXPECT_EQ(c.m_sName, name.c_str());
        // Without a split the value is not compared; the name then holds the whole argument.
        if (split)
        {
            EXPECT_EQ(c.m_sValue, value.c_str());
        }
    }
}

// An empty result does not tell a missing option from one with an empty value: "Empty=", "Flag"
// and "Missing" all give "".
TEST_F(amaCommandLineTest, GetOptionReadsTheProcessCommandLine)
{
    SetProcessLine({"townforge", "logfilename=Debug.cfg", "Flag", "Empty=", "Dup=first", "Dup=second", "Spaced=a b"});
    struct Case
    {
        const char* m_pName;
        const char* m_pValue;
    } cases[] = {
        {"LogFilename", "Debug.cfg"}, // names without case
        {"LOGFILENAME", "Debug.cfg"},
        {"Flag", ""}, // no "=": not an option
        {"Empty", ""},
        {"Dup", "first"}, // the first one
        {"Spaced", "a b"},
        {"Missing", ""},
        {"townforge", ""}, // the program is no option
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        EXPECT_STREQ(c.m_pValue, amaCommandLine::GetOption(c.m_pName).c_str());
    }
    // A null name is accepted and gives an empty string.
    EXPECT_STREQ("", amaCommandLine::GetOption(nullptr).c_str());
}
