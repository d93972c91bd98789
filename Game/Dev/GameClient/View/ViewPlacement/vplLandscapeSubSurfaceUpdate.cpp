/*
 * Fits one plane to a list of corners, from their mean point and the summed normal of the loop,
 * then hands it with the flattened outline to the inherited Build, whose answer is returned as it
 * is.
 */
#include "vplLandscapeSubSurfaceUpdate.h"

#include <cmath>

vplLandscapeSubSurfaceUpdate::vplLandscapeSubSurfaceUpdate(const vplTerraformingParams& params)
    : vplLandscapePlaneUpdate(params)
{}

vplLandscapeSubSurfaceUpdate::~vplLandscapeSubSurfaceUpdate() = default;

bool vplLandscapeSubSurfaceUpdate::Init(const oxVector<P3f>& outline)
{
    const u32 n = (u32)outline.size();
    if (n < 3)
        return false;
    P3f centroid(0.f, 0.f, 0.f);
    for (const P3f& point : outline)
        centroid = centroid + point;
    centroid = P3f(centroid.x / (f32)n, centroid.y / (f32)n, centroid.z / (f32)n);
    // The outline's normal by the sum of its edges' cross terms, turned up.
    P3f normal(0.f, 0.f, 0.f);
    // The modulo closes the loop. The sum's length is twice the enclosed area: a counter-clockwise
    // unit square at height 0 gives (0, 0, 2).
    for (u32 i = 0; i < n; ++i)
    {
        const P3f& a = outline[i];
        const P3f& b = outline[(i + 1) % n];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    if (normal.z < 0.f)
        normal = P3f(-normal.x, -normal.y, -normal.z);
    const f32 length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // Negated comparisons, so NaN corners are refused as well; an outline without area would
    // divide by zero below.
    if (!(length > 0.f) || !(normal.z > 1e-6f * length))
        return false;
    normal = P3f(normal.x / length, normal.y / length, normal.z / length);
    ssfPolygon footprint;
    footprint.SetPointsFlat(outline);
    return Build(centroid, normal, footprint);
}
