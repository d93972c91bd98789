#include "oxCrashReport.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include "oxDialog.h"
#include "oxLog.h"
#include "oxPath.h"

namespace
{
enum : u32
{
    E_PATH_SIZE = 4096,
    E_LINE_SIZE = 1024,
    E_MAX_FRAMES = 64,
    E_ALT_STACK_SIZE = 64 * 1024,
    E_WAIT_OTHER_REPORT_MS = 10000,
};

const int s_CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const char* const s_CrashSignalNames[] = {"SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGABRT"};
const u32 E_SIGNAL_COUNT = sizeof(s_CrashSignals) / sizeof(s_CrashSignals[0]);

// Everything the handler reads is prepared here beforehand.
char s_szDirectory[E_OX_DUMP_DIRECTORY_SIZE];
char s_szFolder[E_PATH_SIZE];              // absolute, ends with '/'
char s_szPrefix[E_OX_DUMP_DIRECTORY_SIZE]; // the directory's text after its last separator
char s_szCaption[E_OX_DUMP_CAPTION_SIZE];
char s_szLastPath[E_PATH_SIZE];
long s_lUtcOffset = 0;
s32 s_iValue1 = 0;
s32 s_iValue2 = 0;

// 0 none, 1 being written, 2 written.
std::atomic<int> s_RequestState{0};
std::atomic<int> s_FatalState{0};

oxCrashClockFn s_pClock = nullptr;
void* s_pClockUser = nullptr;

bool s_bInstalled = false;
struct sigaction s_OldActions[E_SIGNAL_COUNT];
alignas(16) char s_AltStack[E_ALT_STACK_SIZE];

// Fixed-buffer text, usable inside a signal handler (no allocation, no locale).
class Text
{
public:
    Text(char* buffer, u32 size) : m_pBuffer(buffer), m_uSize(size) { m_pBuffer[0] = 0; }
    Text& Add(const char* text)
    {
        for (; text && *text && m_uLength + 1 < m_uSize; ++text)
            m_pBuffer[m_uLength++] = *text;
        m_pBuffer[m_uLength] = 0;
        return *this;
    }
    Text& Dec(s64 value, u32 minDigits = 1)
    {
        char digits[24];
        u32 n = 0;
        const bool negative = value < 0;
        u64 v = negative ? (u64)(-(value + 1)) + 1 : (u64)value;
        do
        {
            digits[n++] = (char)('0' + v % 10);
            v /= 10;
        } while (v);
        while (n < minDigits && n < sizeof(digits))
            digits[n++] = '0';
        if (negative)
            Add("-");
        char out[2] = {0, 0};
        while (n)
        {
            out[0] = digits[--n];
            Add(out);
        }
        return *this;
    }
    Text& Hex(u64 value)
    {
        char out[19] = "0x";
        for (int i = 0; i < 16; ++i)
            out[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 15];
        out[18] = 0;
        return Add(out);
    }
    const char* c_str() const { return m_pBuffer; }
    u32 GetLength() const { return m_uLength; }
    bool IsFull() const { return m_uLength + 1 >= m_uSize; }

private:
    char* m_pBuffer;
    u32 m_uSize;
    u32 m_uLength = 0;
};

void CopyText(char* out, u32 size, const char* text) { Text(out, size).Add(text); }

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size)
    {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}

// Creates every folder of an absolute path that ends with '/'.
void MakeFolders(const char* folder)
{
    char path[E_PATH_SIZE];
    CopyText(path, sizeof(path), folder);
    for (char* p = path + 1; *p; ++p)
        if (*p == '/')
        {
            *p = 0;
            mkdir(path, 0755);
            *p = '/';
        }
}

