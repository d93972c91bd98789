#pragma once
// Turns a surface's outline into triangles: flat (the outline triangulated as it is), draped over
// the terrain's mesh grid (the grid cells inside the outline, the cells on its border cut along
// it), or as a vertical ribbon hung below a polyline; then the surface's box and the texture
// coordinates of every vertex.
#include "mmPnt.h"
#include "oxRefCounted.h"

class lndLandscape;
class mmPolygon;
class suSurface;

// Results of the 2D segment tests (x and y of the points only).
enum suESegment : u32
{
    suESegment_OVERLAP = 0, // collinear segments sharing a piece (its two ends are written)
    suESegment_TOUCH = 1,   // meeting at an end
    suESegment_CROSS = 2,   // crossing inside both
    suESegment_NONE = 3,
};

class suTesselationManager : public oxRefCounted
{
public:
    // The length of one texture repeat and the depth of a ribbon, in world units.
    static constexpr f32 k_fTextureUnit = 40.0f;

    // Becomes the instance; a second one is reported and replaces the first.
    suTesselationManager();
    ~suTesselationManager() override;
    suTesselationManager(const suTesselationManager&) = delete;
    suTesselationManager& operator=(const suTesselationManager&) = delete;
    static suTesselationManager* s_GetInstance();

    // The outline of the polygon (closed) made into the surface's triangles for its kind.
    void Tessellate(suSurface& surface, mmPolygon& polygon);
    // The surface's box from the polygon's vertices, then the texture coordinates.
    void Finish(suSurface& surface, mmPolygon& polygon);
    void ComputeTexCoords(const suSurface& surface, mmPolygon& polygon) const;
    // The terrain grid of the surface's box with the cells outside the outline dropped and the
    // cells on its border cut along it.
    void Drape(suSurface& surface, mmPolygon& polygon);
    // A polyline of at least 4 points hung as a strip one texture unit deep; fewer: nothing.
    void BuildRibbon(mmPolygon& polygon) const;

    // The terrain the draped surfaces follow: the one given here, else the graphics root's.
    void SetLandscape(lndLandscape* landscape) { m_pLandscape = landscape; }
    lndLandscape* GetLandscape() const;
    // The spacing of the terrain mesh; 0 without a terrain.
    f32 GetTerrainSpacing() const;
    f32 GetTextureUnit() const { return m_fTextureUnit; }

    // +1 when (p1 - p0) x (p2 - p0) is above 0.5, -1 below -0.5, else 0 (collinear).
    static s32 s_Orientation(const P3f& p0, const P3f& p1, const P3f& p2);
    // For collinear points: p2 between p0 and p1 (ends included), on y when the segment is
    // vertical, else on x.
    static bool s_OnSegment(const P3f& p0, const P3f& p1, const P3f& p2);
    // The shared piece of the collinear segments p0-p1 and p2-p3 into out0 and out1 (OVERLAP),
    // else NONE.
    static suESegment s_CollinearOverlap(const P3f& p0, const P3f& p1, const P3f& p2, const P3f& p3, P3f& out0,
                                         P3f& out1);
    // How a0-a1 meets b0-b1; out holds the point of the lines' meeting on a0-a1 whatever the
    // result (parallel segments: the overlap's two ends in out and out2, or nothing).
    static suESegment s_Intersect(const P3f& a0, const P3f& a1, const P3f& b0, const P3f& b1, P3f& out, P3f& out2);

private:
    f32 m_fTextureUnit = k_fTextureUnit;
    lndLandscape* m_pLandscape = nullptr;
};
typedef oxRefPtr<suTesselationManager> suTesselationManagerPtr;
