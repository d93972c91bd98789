// The executable: hands argv to the window layer as the process command line,
// lets SIGINT and SIGTERM close the window, and runs the game's entry.
#include "WinMain.h"
#include "tfWin32Control.h"

int main(int argc, char** argv)
{
    tfWin32SetCommandLine(argc, argv);
    tfWin32InstallCloseSignals();
    return WinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
}