// Calendar fields of seconds since 1970 (proleptic Gregorian).
void CivilFromSeconds(s64 t, oxCrashTime& out)
{
    s64 days = t / 86400;
    s64 secs = t % 86400;
    if (secs < 0)
    {
        secs += 86400;
        --days;
    }
    const s64 z = days + 719468;
    const s64 era = (z >= 0 ? z : z - 146096) / 146097;
    const s64 doe = z - era * 146097;
    const s64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const s64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const s64 mp = (5 * doy + 2) / 153;
    const s64 month = mp < 10 ? mp + 3 : mp - 9;
    out.m_iYear = (s32)(yoe + era * 400 + (month <= 2 ? 1 : 0));
    out.m_iMonth = (s32)month;
    out.m_iDay = (s32)(doy - (153 * mp + 2) / 5 + 1);
    out.m_iHour = (s32)(secs / 3600);
    out.m_iMinute = (s32)(secs / 60 % 60);
    out.m_iSecond = (s32)(secs % 60);
}

void Now(oxCrashTime& out)
{
    if (s_pClock && s_pClock(s_pClockUser, out))
        return;
    // The offset to local time was taken when the folder was prepared (no time-zone lookup here).
    CivilFromSeconds((s64)time(nullptr) + s_lUtcOffset, out);
}

const char* SignalName(int sig)
{
    for (u32 i = 0; i < E_SIGNAL_COUNT; ++i)
        if (s_CrashSignals[i] == sig)
            return s_CrashSignalNames[i];
    return "signal";
}

// Shows a failure text: on stderr inside a signal handler, else as a message (headless: stderr too).
void ShowMessage(const char* text, bool inSignal)
{
    if (inSignal)
    {
        char line[E_LINE_SIZE];
        Text message(line, sizeof(line));
        message.Add(s_szCaption).Add(s_szCaption[0] ? ": " : "").Add(text).Add("\n");
        WriteAll(2, message.c_str(), message.GetLength());
        return;
    }
    oxDialogRequest request;
    request.m_pTitle = s_szCaption;
    request.m_pText = text;
    request.m_eButtons = oxEDialogButtons_OK;
    request.m_eDefaultAnswer = oxEDialogAnswer_OK;
    request.m_bLogText = false; // the writer does not log: it may run with the log in any state
    oxDialog::Show(request);
}

bool WriteReport(const oxCrashContext& context, bool inSignal)
{
    if (!s_szFolder[0])
        return false;
    oxCrashTime t;
    Now(t);
    char path[E_PATH_SIZE];
    Text name(path, sizeof(path));
    name.Add(s_szFolder).Add(s_szPrefix).Dec(((t.m_iYear % 100) + 100) % 100, 2).Add("-").Dec(t.m_iMonth, 2).Add("-");
    name.Dec(t.m_iDay, 2).Add("_").Dec(t.m_iHour, 2).Dec(t.m_iMinute, 2).Dec(t.m_iSecond, 2).Add("_BugReport.dmp");

    MakeFolders(s_szFolder);
    int fd;
    do
        fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    char line[E_LINE_SIZE];
    if (fd < 0)
    {
        Text message(line, sizeof(line));
        message.Add("Failed to create dump file '").Add(path).Add("' (error ").Dec(errno).Add(")");
        ShowMessage(message.c_str(), inSignal);
        return false;
    }

    bool ok = true;
    Text report(line, sizeof(line));
    report.Add("Townforge mini dump\nReason: ");
    if (context.m_iSignal)
        report.Add("signal ")
            .Dec(context.m_iSignal)
            .Add(" (")
            .Add(SignalName(context.m_iSignal))
            .Add("), code ")
            .Dec(context.m_iCode);
    else
        report.Add(context.m_pReason ? context.m_pReason : "requested");
    report.Add("\n");
    if (context.m_iSignal)
    {
        report.Add("Fault address: ").Hex((u64)(uintptr_t)context.m_pAddress).Add("\n");
        report.Add("Instruction: ").Hex((u64)(uintptr_t)context.m_pInstruction).Add("\n");
    }
    report.Add("Time: ").Dec(t.m_iYear, 4).Add("-").Dec(t.m_iMonth, 2).Add("-").Dec(t.m_iDay, 2);
    report.Add(" ").Dec(t.m_iHour, 2).Add(":").Dec(t.m_iMinute, 2).Add(":").Dec(t.m_iSecond, 2).Add("\n");
    report.Add("Process: ").Dec(getpid()).Add(", thread ").Dec((s64)syscall(SYS_gettid)).Add("\n");
    report.Add("Executable: ").Add(s_szCaption).Add("\nBacktrace:\n");
    ok = WriteAll(fd, report.c_str(), report.GetLength());

    void* frames[E_MAX_FRAMES];
    const int count = backtrace(frames, E_MAX_FRAMES);
    if (ok && count > 0)
        backtrace_symbols_fd(frames, count, fd);
    if (close(fd) != 0)
        ok = false;
    if (!ok)
    {
        Text message(line, sizeof(line));
        message.Add("Failed to save dump file to '").Add(path).Add("' (error ").Dec(errno).Add(")");
        ShowMessage(message.c_str(), inSignal);
    }
    CopyText(s_szLastPath, sizeof(s_szLastPath), path);
    return ok;
}

