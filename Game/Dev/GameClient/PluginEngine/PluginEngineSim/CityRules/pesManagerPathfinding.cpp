/*
 * Spreads job and freight path work over simulation steps, and turns raw search costs into what a
 * culture feels. Ignite binds two named steps of the time manager to this object and prepares the
 * shared refinement parameters; Exit must unbind them again. Each step hands its work to a cursor
 * method, which picks the road or agent to process and calls back through the function it is
 * given. The two cursors are the progress that SceneSerialize writes and restores. The settings
 * read at Ignite steer the freight search, while the vehicle flags are scratch data refilled by
 * each cost walk.
 */
#include "pesManagerPathfinding.h"

#include <algorithm>
#include <cfloat>

#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxString.h"
#include "scTimeManager.h"
#include "ceEntity.h"
#include "scuCultureManager.h"
#include "sczCoCitizen.h"
#include "stTransportRouteManager.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"
#include "smtMetaJunction.h"
#include "stConnectorBase.h"
#include "stPFMetaValue.h"
#include "strTrackManager.h"

namespace
{
constexpr cbSettingDecl kPathfindingSettings[] = {
    cbSettingDecl::String("FreightPath/VehicleMode", "FreightTruck").Added(),
    cbSettingDecl::String("FreightPath/FreightLayer", "LFRE_0").Added(),
    cbSettingDecl::U32("FreightPath/MaxPathPerCollect", "30").Added(),
    cbSettingDecl::U32("FreightPath/MinTurnCountBeforeUpdate", "15").Added(),
    cbSettingDecl::F32("FreightPath/PathComputedRatio", "0.1").Added(),
};
constexpr const char* kJobStepName = "ComputePathJobProcess";
constexpr const char* kFreightStepName = "ComputePathFreightProcess";
} // namespace

// Exposes the same table that ReadSettings looks its keys up in, so a new setting must be declared
// there before it can be read.
cbSettingTable pesManagerPathfinding::s_GetSettings() { return cbMakeSettingTable(kPathfindingSettings); }

pesManagerPathfinding::pesManagerPathfinding() { m_sName = s_szInstanceName; }

pesManagerPathfinding::~pesManagerPathfinding() = default;

bool pesManagerPathfinding::Init()
{
    bool result = cmBaseManager::Init();
    // The collector's Init stands on the left of && so that it runs even when the base Init
    // failed.
    result = m_oCollector.Init() && result;
    SetCursors(0, 0);
    return result;
}

bool pesManagerPathfinding::Exit()
{
    // The timers outlive this manager: their steps must not call it any more.
    if (scTimeManager* time = scTimeManager::s_FindInstance())
    {
        // An empty function replaces the lambda that captured this manager.
        time->RegisterSimFunction(oxFixedString(kJobStepName), {});
        time->RegisterSimFunction(oxFixedString(kFreightStepName), {});
    }
    const bool result = cmBaseManager::Exit();
    // As in Init, the collector's call comes first so that a failed base Exit does not skip it.
    return m_oCollector.Exit() && result;
}

bool pesManagerPathfinding::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    if (scTimeManager* time = scTimeManager::s_FindInstance())
    {
        time->RegisterSimFunction(oxFixedString(kJobStepName), [this] { ComputePathJobProcess(); });
        time->RegisterSimFunction(oxFixedString(kFreightStepName), [this] { ComputePathFreightProcess(); });
    }
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    // Without a track manager the flags start empty; JobCostForCulture grows them when it meets a
    // higher vehicle type.
    m_vbVehiclesUsed.assign(tracks ? tracks->GetVehicleTypeCount() : 0, false);
    m_uBusVehicleType = tracks ? tracks->GetVehicleTypeId("Bus", false) : strTrackManager::E_NO_VEHICLE;
    m_uCarVehicleType = tracks ? tracks->GetVehicleTypeId("Car", false) : strTrackManager::E_NO_VEHICLE;
    // The guided searches: from the guide's first connector to its last.
    m_oRefineParams = stPFSearchParams();
    m_oRefineParams.m_fStartCost = 0.0f;
    m_oRefineParams.m_bAllowLoops = false;
    m_oRefineParams.m_bStopAtEndPoints = true;
    // Only a filler: RefinePath sets the start vehicle from its guide before each search.
    m_oRefineParams.m_vuStartVehicles = {0};
    m_oRefineParams.m_fMaxCost = FLT_MAX;
    SetCursors(0, 0);
    ReadSettings();
    return result;
}

