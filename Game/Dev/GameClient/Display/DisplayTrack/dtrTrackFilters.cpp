#include "dtrTrackFilters.h"

#include <algorithm>

#include "dlaLayerDisplayManager.h"
#include "dtrTrackRenderer.h"
#include "oxLog.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "smtMetaJunction.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "strTrackBase.h"

dtrTrackFilterTraffic::dtrTrackFilterTraffic()
{
    SetName(oxFixedString("TrafficFilter"));
    m_fSegmentWidth = 3.0f;
}

void dtrTrackFilterTraffic::Update()
{
    if (m_bDisplayTrafficTrack != m_bAppliedDisplayTrafficTrack || m_bRefresh)
    {
        slaLayerTransportManager* layers = slaLayerTransportManager::s_FindInstance();
        slaLayerTransport* layer = layers ? layers->GetComputationLayer(s_iTransportLayer) : nullptr;
        dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
        if (layer && display)
        {
            display->SetLayerDisplay(layer, oxString(s_szLayerDisplay), !m_bDisplayTrafficTrack);
            display->SetGradient(&layer->GetGradient());
        }
    }
    m_bAppliedDisplayTrafficTrack = m_bDisplayTrafficTrack;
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
    if (active)
        m_bRefresh = true;
}

void dtrTrackFilterTraffic::SetDisplayTrafficTrack(bool display)
{
    m_bDisplayTrafficTrack = display;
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

void dtrTrackFilterTrackOfType::Update()
{
    if (m_pDelegate)
        m_pDelegate->Update();
}

bool dtrTrackFilterTrackOfType::IsSuppressed() const
{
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
        if (nodes[i].m_pJunction)
            nodes[i].m_pJunction->GetPosition(point);
        return Lifted(point);
    };
    for (u32 i = 0; i + 1 < count; ++i)
    {
        P3f start = position(i);
        P3f end = position(i + 1);
        if (i == 0)
            start.z = end.z;
        if (i + 2 == count)
            end.z = start.z;
        m_pRenderer->DrawLineWithV(start, end, m_fSegmentWidth, color, textureV);
    }
}
