#pragma once
// Nodes of the traffic graph: where metatracks begin and end, at a plug or
// at a point of the owner's track pattern, with the labels of the search
// in progress. Two subclasses add a place along an own metatrack and stops.
#include "mmPnt.h"
#include "oxVector.h"
#include "smtJunctionSlot.h"
#include "stPFMetaValue.h"

class stConnectorBase;
class stConnectorPlug;
class smtMetaTrack;

class smtMetaJunction
{
public:
    // Class tree of the metajunctions; each answers for itself and its bases.
    enum EClassType : s32
    {
        E_CLASS_BASE = 0,
        E_CLASS_TRAFFIC = 1,
        E_CLASS_TRAFFICSIDEWAY = 2,
    };
    static constexpr u16 E_NO_LABEL = 0xFFFF;
    static constexpr s32 E_AT_PLUG = -1;

    smtMetaJunction() : m_uSlot(smtJunctionSlots::Acquire(this)) { smtGraphGeneration::Touch(); }
    smtMetaJunction(const smtMetaJunction&) = delete;
    smtMetaJunction& operator=(const smtMetaJunction&) = delete;
    virtual ~smtMetaJunction();

    virtual bool Init(void* reference, s32 index, stConnectorBase* owner);
    virtual void ClearLanes()
    {
        m_vpLanes.clear();
        smtGraphGeneration::Touch();
    }
    virtual bool IsKindOf(s32 classType) const { return classType == E_CLASS_BASE; }
    virtual s32 GetClassType() const { return E_CLASS_BASE; }
    // Offers every continuation of label i to the search: each lane but the
    // one the search arrived by expands itself from here.
    virtual void Expand(smtMetaTrack* arrival, u16 labelIndex);

    stConnectorBase* GetOwner() const { return m_pOwner; }
    void SetReference(void* reference, s32 index)
    {
        m_pReference = reference;
        m_iIndex = index;
    }
    s32 GetIndex() const { return m_iIndex; }
    void* GetReference() const { return m_pReference; }
    bool Serves(const void* reference, s32 index) const { return m_pReference == reference && m_iIndex == index; }
    // At a plug its position; at a pattern point the owner's world point of
    // it on its section; else (0, 0, 0).
    void GetPosition(P3f& out) const;
    bool CarriesVehicle(u16 vehicleType) const;
    bool IsAtPlug() const { return m_iIndex == E_AT_PLUG && m_pReference; }
    stConnectorPlug* GetPlug() const
    {
        return m_iIndex == E_AT_PLUG ? static_cast<stConnectorPlug*>(m_pReference) : nullptr;
    }
    void* GetPatternPoint() const { return m_iIndex != E_AT_PLUG ? m_pReference : nullptr; }

    const oxVector<smtMetaTrack*>& GetLanes() const { return m_vpLanes; }
    void AddLane(smtMetaTrack* lane);
    void RemoveLane(smtMetaTrack* lane);
    // Before the junction is freed: every listed metatrack, whoever owns it,
    // lets go of the ends that point here, then the list empties.
    void ReleaseLanes();

    // Labels hold only for the stamp they were stored with; another stamp
    // empties the store first. The first label lives in the junction's slot,
    // further ones (other vehicles, loops) beside the junction.
    u16 FindLabelIndex(u16 vehicle, u16 subKey) const;
    u16 StoreLabel(u32 stamp, const stPFMetaValue& label, bool replace);
    stPFMetaValue* FindLabel(u32 stamp, u16 vehicle, u16 subKey);
    stPFMetaValue* GetLabel(u16 index)
    {
        smtJunctionSlot& slot = GetSlot();
        if (index >= slot.m_uLabelCount)
            return nullptr;
        return index == 0 ? &slot.m_FirstLabel : &m_vMoreLabels[index - 1u];
    }
    u32 GetLabelCount() const { return GetSlot().m_uLabelCount; }
    u32 GetStamp() const { return GetSlot().m_uStamp; }

    // The same operations on a slot the caller already holds, so that the
    // search does not read the junction itself for them.
    u32 GetSlotIndex() const { return m_uSlot; }
    smtJunctionSlot& GetSlot() const { return smtJunctionSlots::Get(m_uSlot); }
    static void TakeStamp(smtJunctionSlot& slot, u32 stamp)
    {
        if (stamp == slot.m_uStamp)
            return;
        if (slot.m_uLabelCount > 1)
            slot.m_pJunction->m_vMoreLabels.clear();
        slot.m_uLabelCount = 0;
        slot.m_uStamp = stamp;
    }
    static u16 FindLabelIndex(const smtJunctionSlot& slot, u16 vehicle, u16 subKey)
    {
        // Labels never reach 0xFFFF entries: the store refuses to grow that far.
        const u32 count = slot.m_uLabelCount;
        if (count > 1)
        {
            const oxVector<stPFMetaValue>& more = slot.m_pJunction->m_vMoreLabels;
            for (u32 i = count - 1; i > 0; --i)
                if (more[i - 1].SameKey(vehicle, subKey))
                    return (u16)i;
        }
        if (count > 0 && slot.m_FirstLabel.SameKey(vehicle, subKey))
            return 0;
        return E_NO_LABEL;
    }
    static stPFMetaValue* GetLabel(smtJunctionSlot& slot, u16 index)
    {
        if (index >= slot.m_uLabelCount)
            return nullptr;
        return index == 0 ? &slot.m_FirstLabel : &slot.m_pJunction->m_vMoreLabels[index - 1u];
    }
    static u16 StoreLabel(smtJunctionSlot& slot, u32 stamp, const stPFMetaValue& label, bool replace);

protected:
    void TakeStamp(u32 stamp) { TakeStamp(GetSlot(), stamp); }

    stConnectorBase* m_pOwner = nullptr;
    void* m_pReference = nullptr;
    s32 m_iIndex = E_AT_PLUG;
    oxVector<smtMetaTrack*> m_vpLanes;
    u32 m_uSlot;
    // Labels after the first, for the stamp of the slot.
    oxVector<stPFMetaValue> m_vMoreLabels;
};
