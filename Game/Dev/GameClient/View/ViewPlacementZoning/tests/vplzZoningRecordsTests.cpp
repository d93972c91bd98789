// The zoning records the live units rely on: a project zone lists an element it opens once,
// whatever opened or listed it before, and closes only an open element; the multi-line groups
// are searched in their order, y first and x between ys less than 0.01 apart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "vplzCoProjectZone.h"
#include "vplzMultiLinesGroup.h"
#include "vplzProjectZone.h"
#include "vplzPsMultiLines.h"
#include "vplzZoneWorld.h"

namespace
{
struct ZoningRecords : vplzZoneWorld
{
    // The zone is given the component's address, so the component must stay declared before it: it
    // is then constructed earlier and destroyed later.
    ZoningRecords() : zone(&component) {}
    // The zone lets go of its surfaces here, before the base class takes down the world they were
    // made in.
    ~ZoningRecords() override { zone.Clear(); }
    // Counts entries, not mere presence, so an element listed twice shows as 2.
    u32 CountOf(const vplzPlacementSurface* surface) const
    {
        u32 count = 0;
        for (const vplzPlacementSurface* child : zone.GetSurfaces())
            count += child == surface ? 1u : 0u;
        return count;
    }

    vplzCoProjectZone component;
    vplzProjectZone zone;
};

// A group list made in the multi-line parameters' order from the keys, in the given order.
vplzPsMultiLines::GroupList Groups(const std::vector<P2f>& keys)
{
    // Keys go in one at a time through AddToList, which keeps the order FindInList searches by.
    vplzPsMultiLines::GroupList list;
    for (const P2f& key : keys)
        vplzPsMultiLines::AddToList(list, nullptr, key, vplzMultiLinesGroup::E_KIND_LINE);
    return list;
}
} // namespace

TEST_F(ZoningRecords, AnElementIsListedOnceAndOnlyAnOpenOneCloses)
{
    // m_Before puts the element in its starting state, and m_bOpen tells whether the test then
    // opens it. It is also the answer expected from CloseElement.
    const struct
    {
        const char* m_szWhat;
        std::function<void(ZoningRecords&, vplzPlacementSurface*)> m_Before;
        bool m_bOpen;
    } rows[] = {
        {"listed before it is opened", [](ZoningRecords& t, vplzPlacementSurface* e) { t.zone.AddSurface(e); }, true},
        {"opened twice", [](ZoningRecords& t, vplzPlacementSurface* e) { t.zone.OpenElement(e); }, true},
        {"opened, forgotten and opened again",
         [](ZoningRecords& t, vplzPlacementSurface* e) {
             t.zone.OpenElement(e);
             t.zone.ForgetElement();
         },
         true},
        {"opened and forgotten",
         [](ZoningRecords& t, vplzPlacementSurface* e) {
             t.zone.OpenElement(e);
             // Forgetting ends the open state but leaves the element listed, so the later close
             // answers false and the count stays at 1.
             t.zone.ForgetElement();
         },
         false},
        {"only listed", [](ZoningRecords& t, vplzPlacementSurface* e) { t.zone.AddSurface(e); }, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        vplzPlacementSurface* element = Child(ssfESurfaceType_PLACEMENTBUILDING, true);
        row.m_Before(*this, element);
        if (row.m_bOpen)
        {
            // Opening answers true even if the element is already open or listed.
            EXPECT_TRUE(zone.OpenElement(element));
            EXPECT_EQ(element, zone.GetOpenElement());
        }
        EXPECT_EQ(1u, CountOf(element));
        EXPECT_EQ(1u, (u32)zone.GetSurfaces().size());
        // Closing removes an open element; without one it answers false and keeps the child.
        EXPECT_EQ(row.m_bOpen, zone.CloseElement());
        EXPECT_EQ(row.m_bOpen ? 0u : 1u, CountOf(element));
        EXPECT_FALSE(zone.CloseElement()) << "nothing open any more";
        EXPECT_EQ(nullptr, zone.GetOpenElement());
        // Empties the zone so that the next row's size of 1 counts only its own element.
        zone.Clear();
        EXPECT_TRUE(zone.GetSurfaces().empty());
    }
}

TEST_F(ZoningRecords, GroupsAreFoundByYThenByXWhenTheirYsAreCloserThanAHundredth)
{
    // With m_bAtLeast a group fits if neither coordinate is below the point's, otherwise if
    // neither is above; equality fits. In the second row 10 and 10.005 count as the same y, so x
    // decides and 10 beats 20. In the third, 10 and 10.02 differ, so the lower y wins despite its
    // larger x. For the point (25, 15), (30, 5) is too wide and (40, 40) too large, which leaves
    // the first two, and the smaller x wins.
    const struct
    {
        const char* m_szWhat;
        std::vector<P2f> m_vKeys;
        P2f m_Point;
        bool m_bAtLeast;
        s32 m_iFound; // index into m_vKeys, -1 none
    } rows[] = {
        {"the lowest y beyond the point", {P2f(10, 10), P2f(20, 10.005f), P2f(5, 20), P2f(30, 5)}, P2f(4, 4), true, 3},
        {"ys closer than 0.01: the smaller x", {P2f(20, 10), P2f(10, 10.005f), P2f(5, 20)}, P2f(4, 4), true, 1},
        {"ys 0.02 apart: the smaller y", {P2f(20, 10), P2f(10, 10.02f), P2f(5, 20)}, P2f(4, 4), true, 0},
        {"a group narrower than the point is passed", {P2f(20, 10), P2f(10, 10.005f), P2f(5, 20)}, P2f(15, 4), true, 0},
        {"at most the point: the smallest of those under it",
         {P2f(20, 10), P2f(10, 10.005f), P2f(30, 5), P2f(40, 40)},
         P2f(25, 15),
         false,
         1},
        {"at most the point, ys 0.02 apart", {P2f(10, 10.02f), P2f(20, 10), P2f(40, 40)}, P2f(25, 15), false, 1},
        {"nothing at most the point", {P2f(20, 10), P2f(10, 10.005f)}, P2f(5, 5), false, -1},
        {"nothing beyond the point", {P2f(20, 10), P2f(10, 10.005f)}, P2f(25, 25), true, -1},
        {"exactly the point", {P2f(20, 10), P2f(10, 10.005f)}, P2f(20, 10), true, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        // The order the groups were made in does not change the answer.
        for (const bool reversed : {false, true})
        {
            std::vector<P2f> keys = row.m_vKeys;
            if (reversed)
                keys.assign(row.m_vKeys.rbegin(), row.m_vKeys.rend());
            const vplzPsMultiLines::GroupList list = Groups(keys);
            // Groups with nearly equal ys are ordered by x but not merged, so every key keeps its
            // own entry.
            ASSERT_EQ(row.m_vKeys.size(), list.size());
            const vplzMultiLinesGroup* found = vplzPsMultiLines::FindInList(list, row.m_Point, row.m_bAtLeast);
            if (row.m_iFound < 0)
            {
                EXPECT_EQ(nullptr, found) << (reversed ? "made in reverse" : "made in order");
                continue;
            }
            ASSERT_NE(nullptr, found) << (reversed ? "made in reverse" : "made in order");
            // The index refers to the row's own keys, not to the reversed copy, and the result is
            // compared by key because its place in the list says nothing about that index.
            const P2f& expected = row.m_vKeys[(size_t)row.m_iFound];
            EXPECT_EQ(expected.x, found->GetKey().x) << (reversed ? "made in reverse" : "made in order");
            EXPECT_EQ(expected.y, found->GetKey().y) << (reversed ? "made in reverse" : "made in order");
        }
    }
}
