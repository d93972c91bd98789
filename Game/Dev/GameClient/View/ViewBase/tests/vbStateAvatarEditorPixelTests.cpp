// The avatar editor's portrait on the GL back end: a head-sized box where the portrait camera
// looks, shot through the display frame into the player's "avatar.png" and read back.
#include "../../../Display/DisplayBase/tests/dbDisplayTestSupport.h"

#include <FreeImage.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "cglTimeDesc.h"
#include "ggAvatarHead.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgShape3D.h"
#include "mmAABB.h"
#include "mpPropertyManager.h"
#include "oxPath.h"
#include "v3CameraManager.h"
#include "vbStateAvatarEditor.h"

namespace
{
const mgColor k_HeadColour(200, 120, 40);
// The box is kept at namespace scope because DrawHead is installed as a plain function and has no
// access to the fixture.
P3f s_HeadCentre(0.f, 0.f, 0.f);
// Zero means "no head": DrawHead then returns without drawing. The test sets it once the portrait
// camera is known, and TearDown puts it back to zero.
f32 s_fHeadHalf = 0.f;
// Lets the capture-free lambda in SetUp reach the fixture's game camera.
mgCamera* s_pPortraitGameCamera = nullptr;

// The live context's debug step, which every frame draws: the head, a box of flat colour.
void DrawHead()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!shapes || !(s_fHeadHalf > 0.f))
        return;
    engine->SetWorldMatrix(mmMatrix44(true));
    const P3f half(s_fHeadHalf, s_fHeadHalf, s_fHeadHalf);
    shapes->DrawAABox(mmAABB(s_HeadCentre - half, s_HeadCentre + half), k_HeadColour);
}

// Runs a real display, with its cameras and the avatar editor state, on the GL back end. When GL
// is not available, SetUp stops early, the test returns at once and TearDown skips what was never
// made.
class AvatarEditorPixels : public mgGlPixelTestOn<mgEngineTest>
{
    bool m_bOwnsProperties = false;

protected:
    AvatarEditorPixels() : mgGlPixelTestOn<mgEngineTest>(u"AvatarEditorPixels", 64, 64) {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        cbSave::s_uCurrentVersion = 21;
        omp_set_num_threads(1);
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            // Remembered so that TearDown destroys the property manager only if this fixture
            // created it.
            m_bOwnsProperties = true;
        }
        cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        // Starts from default links, so that hooks set elsewhere do not take part in these frames.
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        dbDisplayLinks::s_Get().m_pfnLiveContextDebug = &DrawHead;
        m_GameCamera.m_Position = P3f(0.f, -10.f, 2.f);
        m_GameCamera.m_Target = P3f(0.f, 0.f, 2.f);
        m_GameCamera.m_Up = P3f(0.f, 0.f, 1.f);
        m_GameCamera.SetProjection(0.8f, 1.f, 0.1f, 100.f);
        m_GameCamera.UpdateMatrices();
        s_pPortraitGameCamera = &m_GameCamera;
        dbDisplayLinks::s_Get().m_pfnActiveCamera = [](mgCamera& out) {
            out = *s_pPortraitGameCamera;
            return true;
        };
        oxUniFileFunc::StoreApplicationDirName(); // as the process entry does
        m_Local = std::filesystem::path(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA));
        // An avatar.png left by an earlier run would satisfy the test's existence check, so the
        // folder is emptied first.
        std::filesystem::remove_all(m_Local / "Live");
        std::filesystem::create_directories(m_Local / "Live/PlayerProfile");
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_DebugLiveContext, true);
        // A first frame before any portrait is asked for. The head's half size is still zero, so
        // no box is drawn in it.
        m_pDisplay->OnFrame(m_Time);
        m_pCameras = std::make_unique<v3CameraManager>();
        ASSERT_TRUE(m_pCameras->Init());
        ASSERT_TRUE(m_pCameras->Ignite(cmIgniteContext()));
        m_State.SetAvatar(oxRefPtr<ggAvatarHead>(OX_NEW(20) ggAvatarHead()));
    }
    void TearDown() override
    {
        if (m_bGl)
        {
            // The teardown runs in the reverse order of SetUp: avatar, cameras, display, registry,
            // settings, and last the property manager.
            m_State.SetAvatar(oxRefPtr<ggAvatarHead>());
            if (m_pCameras)
                m_pCameras->Exit();
            m_pCameras.reset();
            if (m_pDisplay)
            {
                m_pDisplay->Exit();
                OX_DELETE(m_pDisplay);
            }
            m_pRegistry.reset();
            cbGlobalSettings::Destroy();
            if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
                mpPropertyManager::Destroy();
            m_bOwnsProperties = false;
            // Drops the hooks to DrawHead and to the fixture's camera, which must not be called
            // once this fixture is gone.
            dbDisplayLinks::s_Get() = dbDisplayLinks();
            cbSave::s_uCurrentVersion = 0;
            std::filesystem::remove_all(m_Local / "Live");
        }
        s_fHeadHalf = 0.f;
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }
    // The picture's size and its pixel at (x, y) from the top left, as "r,g,b".
    static std::string PixelOf(const std::string& path, u32 x, u32 y, u32& width, u32& height)
    {
        FIBITMAP* read = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
        FIBITMAP* image = read ? FreeImage_ConvertTo32Bits(read) : nullptr;
        if (read)
            FreeImage_Unload(read);
        if (!image)
            return "unreadable";
        // Width and height are written only when the picture could be decoded; an "unreadable"
        // result leaves the caller's values as they were.
        width = FreeImage_GetWidth(image);
        height = FreeImage_GetHeight(image);
        std::string text = "outside";
        if (x < width && y < height)
        {
            const BYTE* p = FreeImage_GetScanLine(image, (int)(height - 1 - y)) + 4 * x;
            // The FI_RGBA constants give each channel's place in the pixel, which differs between
            // platforms.
            text = Rgb(p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]);
        }
        FreeImage_Unload(image);
        return text;
    }
    static std::string Rgb(u32 r, u32 g, u32 b)
    {
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    }

    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    dbTestDisplay* m_pDisplay = nullptr;
    std::unique_ptr<v3CameraManager> m_pCameras;
    mgCamera m_GameCamera;
    cglTimeDesc m_Time;
    std::filesystem::path m_Local;
    vbStateAvatarEditor m_State;
};
} // namespace

