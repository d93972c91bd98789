// The height probe of road mesh instances: 10,000 points, each probed on one of 100 instances of
// the carriageway model (read from its model file) laid along a circle, through
// dtRoadMeshInstance::ProbeHeight; against a plain loop over the same instances' values and the
// model's triangles copied into glm arrays, doing the same inverse warp, the same downward
// triangle test (glm::intersectRayTriangle, nearest hit) and the same warp back. The ratio
// printed at the end is the first over the second (at most 2 expected).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include "TestSupport/tfBenchRatio.h"
#include "cmNameRegistry.h"
#include "dsSceneManager.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "mgBenchEngine.h"
#include "mshMesh.h"
#include "oxFileSystem.h"

namespace
{
constexpr u32 k_uInstances = 100;
constexpr u32 k_uPoints = 10000;
constexpr f32 k_fRadius = 600.0f;
// The plain loop takes its tolerance from the class it is compared with, so both decide borderline
// cases by the same threshold.
constexpr f32 k_fEpsilon = dtRoadMeshInstance::k_Epsilon;
const char k_ModelSource[] = "Game/Dev/GameClient/Display/DisplayTransport/tests/data/r_wy_twolanes_10x40.sgbin";
const char k_ModelPath[] = "Data/Gfx/Road/r_wy_twolanes_10x40.sgbin";

// One instance as the plain loop reads it.
struct PlainInstance
{
    glm::vec3 start, end;
    glm::vec2 side0, side1;
    // low and high are the two cut abscissas in ascending order, while startAbscissa and
    // endAbscissa keep the direction of the piece and may run either way.
    f32 startAbscissa, endAbscissa, low, high;
    glm::vec2 boundsLow, boundsHigh;
};

// t is not clamped: a value below 0 or above 1 extrapolates past the ends, which ProbePlain relies
// on for points just outside a piece.
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, f32 t) { return a + t * (b - a); }
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, f32 t) { return a + t * (b - a); }
// Signed area of the two vectors, 0 when they are parallel: (1, 0) and (0, 1) give 1, swapped they
// give -1.
f32 Cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

struct ProbeWorld
{
    ProbeWorld()
    {
        m_Previous = std::filesystem::current_path();
        m_Root = std::filesystem::temp_directory_path() / ("tfprobebench." + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::create_directories(m_Root / "Data/Gfx/Road", error);
        mgBenchCopyShaders(m_Previous, m_Root);
        // The file goes to the same relative path under the temporary root that ParseName is given
        // below, once that root is the current directory. A failed copy prints the hint and goes
        // on; the load then decides m_Ready.
        if (!std::filesystem::copy_file(m_Previous / k_ModelSource, m_Root / k_ModelPath, error))
            std::fprintf(stderr, "%s is missing: run the benchmark from the repository root\n", k_ModelSource);
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"dtProbeBench");
        // Interned names exist once the engine has started: the scenes and the model after it.
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pScenes = std::make_unique<dsSceneManager>();
        m_pScenes->Init();
        m_pScenes->Ignite(cmIgniteContext());
        m_pModel = std::make_unique<dtPsRoadMeshModel>();
        // The tests run left to right, so the hull is asked for only when a mesh exists. CopyPlain
        // dereferences both without checking, hence m_Ready demands them.
        m_Ready = m_pModel->ParseName(oxString(k_ModelPath), oxString("r_wy_twolanes_10x40"), true) &&
                  m_pModel->GetMesh() && m_pModel->GetMesh()->GetPickingHull();
        if (!m_Ready)
        {
            std::fprintf(stderr, "the carriageway model could not be loaded\n");
            return;
        }
        // The order matters: CopyPlain reads the records, sides and bounds that Lay has just
        // placed.
        Lay();
        CopyPlain();
    }
    // Taken down from user to used: instances, the entries they were placed on, the model of those
    // entries, the scenes, the name registry and last the engine. Members would otherwise be
    // destroyed after the engine.
    ~ProbeWorld()
    {
        m_vInstances.clear();
        m_vEntries.clear();
        m_pModel.reset();
        if (m_pScenes)
        {
            m_pScenes->Stop();
            m_pScenes->Exit();
            m_pScenes.reset();
        }
        oxFileSystem::DestroyOwnedInstance();
        m_pRegistry.reset();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }

