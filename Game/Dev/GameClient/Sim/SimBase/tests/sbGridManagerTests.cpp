// The grid manager: sub-managers, component events, the move signal, picking and its chunk.
#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbRecordingManagers.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "ceComponent.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "sbEntityPositionManager.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "sbPlacementRuler.h"
#include "sbSceneManager.h"
#include "sclCollisionManager.h"
#include "ssfOrientedRect.h"
#include "stTransportManager.h"

namespace
{
// A building's footprint: an oriented rectangle, filed by its bounding box.
class sbTestFootprint : public sclCollisionShape
{
public:
    // The direction is normalised here, so a caller may pass a diagonal such as (1, 1). sx and sy
    // are full sizes, not halves: a centre at x 5 with sx 10 spans x 0 to 10. The entity is only
    // stored and handed back.
    sbTestFootprint(P2f centre, P2f direction, f32 sx, f32 sy, ceEntity* entity) : m_pEntity(entity)
    {
        m_oRect.SetFromCentreAndAxis(centre, direction.Normalize(), sx, sy, 0.0f);
    }
    // The box is taken round the four rotated corners and widened by the margin, so for a turned
    // footprint it covers ground outside the rectangle. The picking test relies on that
    // difference.
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        P2f c[4];
        m_oRect.GetCorners(c);
        out = sclBox2D::s_Around(c, 4, margin);
    }
    bool IntersectsPolygon(const ssfPolygon&) const override { return false; }
    bool IntersectsRect(const ssfOrientedRect& rect) const override { return m_oRect.Intersects(rect); }
    bool ContainsPoint(const P2f& point) const override { return m_oRect.Contains(point); }
    bool IsType(sclECollisionType type) const override { return type == m_eType; }
    sclECollisionType GetType() const override { return m_eType; }
    ceEntity* GetEntity() const override { return m_pEntity; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32, sclSegment2D&) const override {}
    void GetEdge3D(const s32&, sclSegment3D&) const override {}
    s32 GetEdgeCount() const override { return 4; }

    sclECollisionType m_eType = sclECollisionType_ENTITYPOS;

private:
    ssfOrientedRect m_oRect;
    ceEntity* m_pEntity;
};

// Stand-ins for entities, compared by address only.
ceEntity* FakeEntity(int& tag) { return reinterpret_cast<ceEntity*>(&tag); }

// Points at a footprint on the running test's stack. It has to be set before the component is
// added and stay set until the removal, because the shape is asked for both times; the test clears
// it before the footprint dies.
sbTestFootprint* s_pGridTestShape = nullptr;

class sbGridTestPosition : public sbCoBasePosition
{
public:
    sbGridTestPosition() { BindPool("SBCOENTITYPOSITION"); }
    // Each request for the shape goes into the journal, which is how the event test sees when the
    // grid reads it relative to the transport manager's calls.
    sclCollisionShape* GetCollisionShape() override
    {
        sbCallJournal::Add("Shape sclCollisionManager");
        return s_pGridTestShape;
    }
};

// Keeps a scene manager alive round each test: the base fixture comes up first and goes down last,
// with the scenes between. The grids are made and ended inside the test bodies, so they live
// within that span.
class sbGridManagerTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(m_oScenes.Init());
    }
    void TearDown() override
    {
        m_oScenes.Exit();
        sbSimTest::TearDown();
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimBase", file); }
    sbSceneManager m_oScenes;
};
} // namespace

// The collision manager exists only from Init to Exit: it is null after construction and null
// again after Exit, both through the grid and through the static lookup.
TEST_F(sbGridManagerTest, SubManagersLiveFromInitToExit)
{
    tfRecordingLog log; // the placement rules file may be missing here
    sbGridManager grid(nullptr);
    EXPECT_EQ(nullptr, grid.GetCollisionManager());
    ASSERT_TRUE(grid.Init());
    ASSERT_NE(nullptr, grid.GetCollisionManager());
    ASSERT_NE(nullptr, grid.GetPlacementRuler());
    ASSERT_NE(nullptr, grid.GetEntityPositionManager());
    EXPECT_EQ(grid.GetCollisionManager(), sclCollisionManager::s_FindInstance());
    EXPECT_EQ(grid.GetPlacementRuler(), sbPlacementRuler::s_FindInstance());
    cmIgniteContext context;
    grid.Ignite(context);
    P2u32 count;
    grid.GetCollisionManager()->GetPatchCount(count);
    EXPECT_EQ(8u, count.x);
    // The entity position manager hears every move once ignited.
    sbMoveContext move;
    grid.FireMove(nullptr, move);
    EXPECT_EQ(1u, grid.GetEntityPositionManager()->GetMoveCount());
    EXPECT_TRUE(grid.Stop());
    // After Stop the signal can still be fired but the position manager no longer listens, so its
    // count stays at 1. The manager is still there to be asked, as Exit has not run yet.
    grid.FireMove(nullptr, move);
    EXPECT_EQ(1u, grid.GetEntityPositionManager()->GetMoveCount());
    EXPECT_TRUE(grid.Exit());
    EXPECT_EQ(nullptr, grid.GetCollisionManager());
    EXPECT_EQ(nullptr, sclCollisionManager::s_FindInstance());
}

