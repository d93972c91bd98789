#include <cmath>

#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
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
    if (m_aWalkPositions.empty())
        for (const smtMetaJunction* end : m_apEnd)
        {
            P3f point(0.0f, 0.0f, 0.0f);
            if (end)
                end->GetPosition(point);
            m_aWalkPositions.push_back(point);
        }
    m_aWalkSteps.clear();
    for (size_t i = 1; i < m_aWalkPositions.size(); ++i)
        m_aWalkSteps.push_back(smtWalkDistance(m_aWalkPositions[i - 1], m_aWalkPositions[i]));
}

bool smtMetaTrack::WalkCarriesAsked(u32 vehicle)
{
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
    // A new search: the labels of the last one go, the geometry is read again.
    m_uWalkStamp = stamp;
    m_aWalkLabels.clear();
    m_uWalkVehicleAsked = 0;
    m_uWalkVehicleCarried = 0;
    if (IsWalkGeometryCurrent())
        return;
    m_auWalkLaneMask[0] = GetLaneMask(false);
    m_auWalkLaneMask[1] = GetLaneMask(true);
    RefreshWalkPositions();
    m_uWalkGeneration = smtGraphGeneration::Get();
    m_bWalkGeometryRead = true;
}

bool smtMetaTrack::IsWalkGeometryCurrent() const
{
    if (!m_bWalkGeometryRead || m_uWalkGeneration != smtGraphGeneration::Get() || m_aWalkPositions.size() < 2 ||
        !m_apEnd[0] || !m_apEnd[1])
        return false;
    P3f first, last;
    m_apEnd[0]->GetPosition(first);
    m_apEnd[1]->GetPosition(last);
    return first == m_aWalkPositions.front() && last == m_aWalkPositions.back();
}

u16 smtMetaTrack::AppendWalkLabel(u32 stamp, const smtWalkLabel& label)
{
    BeginWalk(stamp);
    if (m_aWalkLabels.size() >= smtWalkLabel::E_NO_LABEL)
        return smtWalkLabel::E_NO_LABEL;
    m_aWalkLabels.push_back(label);
    return (u16)(m_aWalkLabels.size() - 1);
}

u16 smtMetaTrack::StoreWalkLabel(u32 stamp, const smtWalkLabel& label)
{
    BeginWalk(stamp);
    const u16 found = FindWalkLabel(stamp, label);
    if (found != smtWalkLabel::E_NO_LABEL)
    {
        m_aWalkLabels[found] = label;
        return found;
    }
    if (m_aWalkLabels.size() >= smtWalkLabel::E_NO_LABEL)
        return smtWalkLabel::E_NO_LABEL;
    m_aWalkLabels.push_back(label);
    return (u16)(m_aWalkLabels.size() - 1);
}

void smtMetaTrack::ExpandWalk(u32 stamp, u16 labelIndex, bool oneWay, bool vehicleGiven)
{
    stPathfinder* finder = s_pPathfinder;
    if (!finder || stamp != m_uWalkStamp || labelIndex >= m_aWalkLabels.size())
        return;
    const smtWalkLabel label = m_aWalkLabels[labelIndex];
    if (vehicleGiven && (label.m_uSubKey != smtWalkLabel::E_NO_SUBKEY || !WalkCarries(label.m_uVehicle)))
        return;
    // The positions were read when this walk began on the metatrack.
    const u32 count = (u32)m_aWalkPositions.size();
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
        finder->AddWalkCandidate(this, next, m_aWalkSteps[step > 0 ? at : (u32)to]);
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
        for (smtMetaTrack* other : m_apEnd[end]->GetLanes())
        {
            if (!other || other == this)
                continue;
            other->BeginWalk(stamp);
            if (vehicleGiven && !other->WalkCarries(label.m_uVehicle))
                continue;
            for (u32 otherEnd = 0; otherEnd < 2; ++otherEnd)
            {
                if (other->GetEnd(otherEnd) != m_apEnd[end])
                    continue;
                next.m_uPositionIndex = (u16)(otherEnd == 0 ? 0 : other->m_aWalkPositions.size() - 1);
                finder->AddWalkCandidate(other, next, 0.0f);
            }
        }
    }
}