// Loads the declared defaults first, so each value is set even when no global settings instance
// exists, then lets that instance overwrite them. The vehicle and layer names are turned into
// members only after both passes.
void pesManagerPathfinding::ReadSettings()
{
    oxString vehicle, layer;
    cbReadSettingDefault(cbDeclared(kPathfindingSettings, "FreightPath/VehicleMode"), vehicle);
    cbReadSettingDefault(cbDeclared(kPathfindingSettings, "FreightPath/FreightLayer"), layer);
    cbReadSettingDefault(cbDeclared(kPathfindingSettings, "FreightPath/MaxPathPerCollect"), m_uMaxPathPerCollect);
    cbReadSettingDefault(cbDeclared(kPathfindingSettings, "FreightPath/MinTurnCountBeforeUpdate"),
                         m_uMinTurnCountBeforeUpdate);
    cbReadSettingDefault(cbDeclared(kPathfindingSettings, "FreightPath/PathComputedRatio"), m_fPathComputedRatio);
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kPathfindingSettings, "FreightPath/VehicleMode"), vehicle);
        settings->Read(cbDeclared(kPathfindingSettings, "FreightPath/FreightLayer"), layer);
        settings->Read(cbDeclared(kPathfindingSettings, "FreightPath/MaxPathPerCollect"), m_uMaxPathPerCollect);
        settings->Read(cbDeclared(kPathfindingSettings, "FreightPath/MinTurnCountBeforeUpdate"),
                       m_uMinTurnCountBeforeUpdate);
        settings->Read(cbDeclared(kPathfindingSettings, "FreightPath/PathComputedRatio"), m_fPathComputedRatio);
    }
    m_strFreightLayer = layer.c_str();
    // A setting naming no vehicle type is bad outside data: an error, and no
    // freight vehicle.
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    m_uFreightVehicleType = tracks ? tracks->GetVehicleTypeId(vehicle.c_str(), false) : strTrackManager::E_NO_VEHICLE;
    if (tracks && m_uFreightVehicleType == strTrackManager::E_NO_VEHICLE)
        OX_ERROR("SimTrack", "Unknown vehicle <%s>, check Tags.cfg", vehicle.c_str());
}

