// The instancing controller, its handles and the hardware renderers on the headless stand-in:
// the policy from the settings file, the passes that render, batches made and destroyed with
// their instances, handles that outlive the controller, and the instanced draws read from the
// call log and the engine statistics.
#include <atomic>
#include <cstring>
#include <iterator>
#include <thread>

#include "Effect.h"
#include "EffectFactory.h"
#include "Param.h"
#include "Shader.h"
#include "dgInstancingTestSupport.h"
#include "mgStats.h"
#include "oxEnumText.h"

namespace
{
// The alias after this class names the same fixture type a second time, so the tests under
// DynHWInstancingTest form a suite of their own in the report while sharing every helper, the
// set-up and the tear-down with the first suite.
class DynInstancingTest : public dgTInstancingTestOn<mgMeshTest>
{
protected:
    DynInstancingTest() : dgTInstancingTestOn<mgMeshTest>(u"DynInstancingTest") {}
};
using DynHWInstancingTest = DynInstancingTest;
} // namespace

// The enumerators carry the prefix dgEInstancingPolicy_, whereas a settings file writes the bare
// word in its Mode element. The enum's text table has to accept the bare word for each of the four
// policies.
TEST_F(DynInstancingTest, ThePolicyNamesReadWithoutTheirPrefix)
{
    const std::pair<const char*, dgEInstancingPolicy> names[] = {{"NONE", dgEInstancingPolicy_NONE},
                                                                 {"HARDWARE", dgEInstancingPolicy_HARDWARE},
                                                                 {"SHADER", dgEInstancingPolicy_SHADER},
                                                                 {"AUTO", dgEInstancingPolicy_AUTO}};
    for (const auto& [name, value] : names)
    {
        // NONE is also the expected value of the first row, so there the returned true is what
        // shows that the text was recognised; in the other three rows the value has to change as
        // well.
        dgEInstancingPolicy read = dgEInstancingPolicy_NONE;
        u32 pos = 0;
        EXPECT_TRUE(oxEnumText<dgEInstancingPolicy>::s_GetInstance()->FromText(oxString(name), read, pos)) << name;
        EXPECT_EQ(value, read) << name;
    }
}

