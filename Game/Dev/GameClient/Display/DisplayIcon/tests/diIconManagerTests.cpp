// The icon manager: the atlas read only when an icon is asked for, the cells of the 4 x 2
// atlas, icons shown at their position with the half-texel inset, unknown names showing the
// whole texture, a shape the full batch gives no record left as it was, and the icon effects
// stepped with the display.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "mgShaderTestFixture.h"
#include "diIconManager.h"

namespace
{
class IconManager : public mgShaderTest
{
protected:
    IconManager() : mgShaderTest(u"IconManager") {}
    void SetUp() override
    {
        mgShaderTest::SetUp();
        m_Log.Clear();
        m_pManager = std::make_unique<diIconManager>();
        ASSERT_TRUE(m_pManager->Init());
    }
    void TearDown() override
    {
        m_pManager->Exit();
        m_pManager.reset(); // its shader goes before the engine
        mgShaderTest::TearDown();
    }

    tfStringTableLog m_Log;
    std::unique_ptr<diIconManager> m_pManager;
};

TEST_F(IconManager, AtlasIsReadOnTheFirstIconOnly)
{
    EXPECT_EQ(0u, m_pManager->GetAtlas().GetTextureRectCount());
    EXPECT_FALSE(m_pManager->HasShader());
    m_pManager->Render(nullptr); // no batch yet: nothing to draw
    diIconShape shape;
    m_pManager->AttachShape(shape);
    EXPECT_TRUE(m_pManager->HasShader());
    const taNamedAtlas& atlas = m_pManager->GetAtlas();
    ASSERT_EQ(8u, atlas.GetTextureRectCount());
    EXPECT_EQ(256u, atlas.GetTextureWidth());
    EXPECT_EQ(128u, atlas.GetTextureHeight());
    // Icon 5: the second cell of the second row.
    const taTextureRect five = atlas.GetTextureRect(5);
    EXPECT_FLOAT_EQ(64.f / 256.f, five.m_fLeft);
    EXPECT_FLOAT_EQ(64.f / 128.f, five.m_fTop);
    EXPECT_FLOAT_EQ(128.f / 256.f, five.m_fRight);
    EXPECT_FLOAT_EQ(1.f, five.m_fBottom);
    EXPECT_EQ(5, atlas.GetIconIndex("Sick"));
    EXPECT_FLOAT_EQ(diIconManager::k_fIconSize, m_pManager->GetRenderer()->GetSize());
    // Attaching shows nothing by itself.
    EXPECT_FALSE(shape.IsVisible());
}

TEST_F(IconManager, IconsShowTheirCellAtTheirPosition)
{
    struct Row
    {
        const char* name;
        f32 left, top, right, bottom; // in texels; a negative left: the whole texture
    };
    const Row rows[] = {
        {"NoRoad", 0.f, 0.f, 64.f, 64.f},
        {"Sick", 64.f, 64.f, 128.f, 128.f},
        {"Garbage", 192.f, 64.f, 256.f, 128.f},
        {"NoSuchIcon", -1.f, 0.f, 0.f, 0.f},
    };
    for (const Row& row : rows)
    {
        diIconShape shape;
        const P3f position(3.f, 4.f, 5.f);
        m_pManager->SetIcon(shape, row.name, position);
        ASSERT_TRUE(shape.IsVisible()) << row.name;
        const dgBillboardQuad* quad = shape.GetGeometryBuffer();
        ASSERT_NE(nullptr, quad);
        dgTexRect expected{0.f, 0.f, 1.f, 1.f};
        if (row.left >= 0.f)
            expected = dgTexRect{(row.left + 0.5f) / 256.f, (row.top + 0.5f) / 128.f, (row.right - 0.5f) / 256.f,
                                 (row.bottom - 0.5f) / 128.f};
        // Corner 0 top-left, vertex 2 bottom-right.
        EXPECT_FLOAT_EQ(expected.m_fLeft, quad->m_aVertices[0].m_TexCoord.x) << row.name;
        EXPECT_FLOAT_EQ(expected.m_fTop, quad->m_aVertices[0].m_TexCoord.y) << row.name;
        EXPECT_FLOAT_EQ(expected.m_fRight, quad->m_aVertices[2].m_TexCoord.x) << row.name;
        EXPECT_FLOAT_EQ(expected.m_fBottom, quad->m_aVertices[2].m_TexCoord.y) << row.name;
        for (const dgBillboardVertex& v : quad->m_aVertices)
        {
            EXPECT_EQ(position.x, v.m_Position.x);
            EXPECT_EQ(position.z, v.m_Position.z);
            EXPECT_FLOAT_EQ(diIconManager::k_fIconSize * 0.5f, v.m_fHalfSize);
        }
        m_pManager->DetachShape(shape);
        EXPECT_EQ(nullptr, shape.GetBatch());
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

TEST_F(IconManager, SetIconOnAShapeWithoutRecordOnlyAttaches)
{
    // Fill the batch with shown icons: a further shape gets no record from it.
    std::vector<std::unique_ptr<diIconShape>> shown;
    for (s32 i = 0; i < diIconRenderer::k_iIconCapacity; ++i)
    {
        shown.push_back(std::make_unique<diIconShape>());
        m_pManager->SetIcon(*shown.back(), "NoRoad", P3f((f32)i, 0.f, 0.f));
        ASSERT_TRUE(shown.back()->IsVisible()) << i;
    }
    diIconChunk::Batch* batch = m_pManager->GetRenderer()->GetBatchRenderer()->GetBatch();
    ASSERT_NE(nullptr, batch);
    const dgBillboardQuad first = *shown.front()->GetGeometryBuffer();

    diIconShape late;
    m_pManager->SetIcon(late, "Sick", P3f(-7.f, -7.f, -7.f));
    EXPECT_EQ(nullptr, late.GetGeometryBuffer());
    EXPECT_FALSE(late.IsVisible());
    EXPECT_EQ(diIconRenderer::k_iIconCapacity, batch->GetVisibleGeometryRange());
    EXPECT_EQ(0, std::memcmp(&first, shown.front()->GetGeometryBuffer(), sizeof first)) << "the others are untouched";
    for (s32 i = 0; i < batch->GetVisibleGeometryRange(); ++i)
        EXPECT_NE(-7.f, batch->GetVisibleGeometryAt(i)->m_aVertices[0].m_Position.x) << i;

    // One icon hidden makes room again.
    shown.back()->SetVisible(false);
    m_pManager->SetIcon(late, "Sick", P3f(-7.f, -7.f, -7.f));
    ASSERT_NE(nullptr, late.GetGeometryBuffer());
    EXPECT_TRUE(late.IsVisible());
    EXPECT_EQ(-7.f, late.GetGeometryBuffer()->m_aVertices[0].m_Position.x);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
    m_pManager->DetachShape(late);
    for (auto& shape : shown)
        m_pManager->DetachShape(*shape);
}

TEST_F(IconManager, EffectsStepWithTheDisplay)
{
    struct Counter : diEffect
    {
        f32 total = 0.f;
        bool Update(f32 elapsed) override
        {
            total += elapsed;
            return true;
        }
    };
    Counter a, b;
    m_pManager->AddEffect(&a);
    m_pManager->AddEffect(&b);
    m_pManager->AddEffect(&a); // already running: asserted, not twice
    EXPECT_EQ(1u, m_Log.CountAsserts());
    m_pManager->Update(0.25f);
    m_pManager->RemoveEffect(&b);
    m_pManager->Update(0.5f);
    EXPECT_FLOAT_EQ(0.75f, a.total);
    EXPECT_FLOAT_EQ(0.25f, b.total);
    m_pManager->RemoveEffect(&b); // not running any more
    EXPECT_EQ(2u, m_Log.CountAsserts());
}
} // namespace
