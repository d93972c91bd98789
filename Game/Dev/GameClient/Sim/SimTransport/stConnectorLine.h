#pragma once
// The connector of a transport line: a plug at each end, the building plugs
// attached along it and the inner plugs its pattern defines.
#include <memory>

#include "stConnectorBase.h"

class ceEntityPrototype;
class stLineBuildSections;
class strPsJunction;
class strPsTrack;

class stConnectorLine : public stConnectorBase
{
public:
    static constexpr u16 E_LINE_CHUNK_VERSION = 2;
    // Asked of the simulation for each building along a metatrack; the
    // answer word joins the metatrack's mask.
    static constexpr s32 E_MESSAGE_BUILDING_TRACK_MASK = 18;
    static constexpr u32 E_MASK_INNER_CONNECTOR = 4;
    // How far a building lane may lie from the nearest pattern lane.
    static constexpr f32 E_LANE_OFFSET_TOLERANCE = 0.65f;

    stConnectorLine();
    ~stConnectorLine() override;

    bool Init(ceComponent* owner) override;
    bool Exit() override;
    bool IsKindOf(stEConnectorKind kind) const override
    {
        return kind == stEConnectorKind_LINE || stConnectorBase::IsKindOf(kind);
    }
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    void ResetMetaObjects() override;
    // Takes the pattern the section layouts name; an enabled line builds its
    // lanes again, the junctions at its ends linking them anew.
    void RefreshTrackPattern() override;
    // Builds the lanes and joins the end junctions again, then has every
    // building connector among the nearby shapes (those within 80 of the
    // line when none are given) rebuilt now or after the running commit, and
    // raises the dead-end alerts.
    void BuildMetaObjects(void* nearbyShapes) override;
    // A plug of another connector, joined to one of ours, lets go.
    void OnPlugChanged(stConnectorPlug* plug) override;
    u32 GetPlugCount() const override { return (u32)m_vpAttachedPlugs.size() + 2; }
    stConnectorPlug* GetPlug(u32 index) const override;
    void AttachPlug(stConnectorPlug* plug) override;
    void DetachPlug(stConnectorPlug* plug) override;
    void DeleteMetaObjects() override;
    // Builds the lanes from the owning line's section patterns. A connector
    // still holding metaobjects is left alone: they are reset first.
    void BuildFromPattern() override;

    stConnectorPlug* GetEndPlug(u32 index) const { return index < 2 ? m_apEndPlug[index] : nullptr; }
    const oxVector<stConnectorPlug*>& GetAttachedPlugs() const { return m_vpAttachedPlugs; }
    const oxVector<stConnectorPlug*>& GetInnerPlugs() const { return m_vpInnerPlugs; }
    // Takes ownership.
    void AddInnerPlug(stConnectorPlug* plug) { m_vpInnerPlugs.push_back(plug); }

    // Our plug gives up its metajunction for the other plug's.
    bool MergeJunctionAtPlug(stConnectorPlug* own, stConnectorPlug* other);
    // Our plug gets a metajunction of its own again.
    bool SplitJunctionAtPlug(stConnectorPlug* own, stConnectorPlug* other);
    void ReconnectEnds();

    // True when some section of the line carries the pattern.
    bool UsesTrackPattern(const strTrackPattern* pattern) const override;
    // Each owned metatrack's mask restarts at its default bit; a connector
    // along it that is no end point adds 4, a building adds the answer to
    // message 18 about its entity.
    void UpdateTrackMasks();
    // Per route alert of the route manager: its transport-line alert on
    // each free end plug that carries one of its vehicle types.
    void UpdateDeadEndAlerts();
    // Whether a plug may join the side's plug of the line prototype's
    // pattern: a shared vehicle type and, with the offset check, each lane
    // of a building plug within the tolerance of a pattern lane.
    static bool CanConnectPlug(const stConnectorPlug* plug, const ceEntityPrototype* prototype, u32 side,
                               bool checkOffsets);
    // The lateral offsets of the lanes at one of our plugs: from the
    // metatracks' lane ends, else from the pattern's plug.
    void GetPlugLaneOffsets(stConnectorPlug* plug, oxVector<f32>& out) override;
    // The pattern of the first layout placed on the section, else on an
    // earlier section of the same piece; section becomes the one it was found on.
    strTrackPattern* FindLayoutPattern(u32& section) const;
    // The pattern point nearest to the point, among those that list the
    // vehicle type (-1: any type); null when none.
    strPsJunction* FindNearestEntry(const P3f& point, void* ignored, s32 vehicleType) override;

    // A's local point, moved along AB onto the section's parameter range when
    // A lies before it (B not) or after it (B not); else A's point.
    bool ClipToSectionRange(const strPsJunction* a, const strPsJunction* b, u32 section, P3f& out) const;
    // The planar distance between the world points, on that section, of the
    // piece's two ends each clipped to the section's range towards the other;
    // 0 for a piece without two ends or a section the line does not have.
    f32 GetPieceLength(const strPsTrack* piece, s32 section) override;
    // The piece's local end points moved onto the section's range, and their
    // parameters; false when both ends lie before or both at or after it.
    bool ClipPieceToSection(const strPsTrack* piece, u32 section, P3f& start, P3f& end, P2f* parameters) const;
    // Fits a local pattern point of a section to the line's cut of that
    // section (own point first); the line keeps no section geometry, so the
    // point stays as given.
    void AdjustSectionPoint(P3f& local, const strPsJunction* own, const strPsJunction* other, u32 section) const
    {
        (void)local;
        (void)own;
        (void)other;
        (void)section;
    }

private:
    void FreeInnerPlugs();

    stConnectorPlug* m_apEndPlug[2] = {nullptr, nullptr};
    oxVector<stConnectorPlug*> m_vpAttachedPlugs;
    oxVector<stConnectorPlug*> m_vpInnerPlugs;
    // What the built metatracks read the line's sections through.
    std::unique_ptr<stLineBuildSections> m_pLaneSections;
};
