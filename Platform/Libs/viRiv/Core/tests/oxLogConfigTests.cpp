// Log configuration: reading the file, masks, file descriptions, numbered and dated
// file names, rotation, and broken configuration files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "oxDate.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace fs = std::filesystem;

namespace
{
std::string LogConfigFixture(const char* name)
{
    // Appended in place: GCC 12 at -O2 reports a false bounds fault when the
    // temporary of a long concatenation is moved.
    std::string path = TF_TEST_DATA_DIR "/logcfg/";
    path += name;
    return path;
}

class LogConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_Root = std::string(tfTestTempRoot()) + "/logcfgtests/" + name;
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
        oxLog::SetLogRoot(m_Root.c_str());
        m_pTable = OX_NEW(1) oxFixedStringTable();
        m_pLog = std::make_unique<oxLog>();
        m_pLog->SetDebugOutputSink([](void* user, const char* text) { *static_cast<std::string*>(user) += text; },
                                   &m_Debug);
        m_pLog->SetDateSource([](void*, oxDate& out) { out.Set(2015, 2, 1, 12, 0, 5); }, nullptr);
    }

    void TearDown() override
    {
        m_pLog.reset();
        OX_DELETE(m_pTable);
        oxLog::SetLogRoot(nullptr);
    }

    // Creates a log file with a modification time `age` seconds in the past.
    void MakeFile(const std::string& relative, int age = 0)
    {
        const fs::path p = fs::path(m_Root) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "old\n";
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(age));
    }
    bool Exists(const std::string& relative) const { return fs::exists(fs::path(m_Root) / relative); }
    std::string Read(const std::string& relative) const { return tfReadBytes((fs::path(m_Root) / relative).string()); }
    std::set<std::string> Folder(const std::string& relative) const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(m_Root) / relative))
            names.insert(e.path().filename().string());
        return names;
    }
    const oxLogModule& Module(const char* name)
    {
        const s32 index = m_pLog->FindModule(name);
        EXPECT_GE(index, 0) << name;
        return *m_pLog->GetModule((u32)(index < 0 ? 0 : index));
    }
    // Through the reporting entry point, so the module's mask applies.
    static void Post(const char* module, const char* text)
    {
        oxLogReport(module, oxLogType_ERROR, "Core/oxTest.cpp", 7, "%s", text);
    }

    std::string m_Root;
    oxFixedStringTable* m_pTable = nullptr;
    std::unique_ptr<oxLog> m_pLog;
    std::string m_Debug;
};

// ---------------------------------------------------------------------------