TEST_F(AvatarEditorPixels, ThePortraitOfAHeadSizedBoxIsA256PictureCentredOnIt)
{
    if (!m_bGl)
        return;
    // The editor camera as its camera data sets it (60 degrees, near plane 0.1, three units
    // away), in front of the avatar's face and level with it.
    mgCamera* editor = m_pCameras->GetEngineCamera();
    ASSERT_NE(nullptr, editor);
    editor->m_Position = P3f(0.f, -3.f, 1.7f);
    editor->m_Target = P3f(0.f, 0.f, 1.7f);
    editor->m_Up = P3f(0.f, 0.f, 1.f);
    editor->SetProjection(1.0471976f, 1.f, 0.1f, 1000.f);
    m_State.TakePortrait();
    // The request alone writes no picture; it arms the countdown that the state's Update works
    // off. The test never updates the state, so no packing takes place and avatar.png is checked
    // as the display wrote it.
    ASSERT_EQ(2u, m_State.GetShotCountdown());
    // The head stands where the portrait camera looks, a quarter unit on each side.
    const mgCamera& portrait = m_pDisplay->GetScreenshotManager()->GetCaptureCamera();
    P3f view = portrait.m_Target - portrait.m_Position;
    // Keeps the camera outside the box: the corners of a box with half size 0.25 lie about 0.43
    // from its centre, less than the 0.5 required here.
    ASSERT_GT(view.Length(), 0.5f);
    s_HeadCentre = portrait.m_Target;
    s_fHeadHalf = 0.25f;
    // This frame draws the head and takes the pending shot, so the box has to be placed before it.
    m_pDisplay->OnFrame(m_Time);
    const std::string path = (m_Local / "Live/PlayerProfile/avatar.png").string();
    ASSERT_TRUE(std::filesystem::exists(path));
    u32 width = 0, height = 0;
    // Pixel (128, 128) is the middle of a 256 by 256 picture, where the box must show.
    EXPECT_EQ(Rgb(k_HeadColour.r, k_HeadColour.g, k_HeadColour.b), PixelOf(path, 128, 128, width, height));
    EXPECT_EQ(256u, width);
    EXPECT_EQ(256u, height);
    const u8* clear = dbDisplayManager::k_ClearColour;
    // Two opposite corners still have the clear colour, so the box is framed by background and
    // does not simply fill the picture.
    EXPECT_EQ(Rgb(clear[0], clear[1], clear[2]), PixelOf(path, 0, 0, width, height));
    EXPECT_EQ(Rgb(clear[0], clear[1], clear[2]), PixelOf(path, 255, 255, width, height));
}
