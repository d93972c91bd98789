/*
 * Extraction depends on the roads being bound first, since it reaches the lanes at the plugs
 * through the binding of each metatrack there. Afterwards each Update counts a timer down to
 * spread the passage steps over time, then moves the building's own lanes; the road lanes it
 * opened stay with their own bindings.
 */
#include "lsnBindingMetaBuilding.h"

#include "cglTimeDesc.h"
#include "lsnLaneCamera.h"
#include "oxLog.h"
#include "smtMetaJunction.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"

lsnBindingMetaBuilding::~lsnBindingMetaBuilding()
{
    DeleteAllPassages();
    for (lsnMetaLanePtr& lane : m_vLanes)
        lane.reset();
    m_vLanes.clear();
}

bool lsnBindingMetaBuilding::ExtractLanes(ceEntity* entity, stConnectorBase* connector)
{
    OX_ASSERT_TEXT(NULL != entity, "LIVE", "( NULL != _pEntity )",
                   "lsnBindingMetaBuilding::ExtractLanes : NULL pointer.");
    OX_ASSERT_TEXT(NULL != connector, "LIVE", "( NULL != _pConnector )",
                   "lsnBindingMetaBuilding::ExtractLanes : NULL pointer.");
    if (!TakeMetaTracks(connector, true))
        return false;
    for (u32 i = 0; i < connector->GetPlugCount(); ++i)
    {
        const stConnectorPlug* plug = connector->GetPlug(i);
        const smtMetaJunction* node = plug ? plug->GetMetaJunction() : nullptr;
        if (!node)
            continue;
        for (smtMetaTrack* metaTrack : node->GetLanes())
        {
            if (!metaTrack)
                continue;
            // One unbound metatrack at a plug fails the whole extraction, and the building's own
            // links are dropped before returning.
            lsnBindingMeta* binding = s_GetBinding(metaTrack);
            if (!binding)
            {
                ClearLinks();
                return false;
            }
            if (binding->GetKind() != 1)
                continue;
            // Only vehicle lanes that end at this node are opened; lanes leaving the building are
            // left as they were.
            for (const lsnMetaLanePtr& lane : binding->m_vLanes)
                if (lane && lane->GetBehaviourType() == stETrafficBehaviour_VEHICLE && lane->GetEndNode() == node)
                    lane->SetMayPass(true);
        }
    }
    // Starts the turn at the first metatrack, so that one step per metatrack goes once round the
    // list.
    m_uNextMetaTrack = 0;
    DrawStepPeriod();
    for (u32 i = 0; i < m_vMetaTracks.size(); ++i)
        StepPassages();
    return true;
}

void lsnBindingMetaBuilding::Update(const cglTimeDesc& time)
{
    if (!IsEnabled())
        return;
    m_fStepTimer -= time.m_fRasterDelta[0];
    if (m_fStepTimer < 0.0f)
    {
        StepPassages();
        // Restarts from the full period without carrying the overshoot: with a period of 2, a
        // timer of 0.1 and a step of 0.3, the timer reaches -0.2 and goes back to 2. A long frame
        // therefore gives one step at most.
        m_fStepTimer = m_fStepPeriod;
    }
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
