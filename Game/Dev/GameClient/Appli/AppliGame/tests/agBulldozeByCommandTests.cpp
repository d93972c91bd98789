// Houses bulldozed by recorded commands: on the city of the placement-by-command
// tests, with the view manager's cursors over it, two houses are placed through
// OPENPLACEMENT and CursorPlacement clicks and finished by the city's clock; the
// pick bulldozer opened through OPENPLACEMENT and a click on the second house pull
// it down through its DESTROYING state, pay its destruction cost, and the entity
// manager's sweep removes it once its countdown ends; in free-build mode it goes at
// the next step; a house the play cursor's command selects is pulled down by its
// Suppr command through the placement manager; the full record replayed on a
// fresh boot gives the same houses and cash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "agPlacementCityFixture.h"
#include "dbCursorManager.h"
#include "dsNodeUserData.h"
#include "sgMesh.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vbActionMapManager.h"
#include "vbStateManager.h"
#include "vbViewManager.h"
#include "vbViewMessenger.h"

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
        if (ceEntity* house = HouseAt(ground))
        {
            vplGroundPick pick;
            pick.m_pPicked = Find(house)->m_pNode;
            pick.m_pEntity = house;
            pick.m_Position = ground;
            out.push_back(pick);
        }
    }
    // The listed house whose footprint holds the ground point.
    ceEntity* HouseAt(const P3f& ground) const
    {
        for (const Target& target : m_vTargets)
        {
            if (!target.m_pEntity->IsEnabled())
                continue;
            const P3f at = agPlacementCity::Position(target.m_pEntity)->GetPosition();
            if (std::fabs(ground.x - at.x) <= 8.f && std::fabs(ground.y - at.y) <= 8.f)
                return target.m_pEntity;
        }
        return nullptr;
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
    // An entity about to be freed is never reached again.
    void Forget(ceEntity* house)
    {
        m_vTargets.erase(std::remove_if(m_vTargets.begin(), m_vTargets.end(),
                                        [house](const Target& target) { return target.m_pEntity == house; }),
                         m_vTargets.end());
    }

private:
    struct Target
    {
        ceEntity* m_pEntity = nullptr;
        sgNodePtr m_pNode;
        std::shared_ptr<dsNodeUserData> m_pRecord;
    };
    const Target* Find(ceEntity* house) const
    {
        for (const Target& target : m_vTargets)
            if (target.m_pEntity == house)
                return &target;
        return nullptr;
    }
    std::vector<Target> m_vTargets;
};

// The aimed receivers whose pick meets the house the bulldozer's picker finds under the ray.
class agBulldozePickReceivers : public agAimedReceivers
{
public:
    agBulldozePickReceivers(const agAimedReceivers& aimed, agBulldozePicker& picker)
        : m_rAimed(aimed)
        , m_rPicker(picker)
    {}
    void GetCursorRay(P3f& origin, P3f& direction) const override { m_rAimed.GetCursorRay(origin, direction); }
    void Pick(const P3f& origin, const P3f& direction, std::vector<vcmPickHit>& hits) override
    {
        hits.clear();
        P3f ground;
        if (!m_rPicker.GetGroundPosition(vplPlacementRay{origin, direction}, ground))
            return;
        if (ceEntity* house = m_rPicker.HouseAt(ground))
        {
            vcmPickHit hit;
            hit.m_iKind = vcmPickHit::E_KIND_ENTITY;
            hit.m_pEntity = house;
            hits.push_back(hit);
        }
    }

private:
    const agAimedReceivers& m_rAimed;
    agBulldozePicker& m_rPicker;
};

// What a bulldozing left: the houses standing (their x) and the cash.
struct agBulldozeResult
{
    std::vector<f32> standing;
    f64 cash = 0.0;
    u32 homes = 0;
};

