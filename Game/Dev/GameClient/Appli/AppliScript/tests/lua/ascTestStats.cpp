// The Test table's probes of the City tables' statistics on the running test city:
// hiring and housing a citizen, a token virtual job, a commute over the live roads and a
// road closed to it, the commute report over given commutes, the city history's citizen
// records and the citizen manager's demand tables.
#include <utility>
#include <vector>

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
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"
#include "stPFMetaNode.h"
#include "stPFMetaValue.h"
#include "stPFSearchParams.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stTransportManager.h"
#include "strTrackManager.h"

namespace
{
// Unlike the sound probes' helpers, what is the whole error text here, not a prefix. The reference
// is to the history's live current step, so what a probe writes through it is what later readers
// of that step find.
scHistoStep& StatsStep(const char* what)
{
    scHistoryManager* history = scHistoryManager::s_FindInstance();
    scHistoStep* step = history ? history->GetCityHistory().GetCurrentStep() : nullptr;
    if (!step)
        throw LuaPlus::LuaException(what);
    return *step;
}

// The static_cast rests on the lookup by sczCoCitizen's own component type; keep the two types the
// same when copying this pattern. An unknown ID and an entity that is no citizen give the same
// error.
sczCoCitizen& StatsCitizen(u32 id, const char* what)
{
    ceEntity* entity = ascEntAPI::s_FindEntity(id);
    auto* citizen =
        entity ? static_cast<sczCoCitizen*>(entity->GetComponentExact(sczCoCitizen::E_COMPONENT_TYPE)) : nullptr;
    if (!citizen)
        throw LuaPlus::LuaException(what);
    return *citizen;
}

// The path component is looked up on the entity that carries the citizen component, so a citizen
// without an entity fails like one without paths.
stCoPath& StatsPaths(const sczCoCitizen& citizen, const char* what)
{
    ceEntity* entity = citizen.GetEntity();
    auto* paths = entity ? static_cast<stCoPath*>(entity->GetComponentExact(stCoPath::E_COMPONENT_TYPE)) : nullptr;
    if (!paths)
        throw LuaPlus::LuaException(what);
    return *paths;
}

// The lanes BlockCommute turned one-way, with the directions they had.
std::vector<std::pair<smtMetaLane*, strETrackOrientation>>& StatsBlockedLanes()
{
    // Static because the lanes must be remembered between the BlockCommute call that turns them
    // and the later one that restores them. The pointers are not owned, so the lanes have to exist
    // until that second call.
    static std::vector<std::pair<smtMetaLane*, strETrackOrientation>> s_Lanes;
    return s_Lanes;
}
} // namespace

void ascTestAPI::RegisterStatsProbes()
{
    RegisterFunction("Test", "Hire", &ascTestAPI::Hire);
    RegisterFunction("Test", "JobsReport", &ascTestAPI::JobsReport);
    RegisterFunction("Test", "ClearCityHistory", &ascTestAPI::ClearCityHistory);
    RegisterFunction("Test", "SetServiceSatisfaction", &ascTestAPI::SetServiceSatisfaction);
    RegisterFunction("Test", "SetExigence", &ascTestAPI::SetExigence);
    RegisterFunction("Test", "House", &ascTestAPI::House);
    RegisterFunction("Test", "GiveTokenVirtualJob", &ascTestAPI::GiveTokenVirtualJob);
    RegisterFunction("Test", "Commute", &ascTestAPI::Commute);
    RegisterFunction("Test", "BlockCommute", &ascTestAPI::BlockCommute);
}

