// The shape layer: buckets over the scene, stamped queries, clamped sums and its chunk.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "sbSceneManager.h"
#include "slaLayerShape.h"
#include "slaShapeTestKit.h"

namespace
{
// Checks a layer that files shapes into 512-wide buckets over the scene and answers point queries
// and value sums from them. SetUp loads the layers S and Floor, and Circle makes a building whose
// one shape is filed on the way. The tests then work on m_pShapes directly, changing its grid, its
// query stamp or its chunk. Bucket numbers in them assume the 8 by 8 grid of the fixture's
// 4096-wide scene.
class LayerShapeLayer : public slaShapeTest
{
protected:
    void SetUp() override
    {
        slaShapeTest::SetUp();
        oxXML document;
        ASSERT_TRUE(document.Parse("<Layers><Layer>S</Layer><Layer>Floor<Range><min>5</min></Range></Layer></Layers>"));
        m_pLayers->LoadLayers(&document);
        // Neither Layer element names a type, and the cast relies on S being a slaLayerShape. A
        // layer that was not found stays null through the cast and is caught by the check below.
        m_pShapes = static_cast<slaLayerShape*>(m_pLayers->FindLayerByName("S"));
        ASSERT_NE(nullptr, m_pShapes);
    }
    // A building with one circle of that radius and constant influence on layer S.
    slaShape* Circle(f32 x, f32 y, f32 radius, f32 influence, const char* layer = "S")
    {
        // The record is kept in the fixture and handed on by address, so it outlives this call.
        m_vRecords.push_back({Record{0, "CIRCLE", layer, radius, 0.0f, 0.0f, influence}});
        return CoLayerOf(Building(Prototype(&m_vRecords.back()), x, y))->GetShapes()[0];
    }
    slaLayerShape* m_pShapes = nullptr;
};
} // namespace

TEST_F(LayerShapeLayer, BucketsOverTheScene)
{
    EXPECT_EQ(8u, m_pShapes->GetBucketsAcross()); // 4096 / 512
    // The layer is not told about this manager, yet Initialize reads the scene size set through
    // it.
    sbSceneManager scenes;
    ASSERT_TRUE(scenes.Init());
    struct Case
    {
        f32 width, height;
        u32 across, down;
    };
    // Counts round up: 1 / 512 still needs one bucket and 4100 / 512 = 8.01 needs nine, while 4096
    // / 512 is exactly eight. The huge scene expects the 9 by 8 grid of the case before it,
    // because a refused Initialize leaves the old grid in place.
    for (const Case& c : {Case{512.0f, 1.0f, 1, 1}, Case{4100.0f, 4096.0f, 9, 8}, Case{1e9f, 1e9f, 9, 8}})
    {
        tfRecordingLog log;
        scenes.SetSceneDimension(0, c.width, c.height, 1.0f);
        // For the refused case across and down hold the kept grid and not the wanted one, so the
        // product alone can't tell that it fails; the width test does.
        const bool fits = (u64)c.across * c.down <= slaLayerShape::E_MAX_BUCKETS && c.width < 1e8f;
        EXPECT_EQ(fits, m_pShapes->Initialize()) << c.width;
        EXPECT_EQ(c.across, m_pShapes->GetBucketsAcross()) << c.width;
        EXPECT_EQ(c.down, m_pShapes->GetBucketsDown()) << c.width;
        EXPECT_EQ(fits ? 0u : 1u, log.Count(oxLogType_ERROR));
    }
    scenes.Exit();
}

