/*
 * Turns an error code with a printf-style message into a record and hands it to the handler
 * registered for that code. Raise goes through RaiseV, which looks the code up in the current
 * registry; the handlers then write through that registry's WriteFileLine and WriteDebugOutput.
 * Their bool answer travels back to the raising macro, which can silence its site. The settings
 * and the map are guarded by m_Lock, which is taken again by nested calls on the same thread and
 * so has to be recursive. The error file can only be checked once its name resolves, so an early
 * check stays pending until a later write.
 */
#include "oxError.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "oxDate.h"
#include "oxDialog.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxString.h"

namespace
{
const char* const s_DefaultFileName = "Error.log";
const char* const s_UnregisteredName = "Unregistered error";

// Does not own the registry: s_SetInstance hands back the previous pointer without deleting it,
// and the destructor clears it.
std::atomic<oxErrorRegistry*> s_pErrorInstance{nullptr};

// Abort / Retry / Ignore, numbered as the classic message box.
const oxEDialogButtons s_AbortRetryIgnore = (oxEDialogButtons)2;
const oxEDialogAnswer s_AnswerAbort = (oxEDialogAnswer)3;
const oxEDialogAnswer s_AnswerIgnore = (oxEDialogAnswer)5;

const char* ErrorNonNull(const char* s) { return s ? s : ""; }

// Returns a pointer into path, not a copy. Both separators count, so "a/b\c.cpp" gives "c.cpp",
// and a path ending in a separator gives "".
const char* FileNamePart(const char* path)
{
    if (!path)
        return "";
    const char* part = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            part = p + 1;
    return part;
}

void StderrOutput(const char* text)
{
    fputs(text, stderr);
    fflush(stderr);
}

// Builds "file(line) : label ->", then the message on its own line after one space. The 32 bytes
// hold the longest line number, since "(-2147483648) : " takes 16 characters.
std::string DebugText(const oxErrorRecord& record, const char* label)
{
    char line[32];
    snprintf(line, sizeof(line), "(%d) : ", record.m_iLine);
    std::string text = ErrorNonNull(record.m_pFile);
    text += line;
    text += ErrorNonNull(label);
    text += " ->\n ";
    text += record.m_szText;
    text += "\n";
    return text;
}

// A relative name needs the user folder name to land in the right folder.
bool ResolveFile(const std::string& name, std::string& out)
{
    out.clear();
    if (name.empty())
        return false;
    // Absolute names skip the user folder test, so they can resolve before that folder name is
    // known.
    const bool absolute = name[0] == '/';
    if (!absolute && oxUniFileFunc::GetUserDirName().IsEmpty())
        return false;
    return oxFileFunc::GetDiskPath(oxString(name.c_str()), oxPathTypeValues::E_LOCAL_APPDATA, out) && !out.empty();
}
} // namespace

struct oxErrorRegistry::Map
{
    struct Value
    {
        const char* name;
        oxErrorHandler handler;
    };
    std::unordered_map<s32, Value> entries;
};

// ---------------------------------------------------------------------------
// Registry

oxErrorRegistry::oxErrorRegistry() : m_pDefaultHandler(&DialogHandler), m_pMap(new Map), m_bFileLogging(true) {}

oxErrorRegistry::~oxErrorRegistry()
{
    {
        oxCriticalSectionScope guard(m_Lock);
        delete m_pMap;
        m_pMap = nullptr;
    }
    // compare_exchange_strong clears the pointer only while it still names this registry, so
    // destroying one that was already replaced leaves its successor installed. It needs a local
    // copy because it overwrites the expected value on failure.
    oxErrorRegistry* self = this;
    s_pErrorInstance.compare_exchange_strong(self, nullptr);
}

void oxErrorRegistry::RegisterCoreCodes()
{
    // Entries already present for these codes are replaced, so custom handlers for them must be
    // registered after this call. The file codes share one name, which means their output lines
    // can be told apart only by the message.
    Register(oxEErrorCode_MEMORY_LEAK, "Memory leak", &LeakHandler);
    Register(oxEErrorCode_ASSERT, "Assert", &DialogHandler);
    Register(oxEErrorCode_WARNING_FILE, "Warning", &FileHandler);
    Register(oxEErrorCode_TRACE, "Trace", &FileAndDebuggerHandler);
    Register(oxEErrorCode_FAILED, "Failed", &DialogHandler);
    Register(oxEErrorCode_WARNING, "Warning", &FileAndDebuggerHandler);
    Register(oxEErrorCode_FILE_21, "File Error", &FileAndDebuggerHandler);
    Register(oxEErrorCode_FILE_22, "File Error", &FileAndDebuggerHandler);
    Register(oxEErrorCode_FILE_24, "File Error", &FileAndDebuggerHandler);
    Register(oxEErrorCode_FILE_25, "File Error", &FileAndDebuggerHandler);
    Register(oxEErrorCode_FILE_26, "File Error", &FileAndDebuggerHandler);
}

