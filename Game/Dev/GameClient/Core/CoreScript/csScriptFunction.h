#pragma once
// A function of a Lua script table, or a native function in its place, so that
// data files can name the code that runs at a given moment.
#include <functional>

#include "oxString.h"
#include "oxTypes.h"

// One value given to a Lua call: a text, pushed as one Lua string whatever it holds,
// or a number.
struct csScriptValue
{
    static csScriptValue Text(const char* text)
    {
        csScriptValue value;
        value.m_bText = true;
        value.m_sText = text ? text : "";
        return value;
    }
    static csScriptValue Number(f64 number)
    {
        csScriptValue value;
        value.m_dNumber = number;
        return value;
    }

    bool m_bText = false;
    oxString m_sText;
    f64 m_dNumber = 0.0;
};

class csScriptFunction
{
public:
    typedef std::function<void()> Callback;

    csScriptFunction() = default;
    explicit csScriptFunction(const char* name);
    virtual ~csScriptFunction();

    // The native function when one is set; else, with a script table, the table's
    // function of that name is called with the table as its argument. The names
    // are taken at the first Lua call and kept. Lua failures are logged ("SCRIPT").
    void Call();
    // The same with values pushed after the table: F(T, values...). The native function
    // receives none of them.
    void Call(const csScriptValue* values, u32 count);

    const oxString& GetFunctionName() const { return m_sFunctionName; }
    void SetFunctionName(const char* name) { m_sFunctionName = name ? name : ""; }
    const oxString& GetScriptTable() const { return m_sScriptTable; }
    void SetScriptTable(const char* table) { m_sScriptTable = table ? table : ""; }
    // An empty callback removes the native function.
    void SetCallback(const Callback& callback) { m_fnNative = callback; }
    bool HasCallback() const { return static_cast<bool>(m_fnNative); }
    // "Table:Function()" once a Lua call has happened; empty before.
    const oxString& GetCallText() const { return m_sCallText; }

protected:
    oxString m_sFunctionName;
    oxString m_sScriptTable;
    oxString m_sCallText;

private:
    bool CallLua(const csScriptValue* values, u32 count);

    Callback m_fnNative;
    // Names frozen at the first Lua call.
    oxString m_sCallTable;
    oxString m_sCallFunction;
};
