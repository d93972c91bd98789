// .particles files through the particle manager: where named systems live, loading once,
// missing and damaged files, bounds, saving and reloading.
#include <fstream>
#include <malloc.h>

#include "TestSupport/tfGolden.h"
#include "oxFileUtils.h"
#include "psParticleFixture.h"

namespace
{
class ParticleFiles : public psParticleTest
{
protected:
    static void Changed(const oxString& path, psSystem* system)
    {
        s_vChanges.push_back(std::string(path.c_str()));
        EXPECT_TRUE(system);
    }
    // A system of count emitters saved under name; its path.
    oxString Save(const std::string& name, u32 count)
    {
        psSystemPtr system = MakeSystem(count);
        system->SetBounds(mmAABB(P3f(-1.f, 0.f, 0.f), P3f(1.f, 2.f, 3.f)));
        const oxString path(PathOf(name).c_str());
        EXPECT_TRUE(Manager().SaveParticleSystem(path, *system));
        return path;
    }
    // A system of count emitters, each with an atlas of tiles tiles of side pixels made from the
    // point texture, saved under name; its path. The atlases past the budget are refused here
    // already; the record keeps their tile size and count all the same.
    oxString SaveAtlases(const std::string& name, u32 count, u32 tiles, u32 side)
    {
        psSystemPtr system = MakeSystem(count);
        for (const psEmitterPtr& emitter : system->GetEmitters())
        {
            emitter->SetTexture(0, "Data/Gfx/Particles/Textures/point.png");
            emitter->SetTileSize(side);
            emitter->SetTileCount(tiles);
        }
        const oxString path(PathOf(name).c_str());
        EXPECT_TRUE(Manager().SaveParticleSystem(path, *system));
        return path;
    }
    // The heap in use: small blocks and mapped ones.
    static long long HeapInUse()
    {
        const struct mallinfo2 info = mallinfo2();
        return (long long)(info.uordblks + info.hblkhd);
    }
    static inline std::vector<std::string> s_vChanges;
};
} // namespace

TEST_F(ParticleFiles, AFileWhoseAtlasesArePastTheSystemBudgetIsRefusedWhole)
{
    // Two tiles of 1024 pixels make a 2048 x 2048 atlas, an emitter's whole budget: four such
    // emitters are a system's budget, a fifth is past it.
    ASSERT_EQ(psSystem::k_AtlasBudgetBytes, 4 * psEmitter::k_AtlasBudgetBytes);
    s_vChanges.clear();
    Manager().SetSystemChangeCallback(&ParticleFiles::Changed);
    for (u32 count : {4u, 5u})
    {
        const oxString path = SaveAtlases("atlases" + std::to_string(count) + ".particles", count, 2, 1024);
        m_Log.Clear();
        psSystemPtr system = Manager().LoadParticleSystem(path);
        const bool within = count == 4;
        EXPECT_EQ((bool)system, within) << count;
        EXPECT_EQ(m_Log.Contains(oxLogType_ERROR, std::string(path.c_str()) + ": the atlas of emitter e4"), !within);
        EXPECT_EQ(m_Log.Has(oxLogType_ERROR, "Error loading particle system " + std::string(path.c_str())), !within);
        EXPECT_FALSE(m_Log.Contains(oxLogType_ERROR, "is damaged")) << count;
        if (!within)
            continue;
        EXPECT_EQ(system->GetAtlasBytes(), psSystem::k_AtlasBudgetBytes);
        for (const psEmitterPtr& emitter : system->GetEmitters())
            EXPECT_TRUE(emitter->GetTexture()) << emitter->GetName().c_str();
    }
    // Only the file within the budget reached the manager's systems.
    ASSERT_EQ(s_vChanges.size(), 1u);
    EXPECT_NE(s_vChanges[0].find("atlases4"), std::string::npos);
}

TEST_F(ParticleFiles, TheEightThousandPixelAtlasFileIsRefusedWithinTheSeedsMemory)
{
    // The fuzz harness's atlas seed: the default emitter with the point texture in slot 1 and
    // 4 tiles of 16 pixels.
    const oxString seedPath(PathOf("seed.particles").c_str());
    {
        psSystemPtr seed(OX_NEW(0) psSystem());
        psEmitterPtr emitter = Manager().CreateDefaultEmitter(seed.Get());
        emitter->SetTexture(1, "Data/Gfx/Particles/Textures/point.png");
        emitter->SetTileSize(16);
        emitter->SetTileCount(4);
        seed->AddEmitter(emitter);
        ASSERT_TRUE(Manager().SaveParticleSystem(seedPath, *seed));
    }
    const long long beforeSeed = HeapInUse();
    psSystemPtr seed = Manager().LoadParticleSystem(seedPath);
    ASSERT_TRUE(seed);
    ASSERT_TRUE(seed->GetEmitter(0)->GetTexture());
    const long long seedBytes = HeapInUse() - beforeSeed;
    // The same emitter claiming 8 tiles of 1024 pixels: an atlas of 8192 x 8192.
    const oxString hostile(tfGoldenPath("Graph3D", "particles_atlas_8192.bin").c_str());
    m_Log.Clear();
    const long long beforeHostile = HeapInUse();
    EXPECT_FALSE(Manager().LoadParticleSystem(hostile));
    const long long hostileBytes = HeapInUse() - beforeHostile;
    EXPECT_LE(hostileBytes, 3 * seedBytes) << "seed " << seedBytes;
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, std::string(hostile.c_str()) +
                                                    ": the atlas of emitter New Emitter (8192 x 8192 pixels"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Error loading particle system " + std::string(hostile.c_str())));
}

