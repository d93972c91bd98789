// The preparation pass's far-actor fill over 15,000 far actors (7,500 vehicles turned into
// boxes through the traversal's far-vehicle list, 7,500 pedestrians into icon quads through its
// far-character list, each renderer emptied first) against a plain loop writing the same box and
// quad records into arrays from the same matrices, sizes, colours and footstep positions. Before
// timing, the program checks that both write the same records (and fails otherwise). The ratio
// printed at the end is the first over the second (at most 1.5 expected). A third run walks the
// same nodes and reads what the fill reads without writing anything; a fourth walks them and
// writes each record straight from its node into the plain arrays: the floor of the fill (the
// program checks that it writes the same records too).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "dgBillboardRenderer.h"
#include "dgBoxRenderer.h"
#include "ggLodActor.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "ggVehicle.h"
#include "ShapeGeometry.h"
#include "mgBenchEngine.h"
#include "mgTriMeshData.h"
#include "mshLoadContext.h"
#include "mshMesh.h"
#include "shdStdmat.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"

namespace
{
const u32 kVehicles = 7500;
const u32 kCharacters = 7500;
const f32 kHalfMap = 2000.f;

// The headless engine in a folder of its own, started before the renderers make their buffers.
struct FarBenchEngine
{
    FarBenchEngine()
    {
        m_Root = std::filesystem::temp_directory_path() / ("tffaractorbench." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root);
        m_Previous = std::filesystem::current_path();
        mgBenchCopyShaders(m_Previous, m_Root);
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"ggFarActorBench");
    }
    ~FarBenchEngine()
    {
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    std::filesystem::path m_Root, m_Previous;
    mgEngineDx* m_pEngine = nullptr;
};

// The pedestrians' one level: a box of the engine's shape effect.
mshMeshPtr FarBenchWalkerMesh()
{
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    ShaderDx11::ShapeGeometry::MakeBox(*context.m_pTriMesh, 0.6f, 0.6f, 1.8f);
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_ShaderName = oxFixedString("Shape3D");
    context.m_vMaterials.push_back(material);
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = (u32)context.m_pTriMesh->m_vIndices.size();
    context.m_vIndexRanges.push_back(range);
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    return mesh->InitFromLoadContext(oxString("c_bench_L1"), context) ? mesh : mshMeshPtr();
}

struct FarCity
{
    FarCity() : m_Boxes("VehiclesBoxes")
    {
        m_pGraph = sgGraphEnginePtr(OX_NEW(0) sgGraphEngine());
        m_Icons.SetChunkCapacity(100);
        m_pWalkerMesh = FarBenchWalkerMesh();
        std::mt19937 random(2025);
        std::uniform_real_distribution<f32> place(-kHalfMap, kHalfMap), turn(0.f, 6.2831853f), size(2.f, 12.f);
        for (u32 i = 0; i < kVehicles; ++i)
        {
            ggVehiclePtr car(OX_NEW(0) ggVehicle());
            const f32 length = size(random);
            car->SetBoundingBox(mmAABB(P3f(-length * 0.5f, -1.f, 0.f), P3f(length * 0.5f, 1.f, 1.6f)));
            car->SetVehicleColour(mgColor((u8)(i * 7), (u8)(i * 13), (u8)(i * 29), 255));
            mmMatrix44 at(true);
            at.SetRotation(turn(random));
            at.SetTranslation(P3f(place(random), place(random), 0.f));
            car->SetLocalMatrix(at);
            car->UpdateWorldMatrix();
            m_List.AddFarVehicle(sgNodePtr(car.Get()));
            m_vVehicles.push_back(car);
        }
        for (u32 i = 0; i < kCharacters; ++i)
        {
            ggCharacterPtr walker(OX_NEW(0) ggCharacter());
            sgNodePtr root = sgNode::s_Create();
            root->SetName("c_bench");
            sgNodePtr feet = sgNode::s_Create();
            feet->SetName(ggCharacter::k_FootstepsName);
            root->AddChild(feet);
            sgMeshPtr level = sgMesh::s_Create();
            level->SetName(oxString("c_bench_L1"));
            level->SetMesh(oxString("c_bench_L1"), m_pWalkerMesh);
            root->AddChild(sgNodePtr(level));
            walker->Load(root, *m_pGraph, false);
            walker->SetBoundingBox(mmAABB(P3f(-0.3f, -0.3f, 0.f), P3f(0.3f, 0.3f, 1.5f + 0.5f * (f32)(i % 5) / 4.f)));
            walker->SetQuadColor(mgColor((u8)(i * 3), (u8)(i * 5), (u8)(i * 11), 255));
            mmMatrix44 at(true);
            at.SetTranslation(P3f(place(random), place(random), 0.f));
            walker->SetLocalMatrix(at);
            walker->UpdateWorldMatrix();
            m_List.AddFarCharacter(sgNodePtr(walker.Get()));
            m_vCharacters.push_back(walker);
        }
        // What the plain loop reads: the same inputs, gathered into arrays once.
        for (const ggVehiclePtr& car : m_vVehicles)
        {
            const mmAABB& box = car->GetBoundingBox();
            m_vMatrices.push_back(car->GetWorldMatrix());
            m_vSizes.push_back(
                P3f(0.9f * (box.p1.x - box.p0.x), 0.9f * (box.p1.y - box.p0.y), 1.5f * (box.p1.z - box.p0.z)));
            m_vColours.push_back(car->GetGroundShadowColour());
        }
        for (const ggCharacterPtr& walker : m_vCharacters)
        {
            const mmAABB& box = walker->GetBoundingBox();
            const f32 h = box.p1.z - box.p0.z;
            P3f p = walker->GetFootstepsBone()->GetWorldPosition();
            p.z += 0.5f * h;
            m_vFeet.push_back(p);
            m_vHeights.push_back(h);
            m_vQuadColours.push_back(walker->GetQuadColor());
        }
        m_vPlainBoxes.resize(kVehicles);
        m_vPlainQuads.resize(kCharacters);
    }
    ~FarCity()
    {
        m_List.Clear();
        m_Icons.Reset();
        m_Boxes.Flush();
    }

