#pragma once
// The reference of every script table and function registered in the Lua state,
// written as a plain-text file on request (the Lua global help).
#include <vector>

#include "oxString.h"
#include "oxTypes.h"

class csScriptDocFunction
{
public:
    csScriptDocFunction(const oxString& name, const oxString& text) : m_sName(name), m_sText(text) {}
    const oxString& GetName() const { return m_sName; }
    const oxString& GetText() const { return m_sText; }

private:
    oxString m_sName;
    oxString m_sText;
};

class csScriptDocTable
{
public:
    explicit csScriptDocTable(const oxString& name) : m_sName(name) {}
    virtual ~csScriptDocTable();
    csScriptDocTable(const csScriptDocTable&) = delete;
    csScriptDocTable& operator=(const csScriptDocTable&) = delete;

    const oxString& GetName() const { return m_sName; }
    // Index of the first function of that name (without case), or -1.
    s32 FindFunction(const char* name) const;
    void AddFunction(const oxString& name, const oxString& text);
    const std::vector<csScriptDocFunction*>& GetFunctions() const { return m_vFunctions; }

private:
    oxString m_sName;
    std::vector<csScriptDocFunction*> m_vFunctions; // owned
};

class csScriptDoc
{
public:
    csScriptDoc() = default;
    virtual ~csScriptDoc();
    csScriptDoc(const csScriptDoc&) = delete;
    csScriptDoc& operator=(const csScriptDoc&) = delete;

    // Index of the first table of that name (without case), or -1.
    s32 FindTable(const char* name) const;
    void AddTable(const char* name);
    void RemoveTable(const char* name);
    void AddFunction(const char* table, const char* function, const char* text);
    const std::vector<csScriptDocTable*>& GetTables() const { return m_vTables; }

    // The text Dump writes.
    void BuildText(oxString& out) const;
    // Writes "ScriptDoc.txt" in the install folder and logs where it went; false
    // when the file could not be written.
    bool Dump() const;

private:
    std::vector<csScriptDocTable*> m_vTables; // owned
};
