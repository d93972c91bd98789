/*
 * Drives the placement manager from opening to commit and compares the tool calls, Lua events,
 * prices, money and deleted entities that result. Opening puts a preview entity into the state, an
 * update asks the active tool step by step, and a click updates, adds a point and, once the tool
 * calls the placement complete, commits it. Further tests cover the lists of pending shapes,
 * surfaces and feedbacks, the rules file, and the filter lent to the transport manager. Log
 * comparisons depend on lua.Flush(), because a deferred event is absent until then.
 */
#include <cmath>
#include <limits>

#include "ceEntityPrototype.h"
#include "mpBaseVariable.h"
#include "oxXML.h"
#include "scnFeedback.h"
#include "ssfCoSurfacePosition.h"
#include "stTransportManager.h"
#include "vplPlacementCollisionHandler.h"
#include "vplPSPlacement.h"
#include "vplPlacementLua.h"
#include "vbViewReceivers.h"
#include "vplPlacementManagerFixture.h"

namespace
{
using PlacementManager = vplPlacementManagerFixture;

// A missing property gives an empty string, so a comparison fails instead of the test crashing.
std::string Text(mpBaseVariable* variable)
{
    oxString out;
    if (variable)
        variable->ToString(out);
    return out.c_str();
}
} // namespace

TEST_F(PlacementManager, ToolsAreMadeInTypeOrderAndReportedOutOfRange)
{
    ASSERT_EQ(13u, manager->GetPlacementCount());
    // The position in this table is the type number: EARTHVIEW, at index 3, has m_Type 3.
    const char* const names[] = {"BUILDING",  "ROAD",     "EDITORELEMENT",  "EARTHVIEW", "SURFACE",
                                 "FOREST",    "PROJECT",  "ROUTE",          "PLAZA",     "TERRAFORM",
                                 "BULLDOZER", "PARTICLE", "ENTITY_PARTICLE"};
    for (u32 i = 0; i < 13; ++i)
    {
        ASSERT_NE(nullptr, manager->GetPlacement(i));
        EXPECT_STREQ(names[i], manager->GetPlacement(i)->m_Name.c_str());
        EXPECT_EQ((s32)i, manager->GetPlacement(i)->m_Type);
    }
    // Index 13 is one past the last tool: the answer is null and the failed range check is logged.
    EXPECT_EQ(nullptr, manager->GetPlacement(13));
    EXPECT_TRUE(
        world.m_oLog.Has(oxLogType_ASSERT, "Placement index out of range", "_iPlacement < m_vpPlacement.size()"));
    // The "Placement" section was read through the property set.
    EXPECT_STREQ("data/design/roads/outer.class", manager->m_ExternRoadPrototype.c_str());
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), manager->m_InfluencePoint);
    EXPECT_FALSE(manager->m_bTryUsingLastGoodRay);
    EXPECT_FALSE(manager->m_bZoneOverride);
}

TEST_F(PlacementManager, BaseToolsRefuseToOpen)
{
    // The fixture's manager goes first, so that s_FindInstance can answer the one made here. The
    // fixture's destructor then skips its null pointer.
    manager->Stop();
    manager->Exit();
    manager.reset();
    vplPlacementManager plain(nullptr);
    ASSERT_TRUE(plain.Init());
    EXPECT_EQ(&plain, vplPlacementManager::s_FindInstance());
    ASSERT_EQ(13u, plain.GetPlacementCount());
    EXPECT_STREQ("EARTHVIEW", plain.GetPlacement(3)->m_Name.c_str());
    EXPECT_FALSE(plain.OpenForPrototype(Prototype("mgr_plaza.class")));
    EXPECT_FALSE(plain.IsActive());
    // The building slot holds the program's building tool, which opens.
    EXPECT_TRUE(plain.OpenForPrototype(Prototype("plain.class")));
    EXPECT_EQ(vplEPlacementType_BUILDING, plain.GetCurrentPlacementType());
    plain.ClosePlacement();
    EXPECT_TRUE(plain.Exit());
}

