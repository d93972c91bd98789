// The plane manager's planes of the shipped LargeAirplane (its ".actor" file and its flat-coloured
// model), spawned through the factory; the first is flown to 100 m above the camera, the others
// far off, and the display frame on the GL back end draws it looking straight up (256 x 256,
// written as PNG). Up there it lies outside the culled zones: it is drawn because the plane
// manager hands its mesh to the chosen traversal. The pixel where its centre projects shows the
// model's material colour.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../../Display/DisplayObject/tests/doDisplayPixelFixture.h"
#include "TestSupport/ceTestWorld.h"
#include "cbXMLBank.h"
#include "cglTimeDesc.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "lbLiveLinks.h"
#include "lmcPlane.h"
#include "lmcPlaneManager.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnDBAnimation.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "oxFileSystem.h"

namespace
{
// The colour tools/make_plane_data.sh gives the LargeAirplane model.
const int k_Large[3] = {200, 210, 230};

bool EyeAtOrigin(P3f& eye, P3f& target)
{
    eye = P3f(0.f, 0.f, 10.f);
    target = P3f(0.f, 0.f, 110.f);
    return true;
}

class PlanePicture : public doDisplayPixelTest
{
protected:
    PlanePicture() : doDisplayPixelTest(u"PlanePicture", 256, 256) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        m_Home = fs::current_path();
        m_Dir = fs::temp_directory_path() / ("tf_plane_picture_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "data/design/actor/plane");
        fs::create_directories(m_Dir / "anim");
        fs::create_directory_symlink(m_Home / "Data", m_Dir / "Data");
        fs::copy_file(m_Home / "Data/Design/Actor/Plane/LargeAirplane.actor",
                      m_Dir / "data/design/actor/plane/LargeAirplane.actor");
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        m_bAway = true;
        m_bMadeBank = cbXMLBank::Create();
        lsnActor::s_CreateTransformActors(16);
        m_Random.Reseed(316u);
        lbLiveLinks::s_Get() = lbLiveLinks();
        lbLiveLinks::s_Get().m_pfnCameraEyeTarget = &EyeAtOrigin;
    }
    void TearDown() override
    {
        if (m_bAway)
        {
            m_pPlanes.reset();
            m_Factory.Destroy();
            if (m_Database.GetInternalState() != clSimpleton::EState_INSTANCE)
                m_Database.Destroy();
            if (m_pAnimations)
            {
                m_pAnimations->Shutdown();
                m_pAnimations->Destroy();
                m_pAnimations.reset();
            }
            lsnActor::s_DestroyTransformActors();
            if (m_bMadeBank)
                cbXMLBank::Destroy();
            lbLiveLinks::s_Get() = lbLiveLinks();
        }
        doDisplayPixelTest::TearDown();
        if (m_bAway)
        {
            EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
            std::filesystem::remove_all(m_Dir);
        }
        oxFileSystem::DestroyOwnedInstance();
    }
    // Looking straight up from 10 m, 40 m across.
    void LookUp()
    {
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 40.f;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 300.f;
        m_Camera.m_Position = P3f(0.f, 0.f, 10.f);
        m_Camera.m_Target = P3f(0.f, 0.f, 110.f);
        m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
    }
    void Frame()
    {
        lsnActor::s_PostProcess(cglTimeDesc());
        cglTimeDesc time;
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
    }

    std::filesystem::path m_Home;
    std::filesystem::path m_Dir;
    bool m_bAway = false;
    bool m_bMadeBank = false;
    ceTestStringTable m_Properties;
    lmdLiveRandom m_Random;
    std::unique_ptr<lsnDBAnimation> m_pAnimations;
    lsnDBPrototype m_Database{17u};
    lsnFactory m_Factory;
    std::unique_ptr<lmcPlaneManager> m_pPlanes;
};
} // namespace

TEST_F(PlanePicture, ALargeAirplaneAboveTheCameraShowsItsColourAtItsCentre)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    m_pDisplay->GetSceneManager()->SetCurrentScene(sbESceneType_GAME);
    m_pAnimations = std::make_unique<lsnDBAnimation>("anim", "models");
    ASSERT_TRUE(m_pAnimations->Init());
    m_pAnimations->Start();
    ASSERT_TRUE(m_Database.Init());
    m_Database.SetLoaded(true);
    ASSERT_TRUE(m_Database.LoadAll());
    ASSERT_TRUE(m_Factory.Init());

    // The plane manager's three planes; the first flies 100 m above the camera, the others far off.
    m_pPlanes = std::make_unique<lmcPlaneManager>();
    m_pPlanes->SpawnAll();
    ASSERT_EQ(3u, m_pPlanes->GetPlanes().size());
    cglTimeDesc step;
    step.m_fRasterDelta[0] = 0.001f;
    for (size_t i = 0; i < m_pPlanes->GetPlanes().size(); ++i)
        m_pPlanes->GetPlanes()[i]->SetFlight(P3f(i == 0 ? 0.f : 5000.f * (f32)i, 0.f, 110.f), 0.f, 100.f);
    // One short frame hands the places to the actors.
    m_pPlanes->Update(step);
    lmcPlane* plane = m_pPlanes->GetPlanes().front().get();
    const P3f at = plane->GetPosition();
    ASSERT_NEAR(0.1f, at.x, 1e-4f);
    EXPECT_EQ(110.f, at.z);

    LookUp();
    Frame();
    ASSERT_EQ(256u, m_Rows.size());
    ASSERT_TRUE(ThroughPng("PlanePicture.png"));
    // Looking up with +y at the top of the image, +x runs to the left.
    const u32 column = (u32)((0.5f - at.x / 40.f) * 256.f);
    const u32 row = (u32)((0.5f - at.y / 40.f) * 256.f);
    int r = -1, g = -1, b = -1, a = -1;
    ASSERT_EQ(4, std::sscanf(m_Rows[row][column].c_str(), "%d,%d,%d,%d", &r, &g, &b, &a)) << m_Rows[row][column];
    EXPECT_LE(std::abs(r - k_Large[0]), 2) << m_Rows[row][column];
    EXPECT_LE(std::abs(g - k_Large[1]), 2) << m_Rows[row][column];
    EXPECT_LE(std::abs(b - k_Large[2]), 2) << m_Rows[row][column];
    // The corner shows the clear colour, not the plane.
    EXPECT_NE(m_Rows[row][column], m_Rows[2][2]);
}
