#pragma once
// Base of the objects that serve the game's script tables. The application
// script manager creates them, then drives Init, Register (at ignition),
// Unregister (at stop) and Exit before deleting them.
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "csScriptDispatch.h"
#include "csScriptTarget.h"

class ascScriptBaseAPI : public csScriptTarget
{
public:
    ascScriptBaseAPI() = default;
    ~ascScriptBaseAPI() override = default;

    virtual bool Init() { return true; }
    virtual bool Exit() { return true; }
    // Derived classes register their tables, then call this and return its result.
    virtual bool Register() { return true; }
    // Takes every table this object registered out of the Lua state and the
    // documentation, so that the next ignition registers them afresh.
    virtual bool Unregister();
    // The tables RegisterTable made, in order.
    const std::vector<std::string>& GetTableNames() const { return m_vTables; }

protected:
    // Raises the Lua error "not built": the body of a registered function that the
    // game does not serve yet. The dispatcher turns it into a Lua error.
    [[noreturn]] static void RaiseNotBuilt();
    // The table Name (and MetaName) served by this object.
    void RegisterTable(const char* name);
    // Function of a registered table, called as Name:Function(arguments).
    template <class Ptr>
    void RegisterFunction(const char* table, const char* name, Ptr member, const char* doc = "")
    {
        LuaPlus::LuaObject meta = GetMetaTable(table);
        if (!meta.IsTable())
            return;
        try
        {
            csScriptDispatch::RegisterMethod(meta, name, member);
        }
        catch (const LuaPlus::LuaException& e)
        {
            ReportException(e);
        }
        Document(table, name, doc);
    }
    // The plain global of that name (reused, or made empty) for bound functions,
    // called as Name.Function(arguments).
    LuaPlus::LuaObject GetBoundTable(const char* name);
    template <class Ptr>
    void RegisterBoundFunction(LuaPlus::LuaObject& table, const char* name, Ptr member)
    {
        if (!table.IsTable())
            return;
        try
        {
            csScriptDispatch::RegisterBound(table, name, this, member);
        }
        catch (const LuaPlus::LuaException& e)
        {
            ReportException(e);
        }
    }

private:
    LuaPlus::LuaObject GetMetaTable(const char* table);
    void Document(const char* table, const char* name, const char* doc);
    void ReportException(const LuaPlus::LuaException& e);

    std::vector<std::string> m_vTables;
};