class BulldozeByCommand : public agPlacementCityTest
{
protected:
    void TearDown() override
    {
        ShutDown();
        agPlacementCityTest::TearDown();
    }
    void ShutDown()
    {
        if (view)
        {
            view->Stop();
            view->Exit();
            view.reset();
        }
        if (m_pManager)
            DestroyManager();
        display.reset();
        city.reset();
        m_uSwept = 0;
        m_vGone.clear();
    }
    void Boot()
    {
        city = std::make_unique<agPlacementCity>();
        city->commands = &MakeManager();
        // The commands' classes are "data/design/...": the root above the fixture's Data/.
        city->entities.SetDataRoot((kPlacementData + "..").c_str());
        auto picker = std::make_unique<agBulldozePicker>(*city->map);
        m_pPicker = picker.get();
        city->placement->SetGroundPicker(std::move(picker));
        display = std::make_unique<dbCursorManager>();
        view = std::make_unique<vbViewManager>();
        ASSERT_TRUE(view->Init());
        cmIgniteContext ignition;
        ignition.m_pActionMapper = view->GetActionMapManager();
        ASSERT_TRUE(view->Ignite(ignition));
        // The commands read the test's aimed cursor ray.
        vcmCommandBase::s_SetViewContext(&city->context);
    }
    void Reboot()
    {
        ShutDown();
        Boot();
    }
    // One fixed step: the commands, the cursors (the open placement's update with
    // them) on the aimed ray, the city's construction countdowns, then the entity
    // manager's sweep of what the simulation announced removed.
    void Frame()
    {
        cglTimeDesc time;
        time.m_fDeltaTime = 0.1f;
        time.m_fGameDeltaTime = 0.1f;
        city->commands->Update(time);
        const vplPlacementRay ray{city->receivers.m_Origin, city->receivers.m_Direction};
        city->placement->SetMouseRay(&ray);
        view->GetCursorManager()->Update(time);
        city->city->GetConstructionManager()->Update(time);
        city->scripts->ProcessPending();
        view->GetViewMessenger()->Update();
        for (; m_uSwept < city->destroyed.size(); ++m_uSwept)
        {
            ceEntity* entity = city->destroyed[m_uSwept];
            if (std::find(m_vGone.begin(), m_vGone.end(), entity) != m_vGone.end())
                continue;
            m_vGone.push_back(entity);
            m_pPicker->Forget(entity);
            city->entities.ReleaseEntity(entity);
        }
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    bool Post(s32 type, const char* first, const char* second = nullptr)
    {
        const oxString a(first), b(second ? second : "");
        return city->commands->CreateCommand(type, true, &a, second ? &b : nullptr) != nullptr;
    }
    bool OpenByCommand(const char* file)
    {
        if (!city->commands->PostCommandByName("OPENPLACEMENT", file, ""))
            return false;
        Frames(2);
        return city->placement->IsActive();
    }
    bool Gone(ceEntity* entity) const { return std::find(m_vGone.begin(), m_vGone.end(), entity) != m_vGone.end(); }
    // Two houses beside the road, placed by clicks and finished by the city's clock.
    void PlaceTwoHouses()
    {
        ASSERT_TRUE(OpenByCommand("PlacedHouse.class"));
        for (f32 x : {kSecondX, kFirstX})
        {
            city->Aim(x, kClickY);
            // The click guard of the re-opened placement lets clicks through after 0.4 s.
            Frames(5);
            ASSERT_TRUE(Post(vcmECommandType_CURSORPLACEMENT, "MouseDownLeft"));
            Frame();
        }
        ASSERT_TRUE(city->commands->PostCommandByName("OPENPLACEMENT", "close", ""));
        // "Constructing/TimeStep" 1: both are finished a second later.
        Frames(12);
        std::vector<ceEntity*> placed = city->PlacedHouses();
        ASSERT_EQ(2u, placed.size());
        std::sort(placed.begin(), placed.end(), [](ceEntity* a, ceEntity* b) {
            return agPlacementCity::Position(a)->GetPosition().x < agPlacementCity::Position(b)->GetPosition().x;
        });
        house1 = placed[0];
        house2 = placed[1];
        for (ceEntity* house : placed)
        {
            ASSERT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house)->GetState());
            m_pPicker->Add(house);
        }
        ASSERT_EQ(2u, city->HomeCount());
    }
    // Opens the pick bulldozer by command and clicks on house 2.
    void BulldozeSecond()
    {
        ASSERT_TRUE(OpenByCommand("Bulldozer.class"));
        ASSERT_EQ(vplEPlacementType_BULLDOZER, city->placement->GetCurrentPlacementType());
        const P3f at = agPlacementCity::Position(house2)->GetPosition();
        city->Aim(at.x, at.y);
        Frame();
        ASSERT_TRUE(Post(vcmECommandType_CURSORPLACEMENT, "MouseDownLeft"));
        Frame();
    }
    agBulldozeResult Result() const
    {
        agBulldozeResult out;
        for (ceEntity* house : city->PlacedHouses())
            out.standing.push_back(agPlacementCity::Position(house)->GetPosition().x);
        std::sort(out.standing.begin(), out.standing.end());
        out.cash = city->Cash();
        out.homes = city->HomeCount();
        return out;
    }

    static constexpr f32 kClickY = 196.f;
    static constexpr f32 kFirstX = 150.f;
    static constexpr f32 kSecondX = 203.f;

    std::unique_ptr<dbCursorManager> display;
    std::unique_ptr<vbViewManager> view;
    agBulldozePicker* m_pPicker = nullptr;
    ceEntity* house1 = nullptr;
    ceEntity* house2 = nullptr;
    size_t m_uSwept = 0;
    std::vector<ceEntity*> m_vGone;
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
    EXPECT_FALSE(Gone(house2));
    // "Destroying/TimeStep" 1: still standing at 0.8 s, removed once the second has passed.
    Frames(8);
    EXPECT_FALSE(Gone(house2)) << "at 0.9 s";
    Frames(3);
    EXPECT_TRUE(Gone(house2));
    EXPECT_FALSE(Gone(house1));
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house1)->GetState());
    ASSERT_EQ(1u, city->PlacedHouses().size());
    EXPECT_EQ(house1, city->PlacedHouses()[0]);
    EXPECT_EQ(1u, city->HomeCount());
    EXPECT_DOUBLE_EQ(cash - 40.0, city->Cash());
}

