// Houses bulldozed by recorded clicks: on the city of the placement-by-command
// tests two houses are placed and finished, the pick bulldozer is opened and a
// CursorPlacement click on the second one pulls it down through its DESTROYING
// state and pays its destruction cost; in free-build mode it goes at once; the play cursor's removal reaches
// the placement manager's DestroyEntity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "agPlacementCityFixture.h"
#include "dsNodeUserData.h"
#include "sgMesh.h"
#include "vbStateManager.h"

namespace
{
// The fixture's ground, and in front of it the scene node of each listed house
// whose footprint holds the ray's ground point (owned by its construction component).
class agBulldozePicker : public agHeightMapPicker
{
public:
    explicit agBulldozePicker(lndHeightMap& map) : agHeightMapPicker(map) {}
    void Pick(const vplPlacementRay& ray, std::vector<vplGroundPick>& out) override
    {
        out.clear();
        P3f ground;
        if (!GetGroundPosition(ray, ground))
            return;
        for (const Target& target : m_vTargets)
        {
            if (!target.m_pEntity->IsEnabled())
                continue;
            const P3f at = agPlacementCity::Position(target.m_pEntity)->GetPosition();
            if (std::fabs(ground.x - at.x) > 8.f || std::fabs(ground.y - at.y) > 8.f)
                continue;
            vplGroundPick pick;
            pick.m_pPicked = target.m_pNode;
            pick.m_pEntity = target.m_pEntity;
            pick.m_Position = ground;
            out.push_back(pick);
        }
    }
    void Add(ceEntity* house)
    {
        Target target;
        target.m_pEntity = house;
        target.m_pNode = sgNodePtr(sgMesh::s_Create().Get());
        target.m_pRecord = std::make_shared<dsNodeUserData>();
        target.m_pRecord->SetOwner(dsNodeUserData::eOwner_COMPONENT,
                                   house->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
        target.m_pNode->SetUserData(target.m_pRecord.get());
        m_vTargets.push_back(target);
    }

private:
    struct Target
    {
        ceEntity* m_pEntity = nullptr;
        sgNodePtr m_pNode;
        std::shared_ptr<dsNodeUserData> m_pRecord;
    };
    std::vector<Target> m_vTargets;
};

class BulldozeByCommand : public agPlacementCityTest
{
protected:
    void Boot()
    {
        city = std::make_unique<agPlacementCity>();
        city->commands = &MakeManager();
        auto picker = std::make_unique<agBulldozePicker>(*city->map);
        m_pPicker = picker.get();
        city->placement->SetGroundPicker(std::move(picker));
    }
    void Reboot()
    {
        DestroyManager();
        city.reset();
        Boot();
    }
    // Two houses beside the road, placed by clicks and finished; picked by the bulldozer.
    void PlaceTwoHouses()
    {
        ASSERT_TRUE(city->Open());
        city->Step();
        for (f32 x : {kSecondX, kFirstX})
        {
            city->Aim(x, kClickY);
            // The click guard of the re-opened placement lets clicks through after 0.4 s.
            for (int i = 0; i < 5; ++i)
                city->Step();
            ASSERT_NE(nullptr, city->Click());
            city->Step();
        }
        city->placement->ClosePlacement();
        city->Step();
        std::vector<ceEntity*> placed = city->PlacedHouses();
        ASSERT_EQ(2u, placed.size());
        std::sort(placed.begin(), placed.end(), [](ceEntity* a, ceEntity* b) {
            return agPlacementCity::Position(a)->GetPosition().x < agPlacementCity::Position(b)->GetPosition().x;
        });
        house1 = placed[0];
        house2 = placed[1];
        for (ceEntity* house : placed)
        {
            // Finished at once: the city's clock stands still in this fixture, so its
            // construction manager counts nothing down.
            agPlacementCity::Construction(house)->SetState(scnEConstructionState_NORMAL);
            m_pPicker->Add(house);
        }
        ASSERT_EQ(2u, city->HomeCount());
    }
    bool OpenBulldozer()
    {
        return city->placement->OpenForPrototype(city->entities.GetPrototype("Design/Bulldozer.class"));
    }
    bool Removed(ceEntity* entity) const
    {
        return std::find(city->destroyed.begin(), city->destroyed.end(), entity) != city->destroyed.end();
    }
    // Clicks on house 2 with the pick bulldozer.
    void BulldozeSecond()
    {
        ASSERT_TRUE(OpenBulldozer());
        ASSERT_EQ(vplEPlacementType_BULLDOZER, city->placement->GetCurrentPlacementType());
        const P3f at = agPlacementCity::Position(house2)->GetPosition();
        city->Aim(at.x, at.y);
        city->Step();
        ASSERT_NE(nullptr, city->Click());
        city->Step();
    }

    static constexpr f32 kClickY = 196.f;
    static constexpr f32 kFirstX = 150.f;
    static constexpr f32 kSecondX = 203.f;

    agBulldozePicker* m_pPicker = nullptr;
    ceEntity* house1 = nullptr;
    ceEntity* house2 = nullptr;
};
} // namespace

TEST_F(BulldozeByCommand, APickedHouseIsPulledDownThroughItsDestroyingStateAndPaidFor)
{
    Boot();
    PlaceTwoHouses();
    const f64 cash = city->Cash();
    BulldozeSecond();
    EXPECT_EQ(scnEConstructionState_DESTROYING, agPlacementCity::Construction(house2)->GetState());
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house1)->GetState());
    EXPECT_DOUBLE_EQ(cash - 40.0, city->Cash());
    EXPECT_FALSE(Removed(house2));
    EXPECT_FALSE(Removed(house1));
    // "Destroying/TimeStep" 1: its countdown ends once a second has passed (the
    // construction manager then removes it; this fixture's clock does not run it).
    EXPECT_TRUE(agPlacementCity::Construction(house2)->Update(0.5f));
    EXPECT_FALSE(agPlacementCity::Construction(house2)->Update(0.6f));
}

TEST_F(BulldozeByCommand, InFreeBuildTheHouseGoesAtOnceForNothing)
{
    Boot();
    PlaceTwoHouses();
    vbStateManager states;
    states.SetFlag(true);
    const f64 cash = city->Cash();
    BulldozeSecond();
    EXPECT_TRUE(Removed(house2));
    EXPECT_FALSE(Removed(house1));
    EXPECT_DOUBLE_EQ(cash, city->Cash());
}

TEST_F(BulldozeByCommand, ThePlayCursorsRemovalReachesThePlacementManager)
{
    Boot();
    PlaceTwoHouses();
    const f64 cash = city->Cash();
    city->receivers.DestroyEntity(house1, true);
    EXPECT_EQ(scnEConstructionState_DESTROYING, agPlacementCity::Construction(house1)->GetState());
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house2)->GetState());
    EXPECT_DOUBLE_EQ(cash - 40.0, city->Cash());
    EXPECT_FALSE(Removed(house1));
}
