/*
 * Turns an outline into a 16-bit triangle list and answers ground queries on it. The Create
 * methods share one path: old parts and selection are dropped, the size is checked, the vertices
 * are stored in 3-D and 2-D, and a tesselator fills the indices. Create and CreateOptimized then
 * replace bad indices and compute the centroid. Queries about one triangle go through a cache
 * keyed by m_uSelectedTriangle, so they change the object. Parts hold a pointer back to the buffer
 * and a triangle number, so whatever replaces the index list must release them first.
 */
#include "ssfVertexBuffer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cbPools.h"
#include "cbSave.h"
#include "mmPolygonFunc.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "ssfScratch.h"
#include "ssfSurfaceManager.h"
#include "ssfTessellation.h"
#include "ssfTrianglePart.h"

namespace
{
const char* const kModule = "SIM";

// The tesselator settings; the manager's defaults when it does not exist.
struct TesselatorChoice
{
    u32 m_uTesselator = 1;
    bool m_bParallel = true;
    u32 m_uSmoothIteration = 20;
};

// Read afresh at each call, so a setting changed in the manager takes effect at the next
// tessellation.
TesselatorChoice CurrentChoice()
{
    TesselatorChoice choice;
    if (const ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance())
    {
        choice.m_uTesselator = manager->GetTesselator();
        choice.m_bParallel = manager->GetTesselatorOMP() != 0;
        choice.m_uSmoothIteration = manager->GetSmoothIteration();
    }
    return choice;
}

// Twice the signed area of the triangle seen from above, positive when p, q, r run
// counter-clockwise: (0,0), (4,0), (0,3) gives 4 * 3 - 0 = 12, an area of 6.
f32 Cross2D(const P3f& p, const P3f& q, const P3f& r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); }

} // namespace

ssfVertexBuffer::ssfVertexBuffer(const ssfVertexBuffer& other) : ssfSurface() { *this = other; }

// The parts are not copied because they point at the other buffer, which deletes them; sharing
// them would delete each one twice.
ssfVertexBuffer& ssfVertexBuffer::operator=(const ssfVertexBuffer& other)
{
    // Without this test a self-assignment would release the parts and leave the pointers handed
    // out by GetParts dangling.
    if (this == &other)
        return *this;
    ReleaseParts();
    m_Outline = other.m_Outline;
    m_vIndices = other.m_vIndices;
    m_vTriangle = other.m_vTriangle;
    m_TriangleOutline = other.m_TriangleOutline;
    m_TriangleCentroid = other.m_TriangleCentroid;
    m_TriangleNormal = other.m_TriangleNormal;
    m_uSelectedTriangle = other.m_uSelectedTriangle;
    m_vPos = other.m_vPos;
    m_Centroid = other.m_Centroid;
    m_uNbTriangles = other.m_uNbTriangles;
    m_uRotationsTried = other.m_uRotationsTried;
    return *this;
}

ssfVertexBuffer::~ssfVertexBuffer() { ReleaseParts(); }

void ssfVertexBuffer::BeginCreate()
{
    ReleaseParts();
    if (m_uSelectedTriangle != E_NO_TRIANGLE)
        OX_ERROR(kModule, "Nobody called Destroy before Create !?");
    // A stale selection would name a triangle of the former list.
    m_uSelectedTriangle = E_NO_TRIANGLE;
}

// The limit is a count, not an index: 65536 points have 65535 as their highest index, which still
// fits a u16. Destroy on refusal makes sure no triangles of the former outline answer later
// queries.
bool ssfVertexBuffer::AcceptOutline(const oxVector<P3f>& outline, const char* who)
{
    if (outline.size() <= ssfTessellation::E_MAX_POINTS)
        return true;
    OX_ERROR(kModule, "%s: an outline of %u points does not fit 16-bit indices", who, (u32)outline.size());
    Destroy();
    return false;
}

