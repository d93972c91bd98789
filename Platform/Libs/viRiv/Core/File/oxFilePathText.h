/*
 * Pure text work on paths, written once as templates so that 8-bit and UTF-16 texts follow the
 * same rules. A caller turns its string into a standard one with Std, runs a helper and converts
 * the result back with Ox. RootLength decides where the root ends, SplitParts cuts the remainder
 * into components, and FoldShell joins them again with '\'; appending and relative paths build on
 * these. Nothing here asks the disk or keeps state between calls.
 */
#pragma once
// Path text helpers shared by the two halves of oxFileFunc (oxFileUtils.cpp: path texts;
// oxFileUtilsDisk.cpp: files on disk and in packs). Both '/' and '\' separate.
#include <string>
#include <vector>

#include "oxString.h"
#include "oxStringUtils.h"

namespace oxFilePathText
{
template <class T>
using Str = std::basic_string<T>;

template <class T>
bool IsSep(T c)
{
    return c == (T)'/' || c == (T)'\\';
}

// Folds A to Z whatever the locale: 'A' (65) becomes 'a' (97), while accented letters stay as they
// are.
template <class T>
T LowerAscii(T c)
{
    return (c >= (T)'A' && c <= (T)'Z') ? (T)(c + 32) : c;
}

template <class T>
bool EqualNoCase(const Str<T>& a, const Str<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

template <class T>
Str<T> Lit(const char* s)
{
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended when T is
    // 16 bits wide.
    Str<T> out;
    for (; *s; ++s)
        out += (T)(unsigned char)*s;
    return out;
}

// The copy ends at the first zero character, so text behind an embedded zero is lost.
inline std::string Std(const oxString& s) { return std::string(s.c_str()); }

inline std::u16string Std(const oxUniString& s) { return std::u16string(s.c_str()); }

inline oxString Ox(const std::string& s) { return oxString(s.c_str()); }

inline oxUniString Ox(const std::u16string& s) { return oxUniString(s.c_str()); }

template <class T>
bool HasDrive(const Str<T>& p)
{
    return p.size() >= 2 && p[1] == (T)':' && p[0] < 128 && isalpha((int)p[0]);
}

// Length of the root of a path: "x:" or "x:\", "\\server\share\", or one leading separator.
template <class T>
size_t RootLength(const Str<T>& p)
{
    if (HasDrive(p))
        return (p.size() >= 3 && IsSep(p[2])) ? 3 : 2;
    if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1]))
    {
        // Skips the server and then the share, each with its separator: "\\srv\share\a" gives 2 +
        // 4 + 6 = 12. A text that ends early, such as "\\srv", is root in full.
        size_t i = 2;
        for (int part = 0; part < 2 && i < p.size(); ++part)
        {
            while (i < p.size() && !IsSep(p[i]))
                ++i;
            if (i < p.size())
                ++i;
        }
        return i;
    }
    return (!p.empty() && IsSep(p[0])) ? 1 : 0;
}

// One separator form lets "c:/" and "c:\" compare as the same root in RelativePathT.
template <class T>
Str<T> RootText(const Str<T>& p)
{
    Str<T> root = p.substr(0, RootLength(p));
    for (T& c : root)
        if (c == (T)'/')
            c = (T)'\\';
    return root;
}

