// The collision patch grid: filing, queries, stamps, sizes, templates and saves.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "cmNotificationIds.h"
#include "mmAABB.h"
#include "oxLog.h"
#include "sbScene.h"
#include "sbSceneManager.h"
#include "sclCollisionManager.h"
#include "sclCollisionTemplate.h"
#include "ssfPolygon.h"
#include "ssfSurfaceManager.h"

namespace
{
// An axis-aligned box, or several.
class sclTestBoxShape : public sclCollisionShape
{
public:
    // At least one box is needed, as GetBoundingBox starts from the first one.
    explicit sclTestBoxShape(std::vector<sclBox2D> boxes) : m_vBoxes(std::move(boxes)) {}
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        out = m_vBoxes.front();
        for (const sclBox2D& b : m_vBoxes)
        {
            out.x0 = std::min(out.x0, b.x0) - margin;
            out.y0 = std::min(out.y0, b.y0) - margin;
            out.x1 = std::max(out.x1, b.x1) + margin;
            out.y1 = std::max(out.y1, b.y1) + margin;
        }
    }
    // The list in out is replaced and the margin ignored. The grid files by these boxes and not by
    // their common bounds: boxes at 600 to 700 and at -700 to -600 give two entries, while their
    // common bounds would touch sixteen patches of 512.
    void GetBoxes(std::vector<sclBox2D>& out, f32) const override { out = m_vBoxes; }
    // The exact tests say yes to everything, so when a query leaves this shape out, the boxes in
    // the grid must have decided it.
    bool IntersectsPolygon(const ssfPolygon&) const override { return true; }
    bool IntersectsRect(const ssfOrientedRect&) const override { return true; }
    bool ContainsPoint(const P2f&) const override { return true; }
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_SURFACE; }
    sclECollisionType GetType() const override { return sclECollisionType_SURFACE; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32, sclSegment2D&) const override {}
    void GetEdge3D(const s32&, sclSegment3D&) const override {}
    s32 GetEdgeCount() const override { return 0; }

private:
    std::vector<sclBox2D> m_vBoxes;
};

// The corners are stored as given, without sorting or checks: pass the lower corner first. NaN and
// infinity go through too, which the test of boxes that are not finite relies on.
sclBox2D Box(f32 x0, f32 y0, f32 x1, f32 y1)
{
    sclBox2D b;
    b.x0 = x0;
    b.y0 = y0;
    b.x1 = x1;
    b.y1 = y1;
    return b;
}

// Runs each test on a fresh grid over a fresh scene manager. The scenes start before the grid and
// end after it, because the grid takes its size from scene 0. The members are declared in the same
// order, so the grid is also destroyed first.
class sclCollisionTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // A failure here leaves SetUp before the grid is ignited. The test body is then skipped,
        // but TearDown still runs.
        ASSERT_TRUE(m_oScenes.Init());
        cmIgniteContext context;
        m_oGrid.Ignite(context);
    }
    void TearDown() override
    {
        m_oGrid.Stop();
        m_oScenes.Exit();
        sbSimTest::TearDown();
    }
    // Counts how often the shape is reported, not just whether it is: a shape filed in four
    // patches must still give 1, and 2 would mean that the stamps failed to filter the repeats.
    size_t Query(const sclBox2D& rect, sclCollisionShape* shape)
    {
        std::vector<sclCollisionShape*> found;
        m_oGrid.GetShapesInRect(rect, found);
        size_t n = 0;
        for (sclCollisionShape* s : found)
            n += s == shape ? 1 : 0;
        return n;
    }
    // Walks the patches directly instead of asking a query, so repeats and leftovers that a query
    // would hide are counted. Entries are matched by pointer.
    size_t EntriesOf(sclCollisionShape* shape) const
    {
        size_t n = 0;
        for (const sclCollisionPatch& patch : m_oGrid.GetPatches())
            for (const sclCollisionPatchEntry& e : patch)
                n += e.m_pShape == shape ? 1 : 0;
        return n;
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimCollision", file); }

    sbSceneManager m_oScenes;
    sclCollisionManager m_oGrid;
};
} // namespace

