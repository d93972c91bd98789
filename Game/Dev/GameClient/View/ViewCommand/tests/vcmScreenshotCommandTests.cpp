// The picture commands: their option texts, the camera frozen when posted, the level camera,
// and the screenshot manager's take each one calls.
#include "vcmViewTestReceivers.h"

#include "ccmCommandDesc.h"
#include "cmBaseManager.h"
#include "dbDisplayLinks.h"
#include "dbScreenshotManager.h"
#include "mgCamera.h"
#include "vcmCommandScreenshot.h"

namespace
{
// The camera hook below captures nothing, so it reaches the test's camera through this pointer;
// null makes the hook answer false, as with no active camera.
mgCamera* s_pActive = nullptr;

class ScreenshotCommandTest : public vcmViewCommandFixture
{
protected:
    // The hook copies the camera at the moment it is called, so a test can move m_Active or clear
    // s_pActive between two commands and the next one sees the change.
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        // Looking from here to the target gives D = (0, 10, -30), which is not parallel to the up
        // vector, so the cross products in the freeze test are not zero.
        m_Active.m_Position = P3f(1.f, 2.f, 30.f);
        m_Active.m_Target = P3f(1.f, 12.f, 0.f);
        m_Active.m_Up = P3f(0.f, 0.f, 1.f);
        m_Active.SetProjection(0.8f, 1.5f, 2.f, 900.f);
        s_pActive = &m_Active;
        dbDisplayLinks::s_Get().m_pfnActiveCamera = [](mgCamera& out) {
            if (!s_pActive)
                return false;
            out = *s_pActive;
            return true;
        };
    }
    // The hook and the pointer are cleared before the fixture goes away, since s_pActive points
    // into it and would dangle for the next test.
    void TearDown() override
    {
        dbDisplayLinks::s_Get().m_pfnActiveCamera = nullptr;
        s_pActive = nullptr;
        vcmViewCommandFixture::TearDown();
    }

    mgCamera m_Active;
    ccmCommandDesc m_Desc{oxFixedString("SCREENSHOT"), 12};
};
} // namespace

TEST_F(ScreenshotCommandTest, ScreenshotOptionTexts)
{
    struct Case
    {
        const char* m_szSecond; // null: absent
        bool m_bAccepted;
        u32 m_uWidth, m_uHeight, m_uQuality;
        bool m_bWithUI;
    };
    // The text is cut at 'x' and needs at least one: "1920" is refused, while "1920x" passes with
    // height 0. Pieces that are no number read as 0, so "axb" passes too. An empty text is refused
    // although an absent one is accepted.
    const Case cases[] = {
        {nullptr, true, 0, 0, 0, false},
        {"WithUI", true, 0, 0, 0, true},
        {"WITHUI", true, 0, 0, 0, true},
        {"800x600", true, 800, 600, 0, false},
        {"800x600x80", true, 800, 600, 80, false},
        {"1920", false, 0, 0, 0, false},
        {"1920x", true, 1920, 0, 0, false},
        {"", false, 0, 0, 0, false},
        {"axb", true, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szSecond ? c.m_szSecond : "(absent)");
        vcmCommandScreenshot command(&m_Desc);
        ASSERT_EQ(c.m_bAccepted, InitWith(command, "Screenshots/gamescreen0001.png", c.m_szSecond));
        // A refused command's getters are not read, so the zeros in those rows are only fillers.
        if (!c.m_bAccepted)
            continue;
        EXPECT_STREQ("Screenshots/gamescreen0001.png", command.GetFilename().c_str());
        EXPECT_EQ(c.m_uWidth, command.GetWidth());
        EXPECT_EQ(c.m_uHeight, command.GetHeight());
        EXPECT_EQ(c.m_uQuality, command.GetQuality());
        EXPECT_EQ(c.m_bWithUI, command.IsWithUI());
    }
    // The file name is required, unlike the option text.
    vcmCommandScreenshot command(&m_Desc);
    EXPECT_FALSE(InitWith(command, nullptr, nullptr));
}

TEST_F(ScreenshotCommandTest, ScreenshotLevelOptionTexts)
{
    struct Case
    {
        const char* m_szSecond;
        bool m_bAccepted;
        s32 m_iWidth, m_iHeight;
        u32 m_uQuality;
        f32 m_fTime;
    };
    // The defaults 1024, 1024 and 95 apply only when the text is absent; "800x600" leaves the
    // quality at 0. Quality keeps its low eight bits: 300 - 256 = 44. A time of -1 means none was
    // given.
    const Case cases[] = {
        {nullptr, true, 1024, 1024, 95, -1.f},
        {"800x600", true, 800, 600, 0, -1.f},
        {"800x600x80", true, 800, 600, 80, -1.f},
        {"800x600x80x12.5", true, 800, 600, 80, 12.5f},
        {"800x600x300x1", true, 800, 600, 44, 1.f},
        {"800", false, 0, 0, 0, 0.f},
        {"", false, 0, 0, 0, 0.f},
    };
    ccmCommandDesc desc{oxFixedString("LEVELSCREENSHOT"), 19};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szSecond ? c.m_szSecond : "(absent)");
        vcmCommandLevelScreenshot command(&desc);
        ASSERT_EQ(c.m_bAccepted, InitWith(command, "Screenshots/levelscreen0001.png", c.m_szSecond));
        if (!c.m_bAccepted)
            continue;
        EXPECT_EQ(c.m_iWidth, command.GetWidth());
        EXPECT_EQ(c.m_iHeight, command.GetHeight());
        EXPECT_EQ(c.m_uQuality, command.GetQuality());
        EXPECT_EQ(c.m_fTime, command.GetTimeOfDay());
    }
}

