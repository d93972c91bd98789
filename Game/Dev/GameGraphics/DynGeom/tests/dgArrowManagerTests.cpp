// The arrows: the rainbow arc and its segments, the atlas cells of tail, body and head and the
// head scale in the quads the arrow adds, the crossed ribbon, the manager's list (creation,
// removal, an arrow it does not hold) and its fading of one tag, the renderer made on the first
// frame with arrows, and the singleton's assertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Shader.h"
#include "dgArrowManager.h"
#include "dgLineRendererFactory.h"
#include "dgRainbowArrow.h"
#include "mgShaderTestFixture.h"
#include "oxMem.h"
#include "taAtlas.h"

namespace
{
void ExpectNear(const P3f& expected, const P3f& actual, f32 tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

f32 Distance(const P3f& a, const P3f& b) { return std::sqrt((a - b).LengthSq()); }

// The quads an arrow adds, in order.
std::vector<dgLineQuad> Quads(dgArrow& arrow, dgLineRenderer& renderer)
{
    // Segments are added in index order, so the position of a quad in the result tells its
    // segment: quad i for a flat arrow, quads 2i and 2i + 1 for a crossed one.
    for (u32 i = 0; i < arrow.GetSegmentCount(); ++i)
        arrow.AddSegment(i, renderer);
    std::vector<dgLineQuad> out;
    // The second condition covers a renderer with no chunk yet, where the current index alone
    // could still let the loop reach GetChunk(0).
    for (s32 c = 0; c <= renderer.GetCurrentChunkIndex() && c < renderer.GetChunkCount(); ++c)
        for (const dgLineQuad& quad : renderer.GetChunk(c)->GetBatch()->GetRecords())
            out.push_back(quad);
    // The quads are copied out by value before the reset, so the result stays valid and the same
    // renderer can serve several calls in one test.
    renderer.Reset();
    return out;
}

// Gives each test a shader engine and a line renderer of its own. The managers are not made here:
// a test creates the ones it needs, and TearDown destroys them.
class ArrowsOnEngine : public mgShaderTest
{
protected:
    ArrowsOnEngine() : mgShaderTest(u"ArrowsTest") {}
    void SetUp() override
    {
        mgShaderTest::SetUp();
        m_pRenderer.reset(OX_NEW(2) dgLineRenderer());
        m_pRenderer->SetChunkCapacity(50);
    }
    // The renderer and the singletons go first, while the engine that mgShaderTest set up is still
    // there; the base TearDown comes last.
    void TearDown() override
    {
        m_pRenderer.reset();
        dgArrowManager::Destroy();
        dgLineRendererFactory::Destroy();
        mgShaderTest::TearDown();
    }

    // The renderer comes from OX_NEW, so it has to go back through OX_DELETE and not through the
    // plain delete that unique_ptr would use by default.
    struct Delete
    {
        void operator()(dgLineRenderer* p) const { OX_DELETE(p); }
    };
    std::unique_ptr<dgLineRenderer, Delete> m_pRenderer;
};
} // namespace

// The expected points follow a half ellipse over the middle of the two points. With 25 segments,
// segment i starts at angle 180 * i / 25 degrees. For i = 12 that is 86.4 degrees, so x = 50 + 50
// * cos = 53.14 and z = 250 * sin = 249.51. Its end, at 93.6 degrees, mirrors this at x = 46.86.
TEST(Arrows, TheArcRisesFromTheSecondPointAndComesDownOnTheFirst)
{
    dgRainbowArrow arrow;
    EXPECT_EQ(1u, arrow.GetSegmentCount());
    EXPECT_EQ(10.f, arrow.GetWidth());
    EXPECT_EQ(0xFFFFFFFFu, arrow.GetColor().GetARGB());
    EXPECT_EQ(0.f, arrow.GetRemainingLife());
    EXPECT_EQ(-1, arrow.GetTag());
    arrow.SetSegmentCount(25);
    arrow.SetArcHeight(250.f);
    arrow.SetPoints(P3f(0, 0, 0), P3f(100, 0, 0));
    const dgArrowSegment* first = arrow.GetSegment(0);
    ASSERT_NE(nullptr, first);
    // Angle 0 lies on the second point, so the segments run from there back to the first point,
    // and the last segment ends on the first.
    ExpectNear(P3f(100, 0, 0), first->m_Start, 1e-4f, "segment 0 start");
    const dgArrowSegment* middle = arrow.GetSegment(12);
    ASSERT_NE(nullptr, middle);
    ExpectNear(P3f(53.14f, 0, 249.51f), middle->m_Start, 0.01f, "segment 12 start");
    ExpectNear(P3f(46.86f, 0, 249.51f), middle->m_End, 0.01f, "segment 12 end");
    // At the top the segment runs along -x: the side axis is -x cross z = +y, up is +z.
    ExpectNear(P3f(0, 1, 0), middle->m_Side, 1e-5f, "segment 12 side");
    ExpectNear(P3f(0, 0, 1), middle->m_Up, 1e-5f, "segment 12 up");
    const dgArrowSegment* last = arrow.GetSegment(24);
    ASSERT_NE(nullptr, last);
    ExpectNear(P3f(0, 0, 0), last->m_End, 1e-3f, "last end");

    // With points of different height, both ends of the arc sit at the mean height, (0 + 50) / 2 =
    // 25, and not on the points themselves. The top is then 25 + 250 = 275.
    arrow.SetPoints(P3f(0, 0, 0), P3f(100, 0, 50));
    EXPECT_NEAR(25.f, arrow.GetSegment(0)->m_Start.z, 1e-4f);
    EXPECT_NEAR(25.f, arrow.GetSegment(24)->m_End.z, 1e-3f);
    // Half of acos(-1) is a quarter turn, the angle of the highest point.
    EXPECT_NEAR(275.f, arrow.GetArcPoint(std::acos(-1.f) / 2.f).z, 1e-3f);
}

TEST(Arrows, AnIndexOutOfRangeIsReportedAndGivesNoSegment)
{
    tfRecordingLog log;
    dgRainbowArrow arrow;
    // Three segments have the indices 0 to 2, so 3 is the first one out of range.
    arrow.SetSegmentCount(3);
    EXPECT_EQ(nullptr, arrow.GetSegment(3));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "segment 3 of 3", "_Index < m_SegmentCount"));
    // With no segments at all a different condition is reported, so the log can tell an empty
    // arrow from a bad index.
    arrow.SetSegmentCount(0);
    EXPECT_EQ(nullptr, arrow.GetSegment(0));
    EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) { return r.m_sCondition == "m_SegmentCount > 0"; }));
    dgLineRenderer renderer;
    // Adding a missing segment must leave the renderer untouched: not even a first chunk is made.
    arrow.AddSegment(0, renderer);
    EXPECT_EQ(0, renderer.GetChunkCount());
}

