// The road buffer on the recording stand-in with the shipped road effect: what each pass draws
// of the four lists for each model type (instances counted from the draws, the technique and
// the effect pass left current, the alpha written), the far-to-near order of preview pieces,
// the tunnel depth bias, the options, the fallback of large geometries to hardware instancing,
// the refusal of a model whose effect is not the road effect, the manager's drawing order by
// model type, the road statistics it gathers from the buffers' draws, and the road effect
// loaded into the cache after a scene load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "EffectFactory.h"
#include "TestSupport/tfRecordingLog.h"
#include "cmNotificationIds.h"
#include "dgInstancingCtrl.h"
#include "dtRoadBuffer.h"
#include "dtRoadInstancer.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadTestSupport.h"
#include "dtTransportManager.h"
#include "sgRenderContext.h"
#include "ggRenderFlags.h"
#include "mgEngineDx.h"
#include "mgShaderTestFixture.h"
#include "mmMatrix44.h"
#include "mpProperty.h"
#include "oxPath.h"
#include "tfEffects11.h"

namespace
{
// A junction piece writing its position as a record.
class TestJunctionPiece : public dtRoadPiece
{
public:
    // The shader type is given apart from the model, so a test can make the two disagree. m_pModel
    // belongs to the base class and is therefore assigned in the body.
    TestJunctionPiece(dtPsRoadMeshModel* model, f32 x, dtEShaderType type) : m_fX(x), m_eType(type)
    {
        m_pModel = model;
    }
    void WriteInstanceRecord(u8* destination) const override
    {
        // Sixteen floats, the 64 bytes of one instance record; the destination must have room for
        // them. The first float is the piece's x, which FirstFloats reads back to tell in what
        // order the pieces were drawn.
        const f32 record[16] = {m_fX, 0, 0, 0, m_fX + 40, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0};
        std::memcpy(destination, record, 64);
    }
    dtEShaderType GetShaderType() const override { return m_eType; }

private:
    f32 m_fX;
    dtEShaderType m_eType;
};

// The fixture owns everything a buffer only points to: models, entries, instances and render
// flags. Tests build a model with Model, wrap it with Buffer, fill that with Piece and read the
// result of Render from the recorded calls and the effect's variables.
class TransportRoadBuffer : public mgShaderTest
{
protected:
    TransportRoadBuffer() : mgShaderTest(u"TransportRoadBuffer") {}
    void SetUp() override
    {
        mgShaderTest::SetUp();
        // The flags published before are kept and put back in TearDown, because m_Flags is
        // published by address and dies with the fixture.
        m_pPrevious = ggGetRenderFlags();
        ggPublishRenderFlags(&m_Flags);
        // Messages logged during the base set-up must not count in the tests that check the log.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Buffers were given plain pointers to their models, so they are destroyed before them,
        // and everything here goes before the base class tears down.
        m_vBuffers.clear();
        m_vEntries.clear();
        m_vModels.clear();
        m_Context.Reset();
        ggPublishRenderFlags(m_pPrevious);
        mgShaderTest::TearDown();
    }

