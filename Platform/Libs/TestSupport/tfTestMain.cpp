// Test entry shared by every test executable: runs with HOME and the XDG
// folders pointed at a fresh temporary folder so no test touches the real
// home nor the shared temporary folder (TMPDIR points inside it too), and
// removes that folder afterwards, the log writing no file from then on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "TestSupport/tfTestSupport.h"
#include "oxLog.h"

namespace
{
std::string g_TempRoot;
}

const char* tfTestTempRoot() { return g_TempRoot.c_str(); }

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    std::string templ = (std::filesystem::temp_directory_path() / "tftest.XXXXXX").string();
    if (!mkdtemp(templ.data()))
    {
        perror("mkdtemp");
        return 2;
    }
    g_TempRoot = templ;
    const std::string home = g_TempRoot + "/home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_PICTURES_DIR", (home + "/Pictures").c_str(), 1);
    // Temporary files a test or the code under it makes land in its own folder too.
    const std::string temp = g_TempRoot + "/tmp";
    std::filesystem::create_directories(temp);
    setenv("TMPDIR", temp.c_str(), 1);

    const int rc = RUN_ALL_TESTS();

    // TF_KEEP_TEST_TEMP=1 keeps the folder (pictures and files a test wrote) for a look afterwards.
    if (std::getenv("TF_KEEP_TEST_TEMP"))
    {
        std::fprintf(stderr, "test files kept in %s\n", g_TempRoot.c_str());
        return rc;
    }
    // Reports made after this (the leak report and the shutdown of static objects) would make the
    // log's folder again inside the removed one and leave it behind in the shared temporary folder.
    oxLog::s_SetFileOutput(false);
    std::error_code ec;
    std::filesystem::remove_all(g_TempRoot, ec);
    return rc;
}
