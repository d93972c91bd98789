// An entity's alert icon drawn by the display frame on the GL back end, 128 x 128, seen from
// the side by a fixed orthographic camera (one world unit a pixel): the icon's atlas colour
// stands over the alert's position raised by 12.5, not over the entity; the frame is written
// as a PNG file and read back from it.
#include "../../../Display/DisplayObject/tests/doDisplayPixelFixture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "cglTimeDesc.h"
#include "ceEntity.h"
#include "dbCoBaseDisplay.h"
#include "dsSceneManager.h"
#include "ggBillboard.h"
#include "ggManager.h"
#include "saCoSimAlert.h"
#include "sbCoBasePosition.h"
#include "vinCoSimInfo.h"

namespace
{
// The entity's display node: a plain node at the position the test gives, in the game scene.
sgNodePtr s_SimInfoPixelNode;

class vinPixelSimInfoDisplay : public dbCoBaseDisplay
{
public:
    void CreateNode() override { m_spNode = s_SimInfoPixelNode; }
};
} // namespace

class SimInfoMessagesPixels : public doDisplayPixelTest
{
protected:
    SimInfoMessagesPixels() : doDisplayPixelTest(u"SimInfoMessagesPixels", 128, 128) {}
    void TearDown() override
    {
        if (m_pEntity)
        {
            m_pEntity->Disable();
            m_pEntity->Destroy();
        }
        m_pEntity.reset();
        m_pWorld.reset();
        s_SimInfoPixelNode = nullptr;
        vinCoSimInfo::s_SetDisplayingIcons(true, true);
        doDisplayPixelTest::TearDown();
    }
    // The pixel over the world point (x, z) seen from the side.
    const std::string& PixelAt(f32 x, f32 z) const
    {
        const u32 column = (u32)(64.f + x);
        const u32 row = (u32)(64.f - z);
        return m_Rows[row][column];
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceEntity> m_pEntity;
};

TEST_F(SimInfoMessagesPixels, TheAlertIconStandsOverItsAlertRaisedAndNotOverTheEntity)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    vinCoSimInfo::s_SetDisplayingIcons(true);

    // The entity stands at (-30, 0, -20); its alert is at (20, 0, -30).
    const P3f entityAt(-30.f, 0.f, -20.f);
    const P3f alertAt(20.f, 0.f, -30.f);
    s_SimInfoPixelNode = sgNode::s_Create();
    s_SimInfoPixelNode->SetLocalTransform(entityAt, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    const sgNodePtr& root = m_pDisplay->GetSceneManager()->GetGameScene()->GetRoot();
    ASSERT_TRUE(root->AddChild(s_SimInfoPixelNode));

    m_pWorld = std::make_unique<ceTestWorld>();
    m_pWorld->AddPool<vinCoSimInfo>("VINCOSIMINFO", vinCoSimInfo::E_COMPONENT_TYPE);
    m_pWorld->AddPool<vinPixelSimInfoDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
    m_pWorld->AddPool<sbCoBasePosition>("SBCOBASEPOSITION", vinCoSimInfo::E_BASE_POSITION_TYPE);
    ceEntityPrototype* prototype = m_pWorld->AddPrototype(
        m_pWorld->AddPattern("ALERTED", {"VINCOSIMINFO", "DBCOBASEDISPLAY", "SBCOBASEPOSITION"}));
    m_pEntity = std::make_unique<ceEntity>();
    ASSERT_TRUE(m_pEntity->Init(prototype));
    m_pEntity->Enable();
    auto* display = dynamic_cast<dbCoBaseDisplay*>(m_pEntity->GetComponent(dbCoBaseDisplay::E_COMPONENT_TYPE));
    ASSERT_NE(display, nullptr);
    display->EnsureNode();
    auto* info = dynamic_cast<vinCoSimInfo*>(m_pEntity->GetComponent(vinCoSimInfo::E_COMPONENT_TYPE));
    ASSERT_NE(info, nullptr);
    saCoSimAlert alerts;
    alerts.Add(oxFixedString("Fire"), &alertAt);
    info->ShowAlertIcons(alerts);
    ASSERT_EQ(info->GetAlertIcons().size(), 1u);

    // From the side: x to the right, z up, 128 world units across.
    m_Camera.m_Position = P3f(0.f, -100.f, 0.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.m_Up = P3f(0.f, 0.f, 1.f);
    m_Camera.m_bOrtho = true;
    m_Camera.m_fOrthoHeight = 128.f;
    m_Camera.m_fAspect = 1.f;
    m_Camera.m_fNear = 1.f;
    m_Camera.m_fFar = 300.f;
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_TRUE(ThroughPng("siminfo_alert_icon.png"));
    ASSERT_EQ(m_Rows.size(), 128u);
    EXPECT_GT(m_vPng.size(), 8u);
    // "Fire" is the fourth cell of the icon atlas, in (230, 60, 30).
    const std::string& icon = PixelAt(alertAt.x, alertAt.z + vinCoSimInfo::s_fAlertRaise);
    EXPECT_TRUE(NearColour(icon, 230, 60, 30)) << icon;
    const std::string& entity = PixelAt(entityAt.x, entityAt.z);
    EXPECT_FALSE(NearColour(entity, 230, 60, 30)) << entity;
    // Taken down, the icon is gone from the next frame.
    info->ClearAlertIcons();
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    const std::string& after = PixelAt(alertAt.x, alertAt.z + vinCoSimInfo::s_fAlertRaise);
    EXPECT_FALSE(NearColour(after, 230, 60, 30)) << after;
}
