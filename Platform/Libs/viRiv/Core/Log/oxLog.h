#pragma once
// Process-wide log and assertion system.
//
// Every unit reports through the macros at the bottom of this header:
//   OX_ERROR("CORE", "oxFile::Open: can't open %s", name);
//   OX_ASSERT(p != nullptr, "CORE", "NULL pointer!");
// The macros call oxLogReport / oxLogReportAssert, which take the log's lock,
// resolve the module by name, check the mask (or the site's flag) and post.
//
// The log never allocates through oxMem: a report may be made while the memory
// manager holds its lock, so the log's own buffers use the standard allocator.
#include <cstdarg>
#include <string>
#include <vector>

#include "oxCriticalSection.h"
#include "oxFormattedText.h"
#include "oxTypes.h"

class oxDate;

enum oxLogType : s32
{
    oxLogType_ERROR = 1,
    oxLogType_ASSERT = 2,
    oxLogType_WARNING = 4,
    oxLogType_INFO = 8,
    oxLogType_ERROR_BUILD = 16,
    oxLogType_CUSTOM1 = 32,
    oxLogType_CUSTOM2 = 64,
    oxLogType_CUSTOM3 = 128,
    oxLogType_CUSTOM4 = 256,
};

enum
{
    E_OX_LOG_TEXT_SIZE = 4096,        // message text, cut at 4095 characters
    E_OX_LOG_DIALOG_TEXT_SIZE = 8192, // dialog body, cut at 8191
    E_OX_LOG_DEFAULT_BUFFER = 8192,   // pending buffer of the built-in default file
    E_OX_LOG_ERROR_BUILD_EXIT_CODE = 3,
    E_OX_LOG_CONSOLE_HELD_LINES = 4096, // lines kept for the debugger output while it is held
    // Debugger-output types of the "warnings" level.
    E_OX_LOG_CONSOLE_WARNINGS = oxLogType_ERROR | oxLogType_ASSERT | oxLogType_WARNING | oxLogType_ERROR_BUILD,
};

// The record handed to the log; its text is written printf-style. m_szText holds the text cut
// at its size; GetText gives the whole text, however long.
struct oxLogMessage : oxFormattedText<E_OX_LOG_TEXT_SIZE>
{
    u32 m_uModule = 0;
    s32 m_iType = 0;
    const char* m_pSourceFile = nullptr;
    s32 m_iLine = 0;
    const char* m_pCondition = nullptr; // assertions only
};

// One log file, possibly shared by several modules.
struct oxLogFile
{
    std::string m_sFileName = "Log/Default_.log";    // relative to the log root unless absolute
    std::string m_sPending;                          // lines not yet written
    u32 m_uBufferCapacity = E_OX_LOG_DEFAULT_BUFFER; // lines are buffered while they fit below this
    bool m_bWriteImmediate = false;
    bool m_bFilePrefixedByDate = false;
    bool m_bNameResolved = false;
    s32 m_iLogRotation = -1;
    // The file the pending lines go to (the root and the name resolved when a line was last
    // buffered), kept so that a crashed process can write them without building a path.
    std::string m_sWritePath;
    std::string m_sWritePathName; // the name m_sWritePath was resolved from

    void SetBufferCapacity(u32 capacity)
    {
        m_uBufferCapacity = capacity;
        m_sPending.reserve(capacity);
    }
};

struct oxLogModule
{
    std::string m_sName; // exactly as first passed
    s32 m_iTypeMask = -1;
    std::string m_sDescName = "DEFAULT";
    oxLogFile* m_pFile = nullptr;
};

// A log line read back by oxLog::ParseLine.
struct oxLogParsedLine
{
    s32 m_iSeconds = 0;
    s32 m_iMinutes = 0;
    s32 m_iHours = 0;
    std::string m_sModule;
    std::string m_sFile;
    s32 m_iLine = 0;
    std::string m_sType;
    std::string m_sText;
};

