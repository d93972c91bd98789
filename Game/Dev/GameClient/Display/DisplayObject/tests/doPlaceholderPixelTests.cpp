// A tier placeholder loaded in placeholder mode into the game scene, culled and drawn by the
// display frame on the GL back end, read back from the presented image.
#include <vector>

#include "doDisplayPixelFixture.h"
#include "cglTimeDesc.h"
#include "dsSceneUtils.h"
#include "gsSceneGridObject.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "sgGraphic.h"
#include "tfD3D11Control.h"

namespace
{
class PlaceholderPixels : public doDisplayPixelTest
{
protected:
    PlaceholderPixels()
        : doDisplayPixelTest(u"PlaceholderPixels", 64, 64,
                             "<Render><DisplayMode Type=\"oxString\">PLACEHOLDER</DisplayMode></Render>")
    {}
};
} // namespace

TEST_F(PlaceholderPixels, TheTierOneBoxFillsItsSquareInItsColour)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    ASSERT_EQ(dbEDisplayMode_PLACEHOLDER, m_pDisplay->GetDisplayMode());
    m_pDisplay->SetDomainLinks(nullptr, nullptr);

    // The model is missing; its placeholder is the shipped tier-one box (a unit cube, red).
    sgGraphicPtr holder = sgGraphic::s_Create();
    m_pNode = sgNodePtr(holder);
    ASSERT_TRUE(dsSceneUtils::s_LoadGraphicObject(m_pNode, oxString("Data/Gfx/Building/missing_t3.sgbin"),
                                                  oxString("Data/Gfx/Placeholder/b_aahop_t1.sgbin"), true));
    holder->SetLocalTransform(P3f(0.f, 0.f, 0.f), mmQuat(), P3f(2.f, 2.f, 2.f));
    gsSceneGridObject record(m_pNode);
    ASSERT_TRUE(m_pDisplay->GetSceneManager()->GetGameSceneGrid()->Insert(m_pNode, &record, 1, false));

    // Seen from above, 8 units high: the 2 x 2 box covers the middle 16 x 16 pixels.
    m_Camera.m_Position = P3f(0.f, 0.f, 20.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
    m_Camera.m_bOrtho = true;
    m_Camera.m_fOrthoHeight = 8.f;
    m_Camera.m_fAspect = 1.f;
    m_Camera.m_fNear = 1.f;
    m_Camera.m_fFar = 100.f;
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_EQ(64u, m_Rows.size());
    const std::string red = Text(220, 40, 40, 255);
    u32 inside = 0, outside = 0;
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            const bool inSquare = x >= 24 && x < 40 && y >= 24 && y < 40;
            const bool edge = (x == 23 || x == 24 || x == 39 || x == 40) || (y == 23 || y == 24 || y == 39 || y == 40);
            if (edge)
                continue; // rasterisation may go either way on the border
            if (inSquare)
                inside += m_Rows[y][x] == red;
            else
                outside += m_Rows[y][x] == red;
        }
    EXPECT_EQ(14u * 14u, inside);
    EXPECT_EQ(0u, outside);
    m_pDisplay->GetSceneManager()->GetGameSceneGrid()->Remove(m_pNode, &record);
}
