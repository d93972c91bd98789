/*
 * Runs the traffic of a transport line: ExtractLanes builds the lanes, a first set of passages and
 * the sample set, and Update then moves the lanes each frame and renews passages and samples when
 * the step timer runs out. The lanes, passages and samples depend on one another, so the order in
 * which they are built and torn down matters. IsSampled reads the sample set to tell whether a
 * service may run here.
 */
#include "lsnBindingMetaTrack.h"

#include <cstring>

#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "lsnLaneCamera.h"
#include "lsnTraficSampler.h"
#include "lsnTraficSampling.h"
#include "oxLog.h"
#include "stCoTransportLine.h"

// Set before any step can run, since StepPassages and DeletePassages both read it.
lsnBindingMetaTrack::lsnBindingMetaTrack() { m_bRegistersBusLanes = true; }

lsnBindingMetaTrack::~lsnBindingMetaTrack()
{
    // Goes first, while the lanes are still listed: DeletePassages looks them up to unregister
    // their bus lines. The base destructor repeats the call on an empty map.
    DeleteAllPassages();
    lsnBindingMeta::StopLanes();
    for (lsnMetaLanePtr& lane : m_vLanes)
        lane.reset();
    m_vLanes.clear();
    m_ptrSampling.reset();
}

void lsnBindingMetaTrack::Release()
{
    StopLanes();
    for (lsnMetaLanePtr& lane : m_vLanes)
        lane.reset();
    m_vLanes.clear();
}

bool lsnBindingMetaTrack::ExtractLanes(ceEntity* entity, stConnectorBase* connector)
{
    OX_ASSERT_TEXT(NULL != entity, "LIVE", "( NULL != _pEntity )", "lsnBindingMetaTrack::ExtractLanes : NULL pointer.");
    OX_ASSERT_TEXT(NULL != connector, "LIVE", "( NULL != _pConnector )",
                   "lsnBindingMetaTrack::ExtractLanes : NULL pointer.");
    m_pEntity = entity;
    if (!TakeMetaTracks(connector, false))
        return false;
    m_uNextMetaTrack = 0;
    // Needs the lanes made just above, to hand them their bus lines, and must precede StartLanes,
    // so that passages are there when the lanes fill.
    if (!m_vMetaTracks.empty())
        StepPassages();
    // The sample set comes from its own factory, so the pointer carries the matching destroy
    // function instead of a plain delete.
    m_ptrSampling.reset(lsnTraficSampling::s_CreateSampling(), &lsnTraficSampling::s_DestroySampling);
    ComputeSampling();
    DrawStepPeriod();
    StartLanes();
    return true;
}

void lsnBindingMetaTrack::ComputeSampling()
{
    if (!m_ptrSampling || !m_pEntity)
        return;
    if (auto* line = dynamic_cast<stCoTransportLine*>(m_pEntity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE)))
        m_ptrSampling->Compute(line);
}

void lsnBindingMetaTrack::Update(const cglTimeDesc& time)
{
    if (!IsEnabled())
        return;
    m_fStepTimer -= time.m_fRasterDelta[0];
    // The timer is set back to the full period and the overrun is dropped: with a period of 7, a
    // timer at -0.2 becomes 7, not 6.8, and one long frame causes one step only.
    if (m_fStepTimer < 0.0f)
    {
        StepPassages();
        ComputeSampling();
        m_fStepTimer = m_fStepPeriod;
    }
    // Named so that it lives until Update returns and spans the whole loop; an unnamed temporary
    // would end on this line.
    const lsnLaneCamera::FrameScope camera;
    // The lanes lie apart in memory: the next one is fetched while this one moves.
    for (size_t i = 0; i < m_vLanes.size(); ++i)
    {
        if (i + 1 < m_vLanes.size())
            __builtin_prefetch(m_vLanes[i + 1].get());
        if (const lsnMetaLanePtr& lane = m_vLanes[i])
            lane->Update(time);
    }
}

bool lsnBindingMetaTrack::IsSampled(const oxString& service) const
{
    if (!m_ptrSampling)
        return true;
    const char* name = service.c_str();
    if (!name || !*name || std::strcmp(name, "private") == 0)
        return true;
    // The first sample with a matching name decides: a value of 0 refuses the service, and so does
    // a name found in no sample.
    for (const lsnTraficSample& sample : m_ptrSampling->GetSamples())
        if (sample.m_pReferenceSample && std::strcmp(sample.m_pReferenceSample->m_fsName.c_str(), name) == 0)
            return sample.m_fValue > 0.0f;
    return false;
}

lsnMetaBehaviourPtr lsnBindingMetaTrack::SpawnAtLane(f32 distance, u32 position)
{
    // The position counts through the whole list, not within a metatrack: with two metatracks of
    // two lanes each, all made, position 2 is lane 0 of the second.
    if (position >= m_vLanes.size() || !m_vLanes[position])
        return lsnMetaBehaviourPtr();
    return m_vLanes[position]->SpawnAt(distance);
}