TEST_F(LayerShapeLayer, AShapeOverFourBucketsIsFoundOnce)
{
    // Centred on the corner shared by buckets (3, 3), (4, 3), (3, 4) and (4, 4).
    slaShape* shape = Circle(0.0f, 0.0f, 100.0f, 10.0f);
    // The scene starts at -2048, so x = -100 falls in column 1948 / 512 = 3 and x = 100 in column
    // 2148 / 512 = 4. A bucket's index is column + row * 8, which gives 27, 28, 35 and 36.
    for (u32 bucket : {3u + 3u * 8u, 4u + 3u * 8u, 3u + 4u * 8u, 4u + 4u * 8u})
        EXPECT_EQ(1u, m_pShapes->GetRecordCount(bucket)) << bucket;
    m_pShapes->AddShape(shape); // again: still one record per bucket
    EXPECT_EQ(1u, m_pShapes->GetRecordCount(3u + 3u * 8u));

    oxVector<slaShape*> all;
    m_pShapes->CollectAllShapes(all);
    EXPECT_EQ(1u, all.size());
    // The query tests the bounding rectangle, not the circle: (100, 100) is about 141 from the
    // centre of a circle of radius 100 and is still found.
    for (const P3f& at : {P3f(-50, -50, 0), P3f(50, -50, 0), P3f(-50, 50, 0), P3f(50, 50, 0), P3f(100, 100, 0)})
    {
        oxVector<slaShape*> found;
        m_pShapes->CollectShapesAt(at, found);
        EXPECT_EQ(1u, found.size()) << at.x << "," << at.y; // the rectangle's edge passes
    }
    oxVector<slaShape*> outside;
    // This point lies in a bucket that holds the shape, so it is the rectangle test that turns it
    // away.
    m_pShapes->CollectShapesAt(P3f(101.0f, 0.0f, 0.0f), outside);
    EXPECT_TRUE(outside.empty());

    // A record left behind in one of the four buckets would show up in the collection below.
    m_pShapes->RemoveShape(shape);
    all.clear();
    m_pShapes->CollectAllShapes(all);
    EXPECT_TRUE(all.empty());
}

// Point queries read a finer index inside each bucket: they must find exactly the shapes whose
// rectangle holds the point, in the order they were filed, also for shapes beyond the scene's
// border, on index-cell edges and after removals.
TEST_F(LayerShapeLayer, PointQueriesFindEveryShapeInFilingOrder)
{
    std::vector<slaShape*> shapes;
    std::vector<P3f> centres;
    // A fixed seed gives the same layout on each run, so a failure can be repeated. The
    // multiplication wraps modulo 2^32 by design.
    u32 seed = 7;
    auto next = [&seed](f32 lo, f32 hi) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the fraction runs from 0 to just below 1.
        return lo + (hi - lo) * (f32)(seed >> 8) / (f32)(1u << 24);
    };
    for (int i = 0; i < 300; ++i)
    {
        // Some centres past the scene's sides (+-2048), radii from a point to several index cells.
        const P3f at(next(-2300.0f, 2300.0f), next(-2300.0f, 2300.0f), 0.0f);
        // Every tenth shape has radius 0, so its rectangle is a single point.
        shapes.push_back(Circle(at.x, at.y, i % 10 == 0 ? 0.0f : next(1.0f, 300.0f), 1.0f));
        centres.push_back(at);
    }
    auto check = [&](const std::vector<bool>& removed) {
        // The centres are queried too, as a random point would hardly ever hit a shape of radius
        // 0.
        std::vector<P3f> points = centres;
        for (f32 x = -2600.0f; x <= 2600.0f; x += 64.0f) // index-cell and bucket edges, and beyond
            points.push_back(P3f(x, x * 0.5f, 0.0f));
        for (int i = 0; i < 400; ++i)
            points.push_back(P3f(next(-2200.0f, 2200.0f), next(-2200.0f, 2200.0f), 0.0f));
        for (const P3f& at : points)
        {
            oxVector<slaShape*> found;
            m_pShapes->CollectShapesAt(at, found);
            // The reference is a plain scan over the shapes in the order they were filed, with
            // both ends of the rectangle included as in the layer.
            std::vector<slaShape*> expected;
            for (size_t k = 0; k < shapes.size(); ++k)
            {
                slaRect r;
                shapes[k]->GetBounds(r, 0.0f);
                if (!removed[k] && r.m_fMinX <= at.x && at.x <= r.m_fMaxX && r.m_fMinY <= at.y && at.y <= r.m_fMaxY)
                    expected.push_back(shapes[k]);
            }
            // Comparing the vectors checks the order as well as the members. A failure here leaves
            // only the lambda, so the code after the call still runs.
            ASSERT_EQ(expected, std::vector<slaShape*>(found.begin(), found.end())) << at.x << "," << at.y;
        }
    };
    std::vector<bool> removed(shapes.size(), false);
    check(removed);
    // Removes 100 of the 300 shapes. The others must keep their order, so a removal that moved the
    // last record into the gap would fail the second check.
    for (size_t k = 0; k < shapes.size(); k += 3)
    {
        m_pShapes->RemoveShape(shapes[k]);
        removed[k] = true;
    }
    check(removed);
}

