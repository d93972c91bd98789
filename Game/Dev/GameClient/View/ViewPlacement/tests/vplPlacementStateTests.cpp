/*
 * Checks the base placement tool and the state record it works on against a small entity world,
 * with ground answers scripted in tables instead of read from a scene. The shared fixture hands
 * its picker to the placement code through a static context, builds the world and listens for
 * deletion messages; each test then drives the tool with the state and reads the results back from
 * the state, the message list or the entity manager's change list. The context must be set before
 * a tool is used and cleared before the picker dies, which the fixture's constructor and
 * destructor take care of.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/signals2/connection.hpp>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sgNode.h"
#include "vplGroundPicker.h"
#include "vplPlacement.h"
#include "vplPlacementWorld.h"

namespace
{
// A picker answering from tables: the picks of every ray, one terrain point (or
// none), a flat terrain height and a water level.
class TablePicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out = m_vPicks; }
    // Leaves out untouched when there is no ground point, so a caller must look at the result
    // before reading it.
    bool GetGroundPosition(const vplPlacementRay&, P3f& out) override
    {
        if (!m_bGround)
            return false;
        out = m_Ground;
        return true;
    }
    // The position is ignored. With terrain 3 and water 6 the answer is 6 with water and 3
    // without; the default water level of -100 lies so far down that the terrain wins.
    f32 GetHeight(f32, f32, bool withWater) override { return withWater ? std::max(m_fTerrain, m_fWater) : m_fTerrain; }
    f32 GetWaterLevel() override { return m_fWater; }

    std::vector<vplGroundPick> m_vPicks;
    bool m_bGround = false;
    P3f m_Ground = P3f(0.f, 0.f, 0.f);
    f32 m_fTerrain = 0.f;
    f32 m_fWater = -100.f;
};

// Counts its living instances through a counter owned by the test, so a test can see when the last
// shared reference to the tool data is dropped. The counter has to outlive every instance, as the
// destructor writes to it.
class ToolData : public vplPlacementStatePlugin
{
public:
    explicit ToolData(int* alive) : m_pAlive(alive) { ++*m_pAlive; }
    ~ToolData() override { --*m_pAlive; }
    int* m_pAlive;
};

// Members are destroyed in reverse order, so the state and the tool go while the world and its
// entity manager still exist.
struct PlacementFixture : ::testing::Test
{
    PlacementFixture()
    {
        vplPlacementContext context;
        context.m_pGroundPicker = &picker;
        context.m_fHeightOffset = 0.5f;
        // The context is static and holds the address of this fixture's picker; it would outlive
        // the fixture if the destructor did not replace it.
        vplPlacement::s_SetContext(context);
        world.m_oWorld.AddPool<vplTestLandscape>("VPLLANDSCAPE", 16);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("GROUND", {"VPLLANDSCAPE"}));
        // The handler captures this and appends to m_vDeleted, so it may only run while the
        // fixture lives. Other message types are dropped here, which lets Deletions count plain
        // pointers.
        m_oConnection = world.m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                m_vDeleted.push_back(message.GetData());
        });
    }
    ~PlacementFixture() override
    {
        // Disconnected by hand before the members go: world, which owns the messenger, is
        // destroyed after m_vDeleted and could otherwise still call the handler.
        m_oConnection.disconnect();
        vplPlacement::s_SetContext(vplPlacementContext());
    }

    // Returns null after a recorded failure: the fatal ASSERT macros need a function returning
    // void, so a caller that depends on the entity has to check it itself.
    ceEntity* Make(const char* file)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(file, true);
        EXPECT_NE(nullptr, entity) << file;
        if (entity)
            entity->Enable();
        return entity;
    }
    // Deletion messages (type 0) posted for the entity.
    size_t Deletions(ceEntity* entity)
    {
        // Compares addresses only and never dereferences the message data.
        return (size_t)std::count(m_vDeleted.begin(), m_vDeleted.end(), (void*)entity);
    }

    vplPlacementWorld world;
    TablePicker picker;
    vplPlacement tool;
    vplPlacementState state;
    std::vector<void*> m_vDeleted;
    boost::signals2::connection m_oConnection;
};

using PlacementState = PlacementFixture;
using PlacementGroundHit = PlacementFixture;
} // namespace

TEST_F(PlacementState, ToolThatOverridesNothing)
{
    ASSERT_TRUE(state.PrepareFromPrototype(world.m_oEntities.GetPrototype("plain.class")));
    EXPECT_TRUE(state.m_bActive);
    EXPECT_TRUE(state.m_bRepeat);
    EXPECT_FALSE(tool.Open(&state));
    // Costs start non-zero so that the zeros expected after ComputeCost show that it writes both
    // of them.
    state.m_fBuildCost = 12.f;
    state.m_fDestroyCost = 3.f;
    EXPECT_TRUE(tool.UpdateFromRay(&state));
    EXPECT_TRUE(tool.Validate(&state));
    EXPECT_TRUE(tool.Update(&state));
    EXPECT_TRUE(tool.HasCost(&state));
    tool.ComputeCost(&state);
    EXPECT_EQ(0.f, state.m_fBuildCost);
    EXPECT_EQ(0.f, state.m_fDestroyCost);
    EXPECT_EQ(0u, state.m_uPrice);
    // The base tool accepts points without limit and never calls the placement complete: after two
    // of them IsComplete still answers false.
    EXPECT_TRUE(tool.AddPoint(&state));
    EXPECT_TRUE(tool.AddPoint(&state));
    EXPECT_EQ(2u, state.GetClickedPoints().size());
    EXPECT_FALSE(state.IsValid());
    EXPECT_FALSE(tool.IsComplete(&state));
    EXPECT_TRUE(tool.ChecksFunds(&state));
    // ChecksFunds depends on the state's mode: true when building, false when destroying. The flag
    // is put back so that the calls below see a state without a mode.
    state.m_bDestroyMode = true;
    EXPECT_FALSE(tool.ChecksFunds(&state));
    state.m_bDestroyMode = false;
    EXPECT_FALSE(tool.CanDestroy(&state));
    EXPECT_FALSE(tool.Destroy(&state));
    EXPECT_FALSE(tool.CanUpgrade(&state));
    EXPECT_FALSE(tool.Upgrade(&state));
    EXPECT_TRUE(tool.Commit(&state));
    EXPECT_TRUE(tool.UsesLuaRules());
    // The answer is false although the path is stored: one position in gives one path entry, with
    // its value at 0.
    EXPECT_FALSE(tool.SetPath(&state, oxVector<P3f>{P3f(1.f, 2.f, 3.f)}));
    ASSERT_EQ(1u, state.GetPath().size());
    EXPECT_EQ(0.f, state.GetPath()[0].m_fValue);
}

TEST_F(PlacementState, RemoveLastPointOnNoneChangesNothing)
{
    EXPECT_FALSE(tool.RemoveLastPoint(&state));
    EXPECT_TRUE(state.GetClickedPoints().empty());
    state.m_Ray.m_Origin = P3f(1.f, 1.f, 9.f);
    // With one point recorded the answers run true, then false: the result tells whether a point
    // was there to remove, not whether one is left.
    tool.AddPoint(&state);
    EXPECT_TRUE(tool.RemoveLastPoint(&state));
    EXPECT_FALSE(tool.RemoveLastPoint(&state));
}

TEST_F(PlacementState, ResetDeletesOnlyThePreviewItMade)
{
    // One row per way of filling a record. m_uDeletions is the number of deletion messages Reset
    // must post, m_bKeepsEntity whether the record still refers to the entity afterwards. The two
    // are separate: the last row posts no deletion and yet lets go of the entity.
    struct Case
    {
        const char* m_pName;
        bool m_bFromPrototype;
        bool m_bDestroyMode;
        bool m_bUpgradeMode;
        size_t m_uDeletions;
        bool m_bKeepsEntity;
    };
    const Case cases[] = {
        {"preview", true, false, false, 1, false},
        {"preview in destroy mode", true, true, false, 0, true},
        {"existing entity in destroy mode", false, true, false, 0, true},
        {"existing entity in upgrade mode", false, false, true, 0, true},
        // A city entity opened without a mode (an edit refused, say) survives Reset.
        {"existing entity without mode", false, false, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        vplPlacementState record;
        ceEntity* existing = c.m_bFromPrototype ? nullptr : Make("plain.class");
        if (c.m_bFromPrototype)
            ASSERT_TRUE(record.PrepareFromPrototype(world.m_oEntities.GetPrototype("plain.class")));
        else
            ASSERT_TRUE(record.PrepareFromEntity(existing));
        // Fetched before Reset, which may clear the record's pointer; the checks below still need
        // the address.
        ceEntity* entity = record.GetEntity();
        ASSERT_NE(nullptr, entity);
        record.m_bDestroyMode = c.m_bDestroyMode;
        record.m_bUpgradeMode = c.m_bUpgradeMode;
        record.m_fBuildCost = 5.f;
        record.Reset();
        EXPECT_EQ(c.m_uDeletions, Deletions(entity));
        EXPECT_EQ(c.m_bKeepsEntity, record.GetEntity() == entity);
        EXPECT_FALSE(record.m_bActive);
        EXPECT_EQ(0.f, record.m_fBuildCost);
        // Holds for the preview as well: Reset only posts the deletion message, and the entity
        // stays in the manager until something acts on it.
        EXPECT_TRUE(world.m_oEntities.HasEntity(entity));
    }
    // A null entity or prototype is refused through the return value, so callers need no check of
    // their own before preparing.
    EXPECT_FALSE(state.PrepareFromEntity(nullptr));
    EXPECT_FALSE(state.PrepareFromPrototype(nullptr));
}

TEST_F(PlacementState, CopySharesToolDataAndNeverOwnsThePreview)
{
    // The state is a fixture member and outlives this local, so the tool data must be released by
    // state.Reset() before the test returns.
    int alive = 0;
    ASSERT_TRUE(state.PrepareFromPrototype(world.m_oEntities.GetPrototype("plain.class")));
    state.m_spToolData = std::make_shared<ToolData>(&alive);
    state.m_Ray.m_Origin = P3f(4.f, 0.f, 10.f);
    tool.AddPoint(&state);
    vplPlacementState copy(state);
    EXPECT_EQ(state.m_spToolData, copy.m_spToolData);
    EXPECT_EQ(1u, copy.GetClickedPoints().size());
    // The copy drops its reference to the tool data but the original still holds one, so the
    // counter stays at 1. The copy also posts no deletion, although it was made from a record that
    // owns its preview.
    copy.Reset();
    EXPECT_EQ(1, alive);
    EXPECT_EQ(0u, Deletions(state.GetEntity()));
    EXPECT_EQ(1u, state.GetClickedPoints().size());
    ceEntity* preview = state.GetEntity();
    // Now the last reference goes, taking the counter from 1 to 0, and the owning record posts the
    // single deletion.
    state.Reset();
    EXPECT_EQ(0, alive);
    EXPECT_EQ(1u, Deletions(preview));
}

TEST_F(PlacementGroundHit, MissAnswersFalseAndUpdateFromRayTrue)
{
    vplPlacementHit hit;
    // The picker has neither picks nor a ground point by default, so nothing can be hit;
    // UpdateFromRay still answers true, so its result can't be used to detect a miss.
    EXPECT_FALSE(tool.GetGroundHit(state.m_Ray, hit, true, false, true));
    EXPECT_TRUE(tool.UpdateFromRay(&state));
}

TEST_F(PlacementGroundHit, HitTable)
{
    ceEntity* ground = Make("landscape.class");
    ceEntity* house = Make("plain.class");
    ceEntity* hidden = Make("plain.class");
    ASSERT_TRUE(ground && house && hidden);
    // Make enables what it creates, so the entity to be skipped is disabled afterwards.
    hidden->Disable();
    // Four steps above zero, the smallest floats there are. Used as a slope it isn't zero, yet
    // dividing the 5 units down to the water by it would overflow to infinity, so such a ray must
    // count as horizontal.
    const f32 tiny = std::nextafter(0.f, 1.f) * 4.f;
    // The three flags on one line go to GetGroundHit in this order. m_bGround is instead the
    // picker's answer to whether a terrain point exists, and m_Expected is compared only when
    // m_bHit is set.
    struct Case
    {
        const char* m_pName;
        std::vector<ceEntity*> m_vPicked;
        P3f m_Direction;
        f32 m_fWater;
        bool m_bWaterIsGround, m_bLandscapeOnly, m_bOffset;
        bool m_bGround;
        bool m_bHit;
        P3f m_Expected;
        bool m_bPicked;
    };
    // Heights tell which source won. An ordinary entity keeps the picked z of 7, while the
    // landscape takes the terrain height 3, or 3.5 with the context's offset of 0.5. Without picks
    // the terrain point (8, 9) is used and the offset is added even with m_bOffset false: 3 + 0.5
    // = 3.5, or 6 + 0.5 = 6.5 under water at 6.
    const P3f down(0.f, 0.f, -1.f);
    // For the water plane at 5, a ray from (1, 2, 10) along (0, 1, -1) drops 5 units in 5 steps
    // and lands on (1, 7, 5). Along (0, 1, 1) the plane would be met at step -5, behind the
    // origin, so the terrain hit at z 3 stays.
    const std::vector<Case> cases = {
        {"nearest entity first",
         {house, ground},
         down,
         -100.f,
         true,
         false,
         false,
         false,
         true,
         P3f(1.f, 2.f, 7.f),
         true},
        {"disabled entity skipped",
         {hidden, house},
         down,
         -100.f,
         true,
         false,
         false,
         false,
         true,
         P3f(1.f, 2.f, 7.f),
         true},
        {"landscape only skips others",
         {house, ground},
         down,
         -100.f,
         true,
         true,
         false,
         false,
         true,
         P3f(1.f, 2.f, 3.f),
         true},
        {"height offset added", {ground}, down, -100.f, true, false, true, false, true, P3f(1.f, 2.f, 3.5f), true},
        {"water plane above the terrain",
         {ground},
         P3f(0.f, 1.f, -1.f),
         5.f,
         true,
         false,
         false,
         false,
         true,
         P3f(1.f, 7.f, 5.f),
         true},
        {"water not ground",
         {ground},
         P3f(0.f, 1.f, -1.f),
         5.f,
         false,
         false,
         false,
         false,
         true,
         P3f(1.f, 2.f, 3.f),
         true},
        {"horizontal ray keeps the terrain hit",
         {ground},
         P3f(1.f, 0.f, 0.f),
         5.f,
         true,
         false,
         false,
         false,
         true,
         P3f(1.f, 2.f, 3.f),
         true},
        {"nearly horizontal ray within 4 ulp",
         {ground},
         P3f(1.f, 0.f, -tiny),
         5.f,
         true,
         false,
         false,
         false,
         true,
         P3f(1.f, 2.f, 3.f),
         true},
        {"water plane behind the origin",
         {ground},
         P3f(0.f, 1.f, 1.f),
         5.f,
         true,
         false,
         false,
         false,
         true,
         P3f(1.f, 2.f, 3.f),
         true},
        {"terrain road adds the offset", {}, down, -100.f, false, false, false, true, true, P3f(8.f, 9.f, 3.5f), false},
        {"terrain road with water", {}, down, 6.f, true, false, false, true, true, P3f(8.f, 9.f, 6.5f), false},
        {"nothing at all", {}, down, -100.f, true, false, true, false, false, P3f(0.f, 0.f, 0.f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // One picker serves all rows, so picks left from the previous row would be hit again.
        picker.m_vPicks.clear();
        for (ceEntity* entity : c.m_vPicked)
        {
            vplGroundPick pick;
            pick.m_pEntity = entity;
            pick.m_pPicked = sgNodePtr(OX_NEW(0) sgNode());
            // Each pick has the same position, so "nearest" rests on the order of the list alone,
            // as the picker hands it over.
            pick.m_Position = P3f(1.f, 2.f, 7.f);
            picker.m_vPicks.push_back(pick);
        }
        picker.m_fTerrain = 3.f;
        picker.m_fWater = c.m_fWater;
        picker.m_bGround = c.m_bGround;
        picker.m_Ground = P3f(8.f, 9.f, 0.f);
        vplPlacementRay ray;
        ray.m_Origin = P3f(1.f, 2.f, 10.f);
        ray.m_Direction = c.m_Direction;
        vplPlacementHit hit;
        EXPECT_EQ(c.m_bHit, tool.GetGroundHit(ray, hit, c.m_bWaterIsGround, c.m_bLandscapeOnly, c.m_bOffset));
        // A miss has no position worth comparing.
        if (!c.m_bHit)
            continue;
        EXPECT_FLOAT_EQ(c.m_Expected.x, hit.m_Position.x);
        EXPECT_FLOAT_EQ(c.m_Expected.y, hit.m_Position.y);
        EXPECT_FLOAT_EQ(c.m_Expected.z, hit.m_Position.z);
        EXPECT_EQ(c.m_bPicked, hit.m_pPicked.Get() != nullptr);
    }
}

TEST_F(PlacementGroundHit, UpdateFromRayTakesTheCursorHit)
{
    picker.m_bGround = true;
    picker.m_Ground = P3f(3.f, 4.f, 0.f);
    picker.m_fTerrain = 2.f;
    state.m_Ray.m_Origin = P3f(3.f, 4.f, 50.f);
    vplPlacementPoint clicked;
    // Far from the cursor at (3, 4), so a mix-up between the clicked points and the cursor would
    // show.
    clicked.m_Hit.m_Position = P3f(9.f, 9.f, 9.f);
    state.AddClickedPoint(clicked);
    EXPECT_TRUE(tool.UpdateFromRay(&state));
    // The clicked point yields a hit of its own that keeps its position instead of following the
    // ray.
    ASSERT_EQ(1u, state.m_vPointHits.size());
    EXPECT_FLOAT_EQ(9.f, state.m_vPointHits[0].m_Position.x);
    // The base cursor is the terrain point of the cursor display, normal up.
    EXPECT_FLOAT_EQ(3.f, state.m_RayHit.m_Position.x);
    EXPECT_FLOAT_EQ(4.f, state.m_RayHit.m_Position.y);
    EXPECT_FLOAT_EQ(1.f, state.m_CursorHit.m_Normal.z);
    EXPECT_EQ(nullptr, state.m_CursorHit.m_pPicked.Get());
}

TEST_F(PlacementState, ResolveAndReplacePrototypes)
{
    // This pool has to exist first, since the junction pool below is given it as its last
    // argument.
    ceComponentPool* base = world.m_oWorld.AddPool<vplTestBase>("VPLBASE", 26);
    world.m_oWorld.AddPool<vplTestJunction>("VPLJUNCTION", 2, 0, base);
    world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("POSITIONED", {"VPLBASE"}));
    world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("JUNCTION", {"VPLJUNCTION"}));
    // Builds a prototype from XML in memory, so these kinds need no design file. A failed
    // prototype gives a null entity, caught by the ASSERT after the four calls.
    auto generated = [&](const char* name, const char* type) {
        oxXML document;
        const std::string text = std::string("<X><Entity><Type>") + type + "</Type></Entity></X>";
        EXPECT_TRUE(document.Parse(text.c_str()));
        ceEntityPrototype* prototype = world.m_oEntities.CreatePrototypeFromXML(name, &document);
        ceEntity* entity = prototype ? world.m_oEntities.CreateEntity(prototype, true) : nullptr;
        EXPECT_NE(nullptr, entity) << name;
        return entity;
    };
    ceEntity* first = generated("#first", "POSITIONED");
    ceEntity* junction = generated("#junction", "JUNCTION");
    ceEntity* bare = Make("plain.class");
    ceEntity* last = generated("#last", "POSITIONED");
    ASSERT_TRUE(first && junction && bare && last);

    ceEntity* zone = Make("zone.class");
    ASSERT_NE(nullptr, zone);
    // "Shops" is found as a category of the zone and gives its candidate. "plain.class" is no
    // category there, so the name is taken as a prototype file, just as for an entity that is no
    // zone.
    EXPECT_EQ(world.m_oEntities.GetPrototype("numbered.class"), tool.ResolvePrototype(zone, "Shops"));
    EXPECT_EQ(world.m_oEntities.GetPrototype("plain.class"), tool.ResolvePrototype(zone, "plain.class"));
    EXPECT_EQ(world.m_oEntities.GetPrototype("plain.class"), tool.ResolvePrototype(bare, "plain.class"));
    // The empty-named category has a candidate, but "Parks" has none: a file of that name is looked for.
    EXPECT_EQ(nullptr, tool.ResolvePrototype(zone, "Parks"));
    // A name climbing out of the data folder must resolve to nothing.
    EXPECT_EQ(nullptr, tool.ResolvePrototype(zone, "../../secret.class"));

    // Only the two POSITIONED entities change; the junction and the plain one are passed over. The
    // recorded order, last before first, shows that the list is worked through from its end.
    tool.ReplacePrototypes(oxVector<ceEntity*>{first, junction, bare, last}, "numbered.class", false);
    ASSERT_EQ(2u, world.m_oEntities.m_vChanged.size());
    EXPECT_EQ(last, world.m_oEntities.m_vChanged[0]);
    EXPECT_EQ(first, world.m_oEntities.m_vChanged[1]);
    EXPECT_EQ(world.m_oEntities.GetPrototype("numbered.class"), first->GetPrototype());
    // Emptied so that the final check sees only the second call, where a name that resolves to
    // nothing must leave the entity alone.
    world.m_oEntities.m_vChanged.clear();
    tool.ReplacePrototypes(oxVector<ceEntity*>{first}, "gone.class", false);
    EXPECT_TRUE(world.m_oEntities.m_vChanged.empty());
}
