// The night-and-day manager: the time of day and the night, the day length, the sun light and
// scattering direction it writes, the environment files (written only when absent, names kept in
// their folder), the three light systems and the night-light maps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Surface.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "Texture.h"
#include "ggShaderSettings.h"
#include "ggSkyManager.h"
#include "mgEngineTestFixture.h"
#include "ndManager.h"
#include "oxMem.h"
#include "psEmitter.h"
#include "psEmitterInstance.h"
#include "psManager.h"
#include "psSystem.h"
#include "psSystemInstance.h"

namespace
{
constexpr f32 kManagerNightStart = ndManager::kDefaultNightStart;
constexpr f32 kManagerNightEnd = ndManager::kDefaultNightEnd;

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The working directory moved into a fresh folder of the run for the test's files.
class ScopedFolder
{
public:
    ScopedFolder()
    {
        static int s_iRun = 0;
        m_Previous = std::filesystem::current_path();
        m_Folder = std::filesystem::path(tfTestTempRoot()) /
                   ("nd" + std::to_string(getpid()) + "_" + std::to_string(s_iRun++));
        std::filesystem::create_directories(m_Folder);
        std::filesystem::current_path(m_Folder);
    }
    ~ScopedFolder() { std::filesystem::current_path(m_Previous); }
    std::filesystem::path Sky(const char* file) const { return m_Folder / "Data/Gfx/Sky" / file; }

private:
    std::filesystem::path m_Previous;
    std::filesystem::path m_Folder;
};

class NdManager : public ::testing::Test
{
protected:
    NdManager() : m_pSettings(OX_NEW(25) ggShaderSettings()), m_pManager(OX_NEW(25) ndManager())
    {
        tfEnsureStringTable();
    }

    // Init without a particle manager; the day length 1 makes a time of day its day ratio.
    void Start()
    {
        m_pManager->Init(m_pSettings, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_pManager->SetDayLength(1.0f));
    }

    tfRecordingLog m_Log;
    ScopedFolder m_Folder;
    ggShaderSettingsPtr m_pSettings;
    ndManagerPtr m_pManager;
};

TEST_F(NdManager, TimeOfDayWrapsTheDayAndNightIncludesItsBounds)
{
    m_pManager->Init(m_pSettings, nullptr, nullptr, nullptr);
    m_pManager->SetTime(190.0f);
    EXPECT_FLOAT_EQ(10.0f, m_pManager->GetTimeOfDay());
    EXPECT_NEAR(0.0556f, m_pManager->GetDayRatio(), 1e-4f);

    ASSERT_TRUE(m_pManager->SetDayLength(1.0f));
    const struct
    {
        f32 ratio;
        bool night, margin;
    } rows[] = {
        {kManagerNightStart, true, true},
        {kManagerNightEnd, true, true},
        {0.39f, false, false},
        {0.94f, false, true},
        {0.392f, false, true},
        {0.0f, false, false},
        {0.5f, true, true},
        {0.9417f, false, true},
        {0.9418f, false, false},
        {kManagerNightStart - 0.0043f, false, false},
        // 0.004 below the start is inside the margin only; 0.005 below is outside both.
        {kManagerNightStart - 0.004f, false, true},
        {kManagerNightStart - 0.005f, false, false},
    };
    for (const auto& row : rows)
    {
        m_pManager->SetTime(row.ratio);
        EXPECT_EQ(row.night, m_pManager->IsNight()) << row.ratio;
        EXPECT_EQ(row.margin, m_pManager->IsNightWithMargin()) << row.ratio;
    }
}

TEST_F(NdManager, ADayLengthOfZeroIsRefusedAndTheLengthStays)
{
    m_pManager->Init(m_pSettings, nullptr, nullptr, nullptr);
    for (f32 refused : {0.0f, -3.0f, NAN, INFINITY})
    {
        m_Log.Clear();
        EXPECT_FALSE(m_pManager->SetDayLength(refused)) << refused;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING)) << refused;
        EXPECT_EQ(ndManager::kDefaultDayLength, m_pManager->GetDayLength());
    }
    // The time still wraps on the kept length: no ratio of 0 / 0.
    m_pManager->SetTime(200.0f);
    EXPECT_FLOAT_EQ(20.0f / 180.0f, m_pManager->GetDayRatio());
    EXPECT_TRUE(m_pManager->SetDayLength(60.0f));
    m_pManager->SetTime(90.0f);
    EXPECT_FLOAT_EQ(0.5f, m_pManager->GetDayRatio());
}

