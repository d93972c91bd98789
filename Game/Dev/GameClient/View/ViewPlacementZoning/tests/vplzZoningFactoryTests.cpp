// The zoning factory's pools by element kind, surface type and snap point
// type, releases that come twice, the address set that records what it handed
// out, and the preview entity recycler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "vplzRoadmapElement.h"
#include "vplzSnapPoint.h"
#include "vplzPointerSet.h"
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

// The set answers as a reference set does through inserts, repeated inserts,
// erases of present and absent keys, growth, and a table emptied and filled
// again: keys spaced as pool blocks are (many on one home slot when the table is
// small, runs that wrap past the table's end) and keys drawn at random.
TEST(ZoningPointerSet, AnswersAsAReferenceSet)
{
    struct Case
    {
        const char* name;
        u32 keys;
        uintptr_t spacing; // 0: random addresses
        u32 rounds;
    };
    const Case cases[] = {
        {"few keys, one slot apart", 20, 8, 3},
        {"pool blocks 48 bytes apart", 3000, 48, 4},
        {"page-spaced keys", 500, 4096, 3},
        {"random addresses", 4000, 0, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(7);
        std::vector<const void*> keys;
        for (u32 i = 0; i < c.keys; ++i)
        {
            const uintptr_t at = c.spacing ? 0x10000 + c.spacing * i : (uintptr_t)(random() | 0x10) & ~uintptr_t(7);
            keys.push_back(reinterpret_cast<const void*>(at));
        }
        vplzPointerSet set;
        std::unordered_set<const void*> reference;
        for (u32 round = 0; round < c.rounds; ++round)
        {
            // Insert all (every key twice, the second refused), erase half at random, erase
            // absent keys, then erase the rest, checking each answer and every membership.
            std::shuffle(keys.begin(), keys.end(), random);
            for (const void* key : keys)
            {
                EXPECT_EQ(reference.insert(key).second, set.Insert(key));
                EXPECT_FALSE(set.Insert(key));
                reference.insert(key);
            }
            ASSERT_EQ(reference.size(), set.Size());
            std::shuffle(keys.begin(), keys.end(), random);
            for (u32 i = 0; i < c.keys / 2; ++i)
            {
                EXPECT_EQ(reference.erase(keys[i]) == 1, set.Erase(keys[i]));
                EXPECT_FALSE(set.Erase(keys[i]));
            }
            EXPECT_FALSE(set.Erase(reinterpret_cast<const void*>(uintptr_t(0x8))));
            ASSERT_EQ(reference.size(), set.Size());
            // Every kept key is still found (a second insert refused), every erased one not.
            for (const void* key : keys)
            {
                const bool kept = reference.count(key) == 1;
                EXPECT_EQ(!kept, set.Insert(key));
                if (!kept)
                {
                    EXPECT_TRUE(set.Erase(key));
                }
            }
            for (u32 i = c.keys / 2; i < c.keys; ++i)
            {
                EXPECT_EQ(reference.erase(keys[i]) == 1, set.Erase(keys[i]));
            }
            ASSERT_EQ(0u, set.Size());
        }
    }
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