// The fatal report, once per run; a second fatal fault waits for the one being written.
void WriteFatal(const oxCrashContext& context, bool inSignal)
{
    int expected = 0;
    if (s_FatalState.compare_exchange_strong(expected, 1))
    {
        WriteReport(context, inSignal);
        s_FatalState.store(2);
        return;
    }
    for (u32 waited = 0; s_FatalState.load() == 1 && waited < E_WAIT_OTHER_REPORT_MS; waited += 10)
    {
        const timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// Ends the process by the signal it received, with the system's default action.
[[noreturn]] void EndBySignal(int sig)
{
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    raise(sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr); // delivered here: the handler blocked it
    _exit(128 + sig);
}

void oxTopLevelCrashFilter(int sig, siginfo_t* info, void* ucontext)
{
    oxCrashContext context;
    context.m_bFatal = true;
    context.m_iSignal = sig;
    context.m_iCode = info ? info->si_code : 0;
    context.m_pAddress = info ? info->si_addr : nullptr;
#if defined(__x86_64__)
    if (ucontext)
        context.m_pInstruction =
            (const void*)(uintptr_t) static_cast<ucontext_t*>(ucontext)->uc_mcontext.gregs[REG_RIP];
#endif
    // The log's pending lines first: the log files then end with the fault's last lines.
    oxLog::s_FlushFilesAfterFault();
    WriteFatal(context, true);
    EndBySignal(sig);
}

// The log's fatal path (ErrorBuild): a report, then the log ends the process.
void FatalReportHook(void*)
{
    oxCrashContext context;
    context.m_bFatal = true;
    context.m_pReason = "ErrorBuild";
    WriteFatal(context, false);
}

void ReadCaption()
{
    char exe[E_PATH_SIZE];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
    {
        s_szCaption[0] = 0;
        return;
    }
    exe[n] = 0;
    const char* slash = strrchr(exe, '/');
    CopyText(s_szCaption, sizeof(s_szCaption), slash ? slash + 1 : exe);
}

bool IsInside(const std::string& path, const std::string& root)
{
    return !root.empty() && (path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                                              path[root.size()] == '/'));
}

void Prepare(bool report)
{
    // Before the user folder name is chosen the log's root stands for the local application data.
    const bool named = !oxUniFileFunc::GetUserDirName().IsEmpty();
    const std::string base =
        named ? oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA) : oxLog::GetLogRoot();

    std::string directory = s_szDirectory[0] ? s_szDirectory : "./";
    for (char& c : directory)
        if (c == '\\')
            c = '/';
    const size_t slash = directory.rfind('/');
    const std::string folderPart = slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
    const std::string prefix = slash == std::string::npos ? directory : directory.substr(slash + 1);

    std::string folder;
    bool refused = false;
    if (!folderPart.empty() && folderPart[0] == '/')
        folder = oxFoldPath(folderPart);
    else
    {
        bool climbs = false;
        const std::string relative = oxFoldPath(folderPart, &climbs);
        refused = climbs;
        folder = relative.empty() ? base : oxFoldPath(base + "/" + relative);
    }
    bool inside = false;
    if (named)
    {
        for (oxEPathType type = oxPathTypeValues::E_PERSONAL; type <= oxPathTypeValues::E_COMMON_APPDATA; ++type)
            inside = inside || IsInside(folder, oxUniFileFunc::GetFolderUtf8(type));
    }
    else
        inside = IsInside(folder, base);
    if (refused || !inside || folder.size() + 2 >= sizeof(s_szFolder))
    {
        if (report)
            OX_WARNING("CORE", "oxSetMiniDumpDirectory: <%s> lies outside the user folders; dumps go to <%s>",
                       s_szDirectory, base.c_str());
        folder = base;
    }
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    CopyText(s_szFolder, sizeof(s_szFolder), folder.c_str());
    CopyText(s_szPrefix, sizeof(s_szPrefix), prefix.c_str());

    const time_t now = time(nullptr);
    tm local;
    if (localtime_r(&now, &local))
        s_lUtcOffset = local.tm_gmtoff;
}
} // namespace