// The sun light takes the evaluated colour and multiplier; it points at the sun by day, at the
// moon's light by night and blends from one to the other at dusk and dawn. The scattering
// always takes the sun's direction.
TEST_F(NdManager, SunLightFollowsTheSunByDayAndTheMoonByNight)
{
    Start();
    const ggSunLight& sun = *m_pSettings->GetSunLight();
    m_pManager->SetTime(1.0f / 12.0f);
    // Halfway between row 0 (1, 128/255, 192/255) and row 1 (white).
    EXPECT_EQ(255, sun.m_Color.r);
    EXPECT_NEAR((128.0f + 255.0f) / 2.0f, (f32)sun.m_Color.g, 1.0f);
    EXPECT_NEAR((192.0f + 255.0f) / 2.0f, (f32)sun.m_Color.b, 1.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetState().m_fMultiplier, sun.m_fIntensity);

    struct Row
    {
        f32 ratio, towardMoon; // 0: the sun's direction, 1: the moon's light direction
    };
    const Row rows[] = {
        {1.0f / 12.0f, 0.0f}, {0.3125f, 0.0f},          {(1.0f / 3.0f + kManagerNightStart) / 2.0f, 0.5f},
        {0.6f, 1.0f},         {kManagerNightEnd, 1.0f}, {(kManagerNightEnd + 1.0f) / 2.0f, 0.5f},
    };
    for (const Row& row : rows)
    {
        m_pManager->SetTime(row.ratio);
        const P3f toSun = m_pManager->GetSunCourse().m_Direction;
        const P3f toMoon = m_pManager->GetMoonCourse().m_LightDirection;
        const P3f expected = toSun + (toMoon - toSun) * row.towardMoon;
        EXPECT_NEAR(expected.x, sun.m_Direction.x, 1e-4f) << row.ratio;
        EXPECT_NEAR(expected.y, sun.m_Direction.y, 1e-4f) << row.ratio;
        EXPECT_NEAR(expected.z, sun.m_Direction.z, 1e-4f) << row.ratio;
        // The scattering lights from the sun course lowered by 0.12.
        const P3f lowered = P3f(toSun.x, toSun.y, toSun.z - 0.12f).GetNormalized();
        const P3f& direction = m_pSettings->GetScatteringSettings()->m_SunDirection;
        EXPECT_NEAR(lowered.x, direction.x, 1e-6f) << row.ratio;
        EXPECT_NEAR(lowered.z, direction.z, 1e-6f) << row.ratio;
        EXPECT_FLOAT_EQ(m_pManager->GetState().m_fKeyRatio, m_pSettings->m_fReflectionBlend);
    }
}

