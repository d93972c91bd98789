// A project of two elements placed through the placement manager over the
// placement fixture's city with its transport network: a house, then a road,
// each laid out by clicks posted as CursorPlacement commands; the project's
// validation then commits both at once, paid together, and the project's Lua
// table counts its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "LuaPlus.h"
#include "agPlacementCityFixture.h"
#include "ssfCoSurfacePosition.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementProject.h"
#include "vplzCoProjectZone.h"
#include "vplzProjectElement.h"
#include "vplzPsProject.h"
#include "vplzZoningManager.h"

namespace
{
// Runs a project placement end to end on a city with a transport network. The fixture registers
// the project prototypes and the component pools they need, starts a zoning manager and loads a
// Lua table whose counters the test reads back. Clicks travel as commands through the command
// manager and take effect on the next step, while elements are added and the project is validated
// by direct calls to the project tool. City, prototype pool and zoning manager are shared by all
// helpers, so teardown has to undo them in order.
class ProjectPlacement : public agCommandFixture
{
protected:
    void SetUp() override
    {
        agCommandFixture::SetUp();
        city = std::make_unique<agPlacementCity>(true);
        // The clicked coordinates 100, 140 and 180 are all multiples of 20, so each click lies on
        // this grid.
        city->ruler.SetGridStep(20.f);
        city->commands = &MakeManager();
        ceTestWorld::InitSections(projects, "PROJECT", "Project", sbEPrototypeSection_PROJECT);
        city->entities.AddPrototypeSectionPool(&projects);
        ceComponentPool* surfaces =
            city->world.AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        // The surface pool is passed in as the base of the project pool, so it has to be created
        // first.
        city->world.AddPool<vplzCoProjectZone>("VPLZCOPROJECT", vplzCoProjectZone::E_COMPONENT_TYPE, 0, surfaces);
        city->entities.AddEntityPattern(city->world.AddPattern("PROJECT", {"VPLZCOPROJECT"}));
        zoning = std::make_unique<vplzZoningManager>();
        ASSERT_TRUE(zoning->Init());
        ASSERT_TRUE(zoning->Ignite(cmIgniteContext()));
        std::ifstream file(std::string(TF_SOURCE_DIR) +
                           "/Game/Dev/GameClient/View/ViewPlacementZoning/tests/data/project_table.lua");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(city->scripts->GetLuaState()->DoString(text.str().c_str()));
    }
    void TearDown() override
    {
        // The placement closes while the zoning manager and the city still exist. The city goes
        // after both managers, and the prototype pool after the city, whose entity manager was
        // given a pointer to it.
        city->placement->ClosePlacement();
        zoning->Stop();
        zoning->Exit();
        zoning.reset();
        if (m_pManager)
            DestroyManager();
        city.reset();
        projects.Exit();
        agCommandFixture::TearDown();
    }
    void ClickAt(f32 x, f32 y)
    {
        // Aim sets the ray the click carries, so it comes first. A failed assertion here leaves
        // this helper but does not stop the calling test.
        city->Aim(x, y);
        ASSERT_NE(nullptr, city->Click());
        city->Step();
    }
    f64 Count(const char* field)
    {
        // The global is looked up on each call, so the value is current. Lua numbers arrive as
        // doubles, hence the comparisons with 1.0 and 2.0.
        LuaPlus::LuaObject table = city->scripts->GetLuaState()->GetLuaState()->GetGlobal("ProjectTest");
        return table.GetByName(field).GetNumber();
    }
    vplzCoProjectZone* Project() { return vplPlacementProject::s_GetProject(&city->placement->GetState()); }
    vplPlacementProject* Tool()
    {
        // The cast gives null if the registered placement has another type, which the test checks
        // before using the tool.
        return dynamic_cast<vplPlacementProject*>(city->placement->GetPlacement(vplEPlacementType_PROJECT));
    }

    std::unique_ptr<agPlacementCity> city;
    ceTypedPrototypeSectionPool<vplzPsProject> projects;
    std::unique_ptr<vplzZoningManager> zoning;
};
} // namespace