    // A model of that name drawn with the road effect over a strip of two quads.
    dtPsRoadMeshModel& Model(const char* name, const ShaderDx11::ShaderPtr& shader = ShaderDx11::ShaderPtr(),
                             u32 quads = 2)
    {
        // Each model has its own allocation, so references already handed out stay valid when the
        // vector grows. The same holds for the buffers, entries and instances below.
        m_vModels.push_back(std::make_unique<dtPsRoadMeshModel>());
        dtPsRoadMeshModel& model = *m_vModels.back();
        // The model's type comes from the prefix of the name (r_wy, r_br, r_tn, r_cr, r_rb, r_oc),
        // which is how the tests choose what a buffer draws.
        EXPECT_TRUE(model.ParseName(oxString(), oxString(name), false)) << name;
        model.SetName(oxFixedString(name));
        // Without a shader argument the test road shader is used. The geometry is adopted from
        // memory, so no model file of that name is needed.
        model.AdoptDrawData(shader ? shader : dtTestRoadShader(), dtTestStrip(quads, 40.0f, 5.0f, false));
        return model;
    }
    dtRoadBuffer& Buffer(dtPsRoadMeshModel& model, bool hardware = false)
    {
        m_vBuffers.push_back(std::make_unique<dtRoadBuffer>());
        // The result of SetModel is dropped here; tests about a refused or not yet loaded model
        // make their buffer by hand to look at it.
        m_vBuffers.back()->SetModel(&model, &m_Data, hardware, false);
        return *m_vBuffers.back();
    }
    // A section piece of the model laid freely from (x, 0, 0) along x.
    const dtRoadMeshInstance* Piece(dtPsRoadMeshModel& model, f32 x)
    {
        // The entry is kept beside the instance placed from it. The returned pointer is valid
        // until the fixture is destroyed, so it can stay in a buffer's lists for the whole test.
        m_vEntries.push_back(std::make_unique<dtPsRoadMesh>());
        EXPECT_TRUE(m_vEntries.back()->Create(P3f(x, 0.0f, 0.0f), false, 0.0f, &model));
        m_vInstances.push_back(std::make_unique<dtRoadMeshInstance>());
        m_vInstances.back()->PlaceFree(*m_vEntries.back());
        return m_vInstances.back().get();
    }
    // Renders the pass on a fresh context; answers the instances drawn (shader instancing).
    u32 Render(dtRoadBuffer& buffer, u32 pass)
    {
        // The alpha of 0.8 differs from the 1.0 of opaque drawing, so a test can tell which one a
        // pass wrote. Looking along +x makes a piece's depth grow with its x.
        m_Context.Reset();
        m_Context.m_fRoadAlpha = 0.8f;
        m_Context.m_ViewDirection = P3f(1.0f, 0.0f, 0.0f);
        // Cleared just before the draw, so the calls a test examines after Render are those of
        // this pass alone.
        tfD3D11ClearCallLog();
        buffer.Render(m_Context, pass);
        u32 instances = 0;
        // Shader instancing repeats the geometry inside one indexed draw, so instances are counted
        // as indices drawn over indices per copy: with the two-quad strip of 12 indices, a draw of
        // 36 is 3 instances. The cast is valid only because IsType(1) has been checked; with
        // hardware instancing perCopy stays 0.
        const u32 perCopy = buffer.GetInstancer() && buffer.GetInstancer()->IsType(1)
                                ? static_cast<dtShaderInstancing*>(buffer.GetInstancer())->GetIndicesPerCopy()
                                : 0;
        for (const auto& draw : dtTestCalls("DrawIndexed"))
            instances += perCopy ? (u32)(draw[0] / perCopy) : 0;
        // With hardware instancing the call carries the instance count itself, as its second
        // argument.
        for (const auto& draw : dtTestCalls("DrawIndexedInstanced"))
            instances += (u32)draw[1];
        return instances;
    }
    // PeekEffect, because GetEffect sets the effect's current pass back to -1, which would erase
    // the very state the tests read after a draw.
    static const WrapperDx11::Effect& EffectOf(dtPsRoadMeshModel& model) { return *model.GetShader()->PeekEffect(); }
    static f32 Float(dtPsRoadMeshModel& model, const char* name)
    {
        // Starts at -1, a value that differs from the lengths and alphas the tests expect to be
        // written.
        f32 value = -1.0f;
        EffectOf(model).GetFX()->GetVariableByName(name)->GetRawValue(&value, 0, 4);
        return value;
    }
    // The first float of each record left in "FrameMatrixArray" by the last draw.
    static std::vector<f32> FirstFloats(dtPsRoadMeshModel& model, u32 records)
    {
        // A record is 16 floats or 64 bytes, so record i starts at raw[i * 16]. Each draw
        // overwrites the array from its start, so this shows a whole pass only when the pass fits
        // in one draw.
        std::vector<f32> raw(records * 16, -1.0f);
        EffectOf(model).GetFX()->GetVariableByName("FrameMatrixArray")->GetRawValue(raw.data(), 0, records * 64);
        std::vector<f32> out;
        for (u32 i = 0; i < records; ++i)
            out.push_back(raw[i * 16]);
        return out;
    }