    // 100 pieces along a circle, each between two points 1/100 of a turn apart, their side
    // vectors pointing away from the centre; the points drawn inside the pieces' bounds.
    void Lay()
    {
        // Both vectors get their full size before the loop, so no entry moves in memory after an
        // instance has been placed on it.
        m_vEntries.resize(k_uInstances);
        m_vInstances.resize(k_uInstances);
        // About 0.0628 radians. The chord between two neighbouring points is 2 * 600 *
        // sin(0.0314), about 37.7, so the reference length of 40 set below is squeezed a little on
        // each piece.
        const f32 step = 6.2831853f / (f32)k_uInstances;
        for (u32 i = 0; i < k_uInstances; ++i)
        {
            m_vEntries[i].Create(P3f(0.0f, 0.0f, 0.0f), false, 0.0f, m_pModel.get());
            dtSectionPlacement section;
            for (u32 k = 0; k < 2; ++k)
            {
                // End 1 of piece i has the angle of end 0 of piece i + 1, so neighbours meet with
                // the same side vector, and piece 99 ends at a full turn. The height depends on i
                // alone: a piece is level and the next one starts 0.01 higher.
                const f32 angle = step * (f32)(i + k);
                section.m_aEnds[k].m_Point =
                    P3f(k_fRadius * std::cos(angle), k_fRadius * std::sin(angle), 0.01f * (f32)i);
                section.m_aEnds[k].m_Side = P2f(std::cos(angle), std::sin(angle));
            }
            section.m_fReferenceLength = 40.0f;
            section.m_fWidth = 10.0f;
            m_vInstances[i].PlaceAlong(m_vEntries[i], section, P3f(0.0f, 0.0f, 0.0f));
        }
        std::mt19937 random(20261230u);
        std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
        m_vOwners.resize(k_uPoints);
        m_vPoints.resize(k_uPoints);
        for (u32 p = 0; p < k_uPoints; ++p)
        {
            // Owners go round in turn: points 0, 100, 200 and so on belong to instance 0, which
            // gives 100 points per instance, and consecutive probes change instance.
            const u32 owner = p % k_uInstances;
            const mmAABB& box = m_vInstances[owner].GetBounds();
            m_vOwners[p] = owner;
            // The bounds are an axis-aligned box around a piece that is usually turned, so a point
            // in it can still miss the surface, and both outcomes are exercised. The probe starts
            // at 50, far above the end points, the highest of which is at 0.99.
            m_vPoints[p] = P3f(box.p0.x + unit(random) * (box.p1.x - box.p0.x),
                               box.p0.y + unit(random) * (box.p1.y - box.p0.y), 50.0f);
        }
        m_vHeights.resize(k_uPoints);
    }

    // Appends to m_vPlain and m_vTriangles, so it may run only once per world; a second call would
    // double the triangles that ProbePlain tests.
    void CopyPlain()
    {
        for (const dtRoadMeshInstance& instance : m_vInstances)
        {
            const dtRoadInstanceRecord& r = instance.GetRecord();
            PlainInstance plain;
            plain.start = glm::vec3(r.m_StartPoint.x, r.m_StartPoint.y, r.m_StartPoint.z);
            plain.end = glm::vec3(r.m_EndPoint.x, r.m_EndPoint.y, r.m_EndPoint.z);
            plain.side0 = glm::vec2(instance.GetSide0().x, instance.GetSide0().y);
            plain.side1 = glm::vec2(instance.GetSide1().x, instance.GetSide1().y);
            plain.startAbscissa = r.m_fStartAbscissa;
            plain.endAbscissa = r.m_fEndAbscissa;
            // The cuts can come in either order; sorting them here lets the probe use one range
            // test.
            plain.low = std::fmin(r.m_fStartCut, r.m_fEndCut);
            plain.high = std::fmax(r.m_fStartCut, r.m_fEndCut);
            plain.boundsLow = glm::vec2(instance.GetBounds().p0.x, instance.GetBounds().p0.y);
            plain.boundsHigh = glm::vec2(instance.GetBounds().p1.x, instance.GetBounds().p1.y);
            m_vPlain.push_back(plain);
        }
        for (const mmTriangle& t : m_pModel->GetMesh()->GetPickingHull()->m_vTriangles)
        {
            // The hull stores a triangle as a corner with edges, so the third corner is v0 + e2.
            // Three consecutive entries make one triangle: number i starts at index 3 * i.
            const P3f a = t.v0, b = t.GetV1(), c = t.v0 + t.e2;
            m_vTriangles.push_back(glm::vec3(a.x, a.y, a.z));
            m_vTriangles.push_back(glm::vec3(b.x, b.y, b.z));
            m_vTriangles.push_back(glm::vec3(c.x, c.y, c.z));
        }
        m_fLength = m_pModel->GetLength();
    }