// The sky's moon and stars take the evaluated night values and the moon course's directions.
TEST_F(NdManager, TheMoonAndStarsTakeTheStateOfTheDay)
{
    ggSkyManagerPtr sky(OX_NEW(25) ggSkyManager());
    ndTrack& track = m_pManager->GetSequence().GetTrack();
    for (ndKey& key : track.m_Keys)
    {
        key.m_State.m_MoonStars.m_fMoonBlending = 0.4f;
        key.m_State.m_MoonStars.m_fStarsBrightness = 1.25f;
        key.m_State.m_MoonStars.m_fStarsFlickering = 3.0f;
    }
    // The file written at start-up holds the same values: the day is read back unchanged.
    m_pManager->Init(m_pSettings, nullptr, sky.Get(), nullptr);
    m_pManager->SetTime(100.0f);
    EXPECT_FLOAT_EQ(0.4f, sky->GetMoon().GetBlending());
    EXPECT_FLOAT_EQ(1.25f, sky->GetStars().GetBrightnessFactor());
    EXPECT_FLOAT_EQ(3.0f, sky->GetStars().GetFlickeringSpeed());
    const ndMoonCourse& moon = m_pManager->GetMoonCourse();
    const mmMatrix44 placed = sky->GetMoon().Placement(P3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(moon.m_Direction.x * 30000.0f, placed.m[12], 0.05f);
    EXPECT_NEAR(moon.m_Direction.z * 30000.0f, placed.m[14], 0.05f);
    m_pManager->Shutdown();
}

// At start-up without the default file the built-in day is written there (the committed data
// file is that day) and read back; a second start finds it and writes nothing.
TEST_F(NdManager, StartUpWritesTheDefaultEnvironmentOnlyWhenItIsAbsent)
{
    const std::filesystem::path file = m_Folder.Sky("DefaultEnvironment.xml");
    ASSERT_FALSE(std::filesystem::exists(file));
    m_pManager->Init(m_pSettings, nullptr, nullptr, nullptr);
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string written = ReadAll(file);
    tfExpectGolden((std::filesystem::path(TF_GG_SOURCE_DIR) / "Data/Gfx/Sky/DefaultEnvironment.xml").string(),
                   std::vector<unsigned char>(written.begin(), written.end()));

    m_Log.Clear();
    const auto stamp = std::filesystem::last_write_time(file);
    ndManagerPtr again(OX_NEW(25) ndManager());
    again->Init(m_pSettings, nullptr, nullptr, nullptr);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_WARNING) + m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(stamp, std::filesystem::last_write_time(file));
    EXPECT_EQ(9u, again->GetSequence().GetTrack().m_Keys.size());
}

// A default file the user broke is reported and kept; the built-in day runs meanwhile.
TEST_F(NdManager, ABrokenDefaultEnvironmentIsReportedAndNeverOverwritten)
{
    const std::filesystem::path file = m_Folder.Sky("DefaultEnvironment.xml");
    const std::string broken = "<Sequence><Track><Start>0.2</Start>";
    WriteAll(file, broken);
    m_pManager->Init(m_pSettings, nullptr, nullptr, nullptr);
    EXPECT_EQ(broken, ReadAll(file));
    EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
    EXPECT_EQ(0.0f, m_pManager->GetSequence().GetTrack().m_fStart);
    EXPECT_EQ(9u, m_pManager->GetSequence().GetTrack().m_Keys.size());
}

TEST_F(NdManager, EnvironmentNamesStayInTheSkyFolder)
{
    Start();
    const oxString before = m_pManager->GetEnvironmentFile();
    for (const char* name : {"../../etc/passwd", "Sub/Winter", "..\\Winter", "", "C:Winter", "/abs"})
    {
        m_Log.Clear();
        EXPECT_FALSE(m_pManager->SetEnvironmentName(oxString(name))) << name;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR)) << name;
        EXPECT_STREQ(before.c_str(), m_pManager->GetEnvironmentFile().c_str()) << name;
    }
    EXPECT_TRUE(m_pManager->SetEnvironmentName(oxString("Winter")));
    EXPECT_STREQ("Data/Gfx/Sky/Winter.xml", m_pManager->GetEnvironmentFile().c_str());
    // An override outside the game's folder is refused as well.
    m_pManager->SetEnvironmentOverride(oxString("../outside.xml"));
    EXPECT_FALSE(m_pManager->LoadEnvironment());
}

