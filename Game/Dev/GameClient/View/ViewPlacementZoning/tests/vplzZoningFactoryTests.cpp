// The zoning factory's pools by element kind, surface type and snap point
// type, releases that come twice, and the preview entity recycler.
#include <gtest/gtest.h>

#include <algorithm>

#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "vplzRoadmapElement.h"
#include "vplzSnapPoint.h"
#include "vplzZoneWorld.h"
#include <boost/signals2/connection.hpp>

namespace
{
struct ZoningFactory : vplzZoneWorld
{
    ZoningFactory()
    {
        m_oConnection = world.m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                destroyed.push_back(static_cast<ceEntity*>(message.GetData()));
        });
        prototype = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("PREVIEW", {"VPLBRICK"}));
    }
    ~ZoningFactory() override
    {
        m_oConnection.disconnect();
        recycler.Clear();
    }
    bool Destroyed(const ceEntity* entity) const { return std::count(destroyed.begin(), destroyed.end(), entity) == 1; }

    ceEntityPrototype* prototype = nullptr;
    vplzEntityRecycler recycler{nullptr};
    std::vector<ceEntity*> destroyed;
    boost::signals2::scoped_connection m_oConnection;
};
} // namespace

TEST_F(ZoningFactory, ElementsOfTheFiveKindsOnly)
{
    for (s32 kind = -1; kind <= 6; ++kind)
    {
        vplzRoadmapElement* element = Factory().CreateElement(kind);
        const bool pooled = kind >= 1 && kind <= 5;
        ASSERT_EQ(pooled, element != nullptr) << kind;
        if (!element)
            continue;
        EXPECT_EQ(kind, (s32)element->GetKind());
        EXPECT_TRUE(element->IsKind(kind));
        Factory().ReleaseElement(element);
        EXPECT_EQ(nullptr, element);
    }
}

TEST_F(ZoningFactory, SurfacesOfFourTypesAndSnapPointsOfTwo)
{
    for (s32 type = -1; type <= 20; ++type)
    {
        int owner = 0;
        vplzPlacementSurface* surface = Factory().CreateSurface(type, &owner);
        const bool pooled = type == 3 || type == 4 || type == 5 || type == 17;
        ASSERT_EQ(pooled, surface != nullptr) << type;
        if (!surface)
            continue;
        EXPECT_EQ(type, (s32)surface->GetType());
        EXPECT_EQ(&owner, surface->GetOwner());
        Factory().ReleaseSurface(surface);
        EXPECT_EQ(nullptr, surface);
    }
    for (s32 type = -1; type <= 2; ++type)
    {
        vplzSnapPoint* point = Factory().CreateSnapPoint(type);
        ASSERT_EQ(type == 0 || type == 1, point != nullptr) << type;
        if (!point)
            continue;
        EXPECT_EQ(type, (s32)point->GetType());
        Factory().ReleaseSnapPoint(point);
        EXPECT_EQ(nullptr, point);
    }
}

TEST_F(ZoningFactory, ASecondReleaseIsANoOp)
{
    vplzRoadmapElement* road = Factory().CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD);
    vplzRoadmapElement* copy = road;
    vplzPlacementSurface* surface = Factory().CreateSurface(ssfESurfaceType_PLACEMENTROAD, nullptr);
    vplzPlacementSurface* surfaceCopy = surface;
    vplzSnapPoint* point = Factory().CreateSnapPoint(vplzEMultiLinesType_BUILDING);
    vplzSnapPoint* pointCopy = point;
    EXPECT_EQ(3u, Factory().GetLiveCount());
    Factory().ReleaseElement(road);
    Factory().ReleaseElement(road); // the same variable: null now
    Factory().ReleaseElement(copy); // another pointer to it: refused
    Factory().ReleaseSurface(surface);
    Factory().ReleaseSurface(surfaceCopy);
    Factory().ReleaseSnapPoint(point);
    Factory().ReleaseSnapPoint(pointCopy);
    EXPECT_EQ(nullptr, copy);
    EXPECT_EQ(nullptr, surfaceCopy);
    EXPECT_EQ(nullptr, pointCopy);
    EXPECT_EQ(0u, Factory().GetLiveCount());
    // The freed blocks serve again, once each.
    vplzRoadmapElement* a = Factory().CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD);
    vplzRoadmapElement* b = Factory().CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD);
    EXPECT_NE(a, b);
    Factory().ReleaseElement(a);
    Factory().ReleaseElement(b);
}

TEST_F(ZoningFactory, RecyclerHandsOutInCreationOrderUntilFlushed)
{
    recycler = vplzEntityRecycler(prototype);
    ceEntity* a = recycler.Take();
    ceEntity* b = recycler.Take();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    recycler.Rewind();
    EXPECT_EQ(a, recycler.Take());
    EXPECT_EQ(b, recycler.Take());
    ceEntity* c = recycler.Take(); // past the list: a new one
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    EXPECT_EQ(3u, recycler.GetEntityCount());
    recycler.Release(b);
    recycler.Release(b); // twice
    recycler.Flush();
    EXPECT_EQ(std::vector<ceEntity*>{b}, destroyed); // exactly the clear one, once
    EXPECT_EQ(0u, recycler.GetEntityCount());
    ceEntity* d = recycler.Take();
    EXPECT_NE(a, d);
    EXPECT_NE(c, d);
    recycler.Release(d);
    recycler.Flush();
    EXPECT_TRUE(Destroyed(d));
    EXPECT_FALSE(Destroyed(a)); // in use at the flush: left in the world
}

TEST_F(ZoningFactory, TheZoningManagerKeepsOneRecyclerPerPrototype)
{
    ceEntity* a = zoning->TakeEntity(prototype);
    ceEntity* b = zoning->TakeEntity(prototype);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(1u, zoning->GetEntityPoolCount());
    zoning->ReleaseEntity(a);
    zoning->PurgeEntityPools();
    EXPECT_TRUE(Destroyed(a));
    EXPECT_FALSE(Destroyed(b));
    for (const vplzEntityRecycler* pool : zoning->GetEntityPools())
        EXPECT_EQ(0u, pool->GetEntityCount());
}
