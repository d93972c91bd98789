#pragma once
// Owner of the localised text tables. The tables, the language choice and the
// lookups come with the localisation issue; here the singleton and life cycle.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class cloLocalizationManager : public cmBaseManager, public cmManagerInstance<cloLocalizationManager>
{
public:
    static constexpr const char* s_szInstanceName = "cloLocalizationManager";
    static constexpr const char* s_szInstanceModule = "APPLI";
    static constexpr const char* s_szInstanceTaken = "[cloLocalizationManager] Corruption!";
    static constexpr bool s_bInstanceReplaced = true;

    // A second instance is reported ("[cloLocalizationManager] Corruption!") and replaces the first.
    cloLocalizationManager();
    ~cloLocalizationManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

private:
    oxFixedString m_sLanguage; // empty until the tables exist
};