// Runs the whole path from settings text to controller state once per row: write the file,
// initialise, then look at the policy, the two collections, the settings, the log and a handle's
// connect.
TEST_F(DynInstancingTest, TheSettingsFileChoosesThePolicyAndTheCollections)
{
    // One case: what the file holds and whether Init is told to skip, then the policy, load error
    // and instance limit that must come out.
    struct Row
    {
        const char* m_szCase;
        bool m_bFile;
        const char* m_szMode;
        bool m_bSkip;
        dgEInstancingPolicy m_ePolicy;
        bool m_bLoadError;
        // Tells a loaded file from the defaults: the XML helper writes 24, while settings that
        // could not be loaded keep 16.
        u32 m_uMaxInstances;
    };
    // GetPolicy gives the policy in force, not the mode as written: AUTO comes out as HARDWARE,
    // and with skip the same AUTO comes out as NONE although the file was read, as its limit of 24
    // shows.
    const Row rows[] = {
        {"AUTO on the Direct3D 11 engine", true, "AUTO", false, dgEInstancingPolicy_HARDWARE, false, 24},
        {"HARDWARE as it is", true, "HARDWARE", false, dgEInstancingPolicy_HARDWARE, false, 24},
        {"no mode: NONE", true, nullptr, false, dgEInstancingPolicy_NONE, false, 24},
        {"an unknown mode: NONE", true, "FAST", false, dgEInstancingPolicy_NONE, false, 24},
        {"skip: loaded, policy NONE", true, "AUTO", true, dgEInstancingPolicy_NONE, false, 24},
        {"no file: the Error, NONE, defaults", false, "AUTO", false, dgEInstancingPolicy_NONE, true, 16},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Log.Clear();
        // Each row uses the same path, so a file left by the row before would be loaded by the
        // last row, which needs it to be absent.
        std::filesystem::remove(m_Dir / "InstancingSettings.xml");
        const std::string xml = dgInstancingSettingsXml(row.m_szMode);
        // Null text makes MakeController write nothing but still hand the path to Init, which is
        // how the load failure is provoked.
        MakeController(row.m_bFile ? xml.c_str() : nullptr, row.m_bSkip);
        EXPECT_EQ(row.m_ePolicy, Ctrl().GetPolicy());
        // Main and shadow collections exist together or not at all; the policy alone decides, so
        // one flag serves both checks and the connect further down.
        const bool collections = row.m_ePolicy != dgEInstancingPolicy_NONE;
        EXPECT_EQ(collections, Ctrl().GetCollection(false) != nullptr);
        EXPECT_EQ(collections, Ctrl().GetCollection(true) != nullptr);
        ASSERT_NE(nullptr, Ctrl().GetSettings());
        EXPECT_EQ(row.m_uMaxInstances, Ctrl().GetSettings()->GetMaxInstanceCount());
        const std::string error = "file <" + (m_Dir / "InstancingSettings.xml").string() + "> couldn't be loaded.";
        EXPECT_EQ(row.m_bLoadError, m_Log.Has(oxLogType_ERROR, error.c_str()));
        dgInstancing handle;
        // A handle can join a batch only where a collection exists, so Connect has to return the
        // same flag as the two collection checks.
        EXPECT_EQ(collections, handle.Connect(oxString("quad"), Quad("Data/quad.msh"), false));
        // Disconnecting a handle that holds nothing logs an assert, and the test ends by demanding
        // none, so rows whose connect was refused must skip the call.
        if (handle.IsBatchable())
            handle.Disconnect();
        // MakeController creates a controller for each row, so the current one has to go before
        // the next row starts.
        dgInstancingCtrl::s_Destroy();
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Reads the settings file at the default path instead of one written by the test, so a change to
// that file's mode or limits has to be matched here.
TEST_F(DynInstancingTest, TheRepositorySettingsAskForTheBestInstancing)
{
    dgInstancingSettings settings;
    // Stops the test if the file cannot be read. The limit of 16 below is also what unloaded
    // settings report, so that check means something only after a successful load.
    ASSERT_TRUE(settings.Load(dgInstancingSettings::s_DefaultPath));
    EXPECT_EQ(dgEInstancingPolicy_AUTO, settings.GetMode());
    EXPECT_EQ(16u, settings.GetMaxInstanceCount());
    EXPECT_EQ(1500u, settings.GetMaxVertexCount());
}

TEST_F(DynInstancingTest, MacrosAndTechniquesFollowThePolicy)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    ShaderDx11::shdFXMacroPtr macros = Ctrl().GetInstancingMacros();
    EXPECT_STREQ("true", macros->Get("_INSTANCING"));
    EXPECT_STREQ("true", macros->Get("_INSTANCING_HW"));
    // Only the macro of the chosen kind is defined next to the general one; looking up an
    // undefined macro gives null.
    EXPECT_EQ(nullptr, macros->Get("_INSTANCING_SHADER"));
    // The shadow collection names a technique for its renderers, while the main one gives null and
    // so imposes none.
    EXPECT_STREQ("tShadowMap", Ctrl().GetCollection(true)->GetTechniqueName());
    EXPECT_EQ(nullptr, Ctrl().GetCollection(false)->GetTechniqueName());
    // Changing the policy again to the same one keeps the collections.
    dgInstancingRendererCollection* main = Ctrl().GetCollection(false);
    Ctrl().SetPolicy(dgEInstancingPolicy_HARDWARE);
    EXPECT_EQ(main, Ctrl().GetCollection(false));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// With SHADER chosen and no maker installed, the policy and its macros still stand, but both
// collections stay null and connecting is refused.
TEST_F(DynInstancingTest, ShaderInstancingWithoutItsMakerIsAnErrorAndNoCollection)
{
    // The maker is static state shared by all tests, so it is kept here and put back as soon as
    // the controller has been initialised, before any check can end the test.
    const dgShaderInstancingCollectionMaker installed = dgInstancingCtrl::s_GetShaderCollectionMaker();
    dgInstancingCtrl::s_SetShaderCollectionMaker(nullptr);
    MakeController(dgInstancingSettingsXml("SHADER").c_str());
    dgInstancingCtrl::s_SetShaderCollectionMaker(installed);
    EXPECT_EQ(dgEInstancingPolicy_SHADER, Ctrl().GetPolicy());
    EXPECT_EQ(nullptr, Ctrl().GetCollection(false));
    EXPECT_EQ(nullptr, Ctrl().GetCollection(true));
    // One error for the main collection and one for the shadow collection.
    EXPECT_EQ(2u, m_Log.CountFrom(oxLogType_ERROR, "GAMEGRAPHICS"));
    dgInstancing handle;
    EXPECT_FALSE(handle.Connect(oxString("quad"), Quad("Data/quad.msh"), false));
    EXPECT_STREQ("true", Ctrl().GetInstancingMacros()->Get("_INSTANCING_SHADER"));
}

TEST_F(DynInstancingTest, ShaderInstancingCollectionsComeFromTheInstalledMaker)
{
    // Being static, the counter can be raised by a lambda that captures nothing.
    static u32 s_uMade = 0;
    // A static keeps its value when the test is repeated in one process, so the count has to start
    // from zero here and not just at the definition.
    s_uMade = 0;
    const dgShaderInstancingCollectionMaker installed = dgInstancingCtrl::s_GetShaderCollectionMaker();
    // Hands out plain hardware collections in place of shader ones. It sets neither bank nor
    // technique, so the checks on those below show that they are given to a collection after the
    // maker has returned it.
    dgInstancingCtrl::s_SetShaderCollectionMaker([](dgInstancingCtrl&) -> dgInstancingRendererCollection* {
        ++s_uMade;
        return OX_NEW(22) dgHWInstancingRendererCollection();
    });
    MakeController(dgInstancingSettingsXml("SHADER").c_str());
    dgInstancingCtrl::s_SetShaderCollectionMaker(installed);
    // Called once for the main collection and once for the shadow collection.
    EXPECT_EQ(2u, s_uMade);
    ASSERT_NE(nullptr, Ctrl().GetCollection(false));
    EXPECT_EQ(&Ctrl().GetBank(true), Ctrl().GetCollection(true)->GetBank());
    EXPECT_STREQ("tShadowMap", Ctrl().GetCollection(true)->GetTechniqueName());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Drives Render with different pass numbers against one main and one shadow instance, switching
// the two render flags from row to row.
TEST_F(DynInstancingTest, EachPassRendersItsCollectionOnlyWhileItsFlagIsSet)
{
    struct Row
    {
        u32 m_uPass;
        bool m_bMain, m_bShadow;
        s64 m_iDraws;
    };
    // Pass 1 draws the main collection and pass 8 the shadow one, each under its own flag. In {1,
    // false, true, 0} the shadow flag is set, but pass 1 looks only at the main flag, so nothing
    // is drawn. Passes 2 and 4096 draw nothing even with both flags set.
    const Row rows[] = {{1, true, true, 1},  {1, false, true, 0}, {8, true, true, 1},
                        {8, true, false, 0}, {2, true, true, 0},  {4096, true, true, 0}};
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    mshMesh* quad = Quad("Data/quad.msh");
    dgInstancing main, shadow;
    ASSERT_TRUE(main.Connect(oxString("quad"), quad, false));
    ASSERT_TRUE(shadow.Connect(oxString("quad"), quad, true));
    EXPECT_TRUE(shadow.IsShadow());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_uPass);
        Ctrl().SetRenderMain(row.m_bMain);
        Ctrl().SetRenderShadow(row.m_bShadow);
        // Both instances are shown and placed again in every row, so a count of zero can come only
        // from the pass number or the flag, not from an empty batch. Showing comes first because
        // setting the matrix of a hidden instance logs an assert.
        main.SetVisible(true);
        shadow.SetVisible(true);
        main.SetWorldMatrix(Placed(0, 0, 1));
        shadow.SetWorldMatrix(Placed(0, 0, 1));
        tfD3D11ClearCallLog();
        RenderPass(row.m_uPass);
        EXPECT_EQ(row.m_iDraws, (s64)Calls("DrawIndexedInstanced").size());
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynInstancingTest, BatchesLiveFromTheFirstConnectToTheLastDisconnect)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    mshMesh* quad = Quad("Data/quad.msh");
    dgInstancingBatchBank& bank = Ctrl().GetBank(false);
    // Held by pointer so that the test can end one handle's life in the middle and look at what
    // its destructor leaves behind.
    auto first = std::make_unique<dgInstancing>();
    auto second = std::make_unique<dgInstancing>();
    ASSERT_TRUE(first->Connect(oxString("quad"), quad, false));
    ASSERT_TRUE(second->Connect(oxString("quad"), quad, false));
    // The same key, mesh and bank lead both handles to one batch, which is why the bank counts one
    // batch and the collection one renderer.
    EXPECT_EQ(first->GetBatch(), second->GetBatch());
    EXPECT_EQ(1u, bank.GetBatchCount(oxString("quad")));
    EXPECT_EQ(1u, (u32)Ctrl().GetCollection(false)->GetRenderers().size());
    EXPECT_EQ(0u, Ctrl().GetBank(true).GetKeyCount());
    // Connecting again leaves the old batch first: still one record for it.
    ASSERT_TRUE(first->Connect(oxString("quad"), quad, false));
    // Two records and not three: one for the second handle and one for the reconnected first,
    // whose earlier record was given up.
    EXPECT_EQ(2u, (u32)first->GetBatch()->GetRecords().size());
    first->Disconnect();
    EXPECT_FALSE(first->IsBatchable());
    // The second handle still holds a record, so the key has to stay although the first handle has
    // left.
    EXPECT_EQ(1u, bank.GetKeyCount());
    // The last one leaving takes batch, renderer and key with it; the destructor disconnects.
    second.reset();
    EXPECT_EQ(0u, bank.GetKeyCount());
    EXPECT_TRUE(Ctrl().GetCollection(false)->GetRenderers().empty());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // Disconnecting a handle that holds nothing is reported.
    first->Disconnect();
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "Disconnecting non batchable instance !", "IsBatchable()"));
}

