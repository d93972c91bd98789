// The domain's lists, counters, notifications and frame update.
#include <lauxlib.h>
#include <lua.h>

#include <cctype>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "cmNotificationIds.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "gtbPsRecords.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoGemTourist.h"
#include "pesCoLiveInfoContainer.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "pesComponentList.h"
#include "pesGemTourismBuildingManager.h"
#include "pesManager.h"
#include "pesNewManagerTourist.h"
#include "pesNewManagerTouristLoaded.h"
#include "pesPsGemTourismBuilding.h"
#include "sbCoEntityPosition.h"
#include "scBudgetAccount.h"
#include "scCompanyAccount.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "stHubManager.h"

namespace
{
constexpr cbSettingDecl kDomainTouristSettings[] = {
    cbSettingDecl::Bool("Debug/AllowCheatCash", "0").Added(),
};

enum : u32
{
    E_TYPE_BUILDING,
    E_TYPE_TOURIST,
    E_TYPE_LIVEINFO,
    E_TYPE_SKILINE,
    E_TYPE_SKISLOPE,
};

// A Lua name: a letter or '_' first, then letters, digits and '_'.
bool DomainIsIdentifier(const char* text)
{
    // The cast matters: a plain char may be negative, which isalpha and isalnum do not accept.
    // Null and the empty text are refused; "_open2" passes, while "2open" and "a.b" do not.
    if (!text || !(std::isalpha((unsigned char)*text) || *text == '_'))
        return false;
    for (const char* c = text; *c; ++c)
        if (!(std::isalnum((unsigned char)*c) || *c == '_'))
            return false;
    return true;
}
} // namespace

cbSettingTable pesNewManagerTourist::s_GetSettings() { return cbMakeSettingTable(kDomainTouristSettings); }

