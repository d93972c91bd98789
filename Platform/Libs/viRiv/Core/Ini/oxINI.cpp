/*
 * Loads an INI text file into named sections and answers typed lookups by section and key. Init
 * reads and decodes the bytes, cuts them into sections and then loads the files listed in #INCLUDE
 * as child oxINI objects, which this object owns. GetString tries the section itself, then
 * #DEFAULT, then the children, and leaves its answer in m_strValue, the buffer that the numeric,
 * colour and array getters parse. References such as #NAME are replaced from #DEFINE on the way.
 * GetTypeCheck puts a key's type declaration in that same buffer, so the GetTypeCheck... readers
 * must be called straight after it, before another getter overwrites it.
 */
#include "oxINI.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxINIText.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStringUtils.h"
#include "oxTextLines.h"

using namespace oxIniText;

namespace
{
// The special section names must be in upper case: headers are stored in upper case, and
// IsHeritage, HasDefault and HasDefine look these up without converting them.
const char* const s_Include = "#INCLUDE";
const char* const s_Default = "#DEFAULT";
const char* const s_Define = "#DEFINE";
const char* const s_ValueNotFound = "#ValueNotFound";

// atol as the data was written for: a 32-bit result, saturated rather than cut.
s32 ToS32(const char* text)
{
    // Parsing in 64 bits first lets an out-of-range number be seen and clamped: "3000000000" gives
    // 2147483647. Null or text without a leading number gives 0, and "12abc" gives 12.
    const long long value = strtoll(text ? text : "", nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return (s32)value;
}

f32 ToF32(const char* text) { return (f32)atof(text ? text : ""); }

// Each word is copied into its own string, so it is null-terminated for the number parsers and
// stays valid when the source text changes.
void SplitWords(std::string_view text, oxVector<std::string>& words)
{
    words.clear();
    size_t pos = 0;
    std::string_view word;
    while (NextWord(text, pos, word))
        words.emplace_back(word);
}

std::string_view View(const oxString& s) { return std::string_view(s.c_str(), s.GetLength()); }

// Takes off at most one quote at each end, each independently of the other. The second emptiness
// test matters for a word that is a single quote, which the first step has already emptied.
std::string StripQuotes(std::string_view word)
{
    if (!word.empty() && word.front() == '"')
        word.remove_prefix(1);
    if (!word.empty() && word.back() == '"')
        word.remove_suffix(1);
    return std::string(word);
}

// Reads every byte of a file through the file layer (packs or disk).
bool ReadBytes(const oxString& fileName, std::string& bytes)
{
    bytes.clear();
    // False means the file could not be named or opened; an existing empty file gives true with no
    // bytes.
    if (fileName.IsEmpty())
        return false;
    oxFile file;
    if (!file.Open(fileName, "rt", 0))
        return false;
    const u32 size = file.GetSize();
    bytes.resize(size);
    const u32 got = size ? file.Read(bytes.data(), 1, size) : 0;
    // Cuts the buffer to what was really read, so a short read leaves no zero bytes at the end to
    // be parsed as text.
    bytes.resize(got);
    file.Close(false);
    return true;
}

bool WriteBytes(const oxString& fileName, const std::string& bytes)
{
    oxFile file;
    if (!file.Open(fileName, "wt", 0))
        return false;
    const u32 written = bytes.empty() ? 0 : file.Write(bytes.data(), 1, (u32)bytes.size());
    // A partial write counts as failure. On the normal path the result of Close is returned as
    // well, so an error that shows up only at closing still reaches the caller.
    if (written != bytes.size())
    {
        file.Close(true);
        return false;
    }
    return file.Close(false);
}

// Text mode of the original platform: CR LF read as LF.
void DropCarriageReturns(std::string& text)
{
    // Compacts in place; write never passes read, so nothing is overwritten before it has been
    // looked at. Only a CR directly before LF goes: "a\r\nb" becomes "a\nb", while a lone CR
    // stays.
    size_t write = 0;
    for (size_t read = 0; read < text.size(); ++read)
    {
        if (text[read] == '\r' && read + 1 < text.size() && text[read + 1] == '\n')
            continue;
        text[write++] = text[read];
    }
    text.resize(write);
}

// Removes trailing slashes because IsInsideDataFolders expects the separator right after the
// root's last character. A bare "/" is kept as it is, and the caller skips it.
std::string FoldedRoot(const std::string& folder)
{
    std::string root = oxFoldPath(folder);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}
} // namespace

oxINI::oxINI()
    : m_bInitialized(false)
    , m_bSectionListKept(false)
    , m_bFileRead(false)
    , m_bHeritageByCallback(false)
    , m_pIncludedBy(nullptr)
{}

// Reset frees the sections and the included files; m_pIncludedBy is only borrowed and is left
// alone.
oxINI::~oxINI() { Reset(); }

// ---------------------------------------------------------------- loading

void oxINI::Reset()
{
    // The order vector is the list sections are deleted through; m_Sections holds the same
    // pointers and must only be cleared, never deleted from.
    for (oxINISection* section : m_vpSectionOrder)
        OX_DELETE(section);
    m_vpSectionOrder.clear();
    m_Sections.clear();
    for (oxINI* ini : m_vpHeritage)
        OX_DELETE(ini);
    m_vpHeritage.clear();
    m_vSectionList.clear();
    m_strFileName.Clear();
    m_strFullPath.Clear();
    // The not-found callback is dropped here, and Init starts with Reset, so the callback has to
    // be set after Init. The heritage callback and m_pIncludedBy are kept on purpose:
    // InitWithCallback and BuildHeritage set them just before calling Init, which still needs
    // them.
    m_NotFound = nullptr;
    m_bInitialized = false;
    m_bSectionListKept = false;
    m_bFileRead = false;
}

// The subtraction wraps modulo 256, which makes it the exact inverse of Scramble for all byte
// values.
void oxINI::Unscramble(std::string& bytes)
{
    for (char& c : bytes)
        c = (char)(u8)((u8)c - E_SCRAMBLE_OFFSET);
}

void oxINI::Scramble(std::string& bytes)
{
    for (char& c : bytes)
        c = (char)(u8)((u8)c + E_SCRAMBLE_OFFSET);
}

// Decides from the first byte whether the file is scrambled: a set high bit means yes. The UTF-8
// mark has to be tested first, since 0xEF has that bit set too. Carriage returns are dropped last
// because CR and LF can be recognised only in unscrambled text.
bool oxINI::ReadText(const oxString& fileName, std::string& text)
{
    if (!ReadBytes(fileName, text))
        return false;
    if (text.size() >= 3 && (u8)text[0] == 0xEF && (u8)text[1] == 0xBB && (u8)text[2] == 0xBF)
        text.erase(0, 3); // a UTF-8 mark left by a text editor, not a scrambled file
    else if (!text.empty() && ((u8)text[0] & 0x80))
        Unscramble(text);
    DropCarriageReturns(text);
    return true;
}

// Shifts every byte without the first-byte test that ReadText makes, so the caller must know that
// the source is scrambled. The source is read completely and closed before the destination is
// opened.
bool oxINI::WriteUnscrambledCopy(const oxString& source, const oxString& destination)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return false;
    std::string bytes;
    if (!ReadBytes(source, bytes))
        return false;
    Unscramble(bytes);
    return WriteBytes(destination, bytes);
}