    // Heights of the points that hit, through the instances.
    u32 ProbeInstances()
    {
        u32 hits = 0;
        for (u32 p = 0; p < k_uPoints; ++p)
        {
            // ProbeHeight writes its result into the point it is given, so it gets a copy and
            // m_vPoints stays the same for the next pass.
            P3f point = m_vPoints[p];
            if (m_vInstances[m_vOwners[p]].ProbeHeight(point))
                ++hits;
            m_vHeights[p] = point.z;
        }
        return hits;
    }

    // The same with the plain arrays.
    u32 ProbePlain()
    {
        u32 hits = 0;
        const u32 triangles = (u32)m_vTriangles.size() / 3;
        for (u32 p = 0; p < k_uPoints; ++p)
        {
            const PlainInstance& q = m_vPlain[m_vOwners[p]];
            const glm::vec3 world(m_vPoints[p].x, m_vPoints[p].y, m_vPoints[p].z);
            // The starting height stands for a miss; every continue below leaves it in place, so
            // ProbeInTurn compares misses as well as hits.
            m_vHeights[p] = world.z;
            if (world.x < q.boundsLow.x || world.x > q.boundsHigh.x || world.y < q.boundsLow.y ||
                world.y > q.boundsHigh.y)
                continue;
            // Direction of the piece in plan. When the ends nearly coincide the vector stays
            // undivided, which avoids a division by zero.
            glm::vec2 u(q.end.x - q.start.x, q.end.y - q.start.y);
            const f32 span = glm::length(u);
            if (span > k_fEpsilon)
                u /= span;
            // Distance from an end's side line to the point, measured along u. Writing w = d * u +
            // k * side and crossing with side leaves d = Cross(w, side) / Cross(u, side). With u =
            // (1, 0), side = (0.5, 1) and w = (3, 1) this is 2.5 / 1 = 2.5. If side is parallel to
            // u the plain projection on u is used.
            auto distance = [&](const glm::vec3& end, const glm::vec2& side) {
                const glm::vec2 w(world.x - end.x, world.y - end.y);
                const f32 c = Cross(u, side);
                return std::fabs(c) > 1e-6f ? Cross(w, side) / c : glm::dot(w, u);
            };
            const f32 d0 = distance(q.start, q.side0), d1 = distance(q.end, q.side1);
            // Fraction of the way between the two side lines. A point 10 past the start and 30
            // before the end has d0 = 10 and d1 = -30, so t = 10 / 40 = 0.25. Equal distances
            // would divide by zero and give 0 instead.
            const f32 t = std::fabs(d0 - d1) > k_fEpsilon ? d0 / (d0 - d1) : 0.0f;
            const glm::vec3 at = Lerp(q.start, q.end, t);
            const glm::vec2 s = Lerp(q.side0, q.side1, t);
            const f32 s2 = glm::dot(s, s);
            // The interpolated side is in general not of unit length, so the projection is divided
            // by its square. That makes y the factor by which s must be multiplied to reach the
            // point, the inverse of how the warp spreads the model sideways.
            const f32 y = s2 > k_fEpsilon ? glm::dot(glm::vec2(world.x - at.x, world.y - at.y), s) / s2 : 0.0f;
            // The point in model space: with a length of 40, t = 0.25 becomes x = 10, and z is
            // counted from the road line at that place.
            const glm::vec3 origin(t * m_fLength, y, world.z - at.z);
            const glm::vec3 down(0.0f, 0.0f, -1.0f);
            f32 nearest = INFINITY;
            for (u32 i = 0; i < triangles; ++i)
            {
                glm::vec2 barycentric;
                f32 d = 0.0f;
                // d >= 0 drops triangles above the point, behind the downward ray; d < nearest
                // keeps the closest one whatever the order of the triangles.
                if (glm::intersectRayTriangle(origin, down, m_vTriangles[3 * i], m_vTriangles[3 * i + 1],
                                              m_vTriangles[3 * i + 2], barycentric, d) &&
                    d >= 0.0f && d < nearest)
                    nearest = d;
            }
            if (!(nearest < INFINITY))
                continue;
            const glm::vec3 hit = origin + nearest * down;
            // The ray is vertical, so hit.x equals origin.x and th is t again apart from rounding.
            const f32 th = hit.x / m_fLength;
            // The cut test is made along the road. With abscissas 0 to 40 and cuts 5 to 30, th =
            // 0.25 gives 10 and is kept, th = 0.1 gives 4 and counts as a miss.
            const f32 a = q.startAbscissa + th * (q.endAbscissa - q.startAbscissa);
            if (a < q.low - k_fEpsilon || a > q.high + k_fEpsilon)
                continue;
            // Back to world height by adding the road line's z. From 50 over a line at 0.3 with
            // nearest = 49.6, hit.z is 49.7 - 49.6 = 0.1 and the result 0.4.
            m_vHeights[p] = hit.z + Lerp(q.start, q.end, th).z;
            ++hits;
        }
        return hits;
    }

