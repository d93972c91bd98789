#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "oxIniEditable.h"
#include "oxPath.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"

namespace fs = std::filesystem;

namespace
{
const char* const kOriginal = "; Game options\n"
                              "[Video]\n"
                              "Width = 800      ; pixels\n"
                              "Height = 600\n"
                              "FullScreen = 1\n"
                              "\n"
                              "; audio part\n"
                              "[Audio]\n"
                              "VolumeMax = 10\n"
                              "Volume=5 ; percent\n"
                              "Name = \"a;b\" ; quoted\n";

class IniEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Dir = oxUniFileFunc::GetFolderUtf8(1) + "/iniedit/" + info->name();
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        m_Path = m_Dir + "/options.ini";
        tfWriteBytes(m_Path, kOriginal);
    }

    oxString Path() const { return oxString(m_Path.c_str()); }

    tfRecordingLog m_Log;
    std::string m_Dir;
    std::string m_Path;
};
} // namespace

TEST_F(IniEditTest, SavingAppliesEditsToTheLinesAndKeepsTheRest)
{
    struct Case
    {
        const char* name;
        std::function<bool(oxIniEditable&)> edit; // result of the (last) call
        bool result;
        const char* expected;
    };
    const Case cases[] = {
        {"a changed value keeps its comment", [](oxIniEditable& e) { return e.SetS32("video", "width", 1024); }, true,
         "; Game options\n[Video]\nWidth = 1024      ; pixels\nHeight = 600\nFullScreen = 1\n\n; audio part\n"
         "[Audio]\nVolumeMax = 10\nVolume=5 ; percent\nName = \"a;b\" ; quoted\n"},
        {"a value with ';' is written in quotes", [](oxIniEditable& e) { return e.SetString("Audio", "Name", "c;d"); },
         true,
         "; Game options\n[Video]\nWidth = 800      ; pixels\nHeight = 600\nFullScreen = 1\n\n; audio part\n"
         "[Audio]\nVolumeMax = 10\nVolume=5 ; percent\nName = \"c;d\" ; quoted\n"},
        {"a key in a new section goes at the end after a blank line",
         [](oxIniEditable& e) { return e.SetString("Net", "Port", "27015"); }, true,
         "; Game options\n[Video]\nWidth = 800      ; pixels\nHeight = 600\nFullScreen = 1\n\n; audio part\n"
         "[Audio]\nVolumeMax = 10\nVolume=5 ; percent\nName = \"a;b\" ; quoted\n\n[NET]\nPORT = 27015\n"},
        {"removing a key removes its own line, not a longer key's",
         [](oxIniEditable& e) { return e.RemoveKey("Audio", "Volume", (s32)5); }, true,
         "; Game options\n[Video]\nWidth = 800      ; pixels\nHeight = 600\nFullScreen = 1\n\n; audio part\n"
         "[Audio]\nVolumeMax = 10\nName = \"a;b\" ; quoted\n"},
        {"a key added then changed is written with its last value",
         [](oxIniEditable& e) { return e.SetString("Video", "Depth", "16") && e.SetS32("Video", "Depth", 32); }, true,
         "; Game options\n[Video]\nDEPTH = 32\nWidth = 800      ; pixels\nHeight = 600\nFullScreen = 1\n\n"
         "; audio part\n[Audio]\nVolumeMax = 10\nVolume=5 ; percent\nName = \"a;b\" ; quoted\n"},
        {"a key removed then set again ends with one line",
         [](oxIniEditable& e) { return e.RemoveKey("Video", "Height") && e.SetString("Video", "Height", "768"); }, true,
         "; Game options\n[Video]\nHEIGHT = 768\nWidth = 800      ; pixels\nFullScreen = 1\n\n; audio part\n"
         "[Audio]\nVolumeMax = 10\nVolume=5 ; percent\nName = \"a;b\" ; quoted\n"},
        {"the same value in other letter case changes nothing",
         [](oxIniEditable& e) { return e.SetString("AUDIO", "name", "A;B"); }, false, kOriginal},
        {"typed setters with the current value change nothing",
         [](oxIniEditable& e) {
             return e.SetBool("Video", "FullScreen", true) || e.SetS32("Video", "Height", 600) ||
                    e.SetF32("Audio", "VolumeMax", 10.0f);
         },
         false, kOriginal},
        {"removing a missing key changes nothing",
         [](oxIniEditable& e) { return e.RemoveKey("Video", "Nothing", 1.5f); }, false, kOriginal},
    };
    for (const Case& c : cases)
    {
        tfWriteBytes(m_Path, kOriginal);
        fs::remove(m_Path + ".bak");
        oxIniEditable edit;
        ASSERT_TRUE(edit.Init(Path())) << c.name;
        EXPECT_EQ(c.result, c.edit(edit)) << c.name;
        EXPECT_TRUE(edit.Save(true)) << c.name;
        EXPECT_EQ(c.expected, tfReadBytes(m_Path)) << c.name;
        EXPECT_EQ(kOriginal, tfReadBytes(m_Path + ".bak")) << c.name;
        EXPECT_EQ(0u, edit.GetPendingCount(oxIniEditable::E_EDIT_CHANGED)) << c.name;
    }
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(IniEditTest, SavedFileReadsBackWithTheNewValues)
{
    {
        oxIniEditable edit;
        ASSERT_TRUE(edit.Init(Path(), true));
        EXPECT_TRUE(edit.SetF32("Video", "Gamma", 1.5f));
        EXPECT_TRUE(edit.SetBool("Video", "FullScreen", false));
        EXPECT_TRUE(edit.SetString("Audio", "Name", " padded "));
        EXPECT_TRUE(edit.SetString("Sound Bank", "File", "bank.bin"));
        EXPECT_EQ(2, edit.GetSectionIndex("Sound Bank")); // kept list follows the new section
        const char* value = nullptr;
        EXPECT_TRUE(edit.Find("video", "gamma", &value));
        EXPECT_STREQ("1.5", value);
        ASSERT_TRUE(edit.Save(false));
    }
    EXPECT_FALSE(fs::exists(m_Path + ".bak"));
    oxINI ini;
    ASSERT_TRUE(ini.Init(Path()));
    EXPECT_FLOAT_EQ(1.5f, ini.GetF32("Video", "Gamma", 0.0f));
    EXPECT_FALSE(ini.GetBool("Video", "FullScreen", true));
    ini.GetString("Audio", "Name", nullptr);
    EXPECT_STREQ(" padded ", ini.GetValue().c_str());
    ini.GetString("Sound Bank", "File", nullptr);
    EXPECT_STREQ("bank.bin", ini.GetValue().c_str());
    EXPECT_EQ(800, ini.GetS32("Video", "Width", 0));
}

TEST_F(IniEditTest, SaveLeavesMissingAndReadOnlyFilesAlone)
{
    const std::string missing = m_Dir + "/missing.ini";
    {
        oxIniEditable edit;
        EXPECT_FALSE(edit.Init(oxString(missing.c_str())));
        edit.AddKey("Video", "Width", "1");
        EXPECT_FALSE(edit.Save(true));
    }
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(missing + ".bak"));

    fs::permissions(m_Path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    oxIniEditable edit;
    ASSERT_TRUE(edit.Init(Path()));
    EXPECT_TRUE(edit.SetS32("Video", "Width", 1));
    EXPECT_FALSE(edit.Save(false));
    EXPECT_FALSE(edit.Rewrite(false, false));
    EXPECT_EQ(kOriginal, tfReadBytes(m_Path));
    fs::permissions(m_Path, fs::perms::owner_write, fs::perm_options::add);
    // The edit stayed applied to the lines in memory and goes out with the next save.
    ASSERT_TRUE(edit.Save(false));
    EXPECT_NE(std::string::npos, tfReadBytes(m_Path).find("Width = 1      ; pixels\n"));
}

TEST_F(IniEditTest, RewriteWritesTheSectionsInMemory)
{
    oxIniEditable edit;
    ASSERT_TRUE(edit.Init(Path()));
    // Nothing changed: the file (with its comments) is not touched.
    EXPECT_TRUE(edit.Rewrite(true, true));
    EXPECT_EQ(kOriginal, tfReadBytes(m_Path));

    EXPECT_TRUE(edit.SetS32("Video", "Width", 1024));
    EXPECT_TRUE(edit.Rewrite(true, true));
    EXPECT_EQ("[VIDEO]\nWIDTH = 1024\nHEIGHT = 600\nFULLSCREEN = 1\n\n"
              "[AUDIO]\nVOLUMEMAX = 10\nVOLUME = 5\nNAME = \"a;b\"\n\n",
              tfReadBytes(m_Path));
    EXPECT_EQ(kOriginal, tfReadBytes(m_Path + ".bak"));

    // Later edits apply to what was written.
    EXPECT_TRUE(edit.SetS32("Audio", "Volume", 7));
    ASSERT_TRUE(edit.Save(false));
    EXPECT_NE(std::string::npos, tfReadBytes(m_Path).find("\nVOLUME = 7\n"));
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(IniEditTest, BadEditsAreRefused)
{
    oxIniEditable edit;
    ASSERT_TRUE(edit.Init(Path()));
    EXPECT_FALSE(edit.SetString("Video", "Width", "1\n[Injected]"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_FALSE(edit.SetString(nullptr, "Width", "1"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
    EXPECT_FALSE(edit.Find("Video", nullptr, nullptr));
    EXPECT_EQ(0u,
              edit.GetPendingCount(oxIniEditable::E_EDIT_CHANGED) + edit.GetPendingCount(oxIniEditable::E_EDIT_ADDED));
}
