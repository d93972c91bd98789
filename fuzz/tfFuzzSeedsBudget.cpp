// Seeds of fuzz_budget: the budget chunks the tests keep as golden files,
// behind the byte that picks their reader.
#include <string>

#include "tfFuzzSupport.h"

void tfFuzzBudgetSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const struct
    {
        char reader;
        const char* file;
    } files[] = {
        {0, "budget_category_v0.bin"},
        {0, "budget_category_value_v1.bin"},
        {0, "budget_category_value_v0.bin"},
        {1, "budget_account_v3.bin"},
        {1, "budget_account_v2.bin"},
        {1, "budget_account_v1.bin"},
        {2, "city_account_v4.bin"},
        {2, "city_account_v3.bin"},
        {2, "city_account_v2.bin"},
        {3, "credit_account_v3.bin"},
        {3, "credit_account_v2.bin"},
        {3, "credit_account_v1.bin"},
        {4, "loan_v0.bin"},
    };
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/DodIvod/tests/data/") + f.file;
        seed("fuzz_budget", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
}

// Seeds of fuzz_citymgr: the shipped Sim.cfg and the city chunks kept as golden files.
void tfFuzzCityManagerSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    seed("fuzz_citymgr", 0, std::string(1, (char)0) + tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/Sim.cfg"));
    const struct
    {
        char reader;
        const char* file;
    } files[] = {
        {1, "city_infos_v0.bin"},    {2, "city_bonus_v0.bin"},   {3, "city_chunk_v14.bin"},
        {4, "budget_agent_v15.bin"}, {4, "budget_agent_v8.bin"}, {4, "budget_agent_v0.bin"},
    };
    int n = 1;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/DodIvod/tests/data/") + f.file;
        seed("fuzz_citymgr", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
    seed("fuzz_citymgr", n++,
         std::string(1, (char)5) + "<BudgetAgent><IsCityLink>rail</IsCityLink><IsPublicBuilding>1</IsPublicBuilding>"
                                   "<BudgetExpenseCategory>A; B</BudgetExpenseCategory><Blueprint>x</Blueprint>"
                                   "<BlueprintFileNextStep>\"a\\b\"</BlueprintFileNextStep></BudgetAgent>");
}

// Seeds of fuzz_budget_agent: the budget agent chunks the tests keep as golden files.
void tfFuzzBudgetAgentSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const struct
    {
        char reader;
        const char* file;
    } files[] = {
        {0, "budget_agent_component_v20.bin"},
        {0, "budget_agent_component_v19.bin"},
        {0, "budget_agent_component_v15.bin"},
        {0, "budget_agent_component_v14.bin"},
        {0, "budget_agent_component_v10.bin"},
        {0, "budget_agent_component_v9.bin"},
        {1, "budget_turn_v3.bin"},
        {1, "budget_turn_v0.bin"},
        {2, "budget_layer_effect_v1.bin"},
        {2, "budget_layer_effect_v0.bin"},
        {3, "budget_bankrupt_info_v3.bin"},
        {3, "budget_bankrupt_info_v0.bin"},
    };
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/DodIvod/tests/data/") + f.file;
        seed("fuzz_budget_agent", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
}
