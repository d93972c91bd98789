// Process-wide log: modules, masks, log files, debugger output, assertion and
// ErrorBuild dialogs. Everything here allocates through the standard heap only.
#include "oxLog.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include "oxDate.h"
#include "oxDialog.h"
#include "oxErrorBuildAsError.h"
#include "oxRepeatedReport.h"

// ---------------------------------------------------------------------------
// Module-name map: case-insensitive, hashed as h = toupper(c) ^ (h * 2).

namespace
{
// Must agree with NoCaseEqual: names that differ in case only have to give the same hash, so each
// character is folded before mixing. "ab" and "AB" both give 0x41, then 0x42 ^ 0x82 = 0xC0.
struct NoCaseHash
{
    size_t operator()(const std::string& s) const
    {
        u32 h = 0;
        // Read as unsigned char, since toupper is undefined for the negative values a plain char
        // can hold.
        for (unsigned char c : s)
            h = (u32)toupper(c) ^ (h * 2);
        return h;
    }
};

struct NoCaseEqual
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
    }
};

// Passing null to %s is undefined in printf, so the optional strings of a report go through here
// first.
const char* LogNonNull(const char* s) { return s ? s : ""; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Narrows the half-open range [b, e) from both ends. The second loop stops at b, so a text of
// blanks alone ends with b == e and gives an empty string.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Formats into a fixed buffer, cutting at its size minus one; returns the length kept.
size_t FormatCut(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
size_t FormatCut(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, size, format, args);
    va_end(args);
    // A failed conversion leaves the buffer contents unspecified, so it is made an empty string.
    if (n < 0)
    {
        buffer[0] = 0;
        return 0;
    }
    // vsnprintf returns the length the whole text would have had. With size 256 and n = 300, 255
    // characters were kept. The size must be at least 1.
    return (size_t)n < size ? (size_t)n : size - 1;
}

// Process-wide state: the current log, the core log, the log root and the crash hooks.
// Held in plain or constant-initialised statics so that reports made during static
// initialisation or destruction find them.
std::atomic<oxLog*> s_pLogInstance{nullptr};
// Guards s_pCoreLog and the two flags below it. It is not recursive, so a log must not be deleted
// while it is held: the destructor takes it too.
constinit std::mutex s_CoreLock;
oxLog* s_pCoreLog = nullptr;
// Stays true once a core log was made or adopted, so s_GetInstance does not make another after
// that one is destroyed.
bool s_bCoreLogMade = false;
bool s_bCoreShutDown = false;
std::atomic<bool> s_bFileOutput{true};

struct RootState
{
    std::mutex lock;
    std::string root; // empty: default from the environment
};
// A function-local static is built on first use, so a caller in another file's static
// initialisation finds it ready.
RootState& Root()
{
    static RootState* s = new RootState; // never freed: reports may come during static destruction
    return *s;
}

// Debugger-output level and held lines, shared by every log of the process.
struct ConsoleState
{
    std::mutex lock;
    // All bits set: every report type passes until a mask is chosen.
    s32 mask = -1;
    bool held = false;
    std::vector<std::pair<s32, std::string>> lines; // type, formatted text
    u64 dropped = 0;
};
ConsoleState& Console()
{
    static ConsoleState* s = new ConsoleState; // never freed: reports may come during static destruction
    return *s;
}

// Keeps the text while the output is held; false when it is not held.
bool HoldConsoleText(s32 type, const char* text)
{
    ConsoleState& c = Console();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.held)
        return false;
    // Past the cap only the count grows; s_ReleaseConsoleLines reports it in a closing note.
    if (c.lines.size() < E_OX_LOG_CONSOLE_HELD_LINES)
        c.lines.emplace_back(type, text);
    else
        ++c.dropped;
    return true;
}

std::string FormatWhole(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatWhole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = oxFormatWhole(format, args);
    va_end(args);
    return out;
}

// The debugger-output form of a report, whole and with its line end:
// "<source>(<line>) : (<module>,<type>) <text>".
std::string FormatDebugLine(const char* moduleName, const char* sourcePath, s32 line, const char* typeName,
                            const char* text)
{
    return FormatWhole("%s(%d) : (%s,%s) %s\n", LogNonNull(sourcePath), line, LogNonNull(moduleName),
                       LogNonNull(typeName), LogNonNull(text));
}

oxCrashHandlerFn s_pCrashHandler = nullptr;
void* s_pCrashUser = nullptr;
oxExitProcessFn s_pExitFn = nullptr;
void* s_pExitUser = nullptr;

// Used when there is no log at all: writes straight to stderr, without masks or held lines. It
// consumes args, so a caller that needs them elsewhere must take a copy beforehand.
void FallbackReport(const char* module, s32 type, const char* file, s32 line, const char* format, va_list args)
{
    const std::string text = format ? oxFormatWhole(format, args) : std::string();
    fprintf(stderr, "%s(%d) : (%s,%s) %s\n", LogNonNull(file), line, LogNonNull(module), oxLog::GetTypeName(type),
            text.c_str());
}
} // namespace