bool oxINI::WriteScrambledCopy(const oxString& source, const oxString& destination)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return false;
    std::string bytes;
    if (!ReadBytes(source, bytes))
        return false;
    Scramble(bytes);
    return WriteBytes(destination, bytes);
}

// Gate for included files: true only for a path strictly below the installation folder or one of
// the per-user folders. The root folder itself does not count, and a path that cannot be made full
// is refused.
bool oxINI::IsInsideDataFolders(const oxString& path)
{
    oxString full = path;
    if (full.IsEmpty() || !oxFileFunc::GetFullPath(full))
        return false;
    const std::string p = oxStringUtil::AnsiToUtf8(full.c_str());
    std::string roots[oxPathTypeValues::E_PATH_TYPE_COUNT];
    u32 count = 0;
    roots[count++] = FoldedRoot(oxUniFileFunc::GetInstallFolderUtf8());
    // Without a stored user folder name these roots would be the whole per-user folders rather
    // than the game's own part of them, so they are left out. At most five of the six slots are
    // filled.
    if (!oxUniFileFunc::GetUserDirName().IsEmpty())
        for (oxEPathType type = oxPathTypeValues::E_PERSONAL; type <= oxPathTypeValues::E_COMMON_APPDATA; ++type)
            roots[count++] = FoldedRoot(oxUniFileFunc::GetFolderUtf8(type));
    for (u32 i = 0; i < count; ++i)
    {
        const std::string& root = roots[i];
        // An empty root has to be skipped: its comparison would match zero characters followed by
        // '/', and so accept any absolute path.
        if (root.empty() || root == "/")
            continue;
        // Requiring '/' right after the root stops a sibling with the same beginning from
        // matching. With root "/games/town", "/games/town/a.ini" passes, but
        // "/games/townhall/a.ini" has 'h' at index 11 and fails.
        if (p.size() > root.size() && p[root.size()] == '/' &&
            EqualsNoCase(std::string_view(p).substr(0, root.size()), root))
            return true;
    }
    return false;
}

// Discards what was loaded before, even when the new file then cannot be read. The result is also
// false when an include fails, but this file's own sections remain loaded in that case.
bool oxINI::Init(const oxString& fileName, bool keepSectionList, bool buildHeritage)
{
    OX_ASSERT_TEXT(!fileName.IsEmpty(), "CORE", "!_oFilename.empty()", "oxINI::Init () : Empty filename");
    Reset();
    m_strFileName = fileName;
    if (fileName.IsEmpty())
        return false;
    m_strFullPath = fileName;
    oxFileFunc::GetFullPath(m_strFullPath);

    std::string text;
    if (!ReadText(fileName, text))
        return false;
    // Kept apart from m_bInitialized: it stays true when only an include failed, and
    // FindInHeritageChildren uses it to go on reading such a file's values.
    m_bFileRead = true;
    // The hook receives the decoded text before any section is built from it.
    OnFileText(text);
    StoreSectionsAndKeys(text, keepSectionList);
    m_bInitialized = true;
    // Sections must be stored first, because the list of includes is itself read from the #INCLUDE
    // section.
    if (buildHeritage && IsHeritage() && !BuildHeritage())
        m_bInitialized = false;
    return m_bInitialized;
}

// The callback is stored before Init because BuildHeritage runs inside it. It turns each name
// written in #INCLUDE into a path, and BuildHeritage passes it down to the children too.
bool oxINI::InitWithCallback(const oxString& fileName, const HeritagePathCallback& callback, bool keepSectionList)
{
    m_bHeritageByCallback = true;
    m_HeritageCallback = callback;
    return Init(fileName, keepSectionList, true);
}

