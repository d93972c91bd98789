// The particle render manager and its sort job: pass kinds, the draw list with and without the
// per-instance sort, cut ranges and back-to-front order, the parameters written, multi-pass
// techniques, the material dump and the worker thread.
#include <chrono>
#include <thread>

#include "Effect.h"
#include "Shader.h"
#include "psInstanceFixture.h"

namespace
{
// Draws small particle systems through the render manager and counts the recorded D3D11 calls, and
// runs the sort job by itself on hand-made snapshots. In the first fixture an instance is
// registered with the manager, and a main pass sorts it through the job and draws the resulting
// list. In the second, a snapshot of materials and camera goes in, the job is processed on the
// calling thread and the list of render items comes out. One test joins both ways by comparing the
// list of the worker thread with that of the inline pass.
class ParticleRender : public psInstanceTest
{
protected:
    psRenderManager& Renderer() { return *Manager().GetRenderManager(); }
    WrapperDx11::Effect& Fx() { return *Renderer().GetShader()->GetEffect(); }
    // The count runs from the last clearing of the call log, so it grows over several renders
    // within a test.
    u32 Draws() { return (u32)tfD3D11CountCalls("DrawIndexedInstanced"); }

    // A registered plain instance of a new system of one emitter of count particles.
    psSystemInstancePtr Place(u32 count, f32 blending, const P3f& at)
    {
        // The emitter made next goes into this member system, so it has to be replaced first;
        // otherwise two placed instances would share one system.
        m_pSystem = psSystemPtr(OX_NEW(0) psSystem());
        const psEmitterPtr emitter = MakeEmitter(count, 1.f);
        emitter->SetBlendingRatio(blending);
        psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(m_pSystem, false));
        mmTransform transform;
        transform.SetIdentity();
        transform.m_Position = at;
        instance->SetTransform(transform);
        // The manager gets the bare pointer, and the tests hold the returned one for as long as
        // they draw.
        Manager().RegisterSystemInstance(instance.Get());
        // Drops the fixture's reference only; the instance was built with the system and goes on
        // using it.
        m_pSystem.Reset();
        return instance;
    }
};

// The job alone on hand-made snapshots, seen by an orthographic camera at z = -10: world x and
// y in [-1, 1] fill a 100 x 100 viewport and z is the depth.
class ParticleSortJob : public psInstanceTest
{
protected:
    void SetUp() override
    {
        psInstanceTest::SetUp();
        // A new job for each test keeps a switch such as the skipped sort from reaching the next
        // one.
        m_pJob = psJobSortEmitters::s_Create();
        m_Camera.m_ViewProj.SetIdentity();
        m_Camera.m_View.SetIdentity();
        m_Camera.m_vPosition = P3f(0.f, 0.f, -10.f);
        // Entries 2 and 3 are the width and height. World x from -1 to 1 covers 100 pixels, so one
        // unit is 50 pixels and x = 0 lies at pixel 50.
        m_Camera.m_afViewport[2] = 100.f;
        m_Camera.m_afViewport[3] = 100.f;
        for (psSystemInstancePtr& owner : m_apOwners)
            owner = psSystemInstancePtr(OX_NEW(0) psSystemInstance(psSystemPtr(), false));
    }
    // A blending ratio of 1 makes the material opaque, which keeps it out of the sort by instance.
    // The buffer matters too, since a material without one gives no item.
    psSortMaterial Material(u32 id, f32 blending)
    {
        psSortMaterial material;
        material.m_oDesc.m_uId = id;
        material.m_oDesc.m_fBlendingRatio = blending;
        material.m_pBuffer = WrapperDx11::VertexBuffer::s_Create();
        return material;
    }
    // The radius of 0.1 is 5 pixels on the screen. Whether two instances overlap is thus set by x
    // alone: less than 0.2 apart they do.
    psSortInstance Instance(u32 owner, u32 start, u32 count, f32 x, f32 depth)
    {
        psSortInstance instance;
        instance.m_pSystemInstance = m_apOwners[owner].Get();
        instance.m_Range = psRenderItem::Range(start, count);
        instance.m_oSphere = mmSphere(P3f(x, 0.f, depth), 0.1f);
        instance.m_vPosition = P3f(x, 0.f, depth);
        return instance;
    }
    // The snapshot must be set before processing, and the result is returned as a copy that a
    // later run doesn't change.
    oxVector<psRenderItem> Run(const oxVector<psSortMaterial>& materials)
    {
        m_pJob->SetInputSnapshot(materials, m_Camera);
        m_pJob->Process();
        return m_pJob->GetResult();
    }

