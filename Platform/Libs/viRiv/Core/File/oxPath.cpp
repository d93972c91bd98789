/*
 * Turns a path and a path type into a place on disk. Resolve checks the path against its type,
 * folds "." and "..", and puts the folder from GetFolderUtf8 in front; that folder is either the
 * installation folder or a per-user system folder plus the stored user folder name. The
 * installation path and the folder name are shared by all threads under FolderLock. StoreDirName
 * or StoreApplicationDirName has to run before per-user types are used, as GetFolderUtf8 asserts
 * on an empty name. The two functions at the end encode wide file titles as plain characters and
 * decode them again.
 */
#include "oxPath.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxStringUtils.h"

namespace
{
const char* const s_GameDirName = "Kestrel Softworks/Townforge";
const char* const s_DemoDirName = "Kestrel Softworks/Townforge Demo";
const char* const s_DemoMarker = "Data/Config/Demo.cfg";

// Both folder settings are written at start-up and read from any thread afterwards;
// the lock keeps a late StoreDirName (scripts may call it) from tearing a read.
std::mutex& FolderLock()
{
    // Built on first use, so the lock also works for a caller that runs during static
    // initialisation.
    static std::mutex s_Lock;
    return s_Lock;
}
std::string s_InstallPath;                 // UTF-8, fixed by the first request
// Zero-terminated; it reads as an empty name until StoreDirName fills it.
char16_t s_DirName[E_OX_MAX_DIRNAME] = {}; // the user folder name

bool IsSep(char c) { return c == '/' || c == '\\'; }

// HOME wins when it is an absolute path; otherwise the password database is asked. pw_dir points
// into the local buffer, so it is copied into the returned string before the buffer goes. Returns
// "" when neither source answers.
std::string HomeFolder()
{
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return std::string();
}

// An XDG variable counts only when it holds an absolute path.
std::string XdgFolder(const char* variable, const char* homeRelative)
{
    const char* value = getenv(variable);
    if (value && value[0] == '/')
        return oxFoldPath(value);
    // With XDG_DATA_HOME unset or relative and a home of "/home/u", the result is
    // "/home/u/.local/share".
    const std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    return oxFoldPath(home + "/" + homeRelative);
}

// The system folder behind a per-user type; "" when the home folder is unknown.
std::string ShellFolder(oxEPathType type)
{
    switch (type)
    {
    case oxPathTypeValues::E_MYPICTURES:
        return XdgFolder("XDG_PICTURES_DIR", "Pictures");
    case oxPathTypeValues::E_LOCAL_APPDATA:
        return XdgFolder("XDG_STATE_HOME", ".local/state");
    // These types share one folder, and so would a type the switch doesn't list; Resolve therefore
    // checks the range of the type before coming here.
    case oxPathTypeValues::E_COMMON_APPDATA:
    case oxPathTypeValues::E_PERSONAL:
    default:
        return XdgFolder("XDG_DATA_HOME", ".local/share");
    }
}

// Folding removes the double separator when the second part starts with one. It also lets ".."
// step up into the base: "/a/b" with "../c" gives "/a/c".
std::string JoinFolded(const std::string& base, const std::string& more)
{
    if (more.empty())
        return base;
    return oxFoldPath(base + "/" + more);
}

// Takes FolderLock itself. The mutex is not recursive, so no caller may hold it already.
std::string DirNameUtf8()
{
    std::lock_guard<std::mutex> guard(FolderLock());
    size_t n = 0;
    while (n < E_OX_MAX_DIRNAME && s_DirName[n])
        ++n;
    std::string name = oxStringUtil::WideToUtf8(s_DirName, n);
    // A backslash in the stored name separates folder levels, while this system would take it as
    // part of a name.
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// A path that starts with the prefix must come with this type, unless it contains the exception
// text.
struct oxPathRule
{
    const char* prefix;    // lower case, ends in '/'
    oxEPathType type;      // the type required under the prefix
    const char* exception; // lower-case text exempting a path, or null
};

// Checked in this order.
const oxPathRule s_PathRules[] = {
    {"data/", oxPathTypeValues::E_INSTALL, nullptr},
    {"live/", oxPathTypeValues::E_LOCAL_APPDATA, nullptr},
    {"download/", oxPathTypeValues::E_LOCAL_APPDATA, nullptr},
    {"upload/", oxPathTypeValues::E_LOCAL_APPDATA, nullptr},
    {"log/", oxPathTypeValues::E_LOCAL_APPDATA, "logconfig.xml"},
};

// The cast matters because isalpha is undefined for negative char values, which bytes above 0x7F
// can be.
bool HasDrive(const std::string& p) { return p.size() >= 2 && p[1] == ':' && isalpha((unsigned char)p[0]); }
} // namespace

std::string oxCurrentDirectory()
{
    std::vector<char> buffer(4096);
    for (;;)
    {
        if (getcwd(buffer.data(), buffer.size()))
            return std::string(buffer.data());
        // ERANGE means the buffer was too small, so it doubles from 4096 bytes. The last attempt
        // uses 2 MiB, because a buffer of exactly 1 MiB is still allowed to grow; any other error
        // gives "".
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

// Judges the text alone, without looking at the disk. Empty paths, a leading separator, ':' and
// embedded zero bytes are refused, the last because code reading the path as a C string would see
// a shorter one.
bool oxIsConfinedPath(std::string_view path, size_t maxLength, oxEConfine rules)
{
    if (path.empty() || path.size() > maxLength || IsSep(path.front()))
        return false;
    if (path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos)
        return false;
    // Depth counts the folders entered so far. With oxEConfine_FOLD_PARENT, "a/../b" passes, while
    // "a/../../b" fails at the second ".." because depth is 0 there. Under other rules the first
    // ".." refuses the path.
    size_t depth = 0;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part == "..")
        {
            if (rules != oxEConfine_FOLD_PARENT || depth == 0)
                return false;
            --depth;
        }
        else if (!part.empty() && part != ".")
            ++depth;
    }
    return true;
}

// Joins the parts with '/', dropping empty ones and ".", while ".." removes the part before it:
// "a\b/./c/" gives "a/b/c". An absolute path can't rise above its root, so "/../a" gives "/a". A
// relative one keeps the excess and sets climbs: "a/../../b" gives "../b".
std::string oxFoldPath(const std::string& path, bool* climbs)
{
    if (climbs)
        *climbs = false;
    const bool absolute = !path.empty() && IsSep(path[0]);
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size())
    {
        size_t j = i;
        while (j < path.size() && !IsSep(path[j]))
            ++j;
        const std::string part = path.substr(i, j - i);
        if (part.empty() || part == ".")
        {}
        else if (part == "..")
        {
            // A ".." already kept must not be cancelled by the next one, or "../../x" would shrink
            // to "x".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
            {
                parts.push_back(part);
                if (climbs)
                    *climbs = true;
            }
        }
        else
            parts.push_back(part);
        i = j + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k)
    {
        if (k)
            out += '/';
        out += parts[k];
    }
    return out;
}

