/*
 * Ties a gem company's account to the main manager's list, which holds bare pointers. The account
 * is listed after it is created and unlisted before it is destroyed. When no main manager exists,
 * the listing steps are skipped.
 */
#include "pesGemCompany.h"

#include "cbPools.h"
#include "oxMem.h"
#include "pesManager.h"

pesGemCompany::~pesGemCompany()
{
    // A company freed with its account still listed would leave the main manager a dangling entry.
    if (m_pAccount)
        if (pesManager* manager = pesManager::s_FindInstance())
            manager->RemoveCompanyAccount(m_pAccount);
}

void pesGemCompany::CreateAccount()
{
    // The base call comes first because it sets m_pAccount; if no account results, nothing is
    // listed.
    sgmCompany::CreateAccount();
    if (m_pAccount)
        if (pesManager* manager = pesManager::s_FindInstance())
            manager->AddCompanyAccount(m_pAccount);
}

void pesGemCompany::DestroyAccount()
{
    // Unlisted while the pointer is still valid, since the base call below ends the account.
    if (m_pAccount)
        if (pesManager* manager = pesManager::s_FindInstance())
            manager->RemoveCompanyAccount(m_pAccount);
    sgmCompany::DestroyAccount();
}

sgmCompany* pesGemCompany::s_New(sgmGemManager* gem) { return OX_NEW(E_POOL_GEM) pesGemCompany(gem); }

void pesGemCompany::s_Delete(sgmCompany* company) { OX_DELETE(company); }