    tfRecordingLog m_Log;
    ggRenderFlags m_Flags;
    ggRenderFlags* m_pPrevious = nullptr;
    dtInstancingData m_Data;
    dtRoadRenderContext m_Context;
    std::vector<std::unique_ptr<dtPsRoadMeshModel>> m_vModels;
    std::vector<std::unique_ptr<dtPsRoadMesh>> m_vEntries;
    std::vector<std::unique_ptr<dtRoadMeshInstance>> m_vInstances;
    std::vector<std::unique_ptr<dtRoadBuffer>> m_vBuffers;
};

TEST_F(TransportRoadBuffer, EmptyListsDrawNothingAndDoNotInitialise)
{
    dtPsRoadMeshModel& model = Model("r_wy_test_10x40");
    m_vBuffers.push_back(std::make_unique<dtRoadBuffer>());
    dtRoadBuffer& buffer = *m_vBuffers.back();
    // The draw data is thrown away, so SetModel has to succeed on a model that is not loaded.
    model.Unload();
    ASSERT_TRUE(buffer.SetModel(&model, &m_Data, false, false));
    for (u32 pass = 0; pass < dtERoadPass_COUNT; ++pass)
        EXPECT_EQ(0u, Render(buffer, pass));
    EXPECT_EQ(0u, tfD3D11GetCallLog().size());
    // Initialising is put off until there is something to draw: running all passes over empty
    // lists must not trigger it.
    EXPECT_FALSE(buffer.IsInitialised());
}

TEST_F(TransportRoadBuffer, WayModelDrawsItsListsByPass)
{
    dtPsRoadMeshModel& model = Model("r_wy_test_10x40");
    // The shader from before the buffer takes the model is kept, since SetModel replaces the one
    // the model holds.
    const ShaderDx11::ShaderPtr meshShader = model.GetShader();
    dtRoadBuffer& buffer = Buffer(model);
    ASSERT_TRUE(buffer.IsUsable());
    // Drawn with a shader of the same material rebuilt with the instancing defines.
    EXPECT_NE(meshShader, model.GetShader());
    EXPECT_NE(meshShader->PeekEffect(), model.GetShader()->PeekEffect());
    EXPECT_TRUE(dtIsEffectNamed(model.GetShader()->PeekEffect()->GetFileName(), "#Road"));
    for (f32 x : {0.0f, 50.0f, 100.0f})
        buffer.AddSectionPiece(Piece(model, x), false);
    // Preview pieces in near-to-far order: pass 0 draws them far to near.
    for (f32 x : {300.0f, 400.0f})
        buffer.AddSectionPiece(Piece(model, x), true);
    struct Case
    {
        u32 m_uPass, m_uInstances;
        s32 m_iEffectPass;
        f32 m_fAlpha;
    };
    // With three placed pieces and two preview pieces, passes 0, 3 and 7 draw all five, and passes
    // 1 and 2 only the two previews. Pass 1 is the one that uses the context's alpha of 0.8.
    // Passes 4 to 6 draw nothing for this type, so the effect pass and the alpha keep the -1 set
    // before the draw.
    const Case cases[] = {
        {0, 5, 0, 1.0f},   {1, 2, 1, 0.8f},   {2, 2, 0, 1.0f},   {3, 5, 3, 1.0f},
        {4, 0, -1, -1.0f}, {5, 0, -1, -1.0f}, {6, 0, -1, -1.0f}, {7, 5, 2, 1.0f},
    };
    for (const Case& c : cases)
    {
        model.GetShader()->GetEffect(); // the current pass back to -1
        // A marker no pass writes: if it is still there afterwards, the pass did not touch the
        // effect.
        EffectOf(model).GetFX()->GetVariableByName("g_AlphaValue")->AsScalar()->SetFloat(-1.0f);
        EXPECT_EQ(c.m_uInstances, Render(buffer, c.m_uPass)) << "pass " << c.m_uPass;
        EXPECT_EQ(c.m_iEffectPass, EffectOf(model).GetCurrentPass()) << "pass " << c.m_uPass;
        EXPECT_EQ(c.m_fAlpha, Float(model, "g_AlphaValue")) << "pass " << c.m_uPass;
        // The technique and the mesh length are checked only after a draw; a pass that skipped the
        // model leaves whatever an earlier one had set.
        if (c.m_uInstances)
        {
            EXPECT_STREQ("tRoad", EffectOf(model).GetTechniqueDesc().Name) << "pass " << c.m_uPass;
            EXPECT_EQ(40.0f, Float(model, "MeshLength"));
        }
    }
    Render(buffer, 0);
    // The previews come first, sorted far to near although they were added near first; the placed
    // pieces follow in the order they were added, unsorted.
    EXPECT_EQ((std::vector<f32>{400.0f, 300.0f, 0.0f, 50.0f, 100.0f}), FirstFloats(model, 5));
    Render(buffer, 1);
    EXPECT_EQ((std::vector<f32>{400.0f, 300.0f}), FirstFloats(model, 2));
    // The key: the bounds' centre from the camera along the view direction.
    EXPECT_FLOAT_EQ(320.0f - 0.0f, dtRoadBuffer::s_SortKey(*Piece(model, 300.0f), P3f(0, 0, 0), P3f(1, 0, 0)));
    // The model and its instancer stay; just the lists are emptied, so the same pass now draws
    // nothing.
    buffer.ClearInstances();
    EXPECT_EQ(0u, Render(buffer, 0));
    EXPECT_EQ(0u, m_Log.CountAsserts()) << "the shader was rebuilt without an assertion";
}

TEST_F(TransportRoadBuffer, ShadowAndReflectionPassesKeepBridgesAndTunnels)
{
    struct Case
    {
        const char* m_pName;
        bool m_bShadow, m_bReflection;
    };
    // The three models differ only in the type given by their names. Carriageways are in neither
    // kind of pass, bridges are in both, and tunnels cast shadows but are not reflected.
    const Case cases[] = {
        {"r_wy_a_10x40", false, false},
        {"r_br_a_10x40", true, true},
        {"r_tn_a_10x40", true, false},
    };
    for (const Case& c : cases)
    {
        dtPsRoadMeshModel& model = Model(c.m_pName);
        dtRoadBuffer& buffer = Buffer(model);
        buffer.AddSectionPiece(Piece(model, 0.0f), false);
        EXPECT_EQ(c.m_bShadow ? 1u : 0u, Render(buffer, dtERoadPass_SHADOW)) << c.m_pName;
        // Asked only when something was drawn, since a skipped pass selects no technique.
        if (c.m_bShadow)
        {
            EXPECT_STREQ("tShadowRoad", EffectOf(model).GetTechniqueDesc().Name) << c.m_pName;
        }
        EXPECT_EQ(c.m_bReflection ? 1u : 0u, Render(buffer, dtERoadPass_REFLECTION)) << c.m_pName;
        EXPECT_EQ(c.m_bReflection ? 1u : 0u, Render(buffer, dtERoadPass_REFLECTION_UNDER)) << c.m_pName;
    }
}

TEST_F(TransportRoadBuffer, TunnelLeavesTheProjectionAsItWas)
{
    dtPsRoadMeshModel& model = Model("r_tn_a_10x40");
    dtRoadBuffer& buffer = Buffer(model);
    buffer.AddSectionPiece(Piece(model, 0.0f), false);
    mmMatrix44 projection(true);
    // A perspective projection with near 1 and far 100: m[10] = far / (near - far) = -100 / 99,
    // and m[14] = near * m[10].
    projection.m[10] = 100.0f / (1.0f - 100.0f);
    projection.m[11] = -1.0f;
    projection.m[14] = 1.0f * projection.m[10];
    projection.m[15] = 0.0f;
    m_pEngine->SetProjMatrix(projection);
    EXPECT_EQ(1u, Render(buffer, 0));
    // Compared exactly: a tunnel is drawn with a biased projection, and the one set before must
    // come back unchanged, or all that is drawn after it would keep the bias.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(projection.m[i], m_pEngine->GetProjMatrix().m[i]) << i;

    // The bias itself: near 1, far 100 become near 1, far 100 - 0.01 x 99.
    struct Case
    {
        bool m_bOrtho;
        f32 m_fNear, m_fFar;
    };
    // For near 1 and far 100 the biased far is 100 - 0.01 * 99 = 99.01. In perspective p[10]
    // becomes 99.01 / (1 - 99.01), about -1.0102, and in the orthographic form 1 / (1 - 99.01),
    // about -0.0102. For 0.5 and 2000 the far plane moves to 1980.005. The near plane stays, so
    // p[14] is still near * p[10].
    for (const Case& c : {Case{false, 1.0f, 100.0f}, Case{true, 1.0f, 100.0f}, Case{false, 0.5f, 2000.0f}})
    {
        // Only the two depth terms are filled in; which form they have is told by the flag and not
        // by the rest of the matrix.
        f32 p[16] = {};
        p[10] = c.m_bOrtho ? 1.0f / (c.m_fNear - c.m_fFar) : c.m_fFar / (c.m_fNear - c.m_fFar);
        p[14] = c.m_fNear * p[10];
        dtRoadBuffer::s_ApplyTunnelDepthBias(p, c.m_bOrtho, 0.0f, -0.01f);
        const f32 far = c.m_fFar - 0.01f * (c.m_fFar - c.m_fNear);
        const f32 expected = c.m_bOrtho ? 1.0f / (c.m_fNear - far) : far / (c.m_fNear - far);
        // The tolerance grows with the expected value, which differs about a hundredfold between
        // the two forms.
        EXPECT_NEAR(expected, p[10], std::fabs(expected) * 1e-4f) << c.m_fFar;
        EXPECT_NEAR(c.m_fNear * expected, p[14], std::fabs(expected) * 1e-4f) << c.m_fFar;
    }
}

TEST_F(TransportRoadBuffer, JunctionTypesAndOccludersDrawOnlyInTheirPasses)
{
    dtPsRoadMeshModel& corner = Model("r_cr_a_10x40");
    dtPsRoadMeshModel& ribbon = Model("r_rb_a_10x40");
    dtPsRoadMeshModel& occluder = Model("r_oc_a_10x40");
    dtRoadBuffer& cornerBuffer = Buffer(corner);
    dtRoadBuffer& ribbonBuffer = Buffer(ribbon);
    dtRoadBuffer& occluderBuffer = Buffer(occluder);
    std::vector<std::unique_ptr<TestJunctionPiece>> pieces;
    for (dtRoadBuffer* buffer : {&cornerBuffer, &ribbonBuffer})
        for (bool preview : {false, false, true})
        {
            // The argument is evaluated before the vector grows, so the corner pieces stand at 0,
            // 10 and 20 and the ribbon pieces at 30, 40 and 50, the preview last in each group.
            // All are typed as corners, even those for the ribbon buffer, so the technique checked
            // below follows the buffer's model and not the piece.
            pieces.push_back(
                std::make_unique<TestJunctionPiece>(buffer->GetModel(), 10.0f * pieces.size(), dtEShaderType_CORNER));
            buffer->AddJunctionPiece(pieces.back().get(), preview);
        }
    occluderBuffer.AddSectionPiece(Piece(occluder, 0.0f), false);
    occluderBuffer.AddSectionPiece(Piece(occluder, 50.0f), true);
    struct Case
    {
        u32 m_uPass, m_uJunction, m_uOccluder;
    };
    // Two placed pieces and one preview make 3 in pass 0, and the preview alone is drawn in passes
    // 1 and 2. The occluder buffer holds one of each and draws both in pass 0 and nothing in any
    // other pass.
    const Case cases[] = {{0, 3, 2}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_uJunction, Render(cornerBuffer, c.m_uPass)) << "corner, pass " << c.m_uPass;
        if (c.m_uJunction)
        {
            EXPECT_STREQ("tCorner", EffectOf(corner).GetTechniqueDesc().Name);
        }
        EXPECT_EQ(c.m_uJunction, Render(ribbonBuffer, c.m_uPass)) << "ribbon, pass " << c.m_uPass;
        if (c.m_uJunction)
        {
            EXPECT_STREQ("tRibbon", EffectOf(ribbon).GetTechniqueDesc().Name);
            EXPECT_EQ(40.0f, Float(ribbon, "MeshLength"));
            // Pass 1 of the buffer selects effect pass 1, while passes 0 and 2 both use effect
            // pass 0.
            EXPECT_EQ(c.m_uPass == 1 ? 1 : 0, EffectOf(ribbon).GetCurrentPass());
        }
        EXPECT_EQ(c.m_uOccluder, Render(occluderBuffer, c.m_uPass)) << "occluder, pass " << c.m_uPass;
        if (c.m_uOccluder)
        {
            EXPECT_STREQ("tOccluder", EffectOf(occluder).GetTechniqueDesc().Name);
        }
    }
    // Pass 0 draws the preview piece first.
    Render(cornerBuffer, 0);
    // The preview was added last, at x = 20, yet it leads; the placed pieces at 0 and 10 keep
    // their order.
    EXPECT_EQ((std::vector<f32>{20.0f, 0.0f, 10.0f}), FirstFloats(corner, 3));

