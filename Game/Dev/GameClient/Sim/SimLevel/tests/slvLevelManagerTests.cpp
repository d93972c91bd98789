// The level manager: heights and water, the layers, the level component and its chunk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "oxLog.h"
#include "sbSimLinks.h"
#include "slaLayerBase.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "slvCoLevel.h"
#include "slvForestManager.h"
#include "slvLevelManager.h"

namespace
{
// Stands in for the water level behind a plain function pointer, which cannot carry captures, so
// the value has to be a static. It outlives the fixture: a test that changes it sets it back to 0
// for the next one.
f32 s_fLevelTestWater = 0.0f;
f32 LevelTestWater() { return s_fLevelTestWater; }

// Starts the layer manager but only initialises the level manager, so each test decides whether
// and when Ignite runs and can look at the state before it.
class slvLevelManagerTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pPool = m_pWorld->AddPool<slvCoLevel>("SLVCOLEVEL", slvCoLevel::E_COMPONENT_TYPE, 0, nullptr, &m_oLevel);
        ASSERT_TRUE(m_oLayers.Init());
        // The layers have to be there before a test ignites the level manager, because that start
        // looks up the height and soil layers and fails without them.
        cmIgniteContext context;
        ASSERT_TRUE(m_oLayers.Ignite(context)); // Heightmap and Soilmap of Data/Config/Layers.cfg
        ASSERT_TRUE(m_oLevel.Init());
        sbSimLinks::s_Get().m_pfnWaterLevel = &LevelTestWater;
    }
    void TearDown() override
    {
        // The link is global and would otherwise keep pointing at this test's water function in
        // tests that follow.
        sbSimLinks::s_Get().m_pfnWaterLevel = nullptr;
        m_oLevel.Exit();
        m_oLayers.Stop();
        m_oLayers.Exit();
        // The pool comes from the world, so its components go first; after the reset below m_pPool
        // may no longer be used. Taking index 0 until the count is 0 avoids walking a list that
        // shrinks.
        while (m_pPool->GetComponentCount() > 0)
            m_pPool->DestroyComponent(m_pPool->GetComponent(0));
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // The component has no entity and no prototype, so it names no maps. The manager is told of it
    // by hand, as the direct pool call is all that happens here.
    slvCoLevel* NewLevel()
    {
        slvCoLevel* level = static_cast<slvCoLevel*>(m_pPool->CreateComponent(nullptr, nullptr));
        m_oLevel.OnComponentAdded(nullptr, level);
        return level;
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimLevel", file); }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceComponentPool* m_pPool = nullptr;
    slaLayerManager m_oLayers{nullptr};
    slvLevelManager m_oLevel;
};
} // namespace

TEST_F(slvLevelManagerTest, TerrainAndWater)
{
    EXPECT_EQ(0.0f, m_oLevel.GetHeight(1, 2, true)); // no height layer before Ignite
    cmIgniteContext context;
    ASSERT_TRUE(m_oLevel.Ignite(context));
    ASSERT_NE(nullptr, m_oLevel.GetHeightLayer());
    ASSERT_NE(nullptr, m_oLevel.GetSoilLayer());
    EXPECT_EQ(0.0f, m_oLevel.GetHeight(1, 2, false)); // no landscape
    // With water asked for, the result is the higher of ground and water: ground -3 and water 0
    // give 0, ground 12 and water 15 give 15. Without it the ground counts alone, even below 0.
    const struct
    {
        f32 terrain, water, dry, wet;
    } cases[] = {{-3, 0, -3, 0}, {12, 0, 12, 12}, {12, 15, 12, 15}, {12, 12, 12, 12}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.terrain);
        const f32 terrain = c.terrain;
        // The lambda holds its own copy of the height, because the layer keeps calling it after
        // this statement and until the next case replaces it.
        m_oLevel.GetHeightLayer()->SetLandscape([terrain](f32, f32) { return terrain; });
        s_fLevelTestWater = c.water;
        EXPECT_EQ(c.dry, m_oLevel.GetHeight(5, 6, false));
        EXPECT_EQ(c.wet, m_oLevel.GetHeight(5, 6, true));
    }
    m_oLevel.Stop();
    EXPECT_EQ(nullptr, m_oLevel.GetHeightLayer());
    // The last case left the water at 12, so the call returns 12 and the difference is 0.
    EXPECT_EQ(0.0f, m_oLevel.GetHeight(5, 6, true) - s_fLevelTestWater); // only the water is left
    s_fLevelTestWater = 0.0f;
    EXPECT_EQ(0.0f, m_oLevel.GetHeight(5, 6, false));
}