template <class T>
std::vector<Str<T>> SplitParts(const Str<T>& p)
{
    std::vector<Str<T>> parts;
    size_t i = 0;
    while (i < p.size())
    {
        size_t j = i;
        while (j < p.size() && !IsSep(p[j]))
            ++j;
        // Doubled, leading and trailing separators give no empty component: "a//b\" becomes "a",
        // "b".
        if (j > i)
            parts.push_back(p.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// Folds "." and ".." with the shell's rules: the root stays, a ".." at the root is
// dropped; on a relative path an unfoldable ".." is dropped too unless keepDotDot.
// Separators become '\'; a trailing separator is kept.
template <class T>
Str<T> FoldShell(const Str<T>& p, bool keepDotDot)
{
    const size_t rootLength = RootLength(p);
    const Str<T> root = RootText(p);
    const bool trailing = p.size() > rootLength && IsSep(p.back());
    std::vector<Str<T>> parts;
    const Str<T> dot = Lit<T>("."), dotDot = Lit<T>("..");
    for (const Str<T>& part : SplitParts(p.substr(rootLength)))
    {
        if (part == dot)
            continue;
        if (part == dotDot)
        {
            // A kept ".." must not be cancelled by the next one. On "a\..\..\b" the first ".."
            // removes "a" and the second finds nothing: keepDotDot gives "..\b", otherwise "b".
            // Under "c:\" the second is dropped either way.
            if (!parts.empty() && parts.back() != dotDot)
                parts.pop_back();
            else if (rootLength == 0 && keepDotDot)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    Str<T> out = root;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i)
            out += (T)'\\';
        out += parts[i];
    }
    // "a\..\" folds to an empty text; adding the separator there would turn a relative path into a
    // rooted one.
    if (trailing && !parts.empty())
        out += (T)'\\';
    return out;
}

template <class T>
size_t LastSep(const Str<T>& p)
{
    for (size_t i = p.size(); i > 0; --i)
        if (IsSep(p[i - 1]))
            return i - 1;
    return Str<T>::npos;
}

template <class T>
void AppendPathT(Str<T>& path, const Str<T>& more)
{
    if (more.empty())
        return;
    // A single leading separator is ignored, so "a" and "\b" join to "a\b". A double one is kept
    // because it starts a server path, which replaces path below, as a drive does.
    size_t skip = 0;
    if (!(more.size() >= 2 && IsSep(more[0]) && IsSep(more[1])))
        while (skip < more.size() && IsSep(more[skip]))
            ++skip;
    const Str<T> m = more.substr(skip);
    Str<T> joined;
    if (HasDrive(m) || RootLength(m) >= 2 || path.empty())
        joined = m;
    else
    {
        joined = path;
        if (!IsSep(joined.back()))
            joined += (T)'\\';
        joined += m;
    }
    path = FoldShell(joined, true);
}

// "c:\a\b.txt" splits into "c:", "\a\", "b" and ".txt": the folder keeps its separators and the
// extension its dot. Null outputs are skipped.
template <class T>
void SplitPathT(const Str<T>& p, Str<T>* drive, Str<T>* dir, Str<T>* name, Str<T>* ext)
{
    size_t pos = 0;
    Str<T> d;
    if (HasDrive(p))
    {
        d = p.substr(0, 2);
        pos = 2;
    }
    const size_t sep = LastSep(p);
    const size_t nameStart = (sep == Str<T>::npos || sep < pos) ? pos : sep + 1;
    const Str<T> rest = p.substr(nameStart);
    const size_t dot = rest.rfind((T)'.');
    if (drive)
        *drive = d;
    if (dir)
        *dir = p.substr(pos, nameStart - pos);
    if (name)
        *name = dot == Str<T>::npos ? rest : rest.substr(0, dot);
    if (ext)
        *ext = dot == Str<T>::npos ? Str<T>() : rest.substr(dot);
}

// Relative path from one path to another, the shell way: ".\" when "to" lies
// under "from", "..\" per level to climb, nothing when they share no root.
template <class T>
bool RelativePathT(Str<T>& out, const Str<T>& from, bool fromIsDir, const Str<T>& to)
{
    if (from.empty() || to.empty())
        return false;
    Str<T> fromDir = from;
    // A file's own name is no level to climb, so it is cut off before levels are counted.
    if (!fromIsDir)
    {
        const size_t sep = LastSep(fromDir);
        fromDir = sep == Str<T>::npos ? Str<T>() : fromDir.substr(0, sep + 1);
    }
    const Str<T> rootFrom = RootText(fromDir), rootTo = RootText(to);
    if (!EqualNoCase(rootFrom, rootTo))
        return false;
    const std::vector<Str<T>> a = SplitParts(FoldShell(fromDir.substr(RootLength(fromDir)), true));
    const std::vector<Str<T>> b = SplitParts(FoldShell(to.substr(RootLength(to)), true));
    size_t common = 0;
    while (common < a.size() && common < b.size() && EqualNoCase(a[common], b[common]))
        ++common;
    // Without a root, two paths that share no first component have no known meeting point. With
    // one they meet at the root: "c:\a" to "c:\b" gives "..\b".
    if (common == 0 && rootFrom.empty())
        return false;
    Str<T> result;
    const size_t ups = a.size() - common;
    if (ups == 0)
        result = Lit<T>(".");
    for (size_t i = 0; i < ups; ++i)
    {
        if (i)
            result += (T)'\\';
        result += Lit<T>("..");
    }
    for (size_t i = common; i < b.size(); ++i)
    {
        result += (T)'\\';
        result += b[i];
    }
    out = result;
    return true;
}

inline std::string ToUtf8(const oxUniString& w) { return oxStringUtil::WideToUtf8(w); }
} // namespace oxFilePathText
