// The zoning manager: the current zone, its selectors, the zoning feedbacks,
// the preview carpet switch, the entity pools kept across scene resets other
// than GAME, the road filters and the tag rules of "PlacementTags".
#include <gtest/gtest.h>

#include <memory>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "ctTagContainer.h"
#include "oxXML.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "ssfCoSurfacePosition.h"
#include "vplPlacementManager.h"
#include "vplzEntityRecycler.h"
#include "vplzEntitySelector.h"
#include "vplzZone.h"
#include "vplzSelectorNeed.h"
#include "vplzZoningManager.h"

namespace
{
// Only the kind is fixed; ending and shutting down keep the base behaviour.
class vplzTestZone : public vplzZone
{
public:
    bool IsKind(s32 kind) const override { return kind == 1; }
};

struct ZoningManager : ::testing::Test
{
    ZoningManager()
    {
        feedbacks.SetUpHandlers();
        zoning = std::make_unique<vplzZoningManager>();
        EXPECT_TRUE(zoning->Init());
        EXPECT_TRUE(zoning->Ignite(cmIgniteContext()));
    }
    // RoadFiltersAndTheirStop has already stopped the manager when it gets here, so Stop must bear
    // being called twice.
    ~ZoningManager() override
    {
        zoning->Stop();
        zoning->Exit();
        zoning.reset();
        feedbacks.Stop();
    }
    vplPlacementWorld world;
    scnFeedbackManager feedbacks;
    std::unique_ptr<vplzZoningManager> zoning;
    // Two zones of the same kind, so that a difference in treatment comes from which one is
    // current.
    vplzTestZone zone;
    vplzTestZone other;
};
} // namespace

TEST_F(ZoningManager, OneCurrentZoneEndedOnlyByItself)
{
    EXPECT_TRUE(zoning->SetCurrentZone(&zone));
    // The first zone keeps its place: a second one is refused, not swapped in, until the first
    // ends.
    EXPECT_FALSE(zoning->SetCurrentZone(&other));
    EXPECT_EQ(&zone, zoning->GetCurrentZone());
    EXPECT_TRUE(zoning->HidesInvalidRoads(&zone));
    EXPECT_FALSE(zoning->HidesInvalidRoads(&other));
    // Ending a zone that is not current changes nothing.
    zoning->EndZone(&other);
    EXPECT_EQ(&zone, zoning->GetCurrentZone());
    zoning->EndZone(&zone);
    EXPECT_EQ(nullptr, zoning->GetCurrentZone());
    EXPECT_TRUE(zoning->SetCurrentZone(&other));
    // Unlike EndZone, this clears the current zone whichever it is.
    zoning->ResetPlacement();
    EXPECT_EQ(nullptr, zoning->GetCurrentZone());
}

