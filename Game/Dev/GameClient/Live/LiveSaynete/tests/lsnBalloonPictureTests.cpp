// Two speech balloons over a box model, drawn by the display frame on the GL back end (256 x 256,
// through a PNG file): with the cursor away both show as icons in the balloon colour, one above
// the other; with the cursor over the second its full form adds its text in the text colour; a
// balloon colour of alpha 0 leaves the picture as it is without balloons.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../../../Display/DisplayObject/tests/doDisplayPixelFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfTestSupport.h"
#include "cloLocalizationManager.h"
#include "dbCursorManager.h"
#include "dgBalloonManager.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "dsSceneUtils.h"
#include "gsSceneGridObject.h"
#include "lsnBalloonManager.h"
#include "lsnMessageWorld.h"
#include "sgGraphic.h"

namespace
{
mgCamera* g_pPictureCamera = nullptr;

bool PictureProjection(const P3f& point, P2f& uv, P4f& viewport)
{
    if (!g_pPictureCamera)
        return false;
    const P3f projected = g_pPictureCamera->WorldToScreen(point);
    uv = P2f(projected.x, projected.y);
    viewport = P4f(0.f, 0.f, 256.f, 256.f);
    return true;
}

struct Rgb
{
    int r, g, b;
};

class BalloonPicture : public lsnMessageWorldOn<doDisplayPixelTest>
{
protected:
    BalloonPicture()
        : lsnMessageWorldOn<doDisplayPixelTest>(
              u"BalloonPicture", 256, 256, "<Render><DisplayMode Type=\"oxString\">PLACEHOLDER</DisplayMode></Render>")
    {}
    void SetUp() override
    {
        lsnMessageWorldOn<doDisplayPixelTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        const std::string path = std::string(tfTestTempRoot()) + "/lsn_picture_settings.cfg";
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Localization>\n\t<Language>en</Language>\n"
                   "</Localization>\n";
        }
        ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true));
        cloLocalizationManager::s_SetTableFolder(tfGoldenPath("LiveSaynete", "localization").c_str());
        m_pTexts = std::make_unique<cloLocalizationManager>();
        ASSERT_TRUE(m_pTexts->Init());
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
        ASSERT_NE(nullptr, dgBalloonManager::s_GetInstance());
        // Seen from the side, 64 units across: 4 pixels a unit, the origin at the centre.
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 64.f;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 200.f;
        m_Camera.m_Position = P3f(0.f, -100.f, 0.f);
        m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
        m_Camera.m_Up = P3f(0.f, 0.f, 1.f);
        g_pPictureCamera = &m_Camera;
        lbLiveLinks::s_Get().m_pfnProjectToViewport = &PictureProjection;
    }
    void TearDown() override
    {
        g_pPictureCamera = nullptr;
        if (m_pDisplay && m_pHolder)
            m_pDisplay->GetSceneManager()->GetGameSceneGrid()->Remove(m_pHolder, m_pRecord.get());
        m_pHolder = nullptr;
        m_pRecord.reset();
        lsnMessageWorldOn<doDisplayPixelTest>::TearDown();
        if (m_pTexts)
        {
            m_pTexts->Exit();
            m_pTexts.reset();
        }
        cloLocalizationManager::s_SetTableFolder("data/localization");
    }
    // The shipped tier-one placeholder box, 8 units a side, standing on the origin.
    bool AddBox()
    {
        sgGraphicPtr holder = sgGraphic::s_Create();
        m_pHolder = sgNodePtr(holder);
        if (!dsSceneUtils::s_LoadGraphicObject(m_pHolder, oxString("Data/Gfx/Building/missing_t3.sgbin"),
                                               oxString("Data/Gfx/Placeholder/b_aahop_t1.sgbin"), true))
            return false;
        holder->SetLocalTransform(P3f(0.f, 0.f, 0.f), mmQuat(), P3f(8.f, 8.f, 8.f));
        m_pRecord = std::make_unique<gsSceneGridObject>(m_pHolder);
        return m_pDisplay->GetSceneManager()->GetGameSceneGrid()->Insert(m_pHolder, m_pRecord.get(), 1, false);
    }
    void Draw()
    {
        Frame(0.f);
        cglTimeDesc time;
        m_pDisplay->OnFrame(time);
    }
    static bool Near(const std::string& pixel, const Rgb& colour, int tolerance)
    {
        int r = -1, g = -1, b = -1, a = -1;
        if (std::sscanf(pixel.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a) != 4)
            return false;
        return std::abs(r - colour.r) <= tolerance && std::abs(g - colour.g) <= tolerance &&
               std::abs(b - colour.b) <= tolerance;
    }
    // The pixels of that colour in the rectangle [x0, x1) x [y0, y1).
    u32 Count(const Rgb& colour, u32 x0, u32 y0, u32 x1, u32 y1, int tolerance = 2) const
    {
        u32 count = 0;
        for (u32 y = y0; y < y1 && y < m_Rows.size(); ++y)
            for (u32 x = x0; x < x1 && x < m_Rows[y].size(); ++x)
                count += Near(m_Rows[y][x], colour, tolerance);
        return count;
    }
    // The pixels of the square of that half side around the point that are within 2 of the colour.
    u32 Around(const Rgb& colour, s32 x, s32 y, s32 half) const
    {
        return Count(colour, (u32)std::max(0, x - half), (u32)std::max(0, y - half), (u32)(x + half + 1),
                     (u32)(y + half + 1));
    }
    const lsnBalloonManager* Balloons() const
    {
        return static_cast<const lsnBalloonManager*>(Messages()->GetController(lsnMessageManager::E_KIND_BALLOON));
    }
    // The centre of the record's frame on the screen: half its offset above its projected anchor.
    static P2s32 Centre(const lsnMessageRecord& record)
    {
        return P2s32((s32)(record.m_ScreenPosition.x - record.m_Offset.x * 0.5f),
                     (s32)(record.m_ScreenPosition.y - record.m_Offset.y * 0.5f));
    }

    std::unique_ptr<cloLocalizationManager> m_pTexts;
    sgNodePtr m_pHolder;
    std::unique_ptr<gsSceneGridObject> m_pRecord;
};
} // namespace