    psJobSortEmittersPtr m_pJob;
    psSortCamera m_Camera;
    psSystemInstancePtr m_apOwners[3];
};

typedef std::vector<psRenderItem::Range> Ranges;
// Copies the ranges into a standard vector so that they compare directly with the rows of the
// expected table.
Ranges RangesOf(const psRenderItem& item) { return Ranges(item.m_vRanges.begin(), item.m_vRanges.end()); }
} // namespace

TEST_F(ParticleSortJob, ApartInstancesStayInTheirMaterialItems_OverlappingOnesAreCutOutFarFirst)
{
    // At x of -0.05 and 0.05 the centres are at pixels 47.5 and 52.5 with 5 pixels to each side,
    // so A and B overlap; at -0.5 and 0.5 they are at 25 and 75. An empty range list stands for an
    // item that wasn't cut. With B farther, B must be drawn before A, so A can't join the first
    // item of its material and a third item follows.
    const struct
    {
        const char* m_sCase;
        f32 m_fXA, m_fDepthA, m_fXB, m_fDepthB;
        std::vector<u32> m_vMaterials;
        std::vector<Ranges> m_vRanges;
    } rows[] = {
        {"apart", -0.5f, 0.6f, 0.5f, 0.4f, {1, 2}, {{}, {}}},
        // A (material 1, farther) merges into its material's item after C's range; B follows.
        {"overlap, A far", -0.05f, 0.6f, 0.05f, 0.4f, {1, 2}, {{{10, 5}, {0, 10}}, {{0, 10}}}},
        {"overlap, B far", -0.05f, 0.4f, 0.05f, 0.6f, {1, 2, 1}, {{{10, 5}}, {{0, 10}}, {{0, 10}}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_sCase);
        oxVector<psSortMaterial> materials;
        materials.push_back(Material(1, 0.5f));
        materials.back().m_vInstances.push_back(Instance(0, 0, 10, row.m_fXA, row.m_fDepthA));
        // This is C, whose 5 particles come right after the 10 of A in the same material. At x =
        // 0.9 it overlaps neither A nor B, so it stays in the item of its material.
        materials.back().m_vInstances.push_back(Instance(2, 10, 5, 0.9f, 0.5f));
        materials.push_back(Material(2, 0.5f));
        materials.back().m_vInstances.push_back(Instance(1, 0, 10, row.m_fXB, row.m_fDepthB));
        const oxVector<psRenderItem> items = Run(materials);
        ASSERT_EQ(items.size(), row.m_vMaterials.size());
        for (u32 i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(items[i].m_oMaterial.m_uId, row.m_vMaterials[i]) << i;
            EXPECT_EQ(RangesOf(items[i]), row.m_vRanges[i]) << i;
            EXPECT_EQ(items[i].m_pSystemInstance, nullptr);
        }
    }
}

// The two instances lie half a pixel apart and would be cut if both were sorted. First the opaque
// material prevents that, then the skip switch.
TEST_F(ParticleSortJob, OpaqueMaterialsAndSkippedSortsGiveOneItemPerMaterial)
{
    oxVector<psSortMaterial> materials;
    materials.push_back(Material(1, 1.f));
    materials.back().m_vInstances.push_back(Instance(0, 0, 10, 0.f, 0.6f));
    materials.push_back(Material(2, 0.5f));
    materials.back().m_vInstances.push_back(Instance(1, 0, 10, 0.01f, 0.4f));
    materials.push_back(Material(3, 0.5f));
    materials.back().m_pBuffer.reset(); // no particles: no item
    EXPECT_EQ(Run(materials).size(), 2u);
    m_pJob->SetSkipInstanceSort(true);
    // Both materials are translucent from here on, so only the skip switch still keeps the items
    // whole.
    materials[0].m_oDesc.m_fBlendingRatio = 0.5f;
    const oxVector<psRenderItem> items = Run(materials);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].m_vRanges.empty());
    EXPECT_TRUE(items[1].m_vRanges.empty());
}