void oxSetMiniDumpDirectory(const char* text)
{
    CopyText(s_szDirectory, sizeof(s_szDirectory), text ? text : "");
    Prepare(true);
}

oxString oxGetMiniDumpDirectory() { return oxString(s_szDirectory); }

void oxRefreshCrashReportFolder() { Prepare(true); }

s32 oxWriteMiniDump(const oxCrashContext* context)
{
    oxCrashContext requested;
    const oxCrashContext& use = context ? *context : requested;
    if (use.m_bFatal)
    {
        WriteFatal(use, false);
        return 1;
    }
    int expected = 0;
    if (!s_RequestState.compare_exchange_strong(expected, 1))
        return 1;
    Prepare(false);
    WriteReport(use, false);
    s_RequestState.store(2);
    return 1;
}

void oxDumpHere(const void* pointer)
{
    if (!pointer)
        return;
    oxCrashContext context;
    context.m_pReason = "requested";
    oxWriteMiniDump(&context);
}

void oxInstallCrashHandler(s32 value1, s32 value2)
{
    s_iValue1 = value1;
    s_iValue2 = value2;
    ReadCaption();
    s_szDirectory[0] = 0;
    Prepare(true);
    // The first backtrace loads the unwinder, which must not happen inside the handler.
    void* frames[2];
    backtrace(frames, 2);

    stack_t stack;
    memset(&stack, 0, sizeof(stack));
    stack.ss_sp = s_AltStack;
    stack.ss_size = sizeof(s_AltStack);
    sigaltstack(&stack, nullptr); // for faults that come from a stack overflow (this thread)

    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = &oxTopLevelCrashFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (u32 i = 0; i < E_SIGNAL_COUNT; ++i)
        sigaddset(&action.sa_mask, s_CrashSignals[i]);
    for (u32 i = 0; i < E_SIGNAL_COUNT; ++i)
        sigaction(s_CrashSignals[i], &action, s_bInstalled ? nullptr : &s_OldActions[i]);
    s_bInstalled = true;
    oxSetCrashHandlerHook(&FatalReportHook, nullptr);
}

void oxResetCrashFilter()
{
    if (!s_bInstalled)
        return;
    for (u32 i = 0; i < E_SIGNAL_COUNT; ++i)
        sigaction(s_CrashSignals[i], &s_OldActions[i], nullptr);
    s_bInstalled = false;
    oxSetCrashHandlerHook(nullptr, nullptr);
}

bool oxIsCrashHandlerInstalled() { return s_bInstalled; }

const char* oxGetLastMiniDumpPath() { return s_szLastPath; }

const char* oxGetCrashCaption() { return s_szCaption; }

void oxSetCrashClock(oxCrashClockFn clock, void* user)
{
    s_pClock = clock;
    s_pClockUser = user;
}

void oxResetMiniDumpOnce()
{
    s_RequestState.store(0);
    s_FatalState.store(0);
}