TEST_F(LayerShapeLayer, ValuesAreClampedSums)
{
    // Three influences of 60 add up to 180, which is cut to 100.
    for (int i = 0; i < 3; ++i)
        Circle(1000.0f, 1000.0f, 50.0f, 60.0f);
    EXPECT_EQ(100.0f, m_pShapes->GetValueAt(P3f(1000.0f, 1000.0f, 0.0f)));
    EXPECT_EQ(0.0f, m_pShapes->GetValueAt(P3f(1200.0f, 1000.0f, 0.0f)));
    m_pShapes->SetEnabled(false);
    EXPECT_EQ(0.0f, m_pShapes->GetValueAt(P3f(1000.0f, 1000.0f, 0.0f)));

    // A disabled layer answers the lower end of its range, here 5 and not 0, even where a shape
    // covers the point.
    slaLayerBase* floor = m_pLayers->FindLayerByName("Floor"); // RangeMin 5
    Circle(0.0f, 0.0f, 50.0f, 1.0f, "Floor");
    floor->SetEnabled(false);
    EXPECT_EQ(5.0f, floor->GetValueAt(P3f(0.0f, 0.0f, 0.0f)));

    // Positions beyond the scene, or not finite, read a border bucket.
    m_pShapes->SetEnabled(true);
    // The rectangle reaches from -7040 to 2960 on both axes, so it holds (-6000, -6000), a point
    // far outside the scene.
    Circle(-2040.0f, -2040.0f, 5000.0f, 7.0f);
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    oxVector<slaShape*> found;
    m_pShapes->CollectShapesAt(P3f(-6000.0f, -6000.0f, 0.0f), found);
    EXPECT_EQ(1u, found.size());
    // The vector still holds the shape of the last query, so this also shows that CollectShapesAt
    // empties its output first. A comparison with NaN is false, hence no rectangle matches.
    m_pShapes->CollectShapesAt(P3f(nan, nan, 0.0f), found);
    EXPECT_TRUE(found.empty()); // the corner bucket, but no rectangle holds it
    EXPECT_EQ(0.0f, m_pShapes->GetValueAt(P3f(inf, nan, 0.0f)));
}

// An all-map shape counts at every point of the scene, not only at the origin, and
// leaves every bucket when removed.
TEST_F(LayerShapeLayer, AnAllMapShapeIsFoundAtEveryPoint)
{
    m_vRecords.push_back({Record{0, "ALLMAP", "S", 0.0f, 0.0f, 0.0f, 7.0f}});
    slaShape* shape = CoLayerOf(Building(Prototype(&m_vRecords.back()), 300.0f, -400.0f))->GetShapes()[0];
    const P3f points[] = {P3f(0, 0, 0),       P3f(1, 1, 0),       P3f(-2040, -2040, 0),
                          P3f(2040, 2040, 0), P3f(600, -1300, 0), P3f(-9000, 9000, 0)};
    for (const P3f& at : points)
    {
        oxVector<slaShape*> found;
        m_pShapes->CollectShapesAt(at, found);
        EXPECT_EQ(1u, found.size()) << at.x << "," << at.y;
        EXPECT_EQ(7.0f, m_pShapes->GetValueAt(at)) << at.x << "," << at.y;
    }
    // The first and the last of the 64 buckets each hold a record, yet the collection below
    // returns the shape once.
    EXPECT_EQ(1u, m_pShapes->GetRecordCount(0));
    EXPECT_EQ(1u, m_pShapes->GetRecordCount(8u * 8u - 1u));
    oxVector<slaShape*> all;
    m_pShapes->CollectAllShapes(all);
    EXPECT_EQ(1u, all.size());
    m_pShapes->RemoveShape(shape);
    for (const P3f& at : points)
        EXPECT_EQ(0.0f, m_pShapes->GetValueAt(at)) << at.x << "," << at.y;
}