    std::filesystem::path m_Root, m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<dsSceneManager> m_pScenes;
    std::unique_ptr<dtPsRoadMeshModel> m_pModel;
    bool m_Ready = false;
    std::vector<dtPsRoadMesh> m_vEntries;
    std::vector<dtRoadMeshInstance> m_vInstances;
    std::vector<u32> m_vOwners;
    std::vector<P3f> m_vPoints;
    // Shared output of both probes: each pass overwrites all of it.
    std::vector<f32> m_vHeights;
    std::vector<PlainInstance> m_vPlain;
    std::vector<glm::vec3> m_vTriangles;
    f32 m_fLength = 40.0f;
};

ProbeWorld& World()
{
    static ProbeWorld world;
    return world;
}

void ProbeInstances(benchmark::State& state)
{
    ProbeWorld& world = World();
    if (!world.m_Ready)
    {
        state.SkipWithError("the carriageway model could not be loaded");
        return;
    }
    u32 hits = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hits = world.ProbeInstances());
    // Both benchmarks report their hits, so a difference in the work done shows up beside the
    // times.
    state.counters["hits"] = hits;
}
BENCHMARK(ProbeInstances);

void PlainGlmProbe(benchmark::State& state)
{
    ProbeWorld& world = World();
    if (!world.m_Ready)
    {
        state.SkipWithError("the carriageway model could not be loaded");
        return;
    }
    u32 hits = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hits = world.ProbePlain());
    state.counters["hits"] = hits;
}
BENCHMARK(PlainGlmProbe);

// Both sides each iteration, the order swapped every iteration: counter "ratio" holds under a
// changing load.
void ProbeInTurn(benchmark::State& state)
{
    ProbeWorld& world = World();
    if (!world.m_Ready)
    {
        state.SkipWithError("the carriageway model could not be loaded");
        return;
    }
    // Both sides must find the same heights, or the comparison measures different work.
    world.ProbeInstances();
    // A copy, because ProbePlain overwrites the same vector.
    const std::vector<f32> heights = world.m_vHeights;
    world.ProbePlain();
    // The tolerance of 0.001 absorbs rounding between the two computations. A hit on one side and
    // a miss on the other differ by nearly 50 and stop the benchmark.
    for (u32 p = 0; p < k_uPoints; ++p)
        if (std::fabs(heights[p] - world.m_vHeights[p]) > 1e-3f)
        {
            state.SkipWithError("the two probes find different heights");
            return;
        }
    tfBenchSidesInTurn(
        state, [&]() { return tfTimeThreadCPU([&]() { benchmark::DoNotOptimize(world.ProbeInstances()); }); },
        [&]() { return tfTimeThreadCPU([&]() { benchmark::DoNotOptimize(world.ProbePlain()); }); });
}
BENCHMARK(ProbeInTurn);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "ProbeInstances", "PlainGlmProbe",
                                    "ProbeHeight of 10,000 points on placed road instances over a plain glm loop "
                                    "doing the same warp and triangle test (at most 2)");
}