// Walks the labels back from the destination and corrects the raw cost segment by segment.
// Example: raw cost 30, of which 10 was ridden at sensitivity 2 and 20 at sensitivity 1, gives
// extra = 5 - 10 = -5; with a penalty of 3 the sum is 28, and an attractivity of 2 makes it 14. A
// node without the label costs 0. The call overwrites m_vbVehiclesUsed.
f32 pesManagerPathfinding::JobCostForCulture(smtMetaJunction* node, u16 label, u32 culture, bool withAttractivity)
{
    constexpr f32 kEpsilon = 1.1920929e-7f;
    const stPFMetaValue* current = node ? node->GetLabel(label) : nullptr;
    if (!current)
        return 0.0f;
    const f32 raw = current->m_fCost;
    std::fill(m_vbVehiclesUsed.begin(), m_vbVehiclesUsed.end(), false);
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    f32 extra = 0.0f;
    // Walking back to the source; the walk is bounded should labels ever loop.
    const stPFMetaValue* previous = current;
    for (u32 guard = 0; previous->m_pPredJunction && guard < 0x10000u; ++guard)
    {
        current = previous->m_pPredJunction->GetLabel(previous->m_uPredIndex);
        if (!current)
            break;
        // Costs accumulate from the source, so the difference of two neighbouring labels is one
        // segment. It is charged to the vehicle of the label nearer the source.
        const f32 segment = previous->m_fCost - current->m_fCost;
        const u32 vehicle = current->m_uVehicle;
        const f32 sensitivity = cultures ? cultures->GetSensitivityByVehicle(culture, vehicle) : 0.0f;
        // A sensitivity of zero, or a missing culture manager, leaves the segment at its raw time
        // instead of dividing by zero.
        const f32 counted = sensitivity > kEpsilon ? segment / sensitivity : segment;
        extra += counted - segment;
        // This value is a marker and no index into the flags, so the segment counts towards the
        // time but brings no penalty.
        if (vehicle == stPFMetaValue::E_ANY_VEHICLE)
        {
            previous = current;
            continue;
        }
        if (vehicle >= m_vbVehiclesUsed.size())
            m_vbVehiclesUsed.resize(vehicle + 1, false);
        m_vbVehiclesUsed[vehicle] = true;
        previous = current;
    }
    // The size test comes first because an unset bus type of 0xFFFFFFFF would index far beyond the
    // flags.
    const bool busUsed = m_uBusVehicleType < m_vbVehiclesUsed.size() && m_vbVehiclesUsed[m_uBusVehicleType];
    // The penalty is added once per vehicle type, however many segments used it.
    f32 penalties = 0.0f;
    for (u32 v = 0; v < (u32)m_vbVehiclesUsed.size(); ++v)
        if (m_vbVehiclesUsed[v] && !(busUsed && v == m_uCarVehicleType) && cultures)
            penalties += cultures->GetTimePenaltyByVehicle(culture, v);
    f32 result = raw + extra + penalties;
    if (!withAttractivity)
        return result;
    const stConnectorBase* connector = pesPFJobSearchCollector::s_EntryConnector(node);
    ceEntity* entity = connector ? connector->GetEntity() : nullptr;
    auto* job =
        entity ? static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE)) : nullptr;
    // Without a job provider the culture's corrections are dropped too, not just the attractivity.
    if (!job)
        return raw;
    const sczPsJobProvider* prototype = job->GetPrototype();
    const f32 attractivity = prototype ? prototype->GetJobAttractivityByCulture(culture) : 0.0f;
    // Dividing makes attractive jobs look nearer. An attractivity of zero leaves the cost
    // undivided.
    if (attractivity > kEpsilon)
        result /= attractivity;
    return result;
}

// Takes the widest limits of the batch, since one search serves its candidates together. Example:
// times {10, 0, 20} and {5, 8} merge to {10, 8, 20}. Without a culture manager the times stay 0
// and no start vehicle is listed.
void pesManagerPathfinding::s_MergeCultureSearchLimits(const oxVector<sczCoCitizen*>& candidates, u32 vehicleTypeCount,
                                                       oxVector<f32>& maxTimes, oxVector<u32>& startVehicles)
{
    maxTimes.assign(vehicleTypeCount, 0.0f);
    startVehicles.clear();
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    if (!cultures)
        return;
    // A route vehicle (the bus or the metro) rides only with a line's key, which the
    // traveller takes when it boards at a stop: it is never a start vehicle, or the
    // citizen would drive it along plain road lanes.
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    for (const sczCoCitizen* candidate : candidates)
    {
        if (!candidate)
            continue;
        const u32 culture = candidate->GetCultureIndex();
        const oxVector<f32>& times = cultures->GetMaxTimeSearchByVehicle(culture);
        if (times.size() > maxTimes.size())
            maxTimes.resize(times.size(), 0.0f);
        for (u32 v = 0; v < (u32)times.size(); ++v)
            maxTimes[v] = std::max(maxTimes[v], times[v]);
        // The linear lookup keeps the list free of duplicates and in the order of first
        // appearance.
        for (u32 vehicle : cultures->GetAllowedStartVehicles(culture))
            if (!(routes && routes->IsHandledByGemRouteManager(vehicle)) &&
                std::find(startVehicles.begin(), startVehicles.end(), vehicle) == startVehicles.end())
                startVehicles.push_back(vehicle);
    }
}

