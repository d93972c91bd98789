// oxFileFunc on disk and in packs: case-blind resolution of names, listings, copies and
// whole-file reads and writes.
#include "oxFileUtils.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>
#include <zlib.h>

#include "oxDate.h"
#include "oxFile.h"
#include "oxFilePathText.h"
#include "oxLog.h"
#include "oxSHA1.h"
#include "oxStreamBin.h"
#include "oxStringMap.h"
#include "oxStringUtils.h"
#include "oxVector.h"

using namespace oxFilePathText;

namespace
{
// ---- system side

// Case fold of a UTF-8 name for matching: ASCII and Latin-1 letters.
std::string FoldName(const std::string& name)
{
    // A byte of 0x80 or more starts or continues a multi-byte character. Names without one, the
    // common case, are folded byte by byte and need no conversion.
    bool plain = true;
    for (unsigned char c : name)
        if (c >= 0x80)
            plain = false;
    if (plain)
    {
        std::string out = name;
        for (char& c : out)
            c = LowerAscii(c);
        return out;
    }
    std::u16string w = oxStringUtil::Utf8ToU16(name.c_str(), name.size());
    // Capitals from U+00C0 to U+00DE lie 32 below their small letters, so U+00C9 becomes U+00E9.
    // U+00D7 is the multiplication sign and has no small form. Letters outside these ranges must
    // match exactly.
    for (char16_t& c : w)
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = (char16_t)(c + 32);
    return oxStringUtil::WideToUtf8(w.c_str(), w.size());
}

bool LessFolded(const std::string& a, const std::string& b)
{
    const std::string fa = FoldName(a), fb = FoldName(b);
    if (fa != fb)
        return fa < fb;
    // Names that differ in case alone are ordered by their bytes, "A" before "a", so the sort does
    // not depend on the order readdir delivers.
    return a < b;
}

// Sorted without case, like the listings of the original file system.
std::vector<std::string> ReadFolder(const std::string& folder)
{
    // An empty folder name stands for the working directory. A folder that can't be opened gives
    // an empty list, the same as one without entries.
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir))
    {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, ".."))
            continue;
        names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), LessFolded);
    return names;
}

// Folder listings by folded name, kept while the folder's change time is unchanged.
// A listing taken within two seconds of the folder's last change is not kept: a
// change in the same clock tick would leave the time as it was.
struct CaseFolder
{
    // Device and inode tell whether the path still leads to the same folder; its time alone could
    // agree by chance.
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime = {};
    // From the folded name to the name as it is spelled on disk.
    std::unordered_map<std::string, std::string> byFold;
};

// Guards CaseCache; hold it for every access to the map. Being a local static, it is built on
// first use, so calls from other static initialisers work too.
std::mutex& CaseLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