MP_IMPLEMENT_DERIVED_PROPERTY_SET(pesNewManagerTourist, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(pesNewManagerTourist)

void pesNewManagerTourist::s_FillPropertySet(mpPropertySet<pesNewManagerTourist>& set)
{
    set.AddVariable("Stats/CheatCash", &pesNewManagerTourist::m_dCheatCash, 0, "");
}

// Call this before Init and Ignite, which use the domain name for the Lua table, the timer and the
// step names. The name is appended to the manager's current one, so "Tourist" with "Alps" gives
// "TouristAlps", and another call would append again.
void pesNewManagerTourist::SetDomain(const char* name)
{
    m_DomainName = oxFixedString(name ? name : "");
    oxString full;
    full.Format("%s%s", m_sName.c_str(), m_DomainName.c_str());
    m_sName = full.c_str();
}

// The domain's settings come from the Lua global that carries its name. Without a script state or
// a domain name that step is skipped, and the result is the base class's alone.
bool pesNewManagerTourist::Init()
{
    const bool result = cmBaseManager::Init();
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    lua_State* L = scripts && scripts->GetLuaState() ? scripts->GetLuaState()->GetCState() : nullptr;
    if (L && !m_DomainName.IsEmpty())
    {
        lua_getglobal(L, m_DomainName.c_str());
        SetDomain(L, -1);
        // Takes the global off again, so the shared Lua stack is as high as before.
        lua_pop(L, 1);
    }
    return result;
}

// Prefers the company account registered under the domain's name. If there is none, the account
// found earlier stays in use, and that may be null, so callers must test the result.
scBudgetAccount* pesNewManagerTourist::FindDomainAccount() const
{
    if (pesManager* main = pesManager::s_FindInstance())
        if (scCompanyAccount* account = main->FindCompanyAccount(m_DomainName))
            return account;
    return m_pAccount;
}

bool pesNewManagerTourist::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    if (result)
    {
        m_vpAllBuildings.reserve(1000);
        m_vpHotels.reserve(250);
        m_vpActivities.reserve(1000);
        m_vpUtilities.reserve(10);
        m_vpDomainBuildings.reserve(10);
        m_vpTourismOffices.reserve(10);
        m_vpInfluenceQueue.reserve(1000);
        CreatePathLevels();
        if (pesGemTourismBuildingManager* buildings = pesGemTourismBuildingManager::s_FindInstance())
        {
            // The building manager keeps this object as a listener, and Stop has to take it out
            // again under both interfaces.
            buildings->AddListener1(this);
            buildings->AddListener2(this);
        }
        if (scTimeManager* time = scTimeManager::s_FindInstance())
        {
            // Step names start with the domain name so that managers of several domains can
            // register with one time manager: "Alps" gives "AlpsContinuousUpdate".
            oxString step;
            step.Format("%s%s", m_DomainName.c_str(), "UpdateBudget");
            time->RegisterSimFunction(oxFixedString(step.c_str()), [] {});
            step.Format("%s%s", m_DomainName.c_str(), "UpdateTouristImmigration");
            time->RegisterSimFunction(oxFixedString(step.c_str()), [this] { UpdateTouristImmigration(); });
            step.Format("%s%s", m_DomainName.c_str(), "UpdateTouristActivity");
            time->RegisterSimFunction(oxFixedString(step.c_str()), [this] { UpdateTouristActivity(); });
            step.Format("%s%s", m_DomainName.c_str(), "ContinuousUpdate");
            time->RegisterSimFunction(oxFixedString(step.c_str()), [this] { ContinuousUpdate(); });
            m_pDomainTimer = time->FindOrCreateTimer(m_DomainName);
            // The phases take at least one step each; such a turn is reported once.
            if (m_pDomainTimer && m_pDomainTimer->GetTurnStepCount() < E_TURN_PHASES && !m_bShortTurnLogged)
            {
                OX_WARNING("SIMTOURIST",
                           "pesNewManagerTourist::Ignite : the timer %s has %u steps per turn, fewer than %u phases",
                           m_DomainName.c_str(), m_pDomainTimer->GetTurnStepCount(), E_TURN_PHASES);
                m_bShortTurnLogged = true;
            }
        }
        // An earlier connection is cut first. Otherwise a second Ignite would leave OnFrameUpdate
        // connected twice, and containers would age at double speed.
        m_FrameConnection.disconnect();
        if (context.m_pFirstSignal)
            m_FrameConnection =
                cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& time) { OnFrameUpdate(time); });
        m_pAccount = FindDomainAccount();
        // The value -1 marks a room total that has not been made yet. Zero would not do, as it is
        // a valid total for a domain without hotels.
        m_iHotelRoomsMax = -1;
        // The default is set before the read, so the cheat stays off when there are no global
        // settings.
        m_bAllowCheatCash = false;
        if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
            settings->Read(cbDeclared(kDomainTouristSettings, "Debug/AllowCheatCash"), m_bAllowCheatCash);
    }
    // Done even when the base class failed, so that no amount requested earlier is paid out after
    // a restart.
    m_dCheatCash = 0.0;
    return result;
}

bool pesNewManagerTourist::Stop()
{
    // The frame signal goes first, because OnFrameUpdate walks the path levels that the next line
    // destroys.
    m_FrameConnection.disconnect();
    DestroyPathLevels();
    ClearAll();
    if (pesGemTourismBuildingManager* buildings = pesGemTourismBuildingManager::s_FindInstance())
    {
        buildings->RemoveListener1(this);
        buildings->RemoveListener2(this);
    }
    return true;
}

bool pesNewManagerTourist::Reset(s32)
{
    // The buildings keep no state of their own to reset; the domain's totals go.
    ClearResources();
    ClearAll();
    return true;
}