    // The corner-and-ribbon option off: corners and ribbons draw nothing, roads still do.
    m_Flags.Set(ggERenderFlag_ShowRoadCorner, false);
    dtPsRoadMeshModel& way = Model("r_wy_b_10x40");
    dtRoadBuffer& wayBuffer = Buffer(way);
    wayBuffer.AddSectionPiece(Piece(way, 0.0f), false);
    // The lists are still filled from above, so drawing nothing shows that the option is read at
    // each render and not when pieces are added.
    EXPECT_EQ(0u, Render(cornerBuffer, 0));
    EXPECT_EQ(0u, Render(ribbonBuffer, 0));
    EXPECT_EQ(1u, Render(wayBuffer, 0));
    // The road-mesh option off: roads draw nothing.
    m_Flags.Set(ggERenderFlag_ShowRoad, false);
    EXPECT_EQ(0u, Render(wayBuffer, 0));
}

TEST_F(TransportRoadBuffer, ModesAndTheirFallback)
{
    // Hardware instancing through the pass's instance stream.
    dtPsRoadMeshModel& model = Model("r_wy_hw_10x40");
    // The flag asks for hardware instancing, which IsType(0) confirms; IsType(1) is the shader
    // form that Render counts by copies.
    dtRoadBuffer& hardware = Buffer(model, true);
    ASSERT_TRUE(hardware.GetInstancer());
    EXPECT_TRUE(hardware.GetInstancer()->IsType(0));
    for (u32 i = 0; i < 41; ++i)
        hardware.AddSectionPiece(Piece(model, 1.0f * i), false);
    // The helper Render is not used here, because it resets the context and the stream has to be
    // set after that reset.
    m_Context.Reset();
    // The stride of 64 bytes is the size of one instance record.
    m_Context.m_spInstanceStream = WrapperDx11::VertexBuffer::s_Create(dtRoadRenderContext::k_StreamCapacity, 64,
                                                                       "vtx/dtHWInstancing", nullptr, true, false);
    tfD3D11ClearCallLog();
    hardware.Render(m_Context, 0);
    const auto draws = dtTestCalls("DrawIndexedInstanced");
    ASSERT_EQ(1u, draws.size());
    // The second argument of the call is the instance count: all 41 go in one draw, where shader
    // instancing needs two.
    EXPECT_EQ(41, draws[0][1]);
    EXPECT_EQ(&*hardware.GetInstancer(), m_Context.m_pInstancer) << "the buffer's instancer is the current one";

    // Shader instancing: 41 instances in two draws.
    dtPsRoadMeshModel& other = Model("r_wy_sh_10x40");
    dtRoadBuffer& shader = Buffer(other, false);
    for (u32 i = 0; i < 41; ++i)
        shader.AddSectionPiece(Piece(other, 1.0f * i), false);
    // A draw of shader instancing holds at most 40 copies, so 41 pieces are split into 40 and 1.
    EXPECT_EQ(41u, Render(shader, 0));
    EXPECT_EQ(2u, dtTestCalls("DrawIndexed").size());

    // More than 1638 vertices a copy: never replicated, drawn by hardware instancing.
    dtPsRoadMeshModel& large = Model("r_wy_large_10x40", ShaderDx11::ShaderPtr(), 410);
    // Shader instancing is asked for, but the size of the geometry overrides the request; the
    // buffer stays usable, only its instancer is of the other kind.
    dtRoadBuffer& fallback = Buffer(large, false);
    ASSERT_TRUE(fallback.GetInstancer());
    EXPECT_TRUE(fallback.GetInstancer()->IsType(0));
    EXPECT_TRUE(fallback.IsUsable());
}