std::string oxUniFileFunc::GetInstallFolderUtf8()
{
    // Read before the lock is taken, which keeps the system call out of the locked section.
    const std::string cwd = oxCurrentDirectory();
    std::string install;
    {
        // The first non-empty working directory becomes the installation folder for the rest of
        // the run. Later changes trigger the assert but not a new result. Resolve hands E_INSTALL
        // paths back as given, so they depend on the working directory staying the same.
        std::lock_guard<std::mutex> guard(FolderLock());
        if (s_InstallPath.empty())
            s_InstallPath = cwd;
        install = s_InstallPath;
    }
    OX_ASSERT(cwd == install, "CORE", "Application has changed Working directory from %s to %s", install.c_str(),
              cwd.c_str());
    return install;
}

std::string oxUniFileFunc::GetFolderUtf8(oxEPathType type, const char* moreUtf8)
{
    std::string base;
    if (type == oxPathTypeValues::E_INSTALL || type == oxPathTypeValues::E_PROGRAM_FILES)
    {
        // The installed program files are the installation folder itself here.
        base = GetInstallFolderUtf8();
    }
    else
    {
        // For example, a state folder "/home/u/.local/state", the name "N" and the addition "log"
        // give "/home/u/.local/state/N/log".
        base = ShellFolder(type);
        const std::string name = DirNameUtf8();
        OX_ASSERT(!name.empty(), "CORE", "User Directory Name is not initialized!");
        base = JoinFolded(base, name);
    }
    if (moreUtf8 && *moreUtf8)
        base = JoinFolded(base, moreUtf8);
    return base;
}

