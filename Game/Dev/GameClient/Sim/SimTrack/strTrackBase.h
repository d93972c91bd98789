#pragma once
// The lane graph laid over the transport network: a track runs over
// consecutive sections of its owner and ends at two junctions; a junction
// lists the tracks that touch it. Subclasses add the traffic state.
#include <memory>

#include "mmPnt.h"
#include "oxString.h"
#include "oxVector.h"
#include "strTrackTypes.h"

class cbSave;
class oxStreamIO;
class stConnectorBase;
class strJunctionBase;
class strPsJunction;
class strPsTrack;
class strTrackBase;
class stPathVector;

// The traffic parameters of one lane slot of a track: the vehicle and culture a participant
// spawned on it takes, and the path (possibly none) the slot's traffic follows.
struct strTrackSlotParams
{
    oxString m_sVehicle;
    oxString m_sCulture;
    std::shared_ptr<stPathVector> m_spPath;
    // The value of the key "vehicle" or "culture"; null for any other key.
    const oxString* Find(const char* key) const;
};

// What a flood over the lane graph carries: the vehicle type (0xFFFF: any)
// and whether lanes are only taken in their own direction.
struct strPropagateRequest
{
    static constexpr u16 E_ANY_VEHICLE = 0xFFFF;
    u16 m_uVehicleType = E_ANY_VEHICLE;
    u8 m_bDirected = 0;
};

// Receives the junctions a flood reaches. The path finder installs itself;
// with none installed a flood goes nowhere.
class strTrackFlood
{
public:
    virtual ~strTrackFlood() = default;
    virtual void OnJunctionReached(strJunctionBase* reached, strTrackBase* track, strJunctionBase* from, f32 cost) = 0;

    static void s_Install(strTrackFlood* flood) { ms_pInstalled = flood; }
    static strTrackFlood* s_GetInstalled() { return ms_pInstalled; }

private:
    static strTrackFlood* ms_pInstalled;
};

class strTrackBase
{
public:
    strTrackBase() = default;
    strTrackBase(const strTrackBase&) = delete;
    strTrackBase& operator=(const strTrackBase&) = delete;
    virtual ~strTrackBase();

    virtual bool Init(strPsTrack* prototype, stConnectorBase* owner);
    virtual void ClearJunctions();
    virtual bool IsKindOf(strETrackClassType classType) const;
    virtual void GetClassType(strETrackClassType& out) const;
    virtual bool Serialize(oxStreamIO& stream, cbSave& save);
    virtual void OnTrafficChange(void* first, void* second);
    virtual bool QueryTrafficState(void*, void*, void*, void*, void*, void*, void*, void*);
    virtual f32 QueryTrafficValue(void*, void*, void*, void*, void*, void*, void*, void*);
    virtual f32 GetLengthAtJunction(const strJunctionBase* junction) const;
    virtual void Propagate(strJunctionBase* junction, const strPropagateRequest& request);

    u32 GetSectionCount() const { return (u32)m_vfSectionLength.size(); }
    strPsTrack* GetSectionPrototype(u32 k) const
    {
        return k < m_vpSectionPrototype.size() ? m_vpSectionPrototype[k] : nullptr;
    }
    strPsTrack* GetFirstSectionPrototype() const
    {
        return m_vpSectionPrototype.empty() ? nullptr : m_vpSectionPrototype[0];
    }
    // Past the end: reported, 0.
    f32 GetSectionLength(u32 _iSection) const;
    f32 GetSectionEnd(u32 k) const { return k < m_vfSectionLength.size() ? m_vfSectionLength[k] : 0.0f; }
    f32 GetLength() const { return m_vfSectionLength.empty() ? 0.0f : m_vfSectionLength.back(); }
    // Takes the running length up to the end of the new section.
    void AddSection(f32 runningLength, strPsTrack* prototype);
    void FindSection(f32 distance, u32& k, f32& offset, f32& sectionLength) const;
    void FindSectionIndex(f32 distance, u32& k) const;

    u32 GetFirstSection() const { return m_uFirstSection; }
    void SetFirstSection(u32 first) { m_uFirstSection = first; }
    stConnectorBase* GetOwner() const { return m_pOwner; }
    void SetJunctions(strJunctionBase* begin, strJunctionBase* end)
    {
        m_apJunction[0] = begin;
        m_apJunction[1] = end;
    }
    strJunctionBase* GetJunction(u32 i) const { return i < 2 ? m_apJunction[i] : nullptr; }
    strJunctionBase* GetOtherJunction(const strJunctionBase* junction) const
    {
        return junction == m_apJunction[0] ? m_apJunction[1] : m_apJunction[0];
    }
    bool AllowsVehicle(u16 vehicleType) const;