TEST_F(ProjectPlacement, AHouseAndARoadEnterTheCityInOneCommitPaidTogether)
{
    agPlacementCity& c = *city;
    ASSERT_NE(nullptr, Tool());
    ASSERT_TRUE(c.placement->OpenForPrototype(c.entities.GetPrototype("Design/Project.class")));
    ASSERT_EQ(vplEPlacementType_PROJECT, c.placement->GetCurrentPlacementType());
    ASSERT_NE(nullptr, Project());
    EXPECT_EQ(1.0, Count("nOpen"));
    ceEntityPrototype* house = c.entities.GetPrototype("Design/ProjectHouse.class");

    // The house: one click commits it into the project, not into the city.
    ASSERT_TRUE(Tool()->AddElement(&c.placement->GetState(), "Design/ProjectHouse.class", ""));
    c.Step();
    ASSERT_NE(nullptr, Project()->GetOpenElement());
    ClickAt(140.f, 140.f);
    EXPECT_EQ(nullptr, Project()->GetOpenElement());
    ASSERT_EQ(1u, Project()->GetElements().size());
    vplzProjectElement* houseElement = Project()->GetElements()[0];
    // Kept to prove later that this very entity, not a copy, ends up in the city.
    ceEntity* placedHouse = houseElement->GetState().GetEntity();
    ASSERT_NE(nullptr, placedHouse);
    const f32 housePrice = houseElement->GetState().m_fBuildCost;
    EXPECT_EQ(500.f, housePrice);
    EXPECT_FALSE(placedHouse->IsEnabled()) << "the house waits for the project";

    // The road: its start, a middle point and its end.
    ASSERT_TRUE(Tool()->AddElement(&c.placement->GetState(), "Design/Road.class", ""));
    ClickAt(100.f, 100.f);
    ClickAt(140.f, 100.f);
    // Each update validates the project once.
    vplPlacementRay ray;
    // A ray straight down onto (180, 100) previews the road's end before the click there commits
    // it.
    ray.m_Origin = P3f(180.f, 100.f, 100.f);
    ray.m_Direction = P3f(0.f, 0.f, -1.f);
    // Read right before the update, so the difference counts this one update and not the earlier
    // steps.
    const f64 before = Count("nValidation");
    ASSERT_TRUE(c.placement->UpdatePlacement(&ray));
    EXPECT_EQ(before + 1.0, Count("nValidation"));
    // One element is placed, the house, and one is still being drawn, the road.
    EXPECT_EQ(1.0, Count("nPlaced"));
    EXPECT_EQ(1.0, Count("nCurrent"));
    ASSERT_TRUE(c.placement->GetState().IsValid());
    ASSERT_TRUE(c.placement->GetState().IsComplete());
    // Both elements' previews are shown valid.
    vplBuildingPlugin* plugin = vplPlacementBuilding::s_GetPlugin(&houseElement->GetState());
    ASSERT_NE(nullptr, plugin);
    EXPECT_EQ(kBuildingValidTint, plugin->m_uTint);
    ClickAt(180.f, 100.f);
    ASSERT_EQ(2u, Project()->GetElements().size());
    EXPECT_EQ(nullptr, Project()->GetOpenElement());
    EXPECT_TRUE(c.transport->GetLines().empty()) << "nothing is in the city before the project is validated";
    // Both elements are now committed to the project, yet the starting cash is untouched.
    EXPECT_EQ(10000.0, c.Cash());
    const f32 roadPrice = Project()->GetElements()[1]->GetState().m_fBuildCost;
    EXPECT_GE(roadPrice, 100.f) << "two tiles of 50 at least";

    // The validation commits both at once.
    const f64 validations = Count("nValidation");
    Tool()->HandleCommandText(&c.placement->GetState(), "validate", "");
    EXPECT_EQ(validations + 1.0, Count("nValidation"));
    ASSERT_EQ(1u, c.transport->GetLines().size());
    bool houseStands = false;
    for (ceEntity* entity : c.PlacedHouses())
        houseStands = houseStands || (entity == placedHouse && entity->GetPrototype() == house);
    EXPECT_TRUE(houseStands);
    EXPECT_TRUE(placedHouse->IsEnabled());
    // With a road at 100, for example, the single payment is 500 + 100 and leaves 9400.
    EXPECT_DOUBLE_EQ(10000.0 - (f64)(housePrice + roadPrice), c.Cash());
    // Two elements, each opened and closed once; the validation adds no further calls.
    EXPECT_EQ(2.0, Count("nElementOpen"));
    EXPECT_EQ(2.0, Count("nElementClose"));
    EXPECT_FALSE(c.placement->IsActive()) << "a finished project is not reopened";
}