    void Fill()
    {
        m_Boxes.Flush();
        m_List.FillFarVehicleBoxes(m_Boxes);
        m_Icons.Reset();
        m_List.FillFarCharacterIcons(m_Icons);
    }
    void PlainFill()
    {
        for (u32 i = 0; i < kVehicles; ++i)
            m_vPlainBoxes[i].WriteBox(m_vMatrices[i], m_vSizes[i], m_vColours[i]);
        const dgTexRect rect{0.f, 0.f, 1.f, 1.f};
        for (u32 i = 0; i < kCharacters; ++i)
        {
            const P2f half(m_vHeights[i] * 0.5f, m_vHeights[i] * 0.5f);
            mgColor colour = m_vQuadColours[i];
            colour.a = 255;
            for (s32 v = 0; v < 6; ++v)
            {
                dgBillboardXYVertex& vertex = m_vPlainQuads[i].m_aVertices[v];
                vertex.m_Position = m_vFeet[i];
                vertex.m_Color = colour;
                vertex.m_HalfExtents = half;
                vertex.m_TexCoord = dgGetRectCorner(rect, dgBillboardXYQuad::GetCornerOfVertex(v));
            }
        }
    }
    // What the fill cannot avoid: the walk over the same scattered nodes in list order, reading
    // each vehicle's box, world matrix and colour and each pedestrian's box, scale, colour and
    // footsteps bone, with no record written. The sum keeps the reads.
    f32 WalkNodes()
    {
        f32 sum = 0.f;
        for (const ggVehiclePtr& car : m_vVehicles)
        {
            const mmAABB& box = car->GetBoundingBox();
            const mmMatrix44& at = car->GetWorldMatrix();
            sum += box.p1.x - box.p0.y + at.m[12] + at.m[1] + (f32)car->GetGroundShadowColour().r;
        }
        for (const ggCharacterPtr& walker : m_vCharacters)
        {
            const mmAABB& box = walker->GetBoundingBox();
            const P3f p = walker->GetFootstepsBone()->GetWorldPosition();
            sum += (box.p1.z - box.p0.z) * walker->GetLocalTransform().m_Scale.z + p.x + p.z +
                   (f32)walker->GetQuadColor().g;
        }
        return sum;
    }
    // The floor of the fill: the same walk over the scattered nodes in list order, each record
    // written into the plain arrays from what was just read from its node (the vehicle's box,
    // world matrix and colour; the pedestrian's box, scale, colour and footsteps bone), without
    // the renderers' batches, the class checks or the fade.
    void WalkAndWriteNodes()
    {
        for (u32 i = 0; i < kVehicles; ++i)
        {
            ggVehicle& car = *m_vVehicles[i];
            const mmAABB& box = car.GetBoundingBox();
            const P3f size(0.9f * (box.p1.x - box.p0.x), 0.9f * (box.p1.y - box.p0.y), 1.5f * (box.p1.z - box.p0.z));
            m_vPlainBoxes[i].WriteBox(car.GetWorldMatrix(), size, car.GetGroundShadowColour());
        }
        const dgTexRect rect{0.f, 0.f, 1.f, 1.f};
        for (u32 i = 0; i < kCharacters; ++i)
        {
            ggCharacter& walker = *m_vCharacters[i];
            const mmAABB& box = walker.GetBoundingBox();
            const f32 h = (box.p1.z - box.p0.z) * walker.GetLocalTransform().m_Scale.z;
            P3f p = walker.GetFootstepsBone()->GetWorldPosition();
            p.z += 0.5f * h;
            const P2f half(h * 0.5f, h * 0.5f);
            mgColor colour = walker.GetQuadColor();
            colour.a = 255;
            for (s32 v = 0; v < 6; ++v)
            {
                dgBillboardXYVertex& vertex = m_vPlainQuads[i].m_aVertices[v];
                vertex.m_Position = p;
                vertex.m_Color = colour;
                vertex.m_HalfExtents = half;
                vertex.m_TexCoord = dgGetRectCorner(rect, dgBillboardXYQuad::GetCornerOfVertex(v));
            }
        }
    }
    // The fill once against the plain loop and against the floor's walk: the same records in the
    // same order from each.
    bool Agree()
    {
        Fill();
        PlainFill();
        if (!SameRecords())
            return false;
        m_vPlainBoxes.assign(kVehicles, dgCubeGeometry());
        m_vPlainQuads.assign(kCharacters, dgBillboardXYQuad());
        WalkAndWriteNodes();
        return SameRecords();
    }
    bool SameRecords() const
    {
        if (m_Boxes.GetBoxCount() != kVehicles ||
            std::memcmp(m_Boxes.GetBoxes().data(), m_vPlainBoxes.data(), sizeof(dgCubeGeometry) * kVehicles) != 0)
            return false;
        u32 quad = 0;
        for (s32 c = 0; c < m_Icons.GetChunkCount(); ++c)
            for (const dgBillboardXYQuad& record : m_Icons.GetChunk(c)->GetBatch()->GetRecords())
            {
                if (quad >= kCharacters || std::memcmp(&record, &m_vPlainQuads[quad], sizeof(record)) != 0)
                    return false;
                ++quad;
            }
        return quad == kCharacters;
    }

