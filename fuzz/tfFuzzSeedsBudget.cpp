// Seeds of fuzz_budget: the budget chunks the tests keep as golden files,
// behind the byte that picks their reader.
#include <string>
#include <utility>
#include <vector>

#include "tfFuzzSupport.h"

// Hands the fuzz harnesses their starting inputs, one function per harness: golden files, and for
// one harness also a config file and an inline text. Each function walks a table of reader bytes
// and file names, reads the file from the source tree and calls seed with one string, the reader
// byte followed by the file's bytes. Numbers count up from 0 within a harness in table order, so
// number 3 of fuzz_budget is byte 1 followed by budget_account_v3.bin. A row inserted in the
// middle therefore renumbers those behind it.
void tfFuzzBudgetSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const struct
    {
        char reader;
        const char* file;
    } files[] = {
        {0, "budget_category_v0.bin"}, {0, "budget_category_value_v1.bin"}, {0, "budget_category_value_v0.bin"},
        {1, "budget_account_v3.bin"},  {1, "budget_account_v2.bin"},        {1, "budget_account_v1.bin"},
        {2, "city_account_v6.bin"},    {2, "city_account_v5.bin"},          {2, "city_account_v4.bin"},
        {2, "city_account_v3.bin"},    {2, "city_account_v2.bin"},          {3, "credit_account_v3.bin"},
        {3, "credit_account_v2.bin"},  {3, "credit_account_v1.bin"},        {4, "loan_v0.bin"},
    };
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/DodIvod/tests/data/") + f.file;
        // The count-and-character constructor gives one byte even when the reader is 0. A string
        // made from a "\0" literal would be empty, and the file's first byte would then stand
        // where the reader byte belongs.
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
    // Number 0 went to Sim.cfg above, so the six files take 1 to 6 and the text after the loop
    // takes 7.
    int n = 1;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/DodIvod/tests/data/") + f.file;
        seed("fuzz_citymgr", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
    // The C++ escapes collapse, so the BlueprintFileNextStep value arrives in double quotes with a
    // single backslash between a and b.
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

// Seeds of fuzz_firmstats: the firm statistics and budget manager chunks the tests keep
// as golden files, each behind the byte of its reader.
void tfFuzzFirmStatsSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    // The names are put together at run time, so the pairs own them as std::string; a const char*
    // into such a temporary would dangle by the time the loop below reads it.
    std::vector<std::pair<char, std::string>> files;
    for (int version = 0; version <= 10; ++version)
        files.emplace_back(0, "firm_type_stats_v" + std::to_string(version) + ".bin");
    for (int version = 0; version <= 5; ++version)
        files.emplace_back(1, "firms_stats_v" + std::to_string(version) + ".bin");
    // These suffixes follow no regular run, and one carries a word (v6_company), so they are
    // listed by hand. Eleven and six files come before them, which gives them numbers 17 to 22.
    for (const char* name : {"v1", "v3", "v6_company", "v7", "v10", "v12"})
        files.emplace_back(2, std::string("budget_manager_") + name + ".bin");
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/DodIvod/tests/data/") + f.second;
        seed("fuzz_firmstats", n++, std::string(1, f.first) + tfFuzzReadFile(path.c_str()));
    }
}