// Maps a module name to its index in m_Modules. The indices stay valid because GetModuleId only
// appends to that list.
struct oxLog::NameMap
{
    std::unordered_map<std::string, u32, NoCaseHash, NoCaseEqual> map;
};

// ---------------------------------------------------------------------------
// Crash report and end of the process

void oxSetCrashHandlerHook(oxCrashHandlerFn handler, void* user)
{
    s_pCrashHandler = handler;
    s_pCrashUser = user;
}

void oxSetExitProcessHook(oxExitProcessFn exitFn, void* user)
{
    s_pExitFn = exitFn;
    s_pExitUser = user;
}

// Held console lines go out first, so they are visible even if the crash handler does not come
// back. An exit hook replaces the normal ending, and if it returns, so does this function; callers
// must cope with that.
void oxEndProcessWithCrashReport(s32 exitCode)
{
    oxLog::s_ReleaseConsoleLines();
    if (s_pCrashHandler)
        s_pCrashHandler(s_pCrashUser);
    if (s_pExitFn)
    {
        s_pExitFn(s_pExitUser, exitCode);
        return;
    }
    // _exit skips the stdio cleanup, so stderr is flushed by hand. An exit code of 0 becomes 1, so
    // that the end still counts as a failure.
    fflush(stderr);
    _exit(exitCode ? exitCode : 1);
}

// ---------------------------------------------------------------------------
// Construction, instance

oxLog::oxLog() : m_pNameMap(new NameMap)
{
    m_DefaultFile.SetBufferCapacity(E_OX_LOG_DEFAULT_BUFFER);
    // The log built last becomes the current one, even when a core log exists.
    s_pLogInstance.store(this);
    // Registers the module that a null name stands for in GetModuleId, ahead of those added by
    // reports.
    GetModuleId("UNKNOWN");
}

// The files are flushed while the modules still point at their records; only then are the records
// deleted. m_DefaultFile is a member and is not among the owned ones.
oxLog::~oxLog()
{
    FlushFiles();
    PrintBanner();

    for (oxLogFile* f : m_OwnedFiles)
        delete f;
    m_OwnedFiles.clear();
    m_Modules.clear();
    delete m_pNameMap;
    m_pNameMap = nullptr;

    // compare_exchange_strong overwrites its expected value on failure, hence the local copy. The
    // current log is cleared only if it is still this one; a newer log stays in place.
    oxLog* self = this;
    s_pLogInstance.compare_exchange_strong(self, nullptr);
    std::lock_guard<std::mutex> guard(s_CoreLock);
    if (s_pCoreLog == this)
        s_pCoreLog = nullptr;
}

// Returns the current log, or makes the core log on first use. The result is null once the core
// log was destroyed and no other log is current, so callers must test it.
oxLog* oxLog::s_GetInstance()
{
    if (oxLog* log = s_pLogInstance.load())
        return log;
    {
        std::lock_guard<std::mutex> guard(s_CoreLock);
        if (s_pCoreLog || s_bCoreLogMade || s_bCoreShutDown)
            return s_pCoreLog;
    }
    // Called with s_CoreLock released, because s_CreateCoreLog takes it again.
    s_CreateCoreLog();
    std::lock_guard<std::mutex> guard(s_CoreLock);
    return s_pCoreLog;
}

// Of two threads arriving together, the second finds the flag set and returns. The constructor
// runs with s_CoreLock held, so nothing it calls may take that lock.
void oxLog::s_CreateCoreLog()
{
    std::lock_guard<std::mutex> guard(s_CoreLock);
    if (s_pCoreLog || s_bCoreLogMade)
        return;
    s_bCoreLogMade = true;
    s_bCoreShutDown = false;
    s_pCoreLog = new oxLog;
}

// Takes ownership of a log made with new and deletes the core log it replaces; adopting the same
// log again deletes nothing. Null leaves no core log, and the flag then stops s_GetInstance from
// making one.
void oxLog::s_AdoptCoreLog(oxLog* log)
{
    oxLog* previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_CoreLock);
        if (s_pCoreLog != log)
            previous = s_pCoreLog;
        s_pCoreLog = log;
        s_bCoreLogMade = true;
        s_bCoreShutDown = false;
    }
    if (log)
        s_pLogInstance.store(log);
    // Deleted outside the locked block, as the destructor locks s_CoreLock. The new log is already
    // current, so the destructor's exchange leaves it alone.
    delete previous;
}

void oxLog::s_DestroyCoreLog()
{
    oxLog* log;
    {
        std::lock_guard<std::mutex> guard(s_CoreLock);
        log = s_pCoreLog;
        // Set before the delete, so a report that arrives meanwhile does not create a fresh core
        // log.
        s_bCoreShutDown = true;
    }
    delete log; // the destructor clears s_pCoreLog
}

// ---------------------------------------------------------------------------
// Modules

