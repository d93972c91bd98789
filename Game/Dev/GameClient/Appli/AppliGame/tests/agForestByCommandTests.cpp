// Trees planted and removed by recorded clicks: on the city of the
// placement-by-command tests, with the forest manager's grid over its height
// map, the forest brush is opened through OPENPLACEMENT with two species and seed 7; a
// CursorPlacement click at (128, 128) plants the brush's accepted preview, a
// right click over the same spot takes the trees away again, and the record of
// the planting click replayed on a fresh boot plants the same trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "agPlacementCityFixture.h"
#include "slaLayerHeightmap.h"
#include "slvCoForestPosition.h"
#include "slvForestManager.h"
#include "slvForestOperation.h"
#include "v3CursorManager.h"
#include "v3CursorPlacement.h"
#include "vbViewMessenger.h"
#include "vplPlacementForest.h"

namespace
{
struct agStandingTree
{
    s32 species;
    f32 x, y, z;
    bool operator<(const agStandingTree& o) const
    {
        return std::tie(species, x, y, z) < std::tie(o.species, o.x, o.y, o.z);
    }
    bool operator==(const agStandingTree& o) const { return species == o.species && x == o.x && y == o.y && z == o.z; }
};

class ForestByCommand : public agPlacementCityTest
{
protected:
    void Boot()
    {
        city = std::make_unique<agPlacementCity>();
        city->commands = &MakeManager();
        // The command's class is "data/design/...": the root above the fixture's Data/.
        city->entities.SetDataRoot((kPlacementData + "..").c_str());
        // The cursors the OPENPLACEMENT command talks to, over the city's placement manager.
        messages = std::make_unique<vbViewMessenger>();
        cursors = std::make_unique<v3CursorManager>(nullptr);
        ASSERT_TRUE(cursors->Init());
        ASSERT_TRUE(cursors->Ignite(cmIgniteContext()));
        forests = std::make_unique<slvForestManager>();
        height = std::make_unique<slaLayerHeightmap>();
        city->world.AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE, 0,
                                                 nullptr, forests.get());
        city->entities.AddEntityPattern(city->world.AddPattern("FORESTBRUSH", {"SLVCOFORESTPOSITION"}));
        ASSERT_TRUE(forests->Init());
        agPlacementCity* c = city.get();
        height->SetLandscape([c](f32 x, f32 y) { return c->Ground(x, y); }, agPlacementCity::kSide);
        forests->SetHeightLayer(height.get());
        forests->CanSave(0);
        tool = dynamic_cast<vplPlacementForest*>(city->placement->GetPlacement(vplEPlacementType_FOREST));
        ASSERT_NE(nullptr, tool);
        vplForestSpecies oak, pine;
        oak.m_Name = "oak";
        oak.m_Sphere = mmSphere(P3f(0.f, 0.f, 4.f), 3.f);
        pine.m_Name = "pine";
        pine.m_Sphere = mmSphere(P3f(0.f, 0.f, 6.f), 4.f);
        tool->SetSpeciesTable({oak, pine});
        tool->SetSeed(7);
        tool->SetBrushSize(0.02f);
        tool->SetDensity(0.5f);
        tool->SetSpeciesEnabled(0, true);
        tool->SetSpeciesEnabled(1, true);
    }
    void Reboot()
    {
        ShutDown();
        Boot();
    }
    void ShutDown()
    {
        DestroyManager();
        if (cursors)
        {
            cursors->Stop();
            cursors->Exit();
            cursors.reset();
        }
        messages.reset();
        if (city)
            city->placement->ClosePlacement();
        forests->Reset(0);
        city.reset();
        forests->Exit();
        forests.reset();
        height.reset();
    }
    void TearDown() override
    {
        if (forests)
            ShutDown();
        agPlacementCityTest::TearDown();
    }
    // Opens the brush through the OPENPLACEMENT command: the placement cursor
    // becomes current on the cursor request and opens the brush's placement.
    bool OpenBrush()
    {
        if (!city->commands->PostCommandByName("OPENPLACEMENT", "ForestBrush.class", ""))
            return false;
        for (int i = 0; i < 2 && !city->placement->IsActive(); ++i)
            Frame();
        return city->placement->IsActive() &&
               cursors->GetCursorState() == cursors->GetCursorByIndex(v3ECursorType_PLACEMENT);
    }
    // A step with the cursors: their requests are handled and the view's messages age.
    void Frame()
    {
        city->Step();
        cglTimeDesc time;
        time.m_fDeltaTime = time.m_fGameDeltaTime = 0.1f;
        cursors->Update(time);
        messages->Update();
    }
    ccmCommand* RightClick()
    {
        const oxString down("MouseDownRight");
        return city->commands->CreateCommand(vcmECommandType_CURSORPLACEMENT, true, &down, nullptr);
    }
    // The trees standing in the forest cells, in world positions, sorted.
    std::vector<agStandingTree> Standing() const
    {
        std::vector<agStandingTree> out;
        for (slvCoForestPosition* cell : forests->GetGrid())
            if (cell)
                for (const auto& [species, trees] : cell->GetTreeLists())
                    for (const slvTree& tree : trees)
                        out.push_back({species, cell->GetOrigin().x + tree.m_Position.x,
                                       cell->GetOrigin().y + tree.m_Position.y, tree.m_Position.z});
        std::sort(out.begin(), out.end());
        return out;
    }
    u32 Accepted() const
    {
        u32 count = 0;
        for (const auto& [species, bits] : tool->GetSelection())
            count += (u32)std::count(bits.begin(), bits.end(), true);
        return count;
    }
    // Aims at the spot and lets the brush follow the cursor there.
    void AimAtSpot()
    {
        city->Aim(kX, kY);
        city->Step();
    }