// A level's environment (element form, wrapped in one root element) and the sky's override
// are read over the current day; fewer keys than the day needs keeps the day's keys (Error).
TEST_F(NdManager, EnvironmentFilesAreReadOverTheDay)
{
    Start();
    WriteAll(m_Folder.Sky("Winter.xml"), "<Environment><SunCourse><RiseAngle>33</RiseAngle></SunCourse>"
                                         "<Weather><Wind>2 3 4</Wind></Weather></Environment>");
    WriteAll(m_Folder.Sky("Cubemaps/Desert_env.xml"),
             "<Sequence><Track><Keys><K><Multiplier>2.5</Multiplier></K><K/><K/></Keys></Track></Sequence>"
             "<MoonCourse><Elevation>12</Elevation></MoonCourse>");
    const P3f sunBefore = m_pSettings->GetSunLight()->m_Direction;
    ASSERT_TRUE(m_pManager->SetEnvironmentName(oxString("Winter")));
    ASSERT_TRUE(m_pManager->LoadEnvironment());
    EXPECT_EQ(33.0f, m_pManager->GetSunCourse().m_fRiseAngle);
    // The day is applied again over the new courses at once.
    const P3f& sunAfter = m_pSettings->GetSunLight()->m_Direction;
    EXPECT_EQ(m_pManager->GetSunCourse().m_Direction.x, sunAfter.x);
    EXPECT_EQ(m_pManager->GetSunCourse().m_Direction.z, sunAfter.z);
    EXPECT_NE(sunBefore.x, sunAfter.x);
    EXPECT_EQ(3.0f, m_pManager->GetWeather().m_Wind.y);

    m_Log.Clear();
    m_pManager->SetEnvironmentOverride(oxString("Data/Gfx/Sky/Cubemaps/Desert_env.xml"));
    ASSERT_TRUE(m_pManager->LoadEnvironment());
    EXPECT_EQ(12.0f, m_pManager->GetMoonCourse().m_fElevation);
    const ndTrack& track = m_pManager->GetSequence().GetTrack();
    EXPECT_EQ(9u, track.m_Keys.size());
    EXPECT_EQ(2.5f, track.m_Keys[0].m_State.m_fMultiplier);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));

    // A missing file keeps the day.
    m_pManager->SetEnvironmentOverride(oxString());
    ASSERT_TRUE(m_pManager->SetEnvironmentName(oxString("Spring")));
    EXPECT_FALSE(m_pManager->LoadEnvironment());
    EXPECT_EQ(33.0f, m_pManager->GetSunCourse().m_fRiseAngle);
}

// ---- on the engine: light systems and night-light maps -------------------------------