// The default scene is 4096 by 4096 around the origin, so 4096 / 512 gives 8 patches a side. Patch
// (1, 7) starts at x = -2048 + 1 * 512 = -1536 and y = -2048 + 7 * 512 = 1536.
TEST_F(sclCollisionTest, IgniteBuildsEightByEightPatchesOf512)
{
    P2u32 count;
    m_oGrid.GetPatchCount(count);
    EXPECT_EQ(8u, count.x);
    EXPECT_EQ(8u, count.y);
    EXPECT_EQ(512u, m_oGrid.GetPatchSize());
    sclBox2D rect;
    m_oGrid.GetPatchRect(1, 7, rect);
    EXPECT_EQ(-1536.0f, rect.x0);
    EXPECT_EQ(-1024.0f, rect.x1);
    EXPECT_EQ(1536.0f, rect.y0);
    EXPECT_EQ(2048.0f, rect.y1);
    EXPECT_EQ(m_oGrid.GetProperty("Render/CollisionPatch") != nullptr, true);
    EXPECT_EQ(m_oGrid.GetProperty("Render/CollisionForest") != nullptr, true);
}

// Edges count as part of a box, so a shared edge or corner is a hit. The two misses lie in the
// same patch as the shape, so they show that the boxes themselves are compared and not only the
// patches. The largest rectangle reaches past the grid on all sides and still reports the shape
// once.
TEST_F(sclCollisionTest, QueriesFindTouchingBoxesOnce)
{
    sclTestBoxShape shape({Box(10, 10, 20, 20)});
    ASSERT_TRUE(m_oGrid.InsertShape(&shape));
    const struct
    {
        sclBox2D rect;
        size_t found;
    } cases[] = {
        {Box(20, 12, 30, 14), 1},  // touches the right edge
        {Box(20, 20, 25, 25), 1},  // touches a corner only
        {Box(0, 0, 9.99f, 30), 0}, // just left of it
        {Box(12, 12, 13, 13), 1},  // inside
        {Box(-3000, -3000, 3000, 3000), 1}, {Box(20.01f, 20.01f, 40, 40), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rect.x0);
        EXPECT_EQ(c.found, Query(c.rect, &shape));
    }
}

// Patch borders run through x = 0 and y = 0, so the box lies in columns 3 and 4 of rows 3 and 4.
// With the index as row * 8 + column, these are patches 27, 28, 35 and 36.
TEST_F(sclCollisionTest, ABoxOverFourPatchesHasFourEntriesAndIsReportedOnce)
{
    sclTestBoxShape shape({Box(-10, -10, 10, 10)}); // around the centre: four patches
    sclTestBoxShape other({Box(600, 600, 700, 700)});
    m_oGrid.InsertShape(&shape);
    m_oGrid.InsertShape(&other);
    EXPECT_EQ(4u, EntriesOf(&shape));
    EXPECT_EQ(1u, Query(Box(-100, -100, 100, 100), &shape));
    std::vector<sclCollisionShape*> all;
    m_oGrid.CollectAllShapes(all);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(1, std::count(all.begin(), all.end(), &shape));
    // A second insertion leaves one set of entries.
    m_oGrid.InsertShape(&shape);
    EXPECT_EQ(4u, EntriesOf(&shape));
    // Removal has to clear all four patches and leave the entries of other shapes alone.
    m_oGrid.RemoveShape(&shape);
    EXPECT_EQ(0u, EntriesOf(&shape));
    EXPECT_EQ(1u, EntriesOf(&other));
}

// Positions off the grid are clamped to the outermost row and column. With row * 8 + column, low x
// and high y give 7 * 8 + 0 = 56, and both high give 63. Queries clamp in the same way, so the far
// box is found again.
TEST_F(sclCollisionTest, FarPointsLandInTheBorderPatches)
{
    const struct
    {
        sclBox2D box;
        u32 patch;
    } cases[] = {
        {Box(90000, 90000, 90001, 90001), 63},
        {Box(-90000, -90000, -89999, -89999), 0},
        {Box(-90000, 90000, -89999, 90001), 56},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.patch);
        sclTestBoxShape shape({c.box});
        m_oGrid.InsertShape(&shape);
        ASSERT_EQ(1u, m_oGrid.GetPatches()[c.patch].size());
        EXPECT_EQ(1u, Query(c.box, &shape));
        // The shape dies at the end of this pass, and the grid holds a bare pointer to it, so it
        // has to be taken out first. This also leaves the patches empty for the next case.
        m_oGrid.RemoveShape(&shape);
    }
}

