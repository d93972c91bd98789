#pragma once
// The component of a road or rail piece: its line connector, its sections as
// drawn (the full array) and cut back where junctions take over (the cut
// array), the position queries of layouts, tools and display, and its save.
#include <memory>
#include <span>

#include "oxVector.h"
#include "sbCoBasePosition.h"
#include "smtSectionGeneration.h"
#include "stConnectorBase.h"
#include "stTransportSection.h"

class ceEntityPrototype;
struct mmAABB;
class sclTransportLineShape;
class stConnectorLine;
class stConnectorPlug;
class stCoTransportJunction;
class stLineBuildSections;
class stPsTransportLine;
class strTrackPattern;

// A section's frame in the walking direction.
struct stSectionFrame
{
    P3f m_vStart{0, 0, 0};
    P3f m_vEnd{0, 0, 0};
    P2f m_vDirection{0, 0};
    P2f m_vStartStep{0, 0}; // border step across the road at the start
    P2f m_vEndStep{0, 0};
    f32 m_fLength = 0.0f;
};

// What ComputeEntryPosition gives back.
struct stEntryPosition
{
    P3f m_vPoint{0, 0, 0};
    P3f m_vDirection{0, 0, 0};
    P3f m_vAcross{0, 0, 0};
    f32 m_fSlope = 0.0f;
};

// The ground quad of a layout-local box on a section.
struct stEntryQuad
{
    P2f m_aCorners[4];
    f32 m_fZStart = 0.0f;
    f32 m_fZEnd = 0.0f;
    f32 m_fHeight = 0.0f;
};

