#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "oxINI.h"
#include "oxPath.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace fs = std::filesystem;

namespace
{
const std::string kIniDir = std::string(TF_TEST_DATA_DIR "/ini");

oxString Fixture(const char* name) { return oxString((kIniDir + "/" + name).c_str()); }

class IniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A per-user folder: a data folder that included files may live in.
        m_Dir = oxUniFileFunc::GetFolderUtf8(1) + "/initests/" + info->name();
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }

    bool HasRecord(s32 type, const std::string& part) const
    {
        for (const tfRecordingLog::Record& r : m_Log.m_Records)
            if (r.m_iType == type && r.m_sText.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::string Value(oxINI& ini, const char* section, const char* key)
    {
        ini.GetString(section, key, nullptr);
        return ini.GetValue().c_str();
    }

    tfRecordingLog m_Log;
    std::string m_Dir;
};
} // namespace

TEST_F(IniTest, ReadsValuesWithCaseInsensitiveNamesQuotesAndDefaults)
{
    oxINI ini;
    ASSERT_TRUE(ini.Init(Fixture("sounds.ini")));
    struct Case
    {
        const char* section;
        const char* key;
        const char* defaultValue;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"Rain", "Name", nullptr, true, "Drizzle"},    // comment and blanks cut
        {"rain", "NAME", nullptr, true, "Drizzle"},    // any letter case
        {"RAIN", "quoted", nullptr, true, "a;b"},      // ';' inside quotes stays
        {"mixed case", "KEY", nullptr, true, "mixed"}, // section written in mixed case
        {"MIXED CASE", "key", nullptr, true, "mixed"},
        {"Rain", "File", nullptr, true, "#ROOT rain.wav"},          // own value: defines not applied
        {"Elsewhere", "File", nullptr, true, "sounds default.wav"}, // from #DEFAULT: applied
        {"Rain", "Fallback", nullptr, true, "sounds ambient"},      // two defines in one value
        {"Rain", "Glued", nullptr, true, "#ValueNotFound"},         // a name runs to the next blank
        {"Rain", "Missing", "fallback", false, "fallback"},
        {"Rain", "Missing", "in #ROOT", false, "in sounds"}, // a default gets its defines too
        {"Nowhere", "Missing", nullptr, false, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.found, ini.GetString(c.section, c.key, c.defaultValue)) << c.section << "/" << c.key;
        EXPECT_STREQ(c.value, ini.GetValue().c_str()) << c.section << "/" << c.key;
    }
    EXPECT_TRUE(ini.FindWithDefault("Elsewhere", "File"));
    EXPECT_STREQ("#ROOT default.wav", ini.GetValue().c_str()); // plain lookup: no defines
    EXPECT_FALSE(ini.FindWithDefault("Rain", "Nothing"));
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(IniTest, TypedGettersReadNumbersColoursAndArrays)
{
    oxINI ini;
    ASSERT_TRUE(ini.Init(Fixture("sounds.ini")));
    EXPECT_FALSE(ini.GetBool("Rain", "Volume", true)); // 2: lowest bit clear
    EXPECT_TRUE(ini.GetBool("Rain", "Loud", false));   // 3
    EXPECT_TRUE(ini.GetBool("Rain", "Missing", true));
    EXPECT_EQ(2, ini.GetS32("Rain", "Volume", 0));
    EXPECT_EQ(-7, ini.GetS32("Rain", "Missing", -7));
    EXPECT_EQ(INT32_MAX, ini.GetS32("Rain", "Big", 0)); // saturates like the 32-bit atol
    EXPECT_FLOAT_EQ(0.5f, ini.GetF32("Rain", "Floats", 9.0f));
    EXPECT_FLOAT_EQ(9.0f, ini.GetF32("Rain", "Missing", 9.0f));

    struct ColorCase
    {
        const char* key;
        u32 expected;
    };
    const ColorCase colors[] = {
        {"Tint", 0xFFFF0000u},        // alpha missing: 255
        {"TintAlpha", 0x280A141Eu},   // A<<24 | R<<16 | G<<8 | B
        {"TintTooMany", 0xFFFFFFFFu}, // more than four values
        {"Missing", 0xFFFFFFFFu},
    };
    for (const ColorCase& c : colors)
        EXPECT_EQ(c.expected, ini.GetColor("Rain", c.key)) << c.key;
    EXPECT_EQ(0x12345678u, ini.GetColor("Rain", "Missing", 0x12345678u));
    EXPECT_EQ(0xFFFF0000u, ini.GetColor("Rain", "Tint", 0x12345678u));

    oxVector<f32> floats;
    EXPECT_EQ(3u, ini.GetF32Array("Rain", "Floats", floats));
    EXPECT_EQ((std::vector<f32>{0.5f, 1.25f, -2.0f}), std::vector<f32>(floats.begin(), floats.end()));
    oxVString words;
    EXPECT_EQ(3u, ini.GetStringArray("Rain", "Words", words));
    ASSERT_EQ(3u, words.size());
    EXPECT_STREQ("three", words[2].c_str());
    oxVector<s32> ints = {42};
    EXPECT_EQ(0u, ini.GetS32Array("Rain", "Missing", ints));
    EXPECT_TRUE(ints.empty()); // cleared even when nothing is found
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(IniTest, GetPV2sNeverReadsPastTheValuesPresent)
{
    oxINI ini;
    ASSERT_TRUE(ini.Init(Fixture("sounds.ini")));
    f32 a = -1, b = -1, c = -1, d = -1;
    EXPECT_TRUE(ini.GetPV2s("Rain", "Quad", a, b, c, d));
    EXPECT_EQ((std::vector<f32>{7, 8, 9, 10}), (std::vector<f32>{a, b, c, d}));
    EXPECT_TRUE(m_Log.m_Records.empty());

    EXPECT_FALSE(ini.GetPV2s("Rain", "Pair", a, b, c, d)); // three values only
    EXPECT_EQ((std::vector<f32>{1, 2, 3, 0}), (std::vector<f32>{a, b, c, d}));
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_TRUE(r);
    EXPECT_EQ("oxINI::GetPV2s () : Invalid number of elements", r->m_sText);
    EXPECT_EQ("u32NbElements >= 4", r->m_sCondition);
}

TEST_F(IniTest, TypeDeclarationsCheckValues)
{
    oxINI ini;
    ASSERT_TRUE(ini.Init(Fixture("sounds.ini")));
    struct Case
    {
        const char* key;
        s32 type;
        bool passes;
    };
    const Case cases[] = {
        {"Level", oxINI::E_TYPE_INT, false},  // 11 above INT 0 10
        {"Ten", oxINI::E_TYPE_INT, true},     // 10 at the maximum
        {"Gain", oxINI::E_TYPE_FLOAT, true},  // 0.5 in FLOAT 0 1
        {"Loud", oxINI::E_TYPE_FLOAT, false}, // "float" in lower case still declares
        {"Mode", oxINI::E_TYPE_ENUM, true},   // fast = Fast ignoring case
        {"Bad", oxINI::E_TYPE_ENUM, false},   {"Script", oxINI::E_TYPE_SCRIPT, true}, // scripts are not checked
        {"Plain", oxINI::E_TYPE_NONE, true},                                          // no declaration
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type, ini.GetTypeCheck("Types", c.key)) << c.key;
        EXPECT_EQ(c.passes, ini.CheckType("Types", c.key)) << c.key;
    }
    EXPECT_TRUE(m_Log.m_Records.empty());

    s32 minimum = -1, maximum = -1;
    ASSERT_EQ(oxINI::E_TYPE_INT, ini.GetTypeCheck("Types", "Ten"));
    EXPECT_TRUE(ini.GetTypeCheckINT(minimum, maximum));
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(10, maximum);

    // "INT 3": the maximum is missing and stays as it was.
    minimum = maximum = -1;
    ASSERT_EQ(oxINI::E_TYPE_INT, ini.GetTypeCheck("Types", "Broken"));
    EXPECT_FALSE(ini.GetTypeCheckINT(minimum, maximum));
    EXPECT_EQ(3, minimum);
    EXPECT_EQ(-1, maximum);
    EXPECT_FALSE(ini.CheckType("Types", "Broken"));
    EXPECT_TRUE(HasRecord(oxLogType_ERROR, "Unreadable type declaration of Broken"));

    oxVString names;
    ASSERT_EQ(oxINI::E_TYPE_ENUM, ini.GetTypeCheck("Types", "Mode"));
    EXPECT_TRUE(ini.GetTypeCheckENUM(names));
    ASSERT_EQ(2u, names.size());
    EXPECT_STREQ("Slow", names[0].c_str());
    EXPECT_EQ(1, ini.GetTypeCheckENUMIndex("FAST", -1));
    EXPECT_EQ(-1, ini.GetTypeCheckENUMIndex("medium", -1));
    EXPECT_FALSE(ini.GetTypeCheckScript(names)); // the fetched declaration is an ENUM
    EXPECT_TRUE(names.empty());
}

