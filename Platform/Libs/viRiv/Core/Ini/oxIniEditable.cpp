/*
 * Lets an INI file be changed in memory and written back with its comments and layout kept. Three
 * states run side by side: the parsed sections, the raw lines captured on loading, and a list of
 * pending edits. The setters change the sections at once and record an edit; Save replays the
 * edits on the raw lines and writes those. Rewrite instead builds the text from the sections,
 * which drops comments, and then takes that text as the new raw lines. Neither writes unless the
 * file already exists and is writable.
 */
#include "oxIniEditable.h"

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxINIText.h"
#include "oxLog.h"
#include "oxTextLines.h"

using namespace oxIniText;

namespace
{
// The value as it must stand in a line so that reading it back gives it again.
std::string FileValue(const char* value)
{
    const std::string_view v = value ? value : "";
    // Quotes are added only where the reader would alter the bare text: ';' starts a comment,
    // outer blanks are trimmed and a leading quote is stripped. So a;b is written as "a;b", while
    // x" stays bare because only a value that starts with a quote loses its last one.
    const bool quote = !v.empty() && (v.find(';') != std::string_view::npos || v.front() == '"' ||
                                      IsSpaceTab(v.front()) || IsSpaceTab(v.back()));
    return quote ? "\"" + std::string(v) + "\"" : std::string(v);
}

// "[NAME]" -> "NAME"
std::string_view HeaderName(const oxString& header)
{
    std::string_view h(header.c_str(), header.GetLength());
    if (!h.empty() && h.front() == '[')
        h.remove_prefix(1);
    if (!h.empty() && h.back() == ']')
        h.remove_suffix(1);
    return h;
}

std::string_view TrimLeft(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && IsSpaceTab(s[b]))
        ++b;
    return s.substr(b);
}

bool IsSectionLine(std::string_view line)
{
    const std::string_view t = TrimLeft(line);
    return !t.empty() && t.front() == '[';
}

// True when the line opens the section of that (upper-case) name.
bool IsHeaderOf(std::string_view line, std::string_view name)
{
    const std::string_view t = TrimLeft(line);
    if (t.empty() || t.front() != '[')
        return false;
    // Text after the closing bracket is ignored, so a header followed by a comment still matches.
    const size_t close = t.find(']', 1);
    return close != std::string_view::npos && EqualsNoCase(t.substr(1, close - 1), name);
}

// The key a "key = value" line defines; false for comments, headers and other lines.
bool LineKey(std::string_view line, std::string_view& key, size_t& equal)
{
    const std::string_view t = TrimLeft(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return false;
    // The offset counts from the start of line, not of the left-trimmed view, because
    // ApplyPendingEdits cuts the untrimmed line with it.
    equal = line.find('=');
    const size_t comment = FindComment(line);
    // An '=' inside a comment defines nothing: "abc ; x = 1" has its ';' at 4 and its '=' at 8, so
    // it is no key line.
    if (equal == std::string_view::npos || (comment != std::string_view::npos && comment < equal))
        return false;
    key = Trim(line.substr(0, equal));
    return true;
}

bool WriteLines(const oxString& fileName, const std::string& text)
{
    oxFile file;
    if (!file.Open(fileName, "wt", 0))
        return false;
    const u32 written = text.empty() ? 0 : file.Write(text.data(), 1, (u32)text.size());
    if (written != text.size())
    {
        file.Close(true);
        return false;
    }
    // The result of closing counts too: success means that the whole text was accepted and the
    // file closed properly.
    return file.Close(false);
}

void SplitLines(const std::string& text, oxVString& lines)
{
    lines.clear();
    for (const std::string_view line : oxSplitLines(text))
        lines.push_back(oxString(std::string(line).c_str()));
}
} // namespace

oxIniEditable::oxIniEditable() : m_bKeepSectionList(false) {}

oxIniEditable::~oxIniEditable() {}

// Raw lines and edits go together with the sections; an edit left over from one file would
// otherwise be replayed on the lines of the next.
void oxIniEditable::Reset()
{
    oxINI::Reset();
    m_vRawLines.clear();
    m_vEdits.clear();
}

// Runs before parsing and keeps comments and blank lines, which the sections do not hold, so that
// Save can put them back.
void oxIniEditable::OnFileText(const std::string& text) { SplitLines(text, m_vRawLines); }

