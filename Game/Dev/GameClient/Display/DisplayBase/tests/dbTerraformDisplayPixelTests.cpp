// The terraforming display's boxes in the display frame on the GL back end, read back from the
// presented image: a box asked for during one frame is drawn in that frame and gone from the
// next.
#include "dbDisplayTestSupport.h"

#include <map>
#include <string>

#include "cglTimeDesc.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mpColor.h"
#include "tfD3D11Control.h"

namespace
{
mgCamera* s_pBoxCamera = nullptr;

bool BoxCamera(mgCamera& out)
{
    out = *s_pBoxCamera;
    return true;
}

s32 PlayingState() { return 0; }

class TerraformDisplayPixels : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    TerraformDisplayPixels() : mgGlPixelTestOn<mgEngineTest>(u"TerraformDisplayPixels", 64, 32) {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        cbSave::s_uCurrentVersion = 21;
        omp_set_num_threads(1); // as in every display test
        cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        s_pBoxCamera = &m_Camera;
        dbDisplayLinks::s_Get().m_pfnActiveCamera = &BoxCamera;
        dbDisplayLinks::s_Get().m_pfnViewState = &PlayingState;
        tfD3D11SetPresentReader(&TerraformDisplayPixels::ReadPresent, this);
    }
    void TearDown() override
    {
        if (m_bGl)
        {
            tfD3D11SetPresentReader(nullptr, nullptr);
            if (m_pDisplay)
            {
                m_pDisplay->Exit();
                OX_DELETE(m_pDisplay);
            }
            m_pRegistry.reset();
            cbGlobalSettings::Destroy();
            dbDisplayLinks::s_Get() = dbDisplayLinks();
            cbSave::s_uCurrentVersion = 0;
        }
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }
    static void ReadPresent(void* user, const uint8_t* bytes, UINT width, UINT height, UINT rowPitch, DXGI_FORMAT)
    {
        auto* self = static_cast<TerraformDisplayPixels*>(user);
        self->m_Colours.clear();
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                const uint8_t* p = bytes + (size_t)y * rowPitch + x * 4;
                ++self->m_Colours[Text(p[0], p[1], p[2], 255)];
            }
    }
    u32 Count(const std::string& colour) { return m_Colours.count(colour) ? m_Colours[colour] : 0u; }

    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    dbTestDisplay* m_pDisplay = nullptr;
    mgCamera m_Camera;
    std::map<std::string, u32> m_Colours; // of the last present, by "r,g,b,255"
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
    const std::string box = Text(255, 40, 0, 255);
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