// The price is build plus destroy cost, with halves rounded up and the result held between 0 and
// 0xFFFFFFFF, and is then compared with the cash. Costs of 4 and 3 give 7, which a cash of 7 just
// covers; 5 and 3 give 8, which is refused with a feedback.
TEST_F(PlacementManager, PriceTable)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // Floats just below 2^32 lie 256 apart, so 4294967040 is the last one that still fits 32 bits.
    // 5e9 is above the range and becomes 0xFFFFFFFF, which a cash of 1e6 cannot pay, but which
    // stands when the tool checks no funds.
    const struct
    {
        const char* what;
        f32 build;
        f32 destroy;
        f64 cash;
        bool checksFunds;
        u32 price;
        bool valid;
        // Tells the two kinds of refusal apart: too little cash raises one feedback, a cost that
        // is not a number raises none.
        size_t notEnoughMoney;
    } rows[] = {
        {"0.49 rounds down", 0.49f, 0.f, 100.0, true, 0u, true, 0},
        {"0.5 rounds up", 0.5f, 0.f, 100.0, true, 1u, true, 0},
        {"a sum of 0", 0.f, 0.f, 0.0, true, 0u, true, 0},
        {"a sum below 0", -3.f, 1.f, 0.0, true, 0u, true, 0},
        {"build and destroy costs add", 4.f, 3.f, 7.0, true, 7u, true, 0},
        {"one more than the cash", 5.f, 3.f, 7.0, true, 8u, false, 1},
        {"the largest float below 2^32 fits", 4294967040.f, 0.f, 5e9, true, 4294967040u, true, 0},
        {"a huge sum is clamped, then refused", 5e9f, 0.f, 1e6, true, 0xFFFFFFFFu, false, 1},
        {"a huge sum without a funds check", 5e9f, 0.f, 1e6, false, 0xFFFFFFFFu, true, 0},
        {"not a number: no price, invalid", nan, 0.f, 1e6, true, 0u, false, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        script.m_fBuildCost = row.build;
        script.m_fDestroyCost = row.destroy;
        script.m_bChecksFunds = row.checksFunds;
        SetCash(row.cash);
        Open();
        // A valid row has to answer true; for the others the answer is left open and the state is
        // checked instead.
        EXPECT_TRUE(manager->UpdatePlacement(nullptr) || !row.valid);
        EXPECT_EQ(row.price, manager->GetState().m_uPrice);
        EXPECT_EQ(row.valid, manager->GetState().IsValid());
        size_t money = 0;
        for (const vplPlacementFeedback& record : manager->GetFeedbackRecords())
            if (record.m_pFeedback && record.m_pFeedback->GetDefinition() &&
                record.m_pFeedback->GetDefinition()->HasId("ERROR_NOT_ENOUGH_MONEY"))
                ++money;
        EXPECT_EQ(row.notEnoughMoney, money);
        manager->ClosePlacement();
    }
    // These need doubles, since a float cannot hold them. 4294967295.5 would round up to 2^32, one
    // too many, and is clamped; 4294967295.49 rounds down to the largest price by itself.
    EXPECT_EQ(0xFFFFFFFFu, vplPlacementManager::s_PriceOf(4294967295.5));
    EXPECT_EQ(0xFFFFFFFFu, vplPlacementManager::s_PriceOf(std::numeric_limits<f64>::infinity()));
    EXPECT_EQ(4294967295u, vplPlacementManager::s_PriceOf(4294967295.49));
}

TEST_F(PlacementManager, SnappedHeightOffsetTable)
{
    // A snap of 0 leaves the offset alone. With a snap of 5 the offsets 1.5 and -4 go to the
    // nearest multiples, 0 and -5, which are 1.5 and 1 away, while 3 stays as it is, 2 away from
    // 5. So the snap pulls offsets close to a multiple and does not round the rest.
    const struct
    {
        f32 snap;
        f32 offset;
        f32 expected;
    } rows[] = {{0.f, 1.5f, 1.5f}, {0.f, -4.f, -4.f}, {5.f, 1.5f, 0.f}, {5.f, -4.f, -5.f}, {5.f, 3.f, 3.f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "snap " << row.snap << " offset " << row.offset);
        manager->SetSnapHeight(row.snap);
        manager->SetHeightOffset(row.offset);
        EXPECT_EQ(row.expected, manager->GetCurrentHeightOffset());
        // The tools read it through their context and the property.
        EXPECT_EQ(row.expected, vplPlacement::s_GetContext().m_fHeightOffset);
        // The raw offset is kept beside the snapped one: 1.5 is still there when the current
        // offset reads 0.
        EXPECT_EQ(row.offset, manager->GetHeightOffset());
    }
    manager->ResetHeightOffset();
    EXPECT_EQ(0.f, manager->GetCurrentHeightOffset());
}

