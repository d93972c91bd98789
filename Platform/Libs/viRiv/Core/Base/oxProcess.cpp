/*
 * Starts programs directly from a split command line, and finds or ends processes through the
 * per-id folders of the process table. Execute spawns the program and records its id in a set
 * guarded by one mutex; the id leaves the set once the child has been collected, by a bounded
 * wait, by CollectEnded or by a search that ended it. FindByModuleName takes the sorted ids from
 * ListProcesses, asks OpenModuleName for each name, and kills only ids found in the set. Execute
 * and FindByModuleName both call CollectEnded first, so the set is brought up to date before it is
 * used.
 */
#include "oxProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <set>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "oxLog.h"

extern char** environ;

namespace
{
const char* const kModule = "CORE";
const char* const kUnknownModule = "<unknown>";

struct Started
{
    std::mutex m_Lock;
    std::set<pid_t> m_Ids;
};

// Built on first use, so the set and its lock are ready even for a call made during static
// initialisation.
Started& StartedProcesses()
{
    static Started s_Started;
    return s_Started;
}

std::string& ProcRoot()
{
    static std::string s_Root = "/proc";
    return s_Root;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void ReportFailure(const char* line, const std::string& text)
{
    OX_ERROR(kModule, "Cmd: %s ERROR msg:<%s>", line, text.c_str());
}

// Waits for a started process to end, polling so the wait is bounded; true when
// it ended and was collected.
bool WaitForEnd(pid_t id, u32 waitMs)
{
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;)
    {
        int status = 0;
        const pid_t done = waitpid(id, &status, WNOHANG);
        // ECHILD means the id is no longer a child to wait for, for example because CollectEnded
        // took it on another thread, so it counts as ended.
        if (done == id || (done < 0 && errno == ECHILD))
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return false;
        // The sleep is clipped to the time left: a wait of 5 ms sleeps about 2, 2 and 1 ms, then
        // polls once more before giving up.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(2)));
    }
}
} // namespace

namespace oxProcess
{
// The line a "b c"d "" gives three words: a, then b cd (quotes join what touches them), then an
// empty word.
std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line)
    {
        if (c == '"')
        {
            quoted = !quoted;
            // A quote alone opens a word, which is how "" yields an empty argument instead of
            // nothing.
            inWord = true;
        }
        else if (!quoted && IsBlank(c))
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank behind it to push it. An unclosed quote simply runs to the end of
    // the line.
    if (inWord)
        words.push_back(word);
    return words;
}