std::unordered_map<std::string, CaseFolder>& CaseCache()
{
    static std::unordered_map<std::string, CaseFolder> s_Cache;
    return s_Cache;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Finds the entry of folder whose name equals name without case. match is set only when the result
// is true. The lock is held for the map alone and not while the folder is read, so a slow disk
// does not block other lookups; two threads may then read the same folder, and the later one
// stores its listing.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& match)
{
    const std::string key = folder.empty() ? "." : folder;
    struct stat st;
    if (stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    const std::string folded = FoldName(name);
    {
        std::lock_guard<std::mutex> guard(CaseLock());
        auto it = CaseCache().find(key);
        if (it != CaseCache().end())
        {
            const CaseFolder& cached = it->second;
            // The key may be a relative path, which means another folder after the working
            // directory changes. The device and inode check catches that.
            if (cached.dev == st.st_dev && cached.ino == st.st_ino && SameTime(cached.mtime, st.st_mtim))
            {
                // A current listing also settles a miss, so asking again for an absent name reads
                // no folder.
                auto found = cached.byFold.find(folded);
                if (found == cached.byFold.end())
                    return false;
                match = found->second;
                return true;
            }
            CaseCache().erase(it);
        }
    }
    CaseFolder entry;
    entry.dev = st.st_dev;
    entry.ino = st.st_ino;
    // The time comes from the stat made before the folder is read. If the folder changes in
    // between, the stored time is already old and the next lookup reads it again. Taking the time
    // afterwards could keep a stale listing.
    entry.mtime = st.st_mtim;
    // Sorted, so the first of several case variants wins every time.
    for (const std::string& n : ReadFolder(key))
        entry.byFold.emplace(FoldName(n), n);
    auto found = entry.byFold.find(folded);
    const bool ok = found != entry.byFold.end();
    if (ok)
        match = found->second;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // A folder changed at second 100 is not kept at 101, but is from 102 on.
    if (now.tv_sec - st.st_mtim.tv_sec >= 2)
    {
        std::lock_guard<std::mutex> guard(CaseLock());
        // At 1024 folders the whole map is emptied. That bounds memory without tracking use, at
        // the price of reading folders again.
        if (CaseCache().size() >= 1024)
            CaseCache().clear();
        CaseCache()[key] = std::move(entry);
    }
    return ok;
}

std::string JoinSystem(const std::string& a, const std::string& b)
{
    // An empty first part must not add a '/', or a relative name would become absolute. "/" with
    // "b" gives "/b".
    if (a.empty())
        return b;
    if (a.back() == '/')
        return a + b;
    return a + "/" + b;
}

// Follows symbolic links, so a link whose target is gone counts as missing.
bool StatPath(const std::string& p, struct stat& st) { return !p.empty() && stat(p.c_str(), &st) == 0; }

// System path of a name and the way it resolved.
oxEResolveResult DiskPathOf(const oxString& path, oxEPathType type, std::string& out)
{
    oxUniString wide;
    const oxEResolveResult r = oxFileFunc::Resolve(path, wide, type);
    out.clear();
    if (r == oxEResolve_REFUSED)
        return r;
    if (r == oxEResolve_RESOLVED)
        out = oxFileFunc::ResolveCase(ToUtf8(wide));
    else
    {
        std::string folded = oxFoldPath(path.c_str());
        // A name such as "." folds to nothing but still means the working directory. An empty path
        // stays empty, so that it does not silently name that folder.
        if (folded.empty() && !path.IsEmpty())
            folded = ".";
        out = oxFileFunc::ResolveCase(oxStringUtil::AnsiToUtf8(folded.c_str()));
    }
    return r;
}

// Writes data to target through a temporary file in the same folder, so the
// target is either the old file or the whole new one.
bool WriteReplacing(const std::string& target, const void* data, size_t size, const struct stat* source)
{
    // The process id and the counter make the temporary name unique among running processes and
    // threads: target "a.cfg" gives something like "a.cfg.812.0.tmp". It lies beside the target
    // because rename can't move a file across file systems.
    static std::atomic<u32> s_Counter{0};
    char suffix[64];
    snprintf(suffix, sizeof(suffix), ".%d.%u.tmp", (int)getpid(), s_Counter.fetch_add(1));
    const std::string tmp = target + suffix;
    // O_EXCL makes an existing file of that name an error, so nothing is overwritten.
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    // write may take fewer bytes than asked, so the loop advances by what it took. A signal
    // repeats the call; a result of 0 counts as failure, since it would loop for ever.
    while (ok && left > 0)
    {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
        {
            p += n;
            left -= (size_t)n;
        }
    }
    if (ok && source)
    {
        // A copy carries the source's permissions and date, as the system copy did.
        fchmod(fd, source->st_mode & 07777);
        // The times are set after the last write, because writing would move the modification time
        // to now. Without a source the file gets default permissions and the current time.
        const timespec times[2] = {source->st_atim, source->st_mtim};
        futimens(fd, times);
    }
    // Some write errors are first reported by close, so its result counts before the old file is
    // replaced.
    if (close(fd) != 0)
        ok = false;
    // rename swaps the file in one step. Until then the target is untouched, and on any failure
    // just the temporary file is removed.
    if (ok && rename(tmp.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok)
        unlink(tmp.c_str());
    return ok;
}

bool ReadSystemFile(const std::string& p, std::string& out, struct stat* info = nullptr)
{
    out.clear();
    const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // open also succeeds on a folder for reading, so the type is checked on the open descriptor,
    // which can't change to another file after the test.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return false;
    }
    if (info)
        *info = st;
    // The size is just a hint for the buffer. Reading goes on to the end of the file, so one that
    // grew meanwhile is taken with its new bytes.
    out.reserve((size_t)st.st_size);
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buffer, (size_t)n);
    }
    close(fd);
    return true;
}

// The source is read completely and closed before the target is written, so a file can be copied
// onto itself. The whole content is held in memory.
bool SystemCopy(const std::string& src, const std::string& dest)
{
    std::string content;
    struct stat st;
    if (!ReadSystemFile(src, content, &st))
        return false;
    return WriteReplacing(dest, content.data(), content.size(), &st);
}

bool ExtractPacked(oxPackedFiles* packs, const oxString& path, std::string& out)
{
    oxStreamBin stream;
    if (!packs->ExtractFile(path, stream))
        return false;
    const u8* data = stream.GetBuffer();
    const u32 size = stream.GetSize();
    // With a null buffer the length becomes 0, so assign reads nothing.
    out.assign(reinterpret_cast<const char*>(data), data ? size : 0);
    return true;
}

bool LessNoCase8(const oxString& a, const oxString& b)
{
    const char* x = a.c_str();
    const char* y = b.c_str();
    // Stops at the first difference or at the end of x. If y ends first, its zero differs from *x,
    // so neither text is read past its end.
    for (; *x && LowerAscii(*x) == LowerAscii(*y); ++x, ++y)
    {}
    const unsigned char cx = (unsigned char)LowerAscii(*x), cy = (unsigned char)LowerAscii(*y);
    if (cx != cy)
        return cx < cy;
    // Texts equal without case are ordered by their bytes, so they end up side by side in a fixed
    // order, as the removal of duplicates in ListFiles needs.
    return strcmp(a.c_str(), b.c_str()) < 0;
}