u32 oxLog::GetModuleId(const char* name)
{
    // Looks the name up and registers it when new, so a report may name a module nobody set up.
    // The returned index stays good for the life of the log.
    oxCriticalSectionScope guard(m_Lock);
    const std::string key = name ? name : "UNKNOWN";
    auto it = m_pNameMap->map.find(key);
    if (it != m_pNameMap->map.end())
        return it->second;

    oxLogModule module;
    module.m_sName = key;
    module.m_iTypeMask = m_iDefaultMask;
    module.m_sDescName = "DEFAULT";
    module.m_pFile = &m_DefaultFile;
    // A new module shares the file of the first module described as "DEFAULT", so it follows a
    // file given to that module with SetModuleFile. m_DefaultFile serves when there is none.
    for (const oxLogModule& m : m_Modules)
    {
        if (strcasecmp(m.m_sDescName.c_str(), "DEFAULT") == 0)
        {
            module.m_pFile = m.m_pFile;
            break;
        }
    }
    m_Modules.push_back(module);
    const u32 index = (u32)m_Modules.size() - 1;
    m_pNameMap->map.emplace(key, index);
    return index;
}

// Unlike GetModuleId this adds nothing and gives -1 for an unknown name. The cast is needed
// because entering the lock changes it.
s32 oxLog::FindModule(const char* name) const
{
    oxCriticalSectionScope guard(const_cast<oxCriticalSection&>(m_Lock));
    auto it = m_pNameMap->map.find(name ? name : "UNKNOWN");
    return it == m_pNameMap->map.end() ? -1 : (s32)it->second;
}

oxLogFile* oxLog::GetModuleFile(const char* name)
{
    // FindModule enters the same lock again, so m_Lock has to be re-entrant; the reporting
    // functions rely on this as well.
    oxCriticalSectionScope guard(m_Lock);
    const s32 index = FindModule(name);
    return index < 0 ? nullptr : m_Modules[index].m_pFile;
}

bool oxLog::IsTypeEnabled(u32 module, s32 type) const
{
    oxCriticalSectionScope guard(const_cast<oxCriticalSection&>(m_Lock));
    return module < m_Modules.size() && (m_Modules[module].m_iTypeMask & type) != 0;
}

void oxLog::SetModuleMask(u32 index, s32 mask)
{
    oxCriticalSectionScope guard(m_Lock);
    if (index < m_Modules.size())
        m_Modules[index].m_iTypeMask = mask;
}

// Null or empty text is ignored. A module whose description is no longer "DEFAULT" also stops
// being a source of the file that GetModuleId hands to new modules.
void oxLog::SetModuleDesc(u32 index, const char* descName)
{
    oxCriticalSectionScope guard(m_Lock);
    if (index < m_Modules.size() && descName && *descName)
        m_Modules[index].m_sDescName = descName;
}

// The module only borrows the record, which must outlive its use here; a null file leaves the old
// one in place.
void oxLog::SetModuleFile(u32 index, oxLogFile* file)
{
    oxCriticalSectionScope guard(m_Lock);
    if (index < m_Modules.size() && file)
        m_Modules[index].m_pFile = file;
}

// The log keeps ownership and deletes the record in its destructor, so callers must not delete it.
oxLogFile* oxLog::NewFileRecord()
{
    oxCriticalSectionScope guard(m_Lock);
    oxLogFile* file = new oxLogFile;
    m_OwnedFiles.push_back(file);
    return file;
}

void oxLog::SetMiniDumpDirectory(const char* directory)
{
    oxCriticalSectionScope guard(m_Lock);
    if (directory && *directory)
        m_sMiniDumpDirectory = directory;
}

void oxLog::SetDebugOutputSink(oxLogDebugSinkFn sink, void* user)
{
    oxCriticalSectionScope guard(m_Lock);
    m_pDebugSink = sink;
    m_pDebugSinkUser = user;
}

void oxLog::SetTimeOfDaySource(oxLogTimeOfDayFn source, void* user)
{
    oxCriticalSectionScope guard(m_Lock);
    m_pTimeSource = source;
    m_pTimeSourceUser = user;
}

// ---------------------------------------------------------------------------
// Names and text helpers

const char* oxLog::GetTypeName(s32 type)
{
    // Matches one exact type; a combination of several bits falls through to "UnknownType".
    switch (type)
    {
    case oxLogType_ERROR:
        return "Error";
    case oxLogType_ASSERT:
        return "Assert";
    case oxLogType_WARNING:
        return "Warning";
    case oxLogType_INFO:
        return "Info";
    case oxLogType_ERROR_BUILD:
        return "ErrorBuild";
    case oxLogType_CUSTOM1:
        return "Custom1";
    case oxLogType_CUSTOM2:
        return "Custom2";
    case oxLogType_CUSTOM3:
        return "Custom3";
    case oxLogType_CUSTOM4:
        return "Custom4";
    default:
        return "UnknownType";
    }
}

// Takes the spelling used in mask texts, not that of GetTypeName: "ERROR_BUILD" is known,
// "ErrorBuild" is not. An unknown name gives 0, which adds no bit in ParseMask.
s32 oxLog::GetTypeFromName(const char* name)
{
    static const struct
    {
        const char* name;
        s32 type;
    } s_Types[] = {
        {"ERROR", oxLogType_ERROR},     {"ASSERT", oxLogType_ASSERT},           {"WARNING", oxLogType_WARNING},
        {"INFO", oxLogType_INFO},       {"ERROR_BUILD", oxLogType_ERROR_BUILD}, {"CUSTOM1", oxLogType_CUSTOM1},
        {"CUSTOM2", oxLogType_CUSTOM2}, {"CUSTOM3", oxLogType_CUSTOM3},         {"CUSTOM4", oxLogType_CUSTOM4},
    };
    if (!name)
        return 0;
    for (const auto& t : s_Types)
        if (strcasecmp(name, t.name) == 0)
            return t.type;
    return 0;
}