void oxUniFileFunc::GetFolderString(oxEPathType type, oxUniString& out, const oxUniString& more)
{
    // The converted text is a temporary that lives until the end of this statement, so its pointer
    // stays valid throughout the call.
    const std::string folder = GetFolderUtf8(type, more.IsEmpty() ? nullptr : oxStringUtil::WideToUtf8(more).c_str());
    out = oxStringUtil::Utf8ToWide(folder.c_str());
}

// The buffer must hold E_OX_MAX_PATH characters. A longer folder is cut to fit, and the terminator
// is written in either case.
void oxUniFileFunc::GetFolder(oxEPathType type, char16_t* buffer, const char16_t* more)
{
    if (!buffer)
        return;
    oxUniString out;
    GetFolderString(type, out, oxUniString(more));
    const char16_t* src = out.c_str();
    u32 n = 0;
    for (; src[n] && n < E_OX_MAX_PATH - 1; ++n)
        buffer[n] = src[n];
    buffer[n] = 0;
}

// An empty name leaves the stored one in place, and a name too long for the array is cut.
void oxUniFileFunc::StoreDirName(const oxString& name)
{
    if (name.IsEmpty())
        return;
    {
        std::lock_guard<std::mutex> guard(FolderLock());
        // Each byte widens through unsigned char, so 0xE9 becomes 0x00E9; a signed char would give
        // 0xFFE9.
        const char* src = name.c_str();
        u32 n = 0;
        for (; src[n] && n < E_OX_MAX_DIRNAME - 1; ++n)
            s_DirName[n] = (char16_t)(unsigned char)src[n];
        s_DirName[n] = 0;
    }
    // Log files live in the local application-data folder, which just changed.
    oxLog::SetLogRoot(GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA).c_str());
}

// Reverses the widening done by StoreDirName, taking the low byte of each character.
oxString oxUniFileFunc::GetUserDirName()
{
    std::lock_guard<std::mutex> guard(FolderLock());
    char out[E_OX_MAX_DIRNAME];
    u32 n = 0;
    for (; n < E_OX_MAX_DIRNAME - 1 && s_DirName[n]; ++n)
        out[n] = (char)(s_DirName[n] & 0xFF);
    out[n] = 0;
    return oxString(out);
}

oxString oxUniFileFunc::StoreApplicationDirName()
{
    // The marker is looked up with E_INSTALL, a type whose folder doesn't involve the user folder
    // name, which may not be set yet. The result gives the demo and the full game separate user
    // folders.
    const bool demo = oxFileFunc::FileExist(s_DemoMarker, oxPathTypeValues::E_INSTALL);
    StoreDirName(demo ? s_DemoDirName : s_GameDirName);
    return GetUserDirName();
}

bool oxUniFileFunc::CheckPathType(const oxString& path, oxEPathType type)
{
    // The rule prefixes are lower case with '/', so the comparison is made on a cleaned and
    // normalized copy and the caller's path stays as it was.
    oxString clean;
    oxFileFunc::CleanPathCopy(clean, path);
    oxFileFunc::NormalizePath(clean);
    const std::string p = clean.c_str();
    for (const oxPathRule& rule : s_PathRules)
    {
        // A prefix counts at position 0 or 1, so "/data/x" is held to the same rule as "data/x";
        // npos is larger than 1 and skips the rule. "log/a.txt" with E_INSTALL is refused, while
        // "log/logconfig.xml" passes through its exception. A path that matches no rule is
        // accepted with any type.
        const size_t at = p.find(rule.prefix);
        if (at > 1 || type == rule.type)
            continue;
        if (rule.exception && p.find(rule.exception) != std::string::npos)
            continue;
        return false;
    }
    return true;
}

