// The spread of a transport layer's shapes along the road network (one path
// search per shape group, from the connectors of the shapes' buildings), the
// preview of a layer for an entity being placed, the crossing cost those searches
// use, and the step that writes the traffic level of the roads.
#include <cmath>

#include "ceEntity.h"
#include "pesLayerTraffic.h"
#include "pesManagerLayer.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "slaCoLayer.h"
#include "slaLayerManager.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaPsLayer.h"
#include "slaShape.h"
#include "smtMetaTrack.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"
#include "stPFSearchParams.h"
#include "stPathfinder.h"

namespace
{
constexpr u32 kBasePositionComponent = 26;
// Search mode 4: along a road only the connection points its mask marks with 4
// (the building plugs) are arrivals; points kept for route placement are not.
constexpr u32 kLayerSearchMode = 4;

slaLayerTransportManager* pesSpreadTransportLayers()
{
    if (slaLayerManager* layers = slaLayerManager::s_FindInstance())
        if (slaLayerTransportManager* transport = layers->GetTransportLayerManager())
            return transport;
    return slaLayerTransportManager::s_FindInstance();
}

// The connector of the entity's base position, null without one.
stConnectorBase* pesBaseConnector(const slaShape* shape)
{
    ceEntity* entity = shape ? shape->GetEntity() : nullptr;
    auto* base = entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(kBasePositionComponent)) : nullptr;
    return base ? base->GetConnector() : nullptr;
}
} // namespace

void pesManagerLayer::PrepareSearch(slaLayerTransport& layer, slaShape& first, bool useMaximum,
                                    slaPFLayerContext& context)
{
    slaPsLayerSection* section = first.GetPsSection();
    m_fTrafficJamPenalty = layer.GetTrafficJamPenalty();
    context.m_pLayer = &layer;
    context.m_fInfluence = useMaximum && section ? section->m_fInfluenceMax : first.ComputeEntityInfluence();
    const f32 radius = section ? section->m_fRadius : 0.0f;
    context.m_fMaxCost = first.GetRadiusFactor() * radius;
    stPFSearchParams& params = *m_pSearchParams;
    params.m_fMaxCost = radius;
    params.m_pSrcConnector = nullptr;
    params.m_vpSrcConnectors.clear();
    params.m_vpSrcJunctions.clear();
    params.m_pSrcJunction = nullptr;
    params.m_pDstConnector = nullptr;
    params.m_pDstJunction = nullptr;
    params.m_pContext = nullptr;
    params.m_IsDestination = nullptr;
    params.m_AcceptDestination = nullptr;
    params.m_CrossingCost = [this](smtMetaTrack* track, f32 from, f32 to, u16 key, bool flag, u32 value, u32 mask,
                                   stPFCrossingCost& out) {
        return CrossingCost(track, from, to, key, flag, value, mask, out);
    };
    // The search logs its offers; they are written after it, in the order made.
    params.m_OnLabel = nullptr;
    params.m_pOffers = &m_vOffers;
    params.m_vuStartVehicles.clear();
    for (s32 vehicle : layer.GetRestrictedVehicles())
        params.m_vuStartVehicles.push_back((u32)vehicle);
    params.m_vuAllowedVehicles = params.m_vuStartVehicles;
    params.m_uTrackMask = kLayerSearchMode;
    params.m_fStartCost = 0.0f;
    params.m_bStopAtEndPoints = true;
    params.m_bAllowLoops = false;
    m_sSearchName = layer.GetLayerName().c_str();
}

bool pesManagerLayer::RunSearch(const slaPFLayerContext& context)
{
    stPathfinder* finder = stPathfinder::s_FindInstance();
    m_vOffers.clear();
    // With statistics on, the search is counted under its layer's name.
    if (finder && finder->GetStatistics().m_bEnabled)
        finder->GetStatistics().m_sCurrentName = m_sSearchName;
    const bool result = finder && finder->PFSearch(*m_pSearchParams);
    // A search refused before it ran leaves the name: it must not count another caller's search.
    if (finder && finder->GetStatistics().m_sCurrentName == m_sSearchName)
        finder->GetStatistics().m_sCurrentName.clear();
    m_pSearchParams->m_pOffers = nullptr;
    if (slaLayerTransportManager* transport = pesSpreadTransportLayers())
        transport->WriteOffers(m_vOffers, &context);
    m_vOffers.clear();
    return result;
}

