// .particles files through the particle manager: where named systems live, loading once,
// missing and damaged files, bounds, saving and reloading.
#include <fstream>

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
    static inline std::vector<std::string> s_vChanges;
};
} // namespace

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
