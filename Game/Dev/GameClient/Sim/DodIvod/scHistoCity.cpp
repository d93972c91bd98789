/*
 * Keeps the running city's history up to date and passes it on to the scripts and the save stream.
 * Ignite links the city's managers and puts the history in the script global "Sim"; each Update
 * then pulls figures from those managers into the step m_pCurrentStep points at, and PublishToLua
 * copies that step into a Lua table. Init drops the links, so after a Reset the manager figures
 * come back only once Ignite has linked again. Budget categories and tax lines are remembered by
 * name and looked up at each use.
 */
#include "scHistoCity.h"

#include <cstdio>

#include <lauxlib.h>

#include "cbSave.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "mpPropertyManager.h"
#include "oxStreamIO.h"
#include "sbPropertyXML.h"
#include "sbSimLinks.h"
#include "scBonusManager.h"
#include "scBudgetAccount.h"
#include "scBudgetCategory.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCityManager.h"
#include "scHistoLua.h"
#include "scTimeManager.h"
#include "scnConstructionManager.h"
#include "sczCitizenManager.h"
#include "scuCultureManager.h"
#include "srsResourceManager.h"
#include "stoTouristManager.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scHistoCity, scHistoGemBase)

namespace
{
// Indexed by ECategory, so the order must match the enum: E_CATEGORY_CITIZENTAX is 2 and picks
// "CITIZENTAX". RichnessTaxLine spells that name out again, so a rename has to reach both places.
const char* const k_CategoryNames[scHistoCity::E_CATEGORY_COUNT] = {"DEBT", "UPKEEP", "CITIZENTAX", "FIRMTAX"};
constexpr u32 E_SCRATCH_NAME_ROOM = 256;
} // namespace

void scHistoCity::s_FillPropertySet(mpPropertySet<scHistoCity>& set)
{
    set.AddVariable("CompletedSteps", &scHistoCity::m_uCompletedSteps, mpEFlag_READONLY);
    if (mpPropertySet<scHistoGlobals>* globals = scHistoGlobals::s_GetPropertySet())
        set.Aggregate(globals,
                      mpMakeAccessMethod<mpMemberAggregation<scHistoCity, scHistoGlobals>>(&scHistoCity::Globals),
                      "Globals");
    // Aggregated through the pointer member, not m_oStep, so the property path goes by whichever
    // step is current.
    if (mpPropertySet<scHistoStep>* step = scHistoStep::s_GetPropertySet())
        set.Aggregate(
            step, mpMakeAccessMethod<mpMemberPtrAggregation<scHistoCity, scHistoStep>>(&scHistoCity::m_pCurrentStep),
            "CurrentStep");
}

void scHistoCity::WriteProperties(oxXMLElement* element)
{
    if (mpPropertySet<scHistoCity>* set = sbGetClassPropertySet<scHistoCity, scHistoGemBase>())
        sbWritePropertiesXML(set->GetRoot(), this, element);
}

scHistoCity::scHistoCity() : scHistoGemBase("HistoCity") { m_pCurrentStep = &m_oStep; }
scHistoCity::~scHistoCity() = default;

// Returns the links to their unfetched state. With m_bLinked false the next Ignite runs
// FetchManagers again; until then CategoryTotal and RichnessTaxLine answer 0, because the found
// flags and the line names are emptied here too. The figures already in m_oStep are not cleared.
void scHistoCity::Init()
{
    m_sScratchName.Reserve(E_SCRATCH_NAME_ROOM);
    m_pCurrentStep = &m_oStep;
    m_vTurns.clear();
    m_vTurns.reserve(E_RESERVED_TURNS);
    Globals.Init();
    m_bLinked = false;
    m_pTimeManager = nullptr;
    m_pScriptManager = nullptr;
    m_pTouristManager = nullptr;
    m_pBonusManager = nullptr;
    m_pResourceManager = nullptr;
    m_pCitizenManager = nullptr;
    m_pCultureManager = nullptr;
    m_pCityManager = nullptr;
    m_pBudgetManager = nullptr;
    m_pConstructionManager = nullptr;
    for (bool& found : m_abCategoryFound)
        found = false;
    m_vRichnessTaxLines.clear();
    m_oJobStats.Reset();
}

void scHistoCity::Reset()
{
    scHistoGemBase::Reset();
    m_bPrepared = false;
    m_uCompletedSteps = 0;
    Init();
}

void scHistoCity::Ignite()
{
    scHistoGemBase::Ignite();
    m_oJobStats.Reset();
    // Init clears m_bLinked, while the Stop below does not touch it, so an Ignite after a plain
    // Stop keeps the pointers fetched earlier.
    if (!m_bLinked)
        FetchManagers();
    if (m_pScriptManager)
        RegisterSimTable();
}

