// The ski transport manager's path work: the ski search request, the search
// of a ski tourist's path and the gauge evaluation of a stored one.
#include <memory>
#include <utility>

#include "ceEntity.h"
#include "oxLog.h"
#include "pesGemSkiManager.h"
#include "pesGemSkiParams.h"
#include "pesSkiPathContext.h"
#include "pesSkiPathSegment.h"
#include "pesSkiTransportManager.h"
#include "sbCoBasePosition.h"
#include "smtMetaJunction.h"
#include "stCoPath.h"
#include "stPFCrossingCost.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stoCoTourist.h"

namespace
{
constexpr const char* kSkiSearchModule = "PluginEngineSim";
constexpr s32 kSkiBasePositionType = 26;
// The key a ski tourist's path record takes.
constexpr u32 kSkiPathKey = 4;

// The ski parameters, or none (reported once per caller).
const pesGemVisitParams* SkiSearchParams(const char* caller)
{
    const pesGemVisitParams* params = pesGemSkiParams::s_FindInstance();
    if (!params)
        OX_ERROR(kSkiSearchModule, "pesSkiTransportManager::%s : no ski parameters, nothing is evaluated", caller);
    return params;
}

// A ski context made by the ski gem manager, else made here.
std::shared_ptr<pesSkiPathContext> NewSkiContext()
{
    if (pesGemSkiManager* gem = pesGemSkiManager::s_FindInstance())
        if (auto made = std::dynamic_pointer_cast<pesSkiPathContext>(gem->MakePathAttachment()))
            return made;
    return std::make_shared<pesSkiPathContext>();
}

// Puts a step callback in place for one walk and the one before it back after.
class SkiStepCallbackScope
{
public:
    SkiStepCallbackScope(stPathfinder& finder, const stPathfinder::StepCallbackFn& callback)
        : m_rFinder(finder)
        , m_Previous(finder.GetStepCallback())
    {
        m_rFinder.SetStepCallback(callback);
    }
    ~SkiStepCallbackScope() { m_rFinder.SetStepCallback(m_Previous); }
    SkiStepCallbackScope(const SkiStepCallbackScope&) = delete;
    SkiStepCallbackScope& operator=(const SkiStepCallbackScope&) = delete;

private:
    stPathfinder& m_rFinder;
    stPathfinder::StepCallbackFn m_Previous;
};
} // namespace

std::shared_ptr<stPathAttachment> pesGemSkiManager::MakePathAttachment()
{
    return std::make_shared<pesSkiPathContext>();
}

void pesSkiTransportManager::FillSkiPathRequest()
{
    m_oSkiPathRequest = stPFSearchParams();
    if (const pesGemSkiParams* params = pesGemSkiParams::s_FindInstance())
        m_oSkiPathRequest.m_fMaxCost = params->m_fMaxFatigue;
    m_oSkiPathRequest.m_bAllowLoops = true;
    m_oSkiPathRequest.m_bStopAtEndPoints = false;
    m_oSkiPathRequest.m_bExplore = true;
    // Without a Ski vehicle type (a city whose tags name none) the request
    // starts with no vehicle, and ComputeSkiPath searches nothing.
    if (m_iSkiVehicleType >= 0)
        m_oSkiPathRequest.m_vuStartVehicles.push_back((u32)m_iSkiVehicleType);
    // Not handed to the path finder: its presets stand for the path kinds
    // (restoring a loaded path of kind k takes preset k), so a ski preset
    // would take the place of another kind's.
    m_uSkiPathSettingsIndex = E_NO_SKI_PATH_SETTINGS;
}

bool pesSkiTransportManager::EvaluateSkiSegment(smtMetaTrack* track, f32 start, f32 end, u16 vehicleType,
                                                bool countThis, u32 repeat, stPFCrossingCost&,
                                                pesSkiPathContext& context)
{
    const pesGemVisitParams* params = SkiSearchParams("EvaluateSkiSegment");
    if (!params)
        return true;
    // Walks run on the main thread one segment at a time: the lists keep their room.
    static pesSkiSegment segment;
    segment.ReadTrack(track, start, end, vehicleType, countThis, repeat);
    pesEvaluateSkiSegment(segment, *params, m_iSkiVehicleType, context);
    return true;
}

