#include "ascLocalizationAPI.h"

#include "cloLocalizationManager.h"
#include "oxMem.h"

ascScriptBaseAPI* ascLocalizationAPI::s_Create() { return OX_NEW(1) ascLocalizationAPI(); }

bool ascLocalizationAPI::Register()
{
    RegisterTable("Localization");
    RegisterFunction("Localization", "GetText", &ascLocalizationAPI::GetText);
    return ascScriptBaseAPI::Register();
}

const char16_t* ascLocalizationAPI::GetText(const char* key)
{
    const char* text = key ? key : "";
    if (const cloLocalizationManager* localization = cloLocalizationManager::s_FindInstance())
        if (const oxUniString* found = localization->GetText(text))
        {
            m_sText = *found;
            return m_sText.c_str();
        }
    // Each byte becomes one 16-bit character, without a code-page conversion.
    std::u16string wide;
    for (const char* at = text; *at; ++at)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*at)));
    m_sText = oxUniString(wide.c_str());
    return m_sText.c_str();
}
