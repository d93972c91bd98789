// The first-picture tool as a player runs it, with no argument: the picture lands in the
// game's own folder below the pictures folder, and the run asserts nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfTestSupport.h"
#include "tfD3D11Gl.h"

namespace fs = std::filesystem;

// Runs the first-picture program in a child process whose home, XDG folders and working directory
// all lie below a freshly emptied temp folder. The parent waits, then judges the exit code, the
// two redirected output streams and the picture file. The redirections and variables have to be in
// place before the exec, since the new program inherits them. Where no GL can be started the test
// is skipped.
TEST(FirstPictureTool, WritesIntoTheGamesPicturesFolderWithoutAnAssert)
{
    // The last argument 0 keeps a value the caller has already set; the child inherits the result.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string why;
    if (!tfD3D11GlAvailable(&why))
        GTEST_SKIP() << "no OpenGL here: " << why;
    const fs::path root = fs::path(tfTestTempRoot()) / "first_picture_tool";
    fs::remove_all(root);
    fs::create_directories(root / "install");
    const fs::path pictures = root / "pictures";
    const pid_t child = fork();
    if (child == 0)
    {
        // Exit codes 120, 121 and 122 tell a failed chdir, redirection or exec apart. _exit leaves
        // without running the test program's own exit handlers in the child.
        if (chdir((root / "install").c_str()) != 0)
            _exit(120);
        if (!freopen((root / "console.txt").c_str(), "w", stderr) ||
            !freopen((root / "output.txt").c_str(), "w", stdout))
            _exit(121);
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "home/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root / "home/state").c_str(), 1);
        execl(TF_FIRST_PICTURE_EXE, TF_FIRST_PICTURE_EXE, (char*)nullptr);
        _exit(122);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    const std::string console = tfReadBytes((root / "console.txt").string());
    // A child ended by a signal has no exit code, so this must hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status)) << console;
    EXPECT_EQ(0, WEXITSTATUS(status)) << console;
    const fs::path picture = pictures / "Kestrel Softworks/Townforge/first-picture.png";
    EXPECT_TRUE(fs::is_regular_file(picture)) << console;
    EXPECT_EQ(picture.string() + "\n", tfReadBytes((root / "output.txt").string()));
    EXPECT_EQ(std::string::npos, console.find("User Directory Name is not initialized")) << console;
    EXPECT_EQ(std::string::npos, console.find("Assert")) << console;
    // Nothing written anywhere else below the test's folder but the console copies.
    EXPECT_FALSE(fs::exists(root / "home/Pictures"));
}