// The name must be in upper case and not present yet. With a duplicate, the map would keep the old
// section while the order vector gained a second one that no lookup could reach.
oxINISection* oxINI::AddSectionInternal(const char* upperName)
{
    oxINISection* section = OX_NEW(0) oxINISection(upperName);
    m_Sections.emplace(section->GetName(), section);
    m_vpSectionOrder.push_back(section);
    return section;
}

void oxINI::StoreSectionsAndKeys(const std::string& text, bool keepSectionList)
{
    oxINISection* current = nullptr;
    u32 line = 0;
    for (const std::string_view raw : oxSplitLines(text))
    {
        std::string_view content = Trim(raw);
        ++line;
        // The comment is cut before the line is classified, so a ']' inside a comment cannot close
        // a header, and a line holding only a comment becomes empty and is skipped.
        const size_t comment = FindComment(content);
        if (comment != std::string_view::npos)
            content = content.substr(0, comment);
        if (content.empty())
            continue;

        if (content.front() == '[')
        {
            const size_t close = content.find(']', 1);
            OX_ASSERT_TEXT(close != std::string_view::npos, "CORE", "u32OffsetFound != U32_ERROR",
                           "oxINI::StoreSectionsAndKeys () : Symbol ']' NOT found on line %u in %s", line,
                           m_strFileName.c_str());
            if (close == std::string_view::npos)
            {
                // Keys below a broken header belong to no section.
                current = nullptr;
                continue;
            }
            // Text after ']' is ignored, and spaces inside the brackets stay part of the name:
            // "[Video] x" gives "VIDEO", "[ Video ]" gives " VIDEO ".
            const oxString name(ToUpper(content.substr(1, close - 1)).c_str());
            auto it = m_Sections.find(name);
            if (it != m_Sections.end())
            {
                // A repeated header continues the section of that name.
                OX_ERROR("CORE", "oxINI::StoreSectionsAndKeys () : Section [%s] already exist in %s", name.c_str(),
                         m_strFileName.c_str());
                // Continuing before the section list is touched keeps each name in that list once,
                // at the place of its first header.
                current = it->second;
                continue;
            }
            current = AddSectionInternal(name.c_str());
            if (keepSectionList)
                m_vSectionList.push_back(name);
            continue;
        }

        OX_ASSERT_TEXT(current, "CORE", "poCurrentSection",
                       "oxINI::StoreSectionsAndKeys () : Pas de section sélectionnée line %u in %s", line,
                       m_strFileName.c_str());
        // Keys above the first header, or below a broken one, are dropped. The string copy is
        // needed because content is a view into the text and has no terminator of its own.
        if (current)
            current->RegisterString(std::string(content).c_str());
    }
    // Set even when the file has no section, so that GetSectionsName can tell an empty list from
    // one that was not requested. BuildHeritage passes this flag on to the children, so it must be
    // set before that call.
    if (keepSectionList)
        m_bSectionListKept = true;
}

// A relative name is taken from the folder of the including file, not from the working directory:
// in Data/Config/Main.ini, "..\Common\Base.ini" starts at Data/Config. Backslashes are converted
// first, so a leading '\' counts as absolute just like '/'.
oxString oxINI::IncludedPath(const oxString& nameAsWritten) const
{
    std::string name = nameAsWritten.c_str();
    for (char& c : name)
        if (c == '\\')
            c = '/';
    oxString path;
    if (!name.empty() && name[0] == '/')
        path = name.c_str();
    else
    {
        std::string joined = oxFileFunc::GetDirectory(m_strFileName).c_str();
        for (char& c : joined)
            if (c == '\\')
                c = '/';
        joined += '/';
        joined += name;
        path = joined.c_str();
    }
    oxFileFunc::GetFullPath(path);
    return path;
}

// Walks from this file up through its includers, so only a real cycle is found. Two sibling files
// may both include the same third file, which is then loaded once for each.
bool oxINI::IsBeingLoaded(const oxString& fullPath) const
{
    for (const oxINI* ini = this; ini; ini = ini->m_pIncludedBy)
        if (ini->m_strFullPath.EqualsNoCase(fullPath))
            return true;
    return false;
}

// The file loaded by the application has depth 0, one it includes has depth 1, and so on.
u32 oxINI::GetIncludeDepth() const
{
    u32 depth = 0;
    for (const oxINI* ini = m_pIncludedBy; ini; ini = ini->m_pIncludedBy)
        ++depth;
    return depth;
}

