#pragma once
// Error codes: the core's older reporting channel beside the log. Each code
// has a name and a handler; the core's handlers append a line to the error
// file ("Error.log" in the local application-data folder unless another name
// was set), copy the report to the debugger output and, for assertions and
// hard errors, ask through a dialog.
//
// The registry is made by the core start before the memory manager and goes
// after it, so it only uses the standard heap.
#include <cstdarg>
#include <string>

#include "oxCriticalSection.h"
#include "oxFormattedText.h"
#include "oxTypes.h"

enum : s32
{
    E_OX_ERROR_TEXT_SIZE = 1024,
    E_OX_ERROR_FILE_NAME_SIZE = 32768,   // characters of the error file's name, terminator included
    E_OX_ERROR_FILE_SIZE_LIMIT = 204800, // a larger error file is deleted when checked
    E_OX_ERROR_LEAK_DEBUG_LIMIT = 10,    // leak records copied to the debugger output per run
    E_OX_ERROR_DIALOG_TEXT_SIZE = 2048,
    E_OX_ERROR_DIALOG_TITLE_SIZE = 1024,
};

// The codes the core registers at start.
enum oxEErrorCode : s32
{
    oxEErrorCode_MEMORY_LEAK = (s32)0x80000006,
    oxEErrorCode_ASSERT = -4,
    oxEErrorCode_WARNING_FILE = -3,
    oxEErrorCode_TRACE = -2,
    oxEErrorCode_FAILED = -1,
    oxEErrorCode_WARNING = 0,
    oxEErrorCode_FILE_21 = (s32)0x80000021,
    oxEErrorCode_FILE_22 = (s32)0x80000022,
    oxEErrorCode_FILE_24 = (s32)0x80000024,
    oxEErrorCode_FILE_25 = (s32)0x80000025,
    oxEErrorCode_FILE_26 = (s32)0x80000026,
};

// What a handler receives.
// The text is written printf-style, cut at 1023 characters.
struct oxErrorRecord : oxFormattedText<E_OX_ERROR_TEXT_SIZE>
{
    s32 m_iCode = 0;
    const char* m_pName = nullptr;
    const char* m_pFile = nullptr;
    s32 m_iLine = 0;
    const char* m_pCondition = nullptr; // assertions only
};

// False asks the reporting site to stop reporting.
typedef bool (*oxErrorHandler)(const oxErrorRecord& record);

struct oxErrorEntry
{
    s32 m_iCode;
    const char* m_pName;
    oxErrorHandler m_pHandler;
};

typedef void (*oxErrorDebugSinkFn)(void* user, const char* text);
typedef void (*oxErrorTimeOfDayFn)(void* user, s32* hours, s32* minutes, s32* seconds);

class oxErrorRegistry
{
public:
    // Empty map, the dialog handler as default, file logging on, default file name.
    oxErrorRegistry();
    ~oxErrorRegistry();
    oxErrorRegistry(const oxErrorRegistry&) = delete;
    oxErrorRegistry& operator=(const oxErrorRegistry&) = delete;

    // The codes of the core, in their order.
    void RegisterCoreCodes();

    // Creates or replaces the code's entry; returns the handler it had, null when new.
    // Names are kept by pointer: pass texts that live as long as the registry.
    oxErrorHandler Register(s32 code, const char* name, oxErrorHandler handler);
    // The entry, or {code, "Unregistered error", default handler}.
    oxErrorEntry Lookup(s32 code);
    oxErrorHandler SetDefaultHandler(oxErrorHandler handler);
    oxErrorHandler GetDefaultHandler();
    void SetFileLogging(bool enabled);
    bool GetFileLogging();

    // Sets the error file (path type 3). An existing file over the size limit is
    // deleted; when there is none, its folder is created.
    void SetFile(const char* name);
    // The file written to: the name set, or "Error.log".
    std::string GetFileName();
    // Deletes the default "Error.log" when it is over the size limit. The check
    // needs the user folder name; until it is stored, it waits for the first write.
    void CheckDefaultFile();
    bool IsFileCheckPending();

    // Output of the core's handlers (each under the registry's lock).
    void WriteFileLine(const oxErrorRecord& record, const char* label);
    void WriteDebugOutput(const oxErrorRecord& record, const char* label);

    // Test seams: debugger output (default stderr) and time of day (default local time).
    void SetDebugOutputSink(oxErrorDebugSinkFn sink, void* user);
    void SetTimeOfDaySource(oxErrorTimeOfDayFn source, void* user);
    u32 GetLeakRecordCount();
    oxCriticalSection& GetLock() { return m_Lock; }

    // The process's registry (set by the core start).
    static oxErrorRegistry* s_GetInstance();
    // Returns the previous one.
    static oxErrorRegistry* s_SetInstance(oxErrorRegistry* registry);

    // Looks the code up, fills a record and calls the handler; the handler's answer.
    // Without a registry the report goes to the debugger output only.
    static bool Raise(s32 code, const char* file, s32 line, const char* condition, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    static bool RaiseV(s32 code, const char* file, s32 line, const char* condition, const char* format, va_list args);

    // The core's handlers.
    static bool FileHandler(const oxErrorRecord& record);
    static bool FileAndDebuggerHandler(const oxErrorRecord& record);
    static bool LeakHandler(const oxErrorRecord& record);
    static bool DialogHandler(const oxErrorRecord& record);

    // The name, or the code in hexadecimal when there is none.
    static const char* GetLabel(const oxErrorRecord& record, char* buffer, size_t size);

private:
    struct Map;

    // Deletes name when over the limit, else creates its folder when asked.
    // False when the name cannot be resolved yet (no user folder name).
    static bool PrepareFile(const std::string& name, bool createFolder);
    void RunPendingCheck();

    std::string m_sFileName;
    oxErrorHandler m_pDefaultHandler;
    Map* m_pMap;
    oxCriticalSection m_Lock;
    bool m_bFileLogging;
    bool m_bCheckPending = false;
    bool m_bCreateFolderPending = false;
    u32 m_uLeakRecords = 0;
    oxErrorDebugSinkFn m_pDebugSink = nullptr;
    void* m_pDebugSinkUser = nullptr;
    oxErrorTimeOfDayFn m_pTimeSource = nullptr;
    void* m_pTimeSourceUser = nullptr;
};

// Raises code from this site; a site whose handler answered false stays quiet.
#define OX_RAISE_ERROR(code, ...)                                                                      \
    do                                                                                                 \
    {                                                                                                  \
        static bool s_bOxErrorSite = true;                                                             \
        if (s_bOxErrorSite)                                                                            \
            s_bOxErrorSite = oxErrorRegistry::Raise((code), __FILE__, __LINE__, nullptr, __VA_ARGS__); \
    } while (0)

// Raises the "Assert" code with the condition text when cond is false.
#define OX_RAISE_ASSERT(cond, ...)                                                                                \
    do                                                                                                            \
    {                                                                                                             \
        static bool s_bOxErrorSite = true;                                                                        \
        if (!(cond) && s_bOxErrorSite)                                                                            \
            s_bOxErrorSite = oxErrorRegistry::Raise(oxEErrorCode_ASSERT, __FILE__, __LINE__, #cond, __VA_ARGS__); \
    } while (0)