// Vertex i of m_vPos and point i of m_Outline must stay the same corner, since indices found on
// the 2-D outline are used to read the 3-D vertices.
void ssfVertexBuffer::SetVertices(const oxVector<P3f>& outline)
{
    m_vPos = outline;
    ssfScratch<P2f> scratch;
    oxVector<P2f>& points = scratch.Get();
    points.resize(outline.size());
    for (size_t i = 0; i < outline.size(); ++i)
        points[i] = P2f(outline[i].x, outline[i].y);
    m_vIndices.clear();
    m_Outline.SetPoints(points);
}

// Setting 0 clips ears, 1 splits, and any other value goes to the math library. The first two work
// on the 2-D outline, the last on the 3-D vertices, so SetVertices must have run before.
void ssfVertexBuffer::Tessellate()
{
    const TesselatorChoice choice = CurrentChoice();
    if (choice.m_uTesselator == 0)
        ssfTessellation::EarClipTessellate(m_Outline, m_vIndices);
    else if (choice.m_uTesselator == 1)
    {
        if (choice.m_bParallel)
            ssfTessellation::SplitTessellateParallel(m_Outline.GetPoints(), m_vIndices);
        else
            ssfTessellation::SplitTessellate(m_Outline.GetPoints(), m_vIndices);
    }
    else
        mmPolygonFunc::Triangulate(m_vPos, m_vIndices);
}

// A bad index is overwritten with 0 rather than removed, which keeps the list in groups of three
// and the triangle count unchanged.
void ssfVertexBuffer::CheckIndices()
{
    for (u16& index : m_vIndices)
        if (index >= m_vPos.size())
        {
            OX_ERROR(kModule, "Tesselation seems to be corrupted : index out of range");
            index = 0;
        }
}

bool ssfVertexBuffer::Create(const oxVector<P3f>& outline)
{
    BeginCreate();
    if (!AcceptOutline(outline, "ssfVertexBuffer::Create"))
        return false;
    SetVertices(outline);
    Tessellate();
    CheckIndices();
    m_uNbTriangles = (u32)(m_vIndices.size() / 3);
    ComputeCentroid();
    return true;
}

// Tessellates the same outline from several start corners and keeps the result with the best
// flatness score. Vertices and indices are saved as a pair, because the indices of one rotation
// mean other corners in the next.
bool ssfVertexBuffer::CreateOptimized(const oxVector<P3f>& outline)
{
    BeginCreate();
    if (!AcceptOutline(outline, "ssfVertexBuffer::CreateOptimized"))
        return false;
    const u32 count = (u32)outline.size();
    // Ten rotations are tried whatever the corner count. With 4 corners, rotations 4 to 9 repeat 0
    // to 3; the strict comparison below then keeps the earlier one.
    m_uRotationsTried = CurrentChoice().m_uTesselator == 1 ? 1u : 10u;
    ssfScratch<P3f> rotatedScratch, bestScratch, firstScratch;
    ssfScratch<u16> bestIndices, firstIndices;
    oxVector<P3f>& rotated = rotatedScratch.Get();
    f32 bestScore = -FLT_MAX;
    bool kept = false;
    for (u32 r = 0; r < m_uRotationsTried; ++r)
    {
        rotated.resize(count);
        // An empty outline never enters this loop, so the modulo has no zero divisor.
        for (u32 i = 0; i < count; ++i)
            rotated[i] = outline[(i + r) % count];
        SetVertices(rotated);
        Tessellate();
        // The score loops over m_uNbTriangles, so the count has to be set before it is asked.
        m_uNbTriangles = (u32)(m_vIndices.size() / 3);
        const f32 score = ComputeFlatnessScore();
        if (r == 0)
        {
            firstScratch.Get() = m_vPos;
            firstIndices.Get() = m_vIndices;
        }
        // Scores are negative sums, so the greatest is the flattest: -2 beats -5.
        if (score > bestScore)
        {
            bestScore = score;
            bestScratch.Get() = m_vPos;
            bestIndices.Get() = m_vIndices;
            kept = true;
        }
    }
    if (!kept)
    {
        // Scores that are not numbers compare with nothing: keep the first rotation.
        OX_WARNING(kModule, "ssfVertexBuffer::CreateOptimized: no rotation has a flatness score, rotation 0 kept");
        bestScratch.Get() = firstScratch.Get();
        bestIndices.Get() = firstIndices.Get();
    }
    SetVertices(bestScratch.Get());
    // SetVertices clears the index list, so the saved indices can go in only after it.
    m_vIndices = bestIndices.Get();
    CheckIndices();
    m_uNbTriangles = (u32)(m_vIndices.size() / 3);
    ComputeCentroid();
    return true;
}