    static constexpr f32 kX = 128.f;
    static constexpr f32 kY = 128.f;

    std::unique_ptr<vbViewMessenger> messages;
    std::unique_ptr<v3CursorManager> cursors;
    std::unique_ptr<slvForestManager> forests;
    std::unique_ptr<slaLayerHeightmap> height;
    vplPlacementForest* tool = nullptr;
};
} // namespace

TEST_F(ForestByCommand, AStrokePlantsThePreviewAndARemovingStrokeTakesItBack)
{
    Boot();
    ASSERT_TRUE(OpenBrush());
    ASSERT_EQ(vplEPlacementType_FOREST, city->placement->GetCurrentPlacementType());
    AimAtSpot();
    const u32 accepted = Accepted();
    ASSERT_GT(accepted, 5u);
    const f64 cash = city->Cash();
    ASSERT_NE(nullptr, city->Click());
    city->Step();
    const std::vector<agStandingTree> planted = Standing();
    EXPECT_EQ(accepted, planted.size());
    // The brush costs nothing.
    EXPECT_EQ(cash, city->Cash());
    for (const agStandingTree& tree : planted)
    {
        EXPECT_LE((tree.x - kX) * (tree.x - kX) + (tree.y - kY) * (tree.y - kY), 30.f * 30.f);
        EXPECT_FLOAT_EQ(city->Ground(tree.x, tree.y), tree.z);
    }
    std::shared_ptr<slvForestOperation> stroke = tool->GetCurrentOperation();
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(stroke->IsPlant());
    EXPECT_EQ(accepted, stroke->GetTreeCount());

    // The placement re-opened for the brush: a right click over the spot removes the trees.
    ASSERT_TRUE(city->placement->IsActive());
    AimAtSpot();
    ASSERT_NE(nullptr, RightClick());
    city->Step();
    EXPECT_TRUE(Standing().empty());
    EXPECT_EQ(1, tool->GetLastAction());
    ASSERT_TRUE(tool->GetCurrentOperation());
    EXPECT_FALSE(tool->GetCurrentOperation()->IsPlant());
    EXPECT_EQ(accepted, tool->GetCurrentOperation()->GetTreeCount());
    EXPECT_EQ(cash, city->Cash());
}

TEST_F(ForestByCommand, TheRecordReplayedWithTheSameSeedPlantsTheSameTrees)
{
    SetBool("Command/FullRecord", true);
    std::filesystem::remove(LocalPath("Commands.xml"));
    Boot();
    ASSERT_TRUE(city->commands->IsFullRecord());
    ASSERT_TRUE(OpenBrush());
    AimAtSpot();
    ASSERT_NE(nullptr, city->Click());
    city->Step();
    const std::vector<agStandingTree> first = Standing();
    ASSERT_GT(first.size(), 5u);

    // The record is written as the command manager stops; a fresh city replays it.
    // The record opens the brush by its OPENPLACEMENT and clicks with its own ray.
    Reboot();
    ASSERT_FALSE(city->placement->IsActive());
    ASSERT_TRUE(city->commands->LoadAndReplayFile("Commands.xml", 0));
    city->Aim(0.f, 0.f);
    for (int i = 0; i < 6 && Standing().empty(); ++i)
        Frame();
    EXPECT_EQ(vplEPlacementType_FOREST, city->placement->GetCurrentPlacementType());
    const std::vector<agStandingTree> replayed = Standing();
    EXPECT_EQ(first.size(), replayed.size());
    EXPECT_TRUE(first == replayed);
}
