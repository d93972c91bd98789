// The placeholder effect under both instancing modes, drawn for real on the GL back end: four
// instances of a unit quad with the game's "Placeholder" material, placed by foundation records
// (element 7 set to 1000.0), each cover exactly their cell in the material's colour, also when
// the shadow pass drew the same effect with its shadow technique just before.
#include <memory>
#include <string>

#include "dgInstancingPixelSupport.h"
#include "ggFundament.h"
#include "mmMatrix44.h"
#include "shdStdmat.h"

namespace
{
class DynPlaceholderInstancingPixelTest : public dgInstancingPixelTest
{
protected:
    DynPlaceholderInstancingPixelTest() : dgInstancingPixelTest(u"DynPlaceholderInstancingPixelTest") {}
};
} // namespace

TEST_F(DynPlaceholderInstancingPixelTest, FoundationRecordsPlaceTheirQuadsUnderBothModes)
{
    struct Row
    {
        const char* m_szMode;
        const char* m_szDraw;
        bool m_bShadowFirst;
    };
    // The shadow collection shares the main one's effect: the main pass must not draw with the
    // technique the shadow pass left current on it.
    const Row rows[] = {{"HARDWARE", "DrawIndexedInstanced", false},
                        {"SHADER", "DrawIndexed", false},
                        {"HARDWARE", "DrawIndexedInstanced", true},
                        {"SHADER", "DrawIndexed", true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szMode) + (row.m_bShadowFirst ? " after a shadow pass" : ""));
        MakeController(dgInstancingSettingsXml(row.m_szMode).c_str());
        mshMesh* quad =
            Quad((std::string("Data/placeholder_") + row.m_szMode + (row.m_bShadowFirst ? "_s" : "") + ".msh").c_str(),
                 "Placeholder");
        quad->GetMaterials()[0]->m_Diffuse = P4f(0.2f, 0.4f, 0.8f, 1.f);
        // The pixel space of the grid: x right, y down.
        mmMatrix44 projection;
        projection.SetZero();
        projection.m[0] = 1.f / 32.f;
        projection.m[5] = -1.f / 32.f;
        projection.m[12] = -1.f;
        projection.m[13] = 1.f;
        projection.m[14] = 0.5f;
        projection.m[15] = 1.f;
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(projection);
        std::vector<std::unique_ptr<dgInstancing>> handles;
        std::vector<bool> shown(16, false);
        for (u32 i : {0u, 5u, 10u, 15u})
        {
            handles.push_back(std::make_unique<dgInstancing>());
            ASSERT_TRUE(handles.back()->Connect(oxString(row.m_szMode), quad, false));
            handles.back()->SetVisible(true);
            handles.back()->SetWorldMatrix(ggFundament::s_InstanceMatrix(Placed(CellX(i), CellY(i), 8.f)));
            shown[i] = true;
            if (row.m_bShadowFirst)
            {
                handles.push_back(std::make_unique<dgInstancing>());
                ASSERT_TRUE(handles.back()->Connect(oxString(row.m_szMode), quad, true));
                handles.back()->SetVisible(true);
                handles.back()->SetWorldMatrix(ggFundament::s_InstanceMatrix(Placed(CellX(i), CellY(i), 8.f)));
            }
        }
        if (row.m_bShadowFirst)
        {
            auto shadowTarget = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
            shadowTarget->BeginScene(nullptr, true, true, false);
            RenderPass(8); // the shadow pass
            shadowTarget->EndScene();
        }
        const auto pixels = Frame(row.m_szDraw);
        EXPECT_LE(1u, m_uDraws);
        ASSERT_EQ(64u, pixels.size());
        EXPECT_EQ(0u, WrongPixels(pixels, shown));
        handles.clear();
        dgInstancingCtrl::s_Destroy();
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
