// The refresh of a zone piece's entities while the player edits: the company building alone when
// there is one, else every zone entity with a surface position component, each queued with the
// placement manager, the ground under its surface levelled as pieces of road.
#include <gtest/gtest.h>

#include "../../ViewPlacement/tests/vplTestHeightMap.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPolygon.h"
#include "ssfSOExpand.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfacePart.h"
#include "vplLandscapeRoadUpdate.h"
#include "vplLandscapeSurfaceUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplzEntitySelector.h"
#include "vplzLayoutsProbe.h"
#include "vplzSurfaceWorld.h"

namespace
{
// The three prototypes differ only in their components: the brick has no surface position, the
// plot has one, and the furnished one has a layouts component as well. The world, the placement
// manager and the zoning manager come from the base.
struct EntitySelectorRefresh : vplzSurfaceWorld
{
    EntitySelectorRefresh()
    {
        world.m_oWorld.AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        plot = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("PLOT", {"VPLBRICK", "SSFCOSURFACEPOSITION"}));
        brick = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("BRICK", {"VPLBRICK"}));
        // The probe is registered under the component type of sltCoLayouts, so code asking an
        // entity for its layouts gets the probe, which notes each refresh.
        world.m_oWorld.AddPool<vplzLayoutsProbe>(vplzLayoutsProbe::s_szPool, sltCoLayouts::E_COMPONENT_TYPE);
        furnished = world.m_oWorld.AddPrototype(
            world.m_oWorld.AddPattern("FURNISHED", {"VPLBRICK", "SSFCOSURFACEPOSITION", vplzLayoutsProbe::s_szPool}));
    }
    ceEntity* Make(ceEntityPrototype* prototype)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
        EXPECT_NE(nullptr, entity);
        return entity;
    }
    // Null for a null entity and for one without the component, so expectations can be written the
    // same way for every kind of entity.
    static ssfCoSurfacePosition* Surface(ceEntity* entity)
    {
        return entity
                   ? dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
                   : nullptr;
    }

    ceEntityPrototype* plot = nullptr;
    ceEntityPrototype* brick = nullptr;
    ceEntityPrototype* furnished = nullptr;
};
} // namespace

TEST_F(EntitySelectorRefresh, EveryZoneEntityWithASurfaceIsUpdatedAndQueued)
{
    ceEntity* first = Make(plot);
    ceEntity* bare = Make(brick);
    ceEntity* second = Make(plot);
    // The queue is compared in order as well as content. The second case adds second, bare, first
    // and expects second, first: the brick drops out and the others keep the order they were added
    // in, not the order they were created in.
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
        // The same entities recur from row to row and the whole queue is compared, so each row has
        // to start from an empty one.
        placement->Reset(0);
        vplzEntitySelector selector;
        for (ceEntity* entity : row.zoneEntities)
            selector.AddZoneEntity(entity);
        selector.RefreshEntities(row.preview);
        // The queue holds base position pointers, so the surface components are converted to that
        // type to compare the two lists directly.
        oxVector<sbCoBasePosition*> expected;
        for (ceEntity* entity : row.queued)
            expected.push_back(Surface(entity));
        EXPECT_EQ(expected, placement->GetQueuedSurfaces(false));
        // The other queue stays empty in the previewing row too, so the preview argument does not
        // choose between the two queues.
        EXPECT_TRUE(placement->GetQueuedSurfaces(true).empty());
    }
    // The update answers the entity's surface position component.
    vplzEntitySelector selector;
    // A null answer is an ordinary result here: the brick has no surface position to update, and a
    // null entity is accepted.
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
    // Reset after the set-up, so the queue shows only what the refresh adds.
    placement->Reset(0);
    // The refresh does not look up the company building itself. Although the category could supply
    // one, the zone entity is still the one queued until GetCompany has been called.
    selector.RefreshEntities(true);
    EXPECT_EQ((oxVector<sbCoBasePosition*>{Surface(member)}), placement->GetQueuedSurfaces(false))
        << "no company building resolved yet";

    // From this call on the selector holds a building, and the member is left out of the next
    // refresh although it is still among the zone entities.
    ceEntity* headquarters = selector.GetCompany();
    ASSERT_NE(nullptr, headquarters);
    selector.SetPolygon({P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f), P3f(10.f, 10.f, 0.f)});
    placement->Reset(0);
    selector.RefreshEntities(false);
    EXPECT_EQ((oxVector<sbCoBasePosition*>{Surface(headquarters)}), placement->GetQueuedSurfaces(false));
    // This entity was obtained through the selector rather than by Make, so it is handed back to
    // the zoning manager.
    zoning->ReleaseEntity(headquarters);
}

