#pragma once
// The script table City: a script hands the player manager the Lua code saved with
// the city and run when the city is loaded.
#include "ascScriptBaseAPI.h"

class ascCityAPI : public ascScriptBaseAPI
{
public:
    ascCityAPI() = default;
    ~ascCityAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // City:SetSavedLuaCodeTable(t): the saved code becomes t[1] .. t[N], N counting
    // every entry of t (named ones too); a number is kept as its text, any other
    // value (or a missing index) as an empty string.
    void SetSavedLuaCodeTable(LuaPlus::LuaObject table);
};