oxEResolveResult oxFileFunc::Resolve(const oxString& path, oxUniString& out, oxEPathType type)
{
    // Cleared first, so out stays empty for both REFUSED and AS_GIVEN.
    out.Clear();
    if (type >= oxPathTypeValues::E_PATH_TYPE_COUNT)
    {
        OX_ERROR("CORE", "Path \"%s\" associated with an unknown PathType (%u)", path.c_str(), type);
        return oxEResolve_REFUSED;
    }
    // Runs before the test for absolute paths, so a leading separator doesn't free a path from the
    // type rules.
    if (!oxUniFileFunc::CheckPathType(path, type))
    {
        OX_ERROR("CORE", "Path \"%s\" associated with a bad PathType (%d)", path.c_str(), (int)type);
        return oxEResolve_REFUSED;
    }
    std::string p = path.c_str();
    if (HasDrive(p))
    {
        OX_ERROR("CORE", "Path \"%s\" names a drive, which this system does not have", path.c_str());
        return oxEResolve_REFUSED;
    }
    if (!p.empty() && IsSep(p[0]))
    {
        // Absolute: itself, whatever the type.
        const std::u16string w = oxStringUtil::AnsiToU16(p.c_str(), p.size());
        out = oxStringUtil::Utf8ToWide(oxFoldPath(oxStringUtil::WideToUtf8(w.c_str(), w.size())).c_str());
        return oxEResolve_RESOLVED;
    }
    bool climbs = false;
    // Folding comes before the base is added. Done afterwards, a leading ".." would remove folders
    // of the base and go unnoticed.
    const std::string folded = oxFoldPath(p, &climbs);
    if (climbs)
    {
        OX_ERROR("CORE", "Path \"%s\" climbs out of its base folder", path.c_str());
        return oxEResolve_REFUSED;
    }
    if (type == oxPathTypeValues::E_INSTALL)
        return oxEResolve_AS_GIVEN;
    const std::string base = oxUniFileFunc::GetFolderUtf8(type);
    std::u16string w = oxStringUtil::Utf8ToU16(base.c_str(), base.size());
    // An empty path, or one that folds to nothing such as "a/..", resolves to the base folder
    // itself. Otherwise "live\a.dat" under a base of "/b/N" gives "/b/N/live/a.dat".
    if (!folded.empty())
    {
        if (w.empty() || w.back() != u'/')
            w += u'/';
        w += oxStringUtil::AnsiToU16(folded.c_str(), folded.size());
    }
    out.Assign(w.c_str());
    return oxEResolve_RESOLVED;
}

bool oxFileFunc::ResolvePath(const oxString& path, oxUniString& out, oxEPathType type)
{
    // False covers both a refused path and an installation path to be used as given; call Resolve
    // where the two must be told apart.
    return Resolve(path, out, type) == oxEResolve_RESOLVED;
}

void oxFileFunc::GetUserFolderA(oxEPathType type, oxString& out, const oxString& more)
{
    std::string folder;
    if (type == oxPathTypeValues::E_PROGRAM_FILES)
        folder = oxUniFileFunc::GetInstallFolderUtf8();
    else
    {
        // Types outside the per-user range fall back to E_PERSONAL. Unlike GetFolderUtf8, this
        // function appends a fixed folder name and doesn't read the one StoreDirName keeps.
        const oxEPathType shellType =
            (type >= oxPathTypeValues::E_PERSONAL && type < oxPathTypeValues::E_PATH_TYPE_COUNT)
                ? type
                : (oxEPathType)oxPathTypeValues::E_PERSONAL;
        folder = ShellFolder(shellType);
        if (folder.empty())
        {
            OX_ERROR("CORE", "SHGetFolderPath failed to get path");
            out.Clear();
            return;
        }
        folder = JoinFolded(folder, s_GameDirName);
    }
    if (!more.IsEmpty())
        folder = JoinFolded(folder, oxStringUtil::AnsiToUtf8(more.c_str()));
    out = oxStringUtil::Utf8ToAnsi(folder.c_str());
}

