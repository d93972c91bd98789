// The placement cursor display in the display frame on the GL back end, read back from the
// presented image: a plaza preview's vertex boxes take the rules file's colour of a valid
// placement while it is valid and its invalid colour while it is not; a zone preview whose plot
// lists the surfaces of its zone's placement shows them filled, with the ground between them,
// only while "DisplayPlacement/DrawSubPlacementSurfaces" is set; a road preview shows its way
// from the second click on, before the last; the report balloon's text stands across the middle
// of its frame, for a short message and a long one.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cglTimeDesc.h"
#include "dbCursorPlacement.h"
#include "dbPlacementSnapshot.h"
#include "dbPlacementTestSurfaces.h"
#include "mpColor.h"
#include "oxXML.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPolygon.h"
#include "ssfSurfaceOperation.h"
#include "stCoTransportLine.h"
#include "stTransportSection.h"

namespace
{
dbPlacementSnapshot s_PixelPlacement;
bool PixelPlacement(dbPlacementSnapshot& out)
{
    out = s_PixelPlacement;
    return true;
}

// A plain surface with a square outline and no parts.
class PixelSurface : public ssfSurfaceOperation
{
public:
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vOutline; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTSURFACE; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLACEMENTSURFACE; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }

    oxVector<P3f> m_vOutline;
    oxVector<ssfSurfacePart*> m_vParts;
    ssfPolygon m_Outline;
};

class PixelSurfacePosition : public ssfCoSurfacePosition
{
public:
    ssfSurface* GetSurface() override { return m_pSurface; }
    ssfSurface* m_pSurface = nullptr;
};

class PlacementCursorPixels : public doDisplayPixelTest
{
protected:
    PlacementCursorPixels() : doDisplayPixelTest(u"PlacementCursorPixels", 64, 32) {}
    PlacementCursorPixels(const char16_t* name, u32 width, u32 height) : doDisplayPixelTest(name, width, height) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        dbDisplayLinks::s_Get().m_pfnViewState = []() -> s32 { return 0; };
        dbDisplayLinks::s_Get().m_pfnPlacement = &PixelPlacement;
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<PixelSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
    }
    void TearDown() override
    {
        s_PixelPlacement = dbPlacementSnapshot();
        if (m_pEntity && m_pEntity->IsValid())
            m_pEntity->Destroy();
        m_pEntity.reset();
        if (m_bGl && m_pDisplay)
        {
            m_pDisplay->Stop();
            m_pDisplay->Exit();
            OX_DELETE(m_pDisplay);
            m_pDisplay = nullptr;
        }
        m_pWorld.reset();
        doDisplayPixelTest::TearDown();
    }
    u32 Count(const mgColor& colour) const
    {
        u32 count = 0;
        for (size_t i = 0; i + 3 < m_vPixels.size(); i += 4)
            count += m_vPixels[i] == colour.r && m_vPixels[i + 1] == colour.g && m_vPixels[i + 2] == colour.b;
        return count;
    }

    // The display started with the sky off, its placement display reading opaque rules colours,
    // in the PLACEMENT cursor; null when it cannot be.
    dbCursorPlacement* StartPlacementDisplay()
    {
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        if (!m_pDisplay->Init() || !m_pDisplay->Ignite(cmIgniteContext()))
            return nullptr;
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
        dbCursorManager* cursor = m_pDisplay->GetCursorDisplay();
        dbCursorPlacement* placement = cursor ? cursor->GetPlacementDisplay() : nullptr;
        if (!placement)
            return nullptr;
        // Opaque colours, so that the boxes' pixels are their colour divided by 3.
        oxXML rules;
        if (!rules.Parse("<PlacementRules><DisplayPlacement><TerraformColors><BoxSize>1</BoxSize></TerraformColors>"
                         "<SurfaceColors><BoxSize>3</BoxSize>"
                         "<ValidColors><Box>0,255,0,255</Box></ValidColors>"
                         "<InvalidColors><Box>255,0,0,255</Box></InvalidColors>"
                         "</SurfaceColors></DisplayPlacement></PlacementRules>"))
            return nullptr;
        placement->ReadRules(&rules);
        cursor->SetCursorType(dbCursorType_PLACEMENT);
        return placement;
    }
    // The preview entity, of a pattern of that name with the one component of that pool; null
    // when it cannot be made.
    ceEntity* NewPreview(const char* name, const char* component)
    {
        ceEntityPattern* pattern = m_pWorld->AddPattern(name, {component});
        m_pEntity = std::make_unique<ceEntity>();
        return m_pEntity->Init(m_pWorld->AddPrototype(pattern)) ? m_pEntity.get() : nullptr;
    }
    // A preview entity with a surface position (the test gives its surface).
    PixelSurfacePosition* NewPreviewEntity()
    {
        ceEntity* entity = NewPreview("PREVIEW", "SSFCOSURFACEPOSITION");
        return entity
                   ? dynamic_cast<PixelSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
                   : nullptr;
    }
    // A road tool's preview entity: its transport line (the test shapes its sections).
    stCoTransportLine* NewRoadEntity()
    {
        ceEntity* entity = NewPreview("ROADPREVIEW", "STCOTRANSPORTLINE");
        return entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE))
                      : nullptr;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceEntity> m_pEntity;
};

