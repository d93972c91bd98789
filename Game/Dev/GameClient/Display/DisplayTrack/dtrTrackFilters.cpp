/*
 * Holds three filters: one colours metatracks by traffic load, one passes accepted tracks on to a
 * delegate, and one draws a path as a chain of lines. The load filter keeps requested and applied
 * copies of its switches, and Update carries the first over to the second, so a change shows only
 * after the next Update. The type filter draws nothing itself and also hands updating, activation
 * and suppression to its delegate.
 */
#include "dtrTrackFilters.h"

#include <algorithm>

#include "dtrLayerDisplayTarget.h"
#include "dtrTrackRenderer.h"
#include "oxLog.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "strTrackBase.h"
#include "strTrackParams.h"

dtrTrackFilterTraffic::dtrTrackFilterTraffic()
{
    SetName(oxFixedString("TrafficFilter"));
    m_fSegmentWidth = 3.0f;
}

void dtrTrackFilterTraffic::Update()
{
    // The layer display is touched only when the switch differs from its applied copy or SetActive
    // asked for a refresh, not on every frame.
    if (m_bDisplayTrafficTrack != m_bAppliedDisplayTrafficTrack || m_bRefresh)
    {
        slaLayerTransportManager* layers = slaLayerTransportManager::s_FindInstance();
        slaLayerTransport* layer = layers ? layers->GetComputationLayer(s_iTransportLayer) : nullptr;
        dtrLayerDisplayTarget* display = dtrLayerDisplayTarget::s_FindTarget();
        if (layer && display)
        {
            display->SetLayerDisplay(layer, oxString(s_szLayerDisplay), !m_bDisplayTrafficTrack);
            display->SetGradient(&layer->GetGradient());
        }
    }
    m_bAppliedDisplayTrafficTrack = m_bDisplayTrafficTrack;
    // GetLoads reads this copy, so the load mode changes only here and stays the same between two
    // updates.
    m_bAppliedBySection = m_bDisplayTrafficBySection;
    m_bSuppressed = m_bPendingEnabled;
    m_bRefresh = false;
}

s32 dtrTrackFilterTraffic::ApplyToTrack(strTrackBase* track)
{
    if (!track || !track->IsKindOf(strETrackClassType_TRAFFICBASE))
        return 0;
    return dtrTrackFilterRenderer::ApplyToTrack(track);
}

void dtrTrackFilterTraffic::SetActive(bool active)
{
    // Makes the next Update set the layer display again even if the switch has not changed.
    // Deactivation needs no work here.
    if (active)
        m_bRefresh = true;
}

mgColor dtrTrackFilterTraffic::s_LoadColor(f32 load, f32 maximum)
{
    static const mgColor ramp[4] = {mgColor(1, 211, 11, 255), mgColor(255, 246, 0, 255), mgColor(255, 138, 0, 255),
                                    mgColor(255, 0, 0, 255)};
    // A load or maximum that is not a number reads as no load.
    f32 v = maximum > 0.0f && load > 0.0f ? load / maximum : 0.0f;
    // Spreads the ratio over the three intervals between four colours. Load 0.5 of maximum 1 gives
    // v = 1.5, so step 1 and a colour halfway from yellow to orange.
    v = std::clamp(v, 0.0f, 1.0f) * 3.0f;
    // At full load v is 3; the cap at 2 keeps step + 1 inside the ramp, and the blend factor of 1
    // then gives red.
    const u32 step = std::min((u32)v, 2u);
    return mgColor::Lerp(ramp[step], ramp[step + 1], v - (f32)step);
}