bool oxIniEditable::Init(const oxString& fileName, bool keepSectionList, bool buildHeritage)
{
    // Remembered for AddSection, which must extend the section name list only when the caller
    // asked for one.
    m_bKeepSectionList = keepSectionList;
    oxINI::Init(fileName, keepSectionList, buildHeritage);
    // Having read the text is enough to edit the file, so the object counts as initialized even if
    // the base Init left it otherwise.
    if (WasFileRead())
        SetInitialized(true);
    return IsInitialized();
}

// A null value pointer just tests for the key. When the result is false, *value is left untouched.
bool oxIniEditable::Find(const char* section, const char* key, const char** value) const
{
    OX_ASSERT_TEXT(section && key, "CORE", "_pszSectionName && _pszKeyName",
                   "oxIniEditable::Find () : Invalid parameter in %s", GetFileName().c_str());
    if (!section || !key)
        return false;
    const oxINISection* found = oxINI::Find(section);
    if (!found)
        return false;
    const char* text = found->Find(key);
    if (!text)
        return false;
    if (value)
        *value = text;
    return true;
}

u32 oxIniEditable::GetPendingCount(EEditKind kind) const
{
    u32 n = 0;
    for (const EditRecord& r : m_vEdits)
        n += r.m_eKind == kind;
    return n;
}

// The value must come in the form it takes in a line, already through FileValue, since
// ApplyPendingEdits pastes it unchanged. For a removal it is never written.
void oxIniEditable::Record(EEditKind kind, const oxString& upperSection, const oxString& upperKey,
                           const oxString& value)
{
    EditRecord record;
    record.m_eKind = kind;
    record.m_strSection = "[";
    record.m_strSection += upperSection;
    record.m_strSection += "]";
    record.m_strKey = upperKey;
    record.m_strValue = value;
    m_vEdits.push_back(record);
}

// True means that a change was made and recorded; false covers both a refusal and a value that was
// already there.
bool oxIniEditable::SetString(const char* section, const char* key, const char* value)
{
    if (!section || !key)
    {
        Find(section, key, nullptr); // reports the bad parameter
        return false;
    }
    if (!value)
        value = "";
    // A break would split the value over two raw lines, and the second would be read as a line of
    // its own.
    if (strpbrk(value, "\r\n"))
    {
        OX_ERROR("CORE", "oxIniEditable::SetString () : a value cannot hold a line break ([%s] %s in %s)", section, key,
                 GetFileName().c_str());
        return false;
    }
    // GetString leaves what it found in the value buffer, which GetValue then reads. The
    // comparison ignores case, so setting "ON" over "on" changes nothing.
    if (GetString(section, key, nullptr) && GetValue().EqualsNoCase(value))
        return false;

    const oxString upperSection(ToUpper(section).c_str());
    const oxString upperKey(ToUpper(key).c_str());
    if (!oxINI::Find(upperSection.c_str()))
        AddSection(upperSection.c_str());
    oxINISection* found = oxINI::Find(upperSection.c_str());
    if (!found)
        return false; // a name the reader refuses (reported)
    if (found->Find(upperKey.c_str()))
    {
        found->SetValue(upperKey.c_str(), value);
        Record(E_EDIT_CHANGED, upperSection, upperKey, oxString(FileValue(value).c_str()));
    }
    else
        AddKey(upperSection.c_str(), upperKey.c_str(), value);
    return true;
}

bool oxIniEditable::SetBool(const char* section, const char* key, bool value)
{
    // The default is the opposite of the wanted value, so a missing key cannot pass for one
    // already set.
    if (GetBool(section, key, !value) == value)
        return false;
    return SetString(section, key, value ? "1" : "0");
}

bool oxIniEditable::SetS32(const char* section, const char* key, s32 value)
{
    if (GetS32(section, key, INT32_MAX) == value)
        return false;
    char text[32];
    snprintf(text, sizeof(text), "%d", (int)value);
    return SetString(section, key, text);
}

bool oxIniEditable::SetF32(const char* section, const char* key, f32 value)
{
    if (GetF32(section, key, FLT_MAX) == value)
        return false;
    char text[64];
    // %g keeps six significant digits and drops trailing zeros: 0.1f is stored as "0.1", 1234567
    // as "1.23457e+06".
    snprintf(text, sizeof(text), "%g", (double)value);
    return SetString(section, key, text);
}