TEST_F(BulldozeByCommand, InFreeBuildTheHouseGoesAtTheNextStepForNothing)
{
    Boot();
    PlaceTwoHouses();
    // The view's state manager holds the free-build flag.
    view->GetStateManager()->SetFlag(true);
    const f64 cash = city->Cash();
    BulldozeSecond();
    EXPECT_TRUE(Gone(house2));
    EXPECT_FALSE(Gone(house1));
    EXPECT_EQ(1u, city->HomeCount());
    EXPECT_DOUBLE_EQ(cash, city->Cash());
}

TEST_F(BulldozeByCommand, ThePlayCursorsRemovalReachesThePlacementManager)
{
    Boot();
    PlaceTwoHouses();
    const f64 cash = city->Cash();
    // The play cursor's commands pick through the houses' footprints.
    agBulldozePickReceivers receivers(city->receivers, *m_pPicker);
    vcmViewContext context = city->context;
    context.m_pReceivers = &receivers;
    vcmCommandBase::s_SetViewContext(&context);
    ASSERT_TRUE(receivers.HasCursor(vcmECursorKind_PLAY));
    view->GetCursorManager()->SetCursor(v3ECursorType_PLAY);
    Frame();
    const P3f at = agPlacementCity::Position(house1)->GetPosition();
    city->Aim(at.x, at.y);
    ASSERT_TRUE(Post(vcmECommandType_CURSORPLAY, "MouseDownLeft"));
    Frame();
    ASSERT_EQ(house1, receivers.GetFirstSelected(vcmECursorKind_PLAY));
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house1)->GetState());
    ASSERT_TRUE(Post(vcmECommandType_CURSORPLAY, "Suppr"));
    Frame();
    EXPECT_EQ(nullptr, receivers.GetFirstSelected(vcmECursorKind_PLAY)) << "the destroyed house is deselected";
    EXPECT_EQ(scnEConstructionState_DESTROYING, agPlacementCity::Construction(house1)->GetState());
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house2)->GetState());
    EXPECT_DOUBLE_EQ(cash - 40.0, city->Cash());
    Frames(11);
    EXPECT_TRUE(Gone(house1));
    EXPECT_FALSE(Gone(house2));
    EXPECT_EQ(1u, city->HomeCount());
    vcmCommandBase::s_SetViewContext(&city->context);
}

