#pragma once
// The beach gem's manager ("GemBeach"): a tourism gem with the ski placement
// rule, whose companies are gem companies with their accounts listed by the
// main manager; its visitor parameters are pesGemBeachParams.
#include "cmManagerInstance.h"
#include "pesGemSkiParams.h"
#include "pesGemTourismBase.h"

class pesGemBeachManager : public pesGemTourismBase, public cmManagerInstance<pesGemBeachManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesGemBeachManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr const char* s_szGemName = "GemBeach";

    pesGemBeachManager() : pesGemTourismBase(s_szInstanceName, s_szGemName) {}
    ~pesGemBeachManager() override = default;

protected:
    std::unique_ptr<pesGemVisitParams> NewParams() override { return std::make_unique<pesGemBeachParams>(); }
};