oxErrorHandler oxErrorRegistry::Register(s32 code, const char* name, oxErrorHandler handler)
{
    oxCriticalSectionScope guard(m_Lock);
    if (!m_pMap)
        return nullptr;
    auto it = m_pMap->entries.find(code);
    if (it == m_pMap->entries.end())
    {
        m_pMap->entries.emplace(code, Map::Value{name, handler});
        return nullptr;
    }
    // The old handler is read before the entry is overwritten, so that the caller can put it back
    // later. A null return can also mean that the entry existed with a null handler.
    const oxErrorHandler previous = it->second.handler;
    it->second = Map::Value{name, handler};
    return previous;
}

oxErrorEntry oxErrorRegistry::Lookup(s32 code)
{
    oxCriticalSectionScope guard(m_Lock);
    if (m_pMap)
    {
        auto it = m_pMap->entries.find(code);
        if (it != m_pMap->entries.end())
            return oxErrorEntry{code, it->second.name, it->second.handler};
    }
    // The entry is returned by value, so the caller can run the handler after the lock is
    // released. The default handler is read at lookup time, and a later SetDefaultHandler also
    // affects unregistered codes.
    return oxErrorEntry{code, s_UnregisteredName, m_pDefaultHandler};
}

oxErrorHandler oxErrorRegistry::SetDefaultHandler(oxErrorHandler handler)
{
    oxCriticalSectionScope guard(m_Lock);
    const oxErrorHandler previous = m_pDefaultHandler;
    m_pDefaultHandler = handler;
    return previous;
}

oxErrorHandler oxErrorRegistry::GetDefaultHandler()
{
    oxCriticalSectionScope guard(m_Lock);
    return m_pDefaultHandler;
}

void oxErrorRegistry::SetFileLogging(bool enabled)
{
    oxCriticalSectionScope guard(m_Lock);
    m_bFileLogging = enabled;
}

bool oxErrorRegistry::GetFileLogging()
{
    oxCriticalSectionScope guard(m_Lock);
    return m_bFileLogging;
}

bool oxErrorRegistry::PrepareFile(const std::string& name, bool createFolder)
{
    std::string path;
    if (!ResolveFile(name, path))
        return false;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
    {
        // The limit is exclusive: a file of exactly 204800 bytes stays and one of 204801 is
        // deleted. A failed delete is only logged and the function still returns true, so the
        // check is not repeated for it.
        if (S_ISREG(st.st_mode) && st.st_size > E_OX_ERROR_FILE_SIZE_LIMIT && unlink(path.c_str()) != 0)
            OX_WARNING("CORE", "oxErrorRegistry : cannot delete the oversized error file \"%s\"", path.c_str());
    }
    else if (createFolder)
    {
        oxFileFunc::CreateParentDirectory(oxString(name.c_str()), oxPathTypeValues::E_LOCAL_APPDATA);
    }
    return true;
}

void oxErrorRegistry::SetFile(const char* name)
{
    oxCriticalSectionScope guard(m_Lock);
    m_sFileName = ErrorNonNull(name);
    // The size includes a terminator, so at most 32767 characters are kept.
    if (m_sFileName.size() >= (size_t)E_OX_ERROR_FILE_NAME_SIZE)
        m_sFileName.resize(E_OX_ERROR_FILE_NAME_SIZE - 1);
    // When the name cannot be resolved yet, both the size check and the folder creation are left
    // for RunPendingCheck.
    const bool done = PrepareFile(GetFileName(), true);
    m_bCheckPending = !done;
    m_bCreateFolderPending = !done;
}

std::string oxErrorRegistry::GetFileName()
{
    oxCriticalSectionScope guard(m_Lock);
    return m_sFileName.empty() ? std::string(s_DefaultFileName) : m_sFileName;
}

void oxErrorRegistry::CheckDefaultFile()
{
    oxCriticalSectionScope guard(m_Lock);
    const bool done = PrepareFile(s_DefaultFileName, false);
    // With a name set, the pending flags belong to that file and must not be changed by the result
    // for the default one.
    if (m_sFileName.empty())
    {
        m_bCheckPending = !done;
        m_bCreateFolderPending = false;
    }
}

bool oxErrorRegistry::IsFileCheckPending()
{
    oxCriticalSectionScope guard(m_Lock);
    return m_bCheckPending;
}

void oxErrorRegistry::RunPendingCheck()
{
    // Call with m_Lock held. The flags are cleared only after PrepareFile succeeds, so each write
    // tries again until the name resolves. Once they are clear, writes no longer test the size and
    // the file may grow past the limit.
    if (m_bCheckPending && PrepareFile(GetFileName(), m_bCreateFolderPending))
    {
        m_bCheckPending = false;
        m_bCreateFolderPending = false;
    }
}

