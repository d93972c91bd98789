// The level component's border shape (the no-build band along the map's edge)
// and its chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "sbSceneManager.h"
#include "slvCoLevel.h"
#include "slvTerrainBorderShape.h"
#include "ssfOrientedRect.h"

namespace
{
// A level component on a map 2000 wide with a border of 50: the inner square runs from -950 to
// 950, and the figures in the tests follow from that. There is a scene manager but no level
// manager, so terrain heights read as 0.
class GroundLevel : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The scene manager comes first because the border shape asks it for the map size and the
        // border width instead of keeping its own.
        ASSERT_TRUE(m_oScenes.Init());
        m_oScenes.SetSceneDimension(0, 2000.0f, 2000.0f, 1.0f);
        m_oScenes.SetTerrainBorderMargin(50.0f);
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pPool = m_pWorld->AddPool<slvCoLevel>("SLVCOLEVEL", slvCoLevel::E_COMPONENT_TYPE, 0, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The components are made without entities, so they are destroyed here by hand, before the
        // pool goes with the world and before the scene manager stops.
        while (m_pPool->GetComponentCount() > 0)
            m_pPool->DestroyComponent(m_pPool->GetComponent(0));
        m_pWorld.reset();
        m_oScenes.Exit();
        sbSimTest::TearDown();
    }
    slvCoLevel* NewLevel() { return static_cast<slvCoLevel*>(m_pPool->CreateComponent(nullptr, nullptr)); }
    static std::string Golden(const char* file) { return tfGoldenPath("SimLevel", file); }

    sbSceneManager m_oScenes;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceComponentPool* m_pPool = nullptr;
};

// The ends of the patches are calculated, so they are compared to within a thousandth instead of
// exactly.
bool Near(const P2f& a, const P2f& b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; }
} // namespace