// The lists hold plain pointers, so clearing them forgets the components without deleting them.
// Stop and Reset both rely on this.
void pesNewManagerTourist::ClearAll()
{
    ClearPaths();
    m_vpAllBuildings.clear();
    m_vpHotels.clear();
    m_vpActivities.clear();
    m_vpUtilities.clear();
    m_vpDomainBuildings.clear();
    m_vpTourismOffices.clear();
    m_vpInfluenceQueue.clear();
    m_vpTourists.clear();
    m_vpLiveInfo.clear();
    m_vpStartConnectors.clear();
    m_vpSkiLines.clear();
    m_vpSkiSlopes.clear();
    m_vChatQueue.clear();
    m_vSelectionCounts.clear();
    m_vpOfficeConnectors.clear();
    m_Counters.clear();
    m_DomainBudget.Reset();
    m_fSatisfaction = m_fReputation = m_fMaxReputation = 0.0f;
    m_fInfluenceAccumulator = m_fInfluenceRate = m_fChatAccumulator = m_fChatRate = 0.0f;
    m_fBallonMessageLiveTime = m_fNewTouristsPerPhase = m_fArrivalAccumulator = 0.0f;
    m_fCashFlow = m_fSkiLength = 0.0f;
    m_pDomainOfficeBuilding = nullptr;
    m_pOfficeConnector = nullptr;
    m_iProfileCount = m_iProfileCursor = m_iNbMissingHotelPlaces = m_iTurnPhase = m_iNbNewTourists = 0;
    m_uBallonMaxMessages = m_uPathChoicePerLevel = 0;
    // Unlike the other counts, the level starts at 1.
    m_uHighestLevel = 1;
}

// Creates a missing counter at 0 and returns the new value; a null name shares the entry of the
// empty name. Adding as unsigned makes an overflow wrap instead of being undefined: 2147483647
// plus 1 gives -2147483648.
s32 pesNewManagerTourist::IncCounter(const char* name, s32 amount)
{
    s32& counter = m_Counters[oxFixedString(name ? name : "")];
    counter = (s32)((u32)counter + (u32)amount);
    return counter;
}

// There is no floor at zero: lowering a counter that did not exist by 1 leaves it at -1.
s32 pesNewManagerTourist::DecCounter(const char* name, s32 amount)
{
    s32& counter = m_Counters[oxFixedString(name ? name : "")];
    counter = (s32)((u32)counter - (u32)amount);
    return counter;
}

// Asking for an unknown name also creates it with 0, so it is written to the save with the others.
s32 pesNewManagerTourist::GetCounterValue(const char* name) { return m_Counters[oxFixedString(name ? name : "")]; }

// Whatever the type, the notification is passed on to the base class at the end, after the domain
// has updated itself. A case must therefore leave by break and not return.
void pesNewManagerTourist::OnNotify(s32 type, s32 param, void* data)
{
    switch (type)
    {
    case E_NOTIFY_POINTERS_RESOLVED:
        // Not possible earlier, because until this notification the slots may still be waiting for
        // their objects.
        AdoptLoaded();
        break;
    case E_NOTIFY_POST_LOAD:
        // The loaded reputation stays as saved: the next day's start moves it.
        UpdateReputation(false);
        WriteGlobals();
        break;
    case E_NOTIFY_SCENE_LOAD_DONE:
        ResolvePathPlugs();
        break;
    case E_NOTIFY_CITY_LOADING:
        m_pAccount = FindDomainAccount();
        if (stHubManager* hubs = stHubManager::s_FindInstance())
            hubs->ClearDebugPaths();
        // Makes the total only if neither a save nor AddTourismBuilding has supplied one. Hotels
        // for 40 and 60 guests give 100, and a hotel without an upgrade adds nothing.
        if (m_iHotelRoomsMax == -1)
        {
            s32 sum = 0;
            for (pesCoGemTourismBuilding* hotel : m_vpHotels)
                if (gtbPsUpgrade* upgrade = hotel->GetCurrentUpgrade())
                    sum += (s32)upgrade->m_Activity.m_uTouristCapacityPerStep;
            m_iHotelRoomsMax = sum;
        }
        break;
    case E_NOTIFY_ACTIVE_TIMER:
        m_ActiveTimerName = oxFixedString(data ? static_cast<const char*>(data) : "");
        // The test for an empty name is needed because null data yields an empty timer name, which
        // would equal an unset domain name and activate the manager.
        m_bDomainActive = !m_DomainName.IsEmpty() && m_ActiveTimerName == m_DomainName;
        break;
    case E_NOTIFY_COMPONENT_LISTED:
        // A component is announced without its domain, so only the manager whose domain is active
        // takes it.
        if (m_bDomainActive)
            AddComponent(static_cast<ceComponent*>(data));
        break;
    case E_NOTIFY_COMPONENT_UNLISTED:
        if (m_bDomainActive)
            RemoveComponent(static_cast<ceComponent*>(data));
        break;
    default:
        break;
    }
    cmBaseManager::OnNotify(type, param, data);
}