TEST_F(TransportRoadBuffer, ModelWithoutTheRoadEffectIsRefused)
{
    // The technique is deliberately called tRoad and the effect compiles, so the refusal can only
    // come from the name of the effect file.
    const std::string name =
        WriteShader("NotRoad", "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n"
                               "float4 PS() : SV_Target { return float4(1, 1, 1, 1); }\n"
                               "technique11 tRoad { pass p0 { VS_COMPILE_COMMAND VS(); "
                               "PS_COMPILE_COMMAND PS(); } }\n");
    dtPsRoadMeshModel& model = Model("r_wy_bad_10x40", dtTestRoadShader(name.c_str()));
    ASSERT_TRUE(model.GetShader()->PeekEffect());
    m_vBuffers.push_back(std::make_unique<dtRoadBuffer>());
    dtRoadBuffer& buffer = *m_vBuffers.back();
    // Drops whatever creating the shader and model logged, so the count below covers the refusal
    // alone.
    m_Log.Clear();
    EXPECT_FALSE(buffer.SetModel(&model, &m_Data, false, false));
    const std::string text = "[dtRoadBuffer] : Can't create a shader #Road from Data/Shader/" + name + ".fx";
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, text));
    // Pieces may still be handed to a refused buffer: it accepts the call and draws nothing, so
    // callers need not check first.
    buffer.AddSectionPiece(Piece(model, 0.0f), false);
    EXPECT_EQ(0u, Render(buffer, 0));
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed"));
    // Not attempted again every frame.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, text));
    // The name is compared without folder, extension or letter case, and as a whole: "#roadx"
    // begins with "#road" but does not match.
    EXPECT_TRUE(dtIsEffectNamed(oxString("Data/Shader/#road.fx"), "#Road"));
    EXPECT_FALSE(dtIsEffectNamed(oxString("Data/Shader/#roadx.fx"), "#Road"));
}
} // namespace

