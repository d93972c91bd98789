// The display scenes: the five scenes and their culling trees, the current-scene
// notification, the file-existence cache and the scene chunk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "cmNameRegistry.h"
#include "dsSceneManager.h"
#include "ggNodeKinds.h"
#include "ggTree.h"
#include "oxStreamBin.h"
#include "sbSceneManager.h"

namespace
{
// Hears every broadcast of the managers' registry.
class Listener : public cmBaseManager
{
public:
    Listener() { m_sName = "DisplaySceneListener"; }
    void OnNotify(s32 type, s32 param, void* data) override
    {
        // The old scene is copied at once because the data points at a local of SetCurrentScene.
        // The value -99 marks a broadcast without data and cannot be mistaken for a scene, whose
        // values run from 0 to 4.
        if (type == 7)
            m_vHeard.push_back({param, data ? *static_cast<const s32*>(data) : -99});
    }
    std::vector<std::pair<s32, s32>> m_vHeard; // new scene, old scene
};

// Counts the file-system tests behind the cache.
class CountingScenes : public dsSceneManager
{
public:
    u32 m_uTests = 0;

protected:
    // Forwards to the real test after counting, so the answers stay genuine while the count shows
    // how often the cache had to ask.
    bool TestFileSystem(const oxString& path) override
    {
        ++m_uTests;
        return dsSceneManager::TestFileSystem(path);
    }
};

class DisplayScene : public dbDisplayTest
{
protected:
    // Leaves the scenes ignited for every test. TearDown goes the opposite way, with Stop before
    // Exit and the base fixture last.
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        m_pScenes = std::make_unique<CountingScenes>();
        ASSERT_TRUE(m_pScenes->Init());
        ASSERT_TRUE(m_pScenes->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        // Null when SetUp failed before the manager was made, as TearDown runs in that case too.
        if (m_pScenes)
        {
            m_pScenes->Stop();
            m_pScenes->Exit();
        }
        m_pScenes.reset();
        dbDisplayTest::TearDown();
    }

    std::unique_ptr<CountingScenes> m_pScenes;
};
} // namespace

TEST_F(DisplayScene, FiveNamedScenesUnderTheEngineRoot)
{
    const char* names[] = {"GameScene", "EarthViewScene", "BuildingEditorScene", "PlaybackSayneteScene",
                           "AvatarEditorScene"};
    // This handle and the grid handle below are held by the test, so both objects can still be
    // examined after Stop has dropped the manager's scenes.
    sgGraphEnginePtr engine = m_pScenes->GetGraphEngine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(5u, engine->GetRoot()->GetNbChild());
    for (s32 i = 0; i < sbESceneType_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        gsScenePtr scene = m_pScenes->GetScene(i);
        ASSERT_TRUE(scene);
        EXPECT_STREQ(names[i], scene->GetName().c_str());
        // Ignite adds the roots in type order, so a scene's type is also its child index under the
        // engine's root.
        EXPECT_EQ(engine->GetRoot()->GetChild(i).Get(), scene->GetRoot().Get());
        EXPECT_TRUE(scene->HasCullingTree());
    }
    EXPECT_EQ(m_pScenes->GetScene(0).Get(), m_pScenes->GetGameScene().Get());
    // Only the game scene carries the spatial index: its root node and culling tree node.
    gsSceneGridPtr grid = m_pScenes->GetGameSceneGrid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid.Get(), m_pScenes->GetGameScene().Get());
    ASSERT_TRUE(grid->GetRootNode() && grid->GetKdTree());
    EXPECT_EQ(grid->GetRootNode()->GetParent(), grid->GetRoot().Get());
    EXPECT_EQ(grid->GetKdTree()->GetParent(), grid->GetRoot().Get());
    // 5 is the first index past the list, and -1 covers the negative side, which the unsigned
    // comparison alone would not state clearly.
    for (s32 index : {5, 6, 100, -1})
        EXPECT_FALSE(m_pScenes->GetScene(index)) << index;
    EXPECT_EQ(sbESceneType_GAME, m_pScenes->GetCurrentScene());
    EXPECT_TRUE(m_pScenes->GetLoadLandscape());

    EXPECT_TRUE(m_pScenes->Stop());
    EXPECT_EQ(0u, engine->GetRoot()->GetNbChild());
    EXPECT_FALSE(m_pScenes->GetScene(0));
    EXPECT_FALSE(m_pScenes->GetGameScene());
    EXPECT_FALSE(m_pScenes->GetGameSceneGrid());
    // The object itself survives through the local handle, so this sees the node removed by
    // DestroyRootNode rather than a freed grid.
    EXPECT_FALSE(grid->GetRootNode()) << "Stop takes the index's nodes down";
}

TEST_F(DisplayScene, EverySetCurrentSceneIsBroadcast)
{
    Listener listener;
    ASSERT_TRUE(listener.Init());
    struct Case
    {
        sbESceneType m_eScene;
        std::pair<s32, s32> m_Heard;
    };
    // The rows depend on their order, since each old value is the scene the previous row set.
    // Ignite leaves scene 0, so the steps are 0 to 1, 1 to 1 and 1 to 0.
    const Case cases[] = {
        {sbESceneType_EARTHVIEW, {1, 0}},
        {sbESceneType_EARTHVIEW, {1, 1}}, // the same scene again: old equals new
        {sbESceneType_GAME, {0, 1}},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case so that a size of 1 means one broadcast per call, the unchanged
        // scene included.
        listener.m_vHeard.clear();
        m_pScenes->SetCurrentScene(c.m_eScene);
        EXPECT_EQ(c.m_eScene, m_pScenes->GetCurrentScene());
        ASSERT_EQ(1u, listener.m_vHeard.size());
        EXPECT_EQ(c.m_Heard, listener.m_vHeard[0]);
    }
    listener.Exit();
}

