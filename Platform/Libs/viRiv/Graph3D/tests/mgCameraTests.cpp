/*
 * Checks the camera's view and projection matrices, its named properties, its screen and ray
 * conversions and its stored form against numbers worked out by hand. The fixture adds a property
 * manager to the engine that mgEngineFixture sets up, and small helpers compare points and carry a
 * world point into view space. Matrices are rebuilt through UpdateMatrices after fields are
 * changed directly, so a test that writes fields calls it before it reads m_View or m_Projection.
 * The last two tests leave the camera itself and look at the controller the engine holds for
 * cameras, driven by a clock under the test's control.
 */
#include <cmath>

#include "mgCamera.h"
#include "mgFormFixture.h"
#include "mgViewport.h"
#include "mmFrustum.h"
#include "mpBaseVariable.h"
#include "mpPropertyManager.h"

namespace
{
// Adds the property manager that the property tests look paths up with. An instance that already
// exists is kept, and TearDown destroys whichever one is there, so the next test starts without
// it.
class CameraTest : public mgEngineFixture
{
protected:
    void SetUp() override
    {
        mgEngineFixture::SetUp();
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(true);
    }
    void TearDown() override
    {
        // The engine goes first, while the property manager still exists; the reverse order would
        // take the engine down with the manager already gone.
        mgEngineFixture::TearDown();
        if (mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }
};

// Compares per coordinate, so a failure names the axis that is off. A tolerance of 0 demands exact
// equality, which some callers use for values that must be passed through untouched.
void ExpectNear(const P3f& expected, const P3f& actual, f32 tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Uses m_View as it stands and does not refresh it, so the caller runs UpdateMatrices after
// changing a camera field.
P3f ViewOf(const mgCamera& c, const P3f& p)
{
    P3f out;
    mmMatrix44::TransformPoint(out, c.m_View, p);
    return out;
}
} // namespace

TEST_F(CameraTest, DefaultViewLooksAlongXWithZUp)
{
    mgCamera c;
    c.UpdateMatrices();
    // One unit ahead comes out at z = -1, so view space looks down its negative z axis. World +Y
    // comes out at x = -1, which makes it the viewer's left, as GetLeft confirms below.
    ExpectNear(P3f(0, 0, -1), ViewOf(c, P3f(1, 0, 0)));
    ExpectNear(P3f(-1, 0, 0), ViewOf(c, P3f(0, 1, 0)));
    ExpectNear(P3f(0, 1, 0), ViewOf(c, P3f(0, 0, 1)));
    ExpectNear(P3f(1, 0, 0), c.GetDirection());
    ExpectNear(P3f(0, 1, 0), c.GetLeft());
    ExpectNear(P3f(0, 0, 1), c.GetUp());
    // A quarter roll turns the world's up onto the viewer's side.
    c.m_fRoll = 1.5707964f;
    c.UpdateMatrices();
    const P3f rolled = ViewOf(c, P3f(0, 0, 1));
    // The roll may turn up to either side, so the size of x is tested and not its sign.
    EXPECT_NEAR(1.0f, std::fabs(rolled.x), 1e-5f);
    EXPECT_NEAR(0.0f, rolled.y, 1e-5f);
}

TEST_F(CameraTest, FieldOfViewPropertyIsInDegrees)
{
    mgCamera c;
    for (const char* path : {"Mdl/Fov"})
    {
        mpBaseVariable* fov = c.GetProperty(path);
        ASSERT_NE(nullptr, fov) << path;
        ASSERT_TRUE(fov->FromString(oxString("90")));
        // The text is in degrees and the field in radians: 90 becomes 1.5707964. ToString has to
        // convert back, or a value saved as text and read again would shrink by a factor of about
        // 57.
        EXPECT_NEAR(1.5707964f, c.m_fFov, 1e-6f);
        oxString text;
        fov->ToString(text);
        EXPECT_NEAR(90.0, std::atof(text.c_str()), 1e-3);
    }
    mgCameraMdl m;
    ASSERT_NE(nullptr, m.GetProperty("Fov"));
    ASSERT_TRUE(m.GetProperty("Fov")->FromString(oxString("90")));
    EXPECT_NEAR(1.5707964f, m.m_fFov, 1e-6f);
    for (const char* path : {"Mdl/Roll", "Mdl/Near", "Mdl/Far", "Mdl/Ortho", "Mdl/OrthDist", "Mdl/Pos", "Mdl/Target"})
        EXPECT_NE(nullptr, c.GetProperty(path)) << path;
    EXPECT_EQ(nullptr, c.GetProperty("Mdl/Up"));
}

TEST_F(CameraTest, ProjectionsSpanTheirVolumes)
{
    mgCamera c;
    c.SetProjection(1.5707964f, 2.0f, 1.0f, 100.0f);
    // The first argument of SetProjection is the horizontal angle. With 90 degrees and an aspect
    // of 2 the half height is tan(45°) / 2 = 0.5, so the vertical angle is 2 * atan(0.5), about
    // 0.927.
    EXPECT_NEAR(2.0f * std::atan(0.5f), c.GetVerticalFov(), 1e-6f);

    c.m_bOrtho = true;
    c.m_fOrthoHeight = 10.0f;
    // Height 10 and aspect 1.5 give a volume 15 wide, hence the corners at 7.5 and 5. The near and
    // far distances of 1 and 100 remain from SetProjection above.
    c.m_fAspect = 1.5f;
    c.UpdateMatrices();
    // The volume's corners land on the clip square's corners, near at depth 0, far at 1.
    P4f corner;
    mmMatrix44::Transform(corner, c.m_Projection, P4f(7.5f, 5.0f, -1.0f, 1.0f));
    EXPECT_NEAR(1.0f, corner.x, 1e-6f);
    EXPECT_NEAR(1.0f, corner.y, 1e-6f);
    EXPECT_NEAR(0.0f, corner.z, 1e-6f);
    mmMatrix44::Transform(corner, c.m_Projection, P4f(-7.5f, -5.0f, -100.0f, 1.0f));
    EXPECT_NEAR(-1.0f, corner.x, 1e-6f);
    EXPECT_NEAR(-1.0f, corner.y, 1e-6f);
    EXPECT_NEAR(1.0f, corner.z, 1e-6f);
}

TEST_F(CameraTest, ScreenAndRaysMeetAtTheCentre)
{
    mgCamera c;
    c.m_Position = P3f(3, -4, 10);
    c.m_Target = P3f(20, 6, 0);
    c.SetProjection(1.2f, 1.6f, 0.5f, 500.0f);
    const P3f screen = c.WorldToScreen(c.m_Target);
    EXPECT_NEAR(0.5f, screen.x, 1e-5f);
    EXPECT_NEAR(0.5f, screen.y, 1e-5f);
    EXPECT_GT(screen.z, 0.0f);
    EXPECT_LT(screen.z, 1.0f);
    const mgViewport viewport(100, 50, 800, 500, 0, 1);
    // The middle of this viewport is 100 + 800 / 2 = 500 across and 50 + 500 / 2 = 300 down. The
    // offset is there so that a conversion that forgets the viewport's origin fails.
    const mgRay centre = c.GetPickRay(P2f(500, 300), viewport);
    ExpectNear(c.GetDirection(), centre.m_Direction);
    ExpectNear(c.m_Position, centre.m_Origin, 0.0f);
    // Below the centre on screen is below the viewing axis.
    EXPECT_LT(c.GetPickRay(P2f(500, 500), viewport).m_Direction.Dot(c.GetUp()), 0.0f);
    // A point on a pick ray comes back to that screen point.
    const mgRay ray = c.GetPickRay(P2f(260, 120), viewport);
    // Any distance along the ray projects to the same x and y; 50 lies between the near and far
    // distances of 0.5 and 500. The expected fractions are 160 / 800 = 0.2 and 70 / 500 = 0.14.
    const P3f far = c.WorldToScreen(ray.m_Origin + ray.m_Direction * 50.0f);
    EXPECT_NEAR((260.0f - 100) / 800, far.x, 1e-4f);
    EXPECT_NEAR((120.0f - 50) / 500, far.y, 1e-4f);
}

TEST_F(CameraTest, ReflectionMirrorsForTheActivationOnly)
{
    mgCamera c;
    c.m_Position = P3f(0, -10, 5);
    c.m_Target = P3f(0, 0, 0);
    mmFrustum frustum;
    // The plane is z = 0, so the height 5 becomes -5 for the engine, while the camera's own
    // position must stay exactly as it was.
    c.ActivateReflected(frustum, P4f(0, 0, 1, 0), mmMatrix44(true));
    ExpectNear(c.m_Position, P3f(0, -10, 5), 0.0f);
    ExpectNear(P3f(0, -10, -5), m_pEngine->GetCameraPosition());
    // Taken by value, because the plain Activate below rebuilds m_View in place.
    mmMatrix44 mirrored = c.m_View;
    c.Activate();
    ExpectNear(P3f(0, -10, 5), m_pEngine->GetCameraPosition());
    EXPECT_NE(mirrored, c.m_View);
}

TEST_F(CameraTest, StoredFormsOfEveryVersion)
{
    mgCamera c;
    c.m_Name = "street";
    c.m_Position = P3f(1, 2, 3);
    c.m_Target = P3f(4, 5, 6);
    c.m_fRoll = 0.25f;
    c.m_bOrtho = true;
    c.m_fOrthoHeight = 12.0f;
    c.SetProjection(1.0f, 1.5f, 0.5f, 900.0f);
    c.UpdateMatrices();
    const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return c.Serialize(s); });
    mgExpectFormFile(bytes, "camera_v102.bin");

