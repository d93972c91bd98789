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
