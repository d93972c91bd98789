#pragma once
// The base steps of a behaviour's frame (the fade, the move along the lane, the actor placed),
// defined inline: the vehicle step calls them directly for the kinds that keep them and has them
// in line, and the virtual entries of lsnMetaBehaviour run the same code.
#include <algorithm>

#include "cglTimeDesc.h"
#include "lsnActor.h"
#include "lsnMetaBehaviour.h"
#include "lsnMetaLane.h"
#include "oxLog.h"

inline void lsnMetaBehaviour::FadeInStep(const cglTimeDesc& time)
{
    if (m_bFadingIn)
    {
        m_fFadeTime += time.m_fGameDeltaTime;
        SetAlpha(std::min(m_fFadeTime, 1.0f));
        if (m_fAlpha == 1.0f)
            m_bFadingIn = false;
    }
}

inline void lsnMetaBehaviour::FadeStep(const cglTimeDesc& time, f32 speed)
{
    FadeInStep(time);
    if (!m_oPosition.m_pNextMetaTrack && speed > 0.1f && m_pLane)
    {
        // With a positive speed, the rest's quotient rounds below 1 exactly when the rest is
        // below the speed: the division is made only for a vehicle within its last second.
        const f32 rest = m_pLane->GetLength() - m_fDistance;
        if (rest < speed)
            SetAlpha(rest / speed);
    }
}

inline void lsnMetaBehaviour::AdvanceStep(f32 delta)
{
    if (m_pLane)
        m_pLane->ComputeTrafficPosition(m_oPosition, delta);
}

inline void lsnMetaBehaviour::PlaceStep()
{
    OX_ASSERT_TEXT(m_ptrActor != nullptr, "LIVE", "m_ptrActor", "lsnMetaBehaviour::UpdatePosition : NULL actor");
    if (!m_ptrActor)
        return;
    m_ptrActor->SetPosition(m_oPosition.m_vPosition);
    m_ptrActor->SetDirection(m_oPosition.m_vDirection, true, true);
}