// Whether instances outlast a frame is a property of the batch, not of the handle, so the two
// handles connect under different keys to get a batch each.
TEST_F(DynInstancingTest, StaticInstancesSurviveTheClearAndDynamicOnesVanish)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    dgInstancing dynamicOne, staticOne;
    ASSERT_TRUE(dynamicOne.Connect(oxString("dynamic"), Quad("Data/a.msh"), false));
    ASSERT_TRUE(staticOne.Connect(oxString("static"), Quad("Data/b.msh"), false));
    EXPECT_TRUE(dynamicOne.GetBatch()->IsClearEachFrame());
    // Batches are cleared each frame unless told otherwise, so only the static one needs a call.
    staticOne.GetBatch()->SetClearEachFrame(false);
    for (dgInstancing* handle : {&dynamicOne, &staticOne})
    {
        handle->SetVisible(true);
        handle->SetWorldMatrix(Placed(1, 2, 3));
    }
    // The first frame draws both batches, 2 calls. ClearBatches then hides the dynamic instance,
    // and since nothing shows it again the second frame draws just the static batch, 1 call.
    for (s32 frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        tfD3D11ClearCallLog();
        RenderPass(1);
        Ctrl().ClearBatches();
        EXPECT_EQ((size_t)(frame == 0 ? 2 : 1), Calls("DrawIndexedInstanced").size());
    }
    EXPECT_FALSE(dynamicOne.IsVisible());
    EXPECT_TRUE(staticOne.IsVisible());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Showing with the matrix in one call leaves every batch as the show and the matrix apart do,
