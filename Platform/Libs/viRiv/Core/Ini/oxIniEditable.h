#pragma once
// An INI file that can be changed and written back. Every line of the file is
// kept as read; changes are recorded and applied to those lines when saving, so
// comments, blank lines and layout survive. Rewrite regenerates the whole file
// from the sections in memory instead.
#include "oxINI.h"

class oxIniEditable : public oxINI
{
public:
    enum EEditKind : u32
    {
        E_EDIT_CHANGED = 0,
        E_EDIT_ADDED = 1,
        E_EDIT_REMOVED = 2,
    };

    struct EditRecord
    {
        EEditKind m_eKind;
        oxString m_strSection; // "[NAME]", upper case
        oxString m_strKey;     // upper case
        oxString m_strValue;   // as written in the file
    };

    oxIniEditable();
    ~oxIniEditable() override;

    // As oxINI::Init; initialized once the file was read, whatever its heritage gives.
    bool Init(const oxString& fileName, bool keepSectionList = false, bool buildHeritage = true) override;
    void Reset() override;

    bool Find(const char* section, const char* key, const char** value) const;
    using oxINI::Find;

    // False when the current value already equals the new one (ignoring case).
    bool SetString(const char* section, const char* key, const char* value);
    bool SetBool(const char* section, const char* key, bool value);
    bool SetS32(const char* section, const char* key, s32 value);
    bool SetF32(const char* section, const char* key, f32 value);
    void AddSection(const char* name);
    void AddKey(const char* section, const char* key, const char* value);
    // False when the key does not exist; the value is only recorded.
    bool RemoveKey(const char* section, const char* key, const char* value = "");
    bool RemoveKey(const char* section, const char* key, bool value);
    bool RemoveKey(const char* section, const char* key, s32 value);
    bool RemoveKey(const char* section, const char* key, f32 value);

    // Applies the pending edits to the lines and writes them over the file
    // (copied first to "<file>.bak" with makeBackup). False for a missing or
    // read-only file, which is left alone.
    bool Save(bool makeBackup);
    // Writes every section in memory as "[NAME]" and "KEY = value" lines.
    bool Rewrite(bool makeBackup, bool onlyWhenChanged);

    const oxVString& GetRawLines() const { return m_vRawLines; }
    u32 GetPendingCount(EEditKind kind) const;

protected:
    void OnFileText(const std::string& text) override;

private:
    void ApplyPendingEdits();
    bool Backup();
    bool CanWrite() const;
    void Record(EEditKind kind, const oxString& upperSection, const oxString& upperKey, const oxString& value);

    oxVString m_vRawLines;
    oxVector<EditRecord> m_vEdits; // in the order the calls were made
    bool m_bKeepSectionList;
};
