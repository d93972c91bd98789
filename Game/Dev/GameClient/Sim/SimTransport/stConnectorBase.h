#pragma once
// The node of the transport graph that every road, junction and building
// owns: the track pattern of the piece, its plugs, and the metajunctions and
// metatracks built for it, which it owns.
#include "mmPnt.h"
#include "oxVector.h"
#include "stConnectorGeneration.h"
#include "strTrackTypes.h"

class cbSave;
class ceComponent;
class ceEntity;
class oxStreamIO;
class smtMetaJunction;
class smtMetaTrack;
class stConnectorBase;
class stConnectorPlug;
class stPath;
class strJunctionBase;
class strPsJunction;
class strPsTrack;
class strTrackBase;
class strTrackParams;
class strTrackPattern;
class smtPsMetaLane;

// What a connector's owner component answers: its connector, and where a
// local point of the piece's pattern lies in the world. The line, junction
// and building position components implement it.
class stConnectorOwner
{
public:
    virtual stConnectorBase* GetConnector() = 0;
    virtual bool ComputeEntryPosition(P3f& out, const P3f& local, s32 section, sbEDockingPos docking) = 0;

protected:
    ~stConnectorOwner() = default;
};

class stConnectorBase
{
public:
    static constexpr u16 E_CHUNK_VERSION = 5;
    static constexpr const char* s_szFallbackPattern = "SimpleAddress";

    stConnectorBase() { stConnectorGeneration::Touch(); }
    explicit stConnectorBase(stEConnectorKind kind) : m_eKind(kind) { stConnectorGeneration::Touch(); }
    stConnectorBase(const stConnectorBase&) = delete;
    stConnectorBase& operator=(const stConnectorBase&) = delete;
    virtual ~stConnectorBase();

    virtual bool Init(ceComponent* owner);
    virtual bool Exit();
    virtual bool IsKindOf(stEConnectorKind kind) const { return kind == stEConnectorKind_BASE; }
    virtual bool Serialize(oxStreamIO& stream, cbSave& save);
    virtual void OnValueHook(void*) {}
    // Derived connectors build their metajunctions and metatracks here.
    virtual void BuildMetaObjects(void* nearbyShapes) { (void)nearbyShapes; }
    virtual void ResetMetaObjects() {}
    virtual void RefreshTrackPattern() {}
    virtual void OnPlugChanged(stConnectorPlug*) {}
    virtual u32 GetPlugCount() const = 0;
    virtual stConnectorPlug* GetPlug(u32 index) const = 0;
    virtual void AttachPlugTo(stConnectorPlug*, stConnectorPlug*) {}
    virtual void AttachPlug(stConnectorPlug*) {}
    // Breaks the link between the plug and its partner, on both sides.
    virtual void UnlinkPlug(stConnectorPlug* plug);
    virtual void DetachPlug(stConnectorPlug*) {}
    virtual void ToLocalPoint(void*, void*, void*, void*) {}
    virtual u32 QueryHook(void*, void*, void*) { return 0; }
    virtual bool UsesTrackPattern(const strTrackPattern*) const { return false; }
    virtual void GetPlugLaneOffsets(stConnectorPlug*, oxVector<f32>&) {}
    // The load of the most jammed metatrack and its jam ratio (1 without any).
    virtual f32 GetMaxOccupancy(f32& jamRatio, u16 vehicleType);
    virtual f32 GetOccupancy(f32& jamRatio, u16 vehicleType) { return GetMaxOccupancy(jamRatio, vehicleType); }
    // The pattern point nearest to a world point that lists the vehicle type
    // (-1: any); null when none.
    virtual strPsJunction* FindNearestEntry(const P3f&, void*, s32) { return nullptr; }
    virtual void BuildFromPattern() {}
    // Frees every owned metajunction, then every owned metatrack.
    virtual void DeleteMetaObjects();
    // Plane length of a pattern track placed on a section of this piece.
    virtual f32 GetPieceLength(const strPsTrack* track, s32 section);
    // The layout's pattern, else the prototype's first layout's, else the
    // fallback pattern; with completeness asked, an incomplete one is dropped.
    virtual strTrackPattern* FindTrackPattern(bool requireComplete);