// whether a frame shows its instances in the order of the frame before, in another order, or
// leaves some hidden.
TEST_F(DynInstancingTest, ShowingWithTheMatrixActsAsTheShowAndTheMatrixApart)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    constexpr s32 k_iCount = 6;
    // Two groups of six under separate keys, so that each fills a batch of its own. Both batches
    // go through the same sequence of shows and clears, which makes their records comparable index
    // by index after every frame.
    dgInstancing together[k_iCount], apart[k_iCount];
    for (s32 i = 0; i < k_iCount; ++i)
    {
        ASSERT_TRUE(together[i].Connect(oxString("together"), Quad("Data/t.msh"), false));
        ASSERT_TRUE(apart[i].Connect(oxString("apart"), Quad("Data/p.msh"), false));
    }
    // Each frame's order of shows; -1 ends the frame's list, instances left out stay hidden.
    const s32 frames[][k_iCount + 1] = {
        {0, 1, 2, 3, 4, 5, -1}, {0, 1, 2, 3, 4, 5, -1}, {5, 3, 1, -1}, {4, 0, 2, 5, 1, 3, -1}, {3, 4, -1}};
    for (size_t frame = 0; frame < std::size(frames); ++frame)
    {
        SCOPED_TRACE(frame);
        // Rows are one longer than the instance count to leave room for the closing -1. In a short
        // row such as {3, 4, -1} the rest is filled with zeros, which are not reached because the
        // loop stops at the first negative value.
        for (const s32* shown = frames[frame]; *shown >= 0; ++shown)
        {
            // The matrix differs for each instance and frame, so a record in the wrong slot or
            // left from an earlier frame shows up. Instance 5 in the third frame, index 2, gets
            // position (5, 2) and size 6.
            const mmMatrix44 world = Placed((f32)*shown, (f32)frame, 1.f + (f32)*shown);
            together[*shown].ShowWithWorldMatrix(world);
            apart[*shown].SetVisible(true);
            apart[*shown].SetWorldMatrix(world);
        }
        dgInstancingBatch& a = *together[0].GetBatch();
        dgInstancingBatch& b = *apart[0].GetBatch();
        // Must stop the test on a difference, because the loop over records below uses this one
        // range to index both batches.
        ASSERT_EQ(b.GetVisibleGeometryRange(), a.GetVisibleGeometryRange());
        for (s32 i = 0; i < k_iCount; ++i)
        {
            // Compares the slot each instance ended up in, hidden ones included, so the two ways
            // of showing must also agree on how they reorder records.
            EXPECT_EQ(apart[i].GetHandle().GetGeometryIndex(), together[i].GetHandle().GetGeometryIndex()) << i;
            EXPECT_EQ(apart[i].IsVisible(), together[i].IsVisible()) << i;
        }
        // Only the records within the visible range are compared.
        for (s32 r = 0; r < b.GetVisibleGeometryRange(); ++r)
            EXPECT_EQ(0, std::memcmp(b.GetRecords()[(size_t)r].m_afMatrix, a.GetRecords()[(size_t)r].m_afMatrix,
                                     sizeof(dgInstanceRecord)))
                << r;
        // Hides the instances of both batches, so the next frame's list starts from nothing shown.
        Ctrl().ClearBatches();
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // A handle that holds no record stays hidden and is reported, as SetWorldMatrix reports it.
    dgInstancing unconnected;
    // Comes after the check for zero asserts because this call is meant to log one.
    unconnected.ShowWithWorldMatrix(Placed(1, 1, 1));
    EXPECT_FALSE(unconnected.IsVisible());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "call will fail...", "IsVisible()"));
}

TEST_F(DynInstancingTest, AnInvisibleInstanceIsReportedAndStillGetsItsMatrix)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    // An effect with an engine matrix, so the shader has a parameter bound to the effect.
    const std::string effect = WriteShader(
        "dgReloadedInstancing",
        "float4x4 ViewProj;\n"
        "#ifdef _INSTANCING\n"
        "float4 VS(float3 p : POSITION, float4 r0 : TEXCOORD4, float4 r1 : TEXCOORD5, float4 r2 : TEXCOORD6,\n"
        "          float4 r3 : TEXCOORD7) : SV_Position { return mul(p.x * r0 + p.y * r1 + p.z * r2 + r3, ViewProj); "
        "}\n"
        "#else\n"
        "float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), ViewProj); }\n"
        "#endif\n"
        "float4 PS() : SV_Target { return float4(1, 1, 1, 1); }\n"
        "technique11 tMain { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }\n");
    dgInstancing handle;
    ASSERT_TRUE(handle.Connect(oxString("quad"), Quad("Data/quad.msh", effect), false));
    // The handle is connected but was not shown, which is what triggers the report; the matrix has
    // to reach the record all the same.
    handle.SetWorldMatrix(Placed(5, 6, 7));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "call will fail...", "IsVisible()"));
    // The handle is alone in its batch, so its record is the first.
    const dgInstanceRecord& record = handle.GetBatch()->GetRecords()[0];
    // Placed(5, 6, 7) puts the size 7 at element 0 and the translation at elements 12 and 13, so
    // the record holds 7, 5 and 6 there, in the same element order as the matrix.
    EXPECT_EQ(7.f, record.m_afMatrix[0]);
    EXPECT_EQ(5.f, record.m_afMatrix[12]);
    EXPECT_EQ(6.f, record.m_afMatrix[13]);
}

