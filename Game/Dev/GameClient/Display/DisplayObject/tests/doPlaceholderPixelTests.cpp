// A tier placeholder loaded in placeholder mode into the game scene, culled and drawn by the
// display frame on the GL back end, read back from the presented image.
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "cglTimeDesc.h"
#include "dsSceneUtils.h"
#include "gsSceneGridObject.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "sgGraphic.h"
#include "tfD3D11Control.h"

namespace
{
mgCamera* s_pCamera = nullptr;

bool TestCamera(mgCamera& out)
{
    out = *s_pCamera;
    return true;
}

class PlaceholderPixels : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    PlaceholderPixels() : mgGlPixelTestOn<mgEngineTest>(u"PlaceholderPixels", 64, 64) {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        cbSave::s_uCurrentVersion = 21;
        omp_set_num_threads(1);
        cbGlobalSettings::Create();
        cbLoadSettingsBody("PlaceholderPixels.cfg",
                           "<Render><DisplayMode Type=\"oxString\">PLACEHOLDER</DisplayMode></Render>");
        m_pRegistry = std::make_unique<cmRegistrySet>();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        s_pCamera = &m_Camera;
        dbDisplayLinks::s_Get().m_pfnActiveCamera = &TestCamera;
        // A view state that shows the world.
        dbDisplayLinks::s_Get().m_pfnViewState = []() -> s32 { return 2; };
        tfD3D11SetPresentReader(&PlaceholderPixels::ReadPresent, this);
    }
    void TearDown() override
    {
        if (m_bGl)
        {
            tfD3D11SetPresentReader(nullptr, nullptr);
            m_pNode = nullptr;
            if (m_pDisplay)
            {
                m_pDisplay->Stop();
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
        PlaceholderPixels* self = static_cast<PlaceholderPixels*>(user);
        self->m_Rows.assign(height, std::vector<std::string>(width));
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                const uint8_t* p = bytes + (size_t)y * rowPitch + x * 4;
                self->m_Rows[y][x] = Text(p[0], p[1], p[2], p[3]);
            }
    }

    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    dbTestDisplay* m_pDisplay = nullptr;
    mgCamera m_Camera;
    sgNodePtr m_pNode;
    std::vector<std::vector<std::string>> m_Rows; // of the last present, top row first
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
