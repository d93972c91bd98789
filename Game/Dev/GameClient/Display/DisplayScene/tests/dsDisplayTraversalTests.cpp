// The display scenes' traversal: which road and junction nodes it sets aside for the transport
// display and which it draws like any other node, judged by the owner record and the class; the
// entity a node's owner record leads to.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport/ceTestWorld.h"
#include "ceComponent.h"
#include "dsDisplayTraversal.h"
#include "dsNodeUserData.h"
#include "ggNodeKinds.h"
#include "stCoTransportBuilding.h"

namespace
{
// A component with no behaviour of its own, there to give an entity a part that is not the
// transport building. The tests register its pool under type 5 and fetch it again with
// GetComponentExact(5).
class dsOtherPart : public ceComponent
{
public:
    dsOtherPart() { BindPool("DSOTHERPART"); }
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    bool OnDestroy() override { return true; }
};

// A kind derived from the road kind: another identifier, compatible with 57.
class dsRoadVariant : public ggTGraphicKind<ggEClassID_ROAD, true>
{
public:
    // Differs from the road's own identifier, so comparing identifiers for equality would miss
    // this kind; only the compatibility test below links it to the road.
    u32 GetClassID() const override { return 55; }
    bool IsClassCompatible(u32 id) const override
    {
        return id == 55 || ggTGraphicKind<ggEClassID_ROAD, true>::IsClassCompatible(id);
    }
};

enum class Owner
{
    NONE,          // no owner record
    TRANSPORT,     // a component of an entity with a transport building component
    PLAIN,         // a component of an entity without one
    TRANSPORT_KIND // the transport entity's component, but owner kind 1
};

// One traversal receives all rows in turn, so its road list and its draw count grow across them
// and each row is checked against the state the previous rows left.
TEST(DisplayTraversal, RoadsAndJunctionsAreListedUnlessATransportBuildingOwnsThem)
{
    ceTestWorld world;
    world.AddPool<stCoTransportBuilding>("STCOTRANSPORTBUILDING", stCoTransportBuilding::E_COMPONENT_TYPE);
    world.AddPool<dsOtherPart>("DSOTHERPART", 5);
    // Both entities hold a dsOtherPart, and only the station has the transport component as well.
    // The records point at the dsOtherPart, so the result has to depend on what else the owning
    // entity holds, not on the type of the owner component itself.
    ceEntity station, house;
    ASSERT_TRUE(
        station.Init(world.AddPrototype(world.AddPattern("STATION", {"DSOTHERPART", "STCOTRANSPORTBUILDING"}))));
    ASSERT_TRUE(house.Init(world.AddPrototype(world.AddPattern("HOUSE", {"DSOTHERPART"}))));
    ceComponent* stationPart = station.GetComponentExact(5);
    ceComponent* housePart = house.GetComponentExact(5);
    ASSERT_NE(nullptr, stationPart);
    ASSERT_NE(nullptr, housePart);

    struct Row
    {
        const char* m_szWhat;
        int m_iKind; // 0 road, 1 junction, 2 a kind derived from the road, 3 a plain graphic
        Owner m_eOwner;
        bool m_bListed;
    };
    // Five of the nine rows are listed and four are drawn. The TRANSPORT_KIND row has the same
    // owner pointer as the first row, but GetComponent gives null for kind 1, so the station is
    // not found through it and the road is listed.
    const Row rows[] = {
        {"road of a transport building", 0, Owner::TRANSPORT, false},
        {"junction of a transport building", 1, Owner::TRANSPORT, false},
        {"road without owner record", 0, Owner::NONE, true},
        {"junction without owner record", 1, Owner::NONE, true},
        {"road of another entity", 0, Owner::PLAIN, true},
        {"owner kind 1: judged by class", 0, Owner::TRANSPORT_KIND, true},
        {"derived road kind", 2, Owner::NONE, true},
        {"plain graphic", 3, Owner::NONE, false},
        {"plain graphic of a transport building", 3, Owner::TRANSPORT, false},
    };
    dsDisplayTraversal traversal;
    std::vector<sgNodePtr> listed;
    // Sized once and never grown, because the nodes keep plain pointers to the elements. There is
    // one record per row, left without an owner where the row has none.
    std::vector<dsNodeUserData> records(std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const Row& row = rows[i];
        SCOPED_TRACE(row.m_szWhat);
        sgNodePtr node;
        switch (row.m_iKind)
        {
        case 0:
            node = sgNodePtr(OX_NEW(0) ggTGraphicKind<ggEClassID_ROAD, true>());
            break;
        case 1:
            node = sgNodePtr(OX_NEW(0) ggTGraphicKind<ggEClassID_JUNCTION, true>());
            break;
        case 2:
            node = sgNodePtr(OX_NEW(0) dsRoadVariant());
            break;
        default:
            node = sgNodePtr(OX_NEW(0) sgGraphic());
            break;
        }
        switch (row.m_eOwner)
        {
        case Owner::NONE:
            break;
        case Owner::TRANSPORT:
            records[i].SetOwner(0, stationPart);
            break;
        case Owner::PLAIN:
            records[i].SetOwner(0, housePart);
            break;
        case Owner::TRANSPORT_KIND:
            records[i].SetOwner(1, stationPart);
            break;
        }
        // A NONE row leaves the user data null, which is a different case from a record whose
        // owner is null.
        if (row.m_eOwner != Owner::NONE)
            node->SetUserData(&records[i]);
        // Taken anew for each row, since the drawn nodes of earlier rows stay counted.
        const u32 drawnBefore = traversal.GetCount();
        traversal.Insert(1.f, node);
        if (row.m_bListed)
            listed.push_back(node);
        // Together the three checks show that a node goes to exactly one place: a listed node
        // leaves the draw count as it was, and a drawn node raises it by one and is absent from
        // the list.
        EXPECT_EQ(listed.size(), traversal.GetRoadList().size());
        EXPECT_EQ(row.m_bListed ? drawnBefore : drawnBefore + 1, traversal.GetCount());
        EXPECT_EQ(row.m_bListed, std::find(traversal.GetRoadList().begin(), traversal.GetRoadList().end(), node) !=
                                     traversal.GetRoadList().end());
        // The node lives on in the traversal or the listed vector, and the records are destroyed
        // before both, so the pointer is taken off here.
        node->SetUserData(nullptr);
    }
    // In visiting order; the traversal's own reset keeps them, ClearRoadList lets them go.
    EXPECT_TRUE(std::equal(listed.begin(), listed.end(), traversal.GetRoadList().begin()));
    traversal.Clear();
    EXPECT_EQ(listed.size(), traversal.GetRoadList().size());
    // Both the listed vector and the road list hold this node, so clearing the road list must
    // lower the count by exactly one.
    const u32 before = listed.front()->GetRefCount();
    traversal.ClearRoadList();
    EXPECT_TRUE(traversal.GetRoadList().empty());
    EXPECT_EQ(before - 1, listed.front()->GetRefCount());
    station.Destroy();
    house.Destroy();
}

// Kind 0 leads through the component to its entity, kind 1 takes the pointer as the entity, and
// the two actor kinds give null.
TEST(DisplayTraversal, TheOwnerEntityIsTheComponentsEntityOrTheEntityItself)
{
    ceTestWorld world;
    world.AddPool<dsOtherPart>("DSOTHERPART", 5);
    ceEntity house;
    ASSERT_TRUE(house.Init(world.AddPrototype(world.AddPattern("HOUSE", {"DSOTHERPART"}))));
    ceComponent* part = house.GetComponentExact(5);
    ASSERT_NE(nullptr, part);
    struct Row
    {
        const char* m_szWhat;
        bool m_bRecord;
        s32 m_iKind;
        void* m_pOwner;
        ceEntity* m_pExpected;
    };
    // The actor rows carry a valid pointer on purpose: their null result must come from the kind,
    // not from an empty owner field.
    const Row rows[] = {
        {"no owner record", false, 0, nullptr, nullptr},
        {"a record without owner", true, 0, nullptr, nullptr},
        {"a component", true, dsNodeUserData::eOwner_COMPONENT, part, &house},
        {"an entity", true, dsNodeUserData::eOwner_ENTITY, &house, &house},
        {"a live actor", true, dsNodeUserData::eOwner_LIVE_ACTOR, &house, nullptr},
        {"a dead actor", true, dsNodeUserData::eOwner_DEAD_ACTOR, part, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        sgNodePtr node(OX_NEW(0) sgGraphic());
        dsNodeUserData record;
        record.SetOwner(row.m_iKind, row.m_pOwner);
        // The record is filled in for every row but attached only here, so the first row tests a
        // node whose user data is null.
        if (row.m_bRecord)
            node->SetUserData(&record);
        EXPECT_EQ(row.m_pExpected, dsDisplayTraversal::s_OwnerEntity(*node));
        // The record is declared after the node and so is destroyed first; the node must not be
        // left pointing at it.
        node->SetUserData(nullptr);
    }
    house.Destroy();
}
} // namespace