TEST_F(PlacementManager, UpdateClickAndCommitCallOrder)
{
    script.m_bCompleteOnClick = false;
    Open();
    // Without a ray the tool still gets the full round, and the cost is computed before the
    // UPDATED event runs.
    EXPECT_TRUE(manager->UpdatePlacement(nullptr));
    EXPECT_EQ((std::vector<std::string>{"BUILDING.UpdateFromRay", "BUILDING.Validate", "BUILDING.Update",
                                        "BUILDING.ComputeCost", "lua:UPDATED"}),
              log);

    // A click that does not complete: the point, then the deferred CLICKED event.
    log.clear();
    const vplPlacementRay ray = Ray(10.f, 20.f);
    // Click runs a complete update with its own ray before it adds the point, so the point comes
    // from the clicked ray and not from an earlier update.
    EXPECT_TRUE(manager->Click(&ray));
    EXPECT_EQ((std::vector<std::string>{"BUILDING.UpdateFromRay", "BUILDING.Validate", "BUILDING.Update",
                                        "BUILDING.ComputeCost", "lua:UPDATED", "BUILDING.AddPoint"}),
              log);
    lua.Flush();
    EXPECT_EQ("lua:CLICKED", log.back());
    ASSERT_EQ(1u, manager->GetState().GetClickedPoints().size());
    EXPECT_EQ(P3f(10.f, 20.f, 0.f), manager->GetState().GetClickedPoints()[0].m_Hit.m_Position);

    // The completing click commits, then opens the same prototype again.
    script.m_bCompleteOnClick = true;
    // Taken before the click, since the commit moves the entity to the tool and the reopening puts
    // a new preview into the state.
    ceEntity* preview = manager->GetState().GetEntity();
    log.clear();
    EXPECT_TRUE(manager->Click(&ray));
    // DONE runs after the tool's Commit and inside the START and END pair. The reopening follows
    // with no Close between, and it already makes one update of its own.
    EXPECT_EQ(
        (std::vector<std::string>{"BUILDING.UpdateFromRay", "BUILDING.Validate", "BUILDING.Update",
                                  "BUILDING.ComputeCost", "lua:UPDATED", "BUILDING.AddPoint", "lua:START",
                                  "BUILDING.Commit", "lua:DONE", "lua:END", "BUILDING.Open", "BUILDING.UpdateFromRay",
                                  "BUILDING.Validate", "BUILDING.Update", "BUILDING.ComputeCost", "lua:UPDATED"}),
        log);
    lua.Flush();
    EXPECT_EQ("lua:OPEN", log.back());
    EXPECT_EQ((std::vector<ceEntity*>{preview}), script.m_vCommitted);
    EXPECT_TRUE(manager->IsActive());
    EXPECT_NE(preview, manager->GetState().GetEntity());
    EXPECT_TRUE(deleted.empty()) << "the committed entity is the tool's";
}

