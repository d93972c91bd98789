/*
 * Plane geometry for the expansion: the floor height, the angular order of samples around an
 * origin, and the nearest crossing of a ray with a set of segments. CastRay leaves in the sample a
 * pointer into the caller's segment list, so that list must stay alive and unmoved while the
 * sample is used.
 */
#include "ssfExpandSegment.h"

#include <cfloat>
#include <cmath>

#include "mmGeom2D.h"
#include "sbPlacementRuler.h"
#include "slvLevelManager.h"
#include "ssfVertexBuffer.h"

ssfExpandResult::ssfExpandResult() = default;
ssfExpandResult::~ssfExpandResult() = default;

namespace
{
// hypot(x, y) <= 0.01: the hypotenuse is never shorter than either side, so a
// longer side answers without it.
bool EsWithinHundredth(f32 x, f32 y)
{
    return std::fabs(x) <= 0.01f && std::fabs(y) <= 0.01f && std::hypot(x, y) <= 0.01f;
}
} // namespace

namespace ssfExpansion
{
f32 FloorHeight()
{
    const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
    // Without a ruler the floor is the water level itself.
    return slvLevelManager::GetWaterLevel() + (ruler ? ruler->GetWaterCarpetDiffMin() : 0.0f);
}

bool SampleBefore(const P3f& origin, const P3f& v, const ssfFrontSample& l, const ssfFrontSample& r)
{
    const f32 lx = l.m_Pos.x - origin.x, ly = l.m_Pos.y - origin.y;
    const f32 rx = r.m_Pos.x - origin.x, ry = r.m_Pos.y - origin.y;
    // The signs of these projections tell whether a sample lies behind or ahead along v; those
    // behind sort before those ahead.
    const f32 a = v.x * lx + v.y * ly;
    const f32 b = v.x * rx + v.y * ry;
    if (a < 0.0f && 0.0f < b)
        return true;
    if (b < 0.0f && 0.0f <= a)
        return false;
    // Within one half the order is clockwise: from origin (0,0), (1,1) against (1,-1) gives -2, so
    // (1,1) comes first.
    const f32 cross = lx * (r.m_Pos.y - l.m_Pos.y) - ly * (r.m_Pos.x - l.m_Pos.x);
    if (cross < 0.0f)
        return true;
    if (cross > 0.0f)
        return false;
    // In the same direction the larger parameter goes first; equal ones give false both ways, so
    // SortSamples keeps their order.
    return l.m_fParam > r.m_fParam;
}

void SortSamples(const P3f& origin, const P3f& v, oxVector<ssfFrontSample>& samples)
{
    for (size_t i = 1; i < samples.size(); ++i)
    {
        const ssfFrontSample moving = samples[i];
        size_t j = i;
        while (j > 0 && SampleBefore(origin, v, moving, samples[j - 1]))
        {
            samples[j] = samples[j - 1];
            --j;
        }
        samples[j] = moving;
    }
}

// Returns 1 for a crossing before the target, 0 for one at or beyond it, and 2 for none, which
// leaves hit untouched. On a ray from (0,0) to (10,0), a crossing at x = 4 has b = 0.4 and gives
// 1; one at x = 15 gives 0 with hit filled.
u32 CastRay(const P3f& origin, const P3f& target, const oxVector<ssfExpandSegment>& segments, ssfFrontSample& hit)
{
    const P2f o(origin.x, origin.y);
    const P2f dir(target.x - origin.x, target.y - origin.y);
    bool found = false;
    f32 bestB = FLT_MAX;
    f32 bestZ = FLT_MAX;
    for (const ssfExpandSegment& segment : segments)
    {
        const P2f a(segment.m_Start.x, segment.m_Start.y);
        const P2f along(segment.m_End.x - segment.m_Start.x, segment.m_End.y - segment.m_Start.y);
        f32 b = 0.0f, s = 0.0f;
        if (mmGeom2D::IntersectLines(o, dir, a, along, b, s) != 2 || b < 0.0f)
            continue;
        // A crossing just past an end is pulled onto it, so rounding does not let the ray slip
        // through a joint. The limit is a distance, not a share of s.
        if (s < 0.0f || s > 1.0f)
        {
            const P2f at(o.x + dir.x * b, o.y + dir.y * b);
            if (EsWithinHundredth(at.x - a.x, at.y - a.y))
                s = 0.0f;
            else if (EsWithinHundredth(at.x - segment.m_End.x, at.y - segment.m_End.y))
                s = 1.0f;
            else
                continue;
        }
        const f32 z = segment.m_Start.z + s * (segment.m_End.z - segment.m_Start.z);
        // Crossings within 0.001 of the ray's length count as equally near, and the lower one
        // wins: b = 0.5005 at height 1 replaces b = 0.5 at height 3.
        if (!found || b < bestB - 0.001f || (std::fabs(b - bestB) <= 0.001f && z < bestZ))
        {
            found = true;
            bestB = b;
            bestZ = z;
            hit.m_Pos = P3f(segment.m_Start.x + s * along.x, segment.m_Start.y + s * along.y, z);
            hit.m_fParam = s;
            hit.m_pSegment = &segment;
        }
    }
    if (!found)
        return 2;
    return bestB < 1.0f ? 1u : 0u;
}
} // namespace ssfExpansion
