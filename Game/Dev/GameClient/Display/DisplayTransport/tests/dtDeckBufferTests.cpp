// Deck mesh models and the deck buffer on the recording stand-in with the shipped road effect:
// the deck names, the sizes taken from the mesh bounds, the thirteen corner fans, and the draws
// of queued decks (batches through "JunctionArray", preview decks first and alone in passes 1
// and 2), with the refusal of a material whose effect is not the road effect.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/tfRecordingLog.h"
#include "dtDeckBuffer.h"
#include "dtDeckMeshModel.h"
#include "dtJunctionDeckPiece.h"
#include "dtRoadTestSupport.h"
#include "ggRenderFlags.h"
#include "mgShaderTestFixture.h"
#include "tfEffects11.h"

namespace
{
// Runs a deck buffer against recorded Direct3D 11 calls, so the checks read index counts from the
// call log and values back from effect variables. MakeModel gives the shared model its shader and
// bounds, SetModel binds it to the buffer, and Deck builds pieces that the fixture owns while the
// buffer queues their raw pointers. Render then returns the index count of each draw. MakeModel
// has to run before Effect or Float, since both go through the model's shader.
class TransportDeck : public mgShaderTest
{
protected:
    TransportDeck() : mgShaderTest(u"TransportDeck") {}
    void SetUp() override
    {
        mgShaderTest::SetUp();
        // The published flags are a member of this fixture, so the earlier pointer is kept and put
        // back in TearDown; otherwise the global would point into a destroyed object.
        m_pPrevious = ggGetRenderFlags();
        ggPublishRenderFlags(&m_Flags);
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The buffer was given the model's address, so it is reset before the model is released,
        // and both go before the base fixture is torn down.
        m_Buffer.Reset();
        m_Model.Release();
        m_Context.Reset();
        ggPublishRenderFlags(m_pPrevious);
        mgShaderTest::TearDown();
    }
    // The model "r_dk_stone" with the road effect and a tile of 8 x 4.
    void MakeModel(const ShaderDx11::ShaderPtr& shader = ShaderDx11::ShaderPtr())
    {
        // A failed ASSERT in this helper returns from the helper alone; the calling test goes on.
        ASSERT_TRUE(m_Model.ParseName(oxString(), oxString("r_dk_stone"), false));
        mmAABB bounds;
        bounds.Set(P3f(-4.0f, -2.0f, 0.0f), P3f(4.0f, 2.0f, 0.3f));
        m_Model.AdoptDrawData(shader ? shader : dtTestRoadShader(), bounds);
    }
    // A deck of n points around (x, 0).
    dtJunctionDeckPiece* Deck(u32 n, f32 x)
    {
        oxVector<P2f> outline;
        // Point 0 lies at angle 0, so the outline starts at (x + 1, 0). A deck at 200 is therefore
        // recognised by a first x of 201.
        for (u32 i = 0; i < n; ++i)
            outline.push_back(P2f(x + std::cos(6.2831853f * i / n), std::sin(6.2831853f * i / n)));
        // Held by pointer so that a deck's address stays valid when the vector grows; queued decks
        // rely on it.
        m_vDecks.push_back(std::make_unique<dtJunctionDeckPiece>());
        m_vDecks.back()->SetOutline(outline, 0.5f, &m_Model);
        return m_vDecks.back().get();
    }
    std::vector<int64_t> Render(u32 pass)
    {
        m_Context.Reset();
        // Differs from 1 so that a pass using the context's alpha can be told from one that draws
        // opaque.
        m_Context.m_fRoadAlpha = 0.8f;
        tfD3D11ClearCallLog();
        m_Buffer.Render(m_Context, pass);
        std::vector<int64_t> out;
        for (const auto& draw : dtTestCalls("DrawIndexed"))
            out.push_back(draw[0]);
        return out;
    }
    const WrapperDx11::Effect& Effect() const { return *m_Model.GetShader()->PeekEffect(); }
    f32 Float(const char* name, u32 offset = 0) const
    {
        // The offset is in bytes and one float is read. If the read fails, the -1 stays and the
        // comparison shows it.
        f32 value = -1.0f;
        Effect().GetFX()->GetVariableByName(name)->GetRawValue(&value, offset, 4);
        return value;
    }

