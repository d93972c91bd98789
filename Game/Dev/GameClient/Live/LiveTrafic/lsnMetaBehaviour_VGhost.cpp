/*
 * Mirrors the owner's motion and, once the weak link to it fails, puts the ghost in the state in
 * which the lane's update pass erases it.
 */
#include "lsnMetaBehaviour_VGhost.h"

#include "lsnMetaLane.h"

void lsnMetaBehaviour_VGhost::Update(const cglTimeDesc&, const lsnMetaBehaviourPtr&)
{
    if (const lsnMetaBehaviourPtr owner = m_wpOwner.lock())
    {
        const f32 delta = owner->m_fDistance - m_fDistance;
        if (delta != 0.0f)
            Advance(delta);
        m_fDistance = owner->m_fDistance;
        m_fSpeed = owner->m_fSpeed;
        return;
    }
    m_fDistance = (m_pLane ? m_pLane->GetLength() : 0.0f) + 1.0f;
    m_oPosition.m_pNextMetaTrack = nullptr;
}

lsnMetaLanePtr lsnMetaBehaviour_VGhost::TakeNewLane()
{
    // The swap hands the lane over once; a second call returns empty.
    lsnMetaLanePtr pending;
    pending.swap(m_ptrPendingLane);
    return pending;
}
