#pragma once
// Owner of the localised text tables of the chosen language: the language is
// the setting "Localization/Language", else the user's locale, else English;
// every table of that language (English when it has none) is loaded from the
// localisation folder and answers lookups by key (keys without case, the
// current table first).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"

struct cbSettingTable;

class lcDataHandlerL;

class cloLocalizationManager : public cmBaseManager, public cmManagerInstance<cloLocalizationManager>
{
public:
    static constexpr const char* s_szInstanceName = "cloLocalizationManager";
    static constexpr const char* s_szInstanceModule = "APPLI";
    static constexpr const char* s_szInstanceTaken = "[cloLocalizationManager] Corruption!";
    static constexpr bool s_bInstanceReplaced = true;
    // The language read when none is named, and when the named one has no table.
    static constexpr const char* s_szFallbackLanguage = "en";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    // A second instance is reported ("[cloLocalizationManager] Corruption!") and replaces the first.
    cloLocalizationManager();
    ~cloLocalizationManager() override;

    // Base Init, then a new data handler and the tables of the language.
    bool Init() override;
    // Deletes the data handler, then the base Exit.
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    // Empties every loaded table, then the base Stop.
    bool Stop() override;

    // The text of the key, or null (no handler, or no table holds it).
    const oxUniString* GetText(const char* key) const;
    const oxUniString* GetTextW(const char16_t* key) const;
    bool GetTextCopy(const char* key, oxUniString& out) const;

    // The language the tables were chosen for (empty when none).
    const oxFixedString& GetLanguage() const { return m_sLanguage; }

    // The folder the tables are read from ("data/localization").
    static void s_SetTableFolder(const char* folder);
    // Language of the user's locale: the first set of LC_ALL, LC_MESSAGES, LANG,
    // cut before '_', '.' or '@' ("fr_FR.UTF-8" gives "fr"); "C" and "POSIX" name none.
    static oxString s_GetLocaleLanguage();
    // Only letters, digits, '-' and '_' make a language (it becomes a file extension).
    static bool s_IsValidLanguage(const oxString& language);

    static lcDataHandlerL* ms_pDataHandler;

private:
    oxFixedString m_sLanguage;
};