    // Older files: 100 has no roll and no orthographic fields, 101 adds the roll.
    struct Case
    {
        s32 m_iVersion;
        size_t m_uCut; // bytes of the current file kept after the version
        f32 m_fRoll;
        bool m_bOrtho;
    };
    // Adds up to 195 bytes, version number included. Version 100 is cut there, and version 101
    // keeps 199, the four extra bytes being the roll.
    const size_t common = 4 + 4 + 7 + 12 * 3 + 64 * 2 + 16;
    // Version 99 has the layout of 100 and still loads, but with an assert about the version. A
    // roll of 9 means the field was not read and kept its preset.
    const Case cases[] = {{100, common, 9.0f, false}, {101, common + 4, 0.25f, false}, {99, common, 9.0f, false}};
    for (const Case& k : cases)
    {
        m_Log.Clear();
        mgBytes old(bytes.begin(), bytes.begin() + k.m_uCut);
        std::memcpy(old.data(), &k.m_iVersion, 4);
        mgCamera back;
        // The presets 9 and 3 differ from the stored 0.25 and 12, so a field read by mistake from
        // an older file would show.
        back.m_fRoll = 9.0f;
        back.m_fOrthoHeight = 3.0f;
        EXPECT_TRUE(mgReadForm(old, [&](oxStreamIO& s) { return back.Serialize(s); }));
        EXPECT_STREQ("street", back.m_Name.c_str());
        EXPECT_EQ(P3f(4, 5, 6), back.m_Target);
        EXPECT_EQ(c.m_View, back.m_View);
        EXPECT_EQ(900.0f, back.m_fFar);
        EXPECT_EQ(k.m_fRoll, back.m_fRoll) << k.m_iVersion;
        EXPECT_EQ(k.m_bOrtho, back.m_bOrtho) << k.m_iVersion;
        EXPECT_EQ(3.0f, back.m_fOrthoHeight) << k.m_iVersion;
        EXPECT_EQ(k.m_iVersion < 100 ? 1u : 0u, m_Log.CountAsserts("incompatible camera file version"));
        // Once the fields the old file lacked are filled in, writing must give the current file
        // byte for byte, which also proves that an old version number is not carried into the new
        // file.
        back.m_fRoll = 0.25f;
        back.m_bOrtho = true;
        back.m_fOrthoHeight = 12.0f;
        EXPECT_EQ(bytes, mgWriteForm([&](oxStreamIO& s) { return back.Serialize(s); })) << k.m_iVersion;
    }
}

TEST_F(CameraTest, EngineKeepsACameraController)
{
    mgCameraCtrl* ctrl = m_pEngine->GetCameraCtrl();
    ASSERT_NE(nullptr, ctrl);
    ctrl->Add(OX_NEW(0) mgCamera());
    EXPECT_EQ(1u, ctrl->GetCount());
}

TEST_F(CameraTest, ControllerIsUpdatedOnceASecondAtTheEndOfAFrame)
{
    mgCameraCtrl* ctrl = m_pEngine->GetCameraCtrl();
    ASSERT_NE(nullptr, ctrl);
    u64 now = 20000;
    m_pEngine->SetClock([&] { return now; });
    // Milliseconds before each frame's end, and the updates counted after it.
    const struct
    {
        u64 m_uAdvance;
        u32 m_uUpdates;
    } frames[] = {{0, 0}, {600, 0}, {400, 0}, {1, 1}, {1000, 1}, {5, 2}, {3000, 3}};
    for (const auto& f : frames)
    {
        now += f.m_uAdvance;
        m_pEngine->EndScene();
        EXPECT_EQ(f.m_uUpdates, ctrl->GetUpdateCount()) << "at " << now;
    }
}