TEST_F(BulldozeByCommand, TheFullRecordReplayedGivesTheSameHousesAndCash)
{
    SetBool("Command/FullRecord", true);
    std::filesystem::remove(LocalPath("Commands.xml"));
    Boot();
    ASSERT_TRUE(city->commands->IsFullRecord());
    PlaceTwoHouses();
    BulldozeSecond();
    Frames(12);
    const agBulldozeResult first = Result();
    ASSERT_EQ(1u, first.standing.size());
    EXPECT_EQ(1u, first.homes);
    EXPECT_LT(first.cash, 10000.0 - 2.0 * 500.0);

    // The record is written as the command manager stops; a fresh city replays it.
    Reboot();
    ASSERT_TRUE(city->commands->LoadAndReplayFile("Commands.xml", 0));
    ASSERT_TRUE(city->commands->IsReplaying());
    city->Aim(0.f, 0.f); // the replay brings its own rays
    // The houses are picked by the bulldozer once they stand.
    for (int i = 0; i < 200 && city->commands->IsReplaying(); ++i)
    {
        Frame();
        for (ceEntity* house : city->PlacedHouses())
            if (m_pPicker->HouseAt(agPlacementCity::Position(house)->GetPosition()) != house)
                m_pPicker->Add(house);
    }
    EXPECT_FALSE(city->commands->IsReplaying());
    Frames(12);
    const agBulldozeResult again = Result();
    EXPECT_EQ(first.standing, again.standing);
    EXPECT_EQ(first.cash, again.cash);
    EXPECT_EQ(first.homes, again.homes);
}

TEST_F(BulldozeByCommand, AnIndestructibleHouseIsFlaggedAndKeptByTheClick)
{
    Boot();
    PlaceTwoHouses();
    ceEntity* fixed = city->entities.CreateEntity("Data/Design/FixedHouse.class", true);
    ASSERT_NE(nullptr, fixed);
    agPlacementCity::Position(fixed)->SetPositionAndDirection(P3f(250.f, 150.f, city->Ground(250.f, 150.f)),
                                                              P2f(1.f, 0.f));
    agPlacementCity::Construction(fixed)->SetState(scnEConstructionState_NORMAL);
    fixed->Enable();
    m_pPicker->Add(fixed);
    ASSERT_TRUE(OpenByCommand("Bulldozer.class"));
    city->Aim(250.f, 150.f);
    Frame();
    EXPECT_FALSE(city->placement->GetState().IsValid());
    EXPECT_EQ(1u, vplCountFeedbacks(*city->placement, "ERROR_ENTITY_INDESTRUCTIBLE"));
    const f64 cash = city->Cash();
    ASSERT_TRUE(Post(vcmECommandType_CURSORPLACEMENT, "MouseDownLeft"));
    Frames(12);
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(fixed)->GetState());
    EXPECT_FALSE(Gone(fixed));
    EXPECT_EQ(cash, city->Cash());
    EXPECT_EQ(2u, city->HomeCount());
}