void oxErrorRegistry::WriteFileLine(const oxErrorRecord& record, const char* label)
{
    oxCriticalSectionScope guard(m_Lock);
    if (!m_bFileLogging)
        return;
    RunPendingCheck();
    std::string path;
    // A line that arrives before the name can be resolved is dropped, not queued.
    if (!ResolveFile(GetFileName(), path))
        return;
    // Opening in append mode and closing again for each line hands the text to the system at once,
    // so it does not sit in a stdio buffer if the process dies.
    FILE* f = fopen(path.c_str(), "a");
    if (!f)
        return;
    s32 hours = 0, minutes = 0, seconds = 0;
    oxTimeOfDay(m_pTimeSource, m_pTimeSourceUser, hours, minutes, seconds);
    fprintf(f, "%02d:%02d:%02d ", hours, minutes, seconds);
    // The file name is padded or cut to 15 characters to align the columns: "oxError.cpp" gets
    // four leading spaces, while "oxErrorBuildAsError.cpp" becomes "oxErrorBuildAsE".
    fprintf(f, "%15.15s(%3d) : %s -> %s\n", FileNamePart(record.m_pFile), record.m_iLine, ErrorNonNull(label),
            record.m_szText);
    fclose(f);
}

void oxErrorRegistry::WriteDebugOutput(const oxErrorRecord& record, const char* label)
{
    oxCriticalSectionScope guard(m_Lock);
    const std::string text = DebugText(record, label);
    // The sink runs with m_Lock held, and its text is a local string, so a sink must copy what it
    // wants to keep.
    if (m_pDebugSink)
        m_pDebugSink(m_pDebugSinkUser, text.c_str());
    else
        StderrOutput(text.c_str());
}

void oxErrorRegistry::SetDebugOutputSink(oxErrorDebugSinkFn sink, void* user)
{
    oxCriticalSectionScope guard(m_Lock);
    m_pDebugSink = sink;
    m_pDebugSinkUser = user;
}

void oxErrorRegistry::SetTimeOfDaySource(oxErrorTimeOfDayFn source, void* user)
{
    oxCriticalSectionScope guard(m_Lock);
    m_pTimeSource = source;
    m_pTimeSourceUser = user;
}

u32 oxErrorRegistry::GetLeakRecordCount()
{
    oxCriticalSectionScope guard(m_Lock);
    return m_uLeakRecords;
}

oxErrorRegistry* oxErrorRegistry::s_GetInstance() { return s_pErrorInstance.load(); }

oxErrorRegistry* oxErrorRegistry::s_SetInstance(oxErrorRegistry* registry)
{
    return s_pErrorInstance.exchange(registry);
}

// ---------------------------------------------------------------------------
// Raising

bool oxErrorRegistry::Raise(s32 code, const char* file, s32 line, const char* condition, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool result = RaiseV(code, file, line, condition, format, args);
    va_end(args);
    return result;
}

bool oxErrorRegistry::RaiseV(s32 code, const char* file, s32 line, const char* condition, const char* format,
                             va_list args)
{
    // The record lives on this stack frame and holds the file, name and condition by pointer. A
    // handler that keeps any of it after returning must make copies.
    oxErrorRecord record;
    record.m_iCode = code;
    record.m_pFile = file;
    record.m_iLine = line;
    record.m_pCondition = condition;
    record.FormatV(format, args);

    oxErrorRegistry* registry = s_GetInstance();
    if (!registry)
    {
        record.m_pName = s_UnregisteredName;
        StderrOutput(DebugText(record, record.m_pName).c_str());
        // True keeps the raising site active, so it reports again once a registry exists.
        return true;
    }
    const oxErrorEntry entry = registry->Lookup(code);
    record.m_pName = entry.m_pName;
    // A code registered without a handler goes to the default one.
    const oxErrorHandler handler = entry.m_pHandler ? entry.m_pHandler : registry->GetDefaultHandler();
    // With neither an own nor a default handler the report is discarded, and the site stays
    // active.
    return handler ? handler(record) : true;
}

// ---------------------------------------------------------------------------
// Handlers

const char* oxErrorRegistry::GetLabel(const oxErrorRecord& record, char* buffer, size_t size)
{
    if (record.m_pName)
        return record.m_pName;
    // The unsigned cast prints the bit pattern, so code -4 becomes "fffffffc". Eight digits and
    // the terminator fit the handlers' 16-byte buffers, which must outlive the returned label.
    snprintf(buffer, size, "%x", (u32)record.m_iCode);
    return buffer;
}