// A query raises the grid's stamp and writes it into each shape it reports, and a shape that
// already carries the current stamp is skipped. After a wrap an old stamp could equal a new one
// and hide a shape, so all shapes are reset and counting restarts at 1.
TEST_F(sclCollisionTest, StampWrapResetsEveryShape)
{
    sclTestBoxShape a({Box(-10, -10, 10, 10)});
    sclTestBoxShape b({Box(100, 100, 110, 110)});
    m_oGrid.InsertShape(&a);
    m_oGrid.InsertShape(&b);
    // Two below the wrap: the first query takes the last value, 2^32 - 1, and the second one has
    // to wrap.
    m_oGrid.SetQueryStamp(0xFFFFFFFEu);
    EXPECT_EQ(1u, Query(Box(-50, -50, 50, 50), &a)); // stamp 2^32 - 1
    EXPECT_EQ(0xFFFFFFFFu, a.GetQueryStamp());
    std::vector<sclCollisionShape*> all;
    m_oGrid.CollectAllShapes(all); // wraps
    EXPECT_EQ(1u, m_oGrid.GetQueryStamp());
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(1u, a.GetQueryStamp());
    EXPECT_EQ(1u, b.GetQueryStamp());
}

// Each bad box is dropped by itself with one logged error, two here, and the shape keeps its entry
// for the good third box.
TEST_F(sclCollisionTest, BoxesThatAreNotFiniteAreNotFiled)
{
    tfRecordingLog log;
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    sclTestBoxShape shape({Box(nan, 0, 1, 1), Box(0, 0, inf, 1), Box(5, 5, 6, 6)});
    m_oGrid.InsertShape(&shape);
    EXPECT_EQ(1u, EntriesOf(&shape));
    EXPECT_EQ(2u, log.Count(oxLogType_ERROR));
}

// Sizes are divided by 512 and rounded up: 6144 by 4096 gives 12 by 8, and 1000 by 513 gives 2 by
// 2. A refused size leaves the grid as it was, so the order of the cases matters: the 2 by 2 of
// the later ones is left from 1000 by 513. 600000 needs 1172 patches a side, 1,373,584 in all.
TEST_F(sclCollisionTest, SceneSizesAreTakenOrRefused)
{
    tfRecordingLog log;
    const struct
    {
        f32 x, y;
        u32 columns, rows;
    } cases[] = {
        {6144, 4096, 12, 8}, {1000, 513, 2, 2}, {std::numeric_limits<f32>::infinity(), 4096, 2, 2},
        {0, 4096, 2, 2},     {-5, 10, 2, 2},    {600000, 600000, 2, 2}, // over 1,048,576 patches
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        m_oScenes.SetSceneDimension(0, c.x, c.y, 1);
        // Called for its effect on the grid, which takes over the scene's size here; the result is
        // not needed.
        m_oGrid.CanSave(0);
        P2u32 count;
        m_oGrid.GetPatchCount(count);
        EXPECT_EQ(c.columns, count.x);
        EXPECT_EQ(c.rows, count.y);
        EXPECT_EQ((size_t)count.x * count.y, m_oGrid.GetPatches().size());
    }
}