// Loads FILE0, FILE1 and so on, and stops at the first number that neither #INCLUDE nor #DEFAULT
// holds, so a gap hides the entries after it. One failing file makes the result false but does not
// keep the later ones from loading.
bool oxINI::BuildHeritage()
{
    OX_ASSERT_TEXT(IsHeritage(), "CORE", "IsHeritage ()", "oxINI::BuildHeritage () : Heritage doesn't exist in %s",
                   m_strFileName.c_str());
    if (!IsHeritage())
        return false;
    // Children of an earlier call are freed first, so pointers handed out by GetIni are invalid
    // after a rebuild.
    for (oxINI* ini : m_vpHeritage)
        OX_DELETE(ini);
    m_vpHeritage.clear();

    bool result = true;
    for (u32 n = 0; n < E_MAX_INCLUDED_FILES; ++n)
    {
        char key[16];
        snprintf(key, sizeof(key), "FILE%u", n);
        oxString written;
        if (!FindRaw(s_Include, key, written))
        {
            if (!(HasDefault() && FindRaw(s_Default, key, written)))
                break;
        }

        oxINI* child = OX_NEW(0) oxINI;
        // Must be set before the child's Init: the child may load includes of its own, and its
        // cycle and depth checks follow this link.
        child->m_pIncludedBy = this;
        // The child is stored even if it then fails to load, so that position n in m_vpHeritage,
        // and GetIni(n), still belongs to FILEn.
        m_vpHeritage.push_back(child);

        oxString path;
        if (m_bHeritageByCallback && m_HeritageCallback)
            m_HeritageCallback(written, path);
        else if (!written.IsEmpty())
            path = IncludedPath(written);
        oxString full = path;
        if (!full.IsEmpty())
            oxFileFunc::GetFullPath(full);

        // Every refusal is decided before the child opens anything. The depth test counts the top
        // file too: with a limit of 3, a file at depth 1 may include one more, and a file at depth
        // 2 may not.
        bool childOk = false;
        if (path.IsEmpty())
            ; // nothing to load: reported below
        else if (!IsInsideDataFolders(full))
            OX_ERROR("CORE", "oxINI::BuildHeritage () : (%s) Included file %s lies outside the data folders",
                     m_strFileName.c_str(), full.c_str());
        else if (IsBeingLoaded(full))
            OX_ERROR("CORE", "oxINI::BuildHeritage () : (%s) Include cycle: %s is already being loaded",
                     m_strFileName.c_str(), full.c_str());
        else if (GetIncludeDepth() + 1 >= E_MAX_INCLUDE_DEPTH)
            OX_ERROR("CORE", "oxINI::BuildHeritage () : (%s) Includes nested deeper than %u files",
                     m_strFileName.c_str(), (u32)E_MAX_INCLUDE_DEPTH);
        else if (m_bHeritageByCallback && m_HeritageCallback)
            childOk = child->InitWithCallback(path, m_HeritageCallback, m_bSectionListKept);
        else
            childOk = child->Init(path, m_bSectionListKept, true);

        if (!childOk)
        {
            OX_ERROR("CORE", "oxINI::BuildHeritage () : (%s) Initialization failed in heritage when loading file %s",
                     m_strFileName.c_str(), written.c_str());
            result = false;
        }
    }
    return result;
}

// ---------------------------------------------------------------- sections

oxINISection* oxINI::Find(const char* section) const
{
    OX_ASSERT_TEXT(section, "CORE", "_pszSectionName", "oxINI::Find () : Invalid parameter in %s",
                   m_strFileName.c_str());
    if (!section)
        return nullptr;
    // Names of 256 characters or more are reported and treated as absent. Shorter ones are
    // converted to upper case, the form used for storing, so the case of the caller's spelling
    // does not matter.
    const size_t length = strlen(section);
    OX_ASSERT_TEXT(length < 256, "CORE", "u32Length < 256",
                   "oxINI::Find () : Section name too long in internal buffer : %s", section);
    if (length >= 256)
        return nullptr;
    auto it = m_Sections.find(oxString(ToUpper(section).c_str()));
    return it == m_Sections.end() ? nullptr : it->second;
}

// Looks in the given section of this file only: no #DEFAULT, no includes, no replacement of
// defines. When nothing is found, value keeps its old content.
bool oxINI::Find(const char* section, const char* key, oxString& value) const
{
    OX_ASSERT_TEXT(section, "CORE", "_pszSectionName", "oxINI::Find () : Invalid parameter in %s",
                   m_strFileName.c_str());
    OX_ASSERT_TEXT(key, "CORE", "_pszKeyName", "oxINI::Find () : Invalid parameter in %s", m_strFileName.c_str());
    if (!section || !key)
        return false;
    const size_t length = strlen(section);
    OX_ASSERT_TEXT(length < 256, "CORE", "u32SectionLength < 256",
                   "oxINI::Find () : Section name too long in internal buffer : %s", section);
    if (length >= 256)
        return false;
    return FindRaw(section, key, value);
}

// Common lookup step of the getters. It does not test m_bInitialized and writes to value only on
// success, so callers can chain several attempts on the same variable.
bool oxINI::FindRaw(const char* section, const char* key, oxString& value) const
{
    const oxINISection* found = Find(section);
    if (!found)
        return false;
    const char* text = found->Find(key);
    if (!text)
        return false;
    value = text;
    return true;
}

bool oxINI::IsHeritage() const { return m_Sections.find(oxString(s_Include)) != m_Sections.end(); }

bool oxINI::HasDefault() const { return m_Sections.find(oxString(s_Default)) != m_Sections.end(); }

bool oxINI::HasDefine() const { return m_Sections.find(oxString(s_Define)) != m_Sections.end(); }

// The section must exist in this file; a name beginning with '#' that is not there gives false.
bool oxINI::IsSpecialSection(const char* section) const
{
    const oxINISection* found = Find(section);
    return found && found->GetName().c_str()[0] == '#';
}