TEST_F(DisplayScene, FileExistenceIsTestedOncePerPath)
{
    const std::string folder = std::getenv("HOME");
    const std::string present = folder + "/present.sgbin";
    const std::string later = folder + "/later.sgbin";
    // A file left by an earlier run would make the first lookup succeed and spoil the test.
    std::remove(later.c_str());
    FILE* f = std::fopen(present.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    EXPECT_TRUE(m_pScenes->FileExists(oxString(present.c_str())));
    EXPECT_TRUE(m_pScenes->FileExists(oxString(present.c_str())));
    // The second lookup was answered from the map, so the count stays at 1.
    EXPECT_EQ(1u, m_pScenes->m_uTests);
    EXPECT_FALSE(m_pScenes->FileExists(oxString(later.c_str())));
    f = std::fopen(later.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Created after the first test: still missing while the manager lives.
    EXPECT_FALSE(m_pScenes->FileExists(oxString(later.c_str())));
    // Four lookups of two paths cost two tests; the negative answer was cached like the positive
    // one.
    EXPECT_EQ(2u, m_pScenes->m_uTests);

    // A new manager tests again.
    m_pScenes->Stop();
    m_pScenes->Exit();
    m_pScenes = std::make_unique<CountingScenes>();
    // Init alone is enough because the cache does not use the scenes. TearDown's Stop then finds a
    // scene count of 0 and skips its loop.
    ASSERT_TRUE(m_pScenes->Init());
    EXPECT_TRUE(m_pScenes->FileExists(oxString(later.c_str())));
    std::remove(later.c_str());
    std::remove(present.c_str());
}

// Build counts show which scene was rebuilt: each starts at 1 from Ignite, and saving or loading
// may raise only the one concerned.
TEST_F(DisplayScene, CullingTreesAreRebuiltForTheSavedScene)
{
    const u32 before = m_pScenes->GetScene(sbESceneType_EARTHVIEW)->GetTreeBuildCount();
    EXPECT_TRUE(m_pScenes->CanSave(sbESceneType_EARTHVIEW));
    EXPECT_EQ(before + 1, m_pScenes->GetScene(sbESceneType_EARTHVIEW)->GetTreeBuildCount());
    EXPECT_EQ(1u, m_pScenes->GetGameScene()->GetTreeBuildCount());

    EXPECT_TRUE(m_pScenes->Reset(0));
    // Reset works on the tree that is there, so it raises the reset count and not the build count.
    EXPECT_EQ(1u, m_pScenes->GetGameScene()->GetTreeResetCount());

    // The scene chunk: written empty, and on load the header's scene is rebuilt.
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // The second argument is the scene type that GetHeaderId returns. It names the game scene
    // here, yet writing must not rebuild that scene, which the last check of this test confirms.
    cbSave writing(21, sbESceneType_GAME);
    EXPECT_TRUE(m_pScenes->SceneSerialize(out, writing));
    const u8* p = static_cast<const u8*>(out.GetBuffer());
    const std::vector<u8> bytes(p, p + out.GetSize());
    // Compares with stored bytes, so a change in the chunk's layout fails here.
    tfExpectGolden(tfGoldenPath("DisplayScene", "display_scenes_v0.bin"), bytes);

    oxStreamBin in;
    in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    // Reading has to start at the first byte for the tag to be found valid; otherwise no rebuild
    // would follow.
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    // Names another scene than the save that was written, so the rebuild can only have followed
    // the header of the save being read.
    cbSave reading(21, sbESceneType_BUILDINGEDITOR);
    const u32 editorBuilds = m_pScenes->GetScene(sbESceneType_BUILDINGEDITOR)->GetTreeBuildCount();
    EXPECT_TRUE(m_pScenes->SceneSerialize(in, reading));
    EXPECT_EQ(editorBuilds + 1, m_pScenes->GetScene(sbESceneType_BUILDINGEDITOR)->GetTreeBuildCount());
    // Still the single build from Ignite: neither the write, the Reset nor this load built the
    // game scene's tree again.
    EXPECT_EQ(1u, m_pScenes->GetGameScene()->GetTreeBuildCount());
}

TEST_F(DisplayScene, TheGameScenesCellGridsCoverItsExtent)
{
    // Without a simulation the game scene has the default extent (4096 square), so a tree near
    // its north-west corner enters the first cell rather than the grid's root node.
    gsSceneGridPtr grid = m_pScenes->GetGameSceneGrid();
    ASSERT_TRUE(grid);
    ggTreePtr tree(OX_NEW(2) ggTree());
    // With 4096 units centred on the origin the corner lies at (-2048, 2048), so the tree stands
    // 48 units inside it on both axes.
    tree->SetLocalTransform(P3f(-2000.f, 2000.f, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f));
    gsSceneGridObject record;
    ASSERT_TRUE(grid->Insert(sgNodePtr(tree), &record, 0, false));
    std::vector<u16> used;
    grid->GetTreeGrid().GetUsedCells(used);
    // Exactly one cell is in use, and it is the first; a grid without its extent set would not
    // show this.
    EXPECT_EQ(std::vector<u16>{0}, used);
    EXPECT_FALSE(record.IsUnderRoot());
    // Taken out while the record still exists, as the record is a local of this test.
    grid->Remove(sgNodePtr(tree), &record);
}
