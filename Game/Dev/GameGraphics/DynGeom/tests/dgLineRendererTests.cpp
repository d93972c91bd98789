// The line renderer factory on the headless engine: one material per effect and pair of
// textures whatever the technique, its key, the shared index buffer made once, the singleton's
// assertion, and the four vertices of a line quad with its corners, colours, texture corners,
// length and sideways offset.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "IndexBuffer.h"
#include "Shader.h"
#include "dgLineRendererFactory.h"
#include "mgShaderTestFixture.h"
#include "oxMem.h"
#include "shdStdmat.h"

namespace
{
// Checks the line factory in two parts. The fixture tests run on the engine and follow one path:
// the factory is created, renderers are requested by effect, technique and textures, and materials
// and the index buffer are read back from it. The factory is one global instance, so the fixture
// destroys it after each test to let the next begin without one. The last test needs neither
// engine nor factory, because the quad function is static and only fills four vertices.
class Lines : public mgShaderTest
{
protected:
    Lines() : mgShaderTest(u"LinesTest") {}
    // The factory goes before the base class takes down the engine, since it still holds the
    // materials and the index buffer. The renderers are locals of the test body and are gone by
    // then. Destroy also has to accept that no instance is left, as after the test that destroys
    // it itself.
    void TearDown() override
    {
        dgLineRendererFactory::Destroy();
        mgShaderTest::TearDown();
    }
    // The deleter uses OX_DELETE instead of plain delete. A unique_ptr does not call its deleter
    // on null, so a failed creation can be wrapped first and checked by the test afterwards.
    static std::unique_ptr<dgLineRenderer, void (*)(dgLineRenderer*)> Own(dgLineRenderer* renderer)
    {
        return {renderer, [](dgLineRenderer* p) { OX_DELETE(p); }};
    }
};

void ExpectNear(const P3f& expected, const P3f& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}
} // namespace

TEST_F(Lines, MaterialsAreSharedByEffectAndTexturesAndTheIndexBufferIsMadeOnce)
{
    dgLineRendererFactory* factory = dgLineRendererFactory::Create();
    ASSERT_EQ(factory, dgLineRendererFactory::s_GetInstance());
    // Create alone makes no index buffer; the first CreateRenderer does.
    EXPECT_FALSE(factory->GetIndexBuffer());

    auto forward = Own(factory->CreateRenderer("Shape", "tForward", "Data/Engine/LineGradient.tga", ""));
    ASSERT_TRUE(forward);
    const boost::shared_ptr<WrapperDx11::IndexBuffer> indices = factory->GetIndexBuffer();
    ASSERT_TRUE(indices);
    // 50 quads of 6 indices each make 300. They address 50 * 4 = 200 vertices, so the highest
    // index is 199 and 16 bits are enough.
    EXPECT_EQ(300u, indices->GetCount());
    EXPECT_FALSE(indices->Is32Bit());
    auto reversed = Own(factory->CreateRenderer("Shape", "tReversed", "Data/Engine/LineGradient.tga", ""));
    ASSERT_TRUE(reversed);
    EXPECT_NE(forward.get(), reversed.get());
    // The technique is not part of the material key, so two different renderers still leave one
    // material.
    EXPECT_EQ(1u, factory->GetMaterialCount());
    EXPECT_EQ(indices, factory->GetIndexBuffer());
    for (const dgLineRenderer* renderer : {forward.get(), reversed.get()})
    {
        EXPECT_EQ(indices, renderer->GetIndexBuffer());
        EXPECT_EQ(50, renderer->GetChunkCapacity());
        ASSERT_TRUE(renderer->GetShader());
    }
    EXPECT_STREQ("tForward", forward->GetTechniqueName());
    EXPECT_STREQ("tReversed", reversed->GetTechniqueName());
    EXPECT_NE(forward->GetShader(), reversed->GetShader());

    const boost::shared_ptr<shdStdmat> textured = factory->GetMaterial("Shape", "Data/Engine/LineGradient.tga", "");
    // The key is built as # effect # first texture # second texture. An empty texture leaves its
    // separator in place, so the key ends in # here and in ## when both are empty. The first
    // texture goes to the diffuse slot, the second to the opacity slot.
    EXPECT_STREQ("#Shape#Data/Engine/LineGradient.tga#", textured->m_Name.c_str());
    EXPECT_STREQ("Shape", textured->m_ShaderName.c_str());
    ASSERT_NE(nullptr, textured->GetTexture(shdESlot_DIFFUSE));
    EXPECT_STREQ("Data/Engine/LineGradient.tga", textured->GetTexture(shdESlot_DIFFUSE)->m_FileName.c_str());
    EXPECT_EQ(nullptr, textured->GetTexture(shdESlot_OPACITY));

    const boost::shared_ptr<shdStdmat> plain = factory->GetMaterial("RoadTracks", "", "");
    EXPECT_STREQ("#RoadTracks##", plain->m_Name.c_str());
    for (u32 slot = 0; slot < shdESlot_COUNT; ++slot)
        EXPECT_EQ(nullptr, plain->m_aSlots[slot].m_pTexmap) << slot;
    const boost::shared_ptr<shdStdmat> both = factory->GetMaterial("RoadTracks", "a.tga", "b.tga");
    EXPECT_STREQ("#RoadTracks#a.tga#b.tga", both->m_Name.c_str());
    ASSERT_NE(nullptr, both->GetTexture(shdESlot_OPACITY));
    EXPECT_STREQ("b.tga", both->GetTexture(shdESlot_OPACITY)->m_FileName.c_str());
    // Null and empty texture names give the same key, so this finds the existing material and the
    // count below stays at three.
    EXPECT_EQ(plain, factory->GetMaterial("RoadTracks", nullptr, nullptr));
    EXPECT_EQ(3u, factory->GetMaterialCount());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(Lines, ASecondFactoryIsReportedAndTakesThePlace)
{
    dgLineRendererFactory* first = dgLineRendererFactory::Create();
    dgLineRendererFactory* second = dgLineRendererFactory::Create();
    EXPECT_EQ(1u, m_Log.CountAsserts());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "dgLineRendererFactory is a singleton", "ms_pInstance == NULL"));
    EXPECT_EQ(second, dgLineRendererFactory::s_GetInstance());
    // Destroy only reaches the current instance, so the replaced one is deleted by hand. Its
    // destructor must leave the instance pointer alone, because that already belongs to the second
    // factory.
    OX_DELETE(first);
    EXPECT_EQ(second, dgLineRendererFactory::s_GetInstance());
    dgLineRendererFactory::Destroy();
    EXPECT_EQ(nullptr, dgLineRendererFactory::s_GetInstance());
}

