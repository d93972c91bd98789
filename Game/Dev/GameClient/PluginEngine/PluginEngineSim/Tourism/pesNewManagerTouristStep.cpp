// The domain's step: the turn phase, the reputation and arrivals, the buildings'
// and tourists' turn and step updates, the exchange with the domain script,
// path planning, the continuous influence and chat updates.
#include <lua.h>

#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "csScriptGuard.h"
#include "gtTouristAction.h"
#include "gtbPsRecords.h"
#include "oxLog.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoGemTourist.h"
#include "pesNewManagerTourist.h"
#include "pesViewLinks.h"
#include "scBudgetAccount.h"
#include "scCompanyAccount.h"
#include "scTimer.h"
#include "slaCoLayer.h"
#include "slaPsLayer.h"
#include "slaShape.h"

namespace
{
// Runs inside the protected call. The argument is the address of the caller's std::function;
// popping it gives the section an empty stack frame, so the indices it takes with lua_gettop start
// at 1.
int StepRunSection(lua_State* L)
{
    const auto* section = static_cast<const std::function<void(lua_State*)>*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    (*section)(L);
    return 0;
}
} // namespace

// Runs a section so that a Lua error ends that section only: the error is logged under the given
// name and false is returned. Without a Lua state the section does not run and the result is false
// too. The section is passed by address, which holds because the call finishes before this method
// returns.
bool pesNewManagerTourist::Guarded(const char* what, const std::function<void(lua_State*)>& section)
{
    lua_State* L = m_pLua;
    if (!L)
        return false;
    const s32 top = lua_gettop(L);
    const int status =
        csScriptGuard::s_ProtectedCCall(L, &StepRunSection, const_cast<void*>(static_cast<const void*>(&section)));
    if (status != 0)
        OX_ERROR("SCRIPT", "pesNewManagerTourist::%s : %s", what,
                 lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error with no message)");
    // Drops the error message, if there was one, so the caller finds its stack as it was.
    lua_settop(L, top);
    return status == 0;
}

// Calls domain:method(domain[fields[0]], ..., phase). The script counts phases from 1 while
// m_iTurnPhase counts from 0, hence the + 1. A missing method or a Lua error is logged and gives
// false; results of the method are dropped.
bool pesNewManagerTourist::CallDomainMethod(const char* method, const char* const* fields, u32 count, bool withPhase)
{
    if (!PushDomain())
        return false;
    lua_State* L = m_pLua;
    const s32 domain = lua_gettop(L);
    bool ok = false;
    lua_getfield(L, domain, method);
    if (!lua_isfunction(L, -1))
        OX_ERROR("SCRIPT", "pesNewManagerTourist::%s : %s.%s is no function", method, m_DomainName.c_str(), method);
    else
    {
        lua_pushvalue(L, domain);
        for (u32 i = 0; i < count; ++i)
            lua_getfield(L, domain, fields[i]);
        if (withPhase)
            lua_pushinteger(L, (lua_Integer)m_iTurnPhase + 1);
        // The argument count is the fields, the domain as self, and the phase if wanted:
        // DomainUpdate with four fields and the phase passes 4 + 1 + 1 = 6.
        if (csScriptGuard::s_ProtectedCall(L, (s32)count + 1 + (withPhase ? 1 : 0), 0, 0) != 0)
            OX_ERROR("SCRIPT", "pesNewManagerTourist::%s : %s", method,
                     lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error with no message)");
        else
            ok = true;
    }
    lua_settop(L, domain - 1);
    return ok;
}

u32 pesNewManagerTourist::GetPhaseLength() const
{
    // Whole steps per phase, the remainder dropped: 20 steps give 20 / 8 = 2. A turn of 5 steps
    // gives 0, raised to 1 because ComputeTurnPhase and the influence rate divide by it.
    const u32 steps = m_pDomainTimer ? m_pDomainTimer->GetTurnStepCount() / E_TURN_PHASES : 0;
    return std::max(steps, 1u);
}

// With 20 steps the length is 2, so step 13 is phase 6, while step 19 gives 9 and is held at 7:
// the last phase takes up the remaining steps.
u32 pesNewManagerTourist::ComputeTurnPhase() const
{
    const u32 step = m_pDomainTimer ? m_pDomainTimer->GetStep() : 0;
    // A turn shorter than 8 steps, or one not a multiple of 8, never passes phase 7.
    return std::min(step / GetPhaseLength(), E_TURN_PHASES - 1);
}