namespace
{
TEST_F(TransportRoadBuffer, ManagerRoutesPiecesToTheBufferOfTheirModel)
{
    dtTransportManager manager;
    // Each new model gets its own buffer, numbered in order of creation: 0 for the carriageway and
    // 1 for the kerb.
    dtPsRoadMeshModel* way = manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_wy_managed_10x40.sgbin"));
    dtPsRoadMeshModel* kerb = manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_bd_managed_1x40.sgbin"));
    ASSERT_TRUE(way && kerb);
    way->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 5.0f, false));
    kerb->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 5.0f, false));
    ASSERT_TRUE(manager.GetRoadBuffer(0) && manager.GetRoadBuffer(1));
    EXPECT_EQ(way, manager.GetRoadBuffer(0)->GetModel());
    // Preparing a model of the library initialises its buffer (once).
    EXPECT_FALSE(manager.GetRoadBuffer(0)->IsInitialised());
    manager.PrepareRoadMeshModel(*way);
    EXPECT_TRUE(manager.GetRoadBuffer(0)->IsInitialised());
    EXPECT_TRUE(manager.GetRoadBuffer(0)->IsUsable());
    // Preparing one model leaves the others alone; the kerb's buffer is initialised later, when it
    // first has something to draw.
    EXPECT_FALSE(manager.GetRoadBuffer(1)->IsInitialised());
    for (f32 x : {0.0f, 50.0f, 100.0f})
        manager.AddSectionPiece(Piece(*way, x), false);
    // Added as a preview, so it appears both in the main pass and, alone, in the preview pass.
    manager.AddSectionPiece(Piece(*kerb, 0.0f), true);
    // A piece of a model the manager does not hold is ignored.
    manager.AddSectionPiece(Piece(Model("r_wy_foreign_10x40"), 0.0f), false);
    sgRenderContext context;
    tfD3D11ClearCallLog();
    manager.Render(context, dtERoadPass_MAIN);
    const auto draws = dtTestCalls("DrawIndexed");
    ASSERT_EQ(2u, draws.size());
    // Each copy of the two-quad strip has 12 indices, so 36 are the three carriageway pieces and
    // 12 the single kerb. A third draw would mean that the foreign piece had been taken in.
    EXPECT_EQ(3 * 12, draws[0][0]);
    EXPECT_EQ(1 * 12, draws[1][0]);
    tfD3D11ClearCallLog();
    manager.Render(context, dtERoadPass_PREVIEW);
    EXPECT_EQ(1u, dtTestCalls("DrawIndexed").size()) << "the preview kerb alone";
    // Ends the frame and empties the buffers' lists, so pieces have to be added again for each
    // frame.
    manager.EndFrame();
    tfD3D11ClearCallLog();
    manager.Render(context, dtERoadPass_MAIN);
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed"));
}

