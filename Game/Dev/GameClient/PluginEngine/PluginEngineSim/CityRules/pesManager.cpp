/*
 * Builds, runs and tears down the rule managers that make up the city simulation. Init creates
 * them through a replaceable factory and stores each in its member; Ignite, Stop and Exit then
 * walk those members in orders that differ on purpose. In these four calls a failing or absent
 * manager turns the result false where it matters but never keeps the next ones from their turn.
 * The company accounts and the layer lookup stand apart from this life cycle: the first is a list
 * of borrowed pointers, the second reads the layer manager directly.
 */
#include "pesManager.h"

#include <algorithm>

#include "cbPools.h"
#include "ceEntity.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "pesManagerBuilding.h"
#include "pesManagerCitizen.h"
#include "pesManagerLayer.h"
#include "pesLiveInfoPool.h"
#include "pesManagerPathfinding.h"
#include "pesManagerSeaSide.h"
#include "pesSimParams.h"
#include "sbCoBasePosition.h"
#include "scCompanyAccount.h"
#include "scTimeManager.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"

namespace
{
// Base position: the point at which a data layer is sampled.
constexpr s32 k_BasePositionType = 26;

// A function-local static is built at first use, so a factory can be set before any manager
// exists.
pesManagerFactory& MainManagerFactory()
{
    static pesManagerFactory s_Factory;
    return s_Factory;
}

// A set entry's result is taken as it is, null included, which Init then counts as a failure. The
// object becomes the main manager's and ends in OX_DELETE, so an entry must allocate to match.
template <class T>
T* MakeRuleManager(const std::function<T*()>& make)
{
    return make ? make() : OX_NEW(E_POOL_SIM) T();
}

// Exit, delete and clear; true for an absent manager.
template <class T>
bool ExitAndDelete(T*& manager)
{
    // Counting null as success lets the destructor run the same calls after Exit, when every
    // member is already cleared.
    if (!manager)
        return true;
    const bool result = manager->Exit();
    // The object goes even when its Exit failed; the result only reports it.
    OX_DELETE(manager);
    manager = nullptr;
    return result;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(pesManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(pesManager)

void pesManager::s_FillPropertySet(mpPropertySet<pesManager>& set)
{
    if (mpPropertySet<pesTraficStats>* traffic = pesTraficStats::s_GetPropertySet())
        set.Aggregate(traffic,
                      mpMakeAccessMethod<mpMemberAggregation<pesManager, pesTraficStats>>(&pesManager::m_TraficStats),
                      "Traffic");
}

pesManager::pesManager() { m_sName = s_szInstanceName; }

pesManager::~pesManager()
{
    // Deleted without Exit: the rule managers still go.
    OX_DELETE(m_pLiveInfoPool);
    m_pLiveInfoPool = nullptr;
    ExitAndDelete(m_pSeaSide);
    ExitAndDelete(m_pCitizen);
    ExitAndDelete(m_pBuilding);
    ExitAndDelete(m_pLayer);
    ExitAndDelete(m_pPathfinding);
    ExitAndDelete(m_pSimParams);
}

// Takes effect at the next Init; managers already made stay as they are.
void pesManager::s_SetFactory(const pesManagerFactory& factory) { MainManagerFactory() = factory; }

void pesManager::s_ResetFactory() { MainManagerFactory() = pesManagerFactory(); }

bool pesManager::Init()
{
    bool result = cmBaseManager::Init();
    const pesManagerFactory& factory = MainManagerFactory();
    // A failure does not stop the later creations.
    auto make = [&result](auto*& member, auto* made) {
        // Stored before its Init runs, so the getter already returns it during that call, and a
        // manager whose Init fails is still deleted by Exit.
        member = made;
        // The Init call stands left of the result: the other way round, one earlier failure would
        // short-circuit it away.
        result = (member && member->Init()) && result;
    };
    // Each manager is constructed only after the one before it has finished Init.
    make(m_pSimParams, MakeRuleManager(factory.m_fnSimParams));
    make(m_pPathfinding, MakeRuleManager(factory.m_fnPathfinding));
    make(m_pLayer, MakeRuleManager(factory.m_fnLayer));
    make(m_pBuilding, MakeRuleManager(factory.m_fnBuilding));
    make(m_pCitizen, MakeRuleManager(factory.m_fnCitizen));
    make(m_pSeaSide, MakeRuleManager(factory.m_fnSeaSide));
    if (!m_pLiveInfoPool)
        m_pLiveInfoPool = OX_NEW(E_POOL_SIM) pesLiveInfoPool();
    return result;
}

bool pesManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    // Citizen rules before building rules, unlike Init.
    for (cmBaseManager* manager : std::initializer_list<cmBaseManager*>{m_pSimParams, m_pPathfinding, m_pLayer,
                                                                        m_pCitizen, m_pBuilding, m_pSeaSide})
        result = (manager && manager->Ignite(context)) && result;
    result = RegisterSteps() && result;
    m_vpCompanyAccounts.reserve(100);
    return result;
}

bool pesManager::Stop()
{
    bool result = true;
    // Mirrors Ignite's order, buildings before citizens, whereas Exit mirrors Init's.
    for (cmBaseManager* manager : std::initializer_list<cmBaseManager*>{m_pSeaSide, m_pBuilding, m_pCitizen, m_pLayer,
                                                                        m_pPathfinding, m_pSimParams})
        result = (manager && manager->Stop()) && result;
    // The names stay known to the timers, with nothing to run.
    if (scTimeManager* time = FindTimeManager())
        for (const oxFixedString& name : m_vRegisteredSteps)
            time->RegisterSimFunction(name, {});
    m_vRegisteredSteps.clear();
    return cmBaseManager::Stop() && result;
}

bool pesManager::Exit()
{
    OX_DELETE(m_pLiveInfoPool);
    m_pLiveInfoPool = nullptr;
    bool result = ExitAndDelete(m_pSeaSide);
    result = ExitAndDelete(m_pCitizen) && result;
    result = ExitAndDelete(m_pBuilding) && result;
    result = ExitAndDelete(m_pLayer) && result;
    result = ExitAndDelete(m_pPathfinding) && result;
    result = ExitAndDelete(m_pSimParams) && result;
    return cmBaseManager::Exit() && result;
}

// The rules are called for their effect alone; their answers do not change the result.
bool pesManager::CanSave(s32 arg)
{
    if (arg != 0)
        return true;
    for (cmBaseManager* manager : std::initializer_list<cmBaseManager*>{m_pLayer, m_pPathfinding, m_pBuilding})
        if (manager)
            manager->CanSave(0);
    return true;
}

bool pesManager::Reset(s32 arg)
{
    if (arg != 0)
        return true;
    for (cmBaseManager* manager : std::initializer_list<cmBaseManager*>{m_pPathfinding, m_pLayer, m_pBuilding})
        if (manager)
            manager->Reset(0);
    return true;
}

// The returned place holds only until a removal. With A, B and C at 0, 1 and 2, removing A moves B
// to 0, and adding A again returns 2.
s32 pesManager::AddCompanyAccount(scCompanyAccount* account)
{
    if (!account)
        return -1;
    auto found = std::find(m_vpCompanyAccounts.begin(), m_vpCompanyAccounts.end(), account);
    if (found != m_vpCompanyAccounts.end())
        return (s32)(found - m_vpCompanyAccounts.begin());
    m_vpCompanyAccounts.push_back(account);
    return (s32)m_vpCompanyAccounts.size() - 1;
}

// The list does not own its accounts, so one must be removed before it is deleted, or the name
// search would follow a dangling pointer. Null or an unlisted account changes nothing.
void pesManager::RemoveCompanyAccount(scCompanyAccount* account)
{
    auto found = std::find(m_vpCompanyAccounts.begin(), m_vpCompanyAccounts.end(), account);
    if (found != m_vpCompanyAccounts.end())
        m_vpCompanyAccounts.erase(found);
}

scCompanyAccount* pesManager::FindCompanyAccount(const oxFixedString& gemName) const
{
    for (scCompanyAccount* account : m_vpCompanyAccounts)
    {
        // An account without a company, or a company without a gem manager, is skipped and the
        // search goes on.
        sgmCompany* company = account ? account->GetCompany() : nullptr;
        sgmGemManager* gem = company ? company->GetGemManager() : nullptr;
        if (gem && gem->GetGemName() == gemName)
            return account;
    }
    return nullptr;
}

// A result of 0 can also be a real layer value, so it does not prove that the lookup failed.
f32 pesManager::GetLayerValue(const oxFixedString& layerName, ceEntity* entity) const
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    slaLayerBase* layer = layers ? layers->FindLayer(layerName) : nullptr;
    if (!layer || !entity)
        return 0.0f;
    // The cast is unchecked and relies on this component type being a base position.
    auto* position = static_cast<sbCoBasePosition*>(entity->GetComponent(k_BasePositionType));
    return position ? layer->GetValue(position, nullptr) : 0.0f;
}
