/*
 * Keeps on each metatrack what a path search reads again and again: its polyline with step
 * lengths, the metatracks it meets at each end, the vehicles it carries, and the labels of the
 * current search. BeginNewWalk drops the old labels for a new stamp and reads the rest again if
 * the graph generation or an end position no longer fits. StoreWalkLabel then records labels, and
 * ExpandWalk hands the neighbours of one to the pathfinder.
 */
#include <cmath>

#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "smtMetaTrackWalk.h"
#include "stPathfinder.h"
#include "strTrackManager.h"

namespace
{
f32 smtWalkDistance(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

void smtMetaTrack::RefreshWalkPositions() const
{
    m_aWalkPositions.clear();
    strTrackManager::GetMetaTrackPolyline(this, 0.0f, m_fLength, m_aWalkPositions, 0.0f);
    // Without a polyline the two ends stand in, a missing one as the origin, so front and back
    // below have a point to read.
    if (m_aWalkPositions.empty())
        for (const smtMetaJunction* end : m_apEnd)
        {
            P3f point(0.0f, 0.0f, 0.0f);
            if (end)
                end->GetPosition(point);
            m_aWalkPositions.push_back(point);
        }
    m_aWalkEnds[0] = m_aWalkPositions.front();
    m_aWalkEnds[1] = m_aWalkPositions.back();
    m_aWalkSteps.clear();
    for (size_t i = 1; i < m_aWalkPositions.size(); ++i)
        m_aWalkSteps.push_back(smtWalkDistance(m_aWalkPositions[i - 1], m_aWalkPositions[i]));
    m_uWalkPositionCount = (u32)m_aWalkPositions.size();
    m_fWalkFirstStep = m_aWalkSteps.empty() ? 0.0f : m_aWalkSteps[0];
}

void smtMetaTrack::RefreshWalkCrossings()
{
    // Per end, each other metatrack listed there (in the metajunction's lane
    // order) with the ends of it that meet this one there.
    m_aWalkCrossings.clear();
    m_uWalkCrossingSplit = 0;
    for (u32 end = 0; end < 2; ++end)
    {
        // Entries before the split belong to end 0, the rest to end 1. It is set before the null
        // check so that it also holds when end 1 is missing.
        if (end == 1)
            m_uWalkCrossingSplit = (u32)m_aWalkCrossings.size();
        if (!m_apEnd[end])
            continue;
        for (smtMetaTrack* other : m_apEnd[end]->GetLanes())
        {
            if (!other || other == this)
                continue;
            u32 ends = 0;
            for (u32 otherEnd = 0; otherEnd < 2; ++otherEnd)
                if (other->GetEnd(otherEnd) == m_apEnd[end])
                    ends |= 1u << otherEnd;
            // Bit 0 stands for the other's end 0, bit 1 for its end 1; a metatrack with both ends
            // here gets 3.
            m_aWalkCrossings.push_back({other, ends});
        }
    }
}

bool smtMetaTrack::WalkCarriesAsked(u32 vehicle)
{
    // The masks have 32 bits, so higher types are looked up each time. For the others a "no" is
    // remembered too: asked is set, carried is not.
    if (vehicle >= 32)
        return HasLaneForVehicle(vehicle);
    const u32 bit = 1u << vehicle;
    if (!(m_uWalkVehicleAsked & bit))
    {
        m_uWalkVehicleAsked |= bit;
        if (HasLaneForVehicle(vehicle))
            m_uWalkVehicleCarried |= bit;
    }
    return (m_uWalkVehicleCarried & bit) != 0;
}

u32 smtMetaTrack::GetWalkPositionCount() const
{
    if (m_aWalkPositions.empty())
        RefreshWalkPositions();
    return (u32)m_aWalkPositions.size();
}

P3f smtMetaTrack::GetWalkPosition(u32 index) const
{
    const u32 count = GetWalkPositionCount();
    if (count == 0)
        return P3f(0.0f, 0.0f, 0.0f);
    return index < count ? m_aWalkPositions[index] : m_aWalkPositions[count - 1];
}

void smtMetaTrack::BeginNewWalk(u32 stamp)
{
    // A new search: the labels of the last one go; the geometry and what the
    // lanes carry are read again when the graph changed or an end moved.
    m_uWalkStamp = stamp;
    // The extra list is in use only beyond the inline labels, so a short search needs no clearing.
    if (m_uWalkLabelCount > E_WALK_INLINE_LABELS)
        m_aWalkMoreLabels.clear();
    m_uWalkLabelCount = 0;
    if (IsWalkGeometryCurrent())
        return;
    m_uWalkVehicleAsked = 0;
    m_uWalkVehicleCarried = 0;
    m_auWalkLaneMask[0] = GetLaneMask(false);
    m_auWalkLaneMask[1] = GetLaneMask(true);
    RefreshWalkPositions();
    RefreshWalkCrossings();
    m_uWalkGeneration = smtGraphGeneration::Get();
    m_bWalkGeometryRead = true;
}

bool smtMetaTrack::IsWalkGeometryCurrent() const
{
    if (!m_bWalkGeometryRead || m_uWalkGeneration != smtGraphGeneration::Get() || m_uWalkPositionCount < 2 ||
        !m_apEnd[0] || !m_apEnd[1])
        return false;
    P3f first, last;
    m_apEnd[0]->GetPosition(first);
    m_apEnd[1]->GetPosition(last);
    // Compares the stored polyline's ends with the metajunctions, which notices a moved end even
    // when the generation is unchanged.
    return first == m_aWalkEnds[0] && last == m_aWalkEnds[1];
}

u16 smtMetaTrack::StoreWalkLabel(u32 stamp, const smtWalkLabel& label)
{
    BeginWalk(stamp);
    const u16 found = FindWalkLabel(stamp, label);
    if (found != smtWalkLabel::E_NO_LABEL)
    {
        // Replaces the label without comparing the two, and its index stays the same.
        WalkLabelAt(found) = label;
        return found;
    }
    return AppendWalkLabel(stamp, label);
}

void smtMetaTrack::ExpandWalk(u32 stamp, u16 labelIndex, bool oneWay, bool vehicleGiven)
{
    stPathfinder* finder = s_pPathfinder;
    if (!finder)
        return;
    OfferWalkNeighbours(stamp, labelIndex, oneWay, vehicleGiven,
                        [finder](smtMetaTrack* track, const smtWalkLabel& next, f32 cost) {
                            finder->AddWalkCandidate(track, next, cost);
                        });
}