// The number in the name is the width, split evenly about y = 0: "12" spans -6 to 6. Length 40 and
// height 10 start at 0. Asking for the same name again returns the same object.
TEST_F(sclCollisionTest, TemplatesByNameAreMadeOnce)
{
    sclCollisionTemplate* first = m_oGrid.GetNamedTemplate(oxString("12"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, m_oGrid.GetNamedTemplate(oxString("12")));
    ASSERT_EQ(1u, first->GetBoxes().size());
    const mmAABB& box = first->GetBoxes()[0];
    EXPECT_EQ(0.0f, box.p0.x);
    EXPECT_EQ(-6.0f, box.p0.y);
    EXPECT_EQ(0.0f, box.p0.z);
    EXPECT_EQ(40.0f, box.p1.x);
    EXPECT_EQ(6.0f, box.p1.y);
    EXPECT_EQ(10.0f, box.p1.z);
    EXPECT_EQ(nullptr, m_oGrid.GetNamedTemplate(oxString("")));
    EXPECT_NE(first, m_oGrid.GetNamedTemplate(oxString("8")));
}

TEST_F(sclCollisionTest, RemovalTellsTheSurfaceManager)
{
    // Made before the first insertion so that it hears both notices. The insertion's own removal
    // sends one even though the shape was not filed yet.
    ssfSurfaceManager surfaces(nullptr);
    sclTestBoxShape shape({Box(0, 0, 1, 1)});
    m_oGrid.InsertShape(&shape); // removes first: one notice
    m_oGrid.RemoveShape(&shape);
    EXPECT_EQ(2u, surfaces.GetGeneration());
    // A null shape is accepted and sends no notice.
    m_oGrid.RemoveShape(nullptr);
    EXPECT_EQ(2u, surfaces.GetGeneration());
}

TEST_F(sclCollisionTest, GridChunkRoundTripAndOlderVersion)
{
    sclTestBoxShape a({Box(-10, -10, 10, 10)});
    // Crosses the patch border at x = 1024, so it is filed in columns 5 and 6 of row 0. The query
    // after the load looks in column 6.
    sclTestBoxShape b({Box(1000, -2000, 1100, -1900)});
    m_oGrid.InsertShape(&a);
    m_oGrid.InsertShape(&b);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    // The shapes go into the save before the grid, so that on loading they are already registered
    // when the grid's entries refer to them.
    a.Serialize(save, nullptr);
    b.Serialize(save, nullptr);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*out, save));
    tfExpectGolden(Golden("grid_v1.bin"), BytesOf(*out));

    // Read back into a second grid, with the shapes registered as the save finds them.
    std::vector<u8> bytes;
    // Loading starts from the stored file and not from the bytes just written, so the reader is
    // held to the kept format by itself.
    ASSERT_TRUE(tfReadGolden(Golden("grid_v1.bin"), bytes));
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    sclTestBoxShape a2({Box(-10, -10, 10, 10)});
    sclTestBoxShape b2({Box(1000, -2000, 1100, -1900)});
    a2.Serialize(load, nullptr);
    b2.Serialize(load, nullptr);
    sclCollisionManager::s_FindInstance(); // the test's grid keeps the instance
    // Only another name for m_oGrid: the chunk is loaded into the same grid, which is why
    // EntriesOf and Query see the result.
    sclCollisionManager& loaded = m_oGrid;
    // With both old shapes gone, what is found after the load can come only from the chunk.
    m_oGrid.RemoveShape(&a);
    m_oGrid.RemoveShape(&b);
    ASSERT_TRUE(loaded.SceneSerialize(*in, load));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(4u, EntriesOf(&a2));
    EXPECT_EQ(1u, Query(Box(1050, -1950, 1051, -1949), &b2));

    // Version 0: no scene size (the current one stays).
    auto old = NewWriter();
    {
        // The braces end the tag's life, and with it the chunk, before the bytes are used.
        // Columns, rows and patch size are all that version 0 stores ahead of its patches.
        cbSerializeTag tag(*old, 0);
        u32 values[3] = {8, 8, 512};
        for (u32& v : values)
            old->SerializeU32(v);
        // One chunk for each of the 8 * 8 patches, each holding only an entry count of 0.
        for (u32 i = 0; i < 64; ++i)
        {
            cbSerializeTag patch(*old, 0);
            u32 count = 0;
            old->SerializeU32(count);
        }
    }
    tfExpectGolden(Golden("grid_v0.bin"), BytesOf(*old));
    auto oldIn = ReaderOf(*old);
    cbSave oldLoad(E_SAVE_VERSION, 0);
    oldLoad.SetStream(oldIn);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*oldIn, oldLoad));
    // A load replaces the contents: the saved patches are empty, so the four entries of a2 are
    // gone.
    EXPECT_EQ(0u, EntriesOf(&a2));
    EXPECT_EQ(64u, m_oGrid.GetPatches().size());
}