TEST_F(IniTest, FileDeclarationsLookForTheFile)
{
    const std::string path = m_Dir + "/files.ini";
    const std::string folder = "\"" + kIniDir + "\" .ini";
    tfWriteBytes(path, "[Files]\n"
                       "Empty =\n"
                       "Empty#TYPE = FILE " +
                           folder +
                           "\n"
                           "Present = sounds\n"
                           "Present#TYPE = FILE " +
                           folder +
                           "\n"
                           "Absent = nothing\n"
                           "Absent#TYPE = FILE " +
                           folder + "\n");
    oxINI ini;
    ASSERT_TRUE(ini.Init(oxString(path.c_str())));
    const std::pair<const char*, bool> cases[] = {{"Empty", true}, {"Present", true}, {"Absent", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, ini.CheckType("Files", c.first)) << c.first;
    oxString dir, extension;
    ASSERT_EQ(oxINI::E_TYPE_FILE, ini.GetTypeCheck("Files", "Present"));
    EXPECT_TRUE(ini.GetTypeCheckFILE(dir, extension));
    EXPECT_EQ(kIniDir, dir.c_str()); // quotes removed
    EXPECT_STREQ(".ini", extension.c_str());
}

TEST_F(IniTest, IncludesStopAtTheFirstMissingNumber)
{
    oxINI ini;
    ASSERT_TRUE(ini.Init(Fixture("child.ini")));
    EXPECT_TRUE(ini.IsHeritage());
    ASSERT_EQ(1u, ini.GetNbIniIncluded()); // FILE0 only: FILE1 is missing, so FILE2 is never read
    oxVString names;
    EXPECT_EQ(1u, ini.GetHeritageFileNames(names, true));
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(kIniDir + "/base.ini", names[0].c_str());

    EXPECT_EQ("from base", Value(ini, "Own", "Inherited"));
    EXPECT_EQ("base value", Value(ini, "shared", "key"));
    EXPECT_EQ("own #BASEROOT", Value(ini, "Own", "Value"));
    EXPECT_FALSE(ini.GetString("Shared", "Other", nullptr));
    EXPECT_TRUE(ini.HasKeyInHeritage("Shared", "Key"));
    EXPECT_TRUE(ini.HasSectionInHeritage("SHARED"));
    EXPECT_FALSE(ini.HasSectionInHeritage("Nowhere"));
    oxString found;
    EXPECT_TRUE(ini.FindInHeritage("Shared", "Key", found));
    EXPECT_STREQ("base value", found.c_str());
    ASSERT_NE(nullptr, ini.GetIni(0));
    EXPECT_TRUE(ini.GetIni(0)->HasDefine());
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(IniTest, IncludePathsCanComeFromACallback)
{
    oxVString asked;
    oxINI ini;
    const bool ok = ini.InitWithCallback(Fixture("child.ini"), [&](const oxString& name, oxString& path) {
        asked.push_back(name);
        path = Fixture(name.c_str());
    });
    ASSERT_TRUE(ok);
    ASSERT_EQ(1u, asked.size());
    EXPECT_STREQ("base.ini", asked[0].c_str());
    EXPECT_EQ("from base", Value(ini, "Own", "Inherited"));
}

TEST_F(IniTest, BadIncludesFailWithAnErrorInsteadOfLoopingOrEscaping)
{
    struct Case
    {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"cycle_a.ini", "Include cycle"},                // a -> b -> A (any letter case)
        {"escape.ini", "lies outside the data folders"}, // ../../etc/hostname
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        oxINI ini;
        EXPECT_FALSE(ini.Init(Fixture(c.file))) << c.file;
        EXPECT_TRUE(HasRecord(oxLogType_ERROR, c.reason)) << c.file;
        EXPECT_TRUE(HasRecord(oxLogType_ERROR, "Initialization failed in heritage when loading file")) << c.file;
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    }
    // The included file itself failed, but its own keys were read.
    oxINI ini;
    ini.Init(Fixture("cycle_a.ini"));
    ASSERT_EQ(1u, ini.GetNbIniIncluded());
    EXPECT_TRUE(ini.GetIni(0)->HasSection("B"));
}

TEST_F(IniTest, DefinesExpandRecursivelyAndStopOnLoops)
{
    oxINI ini;
    ASSERT_TRUE(ini.Init(Fixture("defines.ini")));
    struct Case
    {
        const char* key;
        const char* value;
        const char* error; // expected error text, or null
    };
    const Case cases[] = {
        {"Chain", "< deep >", nullptr},
        {"Missing", "#ValueNotFound end", nullptr},
        {"Self", "again #SELF", "Define #SELF refers to itself"},
        {"Loop", "x #PING y", "Define #PING refers to itself"},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        EXPECT_EQ(c.value, Value(ini, "Elsewhere", c.key)) << c.key; // through #DEFAULT
        EXPECT_EQ(c.error != nullptr, c.error && HasRecord(oxLogType_ERROR, c.error)) << c.key;
    }
    m_Log.Clear();
    EXPECT_EQ("#SELF", Value(ini, "Values", "Self")); // own value untouched
    // 4^6 leaves: the expansion is cut with an error instead of growing without bound.
    const std::string wide = Value(ini, "Elsewhere", "Long");
    EXPECT_TRUE(HasRecord(oxLogType_ERROR, "too many substitutions"));
    EXPECT_LT(wide.size(), (size_t)oxINI::E_MAX_DEFINE_EXPANSION + 1000);
    EXPECT_NE(std::string::npos, wide.find("leaf"));
}

TEST_F(IniTest, NotFoundCallbackSeesMissingKeysAndDefines)
{
    oxINI ini;
    ASSERT_TRUE(ini.Init(Fixture("defines.ini")));
    std::vector<std::pair<std::string, std::string>> missing;
    ini.SetNotFoundCallback([&](oxINI* from, const char* section, const char* key) {
        EXPECT_EQ(&ini, from);
        missing.emplace_back(section, key);
    });
    ini.GetString("Values", "Nothing", nullptr);
    ini.GetString("Elsewhere", "Missing", nullptr);
    const std::vector<std::pair<std::string, std::string>> expected = {{"Values", "Nothing"}, {"#DEFINE", "NOPE"}};
    EXPECT_EQ(expected, missing);
}

TEST_F(IniTest, MalformedLinesAreReportedAndReadingGoesOn)
{
    oxINI ini;
    ASSERT_TRUE(ini.Init(Fixture("malformed.ini"), true));
    struct Expected
    {
        s32 type;
        const char* text;
    };
    const Expected reports[] = {
        {oxLogType_ASSERT, "Pas de section sélectionnée line 1"},
        {oxLogType_ASSERT, "'=' NOT FOUND in string, for line <NoEqualSign>"},
        {oxLogType_ASSERT, "Symbol ']' NOT found on line 5"},
        {oxLogType_ERROR, "Section [GOOD] already exist"},
        {oxLogType_ASSERT, "Key 'A' already exist"},
        {oxLogType_ASSERT, "oxINISection::RegisterString () : Invalid value"}, // kept under the empty key
    };
    for (const Expected& e : reports)
        EXPECT_TRUE(HasRecord(e.type, e.text)) << e.text;
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD)); // nothing ends the process
    // Keys under the repeated header join the section of that name.
    EXPECT_EQ("4", Value(ini, "Good", "A"));
    EXPECT_EQ("3", Value(ini, "Good", "C"));
    EXPECT_FALSE(ini.GetString("Good", "B", nullptr)); // under the broken header: dropped
    EXPECT_EQ("5", Value(ini, "Other", "D"));
    EXPECT_EQ("no key", Value(ini, "Other", ""));
    EXPECT_EQ(2u, ini.GetNbSections());
}

