#include "oxUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "oxLog.h"
#include "oxStringUtils.h"

extern char** environ;

namespace
{
struct CrcTable
{
    u32 entries[256];
};

constexpr CrcTable MakeCrcTable(u32 polynomial)
{
    CrcTable table{};
    for (u32 i = 0; i < 256; ++i)
    {
        u32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ polynomial : value >> 1;
        table.entries[i] = value;
    }
    return table;
}

// Ready before any code runs, so early callers need not wait for the core's start.
CrcTable s_CrcTable = MakeCrcTable(oxUtils::E_CRC_POLYNOMIAL);

u64 UtilsMonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (u64)ts.tv_sec * 1000u + (u64)ts.tv_nsec / 1000000u;
}

s32 ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Waits up to waitMs for the child; true when it ended (status filled).
bool WaitForChild(pid_t pid, u32 waitMs, int& status)
{
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
        return true;
    if (done < 0)
    {
        // Reaped elsewhere (SIGCHLD ignored): it is gone, its status unknown.
        status = 0;
        return errno == ECHILD;
    }
    if (waitMs == 0)
        return false;

    const u64 deadline = UtilsMonotonicMs() + waitMs;
    const int pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
    struct FdCloser
    {
        int fd;
        ~FdCloser()
        {
            if (fd >= 0)
                close(fd);
        }
    } closer{pidfd};
    for (;;)
    {
        const u64 now = UtilsMonotonicMs();
        if (now >= deadline)
            return waitpid(pid, &status, WNOHANG) == pid;
        const u64 left = deadline - now;
        if (pidfd >= 0)
        {
            pollfd fd{pidfd, POLLIN, 0};
            poll(&fd, 1, (int)std::min<u64>(left, 0x7FFFFFFF));
        }
        else
        {
            // No process descriptors on this kernel: poll the child every millisecond.
            timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
        {
            if (r < 0)
                status = 0;
            return true;
        }
    }
}

// A program left running is reaped when it ends, so that it leaves no zombie behind.
void ReapInBackground(pid_t pid)
{
    std::thread([pid]() {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {}
    }).detach();
}

std::string Utf16ToUtf8(const char16_t* text)
{
    if (!text)
        return std::string();
    size_t length = 0;
    while (text[length])
        ++length;
    return oxStringUtil::WideToUtf8(text, length);
}

// Starts the program; the process id, or -1 with errno set.
pid_t Spawn(const char* const* argv, const char* workingFolder)
{
    if (!argv || !argv[0] || !argv[0][0])
    {
        errno = ENOENT;
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (workingFolder && workingFolder[0])
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
    {
        errno = rc;
        return -1;
    }
    return pid;
}

s32 RunSplit(const char* commandLine, const char* workingFolder, u32 waitMs, bool wide)
{
    std::vector<std::string> args;
    pid_t pid = -1;
    if (!oxUtils::SplitCommandLine(commandLine, args) || args.empty())
        errno = EINVAL;
    else
    {
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        pid = Spawn(argv.data(), workingFolder);
    }
    if (pid < 0)
    {
        const int code = errno;
        oxString error;
        errno = code;
        oxUtils::GetLastErrorText(error);
        if (wide)
            OX_ERROR("CORE", "CreateProcess FAILED: %s  GetLastError msg = %s", commandLine ? commandLine : "",
                     error.c_str());
        else
            OX_ERROR("CORE", "Cmd: %s ERROR msg:<%s>", commandLine ? commandLine : "", error.c_str());
        return oxUtils::E_RUN_FAILED;
    }
    int status = 0;
    if (waitMs == 0)
    {
        // Not waited for: started is all the caller asked.
        ReapInBackground(pid);
        return oxUtils::E_RUN_DONE;
    }
    if (WaitForChild(pid, waitMs, status))
        return oxUtils::E_RUN_DONE;
    ReapInBackground(pid);
    return oxUtils::E_RUN_TIMEOUT;
}
} // namespace

namespace oxUtils
{
void BuildCRCTable(u32 polynomial) { s_CrcTable = MakeCrcTable(polynomial); }

u32 GetCRC(const void* Ptr, u32 size)
{
    OX_ASSERT(Ptr != 0, "CORE", "oxUtils::GetCRC() : Null pointer");
    if (!Ptr)
        return 0;
    const u8* bytes = static_cast<const u8*>(Ptr);
    u32 value = 0xFFFFFFFFu;
    for (u32 i = 0; i < size; ++i)
        value = (value >> 8) ^ s_CrcTable.entries[(bytes[i] ^ value) & 0xFF];
    return ~value;
}

u32 NextPowerOfTwo(u32 n)
{
    if (n >= 0x7FFFFFFFu || IsPowerOfTwo(n))
        return n;
    if (n == 0)
        return 2;
    return 1u << (HighestBit(n) + 1);
}

bool IsPowerOfTwo(u32 n) { return n != 0 && (n & (n - 1)) == 0; }

u32 HighestBit(u32 n) { return n == 0 ? 0 : 31 - (u32)__builtin_clz(n); }

void FormatThousands(char* buffer, u32 bufferSize, s32 n)
{
    if (!buffer || bufferSize == 0)
        return;
    if (n >= 1000000)
        snprintf(buffer, bufferSize, "%d.%03d.%03d", n / 1000000, (n / 1000) % 1000, n % 1000);
    else if (n < 1000)
        snprintf(buffer, bufferSize, "%d", n);
    else
        snprintf(buffer, bufferSize, "%d.%03d", n / 1000, n % 1000);
}

void GetLastErrorText(oxString& text)
{
    const int code = errno;
    if (code == 0)
    {
        text = "No error!";
        return;
    }
    char message[256];
    const char* systemText = strerror_r(code, message, sizeof(message));
    char line[400];
    if (systemText && systemText[0])
        snprintf(line, sizeof(line), "%s (Error code = %u)", systemText, (u32)code);
    else
        snprintf(line, sizeof(line), "Error code = %u", (u32)code);
    text = line;
}

bool SplitCommandLine(const char* commandLine, std::vector<std::string>& args)
{
    args.clear();
    if (!commandLine)
        return true;
    const char* p = commandLine;
    for (;;)
    {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            return true;
        std::string arg;
        char quote = 0;
        for (; *p; ++p)
        {
            const char c = *p;
            if (quote)
            {
                if (c == quote)
                    quote = 0;
                else if (c == '\\' && quote == '"' && (p[1] == '"' || p[1] == '\\'))
                    arg += *++p;
                else
                    arg += c;
            }
            else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                break;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '\\' && (p[1] == '"' || p[1] == '\'' || p[1] == '\\' || p[1] == ' '))
                arg += *++p;
            else
                arg += c;
        }
        if (quote)
        {
            args.clear();
            return false;
        }
        args.push_back(arg);
    }
}

s32 RunProcess(const char* commandLine, const char* workingFolder, u32 waitMs)
{
    return RunSplit(commandLine, workingFolder, waitMs, false) == E_RUN_FAILED ? E_RUN_FAILED : E_RUN_DONE;
}

s32 RunProcessW(const char16_t* commandLine, const char16_t* workingFolder, u32 waitMs)
{
    const std::string line = Utf16ToUtf8(commandLine);
    const std::string folder = Utf16ToUtf8(workingFolder);
    return RunSplit(line.c_str(), folder.c_str(), waitMs, true);
}

s32 RunProcessArgs(const char* const* argv, const char* workingFolder, u32 waitMs, s32* exitCode, bool killOnTimeout)
{
    const pid_t pid = Spawn(argv, workingFolder);
    if (pid < 0)
    {
        const int code = errno;
        oxString error;
        errno = code;
        GetLastErrorText(error);
        OX_ERROR("CORE", "Cmd: %s ERROR msg:<%s>", argv && argv[0] ? argv[0] : "", error.c_str());
        return E_RUN_FAILED;
    }
    int status = 0;
    if (WaitForChild(pid, waitMs, status))
    {
        if (exitCode)
            *exitCode = ExitCodeOf(status);
        return E_RUN_DONE;
    }
    if (killOnTimeout)
    {
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {}
    }
    else
        ReapInBackground(pid);
    return E_RUN_TIMEOUT;
}
} // namespace oxUtils