void oxIniEditable::AddSection(const char* name)
{
    if (!name || oxINI::Find(name))
        return;
    const std::string upper = ToUpper(name);
    if (upper.size() >= 256)
        return; // Find reported it
    AddSectionInternal(upper.c_str());
    if (m_bKeepSectionList)
        GetSectionList().push_back(oxString(upper.c_str()));
    // The header goes into the raw lines right away, without an edit record, so that keys added
    // afterwards find a header to stand under when the edits are replayed.
    m_vRawLines.push_back(oxString(""));
    m_vRawLines.push_back(oxString(("[" + std::string(name) + "]").c_str()));
}

void oxIniEditable::AddKey(const char* section, const char* key, const char* value)
{
    if (!section || !key)
    {
        Find(section, key, nullptr);
        return;
    }
    const oxString upperSection(ToUpper(section).c_str());
    const oxString upperKey(ToUpper(key).c_str());
    if (!oxINI::Find(upperSection.c_str()))
        AddSection(upperSection.c_str());
    oxINISection* found = oxINI::Find(upperSection.c_str());
    if (!found)
        return;
    const oxString written(FileValue(value).c_str());
    if (found->Find(upperKey.c_str()))
    {
        // Already there: a second line for it would be read as a repeated key.
        found->SetValue(upperKey.c_str(), value ? value : "");
        Record(E_EDIT_CHANGED, upperSection, upperKey, written);
        return;
    }
    const std::string line = std::string(upperKey.c_str()) + " = " + written.c_str();
    // RegisterString strips the quotes that FileValue added: for a;b the line holds "a;b" in
    // quotes, the section stores a;b, and the edit record keeps the quoted form.
    found->RegisterString(line.c_str());
    Record(E_EDIT_ADDED, upperSection, upperKey, written);
}

// The key alone decides what is removed; value is not compared with the current one, it only goes
// into the edit record. An absent key leaves no record.
bool oxIniEditable::RemoveKey(const char* section, const char* key, const char* value)
{
    if (!section || !key)
    {
        Find(section, key, nullptr);
        return false;
    }
    const oxString upperSection(ToUpper(section).c_str());
    const oxString upperKey(ToUpper(key).c_str());
    oxString current;
    if (!oxINI::Find(upperSection.c_str(), upperKey.c_str(), current))
        return false;
    Record(E_EDIT_REMOVED, upperSection, upperKey, oxString(value ? value : ""));
    oxINI::Find(upperSection.c_str())->RemoveKey(upperKey.c_str());
    return true;
}

bool oxIniEditable::RemoveKey(const char* section, const char* key, bool value)
{
    return RemoveKey(section, key, value ? "1" : "0");
}

bool oxIniEditable::RemoveKey(const char* section, const char* key, s32 value)
{
    char text[32];
    snprintf(text, sizeof(text), "%d", (int)value);
    return RemoveKey(section, key, text);
}

bool oxIniEditable::RemoveKey(const char* section, const char* key, f32 value)
{
    // Large enough for %f at the extremes: -FLT_MAX takes a sign, 39 digits, a point and 6
    // decimals, 47 characters plus the terminator.
    char text[64];
    snprintf(text, sizeof(text), "%f", (double)value);
    return RemoveKey(section, key, text);
}

void oxIniEditable::ApplyPendingEdits()
{
    // In the order of the calls, so that a key added then changed, or removed then
    // added again, ends as the last call left it.
    for (const EditRecord& record : m_vEdits)
    {
        const std::string_view name = HeaderName(record.m_strSection);
        const std::string_view key(record.m_strKey.c_str(), record.m_strKey.GetLength());
        bool done = false;
        // The search goes on past a section that lacks the key, so a changed or removed key is
        // also found under a later header of the same name.
        for (size_t h = 0; h < m_vRawLines.size() && !done; ++h)
        {
            if (!IsHeaderOf(m_vRawLines[h].c_str(), name))
                continue;
            if (record.m_eKind == E_EDIT_ADDED)
            {
                const std::string line = std::string(key) + " = " + record.m_strValue.c_str();
                // New keys go directly below the first matching header, so of two keys added in
                // turn the later one stands on top.
                m_vRawLines.insert(m_vRawLines.begin() + (ptrdiff_t)h + 1, oxString(line.c_str()));
                done = true;
                break;
            }
            for (size_t i = h + 1; i < m_vRawLines.size() && !IsSectionLine(m_vRawLines[i].c_str()); ++i)
            {
                // A copy, because lineKey is a view into it and the raw line itself may be erased
                // or replaced below.
                const std::string line = m_vRawLines[i].c_str();
                std::string_view lineKey;
                size_t equal = 0;
                if (!LineKey(line, lineKey, equal) || !EqualsNoCase(lineKey, key))
                    continue;
                if (record.m_eKind == E_EDIT_REMOVED)
                    m_vRawLines.erase(m_vRawLines.begin() + (ptrdiff_t)i);
                else
                {
                    // Only the span of the old value is replaced, with any quotes around it. For
                    // "Speed = 10  ; fast" set to 25, '=' is at 6, start becomes 8, the comment is
                    // at 12 and end moves back to 10, giving "Speed = 25  ; fast".
                    size_t start = equal + 1;
                    while (start < line.size() && IsSpaceTab(line[start]))
                        ++start;
                    size_t end = FindComment(line, start);
                    if (end == std::string::npos)
                        end = line.size();
                    while (end > start && IsSpaceTab(line[end - 1]))
                        --end; // the blanks before a comment stay
                    const std::string changed = line.substr(0, start) + record.m_strValue.c_str() + line.substr(end);
                    m_vRawLines[i] = changed.c_str();
                }
                done = true;
                break;
            }
        }
    }
    // The raw lines now contain the edits; replaying an added key on the next Save would insert
    // its line twice.
    m_vEdits.clear();
}