class PlacementPreviewPixels : public PlacementCursorPixels
{
protected:
    PlacementPreviewPixels() : PlacementCursorPixels(u"PlacementPreviewPixels", 64, 64) {}
};
} // namespace

TEST_F(PlacementCursorPixels, APlazaPreviewTakesTheRulesColourOfItsValidity)
{
    if (!m_bGl)
        return;
    ASSERT_NE(nullptr, StartPlacementDisplay());
    m_Camera.m_Position = P3f(0.f, -12.f, 12.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 2.f);
    m_Camera.SetProjection(1.f, 2.f, 0.5f, 100.f);
    PixelSurfacePosition* position = NewPreviewEntity();
    ASSERT_NE(nullptr, position);
    PixelSurface surface;
    surface.m_vOutline = {P3f(0.f, 0.f, 2.f)};
    position->m_pSurface = &surface;

    cglTimeDesc time;
    m_pDisplay->OnFrame(time); // the render-settings choice and the first cull
    const mgColor valid(0, 85, 0, 255);
    const mgColor invalid(85, 0, 0, 255);
    for (bool isValid : {true, false})
    {
        SCOPED_TRACE(isValid ? "valid" : "invalid");
        s_PixelPlacement = dbPlacementSnapshot();
        s_PixelPlacement.m_bActive = true;
        s_PixelPlacement.m_iType = dbPlacementType_PLAZA;
        s_PixelPlacement.m_pEntity = m_pEntity.get();
        s_PixelPlacement.m_bValid = isValid;
        m_pDisplay->OnFrame(time);
        EXPECT_GT(Count(isValid ? valid : invalid), 30u);
        EXPECT_EQ(0u, Count(isValid ? invalid : valid));
    }
    position->m_pSurface = nullptr;
}

