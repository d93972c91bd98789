// The refresh of a zone piece's entities while the player edits: the company building alone when
// there is one, else every zone entity with a surface position component, each queued with the
// placement manager.
#include <gtest/gtest.h>

#include "ssfCoSurfacePosition.h"
#include "vplzEntitySelector.h"
#include "vplzSurfaceWorld.h"

namespace
{
struct EntitySelectorRefresh : vplzSurfaceWorld
{
    EntitySelectorRefresh()
    {
        world.m_oWorld.AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        plot = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("PLOT", {"VPLBRICK", "SSFCOSURFACEPOSITION"}));
        brick = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("BRICK", {"VPLBRICK"}));
    }
    ceEntity* Make(ceEntityPrototype* prototype)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
        EXPECT_NE(nullptr, entity);
        return entity;
    }
    static ssfCoSurfacePosition* Surface(ceEntity* entity)
    {
        return entity
                   ? dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
                   : nullptr;
    }

    ceEntityPrototype* plot = nullptr;
    ceEntityPrototype* brick = nullptr;
};
} // namespace

TEST_F(EntitySelectorRefresh, EveryZoneEntityWithASurfaceIsUpdatedAndQueued)
{
    ceEntity* first = Make(plot);
    ceEntity* bare = Make(brick);
    ceEntity* second = Make(plot);
    const struct
    {
        const char* label;
        std::vector<ceEntity*> zoneEntities;
        bool preview;
        std::vector<ceEntity*> queued;
    } cases[] = {
        {"no zone entity", {}, true, {}},
        {"in the piece's order, the bare one left out", {second, bare, first}, false, {second, first}},
        {"while previewing too", {first, second}, true, {first, second}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        placement->Reset(0);
        vplzEntitySelector selector;
        for (ceEntity* entity : row.zoneEntities)
            selector.AddZoneEntity(entity);
        selector.RefreshEntities(row.preview);
        oxVector<sbCoBasePosition*> expected;
        for (ceEntity* entity : row.queued)
            expected.push_back(Surface(entity));
        EXPECT_EQ(expected, placement->GetQueuedSurfaces(false));
        EXPECT_TRUE(placement->GetQueuedSurfaces(true).empty());
    }
    // The update answers the entity's surface position component.
    vplzEntitySelector selector;
    EXPECT_EQ(Surface(first), selector.UpdateEntity(first, false, false));
    EXPECT_EQ(nullptr, selector.UpdateEntity(bare, false, false));
    EXPECT_EQ(nullptr, selector.UpdateEntity(nullptr, true, true));
}

TEST_F(EntitySelectorRefresh, TheCompanyBuildingIsTheOnlyOneRefreshed)
{
    ceEntity* member = Make(plot);
    vplzEntitySelector selector;
    selector.GetResults().EnsureDefaultResult();
    vplzCoZonePrototypeResult company;
    company.InitCategory("Company");
    company.AddPrototype(plot);
    selector.GetResults().AddResult(company);
    selector.AddZoneEntity(member);
    placement->Reset(0);
    selector.RefreshEntities(true);
    EXPECT_EQ((oxVector<sbCoBasePosition*>{Surface(member)}), placement->GetQueuedSurfaces(false))
        << "no company building resolved yet";

    ceEntity* headquarters = selector.GetCompany();
    ASSERT_NE(nullptr, headquarters);
    selector.SetPolygon({P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f), P3f(10.f, 10.f, 0.f)});
    placement->Reset(0);
    selector.RefreshEntities(false);
    EXPECT_EQ((oxVector<sbCoBasePosition*>{Surface(headquarters)}), placement->GetQueuedSurfaces(false));
    zoning->ReleaseEntity(headquarters);
}