TEST_F(EntitySelectorRefresh, PreviewsExpandQuicklyAndShowFurnitureOnlyWhenAsked)
{
    ceEntity* entity = Make(furnished);
    auto* layouts = dynamic_cast<vplzLayoutsProbe*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, layouts);
    ssfSOExpand expand;
    // The list keeps a pointer to a local, which is why it is popped at the end of the test. The
    // assertion that can leave early stands before this push.
    Surface(entity)->GetSurfaces().push_back(&expand);
    // Outside a preview the layouts are refreshed once with furniture, whatever the two switches
    // say. In a preview the carpet switch decides whether there is a refresh at all, and the
    // furniture switch decides its content: carpets on and furniture off gives one entry, true for
    // left out.
    const struct
    {
        const char* label;
        bool preview;
        bool carpet;
        bool furnitures;
        // Refreshes of the layouts, each noting whether the furniture was left out.
        std::vector<bool> refreshes;
    } cases[] = {
        {"the built zone, furniture on", false, false, false, {false}},
        {"the built zone while carpets preview", false, true, false, {false}},
        {"a preview without carpets leaves the layouts alone", true, false, true, {}},
        {"a carpet preview without furniture", true, true, false, {true}},
        {"a carpet preview with furniture", true, true, true, {false}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        zoning->SetPreviewCarpet(row.carpet);
        zoning->SetPreviewFurnitures(row.furnitures);
        layouts->m_vRefreshes.clear();
        // The flag starts at the opposite of the expected value, so the check below passes only if
        // the update really wrote it. For a preview row it goes in as false and must come out as
        // true.
        expand.SetFlag(!row.preview);
        vplzEntitySelector selector;
        EXPECT_EQ(Surface(entity), selector.UpdateEntity(entity, row.preview, false));
        EXPECT_EQ(row.refreshes, layouts->m_vRefreshes);
        // The expansion takes the preview flag; its rebuild mark is cleared after.
        EXPECT_EQ(row.preview, expand.GetFlag());
        EXPECT_FALSE(expand.IsComputeEnabled());
    }
    Surface(entity)->GetSurfaces().pop_back();
    zoning->SetPreviewCarpet(false);
    zoning->SetPreviewFurnitures(false);
}