TEST_F(sbGridManagerTest, ComponentEventsReachGridAndTransportInTheirOrders)
{
    tfRecordingLog log;
    ceTestWorld world;
    world.AddPool<sbGridTestPosition>("SBCOENTITYPOSITION", 0);
    sbCallJournal journal;
    // The recording classes write to whichever journal is current, so it is set before the
    // transport manager and the grid are made. It is a local object, hence the reset to null at
    // the end.
    sbCallJournal::Current() = &journal;
    sbRecordingComponents<stTransportManager> transport(nullptr);
    sbGridManager grid(nullptr);
    ASSERT_TRUE(grid.Init());
    cmIgniteContext context;
    grid.Ignite(context);
    int tag = 0;
    // Centred on the origin with sides of 10, the square covers -5 to 5 on both axes, so the pick
    // at (1, 1) falls inside it while it is filed.
    sbTestFootprint shape(P2f(0, 0), P2f(1, 0), 10, 10, FakeEntity(tag));
    s_pGridTestShape = &shape;
    sbGridTestPosition component;
    grid.OnComponentAdded(nullptr, &component);
    EXPECT_EQ(FakeEntity(tag), grid.PickEntityAt(P2f(1, 1))); // filed
    grid.OnComponentRemoved(nullptr, &component);
    EXPECT_EQ(nullptr, grid.PickEntityAt(P2f(1, 1)));
    EXPECT_EQ((std::vector<std::string>{"stTransportManager"}), journal.Of("ComponentAdded"));
    // The shape is read by the grid before the transport hears of an addition, after it on a removal.
    const std::vector<std::string> expected = {"Shape sclCollisionManager", "ComponentAdded stTransportManager",
                                               "ComponentRemoved stTransportManager", "Shape sclCollisionManager"};
    std::vector<std::string> relevant;
    for (const std::string& call : journal.m_vCalls)
        if (call.rfind("Shape", 0) == 0 || call.rfind("Component", 0) == 0)
            relevant.push_back(call);
    EXPECT_EQ(expected, relevant);
    s_pGridTestShape = nullptr;
    grid.Stop();
    grid.Exit();
    sbCallJournal::Current() = nullptr;
}