TEST_F(DynInstancingTest, HandlesThatOutliveTheControllerLeaveNothingAndReportNothing)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    mshMesh* quad = Quad("Data/quad.msh");
    // Pointers let the test destroy the handles after the controller, one following an explicit
    // Disconnect and one directly through its destructor.
    auto kept = std::make_unique<dgInstancing>();
    auto released = std::make_unique<dgInstancing>();
    ASSERT_TRUE(kept->Connect(oxString("quad"), quad, false));
    ASSERT_TRUE(released->Connect(oxString("quad"), quad, true));
    kept->SetVisible(true);
    // Both handles are still connected here, one in each bank. Destroying the controller has to
    // detach them, otherwise the calls below would reach batches that are gone.
    dgInstancingCtrl::s_Destroy();
    EXPECT_FALSE(kept->IsBatchable());
    EXPECT_FALSE(kept->IsVisible());
    EXPECT_EQ(nullptr, kept->GetGeometryBuffer());
    // With a live controller, disconnecting an empty handle logs an assert. A handle detached by
    // the controller's end must stay silent, which the final assert count checks.
    kept->Disconnect();
    kept.reset();
    released.reset();
    // Without a controller nothing connects.
    dgInstancing late;
    EXPECT_FALSE(late.Connect(oxString("quad"), quad, false));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// One thread keeps connecting and destroying handles while this one renders and clears, so batches