namespace
{
// A flat piece of a zone entity's surface.
class vplzRefreshPart : public ssfSurfacePart
{
public:
    // The centroid is given, not worked out from the outline. The outline is flat 2D data, so the
    // centroid's z is the one place where the part's height is stated.
    vplzRefreshPart(const P3f& centroid, const oxVector<P2f>& outline) : m_Centroid(centroid)
    {
        m_Outline.SetPoints(outline);
    }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    const P3f& GetCentroid() override { return m_Centroid; }
    const P3f& GetNormal() override { return m_Normal; }
    // No height can be queried here, so the plane has to come from the centroid and the normal.
    // With the normal straight up, that plane is level at the centroid's z.
    bool GetHeight(P3f&, const P2f&, P3f&) override { return false; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    f32 ComputeArea() override { return m_Outline.GetArea(); }

private:
    oxVector<P3f> m_vVertices;
    P3f m_Centroid;
    P3f m_Normal{0.f, 0.f, 1.f};
    ssfPolygon m_Outline;
};

// An active surface operation made of the given parts.
class vplzRefreshSurface : public ssfSurfaceOperation
{
public:
    // Accepts any points and builds nothing from them; parts arrive through Add alone.
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_SURFACEOPERATION; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
    bool IsActive() const override { return true; }
    // Stores the address only, so a part must outlive the surface's use. Parts keep the order they
    // were added in, which the test relies on when it matches children to heights.
    void Add(vplzRefreshPart& part) { m_vpParts.push_back(&part); }

private:
    oxVector<ssfSurfacePart*> m_vpParts;
    ssfPolygon m_Outline;
    oxVector<P3f> m_vVertices;
};
} // namespace

// The ground under a zone entity's surface is levelled part by part as pieces of road: the update
// handed to the terraforming manager has one road shape child per part, each on its part's plane.
TEST_F(EntitySelectorRefresh, AZoneEntitysSurfaceIsLevelledAsPiecesOfRoad)
{
    oxRefPtr<lndHeightMap> ground = vplTestHeightMap(128);
    vplLandscapeTerraformingManager* terraforming = placement->GetTerraformingManager();
    ASSERT_NE(nullptr, terraforming);
    // The manager is given a raw pointer while the local reference keeps the height map alive, so
    // the landscape is unset before the test ends.
    terraforming->SetLandscape(ground.Get());
    ceEntity* entity = Make(plot);
    // Two squares of side 10 with a gap of 6 between them, from x = 10 to x = 16. Their centroids
    // lie at x = 5 and x = 21, at heights 1 and 2, so a child built from the wrong part shows up
    // in its height.
    vplzRefreshPart near(P3f(5.f, 5.f, 1.f), {P2f(0.f, 0.f), P2f(10.f, 0.f), P2f(10.f, 10.f), P2f(0.f, 10.f)});
    vplzRefreshPart beside(P3f(21.f, 5.f, 2.f), {P2f(16.f, 0.f), P2f(26.f, 0.f), P2f(26.f, 10.f), P2f(16.f, 10.f)});
    vplzRefreshSurface surface;
    surface.Add(near);
    surface.Add(beside);
    Surface(entity)->GetSurfaces().push_back(&surface);
    placement->Reset(0);
    vplzEntitySelector selector;
    EXPECT_EQ(Surface(entity), selector.UpdateEntity(entity, false, false));
    // The checks in a call of their own: a failed one still leaves the cleanup below to run.
    [&] {
        const vplLandscapeSurfaceUpdate* update = nullptr;
        // Updates of other kinds may be pending too, so the list is searched by type. If several
        // match, the last one is kept.
        for (vplLandscapeUpdate* pending : terraforming->GetUpdates())
            if (auto* found = dynamic_cast<const vplLandscapeSurfaceUpdate*>(pending))
                update = found;
        ASSERT_NE(nullptr, update);
        // Fatal, because the loop below indexes both children.
        ASSERT_EQ(2u, update->GetChildren().size());
        const f32 heights[] = {1.f, 2.f};
        for (size_t i = 0; i < 2; ++i)
        {
            auto* road = dynamic_cast<vplLandscapeRoadShapeUpdate*>(update->GetChildren()[i]);
            ASSERT_NE(nullptr, road) << i;
            // The heights 1 and 2 are exact in floating point and should arrive unchanged from the
            // centroids, so no tolerance is needed.
            EXPECT_EQ(heights[i], road->GetPoint().z) << i;
            EXPECT_TRUE(road->GetNeighbourFootprints().empty()) << i;
        }
    }();
    // Pending updates are dropped first, while the surface, its parts and the ground they were
    // made from still exist. Then the local surface leaves the entity and the manager lets go of
    // the ground.
    terraforming->Clear();
    Surface(entity)->GetSurfaces().pop_back();
    terraforming->SetLandscape(nullptr);
}
