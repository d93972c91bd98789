// The tourism rules manager's life cycle, step table, messages and notification.
#include "pesManagerTourist.h"

#include "cbPools.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cmeMessage.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxString.h"
#include "pesGemSkiManager.h"
#include "pesInfoActivities.h"
#include "pesInfoHotels.h"
#include "pesInfoTourists.h"
#include "pesInfoWorkers.h"
#include "pesManager.h"
#include "pesManagerLayer.h"
#include "pesTourismParams.h"
#include "sbSimMessenger.h"
#include "scCityManager.h"
#include "scCompanyAccount.h"
#include "scTimeManager.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoWorkerBarrack.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

// Carries the tourism rules of one domain through their life cycle: the settings and statistics
// objects are built in Init, configured in Ignite and freed in Exit. Ignite hooks the rule steps
// into the time manager as callbacks on this object, and Stop takes them out again, so Stop
// belongs before destruction. Messages about job providers and barracks are queued as they arrive
// and worked off by the frame handler, which refreshes layers, satisfactions and buildings. The
// domain name goes into step names, the settings path and the tables, so it has to be set before
// Init.
const char* const pesManagerTourist::s_aszStepNames[E_STEP_COUNT] = {
    "ComputeTouristProcess",
    "ComputeTouristImmigration",
    "UpdateTouristHotelsCapacity",
    "UpdateTouristActivityCapacity",
    "UpdateWorkerPopulation",
    "UpdateCoverageRequirement",
    "UpdateExpenses",
};

pesManagerTourist::pesManagerTourist() { m_sName = s_szClassName; }

pesManagerTourist::~pesManagerTourist()
{
    // Both connections hold lambdas that capture this, so they are cut before the members they use
    // go away. The step callbacks in the time manager capture it too, but those are cleared by
    // Stop, not here.
    m_FrameConnection.disconnect();
    m_MessengerConnection.disconnect();
    DeleteOwned();
}

// Init, Exit and the destructor all come through here, possibly one after another; nulling the
// pointers keeps a second pass from deleting the same objects again.
void pesManagerTourist::DeleteOwned()
{
    OX_DELETE(m_pParams);
    OX_DELETE(m_pInfoHotels);
    OX_DELETE(m_pInfoActivities);
    OX_DELETE(m_pInfoTourists);
    OX_DELETE(m_pInfoWorkers);
    m_pParams = nullptr;
    m_pInfoHotels = nullptr;
    m_pInfoActivities = nullptr;
    m_pInfoTourists = nullptr;
    m_pInfoWorkers = nullptr;
}

// The domain is appended to the current m_sName, so this is meant to be called once: "Beach" gives
// "pesManagerTouristBeach", and a second call would append to that. A null name counts as empty.
void pesManagerTourist::SetDomainName(const char* name)
{
    m_DomainName = oxFixedString(name ? name : "");
    oxString renamed;
    renamed.Format("%s%s", m_sName.c_str(), m_DomainName.c_str());
    m_sName = oxFixedString(renamed.c_str());
}

// Ignite registers and Stop clears under the names built here, so the domain name must not change
// between the two. A step outside the table yields the domain name alone.
oxFixedString pesManagerTourist::GetStepName(u32 step) const
{
    oxString name;
    name.Format("%s%s", m_DomainName.c_str(), step < E_STEP_COUNT ? s_aszStepNames[step] : "");
    return oxFixedString(name.c_str());
}

void pesManagerTourist::SizeRichnessVectors(u32 count)
{
    m_vuSatisfiedByRichness.assign(count, 0u);
    m_vuUnsatisfiedByRichness.assign(count, 0u);
    m_vfImmigrationRemainder.assign(count, 0.0f);
    m_vfReservedByRichness.assign(count, 0.0f);
    for (oxVector<f32>& hour : m_avMoneySpentByHour)
        hour.assign(count, 0.0f);
}

// Covers the published totals and the day counter. The hourly spending, the departure counts, the
// cheat cash and the hour step are left alone; Ignite resets those itself.
void pesManagerTourist::ResetStatistics()
{
    m_uNbIncommingTourists = m_uNbFailedIncommingTourists = m_uNbLeavingTourists = 0;
    m_uNbActivityProcessed = m_uTotalPopulation = 0;
    m_dMoneySpentByTourists = m_dTotalIncome = m_dSalaries = 0.0;
    m_dUtilitiesUpkeep = m_dHotelsUpkeep = m_dCivicServicesUpkeep = 0.0;
    m_dActivitiesUpkeep = m_dBarracksUpkeep = m_dTotalExpenses = 0.0;
    m_fElecCoverage = m_fWasteCoverage = 0.0f;
    m_fHotelLeisureSatisfaction = m_fHotelNatureSatisfaction = m_fHotelHealthSatisfaction = 0.0f;
    m_fHotelSecuritySatisfaction = m_fHotelRetailSatisfaction = m_fHotelSatisfaction = 0.0f;
    m_fMostImportantActivityDonePerDay = m_fTouristActivitiesDaySatisfaction = 0.0f;
    m_uDayCounter = 0;
    m_LastMonth.Reset();
}