TEST_F(ZoningManager, SelectorsAreReusedUntilDone)
{
    ASSERT_TRUE(zoning->SetCurrentZone(&zone));
    vplzEntitySelector* first = zoning->GetEntitySelector(true);
    // One of two needed entries is present, so the selector is neither complete nor empty and
    // stays in use.
    vplzTestNeed(first, 2, 1);
    // The row order matters, because the first selector stays done once the second row has marked
    // it. A new selector takes both conditions: the old one is used up and the caller asks for a
    // new one.
    const struct
    {
        const char* label;
        bool done;
        bool newIfDone;
        bool same;
    } cases[] = {
        {"not done, new asked", false, true, true},
        {"done, new not asked", true, false, true},
        {"done, new asked", true, true, false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        if (row.done)
            first->SetZoneDone();
        EXPECT_EQ(row.same, zoning->GetEntitySelector(row.newIfDone) == first);
    }
    // Only the last row made another selector, so there are two.
    EXPECT_EQ(2u, zoning->GetEntitySelectorCount());
    // A selector whose categories are complete is used up too; one with none is not.
    vplzEntitySelector* complete = zoning->GetEntitySelector(false);
    // With two of two present the selector counts as used up without SetZoneDone, and asking for a
    // new one makes the third.
    vplzTestNeed(complete, 2, 2);
    EXPECT_NE(complete, zoning->GetEntitySelector(true));
    // This is the third selector, the latest one. It has no categories, so it is handed out again
    // and the count stays at three.
    vplzEntitySelector* empty = zoning->GetEntitySelector(false);
    EXPECT_EQ(empty, zoning->GetEntitySelector(true));
    EXPECT_EQ(3u, zoning->GetEntitySelectorCount());
    zoning->ResetPlacement();
    EXPECT_EQ(0u, zoning->GetEntitySelectorCount());
}

TEST_F(ZoningManager, ReachedAsksTheOnlySelectorOfTheCurrentZone)
{
    ASSERT_TRUE(zoning->SetCurrentZone(&zone));
    vplzEntitySelector* selector = zoning->GetEntitySelector(true);
    // No categories: nothing to reach.
    EXPECT_TRUE(zoning->IsZoneReached(&zone));
    // Four entries are needed and three are present. GetUnreached reports this as (3, 4), the
    // present number in x and the needed one in y.
    vplzTestNeed(selector, 4, 3);
    EXPECT_FALSE(zoning->IsZoneReached(&zone));
    // A zone that is not current is never held back by the selector, so it counts as reached and
    // reports (0, 0).
    EXPECT_TRUE(zoning->IsZoneReached(&other));
    // Starts at values no answer here has, so a call that wrote nothing would show.
    P2s32 missing(9, 9);
    zoning->GetUnreached(&zone, missing);
    EXPECT_EQ(P2s32(3, 4), missing);
    zoning->GetUnreached(&other, missing);
    EXPECT_EQ(P2s32(0, 0), missing);
    zoning->ResetPlacement();
}

TEST_F(ZoningManager, TwoSelectorsReachWithoutBeingAsked)
{
    ASSERT_TRUE(zoning->SetCurrentZone(&zone));
    vplzEntitySelector* first = zoning->GetEntitySelector(true);
    // Marked done so that the next request makes a second selector.
    first->SetZoneDone();
    vplzEntitySelector* second = zoning->GetEntitySelector(true);
    ASSERT_NE(first, second);
    // None of five entries is present, so the zone would be unreached if this selector were asked.
    vplzTestNeed(second, 5, 0);
    // One selector short of its zone would answer false; two are not asked.
    EXPECT_TRUE(zoning->IsZoneReached(&zone));
    P2s32 missing(9, 9);
    zoning->GetUnreached(&zone, missing);
    EXPECT_EQ(P2s32(0, 0), missing);
    zoning->ResetPlacement();
}

TEST_F(ZoningManager, FeedbacksOnlyForTheZoningValues)
{
    // Of the values tried, only 19 and 21 yield a feedback; the others answer null, not a default
    // one.
    const struct
    {
        u32 value;
        bool made;
    } cases[] = {{30, false}, {21, true}, {19, true}, {0, false}, {60, false}, {61, false}, {1000, false}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.value);
        scnFeedback* feedback = zoning->CreateFeedback(row.value);
        EXPECT_EQ(row.made, feedback != nullptr);
        if (!feedback)
            continue;
        // A feedback made from a value alone starts at the origin, whereas the debug feedback
        // below takes the position given.
        EXPECT_EQ(P3f(0.0f, 0.0f, 0.0f), feedback->GetPosition());
        // Feedbacks are handed back through the feedback manager, not deleted directly.
        feedbacks.DeleteFeedback(feedback);
    }
    scnFeedback* debug = zoning->CreateDebugFeedback(P3f(1.0f, 2.0f, 3.0f));
    ASSERT_NE(nullptr, debug);
    EXPECT_EQ(P3f(1.0f, 2.0f, 3.0f), debug->GetPosition());
    feedbacks.DeleteFeedback(debug);
}