// Combines comma-separated names with OR, ignoring case and surrounding blanks. "CRITICAL,
// ALL_WITHOUT_INFO" gives 0x13 | 0x17 = 0x17. Once "ALL" has set every bit, later names change
// nothing.
s32 oxLog::ParseMask(const char* text)
{
    s32 mask = 0;
    if (!text)
        return 0;
    const std::string all(text);
    size_t start = 0;
    // The <= allows one last pass over an empty item: for "ERROR," start becomes 6, equal to the
    // size, the item adds 0, and start = 7 ends the loop.
    while (start <= all.size())
    {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos)
            comma = all.size();
        const std::string item = Trim(all.substr(start, comma - start));
        if (strcasecmp(item.c_str(), "ALL") == 0)
            mask = -1;
        else if (strcasecmp(item.c_str(), "ALL_WITHOUT_INFO") == 0)
            mask |= 0x17;
        else if (strcasecmp(item.c_str(), "CRITICAL") == 0)
            mask |= 0x13;
        else
            mask |= GetTypeFromName(item.c_str());
        start = comma + 1;
    }
    return mask;
}

// The result points into path and lives only as long as it does. "src\log\a.cpp" gives "a.cpp"; a
// path without a separator comes back whole, and null stays null.
const char* oxLog::GetFileNamePart(const char* path)
{
    if (!path)
        return nullptr;
    const char* p = strrchr(path, '\\');
    if (!p)
        p = strrchr(path, '/');
    return p ? p + 1 : path;
}

std::string oxLog::FormatLine(s32 hours, s32 minutes, s32 seconds, const char* moduleName, const char* fileName,
                              s32 line, const char* typeName, const char* text)
{
    // Module, file and type are padded and cut to 15, 30 and 10 characters to keep the columns
    // aligned; the text is whole. The tabs between them are what ParseLine splits on.
    std::string out =
        FormatWhole("[%02d:%02d:%02d]\t%-15.15s\t%-30.30s\t(%4d)\t%-10.10s\t%s\n", hours, minutes, seconds,
                    LogNonNull(moduleName), LogNonNull(fileName), line, LogNonNull(typeName), LogNonNull(text));
    if (out.empty())
        return out;
    // Line breaks inside the text would split the entry, so all of them become blanks, the final
    // one too, which is then put back. A text "a\nb" ends as "a b\n".
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    out.back() = '\n'; // one line, ending in its line feed
    return out;
}

// Reads back what FormatLine writes; names cut there stay cut. On any failure out is left
// untouched.
bool oxLog::ParseLine(const char* line, oxLogParsedLine& out)
{
    if (!line)
        return false;
    // Tab-separated fields; runs of tabs count as one separator.
    std::vector<std::string> fields;
    const char* p = line;
    while (*p)
    {
        while (*p == '\t')
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && *p != '\t')
            ++p;
        fields.push_back(Trim(std::string(start, p - start)));
    }
    // Time, module, file, line, type and text. A further tab inside the text makes more fields,
    // and the line is refused.
    if (fields.size() != 6)
        return false;

    // Parsed into locals first, so out is filled only after both conversions have succeeded.
    s32 h = 0, m = 0, s = 0, l = 0;
    if (sscanf(fields[0].c_str(), "[%02d:%02d:%02d]", &h, &m, &s) != 3)
        return false;
    // The whole number is read: lines above 9999 are printed wider than four columns.
    if (sscanf(fields[3].c_str(), "(%d)", &l) != 1)
        return false;
    out.m_iHours = h;
    out.m_iMinutes = m;
    out.m_iSeconds = s;
    out.m_sModule = fields[1];
    out.m_sFile = fields[2];
    out.m_iLine = l;
    out.m_sType = fields[4];
    out.m_sText = fields[5];
    return true;
}

// ---------------------------------------------------------------------------
// Files

void oxLog::SetLogRoot(const char* root)
{
    RootState& r = Root();
    std::lock_guard<std::mutex> guard(r.lock);
    // Null or an empty string brings back the default taken from the environment.
    r.root = root ? root : "";
    // "/var/log//" becomes "/var/log", as ResolveFileName adds its own separator; the size test
    // keeps a root of "/" alone.
    while (r.root.size() > 1 && r.root.back() == '/')
        r.root.pop_back();
}

// A root that was set is returned as it is. Otherwise the base is XDG_STATE_HOME, then
// .local/state under HOME, or under the current directory when HOME is missing or empty; the
// application's subfolder is added to these only.
std::string oxLog::GetLogRoot()
{
    {
        RootState& r = Root();
        std::lock_guard<std::mutex> guard(r.lock);
        if (!r.root.empty())
            return r.root;
    }
    std::string base;
    const char* state = getenv("XDG_STATE_HOME");
    if (state && *state)
        base = state;
    else
    {
        const char* home = getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/state";
    }
    return base + "/Kestrel Softworks/Townforge";
}