bool pesManagerTourist::Init()
{
    bool result = cmBaseManager::Init();
    // A repeated Init starts from fresh objects instead of leaking the earlier ones.
    DeleteOwned();
    const char* domain = m_DomainName.c_str();
    m_pParams = OX_NEW(E_POOL_GEM) pesTourismParams();
    // Results are gathered with &=, which does not short-circuit, so one failing object does not
    // keep the others from being built and initialised.
    result &= m_pParams->Init();
    m_pInfoHotels = OX_NEW(E_POOL_GEM) pesInfoHotels();
    m_pInfoHotels->SetDomainName(domain);
    result &= m_pInfoHotels->Init();
    m_pInfoActivities = OX_NEW(E_POOL_GEM) pesInfoActivities();
    m_pInfoActivities->SetDomainName(domain);
    result &= m_pInfoActivities->Init();
    m_pInfoTourists = OX_NEW(E_POOL_GEM) pesInfoTourists();
    m_pInfoTourists->SetDomainName(domain);
    result &= m_pInfoTourists->Init();
    m_pInfoWorkers = OX_NEW(E_POOL_GEM) pesInfoWorkers();
    m_pInfoWorkers->SetDomainName(domain);
    result &= m_pInfoWorkers->Init();

    ResetStatistics();
    m_bNewTourismImmigration = true;
    m_bNewActivityAttractiveness = true;
    for (oxVector<f32>& hour : m_avMoneySpentByHour)
        hour.assign(E_RICHNESS_COUNT, 0.0f);
    m_uHourStep = 0;
    // These two vectors take their length from the tourist set's richness count. Ignite later
    // sizes every per-richness vector, the hourly ones included, to that same count.
    const u32 levels = stoTouristSet::s_GetNbRichness();
    m_vuSatisfiedByRichness.assign(levels, 0u);
    m_vuUnsatisfiedByRichness.assign(levels, 0u);
    return result;
}

bool pesManagerTourist::Exit()
{
    bool result = cmBaseManager::Exit();
    // The owned objects get their own Exit before they are deleted; null entries are skipped, so
    // Exit also works when Init never ran.
    cmBaseManager* owned[] = {m_pParams, m_pInfoHotels, m_pInfoActivities, m_pInfoTourists, m_pInfoWorkers};
    for (cmBaseManager* manager : owned)
        if (manager)
            result &= manager->Exit();
    DeleteOwned();
    for (oxVector<f32>& hour : m_avMoneySpentByHour)
        hour.clear();
    return result;
}