// Positions follow the file order and include the special '#' sections. The returned reference
// points into the list, so the next Init or Reset invalidates it; the error cases return a static
// empty string.
const oxString& oxINI::GetSectionsName(u32 position) const
{
    static const oxString s_Empty;
    OX_ASSERT_TEXT(m_bSectionListKept, "CORE", "m_bSectionListKept",
                   "oxINI::GetSectionsName () : oxINI::Init (oxString,oxBool) must have param 2 set to true before "
                   "using this function");
    if (!m_bSectionListKept)
        return s_Empty;
    OX_ASSERT_TEXT(position < GetNbSections(), "CORE", "_u32SectionPositionInFile < GetNbSections ()",
                   "oxINI::GetSectionsName () : _u32SectionPositionInFile (%d) is higher than number of sections in "
                   "file (%d)",
                   (int)position, (int)GetNbSections());
    if (position >= m_vSectionList.size())
        return s_Empty;
    return m_vSectionList[position];
}

// Depends on the list kept by Init; if it was not requested, the result is -1 for any name.
s32 oxINI::GetSectionIndex(const char* section) const
{
    if (!section)
        return -1;
    for (size_t i = 0; i < m_vSectionList.size(); ++i)
        if (m_vSectionList[i].EqualsNoCase(section))
            return (s32)i;
    return -1;
}

// The returned object still belongs to this one and must not be deleted by the caller.
oxINI* oxINI::GetIni(s32 index) const
{
    OX_ASSERT_TEXT(index < (s32)GetNbIniIncluded(), "CORE", "_s32Offset < GetNbIniIncluded ()",
                   "oxINI::GetIni () : Offset overflow");
    OX_ASSERT_TEXT(index >= 0, "CORE", "_s32Offset >= 0", "oxINI::GetIni () : Offset underflow");
    if (index < 0 || index >= (s32)GetNbIniIncluded())
        return nullptr;
    return m_vpHeritage[(size_t)index];
}

// Names are appended without clearing the vector, each file directly before the files it includes.
// The return value counts only the direct includes, even in a recursive call, so use names.size()
// for the total.
u32 oxINI::GetHeritageFileNames(oxVString& names, bool recursive) const
{
    for (const oxINI* ini : m_vpHeritage)
    {
        names.push_back(ini->GetFileName());
        if (recursive)
            ini->GetHeritageFileNames(names, true);
    }
    return (u32)m_vpHeritage.size();
}

// ---------------------------------------------------------------- values

bool oxINI::CheckNotInitialized(const char* function) const
{
    OX_ASSERT_TEXT(m_bInitialized, "CORE", "IsInitialized ()", "%s () : Object NOT correctly initialized", function);
    return m_bInitialized;
}

// The first hit wins: the section, then this file's #DEFAULT, then the includes. A value from the
// section itself is stored as written, while the other sources and the caller's default go through
// ManageDefines. On a miss m_strValue holds the default, and the result is false.
bool oxINI::GetString(const char* section, const char* key, const char* defaultValue)
{
    CheckNotInitialized("oxINI::GetString");
    oxString value;
    if (FindRaw(section, key, value))
    {
        m_strValue = value;
        return true;
    }
    if ((HasDefault() && FindRaw(s_Default, key, value)) ||
        (IsHeritage() && FindInHeritageChildren(section, key, value)))
    {
        m_strValue = value;
        ManageDefines();
        return true;
    }
    m_strValue = defaultValue ? defaultValue : "";
    ManageDefines();
    // Called once the default is in place, so m_strValue is already final when the callback runs.
    if (m_NotFound)
        m_NotFound(this, section, key);
    return false;
}

// Stays within this file and replaces no defines. On false, m_strValue still holds the result of
// an earlier call.
bool oxINI::FindWithDefault(const char* section, const char* key)
{
    CheckNotInitialized("oxINI::FindWithDefault");
    oxString value;
    if (FindRaw(section, key, value) || (HasDefault() && FindRaw(s_Default, key, value)))
    {
        m_strValue = value;
        return true;
    }
    return false;
}

bool oxINI::FindInHeritage(const char* section, const char* key, oxString& value)
{
    CheckNotInitialized("oxINI::FindInHeritage");
    oxString found;
    if (FindRaw(section, key, found) || (HasDefault() && FindRaw(s_Default, key, found)))
    {
        // Goes through GetString so that a value from #DEFAULT gets its defines replaced. The key
        // was found just above, so the "NULL" default is not used here.
        GetString(section, key, "NULL");
        value = m_strValue;
        return true;
    }
    return FindInHeritageChildren(section, key, value);
}

// Depth first in FILEn order: everything below FILE0 is searched before FILE1, so an earlier
// include hides the same key in a later one.
bool oxINI::FindInHeritageChildren(const char* section, const char* key, oxString& value)
{
    for (oxINI* ini : m_vpHeritage)
    {
        // A file that could not be read has nothing to give (and would only assert).
        if (!ini->m_bFileRead)
            continue;
        oxString found;
        if (ini->FindRaw(section, key, found) || (ini->HasDefault() && ini->FindRaw(s_Default, key, found)))
        {
            // A value from the child's own section comes back as written, and GetString of the
            // including file then replaces its defines. One from the child's #DEFAULT has already
            // been expanded with the defines the child can see.
            ini->GetStringQuiet(section, key, "NULL");
            value = ini->m_strValue;
            return true;
        }
        if (ini->FindInHeritageChildren(section, key, value))
            return true;
    }
    return false;
}

// Makes the same search as GetString but leaves m_strValue alone and does not call the not-found
// callback.
bool oxINI::HasKeyInHeritage(const char* section, const char* key) const
{
    oxString found;
    if (FindRaw(section, key, found) || (HasDefault() && FindRaw(s_Default, key, found)))
        return true;
    for (const oxINI* ini : m_vpHeritage)
        if (ini->HasKeyInHeritage(section, key))
            return true;
    return false;
}

