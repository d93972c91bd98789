#pragma once
// The collision shape of a transport line: a closed outline along both sides of
// the line, and one collision volume of sloped boxes per section.
#include "oxVector.h"
#include "sclCollisionShape.h"
#include "sclSectionVolume.h"
#include "ssfPolygon.h"

class stCoTransportLine;

class mgShape3D;

class sclTransportLineShape : public sclCollisionShape
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 4,
    };
    // Saves from this version on wrap the shape in its own chunk.
    static constexpr s32 s_iChunkedSaveVersion = 12;

    explicit sclTransportLineShape(stCoTransportLine* line);
    ~sclTransportLineShape() override;

    // Rebuilds the outline and the volumes first; inverted without volumes.
    void GetBoundingBox(sclBox2D& out, f32 margin) const override;
    bool IntersectsPolygon(const ssfPolygon& polygon) const override;
    const ssfPolygon* GetIntersectionOutline() const override { return &m_oOutline; }
    bool IntersectsRect(const ssfOrientedRect& rect) const override;
    bool ContainsPoint(const P2f& point) const override;
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_TRANSPORTLINE; }
    sclECollisionType GetType() const override { return sclECollisionType_TRANSPORTLINE; }
    bool Serialize(cbSave& save, void* context) override;
    ceEntity* GetEntity() const override;
    void CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point) override;
    void GetEdge(s32 edge, sclSegment2D& out) const override;
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override;
    s32 GetEdgeCount() const override { return (s32)m_oOutline.GetPointCount(); }
    s32 GetCrossEdgeCount() const override { return (s32)m_aCrossEdges.size(); }
    bool IsEdgeSnappable(s32 edge) const override;
    bool IsEdgeCollidable(s32 edge) const override;
    f32 GetArea() const override;

    stCoTransportLine* GetLine() const { return m_pLine; }
    const ssfPolygon& GetOutline() const { return m_oOutline; }
    bool HasNoOutline() const { return m_oOutline.GetPointCount() == 0; }
    void SetStraightFlag(bool straight) { m_bStraight = straight ? 1 : 0; }
    // Set on the preview of a zone road that a zone owns and that passed its
    // checks; not stored.
    void SetZoneOwned(bool owned) { m_bZoneOwned = owned ? 1 : 0; }
    bool IsZoneOwned() const { return m_bZoneOwned != 0; }

    u32 GetVolumeCount() const { return (u32)m_aVolumes.size(); }
    sclSectionVolume* GetVolume(u32 index) { return index < m_aVolumes.size() ? &m_aVolumes[index] : nullptr; }
    void SetSectionRange(s32 first, s32 last)
    {
        m_iFirstSection = first;
        m_iLastSection = last;
    }
    void GetSectionRange(s32& first, s32& last) const;
    bool IntersectsVolume(const sclSectionVolume& volume, u8* footprint) const;
    void AppendVolume(const sclSectionVolume& volume) { m_aVolumes.push_back(volume); }
    void CopyVolumesFrom(const sclTransportLineShape& other) { m_aVolumes = other.m_aVolumes; }
    void InsertVolumesFrom(const sclTransportLineShape& other, bool atEnd, bool reversed);
    void UpdateIntersectionFlags();

    // Section of edge k; side: a side edge (else a cap); second: the right side or
    // the end cap. -1 past the cross edges.
    s32 EdgeToSection(s32 edge, bool* side, bool* second) const;
    void BuildOutline();
    // The outline BuildOutline keeps, computed into out.
    void ComputeOutline(oxVector<P2f>& out) const;
    // Every box of every volume: its two long faces and its top as triangles.
    void DebugDrawVolumes(mgShape3D& shape) const;
    void ComputeCrossEdges();
    void BuildVolumes();
    bool IsSectionSnappable(s32 section) const;
    bool IsSectionCollidable(s32 section) const;
    const oxVector<s32>& GetCrossEdges() const { return m_aCrossEdges; }

    // Line chunks before version 9 kept nothing of this shape worth reading.
    void UpgradeFromOldLine() { m_oOutline.SetPoints({}); }
    // The volumes again from the line's cut sections.
    void RefreshFromSections();

private:
    // The outline's first and last section (EXTERN0, EXTERN1 of the line).
    void GetOutlineRange(s32& first, s32& last) const;

    u8 m_bStraight = 0;
    u8 m_bZoneOwned = 0;
    oxVector<s32> m_aCrossEdges;
    stCoTransportLine* m_pLine = nullptr;
    ssfPolygon m_oOutline;
    oxVector<sclSectionVolume> m_aVolumes;
    s32 m_iFirstSection = 0;
    s32 m_iLastSection = -1;
};