namespace
{
// Keeps only the low byte of each code, so 0x0141 becomes 0x41.
std::string LowBytes(const std::u16string& s)
{
    std::string out(s.size(), 0);
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = (char)(s[i] & 0xFF);
    return out;
}

// Restores what LowBytes produced for codes up to 0xFF. The step through unsigned char keeps bytes
// from 0x80 up from turning into 0xFFxx.
std::u16string Widen(const std::string& s)
{
    std::u16string out(s.size(), 0);
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = (char16_t)(unsigned char)s[i];
    return out;
}
} // namespace

// Writes the title twice: once readable, with a single byte per character, and once as four hex
// digits per character, from which the decoder works. The title "Ab" becomes "_Ab_00410062".
// Drive, folder and extension are not encoded and keep only their low bytes.
oxString ConvertUniStringToFilename(const oxUniString& name)
{
    if (name.IsEmpty())
        return oxString("new file");
    oxUniString d, f, t, e;
    oxFileFunc::SplitPath(name, &d, &f, &t, &e);
    const std::u16string drive(d.c_str()), dir(f.c_str()), title(t.c_str()), ext(e.c_str());

    static const char s_Hex[] = "0123456789ABCDEF";
    std::string readable, hex;
    for (char16_t c : title)
    {
        const bool ok = oxStringUtil::IsValidFileNameChar(c);
        const u32 low = c & 0xFF;
        readable += oxStringUtil::IsValidFileNameChar(low) ? (char)low : '_';
        // A character not allowed in file names is encoded as 0x5F, an underscore, so decoding
        // gives '_' and not the original character.
        const u32 v = ok ? (u32)c : 0x5F;
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += s_Hex[(v >> shift) & 0xF];
    }
    const std::string out = LowBytes(drive) + LowBytes(dir) + "_" + readable + "_" + hex + LowBytes(ext);
    return oxString(out.c_str());
}

oxUniString ConvertFilenameToUniString(const oxString& name)
{
    if (name.IsEmpty())
        return oxUniString(u"new file");
    oxString d, f, t, e;
    oxFileFunc::SplitPath(name, &d, &f, &t, &e);
    const std::string drive(d.c_str()), dir(f.c_str()), title(t.c_str()), ext(e.c_str());

    // Hex digits never include '_', so the last underscore marks where the code starts even if the
    // readable part has underscores too. A title without one is taken as hex throughout.
    const size_t underscore = title.rfind('_');
    const std::string hex = underscore == std::string::npos ? title : title.substr(underscore + 1);
    const std::string& strLocalFilename = hex;
    OX_ASSERT(strLocalFilename.length() % 4 == 0, "CORE", "ConvertFilenameToUniString() bad param");
    // Digits left over after the last full group of four are ignored.
    const size_t groups = hex.size() / 4;
    std::u16string decoded;
    for (size_t g = 0; g < groups; ++g)
    {
        u32 v = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            const unsigned char c = (unsigned char)hex[g * 4 + k];
            // Expects the upper-case digits the encoder writes: 'A' is 65, less 55 gives 10, and
            // '0' is 48, less 48 gives 0. "0041" thus adds up to 0x41.
            v = (v << 4) + ((c >= 'A' ? c - 55u : c - 48u) & 0xFFFFu);
        }
        v &= 0xFFFF;
        if (v == 0)
            break; // the text ends at a zero code
        decoded += (char16_t)v;
    }
    const std::u16string& LocalFilename = decoded;
    const size_t Length = groups;
    // Fails when a zero code ended the text before its last group.
    OX_ASSERT(LocalFilename.length() == Length, "CORE", "ConvertFilenameToUniString() ERROR");
    const std::u16string out = Widen(drive) + Widen(dir) + decoded + Widen(ext);
    return oxUniString(out.c_str());
}