bool pesManagerLayer::SpreadShapeGroup(const oxVector<slaShape*>& shapes, slaLayerTransport* layer, s32 slot,
                                       bool useMaximum)
{
    if (shapes.empty() || !shapes.front() || !layer || !m_pSearchParams)
        return false;
    slaPFLayerContext context;
    context.m_iSlot = slot;
    PrepareSearch(*layer, *shapes.front(), useMaximum, context);
    for (const slaShape* shape : shapes)
        if (stConnectorBase* connector = pesBaseConnector(shape))
            m_pSearchParams->m_vpSrcConnectors.push_back(connector);
    return RunSearch(context);
}

bool pesManagerLayer::SpreadPreviewShape(slaShape* shape, sbCoEntityPosition* position, slaLayerTransport* layer,
                                         s32 slot, bool useMaximum)
{
    if (!shape || !position || !layer || !m_pSearchParams)
        return false;
    slaPFLayerContext context;
    context.m_iSlot = slot;
    PrepareSearch(*layer, *shape, useMaximum, context);
    m_pSearchParams->m_pSrcConnector = position->GetConnector();
    RunSearch(context);
    return true;
}

void pesManagerLayer::ComputeTransportPreview(sbCoEntityPosition* position, slaLayerTransport* layer,
                                              slaTransportPreviewInfo& info)
{
    info.m_iGroupId = -1;
    info.m_iSlot = -1;
    info.m_pLayer = nullptr;
    ceEntity* entity = position ? position->GetEntity() : nullptr;
    const auto* component =
        entity ? static_cast<const slaCoLayer*>(entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE)) : nullptr;
    if (!component || !layer)
        return;
    slaShape* match = nullptr;
    for (slaShape* shape : component->GetShapes())
        if (shape && shape->GetLayerName() == layer->GetLayerName())
        {
            match = shape;
            break;
        }
    if (!match)
        return;
    if (const slaPsLayerSection* section = match->GetPsSection())
        info.m_iGroupId = (s32)section->m_uGroupID;
    slaLayerTransportManager* transport = pesSpreadTransportLayers();
    if (!transport)
        return;
    // The entity being placed joins the roads for the spread, then lets them go.
    stConnectorBuilding* building = position->GetPlug();
    oxVector<stPlugConnection> scratch;
    if (building)
        building->PrepareForPreview(scratch);
    s32 slot = -1;
    transport->PreparePreviewSlot(slot);
    if (slot >= 0)
    {
        SpreadPreviewShape(match, position, layer, slot, true);
        transport->FinishPreview(info);
    }
    if (building)
        building->RestoreAfterPreview(scratch);
}

bool pesManagerLayer::CrossingCost(smtMetaTrack* track, f32 from, f32 to, u16 key, bool flag, u32 value, u32 laneMask,
                                   stPFCrossingCost& out)
{
    (void)flag;
    (void)value;
    if (!track)
        return false;
    const bool reverse = from > to;
    // The lowest factor among the lanes of the mask that take the crossing.
    f32 factor = 0.0f;
    if (!track->GetBestWeightedLaneCost(key, reverse, m_bSimulateFullCongestion, m_fTrafficJamPenalty, laneMask,
                                        factor))
        return false;
    out.m_fCost = std::fabs(to - from) * factor;
    out.m_fTime = out.m_fCost;
    return true;
}

void pesManagerLayer::ComputeTrafficLayer()
{
    slaLayerTransportManager* transport = pesSpreadTransportLayers();
    slaLayerTransport* traffic =
        transport ? transport->GetComputationLayer(slaETLayerComputation_TLayerTrafic) : nullptr;
    if (!traffic)
        return;
    pesLayerTraffic::WriteTrafficLevels(*traffic, traffic->GetGroupSlot(0));
    traffic->IncrementUpdateCounter();
}
