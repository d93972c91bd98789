#pragma once
// The connector of a building: its entrances (one plug per plug prototype of
// its track pattern), the metajunctions and metatracks of the paths inside
// its plot, the sideways attachment of free entrances to nearby roads, and
// the alerts that tell the player the building is not reachable.
#include <vector>

#include "mmPnt.h"
#include "oxVector.h"
#include "stConnectorBase.h"

class cbSave;
class sclCollisionShape;
class oxStreamIO;
class sbCoEntityPosition;
class slaTransportValues;
class stConnectorLine;
class stCoTransportLine;
class strPsJunction;
class strPsPlug;
struct stPlugConnection;

class stConnectorBuilding : public stConnectorBase
{
public:
    enum : u16
    {
        E_BUILDING_CHUNK_VERSION = 4,
        // The chunk tag the earlier least form wrote, with nothing in it.
        E_EMPTY_CHUNK_VERSION = 5,
    };
    enum : s32
    {
        E_CLASS_TYPE = 3,
    };
    static constexpr f32 E_ATTACH_DISTANCE = 25.0f;
    static constexpr f32 E_SEARCH_MARGIN = 80.0f;
    using ShapeList = std::vector<sclCollisionShape*>;

    // One place on a road's metatrack where a plug may attach.
    struct AttachCandidate
    {
        f32 m_fDistanceSq = 0.0f;
        f32 m_fPosition = 0.0f;
        smtMetaTrack* m_pMetaTrack = nullptr;
        u32 m_uSection = 0;
    };
    // The line found for a free entrance: the run of its sections to attach
    // to (empty: any) and whether it is seen only at a slant.
    struct LineFound
    {
        stConnectorLine* m_pLine = nullptr;
        oxVector<u32> m_aRun;
        bool m_bSlanted = false;
    };

    stConnectorBuilding() : stConnectorBase(stEConnectorKind_BUILDING) {}
    ~stConnectorBuilding() override;

    // The base Init; true even without an owner.
    bool Init(ceComponent* owner) override;
    bool Exit() override;
    bool IsKindOf(stEConnectorKind kind) const override
    {
        return kind == stEConnectorKind_BUILDING || stConnectorBase::IsKindOf(kind);
    }
    void Reset()
    {
        m_pOwner = nullptr;
        stConnectorGeneration::Touch();
    }
    using stConnectorBase::Serialize;
    // Version 4: the base chunk, then whether layer values follow, then them.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);
    u32 GetPlugCount() const override { return (u32)m_aPlugs.size(); }
    stConnectorPlug* GetPlug(u32 index) const override { return index < m_aPlugs.size() ? m_aPlugs[index] : nullptr; }
    // Moves the plug onto the target and makes the two partners.
    void AttachPlugTo(stConnectorPlug* plug, stConnectorPlug* target) override;
    bool UsesTrackPattern(const strTrackPattern* pattern) const override { return pattern == m_pTrackPattern; }
    // Per junction prototype of the plug's prototype: its distance from the
    // plug along the plug's direction.
    void GetPlugLaneOffsets(stConnectorPlug* plug, oxVector<f32>& out) override;
    f32 GetMaxOccupancy(f32& jamRatio, u16 vehicleType) override;
    f32 GetOccupancy(f32& jamRatio, u16 vehicleType) override;
    void BuildFromPattern() override;
    void DeleteMetaObjects() override;
    // Attaches the free entrances (nearby shapes: a ShapeList, or null to ask
    // the collision manager), then checks the connection.
    void BuildMetaObjects(void* nearbyShapes) override;
    // Every entrance lets go of what it is joined to; the lines it left
    // rebuild their track masks.
    void ResetMetaObjects() override;
    // A changed pattern rebuilds the entrances; an enabled building attaches.
    void RefreshTrackPattern() override;
    // That entrance lets go of what it is joined to, then the check runs.
    void OnPlugChanged(stConnectorPlug* plug) override;

    // Each free entrance its rule lets attach goes beside the nearest road
    // lane within 25; false without an oriented-box shape. With a deferral
    // marker the lines left are not refreshed here.
    bool AttachToNetwork(const ShapeList* shapes, const void* deferral);
    // The line an entrance at p facing d attaches to: first a line with a
    // free end plug on the same spot, else the nearest road seen in front.
    bool FindLineForPlug(const ShapeList& shapes, const P3f& p, const P2f& d, const oxVector<stConnectorLine*>& skip,
                         LineFound& out) const;
    // Per metatrack of the line, its nearest point to q on the run; its
    // distance is that to the road's outline on that section. False (list
    // emptied) when no outline lies within 25.
    static bool CollectAttachCandidates(oxVector<AttachCandidate>& out, const P3f& q, const stConnectorLine& line,
                                        const oxVector<u32>& run);
    // The candidates of every free entrance, nearest first; nothing in the
    // network changes. An entrance with none leaves the others' in place.
    bool CollectReachableLines(const ShapeList* shapes, oxVector<AttachCandidate>& out);

