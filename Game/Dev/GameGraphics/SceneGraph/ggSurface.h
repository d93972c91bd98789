#pragma once
// The scene node of one ground surface: it builds its surface from a point list (an outline, or
// points with their triangles), keeps the points' box as its bounds, passes the material and the
// highlight on to the surface and answers picking rays against its triangles. The surface root
// holds surfaces and lets culling and picking decide for all of them with one test.
#include "ggNodeKinds.h"
#include "mmPnt.h"
#include "oxVector.h"
#include "suSurface.h"

class sgActionCtrl;
struct mmRay;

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

    // The world ray against the surface's triangles in the node's space (raised by the surface
    // bias, where they are drawn): with closest the nearest hit, otherwise the first triangle in
    // index order that is hit; two-sided also takes triangles seen from behind. On a hit, the
    // world point and the unit world normal.
    bool Pick(const mmRay& ray, P3f& hitPosition, P3f& hitNormal, bool closest, bool twoSided);
    // The triangle step of Pick, in the surface's own space: the hit point and the triangle's
    // normal (not normalised).
    static bool s_PickTriangles(const oxVector<P3f>& points, const oxVector<u16>& indices, f32 bias, const mmRay& ray,
                                bool closest, bool twoSided, P3f& hit, P3f& normal);

    // The pick handler of the surface, the cull and pick handlers of the surface root.
    static void s_RegisterHandlers(sgActionCtrl& controller);

private:
    // The box of the points (empty: nothing), then the sphere round it.
    void SetBounds(const oxVector<P3f>& points, P3f& boxMin, P3f& boxMax);

    suSurfacePtr m_pSurface;
};
typedef oxRefPtr<ggSurface> ggSurfacePtr;

// A cell of the surfaces' grid: culled and picked as one, its surfaces drawn by the surface
// renderer from the frame's object list.
class ggSurfaceRoot : public ggTGraphicKind<ggEClassID_SURFACE_ROOT, false>
{
public:
    oxString& GetTypeName(oxString& out) const override
    {
        out = "ggSurfaceRoot";
        return out;
    }
};
typedef oxRefPtr<ggSurfaceRoot> ggSurfaceRootPtr;