class NdManagerOnEngine : public mgEngineTest
{
protected:
    NdManagerOnEngine() : mgEngineTest(u"NightDayTest") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pParticles = oxRefPtr<psManager>(OX_NEW(0) psManager());
        m_pParticles->Init();
        for (const char* name : ndManager::s_aLightSystems)
        {
            if (!InMemorySystems())
                break;
            psSystemPtr system(OX_NEW(0) psSystem());
            psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
            emitter->SetName("lights");
            emitter->SetMaterial(psMaterialDesc());
            system->AddEmitter(emitter);
            m_pParticles->AddParticleSystem(
                oxString((std::string("data/gfx/particles/") + name + ".particles").c_str()), system);
        }
        m_pSettings = ggShaderSettingsPtr(OX_NEW(25) ggShaderSettings());
        m_pManager = ndManagerPtr(OX_NEW(25) ndManager());
        m_pManager->Init(m_pSettings, nullptr, nullptr, m_pParticles.Get());
        ASSERT_TRUE(m_pManager->SetDayLength(1.0f));
        // 1024 m square: one metre a cell, cell (i, j) spans [i - 512, i - 511).
        m_pManager->SetLandscapeExtent({1024.0f, 1024.0f, 10.0f, 255.0f});
    }
    // False: the light systems come from the shipped files under Data/Gfx/Particles.
    virtual bool InMemorySystems() const { return true; }
    void TearDown() override
    {
        m_pManager->Shutdown();
        m_pManager = nullptr;
        m_pSettings = nullptr;
        m_pParticles->Exit();
        m_pParticles = nullptr;
        mgEngineTest::TearDown();
    }

    u32 ActiveLightSystems() const
    {
        u32 n = 0;
        for (const char* name : ndManager::s_aLightSystems)
            n += m_pManager->GetLightSystem(name) && m_pManager->GetLightSystem(name)->IsRegistered() ? 1 : 0;
        return n;
    }
    // World position of offset (ox, oy) in cell (cx, cy).
    static f32 At(s32 cell, f32 offset) { return (f32)cell - 512.0f + 0.5f + offset; }
    // The GPU maps' texels, read back.
    mgColor Texel(bool neighbours, u32 x, u32 y) const
    {
        const WrapperDx11::TexturePtr& map =
            neighbours ? m_pManager->GetNeighbourMap() : m_pManager->GetNightLightMap();
        boost::shared_ptr<WrapperDx11::Surface> copy = map->ExtractMipLevel(0);
        copy->BeginUpdate();
        const mgColor c = copy->GetPixel(x, y);
        copy->EndUpdate();
        return c;
    }
    void Night() { m_pManager->SetTime(0.6f); }

    oxRefPtr<psManager> m_pParticles;
    ggShaderSettingsPtr m_pSettings;
    ndManagerPtr m_pManager;
};

TEST_F(NdManagerOnEngine, DuskSwitchesTheThreeLightSystemsOnOnceAndDawnOff)
{
    for (const char* name : ndManager::s_aLightSystems)
        ASSERT_NE(nullptr, m_pManager->GetLightSystem(name)) << name;
    EXPECT_EQ(0u, ActiveLightSystems());
    EXPECT_EQ(0u, m_pParticles->GetAllSystemInstances().size());
    // The street and festive lights grow by 1000 points, the car lights by the default.
    const auto growStep = [&](const char* name) {
        const auto& emitters = m_pManager->GetLightSystem(name)->GetEmitterInstances();
        return static_cast<psEditableEmitterInstance*>(emitters[0].Get())->GetGrowStep();
    };
    EXPECT_EQ(1000u, growStep("streetlights"));
    EXPECT_EQ(1000u, growStep("xmaslights"));
    EXPECT_EQ(100u, growStep("carlights"));

    for (f32 ratio : {0.5f, 0.6f, 0.9f})
    {
        m_pManager->SetTime(ratio);
        EXPECT_EQ(3u, ActiveLightSystems()) << ratio;
        EXPECT_EQ(3u, m_pParticles->GetAllSystemInstances().size()) << ratio;
    }
    m_pManager->SetTime(0.95f);
    EXPECT_EQ(0u, ActiveLightSystems());
    EXPECT_EQ(0u, m_pParticles->GetAllSystemInstances().size());
}

class NdManagerShippedLights : public NdManagerOnEngine
{
protected:
    bool InMemorySystems() const override { return false; }
};

TEST_F(NdManagerShippedLights, TheShippedLightSystemsLoadAndFollowTheNight)
{
    for (const char* name : ndManager::s_aLightSystems)
        ASSERT_NE(nullptr, m_pManager->GetLightSystem(name)) << name;
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    Night();
    EXPECT_EQ(3u, ActiveLightSystems());
    // A lit object places its light's point in the street lights.
    psSystemInstance* street = m_pManager->GetLightSystem("streetlights");
    EXPECT_GE(street->AddParticle("lights", P3f(10.0f, 20.0f, 5.0f)), 0);
    EXPECT_EQ(1u, street->GetParticleCount("lights"));
}

