#pragma once
// The game as a child process: an install folder of its own (the repository's
// configuration files), a home of its own, and the run's exit code, log files and
// standard error and output. TF_SOURCE_DIR and TF_TOWNFORGE_EXE name the repository and the game.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfTestSupport.h"

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) { return tfReadBytes(path.string()); }

inline void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// How often the part stands in the text, the matches apart.
inline size_t CountOccurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The month lines of a run's standard output ("Year 1 month 02: ..."), each ending with a newline.
inline std::vector<std::string> MonthLines(const std::string& output)
{
    std::vector<std::string> out;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("Year ", 0) == 0)
            out.push_back(line + "\n");
    return out;
}

// The sample city as the run command plays it (seeded, silent: a sound playing in real time
// decides when the street ambiance draws from the live generator), its saves in the per-user saves
// folder, then the given settings.
inline std::vector<std::string> SampleCityArguments(const std::vector<std::string>& more)
{
    std::vector<std::string> arguments = {"PluginEngineSim/TurnReport=1", "Game/RandomSeed=88",
                                          "Game/CityScripts=Data/Level/Sample", "Game/CityFolder=Saves",
                                          "Sound/SoundManager/UseSound=0"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

struct RunResult
{
    int m_iExitCode = -1;
    std::string m_sLog;         // every log file of the run, the pre-configuration one first
    std::string m_sConsole;     // what the run wrote to standard error
    std::string m_sOutput;      // what the run wrote to standard output
    size_t m_uPeakResident = 0; // the child's largest resident size, in bytes
};

// An install folder (the repository's configuration files, or the given settings file)
// and a home of its own for each run.
class ProcessRun
{
public:
    explicit ProcessRun(const std::string& name)
    {
        m_Root = fs::path(tfTestTempRoot()) / ("process_" + name);
        fs::remove_all(m_Root);
        m_Install = m_Root / "install";
        m_Home = m_Root / "home";
        fs::create_directories(m_Install / "Data/Config");
        fs::create_directories(m_Home);
        fs::copy_file(fs::path(TF_SOURCE_DIR) / "LogConfig.cfg", m_Install / "LogConfig.cfg");
        fs::copy_file(fs::path(TF_SOURCE_DIR) / "Data/Config/GlobalSettings.cfg",
                      m_Install / "Data/Config/GlobalSettings.cfg", fs::copy_options::overwrite_existing);
        // The road network's track manager needs the vehicle tags to start.
        fs::copy_file(fs::path(TF_SOURCE_DIR) / "Data/Config/Tags.cfg", m_Install / "Data/Config/Tags.cfg",
                      fs::copy_options::overwrite_existing);
    }

    const fs::path& GetHome() const { return m_Home; }
    const fs::path& GetInstall() const { return m_Install; }
    // The per-user saves folder of the runs (records, and saves with "Game/CityFolder=Saves").
    fs::path GetSaves() const { return m_Home / "data/Kestrel Softworks/Townforge/Saves"; }
    // The repository's whole data folder, as a real install holds it.
    void CopyData()
    {
        fs::copy(fs::path(TF_SOURCE_DIR) / "Data", m_Install / "Data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void SetSettingsFile(const std::string& text) { WriteFile(m_Install / "Data/Config/GlobalSettings.cfg", text); }
    // The address space the next runs may reserve (0: no limit). A run that would take
    // more fails its allocation instead of taking the machine's memory.
    void SetAddressLimit(size_t bytes) { m_uAddressLimit = bytes; }
    // The next runs get the signal once their standard error holds the marker (0: none); a run
    // that has not ended 240 s after that is killed.
    void SetSignalWhen(int signal, const std::string& marker)
    {
        m_iSignal = signal;
        m_sSignalMarker = marker;
    }

    // The game, or another executable built from its entry (the demo programs).
    RunResult Run(const std::vector<std::string>& arguments, const char* executable = TF_TOWNFORGE_EXE)
    {
        RunResult result;
        const pid_t child = fork();
        if (child == 0)
        {
            if (chdir(m_Install.c_str()) != 0)
                _exit(120);
            if (m_uAddressLimit != 0)
            {
                const rlimit limit{(rlim_t)m_uAddressLimit, (rlim_t)m_uAddressLimit};
                if (setrlimit(RLIMIT_AS, &limit) != 0)
                    _exit(124);
            }
            // The log's console copy would flood the test output.
            if (!freopen((m_Root / "console.txt").c_str(), "w", stderr))
                _exit(122);
            if (!freopen((m_Root / "output.txt").c_str(), "w", stdout))
                _exit(123);
            const std::string home = m_Home.string();
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
            setenv("XDG_PICTURES_DIR", (home + "/pictures").c_str(), 1);
            // A run that names no window back end stays off the display the tests may run under:
            // in a window the city clock would run at the game's speed, minutes a month.
            const bool namesWindow = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
                return a.rfind("Platform/Window=", 0) == 0;
            });
            if (!namesWindow)
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            }
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(executable));
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(executable, argv.data());
            _exit(121);
        }
        int status = 0;
        rusage usage{};
        if (m_iSignal == 0)
        {
            if (wait4(child, &status, 0, &usage) == child)
                result.m_uPeakResident = (size_t)usage.ru_maxrss * 1024;
        }
        else
            WaitSignalling(child, status, usage, result);
        result.m_iExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

        const fs::path logs = m_Home / "state/Kestrel Softworks/Townforge/Log";
        std::vector<fs::path> files;
        if (fs::exists(logs))
            for (const fs::directory_entry& entry : fs::directory_iterator(logs))
                files.push_back(entry.path());
        // Lines written before the configuration was read go to the core's default file.
        std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            const bool aFirst = a.filename().string().rfind("Default_", 0) == 0;
            const bool bFirst = b.filename().string().rfind("Default_", 0) == 0;
            return aFirst != bFirst ? aFirst : a < b;
        });
        for (const fs::path& file : files)
            result.m_sLog += ReadFile(file);
        result.m_sConsole = ReadFile(m_Root / "console.txt");
        result.m_sOutput = ReadFile(m_Root / "output.txt");
        return result;
    }

private:
    void WaitSignalling(pid_t child, int& status, rusage& usage, RunResult& result) const
    {
        int sentAt = -1;
        for (int tick = 0;; ++tick)
        {
            const pid_t done = wait4(child, &status, WNOHANG, &usage);
            if (done == child)
            {
                result.m_uPeakResident = (size_t)usage.ru_maxrss * 1024;
                return;
            }
            if (done < 0)
                return;
            if (sentAt < 0 && ReadFile(m_Root / "console.txt").find(m_sSignalMarker) != std::string::npos)
            {
                kill(child, m_iSignal);
                sentAt = tick;
            }
            if (sentAt >= 0 && tick - sentAt > 240 * 50)
                kill(child, SIGKILL);
            usleep(20000);
        }
    }

    fs::path m_Root;
    fs::path m_Install;
    fs::path m_Home;
    size_t m_uAddressLimit = 0;
    int m_iSignal = 0;
    std::string m_sSignalMarker;
};