TEST(LinesQuad, TheFourVerticesFollowTheCornerTableAndTheOffsetMovesThemSideways)
{
    const dgTexRect rect{0.25f, 0.5f, 0.75f, 1.0f};
    const mgColor first(255, 0, 0), second(0, 0, 255);
    struct Row
    {
        const char* m_szWhat;
        P3f m_Start, m_End, m_Normal;
        f32 m_fWidth, m_fOffset;
        P3f m_aCorners[4];
        f32 m_fLength;
    };
    // The side axis is direction x normal: (1, 0, 0) x (0, 0, 1) = (0, -1, 0). Corners 0 and 1 lie
    // half a width against it at the end and the start, corners 2 and 3 half a width along it at
    // the start and the end. With width 2, corner 0 is (10, 0, 0) - (0, -1, 0) = (10, 1, 0), and
    // an offset of 3 moves it to (10, -2, 0). Without a side axis neither width nor offset has an
    // effect.
    const Row rows[] = {
        {"along x",
         P3f(0, 0, 0),
         P3f(10, 0, 0),
         P3f(0, 0, 1),
         2.f,
         0.f,
         {P3f(10, 1, 0), P3f(0, 1, 0), P3f(0, -1, 0), P3f(10, -1, 0)},
         10.f},
        {"along x, moved by 3 along the side axis (0, -1, 0)",
         P3f(0, 0, 0),
         P3f(10, 0, 0),
         P3f(0, 0, 1),
         2.f,
         3.f,
         {P3f(10, -2, 0), P3f(0, -2, 0), P3f(0, -4, 0), P3f(10, -4, 0)},
         10.f},
        {"up along z, seen along y",
         P3f(1, 2, 3),
         P3f(1, 2, 7),
         P3f(0, 1, 0),
         4.f,
         0.f,
         {P3f(3, 2, 7), P3f(3, 2, 3), P3f(-1, 2, 3), P3f(-1, 2, 7)},
         4.f},
        {"a normal along the line: no width",
         P3f(0, 0, 0),
         P3f(0, 0, 5),
         P3f(0, 0, 1),
         2.f,
         0.f,
         {P3f(0, 0, 5), P3f(0, 0, 0), P3f(0, 0, 0), P3f(0, 0, 5)},
         5.f},
        {"two equal points: no quad",
         P3f(4, 4, 4),
         P3f(4, 4, 4),
         P3f(0, 0, 1),
         2.f,
         1.f,
         {P3f(4, 4, 4), P3f(4, 4, 4), P3f(4, 4, 4), P3f(4, 4, 4)},
         0.f},
    };
    // u runs across the width and v along the line, from 1.0 at the start to 0.5 at the end.
    const P2f uv[4] = {P2f(0.25f, 0.5f), P2f(0.25f, 1.0f), P2f(0.75f, 1.0f), P2f(0.75f, 0.5f)};
    for (const Row& row : rows)
    {
        dgLineVertex vertices[4];
        dgLineRendererFactory::AddLineQuad(vertices, row.m_Start, row.m_End, row.m_fWidth, first, second, row.m_fOffset,
                                           rect, row.m_Normal);
        for (u32 k = 0; k < 4; ++k)
        {
            const std::string what = std::string(row.m_szWhat) + ", vertex " + std::to_string(k);
            ExpectNear(row.m_aCorners[k], vertices[k].m_Position, what);
            EXPECT_EQ(uv[k].x, vertices[k].m_TexCoord.x) << what;
            EXPECT_EQ(uv[k].y, vertices[k].m_TexCoord.y) << what;
            // Vertices 0 and 3 sit at the end point and take the second colour.
            EXPECT_EQ((k == 0 || k == 3) ? second.GetARGB() : first.GetARGB(), vertices[k].m_Color.GetARGB()) << what;
            EXPECT_FLOAT_EQ(row.m_fLength, vertices[k].m_fLength) << what;
            EXPECT_FALSE(std::isnan(vertices[k].m_Position.x)) << what;
        }
    }
}