TEST_F(NdManagerOnEngine, GlobalNightLightsSwitchTheEngineDefine)
{
    EXPECT_FALSE(m_pManager->HasGlobalNightLights());
    for (bool on : {true, true, false, false, true})
    {
        m_pManager->SetGlobalNightLights(on);
        EXPECT_EQ(on, m_pManager->HasGlobalNightLights());
    }
    m_pManager->SetGlobalNightLights(false);
}

TEST_F(NdManagerOnEngine, NightSwitchAndMapsGoToTheShadingStateOnlyAtNight)
{
    m_pManager->SetTime(0.2f);
    EXPECT_EQ(0, m_pSettings->m_uNight);
    EXPECT_FALSE(m_pSettings->GetNightLightMap());
    Night();
    EXPECT_EQ(1, m_pSettings->m_uNight);
    EXPECT_EQ(m_pManager->GetNightLightMap(), m_pSettings->GetNightLightMap());
    EXPECT_EQ(m_pManager->GetNeighbourMap(), m_pSettings->GetNightLightMapNeighbor());
    EXPECT_EQ(ndManager::kNightLightMapSize, m_pManager->GetNightLightMap()->GetWidth());
    EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, m_pManager->GetNightLightMap()->GetFormat());
    // Both reflection slots hold the keys' map (the default cube map of every built-in key).
    EXPECT_TRUE(m_pSettings->GetReflection(0).HasCubeMap());
    EXPECT_TRUE(m_pSettings->GetReflection(1).HasCubeMap());
}

class NightLights : public NdManagerOnEngine
{
protected:
    // The offset bytes of a light at an offset in its cell, relative to a cell steps away.
    static u8 Byte(f32 offset) { return (u8)((offset + 1.5f) / 3.0f * 255.0f); }
    void Register(s32 cx, s32 cy, f32 ox, f32 oy, f32 z = 61.0f)
    {
        m_pManager->RegisterNightLight(At(cx, ox), At(cy, oy), z);
    }
    void Unregister(s32 cx, s32 cy, f32 ox, f32 oy, f32 z = 61.0f)
    {
        m_pManager->UnregisterNightLight(At(cx, ox), At(cy, oy), z);
    }
    bool Holds(s32 cx, s32 cy, f32 ox, f32 oy)
    {
        const mgColor p = Texel(false, (u32)cx, (u32)cy);
        return p.r == Byte(ox) && p.g == Byte(oy);
    }
    bool Empty(bool neighbours, s32 x, s32 y) { return Texel(neighbours, (u32)x, (u32)y).GetARGB() == 0; }
};

TEST_F(NightLights, ACellKeepsItsFirstLightUntilThatOneLeaves)
{
    Register(100, 100, 0.25f, -0.25f);
    Register(100, 100, -0.2f, 0.2f);
    Night();
    EXPECT_TRUE(Holds(100, 100, 0.25f, -0.25f));
    EXPECT_EQ(51, Texel(false, 100, 100).b);
    Unregister(100, 100, -0.2f, 0.2f);
    Night();
    EXPECT_TRUE(Holds(100, 100, 0.25f, -0.25f));
    Unregister(100, 100, 0.25f, -0.25f);
    Night();
    EXPECT_TRUE(Empty(false, 100, 100));
    // Its neighbours are free again as well.
    for (s32 dy = -1; dy <= 1; ++dy)
        for (s32 dx = -1; dx <= 1; ++dx)
            EXPECT_TRUE(Empty(true, 100 + dx, 100 + dy)) << dx << "," << dy;
}

