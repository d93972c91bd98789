#pragma once
// The script table Manager: a script reads or writes one property of a named
// manager by its path, as a number, a text or three numbers, and asks a named
// manager to fill a Lua table with its state. Every failure is silent: 0, the
// empty text, nothing appended or false.
#include "ascScriptBaseAPI.h"
#include "oxString.h"

class cmBaseManager;
class mpBaseVariable;

class ascManagerAPI : public ascScriptBaseAPI
{
public:
    ascManagerAPI() = default;
    ~ascManagerAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // The object registered under the name: among the managers, then the domain
    // managers, then the component managers; null when none has it.
    static cmBaseManager* s_FindManager(const char* name);
    // The variable at the path of the named manager: its own GetProperty first,
    // then its own property set; null when either is missing.
    static mpBaseVariable* s_FindVariable(const char* name, const char* path);

    bool Register() override;

    // Manager:GetValue(name, path): the text of the value read as a number; 0 when
    // the text does not begin with one.
    double GetValue(const char* name, const char* path);
    // Manager:SetValue(name, path, n): n written as "%.20g"; a refused write changes nothing.
    void SetValue(const char* name, const char* path, double value);
    // Manager:GetString(name, path): the value as text, "" when missing.
    const char* GetString(const char* name, const char* path);
    void SetString(const char* name, const char* path, const char* text);
    bool IsNullPointer(void* handle);
    void* NullPointer();
    // Manager:GetValue3D(name, path, t): appends x, y, z to t when the text holds three numbers.
    void GetValue3D(const char* name, const char* path, LuaPlus::LuaObject table);
    // Manager:GetLuaInfo(name, t): the named manager's ExportToLua on t; false without one.
    bool GetLuaInfo(const char* name, LuaPlus::LuaObject table);

private:
    oxString m_sResult; // the text GetString answers and SetString carries
};