TEST_F(PlacementManager, StepsStopWhereTheToolRefuses)
{
    const struct
    {
        const char* what;
        bool fromRay;
        bool validate;
        bool update;
        std::vector<std::string> calls;
    } rows[] = {
        {"ray refused", false, true, true, {"BUILDING.UpdateFromRay"}},
        {"validation refused", true, false, true, {"BUILDING.UpdateFromRay", "BUILDING.Validate"}},
        {"update refused: no cost, the event still runs",
         true,
         true,
         false,
         {"BUILDING.UpdateFromRay", "BUILDING.Validate", "BUILDING.Update", "lua:UPDATED"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open();
        // Set once the placement is open, so the opening is not affected by the refusals.
        script.m_bFromRay = row.fromRay;
        script.m_bValidate = row.validate;
        script.m_bUpdate = row.update;
        script.m_fBuildCost = 5.f;
        // A price left from before: the 0 below shows that a refused update resets it. The cost of
        // 5 is not reached, as ComputeCost comes after the refusing step.
        manager->GetState().m_uPrice = 99;
        EXPECT_FALSE(manager->UpdatePlacement(nullptr));
        EXPECT_EQ(row.calls, log);
        EXPECT_FALSE(manager->GetState().IsValid());
        EXPECT_EQ(0u, manager->GetState().m_uPrice);
        // An invalid placement takes no point.
        log.clear();
        const vplPlacementRay ray = Ray(0.f, 0.f);
        // Click answers true here although it takes no point, so its result does not tell whether
        // a point was added.
        EXPECT_TRUE(manager->Click(&ray));
        EXPECT_TRUE(manager->GetState().GetClickedPoints().empty());
        // The script outlives the row, so the next opening needs the answers set back.
        script.m_bFromRay = script.m_bValidate = script.m_bUpdate = true;
        manager->ClosePlacement();
    }
}

TEST_F(PlacementManager, ARefusedOpenClosesAndARefusedCommitStays)
{
    script.m_bOpen = false;
    EXPECT_FALSE(manager->OpenForPrototype(Prototype("plain.class")));
    EXPECT_FALSE(manager->IsActive());
    lua.Flush();
    // The tool is closed even though its Open refused, and the scripts hear CLOSE without an OPEN
    // before it.
    EXPECT_EQ((std::vector<std::string>{"BUILDING.Open", "BUILDING.Close", "lua:CLOSE"}), log);
    ASSERT_EQ(1u, deleted.size()) << "the preview is deleted";

    script.m_bOpen = true;
    script.m_bCommit = false;
    Open();
    const vplPlacementRay ray = Ray(0.f, 0.f);
    EXPECT_TRUE(manager->Click(&ray));
    // Commit as the last entry means that neither DONE nor END ran: both events are immediate and
    // would stand behind it.
    EXPECT_EQ("BUILDING.Commit", log.back());
    EXPECT_TRUE(manager->IsActive());
    EXPECT_TRUE(script.m_vCommitted.empty());
}

TEST_F(PlacementManager, CommitWithoutRepeatCloses)
{
    // Open copies the flag into the state, so it has to be set before the opening.
    script.m_bRepeat = false;
    Open();
    const vplPlacementRay ray = Ray(0.f, 0.f);
    EXPECT_TRUE(manager->Click(&ray));
    lua.Flush();
    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(1u, script.m_vCommitted.size());
    // CLOSE is the one event the flush adds after the tool's Close, so the completing click queued
    // no CLICKED.
    EXPECT_EQ((std::vector<std::string>{"BUILDING.Close", "lua:CLOSE"}),
              std::vector<std::string>(log.end() - 2, log.end()));
}

TEST_F(PlacementManager, CommitDebitsThePriceAndDestroysTheListedEntities)
{
    // Cash of 100 less a price of 40 leaves 60: the repeated opening computes a price again but
    // does not debit it.
    script.m_fBuildCost = 40.f;
    SetCash(100.0);
    Open();
    ceEntity* doomed = MakeShaped(0.f, 0.f, 1.f, 1.f);
    script.m_bCompleteOnClick = true;
    // A tool lists what its placement replaces during the update.
    manager->UpdatePlacement(nullptr);
    // The second call must not list the entity again, or it would be up for deletion twice.
    manager->AddEntityToDestroy(doomed);
    manager->AddEntityToDestroy(doomed);
    ASSERT_EQ(1u, manager->GetEntitiesToDestroy().size());
    manager->CommitPlacement(nullptr);
    EXPECT_EQ(60.0, account.GetMoney());
    // The preview is not among the deleted ones, because the tool took it over in Commit.
    EXPECT_EQ((std::vector<ceEntity*>{doomed}), deleted);
}

TEST_F(PlacementManager, ClickGuardAfterARepeatedCommit)
{
    // After a repeated commit a click is blocked until the wait is over and the ray has changed as
    // well: 0.41 s with the same ray still blocks, and so does 0.39 s with a new one. Without the
    // guard, a second press at the same spot would place again. A replay passes without either
    // condition.
    const vplPlacementRay armed = Ray(5.f, 5.f);
    const vplPlacementRay moved = Ray(6.f, 5.f);
    const struct
    {
        const char* what;
        f32 elapsed;
        bool changed;
        bool replay;
        bool blocked;
    } rows[] = {
        {"0.39 s, ray changed", 0.39f, true, false, true},
        {"0.41 s, same ray", 0.41f, false, false, true},
        {"0.41 s, ray changed", 0.41f, true, false, false},
        {"during a replay", 0.f, false, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open();
        // The changed rows are measured against this ray, so it is set before the click arms the
        // guard.
        manager->SetMouseRay(&armed);
        EXPECT_TRUE(manager->Click(&armed));
        ASSERT_TRUE(manager->IsActive());
        EXPECT_TRUE(manager->IsClickBlocked());
        // The game command manager's replay switch, through the view receivers.
        vbViewReceivers receivers(nullptr);
        // The flag goes in reversed: false stands for a running replay. The row puts true back at
        // its end, or the next rows would run as a replay and pass the guard.
        receivers.SetReplayFlag(!row.replay);
        manager->SetMouseRay(row.changed ? &moved : &armed);
        manager->Update(row.elapsed);
        // The list of committed entities grows over the rows, so the click is judged by the
        // difference.
        const size_t committed = script.m_vCommitted.size();
        manager->OnMouseDownLeft(row.changed ? moved : armed);
        EXPECT_EQ(row.blocked ? committed : committed + 1, script.m_vCommitted.size());
        receivers.SetReplayFlag(true);
        manager->ClosePlacement();
    }
}

TEST_F(PlacementManager, RightClick)
{
    // The click must leave the placement open with one point, which gives the first right click
    // something to remove.
    script.m_bCompleteOnClick = false;
    Open();
    const vplPlacementRay ray = Ray(1.f, 1.f);
    manager->Click(&ray);
    lua.Flush();
    log.clear();
    // A point to remove: the deferred CLICKED event, still open.
    EXPECT_TRUE(manager->OnMouseDownRight());
    EXPECT_TRUE(manager->IsActive());
    lua.Flush();
    EXPECT_EQ((std::vector<std::string>{"BUILDING.RemoveLastPoint", "lua:CLICKED"}), log);
    // No point left: the right click closes.
    log.clear();
    // The tool is asked again, and its refusal leads to the close. The result tells the two cases
    // apart: true while the placement stays open, false once it is closed.
    EXPECT_FALSE(manager->OnMouseDownRight());
    EXPECT_FALSE(manager->IsActive());
    lua.Flush();
    EXPECT_EQ((std::vector<std::string>{"BUILDING.RemoveLastPoint", "BUILDING.Close", "lua:CLOSE"}), log);
}

TEST_F(PlacementManager, DelegateOpensWithTheDefaultPrototypeOption)
{
    // Opening a delegating prototype places the target instead and passes on a default prototype
    // as an option: mgr_sub.class for the first row, the delegating prototype itself for the
    // others.
    const struct
    {
        const char* file;
        const char* defaultPrototype;
    } rows[] = {{"mgr_delegating.class", "mgr_sub.class"},
                {"mgr_delegating_alone.class", "mgr_delegating_alone.class"},
                // The option is built as XML: a name with an ampersand arrives whole.
                {"mgr_delegating_a&b.class", "mgr_delegating_a&b.class"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        ASSERT_TRUE(manager->OpenForPrototype(Prototype(row.file)));
        EXPECT_EQ(Prototype("mgr_target.class"), manager->GetState().m_pPrototype);
        // The tool follows the target's type and not the prototype that was asked for.
        EXPECT_EQ((s32)vplEPlacementType_ROAD, manager->GetCurrentPlacementType());
        ASSERT_NE(nullptr, manager->GetOptions());
        const oxXMLElement* option = manager->GetOptions()->FindPathNoCase("DefaultPrototype");
        ASSERT_NE(nullptr, option);
        EXPECT_EQ(std::string(Prototype(row.defaultPrototype)->GetFilename().c_str()), option->GetData());
        manager->ClosePlacement();
    }
}

TEST_F(PlacementManager, LayerFeedbacksKeepDefaultAndSkipUnknownNames)
{
    scnFeedbackDefinition* fallback = manager->GetLayerFeedback(nullptr);
    ASSERT_NE(nullptr, fallback);
    EXPECT_TRUE(fallback->HasId("LAYER_DEFAULT"));
    // A layer without its own entry answers the Default one.
    int someLayer = 0;
    // The address of an int serves as a key here, so the lookup must not read through the layer
    // pointer.
    EXPECT_EQ(fallback, manager->GetLayerFeedback(reinterpret_cast<const slaLayerBase*>(&someLayer)));
    // The unknown name was never looked up.
    for (const scnFeedbackDefinition* definition : feedbacks.GetDefinitions())
        EXPECT_FALSE(definition->HasId("LAYER_UNKNOWN"));
}

TEST_F(PlacementManager, RoadMapOverride)
{
    ceEntityPrototype* named = manager->LoadPlacementPrototype("Data/Design/MassPlacementTool/rdmap.class");
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(Prototype("data/design/massplacementtool/rdmap.class"), named);

    // With the override on, this path leads to the _override prototype, whose Zone/ExternRoad then
    // holds the same road as the manager's m_ExternRoadPrototype.
    manager->m_bZoneOverride = true;
    ceEntityPrototype* replaced = manager->LoadPlacementPrototype("Data/Design/MassPlacementTool/rdmap.class");
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ(Prototype("data/design/massplacementtool/rdmap_override.class"), replaced);
    EXPECT_EQ("data/design/roads/outer.class", Text(replaced->GetProperty("Zone/ExternRoad")));
    EXPECT_EQ("data/design/roads/inner.class", Text(replaced->GetProperty("Zone/InternRoad")));
    // Other prototypes are loaded as named.
    EXPECT_EQ(Prototype("plain.class"), manager->LoadPlacementPrototype("plain.class"));

    // The type name of a prototype's placement: its own, the default section's, or none.
    EXPECT_STREQ("ROAD", manager->GetPlacementTypeName("mgr_target.class").c_str());
    // An unknown prototype gives an empty name instead of a failure.
    EXPECT_STREQ("", manager->GetPlacementTypeName("no_such_prototype.class").c_str());
}

// Both calls run through the tool without opening it, so no Open is logged. A refusal from
// CanDestroy or CanUpgrade skips the cost and the action, but the tool is still closed and the
// CLOSE event follows.
TEST_F(PlacementManager, DestroyAndUpgradeAnswerTheTool)
{
    const struct
    {
        bool can;
        std::vector<std::string> destroyCalls;
        std::vector<std::string> upgradeCalls;
    } rows[] = {
        {true,
         {"BUILDING.CanDestroy", "BUILDING.ComputeDestroyCost", "BUILDING.Destroy", "BUILDING.Close", "lua:CLOSE"},
         {"BUILDING.CanUpgrade", "BUILDING.ComputeUpgradeCost", "BUILDING.Upgrade(big.class)", "BUILDING.Close",
          "lua:CLOSE"}},
        {false,
         {"BUILDING.CanDestroy", "BUILDING.Close", "lua:CLOSE"},
         {"BUILDING.CanUpgrade", "BUILDING.Close", "lua:CLOSE"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.can);
        script.m_bCanDestroy = row.can;
        script.m_bCanUpgrade = row.can;
        script.m_fDestroyCost = 10.f;
        script.m_fBuildCost = 25.f;
        ceEntity* target = MakeShaped(0.f, 0.f, 1.f, 1.f);
        log.clear();
        EXPECT_EQ(row.can, manager->DestroyEntity(target, true));
        lua.Flush();
        EXPECT_EQ(row.destroyCalls, log);
        log.clear();
        // The recording tool's Destroy does nothing but log, so the target still exists for the
        // upgrade.
        EXPECT_EQ(row.can, manager->UpgradeEntity(target, oxString("big.class")));
        lua.Flush();
        EXPECT_EQ(row.upgradeCalls, log);
        EXPECT_FALSE(manager->IsActive());
        EXPECT_TRUE(deleted.empty()) << "an existing entity is not the state's to delete";
    }
    EXPECT_FALSE(manager->DestroyEntity(nullptr, true));
    EXPECT_FALSE(manager->UpgradeEntity(nullptr, oxString("big.class")));
}

TEST_F(PlacementManager, EntitiesUnderAnEntityAreOnlyRealOverlaps)
{
    // Of the six, overlapping alone counts for placed: they share the square from 5 to 10.
    // touching meets placed along the edge x = 10 without any area, far is apart, and flagged and
    // disabled are passed over for their state although they lie inside. placed does not list
    // itself.
    ceEntity* placed = MakeShaped(0.f, 0.f, 10.f, 10.f);
    ceEntity* overlapping = MakeShaped(5.f, 5.f, 15.f, 15.f);
    ceEntity* touching = MakeShaped(10.f, 0.f, 20.f, 10.f);
    ceEntity* far = MakeShaped(50.f, 50.f, 60.f, 60.f);
    ceEntity* flagged = MakeShaped(2.f, 2.f, 3.f, 3.f);
    ceEntity* disabled = MakeShaped(4.f, 4.f, 6.f, 6.f, false);
    flagged->SetFlagged();
    for (ceEntity* entity : {placed, overlapping, touching, far, flagged, disabled})
    {
        auto* base = static_cast<vplTestShapedBase*>(entity->GetComponent(kShapedType));
        EXPECT_TRUE(manager->AddPendingShape(base->GetCollisionShape(), false));
    }
    // Listed once however often it is added.
    manager->AddPendingShape(static_cast<vplTestShapedBase*>(placed->GetComponent(kShapedType))->GetCollisionShape(),
                             false);
    // Seven additions leave six entries, because placed was given a second time.
    EXPECT_EQ(6u, manager->GetAddedShapes().size());
    manager->AddEntitiesUnderEntity(placed);
    EXPECT_EQ((std::vector<ceEntity*>{overlapping}),
              std::vector<ceEntity*>(manager->GetEntitiesToDestroy().begin(), manager->GetEntitiesToDestroy().end()));

    // Removed shapes leave the rectangle's answer.
    auto shapeOf = [](ceEntity* entity) {
        return static_cast<vplTestShapedBase*>(entity->GetComponent(kShapedType))->GetCollisionShape();
    };
    // Passing true puts the shape on the removed list. It stays on the added list as well, and
    // being on the removed one is what hides it from the search.
    manager->AddPendingShape(shapeOf(touching), true);
    sclBox2D rect;
    rect.x0 = 0.f;
    rect.y0 = 0.f;
    rect.x1 = 20.f;
    rect.y1 = 20.f;
    std::vector<sclCollisionShape*> found;
    // Flagged and disabled entities are found here, so leaving them out is the work of
    // AddEntitiesUnderEntity and not of the search. far lies outside the rectangle from 0 to 20.
    manager->CollectShapesInRect(rect, found);
    EXPECT_EQ(
        (std::vector<sclCollisionShape*>{shapeOf(placed), shapeOf(overlapping), shapeOf(flagged), shapeOf(disabled)}),
        found);
    // Taken from the added list first, then from the removed one.
    manager->RemovePendingShape(shapeOf(touching));
    // The first call shortens the added list from 6 to 5 and leaves the removed list alone; the
    // second call empties that one.
    EXPECT_EQ(5u, manager->GetAddedShapes().size());
    EXPECT_EQ(1u, manager->GetRemovedShapes().size());
    manager->RemovePendingShape(shapeOf(touching));
    EXPECT_TRUE(manager->GetRemovedShapes().empty());
}

TEST_F(PlacementManager, ObjectsInABoxHaveAnEntityPassTheFilterAndAreListedOnce)
{
    auto shapeOf = [](ceEntity* entity) {
        return static_cast<vplTestShapedBase*>(entity->GetComponent(kShapedType))->GetCollisionShape();
    };
    ceEntity* inside = MakeShaped(0.f, 0.f, 10.f, 10.f);
    ceEntity* refused = MakeShaped(2.f, 2.f, 4.f, 4.f);
    ceEntity* outside = MakeShaped(50.f, 50.f, 60.f, 60.f);
    ceEntity* removed = MakeShaped(5.f, 5.f, 6.f, 6.f);
    // A shape without an entity: it lies inside the box and must still be left out of the results.
    vplTestBoxShape ownerless(sclECollisionType_ENTITYPOS, 1.f, 1.f, 2.f, 2.f);
    for (ceEntity* entity : {inside, refused, outside, removed})
        manager->AddPendingShape(shapeOf(entity), false);
    manager->AddPendingShape(&ownerless, false);
    // Added and then removed, so it drops out although its box from 5 to 6 is inside.
    manager->AddPendingShape(shapeOf(removed), true);
    sclBox2D box;
    box.x0 = box.y0 = -1.f;
    box.x1 = box.y1 = 20.f;
    const vplPlacementManager::ObjectFilter notRefused = [&](sclCollisionShape* object) {
        return object->GetEntity() != refused;
    };
    const struct
    {
        const char* label;
        vplPlacementManager::ObjectFilter filter;
        // Results are appended: what the vector already holds stays and is not listed a second
        // time.
        oxVector<sclCollisionShape*> before;
        oxVector<sclCollisionShape*> expected;
    } cases[] = {
        {"no filter keeps all", nullptr, {}, {shapeOf(inside), shapeOf(refused)}},
        {"the filter drops", notRefused, {}, {shapeOf(inside)}},
        {"appended once", nullptr, {shapeOf(inside)}, {shapeOf(inside), shapeOf(refused)}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        oxVector<sclCollisionShape*> found = row.before;
        manager->FindObjectsInBox(box, row.filter, found);
        EXPECT_EQ(row.expected, found);
    }

    // A changed entity's pending record takes the shape's new box.
    static_cast<vplTestBoxShape*>(shapeOf(outside))->SetBox(8.f, 8.f, 9.f, 9.f);
    oxVector<sclCollisionShape*> found;
    manager->FindObjectsInBox(box, nullptr, found);
    EXPECT_EQ((oxVector<sclCollisionShape*>{shapeOf(inside), shapeOf(refused)}), found) << "the stale box";
    // The search uses the box stored with the pending record, so a moved shape keeps its old
    // place, 50 to 60, until the manager is told. A null entity is accepted and changes nothing.
    manager->OnEntityChanged(outside);
    manager->OnEntityChanged(nullptr);
    found.clear();
    manager->FindObjectsInBox(box, nullptr, found);
    EXPECT_EQ((oxVector<sclCollisionShape*>{shapeOf(inside), shapeOf(refused), shapeOf(outside)}), found);
    // ownerless is on the stack and the list holds its address, so the list is emptied before the
    // shape goes.
    manager->ClearPendingShapes();
}

TEST_F(PlacementManager, SurfacesQueueOnceInTheirQueueUntilReset)
{
    // Duplicates are looked for within one queue, so a is taken once in each of the two. A null
    // surface is refused.
    ssfCoSurfacePosition a, b;
    const struct
    {
        ssfCoSurfacePosition* surface;
        bool second;
        bool appended;
    } cases[] = {{&a, false, true}, {&a, false, false}, {&a, true, true}, {&b, false, true}, {nullptr, false, false}};
    for (const auto& row : cases)
        EXPECT_EQ(row.appended, manager->QueueSurface(row.surface, row.second));
    EXPECT_EQ((oxVector<sbCoBasePosition*>{&a, &b}), manager->GetQueuedSurfaces(false));
    EXPECT_EQ((oxVector<sbCoBasePosition*>{&a}), manager->GetQueuedSurfaces(true));
    // Reset also drops the addresses of the two local surfaces before they go out of scope.
    manager->Reset(0);
    EXPECT_TRUE(manager->GetQueuedSurfaces(false).empty());
    EXPECT_TRUE(manager->GetQueuedSurfaces(true).empty());
}

TEST_F(PlacementManager, ShippedRulesFile)
{
    // The install tree's file, seven folders above this test data.
    const std::string shipped = tfGoldenPath("ViewPlacement", "../../../../../../../Data/Config/PlacementRules.cfg");
    // Put to false first, so that the true below has to come from the file.
    manager->m_bTryUsingLastGoodRay = false;
    ASSERT_TRUE(manager->ReadRulesFile(shipped.c_str()));
    EXPECT_TRUE(manager->m_bTryUsingLastGoodRay);
    EXPECT_FALSE(manager->m_bZoneOverride);
    EXPECT_TRUE(manager->m_ExternRoadPrototype.IsEmpty());
    ASSERT_NE(nullptr, manager->GetLayerFeedback(nullptr));
    EXPECT_TRUE(manager->GetLayerFeedback(nullptr)->HasId("ERROR_LAYER_CONSTRAINT"));
    // A second reader on the same file: the manager takes its settings from it, this object the
    // event texts.
    vplPlacementLua lua;
    ASSERT_TRUE(lua.Load(shipped.c_str()));
    EXPECT_EQ(8u, lua.GetTexts().size());
    EXPECT_STREQ("", lua.GetSupprFunction());
    // An unreadable file keeps the values.
    EXPECT_FALSE(manager->ReadRulesFile("no/such/PlacementRules.cfg"));
    EXPECT_NE(nullptr, manager->GetLayerFeedback(nullptr));
}

namespace
{
// Decides every question it is asked with one answer.
class FixedHandler : public vplPlacementCollisionHandler
{
public:
    explicit FixedHandler(bool collides) : m_bCollides(collides) {}
    bool HandleCollision(sclCollisionShape*, sclCollisionShape*, vplPlacementState*, bool& collides) override
    {
        // The result true means decided; the decision itself travels in collides.
        collides = m_bCollides;
        return true;
    }
    bool m_bCollides;
};
} // namespace

// Ignite hands the transport manager a filter, so that manager has to exist first; being declared
// first, it also outlives the placement manager.
TEST_F(PlacementManager, TransportFilterAsksTheHandlersUntilStop)
{
    manager->Stop();
    manager->Exit();
    manager.reset();
    stTransportManager transport(nullptr);
    vplPlacementManager placement(nullptr);
    ASSERT_TRUE(placement.Init());
    ASSERT_TRUE(placement.Ignite(cmIgniteContext()));
    ASSERT_TRUE((bool)transport.GetCrossingFilter());

    vplTestBoxShape line(sclECollisionType_TRANSPORTLINE, 0.f, 0.f, 1.f, 1.f);
    vplTestBoxShape junction(sclECollisionType_TRANSPORTJUNCTION, 0.f, 0.f, 1.f, 1.f);
    vplTestBoxShape building(sclECollisionType_ENTITYPOS, 0.f, 0.f, 1.f, 1.f);
    // ignore is the reverse of the handler's collides: a handler that sets false gives ignore
    // true. The building row has a handler as well, but the filter leaves a pair undecided when
    // one shape is no transport shape.
    const struct
    {
        const char* what;
        sclCollisionShape* other;
        s32 handler; // -1 none, 0 lets them overlap, 1 says they collide
        bool decided;
        bool ignore;
    } rows[] = {
        {"no handler", &junction, -1, false, false},
        {"a handler lets them overlap", &junction, 0, true, true},
        {"a handler says they collide", &junction, 1, true, false},
        {"not two transport shapes", &building, 0, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        vplPlacementCollisionHandlerManager* handlers = placement.GetCollisionHandlerManager();
        if (row.handler >= 0)
            handlers->RegisterHandler(OX_NEW(1) FixedHandler(row.handler == 1));
        bool ignore = false;
        EXPECT_EQ(row.decided, transport.GetCrossingFilter()(&line, row.other, ignore));
        EXPECT_EQ(row.ignore, ignore);
        // Handlers are dropped after the row, or one row's answer would carry over to the next.
        handlers->Shutdown();
        handlers->ReleaseAll();
    }
    // Taken back before the handler manager goes.
    EXPECT_TRUE(placement.Stop());
    EXPECT_FALSE((bool)transport.GetCrossingFilter());
    EXPECT_TRUE(placement.Exit());
}

TEST_F(PlacementManager, OpenForEntityAndUpdateAndCommit)
{
    ceEntity* existing = MakeShaped(0.f, 0.f, 1.f, 1.f);
    // The caller's type picks the tool, so the first log entry comes from ROAD.
    ASSERT_TRUE(manager->OpenForEntity(existing, vplEPlacementType_ROAD));
    EXPECT_EQ((s32)vplEPlacementType_ROAD, manager->GetCurrentPlacementType());
    EXPECT_EQ("ROAD.Open", log.front());
    EXPECT_FALSE(manager->OpenForEntity(nullptr, vplEPlacementType_ROAD));
    // An entity opened as it stands is never the state's to delete.
    manager->ClosePlacement();
    EXPECT_TRUE(deleted.empty());

    Open();
    const vplPlacementRay ray = Ray(3.f, 4.f);
    script.m_bUpdate = false;
    // A refused update stops the call before the commit; with the answer set back, the same ray
    // commits without a click.
    EXPECT_FALSE(manager->UpdateAndCommit(&ray));
    EXPECT_TRUE(script.m_vCommitted.empty());
    script.m_bUpdate = true;
    EXPECT_TRUE(manager->UpdateAndCommit(&ray));
    EXPECT_EQ(1u, script.m_vCommitted.size());
}

TEST_F(PlacementManager, FeedbacksOfAnEntity)
{
    Open();
    ceEntity* entity = MakeShaped(0.f, 0.f, 1.f, 1.f);
    manager->AddFeedbackFromXml("<ID>ERROR_NOT_ENOUGH_MONEY</ID>");
    scnFeedback* mine = feedbacks.CreateFeedbackFromXml("<ID>ERROR_NOT_ENOUGH_MONEY</ID>");
    ASSERT_NE(nullptr, mine);
    manager->AddFeedback(mine, entity);
    manager->AddFeedback(nullptr, entity);
    // The null feedback adds no record.
    ASSERT_EQ(2u, manager->GetFeedbackRecords().size());
    // The search starts at record 0, passes over the feedback raised for no entity and finds mine
    // in record 1. It leaves the index at 2, one past the hit, where the next call goes on and
    // finds nothing.
    u32 index = 0;
    EXPECT_EQ(mine, manager->NextFeedbackOfEntity(entity, index));
    EXPECT_EQ(2u, index);
    EXPECT_EQ(nullptr, manager->NextFeedbackOfEntity(entity, index));
    // Taken out of the records before it is deleted, or the manager would keep a pointer to a dead
    // feedback.
    manager->RemoveFeedback(mine);
    feedbacks.DeleteFeedback(mine);
    oxVector<scnFeedback*> all;
    manager->GetFeedbacks(all);
    EXPECT_EQ(1u, all.size());
    // The next update releases what the last one raised.
    manager->UpdatePlacement(nullptr);
    EXPECT_TRUE(manager->GetFeedbackRecords().empty());
}