// Accepts both kinds of slash and leaves an absolute path where it is. ".\logs\a.txt" becomes
// "./logs/a.txt", then "logs/a.txt", and is placed under the log root.
std::string oxLog::ResolveFileName(const std::string& fileName)
{
    std::string name = fileName;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (!name.empty() && name[0] == '/')
        return name;
    while (name.size() > 1 && name[0] == '.' && name[1] == '/')
        name.erase(0, 2);
    return GetLogRoot() + "/" + name;
}

// Opens and closes the file on each call, so the text leaves the stdio buffer at once. False means
// the file could not be opened, and callers then keep their pending text.
bool oxLog::AppendToFile(const oxLogFile& file, const std::string& first, const char* second)
{
    const std::filesystem::path path(ResolveFileName(file.m_sFileName));
    // The error_code form does not throw on a file system error; a folder that could not be made
    // shows up as a failed fopen.
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    FILE* f = fopen(path.c_str(), "a");
    if (!f)
        return false;
    if (!first.empty())
        fwrite(first.data(), 1, first.size(), f);
    if (second && *second)
        fputs(second, f);
    fclose(f);
    return true;
}

namespace
{
// Counts a call that changes pending lines, under the log's lock.
struct WritingScope
{
    // A count, not a flag, so that nested calls on one thread stay marked until the outermost
    // ends. Copying is disabled because a copy would count down twice.
    explicit WritingScope(s32& count) : m_iCount(count) { ++m_iCount; }
    ~WritingScope() { --m_iCount; }
    WritingScope(const WritingScope&) = delete;
    WritingScope& operator=(const WritingScope&) = delete;
    s32& m_iCount;
};

// Writes all the bytes to the file, appended (made when missing); system calls only.
void AppendAfterFault(const char* path, const char* data, size_t size)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    while (size > 0)
    {
        // write may take only part of the data, so the loop moves on by what was accepted. An
        // interrupted call is tried again; any other error, or zero bytes, ends the attempt.
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        size -= (size_t)written;
    }
    close(fd);
}
} // namespace

bool oxLog::FlushFilesAfterFault()
{
    // Another thread may be writing a line: it is waited for a tenth of a second at most.
    bool locked = false;
    // 50 attempts with a pause of 2 ms each make the 100 ms. Waiting without limit could hang a
    // crashed process whose lock is not given back.
    for (u32 attempt = 0; attempt < 50 && !(locked = m_Lock.TryEnter()); ++attempt)
    {
        const timespec pause{0, 2000000};
        nanosleep(&pause, nullptr);
    }
    if (!locked)
        return false;
    // Holding the lock is not proof enough: it is re-entrant, so the fault may have struck this
    // very thread halfway through changing a pending text. The count shows that, and the texts are
    // then left alone.
    const bool inside = m_iWriting != 0;
    if (!inside)
        for (oxLogModule& m : m_Modules)
        {
            oxLogFile* f = m.m_pFile;
            // WriteLine stores the resolved path before it adds the first pending line, so no path
            // has to be built here.
            if (!f || f->m_sPending.empty() || f->m_sWritePath.empty())
                continue;
            AppendAfterFault(f->m_sWritePath.c_str(), f->m_sPending.data(), f->m_sPending.size());
            f->m_sPending.clear(); // a shared file is written at its first module
        }
    m_Lock.Leave();
    return !inside;
}

bool oxLog::s_FlushFilesAfterFault()
{
    // Reads the pointer directly: s_GetInstance could wait on a mutex or allocate a new log, which
    // a crashed process must avoid.
    oxLog* log = s_pLogInstance.load();
    return log && log->FlushFilesAfterFault();
}

void oxLog::s_SetFileOutput(bool on)
{
    // Flushed before the switch is stored, because FlushFiles does nothing once output is off.
    if (!on)
        if (oxLog* log = s_pLogInstance.load())
            log->FlushFiles();
    s_bFileOutput.store(on);
}

bool oxLog::s_GetFileOutput() { return s_bFileOutput.load(); }

void oxLog::FlushFiles()
{
    if (!s_bFileOutput.load())
        return;
    oxCriticalSectionScope guard(m_Lock);
    WritingScope writing(m_iWriting);
    for (oxLogModule& m : m_Modules)
    {
        oxLogFile* f = m.m_pFile;
        if (f && !f->m_sPending.empty())
            PrepareFileForWrite(*f);
        // The text is cleared only after a successful append; when the file cannot be opened it
        // stays for a later flush.
        if (f && !f->m_sPending.empty() && AppendToFile(*f, f->m_sPending, nullptr))
            f->m_sPending.clear(); // a shared file is written at its first module, then empty
    }
}