// Backslash-form prefix of listed entries, without trailing separators.
oxString ListPrefix(const oxString& folder)
{
    oxString prefix = folder;
    oxFileFunc::ToBackslashLower(prefix);
    std::string p = Std(prefix);
    while (p.size() > 1 && p.back() == '\\')
        p.pop_back();
    return Ox(p);
}

void ListSystemFolder(oxStringList& list, const std::string& folder, const std::string& prefix, const oxString& pattern,
                      bool recursive, bool foldersOnly, std::set<std::pair<dev_t, ino_t>>& visited)
{
    // visited holds the folders on the way down to this one and not all that were seen. A link
    // back to a parent ends the recursion, while a folder reached by two separate links is listed
    // under both names.
    struct stat self;
    if (!StatPath(folder.empty() ? "." : folder, self) || !S_ISDIR(self.st_mode))
        return;
    // Symbolic links may loop back to a folder being listed.
    if (!visited.insert({self.st_dev, self.st_ino}).second)
        return;
    for (const std::string& name : ReadFolder(folder))
    {
        const std::string system = JoinSystem(folder, name);
        struct stat st;
        const bool isDir = StatPath(system, st) && S_ISDIR(st.st_mode);
        const oxString name8 = oxStringUtil::Utf8ToAnsi(name.c_str());
        // Two paths run side by side: system keeps the UTF-8 name for the disk calls, listed is
        // the 8-bit text the caller receives. The entry keeps its case from disk; the prefix came
        // in lowered.
        const std::string listed = prefix.empty() ? Std(name8) : prefix + "\\" + name8.c_str();
        if (oxFileFunc::MatchSpec(name8, pattern) && (!foldersOnly || isDir))
            list.push_back(Ox(listed));
        // Subfolders are entered even when their own name does not match, so "*.cfg" finds files
        // at any depth.
        if (recursive && isDir)
            ListSystemFolder(list, system, listed, pattern, true, foldersOnly, visited);
    }
    visited.erase({self.st_dev, self.st_ino});
}

const char s_ZeroDigest[] = "0000000000000000000000000000000000000000";
} // namespace

// ---------------------------------------------------------------- system paths

bool oxFileFunc::GetDiskPath(const oxString& path, oxEPathType type, std::string& out)
{
    // True means the name is allowed, not that the file exists.
    return DiskPathOf(path, type, out) != oxEResolve_REFUSED;
}

bool oxFileFunc::GetDiskPath(const oxUniString& absolutePath, std::string& out)
{
    out.clear();
    if (absolutePath.IsEmpty())
        return false;
    std::string p = ToUtf8(absolutePath);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    // Noted before folding, because folding can remove the leading "." that showed the path was
    // relative.
    const bool relative = p[0] != '/';
    p = oxFoldPath(p);
    if (relative && p.empty())
        p = ".";
    out = ResolveCase(p);
    return true;
}

// Walks down from the top and swaps each missing component for one that matches without case. With
// "data" on disk, "Data/New/a.cfg" becomes "data/New/a.cfg": the first component without a match
// and those behind it stay as given, so new files land in the existing folder. A choice made at
// one level is not revisited later.
std::string oxFileFunc::ResolveCase(const std::string& systemPath)
{
    struct stat st;
    // An exact hit needs no walk. lstat also accepts a link whose target is missing, since the
    // name itself exists.
    if (systemPath.empty() || lstat(systemPath.c_str(), &st) == 0)
        return systemPath;
    const bool absolute = systemPath[0] == '/';
    const std::vector<std::string> parts = SplitParts(systemPath);
    std::string current = absolute ? "/" : "";
    size_t i = 0;
    for (; i < parts.size(); ++i)
    {
        const std::string& part = parts[i];
        const std::string exact = JoinSystem(current, part);
        // The exact spelling wins over case variants, and "." and ".." are passed through because
        // folder listings leave them out.
        if (part == "." || part == ".." || lstat(exact.c_str(), &st) == 0)
        {
            current = exact;
            continue;
        }
        std::string match;
        if (!FindNoCase(current, part, match))
            break;
        current = JoinSystem(current, match);
    }
    for (; i < parts.size(); ++i)
        current = JoinSystem(current, parts[i]);
    // SplitParts dropped the trailing '/', so it is put back.
    if (systemPath.size() > 1 && systemPath.back() == '/')
        current += '/';
    return current;
}

void oxFileFunc::FlushCaseCache()
{
    std::lock_guard<std::mutex> guard(CaseLock());
    CaseCache().clear();
}

// ---------------------------------------------------------------- disk and packs

