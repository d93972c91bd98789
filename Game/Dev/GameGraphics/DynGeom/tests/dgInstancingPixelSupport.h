#pragma once
// What the instancing pixel tests share: one frame of the main pass into a cleared 64 x 64
// target on the GL back end, read back, and the check that unit quads placed on a 4 x 4 grid of
// 8 x 8 cells cover exactly the cells of the shown instances.
#include <memory>
#include <string>
#include <vector>

#include "dgInstancingTestSupport.h"
#include "mgGlPixelFixture.h"

class dgInstancingPixelTest : public dgTInstancingTestOn<mgGlPixelTestOn<mgMeshTest>>
{
protected:
    explicit dgInstancingPixelTest(const char16_t* name) : dgTInstancingTestOn<mgGlPixelTestOn<mgMeshTest>>(name) {}

    // One frame of the main pass; the batches are cleared after the pass as the display does.
    // The number of calls named drawCall is kept in m_uDraws.
    std::vector<std::vector<std::string>> Frame(const char* drawCall)
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(9, 9, 9, 9));
        target->BeginScene(nullptr, true, true, false);
        tfD3D11ClearCallLog();
        RenderPass(1);
        m_uDraws = (u32)Calls(drawCall).size();
        Ctrl().ClearBatches();
        target->EndScene();
        return Read(*target);
    }
    // The top-left corner of grid cell i: cells 16 pixels apart, 4 pixels in.
    static f32 CellX(u32 i) { return 16.f * (f32)(i % 4) + 4.f; }
    static f32 CellY(u32 i) { return 16.f * (f32)(i / 4) + 4.f; }
    // Pixels that differ from the effect's colour inside a shown cell or the clear colour
    // elsewhere; the first eight are reported.
    static u32 WrongPixels(const std::vector<std::vector<std::string>>& pixels, const std::vector<bool>& shown)
    {
        u32 wrong = 0;
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                std::string expected = "9,9,9,9";
                for (u32 i = 0; i < 16; ++i)
                    if (shown[i] && x >= CellX(i) && x < CellX(i) + 8 && y >= CellY(i) && y < CellY(i) + 8)
                        expected = "51,102,204,255";
                if (pixels[y][x] != expected && wrong++ < 8)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixels[y][x] << " instead of " << expected;
            }
        return wrong;
    }

    // Sixteen instances of the unit quad placed on the grid under the settings, drawn for two
    // frames (all shown, then two hidden) with that many calls named drawCall a frame.
    void DrawGrid(const std::string& settingsXml, const char* drawCall, u32 draws)
    {
        MakeController(settingsXml.c_str());
        mshMesh* quad = Quad("Data/quad.msh");
        std::vector<std::unique_ptr<dgInstancing>> handles;
        for (u32 i = 0; i < 16; ++i)
        {
            handles.push_back(std::make_unique<dgInstancing>());
            ASSERT_TRUE(handles.back()->Connect(oxString("quad"), quad, false));
        }
        struct Row
        {
            const char* m_szFrame;
            std::vector<u32> m_vHidden;
        };
        const Row rows[] = {{"all shown", {}}, {"two hidden the next frame", {5, 10}}};
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.m_szFrame);
            std::vector<bool> shown(16, true);
            for (u32 hidden : row.m_vHidden)
                shown[hidden] = false;
            for (u32 i = 0; i < 16; ++i)
                if (shown[i])
                {
                    handles[i]->SetVisible(true);
                    handles[i]->SetWorldMatrix(Placed(CellX(i), CellY(i), 8.f));
                }
            const auto pixels = Frame(drawCall);
            EXPECT_EQ(draws, m_uDraws);
            ASSERT_EQ(64u, pixels.size());
            EXPECT_EQ(0u, WrongPixels(pixels, shown));
        }
        EXPECT_EQ(0u, m_Log.CountAsserts());
    }

    u32 m_uDraws = 0;
};
