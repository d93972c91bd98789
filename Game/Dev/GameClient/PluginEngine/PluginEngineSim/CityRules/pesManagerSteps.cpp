// The main manager's named steps and its save chunk.
#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesManager.h"
#include "pesManagerBuilding.h"
#include "pesManagerCitizen.h"
#include "pesManagerLayer.h"
#include "pesManagerPathfinding.h"
#include "pesManagerTourist.h"
#include "pesSimParams.h"
#include "pesViewLinks.h"
#include "scBonusManager.h"
#include "scBudgetManager.h"
#include "scCityManager.h"
#include "scCompanyAccount.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "srsResourceManager.h"

// The table is indexed by the step enum. RegisterSteps pairs entry i here with entry i of its
// callback list, so a new or moved step has to change in the enum, in this table and in that list
// alike. A shift in just one of them still compiles and runs a step under another step's name.
const char* const pesManager::s_aszStepNames[pesManager::E_STEP_COUNT] = {
    "ComputeCityBonus",
    "ComputeCitizenProcess",
    "ComputeBuildingProcess",
    "ComputeFirmImmigrationAndEmigration",
    "ComputeCitizenImmigrationAndEmigration",
    "ComputeCitizenImmigrationAndEmigrationFromLUA",
    "ComputeCitizenChangeJob",
    "UpdateBudget",
    "ComputeBudget",
    "UpdateResource",
    "UpdateCulture",
    "UpdateFirmsStats",
    "GemTourismUpdateBudget",
    "GemTourismComputeBudget",
    "UpdateMiscGraphics",
    "UpdateTraficStats",
};

// Null stands both for no city and for a city without a time manager, so callers need only one
// check.
scTimeManager* pesManager::FindTimeManager()
{
    scCityManager* city = scCityManager::s_FindInstance();
    return city ? city->GetTimeManager() : nullptr;
}

// Binds each step name to a callback on this manager or on one of its rule managers and hands the
// pair to the city's time manager. Without a time manager it returns false before anything is
// registered and leaves m_vRegisteredSteps as it was.
bool pesManager::RegisterSteps()
{
    scCityManager* city = scCityManager::s_FindInstance();
    OX_ASSERT_TEXT(city != nullptr, s_szInstanceModule, "scCityManager::s_GetInstance() != NULL",
                   "CityManager is null.");
    // The city is tested again after the assert, so where execution goes on past it, a missing
    // city ends in the false return below.
    scTimeManager* time = city ? city->GetTimeManager() : nullptr;
    if (!time)
        return false;
    // The pointers are copied as they are now and captured by value. A rule manager replaced later
    // is not picked up by callbacks already registered, and the present one has to live as long as
    // they can be called.
    pesManagerCitizen* citizens = m_pCitizen;
    pesManagerBuilding* buildings = m_pBuilding;
    // A rule manager that could not be made leaves its steps without callback.
    auto onCitizens = [citizens](void (pesManagerCitizen::*step)()) -> scTimeManager::Callback {
        if (!citizens)
            return {};
        return [citizens, step] { (citizens->*step)(); };
    };
    auto onBuildings = [buildings](void (pesManagerBuilding::*step)()) -> scTimeManager::Callback {
        if (!buildings)
            return {};
        return [buildings, step] { (buildings->*step)(); };
    };
    // Captures this unguarded, so the manager must outlive its registered steps.
    auto onThis = [this](void (pesManager::*step)()) -> scTimeManager::Callback {
        return [this, step] { (this->*step)(); };
    };
    const scTimeManager::Callback callbacks[E_STEP_COUNT] = {
        onThis(&pesManager::ComputeCityBonus),
        onCitizens(&pesManagerCitizen::ComputeCitizenProcess),
        onBuildings(&pesManagerBuilding::ComputeBuildingProcess),
        onBuildings(&pesManagerBuilding::ComputeFirmImmigrationAndEmigration),
        onCitizens(&pesManagerCitizen::ComputeCitizenImmigrationAndEmigration),
        onCitizens(&pesManagerCitizen::ComputeCitizenImmigrationAndEmigrationFromLUA),
        onCitizens(&pesManagerCitizen::ComputeCitizenChangeJob),
        onThis(&pesManager::UpdateBudget),
        onThis(&pesManager::ComputeBudget),
        onThis(&pesManager::UpdateResource),
        onThis(&pesManager::UpdateCulture),
        onThis(&pesManager::UpdateFirmsStats),
        onThis(&pesManager::GemTourismUpdateBudget),
        onThis(&pesManager::GemTourismComputeBudget),
        onThis(&pesManager::UpdateMiscGraphics),
        onThis(&pesManager::UpdateTraficStats),
    };
    // Cleared first so that a second call does not list the names twice.
    m_vRegisteredSteps.clear();
    for (u32 i = 0; i < E_STEP_COUNT; ++i)
    {
        const oxFixedString name(s_aszStepNames[i]);
        // A step whose callback is empty is still registered under its name, so the recorded list
        // always has E_STEP_COUNT entries, in enum order.
        time->RegisterSimFunction(name, callbacks[i]);
        m_vRegisteredSteps.push_back(name);
    }
    OX_INFO(s_szInstanceModule, "pesManager::Ignite : %u city steps registered", (unsigned)E_STEP_COUNT);
    return true;
}

