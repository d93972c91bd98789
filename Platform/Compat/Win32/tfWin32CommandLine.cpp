// Process command line: kept as one 16-bit text, split with the Windows quoting rules.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "oxStringUtils.h"
#include "tfWin32Control.h"
#include "tfWin32Internal.h"

namespace
{
struct CommandLineState
{
    std::mutex lock;
    std::u16string text;
    bool set = false;
};

CommandLineState& State()
{
    static CommandLineState s_State;
    return s_State;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Quotes one element so that the splitter gives it back unchanged.
void AppendQuoted(std::u16string& out, const std::u16string& arg, bool programName)
{
    bool needsQuotes = arg.empty();
    for (char16_t c : arg)
        if (IsBlank(c) || c == u'"' || c == u'\n' || c == u'\v')
            needsQuotes = true;
    if (programName)
    {
        // The program name is read up to the next quote, without escapes: quotes cannot be kept.
        std::u16string plain;
        for (char16_t c : arg)
            if (c != u'"')
                plain += c;
        if (needsQuotes)
            out += u'"' + plain + u'"';
        else
            out += plain;
        return;
    }
    if (!needsQuotes)
    {
        out += arg;
        return;
    }
    out += u'"';
    size_t backslashes = 0;
    for (char16_t c : arg)
    {
        if (c == u'\\')
        {
            ++backslashes;
            continue;
        }
        if (c == u'"')
        {
            out.append(backslashes * 2 + 1, u'\\');
            out += u'"';
        }
        else
        {
            out.append(backslashes, u'\\');
            out += c;
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled so that it still closes.
    out.append(backslashes * 2, u'\\');
    out += u'"';
}

// The command line of this process when the entry did not set one.
std::u16string CommandLineFromProc()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string out;
    size_t start = 0;
    bool first = true;
    while (start < raw.size())
    {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        std::u16string arg = oxStringUtil::Utf8ToU16(raw.data() + start, end - start);
        if (!first)
            out += u' ';
        AppendQuoted(out, arg, first);
        first = false;
        start = end + 1;
    }
    return out;
}

std::u16string ExecutablePath()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::u16string();
    return oxStringUtil::Utf8ToU16(buffer, (size_t)n);
}

// Splits with the Windows rules; see the header.
std::vector<std::u16string> Split(const char16_t* text)
{
    std::vector<std::u16string> args;
    const char16_t* p = text;
    // Program name: up to the closing quote when quoted, else up to a blank; no escapes.
    {
        std::u16string name;
        if (*p == u'"')
        {
            ++p;
            while (*p && *p != u'"')
                name += *p++;
            if (*p == u'"')
                ++p;
        }
        else
        {
            while (*p && !IsBlank(*p))
                name += *p++;
        }
        args.push_back(name);
    }
    for (;;)
    {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        std::u16string arg;
        bool quoted = false;
        while (*p && (quoted || !IsBlank(*p)))
        {
            if (*p == u'\\')
            {
                size_t count = 0;
                while (*p == u'\\')
                {
                    ++count;
                    ++p;
                }
                if (*p == u'"')
                {
                    arg.append(count / 2, u'\\');
                    if (count % 2)
                    {
                        arg += u'"';
                        ++p;
                    }
                    // An even count leaves the quote to the next turn as a toggle.
                }
                else
                {
                    arg.append(count, u'\\');
                }
                continue;
            }
            if (*p == u'"')
            {
                if (quoted && p[1] == u'"')
                {
                    arg += u'"';
                    p += 2;
                    continue;
                }
                quoted = !quoted;
                ++p;
                continue;
            }
            arg += *p++;
        }
        args.push_back(arg);
    }
    return args;
}
} // namespace

namespace tfWin32Detail
{
std::string ToUtf8(const char16_t* text)
{
    if (!text)
        return std::string();
    size_t n = 0;
    while (text[n])
        ++n;
    return oxStringUtil::WideToUtf8(text, n);
}
std::u16string ToU16(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

bool EqualsNoCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = (char16_t)(x - 32);
        if (y >= u'a' && y <= u'z')
            y = (char16_t)(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

uintptr_t NewHandleValue()
{
    // Above the small values that stand for atoms, resource ids and HWND_TOPMOST and friends.
    static std::atomic<uintptr_t> s_Next{0x10000};
    return s_Next.fetch_add(0x10);
}
} // namespace tfWin32Detail

LPWSTR GetCommandLineW()
{
    CommandLineState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.set)
    {
        state.text = CommandLineFromProc();
        state.set = true;
    }
    return state.text.data();
}

LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs)
{
    if (!pNumArgs)
        return nullptr;
    std::vector<std::u16string> args;
    if (!lpCmdLine || !*lpCmdLine)
        args.push_back(ExecutablePath()); // an empty line names the running program
    else
        args = Split(lpCmdLine);

    // One block: the pointer array (with a closing null) followed by the texts.
    size_t bytes = (args.size() + 1) * sizeof(LPWSTR);
    for (const std::u16string& a : args)
        bytes += (a.size() + 1) * sizeof(char16_t);
    char* block = (char*)std::malloc(bytes);
    if (!block)
        return nullptr;
    LPWSTR* table = (LPWSTR*)block;
    char16_t* text = (char16_t*)(block + (args.size() + 1) * sizeof(LPWSTR));
    for (size_t i = 0; i < args.size(); ++i)
    {
        table[i] = text;
        std::memcpy(text, args[i].c_str(), (args[i].size() + 1) * sizeof(char16_t));
        text += args[i].size() + 1;
    }
    table[args.size()] = nullptr;
    *pNumArgs = (int)args.size();
    return table;
}

HLOCAL LocalFree(HLOCAL hMem)
{
    std::free(hMem);
    return nullptr;
}

void tfWin32SetCommandLine(int argc, char** argv)
{
    std::u16string line;
    for (int i = 0; i < argc; ++i)
    {
        const char* a = (argv && argv[i]) ? argv[i] : "";
        if (i > 0)
            line += u' ';
        AppendQuoted(line, oxStringUtil::Utf8ToU16(a, std::strlen(a)), i == 0);
    }
    {
        CommandLineState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        state.text = line;
        state.set = true;
    }
    tfWin32Detail::ApplyCommandLineSettings(line);
}