// A line takes one of three ways: written at once, added to the pending text, or written together
// with that text when the buffer would fill up.
void oxLog::WriteLine(oxLogModule& module, const char* moduleName, const char* fileName, s32 line, const char* typeName,
                      const char* text, bool withTime)
{
    oxCriticalSectionScope guard(m_Lock);
    WritingScope writing(m_iWriting);
    // Without a time the stamp stays [00:00:00], so the line keeps the shape ParseLine expects.
    s32 h = 0, m = 0, s = 0;
    if (withTime)
        oxTimeOfDay(m_pTimeSource, m_pTimeSourceUser, h, m, s);
    const std::string formatted = FormatLine(h, m, s, moduleName, fileName, line, typeName, text);
    oxLogFile* file = module.m_pFile;
    if (!file || formatted.empty() || !s_bFileOutput.load())
        return;
    PrepareFileForWrite(*file);

    if (file->m_bWriteImmediate)
    {
        AppendToFile(*file, formatted, nullptr);
        return;
    }
    // The sum must stay below the capacity: with 100 allowed and 60 pending, a line of 39 bytes is
    // kept, while one of 40 sends everything to the file.
    if (formatted.size() + file->m_sPending.size() < file->m_uBufferCapacity)
    {
        // The path is cached together with the name it came from, so it is resolved again only
        // when the file name changes.
        if (file->m_sWritePathName != file->m_sFileName || file->m_sWritePath.empty())
        {
            // Resolved now, the folder made: a crashed process only opens the file.
            file->m_sWritePathName = file->m_sFileName;
            file->m_sWritePath = ResolveFileName(file->m_sFileName);
            const std::filesystem::path folder = std::filesystem::path(file->m_sWritePath).parent_path();
            std::error_code ec;
            if (!folder.empty())
                std::filesystem::create_directories(folder, ec);
        }
        file->m_sPending += formatted;
        return;
    }
    // Pending text goes first and the new line second, in one opening of the file, which keeps the
    // order of the reports.
    if (AppendToFile(*file, file->m_sPending, formatted.c_str()))
        file->m_sPending.clear();
}

// ---------------------------------------------------------------------------
// Debugger output

void oxLog::SendDebugText(const char* text)
{
    if (m_pDebugSink)
        m_pDebugSink(m_pDebugSinkUser, text);
    else
        fputs(text, stderr);
}

void oxLog::DebugOutput(const char* moduleName, const char* sourcePath, s32 line, const char* typeName,
                        const char* text)
{
    oxCriticalSectionScope guard(m_Lock);
    SendDebugText(FormatDebugLine(moduleName, sourcePath, line, typeName, text).c_str());
}

void oxLog::ConsoleOutput(s32 type, const char* moduleName, const char* sourcePath, s32 line, const char* typeName,
                          const char* text)
{
    // The first test spares the formatting when nothing is held. HoldConsoleText checks again
    // under the lock; if the hold ended in between, it returns false and the line is printed
    // directly. Held lines are kept whatever the mask says.
    if (s_IsConsoleHeld() &&
        HoldConsoleText(type, FormatDebugLine(moduleName, sourcePath, line, typeName, text).c_str()))
        return;
    if (s_GetConsoleTypeMask() & type)
        DebugOutput(moduleName, sourcePath, line, typeName, text);
}

void oxLog::ConsoleText(s32 type, const char* text)
{
    if (HoldConsoleText(type, text))
        return;
    if (s_GetConsoleTypeMask() & type)
        SendDebugText(text);
}

void oxLog::s_SetConsoleTypeMask(s32 mask)
{
    ConsoleState& c = Console();
    std::lock_guard<std::mutex> guard(c.lock);
    c.mask = mask;
}

s32 oxLog::s_GetConsoleTypeMask()
{
    ConsoleState& c = Console();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.mask;
}

void oxLog::s_HoldConsoleLines()
{
    ConsoleState& c = Console();
    std::lock_guard<std::mutex> guard(c.lock);
    c.held = true;
}

bool oxLog::s_IsConsoleHeld()
{
    ConsoleState& c = Console();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.held;
}

void oxLog::s_ReleaseConsoleLines()
{
    // The held state is moved into locals under the console lock and printed after it is released,
    // so a sink that reports again does not block on that lock.
    std::vector<std::pair<s32, std::string>> lines;
    u64 dropped = 0;
    s32 mask = 0;
    {
        ConsoleState& c = Console();
        std::lock_guard<std::mutex> guard(c.lock);
        if (!c.held)
            return;
        c.held = false;
        lines.swap(c.lines);
        dropped = c.dropped;
        c.dropped = 0;
        mask = c.mask;
    }
    oxLog* log = s_pLogInstance.load();
    // Entered once around the whole batch, so that reports posted by other threads do not land
    // between the released lines.
    if (log)
        log->m_Lock.Enter();
    for (const auto& [type, text] : lines)
    {
        // The mask in force at release decides, not the one at the time of the report.
        if (!(mask & type))
            continue;
        if (log)
            log->SendDebugText(text.c_str());
        else
            fputs(text.c_str(), stderr);
    }
    // Lines of every type count as dropped, so the note depends only on the mask not being empty.
    if (dropped > 0 && mask != 0)
    {
        char note[128];
        FormatCut(note, sizeof(note), "(%llu more lines were not kept for the terminal; the log files have them)\n",
                  (unsigned long long)dropped);
        if (log)
            log->SendDebugText(note);
        else
            fputs(note, stderr);
    }
    if (log)
        log->m_Lock.Leave();
}

