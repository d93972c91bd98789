// The building tool and the ground around it: what stands on the ground its
// levelling changes is taken with the building or stops it, as what its
// footprint overlaps, so that the click removes only what the preview listed;
// a road keeps its own ground and stays; what stands on ground the levelling
// leaves stays; and a footprint past the level's bounds is refused before
// anything is listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ceEntity.h"
#include "lndHeightMap.h"
#include "oxRefCounted.h"
#include "sbCoEntityPosition.h"
#include "sbSceneManager.h"
#include "scnConstructionTypes.h"
#include "scnFeedback.h"
#include "vbStateManager.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementBuildingFixture.h"
#include "vplPlacementManager.h"
#include "vplTestHeightMap.h"

namespace
{
// The building fixture over a landscape of 1 m cells centred on the origin whose
// ground lies 1 m above the land the picker reports: a building standing on the
// picker's land lowers the ground around it within its level width (15 m) and
// leaves the cut band beyond it (10 m) as it is.
struct BuildingGround : BuildingPlacement
{
    BuildingGround()
    {
        m_pLandscape = vplTestHeightMap(256, 1.f);
        manager->GetTerraformingManager()->SetLandscape(m_pLandscape.Get());
    }
    ~BuildingGround() override
    {
        manager->ClosePlacement();
        manager->GetTerraformingManager()->SetLandscape(nullptr);
    }
    bool Listed(ceEntity* entity)
    {
        const vplBuildingPlugin* plugin = vplPlacementBuilding::s_GetPlugin(&State());
        if (!plugin || !plugin->m_pDestructor)
            return false;
        const oxVector<ceEntity*>& listed = plugin->m_pDestructor->GetEntities();
        return std::find(listed.begin(), listed.end(), entity) != listed.end();
    }
    oxRefPtr<lndHeightMap> m_pLandscape;
};
} // namespace

// The house at (40, 24) covers [32, 48] x [16, 32]; its levelling writes the
// ground out to 15 m from it, [17, 63] x [1, 47], and its rectangle reaches 10 m
// further over ground it leaves. The preview's answer, its price and its list are
// what the click (the tool's point, then the manager's commit) does.
TEST_F(BuildingGround, WhatStandsOnTheLevelledGroundIsTakenOrStopsTheBuildingAsThePreviewShows)
{
    const struct
    {
        const char* what;
        const char* file; // the neighbour, none for the road
        f32 x0, y0, x1, y1;
        s32 state; // construction state to set, -1 none
        bool valid;
        f32 cost;
        bool listed;    // in the preview's list of what the building removes
        bool destroyed; // by the click
    } rows[] = {
        {"a road along y 0 under the levelled ground's edge keeps its ground", nullptr, 0, 0, 0, 0, -1, true, 500.f,
         false, false},
        {"a plaza on the levelled ground", "bld_plaza.class", 52.f, 20.f, 58.f, 28.f, -1, true, 540.f, true, true},
        {"an empty lot on the levelled ground", "bld_block.class", 52.f, 20.f, 58.f, 28.f, scnEConstructionState_EMPTY,
         true, 570.f, true, true},
        {"a building in use on the levelled ground", "bld_block.class", 52.f, 20.f, 58.f, 28.f,
         scnEConstructionState_NORMAL, false, 0.f, false, false},
        {"a building in use on the ground the levelling leaves", "bld_block.class", 66.f, 20.f, 70.f, 28.f,
         scnEConstructionState_NORMAL, true, 500.f, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        deleted.clear();
        Open("bld_terra_inland.class");
        ceEntity* house = State().m_pEntity;
        ceEntity* neighbour = nullptr;
        if (row.file)
        {
            neighbour = Neighbour(row.file, row.x0, row.y0, row.x1, row.y1);
            if (row.state >= 0)
                Construction(neighbour)->SetState(row.state);
        }
        else
            Road(-96.f, 96.f, 1.f);
        ASSERT_TRUE(Move(40.f, 24.f));
        ASSERT_FLOAT_EQ(40.f, Position()->GetPosition().x);
        ASSERT_FLOAT_EQ(24.f, Position()->GetPosition().y);
        EXPECT_EQ(row.valid, State().IsValid());
        EXPECT_EQ(row.valid ? 0u : 1u, CountFeedbacks("ERROR_INVALID_TERRAFORMING"));
        EXPECT_EQ(0u, CountFeedbacks("ERROR_BUILDING_COLLISION")) << "nothing stands under the footprint";
        if (neighbour)
        {
            EXPECT_EQ(row.listed, Listed(neighbour));
        }
        if (row.valid)
        {
            EXPECT_FLOAT_EQ(row.cost, State().m_fBuildCost);
            // The click: the tool places the house, then the manager's commit writes
            // the ground and destroys what the placement listed.
            EXPECT_TRUE(tool->OnPointAdded(&State()));
            manager->CommitPlacement(nullptr, house);
            EXPECT_EQ(0, std::count(deleted.begin(), deleted.end(), house));
            EXPECT_GT(1.f, m_pLandscape->GetHeight(168, 152)) << "the ground under the house is levelled";
            EXPECT_GT(1.f, m_pLandscape->GetHeight(186, 152)) << "and the ground within the level width";
            EXPECT_EQ(1.f, m_pLandscape->GetHeight(195, 152)) << "but not the cut band";
            if (!row.file)
            {
                EXPECT_EQ(1.f, m_pLandscape->GetHeight(168, 128)) << "nor the road's";
                EXPECT_GT(1.f, m_pLandscape->GetHeight(168, 128 + (u32)HalfWidth() + 3)) << "beside the road";
            }
        }
        if (neighbour)
        {
            EXPECT_EQ(row.destroyed ? 1 : 0, std::count(deleted.begin(), deleted.end(), neighbour));
        }
        else
        {
            EXPECT_TRUE(deleted.empty());
        }
        manager->ClearPendingShapes();
        manager->ClosePlacement();
    }
}

// A footprint past the scene's square (here in free-build mode, which skips the
// border clamp, and from a path given from outside) is refused with the ground
// feedback; inside, the same building is valid.
TEST_F(BuildingPlacement, AFootprintPastTheLevelsBoundsIsRefused)
{
    sbSceneManager scenes;
    vbStateManager states;
    states.SetFlag(true);
    Open();
    const struct
    {
        f32 x;
        bool valid;
    } rows[] = {{2040.f, true}, {2056.f, false}, {-2056.f, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.x);
        ASSERT_TRUE(Move(row.x, 40.f));
        ASSERT_FLOAT_EQ(row.x, Position()->GetPosition().x);
        EXPECT_EQ(row.valid, State().IsValid());
        EXPECT_EQ(row.valid ? 0u : 1u, CountFeedbacks("ERROR_INVALID_TERRAIN"));
    }
    ASSERT_TRUE(tool->SetPath(&State(), {P3f(40.f, 2050.f, 0.f)}));
    tool->UpdatePreview(&State());
    EXPECT_FALSE(State().IsValid());
}