TEST_F(ArrowsOnEngine, TailBodyAndHeadTakeTheirCellsAndOnlyTheHeadIsScaled)
{
    taAtlas atlas;
    ASSERT_TRUE(atlas.Load("Data/Engine/Arrow/arrow_atlas.xml"));
    ASSERT_EQ(4u, atlas.GetTextureRectCount());
    dgRainbowArrow arrow;
    arrow.SetAtlas(&atlas);
    arrow.SetSegmentCount(4);
    // Zero arc height flattens the arc to the straight line between the points, so widths and
    // positions can be checked along plain axes.
    arrow.SetArcHeight(0.f);
    arrow.SetPoints(P3f(0, 0, 0), P3f(40, 0, 0));
    arrow.SetColor(mgColor(10, 20, 30, 40));
    arrow.SetHeadScale(2.f);
    const std::vector<dgLineQuad> quads = Quads(arrow, *m_pRenderer);
    ASSERT_EQ(4u, quads.size());
    // Segment 0 is the tail with cell 3, the last segment is the head with cell 0, and the
    // segments between share cell 2.
    const s32 cells[4] = {3, 2, 2, 0};
    for (u32 i = 0; i < 4; ++i)
    {
        const std::string what = "segment " + std::to_string(i);
        const taTextureRect cell = atlas.GetTextureRect(cells[i], true);
        EXPECT_EQ(cell.m_fLeft, quads[i].m_aVertices[0].m_TexCoord.x) << what;
        EXPECT_EQ(cell.m_fTop, quads[i].m_aVertices[0].m_TexCoord.y) << what;
        EXPECT_EQ(cell.m_fRight, quads[i].m_aVertices[2].m_TexCoord.x) << what;
        EXPECT_EQ(cell.m_fBottom, quads[i].m_aVertices[2].m_TexCoord.y) << what;
        // Vertices 0 and 3 lie across the line, so their distance is the ribbon's width: 10 by
        // default, and 10 * 2 = 20 for the head.
        const f32 width = Distance(quads[i].m_aVertices[0].m_Position, quads[i].m_aVertices[3].m_Position);
        EXPECT_NEAR(i == 3 ? 20.f : 10.f, width, 1e-4f) << what;
        for (const dgLineVertex& vertex : quads[i].m_aVertices)
            EXPECT_EQ(mgColor(10, 20, 30, 40).GetARGB(), vertex.m_Color.GetARGB()) << what;
    }
    // The flat ribbon lies in the ground plane; the head's tip end sits on the first point.
    EXPECT_NEAR(0.f, quads[3].m_aVertices[0].m_Position.x, 1e-4f);
    // Half of the head's width of 20, measured from the line at y = 0.
    EXPECT_NEAR(10.f, std::fabs(quads[3].m_aVertices[0].m_Position.y), 1e-4f);

    // One segment is the tail with the head scale; an atlas short of cells gives the whole texture.
    arrow.SetSegmentCount(1);
    const std::vector<dgLineQuad> single = Quads(arrow, *m_pRenderer);
    ASSERT_EQ(1u, single.size());
    EXPECT_EQ(atlas.GetTextureRect(3, true).m_fLeft, single[0].m_aVertices[0].m_TexCoord.x);
    EXPECT_NEAR(20.f, Distance(single[0].m_aVertices[0].m_Position, single[0].m_aVertices[3].m_Position), 1e-4f);
    // Two cells give indices 0 and 1 only. Tail and body ask for cells 3 and 2 and fall back to
    // the full 0 to 1 range, while the head still finds cell 0.
    taAtlas small;
    small.SetTextureSize(64, 64);
    small.AddRect(0, 0, 32, 32);
    small.AddRect(32, 0, 32, 32);
    arrow.SetAtlas(&small);
    arrow.SetSegmentCount(3);
    const std::vector<dgLineQuad> whole = Quads(arrow, *m_pRenderer);
    ASSERT_EQ(3u, whole.size());
    EXPECT_EQ(0.f, whole[0].m_aVertices[0].m_TexCoord.x); // the tail needs 4 cells
    EXPECT_EQ(1.f, whole[1].m_aVertices[2].m_TexCoord.x); // the body needs 3
    EXPECT_EQ(small.GetTextureRect(0, true).m_fRight, whole[2].m_aVertices[2].m_TexCoord.x);
}