bool oxIniEditable::Backup()
{
    const oxString& name = GetFileName();
    if (name.IsEmpty() || !oxFileFunc::FileExist(name, 0))
        return false;
    oxString backup;
    // The suffix is appended to the full name: game.ini is copied to game.ini.bak.
    backup.Format("%s.bak", name.c_str());
    return oxFileFunc::CopyFile(backup, name);
}

bool oxIniEditable::CanWrite() const
{
    const oxString& name = GetFileName();
    return !name.IsEmpty() && oxFileFunc::ExistsOnDisk(name, 0) && oxFileFunc::IsWritable(name, 0);
}

bool oxIniEditable::Save(bool makeBackup)
{
    ApplyPendingEdits();
    // Must come before the write, while the disk still holds the previous content; the edits have
    // so far touched only the lines in memory.
    if (makeBackup)
        Backup();
    // After this refusal the edits are no longer pending but live on in the raw lines, so a later
    // Save still writes them.
    if (!CanWrite())
        return false;
    std::string text;
    for (const oxString& line : m_vRawLines)
    {
        text += line.c_str();
        text += '\n';
    }
    return WriteLines(GetFileName(), text);
}

namespace
{
// Order counts as well: the same keys in another sequence make the sections differ. Key counts are
// compared first, so the inner loop can index both lists.
bool SameSections(const oxINI& a, const oxINI& b)
{
    const oxVector<oxINISection*>& x = a.GetSectionsInOrder();
    const oxVector<oxINISection*>& y = b.GetSectionsInOrder();
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (x[i]->GetName() != y[i]->GetName() || x[i]->GetNbKeys() != y[i]->GetNbKeys())
            return false;
        const oxINISection::KeyList& kx = x[i]->GetKeys();
        const oxINISection::KeyList& ky = y[i]->GetKeys();
        for (size_t k = 0; k < kx.size(); ++k)
            if (kx[k].first != ky[k].first || kx[k].second != ky[k].second)
                return false;
    }
    return true;
}
} // namespace

bool oxIniEditable::Rewrite(bool makeBackup, bool onlyWhenChanged)
{
    if (makeBackup)
        Backup();
    std::string text;
    for (const oxINISection* section : GetSectionsInOrder())
    {
        text += "[";
        text += section->GetName().c_str();
        text += "]\n";
        for (const oxINISection::KeyValue& kv : section->GetKeys())
        {
            text += kv.first.c_str();
            text += " = ";
            text += FileValue(kv.second.c_str());
            text += "\n";
        }
        text += "\n";
    }
    // Pending value changes need no check here, because the comparison itself shows them: a key
    // set from 1 to 2 differs from the disk, while one set back to 1 does not and spares the
    // write.
    if (onlyWhenChanged && GetPendingCount(E_EDIT_ADDED) == 0 && GetPendingCount(E_EDIT_REMOVED) == 0)
    {
        oxINI onDisk;
        // Loaded without inherited files, since only this file's own sections are compared.
        if (onDisk.Init(GetFileName(), false, false) && SameSections(*this, onDisk))
            return true;
    }
    if (!CanWrite() || !WriteLines(GetFileName(), text))
        return false;
    // The file now is what was written: later edits apply to these lines.
    SplitLines(text, m_vRawLines);
    // The text came from the sections, which already held these edits, so replaying them would
    // apply them a second time.
    m_vEdits.clear();
    return true;
}
