/*
 * Checks the change set that gathers line edits for a network update and turns bounds into an area
 * and split boxes. Lines and prototypes are made-up addresses, compared as pointers and not to be
 * dereferenced. The recorders fill separate lists, a withdrawal takes a line out of the placed
 * list alone, and Reset brings the set back to the empty state. The box tests work on bounds
 * alone, with no recorded lines.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "sbNetworkChangeSet.h"

namespace
{
mmAABB Box(f32 x0, f32 y0, f32 x1, f32 y1) { return mmAABB(P3f(x0, y0, 0), P3f(x1, y1, 1)); }
} // namespace

TEST(NetworkUpdateChangeSet, RecordersKeepEachLineOnceAndResetEmptiesAll)
{
    sbNetworkChangeSet changes;
    EXPECT_TRUE(changes.IsEmpty());
    auto* a = reinterpret_cast<ceEntity*>(0x10);
    auto* p = reinterpret_cast<ceEntityPrototype*>(0x20);
    changes.AddPlacedLine(a);
    changes.AddPlacedLine(a);
    changes.AddRemovedLine(a);
    changes.AddRemovedLine(a);
    changes.AddPrototypeChange(a, p);
    changes.AddPrototypeChange(a, p);
    changes.AddRefreshedLine(a);
    changes.AddRefreshedLine(a);
    changes.SetSplitMode(true);
    EXPECT_EQ(1u, changes.m_vpPlacedLines.size());
    EXPECT_EQ(1u, changes.m_vpRemovedLines.size());
    EXPECT_EQ(1u, changes.m_vpPrototypeChangeLines.size());
    EXPECT_EQ(1u, changes.m_vpNewPrototypes.size());
    // The refreshed list is the exception: it keeps repeats, so adding the same line twice gives
    // two entries.
    EXPECT_EQ(2u, changes.m_vpRefreshedLines.size());
    EXPECT_FALSE(changes.IsEmpty());
    changes.ComputeArea({Box(0, 0, 10, 10)}, 40.0f);
    changes.Reset();
    EXPECT_TRUE(changes.IsEmpty());
    EXPECT_TRUE(changes.m_oArea.IsEmpty());
    EXPECT_FALSE(changes.m_bSplitRequest);
    EXPECT_TRUE(changes.m_vpNewPrototypes.empty());
    // The empty area is inverted, its minimum at FLT_MAX and its maximum at -FLT_MAX, so no point
    // lies inside it.
    EXPECT_EQ(FLT_MAX, changes.m_oArea.m_fMinX);
    EXPECT_EQ(-FLT_MAX, changes.m_oArea.m_fMaxY);
}

// A placed line given up before the update leaves the placed lines only; the
// others keep their order, and a line never placed changes nothing.
TEST(NetworkUpdateChangeSet, AGivenUpLineIsNoLongerPlaced)
{
    sbNetworkChangeSet changes;
    auto* a = reinterpret_cast<ceEntity*>(0x10);
    auto* b = reinterpret_cast<ceEntity*>(0x20);
    auto* c = reinterpret_cast<ceEntity*>(0x30);
    for (ceEntity* line : {a, b, c})
        changes.AddPlacedLine(line);
    changes.AddRemovedLine(b);
    changes.RemovePlacedLine(b);
    changes.RemovePlacedLine(reinterpret_cast<ceEntity*>(0x40));
    changes.RemovePlacedLine(nullptr);
    EXPECT_EQ((oxVector<ceEntity*>{a, c}), changes.m_vpPlacedLines);
    EXPECT_EQ((oxVector<ceEntity*>{b}), changes.m_vpRemovedLines);
    changes.RemovePlacedLine(a);
    changes.RemovePlacedLine(c);
    EXPECT_TRUE(changes.m_vpPlacedLines.empty());
    // The removal of b is still recorded, so the set is not empty though its placed lines are.
    EXPECT_FALSE(changes.IsEmpty());
}

TEST(NetworkUpdateChangeSet, AreaAndSplitBoxes)
{
    struct Case
    {
        const char* name;
        oxVector<mmAABB> bounds;
        u32 boxes;
        f32 firstMaxX; // of the first split box, margin included
    };
    // The margin of 40 is added to each side: one box ending at 10 gives 50. Close boxes merge, so
    // 0 to 60 gives 100; a union 260 wide, or 160 both ways, splits. In the long line the two near
    // boxes join to end at 80, giving 120. With no bounds there is still one box, an empty one.
    const Case cases[] = {
        {"none", {}, 1, -FLT_MAX},
        {"one", {Box(0, 0, 10, 10)}, 1, 50.0f},
        {"close merge", {Box(0, 0, 10, 10), Box(50, 0, 60, 10)}, 1, 100.0f},
        {"wider than 200", {Box(0, 0, 10, 10), Box(250, 0, 260, 10)}, 2, 50.0f},
        {"over 100 both ways", {Box(0, 0, 10, 10), Box(150, 150, 160, 160)}, 2, 50.0f},
        {"far ends of a long line", {Box(0, 0, 40, 10), Box(40, 0, 80, 10), Box(1000, 0, 1040, 10)}, 2, 120.0f},
    };
    for (const Case& c : cases)
    {
        sbNetworkChangeSet changes;
        changes.ComputeSplitBoxes(c.bounds, 40.0f);
        ASSERT_EQ(c.boxes, changes.m_vSplitBoxes.size()) << c.name;
        EXPECT_EQ(c.firstMaxX, changes.m_vSplitBoxes[0].p1.x) << c.name;
        changes.ComputeArea(c.bounds, 40.0f);
        EXPECT_EQ(c.bounds.empty(), changes.m_oArea.IsEmpty()) << c.name;
        if (!c.bounds.empty())
        {
            EXPECT_EQ(-40.0f, changes.m_oArea.m_fMinX) << c.name;
        }
    }
}