bool oxErrorRegistry::FileHandler(const oxErrorRecord& record)
{
    char buffer[16];
    const char* label = GetLabel(record, buffer, sizeof(buffer));
    if (oxErrorRegistry* registry = s_GetInstance())
        registry->WriteFileLine(record, label);
    return true;
}

bool oxErrorRegistry::FileAndDebuggerHandler(const oxErrorRecord& record)
{
    char buffer[16];
    const char* label = GetLabel(record, buffer, sizeof(buffer));
    oxErrorRegistry* registry = s_GetInstance();
    if (!registry)
    {
        StderrOutput(DebugText(record, label).c_str());
        return true;
    }
    // Both writers lock for themselves; this outer lock keeps another thread's report from coming
    // between the file line and the debugger copy.
    oxCriticalSectionScope guard(registry->m_Lock);
    registry->WriteFileLine(record, label);
    registry->WriteDebugOutput(record, label);
    return true;
}

bool oxErrorRegistry::LeakHandler(const oxErrorRecord& record)
{
    char buffer[16];
    const char* label = GetLabel(record, buffer, sizeof(buffer));
    oxErrorRegistry* registry = s_GetInstance();
    if (!registry)
    {
        StderrOutput(DebugText(record, label).c_str());
        return true;
    }
    oxCriticalSectionScope guard(registry->m_Lock);
    // The file receives every leak record passed here while file logging is on. The counter goes
    // up before the comparison, so records 1 to 10 also reach the debugger output and the 11th
    // does not, although GetLeakRecordCount still counts it.
    registry->WriteFileLine(record, label);
    // A long leak list would flood the debugger: only the first records of the run go there.
    if (++registry->m_uLeakRecords <= (u32)E_OX_ERROR_LEAK_DEBUG_LIMIT)
        registry->WriteDebugOutput(record, label);
    return true;
}

bool oxErrorRegistry::DialogHandler(const oxErrorRecord& record)
{
    char buffer[16];
    const char* label = GetLabel(record, buffer, sizeof(buffer));
    if (oxErrorRegistry* registry = s_GetInstance())
    {
        // This scope ends before the dialog, because an answer hook may take any time and other
        // threads must be able to report meanwhile.
        oxCriticalSectionScope guard(registry->m_Lock);
        registry->WriteFileLine(record, label);
        registry->WriteDebugOutput(record, label);
    }
    else
    {
        StderrOutput(DebugText(record, label).c_str());
    }

    // The dialog is shown with the lock released.
    char text[E_OX_ERROR_DIALOG_TEXT_SIZE];
    char title[E_OX_ERROR_DIALOG_TITLE_SIZE];
    oxDialogRequest request;
    request.m_pText = text;
    request.m_pTitle = title;
    // The condition, not the code, selects the dialog: oxEErrorCode_ASSERT raised through
    // OX_RAISE_ERROR passes null and gets the error dialog below.
    if (record.m_pCondition)
    {
        snprintf(text, sizeof(text), "%s(%d):\n%s\nWould you like to debug ? (Cancel for no more)",
                 FileNamePart(record.m_pFile), record.m_iLine, record.m_szText);
        snprintf(title, sizeof(title), "Assertion failed : %s", record.m_pCondition);
        request.m_eButtons = oxEDialogButtons_YES_NO_CANCEL;
        request.m_eIcon = oxEDialogIcon_INFORMATION;
        // NO returns true, so an unanswered assertion reports again the next time it fails.
        request.m_eDefaultAnswer = oxEDialogAnswer_NO;
        switch (oxDialog::Show(request))
        {
        case oxEDialogAnswer_CANCEL:
            // OX_RAISE_ASSERT stores this false in its static flag, which silences that one site
            // for the rest of the run.
            return false;
        case oxEDialogAnswer_YES:
            oxDebugger::Break();
            return true;
        default:
            return true;
        }
    }

    snprintf(text, sizeof(text), "%s(%d):\n%s\nPress Retry for Debug", FileNamePart(record.m_pFile), record.m_iLine,
             record.m_szText);
    snprintf(title, sizeof(title), "Error %s", label);
    request.m_eButtons = s_AbortRetryIgnore;
    request.m_eIcon = oxEDialogIcon_ERROR;
    request.m_eDefaultAnswer = s_AnswerIgnore; // headless: carry on
    const oxEDialogAnswer answer = oxDialog::Show(request);
    if (answer == s_AnswerAbort)
    {
        if (oxLog* log = oxLog::s_GetInstance())
            log->FlushFiles();
        fflush(nullptr);
        _exit(-1 & 0xFF);
    }
    if (answer == oxEDialogAnswer_RETRY)
        oxDebugger::Break();
    // Unlike the assertion branch, this one never returns false, so no error site is silenced from
    // here.
    return true;
}