// The order matters: the settings are read first, because their values are then pushed into the
// tourist set and the tourism manager. A missing settings file, city or time manager turns the
// result false but does not stop the rest, while a missing tourist set leaves the result as it is.
bool pesManagerTourist::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    if (m_pParams)
    {
        oxString path;
        path.Format(pesTourismParams::s_szSettingsPattern, m_DomainName.c_str());
        m_pParams->SetSettingsPath(path.c_str());
        result &= m_pParams->Ignite(context);
        // The settings read reports a missing file and goes on with the built-in values.
        if (!oxFileFunc::FileExist(path))
            result = false;
    }
    cmBaseManager* tables[] = {m_pInfoHotels, m_pInfoActivities, m_pInfoTourists, m_pInfoWorkers};
    for (cmBaseManager* table : tables)
        if (table)
            result &= table->Ignite(context);

    scCityManager* city = scCityManager::s_FindInstance();
    OX_ASSERT_TEXT(city != nullptr, s_szModule, "scCityManager::s_GetInstance() != NULL", "CityManager is null.");
    scTimeManager* time = TimeManager();
    if (!city || !time)
        result = false;
    else
    {
        using Step = void (pesManagerTourist::*)();
        // Entry n must be the method named by entry n of s_aszStepNames, since one index picks
        // both the callback and the name it is registered under.
        static constexpr Step s_aSteps[E_STEP_COUNT] = {
            &pesManagerTourist::ComputeTouristProcess,
            &pesManagerTourist::ComputeTouristImmigration,
            &pesManagerTourist::UpdateTouristHotelsCapacity,
            &pesManagerTourist::UpdateTouristActivityCapacity,
            &pesManagerTourist::UpdateWorkerPopulation,
            &pesManagerTourist::UpdateCoverageRequirement,
            &pesManagerTourist::UpdateExpenses,
        };
        for (u32 step = 0; step < E_STEP_COUNT; ++step)
        {
            // The member pointer is copied into the lambda because this local ends with each pass
            // of the loop.
            const Step callback = s_aSteps[step];
            time->RegisterSimFunction(GetStepName(step), [this, callback] { (this->*callback)(); });
        }
    }

    stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    // Without a tourism manager or a set for this domain the pointer is null; the message handler,
    // the layer refresh and the activity choice each test for that and do nothing.
    m_pTouristSet = tourism ? tourism->GetTouristSet(m_DomainName) : nullptr;
    if (m_pTouristSet && m_pParams)
    {
        m_pTouristSet->SetWorkersInfluence(m_pParams->m_bActivityWorkersInfluence,
                                           m_pParams->m_auActivityWorkersWeight);
        m_pTouristSet->SetLowSlotFillRate(m_pParams->m_fActivityLowSlotFillRate);
        m_pTouristSet->SetShowCompanyDifficultyIcon(m_pParams->m_uBudgetShowCompanyDifficultyIcon != 0);
        m_pTouristSet->SetDebugAllSlotsAvailable(m_pParams->m_bActivityDebugAllSlotsAvailable);
    }
    // The rules never read the domain's timer: a city whose time configuration
    // names none goes on without it.
    if (time && time->HasTimerOrConfig(m_DomainName))
        time->FindOrCreateTimer(m_DomainName);
    else if (time)
        OX_INFO(s_szModule, "pesManagerTourist::Ignite : no timer %s is configured", m_DomainName.c_str());
    // The three rows of coefficients go to indices 2 to 4: row 0 is stored under 2 and row 2 under
    // 4.
    if (tourism && m_pParams)
        for (u32 row = 0; row < 3; ++row)
            for (u32 term = 0; term < stoTouristManager::E_WEIGHTS_PER_ROW; ++term)
                tourism->SetSatisfactionWeight(row + 2, term,
                                               m_pParams->m_aafTouristSatisfactionCoefficient[row][term]);

    ResetStatistics();
    for (u32 r = 0; r < E_RICHNESS_COUNT; ++r)
    {
        m_auSatisfiedDepartures[r] = m_auUnsatisfiedDepartures[r] = m_auTotalDepartures[r] = 0;
        m_aLeavingTourist[r] = psManagerTouristImmigrationInfo();
        m_afInitialStaySatisfaction[r] = 0.0f;
    }
    m_uLastImmigrationTurn = m_uLastImmigrationStep = 0;
    m_uNextImmigrationTurn = m_uNextImmigrationStep = 0;
    m_bImmigrationPending = false;
    m_fCheatCash = 0.0f;
    m_uHourStep = 0;
    m_bNewDay = false;
    SizeRichnessVectors(stoTouristSet::s_GetNbRichness());

    // Dropping the old connections first keeps a second Ignite from handling each message twice,
    // and clearing the queue discards entity pointers left from the earlier run.
    m_FrameConnection.disconnect();
    m_MessengerConnection.disconnect();
    m_vPendingMessages.clear();
    if (context.m_pFirstSignal)
        m_FrameConnection =
            cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& desc) { ProcessSimMessages(desc); });
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        m_MessengerConnection = messenger->Connect([this](const cmeMessage& message) {
            // Just the type and the data pointer are kept, and the work waits for the frame
            // handler. Other message types never enter the queue.
            const s32 type = message.GetType();
            if (type == E_MESSAGE_JOB_PROVIDER_CHANGED || type == E_MESSAGE_BARRACK_CHANGED)
                m_vPendingMessages.push_back({type, message.GetData()});
        });
    m_vpHotelScratch.clear();
    m_vpHotelScratch.reserve(E_HOTEL_SCRATCH_RESERVE);
    return result;
}

bool pesManagerTourist::Stop()
{
    bool result = true;
    // Registering an empty function under each step name releases the callbacks that captured
    // this. It must use the same names and reach the same time manager as Ignite did.
    if (scTimeManager* time = TimeManager())
        for (u32 step = 0; step < E_STEP_COUNT; ++step)
            time->RegisterSimFunction(GetStepName(step), {});
    m_FrameConnection.disconnect();
    m_MessengerConnection.disconnect();
    m_vPendingMessages.clear();
    cmBaseManager* owned[] = {m_pParams, m_pInfoHotels, m_pInfoActivities, m_pInfoTourists, m_pInfoWorkers};
    for (cmBaseManager* manager : owned)
        if (manager)
            result &= manager->Stop();
    // The base class stops after the owned objects, which stay allocated until Exit, another Init
    // or the destructor.
    result &= cmBaseManager::Stop();
    m_pTouristSet = nullptr;
    return result;
}