TEST_F(LayerShapeLayer, StampsWrapAndClearTheMarks)
{
    slaShape* shape = Circle(0.0f, 0.0f, 10.0f, 1.0f);
    oxVector<slaShape*> all;
    // Each query steps the stamp and marks the shapes it returns, which is how a shape in several
    // buckets comes out once. Stepping on from -1 skips 0 and goes to 1.
    m_pShapes->SetQueryStamp(-2);
    m_pShapes->CollectAllShapes(all); // stamp -1
    EXPECT_EQ(-1, shape->m_iQueryStamp);
    all.clear();
    m_pShapes->CollectAllShapes(all); // -1 -> 1, marks cleared first
    EXPECT_EQ(1, m_pShapes->GetQueryStamp());
    EXPECT_EQ(1u, all.size());
    EXPECT_EQ(1, shape->m_iQueryStamp);
    // The shape still carries mark 1, which differs from the new stamp, so it is found without
    // clearing the marks.
    m_pShapes->SetQueryStamp(0x7FFFFFFF);
    all.clear();
    m_pShapes->CollectAllShapes(all); // counts on modulo 2^32
    EXPECT_EQ((s32)0x80000000u, m_pShapes->GetQueryStamp());
    EXPECT_EQ(1u, all.size());
}

TEST_F(LayerShapeLayer, CallsWithoutBucketsAreIgnored)
{
    // Clear takes the buckets away; adding, removing and querying must then do nothing until
    // Initialize makes new ones.
    m_pShapes->Clear();
    slaShape* shape = Circle(0.0f, 0.0f, 10.0f, 1.0f); // filed by the manager: ignored
    oxVector<slaShape*> all;
    m_pShapes->CollectAllShapes(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(0.0f, m_pShapes->GetValueAt(P3f(0.0f, 0.0f, 0.0f)));
    m_pShapes->RemoveShape(shape);
    ASSERT_TRUE(m_pShapes->Initialize());
    EXPECT_TRUE(m_pShapes->AddShape(shape));
    m_pShapes->CollectAllShapes(all);
    EXPECT_EQ(1u, all.size());
}

TEST_F(LayerShapeLayer, ChunkAndOlderOnes)
{
    cbSave save(E_SAVE_VERSION, 0);
    auto out = NewWriter();
    ASSERT_TRUE(m_pShapes->Serialize(*out, save));
    tfExpectGolden(Golden("layer_shape_v2.bin"), BytesOf(*out));

    struct Case
    {
        u16 version;
        u32 across, down, size, width, height;
        u32 expectedAcross;
        size_t errors;
    };
    const Case cases[] = {
        {1, 2, 1, 512, 1024, 512, 2, 0},  // version 1: no base part
        {0, 3, 3, 512, 0, 0, 3, 0},       // version 0: no scene size, the current one is kept
        {1, 0, 0, 0, 1024, 512, 8, 1},    // size 0
        {1, 300, 300, 1, 300, 300, 8, 1}, // too many buckets
        {1, 5, 1, 512, 1024, 512, 8, 1},  // does not fit the scene
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Each case starts from the 8 by 8 grid, so a refused chunk shows as 8 buckets across.
        ASSERT_TRUE(m_pShapes->Initialize());
        auto old = NewWriter();
        {
            // The inner block ends the tag's life before the bytes are read back.
            cbSerializeTag chunk(*old, c.version);
            u32 fields[] = {c.across, c.down, c.size, c.width, c.height};
            // Version 0 has only the three grid fields; the scene's width and height follow from
            // version 1 on.
            for (u32 i = 0; i < (c.version >= 1 ? 5u : 3u); ++i)
                old->SerializeU32(fields[i]);
        }
        if (c.version == 0)
        {
            // Without a stored size the grid is held against the current scene, so that has to
            // match: 1536 / 512 = 3.
            sbSceneManager scenes; // a 1536-wide scene: 3 buckets across
            ASSERT_TRUE(scenes.Init());
            scenes.SetSceneDimension(0, 1536.0f, 1536.0f, 1.0f);
            ASSERT_TRUE(m_pShapes->Initialize());
            scenes.Exit();
        }
        tfRecordingLog log;
        auto in = ReaderOf(*old);
        // A refused grid is logged but is no read failure. The chunk must be consumed to its end
        // in either case, or whatever follows it in a save would be read from the wrong place.
        EXPECT_TRUE(m_pShapes->Serialize(*in, save));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(c.expectedAcross, m_pShapes->GetBucketsAcross());
        EXPECT_EQ(c.errors, log.Count(oxLogType_ERROR));
    }
    auto in = ReaderOf(*out);
    EXPECT_TRUE(m_pShapes->Serialize(*in, save));
    EXPECT_EQ(8u, m_pShapes->GetBucketsDown());
}
