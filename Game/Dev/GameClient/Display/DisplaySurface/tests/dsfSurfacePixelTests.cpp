// The surface outlines drawn by the display frame on the GL back end and read back from the
// presented image: with the outline switched on, a square surface shows blue line pixels along its
// border and none inside or away from it; switched off, no blue pixel at all.
#include <string>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "cglTimeDesc.h"
#include "dsfSurfaceManager.h"
#include "ssfPolygon.h"
#include "ssfSurface.h"

namespace
{
// A plane surface of four outline vertices.
class PixelSquare : public ssfSurface
{
public:
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLANE; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLANE; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }

    oxVector<ssfSurfacePart*> m_vpParts;
    oxVector<P3f> m_vVertices{P3f(-2, -2, 0), P3f(2, -2, 0), P3f(2, 2, 0), P3f(-2, 2, 0)};
    ssfPolygon m_Outline;
};

// The test display with the real surface display manager, whose overlays the frame draws.
class OutlineDisplay : public dbTestDisplay
{
public:
    using dbTestDisplay::dbTestDisplay;

protected:
    cmBaseManager* CreateSubManager(dbESubManager which) override
    {
        if (which == dbESubManager_SURFACE)
            return OX_NEW(2) dsfSurfaceManager();
        return dbTestDisplay::CreateSubManager(which);
    }
};

class SurfaceManagerPixels : public doDisplayPixelTest
{
protected:
    SurfaceManagerPixels() : doDisplayPixelTest(u"SurfaceManagerPixels", 64, 64) {}

    // Counts the blue pixels near the square's border (within a pixel of it) and elsewhere.
    void CountBlue(u32& border, u32& elsewhere) const
    {
        const std::string blue = Text(0, 0, 255, 255);
        border = elsewhere = 0;
        // 8 pixels a unit: the border runs along columns and rows 16 and 48.
        auto nearLine = [](u32 v) { return v >= 15 && v <= 17; };
        auto nearFar = [](u32 v) { return v >= 47 && v <= 49; };
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                if (m_Rows[y][x] != blue)
                    continue;
                const bool onBorder = ((nearLine(x) || nearFar(x)) && y >= 15 && y <= 49) ||
                                      ((nearLine(y) || nearFar(y)) && x >= 15 && x <= 49);
                (onBorder ? border : elsewhere) += 1;
            }
    }
};
} // namespace

TEST_F(SurfaceManagerPixels, ASquaresOutlineShowsBlueOnItsBorderOnlyWhileSwitchedOn)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) OutlineDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    dsfSurfaceManager* surfaces = m_pDisplay->GetSurfaceManager();
    ASSERT_NE(nullptr, surfaces);
    PixelSquare square;
    surfaces->AddExtraSurface(&square);

    // Seen from above, 8 units high: the 4 x 4 square's border runs 16 pixels in from each side.
    m_Camera.m_Position = P3f(0.f, 0.f, 20.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
    m_Camera.m_bOrtho = true;
    m_Camera.m_fOrthoHeight = 8.f;
    m_Camera.m_fAspect = 1.f;
    m_Camera.m_fNear = 1.f;
    m_Camera.m_fFar = 100.f;
    cglTimeDesc time;
    const struct
    {
        bool on;
        u32 minBorder;
    } rows[] = {{true, 4u * 30u}, {false, 0u}};
    for (const auto& row : rows)
    {
        surfaces->SetOutlineDrawn(row.on);
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        ASSERT_EQ(64u, m_Rows.size());
        u32 border = 0, elsewhere = 0;
        CountBlue(border, elsewhere);
        EXPECT_GE(border, row.minBorder) << row.on;
        if (!row.on)
        {
            EXPECT_EQ(0u, border);
        }
        EXPECT_EQ(0u, elsewhere) << row.on;
    }
    surfaces->RemoveExtraSurface(&square);
}
