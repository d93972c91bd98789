// The executable: hands argv to the window layer as the process command line, starts the
// window back end "Platform/Window" asks for (exit code 1 when "sdl" finds no display), lets
// SIGINT and SIGTERM close the window, and runs the game's entry.
#include <cstdio>

#include "WinMain.h"
#include "tfWin32Control.h"

int main(int argc, char** argv)
{
    tfWin32SetCommandLine(argc, argv);
    if (!tfWin32StartWindowBackend())
    {
        std::fprintf(stderr, "Error: Platform/Window=sdl but no window can be opened on a display\n");
        return 1;
    }
    tfWin32InstallCloseSignals();
    return WinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
}