TEST_F(LogConfigTest, FullConfigurationAppliesMasksSwitchesAndFolders)
{
    ASSERT_TRUE(m_pLog->LoadConfig(LogConfigFixture("full.cfg").c_str()));
    EXPECT_EQ(m_pLog->GetDefaultGlobalMask(), 0x13);
    EXPECT_FALSE(m_pLog->GetDisplayMessageBox());
    EXPECT_EQ(m_pLog->GetMiniDumpDirectory(), "Dumps/");

    struct
    {
        const char* module;
        s32 mask;
        const char* desc;
    } const cases[] = {
        {"CORE", 5, "DEFAULT"},   {"NETWORK", 0x1B, "NET"},
        {"SIM", -1, "SIM"},       {"SIMTRAFFIC", oxLogType_CUSTOM4, "SIM"},
        {"LUA", 0x17, "NOWHERE"}, {"BADBUF", 0, "BAD"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(Module(c.module).m_iTypeMask, c.mask);
        EXPECT_EQ(Module(c.module).m_sDescName, c.desc);
        EXPECT_EQ(Module(c.module).m_sName, c.module); // stored in upper case
    }
    // A line without module name adds nothing; the log keeps UNKNOWN + the six modules.
    EXPECT_EQ(m_pLog->GetModuleCount(), 7u);
}

TEST_F(LogConfigTest, FileDescriptionsSharedBufferedAndImmediate)
{
    MakeFile("Log/Net/Net004.log");
    ASSERT_TRUE(m_pLog->LoadConfig(LogConfigFixture("full.cfg").c_str()));

    const oxLogFile* sim = Module("SIM").m_pFile;
    const oxLogFile* net = Module("NETWORK").m_pFile;
    const oxLogFile* core = Module("CORE").m_pFile;
    ASSERT_TRUE(sim && net && core);
    EXPECT_EQ(Module("SIMTRAFFIC").m_pFile, sim); // one record per description
    EXPECT_NE(core, m_pLog->GetDefaultFile());
    EXPECT_EQ(Module("LUA").m_pFile, m_pLog->GetDefaultFile()); // unknown description: file unchanged

    struct
    {
        const oxLogFile* file;
        const char* name;
        u32 capacity;
        bool immediate;
        s32 rotation;
    } const cases[] = {
        {core, "Log/Default_001.log", 8 * 1024, false, -1},      // BufferSize 0 -> 8 KB
        {sim, "Log/15-02-01_120005_Sim.log", 8 * 1024, true, 5}, // dated, "TRUE" any case
        {net, "Log/Net/Net005.log", 16 * 1024, false, -1},       // later "NET" wins; "yes" is false; rotation 0
        {Module("BADBUF").m_pFile, "Log/Bad001.log", 8 * 1024, false, -1}, // not a number -> 8 KB
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.file->m_sFileName, c.name);
        EXPECT_TRUE(c.file->m_bNameResolved);
        EXPECT_EQ(c.file->m_uBufferCapacity, c.capacity);
        EXPECT_GE(c.file->m_sPending.capacity(), c.capacity);
        EXPECT_EQ(c.file->m_bWriteImmediate, c.immediate);
        EXPECT_EQ(c.file->m_iLogRotation, c.rotation);
    }

    // Immediate file: on disk at once, from both modules sharing it. Buffered: only after a flush.
    Post("SIM", "sim line");
    Post("SimTraffic", "ignored by mask"); // CUSTOM4 only
    Post("NETWORK", "net line");
    EXPECT_NE(Read("Log/15-02-01_120005_Sim.log").find("sim line"), std::string::npos);
    EXPECT_FALSE(Exists("Log/Net/Net005.log"));
    EXPECT_FALSE(Exists("Log/NetOld001.log"));
    m_pLog->FlushFiles();
    EXPECT_NE(Read("Log/Net/Net005.log").find("net line"), std::string::npos);

    // A module made afterwards: the default mask now in force and the first DEFAULT module's file.
    const u32 late = m_pLog->GetModuleId("LATE");
    EXPECT_EQ(m_pLog->GetModule(late)->m_iTypeMask, 0x13);
    EXPECT_EQ(m_pLog->GetModule(late)->m_pFile, m_pLog->GetModule(0)->m_pFile);
}

TEST_F(LogConfigTest, NumberedNameFollowsHighestNumberOnDisk)
{
    struct
    {
        std::vector<const char*> present;
        u32 next;
    } const cases[] = {
        {{}, 1},
        {{"Default_001.log", "Default_007.log"}, 8},
        {{"default_012.LOG", "Default_003.log"}, 13}, // case ignored
        {{"Default_.log", "Default_abc.log", "Default_7x.log", "MyDefault_050.log", "Default_009.txt"}, 1},
        {{"15-01-01_000000_Default_.log", "Default_100.log"}, 101},
    };
    int run = 0;
    for (const auto& c : cases)
    {
        const std::string dir = "case" + std::to_string(run++);
        fs::create_directories(fs::path(m_Root) / dir);
        for (const char* name : c.present)
            MakeFile(dir + "/" + name);
        EXPECT_EQ(oxLog::NextFileNumber(dir.c_str(), "Default_", "log"), c.next) << dir;
    }

    // Through the configuration: the run after 001 and 007 writes 008.
    MakeFile("Log/Default_001.log");
    MakeFile("Log/Default_007.log");
    EXPECT_FALSE(m_pLog->LoadConfig(LogConfigFixture("nolines.cfg").c_str())); // no "Line": false, still applied
    EXPECT_EQ(m_pLog->GetDefaultFile()->m_sFileName, "Log/Default_008.log");
    EXPECT_EQ(m_pLog->GetDefaultGlobalMask(), 5);
    EXPECT_TRUE(m_pLog->GetDisplayMessageBox()); // "zero" is not a number: default kept
}