TEST_F(slvLevelManagerTest, MissingLayersFailTheStartButNotTheForests)
{
    tfRecordingLog log;
    m_oLayers.Stop(); // no layers
    cmIgniteContext context;
    // The start reports failure, yet the forest manager below is already ignited. That is why Stop
    // is still called at the end of the test.
    EXPECT_FALSE(m_oLevel.Ignite(context));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Cannot find heightmap and/or soilmap layer"));
    EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, m_oLevel.GetForestManager()->GetState());
    EXPECT_EQ(0.0f, m_oLevel.GetHeight(0, 0, false));
    m_oLevel.Stop();
}

TEST_F(slvLevelManagerTest, TheLastLevelComponentCounts)
{
    slvCoLevel* first = NewLevel();
    slvCoLevel* second = NewLevel();
    EXPECT_EQ(second, m_oLevel.GetLevelComponent());
    // Removing a component that is not the current one must leave the current one alone; only the
    // removal of second clears the pointer.
    m_oLevel.OnComponentRemoved(nullptr, first);
    EXPECT_EQ(second, m_oLevel.GetLevelComponent());
    // The value is inverted: 1 switches the collision off and 0 switches it on again.
    m_oLevel.OnNotify(30, 1, nullptr);
    EXPECT_FALSE(second->IsCollisionOn());
    m_oLevel.OnNotify(30, 0, nullptr);
    EXPECT_TRUE(second->IsCollisionOn());
    m_oLevel.OnComponentRemoved(nullptr, second);
    EXPECT_EQ(nullptr, m_oLevel.GetLevelComponent());
    NewLevel();
    m_oLevel.Reset(0); // the city scene's destruction forgets it
    EXPECT_EQ(nullptr, m_oLevel.GetLevelComponent());
    EXPECT_EQ(1u, m_oLevel.GetForestManager()->GetSceneDestructions());
    // Another scene's index is not passed on as a destruction of the city scene, so the count
    // stays at 1.
    m_oLevel.Reset(1);
    EXPECT_EQ(1u, m_oLevel.GetForestManager()->GetSceneDestructions());
}

TEST_F(slvLevelManagerTest, ChunksOfEachVersion)
{
    slvCoLevel* level = NewLevel();
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    // Registering writes the component's id to the stream. The size taken next marks where the
    // manager's own chunk begins, and only the bytes from there on are compared with the golden
    // file.
    save.RegisterObject(level);
    const u32 registered = (u32)out->GetSize();
    ASSERT_TRUE(m_oLevel.SceneSerialize(*out, save));
    const std::vector<u8> all = BytesOf(*out);
    tfExpectGolden(Golden("level_v2.bin"), std::vector<u8>(all.begin() + registered, all.end()));
    for (u16 version : {(u16)1, (u16)0})
    {
        auto old = NewWriter();
        {
            // The older chunks are built by hand: version 1 holds one empty nested tag for the
            // forests, version 0 holds nothing. The inner tag ends with its if statement and the
            // outer one with the block, so both are closed before the bytes are taken.
            cbSerializeTag tag(*old, version);
            if (version == 1)
                cbSerializeTag forests(*old, 0);
        }
        const std::string name = "level_v" + std::to_string(version) + ".bin";
        tfExpectGolden(Golden(name.c_str()), BytesOf(*old));
    }
    const struct
    {
        const char* file;
        bool component;
        u32 forestChunks;
    } reads[] = {{"level_v2.bin", true, 1}, {"level_v1.bin", false, 1}, {"level_v0.bin", false, 0}};
    for (const auto& r : reads)
    {
        SCOPED_TRACE(r.file);
        // Forgets the component of the previous read; otherwise the older versions, which bring
        // none, would still find it. The forests' count of chunks only grows, so it is compared
        // with its value before the read.
        m_oLevel.Reset(0);
        const u32 before = m_oLevel.GetForestManager()->GetChunksRead();
        std::vector<u8> bytes;
        ASSERT_TRUE(tfReadGolden(Golden(r.file), bytes));
        // The level component's id comes first, as the save registered it.
        std::vector<u8> stream(all.begin(), all.begin() + registered);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
        auto in = ReaderOf(stream.data(), (u32)stream.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        // Reads the id in the place where saving wrote it and ties it to this component, which
        // leaves the stream at the start of the chunk.
        load.RegisterObject(level);
        ASSERT_TRUE(m_oLevel.SceneSerialize(*in, load));
        // The chunk has to be used up exactly, with no bytes left over for whatever would follow
        // it in a save.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(r.component ? level : nullptr, m_oLevel.GetLevelComponent());
        EXPECT_EQ(before + r.forestChunks, m_oLevel.GetForestManager()->GetChunksRead());
    }
}