// Sorts a component by pool name first and confirms the type with a cast. Components of other
// pools are ignored.
void pesNewManagerTourist::AddComponent(ceComponent* component)
{
    if (!component)
        return;
    if (pesIsOfPool(component, oxFixedString(pesCoGemTourismBuilding::s_szPoolName)))
    {
        if (auto* building = dynamic_cast<pesCoGemTourismBuilding*>(component))
            AddTourismBuilding(building);
    }
    else if (pesIsOfPool(component, oxFixedString(pesCoGemTourist::s_szPoolName)))
    {
        if (auto* tourist = dynamic_cast<pesCoGemTourist*>(component))
            AddTourist(tourist);
    }
    else if (pesIsOfPool(component, oxFixedString(pesCoLiveInfoContainer::s_szPoolName)))
    {
        if (auto* container = dynamic_cast<pesCoLiveInfoContainer*>(component))
            m_vpLiveInfo.push_back(container);
    }
    else if (pesIsOfPool(component, oxFixedString(pesCoSkiLine::s_szPoolName)))
    {
        if (auto* line = dynamic_cast<pesCoSkiLine*>(component))
        {
            m_vpSkiLines.push_back(line);
            line->SetTourismManager(this);
            // Removal subtracts GetLength again, so the length of a listed line must not change in
            // between or the total drifts. The paths are dropped because they were made without
            // this line.
            m_fSkiLength += line->GetLength();
            ClearPaths();
        }
    }
    else if (pesIsOfPool(component, oxFixedString(pesCoSkiSlope::s_szPoolName)))
    {
        if (auto* slope = dynamic_cast<pesCoSkiSlope*>(component))
        {
            m_vpSkiSlopes.push_back(slope);
            ClearPaths();
        }
    }
}

// Goes by type alone, without the pool test. Something that was never listed matches no entry and
// changes nothing.
void pesNewManagerTourist::RemoveComponent(ceComponent* component)
{
    if (!component)
        return;
    if (auto* building = dynamic_cast<pesCoGemTourismBuilding*>(component))
        RemoveTourismBuilding(building);
    else if (auto* tourist = dynamic_cast<pesCoGemTourist*>(component))
        pesEraseFirst(m_vpTourists, tourist);
    else if (auto* container = dynamic_cast<pesCoLiveInfoContainer*>(component))
        pesEraseFirst(m_vpLiveInfo, container);
    else if (auto* line = dynamic_cast<pesCoSkiLine*>(component))
    {
        // Length and paths are touched only if the line was really in the list, so a second
        // removal cannot subtract its length twice.
        if (pesEraseFirst(m_vpSkiLines, line))
        {
            m_fSkiLength -= line->GetLength();
            ClearPaths();
        }
    }
    else if (auto* slope = dynamic_cast<pesCoSkiSlope*>(component))
    {
        if (pesEraseFirst(m_vpSkiSlopes, slope))
            ClearPaths();
    }
}