// Like the budget and resource steps below, this does nothing while the manager it forwards to
// does not exist.
void pesManager::ComputeCityBonus()
{
    if (scBonusManager* bonuses = scBonusManager::s_FindInstance())
        bonuses->ComputeCityBonus();
}

void pesManager::UpdateBudget()
{
    if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
        budget->UpdateBudget();
}

void pesManager::ComputeBudget()
{
    if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
        budget->ComputeBudget();
}

void pesManager::UpdateResource()
{
    if (srsResourceManager* resources = srsResourceManager::s_FindInstance())
        resources->Update();
}

void pesManager::UpdateFirmsStats()
{
    if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
        budget->UpdateFirmsStats();
}

// Finds the account whose company runs the gem that is active now, by comparing the gem's name
// with the name of the active timer. The first match in list order wins; null means no timer is
// active or no account fits.
scCompanyAccount* pesManager::FindActiveGemAccount() const
{
    scTimeManager* time = FindTimeManager();
    scTimer* active = time ? time->GetActiveTimer() : nullptr;
    if (!active)
        return nullptr;
    for (scCompanyAccount* account : m_vpCompanyAccounts)
    {
        sgmCompany* company = account ? account->GetCompany() : nullptr;
        sgmGemManager* gem = company ? company->GetGemManager() : nullptr;
        // Companies that are not top level are passed over even when their gem bears the timer's
        // name.
        if (company && company->IsTopLevel() && gem && gem->GetGemName() == active->GetName())
            return account;
    }
    return nullptr;
}

// Runs at whatever step the active timer is on, unlike GemTourismComputeBudget, which waits for
// step 0.
void pesManager::GemTourismUpdateBudget()
{
    if (scCompanyAccount* account = FindActiveGemAccount())
        account->UpdateLines();
}

void pesManager::GemTourismComputeBudget()
{
    scTimeManager* time = FindTimeManager();
    // The turn is closed only while the active step is 0; at steps 1, 2 and so on the call leaves
    // the account untouched.
    if (!time || time->GetActiveStep() != 0)
        return;
    if (scCompanyAccount* account = FindActiveGemAccount())
    {
        // The cash flow has to be applied before the reset, which starts the next turn.
        account->ApplyTurnCashFlow();
        account->ResetTurn();
    }
}

// The drawing is reached through a function pointer in the view links, so the step stays silent
// while no view has set it or there are no parameters to read the percentage from.
void pesManager::UpdateMiscGraphics()
{
    const pesViewLinks& links = pesViewLinks::s_Get();
    if (links.m_pfnFadeArrows && m_pSimParams)
        links.m_pfnFadeArrows(E_CITIZEN_MOVE_ARROW_KIND, m_pSimParams->m_fShowCitizenMoveFadeOutPercent);
}

// Reads or writes the chunk: the layer first, then the pathfinding, in the same order both ways.
// When loading, the version found in the chunk decides which parts are read: version 1 or 3 gives
// the layer alone, version 2 the layer and the discarded tourism data, version 4 and up the layer
// and the pathfinding.
bool pesManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    // A chunk newer than this code knows is refused as a whole rather than read in part.
    if (!tag.IsValid() || (loading && version > E_CHUNK_VERSION))
    {
        OX_ERROR(s_szInstanceModule, "pesManager::SceneSerialize : damaged chunk (version %u)", (unsigned)version);
        if (loading)
            tag.Skip();
        return false;
    }
    // Only the city scene holds the rules' data.
    if (save.GetHeaderId() != 0)
    {
        // For any other header the chunk is passed over and reported as a success, so such a scene
        // does not fail to load.
        if (loading)
            tag.Skip();
        return true;
    }
    bool result = true;
    // The call stands left of the && so that it runs whatever result holds; swapped, an earlier
    // failure would leave its data unread.
    if (version > 0 && m_pLayer)
        result = m_pLayer->SceneSerialize(stream, save) && result;
    if (version == 2 && loading)
    {
        // The old tourism data is consumed by a throw-away rules manager and dropped.
        pesManagerTourist old;
        // Init and Exit frame the read, and Exit is reached after a damaged read too.
        old.Init();
        if (!old.SceneSerialize(stream, save))
        {
            OX_ERROR(s_szInstanceModule, "pesManager::SceneSerialize : the old tourism data of a version 2 chunk is "
                                         "damaged");
            result = false;
        }
        old.Exit();
        tag.Skip();
        return result;
    }
    if (version > 3 && m_pPathfinding)
        result = m_pPathfinding->SceneSerialize(stream, save) && result;
    // After a failed part the read position within the chunk is unreliable, so the rest is skipped
    // before the failure is returned.
    if (loading && !result)
        tag.Skip();
    return result;
}