s32 Execute(const char* commandLine, const char* directory, u32 waitMs)
{
    const char* line = commandLine ? commandLine : "";
    CollectEnded();
    std::vector<std::string> words = SplitCommandLine(line);
    // A line of blanks gives no words, and one starting with "" gives an empty program name; both
    // are refused before anything is spawned.
    if (words.empty() || words[0].empty())
    {
        ReportFailure(line, "no program named");
        return -1;
    }
    // The pointers lead into the strings of words, so words must stay unchanged until the spawn
    // has returned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The program gets no descriptor of the game beyond the three standard ones,
    // default signal handling and an empty signal mask.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The change of directory happens in the child only; this process keeps its own.
    if (directory && *directory)
        posix_spawn_file_actions_addchdir_np(&actions, directory);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags the two signal sets above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t id = 0;
    // The started set is locked across the start so that a search never sees the
    // new process before it is listed as started.
    int error = 0;
    {
        Started& started = StartedProcesses();
        std::lock_guard<std::mutex> guard(started.m_Lock);
        // The spawn call returns its error number instead of setting errno, so the message further
        // down is made from this value.
        error = posix_spawnp(&id, argv[0], &actions, &attributes, argv.data(), environ);
        if (error == 0)
            started.m_Ids.insert(id);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
    {
        ReportFailure(line, std::generic_category().message(error));
        return -1;
    }
    // On a timeout the program keeps running and its id stays in the set for a later CollectEnded.
    // With waitMs 0 there is no poll at all.
    if (waitMs > 0 && WaitForEnd(id, waitMs))
    {
        Started& started = StartedProcesses();
        std::lock_guard<std::mutex> guard(started.m_Lock);
        started.m_Ids.erase(id);
    }
    return 0;
}

bool ListProcesses(std::vector<s32>& ids, u32 max)
{
    ids.clear();
    DIR* folder = opendir(ProcRoot().c_str());
    if (!folder)
        return false;
    while (dirent* entry = readdir(folder))
    {
        const char* name = entry->d_name;
        // Keeps all-digit names only, which skips entries such as "self". Nine digits at most
        // (999999999) always fit an s32.
        if (!*name || std::strspn(name, "0123456789") != std::strlen(name) || std::strlen(name) > 9)
            continue;
        const s32 id = (s32)std::strtol(name, nullptr, 10);
        if (id > 0)
            ids.push_back(id);
    }
    closedir(folder);
    // Sorting comes before the cut, so the lowest ids survive: 30, 7, 12 with max 2 leaves 7, 12.
    std::sort(ids.begin(), ids.end());
    if (ids.size() > max)
        ids.resize(max);
    return true;
}

bool OpenModuleName(s32 id, std::string& name)
{
    // Set first, so each early return below leaves a defined name.
    name = kUnknownModule;
    const std::string folder = ProcRoot() + "/" + std::to_string(id);
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || info.st_uid != geteuid())
        return false;
    char target[4096];
    // readlink writes no terminator; the string is built from the returned length.
    const ssize_t length = readlink((folder + "/exe").c_str(), target, sizeof(target) - 1);
    if (length <= 0)
        return true;
    std::string path(target, (size_t)length);
    // The system marks the link of a program file removed since it started.
    const std::string removed = " (deleted)";
    // "/opt/tool (deleted)" becomes "/opt/tool" here and "tool" after the cut at the last slash.
    if (path.size() > removed.size() && path.compare(path.size() - removed.size(), removed.size(), removed) == 0)
        path.resize(path.size() - removed.size());
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty())
        return true;
    if (base.size() > E_MAX_MODULE_NAME)
        base.resize(E_MAX_MODULE_NAME);
    name = base;
    return true;
}

bool FindByModuleName(const char* name, bool terminate)
{
    // OpenModuleName never gives an empty name, so a null or empty request matches nothing.
    const char* wanted = name ? name : "";
    CollectEnded();
    std::vector<s32> ids;
    if (!ListProcesses(ids))
        return false;
    bool ended = false;
    const pid_t self = getpid();
    for (s32 id : ids)
    {
        std::string module;
        if (!OpenModuleName(id, module) || strcasecmp(module.c_str(), wanted) != 0)
            continue;
        if (!terminate)
            return true;
        if (id == self || id == 1)
            continue;
        Started& started = StartedProcesses();
        // Held from the lookup to the erase, so CollectEnded on another thread cannot collect the
        // id between the check and the kill.
        std::lock_guard<std::mutex> guard(started.m_Lock);
        if (started.m_Ids.count(id) == 0)
            continue;
        if (kill(id, SIGKILL) == 0)
        {
            ended = true;
            int status = 0;
            // SIGKILL cannot be caught or ignored, so this waits without a time limit for the
            // child to go and collects it.
            waitpid(id, &status, 0);
            started.m_Ids.erase(id);
        }
    }
    return terminate && ended;
}

bool IsStarted(s32 id)
{
    Started& started = StartedProcesses();
    std::lock_guard<std::mutex> guard(started.m_Lock);
    return started.m_Ids.count(id) != 0;
}

void CollectEnded()
{
    Started& started = StartedProcesses();
    std::lock_guard<std::mutex> guard(started.m_Lock);
    for (auto it = started.m_Ids.begin(); it != started.m_Ids.end();)
    {
        int status = 0;
        // Asks for each listed id rather than for any child, which leaves children started by
        // other code to their owners.
        const pid_t done = waitpid(*it, &status, WNOHANG);
        if (done == *it || (done < 0 && errno == ECHILD))
            it = started.m_Ids.erase(it);
        else
            ++it;
    }
}

void SetProcRoot(const char* root) { ProcRoot() = root ? root : "/proc"; }
} // namespace oxProcess