void pesManagerTourist::OnNotify(s32 type, s32, void*)
{
    if (type != E_NOTIFY_SCENE_LOADED)
        return;
    // Layers are refreshed before the satisfactions are updated, the same order as in
    // HandleSimMessage.
    RefreshDirtyJobProviderLayers();
    UpdateLayerSatisfactions();
}

void pesManagerTourist::ProcessSimMessages(const cglTimeDesc&)
{
    // Taken out first: a handler may send messages, which wait for the next frame.
    oxVector<PendingMessage> messages;
    // The swap leaves the member empty, so a message pushed by a handler cannot grow the vector
    // this loop is walking and invalidate its iterators.
    messages.swap(m_vPendingMessages);
    for (const PendingMessage& message : messages)
        HandleSimMessage(message.m_iType, message.m_pData);
}

void pesManagerTourist::HandleSimMessage(s32 type, void* data)
{
    // The data pointer serves purely as an address to compare with, and is not dereferenced here.
    if (!m_pTouristSet || !data)
        return;
    // The entity is found among the set's components, never read through the
    // message: one destroyed since the message was sent is no longer listed.
    if (type == E_MESSAGE_JOB_PROVIDER_CHANGED)
    {
        for (stoCoGemTourismJobProvider* provider : m_pTouristSet->GetJobProviders())
        {
            if (!provider || provider->GetEntity() != data)
                continue;
            // A provider whose change flag is clear costs nothing: no layer, satisfaction or
            // building update follows.
            if (!provider->HasChanged())
                return;
            // Counts requests, so it rises even when there is no layer manager to carry them out.
            // RefreshDirtyJobProviderLayers counts the same way.
            ++m_uLayerRecomputes;
            if (pesManagerLayer* layers = pesManagerLayer::s_FindInstance())
            {
                layers->AddEntityTransportLayers(provider->GetEntity());
                layers->ComputePendingTransportLayers();
            }
            UpdateLayerSatisfactions();
            UpdateBuildingsForTurn();
            return;
        }
    }
    else if (type == E_MESSAGE_BARRACK_CHANGED)
    {
        bool listed = false;
        for (stoCoWorkerBarrack* barrack : m_pTouristSet->GetBarracks())
            listed = listed || (barrack && barrack->GetEntity() == data);
        if (!listed)
            return;
        // A copy: a provider's handler may change the set's lists.
        const oxVector<stoCoGemTourismJobProvider*> providers = m_pTouristSet->GetJobProviders();
        // Every provider is told, and each receives its own entity as the message data, not the
        // barrack's.
        for (stoCoGemTourismJobProvider* provider : providers)
            if (provider && provider->GetEntity())
                provider->GetEntity()->SendToComponents(E_MESSAGE_BARRACK_CHANGED,
                                                        cmeMessage(E_MESSAGE_BARRACK_CHANGED, provider->GetEntity()));
    }
}

void pesManagerTourist::RefreshDirtyJobProviderLayers()
{
    if (!m_pTouristSet)
        return;
    pesManagerLayer* layers = pesManagerLayer::s_FindInstance();
    bool queued = false;
    // All changed providers are queued first and computed together afterwards, so ten changed
    // providers cost one recomputation and add 1 to the counter.
    for (stoCoGemTourismJobProvider* provider : m_pTouristSet->GetJobProviders())
        if (provider && provider->HasChanged() && provider->GetEntity())
        {
            if (layers)
                layers->AddEntityTransportLayers(provider->GetEntity());
            queued = true;
        }
    if (!queued)
        return;
    ++m_uLayerRecomputes;
    if (layers)
        layers->ComputePendingTransportLayers();
}

scTimeManager* pesManagerTourist::TimeManager()
{
    scCityManager* city = scCityManager::s_FindInstance();
    scTimeManager* time = city ? city->GetTimeManager() : nullptr;
    return time ? time : scTimeManager::s_FindInstance();
}

oxRandom& pesManagerTourist::GetRandom()
{
    if (pesGemSkiManager* ski = pesGemSkiManager::s_FindInstance())
        return ski->GetRandomGenerator();
    return m_pRandom ? *m_pRandom : m_OwnRandom;
}

scCompanyAccount* pesManagerTourist::FindDomainAccount() const
{
    pesManager* main = pesManager::s_FindInstance();
    return main ? main->FindCompanyAccount(m_DomainName) : nullptr;
}
