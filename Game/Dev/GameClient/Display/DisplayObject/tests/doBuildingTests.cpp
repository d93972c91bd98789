// The building display object: what its Setup makes of a missing model, a model without a mesh
// and a box model; where its node stands in the game scene as it is enabled and moved; hiding,
// highlighting, the construction cut and the owner record.
#include <unistd.h>

#include <filesystem>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "doBuilding.h"
#include "doObjectDesc.h"
#include "doObjectManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "dsSceneUtils.h"
#include "ggLodManager.h"
#include "ggLodMesh.h"
#include "mgEngineTestFixture.h"
#include "oxFileSystem.h"
#include "sgGraphic.h"

namespace
{
const char k_Box[] = "Data/Gfx/Placeholder/b_aahop_t2.sgbin";

// Each test runs in a temporary directory that stands in for the game's data root. SetUp fills it
// with two models and makes it the working directory, so the relative model paths given to Make
// resolve there. The process id in its name keeps test processes running side by side apart; tests
// within one process share the path and rebuild it each time.
class DisplayBuilding : public mgEngineTest
{
protected:
    DisplayBuilding() : mgEngineTest(u"DisplayBuilding") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        // Read before the chdir below: the box model is copied from here and TearDown returns
        // here.
        m_Home = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() / ("tf_building_" + std::to_string(::getpid()));
        // A tree left by a run that ended before TearDown would make copy_file throw, since it
        // does not overwrite an existing file.
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "models");
        std::filesystem::create_directories(m_Dir / "Data/Gfx/Placeholder");
        // The box model: the shipped tier-two placeholder, a unit box with its mesh (its entries are
        // named after its own path, so it keeps it).
        std::filesystem::copy_file(m_Home / k_Box, m_Dir / k_Box);
        // A model of plain graphics, which a building node does not take.
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        sgNodePtr holder = sgNode::s_Create();
        holder->AddChild(sgNodePtr(sgGraphic::s_Create()));
        ASSERT_TRUE(engine->SaveGraph(oxString((m_Dir / "models/plain.sgbin").string().c_str()), holder));
        // From here on relative paths lead into the temporary tree, so the scenes and the object
        // manager start with it as their working directory.
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        m_pManager = std::make_unique<doObjectManager>();
        ASSERT_TRUE(m_Manager().Init());
        // The graphics root's level-of-detail manager, whose filter a building's load applies.
        ggLodManager::s_Create();
        // Cleared last, so the counts in the tests leave out whatever the set-up logged.
        m_Log.Clear();
    }
    void TearDown() override
    {
        ggLodManager::s_Destroy();
        m_Manager().Exit();
        m_pManager.reset();
        m_Scenes.Stop();
        m_Scenes.Exit();
        // The working directory goes back before the tree is deleted: the next SetUp reads
        // current_path, which fails in a directory that no longer exists.
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        m_pRegistry.reset();
        mgEngineTest::TearDown();
    }
    // Scale is the only part of the transform a test chooses. The box is one unit high, so its z
    // scale is its height: 20 gives a 20 m building.
    doBuilding* Make(const char* model, const P3f& scale = P3f(1.f, 1.f, 1.f))
    {
        doObjectDesc desc;
        desc.m_strResourceFile = model;
        desc.m_iScene = 0;
        desc.m_oTransform.m_Scale = scale;
        return m_Manager().CreateObject<doBuilding>(desc);
    }
    gsSceneGrid& Grid() { return *m_Scenes.GetGameSceneGrid(); }

    tfRecordingLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::filesystem::path m_Home, m_Dir;
    dsSceneManager m_Scenes;
    // Made once the string table exists (its name is an interned string).
    std::unique_ptr<doObjectManager> m_pManager;
    // A method despite its prefix; it may be called only between the creation of m_pManager in
    // SetUp and its reset in TearDown.
    doObjectManager& m_Manager() { return *m_pManager; }
};
} // namespace

TEST_F(DisplayBuilding, SetupWrapsABoxABareModelOrNothing)
{
    struct Row
    {
        const char* model;
        u32 classId;
        const char* name; // null: not checked
    };
    // One row for each outcome of Setup: a missing file still gives a building, around an empty
    // graphic; a model without a mesh gives an actor node; the box gives a real building node,
    // named after its mesh with _B added.
    const Row rows[] = {
        {"models/none.sgbin", sgEObjectClassID_GRAPHIC, "EmptyBuilding"},
        {"models/plain.sgbin", sgEObjectClassID_ACTOR, nullptr},
        {k_Box, ggEClassID_BUILDING, "b_aahop_t2.msh_B"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.model);
        doBuilding* building = Make(row.model);
        ASSERT_NE(nullptr, building);
        EXPECT_EQ(clSimpleton::EState_STAGE2, building->GetInternalState());
        // This reference keeps the node alive past DestroyObject, so its parent can still be read
        // afterwards.
        const sgNodePtr node = building->GetNodePtr();
        ASSERT_TRUE(node);
        EXPECT_EQ(row.classId, node->GetClassID());
        if (row.name)
        {
            EXPECT_STREQ(row.name, node->GetName().c_str());
        }
        EXPECT_EQ(m_Manager().GetSceneNode(0).Get(), node->GetParent()); // linked under the game container
        EXPECT_EQ(nullptr, m_Manager().DestroyObject(building));
        EXPECT_EQ(nullptr, node->GetParent());
    }
    EXPECT_EQ(
        1u,
        m_Log.Count(oxLogType_ERROR,
                    "dsSceneUtils::s_LoadGraphicObject: missing file <models/none.sgbin> and no placeholder found !"));
}

