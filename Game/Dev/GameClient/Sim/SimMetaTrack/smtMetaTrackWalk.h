#pragma once
// The neighbour positions of a walk label, offered in a fixed order: along
// the metatrack forward, then back, then at an end over to the other
// metatracks of that metajunction in its lane order. Inline, so that the
// walk search's step is inlined into the loop.
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"

template <class Offer>
void smtMetaTrack::OfferWalkNeighbours(u32 stamp, u16 labelIndex, bool oneWay, bool vehicleGiven, Offer&& offer)
{
    if (stamp != m_uWalkStamp || labelIndex >= m_uWalkLabelCount)
        return;
    const smtWalkLabel label = WalkLabelAt(labelIndex);
    if (vehicleGiven && (label.m_uSubKey != smtWalkLabel::E_NO_SUBKEY || !WalkCarries(label.m_uVehicle)))
        return;
    // The positions were read when this walk began on the metatrack.
    const u32 count = m_uWalkPositionCount;
    if (count == 0)
        return;
    const u32 at = label.m_uPositionIndex < count ? label.m_uPositionIndex : count - 1;
    smtWalkLabel next = label;
    next.m_uPredIndex = labelIndex;
    next.m_pPredTrack = this;
    // Along the metatrack, forward and back.
    for (s32 step : {1, -1})
    {
        const s64 to = (s64)label.m_uPositionIndex + step;
        if (to < 0 || to >= (s64)count || to >= (s64)smtWalkLabel::E_NO_LABEL)
            continue;
        if (oneWay && m_auWalkLaneMask[step < 0 ? 1 : 0] == 0)
            continue;
        next.m_uPositionIndex = (u16)to;
        offer(this, next, GetWalkStep(step > 0 ? at : (u32)to));
    }
    // At an end, over to the other metatracks of that metajunction; a label
    // that itself came over from another metatrack was offered them already
    // at the same cost.
    if (label.m_pPredTrack && label.m_pPredTrack != this)
        return;
    for (u32 end = 0; end < 2; ++end)
    {
        const u32 endPosition = end == 0 ? 0 : count - 1;
        if (label.m_uPositionIndex != endPosition || !m_apEnd[end])
            continue;
        const WalkCrossing* crossing = m_aWalkCrossings.data() + (end == 0 ? 0 : m_uWalkCrossingSplit);
        const WalkCrossing* last =
            m_aWalkCrossings.data() + (end == 0 ? m_uWalkCrossingSplit : m_aWalkCrossings.size());
        for (; crossing != last; ++crossing)
        {
            smtMetaTrack* other = crossing->m_pOther;
            other->BeginWalk(stamp);
            if (vehicleGiven && !other->WalkCarries(label.m_uVehicle))
                continue;
            const u32 lastPosition = other->m_uWalkPositionCount - 1;
            for (u32 ends = crossing->m_uEnds; ends != 0; ends &= ends - 1)
            {
                next.m_uPositionIndex = (u16)((ends & 1u) ? 0 : lastPosition);
                offer(other, next, 0.0f);
            }
        }
    }
}