bool ssfVertexBuffer::CreateDirect(const oxVector<P3f>& outline)
{
    BeginCreate();
    if (!AcceptOutline(outline, "ssfVertexBuffer::CreateDirect"))
        return false;
    SetVertices(outline);
    mmPolygonFunc::Triangulate(m_vPos, m_vIndices);
    m_uNbTriangles = (u32)(m_vIndices.size() / 3);
    return true;
}

// Dropping the selection here is what keeps the next Create from reporting a missing Destroy.
bool ssfVertexBuffer::Destroy()
{
    ReleaseParts();
    m_Outline.SetPoints(oxVector<P2f>());
    m_TriangleOutline.SetPoints(oxVector<P2f>());
    m_vTriangle.clear();
    m_vPos.clear();
    m_vIndices.clear();
    m_uSelectedTriangle = E_NO_TRIANGLE;
    m_uNbTriangles = 0;
    return true;
}

// Built on the first request and reused after that. The buffer owns the parts; the pointers hold
// until the next Create, Destroy, assignment to this buffer or explicit ReleaseParts.
const oxVector<ssfSurfacePart*>& ssfVertexBuffer::GetParts()
{
    if (m_vpParts.empty() && !m_vIndices.empty())
    {
        m_vpParts.resize(m_uNbTriangles);
        for (u32 i = 0; i < m_uNbTriangles; ++i)
        {
            if (3u * i >= m_vIndices.size())
                OX_ERROR(kModule, "Attempt to create an invalid triangle reference");
            m_vpParts[i] = OX_NEW(E_POOL_SIM) ssfTrianglePart(this, (u16)i);
        }
    }
    return m_vpParts;
}

void ssfVertexBuffer::ReleaseParts()
{
    for (ssfSurfacePart*& part : m_vpParts)
    {
        if (!part)
            continue;
        part->OnRelease();
        OX_DELETE(part);
        part = nullptr;
    }
    m_vpParts.clear();
}

// The caller must make sure the index list is not empty, as its size is the divisor. The modulo
// keeps an incomplete last triangle inside the list: with 4 indices, triangle 1 reads entries 3, 0
// and 1.
void ssfVertexBuffer::LoadTriangle(u32 triangle)
{
    const u32 count = (u32)m_vIndices.size();
    m_vTriangle.resize(3);
    for (u32 k = 0; k < 3; ++k)
        m_vTriangle[k] = m_vPos[m_vIndices[(3u * triangle + k) % count]];
}

// Works on the corners LoadTriangle has just put in m_vTriangle, so the two must be called in that
// order with the same number.
void ssfVertexBuffer::CacheTriangle(u32 triangle)
{
    oxVector<P2f> points(3);
    for (u32 k = 0; k < 3; ++k)
        points[k] = P2f(m_vTriangle[k].x, m_vTriangle[k].y);
    m_TriangleOutline.SetPoints(points);
    m_TriangleCentroid = (m_vTriangle[0] + m_vTriangle[1] + m_vTriangle[2]) / 3.0f;
    m_TriangleNormal = s_TriangleNormal(m_vTriangle[0], m_vTriangle[1], m_vTriangle[2]);
    m_uSelectedTriangle = (u16)triangle;
}