TEST_F(TransportRoadBuffer, ManagerDrawsRibbonsThenCornersThenRoadsThenOccluders)
{
    dtTransportManager manager;
    // Made in another order than they draw; each draws a count of pieces of its own.
    const struct
    {
        const char* path;
        u32 pieces;
    } models[] = {{"Data/Gfx/Road/r_wy_ordered_10x40.sgbin", 3},
                  {"Data/Gfx/Road/r_oc_ordered_10x40.sgbin", 1},
                  {"Data/Gfx/Road/r_rb_ordered_1x40.sgbin", 2},
                  {"Data/Gfx/Road/r_cr_ordered_1x1.sgbin", 4}};
    std::vector<std::unique_ptr<TestJunctionPiece>> junctionPieces;
    for (const auto& m : models)
    {
        dtPsRoadMeshModel* model = manager.GetOrCreateRoadMeshModel(oxString(m.path));
        ASSERT_TRUE(model) << m.path;
        model->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 5.0f, false));
    }
    for (const auto& m : models)
    {
        // Asking again by the same path gives the model created above, with its adopted draw data,
        // and not a second one.
        dtPsRoadMeshModel* model = manager.GetOrCreateRoadMeshModel(oxString(m.path));
        for (u32 i = 0; i < m.pieces; ++i)
            if (model->GetModelType() == dtEShaderType_RIBBON || model->GetModelType() == dtEShaderType_CORNER)
            {
                // Junction pieces enter through a call of their own, and the buffers keep plain
                // pointers to them, so junctionPieces has to hold them until the frame ends.
                junctionPieces.push_back(std::make_unique<TestJunctionPiece>(model, 50.0f * i, model->GetModelType()));
                manager.AddJunctionPiece(junctionPieces.back().get(), false);
            }
            else
                manager.AddSectionPiece(Piece(*model, 50.0f * i), false);
    }
    sgRenderContext context;
    tfD3D11ClearCallLog();
    manager.Render(context, dtERoadPass_MAIN);
    std::vector<int64_t> indices;
    for (const auto& draw : dtTestCalls("DrawIndexed"))
        indices.push_back(draw[0]);
    // Indices per draw at 12 a piece: ribbons 24, corners 48, roads 36 and the occluder 12. This
    // order must not depend on the order in which the models were created.
    EXPECT_EQ((std::vector<int64_t>{2 * 12, 4 * 12, 3 * 12, 1 * 12}), indices);
    // Lets go of the junction pieces, which are declared after the manager and so are destroyed
    // before it.
    manager.EndFrame();
}
} // namespace

namespace
{
std::string ReadSummaryFile()
{
    const std::string path = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "Roads_Summary.csv");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<none>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void RemoveSummaryFile()
{
    std::error_code error;
    // remove_all, because the test also puts a directory under this name; with the error code a
    // missing path does not throw.
    std::filesystem::remove_all(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "Roads_Summary.csv"),
                                error);
}