TEST_F(ZoningManager, CarpetRefreshNeedsThePreviewCarpet)
{
    // This fixture sets up no surface pool, so it is added before the pattern that names its
    // component.
    world.m_oWorld.AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
    ceEntity* plot = world.m_oEntities.CreateEntity(
        world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("PLOT", {"SSFCOSURFACEPOSITION"})), true);
    ASSERT_NE(nullptr, plot);
    auto* surface = static_cast<ssfCoSurfacePosition*>(plot->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    // Not passed to the zoning manager; the test reads the refreshed surfaces from its queue.
    vplPlacementManager placement;
    ASSERT_TRUE(zoning->SetCurrentZone(&zone));
    vplzEntitySelector* selector = zoning->GetEntitySelector(true);
    selector->AddZoneEntity(plot);
    // A refresh needs the current zone, and if the carpet is asked for it also needs the preview
    // carpet to be on. A plain refresh ignores the switch, as the second row shows.
    const struct
    {
        const char* label;
        bool carpetOn;
        const vplzZone* zone;
        bool carpet;
        bool refreshed;
    } cases[] = {
        {"carpet asked, preview off", false, &zone, true, false},
        {"plain refresh, preview off", false, &zone, false, true},
        {"carpet asked, preview on", true, &zone, true, true},
        {"another zone", true, &other, false, false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        // Empties the queue, so each row sees only its own refresh.
        placement.Reset(0);
        zoning->SetPreviewCarpet(row.carpetOn);
        zoning->RefreshSelectors(row.zone, row.carpet);
        const oxVector<sbCoBasePosition*>& queued = placement.GetQueuedSurfaces(false);
        EXPECT_EQ(row.refreshed, queued.size() == 1 && queued[0] == surface);
    }
    zoning->ResetPlacement();
}

TEST_F(ZoningManager, PoolsSurviveResetsOtherThanGame)
{
    ceEntityPrototype* prototype = world.m_oEntities.GetPrototype("plain.class");
    ASSERT_NE(nullptr, prototype);
    ceEntity* a = zoning->TakeEntity(prototype);
    ceEntity* b = zoning->TakeEntity(prototype);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(a, b);
    // This rewind does not look at use: the first entity is handed out again although it was never
    // released. RewindIdleEntityPools is the one that respects entities in use.
    zoning->RewindEntityPools();
    EXPECT_EQ(a, zoning->TakeEntity(prototype)); // reused after a rewind
    // Made so that both resets below have a selector to keep or to drop.
    zoning->GetEntitySelector(true);
    EXPECT_TRUE(zoning->Reset(1));
    EXPECT_EQ(1u, zoning->GetEntityPoolCount());
    EXPECT_EQ(1u, zoning->GetEntitySelectorCount());
    vplzEntityRecycler* pool = zoning->GetEntityPool(prototype);
    // Three requests but two entities, since the third request reused the first one.
    EXPECT_EQ(2u, pool->GetEntityCount());
    zoning->ReleaseEntity(b);
    // Index 1 is the second entity taken, the one just released.
    EXPECT_FALSE(pool->IsInUse(1));
    // Reset with 0 drops the pools and the selectors, both of which Reset with 1 kept.
    EXPECT_TRUE(zoning->Reset(0));
    EXPECT_EQ(0u, zoning->GetEntityPoolCount());
    EXPECT_EQ(0u, zoning->GetEntitySelectorCount());
}

// Only a recycler with no entity in use starts again from its first entity: one
// still in use is never handed out twice.
TEST_F(ZoningManager, OnlyIdleRecyclersRewind)
{
    ceEntityPrototype* prototype = world.m_oEntities.GetPrototype("plain.class");
    ASSERT_NE(nullptr, prototype);
    ceEntity* a = zoning->TakeEntity(prototype);
    ceEntity* b = zoning->TakeEntity(prototype);
    ASSERT_NE(a, b);
    // The second entity is still in use, so the rewind that follows must skip this pool and the
    // next request makes a third entity.
    zoning->ReleaseEntity(a);
    zoning->RewindIdleEntityPools();
    ceEntity* c = zoning->TakeEntity(prototype);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    zoning->ReleaseEntity(b);
    zoning->ReleaseEntity(c);
    // All three are released by now, so the pool does start again from its first entity.
    zoning->RewindIdleEntityPools();
    EXPECT_EQ(a, zoning->TakeEntity(prototype));
    EXPECT_EQ(3u, zoning->GetEntityPool(prototype)->GetEntityCount());
    // Released first, so no entity is in use when the pools are purged.
    zoning->ReleaseEntity(a);
    zoning->PurgeEntityPools();
}

TEST_F(ZoningManager, RoadFiltersAndTheirStop)
{
    EXPECT_NE(nullptr, zoning->FindRoadFilter(vplzERoadsFilterType_STANDARD));
    EXPECT_NE(nullptr, zoning->FindRoadFilter(vplzERoadsFilterType_L_CUT));
    EXPECT_NE(nullptr, zoning->FindRoadFilter(vplzERoadsFilterType_EMPTY));
    // This type has no filter of its own and answers null, so callers must check the result.
    EXPECT_EQ(nullptr, zoning->FindRoadFilter(vplzERoadsFilterType_MIN_CUT));
    zoning->Stop();
    EXPECT_EQ(nullptr, zoning->FindRoadFilter(vplzERoadsFilterType_STANDARD));
}

TEST_F(ZoningManager, PlacementTagsListsAndRules)
{
    // A missing PlacementTags leaves both lists empty, while an empty one gives the default lists.
    // Element names are matched without regard to case. In the last row four rules are written and
    // two count: the repeated House rule is kept once, the one without TagsToAdd is dropped, and
    // the one with an empty TagsToFind is kept.
    const struct
    {
        const char* label;
        const char* document;
        const char* unoptional;
        const char* optional;
        u32 rules;
    } cases[] = {
        {"no PlacementTags", "<PlacementRules/>", "", "", 0},
        {"defaults", "<PlacementRules><placementtags/></PlacementRules>", "Type;CategorySize",
         "RetailGoods;RetailServices", 0},
        {"given lists and rules",
         "<PlacementRules><PlacementTags><UnoptionalTags>A</UnoptionalTags><optionaltags>B;C</optionaltags>"
         "<AdditionalTags><TagsToFind>House</TagsToFind><TagsToAdd>Park</TagsToAdd></AdditionalTags>"
         "<additionaltags><TagsToFind>House</TagsToFind><TagsToAdd>Park</TagsToAdd></additionaltags>"
         "<AdditionalTags><TagsToFind>House</TagsToFind></AdditionalTags>"
         "<AdditionalTags><TagsToFind/><TagsToAdd>Shop</TagsToAdd></AdditionalTags>"
         "</PlacementTags></PlacementRules>",
         "A", "B;C", 2},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        vplzZoningManager& reader = *zoning;
        oxXML document;
        ASSERT_TRUE(document.Parse(row.document));
        // The same manager reads every document, so each read must replace the lists of the one
        // before, not add to them.
        reader.ReadPlacementTags(&document);
        EXPECT_STREQ(row.unoptional, reader.GetUnoptionalTags()->c_str());
        EXPECT_STREQ(row.optional, reader.GetOptionalTags()->c_str());
        EXPECT_EQ(row.rules, reader.GetTagRuleCount());
        if (row.rules == 0)
            continue;
        // "House" gains "Park"; the empty find list adds "Shop" to everything.
        ctTagContainer house, plain;
        house.SetTagsFromText("House");
        reader.ApplyAdditionalTags(house);
        reader.ApplyAdditionalTags(plain);
        EXPECT_TRUE(house.HasTag("Park"));
        EXPECT_TRUE(house.HasTag("Shop"));
        // House, Park and Shop. The plain container matches only the empty find list, so it gains
        // Shop alone.
        EXPECT_EQ(3u, house.GetTags().size());
        EXPECT_FALSE(plain.HasTag("Park"));
        EXPECT_TRUE(plain.HasTag("Shop"));
    }
}