// A wrong number leaves the cache as it was, and the getters then return the data of the triangle
// selected before.
void ssfVertexBuffer::SelectTriangle(u32 triangle)
{
    // Widened to 64 bits because the product can wrap: 1431655766 * 3 would become 2 in 32 bits
    // and pass as a valid index.
    if (3u * (u64)triangle >= m_vIndices.size())
    {
        OX_ERROR(kModule, "Attempting to index a wrong triangle");
        return;
    }
    LoadTriangle(triangle);
    CacheTriangle(triangle);
}

// The reference points into the cache shared by the triangle getters. Copy the corners before
// asking about a second triangle if both are needed.
const oxVector<P3f>& ssfVertexBuffer::GetTriangleVertices(u32 triangle)
{
    if (triangle != m_uSelectedTriangle)
        SelectTriangle(triangle);
    return m_vTriangle;
}

const P3f& ssfVertexBuffer::GetTriangleCentroid(u32 triangle)
{
    if (triangle != m_uSelectedTriangle)
        SelectTriangle(triangle);
    return m_TriangleCentroid;
}

const P3f& ssfVertexBuffer::GetTriangleNormal(u32 triangle)
{
    if (triangle != m_uSelectedTriangle)
        SelectTriangle(triangle);
    return m_TriangleNormal;
}

const ssfPolygon& ssfVertexBuffer::GetTriangleOutline(u32 triangle)
{
    if (triangle != m_uSelectedTriangle)
        SelectTriangle(triangle);
    return m_TriangleOutline;
}

// Finds the height on the triangle's plane and returns true when the point also lies in its
// outline. On corners (0,0,0), (4,0,0), (0,4,4) the plane is z = y, and point (1,2) gets height 2.
bool ssfVertexBuffer::GetTriangleHeight(u32 triangle, P3f& position, const P2f& point, P3f& normal)
{
    if (m_vIndices.empty() || (triangle != m_uSelectedTriangle && 3u * (u64)triangle >= m_vIndices.size()))
    {
        OX_ERROR(kModule, "Attempting to index a wrong triangle");
        return false;
    }
    LoadTriangle(triangle);
    const P3f& a = m_vTriangle[0];
    const P3f& b = m_vTriangle[1];
    const P3f& c = m_vTriangle[2];
    // A cheap box test: a point beyond all three corners on one side cannot be inside. This return
    // leaves position and normal untouched.
    if ((point.x > a.x && point.x > b.x && point.x > c.x) || (point.x < a.x && point.x < b.x && point.x < c.x) ||
        (point.y > a.y && point.y > b.y && point.y > c.y) || (point.y < a.y && point.y < b.y && point.y < c.y))
        return false;
    if (triangle != m_uSelectedTriangle)
        CacheTriangle(triangle);
    const P3f& centre = m_TriangleCentroid;
    const P3f& n = m_TriangleNormal;
    normal = n;
    // Written as a negated comparison so that a normal z that is not a number is also treated as
    // vertical.
    if (!(std::fabs(n.z) > 1e-6f))
    {
        // A vertical triangle has no height at a point.
        position = P3f(point.x, point.y, centre.z);
        return false;
    }
    // The plane is anchored at the centroid. Flipping the normal changes neither result, since its
    // sign cancels in the division.
    position = P3f(point.x, point.y, centre.z - (n.x * (point.x - centre.x) + n.y * (point.y - centre.y)) / n.z);
    return m_TriangleOutline.Contains(point);
}

bool ssfVertexBuffer::GetHeight(P3f& position, const P2f& point, P3f& normal)
{
    // The not-created marker must be excluded, or the loop below would run over four billion
    // times.
    if (m_vIndices.size() < 3 || m_uNbTriangles == 0 || m_uNbTriangles == E_NOT_CREATED)
        return false;
    // Kept in a local because GetTriangleHeight moves the selection during the scan; the loop
    // needs the original one to avoid trying it twice.
    const u32 first = m_uSelectedTriangle;
    if (first != E_NO_TRIANGLE && GetTriangleHeight(first, position, point, normal))
        return true;
    for (u32 t = 0; t < m_uNbTriangles; ++t)
        if (t != first && GetTriangleHeight(t, position, point, normal))
            return true;
    return false;
}