// A building already listed is ignored, which keeps the resources, categories and room total from
// being counted twice.
void pesNewManagerTourist::AddTourismBuilding(pesCoGemTourismBuilding* building)
{
    if (!building || std::find(m_vpAllBuildings.begin(), m_vpAllBuildings.end(), building) != m_vpAllBuildings.end())
        return;
    gtbPsUpgrade* upgrade = building->GetCurrentUpgrade();
    building->SetManager(this);
    m_vpAllBuildings.push_back(building);
    // The flags come from the upgrade. Without one the building is known to the manager but joins
    // no special list, and no script event runs.
    if (!upgrade)
        return;
    const gtbPsBase& base = upgrade->m_Base;
    // Domain buildings are left out here because a domain office is added to the activities
    // further down, and it must not appear twice.
    if (base.m_bIsActivity && !base.m_bIsDomain)
        m_vpActivities.push_back(building);
    if (base.m_bIsHotel)
    {
        m_vpHotels.push_back(building);
        // A sum still to be made takes this hotel as its first term.
        const s32 capacity = (s32)upgrade->m_Activity.m_uTouristCapacityPerStep;
        m_iHotelRoomsMax = m_iHotelRoomsMax == -1 ? capacity : m_iHotelRoomsMax + capacity;
    }
    if (base.m_bIsTourismOffice)
        m_vpTourismOffices.push_back(building);
    if (base.m_bIsDomain)
        (base.m_bIsShuttle ? m_vpDomainShuttles : m_vpDomainBuildings).push_back(building);
    // A tourism office that is also a utility is kept in the office list only.
    if (base.m_bIsUtility && !base.m_bIsTourismOffice)
        m_vpUtilities.push_back(building);
    AddBuildingResources(*building);
    IncrementCategories(*building);
    if (base.m_bIsTourismOffice && base.m_bIsDomain)
    {
        m_pDomainOfficeBuilding = building;
        // Reset first, so that an office without an entity or position does not inherit the
        // connector of the previous one.
        m_pOfficeConnector = nullptr;
        if (ceEntity* entity = building->GetEntity())
            if (auto* position =
                    static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
                m_pOfficeConnector = position->GetConnector();
        m_vpDomainOffices.push_back(building);
        m_vpActivities.push_back(building);
        if (m_pOfficeConnector)
            m_vpOfficeConnectors.push_back(m_pOfficeConnector);
    }
    else if (base.m_bIsDomain)
        UpdateStartConnectorsOnAdd(*building);
    // The event comes last, so a script that queries the domain finds the new building fully
    // entered.
    RunBuildingEvent(building, "AddBuildingToWorld");
}

void pesNewManagerTourist::RemoveTourismBuilding(pesCoGemTourismBuilding* building)
{
    if (!building || !pesEraseFirst(m_vpAllBuildings, building))
        return;
    pesEraseFirst(m_vpActivities, building);
    pesEraseFirst(m_vpHotels, building);
    pesEraseFirst(m_vpTourismOffices, building);
    bool wasDomain = pesEraseFirst(m_vpDomainBuildings, building);
    pesEraseFirst(m_vpUtilities, building);
    // The queue may name a building several times and pesEraseFirst takes out one entry per call,
    // hence the loop. A leftover would point to a building that is gone.
    while (pesEraseFirst(m_vpInfluenceQueue, building))
    {}
    if (pesEraseFirst(m_vpDomainShuttles, building))
    {
        wasDomain = true;
        ClearPaths();
    }
    gtbPsUpgrade* upgrade = building->GetCurrentUpgrade();
    if (upgrade && upgrade->m_Base.m_bIsHotel && m_iHotelRoomsMax != -1)
    {
        m_iHotelRoomsMax -= (s32)upgrade->m_Activity.m_uTouristCapacityPerStep;
        // The upgrade may have changed since the hotel was added, so the difference can fall below
        // zero. Without the limit, 40 minus 41 would give -1, the very mark for a total not yet
        // made.
        if (m_iHotelRoomsMax < 0)
            m_iHotelRoomsMax = 0;
    }
    RemoveBuildingResources(*building);
    DecrementCategories(*building);
    // A domain office leaves every list that names it, with its connector.
    if (pesEraseFirst(m_vpDomainOffices, building))
    {
        pesEraseFirst(m_vpActivities, building);
        stConnectorBase* connector = nullptr;
        if (ceEntity* entity = building->GetEntity())
            if (auto* position =
                    static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
                connector = position->GetConnector();
        // For the current office the stored connector takes precedence, since it is the one that
        // AddTourismBuilding put into the list, and the entity may no longer supply it.
        if (building == m_pDomainOfficeBuilding && m_pOfficeConnector)
            connector = m_pOfficeConnector;
        if (connector)
            pesEraseFirst(m_vpOfficeConnectors, connector);
    }
    else if (wasDomain)
        UpdateStartConnectorsOnRemove(*building);
    // This has to follow the connector lookup above, which still compares against both members.
    if (building == m_pDomainOfficeBuilding)
    {
        m_pDomainOfficeBuilding = nullptr;
        m_pOfficeConnector = nullptr;
    }
    RunBuildingEvent(building, "RemoveBuildingFromWorld");
}

bool pesNewManagerTourist::RunScript(const char* name)
{
    // Only a name of the domain table is called; no text is run as code.
    if (!DomainIsIdentifier(name))
    {
        OX_ERROR("SCRIPT", "pesNewManagerTourist::RunScript : \"%s\" is no function name", name ? name : "");
        return false;
    }
    if (!PushDomain())
        return false;
    // PushDomain has left the domain table on top of the stack, so the height before it is one
    // less. If that was 5, the table sits at 6 and top is 5.
    lua_State* L = m_pLua;
    const s32 top = lua_gettop(L) - 1;
    lua_getfield(L, top + 1, name);
    bool ok = false;
    if (!lua_isfunction(L, -1))
        OX_ERROR("SCRIPT", "pesNewManagerTourist::RunScript : %s.%s is no function", m_DomainName.c_str(), name);
    else if (csScriptGuard::s_ProtectedCall(L, 0, 0, 0) != 0)
        OX_ERROR("SCRIPT", "pesNewManagerTourist::RunScript : %s", lua_tostring(L, -1));
    else
        ok = true;
    // Removes the table together with a non-function value or error message, whichever way the
    // call ended.
    lua_settop(L, top);
    return ok;
}

// Looks up Events, then the building's section name, then the event in the domain table, and runs
// the function named there. A missing entry at any stage means that this kind of building has no
// handler.
void pesNewManagerTourist::RunBuildingEvent(pesCoGemTourismBuilding* building, const char* event)
{
    pesPsGemTourismBuilding* section = building->GetPrototypeSection();
    if (!section || !PushDomain())
        return;
    lua_State* L = m_pLua;
    const s32 top = lua_gettop(L) - 1;
    oxString name;
    lua_getfield(L, top + 1, "Events");
    // Each stage is tested before it is indexed, because lua_getfield on nil raises an error and
    // this code runs outside a protected call.
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, section->GetName().c_str());
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, event);
            // The exact type is asked for because lua_isstring would accept numbers too. The text
            // is copied, as Lua may free its string once it leaves the stack.
            if (lua_type(L, -1) == LUA_TSTRING)
                name = lua_tostring(L, -1);
        }
    }
    lua_settop(L, top);
    if (!name.IsEmpty())
        RunScript(name.c_str());
}