    // Distance from the point to the nearest section chord not excluded (line
    // section indices); FLT_MAX, along untouched, when every one is excluded.
    f32 ProjectPoint(const P3f& point, f32& distanceAlong, const oxVector<u32>* excludedSections) const;
    // Where the lane lies at a distance from its start, and which way it runs.
    void ComputePosition(f32 distance, P3f* position, P3f* direction, bool followOrientation) const;
    // Whether the chords between the two tracks' junctions cross in the plane.
    bool Intersects(const strTrackBase* _pOther) const;
    // World points at the start and end of section k.
    void GetSectionPoints(u32 k, P3f& start, P3f& end) const;
    // The direction rule of the first section; NONE without one.
    strETrackOrientation GetOrientation() const;

    // What live traffic reads of a track. The lane factor (lanes carrying traffic side by side,
    // 1 until the track's builder sets it), the lane slots with their traffic parameters, and a
    // weak reference to the live attachment that carries the track's traffic (set by the
    // attachment itself; the track never owns it).
    f32 GetLaneFactor() const { return m_fLaneFactor; }
    void SetLaneFactor(f32 factor) { m_fLaneFactor = factor; }
    u32 GetLaneSlotCount() const { return (u32)m_vLaneSlots.size(); }
    // Null past the end.
    const strTrackSlotParams* GetLaneSlot(u32 i) const { return i < m_vLaneSlots.size() ? &m_vLaneSlots[i] : nullptr; }
    void AddLaneSlot(const strTrackSlotParams& slot) { m_vLaneSlots.push_back(slot); }
    void SetLiveAttachement(const std::weak_ptr<void>& attachement) { m_wpLiveAttachement = attachement; }
    // Empty when no attachment is alive.
    std::shared_ptr<void> GetLiveAttachement() const { return m_wpLiveAttachement.lock(); }

protected:
    u32 m_uFirstSection = 0;
    oxVector<f32> m_vfSectionLength;
    stConnectorBase* m_pOwner = nullptr;
    oxVector<strPsTrack*> m_vpSectionPrototype;
    strJunctionBase* m_apJunction[2] = {nullptr, nullptr};
    std::shared_ptr<void> m_spData;
    f32 m_fLaneFactor = 1.0f;
    oxVector<strTrackSlotParams> m_vLaneSlots;
    std::weak_ptr<void> m_wpLiveAttachement;
};

class strJunctionBase
{
public:
    strJunctionBase() = default;
    strJunctionBase(const strJunctionBase&) = delete;
    strJunctionBase& operator=(const strJunctionBase&) = delete;
    virtual ~strJunctionBase() = default;

    virtual bool Init(strPsJunction* prototype, stConnectorBase* owner);
    virtual void ClearTracks() { m_vpTrack.clear(); }
    virtual bool IsKindOf(strEJunctionClassType classType) const;
    // The class of the pattern junction; BASE without one.
    virtual void GetClassType(strEJunctionClassType& out) const;
    virtual bool Serialize(oxStreamIO& stream, cbSave& save);
    // World position: placed by the owner for its section; (0, 0, 0) without one.
    virtual void GetPosition(P3f& out) const;
    virtual void NotifyTracks(strTrackBase* except, const strPropagateRequest& request);

    u32 GetTrackCount() const { return (u32)m_vpTrack.size(); }
    const oxVector<strTrackBase*>& GetTracks() const { return m_vpTrack; }
    void AddTrack(strTrackBase* track);
    void RemoveTrack(strTrackBase* track);
    stConnectorBase* GetOwner() const { return m_pOwner; }
    strPsJunction* GetPrototype() const { return m_pPrototype; }
    u32 GetSection() const { return m_uSection; }
    void SetSection(u32 section) { m_uSection = section; }
    void* GetSearchNode() const { return m_pSearchNode; }
    void SetSearchNode(void* node) { m_pSearchNode = node; }

    bool HasTrackOfClass(strETrackClassType classType) const;
    bool HasTrackAllowing(u16 vehicleType, bool skipConnections) const;
    void GetAllowedOrientations(strETrackOrientation& mask) const;

protected:
    oxVector<strTrackBase*> m_vpTrack;
    stConnectorBase* m_pOwner = nullptr;
    strPsJunction* m_pPrototype = nullptr;
    u32 m_uSection = 0;
    void* m_pSearchNode = nullptr;
};
