#pragma once
// The collision volume of one road section: sloped boxes that follow it, the
// template they were last built from, their bounds, and whether crossings with
// other roads may turn into junctions there.
#include "mmAABB.h"
#include "oxVector.h"
#include "sclSlopedBox.h"

class cbSave;
class oxStreamIO;
class sclCollisionTemplate;
class ssfOrientedRect;
class ssfPolygon;
class stCoTransportLine;
class stTransportSection;

class sclSectionVolume
{
public:
    sclSectionVolume() = default;
    virtual ~sclSectionVolume() = default;
    sclSectionVolume(const sclSectionVolume&) = default;
    sclSectionVolume& operator=(const sclSectionVolume&) = default;

    // Chunk of version 0: the boxes, then the bounds.
    virtual bool Serialize(oxStreamIO& stream, cbSave& save);

    const mmAABB& GetBounds() const { return m_oBounds; }
    bool IsEmpty() const { return m_aBoxes.empty(); }
    void Clear();
    // Appends a box and grows the bounds by it.
    void AddBox(const sclSlopedBox& box);
    // Grows the bounds by a point (the section's reference point).
    void AddPoint(const P3f& point) { m_oBounds.AddPoint(point); }
    const oxVector<sclSlopedBox>& GetBoxes() const { return m_aBoxes; }
    const sclCollisionTemplate* GetTemplate() const { return m_pTemplate; }
    void SetTemplate(const sclCollisionTemplate* t) { m_pTemplate = t; }
    bool GetIntersectionFlag() const { return m_bIntersection != 0; }
    // AllowIntersection of the foundation the section stands on; true without one.
    void UpdateIntersectionFlag(const stTransportSection& section);
    // One box per box of the template named after the road width, mapped onto the
    // section; none when the section has no width.
    void BuildFromTemplate(s32 section, const stCoTransportLine& line);
    // The same with the template already found (s_FindTemplate): a line's sections
    // all share the one of its width.
    void BuildFromTemplate(s32 section, const stCoTransportLine& line, const sclCollisionTemplate* found);
    // The collision manager's template named after the line's road width (20 without
    // a prototype), or none.
    static const sclCollisionTemplate* s_FindTemplate(const stCoTransportLine& line);

    // footprint is raised by any overlap of footprints met on the way.
    bool Intersects(const sclSectionVolume& other, u8* footprint) const;
    bool IntersectsRect(const ssfOrientedRect& rect) const;
    bool IntersectsPolygon(const ssfPolygon& polygon) const;
    // A box reaching into the height range whose footprint, grown by margin,
    // overlaps the polygon.
    bool IntersectsPolygonVolume(const ssfPolygon& polygon, f32 bottom, f32 top, f32 margin) const;

private:
    oxVector<sclSlopedBox> m_aBoxes;
    const sclCollisionTemplate* m_pTemplate = nullptr;
    mmAABB m_oBounds;
    s32 m_bIntersection = 1;
};