void pesNewManagerTourist::UpdateTouristActivity()
{
    lua_State* L = m_pLua;
    // Comes before the budget reset and the updates below, so the script's Globals show the domain
    // as it stood before this call.
    WriteGlobals();
    m_iTurnPhase = (s32)ComputeTurnPhase();
    SetHour((u32)m_iTurnPhase);
    bool noReputation = true;
    if (PushDomain())
    {
        lua_getfield(L, -1, "CurrentReputation");
        noReputation = lua_isnil(L, -1);
        lua_pop(L, 2);
    }
    // The script has no reputation yet, or there is no domain table, so reputation and arrivals
    // are worked out now whatever the phase. In phase 0 they run again below.
    if (noReputation)
    {
        UpdateReputation();
        UpdateTouristImmigration();
    }
    m_DomainBudget.Reset();
    const auto turn = [&](lua_State* S) {
        // Phase 0 opens a new day. The reputation goes first because StartNewDay of buildings and
        // tourists reads the CurrentReputation table.
        if (m_iTurnPhase == 0)
        {
            UpdateReputation();
            ResetDailyCashFlow();
            m_fCashFlow = 0.0f;
            // A stack index, not a value: 0 means no table, and then StartNewDay is skipped. The
            // table must stay on the stack while both loops read it; Guarded clears it afterwards.
            s32 reputation = 0;
            if (PushDomain())
            {
                lua_getfield(S, -1, "CurrentReputation");
                reputation = lua_istable(S, -1) ? lua_gettop(S) : 0;
            }
            if (reputation)
            {
                for (pesCoGemTourismBuilding* building : m_vpAllBuildings)
                    building->StartNewDay(S, reputation);
                for (pesCoGemTourist* tourist : m_vpTourists)
                    tourist->StartNewDay(S, reputation);
            }
            RemoveLeavingTourists();
            UpdateTouristImmigration();
        }
        else
            RemoveLeavingTourists();
        SpawnTourists();
        for (pesCoGemTourismBuilding* building : m_vpAllBuildings)
            building->UpdateStep((u32)m_iTurnPhase);
        for (pesCoGemTourist* tourist : m_vpTourists)
            if (!tourist->IsLeaving())
                tourist->UpdateStep((u32)m_iTurnPhase);
        ResetPathCounters();
    };
    // Without a Lua state nothing can raise a Lua error: the turn runs unguarded.
    if (L)
        Guarded("UpdateTouristActivity turn", turn);
    else
        turn(nullptr);
    // Runs outside the turn's guard because the exchange guards its own sections; one failing
    // section leaves the others running.
    if (PushDomain())
    {
        const s32 domain = lua_gettop(L);
        ExchangeWithScript(domain);
        lua_settop(L, domain - 1);
    }
    // Refills the queue, dropping what was left, and spreads it over the phase: 5 buildings in a
    // phase of 2 steps give a rate of 2.5 per ContinuousUpdate.
    m_vpInfluenceQueue = m_vpAllBuildings;
    m_fInfluenceRate = (f32)m_vpInfluenceQueue.size() / (f32)GetPhaseLength();
    m_fBallonMessageLiveTime = (f32)GetConfigurationNumber("BallonMessageLiveTime", 0.0);
    // Negative settings become 0 before the cast; -1 would otherwise turn into a huge unsigned
    // limit.
    m_uBallonMaxMessages = (u32)std::max(GetConfigurationInteger("BallonMaxMessages", 0), 0);
    m_uPathChoicePerLevel = (u32)std::max(GetConfigurationInteger("PathChoicePerLevel", 0), 0);
    PlanPaths([this] { return m_pDomainTimer ? m_pDomainTimer->GetRandom() : 0u; });
    SetMaxBubblesFromReputation();
    for (pesCoGemTourismBuilding* building : m_vpAllBuildings)
        m_DomainBudget.Add(building->m_CurrentBudgetTurn);
    // An account that is not a company account, or none at all, fails the cast and is skipped.
    if (auto* account = dynamic_cast<scCompanyAccount*>(m_pAccount ? m_pAccount : FindDomainAccount()))
        account->UpdateTotals();
}

