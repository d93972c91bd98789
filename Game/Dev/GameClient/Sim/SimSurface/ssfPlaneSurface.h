#pragma once
// The plane surface a plane position component owns: one planar part built
// from the outline.
#include "ssfPlanarPart.h"
#include "ssfSurface.h"

class ssfPlaneSurface : public ssfSurface
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    ssfPlaneSurface();
    ~ssfPlaneSurface() override = default;
    ssfPlaneSurface(const ssfPlaneSurface&) = delete;
    ssfPlaneSurface& operator=(const ssfPlaneSurface&) = delete;

    bool Create(const oxVector<P3f>& outline) override { return m_Part.Build(outline); }
    // The part is emptied.
    bool Destroy() override { return m_Part.Build(oxVector<P3f>()); }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Part.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_Part.GetVertices(); }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLANE; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLANE; }
    // A chunk of version 0 holding the part's own chunk.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

private:
    ssfPlanarPart m_Part;
    oxVector<ssfSurfacePart*> m_vpParts;
};