    FarBenchEngine m_Engine;
    mshMeshPtr m_pWalkerMesh;
    sgGraphEnginePtr m_pGraph;
    ggTraversalPriorityDepthFirst m_List;
    dgBoxRenderer m_Boxes;
    dgBillboardXYRenderer m_Icons;
    std::vector<ggVehiclePtr> m_vVehicles;
    std::vector<ggCharacterPtr> m_vCharacters;
    std::vector<mmMatrix44> m_vMatrices;
    std::vector<P3f> m_vSizes;
    std::vector<mgColor> m_vColours;
    std::vector<P3f> m_vFeet;
    std::vector<f32> m_vHeights;
    std::vector<mgColor> m_vQuadColours;
    std::vector<dgCubeGeometry> m_vPlainBoxes;
    std::vector<dgBillboardXYQuad> m_vPlainQuads;
};

FarCity& TheFarCity()
{
    static FarCity s_City;
    return s_City;
}

void FarActorFill(benchmark::State& state)
{
    FarCity& city = TheFarCity();
    for (auto _ : state)
    {
        city.Fill();
        benchmark::DoNotOptimize(city.m_Boxes.GetBoxes().data());
    }
}

void PlainBoxAndQuadLoop(benchmark::State& state)
{
    FarCity& city = TheFarCity();
    for (auto _ : state)
    {
        city.PlainFill();
        benchmark::DoNotOptimize(city.m_vPlainBoxes.data());
        benchmark::DoNotOptimize(city.m_vPlainQuads.data());
    }
}
void ScatteredNodeWalk(benchmark::State& state)
{
    FarCity& city = TheFarCity();
    for (auto _ : state)
    {
        f32 sum = city.WalkNodes();
        benchmark::DoNotOptimize(sum);
    }
}
void ScatteredNodeWalkAndWrite(benchmark::State& state)
{
    FarCity& city = TheFarCity();
    for (auto _ : state)
    {
        city.WalkAndWriteNodes();
        benchmark::DoNotOptimize(city.m_vPlainBoxes.data());
        benchmark::DoNotOptimize(city.m_vPlainQuads.data());
    }
}
} // namespace

BENCHMARK(FarActorFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainBoxAndQuadLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScatteredNodeWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScatteredNodeWalkAndWrite)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!TheFarCity().Agree())
    {
        std::fprintf(stderr, "the far-actor fill and the plain loop wrote different records\n");
        return 1;
    }
    return tfRunBenchmarksWithRatio(argc, argv, "FarActorFill", "PlainBoxAndQuadLoop",
                                    "far-actor fill of 15,000 actors over a plain box and quad loop (at most 1.5)");
}
