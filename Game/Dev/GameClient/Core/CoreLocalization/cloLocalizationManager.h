#pragma once
// Owner of the localised text tables. The tables, the language choice and the
// lookups come with the localisation issue; here the singleton and life cycle.
#include "cmBaseManager.h"

class cloLocalizationManager : public cmBaseManager
{
public:
    // A second instance is reported ("[cloLocalizationManager] Corruption!") and replaces the first.
    cloLocalizationManager();
    ~cloLocalizationManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Reports "NULL pointer!" (condition "ms_pInstance") when missing.
    static cloLocalizationManager* s_GetInstance();
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

private:
    oxFixedString m_sLanguage; // empty until the tables exist

    static cloLocalizationManager* ms_pInstance;
};