class stCoTransportLine : public sbCoBasePosition, public stConnectorOwner
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 1,
        E_SECTION_TRANSPORTLINE = 2,
        E_SECTION_BUDGETAGENT = 5,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 11,
    };
    // Simulation message sent to a line that took sections of another (data:
    // its entity; parameter 0: the other line's entity).
    enum : s32
    {
        E_MESSAGE_SECTIONS_TAKEN = 7,
    };
    stCoTransportLine();
    ~stCoTransportLine() override;

    // Component slots.
    void OnPrototypeChanged(ceEntityPrototype* prototype) override;
    // A road keeps its sections, connector and links when its prototype changes (an upgrade):
    // OnPrototypeChanged takes the new prototype's section instead.
    bool IsKeptOnPrototypeChange() const override { return true; }
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    void OnEnable(bool enable) override;
    // A line whose patterns were forgotten takes them again before its
    // connector is rebuilt.
    void OnPreEnable() override;
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    sclCollisionShape* GetCollisionShape() override;
    virtual bool AnswersHook() const { return true; }

    // Position interface.
    stConnectorBase* GetConnector() override;
    bool ComputeEntryPosition(P3f& out, const P3f& local, s32 section, sbEDockingPos docking) override;
    bool ComputeEntryPosition(stEntryPosition& out, const P3f& local, s32 section, u32 docking) const;
    // A layout-local point of the section (x along the layout tile, y across the road, z up) in
    // the world, as ComputeEntryPosition places it, with the road's direction there as the first
    // direction and its across step as the second; false for a section the line does not have.
    // The mode (a height query or not) reads the section's own grade either way.
    bool LocalToWorld(sbPlacementQuery& out, const sbPlacementQuery& in, s32 section, s32 mode) override;
    void GetCenter(P3f& out) const;
    void GetHeightAt(f32& height, s32& section, const P3f& point) const override;
    // The owner component of the connector linked behind plug 0, then plug 1.
    void CollectLinkedComponents(oxVector<ceComponent*>& out) const;
    // The cut sections as lane building reads them; the view must outlive
    // the lanes built from it.
    std::unique_ptr<stLineBuildSections> NewLaneSections() const;

    // Sections (the cut array unless full is set).
    const oxVector<stTransportSection>& GetSections(bool full = false) const
    {
        return full ? m_aFullSections : m_aSections;
    }
    // The sections to change one by one: the array keeps its place and length.
    std::span<stTransportSection> GetSectionsInPlace(bool full = false)
    {
        oxVector<stTransportSection>& sections = full ? m_aFullSections : m_aSections;
        return {sections.data(), sections.size()};
    }
    // The array itself handed out for change, which counts as a change of
    // where the sections lie (smtSectionGeneration).
    oxVector<stTransportSection>& EditSections(bool full = false)
    {
        smtSectionGeneration::Touch();
        return full ? m_aFullSections : m_aSections;
    }
    stTransportSection* GetSection(u32 index, bool full = false);
    const stTransportSection* GetSection(u32 index, bool full = false) const;
    u32 GetSectionCount(bool full = false) const { return (u32)GetSections(full).size(); }
    s32 FindSectionIndex(stETransportSectionType type, bool fallback) const;
    stSectionFrame ComputeSectionFrame(s32 index, bool reversed, bool full) const;
    // Section index's start, its end (the next section's start, or the road end
    // point after the last), its direction and length; without border steps.
    void ComputeSectionPosition(P3f& start, P3f& end, P2f& direction, f32& length, s32 index, bool full) const;
    void GetSectionSegment(P3f& start, P3f& end, f32& length, s32 index, bool swap, bool full) const;
    void GetSectionMidpoint(P3f& out, s32 index, bool full) const;
    f32 GetLength(bool full) const;
    void UpdateActiveFlags();
    void UpdateUpkeepCost();
    // Plane lengths from each start to the next (never below 0.00001).
    void UpdateLengths(bool full);
    // Every cut section gets the pattern of the first layout placed on it.
    void AssignSectionPatterns();
    // Sections and connector let go of the dropped patterns (about to be
    // destroyed); true when one was used, the line then takes its patterns
    // again when it is next enabled.
    bool ForgetTrackPatterns(const oxVector<strTrackPattern*>& dropped);
    void ClearSections();
    void CollectCentrePoints3D(oxVector<P3f>& out, bool full, bool borderRange) const;
    s32 FindSectionContaining(const P3f& point) const;
    // The section of the array (the cut one unless full is set) that holds the middle of section
    // index moved across the road by that offset along its border steps (to the left of the
    // section's direction for a positive offset): on a bend or a slanted cut a point beside the
    // road can lie in a neighbour. The index itself when no section holds the point; -1 for an
    // index outside the array. The second form looks for the holder in the other array when
    // holderFull differs from full (a cut section's stop in the full array), and answers -1 when
    // none holds the point there.
    s32 FindSectionAcross(s32 index, f32 across, bool full) const
    {
        return FindSectionAcross(index, across, full, full);
    }
    s32 FindSectionAcross(s32 index, f32 across, bool full, bool holderFull) const;
    // The road's width ("TransportLine/Dimension" y of the line's prototype), 0 without one.
    f32 GetRoadWidth() const;
    bool ComputeEntryQuad(stEntryQuad& out, const mmAABB& box, s32 section, u32 docking) const;
    f32 GetSlopeAngle(s32 index, bool* flat) const;
    void GetEndSlopes(f32& start, f32& end, s32 index) const;
    bool CheckSlope(f32 limit);
    bool IsLinkedTo(const sbCoBasePosition* other) const;
    // The section of a layout run carrying that distance along the tile; -1 when
    // none (exact) or the last one scanned.
    s32 FindSectionAtLayoutPosition(f32 distance, s32 start, bool exact) const;
    bool IsStraightLine() const;
    // The nearest point of the centre line in the plane (height along the segment);
    // -1, with the point at height 0, when the line has no segment.
    s32 NearestPointOnCentreLine(const P3f& point, P3f& out, bool full, bool borderRange) const;

    // Queries of the line's course (stCoTransportLineQueries.cpp).
    void CollectCentrePoints(oxVector<P2f>& out, bool full) const;
    // The start point of every section of the array (the full one by default),
    // then the road end point.
    void GetPolyline(oxVector<P3f>& out, bool full = true) const;
    s32 FindSectionCrossedBy(const P3f& point, const P2f& direction) const;
    bool LocatePointOnSections(f32& distance, s32& index, const P3f& point, s32 start, bool forward, bool full,
                               bool tolerant) const;
    bool FindSectionSpan(const P3f& a, const P3f& b, f32 width, bool clip, f32& maximum) const;
    // The other lines of the transport manager whose centre line comes within
    // radius of the segment a-b in the plane, lines sharing a junction with
    // this one left out; nearest gets the smallest such distance, out (when
    // given) the lines met. False, nearest untouched, when none is met.
    bool FindLinesNearSegment(const P2f& a, const P2f& b, f32 radius, f32& nearest,
                              oxVector<stCoTransportLine*>* out = nullptr) const;
    void BuildSidePolyline(const P3f& a, const P3f& b, oxVector<P2f>& out, bool offset, bool side) const;
    void BuildSidePolyline3D(const P3f& a, const P3f& b, oxVector<P3f>& out, bool offset, bool side) const;
    void CollectJunctionNeighbours(u32 end, oxVector<stConnectorBase*>& out) const;
    void NotifyGridMoved() const;

    // Markers over both arrays.
    void RemoveMarkerEverywhere(const sltLayoutMarker* marker);
    s32 FindSectionWithMarker(const sltLayoutMarker* marker, bool full) const;
    void FindSectionsWithMarker(const sltLayoutMarker* marker, oxVector<s32>& out) const;
    void ClearAllMarkers();
    void AdoptAllMarkers();
    void SetAllMarkersOwner();

    // Building, cutting and joining (stCoTransportLineBuild.cpp): the transport
    // manager calls these in a fixed order when the network changes.
    void FitEnds();
    void MergeShortSections();
    void ResetCutSections();
    void SyncLayerValues();
    void SmoothJunctionSlopes();
    void PlaceLayoutRuns();
    void BuildLayoutRuns();
    void CutAtDistance(s32 start, f32 distance, stETransportSectionType type);
    s32 SplitSection(s32 index, f32 offset, const P2f& border, f32 height, stETransportSectionType type);
    void CopyFrom(stCoTransportLine& source, u32 first, u32 last);
    void CopyFromDistances(stCoTransportLine& source, f32 from, f32 to);
    void TruncateAfter(u32 index, bool clearMarkers);
    void TruncateBefore(u32 count, bool clearMarkers);
    void ReverseInto(stCoTransportLine& target) const;
    void JoinWith(stConnectorPlug* ownPlug, stCoTransportLine& other, stConnectorPlug* otherPlug);
    void UpdateJoinBorder(u32 index);
    void SetAllSections(const oxVector<stTransportSection>& sections);
    bool IsStraightJunctionEnd(u32 end) const;
    stCoTransportLine* FindPreviewSource() const;

    // Cuts at the junctions (stCoTransportLineCuts.cpp).
    void CheckTooShort();
    bool ConstrainJunctionHeights();
    void CutAtJunctions();
    // The junction component plugged at end 0 or 1; null when none.
    stCoTransportJunction* GetJunctionAt(u32 end) const;

    // The end plug's position raised by the road height offset.
    P3f GetRoadEndPoint() const;
    using sbCoBasePosition::GetPlug;
    stConnectorPlug* GetPlug(u32 index) const;

    stPsTransportLine* GetPrototypeSection() const { return m_pPrototypeSection; }
    void SetPrototypeSection(stPsTransportLine* section) { m_pPrototypeSection = section; }
    sclTransportLineShape* GetShape() const { return m_pCollisionShape; }
    stConnectorLine* GetLineConnector() const { return m_pConnector; }
    s32 GetUpkeepCost() const { return m_iUpkeepCost; }
    bool IsTooShort() const { return m_bTooShort != 0; }
    void SetTooShort(bool tooShort) { m_bTooShort = tooShort ? 1 : 0; }

    // A preview line (one with a preview stamp) gets no section layouts.
    bool IsFlagged() const { return m_uPreviewStamp != 0; }
    u32 m_uPreviewStamp = 0;
    // Rebuilt whenever a junction at one of its ends is rebuilt (not saved).
    bool m_bRebuildWithJunction = false;
    // Set when its patterns were forgotten, cleared when they are taken again (not saved).
    bool m_bRetakePatterns = false;
    stCoTransportLine* m_pPreviewSource = nullptr;

    // The record of the full array at shared + i - first serves as template of cut
    // section i for first <= i < end; -1 everywhere when nothing is shared.
    void ComputeSharedRun(s32& shared, s32& first, s32& end) const;

    // The prototype's tile length and width; (40, 20) without a prototype.
    P2f GetDimension() const;

private:
    // The section of [first, end) of the array whose strip between its two borders holds the
    // point, the one with the nearest middle among several; -1 when none.
    s32 FindSectionHolding(const P2f& point, s32 first, s32 end, bool full) const;
    bool SerializeArray(oxStreamIO& stream, cbSave& save, oxVector<stTransportSection>& sections, bool compact,
                        bool ownMarkers);
    bool ComputeJunctionEntry(stEntryPosition& out, const P3f& local, s32 section, f32 f) const;
    void QueueRebuild(cbSave& save);
    // The full sections back to front, turned round (stCoTransportLineBuild.cpp).
    void ReverseSections(oxVector<stTransportSection>& out) const;
    void SendSectionsTaken(const stCoTransportLine& other) const;

    s32 m_iUpkeepCost = 0;
    u8 m_bTooShort = 0;
    sclTransportLineShape* m_pCollisionShape = nullptr;
    stPsTransportLine* m_pPrototypeSection = nullptr;
    oxVector<stTransportSection> m_aSections;
    stConnectorLine* m_pConnector = nullptr;
    oxVector<stTransportSection> m_aFullSections;
};