// and renderers come and go in both banks during the passes.
TEST_F(DynInstancingTest, ConnectingWhileRenderingOnAnotherThreadKeepsEveryBatchWhole)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    mshMesh* quad = Quad("Data/quad.msh");
    // Holds the main batch of "quad" for the whole test, so that batch, its key and its renderer
    // are what must remain once the other thread's handles are gone.
    dgInstancing anchor;
    ASSERT_TRUE(anchor.Connect(oxString("quad"), quad, false));
    // The loop below clears after every frame; without this the anchor would be hidden after the
    // first one, and later passes might find nothing to draw.
    anchor.GetBatch()->SetClearEachFrame(false);
    anchor.SetVisible(true);
    std::atomic<bool> done{false};
    // From here to the join no fatal ASSERT may be used in this function: it would return early,
    // and destroying a std::thread that has not been joined ends the process. The thread also
    // refers to locals by reference.
    std::thread connector([&] {
        for (s32 round = 0; round < 50; ++round)
        {
            // Destroyed at the end of each round, which disconnects all 20 handles and empties the
            // batches that the anchor does not hold.
            std::vector<std::unique_ptr<dgInstancing>> handles;
            for (s32 i = 0; i < 20; ++i)
            {
                handles.push_back(std::make_unique<dgInstancing>());
                // Odd numbers use "quad" and even ones "other", while multiples of three go to the
                // shadow bank. Number 0 is "other" in shadow, 1 "quad" in main, 2 "other" in main
                // and 3 "quad" in shadow, so a round touches both keys in both banks.
                handles.back()->Connect(oxString(i % 2 ? "quad" : "other"), quad, i % 3 == 0);
            }
        }
        done = true;
    });
    u32 frames = 0;
    // Runs until the other thread has finished, and for at least five frames in case it finishes
    // before rendering gets going.
    while (!done || frames < 5)
    {
        RenderPass(1);
        RenderPass(8);
        Ctrl().ClearBatches();
        ++frames;
    }
    // The counts below are stable only once the other thread has ended.
    connector.join();
    EXPECT_EQ(1u, Ctrl().GetBank(false).GetKeyCount());
    EXPECT_EQ(0u, Ctrl().GetBank(true).GetKeyCount());
    EXPECT_EQ(1u, (u32)Ctrl().GetCollection(false)->GetRenderers().size());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynHWInstancingTest, TenThousandInstancesOfOneMeshAreOneDrawAPass)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    mshMesh* quad = Quad("Data/quad.msh");
    std::vector<std::unique_ptr<dgInstancing>> handles(10000);
    for (size_t i = 0; i < handles.size(); ++i)
    {
        handles[i] = std::make_unique<dgInstancing>();
        ASSERT_TRUE(handles[i]->Connect(oxString("quad"), quad, false));
        handles[i]->SetVisible(true);
        // Lays the instances out on a grid of 100 by 100: number 1234 lands at x = 34, y = 12.
        handles[i]->SetWorldMatrix(Placed((f32)(i % 100), (f32)(i / 100), 1));
    }
    EXPECT_EQ(1u, Ctrl().GetBank(false).GetBatchCount(oxString("quad")));
    const auto& renderers = Ctrl().GetCollection(false)->GetRenderers();
    ASSERT_EQ(1u, (u32)renderers.size());
    // The cast holds because the HARDWARE policy fills the collection with hardware renderers.
    auto* renderer = static_cast<dgHWInstancingRenderer*>(renderers[0]);
    EXPECT_EQ(oxString("quad"), renderer->GetName());
    mgStats* stats = m_pEngine->GetStats();
    ASSERT_NE(nullptr, stats);
    // Statistics and call log are both reset after the set-up, so what is read below belongs to
    // the single pass.
    stats->ResetCounters();
    tfD3D11ClearCallLog();
    RenderPass(1);
    const auto draws = Calls("DrawIndexedInstanced");
    ASSERT_EQ(1u, draws.size());
    // The first two arguments of DrawIndexedInstanced are the index count per instance, 6 for a
    // quad of two triangles, and the instance count.
    EXPECT_EQ(6, draws[0][0]);
    EXPECT_EQ(10000, draws[0][1]);
    EXPECT_TRUE(renderer->AreStreamsBound());
    // An instance takes 64 bytes, a matrix of four rows of four 4-byte floats, so the buffer has
    // to hold 640000 bytes.
    EXPECT_EQ(10000u * 64u, renderer->GetVertexBuffer()->GetCount() * renderer->GetVertexBuffer()->GetStride());
    // The engine files its primitive statistics under the shader name: one draw and, with 6 / 3 =
    // 2 triangles per quad, 20000 triangles.
    const mgStatsPrimitives& entry = stats->m_Primitives[oxFixedString(EffectName().c_str())];
    EXPECT_EQ(1u, entry.m_uPrimitives);
    EXPECT_EQ(10000u * 6u / 3u, entry.m_uTriangles);
    // The instance rows are per-instance elements of stream 1, after the mesh's own.
    WrapperDx11::VertexDeclaration* declaration = renderer->GetVertexDeclaration();
    ASSERT_NE(nullptr, declaration);
    // One position element from the mesh plus the four matrix rows.
    ASSERT_EQ(5u, declaration->GetElementCount());
    EXPECT_EQ(0u, declaration->GetElement(0).InputSlot);
    for (u32 i = 1; i < 5; ++i)
    {
        EXPECT_EQ(1u, declaration->GetElement(i).InputSlot);
        EXPECT_EQ((u32)D3D11_INPUT_PER_INSTANCE_DATA, declaration->GetElement(i).InputSlotClass);
        // Elements 1 to 4 carry semantic indices 4 to 7, the TEXCOORD4 to TEXCOORD7 inputs that an
        // instanced vertex shader reads its matrix rows from.
        EXPECT_EQ(3 + i, declaration->GetElement(i).SemanticIndex);
    }
    // Nothing visible: nothing copied, nothing drawn.
    Ctrl().ClearBatches();
    tfD3D11ClearCallLog();
    RenderPass(1);
    EXPECT_TRUE(Calls("DrawIndexedInstanced").empty());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynHWInstancingTest, RenderersSharingEffectAndTechniqueBeginTheEffectOnce)
{
    struct Row
    {
        const char* m_szCase;
        std::vector<const char*> m_vTechniques;
        u32 m_uBegins;
    };
    static const char* const kMain = "tMain";
    static const char* const kOther = "tOther";
    const Row rows[] = {{"one technique", {kMain, kMain}, 1},
                        {"another technique in between", {kMain, kOther, kMain}, 3},
                        {"one renderer", {kMain}, 1}};
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    // Builds one renderer per technique, draws them in the given order and returns how often the
    // rasterizer state was set. It calls Render on each renderer directly, since a pass through
    // the controller sorts them and would undo the order under test. The handles die on return, so
    // every call starts with empty batches.
    auto count = [&](const std::vector<const char*>& techniques) {
        std::vector<std::unique_ptr<dgInstancing>> handles;
        std::vector<dgHWInstancingRenderer*> renderers;
        for (size_t i = 0; i < techniques.size(); ++i)
        {
            handles.push_back(std::make_unique<dgInstancing>());
            // A key per renderer: under one shared key the handles would join a single batch and
            // there would be just one renderer.
            const std::string key = "quad" + std::to_string(i);
            EXPECT_TRUE(handles.back()->Connect(oxString(key.c_str()), Quad("Data/quad.msh"), false));
            handles.back()->SetVisible(true);
            renderers.push_back(static_cast<dgHWInstancingRenderer*>(handles.back()->GetBatch()->GetRenderer()));
            renderers.back()->SetTechniqueName(techniques[i]);
        }
        // Forgets the effect left open by earlier drawing, so the first renderer has to begin its
        // own; the second reset, after the loop, closes what this run left open.
        dgHWInstancingRenderer::ResetShaderCache();
        tfD3D11ClearCallLog();
        for (dgHWInstancingRenderer* renderer : renderers)
            EXPECT_TRUE(renderer->Render(&m_Context));
        dgHWInstancingRenderer::ResetShaderCache();
        EXPECT_EQ(techniques.size(), Calls("DrawIndexedInstanced").size());
        return Calls("RSSetState").size();
    };
    // Kept to show at the end that rasterizer calls are logged at all; if none were, comparing the
    // counts would prove nothing.
    const size_t single = count({kMain});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Each full Begin sets the engine's rasterizer state once more than the passes do.
        const size_t withoutBegins = count(std::vector<const char*>(row.m_vTechniques.size(), kMain)) - 1;
        EXPECT_EQ(withoutBegins + row.m_uBegins, count(row.m_vTechniques));
    }
    EXPECT_GT(single, 0u);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynHWInstancingTest, RenderersAreDrawnInShaderNameThenTechniqueOrder)
{
    static const char* const kTechniques[2] = {"tMain", "tOther"};
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    // "dgInstancingZ<pid>" sorts after "dgInstancing<pid>": digits come before letters.
    const std::string later = WriteEffect("dgInstancingZ");
    struct Instance
    {
        const char* m_szKey;
        std::string m_Shader;
        const char* m_szTechnique;
    };
    // Connected in an order that differs from both possible results, so the expected order cannot
    // come about by insertion alone.
    const Instance instances[] = {{"z-main", later, kTechniques[0]},
                                  {"a-second", EffectName(), kTechniques[1]},
                                  {"a-first", EffectName(), kTechniques[0]},
                                  {"z-second", later, kTechniques[1]}};
    std::vector<std::unique_ptr<dgInstancing>> handles;
    for (const Instance& instance : instances)
    {
        handles.push_back(std::make_unique<dgInstancing>());
        ASSERT_TRUE(
            handles.back()->Connect(oxString(instance.m_szKey), Quad("Data/quad.msh", instance.m_Shader), false));
        handles.back()->SetVisible(true);
        handles.back()->GetBatch()->GetRenderer()->SetTechniqueName(instance.m_szTechnique);
    }
    tfD3D11ClearCallLog();
    // The pass has to come before the renderer list is read, as the order is checked as it stands
    // after drawing.
    RenderPass(1);
    EXPECT_EQ(4u, Calls("DrawIndexedInstanced").size());
    std::vector<std::string> order;
    for (const dgBatchRenderer* renderer : Ctrl().GetCollection(false)->GetRenderers())
        order.push_back(static_cast<const dgHWInstancingRenderer*>(renderer)->GetName().c_str());
    // Ties on the shader name go by the technique-name pointer.
    const bool mainFirst = std::less<const char*>()(kTechniques[0], kTechniques[1]);
    const std::vector<std::string> expected =
        mainFirst ? std::vector<std::string>{"a-first", "a-second", "z-main", "z-second"}
                  : std::vector<std::string>{"a-second", "a-first", "z-second", "z-main"};
    EXPECT_EQ(expected, order);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// A mesh without sub-meshes still gets a batch that keeps the instance's record and matrix, but no
// renderer, so a pass draws nothing for it and reports nothing.
TEST_F(DynHWInstancingTest, AMeshThatCannotBeDrawnConnectsButGetsNoRenderer)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    dgInstancing handle;
    ASSERT_TRUE(handle.Connect(oxString("empty"), Empty(), false));
    handle.SetVisible(true);
    handle.SetWorldMatrix(Placed(1, 1, 1));
    EXPECT_EQ(nullptr, handle.GetBatch()->GetRenderer());
    // Without a renderer there is nothing to limit the number of instances.
    EXPECT_TRUE(handle.GetBatch()->IsNeverFull());
    EXPECT_TRUE(Ctrl().GetCollection(false)->GetRenderers().empty());
    tfD3D11ClearCallLog();
    RenderPass(1);
    EXPECT_TRUE(Calls("DrawIndexedInstanced").empty());
    EXPECT_EQ(1.f, handle.GetBatch()->GetRecords()[0].m_afMatrix[12]);
    handle.Disconnect();
    // Leaving has to remove the batch and its key even though there was no renderer to remove with
    // them.
    EXPECT_EQ(0u, Ctrl().GetBank(false).GetKeyCount());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// A change of shader macros reloads every effect of the factory, which releases the compiled
// effect the renderers' shader parameters were bound to: a renderer's shader must rebind them to
// the reloaded one (it once kept the released variables and read freed memory when drawing).
TEST_F(DynHWInstancingTest, AReloadOfTheEffectsRebindsTheRendererShaderParameters)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    // An effect with an engine matrix, so the shader has a parameter bound to the effect.
    const std::string effect = WriteShader(
        "dgReloadedInstancing",
        "float4x4 ViewProj;\n"
        "#ifdef _INSTANCING\n"
        "float4 VS(float3 p : POSITION, float4 r0 : TEXCOORD4, float4 r1 : TEXCOORD5, float4 r2 : TEXCOORD6,\n"
        "          float4 r3 : TEXCOORD7) : SV_Position { return mul(p.x * r0 + p.y * r1 + p.z * r2 + r3, ViewProj); "
        "}\n"
        "#else\n"
        "float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), ViewProj); }\n"
        "#endif\n"
        "float4 PS() : SV_Target { return float4(1, 1, 1, 1); }\n"
        "technique11 tMain { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }\n");
    dgInstancing handle;
    ASSERT_TRUE(handle.Connect(oxString("quad"), Quad("Data/quad.msh", effect), false));
    handle.SetVisible(true);
    handle.SetWorldMatrix(Placed(1.f, 1.f, 1.f));
    const auto& renderers = Ctrl().GetCollection(false)->GetRenderers();
    ASSERT_EQ(1u, (u32)renderers.size());
    // An own reference, so that the same shader object is looked at before and after the reload.
    const boost::shared_ptr<ShaderDx11::Shader> shader = renderers[0]->GetShader();
    ASSERT_TRUE(shader && shader->GetEffect());
    // Kept only to compare addresses. The reload releases this object, so it must not be
    // dereferenced afterwards.
    const ID3DX11Effect* before = shader->GetEffect()->GetFX();
    ASSERT_NE(nullptr, m_pEngine->GetEffectFactory());
    m_pEngine->GetEffectFactory()->ReloadAll();
    ID3DX11Effect* fx = shader->GetEffect()->GetFX();
    ASSERT_NE(nullptr, fx);
    EXPECT_NE(before, fx);
    // ViewProj in the effect above supplies at least one parameter; with an empty list the loop
    // below would pass without checking anything.
    ASSERT_FALSE(shader->GetParams().empty());
    for (const ShaderDx11::Param* param : shader->GetParams())
        EXPECT_EQ(fx->GetVariableByName(param->GetName().c_str()), param->GetVariable()) << param->GetName().c_str();
    tfD3D11ClearCallLog();
    // Drawing after the reload makes the renderer use the rebound parameters in earnest.
    RenderPass(1);
    EXPECT_EQ(1u, Calls("DrawIndexedInstanced").size());
    handle.Disconnect();
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// After a load of the render settings the building effect is compiled again with the policy's
// instancing macros as they stand: a global define added since reaches it, and the effect the
// factory holds under those macros is reloaded in place; shader instancing (which compiles its own
// per batch size) and a missing file are left alone.
TEST_F(DynInstancingTest, TheBuildingEffectIsCompiledAgainWithTheMacrosAsTheyStand)
{
    // The effect reports its macros through its techniques: tShadowedHardware is compiled in only
    // when both the hardware instancing macro and the global _SHADOW are defined.
    const std::string path = (m_Dir / "ReloadedBuilding.fx").string();
    std::ofstream(path, std::ios::binary) << R"(
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
#if defined(_INSTANCING_HW) && defined(_SHADOW)
technique11 tShadowedHardware { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
#endif
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
    shdFXMacroMap* globals = m_pEngine->GetFXMacroMap();
    ASSERT_NE(nullptr, globals);
    // The macro map belongs to the engine, so the test notes whether _SHADOW was defined, begins
    // without it and restores it at the end.
    const bool hadShadow = globals->IsDefined("_SHADOW");
    if (hadShadow)
        globals->Undefine("_SHADOW");
    // Looking up an unknown technique name gives an object that is not valid instead of a null
    // pointer, so IsValid decides.
    auto shadowed = [](const WrapperDx11::EffectPtr& effect) {
        ID3DX11EffectTechnique* t = effect->GetFX()->GetTechniqueByName("tShadowedHardware");
        return t && t->IsValid();
    };
    const WrapperDx11::EffectPtr before = Ctrl().ReloadBuildingEffect(oxString(path.c_str()));
    ASSERT_TRUE(before && before->GetFX());
    EXPECT_FALSE(shadowed(before));
    // Changes only the global define; the policy and the file stay as they were, so the new
    // technique can come only from compiling again with the current macros.
    globals->Set("_SHADOW", "true");
    const WrapperDx11::EffectPtr after = Ctrl().ReloadBuildingEffect(oxString(path.c_str()));
    ASSERT_TRUE(after && after->GetFX());
    EXPECT_TRUE(shadowed(after));
    u32 reloads = 0;
    // Declared after the counter it refers to, so it disconnects before the counter goes out of
    // scope.
    boost::signals2::scoped_connection counted = after->ConnectOnReload([&reloads] { ++reloads; });
    // The macros have not changed since the last call, so the factory's own effect has to come
    // back, the same object, with its reload signal raised exactly once.
    EXPECT_EQ(after, Ctrl().ReloadBuildingEffect(oxString(path.c_str())));
    EXPECT_EQ(1u, reloads);

    EXPECT_FALSE(Ctrl().ReloadBuildingEffect(oxString((m_Dir / "NoSuchBuilding.fx").string().c_str())));
    // Under shader instancing the call must give back nothing and leave the effect compiled
    // earlier untouched, so the reload count stays at 1.
    Ctrl().SetPolicy(dgEInstancingPolicy_SHADER);
    EXPECT_FALSE(Ctrl().ReloadBuildingEffect(oxString(path.c_str())));
    EXPECT_EQ(1u, reloads);
    globals->Undefine("_SHADOW");
    if (hadShadow)
        globals->Set("_SHADOW", "true");
}
