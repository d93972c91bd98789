// Hardware instancing drawing for real on the GL back end into a 64 x 64 target: sixteen
// instances of one unit quad placed by their matrices on a 4 x 4 grid, one instanced call, each
// instance covering exactly its 8 x 8 rectangle; hidden instances leave the clear colour.
#include <memory>

#include "dgInstancingTestSupport.h"
#include "mgGlPixelFixture.h"

namespace
{
class DynHWInstancingPixelTest : public dgTInstancingTestOn<mgGlPixelTestOn<mgMeshTest>>
{
protected:
    DynHWInstancingPixelTest() : dgTInstancingTestOn<mgGlPixelTestOn<mgMeshTest>>(u"DynHWInstancingPixelTest") {}

    // One frame of the main pass into a cleared target, read back; the batches are cleared
    // after the pass as the display does.
    std::vector<std::vector<std::string>> Frame()
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(9, 9, 9, 9));
        target->BeginScene(nullptr, true, true, false);
        tfD3D11ClearCallLog();
        RenderPass(1);
        m_uDraws = (u32)Calls("DrawIndexedInstanced").size();
        Ctrl().ClearBatches();
        target->EndScene();
        return Read(*target);
    }
    // The top-left corner of grid cell i: cells 16 pixels apart, 4 pixels in.
    static f32 CellX(u32 i) { return 16.f * (f32)(i % 4) + 4.f; }
    static f32 CellY(u32 i) { return 16.f * (f32)(i / 4) + 4.f; }

    u32 m_uDraws = 0;
};
} // namespace

TEST_F(DynHWInstancingPixelTest, SixteenInstancesCoverTheirCellsAndHiddenOnesLeaveTheClearColour)
{
    MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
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
        const auto pixels = Frame();
        EXPECT_EQ(1u, m_uDraws);
        ASSERT_EQ(64u, pixels.size());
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
        EXPECT_EQ(0u, wrong);
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
