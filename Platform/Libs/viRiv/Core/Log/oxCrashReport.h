#pragma once
// Crash reports ("mini-dumps"): a text file describing the state of the process
// (reason, fault address, time, thread, backtrace) named after the local time,
// "<dump folder><yy>-<mm>-<dd>_<hhmmss>_BugReport.dmp", under the per-user local
// application-data folder.
//
// oxInstallCrashHandler turns the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) and fatal ErrorBuild reports into a report followed by the end of the
// process. The handler only uses what was prepared beforehand (folder, caption,
// clock offset), so it does not allocate or lock while the process is broken.
#include "oxString.h"

// Local time as the report names it.
struct oxCrashTime
{
    s32 m_iYear = 0;
    s32 m_iMonth = 0;
    s32 m_iDay = 0;
    s32 m_iHour = 0;
    s32 m_iMinute = 0;
    s32 m_iSecond = 0;
};

// What a report is written for.
struct oxCrashContext
{
    bool m_bFatal = false;                // the process ends after it (signals, ErrorBuild)
    s32 m_iSignal = 0;                    // 0: not a signal
    s32 m_iCode = 0;                      // the signal's code
    const void* m_pAddress = nullptr;     // faulting address
    const void* m_pInstruction = nullptr; // where the fault happened
    const char* m_pReason = nullptr;      // text for reports that are not signals
};

enum
{
    E_OX_DUMP_DIRECTORY_SIZE = 1024,
    E_OX_DUMP_CAPTION_SIZE = 64,
};

// The dump folder, a prefix of the file name (so it ends with a separator). Relative
// folders lie under the local application-data folder; a folder outside the user
// folders is not used (the dumps then go to the local application-data folder).
void oxSetMiniDumpDirectory(const char* text);
oxString oxGetMiniDumpDirectory();

// Writes one report; always returns 1. Requested reports are written once per run, fatal
// ones once per run as well (a requested report does not prevent the crash report).
s32 oxWriteMiniDump(const oxCrashContext* context);
// When pointer is not null, writes a requested report of the current state and goes on.
void oxDumpHere(const void* pointer);

// Installs the signal handlers and the fatal-report hook of the log. The two values are
// kept for the caller. Clears the dump folder.
void oxInstallCrashHandler(s32 value1 = 0, s32 value2 = 0);
// Restores the signal handlers found at installation and removes the hook.
void oxResetCrashFilter();
bool oxIsCrashHandlerInstalled();
// Recomputes the prepared report folder (after the user folder name changed).
void oxRefreshCrashReportFolder();

// The file of the last report written ("" before any).
const char* oxGetLastMiniDumpPath();
// The caption of messages: the executable's file name (set at installation).
const char* oxGetCrashCaption();

// Test seams: a clock for report names (null restores local time), and a new run-once start.
typedef bool (*oxCrashClockFn)(void* user, oxCrashTime& out);
void oxSetCrashClock(oxCrashClockFn clock, void* user);
void oxResetMiniDumpOnce();
