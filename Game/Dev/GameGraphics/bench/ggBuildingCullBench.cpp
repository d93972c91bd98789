// The cull of 2,000 buildings of four levels (a grid of 50 by 40 houses 30 m apart, the camera at
// one corner looking along the grid, so houses lie near, far and outside the view) through the
// building node's cull handler with its level choice, against a plain loop over the same bounding
// volumes making the same frustum test (the sphere against the six planes, then the placed box
// for a sphere the planes cut) and, for the houses in the view, the same screen-size metric and
// threshold lookup.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "ggLodManager.h"
#include "ggLodMesh.h"
#include "mgCamera.h"
#include "mmOBB.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "sgCullContext.h"

namespace
{
const u32 k_Columns = 50, k_Rows = 40;

struct City
{
    City()
    {
        tfEnsureStringTable();
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(true);
        ggLodManager::s_Create();
        mgCamera camera;
        camera.m_Position = P3f(-20.f, -20.f, 30.f);
        camera.m_Target = P3f(700.f, 550.f, 0.f);
        camera.m_Up = P3f(0.f, 0.f, 1.f);
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 3000.f;
        m_Context.SetCamera(camera);
        sgNodePtr source = sgNode::s_Create();
        for (const char* name : {"house_L1", "house_L2", "house_L3", "house_L4"})
        {
            sgMeshPtr level = sgMesh::s_Create();
            level->SetName(oxString(name));
            source->AddChild(sgNodePtr(level));
        }
        m_pMesh.reset(new mshMesh());
        const mmAABB box(P3f(-5.f, -5.f, 0.f), P3f(5.f, 5.f, 20.f));
        for (u32 j = 0; j < k_Rows; ++j)
            for (u32 i = 0; i < k_Columns; ++i)
            {
                ggBuildingPtr building(OX_NEW(20) ggBuilding());
                building->FindLods(source);
                building->SetMesh(oxString("house_L4"), m_pMesh);
                building->SetBoundingBox(box);
                building->SetBoundingSphere(P3f(0.f, 0.f, 10.f), 15.f);
                mmMatrix44 place(true);
                place.SetTranslation(P3f(30.f * (f32)i, 30.f * (f32)j, 0.f));
                building->SetLocalMatrix(place);
                building->GetWorldMatrix();
                m_vBuildings.push_back(building);
                m_vNodes.push_back(sgNodePtr(building.Get()));
                m_vCentres.push_back(building->GetWorldPosition());
                m_vSpheres.push_back(building->GetWorldSphere());
                m_vMatrices.push_back(building->GetWorldMatrix());
            }
        m_Box = box;
        m_vLevels.assign(m_vBuildings.size(), 0);
    }
    ~City()
    {
        m_vNodes.clear();
        m_vBuildings.clear();
        m_pMesh.reset();
        ggLodManager::s_Destroy();
        if (mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }

    sgCullContext m_Context;
    mshMeshPtr m_pMesh;
    mmAABB m_Box;
    std::vector<ggBuildingPtr> m_vBuildings;
    std::vector<sgNodePtr> m_vNodes; // the traversal's references
    std::vector<P3f> m_vCentres;
    std::vector<mmSphere> m_vSpheres;
    std::vector<mmMatrix44> m_vMatrices;
    std::vector<s32> m_vLevels;
};

City& TheCity()
{
    static City city;
    return city;
}

void BuildingCull(benchmark::State& state)
{
    City& city = TheCity();
    for (auto _ : state)
    {
        u32 drawn = 0;
        for (size_t i = 0; i < city.m_vBuildings.size(); ++i)
        {
            city.m_Context.m_bAccepted = false;
            city.m_vBuildings[i]->Cull(city.m_Context, &city.m_vNodes[i]);
            drawn += city.m_Context.m_bAccepted ? 1u : 0u;
        }
        benchmark::DoNotOptimize(drawn);
    }
}

void PlainMetricLoop(benchmark::State& state)
{
    City& city = TheCity();
    const ggLodManager& lods = *ggLodManager::s_GetInstance();
    const sgCullContext& context = city.m_Context;
    const f32 radius = (city.m_Box.p1 - city.m_Box.p0).Length() * 0.5f;
    for (auto _ : state)
    {
        s32 sum = 0;
        for (size_t i = 0; i < city.m_vCentres.size(); ++i)
        {
            // The mesh cull's test: out when a plane leaves the sphere outside, in when no plane
            // cuts it, else the placed box decides.
            const mmSphere& sphere = city.m_vSpheres[i];
            bool inside = true, cuts = false;
            for (u32 p = 0; inside && p < mmEFrustumPlane_MAX; ++p)
            {
                const f32 outside = context.m_Frustum.GetPlane((mmEFrustumPlane)p).DotCoord(sphere.center);
                inside = outside <= sphere.radius;
                cuts = cuts || std::abs(outside) < sphere.radius;
            }
            if (inside && cuts)
                inside = context.m_Frustum.IntersectOBB(mmOBB(city.m_Box, city.m_vMatrices[i]));
            if (!inside)
            {
                city.m_vLevels[i] = -1;
                continue;
            }
            P3f axis;
            mmMatrix44::TransformNormal(axis, context.m_CameraWorld, P3f(1.f, 0.f, 0.f));
            const P3f v = axis * radius, c = city.m_vCentres[i];
            P3f a, b;
            mmMatrix44::TransformHomogeneous(a, context.m_ViewProj, c + v);
            mmMatrix44::TransformHomogeneous(b, context.m_ViewProj, c - v);
            const f32 dx = (a.x - b.x) * 0.5f, dy = (a.y - b.y) * 0.5f;
            const f32 size = std::sqrt(dx * dx + dy * dy);
            city.m_vLevels[i] = lods.GetBuildingLevel(std::isfinite(size) ? size : 0.f);
            sum += city.m_vLevels[i];
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(city.m_vLevels.data());
    }
}
} // namespace

BENCHMARK(BuildingCull)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainMetricLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "BuildingCull", "PlainMetricLoop",
                                    "cull of 2,000 buildings over a plain frustum and screen-size loop (at most 2)");
}