// For x = 0.5 the screen position is 50 + 0.5 * 50 = 75, and the radius gives a half width of
// about 5. Its sign is left open by taking the absolute value.
TEST_F(ParticleSortJob, ProjectionOfInstances)
{
    psRenderItem item;
    EXPECT_TRUE(psJobSortEmitters::Project(Instance(0, 0, 1, 0.5f, 0.5f), m_Camera, item));
    EXPECT_FLOAT_EQ(item.m_fScreenX, 75.f);
    EXPECT_FLOAT_EQ(item.m_fScreenY, 50.f);
    EXPECT_NEAR(std::fabs(item.m_fHalfWidth), 5.f, 0.1f);
    EXPECT_FLOAT_EQ(item.m_fDepth, 0.5f);
    // At x = 3 the centre lands at pixel 200, far outside the 100 of the viewport; the next call
    // fails by its depth of 1.5 beyond the far end at 1.
    EXPECT_FALSE(psJobSortEmitters::Project(Instance(0, 0, 1, 3.f, 0.5f), m_Camera, item));
    EXPECT_FALSE(psJobSortEmitters::Project(Instance(0, 0, 1, 0.f, 1.5f), m_Camera, item));
    // A sphere holding the camera is visible with no screen extent.
    psSortInstance around = Instance(0, 0, 1, 0.f, 0.f);
    // The camera is 10 units from the centre, so a radius of 20 encloses it.
    around.m_oSphere.radius = 20.f;
    // A new item is used because the one above has been through other projections and could hold
    // their values.
    psRenderItem inside;
    EXPECT_TRUE(psJobSortEmitters::Project(around, m_Camera, inside));
    EXPECT_EQ(inside.m_fHalfWidth, 0.f);
    EXPECT_EQ(inside.m_fScreenX, 0.f);
}

TEST_F(ParticleRender, TheEffectHasItsThreeTechniques)
{
    ASSERT_TRUE(Renderer().GetShader());
    ASSERT_TRUE(Renderer().GetShader()->GetEffect());
    for (const char* name : {"CPUParticles", "GPUParticles", "GPUParticlesOnBlack"})
        EXPECT_TRUE(Fx().ValidateTechnique(name)) << name;
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u);
}

// Kind 4 stands for a pass that particles take no part in: it must neither draw nor run the sort,
// as the pass count of the job shows.
TEST_F(ParticleRender, OtherPassKindsDrawNothingAndLeaveTheJobAlone)
{
    psSystemInstancePtr instance = Place(5, 1.f, P3f(0.f, 0.f, 0.f));
    tfD3D11ClearCallLog();
    const u32 passes = Renderer().GetJob()->GetPassCount();
    Renderer().Render(4, nullptr);
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(Renderer().GetJob()->GetPassCount(), passes);
    Renderer().Render(psRenderManager::k_PassKindMain, nullptr);
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(Renderer().GetJob()->GetPassCount(), passes + 1);
    // The extra pass draws only materials that ask for it.
    Renderer().Render(psRenderManager::k_PassKindExtra, nullptr);
    // Still 1 in total, so the extra pass added no draw for this material.
    EXPECT_EQ(Draws(), 1u);
}

// With a single tile the atlas coordinates aren't needed. Values that the renderer wouldn't write
// are put in beforehand, so that a write or its absence can be seen.
TEST_F(ParticleRender, OneTileSetsNbTilesOnly_OnBlackDrawsTwoPasses)
{
    psSystemInstancePtr instance = Place(5, 1.f, P3f(0.f, 0.f, 0.f));
    const psEmitterPtr emitter = instance->GetEmitterInstances()[0]->GetEmitter();
    emitter->SetOnBlack(true);
    Manager().Update(0.f);
    ASSERT_TRUE(Fx().GetScalarVariable("NbTiles"));
    Fx().GetScalarVariable("NbTiles")->SetFloat(7.f);
    const f32 sentinel[4] = {9.f, 9.f, 9.f, 9.f};
    Fx().SetVectorArray("AtlasTexCoords", sentinel, 1);
    tfD3D11ClearCallLog();
    // Both counts are read after the values above were set, so those writes don't enter the
    // differences checked below.
    const UINT tileWrites = TFEffectVariableWriteCount(Fx().GetFX(), "NbTiles");
    const UINT atlasWrites = TFEffectVariableWriteCount(Fx().GetFX(), "AtlasTexCoords");
    Renderer().Render(psRenderManager::k_PassKindMain, nullptr);
    f32 tiles = 0.f;
    Fx().GetScalarVariable("NbTiles")->GetFloat(&tiles);
    EXPECT_EQ(tiles, 1.f);
    // Written once for the material, not once per pass; the atlas is left alone.
    EXPECT_EQ(TFEffectVariableWriteCount(Fx().GetFX(), "NbTiles") - tileWrites, 1u);
    EXPECT_EQ(TFEffectVariableWriteCount(Fx().GetFX(), "AtlasTexCoords"), atlasWrites);
    f32 atlas[4] = {};
    Fx().GetVectorVariable("AtlasTexCoords")->GetFloatVector(atlas);
    EXPECT_EQ(atlas[0], 9.f);
    // One emitter gives two draws here, one for each pass of the technique for black backgrounds.
    EXPECT_EQ(Draws(), 2u);
    // The std::string makes this a comparison of text and not of addresses.
    EXPECT_EQ(psRenderManager::GetTechniqueName(emitter->GetMaterialDesc()), std::string("GPUParticlesOnBlack"));
}

