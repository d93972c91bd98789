#pragma once
// A localisation text file: UTF-16 text (either byte order, little-endian without
// a mark) read into a table of fields.
//   Version 3:  "#FILE_VERSION 3", then "#FIELD_ID name" lines each followed by
//               its text; "#INCLUDE name" loads name.<same extension> from the
//               same folder; a word starting "#=" comments out the rest of its line.
//   Version 2:  KEY="value" lines (FIELD_ID, TEXT, LAST_MODIFIED), "<BR>" for a
//               line break.
// Files are always written as version 3, little-endian with the mark FF FE.
#include <string>

#include "Loc/lcFieldHandlerL.h"
#include "oxString.h"
#include "oxVector.h"

class lcFileL : public lcFieldHandlerL
{
public:
    enum : u32
    {
        E_MAX_INCLUDE_DEPTH = 16,
        E_LINE_COUNT_LIMIT = 10000, // line numbers in messages stop counting here
    };

    lcFileL(const oxString& name = oxString(), const oxString& extension = oxString(),
            const oxString& folder = oxString());
    ~lcFileL() override;

    bool Load(const oxString& path, bool fromHardDisk);
    bool LoadOwn(bool fromHardDisk) { return Load(GetPath(), fromHardDisk); }
    // Refuses (error, nothing written) a table the loader would not read back as it is.
    bool Save();
    // False (and nothing changed) for a text holding U+0000, which no file can carry.
    bool SetText(const char* id, const oxUniString& text);
    bool SetText(const char* id, const char16_t* text, size_t length);
    // folder + "\" + name + "." + extension
    oxString GetPath() const;
    void Clear();

    const oxString& GetName() const { return m_strName; }
    const oxString& GetExtension() const { return m_strExtension; }
    const oxString& GetFolder() const { return m_strFolder; }
    u32 GetVersion() const { return m_uVersion; }
    bool IsModified() const { return m_uModified != 0; }

    // The text written for this table (byte-order mark included), as Save writes it.
    std::string BuildFileBytes() const;

    // Every carriage return of text as "<BR>" (the version 2 form).
    static oxUniString ConvertLineBreaksToBR(const oxUniString& text);
    // UTF-16 units of a file: mark skipped, big-endian swapped.
    static std::u16string DecodeUtf16(const std::string& bytes);

private:
    bool LoadText(const oxString& path, bool fromHardDisk, oxVector<oxString>& loading);
    bool ReadVersion3(const std::u16string& text, size_t pos, const oxString& path, oxVector<oxString>& loading);
    bool ReadVersion2(const std::u16string& text, size_t pos, const oxString& path);
    // Why the table cannot be written so that it reads back (empty when it can).
    std::string FindUnwritableField() const;

    oxString m_strExtension;
    oxString m_strName;
    oxString m_strFolder;
    u32 m_uVersion;
    u32 m_uModified;
};
