/*
 * Runs the cycling gate as two alternating phases, green and clearing, on one current lane. Update
 * moves the phases on by the frame's time and calls Flush when clearing takes too long. Flushed
 * behaviours stay in m_vFlushed, which holds them while their actors fade, until Clear lets them
 * go.
 */
#include "lsnJunctionGate.h"

#include "cglTimeDesc.h"
#include "lsnActor.h"
#include "lsnMetaBehaviour_V.h"
#include "lsnMetaBehaviour_VTugging.h"

void lsnJunctionGateCycle::Clear()
{
    for (lsnMetaBehaviourPtr& behaviour : m_vFlushed)
        behaviour.reset();
    m_vFlushed.clear();
}

void lsnJunctionGateCycle::Update(const oxVector<lsnMetaLanePtr>& lanes, const cglTimeDesc& time)
{
    const f32 delta = time.m_fRasterDelta[0];
    // The list may be shorter than at the last call.
    if (m_uCurrentLane >= lanes.size())
        m_uCurrentLane = 0;
    lsnMetaLane* current = lanes.empty() ? nullptr : lanes[m_uCurrentLane].get();
    if (current)
    {
        if (!m_bClearing)
        {
            m_fGreenTime += delta;
            // An empty lane gives up its green at once instead of using the full 5 seconds.
            if (m_fGreenTime > s_fLimit || current->GetBehaviours().empty())
            {
                m_fGreenTime = 0.0f;
                current->SetMayPass(false);
                m_bClearing = true;
            }
        }
        else if (current->GetBehaviours().empty() || !current->GetBehaviours().front()->IsAtEnd())
        {
            // Wraps round: with three lanes, 2 is followed by 0; a single lane follows itself.
            m_uCurrentLane = (m_uCurrentLane + 1) % (u32)lanes.size();
            m_fClearingTime = 0.0f;
            m_bClearing = false;
            if (lanes[m_uCurrentLane])
                lanes[m_uCurrentLane]->SetMayPass(true);
        }
        else
        {
            m_fClearingTime += delta;
            if (m_fClearingTime > s_fLimit)
            {
                Flush(*current);
                // After Flush the lane is empty or its first vehicle is not at the end, so this
                // nested call takes the branch that switches lanes and goes no deeper.
                Update(lanes, time);
            }
        }
    }
    // A negative time means no fade is running; Flush starts one.
    if (m_fFadeTime >= 0.0f)
    {
        m_fFadeTime -= delta;
        if (m_fFadeTime < 0.0f)
            Clear();
        else
            for (const lsnMetaBehaviourPtr& behaviour : m_vFlushed)
                if (behaviour && behaviour->GetActor())
                    behaviour->GetActor()->SetOpacity(m_fFadeTime);
    }
}

void lsnJunctionGateCycle::TakeOff(const lsnMetaBehaviourPtr& behaviour)
{
    m_vFlushed.push_back(behaviour);
    // Uses the behaviour's own lane, as a tug or trailer may be on a different one from the lane
    // being flushed.
    if (lsnMetaLane* lane = behaviour->GetLane())
        lane->RemoveBehaviour(behaviour);
}

void lsnJunctionGateCycle::Flush(lsnMetaLane& lane)
{
    // One behaviour leaves the lane per pass; the loop reads the lane's first entry afresh.
    while (!lane.GetBehaviours().empty() && lane.GetBehaviours().front()->IsAtEnd())
    {
        // Held by value, so the behaviour outlives its removal from the lane.
        const lsnMetaBehaviourPtr first = lane.GetBehaviours().front();
        if (first->GetActorClass() == lsnEActorClass_VEHICLE_TUGGING)
        {
            lsnMetaBehaviourPtr tug = static_cast<lsnMetaBehaviour_VTugging*>(first.get())->GetTug();
            while (tug)
            {
                TakeOff(tug);
                // A tug may itself be tugging, so the chain is followed until one that is not.
                tug = tug->GetActorClass() == lsnEActorClass_VEHICLE_TUGGING
                          ? static_cast<lsnMetaBehaviour_VTugging*>(tug.get())->GetTug()
                          : lsnMetaBehaviourPtr();
            }
        }
        else if (first->GetActorClass() == lsnEActorClass_VEHICLE)
        {
            // A cab's trailer drives on its own lane entry: it leaves with the cab.
            const auto* vehicle = dynamic_cast<const lsnMetaBehaviour_VBase*>(first.get());
            if (vehicle && vehicle->m_ptrTrailer)
                TakeOff(vehicle->m_ptrTrailer);
        }
        m_vFlushed.push_back(first);
        lane.RemoveBehaviour(first);
    }
    m_fFadeTime = s_fFadeTime;
}
