#include "smtMetaJunction.h"

#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "strPsJunction.h"

bool smtMetaJunction::Init(void* reference, s32 index, stConnectorBase* owner)
{
    m_pReference = reference;
    m_iIndex = index;
    m_pOwner = owner;
    return true;
}

void smtMetaJunction::AddLane(smtMetaTrack* lane)
{
    for (smtMetaTrack* listed : m_vpLanes)
        if (listed == lane)
            return;
    m_vpLanes.push_back(lane);
}

void smtMetaJunction::RemoveLane(smtMetaTrack* lane)
{
    for (auto it = m_vpLanes.begin(); it != m_vpLanes.end(); ++it)
        if (*it == lane)
        {
            m_vpLanes.erase(it);
            return;
        }
}

void smtMetaJunction::TakeStamp(u32 stamp)
{
    if (stamp == m_uStamp)
        return;
    m_vLabels.clear();
    m_uStamp = stamp;
}

u16 smtMetaJunction::FindLabelIndex(u16 vehicle, u16 subKey) const
{
    // Labels never reach 0xFFFF entries: the store refuses to grow that far.
    for (u32 i = (u32)m_vLabels.size(); i-- > 0;)
        if (m_vLabels[i].SameKey(vehicle, subKey))
            return (u16)i;
    return E_NO_LABEL;
}

u16 smtMetaJunction::StoreLabel(u32 stamp, const stPFMetaValue& label, bool replace)
{
    TakeStamp(stamp);
    if (replace)
    {
        const u16 index = FindLabelIndex(label.m_uVehicle, label.m_uSubKey);
        if (index != E_NO_LABEL)
        {
            m_vLabels[index] = label;
            return index;
        }
    }
    if (m_vLabels.size() >= E_NO_LABEL)
        return E_NO_LABEL;
    m_vLabels.push_back(label);
    return (u16)(m_vLabels.size() - 1);
}

stPFMetaValue* smtMetaJunction::FindLabel(u32 stamp, u16 vehicle, u16 subKey)
{
    TakeStamp(stamp);
    const u16 index = FindLabelIndex(vehicle, subKey);
    return index == E_NO_LABEL ? nullptr : &m_vLabels[index];
}

void smtMetaJunction::GetPosition(P3f& out) const
{
    out.Set(0.0f, 0.0f, 0.0f);
    if (m_iIndex == E_AT_PLUG)
    {
        if (const stConnectorPlug* plug = GetPlug())
            out = plug->GetPosition();
        return;
    }
    const strPsJunction* point = static_cast<const strPsJunction*>(m_pReference);
    if (point && m_pOwner)
        m_pOwner->ToWorldPosition(out, point->GetLocalPos(), m_iIndex, point->GetDocking());
}

bool smtMetaJunction::CarriesVehicle(u16 vehicleType) const
{
    if (m_iIndex == E_AT_PLUG)
    {
        if (!GetPlug())
            return false;
        for (const smtMetaTrack* lane : m_vpLanes)
            if (lane && lane->HasLaneForVehicle(vehicleType))
                return true;
        return false;
    }
    const strPsJunction* point = static_cast<const strPsJunction*>(m_pReference);
    if (!point)
        return false;
    for (u32 listed : point->GetAllowedVehicles())
        if (listed == vehicleType)
            return true;
    return false;
}

void smtMetaJunction::Expand(smtMetaTrack* arrival, u16 labelIndex)
{
    // Expanding only records labels, so the lane list stays as it is.
    for (smtMetaTrack* lane : m_vpLanes)
        if (lane && lane != arrival)
            lane->ExpandSearch(this, labelIndex);
}