void oxLog::PrintBanner()
{
    const unsigned long long b = m_uBuildErrors, e = m_uErrors, w = m_uWarnings;
    char edge[80];
    char line[256];
    if (e > 0)
    {
        // 74 is the width of the summary line while each count fits four digits. The line feed and
        // terminator follow at 74 and 75, within the 80 bytes.
        memset(edge, '!', 74);
        FormatCut(line, sizeof(line), "! LOG : ERROR     %4llu build error(s), %4llu error(s), %4llu warning(s)    !\n",
                  b, e, w);
    }
    else if (w > 0)
    {
        memset(edge, '*', 74);
        FormatCut(line, sizeof(line), "* LOG : OK        %4llu build error(s), %4llu error(s), %4llu warning(s)    *\n",
                  b, e, w);
    }
    else
        return;
    edge[74] = '\n';
    edge[75] = 0;
    // A summary of errors and warnings: shown where warnings are.
    const s32 type = e > 0 ? oxLogType_ERROR : oxLogType_WARNING;
    // Sent through ConsoleText, so the banner obeys the mask and is held back like any other line.
    ConsoleText(type, edge);
    ConsoleText(type, line);
    ConsoleText(type, edge);
}

// ---------------------------------------------------------------------------
// Posting

void oxLog::Post(const oxLogMessage& message, bool withTime)
{
    // Held through counting, file, console and dialog, so one report is finished before another
    // thread's begins.
    oxCriticalSectionScope guard(m_Lock);
    switch (message.m_iType)
    {
    case oxLogType_ERROR:
        ++m_uErrors;
        break;
    case oxLogType_ERROR_BUILD:
        ++m_uBuildErrors;
        break;
    case oxLogType_WARNING:
        ++m_uWarnings;
        break;
    default:
        break;
    }
    // Tested after the counters, so a report with an unknown module still shows up in the totals.
    if (message.m_uModule >= m_Modules.size())
        return;

    // A copy, because a sink that reports on this thread may add a module and make m_Modules move
    // its elements.
    const std::string moduleName = m_Modules[message.m_uModule].m_sName;
    const char* fileName = GetFileNamePart(message.m_pSourceFile);
    const char* typeName = GetTypeName(message.m_iType);
    WriteLine(m_Modules[message.m_uModule], moduleName.c_str(), fileName, message.m_iLine, typeName, message.GetText(),
              withTime);
    ConsoleOutput(message.m_iType, moduleName.c_str(), message.m_pSourceFile, message.m_iLine, typeName,
                  message.GetText());

    if (message.m_iType != oxLogType_ERROR_BUILD)
        return;

    // ErrorBuild is fatal unless the user chooses to debug.
    if (m_bDisplayMessageBox)
    {
        char body[E_OX_LOG_DIALOG_TEXT_SIZE];
        FormatCut(body, sizeof(body), "%s(%d):\n%s\nPress Retry for Debug\nPress Cancel to exit with crash report",
                  LogNonNull(fileName), message.m_iLine, message.m_szText);
        oxDialogRequest request;
        request.m_pTitle = "ErrorBuild";
        request.m_pText = body;
        request.m_eButtons = oxEDialogButtons_RETRY_CANCEL;
        request.m_eIcon = oxEDialogIcon_ERROR;
        request.m_eDefaultAnswer = oxEDialogAnswer_CANCEL;
        request.m_bLogText = false;
        // Retry counts only with a debugger attached; any other outcome goes on to the flush and
        // the end of the process.
        if (oxDialog::Show(request) == oxEDialogAnswer_RETRY && oxDebugger::IsAttached())
        {
            oxDebugger::Break();
            return;
        }
    }
    // Nothing pending may be lost with the process.
    FlushFiles();
    oxEndProcessWithCrashReport(E_OX_LOG_ERROR_BUILD_EXIT_CODE);
}