TEST_F(TransportRoadBuffer, StatisticsAddTheDrawsOfEveryGatheredFrameAndAreWrittenWhenTurnedOff)
{
    RemoveSummaryFile();
    dtTransportManager manager;
    dtPsRoadMeshModel* way = manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_wy_counted_10x40.sgbin"));
    dtPsRoadMeshModel* kerb = manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_bd_counted_1x40.sgbin"));
    // This model gets neither draw data nor pieces; it is there to show that undrawn models are
    // listed too.
    ASSERT_TRUE(manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_pv_unseen_3x40.sgbin")));
    ASSERT_TRUE(way && kerb);
    way->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 5.0f, false));
    kerb->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 5.0f, false));
    sgRenderContext context;
    // One frame: 41 carriageway pieces (40 + 1 under shader instancing) and a preview kerb
    // drawn in passes 0 and 1.
    const auto frame = [&](u32 ways) {
        for (u32 i = 0; i < ways; ++i)
            manager.AddSectionPiece(Piece(*way, 50.0f * i), false);
        // Frames with a single carriageway have no kerb, so they raise just one count.
        if (ways > 1)
            manager.AddSectionPiece(Piece(*kerb, 0.0f), true);
        manager.Render(context, dtERoadPass_MAIN);
        manager.Render(context, dtERoadPass_PREVIEW);
        manager.EndFrame();
    };
    // Turning it off while it is off writes nothing; a frame drawn before it is on is not counted.
    manager.SetSummary(false);
    frame(41);
    // Neither a file nor a count may come from the frame drawn while the statistics were off.
    EXPECT_EQ("<none>", ReadSummaryFile());
    EXPECT_TRUE(manager.GetSummaryCounts().empty());

    // Through the manager's property, as scripts and the console reach it.
    mpProperty* property = manager.GetProperty("Summary");
    ASSERT_TRUE(property);
    // The property takes its value as text: "1" turns the gathering on, and "0" turns it off and
    // writes the file.
    ASSERT_TRUE(property->GetVariable(&manager)->FromString(oxString("1")));
    EXPECT_TRUE(manager.GetSummary());
    frame(41);
    frame(1);
    EXPECT_EQ("<none>", ReadSummaryFile()) << "written only when turned off";
    ASSERT_TRUE(property->GetVariable(&manager)->FromString(oxString("0")));
    EXPECT_FALSE(manager.GetSummary());
    // Carriageways: 2 draws then 1; the kerb: 1 in each pass of the first frame, none after;
    // the model never drawn is listed with 0. Names in order, "count;name", a tab, a line feed.
    EXPECT_EQ("2;r_bd_counted_1x40\t\n0;r_pv_unseen_3x40\t\n3;r_wy_counted_10x40\t\n", ReadSummaryFile());

    // With the file gone, turning the statistics off a second time would show if it wrote again.
    RemoveSummaryFile();
    manager.SetSummary(false);
    EXPECT_EQ("<none>", ReadSummaryFile()) << "already off";
    // On again: the earlier counts are kept.
    manager.SetSummary(true);
    // One more carriageway draw takes its count from 3 to 4; the kerb stays at 2 because this
    // frame has none.
    frame(1);
    manager.SetSummary(false);
    EXPECT_EQ("2;r_bd_counted_1x40\t\n0;r_pv_unseen_3x40\t\n4;r_wy_counted_10x40\t\n", ReadSummaryFile());

    // A file that cannot be written is reported.
    RemoveSummaryFile();
    // A directory standing where the file should go makes opening it for writing fail.
    std::filesystem::create_directories(
        oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA, "Roads_Summary.csv"));
    m_Log.Clear();
    manager.SetSummary(true);
    manager.SetSummary(false);
    // The failure is reported once, and the message names the file without its folder.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "dtTransportManager: can't write the road statistics file <Roads_Summary.csv>"));
    RemoveSummaryFile();
}

TEST_F(TransportRoadBuffer, ALoadedSceneLeavesBothFormsOfTheRoadEffectInTheCache)
{
    WrapperDx11::EffectFactory* factory = m_pEngine->GetEffectFactory();
    ASSERT_TRUE(factory);
    const oxString path(dtRoadBuffer::k_EffectPath);
    // The macro map may be absent, and then the plain form of the effect is looked up with an
    // empty macro list.
    const ShaderDx11::shdFXMacroPtr plain =
        m_pEngine->GetFXMacroMap() ? m_pEngine->GetFXMacroMap()->ToMacroList() : ShaderDx11::shdFXMacroPtr();
    ShaderDx11::shdFXMacro none;
    // Only looks the effect up by path and macros, without creating it, so asking does not itself
    // fill the cache.
    const auto cached = [&](const ShaderDx11::shdFXMacroPtr& macros) {
        return (bool)factory->Find(WrapperDx11::EffectFactory::MakeKey(path, macros ? macros.get() : &none));
    };
    const ShaderDx11::shdFXMacroPtr shaderMacros = dgInstancingCtrl::s_MakeInstancingMacros(dgEInstancingPolicy_SHADER);
    const ShaderDx11::shdFXMacroPtr hardwareMacros =
        dgInstancingCtrl::s_MakeInstancingMacros(dgEInstancingPolicy_HARDWARE);
    // Effects cached earlier by the fixture would make the checks below pass without any
    // preloading.
    factory->ClearTable();
    dtTransportManager manager;
    // Another notification loads nothing.
    manager.OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
    EXPECT_FALSE(cached(plain));
    EXPECT_FALSE(cached(shaderMacros));
    manager.OnNotify(E_NOTIFY_POST_LOAD, 0, nullptr);
    EXPECT_TRUE(cached(plain));
    EXPECT_TRUE(cached(shaderMacros)) << "no instancing controller: shader instancing";
    // Only the instancing form that will be used is compiled ahead, beside the plain one.
    EXPECT_FALSE(cached(hardwareMacros));
    // Once cached, a second load compiles nothing.
    const u32 compiles = factory->GetCompileCount();
    manager.OnNotify(E_NOTIFY_POST_LOAD, 0, nullptr);
    EXPECT_EQ(compiles, factory->GetCompileCount());
    // The buffers' shaders are built on the cached instancing form.
    dtRoadBuffer::PreloadRoadShader(true);
    // The argument selects the instancing form: true loads the hardware one, which the scene load
    // above had left out.
    EXPECT_TRUE(cached(hardwareMacros));
}
} // namespace
