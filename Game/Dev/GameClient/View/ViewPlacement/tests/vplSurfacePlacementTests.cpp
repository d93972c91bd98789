// The surface tool and the earth-view tool in the program's placement manager
// over a small world: a flat ground picker, the placement rules of this
// folder's data and an account to pay from.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "sbPlacementRuler.h"
#include "scBudgetAccount.h"
#include "scnFeedbackManager.h"
#include "sclCollisionManager.h"
#include "vplGroundPicker.h"
#include "vplPlacementEarthView.h"
#include "vplPlacementManager.h"
#include "vplPlacementWorld.h"

namespace
{
class vplFlatPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        if (ray.m_Direction.z >= 0.f)
            return false;
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    f32 GetWaterLevel() override { return -10.f; }
};

struct SurfacePlacement : ::testing::Test
{
    SurfacePlacement()
    {
        feedbacks.SetUpHandlers();
        ruler.SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        ruler.Ignite(cmIgniteContext());
        collisions.Init();
        collisions.Ignite(cmIgniteContext());
        EXPECT_TRUE(collisions.SetSceneSize(512.f, 512.f));
        manager = std::make_unique<vplPlacementManager>(nullptr);
        manager->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        manager->SetGroundPicker(std::make_unique<vplFlatPicker>());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        account.AddMoney(1000.0);
    }
    ~SurfacePlacement() override
    {
        manager->ClosePlacement();
        manager->Stop();
        manager->Exit();
        manager.reset();
        world.m_oEntities.DestroyAllEntities();
        collisions.Stop();
        collisions.Exit();
        ruler.Stop();
        feedbacks.Stop();
    }

    vplPlacementState& State() { return manager->GetState(); }
    bool Open(const char* file)
    {
        const bool opened = manager->OpenForPrototype(world.m_oEntities.GetPrototype(file));
        State().m_pAccount = &account;
        return opened;
    }
    static vplPlacementRay Down(f32 x, f32 y)
    {
        vplPlacementRay ray;
        ray.m_Origin = P3f(x, y, 100.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        return ray;
    }

    vplPlacementWorld world;
    scnFeedbackManager feedbacks;
    sbPlacementRuler ruler;
    sclCollisionManager collisions;
    scBudgetAccount account;
    std::unique_ptr<vplPlacementManager> manager;
};

// The earth view opens whatever it is given and never makes a placement valid:
// clicks commit nothing, and the cursor and the costs keep their values.
TEST_F(SurfacePlacement, TheEarthViewOpensEverythingAndIsNeverValid)
{
    auto* tool = dynamic_cast<vplPlacementEarthView*>(manager->GetPlacement(vplEPlacementType_EARTHVIEW));
    ASSERT_NE(nullptr, tool);
    vplPlacementState bare;
    EXPECT_TRUE(tool->Open(&bare));
    EXPECT_TRUE(tool->HasCost(&bare));
    EXPECT_TRUE(tool->PopPointHit(&bare));
    bare.m_CursorHit.m_Position = P3f(1.f, 2.f, 3.f);
    bare.m_fBuildCost = 4.f;
    bare.m_fDestroyCost = 5.f;
    tool->UpdateCursor(&bare, Down(50.f, 60.f));
    tool->ComputeCost(&bare);
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), bare.m_CursorHit.m_Position);
    EXPECT_EQ(4.f, bare.m_fBuildCost);
    EXPECT_EQ(5.f, bare.m_fDestroyCost);

    const f64 money = account.GetMoney();
    ASSERT_TRUE(Open("earth_view.class"));
    EXPECT_EQ(vplEPlacementType_EARTHVIEW, manager->GetCurrentPlacementType());
    ceEntity* preview = State().GetEntity();
    ASSERT_NE(nullptr, preview);
    for (f32 x : {10.f, 20.f, 30.f})
    {
        const vplPlacementRay ray = Down(x, x);
        manager->UpdatePlacement(&ray);
        EXPECT_FALSE(State().IsValid()) << x;
        manager->Click(&ray);
        EXPECT_TRUE(State().GetClickedPoints().empty()) << x;
        EXPECT_EQ(preview, State().GetEntity()) << x;
    }
    EXPECT_EQ(money, account.GetMoney());
}
} // namespace
