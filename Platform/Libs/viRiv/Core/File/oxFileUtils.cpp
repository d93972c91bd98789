/*
 * Implements the path-text half of oxFileFunc and holds the process-wide pointer to the registered
 * pack file system. Most functions copy the text into a standard string, apply the shared template
 * helpers and convert back, so the 8-bit and wide overloads agree. The shell-style helpers give
 * '\', while NormalizePath, MakeKeyPath and GetFullPath turn to '/'. The disk is asked in two
 * cases: for the working directory, and by GetRelativePath to learn whether its start is a folder.
 */
#include "oxFileUtils.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "oxFilePathText.h"
#include "oxLog.h"
#include "oxStringMap.h"
#include "oxStringUtils.h"
#include "oxVector.h"

using namespace oxFilePathText;

namespace
{
// Atomic, so a lookup on another thread reads either the old or the new pointer. The object is not
// owned here: whoever registers it must clear the pointer before destroying it.
std::atomic<oxPackedFiles*> s_pPackedFiles{nullptr};

// Greedy match with one point of return: on a mismatch the latest '*' takes one more character and
// matching resumes behind it. For "ab.cfg" and "*.cfg" the star grows over "a" and "b" before
// ".cfg" fits. Earlier stars need no second try, which avoids recursion. The length is passed
// because the pattern may be a slice of a ';' list.
bool WildcardMatch(const char* name, const char* pattern, size_t patternLength)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    const char* p = pattern;
    const char* end = pattern + patternLength;
    while (*name)
    {
        if (p < end && (*p == '?' || tolower((unsigned char)*p) == tolower((unsigned char)*name)))
        {
            ++p;
            ++name;
        }
        else if (p < end && *p == '*')
        {
            star = p++;
            resume = name;
        }
        else if (star)
        {
            p = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    while (p < end && *p == '*')
        ++p;
    return p == end;
}

// A drive name is never a folder here; asking the disk would only log the refusal.
bool IsFolderName(const oxString& path) { return !HasDrive(Std(path)) && oxFileFunc::IsDirectory(path, 0); }
} // namespace

// ---------------------------------------------------------------- pack hook

void oxFileFunc::SetPackedFiles(oxPackedFiles* files) { s_pPackedFiles.store(files); }

oxPackedFiles* oxFileFunc::GetPackedFiles() { return s_pPackedFiles.load(); }

// ---------------------------------------------------------------- path texts

void oxFileFunc::NormalizePath(oxString& path)
{
    if (path.IsEmpty())
        return;
    for (char* p = path.GetBuffer(); *p; ++p)
        *p = *p == '\\' ? '/' : LowerAscii(*p);
}

void oxFileFunc::ToBackslashLower(oxString& path)
{
    if (path.IsEmpty())
        return;
    for (char* p = path.GetBuffer(); *p; ++p)
        *p = *p == '/' ? '\\' : LowerAscii(*p);
}

void oxFileFunc::Canonicalize(oxString& path)
{
    // Texts of one or two characters, such as ".", ".." or "c:", stay as they are.
    if (path.GetLength() <= 2)
        return;
    path = Ox(FoldShell(Std(path), false));
}

void oxFileFunc::CleanPath(oxString& path)
{
    ToBackslashLower(path);
    Canonicalize(path);
    ToBackslashLower(path);
}

void oxFileFunc::CleanPathCopy(oxString& out, const oxString& path)
{
    out = path;
    CleanPath(out);
}

// Makes one key for the different spellings of a file. With "/home/x" as working directory,
// "/home/x/Data/A.cfg" first becomes ".\Data\A.cfg", then "data\a.cfg" and last "data/a.cfg".
// NormalizePath has to come last because CleanPath produces backslashes. A path that shares no
// root with the working directory keeps its full text.
oxString oxFileFunc::MakeKeyPath(const oxString& path)
{
    oxString key = path;
    const std::string p = Std(path);
    if (p.size() > 2 && (HasDrive(p) || p[0] == '/'))
    {
        oxString cwd = GetWorkingDirectory();
        CleanPath(cwd);
        std::string relative;
        if (RelativePathT(relative, Std(cwd), true, p))
            key = Ox(relative);
    }
    CleanPath(key);
    NormalizePath(key);
    return key;
}

// The separator is cut off too: "a/b.txt" gives "a".
oxString oxFileFunc::GetDirectory(const oxString& path)
{
    const std::string p = Std(path);
    const size_t sep = LastSep(p);
    return sep == std::string::npos ? oxString(".") : Ox(p.substr(0, sep));
}

oxString oxFileFunc::GetFileName(const oxString& path)
{
    const std::string p = Std(path);
    const size_t sep = LastSep(p);
    return sep == std::string::npos ? path : Ox(p.substr(sep + 1));
}

oxString oxFileFunc::GetFileTitle(const oxString& path)
{
    const std::string p = Std(path);
    const size_t sep = LastSep(p);
    const size_t start = sep == std::string::npos ? 0 : sep + 1;
    const size_t dot = p.rfind('.');
    // A dot in front of the last separator belongs to a folder: "v1.2/readme" has the title
    // "readme". With several dots the last one counts, so "a.b.c" gives "a.b".
    if (dot == std::string::npos || dot < start)
        return Ox(p.substr(start));
    return Ox(p.substr(start, dot - start));
}

oxString oxFileFunc::GetExtension(const oxString& path)
{
    const std::string p = Std(path);
    const size_t sep = LastSep(p);
    const size_t dot = p.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return oxString("");
    // Returned without the dot, unlike the extension SplitPath gives.
    return Ox(p.substr(dot + 1));
}

oxString oxFileFunc::RemoveExtension(const oxString& path)
{
    const std::string p = Std(path);
    const size_t sep = LastSep(p);
    const size_t dot = p.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return path;
    return Ox(p.substr(0, dot));
}

// ext is expected without a dot, since one is added here: "a/b.txt" with "cfg" gives "a/b.cfg". A
// name without an extension gains one.
oxString oxFileFunc::ChangeExtension(const oxString& path, const oxString& ext)
{
    std::string out = Std(RemoveExtension(path));
    out += '.';
    out += ext.c_str();
    return Ox(out);
}

void oxFileFunc::AppendPath(oxString& path, const oxString& more)
{
    std::string p = Std(path);
    AppendPathT(p, Std(more));
    path = Ox(p);
}

void oxFileFunc::AppendPath(oxUniString& path, const oxUniString& more)
{
    std::u16string p = Std(path);
    AppendPathT(p, Std(more));
    path = Ox(p);
}

void oxFileFunc::SplitPath(const oxString& path, oxString* drive, oxString* dir, oxString* name, oxString* ext)
{
    std::string d, f, n, e;
    // Splitting into locals first lets an output be the same object as path.
    SplitPathT(Std(path), &d, &f, &n, &e);
    if (drive)
        *drive = Ox(d);
    if (dir)
        *dir = Ox(f);
    if (name)
        *name = Ox(n);
    if (ext)
        *ext = Ox(e);
}

void oxFileFunc::SplitPath(const oxUniString& path, oxUniString* drive, oxUniString* dir, oxUniString* name,
                           oxUniString* ext)
{
    std::u16string d, f, n, e;
    SplitPathT(Std(path), &d, &f, &n, &e);
    if (drive)
        *drive = Ox(d);
    if (dir)
        *dir = Ox(f);
    if (name)
        *name = Ox(n);
    if (ext)
        *ext = Ox(e);
}

// Works in UTF-8 because the system's folder names are UTF-8, and converts back to 8-bit at the
// end. A text that does not start with a separator is put behind the working directory. On failure
// path is unchanged.
bool oxFileFunc::GetFullPath(oxString& path)
{
    std::string p = oxStringUtil::AnsiToUtf8(path.c_str());
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (p.empty() || p[0] != '/')
    {
        const oxString cwd = GetWorkingDirectory();
        if (cwd.IsEmpty())
            return false;
        p = oxStringUtil::AnsiToUtf8(cwd.c_str()) + "/" + p;
    }
    path = oxStringUtil::Utf8ToAnsi(oxFoldPath(p).c_str());
    return true;
}

bool oxFileFunc::GetFullPath(oxUniString& path)
{
    std::string p = ToUtf8(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (p.empty() || p[0] != '/')
    {
        char buffer[4096];
        if (!getcwd(buffer, sizeof(buffer)))
            return false;
        p = std::string(buffer) + "/" + p;
    }
    path = oxStringUtil::Utf8ToWide(oxFoldPath(p).c_str());
    return true;
}

oxString oxFileFunc::GetWorkingDirectory()
{
    std::vector<char> buffer(E_OX_MAX_PATH);
    // getcwd fails when the folder name does not fit the buffer; the caller then sees an empty
    // string.
    if (!getcwd(buffer.data(), buffer.size()))
        return oxString();
    return oxStringUtil::Utf8ToAnsi(buffer.data());
}

oxUniString oxFileFunc::GetWorkingDirectoryWide()
{
    std::vector<char> buffer(E_OX_MAX_PATH);
    if (!getcwd(buffer.data(), buffer.size()))
        return oxUniString();
    return oxStringUtil::Utf8ToWide(buffer.data());
}

bool oxFileFunc::GetRelativePath(oxString& out, const oxString& from, const oxString& to)
{
    if (from.IsEmpty() || to.IsEmpty())
        return false;
    std::string result;
    // Whether from is a folder is looked up on disk. If it is not found there it counts as a file
    // and its last component is dropped, so the same texts can give another result once the folder
    // exists.
    if (!RelativePathT(result, Std(from), IsFolderName(from), Std(to)))
        return false;
    out = Ox(result);
    return true;
}

bool oxFileFunc::GetRelativePath(oxUniString& out, const oxUniString& from, const oxUniString& to)
{
    if (from.IsEmpty() || to.IsEmpty())
        return false;
    std::u16string result;
    if (!RelativePathT(result, Std(from), IsFolderName(oxStringUtil::WideToAnsi(from)), Std(to)))
        return false;
    out = Ox(result);
    return true;
}

// Unlike AppendPath, a leading separator in file means the root of dir: "c:\a" with "\b" gives
// "c:\b", where AppendPath gives "c:\a\b". A file with its own drive or server replaces dir.
void oxFileFunc::CombinePath(oxString& out, const oxString& dir, const oxString& file)
{
    const std::string d = Std(dir), f = Std(file);
    std::string joined;
    if (f.empty())
        joined = d;
    else if (d.empty() || HasDrive(f) || RootLength(f) >= 2)
        joined = f;
    else if (IsSep(f[0]))
        joined = RootText(d) + f.substr(1);
    else
        joined = IsSep(d.back()) ? d + f : d + "\\" + f;
    out = Ox(FoldShell(joined, true));
}

void oxFileFunc::GetCommonPrefix(oxString& out, const oxString& a, const oxString& b)
{
    out.Clear();
    const std::string x = Std(a), y = Std(b);
    if (x.empty() || y.empty())
        return;
    const std::string rootX = RootText(x), rootY = RootText(y);
    if (!EqualNoCase(rootX, rootY))
        return;
    // Walk both texts component by component, remembering where the common part of x ends.
    size_t i = RootLength(x), j = RootLength(y), end = RootLength(x);
    while (i < x.size() && j < y.size())
    {
        size_t ei = i, ej = j;
        while (ei < x.size() && !IsSep(x[ei]))
            ++ei;
        while (ej < y.size() && !IsSep(y[ej]))
            ++ej;
        // Whole components are compared, so "c:\data\x" and "c:\data2\x" share "c:\" and not
        // "c:\data".
        if (!EqualNoCase(x.substr(i, ei - i), y.substr(j, ej - j)))
            break;
        // The end moves only after a full match and leaves out the separator behind it; the result
        // keeps the letter case of a.
        end = ei;
        i = ei + 1;
        j = ej + 1;
    }
    out = Ox(x.substr(0, end));
}

// Drops everything up to and including the first separator: "a\b\c" gives "b\c". Without a
// separator the result is empty, which ends a caller's loop.
void oxFileFunc::GetNextComponent(oxString& out, const oxString& path)
{
    const std::string p = Std(path);
    size_t i = 0;
    while (i < p.size() && !IsSep(p[i]))
        ++i;
    out = Ox(i < p.size() ? p.substr(i + 1) : std::string());
}

void oxFileFunc::SkipRoot(oxString& path)
{
    std::string p = Std(path);
    if (HasDrive(p))
        p = p.substr(2);
    else if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1]))
        p = p.substr(RootLength(p));
    if (!p.empty() && p[0] == '/')
        p = p.substr(1);
    if (!p.empty() && p[0] == '\\')
        p = p.substr(1);
    path = Ox(p);
}

