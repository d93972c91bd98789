// The level's ground drawn in the display frame on the GL back end: the landscape component of a
// level entity loads the sample level's flat landscape with the default material, and the frame
// seen from straight above at noon, under a white sun at the zenith, reads the default texture
// container's diffuse colour in its centre.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "TestSupport/ceTestWorld.h"
#include "cePrototypeSection.h"
#include "cglTimeDesc.h"
#include "dbPsLandscape.h"
#include "dlvCoLandscape.h"
#include "dlvLevelManager.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "ndManager.h"

namespace
{
s32 LandscapePlayingState() { return 0; }

class LandscapePixels : public doDisplayPixelTest
{
protected:
    LandscapePixels() : doDisplayPixelTest(u"LandscapePixels", 64, 64) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (m_bGl && !HasFatalFailure())
            dbDisplayLinks::s_Get().m_pfnViewState = &LandscapePlayingState;
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        if (m_pSections)
            m_pSections->Exit();
        m_pSections.reset();
        doDisplayPixelTest::TearDown();
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<dbPsLandscape>> m_pSections;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
} // namespace

TEST_F(LandscapePixels, TheFlatSampleGroundAtNoonReadsTheDefaultDiffuseColourFromAbove)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    ggManager* root = m_pDisplay->GetGraphicsManager().Get();
    root->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pWorld = std::make_unique<ceTestWorld>();
    m_pSections = std::make_unique<ceTypedPrototypeSectionPool<dbPsLandscape>>();
    ceTestWorld::InitSections(*m_pSections, "LANDSCAPE", "Landscape", dbPsLandscape::E_SECTION_TYPE);
    m_pWorld->AddPool<dlvCoLandscape>("DLVCOLANDSCAPE", dlvCoLandscape::E_COMPONENT_TYPE, 0, nullptr,
                                      m_pDisplay->GetLevelManager());
    ceEntityPattern* pattern = m_pWorld->AddPattern("LEVEL", {"DLVCOLANDSCAPE"});
    m_vEntities.push_back(std::make_unique<ceEntity>());
    ceEntity* level = m_vEntities.back().get();
    ASSERT_TRUE(level->Init(m_pWorld->AddPrototype(pattern)));
    level->Enable();
    auto* landscape = static_cast<dlvCoLandscape*>(level->GetComponent(dlvCoLandscape::E_COMPONENT_TYPE));
    ASSERT_TRUE(landscape->IsLoaded());

    // Noon, then the sun put at the zenith, white.
    ndManager* nightDay = root->GetNightDayManager();
    ASSERT_NE(nullptr, nightDay);
    nightDay->SetTime(nightDay->GetDayLength() * 0.5f);
    ggSunLight& sun = *root->GetShaderSettings()->GetSunLight();
    sun.m_Direction = P3f(0.f, 0.f, 1.f);
    sun.m_Color = mgColor(255, 255, 255, 255);
    sun.m_fIntensity = 1.f;
    LookDown(3000.f, 200.f);
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_FALSE(m_Rows.empty());
    u32 r = 0, g = 0, b = 0, a = 0;
    const std::string& centre = m_Rows[32][32];
    ASSERT_EQ(4, std::sscanf(centre.c_str(), "%u,%u,%u,%u", &r, &g, &b, &a)) << centre;
    EXPECT_NEAR(32.0, (double)r, 1.0) << centre;
    EXPECT_NEAR(232.0, (double)g, 1.0) << centre;
    EXPECT_NEAR(32.0, (double)b, 1.0) << centre;
}