bool oxINI::HasSectionInHeritage(const char* section) const
{
    if (Find(section))
        return true;
    for (const oxINI* ini : m_vpHeritage)
        if (ini->HasSectionInHeritage(section))
            return true;
    return false;
}

// Raises m_bInitialized for the length of one call, so that GetString does not assert a second
// time, or for a child whose own include failed. The old value is put back afterwards.
bool oxINI::GetStringQuiet(const char* section, const char* key, const char* defaultValue)
{
    const bool initialized = m_bInitialized;
    m_bInitialized = true; // the caller already reported an object that is not ready
    const bool found = GetString(section, key, defaultValue);
    m_bInitialized = initialized;
    return found;
}

// ---------------------------------------------------------------- defines

bool oxINI::LookupDefine(const std::string& name, std::string& value)
{
    oxString found;
    if (FindRaw(s_Define, name.c_str(), found) || (HasDefault() && FindRaw(s_Default, name.c_str(), found)) ||
        (IsHeritage() && FindInHeritageChildren(s_Define, name.c_str(), found)))
    {
        value = found.c_str();
        return true;
    }
    if (m_NotFound)
        m_NotFound(this, s_Define, name.c_str());
    return false;
}

// Replaces each '#' reference by its value, itself expanded recursively. A name runs to the next
// space, tab or end of text: with SIZE = "10 20", "box #SIZE end" becomes "box 10 20 end", but
// "#SIZE,5" asks for a define called "SIZE,5". active holds the names now being expanded;
// substitutions and stopped are shared by all levels.
std::string oxINI::ExpandDefines(const std::string& text, oxVector<std::string>& active, u32& substitutions,
                                 bool& stopped)
{
    std::string out;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n)
    {
        const size_t hash = text.find('#', i);
        // Once a nested call has set stopped, the rest of the text is copied unchanged, so each
        // outer level ends as well.
        if (hash == std::string::npos || stopped)
        {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, hash - i);
        size_t end = hash + 1;
        while (end < n && !IsSpaceTab(text[end]))
            ++end;
        const std::string name = text.substr(hash + 1, end - hash - 1);
        const std::string reference = text.substr(hash, end - hash);
        i = end;

        OX_ASSERT_TEXT(name.size() < 1021, "CORE", "u32Length < sizeof (szName)-1",
                       "oxINI::ManageDefines () : Define too long");
        if (name.size() >= 1021)
        {
            out += reference;
            continue;
        }
        const std::string upper = ToUpper(name);
        bool looping = false;
        // Only names still open further up are refused, so "#A #A" is fine while A = "#A" keeps
        // its reference as text.
        for (const std::string& open : active)
            looping = looping || open == upper;
        if (looping)
        {
            OX_ERROR("CORE", "oxINI::ManageDefines () : Define #%s refers to itself in %s", name.c_str(),
                     m_strFileName.c_str());
            out += reference;
            continue;
        }
        // The shared count limits growth that the cycle test cannot see: if A is "#B #B" and B is
        // "#C #C", the work doubles at each level without any name repeating itself.
        if (++substitutions > E_MAX_DEFINE_SUBSTITUTIONS || out.size() > E_MAX_DEFINE_EXPANSION)
        {
            OX_ERROR("CORE", "oxINI::ManageDefines () : Define expansion stopped at #%s in %s (too many substitutions)",
                     name.c_str(), m_strFileName.c_str());
            stopped = true;
            out += reference;
            out.append(text, i, std::string::npos);
            break;
        }
        std::string value;
        if (!LookupDefine(name, value))
        {
            // The marker begins with '#' itself, but it goes straight to out and is not scanned
            // again in this call.
            out += s_ValueNotFound;
            continue;
        }
        // The name is open only while its own value is expanded; without the pop, a second use
        // later in the same text would be taken for a loop.
        active.push_back(upper);
        out += ExpandDefines(value, active, substitutions, stopped);
        active.pop_back();
    }
    return out;
}

// Builds the result separately and assigns it at the end, so m_strValue keeps the unexpanded text
// while defines are looked up.
void oxINI::ManageDefines()
{
    if (m_strValue.FindFirstChar('#') < 0)
        return;
    oxVector<std::string> active;
    u32 substitutions = 0;
    bool stopped = false;
    const std::string expanded = ExpandDefines(m_strValue.c_str(), active, substitutions, stopped);
    m_strValue = expanded.c_str();
}

// ---------------------------------------------------------------- typed getters

s32 oxINI::GetS32(const char* section, const char* key, s32 defaultValue)
{
    CheckNotInitialized("oxINI::GetS32");
    // The default applies only when the key is missing; a value that is present but not a number
    // gives 0. The quiet form is used because the check above has already reported.
    return GetStringQuiet(section, key, nullptr) ? ToS32(m_strValue.c_str()) : defaultValue;
}

bool oxINI::GetBool(const char* section, const char* key, bool defaultValue)
{
    CheckNotInitialized("oxINI::GetBool");
    // Only the lowest bit counts: "1" and "3" are true, "0" and "2" are false, and a word such as
    // "true" parses as 0 and is therefore false.
    return GetStringQuiet(section, key, nullptr) ? (ToS32(m_strValue.c_str()) & 1) != 0 : defaultValue;
}

