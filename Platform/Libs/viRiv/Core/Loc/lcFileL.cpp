#include "Loc/lcFileL.h"

#include <cstdlib>
#include <string_view>

#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxINI.h"
#include "oxLog.h"
#include "oxStringUtils.h"

namespace
{
bool IsBlank16(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

char16_t Upper16(char16_t c) { return (c >= u'a' && c <= u'z') ? (char16_t)(c - u'a' + u'A') : c; }

bool FileLEqualsNoCase16(const std::u16string& text, size_t start, size_t end, const char* word)
{
    size_t i = start;
    for (; *word; ++word, ++i)
        if (i >= end || Upper16(text[i]) != (char16_t)(unsigned char)*word)
            return false;
    return i == end;
}

bool StartsWithNoCase16(const std::u16string& text, size_t start, size_t end, const char* prefix)
{
    size_t i = start;
    for (; *prefix; ++prefix, ++i)
        if (i >= end || Upper16(text[i]) != (char16_t)(unsigned char)*prefix)
            return false;
    return true;
}

// The next word (separated by tabs, line feeds, carriage returns and blanks).
bool NextWord16(const std::u16string& text, size_t& pos, size_t& start, size_t& end)
{
    while (pos < text.size() && IsBlank16(text[pos]))
        ++pos;
    if (pos >= text.size())
        return false;
    start = pos;
    while (pos < text.size() && !IsBlank16(text[pos]))
        ++pos;
    end = pos;
    return true;
}

int LineOf(const std::u16string& text, size_t pos)
{
    int line = 1;
    for (size_t i = 0; i < pos && i < text.size() && line <= (int)lcFileL::E_LINE_COUNT_LIMIT; ++i)
        line += text[i] == u'\n';
    return line;
}

std::string Utf8(const std::u16string& text) { return oxStringUtil::WideToUtf8(text.c_str(), text.size()); }

oxString Narrow(const std::u16string& text)
{
    return oxString(oxStringUtil::U16ToAnsi(text.c_str(), text.size()).c_str());
}

bool ReadAll(const oxString& path, bool fromHardDisk, std::string& bytes)
{
    bytes.clear();
    if (path.IsEmpty())
        return false;
    u32 got = 0;
    if (fromHardDisk)
    {
        oxHDFile file;
        if (!file.Open(path, "rb", 0))
            return false;
        const u32 size = file.GetFileSize();
        bytes.resize(size);
        got = size ? file.Read(bytes.data(), 1, size) : 0;
        file.Close(false);
    }
    else
    {
        oxFile file;
        if (!file.Open(path, "rb", 0))
            return false;
        const u32 size = file.GetSize();
        bytes.resize(size);
        got = size ? file.Read(bytes.data(), 1, size) : 0;
        file.Close(false);
    }
    bytes.resize(got);
    return true;
}

oxString FullPath(const oxString& path)
{
    oxString full = path;
    oxFileFunc::GetFullPath(full);
    return full;
}
} // namespace

lcFileL::lcFileL(const oxString& name, const oxString& extension, const oxString& folder)
    : m_strExtension(extension)
    , m_strName(name)
    , m_strFolder(folder)
    , m_uVersion(0)
    , m_uModified(0)
{}

lcFileL::~lcFileL() {}

oxString lcFileL::GetPath() const
{
    oxString path = m_strFolder;
    path += "\\";
    path += m_strName;
    if (!m_strExtension.IsEmpty())
    {
        path += ".";
        path += m_strExtension;
    }
    return path;
}

void lcFileL::Clear()
{
    ClearFields();
    m_strName.Clear();
    m_strExtension.Clear();
    m_strFolder.Clear();
}

bool lcFileL::SetText(const char* id, const oxUniString& text) { return SetText(id, text.c_str(), text.GetLength()); }

bool lcFileL::SetText(const char* id, const char16_t* text, size_t length)
{
    if (!text)
        length = 0;
    if (std::u16string_view(text ? text : u"", length).find(u'\0') != std::u16string_view::npos)
    {
        OX_ERROR("CORE", "The text of field '%s' holds a U+0000 character: refused", id ? id : "");
        return false;
    }
    m_uModified = 1;
    lcFieldHandlerL::SetText(id ? id : "", oxUniString(std::u16string(text ? text : u"", length).c_str()));
    return true;
}

std::u16string lcFileL::DecodeUtf16(const std::string& bytes)
{
    size_t pos = 0;
    bool bigEndian = false;
    if (bytes.size() >= 2 && (u8)bytes[0] == 0xFF && (u8)bytes[1] == 0xFE)
        pos = 2;
    else if (bytes.size() >= 2 && (u8)bytes[0] == 0xFE && (u8)bytes[1] == 0xFF)
    {
        pos = 2;
        bigEndian = true;
    }
    std::u16string text;
    text.reserve((bytes.size() - pos) / 2);
    for (; pos + 1 < bytes.size(); pos += 2) // an odd last byte is no unit
    {
        const u8 a = (u8)bytes[pos];
        const u8 b = (u8)bytes[pos + 1];
        text += bigEndian ? (char16_t)(a << 8 | b) : (char16_t)(b << 8 | a);
    }
    return text;
}

oxUniString lcFileL::ConvertLineBreaksToBR(const oxUniString& text)
{
    std::u16string out;
    const char16_t* p = text.c_str();
    for (; *p; ++p)
    {
        if (*p == u'\r')
            out += u"<BR>";
        else
            out += *p;
    }
    return oxUniString(out.c_str());
}

bool lcFileL::Load(const oxString& path, bool fromHardDisk)
{
    m_uModified = 0;
    oxVector<oxString> loading;
    return LoadText(path, fromHardDisk, loading);
}

bool lcFileL::LoadText(const oxString& path, bool fromHardDisk, oxVector<oxString>& loading)
{
    std::string bytes;
    if (!ReadAll(path, fromHardDisk, bytes))
    {
        OX_ERROR("CORE", "Error loading file '%s'", path.c_str());
        return false;
    }
    const std::u16string text = DecodeUtf16(bytes);

    size_t pos = 0;
    size_t start = 0, end = 0;
    if (!NextWord16(text, pos, start, end))
    {
        OX_ERROR("CORE", "Invalid file '%s'. Unable to read first word", path.c_str());
        return false;
    }
    u32 version = 0;
    if (FileLEqualsNoCase16(text, start, end, "#FILE_VERSION"))
    {
        if (!NextWord16(text, pos, start, end))
        {
            OX_ERROR("CORE", "Unable to decode key #FILE_VERSION, file '%s'", path.c_str());
            return false;
        }
        version = (u32)strtoul(Narrow(text.substr(start, end - start)).c_str(), nullptr, 10);
    }
    else if (StartsWithNoCase16(text, start, end, "FILE_VERSION=\""))
        version = 2;
    else
    {
        OX_ERROR("CORE", "Invalid Header. #FILE_VERSION not found at the beginning of the file '%s'", path.c_str());
        return false;
    }
    for (int n = 0; n < 2 && pos < text.size() && IsLineEnd(text[pos]); ++n)
        ++pos;
    if (loading.empty())
        m_uVersion = version;

    if (version != 2 && version != 3)
    {
        OX_ERROR("CORE", "Invalid file '%s'. Unsupported file version %d", path.c_str(), (int)version);
        return false;
    }
    loading.push_back(FullPath(path));
    const bool ok = version == 3 ? ReadVersion3(text, pos, path, loading) : ReadVersion2(text, pos, path);
    loading.pop_back();
    return ok;
}

bool lcFileL::ReadVersion3(const std::u16string& text, size_t pos, const oxString& path, oxVector<oxString>& loading)
{
    const size_t n = text.size();
    bool active = false; // a field is taking words
    bool hasWords = false;
    oxString id;
    bool idHasZero = false;
    int idLine = 0;
    size_t textStart = 0;
    size_t lastEnd = 0;

    auto store = [&]() {
        if (!active)
            return;
        active = false;
        const std::u16string body = hasWords ? text.substr(textStart, lastEnd - textStart) : std::u16string();
        // A U+0000 would cut the identifier or the text: the field is left out, not cut.
        if (idHasZero || body.find(u'\0') != std::u16string::npos)
        {
            OX_ERROR("CORE", "Field '%s' holds a U+0000 character and is skipped, fic(%s) line(%d)", id.c_str(),
                     path.c_str(), idLine);
            return;
        }
        StoreField(id, oxUniString(body.c_str()), path);
    };
    auto skipRestOfLine = [&](size_t& p) {
        while (p < n && !IsLineEnd(text[p]))
            ++p;
    };

    size_t start = 0, end = 0;
    while (NextWord16(text, pos, start, end))
    {
        if (end - start >= 2 && text[start] == u'#' && text[start + 1] == u'=')
        {
            skipRestOfLine(pos);
            if (pos < n && text[pos] == u'\r')
                ++pos;
            if (pos < n && text[pos] == u'\n')
                ++pos;
            if (active && !hasWords)
                textStart = pos; // a comment right below the identifier is not text
            else
                store(); // a comment ends the text above it
            continue;
        }
        if (FileLEqualsNoCase16(text, start, end, "#FIELD_ID"))
        {
            const int line = LineOf(text, start);
            size_t idStart = 0, idEnd = 0;
            if (!NextWord16(text, pos, idStart, idEnd))
            {
                store();
                OX_ERROR("CORE", "Unable to decode key #FIELD_ID, fic(%s) line(%d)\nField name not found", path.c_str(),
                         line);
                return false;
            }
            if (active && !hasWords)
                OX_ERROR("CORE", "Two fields #FIELD_ID without text between, fic(%s),line(%d)", path.c_str(), line);
            store();
            id = Narrow(text.substr(idStart, idEnd - idStart));
            idHasZero = text.find(u'\0', idStart) < idEnd;
            idLine = line;
            skipRestOfLine(pos);
            for (int k = 0; k < 2 && pos < n && IsLineEnd(text[pos]); ++k)
                ++pos;
            active = true;
            hasWords = false;
            textStart = pos;
            lastEnd = pos;
            continue;
        }
        if (FileLEqualsNoCase16(text, start, end, "#INCLUDE"))
        {
            const int line = LineOf(text, start);
            store();
            size_t nameStart = 0, nameEnd = 0;
            if (!NextWord16(text, pos, nameStart, nameEnd))
            {
                OX_ERROR("CORE", "Unable to decode key #INCLUDE, fic(%s) line(%d)\nFile name not found", path.c_str(),
                         line);
                return false;
            }
            if (text.find(u'\0', nameStart) < nameEnd)
            {
                OX_ERROR("CORE", "Unable to decode key #INCLUDE, fic(%s) line(%d)\nFile name holds a U+0000 character",
                         path.c_str(), line);
                return false;
            }
            // folder\name.extension of the file being read
            oxString included = oxFileFunc::GetDirectory(path);
            included += "\\";
            included += Narrow(text.substr(nameStart, nameEnd - nameStart));
            const oxString extension = oxFileFunc::GetExtension(path);
            if (!extension.IsEmpty())
            {
                included += ".";
                included += extension;
            }
            const oxString full = FullPath(included);
            bool cycle = false;
            for (const oxString& open : loading)
                cycle = cycle || open.EqualsNoCase(full);
            if (!oxINI::IsInsideDataFolders(full))
                OX_ERROR("CORE", "Included file '%s' lies outside the data folders", full.c_str());
            else if (cycle)
                OX_ERROR("CORE", "Include cycle: '%s' is already being loaded", full.c_str());
            else if (loading.size() >= E_MAX_INCLUDE_DEPTH)
                OX_ERROR("CORE", "Includes nested deeper than %u files", (u32)E_MAX_INCLUDE_DEPTH);
            if (!oxINI::IsInsideDataFolders(full) || cycle || loading.size() >= E_MAX_INCLUDE_DEPTH ||
                !LoadText(included, false, loading))
            {
                OX_ERROR("CORE", "Unable to include file '%s', fic(%s) line(%d)", included.c_str(), path.c_str(), line);
                return false;
            }
            continue;
        }
        if (active)
        {
            hasWords = true;
            lastEnd = end;
        }
    }
    store();
    return true;
}

bool lcFileL::ReadVersion2(const std::u16string& text, size_t pos, const oxString& path)
{
    bool hasField = false, hasText = false, hasModified = false;
    bool skipping = false; // the current field held a U+0000 and is left out
    lcFieldL* current = nullptr;
    while (pos < text.size())
    {
        const size_t lineFeed = text.find(u'\n', pos);
        if (lineFeed == std::u16string::npos)
        {
            OX_ERROR("CORE", "There is no END OF LINE at the end of the file %s", path.c_str());
            return false;
        }
        const size_t lineStart = pos;
        const std::u16string line = text.substr(pos, lineFeed - pos);
        pos = lineFeed + 1;
        if (line.empty() || line == u"\r")
            continue; // a blank line carries nothing
        const int lineNumber = LineOf(text, lineStart);

        const size_t equal = line.find(u'=');
        const size_t last = line.size() - 1;
        const bool placed = equal != std::u16string::npos && line[last] == u'\r' && last >= 2 && equal + 1 < last &&
                            line[equal + 1] == u'"' && line[last - 1] == u'"' && last - 1 > equal + 1;
        if (!placed)
        {
            OX_ERROR("CORE", " The signs \" are in the wrong place : %s fic(%s),line(%d)",
                     Utf8(line.back() == u'\r' ? line.substr(0, last) : line).c_str(), path.c_str(), lineNumber);
            return false;
        }
        const std::u16string key = line.substr(0, equal);
        const std::u16string quoted = line.substr(equal + 2, last - 1 - (equal + 2));
        std::u16string value;
        for (size_t i = 0; i < quoted.size(); ++i)
        {
            if (quoted.compare(i, 4, u"<BR>") == 0)
            {
                value += u'\r';
                i += 3;
            }
            else
                value += quoted[i];
        }

        const oxString narrowKey = Narrow(key);
        const bool fieldLine = narrowKey.EqualsNoCase("FIELD_ID");
        if (skipping && !fieldLine)
            continue;
        skipping = false;
        if (value.find(u'\0') != std::u16string::npos && (fieldLine || (hasField && narrowKey.EqualsNoCase("TEXT"))))
        {
            const oxString shownId = fieldLine ? Narrow(value) : current ? current->GetId() : oxString();
            OX_ERROR("CORE", "Field '%s' holds a U+0000 character and is skipped, fic(%s) line(%d)", shownId.c_str(),
                     path.c_str(), lineNumber);
            if (!fieldLine && current)
                RemoveField(current->GetId().c_str());
            current = nullptr;
            hasField = false;
            skipping = true;
            continue;
        }
        if (narrowKey.EqualsNoCase("FILE_VERSION"))
            m_uVersion = (u32)strtoul(Narrow(value).c_str(), nullptr, 10);
        else if (fieldLine)
        {
            if (hasField && (!hasModified || !hasText))
            {
                if (!hasModified)
                    OX_ERROR("CORE",
                             "The field FIELD_ID %s is not preceded by a field LAST_MODIFIED, fic(%s), line(%d)",
                             Utf8(value).c_str(), path.c_str(), lineNumber);
                if (!hasText)
                    OX_ERROR("CORE", "The field FIELD_ID %s is not preceded by a field TEXT, fic(%s),line(%d)",
                             Utf8(value).c_str(), path.c_str(), lineNumber);
                return false;
            }
            current = StoreField(Narrow(value), oxUniString(), oxString());
            hasField = true;
            hasText = hasModified = false;
        }
        else if (narrowKey.EqualsNoCase("TEXT"))
        {
            if (!hasField)
                continue;
            if (hasText)
            {
                OX_ERROR("CORE", "Two fields TEXT without a field FIEL_ID between, fic(%s),line(%d)", path.c_str(),
                         lineNumber);
                return false;
            }
            current->SetText(oxUniString(value.c_str()));
            hasText = true;
        }
        else if (narrowKey.EqualsNoCase("LAST_MODIFIED"))
        {
            if (!hasField)
                continue;
            if (hasModified)
            {
                OX_ERROR("CORE", "Two fields LAST_MODIFIED without a field FIEL_ID between, fic(%s),line(%d)",
                         path.c_str(), lineNumber);
                return false;
            }
            hasModified = true;
        }
    }
    return true;
}

std::string lcFileL::BuildFileBytes() const
{
    std::u16string text = u"#FILE_VERSION 3\r\n\r\n";
    for (u32 i = 0; i < GetNbFields(); ++i)
    {
        const lcFieldL* field = GetField(i);
        std::string id = field->GetId().c_str();
        for (char& c : id)
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
        text += u"#FIELD_ID ";
        text += oxStringUtil::AnsiToU16(id.c_str(), id.size());
        text += u"\r\n";
        text.append(field->GetText().c_str(), field->GetText().GetLength());
        text += u"\r\n\r\n";
    }
    std::string bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes += (char)0xFF;
    bytes += (char)0xFE;
    for (char16_t c : text)
    {
        bytes += (char)(c & 0xFF);
        bytes += (char)(c >> 8);
    }
    return bytes;
}

std::string lcFileL::FindUnwritableField() const
{
    // What the loader reads as a word: a run without blanks. An identifier must be one such
    // word, and no word of a text may be one the loader takes for a keyword or a comment.
    for (u32 i = 0; i < GetNbFields(); ++i)
    {
        const lcFieldL* field = GetField(i);
        const oxString& id = field->GetId();
        if (id.IsEmpty())
            return "a field has an empty identifier";
        for (const char* c = id.c_str(); *c; ++c)
            if (IsBlank16((char16_t)(unsigned char)*c))
                return std::string("the identifier '") + id.c_str() + "' holds a blank";
        const std::u16string body(field->GetText().c_str(), field->GetText().GetLength());
        size_t pos = 0, start = 0, end = 0;
        while (NextWord16(body, pos, start, end))
            if (FileLEqualsNoCase16(body, start, end, "#FIELD_ID") ||
                FileLEqualsNoCase16(body, start, end, "#INCLUDE") ||
                (end - start >= 2 && body[start] == u'#' && body[start + 1] == u'='))
                return std::string("the text of '") + id.c_str() + "' holds the word '" +
                       Utf8(body.substr(start, end - start)) + "' that the file format reserves";
    }
    return std::string();
}

bool lcFileL::Save()
{
    if (!m_uModified)
        return true;
    const oxString path = GetPath();
    const std::string unwritable = FindUnwritableField();
    if (!unwritable.empty())
    {
        OX_ERROR("CORE", "Error saving file '%s': %s", path.c_str(), unwritable.c_str());
        return false;
    }
    // Writing goes through a temporary file renamed over the target, which a
    // read-only file would not stop: ask first, as opening it would have.
    const bool protectedFile = oxFileFunc::ExistsOnDisk(path, 0) && !oxFileFunc::IsWritable(path, 0);
    bool ok = false;
    if (!protectedFile)
    {
        const std::string bytes = BuildFileBytes();
        oxFile file;
        if (file.Open(path, "wb", 0))
        {
            ok = file.Write(bytes.data(), 1, (u32)bytes.size()) == bytes.size();
            ok = file.Close(!ok) && ok;
        }
    }
    if (!ok)
    {
        OX_ERROR("CORE", "Error saving file '%s' %s", path.c_str(), protectedFile ? "(File is write-protected)" : "");
        return false;
    }
    m_uModified = 0;
    return true;
}