// Reports whether there is a root; the path itself is not changed.
bool oxFileFunc::StripToRoot(const oxString& path) { return RootLength(Std(path)) > 0; }

s32 oxFileFunc::GetDriveNumber(const oxString& path)
{
    const std::string p = Std(path);
    if (!HasDrive(p))
        return -1;
    // Counts from a = 0, so "C:" gives 2.
    return (s32)(LowerAscii(p[0]) - 'a');
}

// Also lowers the case and turns '/' into '\'. An empty path stays empty, because a lone '\' would
// name the root.
void oxFileFunc::AddBackslash(oxString& path)
{
    ToBackslashLower(path);
    if (!path.IsEmpty() && path.c_str()[path.GetLength() - 1] != '\\')
        path.AppendChar('\\');
}

bool oxFileFunc::MatchSpec(const oxString& name, const oxString& pattern)
{
    const std::string n = Std(name);
    OX_ASSERT(n.find('\\') == std::string::npos && n.find('/') == std::string::npos, "CORE",
              "oxFileFunc::MatchSpec() does not support path, ::PathMatchSpec has a bug in that case");
    if (name.IsEmpty() || pattern.IsEmpty())
        return false;
    const std::string all = Std(pattern);
    size_t i = 0;
    while (i < all.size())
    {
        // Blanks in front of a pattern are skipped, so "*.cfg; *.txt" works; blanks behind one
        // stay part of it.
        while (i < all.size() && all[i] == ' ')
            ++i;
        size_t j = all.find(';', i);
        if (j == std::string::npos)
            j = all.size();
        const std::string one = all.substr(i, j - i);
        // "*.*" takes names without a dot too.
        if (one == "*.*" || WildcardMatch(n.c_str(), one.c_str(), one.size()))
            return true;
        i = j + 1;
    }
    return false;
}