TEST_F(sclCollisionTest, GridReadBeforeItsShapesResolvesThemLater)
{
    sclTestBoxShape a({Box(-10, -10, 10, 10)});
    m_oGrid.InsertShape(&a);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*out, save));
    // Marks the end of the grid chunk, before the shape is written behind it; the damaged copy
    // below needs this position.
    const u32 gridBytes = out->Tell();
    a.Serialize(save, nullptr);
    m_oGrid.RemoveShape(&a);

    // The grid chunk comes first here: its entries hold save ids until the shape is read.
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*in, load));
    sclTestBoxShape a2({Box(-10, -10, 10, 10)});
    a2.SetQueryStamp(7);
    a2.Serialize(load, nullptr);
    // Must come after the shape is read, since only then is there an object for the saved id. It
    // writes the pointer into the waiting entries.
    EXPECT_TRUE(load.ResolvePointers(true));
    EXPECT_EQ(4u, EntriesOf(&a2));
    EXPECT_EQ(1u, Query(Box(-1, -1, 1, 1), &a2));

    // The last patch claims more entries than the chunk holds: the refused grid leaves
    // no slot of the patches read before it waiting in the save.
    std::vector<u8> cut = BytesOf(*out);
    // The last patch is empty, so the final four bytes of the grid chunk are its entry count,
    // which becomes 4294967295.
    std::fill(cut.begin() + gridBytes - 4, cut.begin() + gridBytes, 0xFF);
    auto cutIn = ReaderOf(cut.data(), (u32)cut.size());
    cbSave cutLoad(E_SAVE_VERSION, 0);
    cutLoad.SetStream(cutIn);
    EXPECT_FALSE(m_oGrid.SceneSerialize(*cutIn, cutLoad));
    // The centre patches had already queued their entries. A slot left waiting would later be
    // written through although the patch that held it has been emptied.
    EXPECT_EQ(0u, cutLoad.GetPendingCount());
}

TEST_F(sclCollisionTest, RefilingAndRemovalFindEveryEntryAfterTheGridChangedAsAWhole)
{
    sclTestBoxShape a({Box(-10, -10, 10, 10)});
    sclTestBoxShape b({Box(600, 600, 700, 700), Box(-700, -700, -600, -600)});
    m_oGrid.InsertShape(&a);
    m_oGrid.InsertShape(&b);
    // A new scene size empties the grid: what is filed after it is removed whole.
    ASSERT_TRUE(m_oGrid.SetSceneSize(8192.0f, 8192.0f));
    EXPECT_EQ(0u, EntriesOf(&a) + EntriesOf(&b));
    // b is filed, then a, then b again: the second filing has to find and drop the two older
    // entries of b, or its count would be 4.
    m_oGrid.InsertShape(&b);
    m_oGrid.InsertShape(&a);
    m_oGrid.InsertShape(&b);
    EXPECT_EQ(4u, EntriesOf(&a));
    EXPECT_EQ(2u, EntriesOf(&b));
    m_oGrid.RemoveShape(&b);
    EXPECT_EQ(0u, EntriesOf(&b));
    EXPECT_EQ(4u, EntriesOf(&a));

    // Entries read from a save belong to their shape once the pointers are resolved,
    // before and after the notification that says so.
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*out, save));
    a.Serialize(save, nullptr);
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*in, load));
    sclTestBoxShape a2({Box(-10, -10, 10, 10)});
    a2.Serialize(load, nullptr);
    ASSERT_TRUE(load.ResolvePointers(true));
    ASSERT_EQ(4u, EntriesOf(&a2));
    m_oGrid.RemoveShape(&a2);
    EXPECT_EQ(0u, EntriesOf(&a2));
    m_oGrid.InsertShape(&a2);
    // The notification comes after a2 was filed anew by hand. The next insertion must still
    // replace those entries, giving 4 and not 8.
    m_oGrid.OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
    m_oGrid.InsertShape(&a2);
    EXPECT_EQ(4u, EntriesOf(&a2));
    m_oGrid.RemoveShape(&a2);
    EXPECT_EQ(0u, EntriesOf(&a2));
}

// The second argument of cbSave is the scene, and the grid belongs to scene 0. For scene 1 the
// chunk is still written and read, which keeps the stream in step, but the filed shapes stay
// untouched.
TEST_F(sclCollisionTest, OtherScenesSaveAnEmptyChunkAndLeaveTheGrid)
{
    sclTestBoxShape a({Box(-10, -10, 10, 10)});
    m_oGrid.InsertShape(&a);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 1);
    save.SetStream(out);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*out, save));
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 1);
    load.SetStream(in);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*in, load));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(4u, EntriesOf(&a));
    // The chunk holds nothing but its frame.
    auto city = NewWriter();
    cbSave citySave(E_SAVE_VERSION, 0);
    citySave.SetStream(city);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*city, citySave));
    EXPECT_LT(out->GetSize(), city->GetSize());
}