// A zone preview seen from above: the zone (its four vertex boxes at the corners, no polygon of
// its own) holds one plot whose zone placement has two sub-surfaces, a square on each side of the
// centre. With the setting on both squares show the fill colour and the ground shows between
// them; with it off only the zone's outline boxes are drawn; a plot the snapshot lists no zone
// placement for (its owner is no zone) draws no sub-surface either.
TEST_F(PlacementPreviewPixels, AZonePlotShowsItsZonePlacementsSurfacesFilledOnlyWhenAsked)
{
    using dbPlacementTest::TestPart;
    using dbPlacementTest::TestSurface;
    if (!m_bGl)
        return;
    dbCursorPlacement* placement = StartPlacementDisplay();
    ASSERT_NE(nullptr, placement);
    LookDown(20.f, 32.f);
    PixelSurfacePosition* position = NewPreviewEntity();
    ASSERT_NE(nullptr, position);
    const oxVector<P3f> outline = {P3f(-13, -13, 0), P3f(13, -13, 0), P3f(13, 13, 0), P3f(-13, 13, 0)};
    const oxVector<P3f> west = {P3f(-11, -5, 0), P3f(-3, -5, 0), P3f(-3, 5, 0), P3f(-11, 5, 0)};
    const oxVector<P3f> east = {P3f(3, -5, 0), P3f(11, -5, 0), P3f(11, 5, 0), P3f(3, 5, 0)};
    TestSurface zone({ssfESurfaceType_ZONE}, outline);
    TestSurface plot({ssfESurfaceType_PLACEMENTZONE, ssfESurfaceType_PLACEMENTSURFACE}, outline);
    TestSurface stranger({ssfESurfaceType_PLACEMENTZONE, ssfESurfaceType_PLACEMENTSURFACE}, outline);
    TestSurface westHouse({ssfESurfaceType_PLACEMENTBUILDING}, west);
    westHouse.m_vParts.push_back(new TestPart(west));
    TestSurface eastHouse({ssfESurfaceType_PLACEMENTBUILDING}, east);
    eastHouse.m_vParts.push_back(new TestPart(east));
    zone.m_vChildren = {&plot};
    position->m_pSurface = &zone;

    cglTimeDesc time;
    m_pDisplay->OnFrame(time); // the render-settings choice and the first cull
    const std::string ground = PixelOver(0.f, -10.f, 32.f);
    struct Row
    {
        const char* m_szWhat;
        bool m_bSetting;
        const ssfSurface* m_pListed;
        bool m_bFilled;
    };
    const Row rows[] = {
        {"setting on", true, &plot, true},
        {"setting off", false, &plot, false},
        {"the plot's owner is no zone", true, &stranger, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        placement->m_bDrawSubPlacementSurfaces = row.m_bSetting;
        s_PixelPlacement = dbPlacementSnapshot();
        s_PixelPlacement.m_bActive = true;
        s_PixelPlacement.m_iType = dbPlacementType_SURFACE;
        s_PixelPlacement.m_pEntity = m_pEntity.get();
        s_PixelPlacement.m_bValid = true;
        s_PixelPlacement.m_vZoneSurfaces.push_back(dbPlacementZoneSurfaces{row.m_pListed, {&westHouse, &eastHouse}});
        m_pDisplay->OnFrame(time);
        ASSERT_EQ(64u, m_Rows.size());
        EXPECT_FALSE(NearColour(ground, 0, 255, 0)) << ground;
        // Inside each sub-surface: the fill colour, or the ground when it is not drawn.
        for (const P2f& inside : {P2f(-7.f, 0.f), P2f(-10.f, 4.f), P2f(7.f, 0.f), P2f(4.f, -4.f)})
        {
            const std::string& pixel = PixelOver(inside.x, inside.y, 32.f);
            if (row.m_bFilled)
                EXPECT_TRUE(NearColour(pixel, 0, 255, 0)) << inside.x << "," << inside.y << ": " << pixel;
            else
                EXPECT_EQ(ground, pixel) << inside.x << "," << inside.y;
        }
        // Between them and around them: the ground.
        for (const P2f& between : {P2f(0.f, 0.f), P2f(0.f, 4.f), P2f(-7.f, 8.f), P2f(7.f, -8.f)})
            EXPECT_EQ(ground, PixelOver(between.x, between.y, 32.f)) << between.x << "," << between.y;
        // The zone's outline: its vertex boxes in the valid colour divided by 3, in every row.
        for (const P2f& corner : {P2f(-13.f, -13.f), P2f(13.f, 13.f)})
            EXPECT_TRUE(NearColour(PixelOver(corner.x, corner.y, 32.f), 0, 85, 0))
                << corner.x << "," << corner.y << ": " << PixelOver(corner.x, corner.y, 32.f);
        // The two squares' pixels (2 a unit: 16 x 20 each), or none.
        if (row.m_bFilled)
            EXPECT_NEAR(640.0, (double)Count(mgColor(0, 255, 0, 255)), 80.0);
        else
            EXPECT_EQ(0u, Count(mgColor(0, 255, 0, 255)));
    }
    position->m_pSurface = nullptr;
}

// A road preview seen from above, as the road tool's entry gives it: the start, the cursor and,
// after the second click, the two control points between them, with the preview line shaped
// through two sections. After the second click the road's way from the start to the cursor shows
// the valid edge colour, before the third click lays it; after the first click the light guide
// line joins the start to the cursor; a step other than the curve mode's shows the start cube
// alone. The cubes show their translucent faces. All the way lies 0.25 north of the x axis, in
// the middle of pixel row 31.
TEST_F(PlacementPreviewPixels, TheRoadsWayIsDrawnFromTheSecondClickOn)
{
    if (!m_bGl)
        return;
    ASSERT_NE(nullptr, StartPlacementDisplay());
    LookDown(20.f, 32.f);
    stCoTransportLine* line = NewRoadEntity();
    ASSERT_NE(nullptr, line);
    for (const f32 x : {-4.f, 4.f})
    {
        stTransportSection section;
        section.SetStart(P3f(x, 0.25f, 0.f));
        line->EditSections().push_back(section);
    }
    const P3f start(-12.f, 0.25f, 0.f), end(12.f, 0.25f, 0.f);
    cglTimeDesc time;
    m_pDisplay->OnFrame(time); // the render-settings choice and the first cull
    const std::string ground = PixelOver(2.f, 8.f, 32.f);
    struct Row
    {
        const char* m_szWhat;
        std::vector<P3f> m_vPoints;
        s32 m_iStep;
        char m_cWay; // 'e' the edge blue, 'l' the light guide, '-' the ground
    };
    const Row rows[] = {
        {"after the second click", {start, P3f(-6.f, 0.25f, 0.f), P3f(6.f, 0.25f, 0.f), end}, 2, 'e'},
        {"after the first click", {start, end}, 2, 'l'},
        {"another step", {start, P3f(-6.f, 0.25f, 0.f), P3f(6.f, 0.25f, 0.f), end}, 0, '-'},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        s_PixelPlacement = dbPlacementSnapshot();
        s_PixelPlacement.m_bActive = true;
        s_PixelPlacement.m_iType = dbPlacementType_ROAD;
        s_PixelPlacement.m_pEntity = m_pEntity.get();
        s_PixelPlacement.m_bValid = true;
        s_PixelPlacement.m_vControlPoints = row.m_vPoints;
        s_PixelPlacement.m_iRoadStep = row.m_iStep;
        m_pDisplay->OnFrame(time);
        ASSERT_EQ(64u, m_Rows.size());
        // Between the section cubes (1.5 around -4 and 4), where no guide line lies.
        for (const f32 x : {-2.f, -1.f, 0.f, 1.f, 2.f})
        {
            const std::string& pixel = PixelOver(x, 0.25f, 32.f);
            if (row.m_cWay == 'e')
                EXPECT_TRUE(NearColour(pixel, 0, 0, 255)) << x << ": " << pixel;
            else if (row.m_cWay == 'l')
            {
                EXPECT_NE(ground, pixel) << x;
                EXPECT_FALSE(NearColour(pixel, 0, 0, 255)) << x << ": " << pixel;
            }
            else
                EXPECT_EQ(ground, pixel) << x;
        }
        // The sections' cubes, beside the way: their faces after the second click only.
        for (const f32 x : {-4.f, 4.f})
            if (row.m_cWay == 'e')
                EXPECT_NE(ground, PixelOver(x, 1.1f, 32.f)) << x;
            else
                EXPECT_EQ(ground, PixelOver(x, 1.1f, 32.f)) << x;
        // Away from the way: the ground.
        EXPECT_EQ(ground, PixelOver(2.f, -8.f, 32.f));
        // The start cube, in every row: its translucent blue face over the start.
        EXPECT_NE(ground, PixelOver(-12.f, 0.25f, 32.f));
    }
}

class PlacementBalloonPixels : public PlacementCursorPixels
{
protected:
    PlacementBalloonPixels() : PlacementCursorPixels(u"PlacementBalloonPixels", 512, 128) {}
};

TEST_F(PlacementBalloonPixels, TheReportBalloonsTextStandsAcrossTheMiddleOfItsFrame)
{
    if (!m_bGl)
        return;
    dbCursorPlacement* placement = StartPlacementDisplay();
    ASSERT_NE(nullptr, placement);
    oxXML rules;
    ASSERT_TRUE(rules.Parse("<PlacementRules><DisplayPlacement><ReportBalloons><Show>1</Show></ReportBalloons>"
                            "<ReportBallons><InvalidColor><Txt>255,255,255,255</Txt><Bkg>0,0,255,255</Bkg>"
                            "</InvalidColor></ReportBallons></DisplayPlacement></PlacementRules>"));
    placement->ReadRules(&rules);
    // The placement's centre straight below the camera, at the picture's middle column.
    m_Camera.m_Position = P3f(0.f, -40.f, 40.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.SetProjection(1.f, 4.f, 0.5f, 200.f);
    ceEntity* entity = NewPreview("BALLOONPREVIEW", "SSFCOSURFACEPOSITION");
    ASSERT_NE(nullptr, entity);
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    for (const char* message : {"Ready to build.", "The road runs into something that cannot be moved."})
    {
        SCOPED_TRACE(message);
        s_PixelPlacement = dbPlacementSnapshot();
        s_PixelPlacement.m_bActive = true;
        s_PixelPlacement.m_iType = dbPlacementType_BUILDING;
        s_PixelPlacement.m_pEntity = entity;
        s_PixelPlacement.m_iFeedbackType = dbPlacementFeedback_ERROR;
        s_PixelPlacement.m_sMessage = message;
        s_PixelPlacement.m_Centre = P3f(0.f, 0.f, 0.f);
        m_pDisplay->OnFrame(time);
        // The frame's blue columns and the text's white ones.
        s32 frameLeft = (s32)m_uWidth, frameRight = -1, textLeft = (s32)m_uWidth, textRight = -1;
        for (u32 y = 0; y < m_uHeight; ++y)
            for (u32 x = 0; x < m_uWidth; ++x)
            {
                const u8* p = &m_vPixels[((size_t)y * m_uWidth + x) * 4];
                if (p[2] > 200 && p[0] < 60 && p[1] < 60)
                {
                    frameLeft = std::min(frameLeft, (s32)x);
                    frameRight = std::max(frameRight, (s32)x);
                }
                if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                {
                    textLeft = std::min(textLeft, (s32)x);
                    textRight = std::max(textRight, (s32)x);
                }
            }
        ASSERT_GE(frameRight, frameLeft) << "no frame";
        ASSERT_GE(textRight, textLeft) << "no text";
        EXPECT_GT(textLeft, frameLeft);
        EXPECT_LT(textRight, frameRight);
        EXPECT_NEAR(0.5 * (frameLeft + frameRight), 0.5 * (textLeft + textRight), 3.0)
            << "frame " << frameLeft << " to " << frameRight << ", text " << textLeft << " to " << textRight;
    }
}
