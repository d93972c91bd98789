// The terraforming display's boxes in the display frame on the GL back end, read back from the
// presented image: a box asked for during one frame is drawn in that frame and gone from the
// next.
#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "cglTimeDesc.h"
#include "mpColor.h"

namespace
{
s32 PlayingState() { return 0; }

class TerraformDisplayPixels : public doDisplayPixelTest
{
protected:
    TerraformDisplayPixels() : doDisplayPixelTest(u"TerraformDisplayPixels", 64, 32) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (m_bGl && !HasFatalFailure())
            dbDisplayLinks::s_Get().m_pfnViewState = &PlayingState;
    }
    // The pixels of the last present with that colour, whatever their alpha.
    u32 Count(const mgColor& colour) const
    {
        u32 count = 0;
        for (size_t i = 0; i + 3 < m_vPixels.size(); i += 4)
            count += m_vPixels[i] == colour.r && m_vPixels[i + 1] == colour.g && m_vPixels[i + 2] == colour.b;
        return count;
    }
};
} // namespace

TEST_F(TerraformDisplayPixels, ABoxOfOneFrameIsAbsentFromTheNext)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_Camera.m_Position = P3f(0.f, -12.f, 12.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 2.f);
    m_Camera.SetProjection(1.f, 2.f, 0.5f, 100.f);
    dbTerraformDisplayManager* boxes = m_pDisplay->GetTerraformDisplay();
    ASSERT_NE(nullptr, boxes);
    cglTimeDesc time;
    m_pDisplay->OnFrame(time); // the render-settings choice and the first cull
    const mgColor box(255, 40, 0, 255);
    struct Row
    {
        const char* m_szWhat;
        bool m_bAdd;
        bool m_bSeen;
    };
    const Row rows[] = {
        {"asked for in this frame", true, true},
        {"not asked for again", false, false},
        {"asked for again", true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        if (row.m_bAdd)
            boxes->AddBox(P3f(0.f, 0.f, 2.f), 3.f, mgColor(255, 40, 0, 255));
        m_pDisplay->OnFrame(time);
        if (row.m_bSeen)
            EXPECT_GT(Count(box), 30u);
        else
            EXPECT_EQ(0u, Count(box));
    }
}
