// The cursor functions of the Display table over one cache of file and resource cursors.
#include <cctype>
#include <string>

#include "ascDisplayAPI.h"
#include "ascDisplayCursorCache.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxString.h"
#include "tfWin32Cursor.h"

namespace
{
// Widens byte by byte without decoding. The unsigned loop variable matters: byte 0xE9 becomes
// 0x00E9, where a signed char would extend to 0xFFE9.
std::u16string Wide(const std::string& text)
{
    std::u16string out;
    for (unsigned char c : text)
        out += char16_t(c);
    return out;
}
} // namespace

void ascDisplayAPI::SetCursorFromFileName(const char* path)
{
    ascDisplayCursorCache& cache = ascDisplayCursorCache::s_Get();
    if (!path)
        return;
    // Script paths stay below the install folder, as the FileSystem table's do.
    if (!oxIsConfinedPath(path))
    {
        OX_ERROR("Script",
                 "ascDisplayAPI::SetCursorFromFileName: \"%s\" is not a relative path below the install folder", path);
        return;
    }
    // The cache is asked by file title before the disk is touched, so a cursor already loaded is
    // applied without looking for its file again.
    const std::string key = oxFileFunc::GetFileTitle(oxString(path)).c_str();
    if (HCURSOR cached = cache.Find(key))
    {
        cache.Apply(cached);
        return;
    }
    if (!oxFileFunc::FileExist(oxString(path)))
        return;
    HCURSOR loaded = LoadCursorFromFileW(Wide(path).c_str());
    if (!loaded)
        return;
    // Stored under the same key that Find used above, so the next call reuses this handle instead
    // of loading another.
    cache.Store(key, loaded);
    cache.Apply(loaded);
}

void ascDisplayAPI::SetCursorFromResourceName(const char* name)
{
    ascDisplayCursorCache& cache = ascDisplayCursorCache::s_Get();
    if (!name)
        return;
    if (HCURSOR cached = cache.Find(name))
    {
        cache.Apply(cached);
        return;
    }
    // Resource names carry a prefix and are upper case: "hand" is looked up as "C_HAND". The cast
    // to unsigned char keeps toupper within its allowed range for bytes from 0x80 up.
    std::string resource = std::string("C_") + name;
    for (char& c : resource)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    HCURSOR loaded = LoadCursorW(GetModuleHandleW(nullptr), Wide(resource).c_str());
    if (loaded)
    {
        // The key is the name as the script gave it, not the prefixed one, because that is what
        // Find is asked for above.
        cache.Store(name, loaded);
        cache.Apply(loaded);
        return;
    }
    // The program links no animated cursor resources either.
    const DWORD error = GetLastError();
    char16_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and writes its address through the cast
    // pointer, hence the LocalFree below. If it fails, text stays null and the message is empty.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, error, 0,
                   reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string message;
    // Keeps the log entry to one line of plain ASCII: line ends are dropped and other characters
    // from 0x80 up become '?'.
    for (const char16_t* p = text; p && *p; ++p)
        if (*p != u'\r' && *p != u'\n')
            message += *p < 0x80 ? char(*p) : '?';
    if (text)
        LocalFree(text);
    OX_ERROR("Script", "ascDisplayAPI::SetCursorByName: CreateIconFromResourceEx failed with error %d: %s", int(error),
             message.c_str());
    OX_ERROR("Script", "ascDisplayAPI::SetCursorByName: unable to load cursor \"%s\"", name);
}

void ascDisplayAPI::RestoreDefaultCursor()
{
    ascDisplayCursorCache& cache = ascDisplayCursorCache::s_Get();
    // Without a default in the cache the current cursor stays as it is.
    if (cache.GetDefault())
        cache.Apply(cache.GetDefault());
}