// Where the debugger output goes (default: stderr), and the time of day of log lines (default: local time).
typedef void (*oxLogDebugSinkFn)(void* user, const char* text);
typedef void (*oxLogTimeOfDayFn)(void* user, s32* hours, s32* minutes, s32* seconds);
// Local date and time that dated log-file names are built from (default: now).
typedef void (*oxLogDateFn)(void* user, oxDate& out);

class oxLog
{
public:
    oxLog();
    virtual ~oxLog();
    oxLog(const oxLog&) = delete;
    oxLog& operator=(const oxLog&) = delete;

    virtual void FlushFiles();
    // The pending lines of every file written out by a process that met a fatal signal: no
    // allocation and no wait on a lock (a lock another thread keeps is tried for a short while),
    // the files opened by the paths kept as the lines were buffered. False, writing nothing, when
    // the lock stays taken or the fault came while a line was being written or flushed.
    bool FlushFilesAfterFault();
    // The same for the process's log, when there is one (none is made).
    static bool s_FlushFilesAfterFault();
    virtual void Post(const oxLogMessage& message, bool withTime);
    virtual bool PostAssert(const oxLogMessage& message); // returns the new value of the site's flag
    virtual void WriteLine(oxLogModule& module, const char* moduleName, const char* fileName, s32 line,
                           const char* typeName, const char* text, bool withTime);
    virtual void DebugOutput(const char* moduleName, const char* sourcePath, s32 line, const char* typeName,
                             const char* text);

    // The one log of the process. When no log was made yet, a core log is created on first use.
    static oxLog* s_GetInstance();
    // Core start and shutdown (the global-object registry calls these; reports before
    // the start create the core log on demand, reports after the shutdown go to stderr).
    static void s_CreateCoreLog();
    static void s_DestroyCoreLog();
    // Makes log (made with new, already the instance by construction) the core log in place of
    // the start-up one, which is destroyed; the core shutdown destroys log.
    static void s_AdoptCoreLog(oxLog* log);

    u32 GetModuleId(const char* name);
    s32 FindModule(const char* name) const;
    oxLogFile* GetModuleFile(const char* name);
    oxLogFile* GetModuleBuffer(const char* name) { return GetModuleFile(name); }
    u32 GetModuleCount() const { return (u32)m_Modules.size(); }
    const oxLogModule* GetModule(u32 index) const { return index < m_Modules.size() ? &m_Modules[index] : nullptr; }
    oxLogFile* GetDefaultFile() { return &m_DefaultFile; }

    bool IsTypeEnabled(u32 module, s32 type) const;
    void SetModuleMask(u32 index, s32 mask);
    void SetModuleDesc(u32 index, const char* descName);
    // Points a module at a file record (owned by this log; see NewFileRecord).
    void SetModuleFile(u32 index, oxLogFile* file);
    // A file record owned by the log for the rest of its life.
    oxLogFile* NewFileRecord();

    void SetDefaultGlobalMask(s32 mask) { m_iDefaultMask = mask; }
    s32 GetDefaultGlobalMask() const { return m_iDefaultMask; }
    void SetDisplayMessageBox(bool display) { m_bDisplayMessageBox = display; }
    bool GetDisplayMessageBox() const { return m_bDisplayMessageBox; }
    void SetMiniDumpDirectory(const char* directory);
    const std::string& GetMiniDumpDirectory() const { return m_sMiniDumpDirectory; }

    u64 GetBuildErrorCount() const { return m_uBuildErrors; }
    u64 GetErrorCount() const { return m_uErrors; }
    u64 GetAssertCount() const { return m_uAsserts; }
    u64 GetWarningCount() const { return m_uWarnings; }

    oxCriticalSection& GetLock() { return m_Lock; }

    // Test seams: the debugger output (default stderr) and the time of day (default local time).
    void SetDebugOutputSink(oxLogDebugSinkFn sink, void* user);
    void SetTimeOfDaySource(oxLogTimeOfDayFn source, void* user);