bool oxFileFunc::FindOnPath(oxString& name, const oxVString& folders)
{
    const size_t MaxSearchDir = 255;
    const oxVString& _vPath = folders;
    OX_ASSERT(_vPath.size() < MaxSearchDir, "CORE", "FindOnPath() : dir search array not big enough");
    if (name.IsEmpty())
        return false;
    // Folders past the first 255 are not searched.
    const size_t count = std::min(folders.size(), MaxSearchDir);
    for (size_t i = 0; i < count; ++i)
    {
        oxString candidate = folders[i];
        // The first folder that holds a regular file wins. name is replaced only then, so after a
        // false result the caller still has its original text.
        AppendPath(candidate, name);
        std::string system;
        if (DiskPathOf(candidate, 0, system) == oxEResolve_REFUSED)
            continue;
        struct stat st;
        if (StatPath(system, st) && S_ISREG(st.st_mode))
        {
            GetFullPath(candidate);
            name = candidate;
            return true;
        }
    }
    return false;
}

bool oxFileFunc::ExistsOnDisk(const oxString& path, oxEPathType type)
{
    std::string system;
    struct stat st;
    return DiskPathOf(path, type, system) != oxEResolve_REFUSED && StatPath(system, st);
}

// The path goes to the packs as given, without a path type. With no pack file system registered
// nothing is packed.
bool oxFileFunc::IsPacked(const oxString& path)
{
    oxPackedFiles* packs = GetPackedFiles();
    return packs && !path.IsEmpty() && packs->HasFile(path);
}

bool oxFileFunc::FileExist(const oxString& path, oxEPathType type)
{
    if (path.IsEmpty())
        return false;
    std::string system;
    // A refused name is false even if the packs hold it. Otherwise a folder counts as existing
    // too, since only StatPath is asked.
    if (DiskPathOf(path, type, system) == oxEResolve_REFUSED)
        return false;
    struct stat st;
    return StatPath(system, st) || IsPacked(path);
}

// Looks at the disk alone; a folder that exists just inside the packs gives false.
bool oxFileFunc::IsDirectory(const oxString& path, oxEPathType type)
{
    std::string system;
    struct stat st;
    return DiskPathOf(path, type, system) != oxEResolve_REFUSED && StatPath(system, st) && S_ISDIR(st.st_mode);
}

bool oxFileFunc::IsRegularFile(const oxString& path, oxEPathType type)
{
    if (path.IsEmpty())
        return false;
    std::string system;
    struct stat st;
    return DiskPathOf(path, type, system) != oxEResolve_REFUSED && StatPath(system, st) && S_ISREG(st.st_mode);
}

// The owner's write bit plays the read-only attribute, so the answer does not
// depend on running as the superuser.
bool oxFileFunc::IsWritable(const oxString& path, oxEPathType type)
{
    std::string system;
    struct stat st;
    if (DiskPathOf(path, type, system) == oxEResolve_REFUSED || !StatPath(system, st))
        return false;
    // The mode bit is the attribute; access adds what the bit can't show, such as a read-only file
    // system or a file of another owner.
    return (st.st_mode & S_IWUSR) != 0 && access(system.c_str(), W_OK) == 0;
}

bool oxFileFunc::SetWritable(const oxString& path, bool writable, oxEPathType type)
{
    std::string system;
    struct stat st;
    if (DiskPathOf(path, type, system) == oxEResolve_REFUSED || !StatPath(system, st))
        return false;
    mode_t mode = st.st_mode & 07777;
    // Clearing removes write permission for all three classes, while setting gives it to the owner
    // alone: 0664 becomes 0444 and then 0644, so the group does not get its bit back.
    mode = writable ? (mode | S_IRUSR | S_IWUSR) : ((mode | S_IRUSR) & ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH));
    return chmod(system.c_str(), mode) == 0;
}

u32 oxFileFunc::GetFileSize(const oxString& path, oxEPathType type)
{
    std::string system;
    if (path.IsEmpty() || DiskPathOf(path, type, system) == oxEResolve_REFUSED)
        return 0;
    oxPackedFiles* packs = GetPackedFiles();
    if (packs && packs->HasFile(path))
        return packs->GetFileSize(path);
    struct stat st;
    // 0 stands for a refused or missing file as well as for an empty one, so it can't be used to
    // test existence.
    if (!StatPath(system, st))
        return 0;
    return (u32)st.st_size;
}

bool oxFileFunc::DeleteFile(const oxString& path, oxEPathType type)
{
    std::string system;
    if (DiskPathOf(path, type, system) == oxEResolve_REFUSED || system.empty())
        return false;
    return unlink(system.c_str()) == 0;
}