TEST_F(DisplayBuilding, ConstructionCutAndHeight)
{
    doBuilding* box = Make(k_Box, P3f(2.f, 2.f, 20.f));
    ASSERT_NE(nullptr, box);
    EXPECT_FLOAT_EQ(20.f, box->GetHeight());
    EXPECT_FLOAT_EQ(ggBuilding::kNoConstructionCut, box->GetConstructionHeight());
    // Enabling the clip gives no height by itself: the cut reads 10000 until a ratio or a height
    // is set.
    box->EnableConstructionClip(true);
    EXPECT_FLOAT_EQ(10000.f, box->GetConstructionHeight());
    struct Row
    {
        f32 ratio;
        f32 cut;
    };
    // The cut is the ratio times the height: 0.5 of 20 is 10 and 0.25 is 5. At 0.995 it would be
    // 19.9, but the building already counts as finished and is left uncut. The 0.25 after it shows
    // that a finished building can be cut again.
    for (const Row& row : {Row{0.5f, 10.f}, Row{0.995f, 10000.f}, Row{0.25f, 5.f}, Row{1.f, 10000.f}})
    {
        box->SetConstructionRatio(row.ratio);
        EXPECT_FLOAT_EQ(row.cut, box->GetConstructionHeight()) << row.ratio;
    }
    // A height set directly survives enabling the clip; disabling it puts the cut back to 10000.
    box->SetConstructionHeight(3.f);
    box->EnableConstructionClip(true);
    EXPECT_FLOAT_EQ(3.f, box->GetConstructionHeight());
    box->EnableConstructionClip(false);
    EXPECT_FLOAT_EQ(10000.f, box->GetConstructionHeight());

    doBuilding* empty = Make("models/none.sgbin");
    EXPECT_FLOAT_EQ(0.f, empty->GetConstructionHeight()); // not a building node
    empty->SetConstructionRatio(0.5f);
    EXPECT_FLOAT_EQ(0.f, empty->GetConstructionHeight());
    // The empty graphic gets its bounds by hand, 20 high. The z scale of 0.5 makes that 10, and
    // the x and y scales of 2 play no part.
    static_cast<sgGraphic&>(*empty->GetNodePtr()).SetBoundingBox(mmAABB(P3f(-1.f, -1.f, 0.f), P3f(1.f, 1.f, 20.f)));
    mmTransform scaled;
    scaled.m_Scale = P3f(2.f, 2.f, 0.5f);
    empty->SetTransform(scaled);
    EXPECT_FLOAT_EQ(10.f, empty->GetHeight());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(DisplayBuilding, UnculledUntilEnabledAndBackUnculledAfterAMoveWhileDisabled)
{
    doBuilding* building = Make(k_Box);
    int component = 0;
    // An owner is set so that the null user data at the end shows that destroying the building
    // takes the record off its node.
    building->SetOwner(&component);
    const sgNodePtr node = building->GetNodePtr();
    building->SetEnabled(true);
    EXPECT_EQ(Grid().GetKdTree().Get(), node->GetParent());
    building->SetEnabled(false);
    EXPECT_EQ(Grid().GetKdTree().Get(), node->GetParent()); // stays until the next move
    mmTransform moved;
    moved.m_Position = P3f(10.f, 0.f, 0.f);
    building->SetTransform(moved);
    // A move while disabled takes the node out of the culling tree and puts it under the grid's
    // root.
    EXPECT_EQ(Grid().GetRootNode().Get(), node->GetParent());
    building->SetEnabled(true);
    // The position is the same as before, so the return to the tree needs no real change of place.
    building->SetTransform(moved);
    EXPECT_EQ(Grid().GetKdTree().Get(), node->GetParent());
    m_Manager().DestroyObject(building);
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_EQ(nullptr, node->GetUserData());
}

TEST_F(DisplayBuilding, HiddenHighlightedAndOwnedThroughItsNode)
{
    doBuilding* building = Make(k_Box);
    const sgNodePtr node = building->GetNodePtr();
    building->SetVisible(true);
    building->SetVisible(false);
    EXPECT_TRUE(static_cast<sgGraphic&>(*node).IsHidden());
    EXPECT_FALSE(building->IsVisible()); // the object's own flag is left alone
    const mgColor colour(0, 200, 0, 255);
    building->SetHighlight(true, &colour);
    EXPECT_TRUE(building->IsHighlighted());
    // The static query gets only the node, and this test has set no owner yet.
    EXPECT_TRUE(doObject::s_IsHighlighted(node));

    int first = 0, second = 0;
    building->SetOwner(nullptr);
    EXPECT_EQ(nullptr, node->GetUserData());
    building->SetOwner(&first);
    dsNodeUserData* record = static_cast<dsNodeUserData*>(node->GetUserData());
    ASSERT_NE(nullptr, record);
    building->SetOwner(&second);
    EXPECT_EQ(record, node->GetUserData()); // reused
    EXPECT_EQ(&second, record->GetComponent());
    ASSERT_TRUE(record->GetGridObject());
    // The new child has no record of its own, so the search must climb to its parent to find the
    // building's.
    const sgNodePtr child = sgNode::s_Create();
    node->AddChild(child);
    EXPECT_EQ(record, dsSceneUtils::s_FindOwnerRecord(child));
    child->DetachFromParent();
}