// The switch is set once and two frames are drawn; one heading in the log shows that the second
// frame no longer dumps.
TEST_F(ParticleRender, TheDumpLogsOneFrame)
{
    psSystemInstancePtr a = Place(5, 1.f, P3f(0.f, 0.f, 0.f)), b = Place(3, 1.f, P3f(1.f, 0.f, 0.f));
    m_Log.Clear();
    Renderer().SetDumpMaterials(true);
    Renderer().Render(psRenderManager::k_PassKindMain, nullptr);
    Renderer().Render(psRenderManager::k_PassKindMain, nullptr);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "#################### Dumping materials ##################"), 1u);
    // The search from position 0 accepts only lines that begin with this text, one for each of the
    // two placed systems.
    EXPECT_EQ(m_Log.CountIf([](const tfRecordingLog::Record& r) { return r.m_sText.rfind("MaterialId ", 0) == 0; }),
              2u);
}

TEST_F(ParticleRender, TheWorkerDrawsTheSameListAsTheInlinePass)
{
    // Both instances are translucent and almost at the same place, so the sort by instance has an
    // order to decide and not just materials to list.
    psSystemInstancePtr a = Place(5, 0.5f, P3f(0.f, 0.f, 0.f)), b = Place(3, 0.5f, P3f(0.f, 0.f, 0.1f));
    char name[64] = {};
    Renderer().GetPool()->GetWorkerThreadName(0, name, sizeof(name));
    // "ParticlesPool_worker0" as the system keeps it: 15 characters.
    EXPECT_STREQ(name, "ParticlesPool_w");
    EXPECT_STREQ(Renderer().GetPool()->GetName(), "ParticlesPool");

    Renderer().SetThreadedSort(false);
    Renderer().Render(psRenderManager::k_PassKindMain, nullptr);
    // The list is copied, because the threaded render below may replace the one held by the
    // renderer.
    const oxVector<psRenderItem> inline_ = Renderer().GetLastDrawList();
    ASSERT_FALSE(inline_.empty());

    Renderer().SetThreadedSort(true);
    // The count is read before the render; read afterwards, it could already include the worker's
    // pass and the wait would run out.
    const u32 before = Renderer().GetJob()->GetPassCount();
    Renderer().Render(psRenderManager::k_PassKindMain, nullptr);
    // Waits at most 400 times 5 ms, about 2 seconds, and ends as soon as the worker has finished a
    // pass. The assertion after it stops the test on a timeout, before any result is read.
    for (int i = 0; i < 400 && Renderer().GetJob()->GetPassCount() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(Renderer().GetJob()->GetPassCount(), before);
    // Taken from the job and not from the renderer's last draw list, since the wait above is for
    // the job.
    const oxVector<psRenderItem> threaded = Renderer().GetJob()->GetResult();
    ASSERT_EQ(threaded.size(), inline_.size());
    for (u32 i = 0; i < threaded.size(); ++i)
        EXPECT_TRUE(threaded[i] == inline_[i]) << i;
    Renderer().SetThreadedSort(false);
}

TEST_F(ParticleRender, DebugDrawingShowsInstanceSpheresOnlyWhenAsked)
{
    psSystemInstancePtr instance = Place(5, 1.f, P3f(0.f, 0.f, 0.f));
    Manager().Update(0.f);
    tfD3D11ClearCallLog();
    Renderer().Render(psRenderManager::k_PassKindMain, nullptr);
    // Particles are drawn with DrawIndexedInstanced, so plain DrawIndexed calls come from the
    // debug spheres alone and must be absent until they are switched on.
    EXPECT_EQ(tfD3D11CountCalls("DrawIndexed"), 0u);
    Renderer().SetDrawInstanceBounds(true);
    Renderer().Render(psRenderManager::k_PassKindMain, nullptr);
    EXPECT_GE(tfD3D11CountCalls("DrawIndexed"), 1u);
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}