TEST_F(BalloonPicture, TwoIconsInTheBalloonColourAndTheTextUnderTheCursor)
{
    if (!m_bGl)
        return;
    ASSERT_TRUE(AddBox());
    // The building's display node on the box's top: the balloons stand 3 units higher.
    lviCoLiveInfoContainer* container = NewBuilding(P3f(0.f, 0.f, 8.f));
    ASSERT_NE(nullptr, container);
    const Rgb balloon{40, 90, 220}, text{250, 220, 40}, box{220, 40, 40};
    std::vector<lviLiveInfoBalloon*> messages;
    for (const char* key : {"Balloon_Long", "Balloon_Hello"})
    {
        auto* message = static_cast<lviLiveInfoBalloon*>(Add(container, lviLiveInfo::E_KIND_BALLOON, 5, 100.f, key));
        message->m_uBalloonColour = 0xFF000000u | ((u32)balloon.r << 16) | ((u32)balloon.g << 8) | (u32)balloon.b;
        message->m_uTextColour = 0xFF000000u | ((u32)text.r << 16) | ((u32)text.g << 8) | (u32)text.b;
        // Both icon slots empty: the frame shows its colour all over.
        message->m_uStyle1 = 1;
        message->m_uStyle2 = 1;
        messages.push_back(message);
    }
    Frame(1.01f);
    Frame(1.01f);
    ASSERT_EQ(2u, Balloons()->GetRecordCount());
    m_pDisplay->GetCursorDisplay()->SetCursorPosition(P2s32(255, 255));
    cglTimeDesc time;
    m_pDisplay->OnFrame(time); // the render-settings choice and the first cull
    Draw();
    ASSERT_TRUE(ThroughPng("balloon_picture_icons"));
    ASSERT_EQ(256u, m_Rows.size());
    const P2s32 first = Centre(Balloons()->GetRecords()[0]), second = Centre(Balloons()->GetRecords()[1]);
    // One anchor: the second frame stands 72 / 2 pixels above the first.
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(36, first.y - second.y);
    for (const P2s32& centre : {first, second})
        EXPECT_EQ(81u, Around(balloon, centre.x, centre.y, 4)) << centre.x << "," << centre.y;
    EXPECT_EQ(0u, Count(text, 0, 0, 256, 256, 20));
    // The box below them keeps its colour.
    EXPECT_GT(Count(box, 112, 112, 144, 144), 500u);

    // The cursor over the second balloon: its full form, the text in the text colour inside it.
    const lsnMessageRecord& open = Balloons()->GetRecords()[1];
    m_pDisplay->GetCursorDisplay()->SetCursorPosition(second);
    Draw();
    ASSERT_TRUE(ThroughPng("balloon_picture_text"));
    const u32 x0 = (u32)std::max(0.f, (f32)second.x + open.m_afBox[0]);
    const u32 x1 = (u32)std::min(256.f, (f32)second.x + open.m_afBox[2]);
    const u32 y0 = (u32)std::max(0.f, (f32)second.y + open.m_afBox[1]);
    const u32 y1 = (u32)std::min(256.f, (f32)second.y + open.m_afBox[3]);
    EXPECT_GT(Count(text, x0, y0, x1, y1, 20), 20u);
    EXPECT_EQ(Count(text, 0, 0, 256, 256, 20), Count(text, x0, y0, x1, y1, 20)) << "text outside its balloon";
    EXPECT_GT(Count(balloon, x0, y0, x1, y1), 100u);

    // A clear balloon colour: no frame, the clear colour where the icons stood.
    for (lviLiveInfoBalloon* message : messages)
        message->m_uBalloonColour = 0x00FFFFFFu;
    m_pDisplay->GetCursorDisplay()->SetCursorPosition(P2s32(255, 255));
    Draw();
    ASSERT_TRUE(ThroughPng("balloon_picture_clear"));
    const std::string clear = m_Rows[250][250];
    EXPECT_EQ(0u, Count(balloon, 0, 0, 256, 256));
    for (const P2s32& centre : {first, second})
        EXPECT_EQ(clear, m_Rows[(size_t)centre.y][(size_t)centre.x]) << centre.x << "," << centre.y;
}