TEST_F(ParticleFiles, DrawnValuesOutOfRangeAreClampedAndTheFileNamedOnce)
{
    // Two emitters each with two values out of range: one message for the file.
    psSystemPtr system = MakeSystem(2);
    for (const psEmitterPtr& emitter : system->GetEmitters())
    {
        emitter->SetRandomSize(3.5f);
        emitter->SetVelocitySlowdown(-1.f);
    }
    const oxString path(PathOf("clamped.particles").c_str());
    ASSERT_TRUE(Manager().SaveParticleSystem(path, *system));
    m_Log.Clear();
    psSystemPtr back = Manager().LoadParticleSystem(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u);
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, std::string(path.c_str()) +
                                               ": 4 values outside their ranges were clamped, the first random size "
                                               "of emitter e0, 3.5 read as 1"));
    for (const psEmitterPtr& emitter : back->GetEmitters())
    {
        EXPECT_EQ(emitter->GetRandomSize(), 1.f);
        EXPECT_EQ(emitter->GetVelocitySlowdown(), 0.f);
    }
}

TEST_F(ParticleFiles, NamedSystemsLiveInTheParticlesFolder)
{
    EXPECT_STREQ(psManager::GetNamedSystemPath("Fire\\Big").c_str(), "data/gfx/particles/fire/big.particles");
    EXPECT_STREQ(psManager::GetNamedSystemPath("Smoke").c_str(), "data/gfx/particles/smoke.particles");
}

TEST_F(ParticleFiles, LoadedOnceAndMissingReportedOnce)
{
    s_vChanges.clear();
    Manager().SetSystemChangeCallback(&ParticleFiles::Changed);
    const oxString path = Save("Two.particles", 2);
    oxString key = path;
    oxFileFunc::NormalizePath(key);
    // The temporary folder's own case must survive normalisation for the file to be found.
    if (!oxFileFunc::FileExist(key))
        GTEST_SKIP() << "the run folder's name has upper-case letters";
    psSystemPtr first = Manager().GetParticleSystem(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetEmitterCount(), 2u);
    EXPECT_EQ(Manager().GetParticleSystem(path).Get(), first.Get());
    EXPECT_STREQ(Manager().GetParticleSystemPath(first.Get()).c_str(), key.c_str());
    EXPECT_EQ(s_vChanges, std::vector<std::string>{key.c_str()});

    oxString missing(PathOf("missing.particles").c_str());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Manager().GetParticleSystem(missing));
    oxFileFunc::NormalizePath(missing);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "Particle system " + std::string(missing.c_str()) + " does not exist"), 1u);
    EXPECT_STREQ(Manager().GetParticleSystemPath(nullptr).c_str(), "");
}

TEST_F(ParticleFiles, DamagedFilesGiveNoSystem)
{
    const oxString path = Save("damaged.particles", 1);
    std::string bytes;
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(path.c_str(), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    m_Log.Clear();
    EXPECT_FALSE(Manager().LoadParticleSystem(path));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Error loading particle system " + std::string(path.c_str())));
    EXPECT_STREQ(Manager().GetParticleSystemPath(nullptr).c_str(), "");
    // A bounds read of a file shorter than its markers answers the empty box.
    std::ofstream(path.c_str(), std::ios::binary) << bytes.substr(0, 20);
    EXPECT_TRUE(Manager().ReadParticleSystemBounds(path).IsEmpty());
    // Below a plain file no file can be opened.
    std::ofstream(PathOf("plain").c_str()) << "x";
    const oxString nowhere(PathOf("plain/x.particles").c_str());
    m_Log.Clear();
    EXPECT_TRUE(Manager().ReadParticleSystemBounds(nowhere).IsEmpty());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR_BUILD, "failed to open file <" + std::string(nowhere.c_str()) + ">"));
    EXPECT_FALSE(Manager().SaveParticleSystem(nowhere, *MakeSystem(1)));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Error saving particle system " + std::string(nowhere.c_str())));
}

TEST_F(ParticleFiles, BoundsAreReadWithoutKeepingTheSystem)
{
    const oxString path = Save("bounds.particles", 3);
    const mmAABB box = Manager().ReadParticleSystemBounds(path);
    EXPECT_TRUE(box.GetMin() == P3f(-1.f, 0.f, 0.f));
    EXPECT_TRUE(box.GetMax() == P3f(1.f, 2.f, 3.f));
    EXPECT_STREQ(Manager().GetParticleSystemPath(nullptr).c_str(), "");
}

TEST_F(ParticleFiles, ReloadKeepsTheOldSystemUnlessTheEmitterCountMatches)
{
    const oxString path = Save("reload.particles", 2);
    psSystemPtr added = MakeSystem(2);
    Manager().AddParticleSystem(path, added);
    EXPECT_FALSE(Manager().ReloadParticleSystem(oxString()));
    EXPECT_FALSE(Manager().ReloadParticleSystem(oxString("not/stored.particles")));
    psSystemPtr fresh = Manager().ReloadParticleSystem(path);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.Get(), added.Get());
    EXPECT_STREQ(Manager().GetParticleSystemPath(fresh.Get()).c_str(), path.c_str());

    Save("reload.particles", 3);
    m_Log.Clear();
    EXPECT_FALSE(Manager().ReloadParticleSystem(path));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "Reload not allowed if emitters were added or deleted !",
                          "vToAdd.size() == vToDelete.size()"));
    EXPECT_STREQ(Manager().GetParticleSystemPath(fresh.Get()).c_str(), path.c_str());

    std::remove(path.c_str());
    m_Log.Clear();
    EXPECT_FALSE(Manager().ReloadParticleSystem(path));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Error reloading particle system " + std::string(path.c_str())));
    EXPECT_STREQ(Manager().GetParticleSystemPath(fresh.Get()).c_str(), path.c_str());
}