// Merges the old table into the newly registered one with raw access, so no metamethod runs during
// the copy. A key the new table already holds wins: old {a=1, b=2} and new {b=9} end as {a=1,
// b=9}. Without a Lua state nothing is registered.
void scHistoCity::RegisterSimTable()
{
    csLuaState* state = m_pScriptManager->GetLuaState();
    lua_State* L = state ? state->GetCState() : nullptr;
    if (!L)
        return;
    // The registration makes a new table: what the scripts already put in "Sim" is
    // carried over into it.
    const int top = lua_gettop(L);
    lua_getglobal(L, "Sim");
    const int old = lua_gettop(L);
    m_pScriptManager->RegisterObject("Sim", this);
    lua_getglobal(L, "Sim");
    const int fresh = lua_gettop(L);
    // On a first registration the old value is nil and there is nothing to carry over. The same
    // table on both sides is left alone as well, since it already has its own fields.
    if (lua_istable(L, old) && lua_istable(L, fresh) && !lua_rawequal(L, old, fresh))
    {
        lua_pushnil(L);
        while (lua_next(L, old) != 0)
        {
            // lua_rawget replaces the key on top of the stack with the value, so it gets a copy;
            // the original key has to stay for lua_next.
            lua_pushvalue(L, -2);
            lua_rawget(L, fresh);
            const bool taken = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (taken)
                lua_pop(L, 1);
            else
            {
                // The stack goes from key, value to key, key, value. lua_rawset then takes the
                // upper two and leaves one key, which the next lua_next needs.
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, fresh);
            }
        }
    }
    lua_settop(L, top);
}

void scHistoCity::Stop()
{
    scHistoGemBase::Stop();
    m_oJobStats.Reset();
}

void scHistoCity::NotifyStep(u32, u32) {}

const scBudgetAccount* scHistoCity::CityAccount() const
{
    return m_pBudgetManager ? m_pBudgetManager->GetCityAccount() : nullptr;
}

void scHistoCity::FetchManagers()
{
    m_pTimeManager = scTimeManager::s_FindInstance();
    m_pScriptManager = csScriptManager::s_FindInstance();
    m_pTouristManager = stoTouristManager::s_FindInstance();
    m_pBonusManager = scBonusManager::s_FindInstance();
    m_pResourceManager = srsResourceManager::s_FindInstance();
    m_pCitizenManager = sczCitizenManager::s_FindInstance();
    m_pCultureManager = scuCultureManager::s_FindInstance();
    m_pCityManager = scCityManager::s_FindInstance();
    m_pBudgetManager = scBudgetManager::s_FindInstance();
    m_pConstructionManager = scnConstructionManager::s_FindInstance();

    // Without a city account the flags become false and no category is logged; the log is for an
    // account that lacks one of the names.
    const scBudgetAccount* account = CityAccount();
    const scBudgetCategory* citizenTax = nullptr;
    for (u32 c = 0; c < E_CATEGORY_COUNT; ++c)
    {
        const scBudgetCategory* category = account ? account->FindCategoryByText(k_CategoryNames[c]) : nullptr;
        m_abCategoryFound[c] = category != nullptr;
        if (account && !category)
            OX_ERROR("SIM", "scHistoCity::FetchManagers : no budget category \"%s\" in the city account, counted as 0",
                     k_CategoryNames[c]);
        if (c == E_CATEGORY_CITIZENTAX)
            citizenTax = category;
    }
    m_vRichnessTaxLines.clear();
    if (m_pCultureManager)
    {
        const oxVector<u32>& richness = m_pCultureManager->GetRichnessList();
        for (u32 id : richness)
        {
            char name[16];
            // Id 2 gives "R2". The longest result, "R4294967295", is 11 characters and a
            // terminator, which fits the 16 bytes.
            std::snprintf(name, sizeof(name), "R%u", id);
            m_sScratchName = name;
            m_vRichnessTaxLines.push_back(m_sScratchName);
            if (citizenTax && !citizenTax->FindSubCategoryByText(name))
                OX_ERROR("SIM",
                         "scHistoCity::FetchManagers : no line \"%s\" in the budget category \"CITIZENTAX\", "
                         "counted as 0",
                         name);
            // The citizen gathering stores the record of an id at id - 1, so ids must lie in 1 to
            // the list's size. With three entries, 3 is accepted while 0 and 4 are logged.
            if (id == 0 || id > (u32)richness.size())
                OX_ERROR("SIM", "scHistoCity::FetchManagers : richness id %u is not among 1 to %u, skipped", id,
                         (u32)richness.size());
        }
    }
    // Set even when some managers were not found: a missing one stays null, and is not searched
    // for by Ignite again, until Init clears the flag.
    m_bLinked = true;
    m_oJobStats.Reset();
    // Job providers opened before the first history step have counted their jobs into the
    // records just emptied, and their vacancies are still listed: the next update recounts
    // the records from the providers, so a hire never takes a job the records lost.
    m_oJobStats.m_uRecomputeMark = 1;
}