TEST_F(sclCollisionTest, SavedGridOfAnotherSizeIsRebuiltAfterTheLoad)
{
    tfRecordingLog log;
    // Held by pointer so that the shapes keep their addresses while the vector grows; the grid
    // refers to them by address.
    std::vector<std::unique_ptr<sclTestBoxShape>> shapes;
    for (f32 x : {-2000.0f, -10.0f, 1500.0f})
        shapes.push_back(std::make_unique<sclTestBoxShape>(std::vector<sclBox2D>{Box(x, x, x + 20, x + 20)}));
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    for (auto& s : shapes)
    {
        m_oGrid.InsertShape(s.get());
        s->Serialize(save, nullptr);
    }
    ASSERT_TRUE(m_oGrid.SceneSerialize(*out, save));

    // The scene becomes wider after the save, so the 4096 by 4096 in the chunk no longer matches
    // it.
    m_oScenes.SetSceneDimension(0, 6144, 4096, 1);
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    for (auto& s : shapes)
        s->Serialize(load, nullptr);
    ASSERT_TRUE(m_oGrid.SceneSerialize(*in, load));
    P2u32 count;
    m_oGrid.GetPatchCount(count);
    EXPECT_EQ(8u, count.x); // the saved size until the scene is loaded
    // Here the two sizes are compared. The grid is rebuilt with 6144 / 512 = 12 columns, and the
    // loaded shapes are filed again so that none is lost.
    m_oGrid.OnNotify(15, 0, nullptr);
    EXPECT_EQ(
        1u, log.Count(oxLogType_ERROR, "Collision path size is corrupted; size = (4096,4096) should be = (6144,4096)"));
    m_oGrid.GetPatchCount(count);
    EXPECT_EQ(12u, count.x);
    EXPECT_EQ(8u, count.y);
    std::vector<sclCollisionShape*> all;
    m_oGrid.CollectAllShapes(all);
    EXPECT_EQ(3u, all.size());
}

TEST_F(sclCollisionTest, DamagedSavedGridsAreRefusedAndLeaveItEmpty)
{
    tfRecordingLog log;
    // Each case breaks one rule. 4096 / 512 is 8, so 9 rows cannot be right. 2048 by 2048 patches
    // agree with their size but make 4,194,304, over the limit of 1,048,576. The last grid is
    // sound, but its patch claims a million entries and stores none.
    const struct
    {
        const char* what;
        u32 countX, countY, patchSize, width, height, entries;
    } cases[] = {
        {"patch size 0", 8, 8, 0, 4096, 4096, 0},
        {"counts not matching the size", 8, 9, 512, 4096, 4096, 0},
        {"too many patches", 2048, 2048, 1, 2048, 2048, 0},
        {"entries beyond the chunk", 1, 1, 512, 512, 512, 1000000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sclTestBoxShape a({Box(-10, -10, 10, 10)});
        m_oGrid.InsertShape(&a);
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, 1);
            u32 values[5] = {c.countX, c.countY, c.patchSize, c.width, c.height};
            for (u32& v : values)
                out->SerializeU32(v);
            // Declared after the outer tag, so it is destroyed first and the patch chunk closes
            // inside the grid chunk. Only one patch is written, whatever the counts say.
            cbSerializeTag patch(*out, 0);
            u32 entries = c.entries;
            out->SerializeU32(entries);
        }
        auto in = ReaderOf(*out);
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        // The log runs through all cases, so each one is measured against the count before its
        // load and must add exactly one error.
        const size_t errors = log.Count(oxLogType_ERROR);
        EXPECT_FALSE(m_oGrid.SceneSerialize(*in, load));
        EXPECT_EQ(errors + 1, log.Count(oxLogType_ERROR));
        // A refused load does not bring back the earlier contents: the shape filed before it is
        // gone as well.
        EXPECT_EQ(0u, EntriesOf(&a));
        m_oGrid.OnNotify(15, 0, nullptr);
        m_oGrid.InsertShape(&a); // the grid still files shapes
        EXPECT_EQ(4u, EntriesOf(&a));
        m_oGrid.RemoveShape(&a);
    }
}