    // Where the first linked entrance on a road sits: the metatrack under
    // its traffic metajunction, the distance along it, and the lane whose
    // point there lies nearest to the entrance (-1: no lane can be placed).
    // Null when no linked entrance sits on a metatrack.
    smtMetaTrack* FindNearestLane(f32& position, s32& lane) const;
    // The side (0..3: -y, -x, +y, +x in the building's frame) of the entrance
    // whose junctions share vehicles with most of the line's lanes; 0 when
    // none does.
    u32 FindBestSide(const stCoTransportLine& line) const;
    // The quarter turn (0..3) of the building under which its entrances see
    // the most road lanes; ties go to the last turn, one with an entrance
    // facing the preferred direction winning. 0 without an oriented-box shape.
    u32 FindBestRotation(const ShapeList* shapes, const P2f* preferred) const;

    // For a computation on a previewed building: each entrance gathers what
    // it is joined to into the scratch list, then the free ones join the
    // roads (no alert changes). RestoreAfterPreview puts every entrance back
    // as gathered and has the lines it left rebuild their track masks.
    void PrepareForPreview(oxVector<stPlugConnection>& scratch);
    void RestoreAfterPreview(const oxVector<stPlugConnection>& scratch);

    // Some linked plug's metajunction reaches a metatrack carrying the type
    // (-1: any).
    bool IsConnected(s32 vehicleType) const;
    // Raises or clears "BuildingUnplugged" and the route alerts; the answer
    // of the check.
    bool CheckConnection();
    void RebuildFromPattern();
    void UpdatePlugTransforms();
    // After the owner moved: each plug not joined to a partner plug takes its world place again
    // from the owner's position and direction; a plug joined to one stays where it was moved to
    // meet it.
    void UpdateFreePlugTransforms();
    bool UpdatePlugTransform(const stConnectorPlug& plug, P3f& position, P2f& direction) const;
    // Simple: at most one plug and no TRAFFICSIDEWAY metajunction; only
    // others keep layer values.
    void UpdateLayerValues();
    slaTransportValues* GetLayerValues() const { return m_pLayerValues; }
    stConnectorPlug* FindPlugByPrototype(const strPsPlug* prototype) const;
    s32 IndexOfPlug(const stConnectorPlug* plug) const;
    // The outward direction of the first connected plug, else of the first
    // plug; false (out untouched) without plugs.
    bool GetPlugDirection(P2f& out) const;
    // Every line linked to a plug rebuilds its track masks.
    void RefreshLines() { RefreshAttachedLines(); }
    void RefreshAttachedLines();

    // The squared distance of P to segment A-B when some point of it lies in
    // front of the plug (direction d) and it beats best; FLT_MAX otherwise.
    // slanted stays set unless a point is seen between 45 and 135 degrees.
    static f32 ComputeSnapDistance(bool& slanted, const P2f& p, const P2f& a, const P2f& b, f32 best,
                                   const P2f& direction);
    // The sections that form one piece of the line with the given one.
    static void CollectSectionRun(u32 section, const oxVector<f32>& starts, const oxVector<f32>& ends,
                                  oxVector<u32>& out);

private:
    // The building's oriented-box shape, or null.
    sclCollisionShape* GetOwnShape() const;
    // The shapes the collision manager finds near the building.
    static void CollectNearbyShapes(const sclCollisionShape& own, ShapeList& out);
    // The lines entrances are partnered with.
    void CollectReachedLines(oxVector<stConnectorLine*>& out) const;
    // What an attachment pass starts from: the shapes to search (the given ones, else those
    // near the building, kept in nearby) and the lines already reached; false without a shape.
    bool BeginAttachPass(const ShapeList*& shapes, ShapeList& nearby, oxVector<stConnectorLine*>& reached) const;
    bool ExcludesDefaultPlugs() const;
    // The traffic metajunction of the plug leaves the metatrack it sits on.
    static void LeaveMetaTrack(stConnectorPlug* plug);
    // An entrance's world position and flat direction with the building at
    // origin facing forward.
    static bool PlaceEntrance(const strPsPlug& prototype, const P3f& origin, const P2f& forward, P3f& position,
                              P2f& direction);
    sbCoEntityPosition* GetPositionComponent() const;
    // Every plug, or only those without a partner plug, at its world place.
    void PlacePlugs(bool skipPartnered);
    void FreePlugs();

    oxVector<stConnectorPlug*> m_aPlugs;
    slaTransportValues* m_pLayerValues = nullptr;
};
