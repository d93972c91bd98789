/*
 * Runs the Python peer as a child process and talks to it through its command line, its stdout and
 * two files in a temporary folder. Start writes the scenario, spawns the peer and reads the port
 * from its first output line; from then on the log file is read by polling. Stop undoes whatever
 * part of that exists, which is why Start and the destructor can both call it at any time. Encode
 * uses the same spawning for a short run that touches no object state.
 */
#include "netPyPeer.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using PeerClock = std::chrono::steady_clock;

// Starts the peer with its arguments, stdout to a pipe; -1 on failure.
pid_t SpawnPeer(const std::vector<std::string>& args, int& out)
{
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the copy made onto stdout below does not
    // inherit the flag and stays open.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> all = {TF_NETPEER_PYTHON, TF_NETPEER_SCRIPT, "--gen", TF_NETPEER_GEN};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers go into the strings of all, which must not change until the spawn is done.
    // The list ends with a null, as argv requires.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, TF_NETPEER_PYTHON, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now, so reading reports end of output once the child is
    // gone. out is set only on success.
    if (pid < 0)
        ::close(fds[0]);
    else
        out = fds[0];
    return pid;
}

// One line from fd within ms ("" on timeout or end of output).
std::string ReadLine(int fd, u32 ms)
{
    // Reads byte by byte so that nothing after the newline is taken from the pipe; the next call
    // finds the following line whole.
    std::string line;
    const auto end = PeerClock::now() + std::chrono::milliseconds(ms);
    while (PeerClock::now() < end)
    {
        pollfd p{fd, POLLIN, 0};
        const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - PeerClock::now()).count();
        if (::poll(&p, 1, left > 0 ? left : 0) <= 0)
            continue;
        char c = 0;
        // End of output or a read error drops a line that has no newline yet.
        if (::read(fd, &c, 1) != 1)
            return "";
        if (c == '\n')
            return line;
        line += c;
    }
    return "";
}

bool WaitExit(pid_t pid, u32 ms)
{
    // Checks at least once, even with ms = 0, and collects the exit status so that no zombie
    // remains. An error from waitpid counts as ended, since there is no child left to wait for.
    const auto end = PeerClock::now() + std::chrono::milliseconds(ms);
    do
    {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || r < 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (PeerClock::now() < end);
    return false;
}
} // namespace

netPyPeer::~netPyPeer() { Stop(); }

bool netPyPeer::Start(const std::string& scenario, std::string& error)
{
    Stop();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/netpeer_XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    if (!::mkdtemp(pattern.data()))
    {
        error = "no temporary folder for the peer";
        return false;
    }
    m_strDir = pattern;
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // peer starts.
    std::ofstream(m_strDir + "/scenario.json") << scenario;
    m_iPid = SpawnPeer(
        {"serve", m_strDir + "/scenario.json", m_strDir + "/log.jsonl", "--login-key", TF_NETPEER_LOGIN_KEY}, m_iOut);
    if (m_iPid < 0)
    {
        // The folder stays until Stop, which the next Start or the destructor calls.
        error = "the peer did not start";
        return false;
    }
    const std::string line = ReadLine(m_iOut, 10000);
    if (line.rfind("PORT ", 0) != 0)
    {
        error = "the peer printed no port: '" + line + "'";
        Stop();
        return false;
    }
    // Skips the five characters of "PORT ": "PORT 40123" gives 40123.
    m_uPort = (u16)std::atoi(line.c_str() + 5);
    return m_uPort != 0;
}

std::vector<std::string> netPyPeer::GetLog() const
{
    // A log that does not exist yet gives an empty list.
    std::vector<std::string> lines;
    std::ifstream in(m_strDir + "/log.jsonl");
    std::string line;
    // A line without its end is still being written.
    while (std::getline(in, line) && !in.eof())
        lines.push_back(line);
    return lines;
}

bool netPyPeer::WaitLog(size_t count, u32 ms) const
{
    const auto end = PeerClock::now() + std::chrono::milliseconds(ms);
    while (GetLog().size() < count)
    {
        if (PeerClock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void netPyPeer::Stop()
{
    if (m_iPid > 0)
    {
        ::kill(m_iPid, SIGTERM);
        if (!WaitExit(m_iPid, 2000))
        {
            ::kill(m_iPid, SIGKILL);
            WaitExit(m_iPid, 2000);
        }
        // The process has been waited for before its files are removed below, because rmdir needs
        // an empty folder.
        m_iPid = -1;
    }
    if (m_iOut >= 0)
        ::close(m_iOut);
    m_iOut = -1;
    m_uPort = 0;
    if (!m_strDir.empty())
    {
        std::remove((m_strDir + "/scenario.json").c_str());
        std::remove((m_strDir + "/log.jsonl").c_str());
        ::rmdir(m_strDir.c_str());
        m_strDir.clear();
    }
}

bool netPyPeer::Encode(const std::vector<std::string>& files, std::vector<std::string>& lines, std::string& error)
{
    std::vector<std::string> args = {"encode"};
    args.insert(args.end(), files.begin(), files.end());
    int out = -1;
    const pid_t pid = SpawnPeer(args, out);
    if (pid < 0)
    {
        error = "the peer did not start";
        return false;
    }
    // Expects one line per file and gives each its own 20 s. lines is appended to, so it must come
    // in empty for the comparison of sizes below to hold.
    for (size_t i = 0; i < files.size(); ++i)
    {
        std::string line = ReadLine(out, 20000);
        if (line.empty())
            break;
        lines.push_back(line);
    }
    ::close(out);
    // The read end is closed first, so a peer still writing gets an error instead of blocking on a
    // full pipe.
    if (!WaitExit(pid, 2000))
    {
        ::kill(pid, SIGKILL);
        WaitExit(pid, 2000);
    }
    if (lines.size() != files.size())
        error = "the peer encoded " + std::to_string(lines.size()) + " of " + std::to_string(files.size()) + " files";
    return lines.size() == files.size();
}