    tfRecordingLog m_Log;
    ggRenderFlags m_Flags;
    ggRenderFlags* m_pPrevious = nullptr;
    dtPsDeckMeshModel m_Model;
    dtDeckBuffer m_Buffer;
    dtRoadRenderContext m_Context;
    std::vector<std::unique_ptr<dtJunctionDeckPiece>> m_vDecks;
};

TEST_F(TransportDeck, NamesSizesAndCornerFans)
{
    struct Case
    {
        const char* m_pName;
        bool m_bValid;
        size_t m_uErrors;
    };
    // The two kinds of refusal differ: "r_dk_stone2" is turned down silently, while a wrong
    // prefix, a wrong function or a missing identifier logs one error.
    const Case cases[] = {{"r_dk_stone", true, 0},   {"R_DK_stone_10x40", true, 0},
                          {"r_dk_stone2", false, 0}, {"r_wy_stone", false, 1},
                          {"r_dk", false, 1},        {"x_dk_stone", false, 1}};
    for (const Case& c : cases)
    {
        dtPsDeckMeshModel model;
        m_Log.Clear();
        EXPECT_EQ(c.m_bValid, model.ParseName(oxString(), oxString(c.m_pName), false)) << c.m_pName;
        EXPECT_EQ(c.m_uErrors, m_Log.Count(oxLogType_ERROR)) << c.m_pName;
    }
    m_Log.Clear();
    dtPsDeckMeshModel invalid;
    invalid.ParseName(oxString(), oxString("r_wy_stone"), false);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Invalid deck name format <r_wy_stone>, should be of type "
                                               "r_function_identifier(_widthxlength(xheightcm)"));

    // Sizes from the mesh bounds, whatever the name says.
    dtPsDeckMeshModel model;
    // The length is 40 from the name until AdoptDrawData replaces it with the 8 of the bounds.
    ASSERT_TRUE(model.ParseName(oxString(), oxString("r_dk_stone_10x40"), false));
    EXPECT_STREQ("stone", model.GetIdentifier().c_str());
    EXPECT_EQ(40.0f, model.GetLength());
    mmAABB bounds;
    bounds.Set(P3f(-4.0f, -2.0f, 0.0f), P3f(4.0f, 2.0f, 0.3f));
    // No shader is passed: the sizes and the corner fans checked below do not depend on one.
    model.AdoptDrawData(ShaderDx11::ShaderPtr(), bounds);
    EXPECT_EQ(8.0f, model.GetLength());
    EXPECT_EQ(4.0f, model.GetWidth());
    EXPECT_FLOAT_EQ(0.3f, model.GetHeight());
    // Thirteen fans for 3 to 15 points; none for 2 or 16.
    const u32 perBatch[] = {32, 26, 22, 20, 17, 16, 14, 13, 12, 11, 10, 10, 9};
    // A batch holds 160 / (n + 2) instances, rounded down: 160 / 5 = 32 for 3 points, 160 / 6 = 26
    // for 4, 160 / 17 = 9 for 15.
    for (u32 n = 3; n <= 15; ++n)
    {
        dtPsDeckMeshModel::CornerEntry* entry = model.GetCornerEntry(n);
        ASSERT_TRUE(entry) << n;
        // Each instance takes one array entry per point, plus one for the centre and one for the
        // height.
        EXPECT_EQ(n + 2, entry->m_uStride);
        EXPECT_EQ(perBatch[n - 3], entry->m_uInstancesPerBatch) << n;
        EXPECT_LE(entry->m_uStride * entry->m_uInstancesPerBatch, 160u) << n;
        ASSERT_TRUE(entry->m_pGeometry);
        // A fan has n triangles around a centre vertex, repeated for each instance: for n = 3 that
        // is 32 * 9 = 288 indices and 32 * 4 = 128 vertices.
        EXPECT_EQ(perBatch[n - 3] * 3 * n, entry->m_pGeometry->GetIndexCount()) << n;
        EXPECT_EQ(perBatch[n - 3] * (n + 1), entry->m_pGeometry->GetVertexCount()) << n;
    }
    EXPECT_EQ(nullptr, model.GetCornerEntry(2));
    EXPECT_EQ(nullptr, model.GetCornerEntry(16));
    model.Unload();
    EXPECT_FALSE(model.IsLoaded());
    // Unload frees the geometry but the entry itself can still be looked up, so callers have to
    // check m_pGeometry.
    EXPECT_FALSE(model.GetCornerEntry(5)->m_pGeometry);
}

