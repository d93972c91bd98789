/*
 * Keeps a graph node's lane list, place, vehicle access and search labels. Init and changes to the
 * lane list touch the shared graph generation, while labels depend on the stamp alone. Storing or
 * finding a label under a new stamp first drops the old ones. Expand then hands a label's index to
 * the lanes, which carry the search on.
 */
#include "smtMetaJunction.h"

#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "strPsJunction.h"

smtMetaJunction::~smtMetaJunction()
{
    smtJunctionSlots::Release(m_uSlot);
    smtGraphGeneration::Touch();
}

bool smtMetaJunction::Init(void* reference, s32 index, stConnectorBase* owner)
{
    m_pReference = reference;
    m_iIndex = index;
    m_pOwner = owner;
    GetSlot().m_pOwner = owner;
    smtGraphGeneration::Touch();
    return true;
}

void smtMetaJunction::AddLane(smtMetaTrack* lane)
{
    // A repeated lane returns before the touch, so the list holds each metatrack once and
    // RemoveLane may stop at its first match.
    for (smtMetaTrack* listed : m_vpLanes)
        if (listed == lane)
            return;
    m_vpLanes.push_back(lane);
    smtGraphGeneration::Touch();
}

void smtMetaJunction::RemoveLane(smtMetaTrack* lane)
{
    for (auto it = m_vpLanes.begin(); it != m_vpLanes.end(); ++it)
        if (*it == lane)
        {
            m_vpLanes.erase(it);
            smtGraphGeneration::Touch();
            return;
        }
}

void smtMetaJunction::ReleaseLanes()
{
    // Both ends are tested because one metatrack can start and end at the same junction.
    for (smtMetaTrack* track : m_vpLanes)
        for (u32 end = 0; track && end < 2; ++end)
            if (track->GetEnd(end) == this)
                track->SetEnd(end, nullptr);
    ClearLanes();
}

u16 smtMetaJunction::FindLabelIndex(u16 vehicle, u16 subKey) const
{
    return FindLabelIndex(GetSlot(), vehicle, subKey);
}

u16 smtMetaJunction::StoreLabel(smtJunctionSlot& slot, u32 stamp, const stPFMetaValue& label, bool replace)
{
    // The stamp comes before the lookup; otherwise a label of an earlier search could be found and
    // overwritten as if it were current.
    TakeStamp(slot, stamp);
    if (replace)
    {
        const u16 index = FindLabelIndex(slot, label.m_uVehicle, label.m_uSubKey);
        if (index != E_NO_LABEL)
        {
            *GetLabel(slot, index) = label;
            return index;
        }
    }
    const u32 count = slot.m_uLabelCount;
    // 0xFFFF means no label, so the last usable index is 65534.
    if (count >= E_NO_LABEL)
        return E_NO_LABEL;
    // Label 0 sits in the slot and label n at n - 1 in the vector: with two stored, the next goes
    // to m_vMoreLabels[1] and gets index 2.
    if (count == 0)
        slot.m_FirstLabel = label;
    else
        slot.m_pJunction->m_vMoreLabels.push_back(label);
    slot.m_uLabelCount = (u16)(count + 1);
    return (u16)count;
}

u16 smtMetaJunction::StoreLabel(u32 stamp, const stPFMetaValue& label, bool replace)
{
    return StoreLabel(GetSlot(), stamp, label, replace);
}

stPFMetaValue* smtMetaJunction::FindLabel(u32 stamp, u16 vehicle, u16 subKey)
{
    smtJunctionSlot& slot = GetSlot();
    TakeStamp(slot, stamp);
    const u16 index = FindLabelIndex(slot, vehicle, subKey);
    // A later store may grow the vector and move its labels, so hold on to an index rather than
    // this pointer.
    return index == E_NO_LABEL ? nullptr : GetLabel(slot, index);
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
    // A plug brings no vehicle list of its own here, so one listed lane that takes the vehicle is
    // enough.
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
