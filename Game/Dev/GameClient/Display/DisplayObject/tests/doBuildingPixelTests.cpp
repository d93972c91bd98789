// A 20 m box building made through the display-object manager, drawn by the display frame on the
// GL back end: seen from above its square is the model's colour; half built, seen from the side,
// only its lower half is drawn.
#include <vector>

#include "doDisplayPixelFixture.h"
#include "cglTimeDesc.h"
#include "doBuilding.h"
#include "doObjectDesc.h"
#include "dlActorManager.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "sgGraphic.h"
#include "tfD3D11Control.h"

namespace
{
class BuildingPixels : public doDisplayPixelTest
{
protected:
    BuildingPixels() : doDisplayPixelTest(u"BuildingPixels", 64, 64) {}
};
} // namespace

TEST_F(BuildingPixels, TheBoxShowsItsSquareFromAboveAndOnlyItsLowerHalfWhenHalfBuilt)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    // The sky off: the frame's clear colour is the background the pixels are compared with.
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    // The game scene's root takes the display objects' game container.
    m_pDisplay->GetSceneManager()->SetCurrentScene(sbESceneType_GAME);

    doObjectDesc desc;
    desc.m_strResourceFile = "Data/Gfx/Placeholder/b_aahop_t2.sgbin"; // a unit box, green
    desc.m_iScene = sbESceneType_GAME;
    desc.m_oTransform.m_Position = P3f(0.f, 0.f, 10.f);
    desc.m_oTransform.m_Scale = P3f(20.f, 20.f, 20.f);
    doBuilding* building = m_pDisplay->GetActorManager()->CreateObject<doBuilding>(desc);
    ASSERT_NE(nullptr, building);
    ASSERT_FLOAT_EQ(20.f, building->GetHeight());
    m_Camera.m_bOrtho = true;
    m_Camera.m_fOrthoHeight = 40.f; // 64 pixels for 40 m: the box covers 32
    m_Camera.m_fAspect = 1.f;
    m_Camera.m_fNear = 1.f;
    m_Camera.m_fFar = 300.f;
    const std::string green = Text(40, 200, 60, 255);
    // Counts the model's colour inside and outside the rectangle of columns x0..x1, rows y0..y1,
    // leaving out a pixel-wide border.
    auto count = [&](u32 x0, u32 x1, u32 y0, u32 y1, u32& inside, u32& outside) {
        inside = outside = 0;
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                const bool border = x + 1 == x0 || x == x0 || x == x1 || x == x1 + 1 || y + 1 == y0 || y == y0 ||
                                    y == y1 || y == y1 + 1;
                if (border)
                    continue;
                const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                (in ? inside : outside) += m_Rows[y][x] == green;
            }
    };
    cglTimeDesc time;
    struct View
    {
        const char* name;
        P3f position, up;
        f32 ratio;
        u32 x0, x1, y0, y1; // where the model's colour is, inclusive
    };
    const View views[] = {
        {"from above, built", P3f(0.f, 0.f, 150.f), P3f(0.f, 1.f, 0.f), 1.f, 16, 47, 16, 47},
        {"from the side, built", P3f(0.f, -150.f, 10.f), P3f(0.f, 0.f, 1.f), 1.f, 16, 47, 16, 47},
        {"from the side, half built", P3f(0.f, -150.f, 10.f), P3f(0.f, 0.f, 1.f), 0.5f, 16, 47, 32, 47},
    };
    for (const View& view : views)
    {
        SCOPED_TRACE(view.name);
        building->SetConstructionRatio(view.ratio);
        m_Camera.m_Position = view.position;
        m_Camera.m_Target = P3f(0.f, 0.f, 10.f);
        m_Camera.m_Up = view.up;
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        ASSERT_EQ(64u, m_Rows.size());
        // The picture as a PNG file, read back.
        ASSERT_TRUE(ThroughPng("BuildingPixels.png"));
        u32 inside = 0, outside = 0;
        count(view.x0, view.x1, view.y0, view.y1, inside, outside);
        EXPECT_EQ((view.x1 - view.x0 - 1) * (view.y1 - view.y0 - 1), inside);
        EXPECT_EQ(0u, outside);
    }
    EXPECT_EQ(nullptr, m_pDisplay->GetActorManager()->DestroyObject(building));
}