    // Types of the reports copied to the debugger output, for every log of the process
    // (default: all; log files are not concerned).
    static void s_SetConsoleTypeMask(s32 mask);
    static s32 s_GetConsoleTypeMask();
    // From s_HoldConsoleLines on, debugger-output lines of every type are kept (the first
    // E_OX_LOG_CONSOLE_HELD_LINES; later ones are counted) instead of sent, until
    // s_ReleaseConsoleLines sends the kept ones the mask admits, in order, and ends the hold.
    static void s_HoldConsoleLines();
    static void s_ReleaseConsoleLines();
    static bool s_IsConsoleHeld();

    static const char* GetTypeName(s32 type);
    static s32 GetTypeFromName(const char* name); // configuration name ("ERROR", ...), 0 when unknown
    static s32 ParseMask(const char* text);       // "ERROR, WARNING", "ALL", "CRITICAL", ...
    static const char* GetFileNamePart(const char* path);
    static bool ParseLine(const char* line, oxLogParsedLine& out);

    // Log configuration (oxLogConfig.cpp). LoadConfig reads the XML file (install folder),
    // applies masks, dialog switch, mini-dump folder and file descriptions, then names the
    // files; true when the file parsed and held at least one "LogFile" and one "Line".
    bool LoadConfig(const char* path);
    // Gives every module's unresolved file its final numbered or dated name for this run.
    void RotateFiles();
    // Directories are relative to the log root (or absolute). Only the log's own numbered
    // (title + digits) and dated ("yy-mm-dd_hhmmss_" + title) names are counted or deleted.
    static void DeleteOldFiles(const char* directory, const char* title, const char* extension, s32 count);
    static u32 NextFileNumber(const char* directory, const char* title, const char* extension);
    // Test seam: the date of the dated file names (default today).
    void SetDateSource(oxLogDateFn source, void* user);
    // When on, a file record still unresolved gets its final name before its first line is
    // written. Off by default (files keep their configured names until LoadConfig); LoadConfig
    // turns it on so records made after it are named the same way.
    void SetResolveNamesBeforeWrite(bool resolve);
    bool GetResolveNamesBeforeWrite() const { return m_bResolveNamesBeforeWrite; }
    // Formats one log line exactly as it is written (line breaks blanked, always ending in a line feed).
    static std::string FormatLine(s32 hours, s32 minutes, s32 seconds, const char* moduleName, const char* fileName,
                                  s32 line, const char* typeName, const char* text);

    // Root folder of relative log-file names (the per-user local application-data folder).
    // Default: $XDG_STATE_HOME (else $HOME/.local/state) + "/Kestrel Softworks/Townforge".
    static void SetLogRoot(const char* root); // null or empty restores the default
    // Off: the process's log writes its pending lines out, then no log writes a file or makes a
    // folder (lines are still counted and reach the debugger output) until it is turned on
    // again. The test main turns it off before it removes its temporary folder, so reports made
    // while the program's static objects are destroyed do not make that folder again.
    static void s_SetFileOutput(bool on);
    static bool s_GetFileOutput();
    static std::string GetLogRoot();
    static std::string ResolveFileName(const std::string& fileName);

protected:
    // Sends already formatted text to the debugger-output sink.
    void SendDebugText(const char* text);
    // A report's copy for the debugger output: kept while held, else sent through
    // DebugOutput when the console mask admits its type.
    void ConsoleOutput(s32 type, const char* moduleName, const char* sourcePath, s32 line, const char* typeName,
                       const char* text);
    // Formatted text of that type: kept while held, else sent when the mask admits the type.
    void ConsoleText(s32 type, const char* text);
    // Appends text to a file (creating its folders); false when it cannot be opened.
    static bool AppendToFile(const oxLogFile& file, const std::string& first, const char* second);
    void PrintBanner();
    // Final name of one record (rotation, then numbering or date); once per record.
    void ResolveFileRecord(oxLogFile& file);
    // Called before a record is written: resolves its name when that is switched on.
    void PrepareFileForWrite(oxLogFile& file);

private:
    struct NameMap;

