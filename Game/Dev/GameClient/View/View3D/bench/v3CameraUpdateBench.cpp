// The view camera's frame, v3Camera::Update, over a cursor camera whose ground
// is a 256 x 256 height map, with the ground adjustment on: nine samples around
// the target and the clearance under the eye, ten height-map reads a frame.
// Against a plain function doing the same ten reads, the same blending and the
// same engine camera matrices (look-at view and perspective projection) on plain
// floats. The ratio row times both in turn; the allocation
// row counts the core memory manager's allocations over the updates. The floor
// row times, against the same peer, what the frame cannot leave out: the peer's
// blends and orbit on plain floats, the ten ground queries through the cursor
// camera and the engine camera's matrix update, checked to reach the camera's
// results before it is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "mgCamera.h"
#include "mgViewport.h"
#include "mmMatrix44.h"
#include "TestSupport/tfStringTable.h"
#include "oxMem.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vcmCommandBase.h"

namespace
{
constexpr u32 kBenchMapSize = 256;

// Nearest-sample height map; 0 outside.
struct BenchHeightMap
{
    BenchHeightMap() : m_vHeights(kBenchMapSize * kBenchMapSize)
    {
        for (u32 y = 0; y < kBenchMapSize; ++y)
            for (u32 x = 0; x < kBenchMapSize; ++x)
                m_vHeights[y * kBenchMapSize + x] = 5.f + 3.f * std::sin((f32)x * 0.05f) * std::cos((f32)y * 0.07f);
    }
    f32 Height(f32 x, f32 y) const
    {
        if (!(x >= 0.f && y >= 0.f && x < (f32)kBenchMapSize && y < (f32)kBenchMapSize))
            return 0.f;
        return m_vHeights[(u32)y * kBenchMapSize + (u32)x];
    }
    std::vector<f32> m_vHeights;
};

class BenchGroundCamera : public v3CursorCamera
{
public:
    explicit BenchGroundCamera(const BenchHeightMap* map) : m_pMap(map) {}
    f32 GetGroundHeight(f32 x, f32 y) override { return m_pMap->Height(x, y); }

private:
    const BenchHeightMap* m_pMap;
};

class BenchCursorManager : public v3CursorManager
{
public:
    BenchCursorManager(const vcmViewContext* context, const BenchHeightMap* map) : v3CursorManager(context), m_pMap(map)
    {}

protected:
    v3CursorCamera* CreateCursorCamera(s32 type) override
    {
        return type < v3ECursorCameraType_COUNT ? OX_NEW(1) BenchGroundCamera(m_pMap) : nullptr;
    }

private:
    const BenchHeightMap* m_pMap;
};

// The same frame on plain floats: blend, orbit, ten height reads, clearance, the
// view and projection matrices.
struct PlainCamera
{
    f32 yaw = 0.f, yawGoal = 0.f, pitch = 0.5f, pitchGoal = 0.7f, distance = 100.f, distanceGoal = 150.f;
    f32 px = 128.f, py = 128.f, pz = 0.f;
    f32 eye[3] = {};
    f32 pivot[16] = {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f};
    f32 view[16] = {};
    f32 projection[16] = {};
    static void Normalise(f32* v)
    {
        const f32 length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length > 0.f)
            for (int i = 0; i < 3; ++i)
                v[i] /= length;
    }
    // The third row of the inverted 3 by 3 part of the pivot (an identity here).
    void UpAxis(f32* up) const
    {
        const f32* a = pivot;
        const f32 c0 = a[4] * a[9] - a[5] * a[8];
        const f32 c1 = a[1] * a[8] - a[0] * a[9];
        const f32 c2 = a[0] * a[5] - a[1] * a[4];
        const f32 det = a[2] * c0 + a[6] * c1 + a[10] * c2;
        up[0] = c0 / det;
        up[1] = c1 / det;
        up[2] = c2 / det;
    }
    void Matrices(const f32* u, const f32* up, f32 fov, f32 aspect, f32 nearClip, f32 farClip)
    {
        f32 z[3] = {u[0], u[1], u[2]};
        Normalise(z);
        f32 x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
        Normalise(x);
        const f32 y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
        const f32 rows[16] = {x[0],
                              y[0],
                              z[0],
                              0.f,
                              x[1],
                              y[1],
                              z[1],
                              0.f,
                              x[2],
                              y[2],
                              z[2],
                              0.f,
                              -(x[0] * eye[0] + x[1] * eye[1] + x[2] * eye[2]),
                              -(y[0] * eye[0] + y[1] * eye[1] + y[2] * eye[2]),
                              -(z[0] * eye[0] + z[1] * eye[1] + z[2] * eye[2]),
                              1.f};
        for (int i = 0; i < 16; ++i)
            view[i] = rows[i];
        const f32 fovY = 2.f * std::atan(std::tan(fov * 0.5f) / aspect);
        const f32 f = 1.f / std::tan(fovY * 0.5f);
        const f32 q = farClip / (nearClip - farClip);
        for (f32& value : projection)
            value = 0.f;
        projection[0] = f / aspect;
        projection[5] = f;
        projection[10] = q;
        projection[11] = -1.f;
        projection[14] = nearClip * q;
    }
    f32 Update(const BenchHeightMap& map, f32 dt, f32 tx, f32 ty, f32 tz)
    {
        const f32 t = 1.f - std::exp(-4.f * dt);
        px += (tx - px) * t;
        py += (ty - py) * t;
        pz += (tz - pz) * t;
        pitch += (pitchGoal - pitch) * t;
        distance += (distanceGoal - distance) * t;
        const f32 step = yawGoal * t;
        yaw = std::fmod(yaw + step, 6.2831853f);
        yawGoal -= step;
        const f32 cp = std::cos(pitch);
        const f32 u[3] = {cp * std::cos(yaw), cp * std::sin(yaw), std::sin(pitch)};
        eye[0] = px + distance * u[0];
        eye[1] = py + distance * u[1];
        eye[2] = pz + distance * u[2];
        const f32 h = std::sin(pitchGoal) * distance;
        f32 sum = 0.f;
        s32 count = 0;
        for (s32 i = -1; i <= 1; ++i)
            for (s32 j = -1; j <= 1; ++j)
            {
                const f32 sample = map.Height(px + (f32)i * 0.1f * h, py + (f32)j * 0.1f * h);
                if (sample != 0.f)
                {
                    sum += sample;
                    ++count;
                }
            }
        if (count > 0)
            eye[2] = sum / (f32)count + (h > 0.f ? h : 0.f);
        const f32 g = map.Height(eye[0], eye[1]);
        const f32 floorZ = g + (g > 0.f ? 3.f : 0.f);
        if (eye[2] < floorZ)
            eye[2] = floorZ;
        f32 up[3];
        UpAxis(up);
        Matrices(u, up, 1.5707964f, 1.333f, 2.f, 10000.f);
        return eye[2] + view[14] + projection[0];
    }
};