bool oxFileFunc::DeleteFilesInDirectory(const oxString& folder, oxEPathType type)
{
    std::string system;
    if (DiskPathOf(folder, type, system) == oxEResolve_REFUSED)
        return false;
    bool ok = true;
    for (const std::string& name : ReadFolder(system))
    {
        const std::string entry = JoinSystem(system, name);
        struct stat st;
        // lstat looks at the entry itself: a link to a folder is removed as a link, and the folder
        // behind it keeps its files.
        if (lstat(entry.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue; // folders stay
        // One failure does not stop the loop; the remaining files are still deleted and the result
        // turns false.
        if (unlink(entry.c_str()) != 0)
            ok = false;
    }
    return ok;
}

bool oxFileFunc::RemoveDirectory(const oxString& folder, oxEPathType type)
{
    std::string system;
    if (DiskPathOf(folder, type, system) == oxEResolve_REFUSED || system.empty())
        return false;
    // rmdir refuses a folder that still has entries; DeleteDirectoryTree removes those with their
    // contents.
    return rmdir(system.c_str()) == 0;
}

bool oxFileFunc::DeleteDirectoryTree(const oxString& folder, oxEPathType type)
{
    // "", "." and the like name the base folder itself (or the file system root).
    const std::string folded = oxFoldPath(folder.c_str());
    if (folded.empty() || folded == "/")
    {
        OX_ERROR("CORE", "DeleteDirectoryTree: refusing to delete the base folder \"%s\" (type %u)", folder.c_str(),
                 type);
        return false;
    }
    std::string system;
    if (DiskPathOf(folder, type, system) == oxEResolve_REFUSED)
        return false;
    struct stat st;
    // A link to a folder fails this test, so the tree behind it is not deleted through the link.
    if (lstat(system.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::error_code ec;
    // The error_code form reports failure instead of throwing. After false, part of the tree may
    // already be gone.
    std::filesystem::remove_all(system, ec);
    return !ec;
}

bool oxFileFunc::ChangeDirectory(const oxString& folder, oxEPathType type)
{
    std::string system;
    if (DiskPathOf(folder, type, system) == oxEResolve_REFUSED || system.empty())
        return false;
    // The working directory belongs to the whole process: relative names on every thread change
    // their meaning with it.
    return chdir(system.c_str()) == 0;
}

bool oxFileFunc::CreateDirectory(const oxString& folder, oxEPathType type)
{
    std::string system;
    if (DiskPathOf(folder, type, system) == oxEResolve_REFUSED || system.empty())
        return false;
    struct stat st;
    // An existing folder is success, so callers need not test first; a file of that name is
    // failure.
    if (StatPath(system, st))
        return S_ISDIR(st.st_mode);
    // Every missing level, from the top.
    const bool absolute = system[0] == '/';
    std::string current = absolute ? "/" : "";
    for (const std::string& part : SplitParts(system))
    {
        current = JoinSystem(current, part);
        // EEXIST is normal for the upper levels and when another thread was faster. It is also
        // reported for a file in the way, which the final check catches. Levels made before a
        // failure remain.
        if (mkdir(current.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return StatPath(system, st) && S_ISDIR(st.st_mode);
}

bool oxFileFunc::CreateParentDirectory(const oxString& path, oxEPathType type)
{
    // A bare file name has "." as its folder, which exists, so the result is true without creating
    // anything.
    return CreateDirectory(GetDirectory(path), type);
}

void oxFileFunc::GetFileDate(oxDate& out, const oxString& path) { GetFileDate(out, path, false, 0); }

void oxFileFunc::GetFileDate(oxDate& out, const oxString& path, bool utc, oxEPathType type)
{
    out.Clear();
    if (path.IsEmpty())
        return;
    std::string system;
    const oxEResolveResult r = DiskPathOf(path, type, system);
    if (r == oxEResolve_REFUSED)
        return;
    // Packed files carry no date.
    if (r == oxEResolve_AS_GIVEN && IsPacked(path))
        return;
    struct stat st;
    if (!StatPath(system, st))
        return;
    const time_t t = st.st_mtim.tv_sec;
    struct tm fields;
    const bool Result = utc ? gmtime_r(&t, &fields) != nullptr : localtime_r(&t, &fields) != nullptr;
    OX_ASSERT(Result, "CORE", "oxFileFunc::GetFileDate(), FileTimeToSystemTime() FAILED");
    if (!Result)
        return;
    // struct tm counts years from 1900 and months from 0: 124 and 0 mean January 2024. Fractions
    // of a second are dropped.
    out.Set((u32)(fields.tm_year + 1900), (u32)(fields.tm_mon + 1), (u32)fields.tm_mday, (u32)fields.tm_hour,
            (u32)fields.tm_min, (u32)fields.tm_sec);
}

// The date is taken as local time, the reading GetFileDate gives by default, so
// a date read and written back leaves the file time unchanged.
bool oxFileFunc::SetFileDate(const oxString& path, const oxDate& date, oxEPathType type)
{
    std::string system;
    if (path.IsEmpty() || DiskPathOf(path, type, system) == oxEResolve_REFUSED)
        return false;
    struct stat st;
    if (!StatPath(system, st))
    {
        OX_ERROR("CORE", "oxFileFunc::SetFileDate() FAILED: can't open %s", path.c_str());
        return false;
    }
    struct tm fields = {};
    fields.tm_year = (int)date.GetYear() - 1900;
    fields.tm_mon = (int)date.GetMonth() - 1;
    fields.tm_mday = (int)date.GetDay();
    fields.tm_hour = (int)date.GetHour();
    fields.tm_min = (int)date.GetMinute();
    fields.tm_sec = (int)date.GetSecond();
    // -1 lets mktime find out whether summer time held on that date. A fixed 0 would shift summer
    // dates by an hour.
    fields.tm_isdst = -1;
    const time_t t = mktime(&fields);
    if (t == (time_t)-1)
    {
        OX_ERROR("CORE", "oxFileFunc::SetFileDate(), SystemTimeToFileTime() FAILED");
        return false;
    }
    // The first entry is the access time, the second the modification time.
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // last access unchanged
    times[1].tv_sec = t;
    times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, system.c_str(), times, 0) != 0)
    {
        OX_ERROR("CORE", "oxFileFunc::SetFileDate(), SetFileTime() FAILED");
        return false;
    }
    return true;
}

bool oxFileFunc::ReadWholeFile(const oxString& path, oxEPathType type, std::string& out)
{
    out.clear();
    std::string system;
    const oxEResolveResult r = DiskPathOf(path, type, system);
    if (r == oxEResolve_REFUSED || path.IsEmpty())
        return false;
    // A name resolved to an absolute path is read from disk alone; packs can only supply names
    // given relative to the working directory.
    if (r == oxEResolve_RESOLVED)
        return ReadSystemFile(system, out);
    oxPackedFiles* packs = GetPackedFiles();
    // Without packs the mode is disk only, and that keeps the tests below from using a null
    // pointer.
    const u32 mode = packs ? packs->GetMode() : (u32)oxPackedFiles::E_MODE_DISKONLY;
    // Once the packs claim the file, a failed extraction is final and the disk is not tried. In
    // disk-first mode the packs come in below, after the disk read failed.
    if (mode == oxPackedFiles::E_MODE_PAKFIRST && packs->HasFile(path))
        return ExtractPacked(packs, path, out);
    if (ReadSystemFile(system, out))
        return true;
    if (mode != oxPackedFiles::E_MODE_DISKONLY && packs->HasFile(path))
        return ExtractPacked(packs, path, out);
    return false;
}

bool oxFileFunc::CopyFile(const oxString& dest, const oxString& src, oxEPathType destType, oxEPathType srcType)
{
    std::string systemDest, systemSrc;
    const oxEResolveResult rd = DiskPathOf(dest, destType, systemDest);
    const oxEResolveResult rs = DiskPathOf(src, srcType, systemSrc);
    if (rd == oxEResolve_REFUSED || rs == oxEResolve_REFUSED || dest.IsEmpty() || src.IsEmpty())
        return false;
    oxPackedFiles* packs = GetPackedFiles();
    const u32 mode = packs ? packs->GetMode() : (u32)oxPackedFiles::E_MODE_DISKONLY;
    // The packs-first rule applies only if both names are relative to the working directory. As
    // soon as one of them resolved to an absolute path, a source on disk is used.
    const bool unresolved = rd == oxEResolve_AS_GIVEN && rs == oxEResolve_AS_GIVEN;
    struct stat st;
    const bool srcOnDisk = StatPath(systemSrc, st);

    // In packs-first mode a copy between install-folder names comes from the packs only.
    if (srcOnDisk && (!unresolved || mode != oxPackedFiles::E_MODE_PAKFIRST))
    {
        if (SystemCopy(systemSrc, systemDest))
            return true;
        OX_ERROR("CORE", "CopyFile (%s,%s) FAILED!", systemSrc.c_str(), systemDest.c_str());
        return false;
    }
    // Also covers the case without packs, so packs is not null from here on.
    if (mode == oxPackedFiles::E_MODE_DISKONLY)
    {
        OX_ERROR("CORE", "CopyFile FAILED! Can't find %s", systemSrc.c_str());
        return false;
    }
    if (!packs->HasFile(src))
    {
        OX_ERROR("CORE", "CopyFile FAILED! Can't find %s in paks", src.c_str());
        return false;
    }
    std::string content;
    if (!ExtractPacked(packs, src, content))
    {
        OX_ERROR("CORE", "CopyFile FAILED! Can't extract %s", src.c_str());
        return false;
    }
    // Packs give no permissions or date, so the copy gets the defaults. The target's folder must
    // exist already; it is not created here.
    if (!WriteReplacing(systemDest, content.data(), content.size(), nullptr))
    {
        OX_ERROR("CORE", "CopyFile FAILED! Can't write into %s", systemDest.c_str());
        return false;
    }
    return true;
}

bool oxFileFunc::MoveFile(const oxString& dest, const oxString& src, oxEPathType destType, oxEPathType srcType)
{
    std::string systemDest, systemSrc;
    if (DiskPathOf(dest, destType, systemDest) == oxEResolve_REFUSED ||
        DiskPathOf(src, srcType, systemSrc) == oxEResolve_REFUSED || systemDest.empty() || systemSrc.empty())
        return false;
    // Replaces an existing file at the destination.
    if (rename(systemSrc.c_str(), systemDest.c_str()) == 0)
        return true;
    // Across file systems: copy, then remove the source.
    if (!CopyFile(dest, src, destType, srcType))
        return false;
    // The content has arrived at this point, so a source that can't be removed gives a warning and
    // still counts as moved.
    if (!DeleteFile(src, srcType))
        OX_WARNING("CORE", "MoveFile: %s copied to %s but not removed", src.c_str(), dest.c_str());
    return true;
}

void oxFileFunc::ListFiles(oxStringList& list, const oxString& folder, const oxString& pattern, bool recursive,
                           bool sorted, bool foldersOnly, oxEPathType type)
{
    const bool emptyOnEntry = list.empty();
    std::string system;
    const oxEResolveResult r = DiskPathOf(folder, type, system);
    if (r == oxEResolve_REFUSED)
        return;
    std::set<std::pair<dev_t, ino_t>> visited;
    ListSystemFolder(list, system, Std(ListPrefix(folder)), pattern, recursive, foldersOnly, visited);
    // Packed entries are added only for a folder given as is and when the list came in empty.
    // Sorting and removing duplicates touch the whole list, so they would disturb entries the
    // caller had before. Otherwise the entries keep the folder-by-folder order of the disk
    // listing.
    if (r != oxEResolve_AS_GIVEN || !emptyOnEntry)
        return;
    if (oxPackedFiles* packs = GetPackedFiles())
        packs->ListFiles(list, folder, pattern, recursive, foldersOnly);
    if (sorted)
    {
        // unique compares neighbours only, so the sort has to come first. "data\A.cfg" from disk
        // and "data\a.cfg" from a pack then stand together and the first one stays.
        list.sort(LessNoCase8);
        list.unique([](const oxString& a, const oxString& b) { return a.EqualsNoCase(b); });
    }
}

void oxFileFunc::ListFilesToVector(oxVString& out, const oxString& folder, const oxString& pattern, oxEPathType type)
{
    // A fresh list is needed because ListFiles leaves out the packs when its list is not empty.
    // The entries are then appended to out, which keeps what it held.
    oxStringList list;
    ListFiles(list, folder, pattern, false, true, false, type);
    for (const oxString& entry : list)
        out.push_back(entry);
}

void oxFileFunc::ListFilesToVector(oxVString& out, const oxString& folder, const oxString& pattern, bool foldersOnly,
                                   bool recursive, oxEPathType type)
{
    oxStringList list;
    ListFiles(list, folder, pattern, recursive, true, foldersOnly, type);
    for (const oxString& entry : list)
        out.push_back(entry);
}

bool oxFileFunc::CopyDirectory(const oxString& dest, const oxString& src, oxEPathType destType, oxEPathType srcType)
{
    if (!IsDirectory(src, srcType))
    {
        OX_ERROR("CORE", "CopyDirectory: source folder %s not found", src.c_str());
        return false;
    }
    oxStringList list;
    // The source is listed before dest is created. If dest lies inside src, the new folder is
    // therefore not copied into itself.
    ListFiles(list, src, "*.*", true, true, false, srcType);
    if (!CreateDirectory(dest, destType))
    {
        OX_ERROR("CORE", "CopyDirectory: can't create %s", dest.c_str());
        return false;
    }
    // Entries are "<src in backslash form>\rest": the rest goes behind dest.
    const size_t n = Std(ListPrefix(src)).size();
    bool ok = true;
    std::vector<std::pair<oxString, oxString>> files;
    for (const oxString& entry : list)
    {
        const std::string e = Std(entry);
        // With src "Data/Maps/" the prefix "data\maps" has n = 9, so "data\maps\a\b.cfg" leaves
        // "\a\b.cfg" and dest "Out" gives "Out\a\b.cfg". min keeps substr from throwing on an
        // entry shorter than the prefix.
        const oxString target = Ox(Std(dest) + e.substr(std::min(n, e.size())));
        if (IsDirectory(entry, srcType))
        {
            if (!CreateDirectory(target, destType))
            {
                OX_ERROR("CORE", "CopyDirectory: can't create %s", target.c_str());
                ok = false;
            }
        }
        else
            files.emplace_back(target, entry);
    }
    // Files wait until the folders are made, because CopyFile does not create the folder it writes
    // into. A failed file does not stop the others.
    for (const auto& [target, entry] : files)
        if (!CopyFile(target, entry, destType, srcType))
            ok = false;
    return ok;
}

u32 oxFileFunc::GetDirectorySize(const oxString& folder, oxEPathType type)
{
    oxStringList list;
    // Lists one level; each subfolder adds its own total through the recursive call.
    ListFiles(list, folder, "*.*", false, false, false, type);
    u32 total = 0;
    for (const oxString& entry : list)
        total += IsDirectory(entry, type) ? GetDirectorySize(entry, type) : GetFileSize(entry, type);
    return total;
}

// Returns one more than the highest number in use, so gaps are not filled: with "shot001.png" and
// "shot007.png" the answer is 8, and 1 if nothing matches.
u32 oxFileFunc::GetNextFreeIndex(const oxString& folder, const oxString& prefix, const oxString& ext, oxEPathType type)
{
    oxString pattern = prefix;
    pattern += "*.";
    pattern += ext;
    oxStringList list;
    ListFiles(list, folder, pattern, false, true, false, type);
    const std::string pre = Std(prefix);
    u32 highest = 0;
    for (const oxString& entry : list)
    {
        const std::string title = Std(GetFileTitle(entry));
        if (title.compare(0, pre.size(), pre) != 0)
            continue;
        // Plain decimal digits only: a sign or an overflowing number would wrap the index.
        u64 value = 0;
        size_t i = pre.size(), digits = 0;
        // Reads the digits right behind the prefix and stops at the first other character. The
        // bound on value ends the loop long before the u64 could overflow.
        for (; i < title.size() && isdigit((unsigned char)title[i]) && value <= 0x7FFFFFFF; ++i, ++digits)
            value = value * 10 + (u64)(title[i] - '0');
        // The largest accepted number is 0x7FFFFFFE, so the result is at most 0x7FFFFFFF and still
        // fits the int that MakeNumberedFileName prints.
        if (digits == 0 || value >= 0x7FFFFFFF)
            continue;
        highest = std::max(highest, (u32)value);
    }
    return highest + 1;
}

oxString oxFileFunc::MakeNumberedFileName(const oxString& path, oxEPathType type)
{
    const oxString dir = GetDirectory(path);
    const oxString title = GetFileTitle(path);
    const oxString ext = GetExtension(path);
    oxString out;
    // "shots/shot.png" becomes "shots/shot001.png"; numbers above 999 simply get longer. The name
    // is chosen but the file is not created, so two calls before the first write return the same
    // name.
    out.Format("%s/%s%03d.%s", dir.c_str(), title.c_str(), (int)GetNextFreeIndex(dir, title, ext, type), ext.c_str());
    return out;
}

oxString oxFileFunc::GetFileDigest(const oxString& path, oxEPathType type)
{
    std::string content;
    u8 digest[E_OX_SHA1_SIZE];
    // A missing, unreadable or empty file all give the same constant, so the digest can't tell
    // them apart.
    if (!ReadWholeFile(path, type, content) || content.empty() ||
        !oxSHA1::Compute(content.data(), content.size(), digest))
        return oxString(s_ZeroDigest);
    return oxSHA1::ToString(digest);
}

u32 oxFileFunc::GetFileCRC(const oxString& path, oxEPathType type)
{
    std::string content;
    // 0 means unreadable, but is also the checksum of an empty file.
    if (!ReadWholeFile(path, type, content))
        return 0;
    return (u32)crc32(0L, reinterpret_cast<const Bytef*>(content.data()), (uInt)content.size());
}

bool oxFileFunc::ReadUniTextFile(oxUniString& out, const oxString& path, oxEPathType type)
{
    out.Clear();
    oxFile file;
    if (!file.Open(path, oxString("rb"), type))
        return false;
    // The size of the stream that was opened (pack entry or disk file), so the read never
    // asks for more bytes than it holds.
    u32 size = file.GetSize();
    u8 head[2] = {0, 0};
    // A file of fewer than two bytes can't hold a mark, so nothing is read and mark stays 0.
    const u32 headRead = size >= 2 ? file.Read(head, 1, 2) : 0;
    // The bytes are joined low byte first: FF FE gives 0xFEFF and FE FF gives 0xFFFE, which marks
    // big-endian text.
    const u16 mark = headRead == 2 ? (u16)(head[0] | (head[1] << 8)) : (u16)0;
    const bool bigEndian = mark == 0xFFFE;
    // With a mark the stream already stands behind it and only the size shrinks. Without one the
    // two bytes read are text, so the stream goes back to the start.
    if (mark == 0xFEFF || bigEndian)
        size -= 2;
    else
        file.Seek(0, oxStream::E_SEEK_BEGIN);

    // The extra character also makes room for an odd last byte: 7 bytes reserve 4 characters,
    // which is 8 bytes.
    if (!out.Reserve(size / 2 + 1))
    {
        OX_ERROR("CORE", "ReadUniTextFile : no room for the %u bytes of <%s>", size, path.c_str());
        file.Close();
        return false;
    }
    const u32 got = size ? file.Read(out.GetBuffer(), 1, size) : 0;
    // Counts what was really read, so a short read gives a shorter text; 7 bytes give 3
    // characters.
    out.ForceLength(got / 2);
    if (bigEndian)
    {
        char16_t* text = out.GetBuffer();
        // Swapping the two bytes turns 0x4100 into 0x0041, the letter "A".
        for (u32 i = 0; i < out.GetLength() && text[i] != 0; ++i)
            text[i] = (char16_t)(((u16)text[i] >> 8) | ((u16)text[i] << 8));
    }
    file.Close();
    return true;
}
