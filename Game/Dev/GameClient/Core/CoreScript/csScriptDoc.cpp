/*
 * Keeps a list of script tables, each with its functions and their help texts, and renders the
 * whole as plain text to a file. Entries stay in registration order, and that is the order of the
 * output. Names are found by a linear search that ignores case, so a table must be added before
 * its functions. Dump gets its text from BuildText and changes nothing in the list.
 */
#include "csScriptDoc.h"

#include <cstdio>

#include "cbPools.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
const char* const kRule = "----------------------------------------------------";

// Names compare without case; a null name is the empty one.
bool SameName(const oxString& a, const char* b)
{
    if (!b || !*b)
        return a.IsEmpty();
    return a.EqualsNoCase(b);
}
} // namespace

csScriptDocTable::~csScriptDocTable()
{
    for (csScriptDocFunction* f : m_vFunctions)
        OX_DELETE(f);
}

s32 csScriptDocTable::FindFunction(const char* name) const
{
    for (size_t i = 0; i < m_vFunctions.size(); ++i)
        if (SameName(m_vFunctions[i]->GetName(), name))
            return s32(i);
    return -1;
}

// Appends without looking for a duplicate; csScriptDoc::AddFunction makes that check before it
// calls this.
void csScriptDocTable::AddFunction(const oxString& name, const oxString& text)
{
    m_vFunctions.push_back(OX_NEW(E_POOL_APPLI) csScriptDocFunction(name, text));
}

csScriptDoc::~csScriptDoc()
{
    for (csScriptDocTable* t : m_vTables)
        OX_DELETE(t);
}

s32 csScriptDoc::FindTable(const char* name) const
{
    for (size_t i = 0; i < m_vTables.size(); ++i)
        if (SameName(m_vTables[i]->GetName(), name))
            return s32(i);
    return -1;
}

// Registration faults are the game's own, but they never stop the registration:
// reported as errors so that the run goes on.
void csScriptDoc::AddTable(const char* name)
{
    // A null name matches the empty one, so adding null and then "" reports the second as a
    // duplicate.
    if (FindTable(name) != -1)
    {
        OX_ERROR("SCRIPT", "The table <%s> is already registered!", name ? name : "");
        return;
    }
    m_vTables.push_back(OX_NEW(E_POOL_APPLI) csScriptDocTable(oxString(name ? name : "")));
}

void csScriptDoc::RemoveTable(const char* name)
{
    const s32 i = FindTable(name);
    if (i < 0)
        return;
    // The pointer is taken before the erase, which moves later tables down by one and makes
    // indices from earlier FindTable calls stale.
    csScriptDocTable* t = m_vTables[size_t(i)];
    m_vTables.erase(m_vTables.begin() + i);
    OX_DELETE(t);
}

void csScriptDoc::AddFunction(const char* table, const char* function, const char* text)
{
    const s32 i = FindTable(table);
    if (i < 0)
    {
        OX_ERROR("SCRIPT", "The table <%s> doesn't exist!", table ? table : "");
        return;
    }
    csScriptDocTable* t = m_vTables[size_t(i)];
    // Uniqueness holds within one table only; on a duplicate the first text is kept.
    if (t->FindFunction(function) != -1)
    {
        OX_ERROR("SCRIPT", "The function <%s:%s> is already registered!", table ? table : "", function ? function : "");
        return;
    }
    t->AddFunction(oxString(function ? function : ""), oxString(text ? text : ""));
}

void csScriptDoc::BuildText(oxString& out) const
{
    // The previous content of out is replaced, so with no tables the result is empty.
    out.Clear();
    for (const csScriptDocTable* t : m_vTables)
    {
        out += "\n\n";
        out += kRule;
        out += "\n";
        out += t->GetName();
        out += "\n";
        out += kRule;
        out += "\n\n";
        for (const csScriptDocFunction* f : t->GetFunctions())
        {
            oxString qualified = t->GetName();
            qualified += ":";
            qualified += f->GetName();
            qualified += "()";
            // "%-60.60s %s\n" built piecewise: the text may be longer than a format buffer.
            char name[61];
            // Pads or cuts to 60 characters, plus the terminator. "Actor:Move()" has 12 and gets
            // 48 spaces; a name of 70 loses its last 10, the "()" included.
            std::snprintf(name, sizeof(name), "%-60.60s", qualified.c_str());
            out += name;
            out += " ";
            out += f->GetText();
            out += "\n";
        }
    }
}

bool csScriptDoc::Dump() const
{
    oxString text;
    BuildText(text);
    const char* const kFile = "ScriptDoc.txt";
    oxFile file;
    bool written = false;
    if (file.Open(oxString(kFile), oxString("wt"), 0))
    {
        written = file.Write(text.c_str(), 1, text.GetLength()) == text.GetLength();
        // Close stands on the left so that it runs even after a short write; a failure of either
        // gives false.
        written = file.Close() && written;
    }
    // No viewer is started: the path is logged for whoever asked.
    oxString where(kFile);
    oxFileFunc::GetFullPath(where);
    OX_INFO("SCRIPT", "Script documentation written to %s", where.c_str());
    return written;
}