TEST_F(sbGridManagerTest, PickingUsesTheShapesNotTheirBoxes)
{
    tfRecordingLog log;
    sbGridManager grid(nullptr);
    ASSERT_TRUE(grid.Init());
    cmIgniteContext context;
    grid.Ignite(context);
    int a = 0, b = 0, r = 0, l = 0;
    sbTestFootprint left(P2f(5, 5), P2f(1, 0), 10, 10, FakeEntity(a));   // x 0..10
    sbTestFootprint right(P2f(15, 5), P2f(1, 0), 10, 10, FakeEntity(b)); // x 10..20
    // Half sizes 10 and 2 along the diagonals give a box reaching about 8.5 from the centre on
    // each axis. The point (106, 94) is 6 off on both, so inside the box, but about 8.5 across the
    // long axis, where the rectangle ends at 2.
    sbTestFootprint rotated(P2f(100, 100), P2f(1, 1), 20, 4, FakeEntity(r));
    sbTestFootprint surface(P2f(300, 300), P2f(1, 0), 10, 10, FakeEntity(l));
    surface.m_eType = sclECollisionType_SURFACE;
    for (sbTestFootprint* s : {&left, &right, &rotated, &surface})
        grid.GetCollisionManager()->InsertShape(s);
    const struct
    {
        P2f point;
        ceEntity* entity;
    } cases[] = {
        {P2f(10, 5), FakeEntity(a)}, // the common border: the first in query order
        {P2f(15, 5), FakeEntity(b)}, {P2f(100, 100), FakeEntity(r)},
        {P2f(106, 94), nullptr},  // in the rotated building's box, outside its rectangle
        {P2f(300, 300), nullptr}, // other shape kinds are not picked
        {P2f(-500, -500), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entity, grid.PickEntityAt(c.point)) << c.point.x << "," << c.point.y;
    // The shapes are locals, so they are taken out of the collision manager before either goes
    // away.
    for (sbTestFootprint* s : {&left, &right, &rotated, &surface})
        grid.GetCollisionManager()->RemoveShape(s);
    grid.Stop();
    grid.Exit();
}

TEST_F(sbGridManagerTest, MovesReachEverySubscriberInOrder)
{
    tfRecordingLog log;
    sbGridManager grid(nullptr);
    std::vector<std::string> heard;
    auto first = grid.ConnectMoveCallback([&](ceEntity* e, const sbMoveContext& m) {
        heard.push_back(std::string("first ") + (e ? "entity" : "none") + (m.m_pMatrix ? " matrix" : " null") +
                        (m.m_bPlacement ? " placement" : " plain"));
    });
    auto second = grid.ConnectMoveCallback([&](ceEntity*, const sbMoveContext& m) {
        heard.push_back(std::string("second") + (m.m_pMatrix ? " matrix" : " null"));
    });
    // An empty callback is refused with an unconnected connection, and the exact lists below show
    // that it adds no call when a move is fired.
    EXPECT_FALSE(grid.ConnectMoveCallback(sbGridManager::MoveCallback()).connected());
    sbMoveContext lineMove; // a transport line's move: no matrix, not from placement
    grid.FireMove(nullptr, lineMove);
    EXPECT_EQ((std::vector<std::string>{"first none null plain", "second null"}), heard);
    first.disconnect();
    heard.clear();
    grid.FireMove(nullptr, lineMove);
    EXPECT_EQ((std::vector<std::string>{"second null"}), heard);
    second.disconnect();
}

TEST_F(sbGridManagerTest, ChunksOfEachVersion)
{
    tfRecordingLog log;
    sbGridManager grid(nullptr);
    ASSERT_TRUE(grid.Init());
    cmIgniteContext context;
    grid.Ignite(context);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(grid.SceneSerialize(*out, save));
    tfExpectGolden(Golden("grid_manager_v2.bin"), BytesOf(*out));

    // Version 1: the grid's chunk only; version 0: an empty chunk before it.
    auto grids = NewWriter();
    // The grid's own chunk is saved alone first, so the older layouts can be put together by hand
    // round the same bytes.
    cbSave gridSave(E_SAVE_VERSION, 0);
    gridSave.SetStream(grids);
    grid.GetCollisionManager()->SceneSerialize(*grids, gridSave);
    const std::vector<u8> gridBytes = BytesOf(*grids);
    for (u16 version : {(u16)1, (u16)0})
    {
        auto old = NewWriter();
        {
            // The tag lives only inside this block, so the outer chunk is closed before its bytes
            // are compared.
            cbSerializeTag tag(*old, version);
            // The empty tag dies at the end of its statement, so its chunk stands before the
            // grid's bytes rather than around them.
            if (version == 0)
                cbSerializeTag empty(*old, 0);
            old->Serialize((void*)gridBytes.data(), 1, (u32)gridBytes.size());
        }
        const std::string name = "grid_manager_v" + std::to_string(version) + ".bin";
        tfExpectGolden(Golden(name.c_str()), BytesOf(*old));
    }
    // Reading takes the stored files, not the buffers just written, and all three go into the same
    // grid one after another. The position at the end of the stream shows that each layout is used
    // up in full.
    for (const char* file : {"grid_manager_v2.bin", "grid_manager_v1.bin", "grid_manager_v0.bin"})
    {
        SCOPED_TRACE(file);
        std::vector<u8> bytes;
        ASSERT_TRUE(tfReadGolden(Golden(file), bytes));
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        EXPECT_TRUE(grid.SceneSerialize(*in, load));
        EXPECT_EQ(in->GetSize(), in->Tell());
        P2u32 count;
        grid.GetCollisionManager()->GetPatchCount(count);
        EXPECT_EQ(8u, count.x);
    }
    grid.Stop();
    grid.Exit();
}