TEST_F(IniTest, SectionListKeepsFileOrder)
{
    oxINI ini;
    ASSERT_TRUE(ini.Init(Fixture("sounds.ini"), true));
    EXPECT_EQ(5u, ini.GetNbSections()); // special sections count
    const char* expected[] = {"RAIN", "MIXED CASE", "TYPES", "#DEFAULT", "#DEFINE"};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_STREQ(expected[i], ini.GetSectionsName(i).c_str());
    EXPECT_EQ(2, ini.GetSectionIndex("types"));
    EXPECT_EQ(-1, ini.GetSectionIndex("absent"));
    EXPECT_TRUE(ini.IsSpecialSection("#default"));
    EXPECT_FALSE(ini.IsSpecialSection("Rain"));
    EXPECT_TRUE(ini.HasDefault());
    EXPECT_TRUE(ini.HasDefine());
    EXPECT_FALSE(ini.IsHeritage());
    EXPECT_TRUE(m_Log.m_Records.empty());

    EXPECT_STREQ("", ini.GetSectionsName(5).c_str());
    EXPECT_TRUE(
        HasRecord(oxLogType_ASSERT, "_u32SectionPositionInFile (5) is higher than number of sections in file (5)"));

    oxINI unkept;
    ASSERT_TRUE(unkept.Init(Fixture("sounds.ini"), false));
    m_Log.Clear();
    EXPECT_STREQ("", unkept.GetSectionsName(0).c_str());
    EXPECT_TRUE(HasRecord(oxLogType_ASSERT, "must have param 2 set to true"));
}

