#pragma once
// The scene node of one ground surface: it builds its surface from a point list (an outline, or
// points with their triangles), keeps the points' box as its bounds, and passes the material and
// the highlight on to the surface.
#include "ggNodeKinds.h"
#include "mmPnt.h"
#include "oxVector.h"
#include "suSurface.h"

class ggSurface : public ggTGraphicKind<ggEClassID_SURFACE, true>
{
public:
    ggSurface() = default;
    ~ggSurface() override;
    oxString& GetTypeName(oxString& out) const override
    {
        out = "ggSurface";
        return out;
    }

    // The points' box becomes the node's bounds (the sphere round it) and a new surface is built
    // from the points as an outline with the kind, technique kind and texture-coordinate mode.
    void BuildFromPoints(const oxVector<P3f>& points, u32 kind, u32 techniqueKind, u32 texCoordMode);
    // The same from a ready triangulation (three indices a triangle).
    void BuildFromMesh(const oxVector<P3f>& points, const oxVector<u16>& indices, u32 kind, u32 techniqueKind,
                       u32 texCoordMode);
    // The four detail distances are the first two components of near and of far.
    void SetMaterial(const oxString& diffuse, const oxString& detail, const P4f& near, const P4f& far,
                     const P2f& textureOffset, f32 rotation, const P2f& tileSize, f32 normalMapIntensity);
    void SetHighlighted(bool highlighted);
    suSurface* GetSurface() const { return m_pSurface.Get(); }

private:
    // The box of the points (empty: nothing), then the sphere round it.
    void SetBounds(const oxVector<P3f>& points, P3f& boxMin, P3f& boxMax);

    suSurfacePtr m_pSurface;
};
typedef oxRefPtr<ggSurface> ggSurfacePtr;