TEST_F(TransportDeck, BatchesThroughTheJunctionArray)
{
    MakeModel();
    ASSERT_TRUE(m_Buffer.SetModel(&m_Model, false));
    ASSERT_TRUE(m_Buffer.IsInitialised());
    // Nothing queued: no draw, the effect untouched.
    Effect().GetFX()->GetVariableByName("g_AlphaValue")->AsScalar()->SetFloat(-1.0f);
    EXPECT_TRUE(Render(0).empty());
    EXPECT_EQ(-1.0f, Float("g_AlphaValue"));
    EXPECT_EQ(0u, tfD3D11GetCallLog().size());

    struct Case
    {
        u32 m_uPoints, m_uDecks;
        std::vector<int64_t> m_vDraws;
    };
    // A full batch is followed by the remainder: 33 triangles split into 32 and 1, giving 288 and
    // 9 indices; ten 15-point decks split into 9 and 1, giving 405 and 45.
    const Case cases[] = {{3, 33, {32 * 9, 1 * 9}}, {15, 10, {9 * 45, 1 * 45}}, {6, 1, {18}}};
    for (const Case& c : cases)
    {
        // Rendering does not empty the queues, so decks of the previous case would be drawn again
        // without this.
        m_Buffer.ClearQueues();
        for (u32 i = 0; i < c.m_uDecks; ++i)
            m_Buffer.AddDeck(Deck(c.m_uPoints, 10.0f * i), false);
        EXPECT_EQ(c.m_vDraws, Render(0)) << c.m_uPoints;
        EXPECT_EQ(c.m_vDraws.size(), m_Buffer.GetDrawCalls());
        EXPECT_EQ((f32)(c.m_uPoints + 2), Float("StrideJunction")) << c.m_uPoints;
        // This is the index of an instance's last entry. With 6 points the stride is 8, the centre
        // sits at entry 6 and the height at entry 7.
        EXPECT_EQ((f32)(c.m_uPoints + 1), Float("StrideJunctionInfo")) << c.m_uPoints;
        EXPECT_STREQ("tDeck", Effect().GetTechniqueDesc().Name);
    }
    EXPECT_EQ(8.0f, Float("JunctionTextureRatio"));
    EXPECT_EQ(4.0f, Float("JunctionTextureRatio", 4));
    // Pass 0 sets 1 although the context carries 0.8.
    EXPECT_EQ(1.0f, Float("g_AlphaValue"));
    // The single 6-point deck: its points, its centre, then its height.
    EXPECT_FLOAT_EQ(1.0f, Float("JunctionArray"));
    // Entries are 16 bytes wide, so the centre starts at byte 96. It is a mean of six cosines,
    // which is zero only up to rounding, hence the tolerance.
    EXPECT_NEAR(0.0f, Float("JunctionArray", 6 * 16), 1e-6f) << "centre x";
    EXPECT_FLOAT_EQ(0.5f, Float("JunctionArray", 7 * 16)) << "height";

    // Outlines of 2 and 16 points are dropped.
    m_Buffer.ClearQueues();
    // One outline goes to each queue, so the point limit is checked for preview decks as well.
    m_Buffer.AddDeck(Deck(2, 0.0f), false);
    m_Buffer.AddDeck(Deck(16, 0.0f), true);
    EXPECT_FALSE(m_Buffer.HasInstances());
    EXPECT_TRUE(Render(0).empty());

    // The road-deck switch off: nothing drawn.
    m_Buffer.AddDeck(Deck(4, 0.0f), false);
    m_Flags.Set(ggERenderFlag_ShowRoadDeck, false);
    EXPECT_TRUE(Render(0).empty());
}

TEST_F(TransportDeck, PreviewDecksFirstAndAloneInPreviewPasses)
{
    MakeModel();
    ASSERT_TRUE(m_Buffer.SetModel(&m_Model, false));
    m_Buffer.AddDeck(Deck(4, 100.0f), false); // list A
    m_Buffer.AddDeck(Deck(4, 200.0f), true);  // list B
    m_Buffer.AddDeck(Deck(4, 300.0f), false); // list A
    struct Case
    {
        u32 m_uPass;
        std::vector<int64_t> m_vDraws;
        std::vector<f32> m_vFirstX;
        f32 m_fAlpha;
    };
    // Four points make 12 indices a deck, so pass 0 draws all three decks in one call of 36, the
    // preview deck first and the others in queue order. Of the passes tried, only pass 1 takes the
    // context's alpha; passes 3 and 4 leave the variable alone.
    const Case cases[] = {{0, {3 * 12}, {201.0f, 101.0f, 301.0f}, 1.0f},
                          {1, {12}, {201.0f}, 0.8f},
                          {2, {12}, {201.0f}, 1.0f},
                          {3, {}, {}, -1.0f},
                          {4, {}, {}, -1.0f}};
    for (const Case& c : cases)
    {
        // Put back before every pass, or passes 3 and 4 would show the alpha left by pass 2.
        Effect().GetFX()->GetVariableByName("g_AlphaValue")->AsScalar()->SetFloat(-1.0f);
        EXPECT_EQ(c.m_vDraws, Render(c.m_uPass)) << "pass " << c.m_uPass;
        // A 4-point deck takes 6 entries of 16 bytes, so deck i starts at byte 96 * i.
        for (size_t i = 0; i < c.m_vFirstX.size(); ++i)
            EXPECT_FLOAT_EQ(c.m_vFirstX[i], Float("JunctionArray", (u32)(i * 6 * 16))) << c.m_uPass << " " << i;
        EXPECT_EQ(c.m_fAlpha, Float("g_AlphaValue")) << "pass " << c.m_uPass;
    }
}

TEST_F(TransportDeck, MaterialWithoutTheRoadEffectIsRefused)
{
    // This effect compiles with a technique named "tDeck", so having the technique is not enough
    // to be accepted.
    const std::string name = WriteShader("NotRoadDeck", "float4 VS(float3 p : POSITION) : SV_Position { return "
                                                        "float4(p, 1); }\nfloat4 PS() : SV_Target { return "
                                                        "float4(1, 1, 1, 1); }\ntechnique11 tDeck { pass p0 { "
                                                        "VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }\n");
    MakeModel(dtTestRoadShader(name.c_str()));
    m_Log.Clear();
    EXPECT_FALSE(m_Buffer.SetModel(&m_Model, false));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "[dtDeckBuffer] : Can't create a shader #Road from Data/Shader/" + name + ".fx"));
    // Queuing after a refused model has to be harmless: the deck leads to no draw.
    m_Buffer.AddDeck(Deck(5, 0.0f), false);
    EXPECT_TRUE(Render(0).empty());
}
} // namespace