// Example with 3 roads that each need a search and 5 steps per turn: steps 1 to 3 process roads 0,
// 1 and 2, steps 4 and 5 only move the cursor to 4 and 5, and step 6 wraps and processes road 0.
// Roads that needed no search are passed within the same step.
void pesManagerPathfinding::AdvanceJobCursor(u32 roadCount, u32 stepsPerTurn,
                                             const std::function<bool(u32 road)>& processRoad)
{
    if (roadCount == 0)
        return;
    u32 done = 0;
    while (done < 1)
    {
        if (m_uJobCursor >= roadCount)
        {
            if (m_uJobCursor < stepsPerTurn)
            {
                ++m_uJobCursor;
                return;
            }
            // Also where a saved cursor beyond both lengths lands.
            m_uJobCursor = 0;
            // Ends the loop after road 0 whether or not it needed a search. Otherwise a city
            // without candidates could circle through its roads without end.
            done = 1;
        }
        if (processRoad && processRoad(m_uJobCursor))
            ++done;
        // The cursor moves on even when the road needed no search, so the next call starts behind
        // it.
        ++m_uJobCursor;
    }
}

// Example with 5 agents, the cursor at 3 and only agent 1 eligible: i = 3 gives (3 + 3) % 5 = 1,
// agent 1 is handled and the cursor becomes 4. When no agent is eligible, the cursor keeps its
// place.
void pesManagerPathfinding::AdvanceFreightCursor(u32 agentCount, const std::function<bool(u32 agent)>& eligible,
                                                 const std::function<void(u32 agent)>& handle)
{
    if (agentCount == 0)
        return;
    for (u32 i = 0; i < agentCount; ++i)
    {
        // The sum is taken in 64 bits so that a very large loaded cursor cannot overflow before
        // the modulo.
        const u32 agent = (u32)(((u64)m_uFreightCursor + i) % agentCount);
        if (eligible && eligible(agent))
        {
            if (handle)
                handle(agent);
            ++m_uFreightCursor;
            break;
        }
    }
    if (m_uFreightCursor >= agentCount)
        m_uFreightCursor = 0;
}

bool pesManagerPathfinding::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    if (!tag.IsValid() || (loading && version > E_CHUNK_VERSION))
    {
        OX_ERROR(s_szInstanceModule, "pesManagerPathfinding::SceneSerialize : damaged chunk (version %u)",
                 (unsigned)version);
        if (loading)
            tag.Skip();
        return false;
    }
    // Other scenes carry no cursors, so this return comes before the length check.
    if (save.GetHeaderId() != 0)
        return true;
    // Two u32 cursors take 8 bytes; version 0 holds the job cursor alone, 4 bytes.
    const u32 needed = version >= 1 ? 8u : 4u;
    if (loading && tag.GetBytesLeft() < needed)
    {
        OX_ERROR(s_szInstanceModule, "pesManagerPathfinding::SceneSerialize : chunk too short for its cursors");
        tag.Skip();
        return false;
    }
    // Locals take the values, and the members change only when loading. The order, job before
    // freight, is the chunk's layout and must stay.
    u32 job = m_uJobCursor;
    u32 freight = m_uFreightCursor;
    stream.SerializeU32(job);
    if (version >= 1)
        stream.SerializeU32(freight);
    // A version 0 chunk leaves the freight cursor as it was.
    if (loading)
        SetCursors(job, version >= 1 ? freight : m_uFreightCursor);
    return true;
}

// More than a query: an argument of 0 restarts both cursors. The answer is true for every
// argument.
bool pesManagerPathfinding::CanSave(s32 arg)
{
    if (arg == 0)
        SetCursors(0, 0);
    return true;
}

bool pesManagerPathfinding::Reset(s32 arg)
{
    if (arg == 0)
        SetCursors(0, 0);
    return true;
}
