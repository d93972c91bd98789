/*
 * Gives a tourism gem company its budget account and keeps the lists of the budget manager and the
 * main manager in step with it. Creation initialises the account before listing it; destruction,
 * also run by the destructor, unlists it before freeing it. Either manager may be absent.
 */
#include "pesGemCompany.h"

#include "cbPools.h"
#include "oxMem.h"
#include "pesGemCompanyAccount.h"
#include "pesManager.h"
#include "scBudgetManager.h"
#include "sgmGemManager.h"

pesGemCompany::~pesGemCompany()
{
    // A company freed with its account still listed would leave the managers a dangling entry.
    DestroyAccount();
}

void pesGemCompany::CreateAccount()
{
    if (m_pAccount)
        return;
    const oxFixedString name = GetGemManager() ? GetGemManager()->GetGemName() : oxFixedString("Company");
    pesGemCompanyAccount* account = OX_NEW(E_POOL_GEM) pesGemCompanyAccount(name);
    if (!account)
        return;
    m_pAccount = account;
    // The account's owner test goes through this link; without it UpdateLines does nothing.
    account->SetCompany(this);
    account->Init();
    if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
        budget->AddCompanyAccount(account);
    if (pesManager* manager = pesManager::s_FindInstance())
        manager->AddCompanyAccount(account);
}

void pesGemCompany::DestroyAccount()
{
    // Lets the destructor follow an explicit call without freeing twice.
    if (!m_pAccount)
        return;
    if (pesManager* manager = pesManager::s_FindInstance())
        manager->RemoveCompanyAccount(m_pAccount);
    if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
        budget->RemoveCompanyAccount(m_pAccount);
    OX_DELETE(m_pAccount);
    m_pAccount = nullptr;
}

sgmCompany* pesGemCompany::s_New(sgmGemManager* gem) { return OX_NEW(E_POOL_GEM) pesGemCompany(gem); }

void pesGemCompany::s_Delete(sgmCompany* company) { OX_DELETE(company); }