void dtrTrackFilterTraffic::GetLoads(const smtMetaTrack& track, f32 loads[2], f32& maximum) const
{
    loads[0] = loads[1] = 0.0f;
    maximum = 1.0f;
    if (!m_bAppliedBySection)
    {
        // One ratio serves both ends, so the track gets a single colour.
        loads[0] = loads[1] = track.GetMaxLoadRatio(maximum, 0xFFFFFFFFu);
        return;
    }
    // Each end: the most loaded lane there; the maximum is that of the lanes read.
    bool first = true;
    for (u32 lane = 0; lane < track.GetLaneCount(); ++lane)
    {
        f32 jam = 1.0f;
        const f32 atStart[2] = {0.0f, 0.0f};
        const f32 atEnd[2] = {1.0f, 1.0f};
        f32 start[2] = {0.0f, 0.0f};
        f32 end[2] = {0.0f, 0.0f};
        track.GetLaneEndLoads(lane, track.GetEndSection(0), atStart, start, jam);
        track.GetLaneEndLoads(lane, track.GetEndSection(1), atEnd, end, jam);
        // Each call fills a pair, of which only the value for its own end is used: index 0 at the
        // start, index 1 at the end.
        loads[0] = std::max(loads[0], start[0]);
        loads[1] = std::max(loads[1], end[1]);
        // The first lane replaces the initial 1 instead of being compared with it, so a smaller
        // maximum survives: lanes with 0.6 and 0.8 give 0.8. A track without lanes keeps loads of
        // 0 and a maximum of 1.
        maximum = first ? jam : std::max(maximum, jam);
        first = false;
    }
}

void dtrTrackFilterTraffic::ApplyToCollectionTrack(stConnectorBase*, s32, smtMetaTrack* track)
{
    // The type filter's delegate call arrives here directly, so the lane count is tested again and
    // not left to ApplyToObject.
    if (!m_pRenderer || !track || track->GetLaneCount() == 0 || !track->GetEnd(0) || !track->GetEnd(1))
        return;
    P3f ends[2] = {P3f(0, 0, 0), P3f(0, 0, 0)};
    track->GetEnd(0)->GetPosition(ends[0]);
    track->GetEnd(1)->GetPosition(ends[1]);
    f32 loads[2] = {0.0f, 0.0f};
    f32 maximum = 1.0f;
    GetLoads(*track, loads, maximum);
    // A maximum that is zero, negative or not a number limits both loads to 0, which s_LoadColor
    // shows as green.
    const f32 clampTo = maximum > 0.0f ? maximum : 0.0f;
    const mgColor first = s_LoadColor(std::min(loads[0], clampTo), maximum);
    const mgColor second = s_LoadColor(std::min(loads[1], clampTo), maximum);
    // Draws one straight line between the end junctions, without following intermediate ones, with
    // a load colour for each end.
    m_pRenderer->DrawSegment(Lifted(ends[0]), Lifted(ends[1]), m_fSegmentWidth, m_fSegmentWidth, first, second);
}

void dtrTrackFilterTraffic::SetDisplayTrafficTrack(bool display)
{
    m_bDisplayTrafficTrack = display;
    // Update copies this into m_bSuppressed, so switching the display on lifts the suppression at
    // the next Update.
    m_bPendingEnabled = !display;
}

dtrTrackFilterTrackOfType::dtrTrackFilterTrackOfType(strETrackClassType trackTest, dtrTrackFilterBase* delegate)
    : m_iTrackTest((s32)trackTest)
    , m_pDelegate(delegate)
{
    SetName(oxFixedString("TrackOfTypeTrafficFilter"));
}

bool dtrTrackFilterTrackOfType::Accepts(const strTrackBase* track) const
{
    if (!track || !track->IsKindOf((strETrackClassType)m_iTrackTest))
        return false;
    const s32 vehicle = s_GetTrackVehicleType(track);
    // Only the first vehicle type of the first section is checked. An unknown type, -1, passes and
    // must be tested before the cast, which would make it 4294967295.
    return vehicle < 0 || std::find(m_vExcludedVehicleTypes.begin(), m_vExcludedVehicleTypes.end(), (u32)vehicle) ==
                              m_vExcludedVehicleTypes.end();
}

