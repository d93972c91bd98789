/*
 * Checks how pesManagerSeaSide drives its collision handler through Init, Ignite, Stop and Exit,
 * and what that handler answers for pairs of tagged entities. Init makes the handler, Ignite
 * passes it to the placement list through the view links, and the list's Add then runs the
 * handler's own Init, which looks up the SeasideLine tag. Stop or Exit takes it out again. Tests
 * that need registration call LinkPlacementList before Ignite, and the list's static record of
 * calls shows the order.
 */
#include <gtest/gtest.h>

#include "pesManagerSeaSide.h"
#include "pesPlacementSeaSideCollisionHandler.h"
#include "pesPlacementWorld.h"

namespace
{
class MainManagerSeaSide : public pesPlacementTest
{};
} // namespace

TEST_F(MainManagerSeaSide, TheHandlerIsMadeAtInitRegisteredWhileIgnitedAndTakenOutBeforeItIsDeleted)
{
    LinkPlacementList();
    pesManagerSeaSide manager;
    EXPECT_EQ(nullptr, manager.GetHandler());
    ASSERT_TRUE(manager.Init());
    pesPlacementSeaSideCollisionHandler* handler = manager.GetHandler();
    ASSERT_NE(nullptr, handler);
    EXPECT_TRUE(pesPlacementList::Handlers().empty());
    // The tag is still null because it is looked up in the handler's own Init, which the list
    // calls from Add during Ignite.
    EXPECT_EQ(nullptr, handler->GetSeasideTag());

    cmIgniteContext context;
    ASSERT_TRUE(manager.Ignite(context));
    EXPECT_EQ(std::vector<pesPlacementHandler*>{handler}, pesPlacementList::Handlers());
    EXPECT_EQ(m_pTags->GetTag("SeasideLine"), handler->GetSeasideTag());
    ASSERT_TRUE(manager.Stop());
    EXPECT_TRUE(pesPlacementList::Handlers().empty());
    // A later Ignite registers it again and looks the tag up again.
    ASSERT_TRUE(manager.Ignite(context));
    EXPECT_EQ(std::vector<pesPlacementHandler*>{handler}, pesPlacementList::Handlers());
    // Exit while registered: taken out of the list first, then deleted, once.
    ASSERT_TRUE(manager.Exit());
    EXPECT_EQ(nullptr, manager.GetHandler());
    EXPECT_TRUE(pesPlacementList::Handlers().empty());
    EXPECT_EQ((std::vector<std::string>{"add", "remove", "add", "remove"}), pesPlacementList::Calls());
    // A second Exit has nothing to delete.
    EXPECT_TRUE(manager.Exit());
    EXPECT_EQ(4u, pesPlacementList::Calls().size());
}

TEST_F(MainManagerSeaSide, WithoutThePlacementLinksTheHandlerIsMadeButNotRegistered)
{
    pesManagerSeaSide manager;
    ASSERT_TRUE(manager.Init());
    cmIgniteContext context;
    ASSERT_TRUE(manager.Ignite(context));
    // The view links are null here, as LinkPlacementList was not called, and Ignite must succeed
    // all the same.
    EXPECT_FALSE(manager.IsHandlerRegistered());
    EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, manager.GetState());
    EXPECT_TRUE(manager.Stop());
    EXPECT_TRUE(manager.Exit());
    EXPECT_TRUE(pesPlacementList::Calls().empty());
}

TEST_F(MainManagerSeaSide, SeasideLinesOverlapEachOtherAndNothingElseOverlapsThem)
{
    LinkPlacementList();
    pesManagerSeaSide manager;
    ASSERT_TRUE(manager.Init());
    cmIgniteContext context;
    ASSERT_TRUE(manager.Ignite(context));
    ceEntity* seaside = Tagged({"SeasideLine"});
    ceEntity* otherSeaside = Tagged({"SeasideLine", "Building"});
    ceEntity* building = Tagged({"Building"});
    ceEntity* plain = Tagged({});
    // This entity has a position but no layouts, so it has no tags to read.
    ceEntity* noLayouts = Entity({"SBCOENTITYPOSITION"});
    const struct
    {
        const char* m_szCase;
        ceEntity* m_pA;
        ceEntity* m_pB;
        bool m_bDecided;
        bool m_bCollides; // the flag after the call, which starts true
    } rows[] = {
        {"a seaside line across another", seaside, otherSeaside, true, false},
        {"a building on a seaside line", building, seaside, true, true},
        {"a seaside line on a building", seaside, building, true, true},
        {"one without layouts: the flag is untouched", seaside, noLayouts, false, true},
        {"without layouts first", noLayouts, seaside, false, true},
        {"two untagged objects: neither is seaside", building, plain, false, false},
    };
    for (const auto& row : rows)
    {
        // Starts true so that an untouched flag can be told from a cleared one: a pair without
        // layouts leaves it true, while the building and the plain object come back undecided with
        // the flag false.
        bool collides = true;
        const bool decided = manager.GetHandler()->HandleCollision(row.m_pA, row.m_pB, 0.0f, collides);
        EXPECT_EQ(row.m_bDecided, decided) << row.m_szCase;
        EXPECT_EQ(row.m_bCollides, collides) << row.m_szCase;
        // The list holds just this handler, so its result must equal the handler's own decision.
        bool listed = false;
        EXPECT_EQ(row.m_bDecided, pesPlacementList::Test(row.m_pA, row.m_pB, listed)) << row.m_szCase;
    }
    // After Stop the placement tools test without the rule.
    ASSERT_TRUE(manager.Stop());
    bool collides = false;
    EXPECT_FALSE(pesPlacementList::Test(building, seaside, collides));
    manager.Exit();
}

TEST_F(MainManagerSeaSide, WithoutASeasideTagTheRuleNeverDecides)
{
    pesPlacementSeaSideCollisionHandler handler;
    ceEntity* building = Tagged({"Building"});
    ceEntity* seaside = Tagged({"SeasideLine"});
    // The entities are tagged first, as Tagged needs the tag manager; it is then dropped so that
    // the handler's Init finds no tag.
    m_pTags->Stop();
    m_pTags.reset();
    ASSERT_TRUE(handler.Init());
    EXPECT_EQ(nullptr, handler.GetSeasideTag());
    bool collides = true;
    EXPECT_FALSE(handler.HandleCollision(building, seaside, 0.0f, collides));
    EXPECT_FALSE(collides);
    EXPECT_EQ(0u, m_Log.CountTypes(~0));
    // TearDown calls Stop through m_pTags without a null check, so a manager has to be back in
    // place.
    m_pTags = std::make_unique<ctTagManager>();
}