f32 oxINI::GetF32(const char* section, const char* key, f32 defaultValue)
{
    CheckNotInitialized("oxINI::GetF32");
    return GetStringQuiet(section, key, nullptr) ? ToF32(m_strValue.c_str()) : defaultValue;
}

namespace
{
// Takes one to four numbers; the fourth goes into the top byte, the first three into the bytes
// below it in order. Missing ones count as 255, so "255 128 0" gives 0xFFFF8000. No words, or more
// than four, give 0xFFFFFFFF.
u32 ParseColor(const oxString& text)
{
    oxVector<std::string> words;
    SplitWords(View(text), words);
    if (words.empty() || words.size() > 4)
        return 0xFFFFFFFFu;
    u32 parts[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < words.size(); ++i)
    {
        const s32 v = ToS32(words[i].c_str());
        parts[i] = (u32)(v < 0 ? 0 : v > 255 ? 255 : v); // a component never spills into its neighbour
    }
    return parts[3] << 24 | parts[0] << 16 | parts[1] << 8 | parts[2];
}
} // namespace

u32 oxINI::GetColor(const char* section, const char* key)
{
    CheckNotInitialized("oxINI::GetColor");
    if (!GetStringQuiet(section, key, nullptr))
        return 0xFFFFFFFFu;
    return ParseColor(m_strValue);
}

// Unlike the form without a default, this one does not search the includes and parses the value as
// written. The default stands in for a missing key only; a value with a wrong number of words
// gives 0xFFFFFFFF.
u32 oxINI::GetColor(const char* section, const char* key, u32 defaultValue)
{
    CheckNotInitialized("oxINI::GetColor");
    oxString value;
    if (!(FindRaw(section, key, value) || (HasDefault() && FindRaw(s_Default, key, value))))
        return defaultValue;
    m_strValue = value;
    return ParseColor(m_strValue);
}

// The vector is emptied first, so it holds nothing from before when the key is missing. A return
// of 0 means either a missing key or a value without words.
u32 oxINI::GetS32Array(const char* section, const char* key, oxVector<s32>& values)
{
    CheckNotInitialized("oxINI::GetS32Array");
    values.clear();
    if (!GetStringQuiet(section, key, "NULL"))
        return 0;
    oxVector<std::string> words;
    SplitWords(View(m_strValue), words);
    for (const std::string& w : words)
        values.push_back(ToS32(w.c_str()));
    return (u32)values.size();
}

u32 oxINI::GetF32Array(const char* section, const char* key, oxVector<f32>& values)
{
    CheckNotInitialized("oxINI::GetF32Array");
    values.clear();
    if (!GetStringQuiet(section, key, "NULL"))
        return 0;
    oxVector<std::string> words;
    SplitWords(View(m_strValue), words);
    for (const std::string& w : words)
        values.push_back(ToF32(w.c_str()));
    return (u32)values.size();
}

u32 oxINI::GetStringArray(const char* section, const char* key, oxVString& values)
{
    CheckNotInitialized("oxINI::GetStringArray");
    values.clear();
    if (!GetStringQuiet(section, key, "NULL"))
        return 0;
    oxVector<std::string> words;
    SplitWords(View(m_strValue), words);
    for (const std::string& w : words)
        values.push_back(oxString(w.c_str()));
    return (u32)values.size();
}

bool oxINI::GetPV2s(const char* section, const char* key, f32& a, f32& b, f32& c, f32& d)
{
    CheckNotInitialized("oxINI::GetPV2s");
    oxVector<s32> values;
    const u32 count = GetS32Array(section, key, values);
    OX_ASSERT_TEXT(count >= 4, "CORE", "u32NbElements >= 4", "oxINI::GetPV2s () : Invalid number of elements");
    f32* outputs[4] = {&a, &b, &c, &d};
    // All four outputs are written even on failure: "10 20" gives 10, 20, 0, 0 and false. Words
    // beyond the fourth are ignored, and fractions are cut, since the values are read as integers.
    for (u32 i = 0; i < 4; ++i)
        *outputs[i] = i < count ? (f32)values[i] : 0.0f;
    return count >= 4;
}

// ---------------------------------------------------------------- type declarations

s32 oxINI::GetTypeCheck(const char* section, const char* key)
{
    CheckNotInitialized("oxINI::GetTypeCheck");
    if (!key)
    {
        Find(section, key, m_strValue); // reports the missing key
        return E_TYPE_NONE;
    }
    const std::string typeKey = std::string(key) + "#TYPE";
    GetStringQuiet(section, typeKey.c_str(), "");
    size_t pos = 0;
    std::string_view word;
    if (!NextWord(View(m_strValue), pos, word))
        return E_TYPE_NONE;
    // The result is the index plus 1, so the order here must match the E_TYPE_ values that
    // CheckType switches on.
    static const char* const s_Names[] = {"INT", "FLOAT", "ENUM", "FILE", "SCRIPT"};
    for (s32 i = 0; i < 5; ++i)
        if (EqualsNoCase(word, s_Names[i]))
            return i + 1;
    return E_TYPE_NONE;
}

// Checks the leading type word and returns only the words after it. m_strValue is not changed, so
// the same declaration can be parsed more than once.
bool oxINI::ParseTypeWords(const char* expected, oxVector<std::string>& words) const
{
    SplitWords(View(m_strValue), words);
    if (words.empty() || !EqualsNoCase(words.front(), expected))
    {
        words.clear();
        return false;
    }
    words.erase(words.begin());
    return true;
}

