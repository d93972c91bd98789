#pragma once
// Metajunctions of the traffic: a point along a line's own metatrack, and a
// stop beside a line where travellers board and leave routes.
#include "smtMetaJunction.h"
#include "smtSectionGeneration.h"

class strJunctionTraffic : public smtMetaJunction
{
public:
    bool IsKindOf(s32 classType) const override
    {
        return classType == E_CLASS_TRAFFIC || smtMetaJunction::IsKindOf(classType);
    }
    s32 GetClassType() const override { return E_CLASS_TRAFFIC; }
    // Arriving over a lane of one connector, the search does not turn back
    // into another lane of that connector here.
    void Expand(smtMetaTrack* arrival, u16 labelIndex) override;

    f32 GetDistance() const { return m_fDistance; }
    void SetDistance(f32 distance) { m_fDistance = distance; }
    smtMetaTrack* GetMetaTrack() const { return m_pMetaTrack; }
    // The path finder's records of a junction depend on it having a metatrack.
    void SetMetaTrack(smtMetaTrack* track)
    {
        m_pMetaTrack = track;
        smtGraphGeneration::Touch();
    }
    u32 GetSection() const { return m_uSection; }
    void SetSection(u32 section)
    {
        m_uSection = section;
        smtSectionGeneration::Touch();
    }
    u32 GetLaneMask() const { return m_uLaneMask; }
    void SetLaneMask(u32 mask) { m_uLaneMask = mask; }

protected:
    f32 m_fDistance = 0.0f;
    smtMetaTrack* m_pMetaTrack = nullptr;
    u32 m_uSection = 0;
    u32 m_uLaneMask = 0xFFFFFFFFu;
};

class strJunctionTrafficSideway : public strJunctionTraffic
{
public:
    bool IsKindOf(s32 classType) const override
    {
        return classType == E_CLASS_TRAFFICSIDEWAY || strJunctionTraffic::IsKindOf(classType);
    }
    s32 GetClassType() const override { return E_CLASS_TRAFFICSIDEWAY; }
    // After the traffic expansion: riders go on along their line's lanes,
    // walkers reach the portal's or the stop's linked junctions, and the
    // point's vehicle types change here (boarding costs half the interval).
    void Expand(smtMetaTrack* arrival, u16 labelIndex) override;
    // Passengers of the listed stops' lines: all boarding, and boarding (A)
    // or alighting (B) of the first entry of a line.
    u32 GetTotalStopValue() const;
    u32 GetStopValueA(u32 lineId) const;
    u32 GetStopValueB(u32 lineId) const;

    // Route-stop lists are the transport routes' own; listed once each.
    void AddStopList(void* list);
    void RemoveStopList(void* list);
    const oxVector<void*>& GetStopLists() const { return m_vpStopLists; }
    void SetPortal(void* portal) { m_pPortal = portal; }
    void* GetPortal() const { return m_pPortal; }

    // Portals and route stops keep the junction lists a stop is linked to;
    // their owners answer for them through this junction's two tests (null: no
    // junction is linked through that holder).
    using LinkTest = bool (*)(const void* holder, const smtMetaJunction* junction);
    void SetLinkTests(LinkTest portalTest, LinkTest stopListTest);
    // The junction is one of the portal's, or of the first stop list's route.
    bool IsLinkedTo(const smtMetaJunction* junction) const;

protected:
    oxVector<void*> m_vpStopLists;
    void* m_pPortal = nullptr;
    LinkTest m_pfnPortalTest = nullptr;
    LinkTest m_pfnStopListTest = nullptr;
};
