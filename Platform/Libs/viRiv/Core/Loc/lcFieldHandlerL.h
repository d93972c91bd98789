#pragma once
// Localised texts: one text (lcFieldL) per identifier, and the table of texts of
// one file (lcFieldHandlerL). Identifiers are matched without case; the table
// keeps its fields in the order they were first added.
#include <string>
#include <unordered_map>

#include "oxString.h"
#include "oxVector.h"

class lcDataHandlerL;

class lcFieldL
{
public:
    lcFieldL() = default;
    explicit lcFieldL(const oxString& id) : m_strId(id) {}
    virtual ~lcFieldL() = default;

    const oxString& GetId() const { return m_strId; }
    const oxUniString& GetText() const { return m_strText; }
    void SetText(const oxUniString& text) { m_strText = text; }
    // Path of the file the text was read from (empty for texts set by program).
    const oxString& GetSourceFile() const { return m_strSourceFile; }
    void SetSourceFile(const oxString& path) { m_strSourceFile = path; }

private:
    oxString m_strId;
    oxUniString m_strText;
    oxString m_strSourceFile;
};

class lcFieldHandlerL
{
public:
    enum : u32
    {
        E_MAX_FILTER_LENGTH = 24
    };

    lcFieldHandlerL();
    virtual ~lcFieldHandlerL();
    lcFieldHandlerL(const lcFieldHandlerL&) = delete;
    lcFieldHandlerL& operator=(const lcFieldHandlerL&) = delete;

    lcFieldL* Find(const char* id) const;
    lcFieldL* Find(const char16_t* id) const;
    lcFieldL* Find(const oxString& id) const { return Find(id.c_str()); }
    lcFieldL* Find(const oxUniString& id) const { return Find(id.c_str()); }
    // A new field with an empty text, replacing one of the same identifier.
    lcFieldL* AddField(const char* id);
    lcFieldL* AddField(const char16_t* id);
    void RemoveField(const char* id);
    // Sets the text of the field, adding it when missing.
    void SetText(const char* id, const oxUniString& text);
    // Stores a field read from a file (replaces one of the same identifier in place).
    lcFieldL* StoreField(const oxString& id, const oxUniString& text, const oxString& source);
    void ClearFields();

    u32 GetNbFields() const { return (u32)m_vpFields.size(); }
    // Fields in table order.
    lcFieldL* GetField(u32 index) const { return index < m_vpFields.size() ? m_vpFields[index] : nullptr; }

    // Process-wide: fields whose identifier ends with this suffix keep their references.
    static void SetFilter(const oxString& suffix);
    static const oxString& GetFilter();

    // Replaces "&identifier" words in every text by that identifier's text: with
    // searchAllFiles through handler (every loaded file), otherwise in this table.
    void ResolveReferences(bool searchAllFiles, lcDataHandlerL* handler);

    // Lower-case 8-bit key of an identifier.
    static std::string MakeKey(const char* id);
    static oxString ToNarrowId(const char16_t* id);

private:
    oxVector<lcFieldL*> m_vpFields;
    std::unordered_map<std::string, lcFieldL*> m_Index;
};