// "INT 0 100" gives 0 and 100. With a single number only minimum is written and the result is
// false, so the caller's maximum keeps its old value.
bool oxINI::GetTypeCheckINT(s32& minimum, s32& maximum)
{
    CheckNotInitialized("oxINI::GetTypeCheckINT");
    oxVector<std::string> words;
    if (!ParseTypeWords("INT", words))
        return false;
    if (words.size() >= 1)
        minimum = (s32)atoi(words[0].c_str());
    if (words.size() >= 2)
        maximum = (s32)atoi(words[1].c_str());
    return words.size() >= 2;
}

bool oxINI::GetTypeCheckFLOAT(f32& minimum, f32& maximum)
{
    CheckNotInitialized("oxINI::GetTypeCheckFLOAT");
    oxVector<std::string> words;
    if (!ParseTypeWords("FLOAT", words))
        return false;
    if (words.size() >= 1)
        minimum = ToF32(words[0].c_str());
    if (words.size() >= 2)
        maximum = ToF32(words[1].c_str());
    return words.size() >= 2;
}

bool oxINI::GetTypeCheckENUM(oxVString& names)
{
    CheckNotInitialized("oxINI::GetTypeCheckENUM");
    names.clear();
    oxVector<std::string> words;
    if (!ParseTypeWords("ENUM", words))
        return false;
    for (const std::string& w : words)
        names.push_back(oxString(w.c_str()));
    return true;
}

bool oxINI::GetTypeCheckScript(oxVString& names)
{
    CheckNotInitialized("oxINI::GetTypeCheckScript");
    names.clear();
    oxVector<std::string> words;
    if (!ParseTypeWords("SCRIPT", words))
        return false;
    for (const std::string& w : words)
        names.push_back(oxString(w.c_str()));
    return true;
}

// The index counts from 0 after the type word: for "ENUM LOW HIGH", "high" gives 1. Case is
// ignored.
s32 oxINI::GetTypeCheckENUMIndex(const char* name, s32 defaultIndex)
{
    CheckNotInitialized("oxINI::GetTypeCheckENUMIndex");
    oxVector<std::string> words;
    if (!name || !ParseTypeWords("ENUM", words))
        return defaultIndex;
    for (size_t i = 0; i < words.size(); ++i)
        if (EqualsNoCase(words[i], name))
            return (s32)i;
    return defaultIndex;
}

// Both words are required. A folder written as two quotes becomes empty, which CheckType takes as
// no folder prefix.
bool oxINI::GetTypeCheckFILE(oxString& folder, oxString& extension)
{
    CheckNotInitialized("oxINI::GetTypeCheckENUM");
    oxVector<std::string> words;
    if (!ParseTypeWords("FILE", words) || words.size() < 2)
        return false;
    folder = StripQuotes(words[0]).c_str();
    extension = StripQuotes(words[1]).c_str();
    return true;
}

// Compares a key's value with its declaration. A key without a declaration passes, and so does one
// declared SCRIPT; a declaration whose limits or file words cannot be read fails.
bool oxINI::CheckType(const char* section, const char* key)
{
    CheckNotInitialized("oxINI::CheckType");
    const bool initialized = m_bInitialized;
    // The getters below each make their own check, so the flag stays raised until the switch is
    // done. A return added inside the switch would leave it raised.
    m_bInitialized = true; // reported once above
    bool result = true;
    bool declared = true;
    switch (GetTypeCheck(section, key))
    {
    case E_TYPE_INT:
    {
        s32 minimum = 0, maximum = 0;
        // The limits must be taken out before GetS32 runs, because that call replaces the
        // declaration in m_strValue with the value. The other cases keep the same order.
        declared = GetTypeCheckINT(minimum, maximum);
        if (declared)
        {
            const s32 value = GetS32(section, key, 0);
            // Both limits are inclusive. A missing key is tested as 0, so it fails against "INT 5
            // 10".
            result = minimum <= value && value <= maximum;
        }
        break;
    }
    case E_TYPE_FLOAT:
    {
        f32 minimum = 0.0f, maximum = 0.0f;
        declared = GetTypeCheckFLOAT(minimum, maximum);
        if (declared)
        {
            const f32 value = GetF32(section, key, 0.0f);
            result = minimum <= value && value <= maximum;
        }
        break;
    }
    case E_TYPE_ENUM:
    {
        oxVString names;
        declared = GetTypeCheckENUM(names);
        GetString(section, key, nullptr);
        // A missing or empty value is accepted; only a value that is present has to be one of the
        // names.
        result = m_strValue.IsEmpty() || names.Find(m_strValue) != names.end();
        break;
    }
    case E_TYPE_FILE:
    {
        oxString folder, extension;
        declared = GetTypeCheckFILE(folder, extension);
        if (declared)
        {
            GetString(section, key, nullptr);
            if (!m_strValue.IsEmpty())
            {
                oxString path;
                if (!folder.IsEmpty())
                {
                    path = folder;
                    path += "\\";
                }
                path += m_strValue;
                // The extension is appended as written, without adding a dot: folder "Maps", value
                // "town" and extension ".map" give "Maps\town.map".
                path += extension;
                result = oxFileFunc::FileExist(path, 0);
            }
        }
        break;
    }
    default:
        break;
    }
    m_bInitialized = initialized;
    if (!declared)
    {
        OX_ERROR("CORE", "oxINI::CheckType () : Unreadable type declaration of %s in [%s] of %s", key ? key : "",
                 section ? section : "", m_strFileName.c_str());
        return false;
    }
    return result;
}
