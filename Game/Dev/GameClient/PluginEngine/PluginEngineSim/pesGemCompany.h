#pragma once
// The company class of the tourism gems (ski and beach): a gem company whose
// budget account is listed with the main manager while it exists, so that the
// tourism rules find it by the gem's name.
#include "sgmCompany.h"

class pesGemCompany : public sgmCompany
{
public:
    explicit pesGemCompany(sgmGemManager* gem) : sgmCompany(gem) {}
    ~pesGemCompany() override;

    // The account named after the gem (else "Company"), then listed with the main manager.
    void CreateAccount() override;
    // Unlisted from the main manager, then destroyed; the pointer is null afterwards.
    void DestroyAccount() override;

    // Allocated in the gem pool, and its release.
    static sgmCompany* s_New(sgmGemManager* gem);
    static void s_Delete(sgmCompany* company);
};
