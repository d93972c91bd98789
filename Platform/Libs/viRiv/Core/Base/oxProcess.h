#pragma once
// Starting external programs, and finding running processes by their module name.
//
// A command line is split into words (blanks separate them, double quotes group
// blanks into a word and are dropped, nothing else is read: no variables, no
// patterns, no redirections, no second command); the first word names the
// program, looked up on PATH when it holds no '/'. No shell ever reads the line.
//
// The processes started here are remembered until they have ended and been
// collected, so their ids cannot pass to another process meanwhile. Only those
// may be ended by the search; any other process keeps running.
#include <string>
#include <string_view>
#include <vector>

#include "oxTypes.h"

namespace oxProcess
{
enum : u32
{
    E_MAX_LISTED = 1024,     // process ids examined by one search
    E_MAX_MODULE_NAME = 260, // characters of a module name
};

// The words of a command line by the rules above.
std::vector<std::string> SplitCommandLine(std::string_view line);

// Starts the command line with directory as its working directory (empty or null:
// this process's), then waits up to waitMs milliseconds for it to end. 0 when the
// program was started (whatever it then does); otherwise "Cmd: %s ERROR msg:<%s>"
// (the line, the system's error text) as an Error on "CORE" and -1.
s32 Execute(const char* commandLine, const char* directory, u32 waitMs);

// The ids of the running processes in ascending order, at most max of them; false
// when the process table cannot be read.
bool ListProcesses(std::vector<s32>& ids, u32 max = E_MAX_LISTED);
// Whether the process can be opened (it exists and belongs to this user); name is
// then the base name of its executable, or "<unknown>" when that cannot be read.
bool OpenModuleName(s32 id, std::string& name);

// The search of the first E_MAX_LISTED processes for a module name, compared
// without regard to case. Without terminate: true at the first match. With it:
// ends every match that this module started (never this process, never process
// 1) and is true when at least one was ended; other matches are left running.
bool FindByModuleName(const char* name, bool terminate);

// Whether the id is a process started by Execute and not collected yet.
bool IsStarted(s32 id);
// Collects the started processes that have ended.
void CollectEnded();

// Test seam: folder read instead of /proc (one folder per id holding an "exe"
// link); null restores /proc.
void SetProcRoot(const char* root);
} // namespace oxProcess
