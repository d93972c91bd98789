#pragma once
// The budget account of a company, which knows its owner company (not owned).
#include "scBudgetAccount.h"

class sgmCompany;

class scCompanyAccount : public scBudgetAccount
{
public:
    scCompanyAccount() = default;
    explicit scCompanyAccount(const oxFixedString& name) : scBudgetAccount(name) {}

    sgmCompany* GetCompany() const { return m_pCompany; }
    void SetCompany(sgmCompany* company) { m_pCompany = company; }

private:
    sgmCompany* m_pCompany = nullptr;
};