TEST_F(ArrowsOnEngine, TheCrossSwitchAddsAQuadTurnedAboutTheLine)
{
    dgRainbowArrow arrow;
    arrow.SetSegmentCount(2);
    arrow.SetArcHeight(0.f);
    arrow.SetPoints(P3f(0, 0, 0), P3f(40, 0, 0));
    arrow.SetCross(true);
    const std::vector<dgLineQuad> quads = Quads(arrow, *m_pRenderer);
    ASSERT_EQ(4u, quads.size());
    // Each segment adds its flat quad and then its crossed one, so even indices are flat and odd
    // ones crossed. Both reach 5 from the line, half the width of 10.
    for (u32 i = 0; i < 4; i += 2)
    {
        // The flat quad spreads across y, the crossed one across z.
        EXPECT_NEAR(0.f, quads[i].m_aVertices[0].m_Position.z, 1e-4f);
        EXPECT_NEAR(5.f, std::fabs(quads[i].m_aVertices[0].m_Position.y), 1e-4f);
        EXPECT_NEAR(0.f, quads[i + 1].m_aVertices[0].m_Position.y, 1e-4f);
        EXPECT_NEAR(5.f, std::fabs(quads[i + 1].m_aVertices[0].m_Position.z), 1e-4f);
    }
}

