/*
 * Owns the city's managers and takes them through creation, ignition, saving, reset, stop and
 * release. Init fills the pointers, the later steps pass over a null one, and Exit deletes the
 * managers and nulls the pointers, so a city that came up only in part can still be taken down.
 * One manager's failure does not end a step: the others are still called. SceneSerialize puts the
 * parts one behind another in the stream and picks them by chunk version, which makes their order
 * part of the save format.
 */
#include "scCityManager.h"

#include "cbPools.h"
#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "scBonusManager.h"
#include "scBudgetManager.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "scuCultureManager.h"
#include "scnConstructionManager.h"
#include "sczCitizenManager.h"
#include "sgmCityGemsManager.h"
#include "snetNetworkManager.h"
#include "splPlayerManager.h"
#include "srsImportExportManager.h"
#include "srsResourceManager.h"
#include "stoTouristManager.h"

namespace
{
// The part a version-3 chunk puts before the resources: one zero in a chunk of its own.
bool SerializeCityReserved(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    // A loaded value is dropped: the local only moves the stream on, so that the resource part
    // behind it starts in the right place.
    u32 reserved = 0;
    return stream.SerializeU32(reserved) == 1;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scCityManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(scCityManager)

void scCityManager::s_FillPropertySet(mpPropertySet<scCityManager>& set)
{
    if (mpPropertySet<scBonus>* bonus = scBonus::s_GetPropertySet())
        set.Aggregate(bonus, mpMakeAccessMethod<mpMemberAggregation<scCityManager, scBonus>>(&scCityManager::m_Bonus),
                      "Bonus");
    if (mpPropertySet<scCityInfos>* infos = scCityInfos::s_GetPropertySet())
        set.Aggregate(infos,
                      mpMakeAccessMethod<mpMemberAggregation<scCityManager, scCityInfos>>(&scCityManager::m_CityInfos),
                      "CityInfos");
}

// Makes no manager: the pointers stay null until Init, which hands the links kept here to the
// bonus manager.
scCityManager::scCityManager(sbSimManagerLinks* links) : m_pSimLinks(links)
{
    m_sName = "scCityManager";
    // The records follow the cultures the culture manager loaded.
    m_CityInfos.SetCultureCountFunction([] {
        // Looked up at each call, so the count is not fixed when the city is built; without a
        // culture manager it is 0.
        const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
        return cultures ? cultures->GetNbCultures() : 0u;
    });
}

scCityManager::~scCityManager()
{
    // Exit also runs the base class's Exit, so it is called only while a manager is still held.
    // After an earlier Exit the pointers are null and nothing runs twice.
    if (HasManagers())
        Exit();
}

bool scCityManager::HasManagers() const
{
    // A manager added to the city has to be tested here too, or a city left with only that one
    // would be destroyed without Exit.
    return m_pPlayerManager || m_pTimeManager || m_pCitizenManager || m_pBudgetManager || m_pResourceManager ||
           m_pConstructionManager || m_pCityGemsManager || m_pTouristManager || m_pImportExportManager ||
           m_pNetworkManager || m_pHistoryManager || m_pBonusManager;
}

bool scCityManager::Answer(const char* operation, cmBaseManager& manager, bool answer) const
{
    // The manager has already done its work when the hook runs, as the answer is an argument: the
    // hook can change the answer but cannot hold back the call.
    return m_fnCallHook ? m_fnCallHook(operation, manager, answer) : answer;
}

template <class M, class... Args>
bool scCityManager::CreateManager(M*& slot, u32 pool, Args... args)
{
    // The slot is filled before Init runs, and a manager whose Init fails stays in it, so Exit
    // still finds and releases it.
    slot = OX_NEW(pool) M(args...);
    return Answer("Init", *slot, slot->Init());
}

template <class M>
void scCityManager::ReleaseManager(M*& slot)
{
    if (!slot)
        return;
    // The answer goes to the hook and is then dropped: a manager that answers false is deleted all
    // the same.
    Answer("Exit", *slot, slot->Exit());
    OX_DELETE(slot);
    slot = nullptr;
}

bool scCityManager::Init()
{
    bool result = cmBaseManager::Init();
    // The call stands to the left of && so that it runs whatever the result is so far. The other
    // way round, the first failure would leave the managers behind it unmade and their slots null.
    result = CreateManager(m_pPlayerManager, E_POOL_SIM) && result;
    result = CreateManager(m_pTimeManager, E_POOL_SIM) && result;
    result = CreateManager(m_pCitizenManager, E_POOL_SIM, static_cast<void*>(this)) && result;
    result = CreateManager(m_pBudgetManager, E_POOL_SIM) && result;
    result = CreateManager(m_pResourceManager, E_POOL_SIM) && result;
    result = CreateManager(m_pConstructionManager, E_POOL_SIM) && result;
    result = CreateManager(m_pCityGemsManager, E_POOL_SIM) && result;
    result = CreateManager(m_pTouristManager, E_POOL_GEM) && result;
    result = CreateManager(m_pImportExportManager, E_POOL_SIM) && result;
    result = CreateManager(m_pNetworkManager, E_POOL_SIM) && result;
    result = CreateManager(m_pHistoryManager, E_POOL_SIM) && result;
    result = CreateManager(m_pBonusManager, E_POOL_SIM, m_pSimLinks) && result;
    return result;
}

bool scCityManager::Exit()
{
    // Same order as Stop.
    ReleaseManager(m_pCityGemsManager);
    ReleaseManager(m_pConstructionManager);
    ReleaseManager(m_pResourceManager);
    ReleaseManager(m_pBudgetManager);
    ReleaseManager(m_pCitizenManager);
    ReleaseManager(m_pTimeManager);
    ReleaseManager(m_pTouristManager);
    ReleaseManager(m_pImportExportManager);
    ReleaseManager(m_pNetworkManager);
    ReleaseManager(m_pHistoryManager);
    ReleaseManager(m_pPlayerManager);
    ReleaseManager(m_pBonusManager);
    // The base class goes down last, as it came up first in Init.
    cmBaseManager::Exit();
    return true;
}

bool scCityManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    // The order of Init without the resource manager. The lists in this class are written by hand,
    // so a new manager has to be entered in each one that concerns it.
    cmBaseManager* managers[] = {m_pPlayerManager,       m_pTimeManager,     m_pCitizenManager, m_pBudgetManager,
                                 m_pConstructionManager, m_pCityGemsManager, m_pTouristManager, m_pImportExportManager,
                                 m_pNetworkManager,      m_pHistoryManager,  m_pBonusManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            result = Answer("Ignite", *manager, manager->Ignite(context)) && result;
    return result;
}

bool scCityManager::Stop()
{
    // This is not Init's order reversed: the player manager, made first, and the bonus manager,
    // made last, are both kept until the others have stopped.
    cmBaseManager* managers[] = {m_pCityGemsManager, m_pConstructionManager, m_pResourceManager, m_pBudgetManager,
                                 m_pCitizenManager,  m_pTimeManager,         m_pTouristManager,  m_pImportExportManager,
                                 m_pNetworkManager,  m_pHistoryManager,      m_pPlayerManager,   m_pBonusManager};
    // Only the hook sees the answers; Stop itself gives true even if a manager refuses.
    for (cmBaseManager* manager : managers)
        if (manager)
            Answer("Stop", *manager, manager->Stop());
    cmBaseManager::Stop();
    return true;
}

bool scCityManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (save.GetHeaderId() != 0)
        return true; // another scene's save: the chunk stays empty
    const u16 version = tag.GetVersion();
    bool result = true;
    // "since" is the first chunk version that holds the part: a version 5 chunk gives the clock,
    // citizens, budget, reserved zero, resources, constructions and gems, and nothing from the
    // tourists on. A null manager is passed over without a mark in the stream, so saving and
    // loading need the same managers present.
    const auto part = [&](cmBaseManager* manager, u16 since) {
        if (version >= since && manager)
            result = manager->SceneSerialize(stream, save) && result;
    };
    part(m_pTimeManager, 0);
    part(m_pCitizenManager, 0);
    part(m_pBudgetManager, 0);
    if (version >= 3)
        result = SerializeCityReserved(stream) && result;
    part(m_pResourceManager, 3);
    part(m_pConstructionManager, 4);
    part(m_pCityGemsManager, 5);
    part(m_pTouristManager, 6);
    part(m_pImportExportManager, 7);
    part(m_pHistoryManager, 8);
    part(m_pPlayerManager, 9);
    // A version 10 chunk is read up to the player part, and whatever it holds behind that is
    // passed over. Version 11 is not skipped but meets none of the conditions below, so it ends at
    // the same part.
    if (stream.IsLoading() && version <= E_LAST_SKIPPED_VERSION)
    {
        tag.Skip();
        return result;
    }
    // The bonus came with version 12, the figures per richness with 13 and the bonus manager's
    // part with 14. Loading an older chunk leaves what these held before.
    if (version >= 12)
        result = m_Bonus.Serialize(stream, &save) && result;
    if (version >= 13)
        result = m_CityInfos.Serialize(stream, &save) && result;
    part(m_pBonusManager, 14);
    return result;
}

bool scCityManager::CanSave(s32 sceneType)
{
    if (sceneType != 0)
        return true;
    bool result = true;
    // The network manager is not asked, in keeping with SceneSerialize, which has no part for it.
    cmBaseManager* managers[] = {m_pTimeManager,         m_pCitizenManager,  m_pBudgetManager,  m_pResourceManager,
                                 m_pConstructionManager, m_pCityGemsManager, m_pTouristManager, m_pImportExportManager,
                                 m_pHistoryManager,      m_pPlayerManager,   m_pBonusManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            result = Answer("CanSave", *manager, manager->CanSave(0)) && result;
    return result;
}

bool scCityManager::Reset(s32 sceneType)
{
    if (sceneType != 0)
        return true;
    // Stop's order without the network manager. The city's own bonus and figures per richness are
    // not touched by this method.
    cmBaseManager* managers[] = {m_pCityGemsManager, m_pConstructionManager, m_pResourceManager, m_pBudgetManager,
                                 m_pCitizenManager,  m_pTimeManager,         m_pTouristManager,  m_pImportExportManager,
                                 m_pHistoryManager,  m_pPlayerManager,       m_pBonusManager};
    for (cmBaseManager* manager : managers)
        if (manager)
            Answer("Reset", *manager, manager->Reset(0));
    return true;
}

void scCityManager::IgnorePointer(void* pointer) { (void)pointer; }

void scCityManager::Update(const cglTimeDesc& time)
{
    // The clock moves first, so constructions that ask for the time get this frame's and not the
    // last one's.
    if (m_pTimeManager)
        m_pTimeManager->Update(time);
    if (m_pConstructionManager)
        m_pConstructionManager->Update(time);
}