struct BenchScene
{
    BenchScene() : m_oCursors(&m_oContext, &m_oMap)
    {
        m_oCursors.Init();
        m_oCursors.SetCursorCamera(v3ECursorCameraType_GAME);
        m_oData.m_bUseHeight = false;
        m_oData.m_fDistanceMin = 50.f;
        m_oData.m_fDistanceMax = 200.f;
        m_oData.SetPitchMinDegrees(20.f);
        m_oData.SetPitchMaxDegrees(60.f);
        m_oData.m_fNearPlane = 2.f;
        m_oData.m_bAdjustHeight = true;
        m_oData.m_eTargetPosition = v3ECameraUpdate_INERTIA;
        m_oData.m_ePitch = v3ECameraUpdate_INERTIA;
        m_oData.m_eYaw = v3ECameraUpdate_INERTIA;
        m_oData.m_eDistance = v3ECameraDistanceUpdate_INERTIA;
        m_oCamera.Reset();
        m_oCamera.SetCameraData(&m_oData);
        m_oCursors.GetCursorCamera()->SetPosition(P3f(128.f, 128.f, 0.f));
        m_oCamera.Snap();
    }
    ~BenchScene() { m_oCursors.Exit(); }
    // One frame; the target wanders so that the blends keep moving.
    f32 CameraFrame()
    {
        m_fClock += 0.016f;
        m_oCursors.GetCursorCamera()->SetPosition(P3f(128.f + 20.f * std::sin(m_fClock), 128.f, 0.f));
        m_oCamera.Yaw(0.01f);
        m_oCamera.Update(0.016f);
        return m_oCamera.GetEyePosition().z;
    }
    // What the frame cannot leave out, in the plainest form: the same blends of the pivot,
    // pitch, distance and yaw on plain floats (the peer's arithmetic), the orbit, the up axis
    // from the cursor's rotation, the ten ground queries through the cursor camera (nine
    // around the target, one under the eye) with the clearance, and the engine camera's
    // matrices. Left out: the cursor camera's lookup, the checks on the inputs (finite time
    // step, invertible pivot, finite ground, vertical view) and the blend modes.
    struct FloorState
    {
        P3f pivot;
        f32 pitch = 0.f, pitchGoal = 0.f, distance = 0.f, distanceGoal = 0.f, yaw = 0.f, yawGoal = 0.f;
        f32 fov = 0.f, nearClip = 0.f, farRatio = 0.f;
        f32 clock = 0.f;
    };
    void StartFloor()
    {
        m_oFloor.pivot = m_oCamera.GetPivotPosition();
        m_oFloor.pitch = m_oCamera.GetCurrent(v3Camera::k_iPitch);
        m_oFloor.pitchGoal = m_oCamera.GetGoal(v3Camera::k_iPitch);
        m_oFloor.distance = m_oCamera.GetCurrent(v3Camera::k_iDistance);
        m_oFloor.distanceGoal = m_oCamera.GetGoal(v3Camera::k_iDistance);
        m_oFloor.yaw = m_oCamera.GetCurrent(v3Camera::k_iYaw);
        m_oFloor.yawGoal = m_oCamera.GetGoal(v3Camera::k_iYaw);
        m_oFloor.fov = m_oCamera.GetGoal(v3Camera::k_iFov);
        m_oFloor.nearClip = m_oCamera.GetGoal(v3Camera::k_iNear);
        m_oFloor.farRatio = m_oCamera.GetGoal(v3Camera::k_iFarRatio);
        m_oFloor.clock = m_fClock;
    }
    f32 FloorFrame()
    {
        FloorState& s = m_oFloor;
        s.clock += 0.016f;
        v3CursorCamera* cursor = m_oCursors.GetCursorCamera();
        cursor->SetPosition(P3f(128.f + 20.f * std::sin(s.clock), 128.f, 0.f));
        s.yawGoal += m_oData.m_fYawSpeed * 0.01f;
        const f32 t = 1.f - std::exp(-m_oData.m_fInterpInertia * 0.016f);
        const mmMatrix44& target = cursor->GetTransform();
        s.pivot = s.pivot + (target.GetTranslation() - s.pivot) * t;
        s.pitch += (s.pitchGoal - s.pitch) * t;
        s.distance += (s.distanceGoal - s.distance) * t;
        const f32 step = s.yawGoal * t;
        s.yaw = std::fmod(s.yaw + step, 6.2831853f);
        s.yawGoal -= step;
        const P3f u(std::cos(s.pitch) * std::cos(s.yaw), std::cos(s.pitch) * std::sin(s.yaw), std::sin(s.pitch));
        P3f eye = s.pivot + u * s.distance;
        const f32* a = target.m;
        const f32 c0 = a[4] * a[9] - a[5] * a[8];
        const f32 c1 = a[1] * a[8] - a[0] * a[9];
        const f32 c2 = a[0] * a[5] - a[1] * a[4];
        const f32 det = a[2] * c0 + a[6] * c1 + a[10] * c2;
        const P3f up(c0 / det, c1 / det, c2 / det);
        const f32 h = std::sin(s.pitchGoal) * s.distance;
        f32 sum = 0.f;
        s32 count = 0;
        for (s32 i = -1; i <= 1; ++i)
            for (s32 j = -1; j <= 1; ++j)
            {
                const f32 sample =
                    cursor->GetGroundHeight(s.pivot.x + (f32)i * 0.1f * h, s.pivot.y + (f32)j * 0.1f * h);
                if (sample != 0.f)
                {
                    sum += sample;
                    ++count;
                }
            }
        if (count > 0)
            eye.z = sum / (f32)count + (h > 0.f ? h : 0.f);
        eye = eye + up * m_oData.m_fHeightOffset;
        const f32 g = cursor->GetGroundHeight(eye.x, eye.y);
        const f32 floorZ =
            g + (g > 0.f ? std::max(1.5f * m_oData.m_fNearPlane, m_oData.m_fHeightOffset) : m_oData.m_fHeightOffset);
        if (m_oData.m_fHeightOffset + 0.01f < floorZ && eye.z < floorZ)
            eye.z = floorZ;
        m_oFloorCamera.m_Position = eye;
        m_oFloorCamera.m_Target = eye - u;
        m_oFloorCamera.m_Up = up;
        m_oFloorCamera.SetProjection(s.fov, 1.333f, s.nearClip, s.nearClip * s.farRatio);
        m_oFloorCamera.UpdateMatrices();
        return eye.z;
    }
    // Whether the floor, started from the camera's state, reaches the camera's eye and
    // matrices frame after frame (the floor must do the frame's work, not less).
    bool FloorMatchesCamera()
    {
        StartFloor();
        for (int frame = 0; frame < 200; ++frame)
        {
            CameraFrame();
            FloorFrame();
            const mgCamera& camera = m_oCamera.GetEngineCamera();
            const P3f d = camera.m_Position - m_oFloorCamera.m_Position;
            if (!(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) <= 1e-3f))
                return false;
            for (u32 i = 0; i < 16; ++i)
                if (!(std::fabs(camera.m_View[i] - m_oFloorCamera.m_View[i]) <= 1e-3f &&
                      std::fabs(camera.m_Projection[i] - m_oFloorCamera.m_Projection[i]) <= 1e-3f))
                    return false;
        }
        return true;
    }
    f32 PlainFrame()
    {
        m_fPlainClock += 0.016f;
        m_oPlain.yawGoal += 0.01f;
        return m_oPlain.Update(m_oMap, 0.016f, 128.f + 20.f * std::sin(m_fPlainClock), 128.f, 0.f);
    }

    // First: the names below are interned.
    struct StringTable
    {
        StringTable() { tfEnsureStringTable(); }
    } m_oStringTable;
    BenchHeightMap m_oMap;
    vcmViewContext m_oContext;
    BenchCursorManager m_oCursors;
    v3CameraData m_oData;
    v3Camera m_oCamera;
    PlainCamera m_oPlain;
    f32 m_fClock = 0.f;
    f32 m_fPlainClock = 0.f;
    mgCamera m_oFloorCamera;
    FloorState m_oFloor;
};

