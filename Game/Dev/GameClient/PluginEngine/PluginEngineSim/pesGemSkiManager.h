#pragma once
// The ski gem's manager ("GemSki"): a tourism gem whose companies are gem
// companies with their accounts listed by the main manager.
#include "cmManagerInstance.h"
#include "sgmGemManager.h"

class pesGemSkiManager : public sgmGemManager, public cmManagerInstance<pesGemSkiManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesGemSkiManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr const char* s_szGemName = "GemSki";

    pesGemSkiManager();
    ~pesGemSkiManager() override;

    // Tourism gems and any gem.
    bool IsGemType(s32 gemType) override;
    sgmCompany* NewCompany() override;
    void DeleteCompany(sgmCompany* company) override;
};