// The flag records what FetchManagers saw. A category absent at that time counts as 0 until the
// next fetch, even if the account gains it later; one that has since gone also gives 0 through the
// null check.
f64 scHistoCity::CategoryTotal(ECategory category) const
{
    if (!m_abCategoryFound[category])
        return 0.0;
    const scBudgetAccount* account = CityAccount();
    const scBudgetCategory* found = account ? account->FindCategoryByText(k_CategoryNames[category]) : nullptr;
    return found ? found->GetTotal() : 0.0;
}

f64 scHistoCity::RichnessTaxLine(u32 index) const
{
    if (index >= (u32)m_vRichnessTaxLines.size() || !m_abCategoryFound[E_CATEGORY_CITIZENTAX])
        return 0.0;
    const scBudgetAccount* account = CityAccount();
    const scBudgetCategory* category = account ? account->FindCategoryByText("CITIZENTAX") : nullptr;
    const scBudgetSubCategory* line =
        category ? category->FindSubCategoryByText(m_vRichnessTaxLines[index].c_str()) : nullptr;
    return line ? line->m_dValue : 0.0;
}

void scHistoCity::UpdateGlobals()
{
    // Falls back to a direct lookup, so the counters can be updated before the links are fetched.
    // The result is not stored, and with no time manager the turn and step keep their last values.
    const scTimeManager* time = m_pTimeManager ? m_pTimeManager : scTimeManager::s_FindInstance();
    if (!time)
        return;
    Globals.CurrentTurn = time->GetActiveTurn();
    Globals.CurrentStep = time->GetActiveStep();
}

// The order matters. Job records are recounted and summed before the gathering reads them, and the
// satisfaction summaries are computed before they are copied. GatherCitizenRichness precedes
// GatherCitizenAll, which averages the richness records and adds the plot counts to them.
bool scHistoCity::Update(u32, u32)
{
    // The gathering methods dereference this pointer without a check of their own.
    if (!m_pCurrentStep)
        m_pCurrentStep = &m_oStep;
    GatherResources();
    if (m_pCitizenManager)
    {
        // A one-time request set by FetchManagers: the full recount runs once, then the mark is
        // lowered and later updates only sum the records.
        if (m_oJobStats.m_uRecomputeMark == 1)
        {
            m_pCitizenManager->ComputeJobStatistics(m_oJobStats);
            m_oJobStats.m_uRecomputeMark = 0;
        }
        // The providers keep the richness records; the city's figures follow them.
        m_oJobStats.SumRecords();
        m_pCitizenManager->ComputeSatisfactionSummaries();
    }
    GatherCitizenRichness();
    GatherCitizenAll();
    GatherTourists();
    GatherMoney();
    GatherFirms();
    UpdateGlobals();
    return true;
}

void scHistoCity::PublishToLua(lua_State* state, s32 tableIndex)
{
    PublishStepRecords(state, tableIndex);
    ExportToLua(state, tableIndex);
}

namespace
{
struct scHistoExportCall
{
    scHistoCity* m_pCity;
    int m_iTableRef;
};
} // namespace

void scHistoCity::ExportToLua(lua_State* L, s32 tableIndex)
{
    if (!L)
        return;
    // Made absolute because the pushes below would shift a relative index such as -1.
    const s32 t = scHistoAbsIndex(L, tableIndex);
    if (!lua_istable(L, t))
        return;
    const int top = lua_gettop(L);
    lua_pushvalue(L, t);
    // The protected call passes a single pointer, so the table travels as a registry reference.
    // luaL_ref pops the copy pushed just above.
    scHistoExportCall call{this, luaL_ref(L, LUA_REGISTRYINDEX)};
    const int status = csScriptGuard::s_ProtectedCCall(L, &scHistoCity::s_ExportProtected, &call);
    if (status != 0)
    {
        // The error value may be a table or nil, for which lua_tostring returns null.
        const char* message = lua_tostring(L, -1);
        OX_ERROR("SIM", "scHistoCity::ExportToLua : %s", message ? message : "Lua error");
    }
    // Reached after success and after an error alike; otherwise each failed export would leave its
    // table held in the registry.
    luaL_unref(L, LUA_REGISTRYINDEX, call.m_iTableRef);
    lua_settop(L, top);
}

int scHistoCity::s_ExportProtected(lua_State* L)
{
    auto* call = static_cast<scHistoExportCall*>(lua_touserdata(L, 1));
    lua_rawgeti(L, LUA_REGISTRYINDEX, call->m_iTableRef);
    call->m_pCity->ExportInto(L, lua_gettop(L));
    return 0;
}

