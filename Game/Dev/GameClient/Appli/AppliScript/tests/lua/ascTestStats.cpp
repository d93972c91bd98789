// The Test table's probes of the City tables' statistics on the running test city:
// hiring a citizen, the commute report over given commutes, the city history's citizen
// records and the citizen manager's demand tables.
#include "aenEntityManager.h"
#include "ascCityJobsReport.h"
#include "ascEntAPI.h"
#include "ascTestAPI.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "scHistoCitizen.h"
#include "scHistoCity.h"
#include "scHistoStep.h"
#include "scHistoryManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoJobProvider.h"

namespace
{
scHistoStep& StatsStep(const char* what)
{
    scHistoryManager* history = scHistoryManager::s_FindInstance();
    scHistoStep* step = history ? history->GetCityHistory().GetCurrentStep() : nullptr;
    if (!step)
        throw LuaPlus::LuaException(what);
    return *step;
}
} // namespace

void ascTestAPI::RegisterStatsProbes()
{
    RegisterFunction("Test", "Hire", &ascTestAPI::Hire);
    RegisterFunction("Test", "JobsReport", &ascTestAPI::JobsReport);
    RegisterFunction("Test", "ClearCityHistory", &ascTestAPI::ClearCityHistory);
    RegisterFunction("Test", "SetServiceSatisfaction", &ascTestAPI::SetServiceSatisfaction);
    RegisterFunction("Test", "SetExigence", &ascTestAPI::SetExigence);
}

u32 ascTestAPI::Hire(u32 workplace, u32 culture)
{
    ceEntity* building = m_pCity ? ascEntAPI::s_FindEntity(workplace) : nullptr;
    auto* jobs = building
                     ? static_cast<sczCoJobProvider*>(building->GetComponentExact(sczCoJobProvider::E_COMPONENT_TYPE))
                     : nullptr;
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    if (!jobs || !citizens || !entities)
        throw LuaPlus::LuaException("Hire: no job provider of that ID");
    ceEntity* entity = citizens->CreateCitizen(culture);
    auto* citizen =
        entity ? static_cast<sczCoCitizen*>(entity->GetComponentExact(sczCoCitizen::E_COMPONENT_TYPE)) : nullptr;
    // Through the citizen manager, so the citizen knows its job and leaves it when it goes.
    if (citizen)
        citizens->SetCitizenJob(citizen, jobs);
    if (!citizen || citizen->GetJob() != jobs)
        throw LuaPlus::LuaException("Hire: the citizen was not taken on");
    return entities->GetEntityHandle(entity);
}

LuaPlus::LuaObject ascTestAPI::JobsReport(LuaPlus::LuaObject commutes)
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !scripts->GetLuaState() || !commutes.IsTable())
        throw LuaPlus::LuaException("JobsReport: no script manager, or the commutes are no table");
    ascCityJobsReport report;
    for (int i = 1; commutes.GetByIndex(i).IsTable(); ++i)
    {
        const LuaPlus::LuaObject commute = commutes.GetByIndex(i);
        report.Add((f32)commute.GetByIndex(1).GetNumber(), (u32)commute.GetByIndex(2).GetNumber());
    }
    LuaPlus::LuaObject table;
    table.AssignNewTable(scripts->GetLuaState()->GetCState());
    report.Write(table);
    return table;
}

void ascTestAPI::ClearCityHistory() { StatsStep("ClearCityHistory: no city history").CitizenRichness.clear(); }

void ascTestAPI::SetServiceSatisfaction(u32 richness, const char* service, float value)
{
    scHistoStep& step = StatsStep("SetServiceSatisfaction: no city history");
    if (richness < 1 || richness > 4)
        throw LuaPlus::LuaException("SetServiceSatisfaction: richness from 1 to 4");
    if (step.CitizenRichness.size() < richness)
        step.CitizenRichness.resize(richness);
    step.CitizenRichness[richness - 1].Satisfaction.SetLayer(service, value);
}

void ascTestAPI::SetExigence(s32 richness, const char* name, u32 value)
{
    sczCitizenManager* citizens = m_pCity ? sczCitizenManager::s_FindInstance() : nullptr;
    if (!citizens)
        throw LuaPlus::LuaException("SetExigence: no citizen manager");
    citizens->SetCurExigence(richness, name, value);
}
