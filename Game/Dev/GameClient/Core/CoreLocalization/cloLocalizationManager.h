#pragma once
// Owner of the localised text tables: the single instance and its life cycle;
// it holds no tables and chooses no language.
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
