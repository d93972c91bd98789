/*
 * Lists the gem companies' accounts and samples data layers at entities. Accounts are found by
 * walking from account to company to gem manager and comparing gem names. The pointers are not
 * owned, so whoever destroys an account must remove it here first.
 */
#include "pesManager.h"

#include <algorithm>

#include "ceEntity.h"
#include "sbCoBasePosition.h"
#include "scCompanyAccount.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"

namespace
{
// Base position: the point at which a data layer is sampled.
constexpr s32 k_BasePositionType = 26;
} // namespace

pesManager::pesManager() { m_sName = s_szInstanceName; }

pesManager::~pesManager() = default;

s32 pesManager::AddCompanyAccount(scCompanyAccount* account)
{
    if (!account)
        return -1;
    auto found = std::find(m_vpCompanyAccounts.begin(), m_vpCompanyAccounts.end(), account);
    // An account already listed keeps its place, and that index is returned.
    if (found != m_vpCompanyAccounts.end())
        return (s32)(found - m_vpCompanyAccounts.begin());
    m_vpCompanyAccounts.push_back(account);
    return (s32)m_vpCompanyAccounts.size() - 1;
}

void pesManager::RemoveCompanyAccount(scCompanyAccount* account)
{
    // Erasing shifts later accounts down: with three listed, removing the one at index 1 moves the
    // last from 2 to 1, so an index from AddCompanyAccount may go stale.
    auto found = std::find(m_vpCompanyAccounts.begin(), m_vpCompanyAccounts.end(), account);
    if (found != m_vpCompanyAccounts.end())
        m_vpCompanyAccounts.erase(found);
}

scCompanyAccount* pesManager::FindCompanyAccount(const oxFixedString& gemName) const
{
    for (scCompanyAccount* account : m_vpCompanyAccounts)
    {
        // A missing link anywhere in the chain skips the account instead of ending the search.
        sgmCompany* company = account ? account->GetCompany() : nullptr;
        sgmGemManager* gem = company ? company->GetGemManager() : nullptr;
        if (gem && gem->GetGemName() == gemName)
            return account;
    }
    return nullptr;
}

f32 pesManager::GetLayerValue(const oxFixedString& layerName, ceEntity* entity) const
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    slaLayerBase* layer = layers ? layers->FindLayer(layerName) : nullptr;
    if (!layer || !entity)
        return 0.0f;
    // The cast is unchecked: it relies on component type 26 being the base position.
    auto* position = static_cast<sbCoBasePosition*>(entity->GetComponent(k_BasePositionType));
    return position ? layer->GetValue(position, nullptr) : 0.0f;
}
