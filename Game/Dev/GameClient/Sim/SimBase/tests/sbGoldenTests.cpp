/*
 * Pins the saved byte layout of the scene manager and of the whole simulation. Each test
 * serializes into a memory writer, compares the bytes with a golden file, then loads that file
 * through the same SceneSerialize call and checks that the stream ends exactly at its size. Older
 * chunk versions are built by hand with cbSerializeTag, so loading them stays covered. A recording
 * log spans each test and must hold no errors at the end.
 */
#include <gtest/gtest.h>

#include "TestSupport/tfFixedRandomDevice.h"
#include "TestSupport/tfGolden.h"
#include "sbSceneManager.h"
#include "sbSimManager.h"
#include "TestSupport/sbSimTestFixture.h"
#include "scCityManager.h"
#include "slaLayerManager.h"
#include "slvLevelManager.h"
#include "sbGridManager.h"
#include "spAreaManager.h"
#include "ssfSurfaceManager.h"
#include "stTransportManager.h"

namespace
{
class sbGoldenTest : public sbSimTest
{
protected:
    static std::string Golden(const char* file) { return tfGoldenPath("SimBase", file); }
    static std::shared_ptr<oxStreamBin> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        // EXPECT rather than ASSERT, because gtest's fatal checks only compile in functions
        // returning void.
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return ReaderOf(bytes.data(), (u32)bytes.size());
    }
};
} // namespace

// Scene manager chunk 2 holding the city scene's chunk 1: dimension, creation count.
TEST_F(sbGoldenTest, SceneManagerAndSceneChunks)
{
    tfRecordingLog log;
    sbSceneManager scenes;
    ASSERT_TRUE(scenes.Init());
    scenes.SceneCreate(0);
    scenes.SetSceneDimension(0, 100.0f, 200.0f, 2.0f);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    ASSERT_TRUE(scenes.SceneSerialize(*out, save));
    tfExpectGolden(Golden("scene_manager_v2.bin"), BytesOf(*out));
    scenes.Exit();

    sbSceneManager loaded;
    ASSERT_TRUE(loaded.Init());
    auto in = ReadGolden("scene_manager_v2.bin");
    ASSERT_TRUE(loaded.SceneSerialize(*in, save));
    // A reader that returns true but stops short of the chunk's end is caught here.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_TRUE(loaded.IsSceneCreated(0));
    EXPECT_EQ(1u, loaded.GetSceneCreationCount(0));
    EXPECT_EQ(200.0f, loaded.GetSceneDimension(0).m_fY);

    // Older chunks: the scene manager's version 1 (old points, dropped) and the scene's version 0.
    const struct
    {
        const char* file;
        u32 count;
        f32 x;
    } olds[] = {{"scene_manager_v1_points.bin", 0, 4096.0f}, {"scene_v0.bin", 1, 300.0f}};
    // A count of 0 also selects the points layout below; the other entry writes a scene chunk
    // nested in a manager chunk.
    for (const auto& o : olds)
    {
        SCOPED_TRACE(o.file);
        auto old = NewWriter();
        if (o.count == 0)
        {
            cbSerializeTag chunk(*old, 1);
            u32 points = 2;
            // Two points of three floats each: the loop writes 0, 10, 20 and 30, 40, 50. None may
            // reach the scene, so the expected x of 4096 is not in the file.
            old->SerializeU32(points);
            for (u32 i = 0; i < 6; ++i)
            {
                f32 value = 10.0f * (f32)i;
                old->SerializeF32(value);
            }
        }
        else
        {
            cbSerializeTag manager(*old, 2);
            // Destroyed before the manager tag, so the inner chunk closes inside the outer one,
            // and both close before the bytes are compared.
            cbSerializeTag scene(*old, 0);
            f32 dimension[3] = {300.0f, 400.0f, 5.0f};
            for (f32& value : dimension)
                old->SerializeF32(value);
        }
        tfExpectGolden(Golden(o.file), BytesOf(*old));
        sbSceneManager reader;
        ASSERT_TRUE(reader.Init());
        auto bytes = ReadGolden(o.file);
        EXPECT_TRUE(reader.SceneSerialize(*bytes, save));
        EXPECT_EQ(bytes->GetSize(), bytes->Tell());
        EXPECT_EQ(o.count, reader.GetSceneCreationCount(0));
        EXPECT_EQ(o.x, reader.GetSceneDimension(0).m_fX);
        reader.Exit();
    }
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    loaded.Exit();
}

// Simulation chunk 7 of a new city, and the version-3 chunk of the same managers.
TEST_F(sbGoldenTest, SimulationChunks)
{
    tfRecordingLog log;
    // Generators seeded from the device read fixed words here.
    tfFixedRandomDevice device;
    sbSimManager::s_ResetFactory();
    sbSimManager sim;
    ASSERT_TRUE(sim.Init());
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    ASSERT_TRUE(sim.SceneSerialize(*out, save));
    tfExpectGolden(Golden("sim_v7.bin"), BytesOf(*out));

    auto old = NewWriter();
    {
        cbSerializeTag chunk(*old, 3);
        // The order is the layout of version 3. Each part writes its current format, so changing
        // any of these managers' chunks changes sim_v3.bin as well.
        cmBaseManager* parts[] = {sim.GetSceneManager(), sim.GetLevelManager(),     sim.GetGridManager(),
                                  sim.GetLayerManager(), sim.GetTransportManager(), sim.GetCityManager(),
                                  sim.GetAreaManager(),  sim.GetSurfaceManager()};
        for (cmBaseManager* part : parts)
            part->SceneSerialize(*old, save);
    }
    tfExpectGolden(Golden("sim_v3.bin"), BytesOf(*old));

    // Both files load into the same sim, so the second load runs over the state left by the first.
    for (const char* file : {"sim_v7.bin", "sim_v3.bin"})
    {
        SCOPED_TRACE(file);
        auto in = ReadGolden(file);
        EXPECT_TRUE(sim.SceneSerialize(*in, save));
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    sim.Exit();
}