TEST_F(ArrowsOnEngine, TheManagerListsRemovesAndFadesItsArrows)
{
    dgArrowManager* manager = dgArrowManager::Create();
    ASSERT_EQ(manager, dgArrowManager::s_GetInstance());
    // The atlas is not loaded by Create but by the first CreateArrow.
    EXPECT_EQ(nullptr, manager->GetAtlas());
    dgRainbowArrow* a = manager->CreateArrow();
    ASSERT_NE(nullptr, manager->GetAtlas());
    EXPECT_EQ(4u, manager->GetAtlas()->GetTextureRectCount());
    EXPECT_EQ(25u, a->GetSegmentCount());
    EXPECT_EQ(250.f, a->GetArcHeight());
    EXPECT_EQ(manager->GetAtlas(), a->GetAtlas());
    dgRainbowArrow* b = manager->CreateArrow();
    dgRainbowArrow* c = manager->CreateArrow();
    EXPECT_EQ((oxVector<dgRainbowArrow*>{a, b, c}), manager->GetArrows());

    // This arrow lives on the stack, so the manager may act on the second argument only for arrows
    // found in its list; deleting this one would corrupt memory.
    dgRainbowArrow stranger;
    manager->RemoveArrow(&stranger, true);
    EXPECT_EQ((oxVector<dgRainbowArrow*>{a, b, c}), manager->GetArrows());
    // With false the arrow only leaves the list and the caller keeps it, which is why the test
    // deletes b itself.
    manager->RemoveArrow(b, false);
    EXPECT_EQ((oxVector<dgRainbowArrow*>{a, c}), manager->GetArrows());
    OX_DELETE(b);
    manager->DestroyArrow(a);
    EXPECT_EQ((oxVector<dgRainbowArrow*>{c}), manager->GetArrows());
    manager->DeleteAll();
    EXPECT_TRUE(manager->GetArrows().empty());

    // The rows fit alpha = remaining life * 2.55, cut to a whole number and capped at 255: 40
    // gives 102, 0.5 gives 1 (from 1.275) and 150 gives 255. An arrow goes before its life reaches
    // exactly zero, as 50 - 49.995 = 0.005 is already removed. A negative elapsed time lengthens
    // the life.
    struct Row
    {
        f32 m_fLife, m_fElapsed;
        bool m_bKept;
        f32 m_fLeft;
        u8 m_uAlpha;
    } rows[] = {{50.f, 10.f, true, 40.f, 102},   {50.f, 49.995f, false, 0.f, 0}, {5.5f, 5.f, true, 0.5f, 1},
                {5.f, 5.f, false, 0.f, 0},       {100.f, 0.f, true, 100.f, 255}, {2.f, 10.f, false, 0.f, 0},
                {100.f, -50.f, true, 150.f, 255}};
    for (const Row& row : rows)
    {
        const std::string what = std::to_string(row.m_fLife) + " - " + std::to_string(row.m_fElapsed);
        dgRainbowArrow* faded = manager->CreateArrow();
        faded->SetTag(42);
        faded->SetRemainingLife(row.m_fLife);
        dgRainbowArrow* other = manager->CreateArrow();
        other->SetTag(7);
        other->SetRemainingLife(row.m_fLife);
        manager->FadeArrows(42, row.m_fElapsed);
        const auto& list = manager->GetArrows();
        // Only the address is compared here, since a removed arrow may no longer exist. Its fields
        // are read below only when it was kept.
        const bool kept = std::find(list.begin(), list.end(), faded) != list.end();
        EXPECT_EQ(row.m_bKept, kept) << what;
        if (kept)
        {
            EXPECT_NEAR(row.m_fLeft, faded->GetRemainingLife(), 1e-4f) << what;
            EXPECT_EQ(row.m_uAlpha, faded->GetColor().a) << what;
        }
        // The second arrow has the same life but another tag, so any change to it would mean that
        // the fade ignored the tag.
        ASSERT_NE(list.end(), std::find(list.begin(), list.end(), other)) << what;
        EXPECT_EQ(row.m_fLife, other->GetRemainingLife()) << what;
        EXPECT_EQ(255, other->GetColor().a) << what;
        manager->DeleteAll();
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(ArrowsOnEngine, TheRendererIsMadeByTheFirstFrameWithArrowsAndClearedAfterIt)
{
    dgArrowManager* manager = dgArrowManager::Create();
    // With an empty list Render returns before it makes a renderer.
    EXPECT_EQ(0u, manager->Render(nullptr));
    EXPECT_EQ(nullptr, manager->GetRenderer());
    manager->CreateArrow();
    EXPECT_EQ(0u, manager->Render(nullptr)); // no line factory: nothing
    EXPECT_EQ(nullptr, manager->GetRenderer());
    dgLineRendererFactory::Create();
    manager->Render(nullptr);
    const dgLineRenderer* renderer = manager->GetRenderer();
    ASSERT_NE(nullptr, renderer);
    EXPECT_STREQ("tShape", renderer->GetTechniqueName());
    EXPECT_STREQ("Shape", renderer->GetShader()->GetMaterialShaderName().c_str());
    // Render leaves the quads in place; it is Clear that empties the renderer, so the owner has to
    // call it between frames or the quads pile up.
    EXPECT_FALSE(renderer->IsEmpty());
    EXPECT_EQ(1, renderer->GetChunkCount());
    // One quad for each of the 25 segments a managed arrow starts with, as the cross is off.
    EXPECT_EQ(25u, renderer->GetChunk(0)->GetBatch()->GetRecords().size());
    manager->Clear();
    EXPECT_TRUE(renderer->IsEmpty());
    manager->DeleteAll();
    manager->Render(nullptr);
    // The renderer outlives the arrows: once made, it is kept and reused even when the list is
    // empty.
    EXPECT_EQ(renderer, manager->GetRenderer());
    EXPECT_TRUE(renderer->IsEmpty());
}

TEST_F(ArrowsOnEngine, ASecondManagerIsReportedAndTakesThePlace)
{
    dgArrowManager* first = dgArrowManager::Create();
    dgArrowManager* second = dgArrowManager::Create();
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "dgArrowManager is a singleton", "ms_pInstance == NULL"));
    EXPECT_EQ(second, dgArrowManager::s_GetInstance());
    // Deleting the replaced manager must not clear the instance pointer, which belongs to the
    // second one by now. TearDown then destroys the second through that pointer.
    OX_DELETE(first);
    EXPECT_EQ(second, dgArrowManager::s_GetInstance());
}
