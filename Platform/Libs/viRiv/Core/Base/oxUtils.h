#pragma once
// Small core helpers: CRC-32, power-of-two arithmetic, grouping of large numbers,
// the text of the last system error, and launching external programs.
#include <string>
#include <vector>

#include "oxString.h"
#include "oxTypes.h"

namespace oxUtils
{
enum : u32
{
    E_CRC_POLYNOMIAL = 0xEDB88320u, // reflected IEEE 802.3
};

// Results of the process launchers.
enum : s32
{
    E_RUN_FAILED = -1, // the program could not be started
    E_RUN_DONE = 0,    // ended within the wait (or not waited for)
    E_RUN_TIMEOUT = 1, // still running when the wait ran out
};

// Refills the CRC table; GetCRC works with the standard table before any call.
void BuildCRCTable(u32 polynomial);
// Standard CRC-32 ("123456789" gives 0xCBF43926); null data asserts and gives 0.
u32 GetCRC(const void* data, u32 size);

u32 NextPowerOfTwo(u32 n);
bool IsPowerOfTwo(u32 n);
u32 HighestBit(u32 n);

// 1234567 -> "1.234.567", 12345 -> "12.345", 999 -> "999".
void FormatThousands(char* buffer, u32 bufferSize, s32 n);
template <u32 N>
inline void FormatThousands(char (&buffer)[N], s32 n)
{
    FormatThousands(buffer, N, n);
}

// Text of the calling thread's last system error (errno).
void GetLastErrorText(oxString& text);

// Starts the program of a command line (split into arguments: blanks separate, double or single
// quotes group, backslash escapes; no shell), in the given working folder (null or empty: the
// current one), and waits up to waitMs for it. 0 when started, -1 (with a logged error) when not.
s32 RunProcess(const char* commandLine, const char* workingFolder, u32 waitMs);
// The same for a 16-bit command line; waitMs 0 does not wait. Returns E_RUN_DONE, E_RUN_TIMEOUT or
// E_RUN_FAILED.
s32 RunProcessW(const char16_t* commandLine, const char16_t* workingFolder, u32 waitMs);

// Program and arguments given directly (argv[0] is looked up on PATH, list ends with null).
// exitCode (optional) receives the exit status when the program ended in time (128 + signal when
// a signal ended it). killOnTimeout ends a program still running when the wait runs out.
// Returns E_RUN_DONE, E_RUN_TIMEOUT or E_RUN_FAILED.
s32 RunProcessArgs(const char* const* argv, const char* workingFolder, u32 waitMs, s32* exitCode = nullptr,
                   bool killOnTimeout = false);

// Splits a command line as RunProcess does; false for an unterminated quote.
bool SplitCommandLine(const char* commandLine, std::vector<std::string>& args);
} // namespace oxUtils