void pesNewManagerTourist::SetMaxBubblesFromReputation()
{
    const pesViewLinks& links = pesViewLinks::s_Get();
    // The link is tested first: once PushDomain has succeeded, the domain table is on the stack
    // and must be popped.
    if (!links.m_pfnSetMaxBubbles || !PushDomain())
        return;
    lua_State* L = m_pLua;
    lua_getfield(L, -1, "CurrentReputation");
    if (lua_istable(L, -1))
        links.m_pfnSetMaxBubbles((u32)std::max(gtLuaFieldS32(L, lua_gettop(L), "MaxBubbles", 0), 0));
    lua_pop(L, 2);
}

void pesNewManagerTourist::UpdateLayerInfluence(pesCoGemTourismBuilding& building)
{
    ceEntity* entity = building.GetEntity();
    auto* layer = entity ? static_cast<slaCoLayer*>(entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE)) : nullptr;
    const gtbPsUpgrade* upgrade = building.GetCurrentUpgrade();
    if (!layer || !upgrade)
        return;
    // Moves linearly from the section's minimum to its maximum. Occupancy 0.5 and noise 0.8 give a
    // share of 0.4, so a range of 10 to 50 yields 26. The share is not clamped here, so one above
    // 1 passes a value beyond the maximum.
    const f32 share = building.m_Activity.m_fOccupancy * upgrade->m_Activity.m_fNoisePerTourist;
    for (slaShape* shape : layer->GetShapes())
        if (const slaPsLayerSection* record = shape ? shape->GetPsSection() : nullptr)
            shape->SetInfluence(record->m_fInfluenceMin + share * (record->m_fInfluenceMax - record->m_fInfluenceMin));
}

void pesNewManagerTourist::ContinuousUpdate()
{
    // Values restored from a save may be anything: a rate that is no finite
    // number moves nothing.
    for (f32* value : {&m_fInfluenceAccumulator, &m_fInfluenceRate, &m_fChatAccumulator, &m_fChatRate})
        if (!std::isfinite(*value))
            *value = 0.0f;
    // The fraction is carried to the next call: at a rate of 2.5 from 0, the first call handles 2
    // buildings and keeps 0.5, the second reaches 3.0 and handles 3.
    m_fInfluenceAccumulator += m_fInfluenceRate;
    f32 whole = std::floor(m_fInfluenceAccumulator);
    m_fInfluenceAccumulator -= whole;
    for (; whole > 0.0f && !m_vpInfluenceQueue.empty(); whole -= 1.0f)
    {
        // The queue holds plain pointers copied from m_vpAllBuildings, so a building must leave it
        // before it is destroyed.
        pesCoGemTourismBuilding* building = m_vpInfluenceQueue.front();
        m_vpInfluenceQueue.erase(m_vpInfluenceQueue.begin());
        UpdateLayerInfluence(*building);
    }
    if (!PushDomain())
        return;
    lua_State* L = m_pLua;
    const s32 domain = lua_gettop(L);
    // ChatTable is replaced even when no line is due, so the script does not find earlier lines in
    // it.
    lua_pushnil(L);
    lua_setfield(L, domain, "ChatTable");
    lua_newtable(L);
    const s32 chat = lua_gettop(L);
    lua_pushvalue(L, chat);
    lua_setfield(L, domain, "ChatTable");
    // Same carry as for the influence; lines that are not yet due wait in the queue in their
    // order.
    m_fChatAccumulator += m_fChatRate;
    f32 lines = std::floor(m_fChatAccumulator);
    m_fChatAccumulator -= lines;
    s32 count = 0;
    for (; lines > 0.0f && !m_vChatQueue.empty(); lines -= 1.0f)
    {
        lua_pushstring(L, m_vChatQueue.front().c_str());
        lua_rawseti(L, chat, ++count);
        m_vChatQueue.erase(m_vChatQueue.begin());
    }
    lua_settop(L, domain - 1);
    static const char* const kChat[] = {"ChatTable"};
    if (count > 0)
        CallDomainMethod("UpdateChat", kChat, 1, false);
}
