// The plug-in's placement handlers reach the placement manager's collision
// handlers through the links the program fills, wrapped in adapters that are
// never the plug-in's object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amaPlacementHandlers.h"
#include "amaWireLinks.h"
#include "ceEntity.h"
#include "oxMem.h"
#include "pesPlacementHandler.h"
#include "pesViewLinks.h"
#include "sclCollisionShape.h"
#include "vplPlacementManager.h"

namespace
{
// Checks how a plug-in's placement handler is joined to the placement manager's collision handling
// through function links. A recording handler writes each call it gets into a log owned by the
// fixture, and the tests compare that log with the count of live adapters and the manager's
// handler list. The fixture wires the links before a test body runs and unwires them after it. The
// tests end a registration in three ways: by explicit removal, by the manager's Exit and by
// unwiring the links.
class RecordingPluginHandler : public pesPlacementHandler
{
public:
    explicit RecordingPluginHandler(std::vector<std::string>& log) : m_rLog(log) {}
    ~RecordingPluginHandler() override { m_rLog.push_back("delete"); }
    bool Init() override
    {
        m_rLog.push_back("Init");
        return true;
    }
    bool OnRemove() override
    {
        m_rLog.push_back("OnRemove");
        return true;
    }
    // Keeps the two entities for the test to compare and sets collides, which the caller starts as
    // false, so a true result shows that the answer came from here.
    bool HandleCollision(ceEntity* a, ceEntity* b, f32, bool& collides) override
    {
        m_rLog.push_back("Handle");
        m_pA = a;
        m_pB = b;
        collides = true;
        return true;
    }
    // Refers to the fixture's vector, which must outlive this object because even the destructor
    // writes to it.
    std::vector<std::string>& m_rLog;
    ceEntity* m_pA = nullptr;
    ceEntity* m_pB = nullptr;
};

// A shape that only names its entity.
class EntityShape : public sclCollisionShape
{
public:
    explicit EntityShape(ceEntity* entity) : m_pEntity(entity) {}
    void GetBoundingBox(sclBox2D& out, f32) const override { out = sclBox2D(); }
    bool IntersectsPolygon(const ssfPolygon&) const override { return false; }
    bool IntersectsRect(const ssfOrientedRect&) const override { return false; }
    bool ContainsPoint(const P2f&) const override { return false; }
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_ENTITYPOS; }
    sclECollisionType GetType() const override { return sclECollisionType_ENTITYPOS; }
    ceEntity* GetEntity() const override { return m_pEntity; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32, sclSegment2D&) const override {}
    void GetEdge3D(const s32&, sclSegment3D&) const override {}
    s32 GetEdgeCount() const override { return 0; }

private:
    ceEntity* m_pEntity;
};

// The member order matters: log is built before handler, which binds to it, and destroyed after
// it, so the final "delete" entry still has a live vector to go to.
struct amaPlacementHandlersFixture : ::testing::Test
{
    amaPlacementHandlersFixture() : handler(log) { amaWireLinks(); }
    // Runs after the test body's locals are gone, so a placement manager declared there is already
    // destroyed when the links are unwired.
    ~amaPlacementHandlersFixture() override { amaUnwireLinks(); }

    std::vector<std::string> log;
    RecordingPluginHandler handler;
};
using amaPlacementHandlers = amaPlacementHandlersFixture;
} // namespace

TEST_F(amaPlacementHandlers, AdapterForwardsAndLeavesThePluginObjectAlone)
{
    vplPlacementManager placement;
    ASSERT_TRUE(placement.Init());
    const pesViewLinks& links = pesViewLinks::s_Get();
    ASSERT_NE(nullptr, links.m_pfnAddPlacementHandler);
    links.m_pfnAddPlacementHandler(&handler);
    EXPECT_EQ((std::vector<std::string>{"Init"}), log);
    ASSERT_EQ(1u, placement.GetCollisionHandlerManager()->GetHandlers().size());
    EXPECT_EQ(1u, amaCountPlacementAdapters());

    // The question about two shapes reaches the plug-in with their entities.
    ceEntity* a = reinterpret_cast<ceEntity*>(0x1000);
    ceEntity* b = reinterpret_cast<ceEntity*>(0x2000);
    EntityShape shapeA(a), shapeB(b);
    bool collides = false;
    EXPECT_TRUE(placement.GetCollisionHandlerManager()->HandleToolCollision(&shapeA, &shapeB, nullptr, collides));
    EXPECT_TRUE(collides);
    EXPECT_EQ(a, handler.m_pA);
    EXPECT_EQ(b, handler.m_pB);

    // Removal unregisters the same adapter and deletes it, never the plug-in's handler.
    log.clear();
    links.m_pfnRemovePlacementHandler(&handler);
    EXPECT_EQ((std::vector<std::string>{"OnRemove"}), log);
    EXPECT_TRUE(placement.GetCollisionHandlerManager()->GetHandlers().empty());
    EXPECT_EQ(0u, amaCountPlacementAdapters());
    links.m_pfnRemovePlacementHandler(&handler);
    EXPECT_EQ(1u, log.size()) << "a second removal finds nothing";
    EXPECT_TRUE(placement.Exit());
}

TEST_F(amaPlacementHandlers, ShutdownDestroysOnlyTheAdapters)
{
    {
        // The inner scope destroys the manager before the late removal and the second add, which
        // both run without one.
        vplPlacementManager placement;
        ASSERT_TRUE(placement.Init());
        pesViewLinks::s_Get().m_pfnAddPlacementHandler(&handler);
        EXPECT_EQ(1u, amaCountPlacementAdapters());
        // Exit while still registered: the handler manager destroys the adapter.
        EXPECT_TRUE(placement.Exit());
        EXPECT_EQ(0u, amaCountPlacementAdapters());
    }
    // The plug-in still removes its handler later: nothing is left to touch.
    pesViewLinks::s_Get().m_pfnRemovePlacementHandler(&handler);
    // Still only "Init": neither Exit nor the late removal called OnRemove on the plug-in's
    // handler.
    EXPECT_EQ((std::vector<std::string>{"Init"}), log);

    // Without a placement manager an added handler is not kept.
    pesViewLinks::s_Get().m_pfnAddPlacementHandler(&handler);
    EXPECT_EQ(0u, amaCountPlacementAdapters());
}

TEST_F(amaPlacementHandlers, UnwiringReleasesTheAdaptersLeft)
{
    vplPlacementManager placement;
    ASSERT_TRUE(placement.Init());
    pesViewLinks::s_Get().m_pfnAddPlacementHandler(&handler);
    // Unlike Exit, unwiring does call OnRemove, so the log gains a second entry while the manager
    // is still alive.
    amaUnwireLinks();
    EXPECT_EQ(0u, amaCountPlacementAdapters());
    EXPECT_TRUE(placement.GetCollisionHandlerManager()->GetHandlers().empty());
    EXPECT_EQ((std::vector<std::string>{"Init", "OnRemove"}), log);
    // Wires again so that the fixture's destructor has links to unwire.
    amaWireLinks();
    EXPECT_TRUE(placement.Exit());
}
