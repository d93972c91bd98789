/*
 * Builds small worlds of hub and building entities and checks how stHubManager links hubs, hands
 * out plugs, finds neighbours, makes hubs for buildings and draws its debug lines. A fixture
 * registers component pools, patterns and prototypes. Enabling a hub entity puts it into the
 * manager's list and links it, and disabling it takes it out again. A second fixture adds a
 * collision grid, through which the manager finds buildings around a hub. Connectors and loose
 * road plugs are often locals of a test while hubs live until TearDown, so tests detach plugs from
 * hubs and roads before they return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "mgShape3D.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "slaCoLayer.h"
#include "slaLayerBase.h"
#include "slaPsLayer.h"
#include "stCoHub.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stHubManager.h"
#include "stTransportManager.h"
#include "strPsPlug.h"

namespace
{
// A connector whose plugs are set by the test.
class stHubPlugConnector : public stConnectorBase
{
public:
    explicit stHubPlugConnector(std::vector<P3f> points)
    {
        for (const P3f& point : points)
        {
            // Each plug has its own allocation, so the raw pointers that GetPlug hands to hubs and
            // links stay valid when the vector grows.
            m_vPlugs.push_back(std::make_unique<stConnectorPlug>());
            m_vPlugs.back()->SetPosition(point);
            // The owner is the way back from a plug to its connector. CollectNeighbours needs it
            // to report a connector when it has arrived at one of that connector's plugs.
            m_vPlugs.back()->SetOwner(this);
        }
    }
    u32 GetPlugCount() const override { return (u32)m_vPlugs.size(); }
    // The index is not checked and must be below GetPlugCount().
    stConnectorPlug* GetPlug(u32 index) const override { return m_vPlugs[index].get(); }

    std::vector<std::unique_ptr<stConnectorPlug>> m_vPlugs;
};

// A building's position component carrying the test's connector.
class stHubTestBuilding : public sbCoBasePosition
{
public:
    stConnectorBase* GetConnector() override { return m_pConnector; }
    // Not owned. It stays null until Building() or RangeBuilding() sets it.
    stConnectorBase* m_pConnector = nullptr;
};

// The entity manager of the hub tests: the path "hub" makes an entity of the hub prototype.
class stHubTestEntities : public ceEntityManager
{
public:
    using ceEntityManager::CreateEntity;
    // This override would hide the prototype overload of the base class. The using declaration
    // above keeps that one visible, and the body depends on it.
    ceEntity* CreateEntity(const char* path, bool listed) override
    {
        // The path is tested for null before a std::string is built from it, because building one
        // from null is undefined. With no prototype set, or any other path, the result is null.
        return m_pHubPrototype && path && std::string(path) == "hub" ? CreateEntity(m_pHubPrototype, listed) : nullptr;
    }
    ceEntityPrototype* m_pHubPrototype = nullptr;
};

// Hub entities: a position, a layer component with one circle on the hub
// layer, and the hub component filed with the manager under test.
class TransportNetworkHubs : public sbSimTest
{
protected:
    // The order matters. Pools come before the patterns that name them, and patterns and section
    // pools come before the entity manager that receives them. The hub manager is made ahead of
    // the hub pool, which takes its pointer.
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pHubs = std::make_unique<stHubManager>();
        m_oLayerSections.SetName("LAYER");
        m_oLayerSections.SetElementName("Layer");
        m_oLayerSections.SetTypeId(slaPsLayer::E_SECTION_TYPE);
        m_oLayerSections.Init();
        // The entity position pool below names this pool as its base, as does the range building
        // pool, so both kinds of component can also be reached as a base position.
        ceComponentPool* base = m_pWorld->AddPool<sbCoEntityPosition>("SBCOBASEPOSITION", 26);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base);
        m_pWorld->AddPool<slaCoLayer>("SLACOLAYER", slaCoLayer::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoHub>("STCOHUB", stCoHub::E_COMPONENT_TYPE, 0, nullptr, m_pHubs.get());
        m_pPattern = m_pWorld->AddPattern("HUB", {"SBCOENTITYPOSITION", "SLACOLAYER", "STCOHUB"});
        // The id 95 is what Building() passes to GetComponent, so the two must agree. The id 96
        // below is paired with RangeBuilding() in the same way. This pool has no base pool.
        m_pWorld->AddPool<stHubTestBuilding>("STHUBTESTBUILDING", 95);
        m_pBuildingPattern = m_pWorld->AddPattern("BUILDING", {"STHUBTESTBUILDING"});
        // Buildings found through their base-position component (as the grid finds them).
        m_pWorld->AddPool<stHubTestBuilding>("STHUBRANGEBUILDING", 96, 0, base);
        m_pRangeBuildingPattern = m_pWorld->AddPattern("RANGEBUILDING", {"STHUBRANGEBUILDING"});
        m_pEntities = std::make_unique<stHubTestEntities>();
        m_pEntities->AddEntityPattern(m_pPattern);
        m_pEntities->AddEntityPattern(m_pBuildingPattern);
        m_pEntities->AddEntityPattern(m_pRangeBuildingPattern);
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        m_pEntities->AddPrototypeSectionPool(&m_oLayerSections);
    }
    void TearDown() override
    {
        // Teardown runs against the order of SetUp: entities go while the hub manager and the
        // component pools still exist, then the manager, then the world. The layer section pool
        // closes after the world's prototypes are gone.
        m_pEntities->DestroyAllEntities();
        m_pEntities->Stop();
        m_pEntities.reset();
        m_pHubs.reset();
        m_pWorld.reset();
        m_oLayerSections.Exit();
        sbSimTest::TearDown();
    }

    // A hub at (x, y) whose range is the radius; it enters the city.
    stCoHub& Hub(f32 x, f32 y, f32 radius)
    {
        // Every call makes a new prototype, because the range is kept in the prototype's layer
        // section and not in the hub component.
        ceEntity* entity = m_pEntities->CreateEntity(HubPrototype(radius), true);
        EXPECT_NE(nullptr, entity);
        // The position is set before the entity is enabled. Links are worked out from distances as
        // the hub enters the city, so a later move would leave them based on the wrong place.
        static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
            ->SetPosition(P3f(x, y, 0.0f));
        m_pEntities->EnableEntity(entity);
        return *static_cast<stCoHub*>(entity->GetComponent(stCoHub::E_COMPONENT_TYPE));
    }
    // The prototype of hubs whose range is the radius.
    ceEntityPrototype* HubPrototype(f32 radius)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern);
        auto* section = new slaPsLayer();
        slaPsLayerSection* circle = section->GetSection(0);
        circle->m_Type = oxFixedString("CIRCLE");
        // The name is taken from the enum's own text, so the section keeps naming the hub layer
        // even if that text changes.
        circle->m_LayerName = *oxEnumText<slaELayerName>::s_GetInstance()->GetText((s32)slaELayerName_Hub);
        // This radius is the range that stHubManager::s_GetRange reports, so Hub(50, 0, 10) reads
        // back as 10.
        circle->m_fRadius = radius;
        prototype->AddSection(section);
        return prototype;
    }
    // An enabled building entity whose position component carries the connector.
    stHubTestBuilding& Building(stHubPlugConnector& connector)
    {
        ceEntity* entity = m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pBuildingPattern), true);
        EXPECT_NE(nullptr, entity);
        // The building is enabled before it has a connector, and the hub manager is not told about
        // it here. A test that wants plugs attached calls OnConnectorAdded itself.
        m_pEntities->EnableEntity(entity);
        auto* building = static_cast<stHubTestBuilding*>(entity->GetComponent(95));
        building->m_pConnector = &connector;
        connector.Init(building);
        return *building;
    }
    // The helpers below copy the manager's containers into std::vector so that EXPECT_EQ can
    // compare them with a braced list. The comparison is by order as well as by content.
    static std::vector<stConnectorPlug*> Plugs(const stCoHub& hub)
    {
        return std::vector<stConnectorPlug*>(hub.GetPlugs().begin(), hub.GetPlugs().end());
    }
    std::vector<stCoHub*> Hubs() const
    {
        return std::vector<stCoHub*>(m_pHubs->GetHubs().begin(), m_pHubs->GetHubs().end());
    }
    static std::vector<stCoHub*> Linked(const stCoHub& hub)
    {
        return std::vector<stCoHub*>(hub.GetLinkedHubs().begin(), hub.GetLinkedHubs().end());
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<stHubManager> m_pHubs;
    ceTypedPrototypeSectionPool<slaPsLayer> m_oLayerSections;
    ceEntityPattern* m_pPattern = nullptr;
    ceEntityPattern* m_pBuildingPattern = nullptr;
    ceEntityPattern* m_pRangeBuildingPattern = nullptr;
    std::unique_ptr<stHubTestEntities> m_pEntities;
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(TransportNetworkHubs, ANewHubLinksBothWaysWithTheHubsWithinItsOwnRange)
{
    stCoHub& a = Hub(0, 0, 100);
    // b's range of 10 does not reach a, though a's would reach b.
    stCoHub& b = Hub(50, 0, 10);
    EXPECT_TRUE(a.GetLinkedHubs().empty());
    EXPECT_TRUE(b.GetLinkedHubs().empty());
    // The range of the hub that enters decides. c lies 80 from a and 30 from b, both within its
    // 100, so it links with both, and each of them gains c in return even though b's own range is
    // 10.
    stCoHub& c = Hub(80, 0, 100);
    EXPECT_EQ((std::vector<stCoHub*>{&a, &b}), Linked(c));
    EXPECT_EQ(std::vector<stCoHub*>{&c}, Linked(a));
    EXPECT_EQ(std::vector<stCoHub*>{&c}, Linked(b));
    EXPECT_EQ((std::vector<stCoHub*>{&a, &b, &c}),
              std::vector<stCoHub*>(m_pHubs->GetHubs().begin(), m_pHubs->GetHubs().end()));
    f32 radius = 0.0f;
    EXPECT_TRUE(stHubManager::s_GetRange(&b, radius));
    EXPECT_EQ(10.0f, radius);
}

TEST_F(TransportNetworkHubs, NearestCoveringHubAndTheFirstOfEquals)
{
    stCoHub& a = Hub(0, 0, 100);
    Hub(50, 0, 10);
    stCoHub& c = Hub(80, 0, 100);
    stConnectorPlug plug;
    // In the last case the plug is exactly 10 from the hub at (50, 0), which therefore does not
    // cover it. c is about 31.6 away and a about 51, so c is expected. At (-50, 0) c is 130 away
    // and only a is left.
    struct Case
    {
        f32 x, y;
        stCoHub* expected;
    };
    // 40: a and c are equally near; 60: b does not cover it (10 is not below 10);
    // 300: no hub covers it.
    const Case cases[] = {{40, 0, &a}, {60, 0, &c}, {-50, 0, &a}, {300, 0, nullptr}, {50, 10, &c}};
    for (const Case& k : cases)
    {
        plug.SetPosition(P3f(k.x, k.y, 0));
        EXPECT_EQ(k.expected, m_pHubs->FindNearestHub(&plug)) << k.x << " " << k.y;
    }
    EXPECT_EQ(nullptr, m_pHubs->FindNearestHub(nullptr));
}

TEST_F(TransportNetworkHubs, RemovingAHubOffersOtherBuildingsFreePlugsToTheNearest)
{
    stCoHub& a = Hub(0, 0, 100);
    stCoHub& c = Hub(80, 0, 100);
    stHubPlugConnector own({P3f(5, 0, 0)});
    stHubPlugConnector other({P3f(45, 0, 0), P3f(-50, 0, 0), P3f(30, 0, 0)});
    // Makes "own" the connector of the building that a belongs to. Its plug at 5 is 75 from c and
    // would fit into c's range, so finding it without a hub later shows that it was left out on
    // purpose.
    a.SetOwnerConnector(&own);
    a.AddPlug(own.GetPlug(0));
    // Stands for a road end. Only its address matters: a plug with a linked plug no longer counts
    // as free.
    stConnectorPlug road;
    other.GetPlug(2)->SetLinkedPlug(&road);
    for (u32 i = 0; i < 3; ++i)
        a.AddPlug(other.GetPlug(i));
    // Disabling the entity is what removes the hub and offers its plugs around. No call to the
    // manager is needed. Plug 0 is 35 from c, plug 1 is 130 away, and plug 2 is 50 away but
    // linked.
    m_pEntities->DisableEntity(a.GetEntity());
    EXPECT_EQ(std::vector<stCoHub*>{&c}, std::vector<stCoHub*>(m_pHubs->GetHubs().begin(), m_pHubs->GetHubs().end()));
    // 45 is within c's range, -50 is not; the building's own plug and a plug on
    // a road are not offered.
    EXPECT_EQ(&c, other.GetPlug(0)->GetHub());
    EXPECT_EQ(nullptr, other.GetPlug(1)->GetHub());
    EXPECT_EQ(nullptr, other.GetPlug(2)->GetHub());
    EXPECT_EQ(nullptr, own.GetPlug(0)->GetHub());
    EXPECT_TRUE(a.GetPlugs().empty());
    EXPECT_TRUE(a.GetLinkedHubs().empty());
    EXPECT_TRUE(c.GetLinkedHubs().empty());
    // The road plug is destroyed before "other", so the link is cut first. c lives on until
    // TearDown while these plugs end with the test, so it must let go of them here.
    other.GetPlug(2)->SetLinkedPlug(nullptr);
    c.ClearPlugs();
}

TEST_F(TransportNetworkHubs, NeighboursThroughRoadsAndHubs)
{
    stCoHub& hub = Hub(0, 0, 100);
    stHubPlugConnector building({P3f(0, 0, 0), P3f(1, 0, 0), P3f(2, 0, 0)});
    stHubPlugConnector road({P3f(0, 0, 0)});
    stHubPlugConnector attached({});
    stHubPlugConnector neighbour({P3f(10, 0, 0)});
    stHubPlugConnector farHubOwner({P3f(500, 0, 0)});
    // The building leaves by three ways: plug 0 to another plug, plug 1 straight to a connector
    // that has no plugs, and plug 2 through the hub.
    building.GetPlug(0)->SetLinkedPlug(road.GetPlug(0));
    building.GetPlug(1)->SetLinkedConnector(&attached);
    hub.SetOwnerConnector(&building);
    hub.AddPlug(building.GetPlug(2));
    hub.AddPlug(neighbour.GetPlug(0));
    stCoHub& far = Hub(600, 0, 100);
    far.SetOwnerConnector(&farHubOwner);
    far.AddPlug(farHubOwner.GetPlug(0));
    // Linked by hand, since the hubs are 600 apart with ranges of 100 and would not link by
    // themselves.
    hub.LinkHub(&far);

    oxVector<stConnectorBase*> connectors;
    oxVector<stConnectorPlug*> plugs;
    // The two lists run in parallel, one plug for each connector. The plug is normally the one on
    // the neighbour's side, but "attached" has none, so the building's own plug 1 stands in. The
    // linked hub's connectors come before the hub's other plugs, and the building does not list
    // itself.
    m_pHubs->CollectNeighbours(&building, nullptr, connectors, plugs);
    EXPECT_EQ((std::vector<stConnectorBase*>{&road, &attached, &farHubOwner, &neighbour}),
              std::vector<stConnectorBase*>(connectors.begin(), connectors.end()));
    EXPECT_EQ((std::vector<stConnectorPlug*>{road.GetPlug(0), building.GetPlug(1), farHubOwner.GetPlug(0),
                                             neighbour.GetPlug(0)}),
              std::vector<stConnectorPlug*>(plugs.begin(), plugs.end()));

    // Leaving out the hub's plug leaves the hub unvisited.
    connectors.clear();
    plugs.clear();
    m_pHubs->CollectNeighbours(&building, building.GetPlug(2), connectors, plugs);
    EXPECT_EQ((std::vector<stConnectorBase*>{&road, &attached}),
              std::vector<stConnectorBase*>(connectors.begin(), connectors.end()));
    building.GetPlug(0)->SetLinkedPlug(nullptr);
    hub.ClearPlugs();
    far.ClearPlugs();
}

TEST_F(TransportNetworkHubs, StopAndResetEmptyTheListsAndTheOptionsAreProperties)
{
    Hub(0, 0, 100);
    EXPECT_NE(nullptr, m_pHubs->GetProperty("Render/HubLink"));
    EXPECT_NE(nullptr, m_pHubs->GetProperty("Render/HubPlugLink"));
    EXPECT_FALSE(m_pHubs->IsRenderingHubLinks());
    // Reset with 1 keeps the hubs and Reset with 0 drops them. Hubs can be filed again after that,
    // which the next Hub() call relies on to give Stop() something to empty.
    EXPECT_TRUE(m_pHubs->Reset(1));
    EXPECT_EQ(1u, m_pHubs->GetHubs().size());
    EXPECT_TRUE(m_pHubs->Reset(0));
    EXPECT_TRUE(m_pHubs->GetHubs().empty());
    Hub(10, 0, 100);
    EXPECT_TRUE(m_pHubs->Stop());
    EXPECT_TRUE(m_pHubs->GetHubs().empty());
    EXPECT_TRUE(m_pHubs->CanSave(0));
}

TEST_F(TransportNetworkHubs, ABuildingsHubComesFromItsFirstPlugNamingAHubPrototype)
{
    // Set before any hub is asked for, because the entity manager makes nothing for the path "hub"
    // while this is null.
    m_pEntities->m_pHubPrototype = HubPrototype(100);
    strPsPlug plain;
    strPsPlug named;
    named.SetHubPrototype("hub");
    strPsPlug later;
    later.SetHubPrototype("hub");
    stHubPlugConnector connector({P3f(1, 0, 0), P3f(20, 5, 0), P3f(30, 0, 0)});
    stHubTestBuilding& building = Building(connector);
    // This plug has a section that names no hub, and the other two have been given no section yet.
    // Both count as having no hub, so GetOrCreateHub returns null and files nothing.
    connector.GetPlug(0)->SetPsPlug(&plain);
    EXPECT_EQ(nullptr, m_pHubs->GetOrCreateHub(nullptr, false));
    EXPECT_EQ(nullptr, m_pHubs->GetOrCreateHub(&building, false));
    EXPECT_TRUE(Hubs().empty());

    // Plugs 1 and 2 name the same prototype, so only the position tells which was used: (20, 5, 0)
    // for plug 1 against (30, 0, 0) for plug 2.
    connector.GetPlug(1)->SetPsPlug(&named);
    connector.GetPlug(2)->SetPsPlug(&later);
    // The hub comes back placed, owned and holding its plug, but not yet in the city. The test
    // enables its entity itself, whereas OnConnectorAdded does that step on its own.
    stCoHub* hub = m_pHubs->GetOrCreateHub(&building, false);
    ASSERT_NE(nullptr, hub);
    P3f where;
    ASSERT_TRUE(stHubManager::s_GetPosition(hub, where));
    EXPECT_EQ(P3f(20, 5, 0), where);
    EXPECT_FALSE(hub->IsPreview());
    EXPECT_EQ(&connector, hub->GetOwnerConnector());
    EXPECT_EQ(building.GetEntity(), hub->GetOwnerEntity());
    EXPECT_EQ(std::vector<stConnectorPlug*>{connector.GetPlug(1)}, Plugs(*hub));
    // Once in the city, the building's hub is found again instead of made anew.
    m_pEntities->EnableEntity(hub->GetEntity());
    EXPECT_EQ(std::vector<stCoHub*>{hub}, Hubs());
    EXPECT_EQ(hub, m_pHubs->FindHub(&building, false));
    EXPECT_EQ(hub, m_pHubs->GetOrCreateHub(&building, false));
    // The second call must not add the plug again, so the list still holds it once.
    EXPECT_EQ(std::vector<stConnectorPlug*>{connector.GetPlug(1)}, Plugs(*hub));

    // A preview hub is another entity, listed once, with no owner connector and no plug.
    stCoHub* preview = m_pHubs->GetOrCreateHub(&building, true);
    ASSERT_NE(nullptr, preview);
    EXPECT_NE(hub, preview);
    EXPECT_TRUE(preview->IsPreview());
    EXPECT_EQ(nullptr, preview->GetOwnerConnector());
    EXPECT_EQ(building.GetEntity(), preview->GetOwnerEntity());
    EXPECT_TRUE(preview->GetPlugs().empty());
    // Asking again returns the same preview and does not grow the preview list. The real hub of
    // the same building is unaffected and is found with the flag false.
    EXPECT_EQ(preview, m_pHubs->GetOrCreateHub(&building, true));
    ASSERT_EQ(1u, m_pHubs->GetPreviewHubs().size());
    EXPECT_EQ(preview, m_pHubs->GetPreviewHubs()[0]);
    oxVector<ceEntity*> entities;
    m_pHubs->GetPreviewHubEntities(entities);
    EXPECT_EQ(std::vector<ceEntity*>{preview->GetEntity()}, std::vector<ceEntity*>(entities.begin(), entities.end()));
    hub->ClearPlugs();
}

TEST_F(TransportNetworkHubs, AddedConnectorsJoinTheNearestHubAndRemovedOnesLeaveIt)
{
    m_pEntities->m_pHubPrototype = HubPrototype(100);
    stCoHub& a = Hub(0, 0, 100);
    stConnectorPlug road;
    // A building without a hub: a free plug in a's range, one out of every range, one on a road.
    stHubPlugConnector plain({P3f(10, 0, 0), P3f(500, 0, 0), P3f(20, 0, 0)});
    Building(plain);
    // At 20 this plug is well within a's range, so only the road link can keep it from joining.
    plain.GetPlug(2)->SetLinkedPlug(&road);
    m_pHubs->OnConnectorAdded(&plain, false);
    EXPECT_EQ(&a, plain.GetPlug(0)->GetHub());
    EXPECT_EQ(nullptr, plain.GetPlug(1)->GetHub());
    EXPECT_EQ(nullptr, plain.GetPlug(2)->GetHub());
    EXPECT_EQ(std::vector<stConnectorPlug*>{plain.GetPlug(0)}, Plugs(a));

    // A hub building: its hub enters the city at its plug and links with a.
    strPsPlug named;
    named.SetHubPrototype("hub");
    stHubPlugConnector owner({P3f(50, 0, 0)});
    Building(owner);
    owner.GetPlug(0)->SetPsPlug(&named);
    // One call makes the hub, enables it and attaches the plug. The plug is also 50 from a, within
    // a's range, yet it belongs to the hub of its own building.
    m_pHubs->OnConnectorAdded(&owner, false);
    ASSERT_EQ(2u, Hubs().size());
    // The list keeps the order of entry, so a is at 0 and the new hub at 1.
    stCoHub* hub = Hubs()[1];
    EXPECT_FALSE(hub->IsPreview());
    EXPECT_EQ(&owner, hub->GetOwnerConnector());
    EXPECT_EQ(std::vector<stConnectorPlug*>{owner.GetPlug(0)}, Plugs(*hub));
    EXPECT_EQ(std::vector<stCoHub*>{&a}, Linked(*hub));
    EXPECT_EQ(std::vector<stCoHub*>{hub}, Linked(a));

    // Removing the hub building takes its hub out of the city; removing the other
    // building takes its plug out of a.
    m_pHubs->OnConnectorRemoved(&owner);
    EXPECT_EQ(std::vector<stCoHub*>{&a}, Hubs());
    // The plug is free again and 50 from a, but it is not passed on to a, because it belongs to
    // the building whose hub is going.
    EXPECT_EQ(nullptr, owner.GetPlug(0)->GetHub());
    EXPECT_TRUE(a.GetLinkedHubs().empty());
    m_pHubs->OnConnectorRemoved(&plain);
    EXPECT_EQ(nullptr, plain.GetPlug(0)->GetHub());
    EXPECT_TRUE(a.GetPlugs().empty());
    // Null is accepted by both calls and does nothing.
    m_pHubs->OnConnectorAdded(nullptr, false);
    m_pHubs->OnConnectorRemoved(nullptr);
    plain.GetPlug(2)->SetLinkedPlug(nullptr);
}

namespace
{
// A building's footprint in the collision grid.
class stHubTestFootprint : public sclCollisionShape
{
public:
    // The box is fixed when the shape is made and does not follow the plugs if they move
    // afterwards. The entity is not owned.
    stHubTestFootprint(ceEntity* entity, const sclBox2D& box) : m_pEntity(entity), m_oBox(box) {}
    void GetBoundingBox(sclBox2D& out, f32) const override { out = m_oBox; }
    // These tests always say yes, so the shape never rules itself out. What a search finds then
    // depends on the box, the type and the hub manager's own distance check.
    bool IntersectsPolygon(const ssfPolygon&) const override { return true; }
    bool IntersectsRect(const ssfOrientedRect&) const override { return true; }
    bool ContainsPoint(const P2f&) const override { return true; }
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_SURFACE; }
    sclECollisionType GetType() const override { return sclECollisionType_SURFACE; }
    ceEntity* GetEntity() const override { return m_pEntity; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32, sclSegment2D&) const override {}
    void GetEdge3D(const s32&, sclSegment3D&) const override {}
    // With no edges there is no valid index for GetEdge or GetEdge3D, which is why they leave
    // their output untouched.
    s32 GetEdgeCount() const override { return 0; }

private:
    ceEntity* m_pEntity;
    sclBox2D m_oBox;
};

// Hubs with buildings the collision grid finds.
class TransportNetworkHubRange : public TransportNetworkHubs
{
protected:
    void SetUp() override
    {
        TransportNetworkHubs::SetUp();
        cmIgniteContext context;
        m_oGrid.Ignite(context);
    }
    void TearDown() override
    {
        // The grid was given raw pointers, so each shape is taken out before the vector frees it.
        // The footprints also point at entities, which the base TearDown destroys last.
        for (auto& footprint : m_vFootprints)
            m_oGrid.RemoveShape(footprint.get());
        m_vFootprints.clear();
        m_oGrid.Stop();
        TransportNetworkHubs::TearDown();
    }
    // A building whose connector has the plugs; in the grid unless told otherwise.
    stHubPlugConnector& RangeBuilding(std::vector<P3f> points, bool inGrid = true)
    {
        // Held by unique_ptr so that the reference returned here stays valid when later calls grow
        // the vector.
        m_vConnectors.push_back(std::make_unique<stHubPlugConnector>(points));
        stHubPlugConnector& connector = *m_vConnectors.back();
        // The entity is not enabled, unlike in Building(). Its pool has the base position as its
        // base, which is how a shape's entity leads to the connector.
        ceEntity* entity = m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pRangeBuildingPattern), true);
        EXPECT_NE(nullptr, entity);
        auto* building = static_cast<stHubTestBuilding*>(entity->GetComponent(96));
        building->m_pConnector = &connector;
        connector.Init(building);
        if (inGrid)
        {
            sclBox2D box;
            // The box starts as the first point and grows to cover the others, so a building in
            // the grid needs at least one. A single plug gives a box of no size. Heights are not
            // used.
            box.x0 = box.x1 = points[0].x;
            box.y0 = box.y1 = points[0].y;
            for (const P3f& p : points)
            {
                box.x0 = std::min(box.x0, p.x);
                box.y0 = std::min(box.y0, p.y);
                box.x1 = std::max(box.x1, p.x);
                box.y1 = std::max(box.y1, p.y);
            }
            m_vFootprints.push_back(std::make_unique<stHubTestFootprint>(entity, box));
            m_oGrid.InsertShape(m_vFootprints.back().get());
        }
        return connector;
    }
    // Call this at the end of a test, not from TearDown: linked road plugs are locals of the test
    // and would be gone by then. Hubs must still exist too, since each is asked to drop its plug.
    void TearDownConnectors()
    {
        for (auto& connector : m_vConnectors)
            for (auto& plug : connector->m_vPlugs)
            {
                if (plug->GetHub())
                    plug->GetHub()->RemovePlug(plug.get());
                plug->SetLinkedPlug(nullptr);
            }
    }

    sclCollisionManager m_oGrid;
    std::vector<std::unique_ptr<stHubTestFootprint>> m_vFootprints;
    std::vector<std::unique_ptr<stHubPlugConnector>> m_vConnectors;
};
} // namespace

TEST_F(TransportNetworkHubRange, PlugsInRangeAreFreeStrictlyInsideAndFoundThroughTheGrid)
{
    stCoHub& a = Hub(0, 0, 100);
    stConnectorPlug road;
    // Height counts in the distance: (60, 60, 30) is exactly 90 away and in range, while (60, 60,
    // 80) is about 116.6 away and out, though in the plane both are about 84.9. The last case is 5
    // away but missing from the grid, so it is not found.
    const struct
    {
        P3f m_Position;
        bool m_bLinked;
        bool m_bInGrid;
        bool m_bInRange;
    } cases[] = {
        {P3f(10, 0, 0), false, true, true},    {P3f(0, 99.9f, 0), false, true, true},
        {P3f(100, 0, 0), false, true, false},  {P3f(60, 60, 30), false, true, true},
        {P3f(60, 60, 80), false, true, false}, {P3f(20, 0, 0), true, true, false},
        {P3f(-5, 0, 0), false, false, false},
    };
    std::vector<stConnectorPlug*> expected;
    for (const auto& c : cases)
    {
        stHubPlugConnector& building = RangeBuilding({c.m_Position}, c.m_bInGrid);
        if (c.m_bLinked)
            building.GetPlug(0)->SetLinkedPlug(&road);
        if (c.m_bInRange)
            expected.push_back(building.GetPlug(0));
    }
    oxVector<stConnectorPlug*> found;
    m_pHubs->CollectPlugsInRange(&a, found);
    EXPECT_EQ(expected, std::vector<stConnectorPlug*>(found.begin(), found.end()));
    TearDownConnectors();
}

TEST_F(TransportNetworkHubRange, AttachPlugsTakesFreePlugsAndThoseStrictlyNearer)
{
    stCoHub& a = Hub(0, 0, 100);
    // The range of 10 does not reach the plug at 15, which is 15 away. AddPlug attaches it
    // regardless, which lets the cases start with plugs on c that c would not take itself.
    stCoHub& c = Hub(30, 0, 10);
    const struct
    {
        f32 m_fX;
        bool m_bOnC; // attached to c before
        stCoHub* m_pAfter;
    } cases[] = {
        {-40, false, &a}, // free: taken
        {10, true, &a},   // nearer to a (10) than to c (20): moves
        {25, true, &c},   // nearer to c: stays
        {15, true, &c},   // as near to both: stays
        {150, false, nullptr},
    };
    for (const auto& k : cases)
    {
        stHubPlugConnector& building = RangeBuilding({P3f(k.m_fX, 0, 0)});
        if (k.m_bOnC)
            c.AddPlug(building.GetPlug(0));
    }
    m_pHubs->AttachPlugs(&a);
    // Each case made exactly one building, so the index of a connector is also the index of its
    // case.
    for (u32 i = 0; i < m_vConnectors.size(); ++i)
        EXPECT_EQ(cases[i].m_pAfter, m_vConnectors[i]->GetPlug(0)->GetHub()) << cases[i].m_fX;
    // a ends with the plugs at -40 and 10. c was given three and keeps those at 25 and 15.
    EXPECT_EQ(2u, a.GetPlugs().size());
    EXPECT_EQ(2u, c.GetPlugs().size());
    // Done again, nothing moves.
    m_pHubs->AttachPlugs(&a);
    EXPECT_EQ(2u, a.GetPlugs().size());
    TearDownConnectors();
}

TEST_F(TransportNetworkHubRange, DebugDrawingLog)
{
    stCoHub& a = Hub(0, 0, 100);
    stCoHub& b = Hub(50, 0, 100);
    // Kept out of the grid because the plug is attached by hand.
    stHubPlugConnector& building = RangeBuilding({P3f(10, 0, 2)}, false);
    a.AddPlug(building.GetPlug(0));
    ASSERT_EQ(std::vector<stCoHub*>{&b}, Linked(a));
    const mgColor red(255, 0, 0, 200), blue(50, 50, 255, 200);
    auto same = [](const mgColor& x, const mgColor& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    stTransportManager transport(nullptr);
    // A hub link costs 13 lines: twelve cube edges and the line to the other hub. a and b each
    // draw theirs, giving 26. The single plug adds one line and one cube, another 13.
    const struct
    {
        bool m_bHubLinks;
        bool m_bPlugLinks;
        size_t m_uRed;
        size_t m_uBlue;
    } cases[] = {{false, false, 0, 0}, {true, false, 2 * 13, 0}, {false, true, 0, 13}, {true, true, 26, 13}};
    for (const auto& k : cases)
    {
        // A path is added each round so that the check below has something to see emptied. The
        // list must be cleared even when both options are off.
        m_pHubs->AddDebugPath({});
        m_pHubs->SetRenderOptions(k.m_bHubLinks, k.m_bPlugLinks);
        mgShape3D shape;
        m_pHubs->RenderDebug(shape);
        EXPECT_TRUE(m_pHubs->GetDebugPaths().empty());
        size_t reds = 0, blues = 0;
        for (const mgShape3D::Line& line : shape.GetLines())
        {
            reds += same(line.m_FromColor, red) && same(line.m_ToColor, red) ? 1 : 0;
            blues += same(line.m_FromColor, blue) && same(line.m_ToColor, blue) ? 1 : 0;
        }
        EXPECT_EQ(k.m_uRed, reds) << k.m_bHubLinks << k.m_bPlugLinks;
        EXPECT_EQ(k.m_uBlue, blues) << k.m_bHubLinks << k.m_bPlugLinks;
        // The sum leaves no room for lines of another colour.
        EXPECT_EQ(k.m_uRed + k.m_uBlue, shape.GetLines().size());
        // The transport manager's frame drawing draws the same through the hub manager.
        m_pHubs->AddDebugPath({});
        mgShape3D through;
        // The transport manager was not handed the hub manager, yet must reach the same one. The
        // path list has been refilled to show that this route empties it too.
        transport.DebugRender(through);
        EXPECT_TRUE(m_pHubs->GetDebugPaths().empty());
        EXPECT_EQ(shape.GetLines().size(), through.GetLines().size()) << k.m_bHubLinks << k.m_bPlugLinks;
        if (!k.m_bHubLinks)
            continue;
        // a's cube: twelve edges of length 1.0 about (0, 0, 10), then the line to b.
        const std::vector<mgShape3D::Line>& lines = shape.GetLines();
        // Twelve edges have 24 ends, and each corner of a cube is shared by three edges, so the
        // mean of the ends is the centre of the cube.
        P3f sum(0, 0, 0);
        for (u32 i = 0; i < 12; ++i)
        {
            const P3f d(lines[i].m_To.x - lines[i].m_From.x, lines[i].m_To.y - lines[i].m_From.y,
                        lines[i].m_To.z - lines[i].m_From.z);
            // The edges run along the axes, so two of the three differences are zero and the sum
            // of their sizes is the length.
            EXPECT_FLOAT_EQ(1.0f, std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z));
            sum = P3f(sum.x + lines[i].m_From.x + lines[i].m_To.x, sum.y + lines[i].m_From.y + lines[i].m_To.y,
                      sum.z + lines[i].m_From.z + lines[i].m_To.z);
        }
        EXPECT_FLOAT_EQ(0.0f, sum.x / 24.0f);
        EXPECT_FLOAT_EQ(0.0f, sum.y / 24.0f);
        EXPECT_FLOAT_EQ(10.0f, sum.z / 24.0f);
        EXPECT_EQ(P3f(0, 0, 10), lines[12].m_From);
        EXPECT_EQ(P3f(50, 0, 10), lines[12].m_To);
        // These lines follow at index 13, so a's plugs are drawn before b's cube. The plug is at
        // height 2, and 2 + 10 gives the 12 expected here.
        if (k.m_bPlugLinks)
        {
            // Then the line to the plug, 10 above it, and its cube of 0.5.
            EXPECT_EQ(P3f(10, 0, 12), lines[13].m_To);
            EXPECT_FLOAT_EQ(0.5f, std::fabs(lines[14].m_To.x - lines[14].m_From.x) +
                                      std::fabs(lines[14].m_To.y - lines[14].m_From.y) +
                                      std::fabs(lines[14].m_To.z - lines[14].m_From.z));
        }
    }
    transport.Exit();
    TearDownConnectors();
}
