#pragma once
// The ski gem's manager ("GemSki"): a tourism gem with the ski placement
// rule, whose companies are gem companies with their accounts listed by the
// main manager; its visitor parameters are pesGemSkiParams.
#include "cmManagerInstance.h"
#include "pesGemSkiParams.h"
#include "pesGemTourismBase.h"

class pesGemSkiManager : public pesGemTourismBase, public cmManagerInstance<pesGemSkiManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesGemSkiManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr const char* s_szGemName = "GemSki";

    pesGemSkiManager() : pesGemTourismBase(s_szInstanceName, s_szGemName) {}
    ~pesGemSkiManager() override = default;

    // A new ski path context (pesSkiPathSearch.cpp).
    std::shared_ptr<stPathAttachment> MakePathAttachment() override;

protected:
    std::unique_ptr<pesGemVisitParams> NewParams() override { return std::make_unique<pesGemSkiParams>(); }
};
