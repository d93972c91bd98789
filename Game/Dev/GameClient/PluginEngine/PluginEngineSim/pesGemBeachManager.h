#pragma once
// The beach gem's manager ("GemBeach"): a tourism gem whose companies are gem
// companies with their accounts listed by the main manager.
#include "cmManagerInstance.h"
#include "sgmGemManager.h"

class pesGemBeachManager : public sgmGemManager, public cmManagerInstance<pesGemBeachManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesGemBeachManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr const char* s_szGemName = "GemBeach";

    pesGemBeachManager();
    ~pesGemBeachManager() override;

    // Tourism gems and any gem.
    bool IsGemType(s32 gemType) override;
    sgmCompany* NewCompany() override;
    void DeleteCompany(sgmCompany* company) override;
};
