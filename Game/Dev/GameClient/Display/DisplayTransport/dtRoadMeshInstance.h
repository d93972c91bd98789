#pragma once
// Road mesh instances: a road mesh model bent between two end points, with a side vector, an
// abscissa along the line and a clip abscissa at each end and the shear and lateral values of
// the ends. The road shader warps every model vertex with the instance's 64-byte record; the
// same warp on the processor serves bounds, picking and height probes. dtRoadPiece is the base
// of the junction pieces drawn from road and deck models.
#include "dtRoadMeshModel.h"
#include "mmAABB.h"
#include "mmPnt.h"
#include "oxTypes.h"

class dtHighlightState;
class dtPsRoadMesh;
class oxStreamIO;
class stCoTransportLine;

class dtRoadPiece
{
public:
    dtRoadPiece() = default;
    virtual ~dtRoadPiece() = default;
    virtual bool Accepts(u32, u32) const { return true; }
    // The piece's per-instance data; the base writes nothing.
    virtual void WriteInstanceRecord(u8* destination) const;
    virtual bool Serialize(oxStreamIO& stream);
    virtual bool RayPick(const P3f& origin, const P3f& direction, P3f* hit);
    virtual bool ProbeHeight(P3f& point);
    virtual void GetBounds(mmAABB& box) const;
    virtual dtEShaderType GetShaderType() const = 0;

    void SetHighlightState(const dtHighlightState* state);
    virtual void RefreshHighlight();
    f32 GetHighlightCoordinate() const;
    dtPsRoadMeshModel* GetModel() const { return m_pModel; }
    const dtHighlightState* GetHighlightState() const { return m_pHighlightState; }
    // Asks for the line of the model pointer, ahead of a walk over pieces that reads it.
    void PrefetchModel() const { __builtin_prefetch(&m_pModel); }

protected:
    f32 m_fTextureTranslation = 0.0f;
    dtPsRoadMeshModel* m_pModel = nullptr;
    f32 m_fHighlightCoordinate = 0.0f;
    const dtHighlightState* m_pHighlightState = nullptr;
};

// What the line gives for one end of a section placement.
struct dtSectionEnd
{
    P3f m_Point{0.0f, 0.0f, 0.0f};
    P2f m_Side{0.0f, 1.0f};
    f32 m_fLateral = 0.0f;
    // The junction border met at this end: its two corner points (first, second) for each
    // side of the road, when the end's connector belongs to a junction.
    bool m_bJunction = false;
    P2f m_aBorder[2][2];
};

// The section of a transport line as the placement reads it.
struct dtSectionPlacement
{
    dtSectionEnd m_aEnds[2];
    f32 m_fStartCut = 0.0f;
    f32 m_fEndCut = 1.0f;
    // The section's plan direction as the line computes it (not negated when reversed).
    P2f m_Direction{1.0f, 0.0f};
    bool m_bReversed = false;
    f32 m_fReferenceLength = 1.0f;
    // The section's kind: 0 lets the start end meet a junction, 3 the far end.
    u32 m_uKind = 0;
    // The line type's width and edge margins: the middle band of the road.
    f32 m_fWidth = 0.0f;
    f32 m_fMarginA = 0.0f;
    f32 m_fMarginB = 0.0f;
    // Added to both end heights (preview lines).
    f32 m_fRaise = 0.0f;
};

// The per-instance record read by the road shader: sixteen f32, in this order.
struct dtRoadInstanceRecord
{
    P3f m_StartPoint{0.0f, 0.0f, 0.0f};
    f32 m_fStartAbscissa = 0.0f;
    P3f m_EndPoint{0.0f, 0.0f, 0.0f};
    f32 m_fEndAbscissa = 0.0f;
    f32 m_fStartShear = 0.0f;
    f32 m_fStartLateral = 0.0f;
    f32 m_fEndShear = 0.0f;
    f32 m_fEndLateral = 0.0f;
    f32 m_fStartCut = 0.0f;
    f32 m_fEndCut = 0.0f;
    f32 m_fTextureTranslation = 0.0f;
    f32 m_fHighlightCoordinate = 0.0f;
};

class dtRoadMeshInstance : public dtRoadPiece
{
public:
    static constexpr u32 k_RecordSize = 64;
    static constexpr f32 k_Epsilon = 1.1920929e-7f;

    dtRoadMeshInstance() = default;

    // Lays the entry along one section of the transport line: the line projects both ends of
    // the entry (moved by the placement offset) onto the section, and its junction borders
    // shear the ends that meet one. False, the instance unchanged, without that section.
    bool PlaceOnSection(const dtPsRoadMesh& entry, const stCoTransportLine& line, u32 sectionIndex,
                        const P3f& placementOffset, bool ignoreReverse);
    // What the line gives for that placement. False without that section.
    static bool s_ReadSection(dtSectionPlacement& out, const dtPsRoadMesh& entry, const stCoTransportLine& line,
                              u32 sectionIndex, const P3f& placementOffset, bool ignoreReverse);
    // Lays the entry along one section (the line's projections of its two ends given).
    void PlaceAlong(const dtPsRoadMesh& entry, const dtSectionPlacement& section, const P3f& placementOffset);
    // Lays the entry along its own two offsets.
    void PlaceFree(const dtPsRoadMesh& entry);
    void AdjustAtJunctions(const dtSectionPlacement& section);
    void ComputeBounds();

    P3f LocalToWorld(const P3f& local, bool& inRange) const;
    P3f WorldToLocal(const P3f& world, bool& inRange) const;

    bool ProbeHeight(P3f& point) override;
    bool RayPick(const P3f& origin, const P3f& direction, P3f* hit) override;
    // The 64 bytes of the record, each float little-endian in the record's order.
    void WriteInstanceRecord(u8* destination) const override;
    bool Serialize(oxStreamIO& stream) override;
    void GetBounds(mmAABB& box) const override { box = m_Bounds; }
    dtEShaderType GetShaderType() const override { return dtEShaderType_ROAD; }

    f32 GetSquaredDistance(const P3f& point) const;
    void RefreshHighlight() override;

    const dtPsRoadMesh* GetEntry() const { return m_pEntry; }
    const mmAABB& GetBounds() const { return m_Bounds; }
    const dtRoadInstanceRecord& GetRecord() const { return m_Record; }
    // Asks for the lines of the record, ahead of its write into a batch.
    void PrefetchRecord() const
    {
        __builtin_prefetch(&m_Record);
        __builtin_prefetch(reinterpret_cast<const char*>(&m_Record) + sizeof(m_Record) - 1);
    }
    const P2f& GetSide0() const { return m_Side0; }
    const P2f& GetSide1() const { return m_Side1; }

private:
    f32 ModelLength() const;
    bool InRange(f32 abscissa) const;

    // The record first, beside the model pointer: the frame reads the two.
    dtRoadInstanceRecord m_Record;
    P2f m_Side0{0.0f, 1.0f};
    P2f m_Side1{0.0f, 1.0f};
    mmAABB m_Bounds;
    P3f m_PlacementOffset{0.0f, 0.0f, 0.0f};
    const dtPsRoadMesh* m_pEntry = nullptr;
};
static_assert(sizeof(dtRoadInstanceRecord) == dtRoadMeshInstance::k_RecordSize, "the record is sixteen floats");