// The area seen from above, so slopes do not add to it. Absolute values make the winding
// irrelevant: a 4 by 4 square gives 16 + 16, halved to 16.
f32 ssfVertexBuffer::ComputeArea()
{
    f32 sum = 0.0f;
    for (size_t i = 0; i + 2 < m_vIndices.size(); i += 3)
        sum += std::fabs(Cross2D(m_vPos[m_vIndices[i]], m_vPos[m_vIndices[i + 1]], m_vPos[m_vIndices[i + 2]]));
    return sum * 0.5f;
}

// The mean of the triangle centroids weighted by projected area. The weights are twice the areas,
// which cancels in the division: weights 12 and 4 count for 3/4 and 1/4.
void ssfVertexBuffer::ComputeCentroid()
{
    P3f sum(0.0f, 0.0f, 0.0f);
    f32 weight = 0.0f;
    // The smaller of the two counts also covers the not-created marker, with which an empty buffer
    // may arrive here.
    const u32 triangles = std::min<u32>(m_uNbTriangles, (u32)(m_vIndices.size() / 3));
    for (u32 t = 0; t < triangles; ++t)
    {
        const P3f& p = m_vPos[m_vIndices[3 * t]];
        const P3f& q = m_vPos[m_vIndices[3 * t + 1]];
        const P3f& r = m_vPos[m_vIndices[3 * t + 2]];
        const f32 w = std::fabs(Cross2D(p, q, r));
        sum = sum + (p + q + r) * (w / 3.0f);
        weight += w;
    }
    if (weight > 0.0f)
    {
        m_Centroid = sum / weight;
        return;
    }
    // No projected area: the vertices' mean.
    P3f mean(0.0f, 0.0f, 0.0f);
    for (const P3f& p : m_vPos)
        mean = mean + p;
    m_Centroid = m_vPos.empty() ? mean : mean / (f32)m_vPos.size();
}

P3f ssfVertexBuffer::s_TriangleNormal(const P3f& p, const P3f& q, const P3f& r)
{
    // Clockwise corners seen from above give an upward normal: (0,0,0), (0,4,0), (4,0,0) yields a
    // cross product z of 16.
    return P3f::Cross(q - p, q - r).GetNormalized();
}

f32 ssfVertexBuffer::ComputeFlatnessScore() const
{
    if (m_uNbTriangles == E_NOT_CREATED || m_vIndices.empty())
        return 0.0f;
    const u32 count = (u32)m_vIndices.size();
    f32 sum = 0.0f;
    for (u32 t = 0; t < m_uNbTriangles; ++t)
    {
        const P3f n = s_TriangleNormal(m_vPos[m_vIndices[(3 * t) % count]], m_vPos[m_vIndices[(3 * t + 1) % count]],
                                       m_vPos[m_vIndices[(3 * t + 2) % count]]);
        // Steep and downward triangles share this floor and cost 1000 each, against 1 for a level
        // one. A value that is not a number fails the comparison and carries through to the score.
        const f32 z = n.z < 0.001f ? 0.001f : n.z;
        sum += 1.0f / z;
    }
    return -sum;
}

// Heights of 2 to 5 with offsets -1 and 3 give 1 to 8. Without vertices the range is inverted, so
// that no height lies in it.
void ssfVertexBuffer::ComputeHeightRange(const f32 (&offsets)[2])
{
    if (m_vPos.empty())
    {
        m_Outline.SetHeightRange(P2f(FLT_MAX, -FLT_MAX));
        return;
    }
    f32 low = FLT_MAX;
    f32 high = -FLT_MAX;
    for (const P3f& p : m_vPos)
    {
        low = std::min(low, p.z + offsets[0]);
        high = std::max(high, p.z + offsets[1]);
    }
    m_Outline.SetHeightRange(P2f(low, high));
}