TEST_F(IniTest, MisuseIsReportedWithTheCallersName)
{
    oxINI ini;
    struct Case
    {
        const char* name;
        bool (*call)(oxINI&);
    };
    const Case cases[] = {
        {"oxINI::GetString", [](oxINI& i) { return i.GetString("A", "B", "d"); }},
        {"oxINI::GetS32", [](oxINI& i) { return i.GetS32("A", "B", 5) == 5; }},
        {"oxINI::GetBool", [](oxINI& i) { return i.GetBool("A", "B", true); }},
        {"oxINI::GetColor", [](oxINI& i) { return i.GetColor("A", "B") == 0xFFFFFFFFu; }},
        {"oxINI::GetTypeCheckENUM",
         [](oxINI& i) { // the FILE parser names ENUM
             oxString a, b;
             return !i.GetTypeCheckFILE(a, b);
         }},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        c.call(ini);
        const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(std::string(c.name) + " () : Object NOT correctly initialized", r->m_sText);
        EXPECT_EQ("IsInitialized ()", r->m_sCondition);
    }
    EXPECT_EQ(5, ini.GetS32("A", "B", 5)); // the default after the report

    m_Log.Clear();
    EXPECT_FALSE(ini.Init(oxString("")));
    EXPECT_TRUE(HasRecord(oxLogType_ASSERT, "oxINI::Init () : Empty filename"));
    EXPECT_FALSE(ini.Init(Fixture("absent.ini")));
    EXPECT_FALSE(ini.IsInitialized());

    ASSERT_TRUE(ini.Init(Fixture("sounds.ini")));
    m_Log.Clear();
    EXPECT_EQ(nullptr, ini.Find(std::string(300, 'S').c_str()));
    EXPECT_TRUE(HasRecord(oxLogType_ASSERT, "Section name too long in internal buffer"));
    EXPECT_EQ(nullptr, ini.GetIni(0));
    EXPECT_TRUE(HasRecord(oxLogType_ASSERT, "oxINI::GetIni () : Offset overflow"));
    EXPECT_EQ(nullptr, ini.GetIni(-1));
    EXPECT_TRUE(HasRecord(oxLogType_ASSERT, "oxINI::GetIni () : Offset underflow"));
}