f32 pesSkiTransportManager::EvaluateSkiPath(stPath& path, pesSkierProfile* profile, pesSkiPathResult& result,
                                            f32& money, u32 richnessId, s32 hour)
{
    std::shared_ptr<pesSkiPathContext> context = std::dynamic_pointer_cast<pesSkiPathContext>(path.GetAttachment());
    if (!context)
    {
        context = NewSkiContext();
        path.SetAttachment(context);
    }
    context->Init(profile);
    context->SetMoney(money);
    context->SetInitialMoney(money);
    context->SetRichnessId(richnessId);
    context->SetHour(hour);
    const pesGemVisitParams* params = SkiSearchParams("EvaluateSkiPath");
    stPathfinder* finder = stPathfinder::s_FindInstance();
    if (params && finder)
    {
        pesSkiPathContext* bound = context.get();
        // The callback is bound to this path's context for this walk only.
        SkiStepCallbackScope scope(*finder, [this, bound](smtMetaTrack* track, f32 start, f32 end, u16 vehicle,
                                                          bool countThis, u32 repeat, stPFCrossingCost& cost) {
            return EvaluateSkiSegment(track, start, end, vehicle, countThis, repeat, cost, *bound);
        });
        const u32 count = (u32)path.GetNodes(false).size();
        for (u32 i = 0; i + 1 < count; ++i)
        {
            context->SetCurrentSegment(i + 1);
            stPFCrossingCost cost;
            finder->WalkSegment(path, i, cost);
        }
    }
    context->SimplifySteps();
    context->NormaliseSteps(profile);
    const pesSkiGaugeStep& last = context->GetLastStep();
    const f32 satisfaction = params ? pesSkiStepScore(last, *params) : 0.0f;
    const P2f whole(0.0f, 100.0f);
    const oxVector<f32>& g = last.m_vfGauges;
    result.m_fSatisfaction = satisfaction;
    result.m_fFun = pesGemVisitParams::PercentInRange(g[stoETouristGauge_Fun], whole);
    result.m_fWC = pesGemVisitParams::PercentInRange(g[stoETouristGauge_WC], whole);
    result.m_fTemperatureComfort = pesGemVisitParams::PercentInRange(g[stoETouristGauge_TemperatureComfort], whole);
    result.m_fSatiety = pesGemVisitParams::PercentInRange(g[stoETouristGauge_Satiety], whole);
    result.m_fEnergy = pesGemVisitParams::PercentInRange(g[stoETouristGauge_Energy], whole);
    result.m_fMoneyPercent = last.m_fMoneyPercent;
    money = context->GetMoney();
    return satisfaction;
}

bool pesSkiTransportManager::ComputeSkiPath(stCoPath* path, u32 slot, stoCoTourist* tourist, pesSkierProfile* profile)
{
    // Without a Ski vehicle nothing could start the search.
    if (!path || !tourist || m_oSkiPathRequest.m_vuStartVehicles.empty())
        return false;
    stPathfinder* finder = stPathfinder::s_FindInstance();
    if (!finder)
        return false;
    stPFSearchParams params = m_oSkiPathRequest;
    if (const pesGemSkiParams* ski = pesGemSkiParams::s_FindInstance())
        params.m_fMaxCost = ski->m_fMaxFatigue;
    ceEntity* entity = tourist->GetEntity();
    auto* position = entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(kSkiBasePositionType)) : nullptr;
    params.m_pSrcConnector = position ? position->GetConnector() : nullptr;
    params.m_pResults = nullptr;
    params.m_pDstJunction = nullptr;
    params.m_uResultIndex = stPFMetaNode::E_NO_INDEX;
    // The context the kept path takes, searched with in place.
    std::shared_ptr<pesSkiPathContext> context = NewSkiContext();
    context->Init(profile);
    params.m_pContext = context.get();
    params.m_pDstConnector = nullptr;
    params.m_IsDestination = nullptr;
    params.m_bAllowLoops = true;
    // The farthest point the fatigue allows is where the search ends.
    params.m_bKeepLowestBest = false;
    if (!params.m_pSrcConnector)
        return false;
    if (!finder->PFSearch(params) || !params.m_pDstJunction || params.m_uResultIndex == stPFMetaNode::E_NO_INDEX)
        return false;
    stPath* record = path->GetPathRecord(slot, (u16)kSkiPathKey);
    if (!record)
        return false;
    record->SetId(slot);
    record->SetKind(kSkiPathKey);
    record->SetData(m_uSkiPathSettingsIndex);
    stPFMetaNode found;
    found.m_pJunction = params.m_pDstJunction;
    found.m_uIndex = params.m_uResultIndex;
    found.m_pSlot = &params.m_pDstJunction->GetSlot();
    record->SetFromSearchResult(found, false);
    record->SetAttachment(std::move(context));
    return false;
}