TEST_F(LogConfigTest, RotationKeepsCountAndLeavesOtherFilesAlone)
{
    // Own names, oldest first (ages in seconds).
    const std::vector<std::pair<std::string, int>> own = {
        {"Sim001.log", 500}, {"15-01-01_000000_Sim.log", 400}, {"Sim002.log", 300}, {"15-01-02_000000_Sim.log", 200},
        {"Sim003.log", 100},
    };
    const std::vector<std::string> unrelated = {"Sim.log",        "MySim001.log",     "Simulation.log", "Sim_notes.log",
                                                "Sim001.log.bak", "15-01-01_Sim.log", "Sim004.txt",     "readme.txt"};
    struct
    {
        s32 count;
        size_t ownLeft;
    } const cases[] = {{5, 4}, {3, 2}, {6, 5}, {1, 0}, {0, 5}, {-1, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        const std::string dir = "rot" + std::to_string(c.count + 10);
        for (const auto& f : own)
            MakeFile(dir + "/" + f.first, f.second);
        for (const auto& name : unrelated)
            MakeFile(dir + "/" + name, 1000);
        oxLog::DeleteOldFiles(dir.c_str(), "Sim", "log", c.count);

        const std::set<std::string> left = Folder(dir);
        for (const auto& name : unrelated)
            EXPECT_TRUE(left.count(name)) << name;
        EXPECT_EQ(left.size(), unrelated.size() + c.ownLeft);
        for (size_t i = 0; i < own.size(); ++i) // the newest ones stay
            EXPECT_EQ(left.count(own[i].first) == 1, i >= own.size() - c.ownLeft) << own[i].first;
    }

    // Through the configuration: five present, the oldest goes, the new file makes five again.
    for (const auto& f : own)
        MakeFile("Log/" + f.first, f.second);
    MakeFile("Log/Simple.log", 9999);
    ASSERT_TRUE(m_pLog->LoadConfig(LogConfigFixture("rotate.cfg").c_str()));
    EXPECT_EQ(Module("SIM").m_pFile->m_sFileName, "Log/Sim004.log");
    EXPECT_FALSE(Exists("Log/Sim001.log"));
    EXPECT_TRUE(Exists("Log/Simple.log"));
    EXPECT_EQ(Folder("Log").size(), 5u);
}

TEST_F(LogConfigTest, BrokenConfigurationIsLoggedAndDefaultsStay)
{
    const char* const files[] = {"broken.cfg", "binary.cfg", "missing.cfg"};
    for (const char* name : files)
    {
        SCOPED_TRACE(name);
        m_pLog = std::make_unique<oxLog>();
        m_pLog->SetDebugOutputSink([](void* user, const char* text) { *static_cast<std::string*>(user) += text; },
                                   &m_Debug);
        m_pLog->SetDefaultGlobalMask(oxLogType_ERROR);
        m_pLog->SetDisplayMessageBox(false);
        const u64 errors = m_pLog->GetErrorCount();

        EXPECT_FALSE(m_pLog->LoadConfig(LogConfigFixture(name).c_str()));
        EXPECT_GT(m_pLog->GetErrorCount(), errors);
        EXPECT_EQ(m_pLog->GetDefaultGlobalMask(), -1);
        EXPECT_TRUE(m_pLog->GetDisplayMessageBox());
        EXPECT_TRUE(m_pLog->GetMiniDumpDirectory().empty());
        EXPECT_EQ(m_pLog->GetModuleFile("CORE"), m_pLog->GetDefaultFile());
        // The built-in record is named and receives the error once flushed.
        EXPECT_TRUE(m_pLog->GetDefaultFile()->m_bNameResolved);
        const std::string file = m_pLog->GetDefaultFile()->m_sFileName;
        m_pLog->FlushFiles();
        EXPECT_NE(Read(file).find("oxLog::LoadConfig"), std::string::npos) << file;
    }
    EXPECT_TRUE(Exists("Log/Default_003.log"));
    EXPECT_FALSE(Exists("Log/Other_001.log"));
}

// Log files named by a climbing or an absolute path are refused, each with an Error: their
// modules keep the file they had, in the log folder, and nothing is written where the names
// point (above the log folder, at the root).
TEST_F(LogConfigTest, FilesOutsideTheLogFolderAreRefused)
{
    struct Target
    {
        fs::path m_Path;
        bool m_bExisted;
        uintmax_t m_uSize;
    };
    std::vector<Target> targets;
    for (const fs::path& p :
         {fs::path(m_Root) / "../../../../../../../../../../srv/tf_climb.log", fs::path("/srv/tf_abs.log")})
    {
        std::error_code ec;
        const fs::path path = fs::weakly_canonical(p, ec);
        const bool existed = fs::exists(path, ec);
        targets.push_back({path, existed, existed ? fs::file_size(path, ec) : 0});
    }
    const u64 errors = m_pLog->GetErrorCount();
    EXPECT_TRUE(m_pLog->LoadConfig(LogConfigFixture("logconfig_files_outside.cfg").c_str()));
    EXPECT_EQ(m_pLog->GetErrorCount(), errors + 2);
    for (const char* module : {"MAINAPPLICATION", "CORE"})
    {
        SCOPED_TRACE(module);
        EXPECT_EQ(Module(module).m_pFile, m_pLog->GetDefaultFile());
    }
    Post("MAINAPPLICATION", "application line");
    Post("CORE", "core line");
    m_pLog->FlushFiles();
    const std::string file = m_pLog->GetDefaultFile()->m_sFileName;
    EXPECT_EQ(0u, file.find("Log/")) << file;
    EXPECT_NE(Read(file).find("application line"), std::string::npos) << file;
    EXPECT_NE(Read(file).find("is not a relative path below the log folder"), std::string::npos) << file;
    for (const Target& t : targets)
    {
        SCOPED_TRACE(t.m_Path.string());
        std::error_code ec;
        EXPECT_EQ(t.m_bExisted, fs::exists(t.m_Path, ec));
        if (t.m_bExisted)
        {
            EXPECT_EQ(t.m_uSize, fs::file_size(t.m_Path, ec));
        }
    }
}

TEST_F(LogConfigTest, RecordsMadeLaterAreNamedBeforeTheirFirstLine)
{
    // Before any configuration the log writes under the names it was given.
    oxLogFile* early = m_pLog->NewFileRecord();
    early->m_sFileName = "Log/Early_.log";
    early->m_bWriteImmediate = true;
    m_pLog->SetModuleFile(m_pLog->GetModuleId("EARLY"), early);
    Post("EARLY", "first");
    EXPECT_TRUE(Exists("Log/Early_.log"));
    EXPECT_FALSE(early->m_bNameResolved);

    ASSERT_TRUE(m_pLog->LoadConfig(LogConfigFixture("rotate.cfg").c_str()));
    EXPECT_EQ(early->m_sFileName, "Log/Early_001.log"); // every module's record is named by the load

    oxLogFile* later = m_pLog->NewFileRecord();
    later->m_sFileName = "Log/Later.log";
    later->m_bFilePrefixedByDate = true;
    m_pLog->SetModuleFile(m_pLog->GetModuleId("LATER"), later);
    Post("LATER", "second");
    EXPECT_EQ(later->m_sFileName, "Log/15-02-01_120005_Later.log");
    m_pLog->FlushFiles();
    EXPECT_NE(Read("Log/15-02-01_120005_Later.log").find("second"), std::string::npos);
}
} // namespace
