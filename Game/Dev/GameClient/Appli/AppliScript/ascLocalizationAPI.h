#pragma once
// The script table Localization: the localised text of a key, or the key itself when no
// table of the localisation manager holds it.
#include "ascScriptBaseAPI.h"
#include "oxString.h"

class ascLocalizationAPI : public ascScriptBaseAPI
{
public:
    ascLocalizationAPI() = default;
    ~ascLocalizationAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // Localization:GetText(key): the text, or the key widened byte by byte.
    const char16_t* GetText(const char* key);

private:
    oxUniString m_sText;
};
