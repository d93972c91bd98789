/*
 * Picks a language, loads its text tables into one shared data handler and looks texts up there by
 * key. Init settles the language from the setting, then the locale, then the fallback, and checks
 * the name before it loads from the folder. Stop empties the tables but keeps the handler, and
 * Exit frees it. The handler is static, so instances share the same tables, and lookups answer
 * null while there is no handler. A folder other than the default must be set before Init, which
 * is where it is read.
 */
#include "cloLocalizationManager.h"

#include <cstdlib>
#include <string>

#include "Loc/lcDataHandlerL.h"
#include "Loc/lcFileL.h"
#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// The settings cloLocalizationManager reads.
constexpr cbSettingDecl kLocalizationSettings[] = {
    cbSettingDecl::String("Localization/Language", ""),
};
} // namespace

cbSettingTable cloLocalizationManager::s_GetSettings() { return cbMakeSettingTable(kLocalizationSettings); }

lcDataHandlerL* cloLocalizationManager::ms_pDataHandler = nullptr;

namespace
{
// A function-local static is built on the first call, so the folder can be set even while other
// globals are still being initialised.
std::string& TableFolder()
{
    static std::string s_sFolder = "data/localization";
    return s_sFolder;
}
} // namespace

cloLocalizationManager::cloLocalizationManager() = default;

// The instance base reports an instance that dies while another one is the instance;
// a newer instance that replaced this one stays reachable.
cloLocalizationManager::~cloLocalizationManager() = default;

// A null folder is stored as an empty string, since assigning a null pointer to std::string is
// undefined. The change takes effect at the next Init.
void cloLocalizationManager::s_SetTableFolder(const char* folder) { TableFolder() = folder ? folder : ""; }

oxString cloLocalizationManager::s_GetLocaleLanguage()
{
    const char* value = nullptr;
    // An empty variable counts as unset: the loop moves on to the next name.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* v = std::getenv(name);
        if (v && *v)
        {
            value = v;
            break;
        }
    }
    if (!value)
        return oxString();
    std::string language(value);
    // The cut comes before the comparison below, so that "C.UTF-8" becomes "C" and is recognised
    // as naming no language.
    const size_t cut = language.find_first_of("_.@");
    if (cut != std::string::npos)
        language.resize(cut);
    if (language == "C" || language == "POSIX")
        return oxString();
    return oxString(language.c_str());
}

bool cloLocalizationManager::s_IsValidLanguage(const oxString& language)
{
    if (language.IsEmpty())
        return false;
    for (const char* p = language.c_str(); *p; ++p)
    {
        const char c = *p;
        // The explicit ranges do not depend on the C locale, and they refuse path and pattern
        // characters such as '.', '/' and '*'.
        const bool good =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!good)
            return false;
    }
    return true;
}

bool cloLocalizationManager::Init()
{
    const bool result = cmBaseManager::Init();
    if (!result)
        return result;

    OX_ASSERT_TEXT((NULL == ms_pDataHandler), "APPLI", "( NULL == ms_pDataHandler )",
                   "[cloLocalizationManager] Corruption!");
    // The earlier handler is replaced; it is freed rather than lost.
    if (ms_pDataHandler)
        OX_DELETE(ms_pDataHandler);
    ms_pDataHandler = OX_NEW(0) lcDataHandlerL();

    oxString language;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    // The locale is asked in three cases: no settings object, a failed read, or a setting that is
    // empty.
    if (!settings || !settings->Read(cbDeclared(kLocalizationSettings, "Localization/Language"), language) ||
        language.IsEmpty())
        language = s_GetLocaleLanguage();

    // A locale that names no language (C, POSIX or none set) reads the shipped English
    // tables, as every Windows locale names a language.
    if (language.IsEmpty())
        language = s_szFallbackLanguage;

    // Cleared first, so that a repeated Init that stops at an invalid name does not keep the
    // earlier language.
    m_sLanguage = oxFixedString();
    if (!s_IsValidLanguage(language))
    {
        OX_ERROR("APPLI", "Invalid language <%s>: only letters, digits, '-' and '_' are accepted", language.c_str());
        // Still a success: the manager is initialised with a handler that holds no tables, so
        // lookups answer null.
        return result;
    }
    m_sLanguage = oxFixedString(language.c_str());
    const oxString folder(TableFolder().c_str());
    ms_pDataHandler->LoadFolder(folder, language);
    // A language without a table of its own reads the English ones: the player reads
    // sentences, not the keys of the texts.
    if (ms_pDataHandler->GetNbFiles() == 0 && !language.EqualsNoCase(s_szFallbackLanguage))
    {
        OX_WARNING("APPLI", "No text table of the language <%s> in <%s>: the <%s> tables are read instead",
                   language.c_str(), folder.c_str(), s_szFallbackLanguage);
        ms_pDataHandler->LoadFolder(folder, oxString(s_szFallbackLanguage));
        // With "nl" asked for and only English tables present, the language becomes "en"; when
        // English has none either, it stays "nl".
        if (ms_pDataHandler->GetNbFiles() != 0)
            m_sLanguage = oxFixedString(s_szFallbackLanguage);
    }
    return result;
}

bool cloLocalizationManager::Exit()
{
    if (ms_pDataHandler)
    {
        OX_DELETE(ms_pDataHandler);
        // Null makes later lookups answer null and keeps the next Init from reporting a leftover
        // handler.
        ms_pDataHandler = nullptr;
    }
    return cmBaseManager::Exit();
}

bool cloLocalizationManager::Ignite(const cmIgniteContext& context) { return cmBaseManager::Ignite(context); }

bool cloLocalizationManager::Stop()
{
    // Ignite does not reload the texts emptied here; Init does.
    if (ms_pDataHandler)
        for (u32 i = 0; i < ms_pDataHandler->GetNbFiles(); ++i)
            ms_pDataHandler->GetFile(i)->Clear();
    return cmBaseManager::Stop();
}

const oxUniString* cloLocalizationManager::GetText(const char* key) const
{
    if (!ms_pDataHandler || !key)
        return nullptr;
    // The result points at the field's own string, not at a copy; GetTextCopy suits callers that
    // keep the text beyond Stop or Exit.
    lcFieldL* field = ms_pDataHandler->FindField(key, true);
    return field ? &field->GetText() : nullptr;
}

const oxUniString* cloLocalizationManager::GetTextW(const char16_t* key) const
{
    if (!ms_pDataHandler || !key)
        return nullptr;
    lcFieldL* field = ms_pDataHandler->FindField(key, true);
    return field ? &field->GetText() : nullptr;
}

bool cloLocalizationManager::GetTextCopy(const char* key, oxUniString& out) const
{
    const oxUniString* text = GetText(key);
    // A missing key leaves the caller's string as it was.
    if (!text)
        return false;
    out = *text;
    return true;
}
