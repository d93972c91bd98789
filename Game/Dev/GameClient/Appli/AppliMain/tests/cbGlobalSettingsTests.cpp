/*
 * Loads small settings files into a tree of typed values, lays command line arguments over it and
 * reads it back by path through the typed getters. The fixture makes the one settings instance
 * before a test and destroys it afterwards, comparing live block counts so that a leak fails the
 * test that caused it. Tests judge a call by its result, by the text and type left in the tree and
 * by the kinds of log records it made. Failed reads must leave the caller's variable alone, so
 * variables are preset before such calls. The economy factor at the end needs no settings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "amaCommandLine.h"
#include "cbGlobalSettings.h"
#include "TestSupport/tfStringTable.h"
#include "cglLinks.h"
#include "cglSettingsReader.h"
#include "mmPnt.h"
#include "mpBaseVariable.h"
#include "mpColor.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "TestSupport/tfTestSupport.h"

// Values count up from 0, so HIGH is 2. The tests below expect the text form without the prefix:
// cbETestQuality_MEDIUM is stored as "MEDIUM".
OX_ENUM(cbETestQuality, cbETestQuality_LOW = 0, cbETestQuality_MEDIUM, cbETestQuality_HIGH)

namespace
{
// The settings file of most tests: typed values as the property files write them.
const char* const kSettingsFile = R"(<?xml version="1.0" encoding="windows-1252"?>
<Application>
	<ScreenWidth Type="s32">800</ScreenWidth>
	<Win32FullScreen Type="oxBool">1</Win32FullScreen>
</Application>
<Timer>
	<LimitDeltaCPUTime Type="f32">5</LimitDeltaCPUTime>
</Timer>
<Values>
	<Float27 Type="f32">2.7</Float27>
	<FloatNeg Type="f32">-1.5</FloatNeg>
	<AllBits Type="u32">4294967295</AllBits>
	<Text>abc</Text>
	<Flag Type="oxBool">1</Flag>
</Values>
)";

std::string WriteFile(const char* name, const char* text)
{
    const std::string path = std::string(tfTestTempRoot()) + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so the caller can load it at once. Binary mode keeps the line ends as written, and a
    // file of the same name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string Text(cbGlobalSettings& settings, const char* path)
{
    oxString text;
    // EXPECT rather than ASSERT: ASSERT returns without a value and does not compile in a function
    // that returns a string. A failed read is reported with its path and the test goes on.
    EXPECT_TRUE(settings.GetString(path, text)) << path;
    return text.c_str();
}

const char* TypeName(cbGlobalSettings& settings, const char* path)
{
    // Looks at the tree itself, past the converting getters. A missing node and a node without a
    // value both give "", so a comparison with a type name fails instead of reading through null.
    mpProperty* node = settings.GetSettings().FindByPath(path);
    return node && node->GetRawVariable() ? node->GetRawVariable()->GetTypeName() : "";
}

// Reads path through get into a value preset to start; a failed read must leave it alone.
// got: the value read, or sentinel when nothing was found.
template <class T>
bool ReadAs(cbGlobalSettings& settings, bool (cbGlobalSettings::*get)(const char*, T&), const char* path, T start,
            f64 sentinel, f64& got)
{
    T v = start;
    const bool found = (settings.*get)(path, v);
    // Bites only when the read failed; after a successful read any value passes here and the
    // caller compares got.
    EXPECT_TRUE(found || v == start) << "a failed read changed the value";
    // f64 holds every u32, s32 and f32 exactly, so one result type serves all the getters and the
    // callers can compare with equality.
    got = found ? (f64)v : sentinel;
    return found;
}

// Settings with the property types registered, as after the core's start-up.
class cbGlobalSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // Another user in the same process may already have made the manager. Only one made here
        // is destroyed in TearDown.
        m_bOwnManager = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        // The baselines are taken after the types are registered and before the settings exist.
        // Taken earlier, the blocks of the registration would look like leaks of the settings.
        m_uPropertyBlocks = LiveBlocks(E_MP_ALLOCATOR);
        m_uAppliBlocks = LiveBlocks(1);
        ASSERT_TRUE(cbGlobalSettings::Create());
    }
    void TearDown() override
    {
        // Harmless when a test has already destroyed the instance. It must come before the counts,
        // which are compared while the manager is still alive, as it was when the baselines were
        // taken.
        cbGlobalSettings::Destroy();
        // Everything the settings and the command lines made has gone back.
        EXPECT_EQ(m_uPropertyBlocks, LiveBlocks(E_MP_ALLOCATOR));
        EXPECT_EQ(m_uAppliBlocks, LiveBlocks(1));
        if (m_bOwnManager)
            mpPropertyManager::Destroy();
    }

    // Valid only while an instance exists: after Destroy the pointer is null, so tests that
    // destroy the settings must not call this until they create them again.
    cbGlobalSettings& Settings() { return *cbGlobalSettings::s_GetInstance(); }
    void LoadDefaultFile()
    {
        // A failed ASSERT leaves only this helper; the calling test carries on. The flag true asks
        // for a load.
        ASSERT_TRUE(Settings().SerializeFile(WriteFile("GlobalSettings.cfg", kSettingsFile).c_str(), true));
    }
    // Builds the command line the way the application does and applies it.
    void Apply(const char16_t* line)
    {
        // The parsed line and its property set die when this function returns, while the tests
        // read the values afterwards, so the settings must not lean on the set.
        amaCommandLine commandLine;
        commandLine.Parse(line);
        Settings().ApplyCommandLine(commandLine.GetPropertySet());
    }

    static u32 LiveBlocks(u32 allocator) { return oxMem::s_GetInstance()->GetAllocatorLiveBlocks(allocator); }

    // As a member it is built before SetUp and outlives TearDown. Tests that count records either
    // clear it just before the step they watch or rely on nothing of that kind having been logged
    // since the start.
    tfRecordingLog m_Log;
    bool m_bOwnManager = false;
    u32 m_uPropertyBlocks = 0;
    u32 m_uAppliBlocks = 0;
};
} // namespace

TEST_F(cbGlobalSettingsTest, LifeCycle)
{
    cbGlobalSettings* first = cbGlobalSettings::s_GetInstance();
    // A second Create is refused and the first instance stays in place.
    EXPECT_FALSE(cbGlobalSettings::Create());
    EXPECT_EQ(first, cbGlobalSettings::s_GetInstance());

    cbGlobalSettings::Destroy();
    cbGlobalSettings::Destroy(); // nothing to do
    // Drops earlier records, so the single record counted below belongs to the lookup without an
    // instance. That lookup returns null and logs an assert, and the run continues.
    m_Log.Clear();
    EXPECT_EQ(nullptr, cbGlobalSettings::s_GetInstance());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "NULL pointer!", "ms_pInstance"));
    ASSERT_EQ(1u, m_Log.m_Records.size());
    EXPECT_EQ("UNKNOWN", m_Log.m_Records[0].m_sModule);
    // Create works again after a Destroy. TearDown destroys this second instance, so the block
    // counts cover both lives.
    EXPECT_TRUE(cbGlobalSettings::Create());
}

TEST_F(cbGlobalSettingsTest, GettersConvertOrKeepTheCallersValue)
{
    LoadDefaultFile();
    enum Kind
    {
        INT,
        INT_SIGNED,
        FLOAT,
        BOOL
    };
    // Fractions are cut toward zero: 2.7 gives 2 and -1.5 gives -1. 4294967295 has all 32 bits
    // set, which reads as -1 when signed. The float row expects 2.7f and not 2.7, because the f32
    // widened to f64 differs from the f64 literal.
    struct Case
    {
        const char* m_pPath;
        Kind m_eKind;
        bool m_bFound;
        f64 m_fValue; // expected when found
    } cases[] = {
        {"Values/Float27", INT, true, 2},
        {"Values/Float27", INT_SIGNED, true, 2},
        {"Values/FloatNeg", INT_SIGNED, true, -1},
        {"Values/AllBits", INT_SIGNED, true, -1}, // the 32 bits as they are
        {"values/FLOAT27", FLOAT, true, 2.7f},    // names without case
        {"Timer/LimitDeltaCPUTime", FLOAT, true, 5},
        {"Application/ScreenWidth", INT, true, 800},
        {"Application/Win32FullScreen", BOOL, true, 1},
        {"Values/Flag", BOOL, true, 1},
        {"Values/Text", FLOAT, false, 0}, // text that is no number
        {"Values/Text", INT, false, 0},
        {"Values/Text", BOOL, false, 0},
        {"Values", INT, false, 0}, // a node without a value
        {"Missing/Path", FLOAT, false, 0},
        {"Values//Float27", FLOAT, false, 0}, // not a path
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pPath) + " kind " + std::to_string(c.m_eKind));
        // No row expects 12345, so a getter that reports success without writing shows up as a
        // wrong value, except for bool, which starts at false and is expected to become 1.
        const s32 sentinel = 12345;
        f64 got = 0;
        bool found = false;
        cbGlobalSettings& settings = Settings();
        switch (c.m_eKind)
        {
        case INT:
            // The type is spelled out because the sentinel is an s32: deduction would find u32
            // from the getter and s32 from the start value, and fail.
            found = ReadAs<u32>(settings, &cbGlobalSettings::GetInt, c.m_pPath, sentinel, sentinel, got);
            break;
        case INT_SIGNED:
            found = ReadAs<s32>(settings, &cbGlobalSettings::GetIntSigned, c.m_pPath, sentinel, sentinel, got);
            break;
        case FLOAT:
            found = ReadAs<f32>(settings, &cbGlobalSettings::GetFloat, c.m_pPath, sentinel, sentinel, got);
            break;
        case BOOL:
            found = ReadAs<bool>(settings, &cbGlobalSettings::GetBool, c.m_pPath, false, sentinel, got);
            break;
        }
        EXPECT_EQ(c.m_bFound, found);
        EXPECT_EQ(c.m_bFound ? c.m_fValue : (f64)sentinel, got);
    }
    EXPECT_EQ("abc", Text(Settings(), "Values/Text"));
}

TEST_F(cbGlobalSettingsTest, UInt8KeepsTheCallersValueOutOfRange)
{
    LoadDefaultFile();
    // Three outcomes: a value that fits is converted (2.7 to 2); a number above 255 is refused
    // with one error; text or a missing path is refused without an error. Both refusals keep the
    // caller's 7.
    struct Case
    {
        const char* m_pPath;
        bool m_bFound;
        u8 m_uValue;
        bool m_bError;
    } cases[] = {
        {"Values/Float27", true, 2, false}, {"Application/ScreenWidth", false, 7, true}, // 800 does not fit
        {"Values/AllBits", false, 7, true}, {"Values/Text", false, 7, false},
        {"Missing/Path", false, 7, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pPath);
        m_Log.Clear();
        u8 value = 7;
        EXPECT_EQ(c.m_bFound, Settings().GetUInt8(c.m_pPath, value));
        EXPECT_EQ(c.m_uValue, value);
        EXPECT_EQ(c.m_bError ? 1u : 0u, m_Log.CountIf([](const auto& r) { return r.m_iType == oxLogType_ERROR; }));
    }
}

TEST_F(cbGlobalSettingsTest, OrAddCreatesTheSettingWithTheDefault)
{
    // No file, no arguments.
    EXPECT_FALSE(Settings().GetBoolOrAdd("Command/RealTime", false));
    // Starts as the opposite of the stored default, so the check below proves that the read wrote
    // to it.
    bool realTime = true;
    EXPECT_TRUE(Settings().GetBool("Command/RealTime", realTime));
    EXPECT_FALSE(realTime);
    EXPECT_STREQ("oxBool", TypeName(Settings(), "Command/RealTime"));

    EXPECT_TRUE(Settings().GetBoolOrAdd("Command/FullRecord", true));
    // Despite its name this one takes and returns signed values and stores an s32. 4000000000 is
    // above the s32 limit of 2147483647 and needs the unsigned variant.
    EXPECT_EQ(-7, Settings().GetUIntOrAdd("A/Signed", -7));
    EXPECT_EQ(4000000000u, Settings().GetUIntOrAddUnsigned("A/Unsigned", 4000000000u));
    EXPECT_EQ(0.1f, Settings().GetFloatOrAdd("A/Float", 0.1f));
    // The type follows the function called. 0.1f is really about 0.10000000149, hence the text
    // 0.1000000015, which must read back as exactly the same float.
    struct Case
    {
        const char* m_pPath;
        const char* m_pType;
        const char* m_pText;
    } cases[] = {
        {"Command/FullRecord", "oxBool", "1"},
        {"A/Signed", "s32", "-7"},
        {"A/Unsigned", "u32", "4000000000"},
        {"A/Float", "f32", "0.1000000015"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pPath);
        EXPECT_STREQ(c.m_pType, TypeName(Settings(), c.m_pPath));
        EXPECT_EQ(c.m_pText, Text(Settings(), c.m_pPath));
    }
    // The stored defaults read back, and a second OrAdd with another default keeps them.
    f32 f = 0;
    EXPECT_TRUE(Settings().GetFloat("A/Float", f));
    EXPECT_EQ(0.1f, f);
    EXPECT_EQ(-7, Settings().GetUIntOrAdd("A/Signed", 3));
    EXPECT_EQ(4000000000u, Settings().GetUIntOrAddUnsigned("a/unsigned", 1));
    EXPECT_EQ(0.1f, Settings().GetFloatOrAdd("A/Float", 9.0f));
    // Covers the whole test: asking for a path that does not exist yet is normal here and must not
    // even warn.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_WARNING | oxLogType_ASSERT));
}

TEST_F(cbGlobalSettingsTest, OrAddReadsTheFileAndOverwritesWhatDoesNotParse)
{
    LoadDefaultFile();
    EXPECT_EQ(800, Settings().GetUIntOrAdd("Application/ScreenWidth", 0));
    EXPECT_EQ(5.0f, Settings().GetFloatOrAdd("Timer/LimitDeltaCPUTime", 1.0f));
    // Checked before the unparsable value is read, since that read does warn.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_WARNING | oxLogType_ASSERT));

    // "abc" is no float: the default's text replaces it and the default is returned.
    EXPECT_EQ(1.5f, Settings().GetFloatOrAdd("Values/Text", 1.5f));
    EXPECT_EQ("1.5", Text(Settings(), "Values/Text"));
    // Only the text is replaced; the variable stays a string, and the float read below parses
    // "1.5" again.
    EXPECT_STREQ("oxString", TypeName(Settings(), "Values/Text"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING));
    f32 f = 0;
    EXPECT_TRUE(Settings().GetFloat("Values/Text", f));
    EXPECT_EQ(1.5f, f);
}

TEST_F(cbGlobalSettingsTest, TypedValuesOfOtherKinds)
{
    // These components are exact in binary, so a trip through the stored form can be compared with
    // equality.
    const P3f point(1.0f, -2.5f, 3.0f);
    const P3f readPoint = Settings().GetPointOrAdd("View/Origin", point);
    EXPECT_EQ(point.x, readPoint.x);
    P3f back(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Settings().GetPoint("View/Origin", back));
    EXPECT_EQ(point.x, back.x);
    EXPECT_EQ(point.y, back.y);
    EXPECT_EQ(point.z, back.z);
    EXPECT_STREQ("P3f", TypeName(Settings(), "View/Origin"));

    const mgColor red(255, 0, 0, 128);
    Settings().GetColorOrAdd("View/Tint", red);
    mgColor tint;
    ASSERT_TRUE(Settings().GetColor("View/Tint", tint));
    // The packed value compares all four channels at once, the alpha of 128 included.
    EXPECT_EQ(red.GetARGB(), tint.GetARGB());

    EXPECT_EQ(cbETestQuality_MEDIUM, Settings().GetEnumOrAdd("View/Quality", cbETestQuality_MEDIUM));
    EXPECT_EQ("MEDIUM", Text(Settings(), "View/Quality"));
    cbETestQuality quality = cbETestQuality_LOW;
    ASSERT_TRUE(Settings().GetEnum("View/Quality", quality));
    EXPECT_EQ(cbETestQuality_MEDIUM, quality);

    // Arguments name enumeration values by name or number.
    Apply(u"game.exe View/Quality=HIGH Other/Quality=0 Bad/Quality=ULTRA");
    EXPECT_TRUE(Settings().GetEnum("View/Quality", quality));
    EXPECT_EQ(cbETestQuality_HIGH, quality);
    EXPECT_TRUE(Settings().GetEnum("Other/Quality", quality));
    EXPECT_EQ(cbETestQuality_LOW, quality);
    // ULTRA names no value, so the read fails and quality keeps the LOW of the read before.
    EXPECT_FALSE(Settings().GetEnum("Bad/Quality", quality));
    EXPECT_EQ(cbETestQuality_LOW, quality);
}

TEST_F(cbGlobalSettingsTest, CommandLineOverridesTheFile)
{
    LoadDefaultFile();
    // Mixes settings the file has, in other case too, with new paths, a word without an equals
    // sign and a value without a path.
    Apply(u"game.exe timer/limitdeltacputime=0.5 New/Value=2.5 New/Flag=1 Application/ScreenWidth=1024 "
          u"NoEquals =empty Application/Win32FullScreen=0");

    // Same path without case: the file's variable takes the value and keeps its type.
    f32 limit = 0;
    EXPECT_TRUE(Settings().GetFloat("Timer/LimitDeltaCPUTime", limit));
    EXPECT_EQ(0.5f, limit);
    EXPECT_STREQ("f32", TypeName(Settings(), "Timer/LimitDeltaCPUTime"));
    u32 width = 0;
    EXPECT_TRUE(Settings().GetInt("Application/ScreenWidth", width));
    EXPECT_EQ(1024u, width);
    bool fullScreen = true;
    EXPECT_TRUE(Settings().GetBool("Application/Win32FullScreen", fullScreen));
    EXPECT_FALSE(fullScreen);

    // Paths the file lacks become text settings.
    EXPECT_STREQ("oxString", TypeName(Settings(), "New/Value"));
    f32 value = 0;
    EXPECT_TRUE(Settings().GetFloat("New/Value", value));
    EXPECT_EQ(2.5f, value);
    bool flag = false;
    EXPECT_TRUE(Settings().GetBool("New/Flag", flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(nullptr, Settings().GetSettings().FindByPath("NoEquals"));

    // The path index is built, and settings added later are found through it.
    EXPECT_TRUE(Settings().GetSettings().HasFindMap());
    EXPECT_EQ(3, Settings().GetUIntOrAdd("Later/Added", 3));
    s32 later = 0;
    EXPECT_TRUE(Settings().GetIntSigned("later/added", later));
    EXPECT_EQ(3, later);
    // Warnings are left out of this count: the test does not say whether the malformed arguments
    // cause one.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

TEST_F(cbGlobalSettingsTest, ArgumentThatDoesNotFitTheSettingsTypeIsReported)
{
    // In each row the text does not parse as the type the file gave the setting, an empty value
    // included. The old value and type stay, and exactly one warning is logged.
    struct Case
    {
        const char16_t* m_pLine;
        const char* m_pPath;
        const char* m_pType;
        const char* m_pKept;
    } cases[] = {
        {u"game.exe Timer/LimitDeltaCPUTime=fast", "Timer/LimitDeltaCPUTime", "f32", "5"},
        {u"game.exe Application/Win32FullScreen=yes", "Application/Win32FullScreen", "oxBool", "1"},
        {u"game.exe Application/ScreenWidth=", "Application/ScreenWidth", "s32", "800"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pPath);
        // Reloading gives each row a fresh tree. The log is cleared after the load, so the counts
        // see the command line alone.
        LoadDefaultFile();
        m_Log.Clear();
        Apply(c.m_pLine);
        EXPECT_STREQ(c.m_pType, TypeName(Settings(), c.m_pPath));
        EXPECT_EQ(c.m_pKept, Text(Settings(), c.m_pPath));
        EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING));
        EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ASSERT | oxLogType_ERROR));
    }
}

TEST_F(cbGlobalSettingsTest, BrokenOrMissingFileLeavesTheTree)
{
    // Loaded once, outside the loop, so damage done by one bad file would also show in the rows
    // after it.
    LoadDefaultFile();
    struct Case
    {
        const char* m_pName;
        const char* m_pText; // null: no file
    } cases[] = {
        {"Broken.cfg", "<Timer><LimitDeltaCPUTime Type=\"f32\">1</Timer>"},
        {"Unclosed.cfg", "<Timer><LimitDeltaCPUTime Type=\"f32\">1"},
        {"Missing.cfg", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        m_Log.Clear();
        const std::string path =
            c.m_pText ? WriteFile(c.m_pName, c.m_pText) : std::string(tfTestTempRoot()) + "/" + c.m_pName;
        EXPECT_FALSE(Settings().SerializeFile(path.c_str(), true));
        // More than one error is allowed; the loop below wants at least one of them to contain the
        // full path.
        ASSERT_GE(m_Log.Count(oxLogType_ERROR), 1u);
        bool named = false;
        for (const tfRecordingLog::Record& r : m_Log.m_Records)
            named |= r.m_iType == oxLogType_ERROR && r.m_sText.find(path) != std::string::npos;
        EXPECT_TRUE(named) << "the error names the file";
        f32 limit = 0;
        EXPECT_TRUE(Settings().GetFloat("Timer/LimitDeltaCPUTime", limit));
        // The broken texts hold 1 for this path. Still reading 5 shows that nothing parsed before
        // the fault reached the tree.
        EXPECT_EQ(5.0f, limit);
        EXPECT_EQ("abc", Text(Settings(), "Values/Text"));
    }
    EXPECT_FALSE(Settings().SerializeFile(nullptr, true));
    EXPECT_FALSE(Settings().SerializeFile("x.cfg", false)); // never written back
}

TEST_F(cbGlobalSettingsTest, LoadingReplacesTheTree)
{
    LoadDefaultFile();
    // With an index already built, a load that left it stale would still find the old nodes.
    Apply(u"game.exe Keep/Me=1"); // builds the index too
    ASSERT_TRUE(Settings().SerializeFile(WriteFile("Small.cfg", "<Only Type=\"s32\">4</Only>").c_str(), true));
    u32 only = 0;
    EXPECT_TRUE(Settings().GetInt("Only", only));
    EXPECT_EQ(4u, only);
    // 7 is in neither file nor argument. Both failing reads share the variable, so the one check
    // at the end covers them both.
    f32 limit = 7;
    EXPECT_FALSE(Settings().GetFloat("Timer/LimitDeltaCPUTime", limit));
    EXPECT_FALSE(Settings().GetFloat("Keep/Me", limit));
    EXPECT_EQ(7.0f, limit);
}

TEST_F(cbGlobalSettingsTest, GameLoopReadsThroughTheSettings)
{
    LoadDefaultFile();
    // The link is shared by the whole process, so it is set back to null at the end; otherwise
    // later tests would read through it.
    cglLinks::s_Get().m_pSettingsReader = cbGlobalSettings::s_GetSettingsReader();
    f32 limit = 0;
    EXPECT_TRUE(cglSettingsReader::s_GetFloat("Timer/LimitDeltaCPUTime", limit));
    EXPECT_EQ(5.0f, limit);
    cbGlobalSettings::Destroy();
    limit = 1;
    // The reader is still linked but has no settings behind it. The read must fail quietly and
    // leave the 1 in place.
    EXPECT_FALSE(cglSettingsReader::s_GetFloat("Timer/LimitDeltaCPUTime", limit));
    EXPECT_EQ(1.0f, limit);
    cglLinks::s_Get().m_pSettingsReader = nullptr;
}

// Expects the starting value, so nothing may have set the factor earlier in the process.
TEST(cbGlobalEconomyFactor, StartsAtOneAndKeepsWhatIsSet)
{
    ASSERT_NE(nullptr, GetGlobalEconomyFactor());
    EXPECT_EQ(1.0, *GetGlobalEconomyFactor());
    SetGlobalEconomyFactor(0.75);
    EXPECT_EQ(0.75, *GetGlobalEconomyFactor());
    // Puts the starting value back for whatever runs next, as the factor outlives the test.
    SetGlobalEconomyFactor(1.0);
    EXPECT_EQ(1.0, *GetGlobalEconomyFactor());
}