bool oxFileFunc::IsValidFileName(const oxString& path)
{
    if (path.IsEmpty())
        return false;
    const std::string name = Std(GetFileName(path));
    for (unsigned char c : name)
        if (!oxStringUtil::IsValidFileNameChar(c))
            return false;
    return true;
}

void oxFileFunc::MakeValidFileName(oxString& out, const oxString& path)
{
    if (path.IsEmpty())
    {
        out = "new file";
        return;
    }
    const std::string p = Std(path);
    // Only the last component is cleaned, so separators and a drive's ':' in the folder part
    // survive.
    const size_t sep = LastSep(p);
    std::string name = Std(GetFileName(path));
    for (char& c : name)
        if (!oxStringUtil::IsValidFileNameChar((unsigned char)c))
            c = '_';
    // The folder keeps its own separator in front of the cleaned name.
    out = Ox(sep == std::string::npos ? name : p.substr(0, sep + 1) + name);
}

oxString oxFileFunc::EnsurePrefixSuffix(const oxString& prefix, const oxString& path, const oxString& suffix)
{
    oxString pre = prefix, p = path, suf = suffix;
    ToBackslashLower(pre);
    ToBackslashLower(p);
    ToBackslashLower(suf);
    std::string out = Std(p);
    if (out.find(pre.c_str()) == std::string::npos)
        out = std::string(pre.c_str()) + out;
    if (out.find(suf.c_str()) == std::string::npos)
        out += suf.c_str();
    return Ox(out);
}

void oxFileFunc::SplitDirectories(const oxString& path, oxString* drive, oxVString& folders, oxString* name,
                                  oxString* ext)
{
    oxString dir;
    SplitPath(path, drive, &dir, name, ext);
    ToBackslashLower(dir);
    // Folder names are appended to folders in lower case, while drive, name and ext keep their
    // case: "C:\Data\Cfg\X.txt" adds "data" and "cfg".
    for (const std::string& part : SplitParts(Std(dir)))
        folders.push_back(Ox(part));
}