u32 ascTestAPI::Hire(u32 workplace, u32 culture)
{
    // Without a running city the building stays null, and the combined check below raises the
    // error before anything is created.
    ceEntity* building = m_pCity ? ascEntAPI::s_FindEntity(workplace) : nullptr;
    auto* jobs = building
                     ? static_cast<sczCoJobProvider*>(building->GetComponentExact(sczCoJobProvider::E_COMPONENT_TYPE))
                     : nullptr;
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    // The singleton is found as a ceEntityManager, but the handle returned at the end is asked of
    // aenEntityManager, hence the checked cast; a null instance stays null through it.
    auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    if (!jobs || !citizens || !entities)
        throw LuaPlus::LuaException("Hire: no job provider of that ID");
    ceEntity* entity = citizens->CreateCitizen(culture);
    auto* citizen =
        entity ? static_cast<sczCoCitizen*>(entity->GetComponentExact(sczCoCitizen::E_COMPONENT_TYPE)) : nullptr;
    // Through the citizen manager, so the citizen knows its job and leaves it when it goes.
    if (citizen)
        citizens->SetCitizenJob(citizen, jobs);
    // The job is read back from the citizen, so an assignment that did not take place is reported
    // instead of returning a citizen without the job.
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
    // Reads a Lua array from index 1 and stops at the first entry that is not a table, so entries
    // after a gap are not counted. For {{12.5, 3}, {40, 1}} it calls Add(12.5, 3), then Add(40,
    // 1); an empty table adds nothing and the report is still written.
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

// Empties the richness records of the current step only; SetServiceSatisfaction grows them again
// on demand.
void ascTestAPI::ClearCityHistory() { StatsStep("ClearCityHistory: no city history").CitizenRichness.clear(); }

void ascTestAPI::SetServiceSatisfaction(u32 richness, const char* service, float value)
{
    scHistoStep& step = StatsStep("SetServiceSatisfaction: no city history");
    // Checked before the resize and the index below, which subtracts 1: a richness of 0 would wrap
    // round to a huge index.
    if (richness < 1 || richness > 4)
        throw LuaPlus::LuaException("SetServiceSatisfaction: richness from 1 to 4");
    // Grows the records only as far as needed and never shrinks them. After ClearCityHistory,
    // richness 3 makes three records and writes index 2, leaving indices 0 and 1 at their
    // defaults.
    if (step.CitizenRichness.size() < richness)
        step.CitizenRichness.resize(richness);
    step.CitizenRichness[richness - 1].Satisfaction.SetLayer(service, value);
}

void ascTestAPI::SetExigence(s32 richness, const char* name, u32 value)
{
    sczCitizenManager* citizens = m_pCity ? sczCitizenManager::s_FindInstance() : nullptr;
    if (!citizens)
        throw LuaPlus::LuaException("SetExigence: no citizen manager");
    // The richness is handed on as given, without the shift to a zero-based index that
    // SetServiceSatisfaction makes.
    citizens->SetCurExigence(richness, name, value);
}

void ascTestAPI::House(u32 citizen, u32 home)
{
    sczCitizenManager* citizens = m_pCity ? sczCitizenManager::s_FindInstance() : nullptr;
    if (!citizens)
        throw LuaPlus::LuaException("House: no citizen manager");
    sczCoCitizen& person = StatsCitizen(citizen, "House: no citizen of that ID");
    // A home of 0 makes the citizen homeless. The citizen is looked up before this, so a wrong
    // citizen ID raises an error even then.
    if (home == 0)
    {
        citizens->MakeHomeless(&person);
        return;
    }
    ceEntity* building = ascEntAPI::s_FindEntity(home);
    auto* place = building
                      ? static_cast<sczCoCitizenHome*>(building->GetComponentExact(sczCoCitizenHome::E_COMPONENT_TYPE))
                      : nullptr;
    if (!place)
        throw LuaPlus::LuaException("House: no home of that ID");
    citizens->SetCitizenHome(&person, place);
    // Reads the home back, since the manager's call gives no result here that would show a
    // refusal.
    if (person.GetHome() != place)
        throw LuaPlus::LuaException("House: the home did not take the citizen");
}

void ascTestAPI::GiveTokenVirtualJob(u32 citizen)
{
    sczCitizenManager* citizens = m_pCity ? sczCitizenManager::s_FindInstance() : nullptr;
    if (!citizens)
        throw LuaPlus::LuaException("GiveTokenVirtualJob: no citizen manager");
    sczCoCitizen& person = StatsCitizen(citizen, "GiveTokenVirtualJob: no citizen of that ID");
    // Fired first so that the jobless count taken below includes this citizen. Other jobless
    // citizens of the same richness may be given token virtual jobs by the same call, which a row
    // counting them has to allow for.
    citizens->FireCitizen(&person);
    // The manager hands token virtual jobs out in its own order: enough for every jobless
    // citizen of the richness.
    const u32 richness = person.GetRichnessId();
    citizens->AssignTokenVirtualJobs(citizens->GetNbJoblessOfRichness(richness), richness);
    if (!person.IsInTokenVirtualJob() || person.HasJob())
        throw LuaPlus::LuaException("GiveTokenVirtualJob: the citizen holds no token virtual job");
}

// Gives the citizen a path without a chosen destination: it searches outward from one end of the
// first road with tracks, picks the road junction with the dearest label, and adds the path to it
// to the citizen's path component. The result is the number of nodes in that path; BlockCommute
// later works on the component's first path.
u32 ascTestAPI::Commute(u32 citizen)
{
    stTransportManager* transport = m_pCity ? stTransportManager::s_FindInstance() : nullptr;
    stPathfinder* finder = stPathfinder::s_FindInstance();
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    if (!transport || !finder || !tracks)
        throw LuaPlus::LuaException("Commute: no transport manager, path finder or track manager");
    stCoPath& paths = StatsPaths(StatsCitizen(citizen, "Commute: no citizen of that ID"), "Commute: no path component");
    const oxVector<smtMetaTrack*>* road = nullptr;
    // Takes the first line whose connector has tracks, skipping null lines and lines without a
    // connector. Only the address of the connector's own track list is kept, so the road must not
    // be rebuilt while this runs.
    for (stCoTransportLine* line : transport->GetLines())
        if (stConnectorBase* connector = line ? line->GetConnector() : nullptr)
            if (!connector->GetMetaTracks().empty())
            {
                road = &connector->GetMetaTracks();
                break;
            }
    if (!road)
        throw LuaPlus::LuaException("Commute: the city has no road with tracks");
    // Every way out of one end of the road, then the road's end reached at the highest
    // cost, by any vehicle.
    stPFSearchParams params;
    params.m_pSrcJunction = road->front()->GetEnd(0);
    for (u32 vehicle = 0; vehicle < tracks->GetVehicleTypeCount(); ++vehicle)
        params.m_vuStartVehicles.push_back(vehicle);
    params.m_fMaxCost = 1.0e9f;
    params.m_bExplore = true;
    finder->PFSearch(params);
    stPFMetaNode farthest;
    // Starting below zero lets a label of cost 0 be taken, and the check after the loops then
    // refuses it. With labels 0, 4.2 and 9.7 the junction at 9.7 wins; with only 0 found, the
    // search got no further than its start. On equal costs the first one met stays.
    f32 cost = -1.0f;
    for (const smtMetaTrack* track : *road)
        for (u32 end = 0; end < 2; ++end)
        {
            smtMetaJunction* junction = track->GetEnd(end);
            // The junction is tested in the loop condition, so a track end without a junction is
            // passed over.
            for (u32 vehicle = 0; junction && vehicle < tracks->GetVehicleTypeCount(); ++vehicle)
            {
                const stPFMetaValue* label = junction->FindLabel(finder->GetSearchStamp(), (u16)vehicle, 0xFFFF);
                if (label && label->m_fCost > cost)
                {
                    cost = label->m_fCost;
                    farthest.m_pJunction = junction;
                    farthest.m_uIndex = junction->FindLabelIndex((u16)vehicle, 0xFFFF);
                }
            }
        }
    if (!(cost > 0.0f))
        throw LuaPlus::LuaException("Commute: the path finder reached no other end of the road");
    // The path is asked for by junction and label index alone, so it depends on the labels the
    // search left on the junctions. Keep it after PFSearch, with no other search in between.
    stPath* leg = paths.AddPath(farthest.m_pJunction, farthest.m_uIndex);
    if (!leg || leg->IsInvalid())
        throw LuaPlus::LuaException("Commute: the search result made no path");
    return (u32)leg->GetNodeList().size();
}

// When blocked is true, turns the lanes of the first track of the citizen's first path against its
// direction of travel; when false, writes back the recorded orientations.
void ascTestAPI::BlockCommute(u32 citizen, bool blocked)
{
    std::vector<std::pair<smtMetaLane*, strETrackOrientation>>& saved = StatsBlockedLanes();
    if (!blocked)
    {
        // This branch does not look at the citizen ID: it covers the lanes recorded for whichever
        // citizens were blocked, and works even if they are gone.
        for (const auto& [lane, orientation] : saved)
            lane->SetOrientation(orientation);
        saved.clear();
        return;
    }
    stCoPath& paths =
        StatsPaths(StatsCitizen(citizen, "BlockCommute: no citizen of that ID"), "BlockCommute: no path component");
    const stPath* leg = paths.GetPaths().empty() ? nullptr : paths.GetPaths().front();
    // Two nodes are needed because the direction of travel is read from the first junction to the
    // second.
    const stPathNode2* first = leg && leg->GetNodeList().size() >= 2 ? &leg->GetNodeList()[0] : nullptr;
    smtMetaTrack* track = first ? first->m_pMetaTrack : nullptr;
    if (!track)
        throw LuaPlus::LuaException("BlockCommute: the citizen's commute crosses no road");
    // Travelling towards the start of the road is the reverse direction.
    const bool reverse =
        track->GetDistanceOf(first->m_pJunction) > track->GetDistanceOf(leg->GetNodeList()[1].m_pJunction);
    for (u32 i = 0; i < track->GetLaneCount(); ++i)
    {
        smtMetaLane* lane = track->GetLane(i);
        // Recorded before the lane is turned, as the old orientation can't be read afterwards.
        saved.emplace_back(lane, lane->GetOrientation());
        // With the first junction at distance 120 along the track and the second at 0, reverse is
        // true and the lanes are set to NORMAL; going from 0 to 120 they are set to REVERT. Lanes
        // that already ran that way are recorded and set like the others.
        lane->SetOrientation(reverse ? strETrackOrientation_NORMAL : strETrackOrientation_REVERT);
    }
}
