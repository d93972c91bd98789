#pragma once
// The company class of the tourism gems (ski and beach): a gem company whose
// budget account, a gem company account allocated in the gem pool, is listed
// with the budget manager and the main manager while it exists, so that the
// tourism rules find it by the gem's name.
#include "sgmCompany.h"

class pesGemCompany : public sgmCompany
{
public:
    explicit pesGemCompany(sgmGemManager* gem) : sgmCompany(gem) {}
    ~pesGemCompany() override;

    // A gem company account named after the gem (else "Company"), owned by this
    // company, initialised, then listed; an account made already stays.
    void CreateAccount() override;
    // Unlisted from both managers, then destroyed; the pointer is null afterwards.
    void DestroyAccount() override;

    // Allocated in the gem pool, and its release.
    static sgmCompany* s_New(sgmGemManager* gem);
    static void s_Delete(sgmCompany* company);
};