// The mega command takes the camera unless it shoots the level; an empty second text is not an
// absent one, and takes the camera.
TEST_F(ScreenshotCommandTest, ScreenshotMegaOptionTextsAndTheCamera)
{
    struct Case
    {
        const char* m_szSecond;
        bool m_bLevel, m_bWithUI, m_bNeedsCamera;
    };
    const Case cases[] = {{nullptr, false, false, true},
                          {"level", true, false, false},
                          {"Level", true, false, false},
                          {"WithUI", false, true, true},
                          {"", false, false, true}};
    ccmCommandDesc desc{oxFixedString("MEGASCREENSHOT"), 24};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szSecond ? c.m_szSecond : "(absent)");
        // Each text runs with and without a camera. "level" must pass both times; the other texts
        // must fail when the hook answers false.
        for (bool withCamera : {true, false})
        {
            s_pActive = withCamera ? &m_Active : nullptr;
            vcmCommandMegaScreenshot command(&desc);
            ASSERT_EQ(withCamera || !c.m_bNeedsCamera,
                      InitWith(command, "Screenshots/megascreen0001.png", c.m_szSecond));
            // Without a camera only acceptance is checked, even for "level".
            if (!withCamera)
                continue;
            EXPECT_EQ(c.m_bLevel, command.IsLevel());
            EXPECT_EQ(c.m_bWithUI, command.IsWithUI());
        }
    }
    // Without an active camera a screenshot is refused too.
    s_pActive = nullptr;
    vcmCommandScreenshot screenshot(&m_Desc);
    EXPECT_FALSE(InitWith(screenshot, "Screenshots/gamescreen0001.png", nullptr));
}

// The camera is frozen at posting: up = D x normalize(U x D); moving the camera afterwards
// does not change the shot's camera, which Execute hands to the screenshot manager.
TEST_F(ScreenshotCommandTest, ScreenshotCameraIsFrozenWhenPosted)
{
    // Execute is not handed this manager, yet the shot it starts is read back from here.
    dbScreenshotManager shots;
    ASSERT_TRUE(shots.Ignite(cmIgniteContext()));
    vcmCommandScreenshot command(&m_Desc);
    ASSERT_TRUE(InitWith(command, "Screenshots/gamescreen0001.png", nullptr));
    const P3f d = m_Active.m_Target - m_Active.m_Position;
    // With D = (0, 10, -30) and U = (0, 0, 1), U x D is (-10, 0, 0), normalized (-1, 0, 0), and up
    // becomes (0, 30, 10). It is perpendicular to D but not of unit length, so the expected value
    // must not be normalized either.
    const P3f up = P3f::Cross(d, P3f::Cross(m_Active.m_Up, d).GetNormalized());
    EXPECT_EQ(up, command.GetUp());
    // Moved between posting and Execute: a command that read the active camera only when run would
    // capture (50, 50, 50).
    m_Active.m_Position = P3f(50.f, 50.f, 50.f);
    EXPECT_TRUE(command.Execute());
    const mgCamera& captured = shots.GetCaptureCamera();
    EXPECT_EQ(P3f(1.f, 2.f, 30.f), captured.m_Position);
    EXPECT_EQ(P3f(1.f, 12.f, 0.f), captured.m_Target);
    EXPECT_EQ(up, captured.m_Up);
    EXPECT_EQ(0.8f, captured.m_fFov);
    EXPECT_EQ(1.5f, captured.m_fAspect);
    EXPECT_FALSE(captured.m_bOrtho);
    // Execute only starts the shot; it is still pending when the manager exits.
    EXPECT_TRUE(shots.IsTakingShot());
    shots.Exit();
}

// The level camera looks straight down from 1000 at least, orthographic, aspect 1; with neither
// a landscape nor a level it is 1000 wide (a view 0 wide would draw nothing).
TEST_F(ScreenshotCommandTest, ScreenshotLevelCamera)
{
    mgCamera camera;
    vcmSetLevelCamera(camera);
    EXPECT_TRUE(camera.m_bOrtho);
    EXPECT_EQ(P3f(0.f, 0.f, 1000.f), camera.m_Position);
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), camera.m_Target);
    // Up is the y axis because the view runs along -z; the usual z up would be parallel to it and
    // give no sideways direction.
    EXPECT_EQ(P3f(0.f, 1.f, 0.f), camera.m_Up);
    EXPECT_EQ(1.f, camera.m_fAspect);
    EXPECT_EQ(1.f, camera.m_fNear);
    EXPECT_EQ(20000.f, camera.m_fFar);
    EXPECT_EQ(1000.f, camera.m_fOrthoHeight);
}
