// Log configuration: reading the XML configuration, and naming, numbering and
// rotating the log files of one run.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "oxDate.h"
#include "oxFileUtils.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxString.h"
#include "oxXML.h"

namespace
{
enum
{
    // Counted in KB; LoadConfig multiplies by 1024, so 8 gives 8192 bytes, the same as
    // E_OX_LOG_DEFAULT_BUFFER.
    E_DEFAULT_BUFFER_KB = 8,
    E_MAX_BUFFER_KB = 65536, // a typo must not reserve gigabytes
};

// One "LogFile" element as read. It becomes an oxLogFile record only when some "Line" names its
// description.
struct FileDesc
{
    std::string file = "Log/Default_.log";
    s32 bufferSizeKb = E_DEFAULT_BUFFER_KB;
    bool writeImmediate = false;
    bool prefixedByDate = false;
    // -1 means old files are not deleted: ResolveFileRecord rotates only when the value is above
    // 0.
    s32 rotation = -1;
};

struct ModuleLine
{
    std::string module;
    s32 typeMask = 0;
    // Compared with upper-cased descriptions, so a "Line" without LogDesc goes to the "LogFile"
    // whose Desc is "default" in any case, if there is one.
    std::string logDesc = "DEFAULT";
};

// A later entry with the same key replaces the earlier one, keeping the first one's place.
template <class T>
struct OrderedTable
{
    std::vector<std::pair<std::string, T>> items;
    // Holds positions in items rather than pointers, so they stay valid when the vector grows.
    // Entries are not erased, which would shift them.
    std::unordered_map<std::string, size_t> index;

