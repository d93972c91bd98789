#pragma once
// The traffic classes of the lane graph. They fix the class types and the
// order of the virtual operations the traffic code relies on; their own
// fields start at the values the traffic code expects and their saves write
// the base form.
#include <map>

#include "strTrackBase.h"

// Tracks of class TRAFFICBASE (1).
class strTrackTrafficBase : public strTrackBase
{
public:
    static constexpr u32 E_NO_TRAFFIC_WORD = 0xFFFFFFFFu;

    bool IsKindOf(strETrackClassType classType) const override;
    void GetClassType(strETrackClassType& out) const override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool QueryTrafficState(void*, void*, void*, void*, void*, void*, void*, void*) override;
    f32 QueryTrafficValue(void*, void*, void*, void*, void*, void*, void*, void*) override;
    // The two operations this class adds after Propagate.
    virtual void AttachTraffic(void* traffic);
    virtual void DetachTraffic(void* traffic);

    u32 GetTrafficWord() const { return m_uTrafficWord; }
    const oxVector<void*>& GetTrafficEntries() const { return m_vpTrafficEntry; }
    const std::map<f32, void*>& GetTrafficByDistance() const { return m_mapTrafficByDistance; }

protected:
    oxVector<void*> m_vpTrafficEntry;
    std::map<f32, void*> m_mapTrafficByDistance;
    u32 m_uTrafficWord = E_NO_TRAFFIC_WORD;
};

// Tracks of class TRAFFIC (2).
class strTrackTraffic : public strTrackTrafficBase
{
public:
    static constexpr u32 E_INITIAL_LANE_WORD = 0x10000000u;

    bool IsKindOf(strETrackClassType classType) const override;
    void GetClassType(strETrackClassType& out) const override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    void OnTrafficChange(void* first, void* second) override;
    f32 QueryTrafficValue(void*, void*, void*, void*, void*, void*, void*, void*) override;
    f32 GetLengthAtJunction(const strJunctionBase* junction) const override;
    void DetachTraffic(void* traffic) override;

    u32 GetLaneWord() const { return m_uLaneWord; }
    const oxVector<void*>& GetLaneEntries() const { return m_vpLaneEntry; }

protected:
    oxVector<void*> m_vpLaneEntry;
    u32 m_uLaneWord = E_INITIAL_LANE_WORD;
};

// Junctions of class TRAFFIC (1).
class strTrackJunctionTraffic : public strJunctionBase
{
public:
    bool IsKindOf(strEJunctionClassType classType) const override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    // The two operations this class adds after NotifyTracks.
    virtual void AttachTraffic(void* traffic);
    virtual void DetachTraffic(void* traffic);

    u32 GetTrafficWord() const { return m_uTrafficWord; }
    const oxVector<void*>& GetIncoming() const { return m_vpIncoming; }
    const oxVector<void*>& GetOutgoing() const { return m_vpOutgoing; }

protected:
    u32 m_uTrafficWord = 0;
    oxVector<void*> m_vpIncoming;
    oxVector<void*> m_vpOutgoing;
};

// Junctions of class TRAFFICSIDEWAY (2).
class strTrackJunctionTrafficSideway : public strTrackJunctionTraffic
{
public:
    bool IsKindOf(strEJunctionClassType classType) const override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    void AttachTraffic(void* traffic) override;
    void DetachTraffic(void* traffic) override;

    f32 GetSidewayOffset() const { return m_fSidewayOffset; }
    u32 GetSidewayWord() const { return m_uSidewayWord; }

protected:
    f32 m_fSidewayOffset = 0.0f;
    u32 m_uSidewayWord = 0;
};
