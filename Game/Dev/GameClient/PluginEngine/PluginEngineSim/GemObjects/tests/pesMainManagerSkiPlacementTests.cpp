/*
 * Checks the ski placement rule, first by calling the handler directly on pairs of entities and
 * then through the placement list next to a second handler. The rule can only decide that a pair
 * does not collide: it clears the flag and returns true, or it returns false and leaves the flag
 * alone. The list combines the deciding handlers with OR, so a collision declared by another
 * handler survives the ski rule.
 */
#include <gtest/gtest.h>

#include "pesPlacementCollisionHandler.h"
#include "pesPlacementWorld.h"

namespace
{
class MainManagerSkiPlacement : public pesPlacementTest
{};

// A handler that declares every collision, to see that the ski rule never undoes one.
class pesAlwaysCollides : public pesPlacementHandler
{
public:
    bool HandleCollision(ceEntity*, ceEntity*, f32, bool& collides) override
    {
        collides = true;
        return true;
    }
};
} // namespace

TEST_F(MainManagerSkiPlacement, SkiLinesPassOverPositionsAndSlopesAndSlopesCrossLines)
{
    pesPlacementCollisionHandler handler;
    EXPECT_TRUE(handler.Setup());
    EXPECT_TRUE(handler.Init());
    ceEntity* line = Entity({pesCoSkiLine::s_szPoolName});
    ceEntity* otherLine = Entity({pesCoSkiLine::s_szPoolName, "SLTCOLAYOUTS"});
    ceEntity* slope = Entity({pesCoSkiSlope::s_szPoolName});
    ceEntity* otherSlope = Entity({pesCoSkiSlope::s_szPoolName, "SLTCOLAYOUTS"});
    ceEntity* building = Entity({"SBCOENTITYPOSITION"});
    ceEntity* positionedLine = Entity({pesCoSkiLine::s_szPoolName, "SBCOENTITYPOSITION"});
    // The order of a pair matters. A ski line as the first entity passes over a second one that
    // has a position, but the same building given first is left undecided. Two ski lines are
    // undecided unless the second also has a position.
    const struct
    {
        const char* m_szCase;
        ceEntity* m_pA;
        ceEntity* m_pB;
        bool m_bDecided;
    } rows[] = {
        {"a ski line over a building", line, building, true},
        {"a building under a ski line", building, line, false},
        {"a ski line against a ski line", line, otherLine, false},
        {"a ski line against a positioned ski line", line, positionedLine, true},
        {"a ski slope against a ski slope", slope, otherSlope, false},
        {"a ski slope against a ski line", slope, line, true},
        {"a ski line against a ski slope", line, slope, true},
        {"a ski slope against a building", slope, building, false},
        {"nothing against a ski line", nullptr, line, false},
        {"a ski line against nothing", line, nullptr, false},
    };
    for (const auto& row : rows)
    {
        // Starts true, so a decided pair must clear it and an undecided pair must leave it, which
        // is why the flag is expected to be the opposite of the decision.
        bool collides = true;
        EXPECT_EQ(row.m_bDecided, handler.HandleCollision(row.m_pA, row.m_pB, 0.0f, collides)) << row.m_szCase;
        EXPECT_EQ(!row.m_bDecided, collides) << row.m_szCase;
    }
    EXPECT_TRUE(handler.OnRemove());
    EXPECT_TRUE(handler.Shutdown());
}

TEST_F(MainManagerSkiPlacement, AnotherHandlersCollisionStands)
{
    pesPlacementCollisionHandler ski;
    pesAlwaysCollides other;
    LinkPlacementList();
    pesViewLinks::s_Get().m_pfnAddPlacementHandler(&ski);
    ceEntity* line = Entity({pesCoSkiLine::s_szPoolName});
    ceEntity* building = Entity({"SBCOENTITYPOSITION"});
    bool collides = true;
    EXPECT_TRUE(pesPlacementList::Test(line, building, collides));
    EXPECT_FALSE(collides);
    pesViewLinks::s_Get().m_pfnAddPlacementHandler(&other);
    EXPECT_TRUE(pesPlacementList::Test(line, building, collides));
    EXPECT_TRUE(collides);
    // The list is static and keeps bare pointers, while both handlers live on this stack frame, so
    // they are taken out before they are destroyed.
    pesViewLinks::s_Get().m_pfnRemovePlacementHandler(&other);
    pesViewLinks::s_Get().m_pfnRemovePlacementHandler(&ski);
}