    void Put(const std::string& key, const T& value)
    {
        auto it = index.find(key);
        if (it != index.end())
            items[it->second].second = value;
        else
        {
            index.emplace(key, items.size());
            items.emplace_back(key, value);
        }
    }
    // The pointer goes into items and a later Put may invalidate it. LoadConfig looks entries up
    // only after parsing has ended.
    const T* Find(const std::string& key) const
    {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &items[it->second].second;
    }
};

// LoadConfig applies these values even when the file can't be read or parsed, so the initial ones
// here are what a failed load sets.
struct LogConfig
{
    s32 defaultGlobalMask = -1;
    bool displayMessageBox = true;
    std::string miniDumpDirectory;
    OrderedTable<FileDesc> files;
    OrderedTable<ModuleLine> lines;
};

std::string Upper(const char* s)
{
    std::string out = s ? s : "";
    // The cast to unsigned char matters for bytes above 127: toupper has undefined behaviour on
    // negative values other than EOF.
    for (char& c : out)
        c = (char)toupper((unsigned char)c);
    return out;
}

std::string TrimBlanks(const char* s)
{
    std::string t = s ? s : "";
    const char* blanks = " \t\r\n";
    const size_t b = t.find_first_not_of(blanks);
    // Must come before substr, which throws when its start is npos.
    if (b == std::string::npos)
        return std::string();
    return t.substr(b, t.find_last_not_of(blanks) - b + 1);
}

// Whole text as a decimal number (blanks around allowed).
bool ReadInteger(const char* text, long long& out)
{
    // On failure out is left as it was, and null text counts as empty, so a missing attribute
    // simply reads as "no number".
    const std::string t = TrimBlanks(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success; a value left by an earlier
    // call would make a good number fail.
    errno = 0;
    const long long v = strtoll(t.c_str(), &end, 10);
    // Anything left after the digits refuses the whole text, so "8KB" is not read as 8.
    if (errno != 0 || !end || *end)
        return false;
    out = v;
    return true;
}

const char* Attribute(const oxXMLElement& e, const char* name)
{
    const oxXMLAttribute* a = e.FindAttribute(name);
    return a ? a->GetValue() : nullptr;
}

// Only the word "true", in any case, turns a switch on; null, "1" or text with blanks around it
// reads as false.
bool IsTrue(const char* text) { return text && strcasecmp(text, "true") == 0; }

// The configuration elements sit at the top of the document; a file that wraps
// them in one root element is read the same way.
const oxXMLElement* ConfigContainer(const oxXML& doc)
{
    static const char* const s_Names[] = {"DefaultGlobalMask", "DisplayMessageBox", "MiniDumpDirectory", "LogFile",
                                          "Line"};
    for (const char* name : s_Names)
        if (doc.FindPathNoCase(name))
            return &doc;
    // With none of the known names at the top, a single child is taken as the wrapping root
    // element.
    if (doc.GetChildCount() == 1)
        return doc.GetChild(0);
    return &doc;
}

// Reads the siblings from the first child named `name` on, in document order.
template <class Fn>
bool ForEachFrom(const oxXMLElement& container, const char* name, Fn fn)
{
    const u32 count = container.GetChildCount();
    u32 first = count;
    for (u32 i = 0; i < count; ++i)
        if (strcasecmp(container.GetChild(i)->GetName(), name) == 0)
        {
            first = i;
            break;
        }
    if (first == count)
        return false;
    // The name is not checked again, so the "LogFile" pass also visits "Line" elements that
    // follow. The callbacks drop foreign elements by their missing Desc or ModuleName attribute.
    for (u32 i = first; i < count; ++i)
        fn(*container.GetChild(i));
    return true;
}

FileDesc ReadFileDesc(const oxXMLElement& e)
{
    FileDesc d;
    if (const char* file = Attribute(e, "File"))
        d.file = file;
    long long v = 0;
    // A missing, malformed, zero or negative size keeps the 8 KB default.
    if (ReadInteger(Attribute(e, "BufferSize"), v) && v > 0)
    {
        if (v > E_MAX_BUFFER_KB)
        {
            OX_WARNING("CORE", "oxLog::LoadConfig: BufferSize %lld KB of log file \"%s\" cut to %d KB", v,
                       d.file.c_str(), (int)E_MAX_BUFFER_KB);
            v = E_MAX_BUFFER_KB;
        }
        d.bufferSizeKb = (s32)v;
    }
    d.writeImmediate = IsTrue(Attribute(e, "WriteImmediate"));
    d.prefixedByDate = IsTrue(Attribute(e, "FilePrefixedByDate"));
    // Values beyond s32 are clamped before the cast, so 3000000000 becomes 2147483647 instead of
    // turning negative. Zero and below leave rotation off.
    if (ReadInteger(Attribute(e, "LogRotation"), v) && v >= 1)
        d.rotation = v > 0x7FFFFFFF ? 0x7FFFFFFF : (s32)v;
    return d;
}

bool ReadWholeFile(const char* path, std::string& text)
{
    std::string disk;
    if (!oxFileFunc::GetDiskPath(oxString(path), 0, disk))
        return false;
    std::error_code ec;
    // Opening a folder as a stream can succeed on some systems, so folders and devices are turned
    // away before the open.
    if (!std::filesystem::is_regular_file(disk, ec))
        return false;
    std::ifstream in(disk, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    // An empty file puts the failure flag on all, not on in, so it still ends as a successful read
    // of empty text.
    all << in.rdbuf();
    if (in.bad())
        return false;
    text = all.str();
    return true;
}

// Parses the file into config; the result is true when it held a "LogFile" and a "Line".
bool ParseConfig(const char* path, LogConfig& config)
{
    std::string text;
    if (!ReadWholeFile(path, text))
    {
        OX_ERROR("CORE", "oxLog::LoadConfig: can't read log configuration \"%s\", log defaults kept", path);
        return false;
    }
    // Also stops UTF-16 files, in which each ASCII character carries a zero byte.
    if (text.find('\0') != std::string::npos)
    {
        OX_ERROR("CORE", "oxLog::LoadConfig: log configuration \"%s\" is not a text file, log defaults kept", path);
        return false;
    }

    // The XML names are interned: parse with a table of our own when none exists yet.
    oxFixedStringTable* ownTable = oxFixedStringTable::GetSelf() ? nullptr : OX_NEW(0) oxFixedStringTable();
    bool result = false;
    {
        // The inner block destroys doc before ownTable is deleted below, since the document's
        // names are interned in that table.
        oxXML doc;
        doc.SetFileName(path);
        if (!doc.ParseText(text.c_str(), (u32)text.size(), nullptr, nullptr) || doc.GetErrorFlag())
        {
            OX_ERROR("CORE", "oxLog::LoadConfig: log configuration \"%s\" is not valid XML (%s), log defaults kept",
                     path, doc.GetLastError().c_str());
        }
        else
        {
            const oxXMLElement& root = *ConfigContainer(doc);
            if (const oxXMLElement* e = root.FindPathNoCase("DefaultGlobalMask"))
                config.defaultGlobalMask = oxLog::ParseMask(e->GetData());
            if (const oxXMLElement* e = root.FindPathNoCase("DisplayMessageBox"))
            {
                // Only a number changes the switch: 0 turns the dialog off, any other number turns
                // it on, and a word leaves it on.
                long long v = 0;
                if (ReadInteger(e->GetData(), v))
                    config.displayMessageBox = v != 0;
            }
            if (const oxXMLElement* e = root.FindPathNoCase("MiniDumpDirectory"))
                config.miniDumpDirectory = e->GetData();

            // hasFiles tells that a "LogFile" element was found, even if every entry was then
            // skipped or refused.
            const bool hasFiles = ForEachFrom(root, "LogFile", [&](const oxXMLElement& e) {
                // Desc and LogDesc are both upper-cased, so the lookup in LoadConfig matches them
                // without case.
                const std::string desc = Upper(Attribute(e, "Desc"));
                if (desc.empty())
                    return;
                FileDesc file = ReadFileDesc(e);
                // Log files stay in the per-user log folder: a climbing or absolute name
                // would append to (and rotate away) files anywhere the user may write.
                if (!oxIsConfinedPath(file.file))
                {
                    OX_ERROR("CORE",
                             "oxLog::LoadConfig: log file \"%s\" of \"%s\" is not a relative path below the log "
                             "folder, its lines keep the file they had",
                             file.file.c_str(), desc.c_str());
                    // Nothing is stored, so modules naming this description find no entry in
                    // LoadConfig and keep their file, unless another entry with the same
                    // description was accepted.
                    return;
                }
                config.files.Put(desc, file);
            });
            const bool hasLines = ForEachFrom(root, "Line", [&](const oxXMLElement& e) {
                ModuleLine line;
                line.module = Upper(Attribute(e, "ModuleName"));
                if (line.module.empty())
                    return;
                line.typeMask = oxLog::ParseMask(Attribute(e, "TypeMask"));
                const std::string desc = Upper(Attribute(e, "LogDesc"));
                if (!desc.empty())
                    line.logDesc = desc;
                // A second "Line" for the same module replaces both mask and description; masks
                // are not combined.
                config.lines.Put(line.module, line);
            });
            result = hasFiles && hasLines;
            if (!result)
                OX_WARNING("CORE", "oxLog::LoadConfig: log configuration \"%s\" has no %s element", path,
                           hasFiles ? "\"Line\"" : "\"LogFile\"");
        }
    }
    if (ownTable)
        OX_DELETE(ownTable);
    return result;
}

// ---- file names -----------------------------------------------------------------------

struct NameParts
{
    std::string directory; // '/' separators, no trailing '/'; empty when the name has none
    std::string title;
    std::string extension; // without the dot
};

// "Log/Default_.log" gives directory "Log", title "Default_" and extension "log". Backslashes
// count as separators too.
NameParts SplitFileName(const std::string& fileName)
{
    std::string name = fileName;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    NameParts parts;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
    {
        parts.directory = name.substr(0, slash);
        if (parts.directory.empty())
            parts.directory = "/"; // a file right under the system root
        name.erase(0, slash + 1);
    }
    // Searched only after the directory is cut off, so a dot in a folder name is not taken for the
    // extension. The last dot decides: "a.b.log" has the title "a.b".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
    {
        parts.extension = name.substr(dot + 1);
        name.erase(dot);
    }
    parts.title = name;
    return parts;
}

std::string JoinName(const std::string& directory, const std::string& name, const std::string& extension)
{
    std::string out;
    // The root already ends in a separator, so adding another would give "//name".
    if (!directory.empty())
        out = directory == "/" ? directory : directory + "/";
    out += name;
    if (!extension.empty())
        out += "." + extension;
    return out;
}

bool StartsWithNoCase(const std::string& s, size_t at, const std::string& part)
{
    // The length test comes first and keeps s.c_str() + at inside the string.
    return s.size() >= at + part.size() && strncasecmp(s.c_str() + at, part.c_str(), part.size()) == 0;
}

// "<title><digits>.<ext>" → the number.
bool ReadNumberedName(const std::string& name, const std::string& title, const std::string& extension, u32& number)
{
    const std::string tail = extension.empty() ? std::string() : "." + extension;
    // The length must exceed title plus tail, which leaves room for at least one digit and keeps
    // the unsigned subtractions below from wrapping. For "Default_012.log", 15 - 8 - 4 leaves the
    // 3 characters "012", read as 12.
    if (name.size() <= title.size() + tail.size() || !StartsWithNoCase(name, 0, title) ||
        !StartsWithNoCase(name, name.size() - tail.size(), tail))
        return false;
    const std::string digits = name.substr(title.size(), name.size() - title.size() - tail.size());
    // Nine digits reach at most 999999999, so the number and the +1 in NextFileNumber both fit in
    // u32.
    if (digits.empty() || digits.size() > 9)
        return false;
    for (char c : digits)
        if (!isdigit((unsigned char)c))
            return false;
    number = (u32)strtoul(digits.c_str(), nullptr, 10);
    return true;
}

// "yy-mm-dd_hhmmss_<title>.<ext>"
bool IsDatedName(const std::string& name, const std::string& title, const std::string& extension)
{
    // Each '0' stands for any digit and the other characters must match exactly. Ranges are not
    // checked, so a month of 99 passes. The shape has to agree with the format in
    // ResolveFileRecord, or rotation would overlook dated files.
    static const char s_Shape[] = "00-00-00_000000_";
    const size_t prefix = sizeof(s_Shape) - 1;
    const std::string tail = extension.empty() ? std::string() : "." + extension;
    if (name.size() != prefix + title.size() + tail.size())
        return false;
    for (size_t i = 0; i < prefix; ++i)
    {
        const bool digit = s_Shape[i] == '0';
        if (digit ? !isdigit((unsigned char)name[i]) : name[i] != s_Shape[i])
            return false;
    }
    return StartsWithNoCase(name, prefix, title) && StartsWithNoCase(name, prefix + title.size(), tail);
}

struct ListedFile
{
    std::string name;
    std::string path;
};

// Regular files of a log folder, in name order without case (as the system lists them).
std::vector<ListedFile> ListLogFolder(const std::string& directory)
{
    std::vector<ListedFile> out;
    // An empty directory means the log root itself, asked for as ".".
    const std::string folder = oxLog::ResolveFileName(directory.empty() ? std::string(".") : directory);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    // A folder that is missing or can't be opened sets ec and gives an empty list; an error while
    // walking ends the list early.
    for (; !ec && it != end; it.increment(ec))
    {
        // Kept apart from ec so that one unreadable entry is skipped without ending the walk.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc))
            continue;
        out.push_back({it->path().filename().string(), it->path().string()});
    }
    std::sort(out.begin(), out.end(), [](const ListedFile& a, const ListedFile& b) {
        const int c = strcasecmp(a.name.c_str(), b.name.c_str());
        // Names differing only in case are ordered by their bytes, which keeps the order the same
        // from run to run.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return out;
}

void NowLocal(void*, oxDate& out) { out.SetNowLocal(); }
} // namespace

// ---------------------------------------------------------------------------

void oxLog::SetDateSource(oxLogDateFn source, void* user)
{
    oxCriticalSectionScope guard(m_Lock);
    m_pDateSource = source;
    m_pDateSourceUser = user;
}

void oxLog::SetResolveNamesBeforeWrite(bool resolve)
{
    oxCriticalSectionScope guard(m_Lock);
    m_bResolveNamesBeforeWrite = resolve;
}

bool oxLog::LoadConfig(const char* path)
{
    const char* file = path && *path ? path : "Log.xml";
    LogConfig config;
    // Parsed outside the log's lock: the XML layer takes its own locks and may report.
    const bool result = ParseConfig(file, config);

    // Held to the end of the call, so other threads taking the lock don't see modules half
    // configured. RotateFiles and ResolveFileRecord take it again on the same thread, so it must
    // stay re-entrant.
    oxCriticalSectionScope guard(m_Lock);
    SetDefaultGlobalMask(config.defaultGlobalMask);
    SetDisplayMessageBox(config.displayMessageBox);
    SetMiniDumpDirectory(config.miniDumpDirectory.c_str());

    // Modules with the same description share one record, and thus one pending buffer and one
    // final name.
    std::unordered_map<std::string, oxLogFile*> made; // records of this call, by description
    for (const auto& item : config.lines.items)
    {
        const ModuleLine& line = item.second;
        const u32 index = GetModuleId(line.module.c_str());
        SetModuleMask(index, line.typeMask);
        SetModuleDesc(index, line.logDesc.c_str());
        const FileDesc* desc = config.files.Find(line.logDesc);
        // The mask and description set above still apply to this module.
        if (!desc)
            continue; // keeps the file it had
        // A reference to the map's slot, null on first use, so filling it here also serves the
        // later modules with that description.
        oxLogFile*& record = made[line.logDesc];
        if (!record)
        {
            record = NewFileRecord();
            record->m_sFileName = desc->file;
            record->m_bWriteImmediate = desc->writeImmediate;
            record->m_bFilePrefixedByDate = desc->prefixedByDate;
            record->m_iLogRotation = desc->rotation;
            record->m_bNameResolved = false;
            record->SetBufferCapacity((u32)desc->bufferSizeKb * 1024u);
        }
        SetModuleFile(index, record);
    }

    // Covers every module of the log, not just the configured ones. A folder that can't be made is
    // passed over without a report.
    for (const oxLogModule& module : m_Modules)
    {
        if (!module.m_pFile)
            continue;
        const NameParts parts = SplitFileName(module.m_pFile->m_sFileName);
        if (parts.directory.empty())
            continue;
        std::error_code ec;
        std::filesystem::create_directories(ResolveFileName(parts.directory), ec);
    }

    // Comes after all records are filled in, because the final names are built from the file name,
    // date switch and rotation set above.
    RotateFiles();
    // Records made from here on get their final name through PrepareFileForWrite, before their
    // first line.
    m_bResolveNamesBeforeWrite = true;
    return result;
}

void oxLog::RotateFiles()
{
    oxCriticalSectionScope guard(m_Lock);
    // For a record shared by several modules, the first module resolves it and the flag makes the
    // others pass it by.
    for (oxLogModule& module : m_Modules)
        if (module.m_pFile && !module.m_pFile->m_bNameResolved)
            ResolveFileRecord(*module.m_pFile);
}

void oxLog::ResolveFileRecord(oxLogFile& file)
{
    oxCriticalSectionScope guard(m_Lock);
    // The final name replaces the configured one, so a second pass would number it again:
    // "Default_001.log" would become "Default_001001.log".
    if (file.m_bNameResolved)
        return;
    const NameParts parts = SplitFileName(file.m_sFileName);
    // Done before the new name is chosen, so numbering continues from the files that remain. With
    // a rotation of 1 all matching files are removed, and once they are gone the number starts
    // again at 001.
    if (file.m_iLogRotation > 0)
        DeleteOldFiles(parts.directory.c_str(), parts.title.c_str(), parts.extension.c_str(), file.m_iLogRotation);

    char name[512];
    if (file.m_bFilePrefixedByDate)
    {
        oxDate now;
        (m_pDateSource ? m_pDateSource : NowLocal)(m_pDateSourceUser, now);
        snprintf(name, sizeof(name), "%02u-%02u-%02u_%02u%02u%02u_%s", now.GetYear() % 100, now.GetMonth(),
                 now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond(), parts.title.c_str());
    }
    else
    {
        const u32 number = NextFileNumber(parts.directory.c_str(), parts.title.c_str(), parts.extension.c_str());
        // Padded to three digits, 7 gives "007"; larger numbers simply grow, and ReadNumberedName
        // accepts up to nine digits.
        snprintf(name, sizeof(name), "%s%03u", parts.title.c_str(), number);
    }
    file.m_sFileName = JoinName(parts.directory, name, parts.extension);
    file.m_bNameResolved = true;
}

void oxLog::PrepareFileForWrite(oxLogFile& file)
{
    if (m_bResolveNamesBeforeWrite && !file.m_bNameResolved)
        ResolveFileRecord(file);
}

u32 oxLog::NextFileNumber(const char* directory, const char* title, const char* extension)
{
    const std::string t = title ? title : "";
    const std::string e = extension ? extension : "";
    u32 highest = 0;
    bool any = false;
    for (const ListedFile& f : ListLogFolder(directory ? directory : ""))
    {
        u32 n = 0;
        if (ReadNumberedName(f.name, t, e, n))
        {
            if (!any || n > highest)
                highest = n;
            any = true;
        }
    }
    // Gaps are not filled: with 001, 002 and 005 present the next number is 6, so a new file takes
    // a higher number than those still in the folder.
    return any ? highest + 1 : 1;
}

void oxLog::DeleteOldFiles(const char* directory, const char* title, const char* extension, s32 count)
{
    // Without this a count of 0 would select every matching file for deletion.
    if (count < 1)
        return;
    const std::string t = title ? title : "";
    const std::string e = extension ? extension : "";
    // Oldest first by modification time; files of the same second stay apart (ordered by name).
    std::map<std::pair<long long, std::string>, std::string> byDate;
    for (const ListedFile& f : ListLogFolder(directory ? directory : ""))
    {
        u32 n = 0;
        // Numbered and dated files of the same title count together, so changing the date switch
        // between runs doesn't leave the other kind behind.
        if (!ReadNumberedName(f.name, t, e, n) && !IsDatedName(f.name, t, e))
            continue;
        struct stat st;
        // A file that disappeared since the listing is left out of the count.
        if (stat(f.path.c_str(), &st) != 0)
            continue;
        byDate[{(long long)st.st_mtim.tv_sec, f.name}] = f.path;
    }
    // Also keeps the unsigned subtraction below from wrapping.
    if (byDate.size() < (size_t)count)
        return;
    // The extra one makes room for the file about to be created: with 5 files and a count of 3,
    // the 3 oldest go, 2 stay, and the new file makes 3.
    size_t toDelete = byDate.size() - (size_t)count + 1;
    for (auto it = byDate.begin(); it != byDate.end() && toDelete > 0; ++it, --toDelete)
    {
        std::error_code ec;
        // A file that can't be removed still uses up one of toDelete; no newer file is deleted in
        // its place.
        std::filesystem::remove(it->second, ec);
    }
}