    stEConnectorKind GetKind() const { return m_eKind; }
    ceComponent* GetOwner() const { return m_pOwner; }
    ceEntity* GetEntity() const;
    strTrackPattern* GetTrackPattern() const { return m_pTrackPattern; }
    void SetTrackPattern(strTrackPattern* pattern) { m_pTrackPattern = pattern; }
    bool IsSimple() const { return m_bSimple != 0; }
    void SetSimple(bool simple) { m_bSimple = simple ? 1 : 0; }
    bool IsEndPoint() const { return m_bEndPoint != 0; }
    void SetEndPoint(bool endPoint) { m_bEndPoint = endPoint ? 1 : 0; }
    u32 GetSearchStamp() const { return m_uSearchStamp; }
    void SetSearchStamp(u32 stamp) { m_uSearchStamp = stamp; }
    // The search stamp's cache line asked for ahead of a search's visit.
    void PrefetchSearchStamp() const { __builtin_prefetch(&m_uSearchStamp, 1); }
    bool IsTested() const { return m_bTested != 0; }
    void SetTested(bool tested) { m_bTested = tested ? 1 : 0; }

    oxVector<smtMetaJunction*>& GetMetaJunctions() { return m_vpMetaJunctions; }
    const oxVector<smtMetaJunction*>& GetMetaJunctions() const { return m_vpMetaJunctions; }
    oxVector<smtMetaTrack*>& GetMetaTracks() { return m_vpMetaTracks; }
    const oxVector<smtMetaTrack*>& GetMetaTracks() const { return m_vpMetaTracks; }
    // The walk position of its metatracks nearest to the point among those
    // that carry the vehicle type (0xFFFF: any); false when none.
    bool FindNearestTrackPosition(const P3f& point, u16 vehicle, smtMetaTrack*& track, u16& index) const;
    // Takes ownership.
    void AddMetaJunction(smtMetaJunction* junction) { m_vpMetaJunctions.push_back(junction); }
    void AddMetaTrack(smtMetaTrack* track) { m_vpMetaTracks.push_back(track); }
    // Forgets (does not free) an owned metajunction.
    void RemoveMetaJunction(smtMetaJunction* junction);

    smtMetaJunction* FindMetaJunction(const stConnectorPlug* plug) const;
    smtMetaTrack* FindMetaTrack(const smtMetaJunction* start, const smtMetaJunction* end) const;
    // Paths of other connectors' metatracks that start or end at the plug's
    // metajunction are invalidated.
    void RefreshPlugMetaTracks(stConnectorPlug* plug);
    void ResetMetaTracks(bool notify);
    void CollectPaths(oxVector<stPath*>& paths) const;
    f32 GetMaxLaneOccupancy(f32* jamRatio, u16 vehicleType) const;
    f32 GetLaneOccupancy(const smtPsMetaLane* lane, u32 section, f32& jamRatio) const;
    void GetLaneEndLoads(const smtPsMetaLane* lane, u32 section, const P2f& fractions, f32& startLoad, f32& endLoad,
                         f32& jamRatio) const;
    // The world point of a local pattern point on a section, placed by the owner.
    void ToWorldPosition(P3f& out, const P3f& local, s32 section, sbEDockingPos docking) const;
    // End 0 placed by connector a at section a, end 1 by connector b at section b.
    static f32 GetTrackLengthBetween(const strPsTrack* track, s32 sectionA, s32 sectionB, const stConnectorBase* a,
                                     const stConnectorBase* b);
    // Replaces a metajunction by a new one of another class (not through the
    // pattern's class mapping); the same one when the class is already right.
    smtMetaJunction* ChangeMetaJunctionClass(smtMetaJunction* junction, strEJunctionClassType classType);

    // Lane offsets of two plugs, the building side's as reference, the second negated.
    static bool PlugsMatch(stConnectorPlug* first, stConnectorPlug* second);

    static bool TracksShareVehicle(const strTrackParams* params, const strPsJunction* junction);
    static bool AnyTrackSharesVehicle(const oxVector<strPsTrack*>& tracks, const strPsJunction* junction);
    static bool TrackAllowsAnyVehicle(const strTrackBase* track, const strJunctionBase* junction);
    static bool AnyTrackAllowsAnyVehicle(const oxVector<strTrackBase*>& tracks, const strJunctionBase* junction);

protected:
    // Queues the owner's entity for rebuilding after the load.
    void AskRebuild(cbSave& save) const;
    // Of the tracks, the load of the one with the highest load over jam ratio, and that
    // jam ratio (1 when no track counts); tracks with a jam ratio of 0 or below, and null
    // ones, do not count.
    static f32 s_MostJammedLoad(const oxVector<smtMetaTrack*>& tracks, f32& jamRatio, u16 vehicleType);

    stEConnectorKind m_eKind = stEConnectorKind_BASE;
    u8 m_bSimple = 0;
    ceComponent* m_pOwner = nullptr;
    strTrackPattern* m_pTrackPattern = nullptr;
    oxVector<smtMetaJunction*> m_vpMetaJunctions;
    oxVector<smtMetaTrack*> m_vpMetaTracks;
    u32 m_uSearchStamp = 0;
    u8 m_bTested = 0;
    u8 m_bEndPoint = 0;
};