// The result is the new value of the site's flag: true keeps the assertion reporting, false
// silences it. An unknown module is counted, but not written or shown.
bool oxLog::PostAssert(const oxLogMessage& message)
{
    oxCriticalSectionScope guard(m_Lock);
    ++m_uAsserts;
    if (message.m_uModule >= m_Modules.size())
        return true;

    const std::string moduleName = m_Modules[message.m_uModule].m_sName;
    const char* fileName = GetFileNamePart(message.m_pSourceFile);
    const char* typeName = GetTypeName(oxLogType_ASSERT);
    WriteLine(m_Modules[message.m_uModule], moduleName.c_str(), fileName, message.m_iLine, typeName, message.GetText(),
              true);
    ConsoleOutput(oxLogType_ASSERT, moduleName.c_str(), message.m_pSourceFile, message.m_iLine, typeName,
                  message.GetText());
    // Flushed before a dialog or a break can stop the process, so the assertion is already in the
    // file.
    FlushFiles();

    if (!m_bDisplayMessageBox)
        return false; // every site reports once, then falls silent

    if (!message.m_pCondition)
    {
        // No condition text: no dialog; break when a debugger can catch it, keep reporting.
        oxDebugger::Break();
        return true;
    }

    // Asked once, so that the question in the text, the buttons and the default answer agree with
    // each other.
    const bool debugger = oxDebugger::IsAttached();
    char body[E_OX_LOG_DIALOG_TEXT_SIZE];
    FormatCut(body, sizeof(body), "%s(%d):\n%s\n%s(Cancel for no more)", LogNonNull(fileName), message.m_iLine,
              message.m_szText, debugger ? "Would you like to debug ? " : "");
    char title[E_OX_LOG_TEXT_SIZE];
    FormatCut(title, sizeof(title), "Assertion failed in %s: %s", moduleName.c_str(), message.m_pCondition);

    oxDialogRequest request;
    request.m_pTitle = title;
    request.m_pText = body;
    request.m_eButtons = debugger ? oxEDialogButtons_YES_NO_CANCEL : oxEDialogButtons_OK_CANCEL;
    request.m_eIcon = oxEDialogIcon_INFORMATION;
    request.m_eDefaultAnswer = debugger ? oxEDialogAnswer_NO : oxEDialogAnswer_OK;
    request.m_bLogText = false;
    switch (oxDialog::Show(request))
    {
    // Cancel alone silences the site. Yes breaks first and keeps it reporting, as do No and OK.
    case oxEDialogAnswer_CANCEL:
        return false;
    case oxEDialogAnswer_YES:
        oxDebugger::Break();
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// Reporting entry points

void oxLogReport(const char* module, s32 type, const char* file, s32 line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // An ErrorBuild that a caller answers (a script's bad input) is an Error of that caller's.
    oxErrorBuildAsError* caught = type == oxLogType_ERROR_BUILD ? oxErrorBuildAsError::s_GetCurrent() : nullptr;
    // Changed before anything else looks at the type, so a caught ErrorBuild follows the Error
    // mask, counts as an error and does not end the process.
    if (caught)
        type = oxLogType_ERROR;
    // A reader's repeated Errors and Warnings are kept by its scope, logged once when it ends.
    if (oxRepeatedReportScope* scope =
            type == oxLogType_ERROR || type == oxLogType_WARNING ? oxRepeatedReportScope::s_GetCurrent() : nullptr)
    {
        oxLogMessage message;
        message.FormatV(format, args);
        va_end(args);
        // The catcher gets its text right away, even though the scope holds the log entry back.
        if (caught)
            caught->Catch(message.m_szText);
        scope->Keep(module, type, file, line, message.m_szText);
        return;
    }
    oxLog* log = oxLog::s_GetInstance();
    if (!log)
    {
        if (caught)
        {
            // A va_list can be read only once: the copy feeds the catcher, and the original is
            // left for FallbackReport.
            va_list copy;
            va_copy(copy, args);
            oxLogMessage message;
            message.FormatV(format, copy);
            va_end(copy);
            caught->Catch(message.m_szText);
        }
        FallbackReport(module, type, file, line, format, args);
        va_end(args);
        // A caught report is an Error by now, so only an uncaught ErrorBuild ends the process
        // here.
        if (type == oxLogType_ERROR_BUILD)
            oxEndProcessWithCrashReport(E_OX_LOG_ERROR_BUILD_EXIT_CODE);
        return;
    }
    {
        // Held from the lookup to the end of Post, so the mask cannot change between the test and
        // the writing.
        oxCriticalSectionScope guard(log->GetLock());
        const u32 m = log->GetModuleId(module);
        // A caught report is formatted even when its type is masked out, since the catcher needs
        // the text; the second test then keeps it out of the log.
        if (log->IsTypeEnabled(m, type) || caught)
        {
            oxLogMessage message;
            message.m_uModule = m;
            message.m_iType = type;
            message.m_pSourceFile = file;
            message.m_iLine = line;
            message.FormatV(format, args);
            if (caught)
                caught->Catch(message.m_szText);
            if (log->IsTypeEnabled(m, type))
                log->Post(message, true);
        }
    }
    va_end(args);
}

// siteFlag belongs to one assertion in the source and says whether it still reports; null means it
// reports each time. The module's mask is not consulted, though the console mask still applies.
void oxLogReportAssert(bool* siteFlag, const char* module, const char* file, s32 line, const char* condition,
                       const char* format, ...)
{
    va_list args;
    va_start(args, format);
    oxLog* log = oxLog::s_GetInstance();
    if (!log)
    {
        if (!siteFlag || *siteFlag)
            FallbackReport(module, oxLogType_ASSERT, file, line, format, args);
        va_end(args);
        return;
    }
    {
        oxCriticalSectionScope guard(log->GetLock());
        // Read and updated under the log's lock: when two threads fail at the same site, the
        // second waits and then sees the answer given to the first.
        if (!siteFlag || *siteFlag)
        {
            oxLogMessage message;
            message.m_uModule = log->GetModuleId(module);
            message.m_iType = oxLogType_ASSERT;
            message.m_pSourceFile = file;
            message.m_iLine = line;
            message.m_pCondition = condition;
            message.FormatV(format, args);
            const bool keep = log->PostAssert(message);
            if (siteFlag)
                *siteFlag = keep;
        }
    }
    va_end(args);
}