u64 BenchAllocationCount()
{
    const oxMem* memory = oxMem::s_GetInstance();
    u64 count = 0;
    if (memory)
        for (u32 allocator = 0; allocator < 40; ++allocator)
            count += memory->GetAllocatorAllocationCount(allocator);
    return count;
}

void BM_CameraUpdate(benchmark::State& state)
{
    BenchScene scene;
    const u64 before = BenchAllocationCount();
    u64 frames = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.CameraFrame());
        ++frames;
    }
    const u64 after = BenchAllocationCount();
    state.counters["allocations_per_update"] = frames ? (f64)(after - before) / (f64)frames : 0.0;
}
BENCHMARK(BM_CameraUpdate);

void BM_PlainCameraFrame(benchmark::State& state)
{
    BenchScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.PlainFrame());
}
BENCHMARK(BM_PlainCameraFrame);

void BM_CameraUpdateOverPlainInTurn(benchmark::State& state)
{
    BenchScene scene;
    using Clock = std::chrono::steady_clock;
    f64 camera = 0.0, plain = 0.0;
    bool cameraFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            const bool doCamera = (side == 0) == cameraFirst;
            const auto start = Clock::now();
            for (int i = 0; i < 64; ++i)
                benchmark::DoNotOptimize(doCamera ? scene.CameraFrame() : scene.PlainFrame());
            const f64 seconds = std::chrono::duration<f64>(Clock::now() - start).count();
            (doCamera ? camera : plain) += seconds;
        }
        cameraFirst = !cameraFirst;
    }
    state.counters["ratio"] = plain > 0.0 ? camera / plain : 0.0;
}
BENCHMARK(BM_CameraUpdateOverPlainInTurn);

// The floor of the frame against the same plain peer, in turn.
void BM_CameraFloorOverPlainInTurn(benchmark::State& state)
{
    BenchScene scene;
    if (!scene.FloorMatchesCamera())
    {
        state.SkipWithError("the floor does not reach the camera's eye and matrices");
        return;
    }
    using Clock = std::chrono::steady_clock;
    f64 floor = 0.0, plain = 0.0;
    bool floorFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            const bool doFloor = (side == 0) == floorFirst;
            const auto start = Clock::now();
            for (int i = 0; i < 64; ++i)
                benchmark::DoNotOptimize(doFloor ? scene.FloorFrame() : scene.PlainFrame());
            const f64 seconds = std::chrono::duration<f64>(Clock::now() - start).count();
            (doFloor ? floor : plain) += seconds;
        }
        floorFirst = !floorFirst;
    }
    state.counters["ratio"] = plain > 0.0 ? floor / plain : 0.0;
}
BENCHMARK(BM_CameraFloorOverPlainInTurn);
} // namespace