// A light at (0.3, 0.3) of its cell reaches the right, upper-right and upper neighbours only:
// |-0.75 + 0.3| = 0.45 is not above 0.5, |0.75 + 0.3| = 1.05 is.
TEST_F(NightLights, ALightReachesOnlyTheNeighboursOnItsSide)
{
    Register(300, 300, 0.3125f, 0.3125f);
    Night();
    const struct
    {
        s32 dx, dy;
        bool touched;
    } rows[] = {{-1, -1, false}, {0, -1, false}, {1, -1, false}, {1, 0, true},
                {1, 1, true},    {0, 1, true},   {-1, 1, false}, {-1, 0, false}};
    for (const auto& row : rows)
    {
        const mgColor q = Texel(true, (u32)(300 + row.dx), (u32)(300 + row.dy));
        const mgColor own = Texel(false, (u32)(300 + row.dx), (u32)(300 + row.dy));
        if (row.touched)
        {
            EXPECT_EQ(Byte(0.3125f - (f32)row.dx), q.r) << row.dx << "," << row.dy;
            EXPECT_EQ(Byte(0.3125f - (f32)row.dy), q.g) << row.dx << "," << row.dy;
            // A cell without a light of its own takes the neighbour's height.
            EXPECT_EQ(51, own.b) << row.dx << "," << row.dy;
        }
        else
        {
            EXPECT_EQ(0u, q.GetARGB()) << row.dx << "," << row.dy;
            EXPECT_EQ(0u, own.GetARGB()) << row.dx << "," << row.dy;
        }
    }
}

// Cell (200, 200) holds two neighbouring lights; a third light that would reach it is refused
// until one of the two leaves.
TEST_F(NightLights, ANeighbourHoldsTwoLightsAndRefusesAThird)
{
    Register(199, 200, 0.3125f, 0.0f);
    Register(201, 200, -0.3125f, 0.0f);
    Night();
    const mgColor q = Texel(true, 200, 200);
    EXPECT_NE(0, q.r | q.g);
    EXPECT_NE(0, q.b | q.a);
    Register(200, 201, 0.0f, -0.3125f);
    Night();
    EXPECT_EQ(0, Texel(false, 200, 201).r);
    EXPECT_EQ(0, Texel(false, 200, 201).g);
    Unregister(201, 200, -0.3125f, 0.0f);
    Register(200, 201, 0.0f, -0.3125f);
    Night();
    EXPECT_TRUE(Holds(200, 201, 0.0f, -0.3125f));
}

TEST_F(NightLights, HeightBytesSpanTheLandscapesHeightRange)
{
    const struct
    {
        f32 z;
        u8 byte;
    } rows[] = {{10.0f, 0}, {265.0f, 255}, {61.0f, 51}, {-40.0f, 0}, {900.0f, 255}};
    s32 cell = 10;
    for (const auto& row : rows)
    {
        Register(cell, 20, 0.0f, 0.0f, row.z);
        Night();
        EXPECT_EQ(row.byte, Texel(false, (u32)cell, 20).b) << row.z;
        cell += 4;
    }
}

TEST_F(NightLights, LightsRegisteredByDayReachTheGpuAtTheFirstNightUpdate)
{
    m_pManager->SetTime(0.2f);
    Register(50, 60, 0.1f, 0.1f);
    EXPECT_TRUE(m_pManager->AreMapsChanged());
    m_pManager->SetTime(0.3125f);
    EXPECT_TRUE(Empty(false, 50, 60));
    EXPECT_TRUE(m_pManager->AreMapsChanged());
    Night();
    EXPECT_FALSE(m_pManager->AreMapsChanged());
    EXPECT_TRUE(Holds(50, 60, 0.1f, 0.1f));
}

// x = W / 2 lies on the far edge: the light belongs to the last column, never to column W
// (which the texel access would wrap to column 0).
TEST_F(NightLights, ALightOnTheFarEdgeStaysInTheLastCell)
{
    m_pManager->RegisterNightLight(512.0f, At(300, 0.1f), 61.0f);
    m_pManager->RegisterNightLight(At(700, 0.1f), -600.0f, 61.0f);
    Night();
    EXPECT_NE(0, Texel(false, 1023, 300).r);
    EXPECT_TRUE(Empty(false, 0, 300));
    EXPECT_NE(0, Texel(false, 700, 0).r);
    EXPECT_TRUE(Empty(false, 700, 1023));
}
} // namespace
