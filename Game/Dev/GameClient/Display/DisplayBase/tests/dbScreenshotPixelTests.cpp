// Shots of the display frame on the GL back end, read back from the written files: a Quickshot
// holds the painted frame, and a 2 x 2 Megashot holds the frame as drawn at twice the size,
// every tile's projection cutting exactly its share of the view.
#include "dbDisplayTestSupport.h"

#include <FreeImage.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cglTimeDesc.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mpPropertyManager.h"
#include "mgShape3D.h"
#include "mmAABB.h"
#include "oxPath.h"

namespace
{
constexpr f32 k_HalfView = 10.f; // the camera's view at z = 0 spans -10 to 10 in x and y
u32 s_uCells = 2;                // cells per side of the painted chequer

// The colour of the cell in column i and row j (rows from the top).
void CellColour(u32 i, u32 j, u8 out[3])
{
    out[0] = (u8)(20 + 30 * i);
    out[1] = (u8)(200 - 25 * j);
    out[2] = (u8)((i + j) % 2 ? 40 : 220);
}

// The live context's debug step, which every frame draws: cells of flat colour at z = 0.
void DrawCells()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!shapes)
        return;
    engine->SetWorldMatrix(mmMatrix44(true));
    const f32 size = 2.f * k_HalfView / (f32)s_uCells;
    for (u32 j = 0; j < s_uCells; ++j)
        for (u32 i = 0; i < s_uCells; ++i)
        {
            u8 c[3];
            CellColour(i, j, c);
            const f32 x0 = -k_HalfView + size * (f32)i;
            const f32 y1 = k_HalfView - size * (f32)j;
            shapes->DrawAABox(mmAABB(P3f(x0, y1 - size, -0.5f), P3f(x0 + size, y1, 0.f)), mgColor(c[0], c[1], c[2]));
        }
}

mgCamera* s_pShotCamera = nullptr;

class ScreenshotPixels : public mgGlPixelTestOn<mgEngineTest>
{
    // The class property sets the display's managers build are the property manager's to free.
    bool m_bOwnsProperties = false;

protected:
    ScreenshotPixels() : mgGlPixelTestOn<mgEngineTest>(u"ScreenshotPixels", 64, 64) {}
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
            m_bOwnsProperties = true;
        }
        cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        dbDisplayLinks::s_Get().m_pfnLiveContextDebug = &DrawCells;
        // Straight down on the plane z = 0, a quarter turn wide: the view is 20 by 20 there.
        m_Camera.m_Position = P3f(0.f, 0.f, k_HalfView);
        m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
        m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
        m_Camera.SetProjection(1.5707964f, 1.f, 1.f, 100.f);
        m_Camera.UpdateMatrices();
        s_pShotCamera = &m_Camera;
        dbDisplayLinks::s_Get().m_pfnActiveCamera = [](mgCamera& out) {
            out = *s_pShotCamera;
            return true;
        };
        std::filesystem::remove_all(Pictures("Screenshots"));
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_DebugLiveContext, true);
        m_pDisplay->OnFrame(m_Time);
    }
    void TearDown() override
    {
        if (m_bGl)
        {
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
            dbDisplayLinks::s_Get() = dbDisplayLinks();
            cbSave::s_uCurrentVersion = 0;
            std::filesystem::remove_all(Pictures("Screenshots"));
        }
        s_uCells = 2;
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }
    static std::string Pictures(const std::string& file)
    {
        return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, file.c_str());
    }
    // The file's pixels as "r,g,b", top row first; empty when it does not read.
    static std::vector<std::vector<std::string>> Decode(const std::string& path, u32& width, u32& height)
    {
        std::vector<std::vector<std::string>> rows;
        FIBITMAP* read = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
        FIBITMAP* image = read ? FreeImage_ConvertTo32Bits(read) : nullptr;
        if (read)
            FreeImage_Unload(read);
        if (!image)
            return rows;
        width = FreeImage_GetWidth(image);
        height = FreeImage_GetHeight(image);
        for (u32 y = 0; y < height; ++y)
        {
            const BYTE* line = FreeImage_GetScanLine(image, (int)(height - 1 - y));
            rows.emplace_back();
            for (u32 x = 0; x < width; ++x)
            {
                const BYTE* p = line + 4 * x;
                rows.back().push_back(Rgb(p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]));
            }
        }
        FreeImage_Unload(image);
        return rows;
    }
    static std::string Rgb(u32 r, u32 g, u32 b)
    {
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    }
    // The painted chequer at a size: the cell under each pixel's centre.
    static std::vector<std::vector<std::string>> Painted(u32 size)
    {
        std::vector<std::vector<std::string>> rows(size);
        const u32 cell = size / s_uCells;
        for (u32 y = 0; y < size; ++y)
            for (u32 x = 0; x < size; ++x)
            {
                u8 c[3];
                CellColour(x / cell, y / cell, c);
                rows[y].push_back(Rgb(c[0], c[1], c[2]));
            }
        return rows;
    }

    // Pixel for pixel; the mismatches are counted and the first one shown.
    static void ExpectSame(const std::vector<std::vector<std::string>>& expected,
                           const std::vector<std::vector<std::string>>& actual)
    {
        ASSERT_EQ(expected.size(), actual.size());
        u32 wrong = 0;
        for (size_t y = 0; y < expected.size(); ++y)
            for (size_t x = 0; x < expected[y].size(); ++x)
                if (expected[y][x] != actual[y][x] && wrong++ == 0)
                    ADD_FAILURE() << "first mismatch at " << x << "," << y << ": " << actual[y][x] << " for "
                                  << expected[y][x];
        EXPECT_EQ(0u, wrong);
    }

    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    dbTestDisplay* m_pDisplay = nullptr;
    mgCamera m_Camera;
    cglTimeDesc m_Time;
};
} // namespace

TEST_F(ScreenshotPixels, QuickshotHoldsThePaintedFrame)
{
    if (!m_bGl)
        return;
    dbScreenshotManager& shots = *m_pDisplay->GetScreenshotManager();
    shots.SetCaptureCamera(m_Camera);
    ASSERT_TRUE(shots.TakeScreenshot(oxString("Screenshots/gamescreen0001.png"), 0, 0, false, false));
    m_pDisplay->OnFrame(m_Time);
    u32 width = 0, height = 0;
    const auto pixels = Decode(Pictures("Screenshots/gamescreen0001.png"), width, height);
    ASSERT_EQ(64u, width);
    ASSERT_EQ(64u, height);
    ExpectSame(Painted(64), pixels);
}

// The tiles of a plain mega-shot (its columns taken in reverse order) assemble into the frame at
// twice the size, pixel for pixel.
TEST_F(ScreenshotPixels, MegashotEqualsTheFrameAtTwiceTheSize)
{
    if (!m_bGl)
        return;
    s_uCells = 8; // cell edges fall inside every tile, not only on the tile borders
    dbScreenshotManager& shots = *m_pDisplay->GetScreenshotManager();
    shots.SetCaptureCamera(m_Camera);
    ASSERT_TRUE(shots.TakeMegaScreenshot(oxString("Screenshots/megascreen0001.png"), false, false, false));
    m_pDisplay->OnFrame(m_Time);
    EXPECT_FALSE(shots.IsMegaShotInProgress());
    u32 width = 0, height = 0;
    const auto pixels = Decode(Pictures("Screenshots/megascreen0001.png"), width, height);
    ASSERT_EQ(128u, width);
    ASSERT_EQ(128u, height);
    ExpectSame(Painted(128), pixels);
}