TEST_F(IniTest, ScrambledFilesReadAsPlainOnes)
{
    const std::string scrambled = m_Dir + "/scrambled.ini";
    const std::string plain = m_Dir + "/plain.ini";
    ASSERT_TRUE(oxINI::WriteScrambledCopy(Fixture("sounds.ini"), oxString(scrambled.c_str())));
    const std::string bytes = tfReadBytes(scrambled);
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(0, (u8)bytes[0] & 0x80);

    oxINI ini;
    ASSERT_TRUE(ini.Init(oxString(scrambled.c_str())));
    EXPECT_EQ("Drizzle", Value(ini, "Rain", "Name"));
    EXPECT_EQ("a;b", Value(ini, "Rain", "Quoted"));

    ASSERT_TRUE(oxINI::WriteUnscrambledCopy(oxString(scrambled.c_str()), oxString(plain.c_str())));
    EXPECT_EQ(tfReadBytes(kIniDir + "/sounds.ini"), tfReadBytes(plain));
    EXPECT_FALSE(oxINI::WriteUnscrambledCopy(oxString(""), oxString(plain.c_str())));
}

TEST_F(IniTest, WindowsLineEndsAndEditorMarksReadLikeTheRest)
{
    const std::string path = m_Dir + "/crlf.ini";
    tfWriteBytes(path, "\xEF\xBB\xBF[Crlf]\r\nKey = value\r\nQuoted = \"q\" \r\n");
    oxINI ini;
    ASSERT_TRUE(ini.Init(oxString(path.c_str())));
    EXPECT_EQ("value", Value(ini, "Crlf", "Key"));
    EXPECT_EQ("q", Value(ini, "Crlf", "Quoted"));
}