void pesNewManagerTourist::OnFrameUpdate(const cglTimeDesc& time)
{
    // A paused domain stands still: containers do not age, the debug paths stay as they are and a
    // cash request waits. A manager without a timer is never paused.
    if (m_pDomainTimer && m_pDomainTimer->IsPaused())
        return;
    for (pesCoLiveInfoContainer* container : m_vpLiveInfo)
        container->Age(time.m_fGameDeltaTime);
    // The hub manager's list holds this frame's valid paths: nothing draws and
    // empties it in a headless run, so the last frame's go first.
    if (stHubManager* hubs = stHubManager::s_FindInstance())
    {
        hubs->ClearDebugPaths();
        for (const std::vector<gtbDomainPath>& level : m_vPathLevels)
            for (const gtbDomainPath& record : level)
                if (record.m_bValid)
                    hubs->AddDebugPath(record.m_vpConnectors);
    }
    if (m_dCheatCash > 0.0 && m_bAllowCheatCash)
    {
        // The request is cleared only once it has been paid, so without an account it is tried
        // again next frame. Money of 500 and a request of 200 give 700, and the zero keeps the
        // next frame from paying again.
        if (scBudgetAccount* account = FindDomainAccount())
        {
            account->SetMoney(account->GetMoney() + m_dCheatCash);
            m_dCheatCash = 0.0;
        }
    }
}
