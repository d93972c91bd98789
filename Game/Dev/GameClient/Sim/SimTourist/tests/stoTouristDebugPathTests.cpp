// The path finder's debug drawing of an inspected hotel or park entrance: the
// paths of its tourists whose path component holds paths, numbered in turn.
#include <gtest/gtest.h>

#include <vector>

#include "../../SimTransport/tests/stTrackDebugDrawStar.h"
#include "mgShape3D.h"
#include "stCoPath.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stoDomainWorld.h"
#include "stoHotelWorld.h"

namespace
{
// Four tourists: the first without a path component, the second with one
// holding no path, the third with two paths, the fourth with one. Drawn for
// the inspected entity, only the last two count (k = 0 and 1).
void ExpectTouristPathsDrawn(ceEntity* inspected, const std::vector<stoCoTourist*>& tourists)
{
    ASSERT_EQ(4u, tourists.size());
    TrackDebugDrawStar star;
    stCoPath paths[3];
    stPathfinder finder;
    for (u32 i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(paths[i].Create(tourists[i + 1]->GetEntity(), nullptr));
        finder.AddPathComponent(&paths[i]);
    }
    paths[1].AddPath(nullptr, 0)->SetNodes(TrackDebugDrawNodes(star, 0, 1), star.junctions[1], star.junctions[2]);
    paths[1].AddPath(nullptr, 0)->SetNodes(TrackDebugDrawNodes(star, 1, 2), star.junctions[2], star.junctions[3]);
    paths[2].AddPath(nullptr, 0)->SetNodes(TrackDebugDrawNodes(star, 2, 0), star.junctions[3], star.junctions[1]);
    finder.SetInspectedEntity(inspected);
    mgShape3D shape;
    finder.DrawDebug(shape);
    // A tourist has no culture: the colour of a citizen without one.
    TrackDebugDrawExpectTwoMembersPaths(shape, mgColor(255, 0, 255, 255));
    for (stCoPath& component : paths)
        finder.RemovePathComponent(&component);
}

class TouristDebugPathHotel : public stoHotelWorld
{};
class TouristDebugPathEntrance : public stoDomainWorld
{};
} // namespace

TEST_F(TouristDebugPathHotel, AHotelsTouristsWithPathsDrawThemOneUnitApart)
{
    stoCoTouristHotel* hotel = NewHotel(1, 10);
    std::vector<stoCoTourist*> tourists;
    for (u32 i = 0; i < 4; ++i)
    {
        tourists.push_back(NewTourist());
        hotel->AddTourist(tourists.back());
    }
    ASSERT_EQ(4u, hotel->GetNbTourists());
    ExpectTouristPathsDrawn(hotel->GetEntity(), tourists);
    hotel->ReleaseTourists();
}

TEST_F(TouristDebugPathEntrance, AParkEntrancesTouristsWithPathsDrawThemOneUnitApart)
{
    auto* entrance = Part<stoCoParkEntrance>(NewEntity({"STOCOPARKENTRANCE"}, EntranceSection(5, nullptr)));
    ASSERT_NE(nullptr, entrance);
    std::vector<stoCoTourist*> tourists;
    for (u32 i = 0; i < 4; ++i)
    {
        tourists.push_back(NewTourist());
        ASSERT_TRUE(entrance->AddTourist(tourists.back()));
    }
    ExpectTouristPathsDrawn(entrance->GetEntity(), tourists);
    entrance->ClearTourists();
}