TEST_F(GroundLevel, BorderContainsTheBandAndTheOutside)
{
    slvCoLevel* level = NewLevel();
    ASSERT_NE(nullptr, level->GetBorderShape());
    sclCollisionShape* shape = level->GetCollisionShape();
    ASSERT_EQ(static_cast<sclCollisionShape*>(level->GetBorderShape()), shape);
    EXPECT_TRUE(shape->IsType(sclECollisionType_TERRAINBORDER));
    EXPECT_FALSE(shape->IsType(sclECollisionType_FOREST));
    // The inner edge itself does not belong to the band: 950 is free, 950.2 is not. Points beyond
    // the map, such as x = 5000, count as inside the border.
    const struct
    {
        P2f point;
        bool inside;
    } cases[] = {{P2f(950.2f, 0.0f), true},  {P2f(950.0f, 0.0f), false},   {P2f(-950.2f, 10.0f), true},
                 {P2f(0.0f, 951.0f), true},  {P2f(0.0f, -951.0f), true},   {P2f(0.0f, 0.0f), false},
                 {P2f(5000.0f, 0.0f), true}, {P2f(-949.0f, 949.0f), false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, shape->ContainsPoint(c.point)) << c.point.x << ", " << c.point.y;

    sclBox2D box;
    shape->GetBoundingBox(box, 3.0f);
    // Half the map plus the outside band, 1000 + 10000; the margin of 3 leaves no trace.
    EXPECT_EQ(-11000.0f, box.x0);
    EXPECT_EQ(11000.0f, box.y1);
    std::vector<sclBox2D> strips;
    shape->GetBoxes(strips, 2.0f);
    ASSERT_EQ(4u, strips.size());
    // The margin moves the inner edge towards the centre: -950 + 2 = -948.
    EXPECT_EQ(-948.0f, strips[0].x1); // left, reaching the margin inside
    EXPECT_EQ(948.0f, strips[1].x0);  // right
    EXPECT_EQ(-948.0f, strips[2].y1); // bottom
    EXPECT_EQ(948.0f, strips[3].y0);  // top
    EXPECT_EQ(-11000.0f, strips[3].x0);

    // Other shapes: through a corner of their bounding box.
    ssfOrientedRect inside;
    // Turned, but its bounding box stays far from 950 on every side.
    inside.SetFromCentreAndAngle(P2f(0.0f, 0.0f), 0.3f, 100.0f, 100.0f, 0.0f);
    ssfOrientedRect crossing;
    // 40 long around x = 940, so it ends at 960 and the corners of its box on that side lie in the
    // band.
    crossing.SetFromCentreAndAngle(P2f(940.0f, 0.0f), 0.0f, 40.0f, 10.0f, 0.0f);
    EXPECT_FALSE(shape->IntersectsRect(inside));
    EXPECT_TRUE(shape->IntersectsRect(crossing));
}

TEST_F(GroundLevel, BorderPatches)
{
    slvCoLevel* level = NewLevel();
    sclCollisionShape* shape = level->GetCollisionShape();
    ASSERT_EQ(160, shape->GetEdgeCount());
    // The edge number divided by 40 gives the side, the remainder the segment, and each segment is
    // 1900 / 40 = 47.5 long. Edge 45 starts at y = -950 + 5 * 47.5 = -712.5. Edge 159 ends where
    // edge 0 starts, so the patches run around the square and close it.
    const struct
    {
        s32 edge;
        P2f a, b;
    } cases[] = {{0, P2f(-950.0f, -950.0f), P2f(-902.5f, -950.0f)},
                 {45, P2f(950.0f, -712.5f), P2f(950.0f, -665.0f)}, // segment 5 of side 1
                 {159, P2f(-950.0f, -902.5f), P2f(-950.0f, -950.0f)}};
    for (const auto& c : cases)
    {
        sclSegment2D s;
        shape->GetEdge(c.edge, s);
        EXPECT_TRUE(Near(c.a, s.a) && Near(c.b, s.b))
            << "edge " << c.edge << ": " << s.a.x << ", " << s.a.y << " - " << s.b.x << ", " << s.b.y;
    }
    sclSegment3D s3;
    shape->GetEdge3D(45, s3);
    EXPECT_EQ(0.0f, s3.a.z); // no level manager: flat
    std::vector<sclEdgeDistance> nearest;
    // The point is 10 beyond the side at x = 950, and its y of -700 lies between -712.5 and -665,
    // the ends of edge 45. The distance is given squared, hence 100.
    shape->CollectNearestEdges(nearest, P2f(960.0f, -700.0f));
    ASSERT_EQ(1u, nearest.size());
    EXPECT_EQ(45, nearest[0].m_iEdge);
    EXPECT_NEAR(100.0f, nearest[0].m_fDistance, 1e-2f);
    EXPECT_EQ(shape, nearest[0].m_pShape);

    // Switched off: no point, no patch.
    level->SetCollisionOn(false);
    EXPECT_FALSE(shape->ContainsPoint(P2f(990.0f, 0.0f)));
    EXPECT_EQ(0, shape->GetEdgeCount());
    nearest.clear();
    shape->CollectNearestEdges(nearest, P2f(960.0f, -700.0f));
    EXPECT_TRUE(nearest.empty());
    level->SetCollisionOn(true);
    EXPECT_TRUE(shape->ContainsPoint(P2f(990.0f, 0.0f)));
}

TEST_F(GroundLevel, LevelChunks)
{
    slvCoLevel* written = NewLevel();
    auto out = NewWriter();
    cbSave writer(E_SAVE_VERSION, 0);
    writer.SetStream(out);
    ASSERT_TRUE(written->Serialize(*out, &writer));
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(Golden("level_component_v1.bin"), bytes);

    // Absent in a version-1 chunk: the shape goes.
    auto absent = NewWriter();
    {
        cbSerializeTag tag(*absent, 1);
        u8 present = 0;
        absent->SerializeU8(present);
    }
    tfExpectGolden(Golden("level_component_absent_v1.bin"), BytesOf(*absent));
    // Version 0: presence from the shape, the component listed in the save's set.
    auto empty = NewWriter();
    {
        cbSerializeTag tag(*empty, 0);
    }
    tfExpectGolden(Golden("level_component_v0.bin"), BytesOf(*empty));

    // The file, whether the component has a shape after reading, and whether it was entered in the
    // save's list. A new component starts with a shape, so the absent chunk has to take it away.
    const struct
    {
        const char* file;
        bool shape;
        bool listed;
    } reads[] = {{"level_component_v1.bin", true, false},
                 {"level_component_absent_v1.bin", false, false},
                 {"level_component_v0.bin", true, true}};
    for (const auto& r : reads)
    {
        SCOPED_TRACE(r.file);
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(Golden(r.file), golden));
        slvCoLevel* loaded = NewLevel();
        auto in = ReaderOf(golden.data(), (u32)golden.size());
        cbSave reader(E_SAVE_VERSION, 0);
        reader.SetStream(in);
        ASSERT_TRUE(loaded->Serialize(*in, &reader));
        // The whole chunk must be used up in each version, or whatever follows it in a save would
        // be read from the wrong place.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(r.shape, loaded->GetBorderShape() != nullptr);
        EXPECT_EQ(r.listed, reader.GetUniqueList().size() == 1);
    }
    // Cut short: refused with an error.
    tfRecordingLog log;
    // Four bytes are fewer than the chunk needs, so the read must report failure and not pass off
    // a default component as loaded.
    std::vector<u8> cut(bytes.begin(), bytes.begin() + 4);
    auto in = ReaderOf(cut.data(), (u32)cut.size());
    cbSave reader(E_SAVE_VERSION, 0);
    reader.SetStream(in);
    EXPECT_FALSE(NewLevel()->Serialize(*in, &reader));
}