s32 dtrTrackFilterTrackOfType::ApplyToTrack(strTrackBase* track)
{
    if (!m_pDelegate || !Accepts(track))
        return 0;
    return m_pDelegate->ApplyToTrack(track);
}

void dtrTrackFilterTrackOfType::OnCollectionElement(strTrackBase* track)
{
    if (m_pDelegate && Accepts(track))
        m_pDelegate->OnCollectionElement(track);
}

bool dtrTrackFilterTrackOfType::AcceptsMetaTrack(const smtMetaTrack* track) const
{
    if (!track)
        return false;
    // A lane of a vehicle type not excluded; a lane without vehicle records counts as such.
    for (const smtMetaLane& lane : track->GetLanes())
    {
        const strTrackParams* params = lane.GetParams();
        if (!params || params->GetVehicleParams().empty())
            return true;
        // One vehicle that is not excluded is enough: a lane for types 1 and 2 is accepted while
        // only 1 is excluded.
        for (const strTrackVehicleParams& vehicle : params->GetVehicleParams())
            if (std::find(m_vExcludedVehicleTypes.begin(), m_vExcludedVehicleTypes.end(),
                          (u32)vehicle.m_iVehicleType) == m_vExcludedVehicleTypes.end())
                return true;
    }
    // Reached when all vehicles of all lanes are excluded, or when the track has no lanes.
    return false;
}

void dtrTrackFilterTrackOfType::ApplyToCollectionTrack(stConnectorBase* object, s32 part, smtMetaTrack* track)
{
    if (m_pDelegate && AcceptsMetaTrack(track))
        m_pDelegate->ApplyToCollectionTrack(object, part, track);
}

void dtrTrackFilterTrackOfType::Update()
{
    if (m_pDelegate)
        m_pDelegate->Update();
}

bool dtrTrackFilterTrackOfType::IsSuppressed() const
{
    // The filter's own flag counts only while there is no delegate.
    return m_pDelegate ? m_pDelegate->IsSuppressed() : m_bSuppressed;
}

void dtrTrackFilterTrackOfType::SetActive(bool active)
{
    if (m_pDelegate)
        m_pDelegate->SetActive(active);
}

dtrTrackFilterPath::dtrTrackFilterPath()
{
    SetName(oxFixedString("PathsFilter"));
    m_fSegmentWidth = 0.65f;
}

s32 dtrTrackFilterPath::ApplyToTrack(strTrackBase* track)
{
    (void)track;
    // The track walk draws nothing for this filter; its lines come from DrawPath.
    return 0;
}

void dtrTrackFilterPath::DrawPath(const stPath& path, f32 textureV, const mgColor& color)
{
    OX_ASSERT_TEXT(m_pRenderer != nullptr, s_szModule, "m_pRenderer != NULL", "precondition");
    if (!m_pRenderer)
        return;
    const oxVector<stPathNode2>& nodes = path.GetNodeList();
    const u32 count = (u32)nodes.size();
    if (count < 2)
        return;
    auto position = [&](u32 i) {
        P3f point(0, 0, 0);
        // A node without a junction stays at the origin, lifted like the others.
        if (nodes[i].m_pJunction)
            nodes[i].m_pJunction->GetPosition(point);
        return Lifted(point);
    };
    for (u32 i = 0; i + 1 < count; ++i)
    {
        P3f start = position(i);
        P3f end = position(i + 1);
        // The first line is made level at the height of its far node, and the last at the height
        // of its near node. Node heights 9, 4 and 6 with an offset of 0.25 are all drawn at 4.25.
        // With just two nodes both rules apply to one line, which takes the second node's height.
        if (i == 0)
            start.z = end.z;
        if (i + 2 == count)
            end.z = start.z;
        m_pRenderer->DrawLineWithV(start, end, m_fSegmentWidth, color, textureV);
    }
}