    std::vector<oxLogModule> m_Modules;
    oxLogFile m_DefaultFile;
    oxCriticalSection m_Lock;
    NameMap* m_pNameMap;
    s32 m_iDefaultMask = -1;
    bool m_bDisplayMessageBox = true;
    u64 m_uBuildErrors = 0;
    u64 m_uErrors = 0;
    u64 m_uAsserts = 0;
    u64 m_uWarnings = 0;
    std::string m_sMiniDumpDirectory;

    std::vector<oxLogFile*> m_OwnedFiles;
    oxLogDebugSinkFn m_pDebugSink = nullptr;
    void* m_pDebugSinkUser = nullptr;
    oxLogTimeOfDayFn m_pTimeSource = nullptr;
    void* m_pTimeSourceUser = nullptr;
    oxLogDateFn m_pDateSource = nullptr;
    void* m_pDateSourceUser = nullptr;
    bool m_bResolveNamesBeforeWrite = false;
    oxLog* m_pPrevious = nullptr;
    // Calls writing or flushing lines under the lock: a fault inside one finds the pending
    // lines half changed.
    s32 m_iWriting = 0;
};

// Crash report and end of the process (the fatal ErrorBuild path).
// The process entry installs the crash handler that writes the crash report;
// tests replace the exit so that the process goes on.
typedef void (*oxCrashHandlerFn)(void* user);
typedef void (*oxExitProcessFn)(void* user, s32 exitCode);
void oxSetCrashHandlerHook(oxCrashHandlerFn handler, void* user); // null: no crash report
void oxSetExitProcessHook(oxExitProcessFn exitFn, void* user);    // null: _exit
// Writes the crash report through the hook, then ends the process (or calls the exit hook).
void oxEndProcessWithCrashReport(s32 exitCode);

// Ordinary report (every type but Assert).
void oxLogReport(const char* module, s32 type, const char* file, s32 line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Assertion report; reads and updates the site's flag under the log's lock.
void oxLogReportAssert(bool* siteFlag, const char* module, const char* file, s32 line, const char* condition,
                       const char* format, ...) __attribute__((format(printf, 6, 7)));

#define OX_LOG(module, type, ...) oxLogReport((module), (type), __FILE__, __LINE__, __VA_ARGS__)
#define OX_ERROR(module, ...) OX_LOG(module, oxLogType_ERROR, __VA_ARGS__)
#define OX_WARNING(module, ...) OX_LOG(module, oxLogType_WARNING, __VA_ARGS__)
#define OX_INFO(module, ...) OX_LOG(module, oxLogType_INFO, __VA_ARGS__)
#define OX_ERROR_BUILD(module, ...) OX_LOG(module, oxLogType_ERROR_BUILD, __VA_ARGS__)
#define OX_CUSTOM1(module, ...) OX_LOG(module, oxLogType_CUSTOM1, __VA_ARGS__)
#define OX_CUSTOM2(module, ...) OX_LOG(module, oxLogType_CUSTOM2, __VA_ARGS__)
#define OX_CUSTOM3(module, ...) OX_LOG(module, oxLogType_CUSTOM3, __VA_ARGS__)
#define OX_CUSTOM4(module, ...) OX_LOG(module, oxLogType_CUSTOM4, __VA_ARGS__)

// Reports when cond is false, naming conditionText as the failed condition (for checks
// whose reported condition reads differently from the code); the operation goes on.
#define OX_ASSERT_TEXT(cond, module, conditionText, ...)                                                     \
    do                                                                                                       \
    {                                                                                                        \
        static bool s_bOxAssertSite = true;                                                                  \
        if (!(cond))                                                                                         \
            oxLogReportAssert(&s_bOxAssertSite, (module), __FILE__, __LINE__, (conditionText), __VA_ARGS__); \
    } while (0)

// Reports when cond is false, naming cond's own text; the operation goes on after the report.
#define OX_ASSERT(cond, module, ...) OX_ASSERT_TEXT(cond, module, #cond, __VA_ARGS__)
