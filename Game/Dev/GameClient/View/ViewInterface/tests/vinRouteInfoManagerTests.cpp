// The route-info manager's list: components of the route-info type and of the
// types derived from it, in creation order; removals of unlisted components
// and a Reset with true leave it alone. The component itself: never marked when
// made, and listed once with a save it is loaded from while enabled.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "vinCoRouteInfo.h"
#include "vinRouteInfoManager.h"

namespace
{
// Stands for a type derived from the route-info component. Its pool is given the route-info pool
// as base in SetUp, so an entity made from it must be found both under its own type 90 and under
// vinCoRouteInfo::E_COMPONENT_TYPE.
class vinTestBusRouteInfo : public vinCoRouteInfo
{
public:
    // The name must equal the pool name that SetUp registers for this class.
    vinTestBusRouteInfo() { BindPool("VINCOBUSROUTEINFO"); }
};
} // namespace

class RouteInfoManager : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pManager = std::make_unique<vinRouteInfoManager>();
        // The returned pool is kept because the bus pool below names it as its base; that link is
        // what makes the bus type count as route info.
        ceComponentPool* base = m_pWorld->AddPool<vinCoRouteInfo>("VINCOROUTEINFO", vinCoRouteInfo::E_COMPONENT_TYPE, 0,
                                                                  nullptr, m_pManager.get());
        m_pWorld->AddPool<vinTestBusRouteInfo>("VINCOBUSROUTEINFO", 90, 0, base, m_pManager.get());
        // An unrelated type with no base is given the same manager, so the manager has to pick by
        // type and not list whatever it is told about.
        m_pWorld->AddPool<ceComponent>("OTHER", 12, 0, nullptr, m_pManager.get());
        m_pRoute = m_pWorld->AddPrototype(m_pWorld->AddPattern("ROUTE", {"VINCOROUTEINFO"}));
        m_pBusRoute = m_pWorld->AddPrototype(m_pWorld->AddPattern("BUSROUTE", {"VINCOBUSROUTEINFO"}));
        m_pOther = m_pWorld->AddPrototype(m_pWorld->AddPattern("OTHERS", {"OTHER"}));
    }
    void TearDown() override
    {
        // The entities go first, while the pools of their components still exist; the manager goes
        // after the world, whose pools were given a pointer to it.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        m_pManager.reset();
        sbSimTest::TearDown();
    }
    // m_vEntities owns the entity, and the returned pointer holds until TearDown: when the vector
    // grows, only the unique_ptrs move. The check is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    ceEntity* Add(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(m_vEntities.back()->Init(prototype));
        m_vEntities.back()->Enable();
        return m_vEntities.back().get();
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<vinRouteInfoManager> m_pManager;
    ceEntityPrototype* m_pRoute = nullptr;
    ceEntityPrototype* m_pBusRoute = nullptr;
    ceEntityPrototype* m_pOther = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

TEST_F(RouteInfoManager, DerivedPoolsAreListedInCreationOrder)
{
    ceEntity* route = Add(m_pRoute);
    ceEntity* bus = Add(m_pBusRoute);
    Add(m_pOther);
    const auto& list = m_pManager->GetRouteInfos();
    // Three entities were added, but the one from the "OTHER" pool must not count.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], route->GetComponentExact(vinCoRouteInfo::E_COMPONENT_TYPE));
    EXPECT_EQ(list[1], bus->GetComponentExact(90));
    // Destroying the later entry must leave the earlier one at index 0.
    bus->Disable();
    bus->Destroy();
    ASSERT_EQ(m_pManager->GetRouteInfos().size(), 1u);
    EXPECT_EQ(m_pManager->GetRouteInfos()[0], route->GetComponentExact(vinCoRouteInfo::E_COMPONENT_TYPE));
}

