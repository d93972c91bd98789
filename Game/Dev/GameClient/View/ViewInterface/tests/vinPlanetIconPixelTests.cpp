// The planet icons drawn by the display frame's planet scene on the GL back end, 128 x 128: an
// icon made through "PlanetMgr" shows its atlas cell's colour at the projection of its point,
// twice as wide when the planet-icon scale is 2, and nothing once it is destroyed; the frame is
// written as a PNG file and read back from it.
#include "../../../Display/DisplayObject/tests/doDisplayPixelFixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cglTimeDesc.h"
#include "csScriptManager.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "vinPlanetIconManager.h"

class PlanetIconManagerPixels : public doDisplayPixelTest
{
protected:
    PlanetIconManagerPixels() : doDisplayPixelTest(u"PlanetIconManagerPixels", 128, 128) {}
    void TearDown() override
    {
        if (m_pManager)
        {
            m_pManager->Exit();
            m_pManager.reset();
        }
        dbDisplayLinks::s_Get().m_pfnRenderPlanetIcons = nullptr;
        doDisplayPixelTest::TearDown();
    }
    // Columns of the row through the centre that show the colour.
    u32 Width(u32 row, int r, int g, int b) const
    {
        u32 n = 0;
        for (const std::string& pixel : m_Rows[row])
            n += NearColour(pixel, r, g, b) ? 1u : 0u;
        return n;
    }

    std::unique_ptr<vinPlanetIconManager> m_pManager;
};

TEST_F(PlanetIconManagerPixels, AnIconShowsItsCellAtItsPointScaledByTheCamerasScale)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pDisplay->GetSceneManager()->SetCurrentScene(sbESceneType_EARTHVIEW);
    dbDisplayLinks::s_Get().m_pfnRenderPlanetIcons = &vinPlanetIconManager::s_LinkRender;
    m_pManager = std::make_unique<vinPlanetIconManager>();
    ASSERT_TRUE(m_pManager->Init());
    // The icons' size is the atlas cell's, 64 pixels; 16 keep the test inside the picture.
    const s32 id = m_pManager->CreateIcon("Region", 0.f, 0.f, 1.f);
    ASSERT_GE(id, 0);
    m_pManager->SetIconSize(id, 16.f);

    // Looking down the z axis on the planet's point (0, 0, 1) from 5 away.
    m_Camera.m_Position = P3f(0.f, 0.f, 5.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
    m_Camera.m_bOrtho = true;
    m_Camera.m_fOrthoHeight = 4.f;
    m_Camera.m_fAspect = 1.f;
    m_Camera.m_fNear = 1.f;
    m_Camera.m_fFar = 50.f;
    cglTimeDesc time;
    // "Region" is the atlas's second cell, in (240, 110, 30).
    struct Case
    {
        f32 m_fScale;
        u32 m_uWidth;
    };
    for (const Case c : {Case{1.f, 16u}, Case{2.f, 32u}})
    {
        SCOPED_TRACE(c.m_fScale);
        m_pDisplay->GetGraphicsManager()->GetShaderSettings()->m_fPlanetIconScale = c.m_fScale;
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        ASSERT_TRUE(ThroughPng("planet_icon.png"));
        ASSERT_EQ(m_Rows.size(), 128u);
        EXPECT_TRUE(NearColour(m_Rows[64][64], 240, 110, 30)) << m_Rows[64][64];
        EXPECT_NEAR((double)Width(64, 240, 110, 30), (double)c.m_uWidth, 2.0);
        EXPECT_FALSE(NearColour(m_Rows[4][4], 240, 110, 30)) << m_Rows[4][4];
    }
    m_pManager->DestroyIcon(id);
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    EXPECT_FALSE(NearColour(m_Rows[64][64], 240, 110, 30)) << m_Rows[64][64];
}