// Each section pushes its sub-table, fills it and cuts the stack back to top, so a section may
// leave values behind. If an error ends the export midway, the sections already written keep their
// new figures.
void scHistoCity::ExportInto(lua_State* L, s32 t)
{
    const int top = lua_gettop(L);
    scHistoStep& step = m_pCurrentStep ? *m_pCurrentStep : m_oStep;

    scHistoPushSubTable(L, t, "CitizenAll");
    step.CitizenAll.GetLuaInfo(L, lua_gettop(L));
    lua_settop(L, top);

    scHistoPushSubTable(L, t, "CitizenRichness");
    const s32 richness = lua_gettop(L);
    for (u32 k = 1; k <= (u32)step.CitizenRichness.size(); ++k)
    {
        lua_rawgeti(L, richness, (int)k);
        if (!lua_istable(L, -1))
        {
            lua_pop(L, 1);
            lua_newtable(L);
            // lua_rawseti pops the value it stores, so a second reference is pushed to keep the
            // new row on the stack for GetLuaInfo.
            lua_pushvalue(L, -1);
            lua_rawseti(L, richness, (int)k);
        }
        step.CitizenRichness[k - 1].GetLuaInfo(L, lua_gettop(L));
        lua_pop(L, 1);
    }
    lua_settop(L, top);

    scHistoPushSubTable(L, t, "AllFirms");
    step.FirmsAll.GetLuaInfo(L, lua_gettop(L));
    lua_settop(L, top);

    scHistoPushSubTable(L, t, "TouristAll");
    step.TouristAll.GetLuaInfo(L, lua_gettop(L));
    lua_settop(L, top);

    scHistoPushSubTable(L, t, "TouristGem");
    const s32 gems = lua_gettop(L);
    if (m_pTouristManager)
        for (const auto& gem : m_pTouristManager->GetGems())
        {
            if (!gem)
                continue;
            // Built anew at each export, unlike the citizen rows above, so a script that holds on
            // to an earlier entry does not see the new counts.
            lua_newtable(L);
            const s32 entry = lua_gettop(L);
            scHistoSetInteger(L, entry, "NbTourist", gem->GetCount());
            scHistoSetInteger(L, entry, "AvgSatisfaction", 0);
            if (m_pCultureManager)
            {
                // Rows are numbered by position in the richness list, not by id: a list of 1, 2, 3
                // fills rows 1 to 3.
                s32 index = 1;
                for (u32 id : m_pCultureManager->GetRichnessList())
                {
                    lua_newtable(L);
                    scHistoSetInteger(L, lua_gettop(L), "NbTourist", gem->GetCountByRichness(id));
                    scHistoSetInteger(L, lua_gettop(L), "AvgSatisfaction", 0);
                    lua_rawseti(L, entry, index++);
                }
            }
            lua_setfield(L, gems, gem->GetGem().c_str());
        }
    lua_settop(L, top);

    scHistoPushSubTable(L, t, "Money");
    step.Money.GetLuaInfo(L, lua_gettop(L));
    lua_settop(L, top);

    scHistoPushSubTable(L, t, "Bonus");
    if (m_pBonusManager)
        m_pBonusManager->FillLuaTable(L, lua_gettop(L));
    lua_settop(L, top);

    scHistoPushSubTable(L, t, "Globals");
    const sbSimLinks::SecondsSinceUserEventFn sinceUserEvent = sbSimLinks::s_Get().m_pfnSecondsSinceUserEvent;
    Globals.GetLuaInfo(L, lua_gettop(L), sinceUserEvent ? sinceUserEvent() : 0.0f);
    lua_settop(L, top);
}

bool scHistoCity::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_HISTORY_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 v = tag.GetVersion();
    if (stream.IsLoading() && v > E_HISTORY_CHUNK_VERSION)
    {
        OX_ERROR("SIM", "scHistoCity::Serialize : unknown city history version %u", v);
        tag.Skip();
        return false;
    }
    scHistoStep& step = m_pCurrentStep ? *m_pCurrentStep : m_oStep;
    bool ok = true;
    // A version 0 chunk holds no step, only the counters and the turns.
    if (v >= 1)
        ok = step.Serialize(stream);
    // The call stands before "&& ok" so that it runs even after an earlier failure; swapped, the
    // operator would skip it and the parts after it would lose their place in the stream.
    ok = Globals.Serialize(stream) && ok;
    ok = scHistoSerializeList(stream, m_vTurns, "scHistoCity::Serialize") && ok;
    if (stream.IsLoading())
        tag.Skip();
    return ok;
}

bool scHistoCity::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    // Kept in a variable so that the base's records are still processed when the history fails.
    // The history comes first in the stream, on saving and on loading.
    const bool history = Serialize(stream);
    return SerializeChunk(stream, save, 0) && history;
}
