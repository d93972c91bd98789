// The locked culling frustum drawn by a frame on the GL back end, seen by a camera that has
// moved away from it, read back from the presented image.
#include "dbDisplayTestSupport.h"

#include <map>

#include "cglTimeDesc.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgShape3D.h"
#include "tfD3D11Control.h"

namespace
{
mgCamera* s_pCamera = nullptr;

bool TestCamera(mgCamera& out)
{
    out = *s_pCamera;
    return true;
}

class DisplayFramePixels : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    DisplayFramePixels() : mgGlPixelTestOn<mgEngineTest>(u"DisplayFramePixels") {}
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
        s_pCamera = &m_Camera;
        dbDisplayLinks::s_Get().m_pfnActiveCamera = &TestCamera;
        tfD3D11SetPresentReader(&DisplayFramePixels::ReadPresent, this);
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
        DisplayFramePixels* self = static_cast<DisplayFramePixels*>(user);
        self->m_Colours.clear();
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                const uint8_t* p = bytes + (size_t)y * rowPitch + x * 4;
                ++self->m_Colours[Text(p[0], p[1], p[2], p[3])];
            }
    }

    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    dbTestDisplay* m_pDisplay = nullptr;
    mgCamera m_Camera;
    std::map<std::string, u32> m_Colours; // of the last present, by "r,g,b,a"
};
} // namespace

TEST_F(DisplayFramePixels, LockedFrustumIsDrawnInItsColour)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    // The frustum of a camera looking along x, locked, then seen from the side.
    m_Camera.m_Position = P3f(0.f, 0.f, 0.f);
    m_Camera.m_Target = P3f(1.f, 0.f, 0.f);
    m_Camera.SetProjection(1.f, 1.f, 1.f, 20.f);
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    const std::string clear = Text(8, 14, 20, 0);
    EXPECT_EQ(64u * 32u, m_Colours[clear]); // the frame only cleared

    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_LockFrustum, true);
    m_Camera.m_Position = P3f(10.f, -40.f, 0.f);
    m_Camera.m_Target = P3f(10.f, 0.f, 0.f);
    m_Camera.SetProjection(1.f, 1.f, 1.f, 200.f);
    ASSERT_TRUE(m_pEngine->GetShape3D()->HasDevice());
    tfD3D11ClearCallLog();
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    EXPECT_EQ(2u, tfD3D11CountCalls("Draw"));
    u32 drawn = 0;
    for (const auto& [colour, count] : m_Colours)
        if (colour != clear)
        {
            drawn += count;
            EXPECT_EQ(Text(255, 128, 188, 128), colour);
        }
    EXPECT_GT(drawn, 20u);
}

namespace
{
s32 PlayState() { return 0; }
} // namespace

TEST_F(DisplayFramePixels, MetroViewDarkensThePictureToHalfItsColour)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    dbDisplayLinks::s_Get().m_pfnViewState = &PlayState;
    m_Camera.m_Position = P3f(0.f, -10.f, 0.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.SetProjection(1.f, 1.f, 1.f, 100.f);
    cglTimeDesc time;
    struct Row
    {
        bool m_bMetro;
        bool m_bRenderSim;
        std::string m_sColour;
    };
    // The frame's clear colour (8, 14, 20, 0), halved by the darken pass, alpha kept.
    const Row rows[] = {{false, true, Text(8, 14, 20, 0)},
                        {true, true, Text(4, 7, 10, 0)},
                        {true, false, Text(8, 14, 20, 0)},
                        {false, true, Text(8, 14, 20, 0)}};
    ggRenderFlags& flags = m_pDisplay->GetGraphicsManager()->GetRenderFlags();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "metro " << row.m_bMetro << " RenderSim " << row.m_bRenderSim);
        dbRenderPassManager::s_SetMetroRendering(row.m_bMetro);
        flags.Set(ggERenderFlag_RenderSim, row.m_bRenderSim);
        m_pDisplay->OnFrame(time);
        EXPECT_EQ(64u * 32u, m_Colours[row.m_sColour]);
    }
    EXPECT_LT(0u, m_pDisplay->GetFrameCounts().m_uWorldFrames);
    dbRenderPassManager::s_SetMetroRendering(false);
}