TEST_F(RouteInfoManager, UnlistedRemovalsAndResetTrueKeepTheList)
{
    ceEntity* route = Add(m_pRoute);
    ceEntity* other = Add(m_pOther);
    // Of the listed type but in no entity, so the manager was never told of its creation and its
    // removal must not take out the route.
    vinCoRouteInfo stray;
    m_pManager->OnComponentRemoved(nullptr, &stray);
    m_pManager->OnComponentRemoved(other, other->GetComponentExact(12));
    m_pManager->OnComponentRemoved(nullptr, nullptr);
    ASSERT_EQ(m_pManager->GetRouteInfos().size(), 1u);
    // A nonzero argument keeps the list; zero, below, empties it although the route entity is
    // still alive.
    EXPECT_TRUE(m_pManager->Reset(1));
    EXPECT_EQ(m_pManager->GetRouteInfos().size(), 1u);
    EXPECT_TRUE(m_pManager->Reset(0));
    EXPECT_TRUE(m_pManager->GetRouteInfos().empty());
    (void)route;
}

class RouteInfo : public RouteInfoManager
{
protected:
    // The component's chunk read back n times with the save.
    static void Load(vinCoRouteInfo& info, cbSave& save, int times)
    {
        // The chunk is written once, and each round gets a new reader over the same bytes, so
        // every load starts at the beginning.
        auto out = NewWriter();
        ASSERT_TRUE(info.Serialize(*out, &save));
        for (int i = 0; i < times; ++i)
        {
            auto in = ReaderOf(*out);
            EXPECT_TRUE(info.Serialize(*in, &save));
        }
    }
};

TEST_F(RouteInfo, LoadingListsAnEnabledComponentOnceAndADisabledOneNever)
{
    struct Case
    {
        bool m_bEnabled;
        int m_iLoads;
        size_t m_uListed;
    };
    // The second row is the one that catches a double entry: two loads with one save must still
    // list the component once.
    const Case cases[] = {{true, 1, 1}, {true, 2, 1}, {false, 1, 0}, {false, 2, 0}};
    for (const Case& c : cases)
    {
        ceEntity* route = Add(m_pRoute);
        auto* info = dynamic_cast<vinCoRouteInfo*>(route->GetComponentExact(vinCoRouteInfo::E_COMPONENT_TYPE));
        ASSERT_NE(info, nullptr);
        if (!c.m_bEnabled)
            route->Disable();
        // Add enables each entity, so the disabled rows depend on the Disable above; this guards
        // the precondition before loading.
        ASSERT_EQ(info->IsEnabled(), c.m_bEnabled);
        // Each case takes a new save, so the count does not carry over from the row before.
        cbSave save(E_SAVE_VERSION, 0);
        Load(*info, save, c.m_iLoads);
        EXPECT_EQ(save.GetUniqueList().size(), c.m_uListed) << c.m_bEnabled << " " << c.m_iLoads;
        if (c.m_uListed)
        {
            EXPECT_EQ(save.GetUniqueList()[0], info);
        }
    }
    // Writing lists nothing and writes an empty chunk only.
    vinCoRouteInfo alone;
    cbSave save(E_SAVE_VERSION, 0);
    auto out = NewWriter();
    ASSERT_TRUE(alone.Serialize(*out, &save));
    EXPECT_TRUE(save.GetUniqueList().empty());
    EXPECT_LE(out->GetSize(), 8u);
}

TEST_F(RouteInfo, ANewComponentIsNeverMarked)
{
    for (ceEntityPrototype* prototype : {m_pRoute, m_pBusRoute})
    {
        ceEntity* entity = Add(prototype);
        // Asked by the base type, GetComponent finds the bus component too, while
        // GetComponentExact in the tests above needs 90 for it.
        auto* info = dynamic_cast<vinCoRouteInfo*>(entity->GetComponent(vinCoRouteInfo::E_COMPONENT_TYPE));
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->GetRouteMark());
        // Set first so that the OnCreate below has a mark to clear.
        info->SetRouteMark(true);
        EXPECT_TRUE(info->GetRouteMark());
        // Made again on the same component, the mark is gone.
        EXPECT_TRUE(info->OnCreate(entity, prototype));
        EXPECT_FALSE(info->GetRouteMark());
    }
}
