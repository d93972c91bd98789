#pragma once
// The footprint of one road line: a flat four-cornered planar part per marked
// section (the run from the first begin-border section to the first end-cut
// section), null for the other sections, entry i for section i.
#include "ssfPlanarPart.h"
#include "ssfSurface.h"

class stCoTransportLine;

class ssfRoadSurface : public ssfSurface
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    explicit ssfRoadSurface(stCoTransportLine* line) : m_pLine(line) {}
    // Parts still held are deleted as by Destroy.
    ~ssfRoadSurface() override { Destroy(); }
    ssfRoadSurface(const ssfRoadSurface&) = delete;
    ssfRoadSurface& operator=(const ssfRoadSurface&) = delete;

    // The parts from the line's sections; the outline argument is not used. True.
    bool Create(const oxVector<P3f>& outline) override;
    // Deletes every part; true.
    bool Destroy() override;
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_OutlinePart.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_OutlinePart.GetVertices(); }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_ROAD; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_ROAD; }
    // A chunk of version 0 holding the outline part; the section parts are not saved.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    stCoTransportLine* GetLine() const { return m_pLine; }

private:
    stCoTransportLine* m_pLine;
    oxVector<ssfSurfacePart*> m_vpParts;
    ssfPlanarPart m_OutlinePart;
};
